// The atom grids of the refinement-information dialog and the
// propagation-vector and micro-absorption grids: what each dialog shows of
// the model and what its OK stores, as plain data (the model side, tested
// without windows), and the entry routines that run the dialogs.
//
// A dialog fills its grids from these rows and reads them back into the
// same rows; a value cell that holds no number leaves its Grid_Value
// undefined. Every store checks all cells and counts first and changes
// the model only when they are all good; otherwise it returns the
// dialog's message and the dialog stays open.
//
// Atom rows remember the atom they were filled from (source), so an atom
// that changes place (rigid blocks) takes its whole record along; the
// phase's atoms are replaced through the one atom-list service
// (dossel/atom_list.h), which moves the later phases' atoms.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/state/atom_state.h"

namespace dossel {

// A value cell with the codeword of its refine box.
struct Grid_Value {
  float value = 0.0f;
  float code = 0.0f;
  // The cell held a number of single precision.
  bool defined = true;
  // The cell it was read from when it held none ("row 1, column X"), for
  // the refusal to name.
  std::string cell;
};

// A refusal's text naming the cell (of the value), when one is known
// ("Some fields are undefined: row 1, column a").
std::string naming_cell(std::string_view text, const std::string& cell);
std::string naming_cell(std::string_view text, const Grid_Value& v);

struct Atom_Row {
  int source = 0;  // atom of the phase (from 1) the row was filled from; 0 new
  std::string label, typ;
  // The cells the label and the type were read from ("Atom # 3, column
  // Label"), for a refusal of a blank one to name.
  std::string label_cell, typ_cell;
  // The first of the row's integer cells (Mag. Rot., Prog. Vec., Species,
  // Ndvk, a wave's Dep and Dvek) that held no whole number, for a refusal
  // to name; "" when they all did.
  std::string integer_cell;
  int n_t = 0, spc = 0, mag = 0, vek = 0, nki = 0;
  int option = 1;                     // thermal / form-factor choice shown (from 1)
  std::array<Grid_Value, 65> slot{};  // slot s at [s]
  std::array<int, 6> dep{}, dvek{};   // per wave
};

// Every field of the atoms of phase, one row each, option 1.
std::vector<Atom_Row> phase_atom_rows(int phase);
// The phase's kind Jbt, by which the atom dialogs choose their grids, and
// whether its moments are given by basis functions (Isy -2).
int atom_phase_kind(int phase);
bool basis_functions(int phase);

// ---- nuclear phases (dialog 174) and the atoms of symmetry-mode phases (115)

// The options of column "Therm. Fact.": "Isotropic", "Anisotropic",
// "SpecFormFactor", "BIso -> BAniso" and their N_t.
int nuclear_option_of(int n_t);  // 0 for an N_t none of them carries
int nuclear_n_t_of(int option);

// The three rows of one "SASH" atom in the harmonic form-factor grid.
struct Sash_Rows {
  int option = 1;  // 1 "Spherical" (ylmp), 2 "Cubic" (klj )
  std::array<Grid_Value, 9> matrix{};
  int count = 0;
  std::array<std::array<int, 3>, tessaro::limits::n_sash_terms> index{};
  bool defined = true;  // every integer cell read
};

struct Nuclear_Atoms {
  bool bond_valence = false;  // Spc editable (Jdi 3 or 4 with "BVS")
  std::vector<Atom_Row> atoms;
  std::vector<Sash_Rows> sash;  // one per atom of option 3 whose type is "SASH"
};

Nuclear_Atoms fill_nuclear_atoms(int phase);
// The rows of the thermal-parameter grid: the atoms (from 0) whose option
// is 2 or 3, in order.
std::vector<int> thermal_grid_atoms(const std::vector<Atom_Row>& atoms);
// Whether atom row r is one of the grid's "SASH" atoms (option 3, "SASH").
bool is_sash_row(const Atom_Row& r);
Sash_Rows sash_rows_of(const tessaro::Sash_Object& o);
// "" when stored; else the message ("Some cells are undefined (II)" or
// "(III)", a count refusal) and the model is untouched.
std::string store_nuclear_atoms(int phase, const Nuclear_Atoms& g);

// ---- rigid-body phases (dialog 167)

struct Rigid_Block {
  std::string name;
  int count = 0;
  std::array<Grid_Value, 6> centre{};  // X0, Y0, Z0, THETA, PHI, CHI
};

struct Rigid_Atoms {
  std::vector<Atom_Row> free;  // label, type, slots 1 to 5
  std::vector<Rigid_Block> blocks;
  std::vector<Atom_Row> internal;  // type, slots 9, 10, 11, 4, 5 of each block atom
  bool z_matrix = false;           // the layout shown has no B and Occ columns
  std::string message;             // from the opening ("Bad Format for Rigid Body")
};

// The atom number of a label (0 for none).
int rigid_atom_number(std::string_view label);
// The name part of a label, before its atom number.
std::string rigid_block_name(std::string_view label);
Rigid_Atoms fill_rigid_body_atoms(int phase);
std::string store_rigid_body_atoms(int phase, const Rigid_Atoms& g);

// ---- symmetry-mode phases (dialog 115)

struct Vector_Row {
  tessaro::Pol_Vector v;
  bool defined = true;
  // The cells of the atom and irrep labels, for a refusal of a blank one.
  std::string atm_cell, irrep_cell;
};
// The flags a mode's "QVX Output" cell takes, as the control file's reader
// takes them on the A_MODES line.
inline constexpr int qvx_lowest = -2, qvx_highest = 2;
struct Mode_Row {
  std::string label;
  Grid_Value amplitude;
  int qvx = 0;
  // The QVX Output cell held a whole number, and its name for a refusal
  // ("Mode #3, column QVX Output").
  bool qvx_defined = true;
  std::string qvx_cell;
  std::string label_cell;  // for a refusal of a blank label
};
struct Symmetry_Mode_Atoms {
  Nuclear_Atoms atoms;  // sash stays empty: the dialog has no SASH grid
  std::vector<Vector_Row> vectors;
  std::vector<Mode_Row> modes;
};
Symmetry_Mode_Atoms fill_symmetry_mode_atoms(int phase);
std::string store_symmetry_mode_atoms(int phase, const Symmetry_Mode_Atoms& g);

// ---- propagation vectors (dialog 170) and micro-absorption (dialog 132)

struct Propagation_Vectors {
  bool minus_k = false;                         // "-k is added to the list"
  std::vector<std::array<Grid_Value, 3>> rows;  // kx, ky, kz of the vectors shown
};
Propagation_Vectors fill_propagation_vectors(int phase);
std::string store_propagation_vectors(int phase, const Propagation_Vectors& g);

struct Microabsorption {
  bool active = false;
  std::array<Grid_Value, 3> p{};  // P0, Cp, Tau
};
inline constexpr int slot_p0 = 10;  // P0, Cp, Tau in global slots 10 to 12
Microabsorption fill_microabsorption(int pattern);
std::string store_microabsorption(int pattern, const Microabsorption& g);

// ---- magnetic phases (dialogs 178, 183, 185, 189)

// The options of dialogs 185 and 189: "Isotropic", "Magnetic",
// "Anisotropic", "Mag + Aniso", "Form Factor", "Biso -> BAniso".
int magnetic_option_of(int n_t);
int magnetic_n_t_of(int option);  // "Biso -> BAniso" carries -2, as in dialog 174

struct Magnetic_Atoms {
  int kind = 1;  // |Jbt|: 1, 5, 10 or 15
  std::vector<Atom_Row> atoms;
};
Magnetic_Atoms fill_magnetic_atoms(int phase);
// The rows of the secondary grids: atoms (from 0) with a magnetic row,
// with a thermal row, and the (atom, wave) of each wave row.
std::vector<int> magnetic_grid_atoms(const Magnetic_Atoms& g);
std::vector<int> magnetic_thermal_atoms(const Magnetic_Atoms& g);
std::vector<std::pair<int, int>> wave_grid_rows(const Magnetic_Atoms& g);
std::string store_magnetic_atoms(int phase, const Magnetic_Atoms& g);
// The first propagation vector an atom row of a phase of kind |Jbt| names
// beyond the vectors of a phase that lists `listed` (their opposites after
// them when minus_k), as the reader refuses it: by its Vek when it carries
// a moment (every atom of |Jbt| 1, those of 10 and 15 but with N_t 0 or
// 2), by the Dvek of a wave it carries (Dep not 0). The name of what names
// it ("Prog. Vec. 2 of atom Co3 names vector 2"); "" when all fit.
std::string vector_beyond(int kind, const Atom_Row& r, int listed, bool minus_k);
// "vectors 1 .. n", or "none".
std::string vectors_phrase(int vectors);

// ---- entry routines, for the refinement-information dialog

// Runs the atom dialog of the phase's kind (nothing for |Jbt| 3, 7 to 9,
// 11 to 14, 16 and above) and makes dialog 104 current again.
void open_atom_grid(int phase);
void edit_propagation_vectors(int phase);
void edit_microabsorption(int pattern);

}  // namespace dossel
