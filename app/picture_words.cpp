/*
 * Keeps what the picture shows as a few flags and the last result, and puts it into sentences.
 * Each action changes the state first and then calls words, so the label describes the whole
 * picture after the action and the news only the change. landscape and cleared start from a fresh
 * state, while the other actions build on what is there.
 */
#include "app/picture_words.h"

#include <utility>

namespace {

// The race's result text in English.
std::string_view winner(std::string_view result) {
    // Any text other than these two counts as a draw, so a changed wording of the race's result
    // must be changed here too.
    if (result == "fialovy traktor vyhral") return "the purple tractor won";
    if (result == "cerveny traktor vyhral") return "the red tractor won";
    return "a draw, both tractors reached the finish at once";
}

}  // namespace

PictureWords PictureDescription::landscape() {
    *this = PictureDescription();
    return words("The landscape is drawn.");
}

PictureWords PictureDescription::cleared() {
    *this = PictureDescription();
    // Must follow the reset, which sets landscape_ to true.
    landscape_ = false;
    return words("The picture is cleared.");
}

// The other tractor's flag is left alone: after keys 1 and 2 the label names both tractors, the
// news only the second.
PictureWords PictureDescription::tractor_at_start(bool purple) {
    (purple ? purple_at_start_ : red_at_start_) = true;
    return words(purple ? "The purple tractor stands at the start."
                        : "The red tractor stands at the start.");
}

PictureWords PictureDescription::race_started() {
    racing_ = true;
    purple_at_start_ = red_at_start_ = false;
    return words("The race has started.");
}

PictureWords PictureDescription::race_over(std::string_view result) {
    racing_ = false;
    result_ = result;
    return words("The race is over: " + std::string(result) + ", " + std::string(winner(result)) +
                 ".");
}

PictureWords PictureDescription::words(std::string news) const {
    std::string label =
        landscape_ ? "A landscape: a blue sky with a yellow sun, green hills, a brown track "
                     "across the picture with a white finish strip marked \"Ciel\" at its right "
                     "end, and green grass."
                   : "A black picture.";
    if (racing_) label += " The race is on: the purple and the red tractor drive to the finish.";
    // An empty result means that no race has ended since the last reset.
    if (!result_.empty())
        label +=
            " After the race, the tractors stand at the finish and the text under them "
            "reads \"" +
            result_ + "\": " + std::string(winner(result_)) + ".";
    if (purple_at_start_ && red_at_start_)
        label += " The purple and the red tractor stand at the start.";
    else if (purple_at_start_ || red_at_start_)
        label += purple_at_start_ ? " The purple tractor stands at the start."
                                  : " The red tractor stands at the start.";
    return {label, std::move(news)};
}
