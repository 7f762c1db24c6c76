// vistel's resources: menu 30001 and the two toolbars (30102 file
// commands at position 1, 30101 display commands at position 2), with the
// command numbers the loop hands to the commands.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace vistel::resources {

using gui::MenuItem;
using gui::MenuKind;

// Menu commands.
inline constexpr int cmd_new = 40002, cmd_open = 40003, cmd_save = 40004, cmd_save_as = 40005, cmd_close = 40006,
                     cmd_exit = 40007, cmd_about = 40009, cmd_kvectors = 40012, cmd_symmetry = 40013,
                     cmd_moment_dialog = 40014, cmd_atoms = 40015, cmd_bonds = 40016, cmd_list_moments = 40017,
                     cmd_polyhedra = 40018, cmd_magnetic_operators = 40019, cmd_magnetic_atoms = 40020,
                     cmd_lattice = 40021, cmd_axes_dialog = 40023, cmd_manual = 40024, cmd_box = 40025,
                     cmd_lamp = 40026, cmd_export_bitmap = 40028, cmd_graphics = 40029;
// New, Polyhedra and Magnetic atoms have no action: shown greyed.
// Greyed: commands with nothing behind them yet, and the two dialogs
// (Magnetic Operators, Axes) whose controls would change nothing.
inline constexpr std::array<int, 5> cmd_not_yet{cmd_new, cmd_polyhedra, cmd_magnetic_atoms, cmd_magnetic_operators,
                                                cmd_axes_dialog};
// Toolbar commands.
inline constexpr int cmd_cell_colour = 40101, cmd_multiple_cells = 40102, cmd_hide_cell = 40103,
                     cmd_single_cell = 40104, cmd_show_axes = 40105, cmd_hide_atoms = 40106, cmd_hide_axes = 40107,
                     cmd_background = 40108, cmd_hide_bonds = 40109, cmd_show_atoms = 40110, cmd_hide_hydrogen = 40111,
                     cmd_show_bonds = 40112, cmd_show_moments = 40113, cmd_hide_moments = 40114,
                     cmd_new_file = 40115, cmd_show_hydrogen = 40116, cmd_open_file = 40117, cmd_reload = 40118,
                     cmd_save_file = 40119, cmd_save_file_as = 40120, cmd_edit = 40121;
// The toolbar has its own list because its buttons carry their own numbers: New is 40002 in the
// menu and 40115 here, so an entry in cmd_not_yet does not cover the button. A tool that gains an
// action has to leave this list, and the count in the type drops with it.
inline constexpr std::array<int, 1> tools_not_yet{cmd_new_file};

// One flat list holds the whole menu tree, so order is structure. A popup row opens a top-level
// menu that runs up to the next popup row; a submenu row needs its own submenu_end, and between
// the two General holds just Graphics and Lamp. Moving a row across a popup row moves it to
// another menu. The & stands before the access letter: Save has taken S, so "S&ave as" uses a. The
// count is kept by hand: a 41st row does not compile until 40 is raised.
inline constexpr std::array<MenuItem, 40> menu_30001_items{{
    {MenuKind::popup, 40001, "&File"},
    {MenuKind::popup_item, cmd_new, "&New"},
    {MenuKind::popup_item, cmd_open, "&Open"},
    {MenuKind::popup_item, cmd_close, "&Close"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_save, "&Save"},
    {MenuKind::popup_item, cmd_save_as, "S&ave as"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_export_bitmap, "Export bitmap"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_exit, "E&xit"},
    {MenuKind::popup, 40010, "Crystal Structure"},
    {MenuKind::popup_item, cmd_symmetry, "Symmetry"},
    {MenuKind::popup_item, cmd_lattice, "Lattice parameters"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_atoms, "Atoms"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_bonds, "Bonds"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_polyhedra, "Polyhedra"},
    {MenuKind::popup, 40011, "Magnetic structure"},
    {MenuKind::popup_item, cmd_kvectors, "Lattice and K vectors"},
    {MenuKind::popup_item, cmd_magnetic_operators, "Magnetic Operators"},
    {MenuKind::popup_item, cmd_magnetic_atoms, "Magnetic atoms"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_list_moments, "List magnetic moments"},
    {MenuKind::popup, 40022, "Options"},
    {MenuKind::submenu, 40027, "General"},
    {MenuKind::popup_item, cmd_graphics, "Graphics"},
    {MenuKind::popup_item, cmd_lamp, "Lamp"},
    {MenuKind::submenu_end, 0, ""},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_box, "Box limits"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_axes_dialog, "Axes"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_moment_dialog, "Magnetic moment"},
    {MenuKind::popup, 40008, "&Help"},
    {MenuKind::popup_item, cmd_manual, "Manual"},
    {MenuKind::popup_item, cmd_about, "&About"},
}};
// Must stay below menu_30001_items, since a constexpr initialiser can only use what is already
// defined.
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// What the toolbars hold: command and tooltip, 0 for a rule.
struct Tool {
  // 0 is taken as the mark of a rule, so no real command may have that number. Code that looks a
  // button up by id has to pass over these entries.
  int id;
  // Points at a string literal, so nothing owns or frees it. The rules written out below carry an
  // empty string rather than null, so tip can be read there without a test.
  const char* tip;
};
// Keep the count equal to the rows. With a row too few the array still compiles, and the spare
// Tool is value-initialised to id 0 and a null tip: an extra rule at the end, and one whose tip is
// not a string.
inline constexpr std::array<Tool, 6> toolbar_30102{{
    {cmd_new_file, "New File"},
    {cmd_open_file, "Open File"},
    {cmd_reload, "Reload File"},
    {cmd_save_file, "Save File"},
    {cmd_save_file_as, "Save as ..."},
    {cmd_edit, "Edit *.qvx file"},
}};
// Fifteen buttons and five rules; the rules stand at indexes 1, 6, 9, 14 and 17. An index here
// therefore counts rules too: cmd_hide_cell is the second button but has index 2. Show and hide
// are separate commands, not one toggle, and the cell has three states: hidden, single and
// multiple.
inline constexpr std::array<Tool, 20> toolbar_30101{{
    {cmd_background, "Background color"},
    {0, ""},
    {cmd_hide_cell, "Hide Cell"},
    {cmd_single_cell, "Display single cell"},
    {cmd_multiple_cells, "Display multiple cells"},
    {cmd_cell_colour, "Change cell color"},
    {0, ""},
    {cmd_hide_axes, "Hide axes"},
    {cmd_show_axes, "Display axes"},
    {0, ""},
    {cmd_hide_atoms, "Hide atoms"},
    {cmd_show_atoms, "Display atoms"},
    {cmd_show_hydrogen, "Display H atoms"},
    {cmd_hide_hydrogen, "Hide H atoms"},
    {0, ""},
    {cmd_hide_bonds, "Hide bonds"},
    {cmd_show_bonds, "Display bonds"},
    {0, ""},
    {cmd_hide_moments, "Hide moments"},
    {cmd_show_moments, "Display moments"},
}};

// The main panel, shown modeless beside the window: the mouse mode, the
// re-centring button, the file shown, the READ CONTINUOUS switch.
inline constexpr int f_rotate = 1002, f_zoom = 1003, f_translate = 1004, f_centre = 1005, f_file = 1006,
                     f_continuous = 1208;
// The 1 after "Rotate" makes it the mode selected at the start; a group of radios should have one
// such entry. Apart from gui::dialog_ok and gui::dialog_cancel, no control number in this header
// is used by two dialogs, so a control added anywhere needs a number that is still free.
inline constexpr std::array<gui::ControlDecl, 6> panel_101_controls{{
    {f_rotate, gui::ControlKind::radio, "Rotate", 1},
    {f_zoom, gui::ControlKind::radio, "Zoom"},
    {f_translate, gui::ControlKind::radio, "Translate"},
    {f_centre, gui::ControlKind::push, "Centre"},
    {f_continuous, gui::ControlKind::check, "READ CONTINUOUS"},
    {f_file, gui::ControlKind::edit, ""},
}};
// The fourth value names one of the dialog's own push buttons, here Centre; a number taken from
// another dialog would match nothing in this one. The panel has no dialog_cancel control, and
// neither have Graphics and Lamp.
inline constexpr gui::DialogDecl panel_101{101, "Vistel", panel_101_controls, f_centre};
// The same words as the text of f_continuous in panel_101_controls. They are two separate
// literals, so a change to one has to be made in the other.
inline constexpr const char* continuous_text = "READ CONTINUOUS";

// Graphics: the shapes' quality, the shininess and the specular colour.
inline constexpr int f_quality = 1171, f_shininess = 1175, f_specular_red = 1181, f_specular_green = 1182,
                     f_specular_blue = 1183;
// A trackbar row reads: number, kind, text, starting value, an empty entry list, lowest and
// highest value. Quality thus starts at 20 between 0 and 60, shininess at 80 between 0 and 128,
// and the specular colours at 100, the top of their range. The empty {} cannot be dropped, because
// the limits are given by position. Code that reads a slider must scale by that slider's own
// range.
inline constexpr std::array<gui::ControlDecl, 15> graphics_117_controls{{
    {1170, gui::ControlKind::label, "Graphic quality"},
    {f_quality, gui::ControlKind::trackbar, "", 20, {}, 0, 60},
    {1172, gui::ControlKind::label, "Min."},
    {1173, gui::ControlKind::label, "Max."},
    {1174, gui::ControlKind::label, "Shininess"},
    {f_shininess, gui::ControlKind::trackbar, "", 80, {}, 0, 128},
    {1176, gui::ControlKind::label, "Min."},
    {1177, gui::ControlKind::label, "Max."},
    {1184, gui::ControlKind::group, "Specular color"},
    {1178, gui::ControlKind::label, "Red"},
    {f_specular_red, gui::ControlKind::trackbar, "", 100, {}, 0, 100},
    {1179, gui::ControlKind::label, "Green"},
    {f_specular_green, gui::ControlKind::trackbar, "", 100, {}, 0, 100},
    {1180, gui::ControlKind::label, "Blue"},
    {f_specular_blue, gui::ControlKind::trackbar, "", 100, {}, 0, 100},
}};
inline constexpr gui::DialogDecl graphics_117{117, "Graphics...", graphics_117_controls};

// Lamp: the direction of the light and its colour.
inline constexpr int f_lamp_x = 1189, f_lamp_y = 1190, f_lamp_z = 1191, f_lamp_red = 1196, f_lamp_green = 1197,
                     f_lamp_blue = 1198;
// Direction and colour use different kinds of control: the position is typed as real numbers with
// no limits given here, while each colour is a slider held to 0 to 100 and starting at 90. A
// colour as a fraction is the value over 100, so the starting light is 0.9 in red, green and blue.
inline constexpr std::array<gui::ControlDecl, 14> lamp_118_controls{{
    {1185, gui::ControlKind::group, "Position"},
    {1186, gui::ControlKind::label, "X"},
    {f_lamp_x, gui::ControlKind::real, "0.0000"},
    {1187, gui::ControlKind::label, "Y"},
    {f_lamp_y, gui::ControlKind::real, "0.0000"},
    {1188, gui::ControlKind::label, "Z"},
    {f_lamp_z, gui::ControlKind::real, "0.0000"},
    {1192, gui::ControlKind::group, "Color"},
    {1193, gui::ControlKind::label, "Red"},
    {f_lamp_red, gui::ControlKind::trackbar, "", 90, {}, 0, 100},
    {1194, gui::ControlKind::label, "Green"},
    {f_lamp_green, gui::ControlKind::trackbar, "", 90, {}, 0, 100},
    {1195, gui::ControlKind::label, "Blue"},
    {f_lamp_blue, gui::ControlKind::trackbar, "", 90, {}, 0, 100},
}};
inline constexpr gui::DialogDecl lamp_118{118, "Lamp...", lamp_118_controls};

}  // namespace vistel::resources

namespace vistel::resources {

// Box limits: the six limits, applied as soon as one changes.
inline constexpr int f_xmin = 1015, f_xmax = 1017, f_ymin = 1019, f_ymax = 1021, f_zmin = 1023, f_zmax = 1025;
// The starting texts run from 0.00 to 1.00 on each axis, so the minimum lies below the maximum.
// Nothing in these rows ties the two fields of an axis together: a minimum above its maximum can
// be typed, and whoever reads the fields has to deal with it.
inline constexpr std::array<gui::ControlDecl, 14> box_103_controls{{
    {1014, gui::ControlKind::label, "Xmin :"},
    {f_xmin, gui::ControlKind::real, "0.00"},
    {1016, gui::ControlKind::label, "Xmax :"},
    {f_xmax, gui::ControlKind::real, "1.00"},
    {1018, gui::ControlKind::label, "Ymin :"},
    {f_ymin, gui::ControlKind::real, "0.00"},
    {1020, gui::ControlKind::label, "Ymax :"},
    {f_ymax, gui::ControlKind::real, "1.00"},
    {1022, gui::ControlKind::label, "Zmin :"},
    {f_zmin, gui::ControlKind::real, "0.00"},
    {1024, gui::ControlKind::label, "Zmax :"},
    {f_zmax, gui::ControlKind::real, "1.00"},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl box_103{103, "Box limits...", box_103_controls};
// Ordered by axis, minimum before maximum: for axis 0, 1 or 2 the minimum is at 2 * axis and the
// maximum at 2 * axis + 1. Index 3 is f_ymax, for example. Code that walks this beside an array of
// six limits needs the same order in both.
inline constexpr std::array<int, 6> box_fields{f_xmin, f_xmax, f_ymin, f_ymax, f_zmin, f_zmax};

// Atoms: the list of atoms ("-New atom-" last), Delete, Insert and the
// pages General, Display and Thermal par.
inline constexpr int f_atom_list = 1069, b_atom_insert = 1070, b_atom_delete = 1071, f_atom_tab = 1072,
                     f_atom_label = 1080, f_atom_symbol = 1081, f_atom_x = 1082, f_atom_y = 1083, f_atom_z = 1084,
                     f_atom_multiplicity = 1085, f_atom_shown = 1101, f_atom_radius = 1103,
                     f_atom_from_table = 1107, f_atom_user_colour = 1108, f_atom_red = 1124, f_atom_green = 1125,
                     f_atom_blue = 1126, f_atom_alpha = 1105;
// Stands for an atom that does not exist yet. Being last, it has index n in a list of n atoms
// counted from 0, and index 0 when there are none. A selected index must be checked against the
// number of atoms before it is used to reach one.
inline constexpr const char* new_atom_entry = "-New atom-";
// The three coordinates are real fields, but the multiplicity is a plain edit, so its text has to
// be parsed and may be empty or not a number.
inline constexpr std::array<gui::ControlDecl, 13> atom_general_109_controls{{
    {1073, gui::ControlKind::label, "Label:"},
    {f_atom_label, gui::ControlKind::edit, ""},
    {1074, gui::ControlKind::label, "Symbol :"},
    {f_atom_symbol, gui::ControlKind::edit, ""},
    {1075, gui::ControlKind::group, "Position"},
    {1077, gui::ControlKind::label, "x :"},
    {f_atom_x, gui::ControlKind::real, "0.0000"},
    {1078, gui::ControlKind::label, "y :"},
    {f_atom_y, gui::ControlKind::real, "0.0000"},
    {1079, gui::ControlKind::label, "z :"},
    {f_atom_z, gui::ControlKind::real, "0.0000"},
    {1076, gui::ControlKind::label, "Multiplicity :"},
    {f_atom_multiplicity, gui::ControlKind::edit, ""},
}};
// A page, not a window of its own: it is absent from loaded_dialogs and is reached through
// atom_pages. It has no OK or Cancel because atoms_107 holds the closing button for its pages.
inline constexpr gui::DialogDecl atom_general_109{109, "General", atom_general_109_controls};
// "Show atom" and "From table" both start on and do not depend on each other: the first is a check
// box, the second one of two radios. The colour sliders start at 0, so an atom without values of
// its own would show black there. f_atom_alpha sits under the label "Transparency": to the user 0
// means opaque, whatever the name suggests.
inline constexpr std::array<gui::ControlDecl, 14> atom_display_114_controls{{
    {f_atom_shown, gui::ControlKind::check, "Show atom", 1},
    {1102, gui::ControlKind::label, "Radius"},
    {f_atom_radius, gui::ControlKind::real, "1.0000"},
    {1106, gui::ControlKind::group, "Color"},
    {f_atom_from_table, gui::ControlKind::radio, "From table", 1},
    {f_atom_user_colour, gui::ControlKind::radio, "User defined"},
    {1121, gui::ControlKind::label, "Red"},
    {f_atom_red, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1122, gui::ControlKind::label, "Green"},
    {f_atom_green, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1123, gui::ControlKind::label, "Blue"},
    {f_atom_blue, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1104, gui::ControlKind::label, "Transparency"},
    {f_atom_alpha, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
}};
inline constexpr gui::DialogDecl atom_display_114{114, "Display", atom_display_114_controls};
// Labels first, then sliders, both in the order red, green, blue, transparency, so entries i and i
// + 4 belong together: 1121 with f_atom_red, 1104 with f_atom_alpha. The labels are bare numbers
// repeated from atom_display_114_controls and must change with them. The two radios that choose
// the colour's source are not in the list, so whatever is done to these eight leaves the choice
// itself alone.
inline constexpr std::array<int, 8> atom_colour_controls{1121, 1122, 1123, 1104,
                                                         f_atom_red, f_atom_green, f_atom_blue, f_atom_alpha};
// Shown, and never filled nor read.
inline constexpr std::array<gui::ControlDecl, 15> atom_thermal_113_controls{{
    {1086, gui::ControlKind::radio, "Isotropic", 1},
    {1087, gui::ControlKind::radio, "Anisotropic"},
    {1088, gui::ControlKind::group, "Group"},
    {1089, gui::ControlKind::label, "U11"},
    {1090, gui::ControlKind::real, ""},
    {1091, gui::ControlKind::label, "U22"},
    {1092, gui::ControlKind::real, ""},
    {1093, gui::ControlKind::label, "U33"},
    {1094, gui::ControlKind::real, ""},
    {1095, gui::ControlKind::label, "U12"},
    {1096, gui::ControlKind::real, ""},
    {1097, gui::ControlKind::label, "U13"},
    {1098, gui::ControlKind::real, ""},
    {1099, gui::ControlKind::label, "U23"},
    {1100, gui::ControlKind::real, ""},
}};
inline constexpr gui::DialogDecl atom_thermal_113{113, "Thermal par.", atom_thermal_113_controls};
// The order is the page index: 0 General, 1 Display, 2 Thermal par. Entries are addresses, which
// the pages can give in a constant expression because they have static storage; being inline, each
// has one address across the program, so pointers may be compared.
inline constexpr std::array<const gui::DialogDecl*, 3> atom_pages{&atom_general_109, &atom_display_114,
                                                                  &atom_thermal_113};
// The pages are the last value of the tab's row, so the ones before them have to be written out:
// no entries, the full int range as "no limits", no columns and a null pointer. The list
// f_atom_list starts without entries, since its rows depend on the structure.
inline constexpr std::array<gui::ControlDecl, 5> atoms_107_controls{{
    {f_atom_list, gui::ControlKind::combo, ""},
    {b_atom_delete, gui::ControlKind::push, "Delete"},
    {b_atom_insert, gui::ControlKind::push, "Insert"},
    {f_atom_tab, gui::ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, atom_pages},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
// Definitions run from the inside out: page controls, pages, atom_pages, these controls, then the
// dialog. Each one uses the one before it, so the order cannot be changed.
inline constexpr gui::DialogDecl atoms_107{107, "Atoms...", atoms_107_controls, b_atom_insert};

}  // namespace vistel::resources

namespace vistel::resources {

// Symmetry: the symbol, its mode, the operators of the group one per row
// and the group's names.
inline constexpr int f_symbol_label = 1007, f_symbol = 1008, f_symbol_mode = 1009, f_generators_mode = 1010,
                     f_generators_group = 1011, f_operators = 1012, f_hm_symbol = 1061, f_hall_symbol = 1057,
                     f_crystal_system = 1059;
// The three opening braces are the std::array, the plain array inside it, and the one GridColumn.
// A single text column is enough because a whole operator is written in one cell.
inline constexpr std::array<gui::GridColumn, 1> operator_columns{{{gui::ColumnKind::text, "", 220}}};
// The two mode radios have no text of their own and only f_symbol_mode starts selected, so the
// dialog opens in symbol mode with "P 1", the group that has no symmetry beyond the lattice
// translations. The grid's limits are again the full int range, written out only to reach
// operator_columns by position.
inline constexpr std::array<gui::ControlDecl, 15> symmetry_102_controls{{
    {f_symbol_label, gui::ControlKind::label, "Space group symbol :"},
    {f_symbol, gui::ControlKind::edit, "P 1"},
    {f_symbol_mode, gui::ControlKind::radio, "", 1},
    {f_generators_mode, gui::ControlKind::radio, ""},
    {f_generators_group, gui::ControlKind::group, " Generators"},
    {f_operators, gui::ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, operator_columns},
    {1055, gui::ControlKind::group, "Info"},
    {1060, gui::ControlKind::label, "Herman-Mauguin Symbol :"},
    {f_hm_symbol, gui::ControlKind::edit, ""},
    {1056, gui::ControlKind::label, "Hall Symbol :"},
    {f_hall_symbol, gui::ControlKind::edit, ""},
    {1058, gui::ControlKind::label, "System :"},
    {f_crystal_system, gui::ControlKind::edit, ""},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl symmetry_102{102, "Symmetry...", symmetry_102_controls};

// Lattice parameters: a, b, c and the three angles.
inline constexpr std::array<int, 6> cell_fields{1029, 1031, 1033, 1035, 1037, 1039};
// cell_fields runs a, b, c, alpha, beta, gamma, with numbers two apart and the label just below
// its field: index 3 is 1035, alpha, and its label is 1034. The Greek letters are written as
// escapes, which keeps the source in ASCII; the bytes they become follow the compiler's execution
// character set.
inline constexpr std::array<gui::ControlDecl, 14> lattice_105_controls{{
    {1028, gui::ControlKind::label, "a :"},
    {cell_fields[0], gui::ControlKind::real, "0.0000"},
    {1030, gui::ControlKind::label, "b:"},
    {cell_fields[1], gui::ControlKind::real, "0.0000"},
    {1032, gui::ControlKind::label, "c:"},
    {cell_fields[2], gui::ControlKind::real, "0.0000"},
    {1034, gui::ControlKind::label, "\u03b1:"},
    {cell_fields[3], gui::ControlKind::real, "0.0000"},
    {1036, gui::ControlKind::label, "\u03b2:"},
    {cell_fields[4], gui::ControlKind::real, "0.0000"},
    {1038, gui::ControlKind::label, "\u03b3:"},
    {cell_fields[5], gui::ControlKind::real, "0.0000"},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl lattice_105{105, "Cell parameters...", lattice_105_controls};

}  // namespace vistel::resources

namespace vistel::resources {

// Bonds: the list of bond sets ("-New bond-" last), Delete, Insert and the
// pages General and Display.
inline constexpr int f_bond_list = 1139, b_bond_delete = 1140, f_bond_tab = 1141, b_bond_insert = 1142,
                     f_bond_by_symbol = 1144, f_bond_by_label = 1145, f_bond_name_1 = 1168, f_bond_name_2 = 1169,
                     f_bond_minimum = 1149, f_bond_maximum = 1150, f_bond_shown = 1154, f_bond_radius = 1156,
                     f_bond_from_atoms = 1157, f_bond_user_colour = 1158, f_bond_red = 1163, f_bond_green = 1164,
                     f_bond_blue = 1165, f_bond_alpha = 1166;
// Plays the same part for bond sets as new_atom_entry does for atoms: it is a row of the list with
// no bond set behind it, so its index must not be used to reach one.
inline constexpr const char* new_bond_entry = "-New bond-";
// The two name fields serve both modes. What is typed there is an element symbol or an atom label
// depending on the radio, so the names mean nothing without it; "Symbol" is selected at the start.
// The distances start as 0.0000 to 2.0000, and no check that the minimum is the smaller is
// expressed here.
inline constexpr std::array<gui::ControlDecl, 13> bond_general_115_controls{{
    {1143, gui::ControlKind::label, "Connect by ..."},
    {f_bond_by_symbol, gui::ControlKind::radio, "Symbol", 1},
    {f_bond_by_label, gui::ControlKind::radio, "Label"},
    {1151, gui::ControlKind::group, ""},
    {1146, gui::ControlKind::label, "Atom 1"},
    {f_bond_name_1, gui::ControlKind::edit, ""},
    {1148, gui::ControlKind::label, "----"},
    {1147, gui::ControlKind::label, "Atom 2"},
    {f_bond_name_2, gui::ControlKind::edit, ""},
    {1152, gui::ControlKind::label, "Min distance"},
    {f_bond_minimum, gui::ControlKind::real, "0.0000"},
    {1153, gui::ControlKind::label, "Max distance"},
    {f_bond_maximum, gui::ControlKind::real, "2.0000"},
}};
inline constexpr gui::DialogDecl bond_general_115{115, "General", bond_general_115_controls};
// Laid out like the atoms' Display page, but the colour starts as "From atoms" where atoms start
// as "From table". The numbers differ throughout, so code written for one page cannot be pointed
// at the other without the matching set of constants.
inline constexpr std::array<gui::ControlDecl, 14> bond_display_116_controls{{
    {f_bond_shown, gui::ControlKind::check, "Show bond", 1},
    {1155, gui::ControlKind::label, "Radius"},
    {f_bond_radius, gui::ControlKind::real, "1.0000"},
    {1167, gui::ControlKind::group, "Color"},
    {f_bond_from_atoms, gui::ControlKind::radio, "From atoms", 1},
    {f_bond_user_colour, gui::ControlKind::radio, "User defined"},
    {1159, gui::ControlKind::label, "Red"},
    {f_bond_red, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1160, gui::ControlKind::label, "Green"},
    {f_bond_green, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1161, gui::ControlKind::label, "Blue"},
    {f_bond_blue, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
    {1162, gui::ControlKind::label, "Transparency"},
    {f_bond_alpha, gui::ControlKind::trackbar, "", 0, {}, 0, 100},
}};
inline constexpr gui::DialogDecl bond_display_116{116, "Display", bond_display_116_controls};
// Same pairing as atom_colour_controls: entry i is the label of slider i + 4, so 1162 goes with
// f_bond_alpha. Keep both halves in the same order when a control is added.
inline constexpr std::array<int, 8> bond_colour_controls{1159, 1160, 1161, 1162,
                                                         f_bond_red, f_bond_green, f_bond_blue, f_bond_alpha};
// Two pages only, 0 General and 1 Display; there is no thermal page, so a page index taken from
// the atoms' tab does not always fit here.
inline constexpr std::array<const gui::DialogDecl*, 2> bond_pages{&bond_general_115, &bond_display_116};
// The tab's row is filled as in atoms_107_controls, with bond_pages as its last value. There is no
// OK, only Cancel, so the button that closes the dialog is not a signal to apply anything.
inline constexpr std::array<gui::ControlDecl, 5> bonds_112_controls{{
    {f_bond_list, gui::ControlKind::combo, ""},
    {b_bond_delete, gui::ControlKind::push, "Delete"},
    {b_bond_insert, gui::ControlKind::push, "Insert"},
    {f_bond_tab, gui::ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, bond_pages},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl bonds_112{112, "Bonds...", bonds_112_controls, b_bond_insert};

// Axes: shown; none of its controls acts.
inline constexpr std::array<gui::ControlDecl, 13> axes_106_controls{{
    {1063, gui::ControlKind::group, "Position"},
    {1040, gui::ControlKind::label, "x :"},
    {1041, gui::ControlKind::real, "-0.30"},
    {1042, gui::ControlKind::label, "y :"},
    {1043, gui::ControlKind::real, "-0.30"},
    {1044, gui::ControlKind::label, "z :"},
    {1062, gui::ControlKind::real, "-0.30"},
    {1064, gui::ControlKind::check, "Show labels"},
    {1065, gui::ControlKind::group, "Color"},
    {1066, gui::ControlKind::radio, "RGB", 1},
    {1067, gui::ControlKind::radio, "Single"},
    {1068, gui::ControlKind::push, "Change"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
// Kept in loaded_dialogs although its menu command cmd_axes_dialog is in cmd_not_yet; the two
// lists are independent.
inline constexpr gui::DialogDecl axes_106{106, "Axes...", axes_106_controls};

// Magnetic phase: the magnetic lattice and the propagation vectors.
inline constexpr int f_mag_lattice = 1110, f_kvector_list = 1113, b_kvector_delete = 1112, f_kx = 1117,
                     f_ky = 1118, f_kz = 1119, b_kvector_insert = 1120;
// An entry for f_kvector_list that stands for a vector still to be typed into kx, ky and kz, not
// for a stored one.
inline constexpr const char* new_kvector_entry = "-New k vector-";
inline constexpr std::array<std::string_view, 7> mag_lattice_entries{"P", "A", "B", "C", "I", "R", "F"};
// The lattice combo takes its fixed entries from mag_lattice_entries in the fifth place, while
// f_kvector_list gets none and has to be filled while the program runs. The three components
// belong to one vector at a time, the one chosen in that list.
inline constexpr std::array<gui::ControlDecl, 13> magnetic_phase_110_controls{{
    {1109, gui::ControlKind::label, "Lattice type :"},
    {f_mag_lattice, gui::ControlKind::combo, "", 1, mag_lattice_entries},
    {1111, gui::ControlKind::group, "Propagation vectors"},
    {f_kvector_list, gui::ControlKind::combo, ""},
    {b_kvector_delete, gui::ControlKind::push, "Delete"},
    {1114, gui::ControlKind::label, "kx :"},
    {f_kx, gui::ControlKind::real, "0.0000"},
    {1115, gui::ControlKind::label, "ky :"},
    {f_ky, gui::ControlKind::real, "0.0000"},
    {1116, gui::ControlKind::label, "kz :"},
    {f_kz, gui::ControlKind::real, "0.0000"},
    {b_kvector_insert, gui::ControlKind::push, "Insert"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl magnetic_phase_110{110, "Magnetic phase...", magnetic_phase_110_controls, b_kvector_insert};

// Magnetic Operators: shown; its lists stay empty and its buttons inert.
inline constexpr std::array<gui::ControlDecl, 13> magnetic_operators_111_controls{{
    {1128, gui::ControlKind::group, "SYMM"},
    {1127, gui::ControlKind::combo, ""},
    {1129, gui::ControlKind::label, "SYMM :"},
    {1130, gui::ControlKind::edit, ""},
    {1131, gui::ControlKind::push, "Insert"},
    {1132, gui::ControlKind::push, "Delete"},
    {1133, gui::ControlKind::group, "MSYM"},
    {1134, gui::ControlKind::combo, ""},
    {1135, gui::ControlKind::label, "MSYM :"},
    {1136, gui::ControlKind::edit, ""},
    {1137, gui::ControlKind::push, "Insert"},
    {1138, gui::ControlKind::push, "Delete"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
// Loaded with the other dialogs while cmd_magnetic_operators stays greyed in the menu, as with
// axes_106.
inline constexpr gui::DialogDecl magnetic_operators_111{111, "Magnetic symmetry operators ...",
                                                        magnetic_operators_111_controls};

// Magnetic moment: the arrows' proportions in hundredths.
inline constexpr int f_arrow_length = 1202, f_arrow_width = 1203, f_moment_radius = 1207;
// Blue-grey only if the low byte is blue: 0x80, 0x80, 0xC0. Read with red in the low byte, the
// same number is a reddish grey.
inline constexpr int trackbar_blue_grey = 0x8080C0;
// The sliders hold whole numbers, so a proportion is the value divided by 100: the starting 30, 27
// and 7 mean 0.30, 0.27 and 0.07. Divide as floating point, since integer division would turn
// every value below 100 into 0. 0 is within the range and gives a proportion of nothing.
inline constexpr std::array<gui::ControlDecl, 7> magnetic_moment_120_controls{{
    {1200, gui::ControlKind::label, "Arrow length"},
    {f_arrow_length, gui::ControlKind::trackbar, "", 30, {}, 0, 100},
    {1201, gui::ControlKind::label, "Arrow width"},
    {f_arrow_width, gui::ControlKind::trackbar, "", 27, {}, 0, 100},
    {1206, gui::ControlKind::label, "Moment radius"},
    {f_moment_radius, gui::ControlKind::trackbar, "", 7, {}, 0, 100},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl magnetic_moment_120{120, "Magnetic moment...", magnetic_moment_120_controls};

// About: the authors.
inline constexpr std::array<gui::ControlDecl, 10> about_108_controls{{
    {1045, gui::ControlKind::group, "Authors"},
    {1046, gui::ControlKind::label, "Vistel"},
    {1047, gui::ControlKind::label, "3-D viewer of crystal and magnetic structures"},
    {1048, gui::ControlKind::label, "The Tessaro suite"},
    {1049, gui::ControlKind::label, "Crystallographic analysis of"},
    {1050, gui::ControlKind::label, "neutron and X-ray diffraction data"},
    {1051, gui::ControlKind::label, ""},
    {1052, gui::ControlKind::label, "The Tessaro developers"},
    {1053, gui::ControlKind::label, ""},
    {gui::dialog_cancel, gui::ControlKind::cancel, "OK"},  // puts it away
}};
// Its only button reads "OK" but has the number and kind of Cancel, so it is hidden the same way
// as the other dialogs and needs no handling of its own.
inline constexpr gui::DialogDecl about_108{108, "About...", about_108_controls};

}  // namespace vistel::resources

namespace vistel::resources {

// Every dialog loaded at start, for the whole run; Cancel hides the one
// that sent it.
inline constexpr std::array<int, 13> loaded_dialogs{panel_101.number,          symmetry_102.number,
                                                    box_103.number,            lattice_105.number,
                                                    axes_106.number,           atoms_107.number,
                                                    about_108.number,          magnetic_phase_110.number,
                                                    magnetic_operators_111.number, bonds_112.number,
                                                    graphics_117.number,       lamp_118.number,
                                                    magnetic_moment_120.number};
// A bare number, left out of loaded_dialogs and added only in the list below. Code that goes
// through loaded_dialogs therefore does not meet the splash.
inline constexpr int splash_119 = 119;
// Built at compile time by a lambda called on the spot: indexes 0 to 12 are copied from
// loaded_dialogs and index 13 becomes 119. The size must stay one above that of loaded_dialogs. If
// that list grew to 14 and this stayed at 14, back() would overwrite the last dialog without any
// message; at 15 the copy would run past the end, which a constant expression rejects. If it
// shrank to 12, a 0 would be left before the splash.
inline constexpr std::array<int, 14> loaded_dialogs_and_splash = [] {
  std::array<int, 14> all{};
  for (std::size_t i = 0; i < loaded_dialogs.size(); ++i) all[i] = loaded_dialogs[i];
  all.back() = splash_119;
  return all;
}();

}  // namespace vistel::resources
