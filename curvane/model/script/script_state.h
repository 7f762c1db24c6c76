// The state the command files set beside curvane_params: the X range and
// step of the pattern a FILE line read (the pattern exports write over it)
// and the copper K-alpha wavelengths a WAVE line falls back to.
#pragma once

#include <array>

namespace curvane {

inline float Theta_ini = 0.0f, Theta_fin = 0.0f, Theta_step = 0.0f;
inline constexpr std::array<float, 2> wave_cu_Ka{1.54060f, 1.54439f};

}  // namespace curvane
