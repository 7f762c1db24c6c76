// Shifts and offsets between curves, the constant-wavelength zero shift,
// the time-of-flight calibration's inversion and the placement of a
// refinement profile's difference curve and reflection marks.
#pragma once

#include <string_view>

namespace curvane {

// Curves 2 .. Npat + sup that are shown move by (i - 1)·step along axis
// "X" or "Y" (a hidden curve keeps its place in the staircase); any other
// axis changes nothing.
void shift_calc(std::string_view axis, float step);
// Every point of curve i moves by value along "X" or "Y", shown or not.
void offset_calc(std::string_view axis, float value, int i);
// GLB1 + GLB8·cos(theta) + GLB9·sin(2theta) at 2theta (degrees).
float decalage_angulaire(float twotheta);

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
