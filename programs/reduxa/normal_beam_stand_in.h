// The scattering vector of a normal-beam diffractometer in the laboratory
// frame, until the library's single-crystal geometry provides
// normal_beam_z4 itself: z4 = (sin gamma cos nu, cos gamma cos nu - 1,
// sin nu) / wavelength, gamma the detector angle in the horizontal plane and
// nu the one out of it (degrees). A zero wavelength is not checked. When the
// library routine arrives, z1_normal_beam calls it and this file goes.
#pragma once

#include "library/math/math_general.h"
#include "platform/runtime/array.h"

namespace reduxa_geometry {

inline void normal_beam_z4(float wavelength, float gamma, float nu, rt::Vec3<float>& z4) {
  using namespace klvr_math_general;
  z4(1) = sind_sp(gamma) * cosd_sp(nu) / wavelength;
  z4(2) = (cosd_sp(gamma) * cosd_sp(nu) - 1.0f) / wavelength;
  z4(3) = sind_sp(nu) / wavelength;
}

}  // namespace reduxa_geometry
