#pragma once

// A toplevel with a title bar of its own, drawn by libdecor (its plugin, in surfaces beside
// the window's), for a compositor that draws none (weston, mutter). The title bar lies
// outside the window's surface: it never takes rows of the picture.

#include <wayland-client.h>

#include "graph/wayland/connection.h"
#include "graph/wayland/toplevel.h"

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;

namespace traktory {

class DecoratedToplevel final : public Toplevel {
  public:
    // As XdgToplevel; own_size: the window's size in the surface's units where the compositor
    // leaves that to the window. libdecor's events come on the connection's queue, which the
    // window thread dispatches; it learns the compositor's globals in round trips of the
    // connection's, bounded as its own are (a connection lost meanwhile says why).
    DecoratedToplevel(WaylandConnection& connection, bool maximized, int buffer_scale,
                      WindowSize own_size);
    ~DecoratedToplevel() override;
    DecoratedToplevel(const DecoratedToplevel&) = delete;
    DecoratedToplevel& operator=(const DecoratedToplevel&) = delete;

    // libdecor answers each configure as it comes.
    void acknowledge() override {}
    int title_height() const override;
    void resize(WindowSize size) override;

  private:
    static void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
    static void close(libdecor_frame*, void* data);
    static void commit(libdecor_frame*, void* data);

    libdecor* context_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    WindowSize own_size_;
};

}  // namespace traktory
