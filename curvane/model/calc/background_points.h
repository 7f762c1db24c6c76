// The background of the current pattern given as background points (found
// by the automatic search or clicked with the mouse), interpolated
// linearly or by the cubic spline at every abscissa of the pattern and
// subtracted: the background curve takes the place of the background-points
// pattern, "data - background" is shown as the extra pattern after it.
// The dialogs are the screens' (peak_search_hooks).
#pragma once

#include <vector>

namespace curvane {

// The background-selection command: the automatic search (after the
// threshold dialog) or the mouse mode. Does nothing while points are
// selected.
void background_points_selection();
// The mouse's background-point mode armed (the other modes off, the
// status bar's point selection, the redraw, the log line).
void background_mouse_mode();
// The background-removal command: the automatic search first when no
// point is selected, the interpolation kind asked, then the two curves.
// The caller refreshes the menus.
void remove_background_contribution();

// The background of the selected points at each abscissa of the current
// pattern, by kind (1 linear, 2 spline), into pattern Npat; BG_num back to 0.
void interpolate_background_points(int kind);
// Pattern Npat + 1: the current pattern less the background curve (sup 1).
void data_moins_background();

// The background values at the abscissae xs of the B points (bx, by)
// taken in ascending abscissa: linear (flat beyond the ends) or spline
// (the end intervals extended).
std::vector<float> background_values(std::vector<float> bx, std::vector<float> by, const std::vector<float>& xs,
                                     int kind);

}  // namespace curvane
