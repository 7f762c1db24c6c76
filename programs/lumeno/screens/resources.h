// Lumeno's resources as tables: the main menu 30001 and the toolbars 30101
// (always shown), 30102 (the plane view) and 30103 (the three-dimensional
// view). A button shares its command's number with the menu item, so one
// state call switches both.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace lumn_resources {

namespace cmd {
// The tables below refer to commands by these names, and each number occurs once, so a number
// identifies a single command. Help is the exception to the sharing of numbers between menu and
// toolbar: the menu item and F1 use help (40006), the toolbar button help_button (40108), so a
// state call for one leaves the other unchanged.
inline constexpr int about = 40005, help = 40006, open = 40007, export_ps = 40008, export_emf = 40009, close = 40010;
// i_obs is the menu's choice of intensities, while observed (40105) is the toolbar button on
// observed reflections; likewise resolution_circles stands in the menu and circles_on on a
// toolbar. The members of each pair are separate commands with separate states.
inline constexpr int resolution_circles = 40012, i_obs = 40013, i_calc = 40014, i_diff = 40017, open_editor = 40018;
inline constexpr int change_cells = 40019, change_group = 40020, change_dmin = 40021, list_reflections = 40022;
inline constexpr int ed_angles = 40023, dynamic_cell = 40024, limits_xyz = 40025, determine_cell = 40027;
inline constexpr int view_b = 40101, view_c = 40102, view_user = 40103, up = 40104, observed = 40105;
inline constexpr int absences = 40106, print = 40107, help_button = 40108, cell_grid = 40109, down = 40110;
inline constexpr int circles_on = 40111, view_3d = 40112, exit = 40113, view_a = 40114, edit_input = 40115;
inline constexpr int rotate_z = 40116, view_2d = 40117, rotate_xy = 40118, zoom = 40119, translate = 40120;
inline constexpr int new_centre = 40122;
}  // namespace cmd

using K = gui::MenuKind;
// The list is flat and its nesting comes from the order: an entry of kind popup starts a new
// top-level menu that takes the entries up to the next popup, and each submenu runs to its own
// submenu_end. Moving an entry across one of these marks moves it to another menu. The key names
// after the tab are label text; the keys are bound in accelerators_30001, so a changed key has to
// be changed in both places.
inline constexpr gui::MenuItem menu_30001_items[] = {
    {K::popup, 0, "&File"},
    {K::popup_item, cmd::open, "Open\tCtrl+O"},
    {K::popup_item, cmd::edit_input, "Edit input QZF file"},
    {K::popup_item, cmd::open_editor, "Open a file in editor"},
    {K::popup_item, cmd::close, "Close"},
    {K::separator, 0, ""},
    {K::popup_item, cmd::print, "Print"},
    {K::submenu, 0, "Export Plot"},
    {K::popup_item, cmd::export_ps, "PostScript File"},
    {K::popup_item, cmd::export_emf, "Enhanced Windows Metafile"},
    {K::submenu_end, 0, ""},
    {K::separator, 0, ""},
    {K::popup_item, cmd::exit, "Exit"},
    {K::popup, 0, "&View"},
    {K::submenu, 0, "Direction"},
    {K::popup_item, cmd::view_a, "a*"},
    {K::popup_item, cmd::view_b, "b*"},
    {K::popup_item, cmd::view_c, "c*"},
    {K::submenu_end, 0, ""},
    {K::separator, 0, ""},
    {K::submenu, 0, "Intensities"},
    {K::popup_item, cmd::i_obs, "I_Obs"},
    {K::popup_item, cmd::i_calc, "I_Calc"},
    {K::popup_item, cmd::i_diff, "( I_Obs - I_Calc)"},
    {K::submenu_end, 0, ""},
    {K::separator, 0, ""},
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
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};
// The accelerator keys of menu 30001.
inline constexpr gui::Accelerator accelerators_30001[] = {{"Ctrl+O", cmd::open}, {"F1", cmd::help}};

// The help texts the status bar shows while the pointer rests on a menu
// item (the other items show none).
struct MenuHelp {
  // A command number from cmd, the same one the menu item carries.
  int id;
  // A view that owns no characters; the string literals of the table below live as long as the
  // program, so it stays valid.
  std::string_view text;
};
// The five commands here are all items of menu 30001. The toolbar hints are separate texts: the
// sentence for Exit stands here and again in toolbar_30101, and a new wording has to be entered
// twice.
inline constexpr MenuHelp menu_help[] = {
    {cmd::exit, "Exit of the Lumeno Program"},
    {cmd::export_ps, "Export current plot to PostScript File"},
    {cmd::export_emf, "Export current Plot to EMF file"},
    {cmd::print, "Print current plot"},
    {cmd::resolution_circles, "Set resolution circles"},
};
// The status part of the help texts (the one the program leaves empty).
inline constexpr int help_part = 7;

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
// Only the three axis views also occur in menu 30001; the other commands of this bar can be
// reached by no menu item or accelerator.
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
// observed and cell_grid carry the same numbers as on toolbar 30102, so a handler that gets one of
// them cannot tell from the number which view it was pressed in. The rotation, translation, centre
// and zoom commands occur on this bar alone.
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

// Dialog 115 "Dynamic Change of Unit Cell", modeless: per parameter its
// real field, its trackbar over -50..50, its range labels and its Fine
// box; the group's symbol; Close.
namespace dyn {
inline constexpr int symbol = 1050;
// In this and the next four arrays the index is the cell parameter: 0 to 2 are a, b, c and 3 to 5
// are alpha, beta, gamma. One index therefore gives all the controls of a parameter, for example
// field 1054, trackbar 1060 and Fine box 1509 for alpha.
inline constexpr std::array<int, 6> field{1051, 1052, 1053, 1054, 1055, 1056};
// The trackbars run in step with the fields: each number is that of its field plus 6.
inline constexpr std::array<int, 6> trackbar{1057, 1058, 1059, 1060, 1061, 1062};
// These numbers do not follow the parameter order: c has 1510 and alpha 1509. The index has to be
// found by searching the array, since 1509 - 1507 = 2 would give c instead of alpha.
inline constexpr std::array<int, 6> fine{1507, 1508, 1510, 1509, 1511, 1512};
// Out of sequence at two places, c with alpha (1516, 1515) and beta with gamma (1518, 1517), so
// the array must be indexed rather than counted up from 1513.
inline constexpr std::array<int, 6> lower{1513, 1514, 1516, 1515, 1518, 1517};
// These run downwards, 1524 for a to 1519 for gamma.
inline constexpr std::array<int, 6> upper{1524, 1523, 1522, 1521, 1520, 1519};
// The number that the Cancel buttons of the modal dialogs carry, here on a control of kind push.
inline constexpr int close = 2;
}  // namespace dyn
// Labels with number 0 are fixed text that no code can address singly, whereas the range labels
// have numbers of their own. The limits -50 and 50 are trackbar positions and not the percentages
// on those labels, which start as -40% and +40%.
inline constexpr gui::ControlDecl dialog_115_controls[] = {
    {0, gui::ControlKind::label, "Space group :"},
    {dyn::symbol, gui::ControlKind::edit, ""},
    {1014, gui::ControlKind::group, "Cell parameters"},
    {1018, gui::ControlKind::label, "0%"},
    {1219, gui::ControlKind::label, "Fine"},
    {0, gui::ControlKind::label, "a :"},
    {dyn::field[0], gui::ControlKind::real, ""},
    {dyn::lower[0], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[0], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[0], gui::ControlKind::label, "+40%"},
    {dyn::fine[0], gui::ControlKind::check, "Fine"},
    {0, gui::ControlKind::label, "b :"},
    {dyn::field[1], gui::ControlKind::real, ""},
    {dyn::lower[1], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[1], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[1], gui::ControlKind::label, "+40%"},
    {dyn::fine[1], gui::ControlKind::check, "Fine"},
    {0, gui::ControlKind::label, "c :"},
    {dyn::field[2], gui::ControlKind::real, ""},
    {dyn::lower[2], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[2], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[2], gui::ControlKind::label, "+40%"},
    {dyn::fine[2], gui::ControlKind::check, "Fine"},
    {0, gui::ControlKind::label, "alpha :"},
    {dyn::field[3], gui::ControlKind::real, ""},
    {dyn::lower[3], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[3], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[3], gui::ControlKind::label, "+40%"},
    {dyn::fine[3], gui::ControlKind::check, "Fine"},
    {0, gui::ControlKind::label, "beta :"},
    {dyn::field[4], gui::ControlKind::real, ""},
    {dyn::lower[4], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[4], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[4], gui::ControlKind::label, "+40%"},
    {dyn::fine[4], gui::ControlKind::check, "Fine"},
    {0, gui::ControlKind::label, "gamma :"},
    {dyn::field[5], gui::ControlKind::real, ""},
    {dyn::lower[5], gui::ControlKind::label, "-40%"},
    {dyn::trackbar[5], gui::ControlKind::trackbar, "", 0, {}, -50, 50},
    {dyn::upper[5], gui::ControlKind::label, "+40%"},
    {dyn::fine[5], gui::ControlKind::check, "Fine"},
    {dyn::close, gui::ControlKind::push, "Close"},
};
inline constexpr gui::DialogDecl dialog_115{115, "Dynamic Change of Unit Cell", dialog_115_controls};

// The modal settings dialogs: 105 zone axis, 109 space group, 110
// resolution and wavelength, 111 unit cells, 116 XYZ limits.
inline constexpr gui::ControlDecl dialog_105_controls[] = {
    {0, gui::ControlKind::label, "Direction [uvw]:"},
    {1034, gui::ControlKind::edit, ""},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
// The direction is a single edit control, so u, v and w arrive as one text that has to be split
// into three indices. OK is number 1 and Cancel number 2 in this and the other modal dialogs.
inline constexpr gui::DialogDecl dialog_105{105, "Zone Axis Direction", dialog_105_controls};
// The group is typed as free text and not picked from a list, so its symbol has to be recognised
// before it can be used.
inline constexpr gui::ControlDecl dialog_109_controls[] = {
    {0, gui::ControlKind::label, "Space Group"},
    {1039, gui::ControlKind::edit, ""},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
inline constexpr gui::DialogDecl dialog_109{109, "Space Group", dialog_109_controls};
// The numbers do not follow the order on the screen: D_Max, the second field, is 1065, while D_Min
// and the wavelength are 1040 and 1041. No limits are declared for the three reals, so the ranges
// and the order of the two resolutions are left to the code that reads them.
inline constexpr gui::ControlDecl dialog_110_controls[] = {
    {0, gui::ControlKind::label, "D_Min (Angstroms)"},
    {1040, gui::ControlKind::real, ""},
    {0, gui::ControlKind::label, "D_Max (Angstroms)"},
    {1065, gui::ControlKind::real, ""},
    {0, gui::ControlKind::label, "Wavelength"},
    {1041, gui::ControlKind::real, ""},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
inline constexpr gui::DialogDecl dialog_110{110, "Resolution and Wavelength", dialog_110_controls};
// Each cell is one line of text holding its parameters. The third field is 1045 because 1044 is
// the check box; counting up from 1042 would reach the box instead of cell 3.
inline constexpr gui::ControlDecl dialog_111_controls[] = {
    {0, gui::ControlKind::label, "Cell Parameters (1)"},
    {1042, gui::ControlKind::edit, ""},
    {0, gui::ControlKind::label, "Cell Parameters (2)"},
    {1043, gui::ControlKind::edit, ""},
    {0, gui::ControlKind::label, "Cell Parameters (3)"},
    {1045, gui::ControlKind::edit, ""},
    {1044, gui::ControlKind::check,
     "Use multiple unit cells for 3d representations. If not checked only the first cell parameters are read."},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
inline constexpr gui::DialogDecl dialog_111{111, "Unit Cell Parameters", dialog_111_controls};
// The columns of the grid in dialog 116; its three rows stand for the axes X, Y and Z.
inline constexpr gui::GridColumn limits_columns[] = {{gui::ColumnKind::real, "Minimum", 0, {}},
                                                     {gui::ColumnKind::real, "Maximum", 0, {}}};
// The initialisers are positional: 3 is the number of rows, and INT_MIN and INT_MAX fill the two
// limits so that the column list after them can be given. With the default values and a d_min of
// 0.8, each axis runs from -1.25 to +1.25 reciprocal Angstroms.
inline constexpr gui::ControlDecl dialog_116_controls[] = {
    {0, gui::ControlKind::label,
     "Limits in reciprocal Angstroms along Cartesian XYZ axes.                Default values:( -1/dmin, +1/dmin)"},
    {1063, gui::ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, limits_columns},
    {1064, gui::ControlKind::check, "Default Values"},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
inline constexpr gui::DialogDecl dialog_116{116, "XYZ Limits", dialog_116_controls};

// Dialog 106 "Reciprocal Cells Settings", modeless: the cells plotted and
// the cells that move (one row of check boxes, a column per cell), the
// index ranges of the cells (rows Min and Max of cells 1 to 3; columns h,
// k, l), Exit.
inline constexpr gui::GridColumn cell_check_columns[] = {
    {gui::ColumnKind::check, "1", 0, {}}, {gui::ColumnKind::check, "2", 0, {}}, {gui::ColumnKind::check, "3", 0, {}},
    {gui::ColumnKind::check, "4", 0, {}}, {gui::ColumnKind::check, "5", 0, {}}, {gui::ColumnKind::check, "6", 0, {}}};
// The headings read X, Y, Z, but the values are the integer index ranges along h, k and l.
inline constexpr gui::GridColumn cell_range_columns[] = {
    {gui::ColumnKind::integer, "X", 0, {}}, {gui::ColumnKind::integer, "Y", 0, {}}, {gui::ColumnKind::integer, "Z", 0, {}}};
// Both check-box grids use the same six columns, so column n means cell n in each. The range grid
// has two rows for each of three cells: with Min before Max, cell 3 takes rows 5 and 6. Exit is a
// push button numbered 1037, and there is no control numbered 1 or 2 here.
inline constexpr gui::ControlDecl dialog_106_controls[] = {
    {0, gui::ControlKind::label, "Plotting Units Cells"},
    {1035, gui::ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, cell_check_columns},
    {0, gui::ControlKind::label, "Movement Selection"},
    {1036, gui::ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, cell_check_columns},
    {0, gui::ControlKind::label, "Cell-1 (range), Cell-2 (range), Cell-3 (range): Min and Max"},
    {1046, gui::ControlKind::grid, "", 6, {}, INT_MIN, INT_MAX, cell_range_columns},
    {1037, gui::ControlKind::push, "Exit"},
};
inline constexpr gui::DialogDecl dialog_106{106, "Reciprocal Cells Settings", dialog_106_controls};

// Dialog 103 "Resolution Circles Plot", with its own loop: d_min, and a
// grid of five rows for circles 1 to 5 (columns 1 to 5) and 6 to 10
// (columns 6 to 10): the circle's number, its box, its d, its colour cell
// and a box that opens the colour chooser.
namespace circles {
inline constexpr int dmin = 1005, grid = 1009;
// Columns count from 1 and must keep the order of circle_columns below.
inline constexpr int number = 1, on = 2, d = 3, colour = 4, choose = 5;  // columns of the left half
// Added to a column of the left half to reach the same item on the right. Circle 8 stands in row
// 3, so its d is in column 3 + 5 = 8 and its box in column 2 + 5 = 7.
inline constexpr int half = 5;                                           // the right half's offset
}  // namespace circles
// The second five columns repeat the kinds of the first five in the same order, which is what lets
// one offset serve all of them. A column added to one half has to be added to the other, and half
// raised with it.
inline constexpr gui::GridColumn circle_columns[] = {
    {gui::ColumnKind::text, "N", 0, {}},     {gui::ColumnKind::check, "", 0, {}}, {gui::ColumnKind::real, "d", 0, {}},
    {gui::ColumnKind::text, "Color", 0, {}}, {gui::ColumnKind::check, "", 0, {}}, {gui::ColumnKind::text, "N", 0, {}},
    {gui::ColumnKind::check, "", 0, {}},     {gui::ColumnKind::real, "d", 0, {}}, {gui::ColumnKind::text, "Color", 0, {}},
    {gui::ColumnKind::check, "", 0, {}}};
// Five rows with two circles each give the ten circles; d_min has a field of its own outside the
// grid.
inline constexpr gui::ControlDecl dialog_103_controls[] = {
    {0, gui::ControlKind::label, "Resolution d_min:"},
    {circles::dmin, gui::ControlKind::real, ""},
    {circles::grid, gui::ControlKind::grid, "", 5, {}, INT_MIN, INT_MAX, circle_columns},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
inline constexpr gui::DialogDecl dialog_103{103, "Resolution Circles Plot", dialog_103_controls};

// Dialog 112 "Angles between ED reciprocal planes", modeless: a row per
// plane (label, basis vectors, its box, its angle; the indices and zone
// axis the cell search finds), Check All, UnCheck all except plane # with
// the plane's number, Calculate Cell, Exit.
namespace ed_angles {
// Control numbers are unique only within a dialog: 1043 is also the second cell field of dialog
// 111, and 1037 the Exit button of dialog 106. A handler must know the dialog before it looks at
// the number.
inline constexpr int grid = 1043, check_all = 1047, only_one = 1048, plane = 1049, calculate = 1066, exit = 1037;
// Counted from 1 in the order of ed_angle_columns; inserting a column there shifts the numbers
// after it.
inline constexpr int label = 1, basis = 2, on = 3, angle = 4, indices = 5, zone = 6;  // columns
}  // namespace ed_angles
inline constexpr gui::GridColumn ed_angle_columns[] = {{gui::ColumnKind::text, "Label of the Reciprocal Plane", 0, {}},
                                                       {gui::ColumnKind::text, "Basis Vectors", 0, {}},
                                                       {gui::ColumnKind::check, "", 0, {}},
                                                       {gui::ColumnKind::real, "Angle", 0, {}},
                                                       {gui::ColumnKind::text, "Indices of basis vectors", 0, {}},
                                                       {gui::ColumnKind::text, "Zone Axis", 0, {}}};
// The grid has 40 rows, one for each possible plane, and the spin control runs from 1 to 40 to
// match. The two figures have to change together, or a plane could be chosen that has no row.
inline constexpr gui::ControlDecl dialog_112_controls[] = {
    {ed_angles::grid, gui::ControlKind::grid, "", 40, {}, INT_MIN, INT_MAX, ed_angle_columns},
    {ed_angles::check_all, gui::ControlKind::check, "Check All"},
    {ed_angles::only_one, gui::ControlKind::check, "UnCheck all except plane #"},
    {ed_angles::plane, gui::ControlKind::spin, "", 1, {}, 1, 40},
    {ed_angles::calculate, gui::ControlKind::push, "Calculate Cell"},
    {ed_angles::exit, gui::ControlKind::push, "Exit"},
};
inline constexpr gui::DialogDecl dialog_112{112, "Angles between ED reciprocal planes", dialog_112_controls};

}  // namespace lumn_resources
