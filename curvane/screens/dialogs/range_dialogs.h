// The export-range dialogs (constant step, X-Y), the count-unit choice of
// a .UXD file, the fit-point question and choice, and the X-space change.
#pragma once

namespace curvane {

void dialog_box_2theta_limits(int& layout);
void dialog_box_2theta_limits_xy(int& header);
void dialog_box_cps(int& cps);
void fit_all_points_dialog_box(bool& all);
void fit_points_dialog_box();
void change_x_space_from_x1_to_x2();

}  // namespace curvane
