/*
 * Turns one drawing into two square icons, as wide as the system's large and small icons, and
 * hands them to the window with WM_SETICON. The window does not own the handles, so the caller
 * keeps the returned pair for destroy_icons. An icon that could not be made is null and is skipped
 * in both places.
 */
#include "graph/win32/window_icons.h"

#include <cstdint>
#include <vector>

#include "graph/offscreen.h"
#include "graph/palette.h"

namespace traktory {
namespace {

// The drawing resampled to a square of the side, opaque.
HICON icon_of_side(const Surface& drawing, int side) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (const Rgb& c : resampled(drawing, side, side)) {
        *out++ = c.b;
        *out++ = c.g;
        *out++ = c.r;
        *out++ = 0xff;
    }
    // Every bit of the mask clear: each pixel is the colour's.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>((side + 15) / 16 * 2 * side));
    // CreateBitmap takes rows padded to 16 bits: for a side of 48, (48 + 15) / 16 * 2 = 6 bytes a
    // row, 288 in all.
    HBITMAP mask = CreateBitmap(side, side, 1, 1, clear.data());
    ICONINFO parts{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&parts) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are released here whether or not it made an
    // icon.
    DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

}  // namespace

WindowIcons set_window_icons(HWND window, const Surface& drawing) {
    if (drawing.width == 0) return {};
    const WindowIcons icons{icon_of_side(drawing, GetSystemMetrics(SM_CXICON)),
                            icon_of_side(drawing, GetSystemMetrics(SM_CXSMICON))};
    if (icons.big) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big));
    if (icons.small)
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small));
    return icons;
}

void destroy_icons(const WindowIcons& icons) {
    for (HICON icon : {icons.big, icons.small})
        if (icon) DestroyIcon(icon);
}

}  // namespace traktory
