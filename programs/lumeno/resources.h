// Lumeno's resources as tables: the main menu 30001 and the toolbars 30101
// (always shown), 30102 (the plane view) and 30103 (the three-dimensional
// view). A button shares its command's number with the menu item, so one
// state call switches both.
#pragma once

#include <array>
#include <span>

#include "platform/gui/gui.h"

namespace lumn_resources {

namespace cmd {
// Holds the program's command numbers, menu, toolbars and status bar widths as compile-time
// tables, with no code that acts on them. The menu and the toolbars are flat lists whose order is
// the order on screen. show_toolbar_slot2 turns a toolbar's rows into buttons and gives each
// button the state kept for its command number, and evento_menu switches on the same numbers. A
// new command therefore needs a number here, a row in a table and a case in evento_menu.
inline constexpr int about = 40005, help = 40006, open = 40007, export_ps = 40008, export_emf = 40009, close = 40010;
inline constexpr int resolution_circles = 40012, i_obs = 40013, i_calc = 40014, i_diff = 40017, open_editor = 40018;
inline constexpr int change_cells = 40019, change_group = 40020, change_dmin = 40021, list_reflections = 40022;
// ed_angles is enabled when the opened file brought electron-diffraction planes and disabled when
// a file opens in the plane view.
inline constexpr int ed_angles = 40023, dynamic_cell = 40024, limits_xyz = 40025, determine_cell = 40027;
// Related commands do not have consecutive numbers: view_b is 40101 and view_a is 40114, up is
// 40104 and down is 40110. Code that treats them as a group has to list their names, as the loops
// in evento_menu's helpers do, and cannot run over a range.
inline constexpr int view_b = 40101, view_c = 40102, view_user = 40103, up = 40104, observed = 40105;
inline constexpr int absences = 40106, print = 40107, help_button = 40108, cell_grid = 40109, down = 40110;
inline constexpr int circles_on = 40111, view_3d = 40112, exit = 40113, view_a = 40114, edit_input = 40115;
// rotate_z, rotate_xy, zoom and translate are modes of the mouse, of which mouse_mode leaves
// exactly one ticked.
inline constexpr int rotate_z = 40116, view_2d = 40117, rotate_xy = 40118, zoom = 40119, translate = 40120;
// Unlike the four mouse modes, this acts once: it sets the shift of the view to zero and puts the
// mouse back to rotate_xy.
inline constexpr int new_centre = 40122;
}  // namespace cmd

using K = gui::MenuKind;
// The nesting lies in the order of the rows: a popup row starts a new top-level menu, and a
// submenu row holds what follows it up to its submenu_end. Export Plot, for example, holds the two
// export rows, and Exit after the submenu_end belongs to File again. A row moved across one of
// these markers changes its menu. Marker rows carry number 0, as they are no commands.
inline constexpr gui::MenuItem menu_30001_items[] = {
    {K::popup, 0, "&File"},
    {K::popup_item, cmd::open, "Open\tCtrl+O"},
    {K::popup_item, cmd::edit_input, "Edit input QZF file"},
    {K::popup_item, cmd::open_editor, "Open a file in editor"},
    {K::popup_item, cmd::close, "Close"},
    {K::popup_item, cmd::print, "Print"},
    {K::submenu, 0, "Export Plot"},
    {K::popup_item, cmd::export_ps, "PostScript File"},
    {K::popup_item, cmd::export_emf, "Enhanced Windows Metafile"},
    {K::submenu_end, 0, ""},
    {K::popup_item, cmd::exit, "Exit"},
    {K::popup, 0, "&View"},
    {K::submenu, 0, "Direction"},
    {K::popup_item, cmd::view_a, "a*"},
    {K::popup_item, cmd::view_b, "b*"},
    {K::popup_item, cmd::view_c, "c*"},
    {K::submenu_end, 0, ""},
    {K::submenu, 0, "Intensities"},
    {K::popup_item, cmd::i_obs, "I_Obs"},
    {K::popup_item, cmd::i_calc, "I_Calc"},
    {K::popup_item, cmd::i_diff, "( I_Obs - I_Calc)"},
    {K::submenu_end, 0, ""},
    {K::popup_item, cmd::list_reflections, "List Reflections"},
    {K::popup, 0, "&Settings"},
    {K::popup_item, cmd::resolution_circles, "Resolucion circles"},
    {K::popup_item, cmd::change_cells, "Change Unit Cells"},
    {K::popup_item, cmd::dynamic_cell, "Dynamic Change of Unit Cell"},
    {K::popup_item, cmd::change_group, "Change Space Group"},
    {K::popup_item, cmd::change_dmin, "Change d_min"},
    {K::popup_item, cmd::limits_xyz, "Setting Limits in XYZ"},
    {K::popup_item, cmd::ed_angles, "Change ED-planes angles"},
    {K::popup, 0, "&Calculations"},
    {K::popup_item, cmd::determine_cell, "Determine Unit Cell"},
    {K::popup, 0, "&Help"},
    {K::popup_item, cmd::about, "About Lumeno"},
    {K::popup_item, cmd::help, "Lumeno Help\tF1"},
};
// Ties the number 30001 to the rows above, which have to be declared first.
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Toolbars: identifier 0 a separator.
inline constexpr gui::ToolItem toolbar_30101[] = {
    {cmd::open, "Open", "Open Data File"},
    {cmd::close, "Close", "Close Data File"},
    {0, "", ""},
    {cmd::edit_input, "Edit", "Edit input file"},
    {0, "", ""},
    {cmd::print, "Print", "Print Plot"},
    {0, "", ""},
    {cmd::view_2d, "2D", "2D Visualization"},
    {cmd::view_3d, "3D", "3D Visualization"},
    {0, "", ""},
    {cmd::help_button, "Help", "Help"},
    {0, "", ""},
    {cmd::exit, "Exit", "Exit of the Lumeno Program"},
};
// view_a, view_b, view_c and view_user exclude one another. While the user's direction is chosen,
// up, down and cell_grid are disabled, and a choice of a*, b* or c* enables them again.
inline constexpr gui::ToolItem toolbar_30102[] = {
    {cmd::view_a, "a*", "View in a*"},
    {cmd::view_b, "b*", "View in b*"},
    {cmd::view_c, "c*", "View in c*"},
    {0, "", ""},
    {cmd::view_user, "uvw", "View on User choice"},
    {0, "", ""},
    {cmd::up, "Up", "Up direction"},
    {cmd::down, "Down", "Down direction"},
    {0, "", ""},
    {cmd::circles_on, "Res", "Active the resolution circles"},
    {0, "", ""},
    {cmd::observed, "Obs", "Observed reflections"},
    {cmd::absences, "Abs", "Show the Systematic abscenses"},
    {0, "", ""},
    {cmd::cell_grid, "Cell", "Plot reciprocal cell"},
};
// observed and cell_grid stand here under the same numbers as in toolbar 30102. Since buttons take
// the state of their command when they are placed, a tick set in one view is still there when the
// other view's toolbar replaces this one.
inline constexpr gui::ToolItem toolbar_30103[] = {
    {cmd::observed, "Obs", "Observed reflections"},
    {cmd::cell_grid, "Cell", "Plot reciprocal cell"},
    {0, "", ""},
    {cmd::rotate_xy, "XY", "Rotation on X or Y axis"},
    {cmd::rotate_z, "Z", "Rotation on Z axis"},
    {0, "", ""},
    {cmd::translate, "Move", "Traslation"},
    {cmd::new_centre, "Centre", "Locate new center"},
    {0, "", ""},
    {cmd::zoom, "Zoom", "Zoom"},
};

// The status bar: widths in ten-thousandths of the window (the last part
// takes the rest).
inline constexpr std::array<int, 7> status_widths = {900, 5000, 720, 850, 290, 600, 1640};

}  // namespace lumn_resources
