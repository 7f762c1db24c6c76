// The grid dialogs of the background, the profile, the instrument and the
// integrated intensities: their controls and the columns of their grids.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace dossel {

namespace grid_resources {

using gui::ColumnKind;
using gui::ControlKind;
using gui::GridColumn;

// Builds a column of real numbers under the given heading. Most grids below alternate it with
// box(), so a parameter and its check box sit side by side: counting parameters and columns from
// 0, parameter k has its value in column 2k and its box in column 2k + 1. Code that reads a grid
// by position depends on that pairing, so columns go in or out two at a time. The exceptions are
// the grids of plain vectors and cells, and those that open with index or name columns.
constexpr GridColumn value(std::string_view header) { return {ColumnKind::real, header, 0, {}}; }
// The heading is empty because the box belongs to the value on its left. A box has no name of its
// own, so it can be told apart only by its column number.
constexpr GridColumn box() { return {ColumnKind::check, "", 0, {}}; }

// Fills the positional fields of a grid control. INT_MIN and INT_MAX leave the range open, as the
// bounds matter for spin controls and not for a grid. The columns come as a span, which refers to
// the array and does not own it, so pass one of the named constants here, never a temporary array.
constexpr gui::ControlDecl grid(int id, int rows, std::span<const GridColumn> columns) {
  return {id, ControlKind::grid, "", rows, {}, INT_MIN, INT_MAX, columns};
}
// A tab control uses the last field of the declaration, so the fields before it have to be spelled
// out with neutral values. The pages are pointers to dialog declarations, which is how a page can
// hold a tab control of its own, as in dialog 198. Both the pointer list and the dialogs it points
// to must have static lifetime.
constexpr gui::ControlDecl tabs(int id, std::span<const gui::DialogDecl* const> pages) {
  return {id, ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pages};
}
// Names three fields and leaves the rest to their defaults, which is enough for a push button that
// needs neither range, columns nor pages.
constexpr gui::ControlDecl button(int id, std::string_view text) { return {id, ControlKind::push, text}; }

// OK, Cancel and Help take their numbers from the gui layer, so they are the same in each dialog
// that lists them. They stand in the outer dialogs and not in the tab pages, since a page is
// closed together with its dialog.
inline constexpr gui::ControlDecl ok{gui::dialog_ok, ControlKind::ok, "OK"};
inline constexpr gui::ControlDecl cancel{gui::dialog_cancel, ControlKind::cancel, "Cancel"};
inline constexpr gui::ControlDecl help{gui::dialog_help, ControlKind::push, "Help"};
// Refine All and Fix All carry the same two numbers in each of the eight outer dialogs here. The
// number alone therefore does not tell which grids are meant; the dialog it came from has to be
// known as well. When that dialog has tabs, its pages do not repeat the pair.
inline constexpr gui::ControlDecl refine_all{1342, ControlKind::push, "Refine All"};
inline constexpr gui::ControlDecl fix_all{1343, ControlKind::push, "Fix All"};

// ---- dialog 127 "Background Points"
inline constexpr std::array<GridColumn, 3> points_columns{{value("2Theta"), value("Counts"), box()}};
// The small numbers 1, 2 and 3 mark captions and are used again in other dialogs, so a control
// number is unique within one declaration at most. The spin starts at 2, which is also its lower
// bound: two points are the fewest that define a line to interpolate on. The array length is
// written out, so a control removed without lowering 13 leaves an empty entry at the end, and one
// added without raising it does not compile.
inline constexpr std::array<gui::ControlDecl, 13> points_controls{{
    {1, ControlKind::group, "Interpolation Method"},
    {1198, ControlKind::radio, "Linear Interpolation", 1},
    {1199, ControlKind::radio, "Cubic Splines Interpolation"},
    {2, ControlKind::group, "Points"},
    {3, ControlKind::label, "Number of Points:"},
    {1200, ControlKind::spin, "", 2, {}, 2, 277},
    grid(1201, 100, points_columns),
    refine_all,
    fix_all,
    button(1506, "Import from Background File"),
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl points_dialog{127, "Background Points", points_controls};

// ---- dialog 128 "Background Definition Parameters"
inline constexpr std::array<GridColumn, 12> debye_low_columns{{value("d_0"), box(), value("d_1"), box(), value("d_2"),
                                                               box(), value("d_3"), box(), value("d_4"), box(),
                                                               value("d_5"), box()}};
// Carries on from the grid before it, six coefficients to a grid. Coefficient d_n is in grid n / 6
// at column 2 * (n % 6): d_8 gives the second grid and column 4, with its box in column 5.
inline constexpr std::array<GridColumn, 12> debye_high_columns{{value("d_6"), box(), value("d_7"), box(), value("d_8"),
                                                                box(), value("d_9"), box(), value("d_10"), box(),
                                                                value("d_11"), box()}};
inline constexpr std::array<GridColumn, 12> polynomial_columns{{value("a_0"), box(), value("a_1"), box(), value("a_2"),
                                                                box(), value("a_3"), box(), value("a_4"), box(),
                                                                value("a_5"), box()}};
// The twelve Debye coefficients are spread over two grids of one row, 1106 and 1197, so reading or
// writing the full set means visiting both in this order. The polynomial has a single grid, 1042,
// whose six pairs start again at column 0.
inline constexpr std::array<gui::ControlDecl, 10> coefficient_controls{{
    {1202, ControlKind::group, "Debye Polynomial"},
    grid(1106, 1, debye_low_columns),
    grid(1197, 1, debye_high_columns),
    {1203, ControlKind::group, "Background Polynomial"},
    grid(1042, 1, polynomial_columns),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl coefficient_dialog{128, "Background Definition Parameters", coefficient_controls};

// ---- dialog 131 "Intrumental Parameters"
inline constexpr std::array<GridColumn, 8> instrument_columns{
    {value("Zero"), box(), value("Displacement"), box(), value("Transparency"), box(), value("Wavelength"), box()}};
// Five pairs, one more than the grid above. The two grids of this dialog therefore have different
// widths, and a loop over both has to take the column count from each of them.
inline constexpr std::array<GridColumn, 10> crossover_columns{
    {value("Zero-thermal"), box(), value("Dtt1-thermal"), box(), value("Dtt2-thermal"), box(),
     value("Centre Crossover"), box(), value("Width Crossover"), box()}};
inline constexpr std::array<gui::ControlDecl, 9> instrument_controls{{
    {1345, ControlKind::group, "2Theta/T.O.F. / Energy"},
    grid(1415, 1, instrument_columns),
    {1050, ControlKind::group, "T.O.F. (TOF vs D_Spacing -> epithermal-thermal crossover)"},
    grid(1416, 1, crossover_columns),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl instrument_dialog{131, "Intrumental Parameters", instrument_controls};

// ---- dialog 194 "Integrate Intensity"
inline constexpr std::array<GridColumn, 6> cell_columns{
    {value("a"), value("b"), value("c"), value("alpha"), value("beta"), value("gamma")}};
// The headings are the numbers of the scale factors, counted from 1, while columns count from 0.
// Factor n is in column 2 * (n - 1), so factor 6 is in column 10 and its box in column 11.
inline constexpr std::array<GridColumn, 12> scale_columns{
    {value("1"), box(), value("2"), box(), value("3"), box(), value("4"), box(), value("5"), box(), value("6"), box()}};
// One pair more than the scale factors. Parameter 7 ends the row in columns 12 and 13, so the two
// grids cannot share a fixed width.
inline constexpr std::array<GridColumn, 14> extinction_columns{{value("1"), box(), value("2"), box(), value("3"), box(),
                                                                value("4"), box(), value("5"), box(), value("6"), box(),
                                                                value("7"), box()}};
// The cell grid has no boxes, so Refine All and Fix All can find boxes here only in the scale and
// extinction grids.
inline constexpr std::array<gui::ControlDecl, 11> intensity_controls{{
    {1025, ControlKind::group, "Cell Parameters"},
    grid(1267, 1, cell_columns),
    {1015, ControlKind::group, "Scale Factors"},
    grid(1359, 1, scale_columns),
    {1017, ControlKind::group, "Extintion Parameters"},
    grid(1369, 1, extinction_columns),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl intensity_dialog{194, "Integrate Intensity", intensity_controls};

// ---- dialog 200 "Profile Parameters" and its pages 143, 266, 287
inline constexpr std::array<GridColumn, 4> factor_columns{{value("Scale"), box(), value("Overall B-factor"), box()}};
// The same six cell parameters as in dialog 194, here each with a box. Code shared between the two
// dialogs has to step by 2 here and by 1 there.
inline constexpr std::array<GridColumn, 12> profile_cell_columns{{value("a"), box(), value("b"), box(), value("c"),
                                                                  box(), value("alpha"), box(), value("beta"), box(),
                                                                  value("gamma"), box()}};
// Nine pairs. The second group of three, U_r to W_r, follows IG, so it starts at column 8 and not
// directly after W.
inline constexpr std::array<GridColumn, 18> fwhm_columns{
    {value("U"), box(), value("V"), box(), value("W"), box(), value("IG"), box(), value("U_r"), box(), value("V_r"),
     box(), value("W_r"), box(), value("Shp1"), box(), value("Shp2"), box()}};
inline constexpr std::array<GridColumn, 8> shape_columns{
    {value("Shape"), box(), value("Shape #1"), box(), value("Shape #2"), box(), value("Shape #3"), box()}};
inline constexpr std::array<GridColumn, 6> second_columns{{value("U2"), box(), value("V2"), box(), value("W2"), box()}};
// The check box 1104 stands directly before the grid of U2, V2 and W2 that its text speaks of.
// Caption numbers 1 and 2 are also used by the enclosing dialog 200, so a caption has to be looked
// up in its own page.
inline constexpr std::array<gui::ControlDecl, 6> fwhm_page_controls{{
    {1, ControlKind::group, "FWHM Parameters"},
    grid(1381, 1, fwhm_columns),
    {2, ControlKind::group, "Shape Parameters"},
    grid(1380, 1, shape_columns),
    {1104, ControlKind::check, "Refine FWHM for second wavelength"},
    grid(1222, 1, second_columns),
}};
inline constexpr gui::DialogDecl fwhm_page{143, "FWHM / Shape Parameters", fwhm_page_controls};
inline constexpr std::array<GridColumn, 4> lorentz_columns{{value("S_L"), box(), value("D_L"), box()}};
inline constexpr std::array<GridColumn, 8> asymmetry_columns{
    {value("P1"), box(), value("P2"), box(), value("P3"), box(), value("P4"), box()}};
// Continues P1 to P4 in a second grid. P_n sits at column 2 * ((n - 1) % 4): P7 gives column 4 of
// this grid, the same column that P3 has in the grid before.
inline constexpr std::array<GridColumn, 8> asymmetry_t_columns{
    {value("P5"), box(), value("P6"), box(), value("P7"), box(), value("P8"), box()}};
// The grids are listed as 1383, 1382, 1384, so their numbers do not rise with their order. Address
// them by number and do not derive one from another.
inline constexpr std::array<gui::ControlDecl, 3> asymmetry_page_controls{{
    grid(1383, 1, lorentz_columns),
    grid(1382, 1, asymmetry_columns),
    grid(1384, 1, asymmetry_t_columns),
}};
inline constexpr gui::DialogDecl asymmetry_page{266, "Asymmetry Parameters", asymmetry_page_controls};
inline constexpr std::array<GridColumn, 4> pref_columns{{value("G1"), box(), value("G2"), box()}};
// The three direction indices have no boxes, so the pairing of value and box starts at column 3:
// MD-r in 3 and 4, Fraction in 5 and 6. The rule of 2k and 2k + 1 does not hold for this grid.
inline constexpr std::array<GridColumn, 7> axis_columns{
    {value("h"), value("k"), value("l"), value("MD-r"), box(), value("Fraction"), box()}};
// The upper bound of the spin 1511 and the row count of the grid 1069 are both 5, which gives each
// orientation a row. Raise them together; a larger bound alone would allow orientations that have
// no row. The spin starts at 0, meaning no orientation.
inline constexpr std::array<gui::ControlDecl, 6> orientation_page_controls{{
    grid(1068, 1, pref_columns),
    {1, ControlKind::label, "N. of Preferred Orientations:"},
    {1511, ControlKind::spin, "", 0, {}, 0, 5},
    {2, ControlKind::label, "Integration Step:"},
    {1512, ControlKind::spin, "", 0, {}, 0, 1000},
    grid(1069, 5, axis_columns),
}};
inline constexpr gui::DialogDecl orientation_page{287, "Preferred Orientation", orientation_page_controls};
// The order of the pointers is the order of the pages in the tab control. The pages are declared
// above because their addresses are needed here, and the list in turn has to precede the controls
// that use it.
inline constexpr std::array<const gui::DialogDecl*, 3> profile_pages{&fwhm_page, &asymmetry_page, &orientation_page};
// Parameters are spread over two levels: the factors and the cell lie in this dialog, the rest in
// the pages under tab control 1441. Anything applied to the whole profile, such as Refine All, has
// to go through the pages as well as the two grids listed here.
inline constexpr std::array<gui::ControlDecl, 10> profile_controls{{
    {1, ControlKind::group, "Factors"},
    grid(1266, 1, factor_columns),
    {2, ControlKind::group, "Cell Parameters"},
    grid(1378, 1, profile_cell_columns),
    tabs(1441, profile_pages),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl profile_dialog{200, "Profile Parameters", profile_controls};

// ---- dialog 172, the further parameters
inline constexpr std::array<GridColumn, 3> further_columns{
    {{ColumnKind::text, "Name", 0, {}}, value("Coefficients"), box()}};
// The spin allows 0 to 100 parameters while the grid is declared with one row. The number of rows
// in use is therefore not fixed by this declaration.
inline constexpr std::array<gui::ControlDecl, 8> further_controls{{
    {1, ControlKind::label, "Number of Parameters:"},
    {1274, ControlKind::spin, "", 0, {}, 0, 100},
    grid(1350, 1, further_columns),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl further_dialog{172, "Further Parameters", further_controls};

// ---- dialog 199 "Shift Parameters" and its pages 130, 207, 261
inline constexpr std::array<GridColumn, 6> shift_columns{
    {value("Shf1"), box(), value("Shf2"), box(), value("Shf3"), box()}};
// The components of the axis vector have no boxes, so column k is component k + 1.
inline constexpr std::array<GridColumn, 3> shift_axis_columns{{value("Sh1"), value("Sh2"), value("Sh3")}};
inline constexpr std::array<gui::ControlDecl, 1> shift_axis_controls{{grid(1260, 1, shift_axis_columns)}};
inline constexpr gui::DialogDecl shift_axis_page{130, "Shift Axis Vector", shift_axis_controls};
// An integer column for the coefficients of a reflection condition, which must be whole for the
// condition to pick out reflections.
inline constexpr GridColumn whole(std::string_view header) { return {ColumnKind::integer, header, 0, {}}; }
// Columns 0 to 4 hold the condition, column 5 the shift and column 6 its box. A row is thus a
// condition together with the one value it applies.
inline constexpr std::array<GridColumn, 7> rule_columns{
    {whole("n1"), whole("n2"), whole("n3"), whole("n4"), whole("n5"), value("Shift"), box()}};
// The label gives the meaning of the five integers in a row. With 0, 0, 1, 2, 1 the condition
// reads L = 2N + 1, which for integer N picks the odd L; with n5 set to 0 it picks the even L.
inline constexpr std::array<gui::ControlDecl, 2> shift_rule_controls{{
    grid(1277, 10, rule_columns),
    {1, ControlKind::label, "n1 H+ n2 K+ n3 L=n4 N + n5"},
}};
inline constexpr gui::DialogDecl shift_rule_page{207, "Rules for Shifts on Bragg Pos.", shift_rule_controls};
// The position in this list is what a choice amounts to, so entries must not be reordered on their
// own. It differs from laue_strain_entries in one text, "-3H" here against "-3" there, at the same
// place.
inline constexpr std::array<std::string_view, 15> laue_shift_entries{"-1",    "1 2/m 1", "1 1 2/m", "mmm", "4/m",
                                                                     "4/mmm", "-3R",     "-3mR",    "-3H", "-3m1",
                                                                     "-31m",  "6/m",     "6/mmm",   "m3",  "m3m"};
// Twenty-one terms, each with its box.
inline constexpr std::array<GridColumn, 42> general_shift_columns{
    {value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(),
     value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(),
     value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(), value(""), box(),
     value(""), box(), value(""), box(), value(""), box()}};
// The grid is declared with blank headings, so a term is known by its place alone: term n, counted
// from 1, has columns 2n - 2 and 2n - 1, which puts term 21 in columns 40 and 41.
inline constexpr std::array<gui::ControlDecl, 3> shift_general_controls{{
    {2, ControlKind::label, "Laue Class:"},
    {1284, ControlKind::combo, "", 1, laue_shift_entries},
    grid(1412, 1, general_shift_columns),
}};
inline constexpr gui::DialogDecl shift_general_page{261, "General Shift Formulation", shift_general_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> shift_pages{&shift_axis_page, &shift_rule_page,
                                                                   &shift_general_page};
// The pages hang on tab control 1204, while the three hkl-dependent shifts stay visible above
// them. The check 1386 belongs to the dialog as a whole and not to one of the pages.
inline constexpr std::array<gui::ControlDecl, 9> shift_controls{{
    {1386, ControlKind::check, "Shift Parameters in use"},
    {1, ControlKind::group, "hkl-dependent shift parameters"},
    grid(1259, 1, shift_columns),
    tabs(1204, shift_pages),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl shift_dialog{199, "Shift Parameters", shift_controls};

// ---- dialog 198, size and strain, with its pages 210 (169, 244, 269) and
// 134 (205, 265, 280, 286)
inline constexpr std::array<GridColumn, 3> vector_columns_ax{{value("Ax1"), value("Ax2"), value("Ax3")}};
inline constexpr std::array<GridColumn, 3> vector_columns_v{{value("V1"), value("V2"), value("V3")}};
inline constexpr std::array<GridColumn, 6> str_columns{
    {value("Str1"), box(), value("Str2"), box(), value("Str3"), box()}};
inline constexpr std::array<GridColumn, 2> xi_columns{{value("XI"), box()}};
// Goes on from Str1 to Str3 of str_columns. Str_n is in column 2 * (n - 4), so Str12 is in column
// 16. The last three pairs, columns 18 to 23, have blank headings and still count towards the
// width.
inline constexpr std::array<GridColumn, 24> additional_columns{
    {value("Str4"),  box(), value("Str5"), box(), value("Str6"),  box(), value("Str7"),  box(),
     value("Str8"),  box(), value("Str9"), box(), value("Str10"), box(), value("Str11"), box(),
     value("Str12"), box(), value(""),     box(), value(""),      box(), value(""),      box()}};
// A quartic form in three indices has fifteen terms, and the row holds fifteen pairs. Parameter n,
// counted from 1, starts at column 2 * (n - 1), so the fifteenth is in columns 28 and 29.
inline constexpr std::array<GridColumn, 30> quartic_columns{
    {value("Label1"),  box(), value("Label2"),  box(), value("Label3"),  box(), value("Label4"),  box(),
     value("Label5"),  box(), value("Label6"),  box(), value("Label7"),  box(), value("Label8"),  box(),
     value("Label9"),  box(), value("Label10"), box(), value("Label11"), box(), value("Label12"), box(),
     value("Label13"), box(), value("Label14"), box(), value("Label15"), box()}};
inline constexpr std::array<GridColumn, 18> harmonic_columns{
    {value("Label1"), box(), value("Label2"), box(), value("Label3"), box(), value("Label4"), box(), value("Label5"),
     box(), value("Label6"), box(), value("Label7"), box(), value("Label8"), box(), value("Label9"), box()}};
inline constexpr std::array<GridColumn, 12> sz_columns{{value("Sz1"), box(), value("Sz2"), box(), value("Sz3"), box(),
                                                        value("Sz4"), box(), value("Sz5"), box(), value("Sz6"), box()}};
// The same layout as rule_columns of the shifts: five integers, then a value in column 5 and its
// box in column 6.
inline constexpr std::array<GridColumn, 7> size_rule_columns{
    {whole("n1"), whole("n2"), whole("n3"), whole("n4"), whole("n5"), value("Sz"), box()}};
inline constexpr std::array<std::string_view, 15> laue_strain_entries{"-1",    "1 2/m 1", "1 1 2/m", "mmm", "4/m",
                                                                      "4/mmm", "-3R",     "-3mR",    "-3",  "-3m1",
                                                                      "-31m",  "6/m",     "6/mmm",   "m3",  "m3m"};
// Neither the length nor the order of laue_strain_entries: "mmm" is fourth there and sixth here,
// "m3" is fourteenth there and fourth here. A choice made in one list cannot be carried to the
// other by its position.
inline constexpr std::array<std::string_view, 11> laue_size_entries{"-1",  "2/m",   "-3mH", "m3",  "m3m",  "mmm",
                                                                    "6/m", "6/mmm", "-3H",  "4/m", "4/mmm"};
inline constexpr std::array<std::string_view, 5> formulation_entries{
    "Strain/Size parameters according to selected models", "General Strain formulation", "General Size formulation",
    "General Size and Strain formulation (Quadratic form)", "General Size and Strain formulation"};
// After "None" the entries follow the order of strain_pages, so entry k, counting "None" as 0,
// belongs to page k - 1. Keep the two lists in step.
inline constexpr std::array<std::string_view, 4> strain_entries{"None", "Axial Vector", "Additional Strain Parameters",
                                                                "Broadening Model (Quartic form)"};
// Entries after "None" follow the first three of size_pages. The fourth page, with the parameters
// Sz1 to Sz6, has no entry of its own here.
inline constexpr std::array<std::string_view, 4> size_entries{
    "None", "Platelets Vector Size", "Rules for Broadening on reflections",
    "Anisotropic Lorentzian size broadening (Spherical Harmonic)"};

inline constexpr std::array<gui::ControlDecl, 1> axial_controls{{grid(1247, 1, vector_columns_ax)}};
inline constexpr gui::DialogDecl axial_page{169, "Axial Vector", axial_controls};
inline constexpr std::array<gui::ControlDecl, 1> additional_controls{{grid(1398, 1, additional_columns)}};
inline constexpr gui::DialogDecl additional_page{244, "Additional Parameters", additional_controls};
inline constexpr std::array<gui::ControlDecl, 3> quartic_controls{{
    {1, ControlKind::label, "Laue class:"},
    {1392, ControlKind::combo, "", 1, laue_strain_entries},
    grid(1402, 1, quartic_columns),
}};
inline constexpr gui::DialogDecl quartic_page{269, "Broadening model (Quartic form)", quartic_controls};
inline constexpr std::array<const gui::DialogDecl*, 3> strain_pages{&axial_page, &additional_page, &quartic_page};
// This is a page of dialog 198 and also the owner of tab control 1410, so the strain pages lie two
// levels below the dialog. The grids of Str1 to Str3 and of XI stay on this level, whichever inner
// page is in front.
inline constexpr std::array<gui::ControlDecl, 7> strain_controls{{
    {1, ControlKind::label, "Model:"},
    {1310, ControlKind::combo, "", 1, strain_entries},
    {2, ControlKind::group, "Anisotropic strain parameters"},
    grid(1385, 1, str_columns),
    {3, ControlKind::group, "Lorentzian strain mixing coefficient"},
    grid(1414, 1, xi_columns),
    tabs(1410, strain_pages),
}};
inline constexpr gui::DialogDecl strain_page{210, "Strain", strain_controls};

inline constexpr std::array<gui::ControlDecl, 1> platelet_controls{{grid(1294, 1, vector_columns_v)}};
inline constexpr gui::DialogDecl platelet_page{205, "Platelets Vector", platelet_controls};
// Nine rows, each a separate condition. The label reads the integers as in the shift rules: 1, 0,
// 0, 3, 0 stands for H = 3N.
inline constexpr std::array<gui::ControlDecl, 2> size_rule_controls{{
    grid(1387, 9, size_rule_columns),
    {1, ControlKind::label, "n1 H + n2 K + n3 L = n4 N + n5"},
}};
inline constexpr gui::DialogDecl size_rule_page{265, "Broadening rules on reflections", size_rule_controls};
inline constexpr std::array<gui::ControlDecl, 3> harmonic_controls{{
    {1, ControlKind::label, "Laue class:"},
    {1393, ControlKind::combo, "", 1, laue_size_entries},
    grid(1391, 1, harmonic_columns),
}};
inline constexpr gui::DialogDecl harmonic_page{280, "Broadening Size (SH)", harmonic_controls};
inline constexpr std::array<gui::ControlDecl, 1> sz_controls{{grid(1394, 1, sz_columns)}};
inline constexpr gui::DialogDecl sz_page{286, "Generalized Size Parameters", sz_controls};
inline constexpr std::array<const gui::DialogDecl*, 4> size_pages{&platelet_page, &size_rule_page, &harmonic_page,
                                                                  &sz_page};
// Unlike the strain page, this one holds no grid itself; each size parameter is on one of the four
// pages below tab control 1290.
inline constexpr std::array<gui::ControlDecl, 3> size_controls{{
    {1, ControlKind::label, "Model:"},
    {1255, ControlKind::combo, "", 1, size_entries},
    tabs(1290, size_pages),
}};
inline constexpr gui::DialogDecl size_page{134, "Size", size_controls};
inline constexpr std::array<const gui::DialogDecl*, 2> microstructure_pages{&strain_page, &size_page};
// The top of a tree of three levels: tab control 1208 holds the strain and size pages, and these
// hold the pages with most of the grids. Three "Model:" combos exist in it, 1413 here, 1310 for
// strain and 1255 for size, all captioned by a label numbered 1, so tell them apart by the number
// of the combo.
inline constexpr std::array<gui::ControlDecl, 8> microstructure_controls{{
    {1, ControlKind::label, "Model:"},
    {1413, ControlKind::combo, "", 1, formulation_entries},
    tabs(1208, microstructure_pages),
    refine_all,
    fix_all,
    help,
    ok,
    cancel,
}};
inline constexpr gui::DialogDecl microstructure_dialog{198, "Anisotropic Microestructure Information",
                                                       microstructure_controls};

}  // namespace grid_resources

}  // namespace dossel
