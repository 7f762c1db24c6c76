// The data-treatment dialogs: one whole number, the excluded regions'
// limits, the background and peak-search thresholds (kept for the whole
// run, each with its own copy of the shared fields), a reference line and
// the kind of a GSAS bank.
#pragma once

#include <string_view>

namespace curvane {

void dialog_box_enter_integer(std::string_view what, int& value);
void dialog_box_excluded_regions();
void dialog_box_background_threshold();
void dialog_box_peak_thresholds();
void select_xy_line_value(std::string_view axis);
// "      Type of GSAS data" shown (two_theta_tof_closed takes the answer).
// The GSAS reader's own dialog_box_2theta_tof (pattern_readers.h) asks
// through file_hooks.gsas_data_kind; one name for both made two
// definitions of one function in the program.
void gsas_data_type_dialog();

}  // namespace curvane
