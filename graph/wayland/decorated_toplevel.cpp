#include "graph/wayland/decorated_toplevel.h"

#include <fcntl.h>
#include <libdecor.h>
#include <unistd.h>

#include <optional>

#include "graph/internal/window_backend.h"

namespace traktory {
namespace {

// libdecor tells standard error, over the menu, when it finds no plugin to draw the title bar
// with (the window then has none, as without libdecor); nothing else writes there meanwhile,
// while InitGraph waits for the window.
libdecor* quietly_new(wl_display* display, libdecor_interface* events) {
    const int error_output = dup(STDERR_FILENO);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (error_output < 0 || quiet < 0) {
        for (const int fd : {error_output, quiet})
            if (fd >= 0) close(fd);
        return libdecor_new(display, events);
    }
    dup2(quiet, STDERR_FILENO);
    libdecor* context = libdecor_new(display, events);
    dup2(error_output, STDERR_FILENO);
    close(error_output);
    close(quiet);
    return context;
}

}  // namespace

DecoratedToplevel::DecoratedToplevel(WaylandConnection& connection, bool maximized,
                                     int buffer_scale, WindowSize own_size)
    : own_size_(own_size) {
    // An error of libdecor's (a compositor it cannot decorate for) leaves the window without
    // a title bar, as it would be without libdecor.
    static libdecor_interface kInterface = [] {
        libdecor_interface events{};
        events.error = [](libdecor*, libdecor_error, const char*) {};
        return events;
    }();
    static libdecor_frame_interface kFrameInterface = [] {
        libdecor_frame_interface events{};
        events.configure = configure;
        events.close = close;
        events.commit = commit;
        events.dismiss_popup = [](libdecor_frame*, const char*, void*) {};
        return events;
    }();
    surface_ = wl_compositor_create_surface(connection.globals().compositor);
    wl_surface_set_buffer_scale(surface_, buffer_scale);
    context_ = quietly_new(connection.display(), &kInterface);
    // libdecor makes the xdg toplevel once it knows the globals, and its plugin what it
    // draws with: the first round trip announces them, the second binds them.
    const auto deadline = std::chrono::steady_clock::now() + kCompositorPatience;
    if (!connection.round_trip(deadline) || !connection.round_trip(deadline)) return;
    frame_ = libdecor_decorate(context_, surface_, &kFrameInterface, this);
    libdecor_frame_set_title(frame_, kWindowTitle);
    libdecor_frame_set_app_id(frame_, "traktory");
    libdecor_frame_map(frame_);
    if (maximized) libdecor_frame_set_maximized(frame_);
}

DecoratedToplevel::~DecoratedToplevel() {
    if (frame_) libdecor_frame_unref(frame_);
    if (context_) libdecor_unref(context_);
    wl_surface_destroy(surface_);
}

namespace {

// The size of the window's surface that the configuration leaves inside the title bar and
// borders, if it says one.
std::optional<WindowSize> content_size(libdecor_frame* frame,
                                       libdecor_configuration* configuration) {
    int width = 0, height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height) ||
        width <= 0 || height <= 0)
        return std::nullopt;
    return WindowSize{width, height};
}

void commit_size(libdecor_frame* frame, WindowSize size, libdecor_configuration* configuration) {
    libdecor_state* state = libdecor_state_new(size.width, size.height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
}

}  // namespace

// Until the size is settled each configure gives it (the compositor's, else the window's
// own); later ones keep it, as the canvas keeps its size. libdecor 0.1 counts the title bar
// only once it has drawn it, after the first commit: the size is taken again then, and
// committed once more where it shrank, before the window's first picture.
void DecoratedToplevel::configure(libdecor_frame* frame, libdecor_configuration* configuration,
                                  void* data) {
    auto* self = static_cast<DecoratedToplevel*>(data);
    self->configured_ = true;
    if (self->settled_) {
        commit_size(frame, self->size_, configuration);
        return;
    }
    const auto asked = content_size(frame, configuration);
    self->asked_ = asked.has_value();
    self->size_ = asked.value_or(self->own_size_);
    commit_size(frame, self->size_, configuration);
    if (const auto inside = content_size(frame, configuration);
        asked && inside && *inside != self->size_) {
        self->size_ = *inside;
        commit_size(frame, self->size_, nullptr);
    }
}

int DecoratedToplevel::title_height() const {
    int x = 0, y = 0;
    libdecor_frame_translate_coordinate(frame_, 0, 0, &x, &y);
    return y;
}

void DecoratedToplevel::resize(WindowSize size) {
    size_ = size;
    commit_size(frame_, size_, nullptr);
}

void DecoratedToplevel::close(libdecor_frame*, void* data) {
    static_cast<DecoratedToplevel*>(data)->close_requested_ = true;
}

// The title bar's surfaces change with the window's: libdecor asks for its commit.
void DecoratedToplevel::commit(libdecor_frame*, void* data) {
    wl_surface_commit(static_cast<DecoratedToplevel*>(data)->surface_);
}

}  // namespace traktory
