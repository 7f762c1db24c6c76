// The data-treatment dialogs: one whole number, the excluded regions'
// limits, the background and peak-search thresholds (kept for the whole
// run, each with its own copy of the shared fields), a reference line and
// the kind of a GSAS bank.
#pragma once

#include <optional>
#include <string_view>

namespace curvane {

void dialog_box_enter_integer(std::string_view what, int& value);
void dialog_box_excluded_regions();
void dialog_box_background_threshold();
void dialog_box_peak_thresholds();
void select_xy_line_value(std::string_view axis);
// The kind of a GSAS file's data: true for time of flight, nothing on
// Cancel (the reader's dialog_box_2theta_tof asks it through file_hooks
// and refuses a mixed plot).
std::optional<bool> gsas_data_kind_dialog();

}  // namespace curvane
