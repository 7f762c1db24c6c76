// gvalsum's resources as tables by number: menu 30001, toolbar 30101, the
// main dialog 101 with the one-column templates of its grids (103 atoms,
// 102 bond-valence parameters) and the running note, dialog 105.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace gvalsum::resources {

using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::MenuItem;
using gui::MenuKind;
using gui::ToolItem;

// These numbers are the case labels of execute_menu_command, so two commands cannot share one. Two
// pairs lead to the same action there: cmd_quit and cmd_exit both end the program, and cmd_bvs and
// cmd_results both show the code's .bvs file.
inline constexpr int cmd_run = 40002, cmd_help = 40003, cmd_quit = 40004, cmd_new = 40005, cmd_open = 40006,
                     cmd_bvs = 40007, cmd_save = 40008, cmd_save_as = 40009, cmd_rbdx = 40010, cmd_exit = 40011,
                     cmd_results = 40012, cmd_import = 40013, cmd_summary = 40014, cmd_edit_input = 40102;

// The table is flat and no entry names its parent, so the grouping rests on order: a new
// popup_item belongs directly among those of its popup. The popup numbers 40001 and 40015 have no
// case in execute_menu_command. The array size must grow with the list, since a size too large
// would leave blank entries at the end.
inline constexpr std::array<MenuItem, 14> menu_30001_items{{
    {MenuKind::popup, 40001, "&File"},
    {MenuKind::popup_item, cmd_new, "&New"},
    {MenuKind::popup_item, cmd_open, "&Open..."},
    {MenuKind::popup_item, cmd_import, "&Import CIF"},
    {MenuKind::popup_item, cmd_save, "&Save"},
    {MenuKind::popup_item, cmd_save_as, "Save &as ..."},
    {MenuKind::popup_item, cmd_exit, "E&xit"},
    {MenuKind::command, cmd_run, "&Run"},
    {MenuKind::popup, 40015, "Re&sults"},
    {MenuKind::popup_item, cmd_bvs, "&BVS Files"},
    {MenuKind::popup_item, cmd_rbdx, "&RBDX Files"},
    {MenuKind::popup_item, cmd_summary, "&Summary File"},
    {MenuKind::command, cmd_help, "&Help"},
    {MenuKind::command, cmd_quit, "E&xit"},
}};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Entries numbered 0 carry no command and stand between the groups of buttons. cmd_results and
// cmd_edit_input appear here but not in the menu, while the restraints and summary files are
// reached from the menu alone.
inline constexpr std::array<ToolItem, 13> toolbar_30101{{
    {cmd_new, "New", "New Data"},
    {cmd_open, "Open", "Open File"},
    {cmd_import, "CIF", "Import a CIF file"},
    {cmd_save, "Save", "Save data on File"},
    {cmd_save_as, "Save as", "Save Data File as..."},
    {0, "", ""},
    {cmd_run, "Run", "Run Valsum program"},
    {cmd_results, "Results", "View results of Valsum calculations"},
    {0, "", ""},
    {cmd_help, "Help", "Help"},
    {cmd_edit_input, "Input", "Edit current input file"},
    {0, "", ""},
    {cmd_quit, "Exit", "Quit of program"},
}};

// Fields of dialog 101.
inline constexpr int f_code = 1002, f_work_dir = 1022, f_browse = 1023, f_title = 1004, f_group = 1006,
                     f_cell = 1012, f_distances = 1009, f_restraints = 1011, f_dmax = 1014, f_tolerance = 1016,
                     f_n_atoms = 1020, f_atoms = 1013, f_map = 1029, f_bv_map = 1028, f_n_bv = 1025, f_bv = 1015;

// One cell holds a whole atom as free text. The caption gives the order to type the items in;
// read_grid checks that the cell is not blank and cuts it at 130 characters, without looking at
// the items.
inline constexpr std::array<ControlDecl, 1> dialog_103_controls{{
    {10301, ControlKind::edit, "Write as follows: Label  Spec.   x/a    y/b   z/c   Biso   Occ"},
}};
inline constexpr DialogDecl dialog_103{103, "Atoms", dialog_103_controls};
// Each parameter is likewise one text, cut at 80 characters when the dialog is read.
inline constexpr std::array<ControlDecl, 1> dialog_102_controls{{
    {10201, ControlKind::edit, "Write \"Cation, Anion, d0, B0\" as: FE+3 O-2 1.760 0.37"},
}};
inline constexpr DialogDecl dialog_102{102, "BVS parameters", dialog_102_controls};

inline constexpr std::array<ControlDecl, 29> dialog_101_controls{{
    {1001, ControlKind::label, "Code of files:"},
    {f_code, ControlKind::edit, ""},
    {1021, ControlKind::label, "Working Directory:"},
    {f_work_dir, ControlKind::edit, ""},
    {f_browse, ControlKind::push, "Browse..."},
    {1018, ControlKind::group, "Structure"},
    {1003, ControlKind::label, "Title:"},
    {f_title, ControlKind::edit, ""},
    {1005, ControlKind::label, "SpaceGroup (HM or Hall symbol):"},
    {f_group, ControlKind::edit, ""},
    {1008, ControlKind::label, "Cell parameters: (Sigmas are optional)"},
    {f_cell, ControlKind::edit, ""},
    {f_distances, ControlKind::check, "Distances Output"},
    {f_restraints, ControlKind::check, "Restraints output"},
    {1010, ControlKind::label, "Dmax (Dist, Angl)"},
    {f_dmax, ControlKind::edit, ""},
    {1017, ControlKind::label, "Tolerance(%)"},
    {f_tolerance, ControlKind::edit, ""},
    {1019, ControlKind::label, "Number of Atoms:"},
    {f_n_atoms, ControlKind::spin, "", 0, {}, 0, 450000},
    {1026, ControlKind::label,
     "Example of atom string:    Fe-a      Fe+3     0.2311(2)     0.00     0.1234(2)     0.45(1)      0.5"},
    {f_atoms, ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, {}, &dialog_103},
    {1030, ControlKind::group, "Valsum instructions"},
    {1007, ControlKind::label, "Number of Divisions along x,y,z, Atom Name and Drmax"},
    {f_map, ControlKind::edit, ""},
    {f_bv_map, ControlKind::check, "Bond Valence Map"},
    {1027, ControlKind::label, "Number of user-given Bond-Valence parameters"},
    {f_n_bv, ControlKind::spin, "", 0, {}, 0, 1024},
    {f_bv, ControlKind::grid, "", 2, {}, INT_MIN, INT_MAX, {}, &dialog_102},
}};
// The number 101 is also written out in dialog_select, gvalsum_handle and gvalsum_end, and has to
// change in all of them together.
inline constexpr DialogDecl dialog_101{101, "Valsum GU-Interface", dialog_101_controls};

// Label 1001 exists in dialog 101 too, which is why the code selects a dialog before it addresses
// controls by number.
inline constexpr std::array<ControlDecl, 1> dialog_105_controls{{
    {1001, ControlKind::label, "The program   Valsum   is running"},
}};
// run_valsum hands this dialog to the console run through its Running_Note, and gvalsum_end
// unloads it if it is still loaded.
inline constexpr DialogDecl dialog_105{105, "Running program Valsum", dialog_105_controls};

}  // namespace gvalsum::resources
