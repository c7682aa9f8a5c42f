#pragma once

// The command line: how the window is to be opened, or a request for help or the version.
// Pure, so that every case is a row of a table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "graph/graph.h"

struct Options {
    int scale = 1;                   // each surface pixel shown as scale x scale screen pixels
    bool scale_from_desktop = true;  // GDK_SCALE's or the desktop's own, not --scale's
    std::optional<int> width;        // a normal window of this client size, not the largest
    std::optional<int> height;
    traktory::WindowSystem window_system = traktory::WindowSystem::any;  // --window's
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line naming what was wrong; empty when all was right
};

constexpr int kMaxScale = 8;

// The arguments after the program's name, and the desktop's GDK_SCALE (null when unset),
// which --scale overrides.
ParsedOptions parse_options(std::span<const std::string_view> args, const char* gdk_scale);

// "usage: traktory [options]", in two lines that fit a terminal's 80 columns.
std::string usage_line();
// The usage line and what each option does.
std::string help_text();
