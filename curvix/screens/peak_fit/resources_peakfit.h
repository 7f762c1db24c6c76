// The dialogs of the single-peak fits: 170, the starting values of a
// constant-wavelength fit, and 178, those of a time-of-flight fit.
#pragma once

#include <array>
#include <climits>

#include "platform/gui/dialogs.h"

namespace crv {

namespace peakfit_ids {
// Both numbers stand again as literals in fit_cw_decl and fit_tof_decl, as do the control ids in
// the control tables. The compiler does not compare the two, so a change has to be made in both
// places.
inline constexpr int cw_dialog = 170, tof_dialog = 178;
// Dialog 170.
inline constexpr int cw_cycles = 1612, cw_background = 1624, cw_waves = 1614, cw_profile = 1615, cw_asym = 1619;
// The none, .IRF and .IPC ids are the three radio buttons of dialog 170, of which cw_none is
// declared with 1; dialog 178 has no such choice.
inline constexpr int cw_peaks = 1625, cw_none = 1621, cw_irf_file = 1622, cw_ipc_file = 1623, cw_irf_name = 1632;
// Dialog 178.
inline constexpr int tof_cycles = 1051, tof_dtt1 = 1631, tof_background = 1052, tof_profile = 1053;
inline constexpr int tof_peaks = 1630, tof_irf_name = 1035;
// One id serves the button of both dialogs, so the id alone does not tell which dialog it was
// pressed in.
inline constexpr int load_irf = 1050;
// The control tables do not use this number: both peak grids are declared with 5.
inline constexpr int max_peak_rows = 100;
}  // namespace peakfit_ids

namespace detail {
using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::GridColumn;
constexpr ColumnKind real_col = ColumnKind::real, check_col = ColumnKind::check;

// One row holds both ends of the line, columns 1 to 3 the low end and 4 to 6 the high end. A check
// box follows each Y only; the X values have none. Both dialogs use this layout, so a moved column
// moves in both.
inline constexpr std::array<GridColumn, 6> fit_background_columns{{
    {real_col, "Xmin", 0, {}},
    {real_col, "Ymin", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "X max", 0, {}},
    {real_col, "Y max", 0, {}},
    {check_col, "", 0, {}},
}};
// The three values share a single check box, in column 4 after the intensity ratio.
inline constexpr std::array<GridColumn, 4> fit_wave_columns{{
    {real_col, "Lambda1", 0, {}},
    {real_col, "Lambda2", 0, {}},
    {real_col, "I (Ka2/Ka1)", 0, {}},
    {check_col, "", 0, {}},
}};
// Value k stands in column 2k - 1 and its check box in 2k: Eta, the fifth, has columns 9 and 10.
// The array size is written out, so a row removed without lowering 12 leaves an empty column at
// the end instead of an error.
inline constexpr std::array<GridColumn, 12> fit_cw_profile_columns{{
    {real_col, "U", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "V", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "W", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Z", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Eta", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "X", 0, {}},
    {check_col, "", 0, {}},
}};
inline constexpr std::array<GridColumn, 4> fit_asym_columns{{
    {real_col, "S_L", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "D_L", 0, {}},
    {check_col, "", 0, {}},
}};
// The leading check box shifts the pairs by one: value k stands in column 2k, its box in 2k + 1.
// Intensity, the second, has columns 4 and 5.
inline constexpr std::array<GridColumn, 9> fit_cw_peak_columns{{
    {check_col, "", 0, {}},
    {real_col, "Position", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Intensity", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift FWHM", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift ETA", 0, {}},
    {check_col, "", 0, {}},
}};
// As wide as the constant-wavelength profile grid but ordered differently: column 9 is Sig_0 here
// and Eta there, while Eta is column 11 here.
inline constexpr std::array<GridColumn, 12> fit_tof_profile_columns{{
    {real_col, "Alpha", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Beta", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Sig_2", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Sig_1", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Sig_0", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Eta", 0, {}},
    {check_col, "", 0, {}},
}};
// Columns 1 to 5 agree with fit_cw_peak_columns; from column 6 on the shifts differ, so column
// numbers cannot be carried over.
inline constexpr std::array<GridColumn, 13> fit_tof_peak_columns{{
    {check_col, "", 0, {}},
    {real_col, "TOF_Position", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Intensity", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift Sigma", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift Alpha", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift Beta", 0, {}},
    {check_col, "", 0, {}},
    {real_col, "Shift Eta", 0, {}},
    {check_col, "", 0, {}},
}};

// The fields are given by position: INT_MIN and INT_MAX fill the two places where the spin control
// has 0 and 1000, so that the columns can follow them.
inline constexpr ControlDecl fit_cw_controls[] = {
    {17001, ControlKind::label, "Number of Cycles:"},
    {1612, ControlKind::spin, "", 30, {}, 0, 1000},
    {17002, ControlKind::label, "Background line"},
    {1624, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_background_columns},
    {17003, ControlKind::label, "Wavelengths"},
    {1614, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_wave_columns},
    {17004, ControlKind::label, "Profile parameters"},
    {1615, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_cw_profile_columns},
    {17005, ControlKind::label, "Asymmetry"},
    {1619, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_asym_columns},
    {17006, ControlKind::label, "Peaks"},
    {1625, ControlKind::grid, "", 5, {}, INT_MIN, INT_MAX, fit_cw_peak_columns},
    {1621, ControlKind::radio, "None", 1},
    {1622, ControlKind::radio, "Create .IRF File"},
    {1623, ControlKind::radio, "Create .IPC File"},
    {1632, ControlKind::edit, ""},
    {1050, ControlKind::push, "Load IRF file"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
// Ids 1050, 1 and 2 occur in the other table too; an id is unique within its dialog only.
inline constexpr ControlDecl fit_tof_controls[] = {
    {17801, ControlKind::label, "Number of Cycles:"},
    {1051, ControlKind::spin, "", 30, {}, 0, 1000},
    {17802, ControlKind::label, "d to TOF Coeff:"},
    {1631, ControlKind::real, ""},
    {17803, ControlKind::label, "Background line"},
    {1052, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_background_columns},
    {17804, ControlKind::label, "Profile parameters"},
    {1053, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, fit_tof_profile_columns},
    {17805, ControlKind::label, "Peaks"},
    {1630, ControlKind::grid, "", 5, {}, INT_MIN, INT_MAX, fit_tof_peak_columns},
    {1035, ControlKind::edit, ""},
    {1050, ControlKind::push, "Load IRF file"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace detail

inline constexpr gui::DialogDecl fit_cw_decl{170, "Starting parameters for CWL data profile fitting procedure",
                                             detail::fit_cw_controls};
inline constexpr gui::DialogDecl fit_tof_decl{178, "Starting parameters for TOF data profile fitting procedure",
                                              detail::fit_tof_controls};

}  // namespace crv
