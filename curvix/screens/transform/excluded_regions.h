// crv_excluded_regions: adding an excluded region to the profiles ticked in
// dialog 121 "Add exclude region", and the administration dialog 110 with
// every profile's regions in a tree, deleting one region, all regions of a
// profile or all regions of all profiles. The mouse mode that marks a
// region over several profiles calls the adding dialog.
#pragma once

#include <array>
#include <climits>
#include <string>

#include "curvix/model/transform/excluded_regions.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace excl_ids {
inline constexpr int add_dialog = 121, from = 1225, to = 1224, grid = 1228, select_all = 1332, deselect_all = 1333;
inline constexpr int admin_dialog = 110, tree = 1319, delete_one = 1322, delete_all = 1323, insert = 1324;
}  // namespace excl_ids

namespace excl_detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;
namespace ei = excl_ids;
// The columns of the grids that tick profiles (here and in the
// transformations' dialogs).
inline constexpr std::array<GridColumn, 3> profile_grid_columns{{
    {ColumnKind::text, "Filename", 0, {}},
    {ColumnKind::text, "Type", 0, {}},
    {ColumnKind::check, "Sel", 0, {}},
}};
inline constexpr ControlDecl dialog_121_controls[] = {
    {12101, ControlKind::label, "New excluded region:  from"},
    {ei::from, ControlKind::real, ""},
    {12102, ControlKind::label, "to"},
    {ei::to, ControlKind::real, ""},
    {ei::grid, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, profile_grid_columns},
    {ei::select_all, ControlKind::push, "Selec all"},
    {ei::deselect_all, ControlKind::push, "Deselect all"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_110_controls[] = {
    {ei::tree, ControlKind::tree, ""},
    {ei::delete_one, ControlKind::push, "Delete"},
    {ei::delete_all, ControlKind::push, "Delete all"},
    {ei::insert, ControlKind::push, "Insert"},
    {1, ControlKind::ok, "Return"},
};
}  // namespace excl_detail

inline constexpr gui::DialogDecl dialog_121{excl_ids::add_dialog, "Add exclude region", excl_detail::dialog_121_controls};
inline constexpr gui::DialogDecl dialog_110{excl_ids::admin_dialog, "Admin. Excluded Regions",
                                            excl_detail::dialog_110_controls};

// A grid of profile_grid_columns in the current dialog, a row per loaded
// profile: the slot right-aligned in four columns as its header, its file
// and type (read only), unticked.
void fill_profile_grid(int grid);

// Dialog 121 with the two limits (either order): the region appended to
// every ticked profile that has room; failed with a message otherwise
// ("Cancelled" on Cancel).
void AddExclReg_Config(float x1, float x2, bool& failed, std::string& message);
// Dialog 110 until the user returns.
void AdminExclReg_Config();
// The tree of dialog 110 (the current dialog) from the profiles: a node
// per profile, a child per region ("(k) lower /upper"), or one child "No
// excluded regions".
void Fill_ExclReg_Tree();
// The profile and region (0 for the profile's node or a profile without
// regions) of a tree item filled last; false for an unknown item.
bool excl_tree_item(int item, int& profile, int& region);

// The root window's commands 40151 (insert) and 40034 (administer).
void insert_excluded_command();
void admin_excluded_command();

}  // namespace crv
