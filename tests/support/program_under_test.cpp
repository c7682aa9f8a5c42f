#include "tests/support/program_under_test.h"

#include <unistd.h>

#include "platform/window.h"

namespace testing_support {

const char* const kMenu[6] = {"menu",       "1) prvy traktor",         "2) druhy traktor",
                              "3) preteky", "4) vycistenie obrazovky", "9) koniec"};

bool menu_at_top(const std::vector<std::string>& rows) {
    if (rows.size() < 7) return false;
    for (int r = 0; r < 6; ++r)
        if (rows[r] != kMenu[r]) return false;
    return rows[6].empty();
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
    window_ = client_->find_window(traktory::kWindowTitle);
    return window_.has_value();
}

std::vector<traktory::Rgb> Program::pixels() {
    return client_->pixels(window_->id, width_, height_);
}

bool Program::shows(const std::vector<traktory::Rgb>& expected, int timeout_ms) {
    return client_->wait_for_pixels(window_->id, width_, height_, expected, timeout_ms);
}

bool Program::menu_shown() {
    return menu_at_top(process_->screen().rows()) && process_->screen().cursor_row() == 6;
}

bool Program::wait_for_menu(int timeout_ms) {
    process_->drain();
    return process_->wait_for([&] { return menu_shown(); }, timeout_ms);
}

bool Program::press(const std::string& keys, int timeout_ms) {
    auto& t = *process_;
    auto menus = [&] {
        std::size_t n = 0;
        for (auto at = t.output().find(kMenu[5]); at != std::string::npos;
             at = t.output().find(kMenu[5], at + 1))
            ++n;
        return n;
    };
    const std::size_t before = menus();
    t.send(keys);
    return t.wait_for([&] { return menus() >= before + keys.size(); }, timeout_ms);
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

}  // namespace testing_support
