// The store that every atom grid's OK ends in: the phase's atoms replaced
// by the rows of the grid, each row starting from the whole record of the
// atom it was filled from and taking the fields the dialog shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dossel/model/atom_grids.h"

namespace dossel {

enum Atom_Fields : unsigned {
  field_n_t = 1,
  field_spc = 2,
  field_mag_vek = 4,
  field_waves = 8,  // Nki, Dep and Dvek
};

// Which slots of a row the dialog shows (and stores).
using Shown_Slots = std::function<bool(const Atom_Row&, int slot)>;

// Whether every row has a label and a type and every shown value of the
// rows holds a number; else the first cell that holds nothing into
// undefined, when given (an atom line without its label or type is one
// the control-file reader refuses).
bool rows_defined(const std::vector<Atom_Row>& rows, const Shown_Slots& shown, Grid_Value* undefined = nullptr);

// Whether every integer cell of the rows held a whole number; else the
// first that did not into undefined, when given.
bool integers_read(const std::vector<Atom_Row>& rows, Grid_Value* undefined = nullptr);

// The rows into the phase (resized through the atom-list service); the
// phase's "SASH" atoms take the records of sash in order, or keep their
// own when sash is null. False with the message on a refusal, the model
// then untouched.
bool store_atom_rows(int phase, const std::vector<Atom_Row>& rows, unsigned fields, const Shown_Slots& shown,
                     const std::vector<tessaro::Sash_Object>* sash, std::string& message);

// What the last store of rows removed with the atoms it deleted (the
// restraints naming them, the limits and linear-restraint terms of the
// parameters only they refined), in words; blank when nothing. Taken once.
std::string take_deletion_notice();

// Bond-valence phase: Jdi 3 or 4 with "BVS" on the distance line.
bool bond_valence_phase(int phase);

}  // namespace dossel
