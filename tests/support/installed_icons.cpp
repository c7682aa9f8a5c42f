/*
 * Checks a window's icon by encoding its pixels as a PNG file in a temporary folder and comparing
 * that file with the installed one. No decoder is needed, but the installed file must come from an
 * encoding that gives the same bytes for the same pixels.
 */
#include "tests/support/installed_icons.h"

#include <fstream>
#include <iterator>

#include "tests/support/temporary_folder.h"
#include "tools/png.h"

namespace testing_support {
namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

::testing::AssertionResult is_installed_icon(const X11Client::Icon& icon,
                                             const std::string& folder) {
    const std::string size = std::to_string(icon.width) + "x" + std::to_string(icon.height);
    if (!icon.opaque)
        return ::testing::AssertionFailure() << "the " << size << " icon is not opaque";
    const std::string installed = file_bytes(folder + "/" + size + ".png");
    // A file that is missing reads as an empty string, so it is reported here and not as a
    // differing image.
    if (installed.empty()) return ::testing::AssertionFailure() << "no installed icon of " << size;
    const TemporaryFolder folder_of_its_own("icon");
    const std::string written = folder_of_its_own.file(size + ".png");
    if (!tools::write_png(written, icon.pixels, icon.width, icon.height))
        return ::testing::AssertionFailure() << "cannot write " << written;
    if (file_bytes(written) != installed)
        return ::testing::AssertionFailure() << "the " << size << " icon is not the installed one";
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
