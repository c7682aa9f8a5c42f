/*
 * Makes a folder with a unique name and removes it with the object; path_ stays empty where
 * mkdtemp fails.
 */
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace testing_support {

TemporaryFolder::TemporaryFolder(const std::string& purpose) {
    std::string name = testing::TempDir() + "traktory-" + purpose + "-XXXXXX";
    // mkdtemp writes the final name over the X's in place.
    if (mkdtemp(name.data())) path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error code keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

}  // namespace testing_support
