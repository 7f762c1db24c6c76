// The one list of atoms that all phases share (phase 1's atoms first), as
// the atom grids change it: a phase's atoms replaced by another number of
// atoms, the atoms of the later phases moved behind them, and the
// form-factor objects that "SASH" and multipolar atoms name by Spc
// numbered again in atom order, as the control-file reader and writer
// number them.
//
// Every per-atom field of the state moves (the tables of
// refinement/count_changes/slot_tables.h), so an atom keeps its whole
// record when it changes place.
#pragma once

#include <string>
#include <vector>

#include "refinement/state/atom_state.h"

namespace dossel {

// Atoms of the phases before phase (the index of its first atom is one more).
int first_atom(int phase);
// Atoms of all phases 1 .. Nph.
int total_atoms();

// Makes phase hold n atoms, its first min(Nat, n) atoms staying where
// they are and the new ones cleared; the atoms of later phases move with
// the end of the phase, and Nat of the phase becomes n. Refused (false,
// with message naming the count) when all phases together would hold more
// than 830 atoms; the model is then untouched. A caller that puts atom
// records back itself passes renumber false and numbers the objects after.
bool resize_phase_atoms(int phase, int n, std::string& message, bool renumber = true);

// The whole records of atoms first .. first + count - 1 (1-based), taken out
// of the model; put back by put_atoms at any place.
class Atom_Records {
 public:
  Atom_Records() = default;
  Atom_Records(int first, int count);
  int count() const { return count_; }
  // Record k (1-based) of this set into atom a of the model; k 0 clears it.
  void put(int k, int a) const;

 private:
  int count_ = 0;
  std::vector<std::vector<unsigned char>> fields_;  // per field, count records
};

// The form-factor objects numbered again in atom order. The "SASH" atoms of
// phase take their records from phase_sash, in order (a missing one gets a
// cleared record); every other atom keeps the object its Spc names. False
// with a message when the objects would be more than the model holds.
bool renumber_form_factor_objects(int phase, const std::vector<tessaro::Sash_Object>& phase_sash, std::string& message);
// The records of the "SASH" atoms of phase, in atom order.
std::vector<tessaro::Sash_Object> phase_sash_records(int phase);
// Whether atom a of phase holds a "SASH" record (type SASH, N_t 4 or 5,
// not in a modulated phase), as the reader takes it.
bool holds_sash_record(int a, int phase);

}  // namespace dossel
