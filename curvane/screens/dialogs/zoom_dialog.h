// The zoom dialog: the plot's window and both axes' graduations typed,
// each graduation row with its Auto box.
#pragma once

namespace curvane {

void new_dialog_box_zoom();

}  // namespace curvane
