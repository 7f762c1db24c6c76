// State of the shifts, strain, size, TLS, special reflections, propagation vectors,
// filled by the control-file reader and written back by its writer.
#pragma once

#include "refinement/global_state.h"

namespace tessaro {

struct Phase_Model_State {
  // -- fields added by other sections --
};

inline Phase_Model_State phase_model_state;

// Back to the starting state (called by init_global_state).
inline void reset_phase_model_state() { phase_model_state = Phase_Model_State{}; }

}  // namespace tessaro
