// The line-style, pen-width and frame-features dialogs and the colour
// walk over the drawn curves through the colour chooser.
#pragma once

namespace curvane {

void dialog_box_select_style(int i);
void dialog_box_select_pen_width(int i);
void change_pattern_color();
void dialog_box_frame_features();

}  // namespace curvane
