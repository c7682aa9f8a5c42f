/*
 * Makes a uniquely named folder under the tests' temporary directory and deletes it, contents
 * included, with its owner.
 */
#include "tests/support/home_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace testing_support {

HomeFolder::HomeFolder(const std::string& manager) {
    std::string name = testing::TempDir() + "traktory-desktop-" + manager + "-XXXXXX";
    // mkdtemp writes the final name over the X's in place; if it fails, path_ stays empty and
    // nothing is removed later.
    if (mkdtemp(name.data())) path_ = name;
}

HomeFolder::~HomeFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

}  // namespace testing_support
