// State of the atom lists (nuclear, rigid bodies, form factors, modes, magnetic, modulated),
// filled by the control-file reader and written back by its writer.
#pragma once

#include "refinement/global_state.h"

namespace tessaro {

struct Atom_State {
  // -- fields added by other sections --

  // -- magnetic and modulated atom fields --
};

inline Atom_State atom_state;

// Back to the starting state (called by init_global_state).
inline void reset_atom_state() { atom_state = Atom_State{}; }

}  // namespace tessaro
