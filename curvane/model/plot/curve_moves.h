// The moves of the curves that the shift, offset, zero-shift and pseudo-3-D
// dialogs make in place: the shift between successive curves, the offset
// of one pattern and the angular zero shift of a 2theta value.
#pragma once

#include <string_view>

namespace curvane {

// For the curves k = 2 .. Npat + sup, a multiplier growing by 1 at every
// curve (drawn or not): multiplier * s added to every X (axis "X") or Y
// (axis "Y") of curve k when it is drawn; another axis changes nothing.
void shift_calc(std::string_view axis, float s);
// v added to every X or Y of pattern k.
void offset_calc(std::string_view axis, float v, int k);
// GLB1 + GLB8 cos(theta) + GLB9 sin(2 theta) at 2theta in degrees.
float decalage_angulaire(float two_theta);

}  // namespace curvane
