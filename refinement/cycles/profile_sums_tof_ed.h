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
