/*
 * Gives a Wayland surface the role of a desktop window and keeps what the compositor asks of it.
 * The listeners run while the connection dispatches events and just store values, which the
 * window's code reads between dispatches. A size arrives in two steps, toplevel configure then
 * surface configure, and acknowledge() answers it right before the commit that carries the buffer.
 */
#include "graph/wayland/toplevel.h"

#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
#include "graph/internal/window_backend.h"

namespace traktory {

XdgToplevel::XdgToplevel(wl_compositor* compositor, xdg_wm_base* wm_base,
                         zxdg_decoration_manager_v1* decorations, bool maximized,
                         int buffer_scale) {
    surface_ = wl_compositor_create_surface(compositor);
    wl_surface_set_buffer_scale(surface_, buffer_scale);
    xdg_surface_ = xdg_wm_base_get_xdg_surface(wm_base, surface_);
    // Static because libwayland keeps the pointer, not a copy, and calls through it after the
    // constructor returns.
    static const xdg_surface_listener kSurfaceListener = {surface_configure};
    xdg_surface_add_listener(xdg_surface_, &kSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    static const xdg_toplevel_listener kToplevelListener = {toplevel_configure, toplevel_close,
                                                            toplevel_bounds, toplevel_capabilities};
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, kWindowTitle);
    // The desktop entry's name, by which the desktop finds the installed icon.
    xdg_toplevel_set_app_id(toplevel_, "traktory");
    if (maximized) xdg_toplevel_set_maximized(toplevel_);
    // The title bar outside the buffer, so that it never takes rows of the picture.
    if (decorations) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // Without a buffer: the compositor answers with the configure that says the size.
    wl_surface_commit(surface_);
}

XdgToplevel::~XdgToplevel() {
    // Each object goes before the one it was made from; the protocol makes it an error to destroy
    // a toplevel before its decoration.
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdg_surface_);
    wl_surface_destroy(surface_);
}

void XdgToplevel::acknowledge() {
    // Of several configures since the last commit, the latest serial answers for all; with none,
    // nothing is sent.
    if (!unacknowledged_) return;
    xdg_surface_ack_configure(xdg_surface_, *unacknowledged_);
    unacknowledged_.reset();
}

void XdgToplevel::surface_configure(void* data, xdg_surface*, uint32_t serial) {
    auto* self = static_cast<XdgToplevel*>(data);
    self->unacknowledged_ = serial;
    // After settle() the size stays, but the serial above is still recorded, since later
    // configures need an answer too. Before it, 0 x 0 followed by 1280 x 720 ends as 1280 x 720
    // with asked_ true.
    if (!self->settled_) {
        self->size_ = self->toplevel_size_;
        self->asked_ = self->size_.width > 0 && self->size_.height > 0;
    }
    self->configured_ = true;
}

void XdgToplevel::toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                     wl_array*) {
    static_cast<XdgToplevel*>(data)->toplevel_size_ = {width, height};
}

// The flag makes showing() false, which ends the window thread's loop.
void XdgToplevel::toplevel_close(void* data, xdg_toplevel*) {
    static_cast<XdgToplevel*>(data)->close_requested_ = true;
}

void XdgToplevel::toplevel_bounds(void* data, xdg_toplevel*, int32_t width, int32_t height) {
    static_cast<XdgToplevel*>(data)->bounds_ = {width, height};
}

}  // namespace traktory
