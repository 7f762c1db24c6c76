// What the mouse draws straight onto the plot between two redraws,
// outside the recorded drawing: the locked cursor's highlighted point with
// its two read-out texts, and the reflection marks under the cursor. The
// model says what to draw (portions of the main window, RGB colours); the
// screens draw it over the recorded picture and take it away again
// (curvane/screens/plot/screen_marks.h).
#pragma once

#include <string>
#include <vector>

namespace curvane {

// A marker of trace_symbole's types at portions (x, y).
struct screen_mark_t {
  float x = 0.0f, y = 0.0f;
  int type = 0;
  float size = 0.0f;
  int color = 0, pen_width = 1;
  friend bool operator==(const screen_mark_t&, const screen_mark_t&) = default;
};
// A text whose top-left corner stands at portions (x, y), on an opaque
// background.
struct screen_text_t {
  float x = 0.0f, y = 0.0f;
  std::string text;
  int color = 0, background = 0;
  friend bool operator==(const screen_text_t&, const screen_text_t&) = default;
};
struct screen_marks_t {
  std::vector<screen_mark_t> marks;
  std::vector<screen_text_t> texts;
  bool empty() const { return marks.empty() && texts.empty(); }
};

// The locked cursor's drawing after locked_cursor_pick found a point with
// sup_file on: the point of curve Npat+1 in its style, and the read-out of
// its place (the status parts are set) written at the frame's top left in
// the colour of the X legend on the plot's background. The point is
// recorded (highlight_X, highlight_Y, tmp_integer = 1); on the first move
// after tmp_integer was 0 nothing is drawn, the point is only recorded.
screen_marks_t locked_cursor_marks();

// The reflection marks under the cursor that affichage_hkl found (count
// of them, points 1 ... count of curve Npat+1), in the marker of the
// reflection curve and the highlight's colour (the phase's colour with
// colored_tics); marks in an excluded region are left out.
screen_marks_t hover_marks(int count);

}  // namespace curvane
