// The zoom dialog's rules, without a widget: what its fields and boxes
// open with, and what OK stores of the typed window and graduations (the
// checks in the dialog's order, each refusal in a box and the end of the
// reading, the six log lines, the redraw with the user's window).
#pragma once

#include <array>
#include <string>

namespace curvane {

// The state of the four Auto boxes of the limit rows, kept for the next
// opening.
inline bool auto_Xmin = true, auto_Xmax = true, auto_Ymin = true, auto_Ymax = true;

// One axis's rows: Xmin, Xmax, the number of major intervals, the first
// and the last graduation, each a field and its Auto box.
struct zoom_axis_fields_t {
  std::string min, max, major, first, last;
  bool auto_min = true, auto_max = true, auto_major = true, auto_first = true, auto_last = true;
};
struct zoom_fields_t {
  zoom_axis_fields_t x, y;
  std::string minor_x, minor_y;
};

// The fields and boxes at opening, and the labels of the four limit rows
// ("Xmin (" the data's limit ") :").
zoom_fields_t zoom_dialog_fields();
std::array<std::string, 4> zoom_limit_labels();

// After the dialog: an emptied limit field reads as what it showed; zoom
// off; with OK, the fields read and stored in order (a refusal shows its
// box captioned "Curvane message:" and ends the reading), then the log
// lines, zoom on and the redraw. shown holds the fields as they opened.
void zoom_dialog_closed(bool ok, zoom_fields_t typed, const zoom_fields_t& shown);

}  // namespace curvane
