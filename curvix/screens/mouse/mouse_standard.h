// crv_mousebehavior, the standard mouse mode of the main plot (graph
// modes "single" and "multi" with MoveMode 0, and "calculation"): the
// read-out of the pointer in status parts 3 and 4, the zoom by a rubber
// band of the left button (drawn in exclusive-or), the whole view again on
// the right button, the labels of the reflection ticks and of the
// generated-reflection marks under the pointer, the reflection clipboard,
// the pattern nearest a click in mode "multi", and the click actions of
// the calculation sub-modes (mouse_edit_lists.h).
#pragma once

#include <array>
#include <string>

#include "platform/gui/gui.h"

namespace crv {

// The most reflections labelled at once.
inline constexpr int max_found_refl = 28;

// Reflections found under the pointer by the last search (indices from 1
// into the refinement profile's reflections or the generated marks).
struct Found_Reflections {
  int count = 0;
  std::array<int, max_found_refl> list{};
};
// A list whose labels are on the screen.
struct Remembered_Reflections {
  bool valid = false;
  std::array<int, max_found_refl> list{};
};

// The state of the standard mode; the rubber band's corners and whether
// it is on are those of the main window (plot_limits.h).
struct Standard_Mouse_State {
  bool pointerinside = false;
  std::string xtext = std::string(20, ' '), ytext = std::string(20, ' ');
  Found_Reflections foundrefl;
  Remembered_Reflections prf_labelled, hklgen_labelled;
  bool show = false, erase = false;
  std::string pointed = std::string(20, ' ');
};
inline Standard_Mouse_State standard_mouse_state;

// The standard mouse mode on the current mouse message.
void mousemovement_standard(const gui::Message& m);

// The graph mode is "single" or "multi" (the 2-D graph's own modes).
bool graph2d_mode();
// The pane selected with the unit box and the drawn limits, and (gx, gy)
// of the unit box in plot units.
void pointer_to_plot(float gx, float gy, float& px, float& py);
// The read-out of the pointer at (gx, gy) of the unit box: (px, py) in
// plot units of the drawn limits; inside them status parts 3 and 4 show
// " X= " and " Y= " with the values, outside a blank each. True inside.
bool pointer_readout(float gx, float gy, float& px, float& py);

// Reflections of the refinement profile within 2 % of the window x range
// of plot x px, with py inside the tick rows; marks of the generated
// reflections within 1 % and below their tops.
void search_prf_refl(float px, float py, Found_Reflections& found);
void search_hklgen_refl(float px, float py, Found_Reflections& found);
// The loaded profile nearest (px, py) in y among those whose x range holds
// px (the lower index on equal distances); 0 when none.
int search_pointed_pattern(float px, float py);
// A block of the found reflections on top of the clipboard's text.
void refl_clipboard_add(const Found_Reflections& found);

}  // namespace crv
