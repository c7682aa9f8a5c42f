#pragma once

// The picture in words, as the menu's actions change it: a landscape or a cleared picture,
// the tractors drawn at the start, a race under way or its result. Pure: each action gives
// the label for the whole picture and the news of what changed, which the menu hands to
// describe_picture.

#include <string>
#include <string_view>

struct PictureWords {
    std::string label;
    std::string news;
};

class PictureDescription {
  public:
    PictureWords landscape();
    PictureWords cleared();
    PictureWords tractor_at_start(bool purple);
    PictureWords race_started();
    // result: what the race wrote under the track (race_result_text()).
    PictureWords race_over(std::string_view result);

  private:
    PictureWords words(std::string news) const;

    bool landscape_ = true;
    bool purple_at_start_ = false, red_at_start_ = false;
    bool racing_ = false;
    std::string result_;  // the last race's, until the picture is cleared
};
