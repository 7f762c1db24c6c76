// The state the command files set beside curvane_params: the X range and
// step of the pattern a FILE line read (the pattern exports write over it)
// and the copper K-alpha wavelengths a WAVE line falls back to.
#pragma once

#include <array>

#include "curvane/model/exports/exports.h"  // Theta_ini, Theta_fin, Theta_step

namespace curvane {

inline constexpr std::array<float, 2> wave_cu_Ka{1.54060f, 1.54439f};

}  // namespace curvane
