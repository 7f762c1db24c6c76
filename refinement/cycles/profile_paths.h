// The optimised profile paths of constant-wavelength patterns: the fast
// path of single-kind nuclear patterns (calculation modes 1 and 5) and the
// Thompson-Cox-Hastings path of modes 10 and above. Each prepares one
// reflection (position, widths, intensity and the point-independent
// derivative row in the ring buffers) and sums the reflections that reach
// one point, closing the point through the shared point tail. The steps the
// two take alike are in profile_path_steps.h.
#pragma once

#include "platform/runtime/array.h"

namespace tessaro {

// ---- fast path (modes 1 and 5; profile codes 5, 7 and 12) ----

// Prepares reflection k of pattern p; the flags are only ever set.
void reflection_setup_simple(int k, int p, bool& gauss_negative, bool& lorentz_negative);
// Calculated count, derivatives and normal-equation terms at point i
// (abscissa t) of pattern p. i is not advanced.
void point_profile_simple(int& i, int p, float t);
// Profile value at squared distance x for the current phase with the eta
// last stored for it in pattern p, and H, S/L, D/L of the peak state
// (code 5, 7 or 12; any other code ends the run).
float point_profile_value(int p, int code, float x);
// Squared structure-factor modulus of reflection k of a nuclear phase at
// the real indices h with (sin theta / lambda)^2 = ss, adding the atom
// derivatives to DERIV.
float nuclear_intensity_simple(int p, int k, int phase, const rt::Vec3<float>& h, float ss);

// ---- pseudo-Voigt path (modes 10 and above; profile code 7) ----

void reflection_setup_pv(int k, int p, bool& gauss_negative, bool& lorentz_negative);
void point_profile_pv(int& i, int p, float t);

}  // namespace tessaro
