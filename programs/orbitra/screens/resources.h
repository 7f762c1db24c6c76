// Orbitra's dialog 102 as a table by number.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace orbitra::resources {

using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::GridColumn;

// Only the controls that the window code reads, fills or answers to have names; plain labels and
// group boxes keep their bare numbers in the table. The button numbers are case labels of one
// switch in handle_button, so two equal ones would not compile. The three spin fields have ranges
// in the table: the group number 0 to 230, the reduced count 0 to 48 and the multiplicity 0 to
// 200. The 0 of an empty Group_Display fits each of them, and so does the multiplicity 192 of
// Fm-3m (48 operators times 4 lattice points).
inline constexpr int f_reports = 1036, f_operators_report = 1006, f_wyckoff = 1002, f_extinctions = 1039,
                     f_orbit = 1040, f_position = 1042, f_group = 1008, f_go = 1009, f_generators = 1037,
                     f_from_generators = 1004, f_number = 1023, f_hm = 1026, f_hall = 1027, f_system = 1005,
                     f_laue = 1029, f_point_group = 1030, f_lattice = 1031, f_reduced = 1024,
                     f_multiplicity = 1025, f_centre = 1028, f_full_list = 1032, f_grid = 1034;

// The grid has this single column, which is why put_display writes to column 1; the operator's
// number goes into the row header instead.
inline constexpr std::array<GridColumn, 1> operator_column{{{ColumnKind::text, "Symmetry operator", 260}}};

// The frame 1001 around all is left out: the window is the frame.
inline constexpr std::array<ControlDecl, 41> dialog_102_controls{{
    {1038, ControlKind::group, "Space Group Information"},
    {1007, ControlKind::label, "Space Group:"},
    {f_group, ControlKind::edit, ""},
    {f_go, ControlKind::push, "Go!"},
    {1012, ControlKind::label, "(Hermman-Mauguin, Hall, IT Number)"},
    {f_generators, ControlKind::edit, ""},
    {f_from_generators, ControlKind::push, "SG from Generators"},
    {1010, ControlKind::group, "General Information"},
    {1013, ControlKind::label, "Number of Sp.Group:"},
    {f_number, ControlKind::spin, "", 0, {}, 0, 230},
    {1014, ControlKind::label, "Hermann-Mauguin:"},
    {f_hm, ControlKind::edit, ""},
    {1015, ControlKind::label, "Hall Symbol:"},
    {f_hall, ControlKind::edit, ""},
    {1016, ControlKind::label, "Crystal System:"},
    {f_system, ControlKind::edit, ""},
    {1017, ControlKind::label, "Laue class:"},
    {f_laue, ControlKind::edit, ""},
    {1018, ControlKind::label, "Point group:"},
    {f_point_group, ControlKind::edit, ""},
    {1019, ControlKind::label, "Bravais Lattice:"},
    {f_lattice, ControlKind::edit, ""},
    {1021, ControlKind::label, "Reduced # of S.O.:"},
    {f_reduced, ControlKind::spin, "", 0, {}, 0, 48},
    {1020, ControlKind::label, "General multiplicity:"},
    {f_multiplicity, ControlKind::spin, "", 0, {}, 0, 200},
    {1022, ControlKind::label, "Centrosymmetry:"},
    {f_centre, ControlKind::edit, ""},
    {1011, ControlKind::group, "Symmetry Operators"},
    {f_full_list, ControlKind::check, "Full List", 1},
    {f_grid, ControlKind::grid, "", 5, {}, INT_MIN, INT_MAX, operator_column},
    {1003, ControlKind::group, "Calculations"},
    {f_operators_report, ControlKind::push, "Symbol Operators"},
    {f_wyckoff, ControlKind::push, "Wyckoff positions"},
    {f_extinctions, ControlKind::push, "Systematic Extinctions"},
    {f_orbit, ControlKind::push, "Orbit of an Atom"},
    {1041, ControlKind::label, "(x, y, z)"},
    {f_position, ControlKind::edit, "Enter coordinate in this field"},
    {1033, ControlKind::group, "Other Information"},
    {f_reports, ControlKind::text_box, ""},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
// The number 102 must agree with the literal 102 that the window code uses to select, test and
// unload the dialog. The size 41 of the control array is written by hand: a control added without
// raising it does not compile, and one taken out without lowering it leaves an empty entry at the
// end.
inline constexpr DialogDecl dialog_102{102, "Orbitra", dialog_102_controls, f_go};

}  // namespace orbitra::resources
