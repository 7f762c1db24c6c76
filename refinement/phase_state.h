// State of the phase header, COMMANDS, control lines, symmetry, soft constraints,
// filled by the control-file reader and written back by its writer.
#pragma once

#include "refinement/global_state.h"

namespace tessaro {

struct Phase_State {
  // -- fields added by other sections --
};

inline Phase_State phase_state;

// Back to the starting state (called by init_global_state).
inline void reset_phase_state() { phase_state = Phase_State{}; }

}  // namespace tessaro
