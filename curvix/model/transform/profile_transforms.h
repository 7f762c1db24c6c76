// The profile transformations on the store: offset, scaling of x and y,
// the shift staircase and the normalisation to one monitor (the dialogs
// that ask for their values are the screens', screens/transform/).
#pragma once

#include <cstdint>

namespace crv {

// The changes on slot k: x and y moved by dx and dy (limits and excluded
// regions with them); x or y taken to m·v + c (limits, and in x the
// excluded regions, with them).
void offset_profile(int32_t k, float dx, float dy);
void scale_profile_x(int32_t k, float m, float c);
void scale_profile_y(int32_t k, float m, float c);
// The factor and constant that keep the reference F and take the present
// value D to the new value E; false (m and c untouched) when D equals F.
bool scaling_coefficients(float f, float d, float e, float& m, float& c);
// Profile i moved by (i - 1) times the change of step from the last one;
// the limits from the points; the step kept as the last one.
void shift_profiles(float sx, float sy);
// Every profile's intensities times monitor / its own monitor; the
// limits of y from the points.
void normalize_profiles(float monitor);

}  // namespace crv
