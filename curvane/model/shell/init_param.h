// The initial state of Curvane and its reset: init_param sets the state of
// a fresh start (no pattern loaded, the X space 2theta, the per-pattern
// defaults), definition_couleurs makes the curve features read from the
// settings the working ones, and reset_state is the model's part of the
// full reset (the last-folder file written, the arrays rebuilt at the
// settings' dimensions, the start-up steps of state, settings and
// colours run again). The windows' part of the reset is the screens'
// (reinitialisation), which writes curvane.dir first.
#pragma once

namespace curvane {

int init_param();
int definition_couleurs();
// Steps of the reset after the windows are closed and the plot cleared:
// the profile fit's values and codes zeroed, the arrays freed and allocated at the dimensions now in the settings
// file, init_param, the settings, the colours.
void reset_state();

}  // namespace curvane
