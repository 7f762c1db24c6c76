// The rules of the export-range, count-unit, fit-point and X-space
// dialogs, without a widget: what they open with, the checks of the typed
// ranges with their messages, the place of the fit-point boxes, and the
// conversion between two X spaces.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The range and step of the last export (kept between calls): Theta_ini,
// Theta_fin, Theta_step (curvane_params.h).

// The constant-step export: the start values and the texts of its labels
// and fields.
struct step_range_opening_t {
  std::array<std::string, 3> labels, fields;
};
step_range_opening_t step_range_opening();
// OK reads the three fields (empty: "0.0"; unreadable: the end, silently),
// then the first failing check's message (none: click_on_ok). The layout
// (1 the refinement programs', 0 the cell checker's) comes back when the
// fields were read.
struct range_result_t {
  std::optional<int> choice;  // layout or header, when the fields were read
  std::string message;        // the refusal, for a box
};
range_result_t step_range_closed(bool ok, const std::array<std::string, 3>& fields, bool refinement_layout);

// The X-Y export: its labels and fields, and the checks (the end of the
// range unchecked); the header choice comes back. The fields offer the
// previous export's range while the checks take it, as shown, for the data
// on screen, else the data's own range.
step_range_opening_t xy_range_opening();
range_result_t xy_range_closed(bool ok, const std::array<std::string, 2>& fields, bool header);

// The fit-point dialog: the box of point i (1-based) at (x, y) in dialog
// units, its text; OK and Cancel below the last box; the dialog's width.
struct fit_points_layout_t {
  struct box_t {
    int x = 0, y = 0;
    std::string text;
  };
  std::vector<box_t> boxes;
  int ok_x = 0, ok_y = 0, cancel_x = 0, cancel_y = 0, width = 0;
};
fit_points_layout_t fit_points_layout(int n);
// Every point selected at opening (the table made as long as the
// curve); OK unselects the unchecked ones.
void fit_points_opening(int n);
void fit_points_closed(bool ok, const std::vector<bool>& checked);

// The X-space dialog's options, the preselected initial and final spaces
// (1 ... 5), and the change (nothing when both are the same).
inline constexpr std::array<const char*, 5> x_space_options = {"2theta/tof/Energy", "Q (\u00c5-1)", "d (\u00c5)",
                                                              "SinTheta/l (\u00c5-1)", "s=1/d (\u00c5-1)"};
inline constexpr std::array<const char*, 5> x_space_names = {"2theta", "q", "d", "stl", "1sd"};
std::array<int, 2> x_space_opening();
// OK with the selected buttons (0: none, the previous confirmation's);
// true when the patterns were converted and redrawn.
bool x_space_closed(bool ok, int initial, int final_space);

}  // namespace curvane
