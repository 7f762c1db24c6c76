// Scroll requests of the window procedure: a request of a window's own
// scroll bar or of a box's bar moves the area's first line (vertical) or
// first column (horizontal), through the area's scroll procedure when it
// has one, and the content is painted again.
#pragma once

#include <optional>

#include "panelo/records.h"

namespace panelo {

// The bar's requests (the low half of the message's first value).
inline constexpr int scroll_line_up = 0, scroll_line_down = 1, scroll_page_up = 2, scroll_page_down = 3;
inline constexpr int scroll_thumb_position = 4, scroll_thumb_track = 5, scroll_top = 6, scroll_bottom = 7;
inline constexpr int scroll_end = 8;

// Where the pointer let go of the thumb, for ranges above 65535 (where the
// thumb's own value is too narrow): the offset along the bar, the bar's
// length and the height of an arrow, in pixels.
struct ThumbRelease {
  int cursor_offset = 0, bar_length = 0, arrow = 16;
};

// A scroll request for the window (box none: the window's own bar) or for
// a box of it ("Couldn't find the box for this scroll message" when the
// box is not the window's). Cancels a drag first.
void scroll_message(int window, boxdata* box, bool vertical, int request, int thumb,
                    std::optional<ThumbRelease> release = std::nullopt);

}  // namespace panelo
