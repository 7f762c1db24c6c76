// crv_transformations: the five dialogs of the Profiles menu that change
// loaded profiles in place. Offset/align (105), scaling X (154) and
// scaling Y (152) act on the profiles ticked in a grid, with typed values
// or, with their check box ticked, afterwards with the mouse (the modes of
// mouse_scaling.h); shift (143) stacks every profile in a staircase of the
// step entered; normalise (146) brings every profile to one monitor.
// Nothing is written to files.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "curvix/model/state/modes.h"
#include "curvix/model/transform/profile_transforms.h"
#include "curvix/screens/transform/excluded_regions.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace transform_ids {
inline constexpr int select_all = 1332, deselect_all = 1333;
inline constexpr int offset_dialog = 105, offset_grid = 1340, offset_x = 1341, offset_y = 1342, offset_manual = 1343;
inline constexpr int scale_x_dialog = 154, scale_x_grid = 1416, scale_x_manual = 1417;
inline constexpr int scale_x_ref = 1418, scale_x_present = 1419, scale_x_new = 1420;
inline constexpr int scale_y_dialog = 152, scale_y_grid = 1412, scale_y_manual = 1411;
inline constexpr int scale_y_ref = 1413, scale_y_present = 1414, scale_y_new = 1415;
inline constexpr int shift_dialog = 143, shift_x = 1334, shift_y = 1335, last_x = 1336, last_y = 1337;
inline constexpr int normalize_dialog = 146, average_monitor = 1345, normalization_monitor = 1346;
}  // namespace transform_ids

namespace transform_detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;
namespace ti = transform_ids;

using excl_detail::profile_grid_columns;
inline constexpr ControlDecl dialog_105_controls[] = {
    {ti::offset_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, profile_grid_columns},
    {ti::select_all, ControlKind::push, "Select all"},
    {ti::deselect_all, ControlKind::push, "Deselect all"},
    {10501, ControlKind::label, "Offset X"},
    {ti::offset_x, ControlKind::real, "0.0000"},
    {10502, ControlKind::label, "Offset Y"},
    {ti::offset_y, ControlKind::real, "0.0000"},
    {ti::offset_manual, ControlKind::check, "Align manually from graphic"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_154_controls[] = {
    {15401, ControlKind::label, "PRF type profiles can't be selected"},
    {ti::scale_x_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, profile_grid_columns},
    {ti::select_all, ControlKind::push, "Select all"},
    {ti::deselect_all, ControlKind::push, "Deselect all"},
    {15402, ControlKind::label, "X reference (fixe) :"},
    {ti::scale_x_ref, ControlKind::real, ""},
    {15403, ControlKind::label, "Present X value :"},
    {ti::scale_x_present, ControlKind::real, ""},
    {15404, ControlKind::label, "New X value :"},
    {ti::scale_x_new, ControlKind::real, ""},
    {ti::scale_x_manual, ControlKind::check, "Scaling X manually from graphic"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_152_controls[] = {
    {15201, ControlKind::label, "PRF type profiles can't be selected"},
    {ti::scale_y_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, profile_grid_columns},
    {ti::select_all, ControlKind::push, "Select all"},
    {ti::deselect_all, ControlKind::push, "Deselect all"},
    {15202, ControlKind::label, "Y reference (fixe) :"},
    {ti::scale_y_ref, ControlKind::real, ""},
    {15203, ControlKind::label, "Present Y value :"},
    {ti::scale_y_present, ControlKind::real, ""},
    {15204, ControlKind::label, "New Y value :"},
    {ti::scale_y_new, ControlKind::real, ""},
    {ti::scale_y_manual, ControlKind::check, "Scaling Y manually from graphic"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_143_controls[] = {
    {14301, ControlKind::group, "New value"},
    {14302, ControlKind::label, "Shift X :"},
    {ti::shift_x, ControlKind::real, ""},
    {14303, ControlKind::label, "Shift Y :"},
    {ti::shift_y, ControlKind::real, ""},
    {14304, ControlKind::group, "Last value"},
    {14305, ControlKind::label, "Shift X :"},
    {ti::last_x, ControlKind::real, ""},
    {14306, ControlKind::label, "Shift Y :"},
    {ti::last_y, ControlKind::real, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_146_controls[] = {
    {14601, ControlKind::label, "Average Monitor:"},
    {ti::average_monitor, ControlKind::real, ""},
    {14602, ControlKind::label, "Normalization Monitor:"},
    {ti::normalization_monitor, ControlKind::real, ""},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace transform_detail

inline constexpr gui::DialogDecl dialog_105{transform_ids::offset_dialog, "Offset/Align profiles",
                                            transform_detail::dialog_105_controls};
inline constexpr gui::DialogDecl dialog_154{transform_ids::scale_x_dialog, "Scaling X profiles",
                                            transform_detail::dialog_154_controls};
inline constexpr gui::DialogDecl dialog_152{transform_ids::scale_y_dialog, "Scaling Y profiles",
                                            transform_detail::dialog_152_controls};
inline constexpr gui::DialogDecl dialog_143{transform_ids::shift_dialog, "Shift profiles",
                                            transform_detail::dialog_143_controls};
inline constexpr gui::DialogDecl dialog_146{transform_ids::normalize_dialog, "Normalize Profiles (Same Monitor)",
                                            transform_detail::dialog_146_controls};

// The dialogs: failed with a message ("Cancelled" on Cancel), or done. The
// selection dialogs give manual (act with the mouse afterwards) and leave
// the ticks in profile_selection.
void OffsetAlign_Config(bool& manual, bool& failed, std::string& message);
void ScalingX_Config(bool& manual, bool& failed, std::string& message);
void ScalingY_Config(bool& manual, bool& failed, std::string& message);
void ShiftProfiles_Config(bool& failed, std::string& message);
void NormalizeMonitor_Config(bool& failed, std::string& message);

// The root window's commands 40149, 40124, 40115, 40141 and 40026: the
// dialog, then the mouse mode, the failure's box (unless cancelled) and
// the plot's redraw or remake.
void offset_align_command();
void scaling_x_command();
void scaling_y_command();
void shift_profiles_command();
void normalize_monitor_command();

}  // namespace crv
