// The entry routines of the atom, propagation-vector and micro-absorption
// dialogs, called from the refinement-information dialog.
#include <cstdlib>

#include "dossel/atom_grids.h"
#include "refinement/state/global_state.h"

namespace dossel {

void open_atom_grid(int phase) {
  if (phase < 1 || phase > tessaro::run_control.nph) return;
}

void edit_propagation_vectors(int) {}
void edit_microabsorption(int) {}

}  // namespace dossel
