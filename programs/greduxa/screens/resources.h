// greduxa's resources as tables by number: menu 30001, toolbar 30101, the
// main dialog 102 with the template of its twin grid (dialog 101) and the
// About box, dialog 104.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace greduxa::resources {

using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::MenuItem;
using gui::MenuKind;
using gui::ToolItem;

// These numbers tie the tables to the code: execute_menu_command switches on them and
// command_enable takes them. A new command needs its number here and a case there, else the
// default case ignores it.
inline constexpr int cmd_new = 40002, cmd_open = 40003, cmd_none = 40004, cmd_save = 40005, cmd_print = 40006,
                     cmd_exit = 40007, cmd_run = 40008, cmd_view_listing = 40009, cmd_manual = 40010,
                     cmd_about = 40011, cmd_out = 40012, cmd_red = 40013, cmd_rej = 40014, cmd_int = 40015;

// The list is flat: the entries of a popup follow it up to the next popup or command. Run is a
// command of its own, outside the popups. The numbers 40001, 40016 and 40017 belong to popups and
// have no case in execute_menu_command. The array size must grow with the entries, as one too many
// does not compile.
inline constexpr std::array<MenuItem, 18> menu_30001_items{{
    {MenuKind::popup, 40001, "File"},
    {MenuKind::popup_item, cmd_new, "New"},
    {MenuKind::popup_item, cmd_open, "Open"},
    {MenuKind::popup_item, cmd_save, "Save"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_print, "Print"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_exit, "Exit"},
    {MenuKind::command, cmd_run, "Run"},
    {MenuKind::popup, 40016, "View"},
    {MenuKind::popup_item, cmd_out, "Output File *.out"},
    {MenuKind::popup_item, cmd_red, "Input file *.red"},
    {MenuKind::popup_item, cmd_int, "Intensity File *.int"},
    {MenuKind::popup_item, cmd_rej, "Rejected reflections *.rej"},
    {MenuKind::popup, 40017, "Help"},
    {MenuKind::popup_item, cmd_manual, "Manual"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_about, "About ..."},
}};
inline constexpr gui::MenuDecl menu_30001{30001, menu_30001_items};

// Entries with number 0 and no texts carry no command; they stand between the file tools, the run
// tools and Exit. Output has its own number, cmd_view_listing, but shares a case with the menu's
// cmd_out, so both show the same .out file.
inline constexpr std::array<ToolItem, 9> toolbar_30101{{
    {cmd_new, "New", "New Data"},
    {cmd_open, "Open", ""},
    {cmd_save, "Save", "Save a Reduxa File"},
    {cmd_print, "Print", "Print a Reduxa File"},
    {0, "", ""},
    {cmd_run, "Run", "Run a calculation task"},
    {cmd_view_listing, "Output", "View the final Output Information"},
    {0, "", ""},
    {cmd_exit, "Exit", "Quit of the Program"},
}};

// Fields of dialog 102.
inline constexpr int f_code = 1004, f_powder = 1024, f_title = 1002, f_cell = 1006, f_group = 1008,
                     f_wavelength = 1016, f_reflections = 1011, f_browse = 1012, f_format = 1014,
                     f_transformation = 1019, f_friedel = 1017, f_scale = 1045, f_kvector = 1021,
                     f_domains_average = 1022, f_twin = 1025, f_twin_name = 1027, f_diffractometer = 1034,
                     f_twin_type = 1030, f_twin_group = 1032, f_domain_count = 1037, f_domains = 1038,
                     f_ub = 1042, f_trf = 1043;

// The twin controls, enabled and disabled with the Twin box.
inline constexpr std::array<int, 15> twin_controls{1026, 1033, 1029, 1031, 1035, 1040, 1041, 1027,
                                                   1034, 1030, 1032, 1037, 1038, 1042, 1043};

// The single control is the one column of the twin grid, which is why the dialog code always
// passes column 1 with f_domains and varies only the row.
inline constexpr std::array<ControlDecl, 1> dialog_101_controls{{
    {10101, ControlKind::edit, "Matrix"},
}};
// The grid in dialog_102_controls holds the address of this object, so it must be declared before
// that table and stay at namespace scope, where its address is a constant.
inline constexpr DialogDecl dialog_101{101, "Domains", dialog_101_controls};

// Labels stand just before the field they name, and their numbers matter only where twin_controls
// lists them. Both combos are declared without choices; open_main_window puts the choices in
// before the dialog is shown. The starting scale and Friedel values are replaced whenever
// fill_dialog runs. The spinner for the number of domains is bounded by 0 and 24, and the grid's 3
// matches the three rows that show_domain_rows keeps as a minimum.
inline constexpr std::array<ControlDecl, 44> dialog_102_controls{{
    {1003, ControlKind::group, "CodeFile"},
    {f_code, ControlKind::edit, ""},
    {f_powder, ControlKind::check, "Create Output File for Powder Pattern Simulation in Tessaro"},
    {1028, ControlKind::group, "General Information"},
    {1001, ControlKind::label, "Title:"},
    {f_title, ControlKind::edit, ""},
    {1005, ControlKind::label, "Cell Parameters:"},
    {f_cell, ControlKind::edit, ""},
    {1007, ControlKind::label, "Space Group:"},
    {f_group, ControlKind::edit, ""},
    {1015, ControlKind::label, "Wavelength:"},
    {f_wavelength, ControlKind::edit, ""},
    {1009, ControlKind::group, "Reflections Information"},
    {1010, ControlKind::label, "File:"},
    {f_reflections, ControlKind::edit, ""},
    {f_browse, ControlKind::push, "Browse..."},
    {1013, ControlKind::label, "Format:"},
    {f_format, ControlKind::combo, ""},
    {1018, ControlKind::label, "Transf. Matrix:"},
    {f_transformation, ControlKind::edit, ""},
    {f_friedel, ControlKind::check, "Friedel Law is satisfied", 1},
    {1044, ControlKind::label, "Scale Factor:"},
    {f_scale, ControlKind::edit, "1.0000"},
    {1036, ControlKind::group, "Magnetic Information"},
    {1020, ControlKind::label, "K-vector:"},
    {f_kvector, ControlKind::edit, ""},
    {f_domains_average, ControlKind::check, "Average K-domains"},
    {1023, ControlKind::group, "TWIN Information"},
    {f_twin, ControlKind::check, "Twin"},
    {1026, ControlKind::label, "Name:"},
    {f_twin_name, ControlKind::edit, ""},
    {1033, ControlKind::label, "Diffractometer:"},
    {f_diffractometer, ControlKind::edit, ""},
    {1029, ControlKind::label, "Type:"},
    {f_twin_type, ControlKind::combo, ""},
    {1031, ControlKind::label, "Space Group:"},
    {f_twin_group, ControlKind::edit, ""},
    {1035, ControlKind::label, "N. Domains:"},
    {f_domain_count, ControlKind::spin, "", 0, {}, 0, 24},
    {f_domains, ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, {}, &dialog_101},
    {1040, ControlKind::label, "UB-Matrix:"},
    {f_ub, ControlKind::edit, ""},
    {1041, ControlKind::label, "UB-Matrix Transformation:"},
    {f_trf, ControlKind::edit, ""},
}};
// The number 102 is the one that fill_dialog, read_dialog and greduxa_handle use to select this
// dialog or recognise its messages, so it must change in all of them together.
inline constexpr DialogDecl dialog_102{102, "GUI Reduxa Program", dialog_102_controls};

// Number 1045 is also f_scale in dialog 102, so a number means something only within the selected
// dialog; about_box therefore selects 102 again once this one is unloaded. Label 1047 is empty
// here because about_box writes its text after loading the dialog.
inline constexpr std::array<ControlDecl, 4> dialog_104_controls{{
    {1045, ControlKind::label, "GUI Reduxa Program"},
    {1046, ControlKind::label, "Authors: the Tessaro developers"},
    {1047, ControlKind::label, ""},
    {1, ControlKind::ok, "OK"},
}};
// about_box loads this dialog on each call and unloads it by its number, 104; greduxa_end unloads
// it as well if it is still loaded.
inline constexpr DialogDecl dialog_104{104, "About...", dialog_104_controls};

}  // namespace greduxa::resources
