#pragma once

// A window manager's home folder, where it keeps its settings.

#include <string>

namespace testing_support {

// A new home folder for a window manager's settings, this test's alone (tests of the same
// manager run side by side), removed with it.
class HomeFolder {
  public:
    explicit HomeFolder(const std::string& manager);
    ~HomeFolder();
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;
    // Empty when none could be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace testing_support
