/*
 * Turns the arguments and GDK_SCALE into Options, or into a one-line error at the first argument
 * that is wrong. The desktop's scale is taken first so that --scale can replace it, then the
 * arguments are read from left to right, a repeated option replacing its earlier value. The size
 * is held against the scale only after the loop, because the two options may come in either order.
 * A caller must look at the error first: after a failure the options are only partly filled.
 */
#include "app/options.h"

#include <charconv>

#include "runtime/shown_text.h"

namespace {

using traktory::quoted;

// A whole number from min to max, the whole text and nothing else.
std::optional<int> number(std::string_view text, int min, int max) {
    int value = 0;
    // from_chars skips no leading spaces, takes no plus sign and reports overflow as an error. It
    // stops at the first character that is not a digit, so for "12px" end points at the p and the
    // test of end rejects the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Surface coordinates are 16-bit, so a side is at most 32767 pixels.
constexpr int kMaxSide = 32767;

// Splits at the first x: "1366x768" gives "1366" and "768", while "1x2x3" leaves "2x3" for the
// height and fails. Both sides are stored only when both are right, so a set width means a set
// height, which the last check in parse_options relies on.
bool parse_size(std::string_view text, Options& options) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto width = number(text.substr(0, x), 1, kMaxSide);
    const auto height = number(text.substr(x + 1), 1, kMaxSide);
    if (!width || !height) return false;
    options.width = width;
    options.height = height;
    return true;
}

}  // namespace

ParsedOptions parse_options(std::span<const std::string_view> args, const char* gdk_scale) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    // The desktop's scale where it is a usable number; anything else there is ignored, as
    // GTK programs ignore it.
    if (gdk_scale)
        if (const auto scale = number(gdk_scale, 1, kMaxScale)) options.scale = *scale;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> value;
        // Only arguments with two dashes are split: "--size=800x600" becomes "--size" with the
        // value "800x600", but "-h=1" stays whole and ends as an unknown option.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const bool takes_value = arg == "--scale" || arg == "--size" || arg == "--window";
        if (takes_value && !value) {
            if (i + 1 == args.size()) {
                parsed.error = std::string(arg) + " needs a value";
                return parsed;
            }
            // The next argument is the value even if it starts with a dash: "--scale --help" tries
            // "--help" as a number and fails.
            value = args[++i];
        }
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after this, so a wrong argument further on still gives an error.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--scale") {
            const auto scale = number(*value, 1, kMaxScale);
            if (!scale) {
                parsed.error = "--scale needs a whole number from 1 to " +
                               std::to_string(kMaxScale) + ", not " + quoted(*value);
                return parsed;
            }
            options.scale = *scale;
            // Marks the scale as the user's own, which also turns on the check of the size against
            // it after the loop.
            options.scale_from_desktop = false;
        } else if (arg == "--size") {
            if (!parse_size(*value, options)) {
                parsed.error =
                    "--size needs WIDTHxHEIGHT in pixels, such as 1366x768, not " + quoted(*value);
                return parsed;
            }
        } else if (arg == "--window") {
            if (*value == "x11") {
                options.window_system = traktory::WindowSystem::x11;
            } else if (*value == "wayland") {
                options.window_system = traktory::WindowSystem::wayland;
            } else {
                parsed.error = "--window needs x11 or wayland, not " + quoted(*value);
                return parsed;
            }
        } else if (arg.starts_with("-")) {
            // Quotes args[i], not arg, so that the message keeps a "=value" part that was split
            // off.
            parsed.error = "unknown option " + quoted(args[i]);
            return parsed;
        } else {
            parsed.error = "unexpected argument " + quoted(arg);
            return parsed;
        }
        // Reached only for known options: "--help=yes" sets help above and still ends with this
        // error.
        if (value && !takes_value) {
            parsed.error = std::string(arg) + " takes no value";
            return parsed;
        }
    }
    // A window smaller than one block of the scale would leave nothing to draw on.
    if (options.width && !options.scale_from_desktop &&
        (*options.width < options.scale || *options.height < options.scale)) {
        // With --size 5x600 --scale 8 the width of 5 is below 8, so this error is given; 8x8 would
        // just pass.
        parsed.error = "--size " + std::to_string(*options.width) + "x" +
                       std::to_string(*options.height) + " is smaller than one block of --scale " +
                       std::to_string(options.scale);
    }
    return parsed;
}

// Has no line break at its end; help_text adds its own.
std::string usage_line() {
    return "usage: traktory [--size WIDTHxHEIGHT] [--scale N] [--window x11|wayland]\n"
           "                [--help] [--version]";
}

std::string help_text() {
    return usage_line() +
           "\n"
           "\n"
           "A tractor race: the window shows the race track, the terminal the menu.\n"
           "\n"
           "  --size WIDTHxHEIGHT  a normal window with a drawing area of that size, instead\n"
           "                       of the largest window the screen allows\n"
           "  --scale N            show each pixel as N x N screen pixels (1 to 8), for\n"
           "                       high-resolution screens; the default is GDK_SCALE or 1\n"
           "                       on X11, the screen's own scale on Wayland\n"
           "  --window x11|wayland on Linux, the window system to open the window on; the\n"
           "                       default is Wayland where a compositor runs and the\n"
           "                       terminal is not an X client, else X11\n"
           "  --help               show this help and end\n"
           "  --version            show the version and end\n";
}
