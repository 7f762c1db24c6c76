// The parameter dialogs of the peak exports: 150 for DICVOL06, 167 for
// ITO15, 168 for TREOR90 and 164 for Wavect, with the identifiers their
// fields are read by.
#pragma once

#include "platform/gui/dialogs.h"

namespace crv {

namespace peak_dialogs {
// Describes the four dialogs as compile-time data: identifiers, a table of controls for each
// dialog, and a declaration joining number, title and table. The export code loads a declaration
// and then puts and gets values by identifier, so a constant here and the number in its table must
// be changed together. Labels and groups have numbers without a constant because nothing reads
// them. A radio group is addressed by the identifier of its first button, and OK and Cancel are 1
// and 2 in each table.
inline constexpr int dicvol = 150, ito = 167, treor = 168, wavect = 164;
// DICVOL06
inline constexpr int dv_title = 1386, dv_lines = 1384, dv_theta = 1020, dv_amax = 1366, dv_bmax = 1367,
                     dv_cmax = 1368, dv_bemin = 1369, dv_bemax = 1370, dv_volmin = 1371, dv_volmax = 1372,
                     dv_wave = 1373, dv_poimol = 1374, dv_dens = 1375, dv_delden = 1376, dv_eps = 1377,
                     dv_fom = 1378, dv_nimp = 1379, dv_zero_search = 1380, dv_zero_refine = 1381,
                     dv_dicvol06 = 1593;
// These are separate checks and not a radio group, so several symmetries can be chosen at once.
inline constexpr int dv_cubic = 1360, dv_tetragonal = 1361, dv_hexagonal = 1362, dv_orthorhombic = 1363,
                     dv_monoclinic = 1364, dv_triclinic = 1365;
// ITO15
inline constexpr int it_title = 1594, it_wave = 1598, it_zero = 1602;
// TREOR90
inline constexpr int tr_title = 1603, tr_theta = 1604, tr_cem = 1607, tr_vol = 1608, tr_mono = 1609,
                     tr_wave = 1611, tr_zero = 1610, tr_merit = 1613;
// Wavect
inline constexpr int wv_title = 1565, wv_lattice = 1566, wv_cell = 1567, wv_tolerance = 1568, wv_krange = 1569,
                     wv_kdiv = 1570, wv_wave = 1575, wv_short = 1571, wv_special = 1574;
}  // namespace peak_dialogs

namespace detail {
using gui::ControlDecl;
using K = gui::ControlKind;
// The number after a check's text is its initial state: Cubic to Orthorhombic start checked,
// Monoclinic and Triclinic unchecked. For the checks these states are what the user sees, since
// ask_dicvol puts none. The last two numbers of a spin are its limits, 1 to 200 lines and -200 to
// 200 impurity lines. The radio buttons stand in the order 1020, 1021, 1023, 1022, so an
// identifier does not give a button's position.
inline constexpr ControlDecl dialog_150_controls[] = {
    {61501, K::label, "Title"},
    {1386, K::edit, ""},
    {61502, K::label, "# of lines used"},
    {1384, K::spin, "", 1, {}, 1, 200},
    {61503, K::group, "Spacing Data:"},
    {1020, K::radio, "Theta Bragg"},
    {1021, K::radio, "2-theta angle", 1},
    {1023, K::radio, "d-spacing"},
    {1022, K::radio, "Q specified"},
    {61504, K::group, "Tested Crystal Symmetry:"},
    {1360, K::check, "Cubic", 1},
    {1361, K::check, "Tetragonal", 1},
    {1362, K::check, "Hexagonal", 1},
    {1363, K::check, "Orthorhombic", 1},
    {1364, K::check, "Monoclinic", 0},
    {1365, K::check, "Triclinic", 0},
    {61505, K::group, ""},
    {61506, K::label, ": Amax (A)"},
    {1366, K::real, ""},
    {61507, K::label, ": Bmax (A)"},
    {1367, K::real, ""},
    {61508, K::label, ": Cmax (A)"},
    {1368, K::real, ""},
    {61509, K::label, ": BEmin (o)"},
    {1369, K::real, ""},
    {61510, K::label, ": BEmax (o)"},
    {1370, K::real, ""},
    {61511, K::label, ": VOLmin (A3)"},
    {1371, K::real, ""},
    {61512, K::label, ": VOLmax (A3)"},
    {1372, K::real, ""},
    {61513, K::label, ": Wavelength (A)"},
    {1373, K::real, ""},
    {61514, K::label, ": Mol. weight (g)"},
    {1374, K::real, ""},
    {61515, K::label, ": Density (g/cm3)"},
    {1375, K::real, ""},
    {61516, K::label, ": Density error"},
    {1376, K::real, ""},
    {61517, K::label, ": Data absolute error (EPS)"},
    {1377, K::real, ""},
    {61518, K::label, ": Lower figure of merit (FOM)"},
    {1378, K::real, ""},
    {61519, K::label, ": # Max. impurity lines (eg. 3 or -3)"},
    {1379, K::spin, "", 0, {}, -200, 200},
    {1380, K::check, "A priori search of zero shift", 0},
    {1381, K::check, "Zero shift refinement", 1},
    {1593, K::check, "DicVOL06 option", 0},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};
// The two real fields are declared empty; ask_ito fills them with the defaults after loading.
inline constexpr ControlDecl dialog_167_controls[] = {
    {61671, K::group, "Title"},
    {1594, K::edit, ""},
    {61672, K::group, ""},
    {61673, K::label, "Wavelength (A):"},
    {1598, K::real, ""},
    {61674, K::label, "zero shift:"},
    {1602, K::real, ""},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};
inline constexpr ControlDecl dialog_168_controls[] = {
    {61681, K::group, "Title"},
    {1603, K::edit, ""},
    {61682, K::group, "Spacing data type"},
    {1604, K::radio, "Theta Bragg (\u00ba)"},
    {1605, K::radio, "2Theta angle (\u00ba)", 1},
    {1606, K::radio, "d- spacing (A)"},
    {61683, K::group, ""},
    {61684, K::label, "Cell edge max (A):"},
    {1607, K::real, ""},
    {61685, K::label, "Vol_max (A**3):"},
    {1608, K::real, ""},
    {61686, K::label, "Beta_max (\u00ba):"},
    {1609, K::real, ""},
    {61687, K::label, "Wavelength (A):"},
    {1611, K::real, ""},
    {61688, K::label, "Zero shift:"},
    {1610, K::real, ""},
    {61689, K::group, "Stop condition"},
    {61690, K::label, "F.O.M.:"},
    {1613, K::real, ""},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};
// The inputs are plain edits and not reals, since a line such as the k range takes several
// numbers. The marks on Short Output and on the special k-vectors are replaced by the values
// ask_wavect puts.
inline constexpr ControlDecl dialog_164_controls[] = {
    {61641, K::label, "Title"},
    {1565, K::edit, ""},
    {61642, K::label, "Lattice Type"},
    {1566, K::edit, ""},
    {61643, K::label, "Cell Parameters"},
    {1567, K::edit, ""},
    {61644, K::label, "Tolerance (TOF/2theta)"},
    {1568, K::edit, ""},
    {61645, K::label, "K range (kxmin,kxmax, ...)"},
    {1569, K::edit, ""},
    {61646, K::label, "Number of Points (Na* Nb* Nc*)"},
    {1570, K::edit, ""},
    {61647, K::label, "Wavelength (CW) / Dtt1(TOF)"},
    {1575, K::edit, ""},
    {61648, K::group, ""},
    {1571, K::radio, "Short Output", 1},
    {1572, K::radio, "Long Output"},
    {1573, K::radio, "No output of intermediate calculations"},
    {1574, K::check, "Search only special k-vectors", 1},
    {1, K::ok, "OK"},
    {2, K::cancel, "Cancel"},
};
}  // namespace detail

// The control table has to be declared before the dialog that names it. As inline constexpr
// variables with external linkage, the declarations are one object shared by the sources that
// include this header.
inline constexpr gui::DialogDecl dialog_150{peak_dialogs::dicvol, "Input parameters for DICVOL",
                                            detail::dialog_150_controls};
inline constexpr gui::DialogDecl dialog_167{peak_dialogs::ito, "Input parameters for ITO", detail::dialog_167_controls};
inline constexpr gui::DialogDecl dialog_168{peak_dialogs::treor, "Input paramaters for TREOR",
                                            detail::dialog_168_controls};
inline constexpr gui::DialogDecl dialog_164{peak_dialogs::wavect, "Input parameters for WAVECT",
                                            detail::dialog_164_controls};

}  // namespace crv
