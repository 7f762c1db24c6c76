// The step of the pseudo-3-D joining lines, the page orientation and the
// X limits of the plot, and the procedure of the horizontal scroll bars
// whose position a label beside them shows.
#pragma once

#include <span>

#include "panelo/dialogs.h"

namespace curvane {

void dialog_box_3dlines_step();
void orientation_box();
void dialog_box_focus();

// The bar's position (item number) right-aligned in 4 columns into the
// label after it, on the shown dialog; true.
bool horiz_scroll_proc(int window, std::span<panelo::dialog_t> items, int number);

}  // namespace curvane
