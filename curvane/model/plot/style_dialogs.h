// The line style, pen width and colour of the curves, curve by curve or
// for all drawn curves, and the frame features: which feature table a
// curve's change goes to, what the dialogs open with and what OK stores.
#pragma once

#include <array>
#include <string>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The table of curve j for the style, the pen width and the colour given
// to all curves (rule A), and for the colour curve by curve (rule B; none:
// no table is changed).
feature_t& rule_a(int j);
feature_t* rule_b(int j);

// The style dialog's selected button (style + 1; 0 none outside 0 .. 5)
// and its title; opening clears modif_pattern_style.
int style_opening(int i);
std::string style_title(int i);
// OK: modif_pattern_style and the style of the selected button to curve i
// (or every drawn curve); no button selected stores nothing.
void style_closed(bool ok, int i, int position);

// Opening clears modif_pattern_pen_width; the field opens at 1.
void pen_width_opening();
std::string pen_width_title(int i);
// OK: modif_pattern_pen_width; the width read (unreadable: nothing more)
// to curve i, or every drawn curve and common_pen_width; one log line.
void pen_width_closed(bool ok, int i, const std::string& text);

// The colour walk: a chosen colour (0 or more) of curve j by rule B, or of
// every drawn curve by rule A and common_color; a cancelled choice
// (negative) changes nothing.
void colour_of_curve(int j, int colour);
void colour_for_all(int colour);

// The nine bar settings and the four sides of the frame.
struct Frame_Features {
  std::array<int, 9> values{};
  std::array<bool, 4> sides{};
};
Frame_Features frame_features();
// click_on_ok; OK stores them; the log after OK or Cancel.
void frame_features_closed(bool ok, const Frame_Features& f);

}  // namespace curvane
