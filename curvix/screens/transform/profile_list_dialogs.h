// crv_profile_list_dialogs: the three dialogs of the Profiles menu over the
// list of loaded profiles as a whole: 119 "GRAPH SHOW" (which profiles are
// drawn, and which parts of a loaded .prf profile), 138 "Delete profiles"
// (ticked profiles removed, the others kept in their order) and 142
// "Sorting profiles" (by temperature or by keys the user types).
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"
#include "platform/runtime/array.h"

namespace crv {

namespace list_ids {
inline constexpr int show_dialog = 119, show_grid = 1033, prf_group = 1032, ycalc = 1040, difference = 1042;
inline constexpr int reflections = 1044, show_all = 1043, show_none = 1408;
inline constexpr int delete_dialog = 138, delete_grid = 1220, delete_all = 1409, delete_none = 1410;
inline constexpr int sort_dialog = 142, sort_grid = 1290, by_filename = 1020, by_title = 1021;
inline constexpr int by_temperature = 1022, by_custom = 1023, ascending = 1229, descending = 1291, apply = 1320;
}  // namespace list_ids

namespace list_detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;
namespace li = list_ids;
inline constexpr std::array<GridColumn, 4> grid_1033_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::text, "Type", 0, {}},
    {ColumnKind::check, "Show", 0, {}},
    {ColumnKind::text, "Title", 0, {}},
}};
inline constexpr ControlDecl dialog_119_controls[] = {
    {11901, ControlKind::label, "SHOW LOADED PROFILES"},
    {li::show_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, grid_1033_columns},
    {li::show_all, ControlKind::push, "Select all"},
    {li::show_none, ControlKind::push, "Deselect all"},
    {li::prf_group, ControlKind::group, "File PRF loaded : <<< none >>> "},
    {li::ycalc, ControlKind::check, "Y calc."},
    {li::difference, ControlKind::check, "Y obs. - Y calc."},
    {li::reflections, ControlKind::check, "Reflexions"},
    {1, ControlKind::ok, "Apply"},
    {2, ControlKind::cancel, "Return"},
};
inline constexpr std::array<GridColumn, 5> grid_1220_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::check, "Del", 0, {}},
    {ColumnKind::text, "Type", 0, {}},
    {ColumnKind::text, "Scat Var", 0, {}},
    {ColumnKind::text, "Title", 0, {}},
}};
inline constexpr ControlDecl dialog_138_controls[] = {
    {13801, ControlKind::group, "Select profiles to delete"},
    {li::delete_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, grid_1220_columns},
    {li::delete_all, ControlKind::push, "Select all"},
    {li::delete_none, ControlKind::push, "Deselect all"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr std::array<GridColumn, 4> grid_1290_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::text, "Title", 0, {}},
    {ColumnKind::real, "Temp", 0, {}},
    {ColumnKind::real, "Custom", 0, {}},
}};
inline constexpr ControlDecl dialog_142_controls[] = {
    {li::sort_grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, grid_1290_columns},
    {14201, ControlKind::group, "Sorting by"},
    {li::by_filename, ControlKind::radio, "Filename"},
    {li::by_title, ControlKind::radio, "Title"},
    {li::by_temperature, ControlKind::radio, "Temperature", 1},
    {li::by_custom, ControlKind::radio, "Custom field"},
    {14202, ControlKind::group, "Order"},
    {li::ascending, ControlKind::radio, "Ascending", 1},
    {li::descending, ControlKind::radio, "Descending"},
    {li::apply, ControlKind::push, "Apply"},
    {1, ControlKind::ok, "Return"},
};
}  // namespace list_detail

inline constexpr gui::DialogDecl dialog_119{list_ids::show_dialog, "GRAPH SHOW", list_detail::dialog_119_controls};
inline constexpr gui::DialogDecl dialog_138{list_ids::delete_dialog, "Delete profiles",
                                            list_detail::dialog_138_controls};
inline constexpr gui::DialogDecl dialog_142{list_ids::sort_dialog, "Sorting profiles", list_detail::dialog_142_controls};

void ShowProfile_Config();
void DeleteProfiles_Config();
void SortProfiles_Config();
// Grid 1290 of the current dialog: a row per profile with its file,
// title, temperature (read only) and custom key.
void Fill_Sort_Grid(rt::View1<float> custom);

// The root window's commands 40023, 40037 and 40025: the dialog, then the
// plot redrawn (remade after a deletion).
void show_profiles_command();
void delete_profiles_command();
void sort_profiles_command();

}  // namespace crv
