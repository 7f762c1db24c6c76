// Sievra's dialog 102 as a table by number.
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/dialogs.h"
#include "programs/sievra/model/sievra_model.h"

namespace sievra::resources {

using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;

// Describes dialog 102 as constant data: control ids, two lists of ids that are switched together,
// the table of controls in order, and the declaration that ties the table to the number 102. The
// window code loads that declaration, then uses the ids to fill the fields, read them back and
// recognise button messages.
inline constexpr int f_file = 1002, f_browse = 1003, f_system = 1005, f_centred = 1006, f_code = 1008,
                     f_max_angle = 1010, f_threshold = 1012, f_dfwh = 1015, f_title = 1018, f_cell = 1020,
                     f_lambda = 1022, f_format = 1024, f_nsigma = 1027, f_run = 1028, f_exit = 1029;

// Each edit field is listed with the id of its label (1009 with f_max_angle, 1011 with f_dfwh), so
// caption and field are enabled or disabled together.
inline constexpr std::array<int, 4> powder_fields = {1009, f_max_angle, 1011, f_dfwh};
inline constexpr std::array<int, 2> single_crystal_fields = {1026, f_nsigma};

// The size must follow the rows: a 31st row does not compile until 30 is raised. The order of
// format_entries matters to the window code, which takes option 4 as powder and options 1 to 3 as
// the single-crystal formats.
inline constexpr std::array<ControlDecl, 30> dialog_102_controls{{
    {1007, ControlKind::group, "General Information"},
    {1016, ControlKind::label, "CodeFile:"},
    {f_code, ControlKind::edit, ""},
    {1017, ControlKind::label, "Title:"},
    {f_title, ControlKind::edit, ""},
    {1019, ControlKind::label, "Cell Parameters:"},
    {f_cell, ControlKind::edit, ""},
    {1021, ControlKind::label, "Lambda:"},
    {f_lambda, ControlKind::real, "0.0000"},
    {1004, ControlKind::label, "Crystallographic System:"},
    {f_system, ControlKind::combo, "", 1, system_entries},
    {f_centred, ControlKind::check, "Check centred lattices", 1},
    {1001, ControlKind::group, "Reflection File"},
    {1025, ControlKind::label, "File:"},
    {f_file, ControlKind::edit, ""},
    {f_browse, ControlKind::push, "Browse..."},
    {1023, ControlKind::label, "Format:"},
    {f_format, ControlKind::combo, "", 1, format_entries},
    {1014, ControlKind::group, "Setting Parameters"},
    {1013, ControlKind::label, "Intensity observed Def. (% Max. Intensity):"},
    {f_threshold, ControlKind::real, "0.00"},
    {1026, ControlKind::label, "Intensities > n * Sigma (Intensities) :"},
    {f_nsigma, ControlKind::real, "3.00"},
    {1009, ControlKind::label, "Max. Scattering Variable:"},
    {f_max_angle, ControlKind::real, "0.0000"},
    {1011, ControlKind::label, "Min. FWHM distance between 2 adjacent reflections:"},
    {f_dfwh, ControlKind::real, "0.0000"},
    {f_run, ControlKind::push, "Run"},
    {f_exit, ControlKind::push, "Exit"},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
// The window code writes 102 as a literal when it selects, tests and unloads the dialog, so a new
// number has to be changed there too.
inline constexpr DialogDecl dialog_102{102, "Sievra Program", dialog_102_controls};

}  // namespace sievra::resources
