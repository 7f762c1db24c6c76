// The time-of-flight calibration's inversion and the placement of a
// refinement profile's difference curve and reflection marks.
#pragma once

#include <string_view>

// The shifts and offsets between curves and the zero shift are the plot
// dialogs' (shift_calc, offset_calc, decalage_angulaire).
#include "curvane/model/plot/curve_moves.h"

namespace curvane {

// t = GLB8·d and d for a time of flight (microseconds): 0 and 0 below 0.1
// or when the calibration has no real root there.
struct tof_d_t {
  float t = 0.0f, d = 0.0f;
};
tof_d_t calcul_tof(float tof);

// Hangs the difference curve (curve 3) and the reflection marks (curve 4)
// under the observed and calculated curves visible in the X window. With
// no visible point of curves 1 and 2 the previous placement stays.
void position_y3y4();

}  // namespace curvane
