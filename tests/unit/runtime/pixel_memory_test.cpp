#include "runtime/pixel_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "graph/surface.h"

namespace traktory {
namespace {

// A surface small and large holds every pixel it was made with, zeroed, and gives its memory
// back (the sanitizers see any of it lost or written past).
TEST(PixelMemory, SurfacesOfEverySizeHoldTheirPixels) {
    for (const auto& [width, height] :
         {std::pair{80, 80}, std::pair{1366, 768}, std::pair{2049, 1100}}) {
        Surface surface(width, height);
        ASSERT_EQ(surface.pixels.size(), static_cast<std::size_t>(width) * height);
        for (const std::uint8_t p : surface.pixels) ASSERT_EQ(p, 0);
        std::memset(surface.pixels.data(), 7, surface.pixels.size());
        Surface copy = surface;
        EXPECT_EQ(copy.pixels, surface.pixels);
        EXPECT_EQ(copy.at(width - 1, height - 1), 7);
    }
}

#if defined(__linux__)
// What the kernel says of the mapping that holds the address, from /proc/self/smaps.
std::string mapping_field(const void* address, const std::string& field) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= at && at < to;
        else if (inside && line.rfind(field + ":", 0) == 0)
            return line.substr(field.size() + 1);
    }
    return "";
}

// A window's surface may take the kernel's large pages, wherever it offers them.
TEST(PixelMemory, AWindowsSurfaceMayTakeLargePages) {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    if (modes.empty() || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "the kernel offers no large pages";
    Surface surface(1366, 768);
    const std::string eligible = mapping_field(surface.pixels.data(), "THPeligible");
    if (eligible.empty()) GTEST_SKIP() << "the kernel does not say which mappings may take them";
    EXPECT_EQ(std::stoi(eligible), 1);
}
#endif

}  // namespace
}  // namespace traktory
