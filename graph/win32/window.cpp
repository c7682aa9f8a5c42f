// The graphics window on Windows: a window thread with its message loop, painting from an
// 8-bit device-independent bitmap that mirrors the canvas (a 32-bit one of the window's
// pixels when it shows the canvas resampled). Both threads touch the bitmap and the window's
// device context only under the canvas lock.
//
// Of window_backend.h's duties it leaves out: moving the console off the picture (8: the
// console window stays where the user put it), blocking signals (18: Windows has none to
// reach the program's thread), and the picture in words (19: a desktop window has no place
// for them).

#include <windows.h>

#include <chrono>
#include <optional>

#include "graph/internal/changed_areas.h"
#include "graph/internal/window_geometry.h"
#include "graph/internal/window_thread.h"
#include "graph/win32/canvas_bitmap.h"
#include "graph/win32/window_icons.h"
#include "graph/win32/window_mode.h"
#include "runtime/deadline.h"

namespace traktory {
namespace {

constexpr char kClassName[] = "TraktoryGraphWindow";
constexpr UINT kCloseRequest = WM_APP + 1;

// What the window holds of the system, and when its pending changes are due. Used under the
// canvas lock.
struct OsResources {
    HWND window = nullptr;
    CanvasBitmap bitmap;  // mirrors the canvas
    WindowIcons icons;
    std::optional<std::chrono::steady_clock::time_point> flush_due;
};

class Win32Window final : public WindowThread {
  public:
    using WindowThread::WindowThread;

    ~Win32Window() override {
        {
            std::lock_guard guard(canvas_.lock);
            if (os_.window) PostMessageA(os_.window, kCloseRequest, 0, 0);
        }
        join();
    }

  private:
    bool showing() const override { return os_.window != nullptr; }

    // The window thread is woken once, to wait no longer than the time.
    void start_timer(std::chrono::nanoseconds after) override {
        os_.flush_due = std::chrono::steady_clock::now() + after;
        PostMessageA(os_.window, WM_NULL, 0, 0);
    }

    void stop_timer() override { os_.flush_due.reset(); }

    // Fills go out as pixels like any change: the bitmap needs them too.
    void send(const ChangedAreas& changes) override {
        HDC target = GetDC(os_.window);
        for (const Rect& area : changes.as_pixels()) {
            copy_to_bitmap(os_.bitmap, canvas_.surface, *geometry_, area);
            show(target, area);
        }
        ReleaseDC(os_.window, target);
        GdiFlush();
    }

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
        destroy_canvas_bitmap(os_.bitmap);
        destroy_icons(os_.icons);
        os_ = OsResources{};
    }

    // The message loop; with drawing pending it waits no longer than until that is due (as
    // closely as the system's timer allows), idle it waits for the next message.
    void serve_messages() {
        for (;;) {
            DWORD wait = INFINITE;
            {
                std::lock_guard guard(canvas_.lock);
                if (os_.flush_due)
                    wait = static_cast<DWORD>(
                        milliseconds_until(*os_.flush_due, std::chrono::steady_clock::now()));
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) return;
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            std::lock_guard guard(canvas_.lock);
            if (os_.flush_due && std::chrono::steady_clock::now() >= *os_.flush_due) flush();
        }
    }

    // Registers the window class; a window opened again in the process finds it there.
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
    // The keyboard stays with the console the menu is in: the window takes no activation of
    // its own, not even when clicked, and stands behind the console's window, so that the
    // menu is in sight beside the picture. It keeps its button in the taskbar (wine leaves
    // such a window out of the desktop's), with the program's icon.
    bool create() {
        const bool maximized = mode_ == WindowMode::maximized;
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (maximized) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        const DWORD style = WS_OVERLAPPEDWINDOW | (maximized ? WS_MAXIMIZE : 0);
        int x = area.left, y = area.top;
        if (mode_ == WindowMode::chosen) {
            // A window whose client area is the chosen size, where Windows puts new windows.
            area = chosen_area(style);
            x = y = CW_USEDEFAULT;
        }
        HWND window = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_APPWINDOW, kClassName, kWindowTitle,
                                      style, x, y, area.right - area.left, area.bottom - area.top,
                                      nullptr, nullptr, GetModuleHandleA(nullptr), this);
        if (!window) return false;
        os_.icons = set_window_icons(window, choice_.icon);
        ShowWindow(window, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
        behind_console(window);
        RECT client;
        GetClientRect(window, &client);
        {
            std::lock_guard guard(canvas_.lock);
            geometry_.emplace(mode_, choice_,
                              WindowSize{client.right - client.left, client.bottom - client.top});
            canvas_.surface = Surface(geometry_->canvas().width, geometry_->canvas().height);
            if (!create_canvas_bitmap(os_.bitmap, canvas_.surface, *geometry_)) return false;
            os_.window = window;
        }
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return true;
    }

    // Raises the console's window over the window and gives it back the keyboard where
    // showing the window maximized made that the foreground window. A console without a
    // window of its own (wine's in a terminal) has nothing to do.
    static void behind_console(HWND window) {
        HWND console = GetConsoleWindow();
        if (!console || !IsWindowVisible(console)) return;
        if (GetForegroundWindow() == window) SetForegroundWindow(console);
        SetWindowPos(console, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // The window around the chosen client size, or where the work area has no room for it,
    // around the largest client of the same shape that fits, to show the canvas resampled.
    RECT chosen_area(DWORD style) const {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRect(&frame, style, FALSE);
        const long room_width = (work.right - work.left) - (frame.right - frame.left);
        const long room_height = (work.bottom - work.top) - (frame.bottom - frame.top);
        const WindowSize client =
            chosen_client_within({choice_.width, choice_.height}, room_width, room_height);
        RECT area{0, 0, client.width, client.height};
        AdjustWindowRect(&area, style, FALSE);
        return area;
    }

    // The window's messages: painting from the bitmap, the close request and the window's end.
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
                    self->os_.window = nullptr;
                }
                PostQuitMessage(0);
                return 0;
            default:
                return DefWindowProcA(window, message, w, l);
        }
    }

    // Copies an area of the bitmap to the window, each pixel as a block at the scale, or
    // the window pixels that show it from the resampled bitmap.
    void show(HDC target, Rect area) {
        if (area.empty()) return;
        const WindowArea shown = geometry_->window_area(area);
        if (geometry_->resample()) {
            BitBlt(target, shown.x, shown.y, shown.width, shown.height, os_.bitmap.memory, shown.x,
                   shown.y, SRCCOPY);
            return;
        }
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, shown.x, shown.y, shown.width, shown.height, os_.bitmap.memory,
                   area.left, area.top, area.width(), area.height(), SRCCOPY);
    }

    // Repaints the damaged area from the bitmap, once the bitmap is there.
    void paint(HWND window) {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        {
            std::lock_guard guard(canvas_.lock);
            if (os_.bitmap.memory) {
                const RECT& r = paint.rcPaint;
                show(target,
                     geometry_->canvas_area({r.left, r.top, r.right - r.left, r.bottom - r.top}));
            }
        }
        EndPaint(window, &paint);
    }

    OsResources os_;
    // Settled once the window has shown itself, before its bitmap is made.
    std::optional<WindowGeometry> geometry_;
};

}  // namespace

// The maximized window's client area against a framed window as large as the screen.
WindowMode detect_window_mode(const WindowChoice& /*choice*/) {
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
