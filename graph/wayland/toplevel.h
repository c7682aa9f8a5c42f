#pragma once

// The window as the desktop knows it: a surface with the role of an xdg toplevel, titled,
// named by the program's desktop entry, and what the compositor asked of it since; with the
// title bar the compositor draws (XdgToplevel), or libdecor where it draws none
// (decorated_toplevel.h).

#include <wayland-client.h>

#include <cstdint>
#include <optional>

#include "graph/internal/window_geometry.h"

struct xdg_surface;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct xdg_toplevel;

namespace traktory {

class Toplevel {
  public:
    virtual ~Toplevel() = default;

    wl_surface* surface() const { return surface_; }
    // Whether the compositor has said how it wants the window (which it must, before it
    // shows it).
    bool configured() const { return configured_; }
    // The size it asked for, in the surface's units; 0 where it leaves that to the window.
    WindowSize size() const { return size_; }
    // Whether it said a size of its own (mutter maximizes in a second configure).
    bool size_asked() const { return asked_; }
    // The size is the window's from now on, whatever the compositor asks later.
    void settle() { settled_ = true; }
    // The room it has for the window, where it said (0 where it did not).
    WindowSize bounds() const { return bounds_; }
    // Whether the user asked to close the window.
    bool close_requested() const { return close_requested_; }
    // Tells the compositor that the next commit follows what it asked last.
    virtual void acknowledge() = 0;
    // The rows of a title bar of the window's own above its surface, in the surface's units.
    virtual int title_height() const { return 0; }
    // Takes another size before the first picture, where the one configured does not fit.
    virtual void resize(WindowSize size) { size_ = size; }

  protected:
    wl_surface* surface_ = nullptr;
    bool configured_ = false;
    bool asked_ = false;
    bool settled_ = false;
    bool close_requested_ = false;
    WindowSize size_{0, 0}, bounds_{0, 0};
};

class XdgToplevel final : public Toplevel {
  public:
    // Asks for a maximized window, or one of the chosen size in the surface's units; the
    // buffers come at buffer_scale times that. decorations: the compositor's, where it draws
    // title bars (null where it does not), which it is asked to draw around the window.
    XdgToplevel(wl_compositor* compositor, xdg_wm_base* wm_base,
                zxdg_decoration_manager_v1* decorations, bool maximized, int buffer_scale);
    ~XdgToplevel() override;
    XdgToplevel(const XdgToplevel&) = delete;
    XdgToplevel& operator=(const XdgToplevel&) = delete;

    void acknowledge() override;

  private:
    static void surface_configure(void* data, xdg_surface*, uint32_t serial);
    static void toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                   wl_array* states);
    static void toplevel_close(void* data, xdg_toplevel*);
    static void toplevel_bounds(void* data, xdg_toplevel*, int32_t width, int32_t height);
    static void toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}

    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    std::optional<std::uint32_t> unacknowledged_;  // the serial of a configure not yet followed
    WindowSize toplevel_size_{0, 0};               // the last toplevel configure's
};

}  // namespace traktory
