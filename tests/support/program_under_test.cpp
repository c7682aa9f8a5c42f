#include "program_under_test.h"

#include <unistd.h>

#include "font8x8.h"
#include "graph.h"
#include "landscape.h"

namespace testing_support {

const char* const kMenu[6] = {"menu",       "1) prvy traktor",         "2) druhy traktor",
                              "3) preteky", "4) vycistenie obrazovky", "9) koniec"};

void scene() {
    OBLOHA();
    KOPCE();
    OKOLIE();
}

std::vector<traktory::Rgb> offscreen(int width, int height, void (*draw)()) {
    traktory::init_offscreen_graph(width, height);
    draw();
    return rgb_of(traktory::graph_surface());
}

Program::Program(int width, int height, bool job_control)
    : width_(width), height_(height), server_(width, height) {
    if (!server_.running()) return;
    process_ = std::make_unique<PtyProcess>(
        std::vector<std::string>{TRAKTORY_BINARY},
        std::vector<std::string>{"DISPLAY=" + server_.display()}, job_control);
    client_ = std::make_unique<X11Client>(server_.display());
}

bool Program::started() {
    if (!process_ || !process_->wait_for_text("9) koniec")) return false;
    window_ = client_->find_window("Graph window application");
    return window_.has_value();
}

std::vector<traktory::Rgb> Program::pixels() {
    return client_->pixels(window_->id, width_, height_);
}

bool Program::shows(const std::vector<traktory::Rgb>& expected, int timeout_ms) {
    return client_->wait_for_pixels(window_->id, width_, height_, expected, timeout_ms);
}

bool Program::menu_shown() {
    for (int r = 0; r < 6; ++r)
        if (process_->screen().row(r) != kMenu[r]) return false;
    return process_->screen().row(6).empty() && process_->screen().cursor_row() == 6;
}

bool Program::wait_for_menu(int timeout_ms) {
    process_->drain();
    return process_->wait_for([&] { return menu_shown(); }, timeout_ms);
}

void Program::kill_server() {
    client_->abandon();
    server_.kill_server();
}

bool Program::answers_wrong_key(const std::string& key, const std::string& echo) {
    auto& t = *process_;
    t.send(key);
    if (!t.wait_for([&] { return t.screen().row(6) == "Nespravna volba"; })) return false;
    if (!t.wait_for([&] { return t.screen().row(7) == echo; })) return false;
    t.send("\r");
    return wait_for_menu();
}

bool Program::close_window() {
    client_->request_close(window_->id);
    for (int i = 0; i < 500 && client_->window_exists(window_->id); ++i) usleep(10000);
    return !client_->window_exists(window_->id);
}

// The result text as the window shows it: rows 450 .. 465 from column 600.
std::string text_in_window(const std::vector<traktory::Rgb>& pixels, int width) {
    for (const std::string text : {"fialovy traktor vyhral", "cerveny traktor vyhral", "remiza"}) {
        bool match = true;
        for (int y = 450; y <= 465 && match; ++y)
            for (int x = 600; x < 600 + 16 * static_cast<int>(text.size()) && match; ++x) {
                const auto glyph =
                    traktory::kFont8x8[static_cast<unsigned char>(text[(x - 600) / 16])];
                const bool set = glyph[(y - 450) / 2] & (0x80 >> ((x - 600) % 16 / 2));
                const auto& p = pixels[static_cast<std::size_t>(y) * width + x];
                if (set != (p == traktory::kDefaultPalette[0])) match = false;
            }
        if (match) return text;
    }
    return "";
}

}  // namespace testing_support
