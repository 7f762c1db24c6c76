// Simudif's resources as tables by number: the menu 30001, the toolbar
// 30101 and the parameter form, dialog 102, with the one-row templates of
// its grids (101 cell, 103 resolution, 104 range, 106 supercell, 107
// atoms).
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace simudif::resources {

using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::GridColumn;
using gui::MenuItem;
using gui::MenuKind;
using gui::ToolItem;

// Menu commands.
inline constexpr int cmd_open = 40002, cmd_save = 40003, cmd_new = 40004, cmd_close = 40005, cmd_save_as = 40006,
                     cmd_print = 40007, cmd_exit = 40008, cmd_calculate = 40009, cmd_manual = 40011,
                     cmd_about = 40012, cmd_results = 40013, cmd_template = 40014;

// A flat list whose order matters: the entries of File and Help follow their popup row, while the
// two command rows stand on their own. The array size is written out, so a row added without
// raising 14 does not compile, and a row removed without lowering it leaves a default entry at the
// end. A new command also needs a case in execute_menu_command, whose default branch ignores ids
// it does not know.
inline constexpr std::array<MenuItem, 14> menu_30001_items{{
    {MenuKind::popup, 40001, "File"},
    {MenuKind::popup_item, cmd_new, "New"},
    {MenuKind::popup_item, cmd_template, "Template"},
    {MenuKind::popup_item, cmd_open, "Open"},
    {MenuKind::popup_item, cmd_close, "Close"},
    {MenuKind::popup_item, cmd_save, "Save"},
    {MenuKind::popup_item, cmd_save_as, "Save as ..."},
    {MenuKind::popup_item, cmd_print, "Print"},
    {MenuKind::popup_item, cmd_exit, "Exit"},
    {MenuKind::command, cmd_calculate, "Pattern Calculation"},
    {MenuKind::command, cmd_results, "View Results"},
    {MenuKind::popup, 40010, "Help"},
    {MenuKind::popup_item, cmd_about, "About"},
    {MenuKind::popup_item, cmd_manual, "Manual"},
}};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// The buttons reuse the menu's command ids, so enabling or handling a command needs no second
// number for its button. The rows with id 0 and empty texts carry no command; they stand between
// the groups of buttons.
inline constexpr std::array<ToolItem, 11> toolbar_30101{{
    {cmd_new, "New", "New File"},
    {cmd_open, "Open", "Open File"},
    {cmd_close, "Close", "Close File"},
    {cmd_save, "Save", "Save file"},
    {cmd_print, "Print", "Print file"},
    {0, "", ""},
    {cmd_calculate, "Calculate", "Pattern calculation"},
    {0, "", ""},
    {cmd_manual, "Manual", "Manual"},
    {0, "", ""},
    {cmd_exit, "Exit", "Exit"},
}};

// Fields of the form.
inline constexpr int f_title = 1002, f_cell = 1004, f_random = 1031, f_cellmult = 1028, f_n_atoms = 1033,
                     f_atoms = 1034, f_save_atoms = 1036, f_supercell = 1037, f_group = 1013, f_xrays = 1014,
                     f_neutrons = 1015, f_lambda = 1017, f_uvwx = 1018, f_range = 1019, f_background = 1023,
                     f_lsize = 1038, f_gsize = 1039, f_work_dir = 1042, f_browse = 1044, f_output = 1045,
                     f_save_reflections = 1046;

inline constexpr int any = INT_MIN, all = INT_MAX;

// The form addresses these cells by column number, not by id: columns 1 to 3 are read as the
// lengths and 4 to 6 as the angles, so column k + 3 holds the angle that goes with length k.
// Reordering the rows would swap values without any error.
inline constexpr std::array<ControlDecl, 6> dialog_101_controls{{
    {10101, ControlKind::real, "a"},
    {10102, ControlKind::real, "b"},
    {10103, ControlKind::real, "c"},
    {10104, ControlKind::real, "Alpha"},
    {10105, ControlKind::real, "Beta"},
    {10106, ControlKind::real, "Gamma"},
}};
// Dialog 102 stores the address of this declaration in a constexpr table, so it has to be defined
// above that table and have static storage; the same goes for the other row templates.
inline constexpr DialogDecl dialog_101{101, "Cell", dialog_101_controls};
// Columns 1 to 4 go to u, v, w and x of Calc_Parameters in this order.
inline constexpr std::array<ControlDecl, 4> dialog_103_controls{{
    {10301, ControlKind::real, "U"},
    {10302, ControlKind::real, "V"},
    {10303, ControlKind::real, "W"},
    {10304, ControlKind::real, "X"},
}};
inline constexpr DialogDecl dialog_103{103, "FWHM", dialog_103_controls};
// The step stands in the middle: column 2 is the step and column 3 the upper limit, unlike the
// order thmin, thmax, step in Calc_Parameters.
inline constexpr std::array<ControlDecl, 3> dialog_104_controls{{
    {10401, ControlKind::real, "T_min"},
    {10402, ControlKind::real, "Step"},
    {10403, ControlKind::real, "T_max"},
}};
inline constexpr DialogDecl dialog_104{104, "Range", dialog_104_controls};
// Bounds of 1 and 200 for each multiplier; the largest choice, 200 x 200 x 200, is already
// 8,000,000 cells before their atoms are counted. The form writes 1 in all three columns when
// there is no supercell.
inline constexpr std::array<ControlDecl, 3> dialog_106_controls{{
    {10601, ControlKind::spin, "N1", 1, {}, 1, 200},
    {10602, ControlKind::spin, "N2", 1, {}, 1, 200},
    {10603, ControlKind::spin, "N3", 1, {}, 1, 200},
}};
inline constexpr DialogDecl dialog_106{106, "Cellmult", dialog_106_controls};
// Columns 1 and 2 are read as text, 3 to 5 as the coordinates, 6 as Biso and 7 as the occupancy.
// The loops that clear or enable a row run to a literal 7 in both the form and the window code, so
// another column means changing them too.
inline constexpr std::array<ControlDecl, 7> dialog_107_controls{{
    {10701, ControlKind::edit, "Label"},
    {10702, ControlKind::edit, "Chem"},
    {10703, ControlKind::real, "x/a"},
    {10704, ControlKind::real, "y/b"},
    {10705, ControlKind::real, "z/c"},
    {10706, ControlKind::real, "Biso"},
    {10707, ControlKind::real, "Occ"},
}};
inline constexpr DialogDecl dialog_107{107, "Atoms", dialog_107_controls};

// Numbers without an f_ name belong to groups and labels, which the program does not address.
// X-Rays must stay ahead of Neutrons: the pair is read through f_xrays as choice 1 or 2, and one
// less is the radiation code. The limit of 100 atoms is only the starting one, since
// fill_parameter_form raises it for a larger file.
inline constexpr std::array<ControlDecl, 40> dialog_102_controls{{
    {1001, ControlKind::group, "Title"},
    {f_title, ControlKind::edit, ""},
    {1012, ControlKind::label, "Space Group:"},
    {f_group, ControlKind::edit, ""},
    {1003, ControlKind::group, "Crystallographic parameters"},
    {f_cell, ControlKind::grid, "", 1, {}, any, all, {}, &dialog_101},
    {f_supercell, ControlKind::check, "Activate Cellmult calculations"},
    {1030, ControlKind::label, "Random distortion:"},
    {f_random, ControlKind::real, ""},
    {1027, ControlKind::label, "Cellmult:"},
    {f_cellmult, ControlKind::grid, "", 1, {}, any, all, {}, &dialog_106},
    {1032, ControlKind::label, "Number of Atoms:"},
    {f_n_atoms, ControlKind::spin, "", 0, {}, 0, 100},
    {1029, ControlKind::group, "Atoms Information"},
    {f_atoms, ControlKind::grid, "", 5, {}, any, all, {}, &dialog_107},
    {1011, ControlKind::group, "Instrumental parameters"},
    {f_xrays, ControlKind::radio, "X-Rays", 1},
    {f_neutrons, ControlKind::radio, "Neutrons"},
    {1016, ControlKind::label, "Wavelength:"},
    {f_lambda, ControlKind::real, ""},
    {1020, ControlKind::label, "FWHM:"},
    {f_uvwx, ControlKind::grid, "", 1, {}, any, all, {}, &dialog_103},
    {1021, ControlKind::label, "Range:"},
    {f_range, ControlKind::grid, "", 1, {}, any, all, {}, &dialog_104},
    {1022, ControlKind::label, "Background level:"},
    {f_background, ControlKind::real, ""},
    {1024, ControlKind::group, "Size"},
    {1025, ControlKind::label, "Lorentzian:"},
    {f_lsize, ControlKind::real, ""},
    {1026, ControlKind::label, "Gaussian:"},
    {f_gsize, ControlKind::real, ""},
    {1040, ControlKind::group, "Output Information"},
    {1043, ControlKind::label, "Work Directory:"},
    {f_work_dir, ControlKind::edit, ""},
    {f_browse, ControlKind::push, "Browse..."},
    {1041, ControlKind::label, "Output Data File:"},
    {f_output, ControlKind::edit, ""},
    {f_save_atoms, ControlKind::check, "Save a list for all Atoms generated"},
    {f_save_reflections, ControlKind::check, "Save a list of Reflections generated"},
    {1047, ControlKind::label, ""},
}};
// The number 102 is repeated as a literal wherever the form is selected, unloaded or recognized in
// a message, so it cannot be changed here alone.
inline constexpr DialogDecl dialog_102{102, "Powder Pattern Calculator", dialog_102_controls};

}  // namespace simudif::resources
