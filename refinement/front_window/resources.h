// The menu and dialogs of the windowed refinement program, by number.
#pragma once

#include <array>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace tessaro {

// Menu 30001 of the root window.
inline constexpr int menu_load = 40001;
inline constexpr int menu_unused = 40002;
inline constexpr int menu_run = 40003;
inline constexpr int menu_exit = 40004;
inline constexpr int menu_sequential = 40005;
inline constexpr int menu_normal = 40006;
inline constexpr int menu_edit_pcr = 40007;
inline constexpr int menu_help = 40008;

// The list is flat: no entry names its parent, so Sequential and Normal belong to Mode only
// through their popup_item kind and their place right after the popup entry. Mode itself carries 0
// in place of a command number. The entries stand in menu order, not number order: Edit PCR
// (40007) comes second.
inline constexpr std::array<gui::MenuItem, 8> menu_30001_items{{
    {gui::MenuKind::command, menu_load, "Load"},
    {gui::MenuKind::command, menu_edit_pcr, "Edit PCR"},
    {gui::MenuKind::popup, 0, "Mode"},
    {gui::MenuKind::popup_item, menu_sequential, "Sequential"},
    {gui::MenuKind::popup_item, menu_normal, "Normal", true},
    {gui::MenuKind::command, menu_run, "Run"},
    {gui::MenuKind::command, menu_help, "Help"},
    {gui::MenuKind::command, menu_exit, "Exit"},
}};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Dialog 101: the options of sequential mode.
namespace dialog101 {
// sequential_dialog reads the fields back by these same numbers, so each must stay distinct within
// the dialog.
inline constexpr int pcr_group = 1010, pcr_code = 1007;
// An extension left blank becomes ".dat" in sequential_mode, and one typed without its dot gets it
// there: "xy" becomes ".xy".
inline constexpr int data_group = 1006, data_code = 1009, ext_label = 1008, extension = 1011;
inline constexpr int first_label = 1012, first = 1014, last_label = 1013, last = 1015;
inline constexpr int options_group = 1016;
// save_calc lies outside the run 1017 to 1020, so a loop over consecutive numbers would miss it.
inline constexpr int save_prf = 1017, save_hkl = 1018, save_mic_str_siz = 1019, save_dis = 1020, save_calc = 1001;
}  // namespace dialog101

// The 18 entries are the 16 numbers of dialog101 plus OK and Cancel. The fields are read only
// after OK; any other way out leaves the code blank, and sequential_mode then returns before it
// touches a file.
inline constexpr std::array<gui::ControlDecl, 18> dialog_101_controls{{
    {dialog101::pcr_group, gui::ControlKind::group, "Starting PCR File Code"},
    {dialog101::pcr_code, gui::ControlKind::edit, ""},
    {dialog101::data_group, gui::ControlKind::group, "Data File Code"},
    {dialog101::data_code, gui::ControlKind::edit, ""},
    {dialog101::ext_label, gui::ControlKind::label, "Extension:"},
    {dialog101::extension, gui::ControlKind::edit, ""},
    {dialog101::first_label, gui::ControlKind::label, "First:"},
    {dialog101::first, gui::ControlKind::spin, "", 0},
    {dialog101::last_label, gui::ControlKind::label, "Last:"},
    {dialog101::last, gui::ControlKind::spin, "", 0},
    {dialog101::options_group, gui::ControlKind::group, "Options"},
    {dialog101::save_prf, gui::ControlKind::check, "Do you want to save PRF files?"},
    {dialog101::save_hkl, gui::ControlKind::check, "Do you want to save HKL files of each phase?"},
    {dialog101::save_mic_str_siz, gui::ControlKind::check, "Do you want to save MIC/STR/SIZ files of each phase?"},
    {dialog101::save_dis, gui::ControlKind::check, "Do you want to save DIS files of each phase?"},
    {dialog101::save_calc, gui::ControlKind::check, "Do you want to save CALC files?"},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
inline constexpr gui::DialogDecl dialog_101{101, "Tessaro Sequential Options", dialog_101_controls};

}  // namespace tessaro
