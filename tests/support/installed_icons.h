#pragma once

// A window's icon held against the icons the build draws for installing.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/x11_client.h"

namespace testing_support {

// Whether the icon's image is opaque and, written as a PNG file, the installed file of its
// size in the folder (SIZExSIZE.png) byte for byte.
::testing::AssertionResult is_installed_icon(const X11Client::Icon& icon,
                                             const std::string& folder);

}  // namespace testing_support
