// The atom dialogs among themselves: the routine of each dialog, and the
// atoms part (atoms grid with its thermal-factor choice and the
// anisotropic / form-factor grid) that the nuclear and the symmetry-mode
// dialogs share.
#pragma once

#include <vector>

#include "dossel/model/atom_grids.h"

namespace dossel {

void edit_nuclear_atoms(int phase);
void edit_rigid_body_atoms(int phase);
void edit_symmetry_mode_atoms(int phase);
// Dialogs 178, 183, 185 and 189 by |Jbt| 1, 5, 10 and 15.
void edit_magnetic_atom_dialog(int phase);

class Atoms_Part {
 public:
  Atoms_Part(int phase, int atoms_grid, int thermal_grid);
  const Nuclear_Atoms& model() const { return model_; }
  // Spin 1356 and the two grids from the model.
  void fill();
  // Spin 1356 changed: rows added cleared or taken away, the thermal grid
  // resized.
  void number_changed();
  // A thermal-factor choice changed: the B cells, the thermal grid laid out
  // again from the model; true when the number of "SASH" atoms changed.
  bool choice_changed();
  // Refine Positions, Refine B_iso, Refine B_aniso and Fix All.
  void mark(int button);
  // The rows shown, each from the atom of its row (a new row cleared).
  std::vector<Atom_Row> read() const;
  int rows() const;

 private:
  struct Counts {
    int anisotropic = 0, form_factor = 0, sash = 0;
  };
  const Atom_Row* stored(int r) const;
  void fill_row(int r, const Atom_Row& a);
  void lock_b_cell(int r, bool anisotropic);
  void count_options();
  void lay_out_thermal();

  int phase_;
  int atoms_, thermal_;
  Nuclear_Atoms model_;
  Counts counts_, remembered_;
};

}  // namespace dossel
