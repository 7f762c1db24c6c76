// State of the phase-per-pattern blocks (profile, scale, cell, extra, orientation, asymmetry lines),
// filled by the control-file reader and written back by its writer.
#pragma once

#include "refinement/global_state.h"

namespace tessaro {

struct Phase_Pattern_State {
  // -- fields added by other sections --
};

inline Phase_Pattern_State phase_pattern_state;

// Back to the starting state (called by init_global_state).
inline void reset_phase_pattern_state() { phase_pattern_state = Phase_Pattern_State{}; }

}  // namespace tessaro
