// The dialogs of Curvix's profile calculations as tables: 139 "Difference
// of profiles", 140 "Smoothing / filtering", 141 "Summation/Average of
// profiles" and 159 "Multiply Y / Shift X", with the identifiers of their
// controls.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"

namespace crv {

namespace calc_ids {
// 139
inline constexpr int difference_dialog = 139, profile_a = 1226, profile_b = 1227;
// 140
inline constexpr int smoothing_dialog = 140, first_profile = 1020, all_profiles = 1021, new_profile = 1330;
inline constexpr int window_points = 1282, window_label = 1329, efficiency_file = 1647;
// 141 (1332 and 1333 also in 159)
inline constexpr int sum_dialog = 141, sum_label = 1338, sum_grid = 1331, select_all = 1332, deselect_all = 1333;
// 159
inline constexpr int multiply_dialog = 159, multiply_grid = 1527, shift_value = 1530, set_shift = 1528;
// The set buttons only fill a whole grid column, for ticked and unticked rows alike; the profiles
// change when Apply is pressed. A shift of 0 and a factor of 1 are the neutral values the rows
// start with.
inline constexpr int mult_value = 1531, set_mult = 1529, norm_value = 1666, set_norm = 1665;
// Apply keeps the dialog open for another round unless no row is ticked, which ends it with an
// error message. Close ends it as cancelled, which the caller does not report.
inline constexpr int apply = 1532, save_shifts = 1534, close = 1533;
}  // namespace calc_ids

namespace calc_detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;

// Both lists are filled at run time with one entry per profile in profile order, because the
// chosen option number is passed on directly as the profile number. An entry is cut to 20
// characters: five for the number and two for the separator leave 13 for the file name.
inline constexpr ControlDecl dialog_139_controls[] = {
    {13901, ControlKind::label, "Profile A"},
    {calc_ids::profile_a, ControlKind::combo, ""},
    {13902, ControlKind::label, "Profile B"},
    {calc_ids::profile_b, ControlKind::combo, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};

// The window field takes any integer: the command itself refuses one
// outside 1 .. 250 with its message, which a clamping spin would hide.
inline constexpr ControlDecl dialog_140_controls[] = {
    {14001, ControlKind::group, "Apply over"},
    {calc_ids::first_profile, ControlKind::radio, "First profile", 1},
    {calc_ids::all_profiles, ControlKind::radio, "All profiles"},
    {14002, ControlKind::group, "Options"},
    {calc_ids::new_profile, ControlKind::check, "Create a new smoothed profile", 1},
    {calc_ids::window_label, ControlKind::label, ""},
    {calc_ids::window_points, ControlKind::spin, "", 5, {}, INT_MIN, INT_MAX},
    {calc_ids::efficiency_file, ControlKind::check, "Efficiency file: Raw/Smoothed", 0},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};

// The sum dialog's code addresses these columns by number, counted from 1, so their order must not
// change without it: column 4 is the tick that selects a profile. For refinement profiles that
// cell is made read-only, and select all leaves it unticked.
inline constexpr std::array<GridColumn, 4> grid_1331_columns{{
    {ColumnKind::text, "Profile", 0, {}},
    {ColumnKind::text, "Type", 0, {}},
    {ColumnKind::integer, "Points", 0, {}},
    {ColumnKind::check, "Select", 0, {}},
}};
// The label starts empty because the same dialog serves sum and average, and its text is put when
// the mode is known. The two select buttons leave the dialog open; OK closes it even when the
// calculation is refused.
inline constexpr ControlDecl dialog_141_controls[] = {
    {calc_ids::sum_label, ControlKind::label, ""},
    {calc_ids::sum_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, grid_1331_columns},
    {calc_ids::select_all, ControlKind::push, "Selec. All"},
    {calc_ids::deselect_all, ControlKind::push, "Deselec. All"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};

// Cells are read and written by column number here too: 2 is the tick, 3 the shift and 4 the
// factor. Normalising writes column 4 and colours the cell of a row that has no finite factor,
// which keeps 1.
inline constexpr std::array<GridColumn, 4> grid_1527_columns{{
    {ColumnKind::text, "Profile", 0, {}},
    {ColumnKind::check, "Select", 0, {}},
    {ColumnKind::real, "X-Shift", 0, {}},
    {ColumnKind::real, "Y-Multiplier", 0, {}},
}};
// There is no OK button, since changes are applied step by step while the dialog stays open. The
// initial texts agree with the numbers put into the fields when it is loaded.
inline constexpr ControlDecl dialog_159_controls[] = {
    {1008, ControlKind::label, "Multiply-Y / Shift-X patterns by user given values"},
    {calc_ids::multiply_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, grid_1527_columns},
    {15901, ControlKind::label, "X-Shift"},
    {calc_ids::shift_value, ControlKind::real, "0.0000"},
    {calc_ids::set_shift, ControlKind::push, "Set X-Shift"},
    {15902, ControlKind::label, "Y-Multiplier"},
    {calc_ids::mult_value, ControlKind::real, "1.0000"},
    {calc_ids::set_mult, ControlKind::push, "Set Y-Multiplier"},
    {15903, ControlKind::label, "Maximum"},
    {calc_ids::norm_value, ControlKind::real, "0.0000"},
    {calc_ids::set_norm, ControlKind::push, "Set Y-Multipliers to normalize maxima to the given value"},
    {calc_ids::select_all, ControlKind::push, "Selec. All"},
    {calc_ids::deselect_all, ControlKind::push, "Deselec. All"},
    {calc_ids::apply, ControlKind::push, "Apply"},
    {calc_ids::save_shifts, ControlKind::push, "Save Shifts/Mult"},
    {calc_ids::close, ControlKind::push, "Close"},
};
}  // namespace calc_detail

// Shown modally; both choices are read before the dialog is unloaded, and used only after OK.
inline constexpr gui::DialogDecl dialog_139{calc_ids::difference_dialog, "Difference of profiles",
                                            calc_detail::dialog_139_controls};
inline constexpr gui::DialogDecl dialog_140{calc_ids::smoothing_dialog, "Smoothing / filtering",
                                            calc_detail::dialog_140_controls};
// Run with its own message loop, which also repaints the plot when the main window is exposed.
inline constexpr gui::DialogDecl dialog_141{calc_ids::sum_dialog, "Summation/Average of profiles",
                                            calc_detail::dialog_141_controls};
inline constexpr gui::DialogDecl dialog_159{calc_ids::multiply_dialog, "Multiply Y / Shift X",
                                            calc_detail::dialog_159_controls};

}  // namespace crv
