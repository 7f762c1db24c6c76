// The atom dialogs and the propagation-vector and micro-absorption
// dialogs as tables, by number: 174 nuclear atoms, 167 rigid blocks, 115
// symmetry modes, 170 propagation vectors, 132 micro-absorption, and the
// magnetic atoms 178, 183, 185 and 189. A grid's rows are set when the
// dialog is filled; the labels before the spins are numbered from 6401.
#pragma once

#include <array>
#include <string_view>

#include "platform/gui/dialogs.h"

namespace dossel::atom_resources {

using gui::ColumnKind;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;
using gui::GridColumn;

// The list differs from magnetic_options in length and order: "Anisotropic" is second here and
// third there. A position chosen in one list must not be looked up in the other.
inline constexpr std::string_view nuclear_options[] = {"Isotropic", "Anisotropic", "SpecFormFactor", "BIso -> BAniso"};
// The last entry is spelled "Biso -> BAniso", with a small i, where the nuclear list has "BIso ->
// BAniso"; a comparison by text has to allow for both.
inline constexpr std::string_view magnetic_options[] = {"Isotropic",   "Magnetic",    "Anisotropic",
                                                        "Mag + Aniso", "Form Factor", "Biso -> BAniso"};
inline constexpr std::string_view sash_options[] = {"Spherical", "Cubic"};

// The heading is a view and not a copy, so it must outlive the table; the string literals used
// below do. The members not named here keep their defaults.
inline constexpr GridColumn real(std::string_view h) { return {ColumnKind::real, h}; }
// The check column that follows a value. It has no heading, so a box can be found only by its
// place beside that value.
inline constexpr GridColumn box() { return {ColumnKind::check, ""}; }
inline constexpr GridColumn text(std::string_view h) { return {ColumnKind::text, h}; }
// For whole numbers such as counts and species. Combo columns have no helper like this, as they
// also carry their list of choices and are written out in full.
inline constexpr GridColumn integer(std::string_view h) { return {ColumnKind::integer, h}; }

// Label, Ntyp, then value-and-box pairs.
inline constexpr GridColumn atoms_1353[] = {text("Label"),
                                            text("Ntyp"),
                                            real("X"),
                                            box(),
                                            real("Y"),
                                            box(),
                                            real("Z"),
                                            box(),
                                            real("B"),
                                            box(),
                                            real("Occ"),
                                            box(),
                                            {ColumnKind::combo, "Therm. Fact.", 0, nuclear_options},
                                            integer("Species")};
// Fourteen value-and-box pairs make the 28 columns. Counted from 0, value n stands at 2(n - 1) and
// its box right after it: "B23/F6" is n = 6, so column 10 with its box at 11. The first six
// headings name both a B and an F parameter, the other eight an F alone. Four dialogs (174, 115,
// 185 and 189) use this table, so a change here reaches all of them.
inline constexpr GridColumn thermal_28[] = {
    real("B11/F1"), box(), real("B22/F2"), box(), real("B33/F3"), box(), real("B12/F4"), box(), real("B13/F5"), box(),
    real("B23/F6"), box(), real("F7"),     box(), real("F8"),     box(), real("F9"),     box(), real("F10"),    box(),
    real("F11"),    box(), real("F12"),    box(), real("F13"),    box(), real("F14"),    box()};
// The only table of dialog 174 without boxes. Seven columns come before the numbered ones, so
// counted from 0 "#1" is column 7 and "#12" is column 18, the last of 19.
inline constexpr GridColumn sash_1355[] = {{ColumnKind::combo, "SASH-Type", 0, sash_options},
                                           text("Matrix"),
                                           real("j=1"),
                                           real("j=2"),
                                           real("j=3"),
                                           integer("N. Coeff."),
                                           text("Indices"),
                                           integer("#1"),
                                           integer("#2"),
                                           integer("#3"),
                                           integer("#4"),
                                           integer("#5"),
                                           integer("#6"),
                                           integer("#7"),
                                           integer("#8"),
                                           integer("#9"),
                                           integer("#10"),
                                           integer("#11"),
                                           integer("#12")};

// The position of the fields matters, as the rows are filled without member names: the two numbers
// after the braces are the limits, 0 to 500 for the spin and the full int range for the grids.
// Numbers such as 1356, 1269 and 1343 return in other dialogs, so a control is known only by its
// dialog and its number together. Read through label_name, label 6401 gives "Number of Atoms".
inline constexpr ControlDecl dialog_174_controls[] = {
    {6401, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1012, ControlKind::group, "List of Atoms"},
    {1353, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1353},
    {1352, ControlKind::label, "Anisotropic Thermal Factors / Form Factors"},
    {1354, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, thermal_28},
    {1011, ControlKind::group, "Special Form Factor"},
    {1355, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, sash_1355},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1510, ControlKind::push, "Refine B_aniso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
// Six dialogs share this title, so the number and not the title tells them apart. Each table is
// declared after the ones it names: columns, then controls, then the dialog.
inline constexpr DialogDecl dialog_174{174, "Atoms Information", dialog_174_controls};

// Rigid blocks.
inline constexpr GridColumn free_1361[] = {text("Label"), text("Ntyp"), real("X"), box(), real("Y"),   box(),
                                           real("Z"),     box(),        real("B"), box(), real("Occ"), box()};
// Two columns of identity, then six pairs. Counted from 0, X is column 2 and Chi column 12 with
// its box at 13, so the values stand at even places.
inline constexpr GridColumn blocks_1407[] = {
    text("Name"), integer("N. Atoms"), real("X"), box(),       real("Y"), box(),       real("Z"),
    box(),        real("Theta"),       box(),     real("Phi"), box(),     real("Chi"), box()};
// With one column before the pairs, the values stand at odd places: R at 1, Theta at 3, Occ at 9.
// The place rule of blocks_1407 does not hold here, and N closes the row at 11 without a box.
inline constexpr GridColumn internal_1408[] = {text("Type"), real("R"), box(), real("Theta"), box(), real("Phi"),
                                               box(),        real("B"), box(), real("Occ"),   box(), integer("N")};
// Three grids in one dialog, of which only the free atoms and the blocks have a spin for their
// number. There is no "Refine B_aniso" button, as no grid here has anisotropic factors.
inline constexpr ControlDecl dialog_167_controls[] = {
    {1015, ControlKind::group, "Free Atoms"},
    {6402, ControlKind::label, "Number of free Atoms:"},
    {1411, ControlKind::spin, "", 0, {}, 0, 500},
    {1361, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, free_1361},
    {1050, ControlKind::group, "Rigid Block Definition"},
    {6403, ControlKind::label, "Number of rigid blocks:"},
    {1409, ControlKind::spin, "", 0, {}, 0, 500},
    {1407, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, blocks_1407},
    {1010, ControlKind::group, "Internal Coordinates"},
    {1311, ControlKind::check, "Z Matrix Representation"},
    {1408, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, internal_1408},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
// Has the title of dialog 174 but other grids, so code that fills one cannot serve the other
// unchanged.
inline constexpr DialogDecl dialog_167{167, "Atoms Information", dialog_167_controls};

// Symmetry modes.
inline constexpr GridColumn vectors_1065[] = {
    integer("Mode Number"), text("Atom Label"), text("Irrep Label"), real("Vx"), real("Vy"), real("Vz"),
    real("Coefficient")};
// Only the amplitude has a box. Counted from 0, it is column 1 and its box column 2, after the
// label and before the output number.
inline constexpr GridColumn modes_1066[] = {text("Label Amplitude"), real("Amplitude"), box(), integer("QVX Output")};
// The atom grids take the column tables of dialog 174 under other numbers, 1028 for 1353 and 1064
// for 1354, so the columns agree while the controls must be addressed anew. Two buttons read "Fix
// All": 1343 follows the atom buttons and 1063 follows "Refine Mode Amplitudes", so they can be
// told apart only by number. The three spins have their own labels, 6404 to 6406, two of them
// without a closing colon, which label_name accepts as well.
inline constexpr ControlDecl dialog_115_controls[] = {
    {6404, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1028, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1353},
    {1352, ControlKind::label, "Anisotropic Thermal Factors / Form Factors"},
    {1064, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, thermal_28},
    {1013, ControlKind::group, "Symmetry Modes Information"},
    {6405, ControlKind::label, "Number of Polarisation Vectors"},
    {1062, ControlKind::spin, "", 0, {}, 0, 500},
    {1065, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, vectors_1065},
    {6406, ControlKind::label, "Number of Symmetry Modes"},
    {1061, ControlKind::spin, "", 0, {}, 0, 500},
    {1066, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, modes_1066},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1510, ControlKind::push, "Refine B_aniso"},
    {1343, ControlKind::push, "Fix All"},
    {1060, ControlKind::push, "Refine Mode Amplitudes"},
    {1063, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
// Its title has a small i in "information" and names the modes, unlike the other atom dialogs.
inline constexpr DialogDecl dialog_115{115, "Atoms information (Symmetry Modes)", dialog_115_controls};

// Three pairs and no label column, so a row is known by its place alone. Counted from 0, X, Y and
// Z are at 0, 2 and 4.
inline constexpr GridColumn vectors_1349[] = {real("X"), box(), real("Y"), box(), real("Z"), box()};
// The spin stops at 50 here, against 500 for the atoms, blocks and modes. "Refine All" has its own
// number, 1342, while "Fix All" keeps the 1343 of the atom dialogs.
inline constexpr ControlDecl dialog_170_controls[] = {
    {6407, ControlKind::label, "Number of Propagation vectors:"},
    {1347, ControlKind::spin, "", 0, {}, 0, 50},
    {1348, ControlKind::check, "-k is added to the list"},
    {1349, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, vectors_1349},
    {1342, ControlKind::push, "Refine All"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr DialogDecl dialog_170{170, "Propagation vectors", dialog_170_controls};

// Laid out like vectors_1349: three values at 0, 2 and 4, each with its box after it.
inline constexpr GridColumn coefficients_1103[] = {real("P0"), box(), real("Cp"), box(), real("Tau"), box()};
// There is no spin for a number of rows, unlike the dialogs above; a check box stands in its place
// before the grid.
inline constexpr ControlDecl dialog_132_controls[] = {
    {1344, ControlKind::check, "Active Microabsorption option"},
    {1103, ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, coefficients_1103},
    {1342, ControlKind::push, "Refine All"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr DialogDecl dialog_132{132, "Microabsorption (X-Rays)", dialog_132_controls};

// Magnetic atoms.
inline constexpr GridColumn atoms_1357[] = {text("Label"),
                                            text("Ntyp"),
                                            integer("Mag. Rot."),
                                            integer("Prog. Vec."),
                                            real("X"),
                                            box(),
                                            real("Y"),
                                            box(),
                                            real("Z"),
                                            box(),
                                            real("B"),
                                            box(),
                                            real("Occ"),
                                            box()};
inline constexpr GridColumn magnetic_1358[] = {real("Rx"), box(),      real("Ry"),     box(),      real("Rz"),
                                               box(),      real("Ix"), box(),          real("Iy"), box(),
                                               real("Iz"), box(),      real("MPhase"), box()};
// Ten pairs in 20 columns, with "MPhase" again at the end but now at 18. Code that looks for the
// phase by place needs a different number for each grid.
inline constexpr GridColumn other_1272[] = {
    real("C1"), box(), real("C2"), box(), real("C3"), box(), real("C4"), box(), real("C5"),     box(),
    real("C6"), box(), real("C7"), box(), real("C8"), box(), real("C9"), box(), real("MPhase"), box()};
// Two parameter grids, 1358 and 1272, go with one atom grid and one spin, 1356. The atom grid has
// no column for the kind of thermal factor, and so there is neither a grid of anisotropic factors
// nor a button to refine them.
inline constexpr ControlDecl dialog_178_controls[] = {
    {6408, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1357, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1357},
    {1406, ControlKind::label, "Magnetic Parameters"},
    {1358, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, magnetic_1358},
    {1397, ControlKind::label, "Other Parameters"},
    {1272, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, other_1272},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr DialogDecl dialog_178{178, "Atoms Information", dialog_178_controls};

// The columns of free_1361 with one heading spelled differently, "NTyp" for "Ntyp". Without the
// two magnetic columns of atoms_1357, X is column 2 here and column 4 there.
inline constexpr GridColumn atoms_1360[] = {text("Label"), text("NTyp"), real("X"), box(), real("Y"),   box(),
                                            real("Z"),     box(),        real("B"), box(), real("Occ"), box()};
// Five pairs, 10 columns in all. The two cone angles differ only by the name in brackets, Phi at 6
// and Theta at 8 counted from 0.
inline constexpr GridColumn cone_1440[] = {real("Moment"),     box(), real("Beta"),         box(), real("Phase"), box(),
                                           real("Cone (Phi)"), box(), real("Cone (Theta)"), box()};
// The shortest of the magnetic dialogs: one spin and two grids with no labels between them, so
// only the column headings tell the grids apart.
inline constexpr ControlDecl dialog_183_controls[] = {
    {6409, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1360, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1360},
    {1440, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, cone_1440},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr DialogDecl dialog_183{183, "Atoms Information", dialog_183_controls};

// The 14 columns of atoms_1357 with two more at the end: the combo at 14 and "Species" at 15,
// counted from 0. The places of the first 14 agree, so code for them can serve both grids.
inline constexpr GridColumn atoms_1362[] = {text("Label"),
                                            text("Ntyp"),
                                            integer("Mag. Rot."),
                                            integer("Prog. Vec."),
                                            real("X"),
                                            box(),
                                            real("Y"),
                                            box(),
                                            real("Z"),
                                            box(),
                                            real("B"),
                                            box(),
                                            real("Occ"),
                                            box(),
                                            {ColumnKind::combo, "Therm. Fact.", 0, magnetic_options},
                                            integer("Species")};
// Differs from atoms_1362 only in the last heading, "Ndvk" for "Species". Column 15 is an integer
// in both but means something else, so it must not be copied from one to the other by place.
inline constexpr GridColumn atoms_1365[] = {text("Label"),
                                            text("Ntyp"),
                                            integer("Mag. Rot."),
                                            integer("Prog. Vec."),
                                            real("X"),
                                            box(),
                                            real("Y"),
                                            box(),
                                            real("Z"),
                                            box(),
                                            real("B"),
                                            box(),
                                            real("Occ"),
                                            box(),
                                            {ColumnKind::combo, "Therm. Fact.", 0, magnetic_options},
                                            integer("Ndvk")};
// Each of the first six headings names two readings of the same column, such as "RX/RM", so a
// number in it cannot be understood without knowing which one is in force. Dialogs 185 and 189
// share the table, under the numbers 1363 and 1366.
inline constexpr GridColumn magnetic_1363[] = {real("RX/RM"),  box(), real("RY/RPHI"), box(), real("RZ/RTHET"), box(),
                                               real("IX/IM"),  box(), real("IY/IPHI"), box(), real("IZ/ITHE"),  box(),
                                               real("MPhase"), box()};
// Seven pairs, then two integers without boxes: counted from 0, "Dep" is at 14 and "Dvek" at 15. A
// loop over value-and-box pairs must stop after seven, or it would take "Dvek" for a box.
inline constexpr GridColumn waves_1368[] = {real("Dx"),    box(), real("Dy"),     box(),          real("Dz"),  box(),
                                            real("Dxi"),   box(), real("Dyi"),    box(),          real("Dzi"), box(),
                                            real("DPhas"), box(), integer("Dep"), integer("Dvek")};
// Grid 1364 holds the thermal factors and comes with the "Refine B_aniso" button. In this file the
// combo of thermal factors, the thermal_28 grid and that button appear together or not at all:
// 174, 115, 185 and 189 have them, 167, 178 and 183 do not.
inline constexpr ControlDecl dialog_185_controls[] = {
    {6410, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1362, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1362},
    {1363, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, magnetic_1363},
    {1364, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, thermal_28},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1510, ControlKind::push, "Refine B_aniso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr DialogDecl dialog_185{185, "Atoms Information", dialog_185_controls};
// Dialog 185 with a fourth grid, 1368, for the waves. The first three grids have numbers of their
// own (1365 to 1367 for 1362 to 1364), while the spin and the buttons keep theirs, so shared code
// has to take the grid numbers as parameters.
inline constexpr ControlDecl dialog_189_controls[] = {
    {6411, ControlKind::label, "Number of Atoms:"},
    {1356, ControlKind::spin, "", 0, {}, 0, 500},
    {1365, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, atoms_1365},
    {1366, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, magnetic_1363},
    {1367, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, thermal_28},
    {1368, ControlKind::grid, "", 0, {}, INT_MIN, INT_MAX, waves_1368},
    {1269, ControlKind::push, "Refine Positions"},
    {1509, ControlKind::push, "Refine B_iso"},
    {1510, ControlKind::push, "Refine B_aniso"},
    {1343, ControlKind::push, "Fix All"},
    {9, ControlKind::push, "Help"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
// The last dialog and the last label number, 6411. A label added for another spin needs a number
// not yet used from 6401 on, as these are not repeated between the dialogs.
inline constexpr DialogDecl dialog_189{189, "Atoms Information", dialog_189_controls};

}  // namespace dossel::atom_resources
