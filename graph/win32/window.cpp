// The graphics window on Windows: a window thread with its message loop, painting from an
// 8-bit device-independent bitmap that mirrors the canvas. Both threads touch the bitmap
// and the window's device context only under the canvas lock.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_thread.h"
#include "graph/palette.h"

namespace traktory {
namespace {

constexpr char kClassName[] = "TraktoryGraphWindow";
constexpr UINT kCloseRequest = WM_APP + 1;

struct PaletteBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

class Win32Window final : public WindowThread {
  public:
    Win32Window(WindowMode mode, const WindowChoice& choice, Canvas& canvas)
        : mode_(mode), choice_(choice), canvas_(canvas) {}

    ~Win32Window() override {
        {
            std::lock_guard guard(canvas_.lock);
            if (window_) PostMessageA(window_, kCloseRequest, 0, 0);
        }
        join();
    }

    // The window thread is woken once, to keep the longest wait; the calls after it only
    // add to what is pending.
    // Fills go out as pixels like any change: the bitmap needs them too.
    void present(Rect changed, std::optional<std::uint8_t>) override {
        if (!window_) return;
        changed_.add(changed);
        if (!flush_due_) {
            flush_due_ = std::chrono::steady_clock::now() + kLongestWait;
            PostMessageA(window_, WM_NULL, 0, 0);
        }
    }

    void flush() override {
        flush_due_.reset();
        if (!window_ || changed_.empty()) {
            changed_.clear();
            return;
        }
        HDC target = GetDC(window_);
        for (const Rect& area : changed_.rects()) {
            copy_to_bitmap(area);
            show(target, area);
        }
        ReleaseDC(window_, target);
        GdiFlush();
        changed_.clear();
    }

  private:
    void run(std::promise<bool>& ready) override {
        const char* failure = nullptr;
        if (!register_class())
            failure = "Window registration failed";
        else if (!create())
            failure = "Window creation failed";
        if (failure) {
            MessageBoxA(nullptr, failure, kWindowTitle, MB_OK | MB_ICONERROR);
            ready.set_value(false);
            return;
        }
        ready.set_value(true);
        serve_messages();
        std::lock_guard guard(canvas_.lock);
        if (memory_) DeleteDC(memory_);
        if (bitmap_) DeleteObject(bitmap_);
        memory_ = nullptr;
        bitmap_ = nullptr;
    }

    // The message loop; with drawing pending it waits no longer than until that is due (as
    // closely as the system's timer allows), idle it waits for the next message.
    void serve_messages() {
        for (;;) {
            DWORD wait = INFINITE;
            {
                std::lock_guard guard(canvas_.lock);
                if (flush_due_)
                    wait = static_cast<DWORD>(
                        std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(
                                                   *flush_due_ - std::chrono::steady_clock::now())
                                                   .count()));
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) return;
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            std::lock_guard guard(canvas_.lock);
            if (flush_due_ && std::chrono::steady_clock::now() >= *flush_due_) flush();
        }
    }

    static bool register_class() {
        WNDCLASSEXA type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleA(nullptr);
        type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        type.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        type.lpszClassName = kClassName;
        return RegisterClassExA(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }

    // Creates and shows the window, then sizes the canvas to its client area and paints it.
    // The window is shown without taking the keyboard from the console the menu is in.
    bool create() {
        const bool maximized = mode_ == WindowMode::maximized;
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (maximized) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        const DWORD style = WS_OVERLAPPEDWINDOW | (maximized ? WS_MAXIMIZE : 0);
        int x = area.left, y = area.top;
        if (mode_ == WindowMode::chosen) {
            // A window whose client area is the chosen size, where Windows puts new windows.
            area = {0, 0, choice_.width, choice_.height};
            AdjustWindowRect(&area, style, FALSE);
            x = y = CW_USEDEFAULT;
        }
        HWND window = CreateWindowExA(0, kClassName, kWindowTitle, style, x, y,
                                      area.right - area.left, area.bottom - area.top, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), this);
        if (!window) return false;
        ShowWindow(window, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        RECT client;
        GetClientRect(window, &client);
        {
            std::lock_guard guard(canvas_.lock);
            canvas_.surface = Surface((client.right - client.left) / choice_.scale,
                                      (client.bottom - client.top) / choice_.scale);
            if (!create_bitmap()) return false;
            window_ = window;
        }
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return true;
    }

    bool create_bitmap() {
        PaletteBitmapInfo info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = canvas_.surface.width;
        info.header.biHeight = -canvas_.surface.height;  // rows top first
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i) {
            const Rgb c = kDefaultPalette[i];
            info.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
        }
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
        if (!bitmap_) return false;
        bits_ = static_cast<std::uint8_t*>(bits);
        stride_ = (canvas_.surface.width + 3) & ~3;
        memory_ = CreateCompatibleDC(nullptr);
        SelectObject(memory_, bitmap_);
        copy_to_bitmap(canvas_.surface.bounds());
        return true;
    }

    void copy_to_bitmap(Rect area) {
        GdiFlush();
        for (int y = area.top; y <= area.bottom; ++y)
            std::memcpy(bits_ + static_cast<std::size_t>(y) * stride_ + area.left,
                        canvas_.surface.row(y) + area.left, static_cast<std::size_t>(area.width()));
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(l);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        switch (message) {
            case WM_ERASEBKGND:
                return 1;  // every pixel comes from the bitmap
            case WM_PAINT:
                self->paint(window);
                return 0;
            case kCloseRequest:
            case WM_CLOSE:
                DestroyWindow(window);
                return 0;
            case WM_DESTROY:
                if (self) {
                    std::lock_guard guard(self->canvas_.lock);
                    self->window_ = nullptr;
                }
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProcA(window, message, w, l);
        }
    }

    // Copies an area of the bitmap to the window, each pixel as a block at the scale.
    void show(HDC target, Rect area) {
        if (area.empty()) return;
        const int n = choice_.scale;
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, area.left * n, area.top * n, area.width() * n, area.height() * n,
                   memory_, area.left, area.top, area.width(), area.height(), SRCCOPY);
    }

    void paint(HWND window) {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        {
            std::lock_guard guard(canvas_.lock);
            if (memory_) {
                // The surface pixels whose blocks the damaged area touches.
                const RECT& r = paint.rcPaint;
                const int n = choice_.scale;
                show(target,
                     intersect({r.left / n, r.top / n, (r.right - 1) / n, (r.bottom - 1) / n},
                               canvas_.surface.bounds()));
            }
        }
        EndPaint(window, &paint);
    }

    const WindowMode mode_;
    const WindowChoice choice_;
    ChangedAreas changed_;
    std::optional<std::chrono::steady_clock::time_point> flush_due_;
    Canvas& canvas_;
    HWND window_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC memory_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int stride_ = 0;
};

}  // namespace

// The maximized window's client area against a framed window as large as the screen.
WindowMode detect_window_mode() {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int padding = GetSystemMetrics(SM_CXPADDEDBORDER);
    const int frame_x = GetSystemMetrics(SM_CXSIZEFRAME) + padding;
    const int frame_y = GetSystemMetrics(SM_CYSIZEFRAME) + padding;
    const WindowSize maximized{work.right - work.left, work.bottom - work.top - caption};
    const WindowSize framed{GetSystemMetrics(SM_CXSCREEN) - 2 * frame_x,
                            GetSystemMetrics(SM_CYSCREEN) - 2 * frame_y - caption};
    return larger_window(maximized, framed);
}

std::unique_ptr<Window> open_window(WindowMode mode, const WindowChoice& choice, Canvas& canvas) {
    // Pixels are the screen's own: Windows is not to stretch (and blur) the window at a high
    // DPI setting; a scale is the user's choice.
    SetProcessDPIAware();
    return started(std::make_unique<Win32Window>(mode, choice, canvas));
}

}  // namespace traktory
