/*
 * Checks the words that describe the picture as the menu's actions change it. Each row is a list
 * of actions applied in order to one fresh PictureDescription, and each action returns a label for
 * the whole picture and a line of news. Only the words of the last action are compared, so the
 * label has to carry what the earlier ones left, while the news tells of the last alone.
 */
#include "app/picture_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Action = std::function<PictureWords(PictureDescription&)>;

const Action landscape = [](PictureDescription& d) { return d.landscape(); };
const Action purple = [](PictureDescription& d) { return d.tractor_at_start(true); };
const Action red = [](PictureDescription& d) { return d.tractor_at_start(false); };
const Action race = [](PictureDescription& d) { return d.race_started(); };
const Action cleared = [](PictureDescription& d) { return d.cleared(); };
// The lambda keeps the pointer and not the text, so result must outlive the action; the string
// literals used below do.
Action race_over(const char* result) {
    return [result](PictureDescription& d) { return d.race_over(result); };
}

// What the label says after the menu's actions, past the picture's ground, and the last news.
TEST(PictureWords, FollowTheMenusActions) {
    const std::string kLandscape = "A landscape: ";
    // The rows also fix the order of the words: red before purple still reads "The purple and the
    // red tractor". A tractor placed after a race is told after the result, and clearing drops the
    // race altogether.
    const struct {
        std::vector<Action> actions;
        std::string ground, rest, news;
    } cases[] = {
        {{landscape}, kLandscape, "", "The landscape is drawn."},
        {{landscape, purple},
         kLandscape,
         " The purple tractor stands at the start.",
         "The purple tractor stands at the start."},
        {{landscape, red, purple},
         kLandscape,
         " The purple and the red tractor stand at the start.",
         "The purple tractor stands at the start."},
        {{landscape, purple, race},
         kLandscape,
         " The race is on: the purple and the red tractor drive to the finish.",
         "The race has started."},
        {{landscape, purple, race, race_over("cerveny traktor vyhral")},
         kLandscape,
         " After the race, the tractors stand at the finish and the text under them reads "
         "\"cerveny traktor vyhral\": the red tractor won.",
         "The race is over: cerveny traktor vyhral, the red tractor won."},
        {{landscape, race, race_over("remiza"), red},
         kLandscape,
         " After the race, the tractors stand at the finish and the text under them reads "
         "\"remiza\": a draw, both tractors reached the finish at once. The red tractor stands "
         "at the start.",
         "The red tractor stands at the start."},
        {{landscape, race, race_over("fialovy traktor vyhral"), cleared, purple},
         "A black picture.",
         " The purple tractor stands at the start.",
         "The purple tractor stands at the start."},
    };
    for (const auto& c : cases) {
        PictureDescription description;
        PictureWords words;
        for (const Action& act : c.actions) words = act(description);
        SCOPED_TRACE(words.label);
        // An assertion, since the cut below counts on the label starting with the ground.
        ASSERT_EQ(words.label.rfind(c.ground, 0), 0u);
        // A landscape's own description runs up to "green grass.", whose 12 characters are skipped
        // to reach the rest. If it were missing, npos + 12 would wrap to 11, and the text from
        // there, starting with a colon, would match no row.
        const std::size_t ground_end =
            c.ground == kLandscape ? words.label.find("green grass.") + 12 : c.ground.size();
        EXPECT_EQ(words.label.substr(ground_end), c.rest);
        EXPECT_EQ(words.news, c.news);
    }
}

}  // namespace
