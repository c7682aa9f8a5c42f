#pragma once

// What a test sees of the program's window, through a connection of its own.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graph/palette.h"
#include "graph/surface.h"
#include "tests/support/patience.h"

namespace testing_support {

struct WindowInfo {
    Window id;
    int width, height;
    std::string wm_name;
    std::string res_name, res_class;
    bool closes_by_protocol;  // takes WM_DELETE_WINDOW
};

class X11Client {
  public:
    explicit X11Client(const std::string& display);
    ~X11Client();
    // The server is gone: the connection is never used again, not even to close it.
    void abandon() { server_lost_ = true; }

    // Waits until a window manager has announced itself on the screen and takes new windows
    // over.
    bool wait_for_window_manager(Where where = {});
    // Announces a window manager on the screen, as one does, that gives this work area; no
    // window manager runs.
    void announce_work_area(long x, long y, long width, long height);
    // The window's _NET_WM_STATE atoms, by name.
    std::vector<std::string> states(Window id);
    // Waits for a shown window with this title, anywhere in the tree.
    std::optional<WindowInfo> find_window(const std::string& title, Where where = {});
    bool window_exists(Window id);
    // Whether the keyboard focus is on the window or one of its descendants.
    bool has_focus_within(Window id);
    // Whether the windows stand in this order, the first at the bottom, each in front of the
    // one before: their top-level windows (the frames a window manager put around them) in
    // the stacking order of the root's children.
    bool stacked_bottom_up(const std::vector<Window>& ids);
    // Whether a window manager's frame holds the window.
    bool framed(Window id) { return top_level(id) != id; }
    // Whether window a stands in front of window b.
    bool stacked_above(Window a, Window b) { return stacked_bottom_up({b, a}); }
    // The images of the window's icon (_NET_WM_ICON), as a taskbar reads them.
    struct Icon {
        int width, height;
        std::vector<traktory::Rgb> pixels;
        bool opaque;  // every pixel's alpha is 255
    };
    std::vector<Icon> icons(Window id);
    // The rows of the window that lie on the screen, and how many there are.
    std::vector<traktory::Rgb> visible_pixels(Window id, int width, int height, int& rows);
    // The window's pixels, row after row.
    std::vector<traktory::Rgb> pixels(Window id, int width, int height);
    // Takes every free cell of the screen's shared colormap for itself, each holding a
    // colour a little off one of the palette's; the number of cells taken.
    int fill_colormap_near_palette();
    // What a window manager sends when the user closes the window.
    void request_close(Window id);
    // Asks the window manager to close the window, as a taskbar does (_NET_CLOSE_WINDOW): the
    // manager then sends the request above.
    void ask_manager_to_close(Window id);
    // Asks the window manager to move the window's frame there, as a pager does for its user.
    void move(Window id, int frame_x, int frame_y);
    // Takes the server for this client alone, as a screenshot tool or a window manager's
    // move may: until ungrab_server(), the server serves no other client.
    void grab_server() {
        XGrabServer(display_);
        XSync(display_, False);
    }
    void ungrab_server() {
        XUngrabServer(display_);
        XSync(display_, False);
    }
    // Takes the root's requests (SubstructureRedirect), as a window manager does, and leaves
    // them unanswered, as one that is ending: whether no other client held them.
    bool take_root_requests();
    // Gives the keyboard focus to the root window, as where no window has it.
    void focus_root();
    // The window manager's own check window (_NET_SUPPORTING_WM_CHECK), or 0.
    Window manager_window();
    // The process the window says it belongs to (_NET_WM_PID), or 0.
    long pid_of(Window id);
    // Where the window's client area stands on the screen, and the frame around it, as the
    // window manager tells (_NET_FRAME_EXTENTS; none where it does not).
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;  // the client area
        traktory::Rect frame;
    };
    std::optional<Place> place(Window id);
    // The screen's pixels in the area (on the screen), row after row, as a screenshot takes
    // them.
    std::vector<traktory::Rgb> screenshot(const traktory::Rect& area);
    // Clears the window (or a part of it) to its background, as when another window stood
    // over it; the owner gets an exposure.
    void clear(Window id, int x = 0, int y = 0, int width = 0, int height = 0);
    // Whether the window's rows from first_row down show these pixels now.
    bool shows_rows(Window id, int width, int height, const std::vector<traktory::Rgb>& expected,
                    int first_row);
    // Waits until the window shows these pixels.
    bool wait_for_pixels(Window id, int width, int height,
                         const std::vector<traktory::Rgb>& expected, Where where = {});
    // The same for the rows from first_row down, where another window covers those above.
    bool wait_for_rows(Window id, int width, int height, const std::vector<traktory::Rgb>& expected,
                       int first_row, Where where = {});

  private:
    std::vector<traktory::Rgb> pixels_at(Window id, int x, int y, int width, int height);
    std::optional<WindowInfo> search(Window parent, const std::string& title);
    Window top_level(Window id);

    Display* display_ = nullptr;
    bool server_lost_ = false;
};

}  // namespace testing_support
