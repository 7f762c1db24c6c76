// The state the command files set beside curvane_params (which holds the
// X range and step of the pattern a FILE line read, Theta_ini, Theta_fin
// and Theta_step, that the pattern exports write over): the copper K-alpha
// wavelengths a WAVE line falls back to, and whether there is a display.
#pragma once

#include <array>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

inline constexpr std::array<float, 2> wave_cu_Ka{1.54060f, 1.54439f};

// The command file runs on a machine without a display (its drawings are
// made offscreen): a PLOT line has no screen to hand the plot over on.
inline bool no_display = false;

// The last command file stopped before its end at a line that could not
// be run (or could not be opened): the program ends with status 1.
inline bool command_file_stopped = false;

}  // namespace curvane
