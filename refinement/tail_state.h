// State of the tail of the control file (limits, search settings, single crystal, restraints, plot ranges),
// filled by the control-file reader and written back by its writer.
#pragma once

#include "refinement/global_state.h"

namespace tessaro {

struct Tail_State {
  // -- fields added by other sections --
};

inline Tail_State tail_state;

// Back to the starting state (called by init_global_state).
inline void reset_tail_state() { tail_state = Tail_State{}; }

}  // namespace tessaro
