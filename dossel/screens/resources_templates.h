// Dialogs of the templates: 213 "Simple Calculation Template" with its
// pages 252 and 259, and 305, the resolution-file editor, with its pages
// 310, 309 and 308, as constexpr tables by number.
#pragma once

#include <array>
#include <climits>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace dossel::template_resources {

using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::GridColumn;

// Bounds that exclude no int, used where a grid or tab entry must fill the range places to reach
// its columns or pages.
inline constexpr int any = INT_MIN, all = INT_MAX;

// Makes a grid whose columns all hold reals and differ only in their titles. N cannot be deduced
// from a braced list, so each call states it. More titles than N do not compile; fewer leave
// columns with an empty title at the end.
template <std::size_t N>
constexpr std::array<GridColumn, N> real_columns(const std::array<std::string_view, N>& headers) {
  // The array is value-initialised first, so that the function can run at compile time with no
  // element left unset before the loop fills it.
  std::array<GridColumn, N> c{};
  for (std::size_t k = 0; k < N; ++k) c[k] = {ColumnKind::real, headers[k], 0, {}};
  return c;
}

// ---- dialog 213 "Simple Calculation Template"

inline constexpr auto grid_1372_columns = real_columns<6>({"a", "b", "c", "alpha", "beta", "gamma"});
// Mixed kinds, so the columns are written out instead of coming from real_columns.
inline constexpr std::array<GridColumn, 3> grid_1376_columns{{
    {ColumnKind::integer, "Num", 0, {}},
    {ColumnKind::text, "Symmetry", 200, {}},
    {ColumnKind::real, "Phase", 0, {}},
}};
// Labels and groups that have no number of their own get the dialog number times 100 plus a
// counter, as 252 * 100 + 1 = 25201, which keeps them clear of the four-digit numbers of the
// working controls. The operator field runs to 300 and the operator grid is declared with 100; the
// two are independent, and changing one does not change the other.
inline constexpr std::array<ControlDecl, 8> page_252_controls{{
    {1372, ControlKind::grid, "", 1, {}, any, all, grid_1372_columns},
    {25201, ControlKind::label, "Space Group:"},
    {1373, ControlKind::edit, ""},
    {1375, ControlKind::check, "Magnetic Phase"},
    {25202, ControlKind::label, "Number of total Operators:"},
    {1390, ControlKind::spin, "", 0, {}, 0, 300},
    {1376, ControlKind::grid, "", 100, {}, any, all, grid_1376_columns},
    {25203, ControlKind::label, ""},
}};
// Name and type are text and the five columns after them real, so a reader must choose the cell
// access by column.
inline constexpr std::array<GridColumn, 7> grid_1374_columns{{
    {ColumnKind::text, "Name", 0, {}},
    {ColumnKind::text, "Type", 0, {}},
    {ColumnKind::real, "X", 0, {}},
    {ColumnKind::real, "Y", 0, {}},
    {ColumnKind::real, "Z", 0, {}},
    {ColumnKind::real, "B", 0, {}},
    {ColumnKind::real, "Occ", 0, {}},
}};
inline constexpr auto grid_1395_columns = real_columns<7>({"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"});
// Both grids are declared with the same 100 so that they can run side by side. The second has no
// name column; a row in it is identified by its row number alone.
inline constexpr std::array<ControlDecl, 2> page_259_controls{{
    {1374, ControlKind::grid, "", 100, {}, any, all, grid_1374_columns},
    {1395, ControlKind::grid, "", 100, {}, any, all, grid_1395_columns},
}};
inline constexpr DialogDecl page_252{252, "Cell Parameters/ SpaceGroup", page_252_controls};
inline constexpr DialogDecl page_259{259, "Atoms Information", page_259_controls};
// The tab control keeps pointers, so the two pages are objects at namespace scope and not
// temporaries. The order here is that of the tabs.
inline constexpr std::array<const DialogDecl*, 2> dialog_213_pages{&page_252, &page_259};

// Two separate radio groups, each with one button marked 1: "Xray" among the types and "Default
// values" for the resolution file. The numbers within a group are not consecutive (1377, 1379,
// 1384), so the choice has to be found by testing each button, not by adding an offset to the
// first.
inline constexpr std::array<ControlDecl, 17> dialog_213_controls{{
    {21301, ControlKind::group, "Type"},
    {1377, ControlKind::radio, "Xray", 1},
    {1379, ControlKind::radio, "Neutron"},
    {1384, ControlKind::radio, "T.O.F."},
    {21302, ControlKind::group, "Import Files"},
    {1456, ControlKind::push, "Ascii"},
    {1452, ControlKind::push, "Cif"},
    {1451, ControlKind::push, "Shelx"},
    {21303, ControlKind::group, "Instrumental Resolution File"},
    {1245, ControlKind::radio, "Default values", 1},
    {1450, ControlKind::radio, "IRF File"},
    {1370, ControlKind::edit, ""},
    {1105, ControlKind::push, "Browse"},
    {1388, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, dialog_213_pages},
    {gui::dialog_ok, ControlKind::ok, "OK"},
    {gui::dialog_cancel, ControlKind::cancel, "Cancel"},
    {gui::dialog_help, ControlKind::push, "Help"},
}};
inline constexpr DialogDecl dialog_213{213, "Simple Calculation Template", dialog_213_controls};

// ---- dialog 305 "Visualize | Create | Modify Instrumental Resolution File"

inline constexpr std::array<std::string_view, 6> jobt_items{"X-Ray",   "X-Ray - Pattern calculation",
                                                            "Neutron", "Neutron - Pattern Calculation",
                                                            "T.O.F.",  "T.O.F. - Pattern Calculation"};
// Only names are held here, no profile numbers, so a choice is known by its place in the list.
// "Pseudo-Voigt" is at index 6; inserting a name before it would shift it and every later one, and
// code that goes by position would have to follow.
inline constexpr std::array<std::string_view, 13> profile_items{
    "Cauchy (Lorentzian)",
    "Gaussian",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Numerical profile",
    "Pearson VII",
    "Pseudo-Voigt",
    "Pseudo-Voigt * Axial divergence asymmetry",
    "Split pseudo-Voigt",
    "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
    "Tripled pseudo-Voigt",
    "T.O.F. pseudo-Voigt * Exponential function",
    "T.O.F. pseudo-Voigt * D-Spacing"};
// As with the profiles, the place in the list is the only key to an entry, so new geometries are
// least disruptive at the end.
inline constexpr std::array<std::string_view, 6> geometry_items{"Bragg-Bretano (BB)",
                                                                "Debye-Scherrer (DS)",
                                                                "Synchroton (BB, DS)",
                                                                "Flat plate PSD Geometry",
                                                                "Transmission bisecting Geometry",
                                                                "Transmission fixed Geometry"};

inline constexpr auto grid_1461_columns = real_columns<3>({"Shape_1", "Shape_2", "Shape_3"});
inline constexpr auto grid_1469_columns = real_columns<3>({"Lambda1", "Lambda2", "Ratio"});
inline constexpr auto grid_1503_columns = real_columns<3>({"Th_min", "Step", "Th_max"});
inline constexpr auto grid_1471_columns = real_columns<2>({"S_L", "D_L"});
// One row holds six values, and the grid that uses these columns is declared with 2 where its
// neighbours have 1, for two such sets.
inline constexpr auto grid_1485_columns = real_columns<6>({"U_ins", "V_ins", "W_ins", "X_ins", "Y_ins", "Z_ins"});
// Each check is followed by the controls that hold its values, for instance PROF by a combo and a
// grid, and GEOM by a combo and a real. The numbers give no rule for the pairing: 1484 goes with
// 1485, but 1501 with 1465 and 1494 with 1497. Code that links a check to its values therefore
// needs the pairs spelled out.
inline constexpr std::array<ControlDecl, 21> page_310_controls{{
    {1501, ControlKind::check, "JOBT"},
    {1465, ControlKind::combo, "", 0, jobt_items},
    {1467, ControlKind::check, "PROF"},
    {1470, ControlKind::combo, "", 0, profile_items},
    {1461, ControlKind::grid, "", 1, {}, any, all, grid_1461_columns},
    {1466, ControlKind::check, "WAVE"},
    {1469, ControlKind::grid, "", 1, {}, any, all, grid_1469_columns},
    {1496, ControlKind::check, "GEOM"},
    {1499, ControlKind::combo, "", 0, geometry_items},
    {1500, ControlKind::real, ""},
    {1502, ControlKind::check, "THRG"},
    {1503, ControlKind::grid, "", 1, {}, any, all, grid_1503_columns},
    {1494, ControlKind::check, "CTHM"},
    {1497, ControlKind::real, ""},
    {1495, ControlKind::check, "RKK"},
    {1498, ControlKind::real, ""},
    {1468, ControlKind::check, "ASYM"},
    {1471, ControlKind::grid, "", 1, {}, any, all, grid_1471_columns},
    {1484, ControlKind::check, "UVW"},
    {1485, ControlKind::grid, "", 2, {}, any, all, grid_1485_columns},
    {31001, ControlKind::label, ""},
}};
inline constexpr auto grid_1505_columns = real_columns<3>({"TOF_min", "Step", "TOF_max"});
inline constexpr auto grid_1480_columns = real_columns<2>({"Dtt1_i", "Dtt2_i"});
// The index falls from left to right: column 1 is Sig2_i and column 3 is Sig0_i. Values kept in
// rising order have to be reversed on the way in and out. The gamma columns run the same way,
// whereas the Dtt columns rise.
inline constexpr auto grid_1482_columns = real_columns<3>({"Sig2_i", "Sig1_i", "Sig0_i"});
inline constexpr auto grid_1483_columns = real_columns<3>({"Gamma2_i", "Gamma1_i", "Gamma0_i"});
inline constexpr auto grid_1462_columns = real_columns<4>({"Dtt1t_i", "Dtt2t_i", "Xcross_i", "Width"});
// The columns alternate between Alfa and Beta within each index, so the two Alfa values are in
// columns 1 and 3, not 1 and 2. The grid of the "t" values below is laid out alike.
inline constexpr auto grid_1464_columns = real_columns<4>({"Alfa0_i", "Beta0_i", "Alfa1_i", "Beta1_i"});
inline constexpr auto grid_1473_columns = real_columns<4>({"Alfa0t_i", "Beta0t_i", "Alfa1t_i", "Beta1t_i"});
// Built like page 310, a check and then its values. The JOBT check 1501 and its combo 1465 have
// the same numbers on both pages, so the page must be selected before either is used, and a change
// made on one page does not by itself reach the other.
inline constexpr std::array<ControlDecl, 18> page_309_controls{{
    {1501, ControlKind::check, "JOBT"},
    {1465, ControlKind::combo, "", 0, jobt_items},
    {1475, ControlKind::check, "TWOTH"},
    {1481, ControlKind::real, ""},
    {1504, ControlKind::check, "TOFRG"},
    {1505, ControlKind::grid, "", 1, {}, any, all, grid_1505_columns},
    {1472, ControlKind::check, "D2TOF"},
    {1480, ControlKind::grid, "", 1, {}, any, all, grid_1480_columns},
    {1476, ControlKind::check, "SIGMA"},
    {1482, ControlKind::grid, "", 1, {}, any, all, grid_1482_columns},
    {1477, ControlKind::check, "GAMMA"},
    {1483, ControlKind::grid, "", 1, {}, any, all, grid_1483_columns},
    {1474, ControlKind::check, "D2TOT"},
    {1462, ControlKind::grid, "", 1, {}, any, all, grid_1462_columns},
    {1478, ControlKind::check, "ALFBE"},
    {1464, ControlKind::grid, "", 1, {}, any, all, grid_1464_columns},
    {1479, ControlKind::check, "ALFBT"},
    {1473, ControlKind::grid, "", 1, {}, any, all, grid_1473_columns},
}};
// Two blocks of the same four columns side by side, 1 to 4 and 5 to 8. The titles repeat, so only
// the column position tells which block a cell belongs to.
inline constexpr std::array<GridColumn, 8> grid_1489_columns{{
    {ColumnKind::integer, "N", 0, {}},
    {ColumnKind::real, "2Theta", 0, {}},
    {ColumnKind::real, "HG(2Th)", 0, {}},
    {ColumnKind::real, "HL(2Th)", 0, {}},
    {ColumnKind::integer, "N", 0, {}},
    {ColumnKind::real, "2Theta", 0, {}},
    {ColumnKind::real, "HG(2Th)", 0, {}},
    {ColumnKind::real, "HL(2Th)", 0, {}},
}};
// The limit of 60 points comes from the grid: 30 rows with two points in each. Raising one of
// these numbers calls for raising the other.
inline constexpr std::array<ControlDecl, 3> page_308_controls{{
    {30801, ControlKind::label, "N. of Points:"},
    {1493, ControlKind::spin, "", 0, {}, 0, 60},
    {1489, ControlKind::grid, "", 30, {}, any, all, grid_1489_columns},
}};
inline constexpr DialogDecl page_310{310, "X-Ray / Neutron (CW)", page_310_controls};
inline constexpr DialogDecl page_309{309, "T.O.F.", page_309_controls};
inline constexpr DialogDecl page_308{308, "Gaussian - Lorentzian Table", page_308_controls};
// The tabs follow this list, which here runs against the dialog numbers: 310, 309, 308.
inline constexpr std::array<const DialogDecl*, 3> dialog_305_pages{&page_310, &page_309, &page_308};

// There is no entry of kind ok or cancel. The dialog is left by the ordinary push button 1486, so
// the code that runs it has to close it on that button itself. Number 1105 is the Browse button
// here and in dialog 213, so a handler must look at the dialog as well as the button.
inline constexpr std::array<ControlDecl, 12> dialog_305_controls{{
    {30501, ControlKind::group, "IRF File"},
    {1460, ControlKind::edit, ""},
    {1105, ControlKind::push, "Browse"},
    {1459, ControlKind::push, "Load"},
    {1458, ControlKind::push, "Save"},
    {30502, ControlKind::group, "General"},
    {30503, ControlKind::label, "TITLE"},
    {1463, ControlKind::edit, ""},
    {30504, ControlKind::label, "IRESO"},
    {1488, ControlKind::spin, "", 0, {}, -1, 6},
    {1131, ControlKind::tab, "", 0, {}, any, all, {}, nullptr, dialog_305_pages},
    {1486, ControlKind::push, "Exit"},
}};
inline constexpr DialogDecl dialog_305{305, "Visualize | Create | Modify Instrumental Resolution File",
                                       dialog_305_controls};

}  // namespace dossel::template_resources
