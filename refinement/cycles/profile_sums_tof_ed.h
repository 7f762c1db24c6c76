// The time-of-flight and energy-dispersive members of the profile
// calculation: the quantities of one reflection and the point sums.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"

namespace tessaro {

// The stop of a run whose back-to-back exponential or moderator peak
// (profile npr 9, 10 or 13) of reflection hkl of a phase, at time of flight
// position, has a rise or decay constant alpha, beta that is not above zero
// (or not a number): the constants and the reflection go to the listing and
// the run ends. Nothing for sound constants or another profile.
void stop_on_unsound_constants(int npr, int phase, const rt::Vec3<std::int32_t>& hkl, float position, float alpha,
                               float beta);

// The two branches of the thermal/epithermal law (profile 10) at d of
// the phase in pattern p, each with the resolution file's values: the
// epithermal and thermal positions zero + dtt1 d and ztherm + dtt1t d -
// dtt2t / d, and the reciprocals of alpha and beta on each branch
// (alph0 + alph1 d, alph0t - alph1t / d; the same for beta). A reflection's
// position is n tof_e + (1 - n) tof_t, its alpha 1 / (n alpha_e + (1 - n)
// alpha_t), beta alike.
struct Tof_Cross_Over_Branches {
  float tof_e = 0.0f, tof_t = 0.0f, alpha_e = 0.0f, alpha_t = 0.0f, beta_e = 0.0f, beta_t = 0.0f;
};
Tof_Cross_Over_Branches tof_cross_over_branches(int phase, int p, float d);

// Position (time of flight), Gaussian variance, Lorentzian width, total
// FWHM and eta, rise and decay constants, squared structure factor and
// derivative row of reflection i of time-of-flight pattern p. The flags
// are only ever set.
void reflection_quantities_tof(int i, int p, bool& gauss_negative, bool& lorentz_negative);
// The same for reflection i of energy-dispersive pattern p (position in
// energy).
void reflection_quantities_ed(int i, int p, bool& gauss_negative, bool& lorentz_negative);

// Bragg intensity and derivatives at point i (abscissa x) of a
// time-of-flight pattern p, closed by the point tail. A phase whose
// profile code has no time-of-flight shape adds nothing.
void profile_sum_tof(int& i, int p, float x);
// The same for an energy-dispersive pattern (abscissa in keV).
void profile_sum_ed(int& i, int p, float x);

}  // namespace tessaro
