// gnormode's resources as tables by number: menu 30001, toolbar 30101 and
// the main dialog 101 with the templates of its grids (102 the k-vector,
// 103 the atoms).
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace gnormode::resources {

using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::MenuItem;
using gui::MenuKind;
using gui::ToolItem;

// Menu and toolbar send these numbers to execute_menu_command, which uses them as case labels, so
// no two may be equal. Two pairs lead to the same action there: cmd_quit with cmd_exit, and
// cmd_nrbx with cmd_results.
inline constexpr int cmd_run = 40002, cmd_help = 40003, cmd_quit = 40004, cmd_new = 40005, cmd_open = 40006,
                     cmd_nrbx = 40007, cmd_save = 40008, cmd_save_as = 40009, cmd_tsx = 40010, cmd_exit = 40011,
                     cmd_results = 40012, cmd_edit_input = 40102;

// The order builds the menu: popup items belong to the popup before them. The popups' own numbers,
// 40001 and 40013, have no case in execute_menu_command and would fall to its default. The array
// size must follow the entries: too small does not compile, too large leaves blank entries at the
// end.
inline constexpr std::array<MenuItem, 12> menu_30001_items{{
    {MenuKind::popup, 40001, "File"},
    {MenuKind::popup_item, cmd_new, "New"},
    {MenuKind::popup_item, cmd_open, "Open..."},
    {MenuKind::popup_item, cmd_save, "Save"},
    {MenuKind::popup_item, cmd_save_as, "Save as ..."},
    {MenuKind::popup_item, cmd_exit, "Exit"},
    {MenuKind::command, cmd_run, "Run"},
    {MenuKind::popup, 40013, "Results"},
    {MenuKind::popup_item, cmd_nrbx, "NRBX Files"},
    {MenuKind::popup_item, cmd_tsx, "TSX Files"},
    {MenuKind::command, cmd_help, "Help"},
    {MenuKind::command, cmd_quit, "Exit"},
}};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Each button has its command, a short text and a longer one. The entries of number 0 stand
// between the groups of buttons and match no command.
inline constexpr std::array<ToolItem, 12> toolbar_30101{{
    {cmd_new, "New", "New Data"},
    {cmd_open, "Open", "Open File"},
    {cmd_save, "Save", "Save data on File"},
    {cmd_save_as, "Save as", "Save Data File as..."},
    {0, "", ""},
    {cmd_run, "Run", "Run Normode program"},
    {cmd_results, "Results", "View results of Normode calculations"},
    {0, "", ""},
    {cmd_help, "Help", "Help"},
    {cmd_edit_input, "Input", "Edit current input file"},
    {0, "", ""},
    {cmd_quit, "Exit", "Quit of program"},
}};

// Fields of dialog 101.
inline constexpr int f_code = 1002, f_work_dir = 1022, f_browse = 1023, f_title = 1004, f_group = 1006,
                     f_kvector = 1007, f_zone = 1012, f_polar = 1015, f_axial = 1016, f_in_cell = 1017,
                     f_sublattices = 1025, f_n_atoms = 1020, f_atoms = 1013;

// The order is the column order of the k-vector grid: fill_dialog and read_dialog address kx, ky
// and kz as columns 1 to 3.
inline constexpr std::array<ControlDecl, 3> dialog_102_controls{{
    {10201, ControlKind::real, "kx"},
    {10202, ControlKind::real, "ky"},
    {10203, ControlKind::real, "kz"},
}};
// Has to be defined ahead of dialog_101, whose k-vector grid takes its address; the same holds for
// dialog_103.
inline constexpr DialogDecl dialog_102{102, "K-Vector", dialog_102_controls};
// Column 1 is text and columns 2 to 4 are reals, as the dialog code reads and writes them by
// number; a column put in between would shift those calls.
inline constexpr std::array<ControlDecl, 4> dialog_103_controls{{
    {10301, ControlKind::edit, "Symbol"},
    {10302, ControlKind::real, "x/a"},
    {10303, ControlKind::real, "y/a"},
    {10304, ControlKind::real, "z/a"},
}};
inline constexpr DialogDecl dialog_103{103, "Atoms", dialog_103_controls};

// The spin field's range of 0 to 10 repeats max_atoms of the model as a plain number, so the two
// must be changed together. The polar and axial buttons stand next to each other, polar first,
// which fits the 1 and 2 that the dialog code uses through f_polar.
inline constexpr std::array<ControlDecl, 20> dialog_101_controls{{
    {1001, ControlKind::label, "Code of files:"},
    {f_code, ControlKind::edit, ""},
    {1021, ControlKind::label, "Working Directory:"},
    {f_work_dir, ControlKind::edit, ""},
    {f_browse, ControlKind::push, "Browse..."},
    {1018, ControlKind::group, "Structure"},
    {1003, ControlKind::label, "Title:"},
    {f_title, ControlKind::edit, ""},
    {1005, ControlKind::label, "SpaceGroup (HM/Hall symbols) or generators separated by \";\""},
    {f_group, ControlKind::edit, ""},
    {f_kvector, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, {}, &dialog_102},
    {1011, ControlKind::label, "Brillouin Zone Label:"},
    {f_zone, ControlKind::edit, ""},
    {f_polar, ControlKind::radio, "Polar Vector", 1},
    {f_axial, ControlKind::radio, "Axial Vector"},
    {f_in_cell, ControlKind::check, "Atoms in unit cell"},
    {f_sublattices, ControlKind::check, "Explicit Sublattices"},
    {1019, ControlKind::label, "Number of Atoms:"},
    {f_n_atoms, ControlKind::spin, "", 0, {}, 0, 10},
    {f_atoms, ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, {}, &dialog_103},
}};
// The screens select this dialog, and test messages for it, by the literal number 101.
inline constexpr DialogDecl dialog_101{101, "Normode Gui Interface", dialog_101_controls};

}  // namespace gnormode::resources
