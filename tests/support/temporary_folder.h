#pragma once

// A folder of one test's own in the temporary folder, which other tests, other runs and other
// users share: made with mkdtemp, so that nothing left there by another can stand in for it,
// and removed with what it holds.

#include <string>

namespace testing_support {

class TemporaryFolder {
  public:
    // The folder's name begins with traktory-, then the purpose ("desktop-openbox").
    explicit TemporaryFolder(const std::string& purpose);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // Empty when none could be made.
    const std::string& path() const { return path_; }
    // A file's name inside it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace testing_support
