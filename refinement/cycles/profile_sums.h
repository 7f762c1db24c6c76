// The profile calculation of a pattern: the reflections reaching each
// point, the background of each cycle, the quantities of one reflection of
// a constant-wavelength pattern, the peak functions, the constant-wavelength
// point sum with its derivative rules, the background at a point and the
// point tail shared by every point sum.
#pragma once

#include <cstdint>

#include "refinement/state/profile_state.h"

namespace tessaro {

// ---- reflections reaching each point ----

// Orders the reflections of pattern p (m points) by position and writes
// KR(i, p) = first + MaxREFLX * last for every point, with the listings and
// the checks that end the run (peak overlap, no reflection, asymmetry,
// preferred orientation). A MaxREFLX whose packing does not fit 32 bits
// ends the run naming the limit.
void order_point_reflections(int p, int m);
// Largest MaxREFLX for which first + MaxREFLX * last fits 32 bits.
inline constexpr std::int32_t max_packed_reflections = 46340;

// ---- background ----

// Sets bg_recompute and bg_file_transformed of pattern p from its
// background type (the cycle driver, at the start of its call).
void set_background_flags(int p);
// Recomputes BK(., p) from the current background parameters when
// bg_recompute(p) (the cycle driver, every cycle; it zeroes n_swept and
// n_bragg itself).
void background_cycle(int p);
// The background value at point i of pattern p (a background read from a
// file is transformed by its coefficients).
float background_at_point(int i, int p);

// Interpolation cursor of one point sum over refined background points:
// the point it last handled and the current interval, per pattern.
struct Background_Cursor {
  Per_Pattern<std::int32_t> i_last = [] {
    Per_Pattern<std::int32_t> a{};
    a.fill(1);
    return a;
  }();
  Per_Pattern<std::int32_t> j = i_last;
};
// Closes point i of pattern p: background derivatives into DERIV, YC(i, p)
// = yc and, in a refinement, the weight and the point's terms of VX and
// RJAC.
void point_tail(int i, int p, float x, float yc, Background_Cursor& cursor);

// ---- reflection quantities, constant wavelength ----

// Position, widths, squared structure factor, corrections and derivative
// row of reflection i of pattern p. The flags are only ever set.
void reflection_quantities_cw(int i, int p, bool& gauss_negative, bool& lorentz_negative);
// Points the reflection builders' structure-factor hook at the nuclear
// kernel.
void install_structure_factor_hook();

// ---- peak functions ----

// Value of the normalised peak of profile code `code` at X = (delta/H)^2
// for phase peak_state.iph of pattern p; writes peak_state.dlog_dx (and the
// derivative fields for codes 7 and 12). x_peak is read by code 8 only.
float profile_function_value(int p, int code, float x2, float x_peak);
// The seven Pearson VII constants of phase peak_state.iph in pattern p from
// its shape1 value m (m < 0.6 ends the run).
void pearson_vii_profile(int p);
// Derivative of the three-component pseudo-Voigt with respect to eta (1),
// a (2), m (3) or the split (4); any other selector leaves result.
void three_component_derivative(int p, int selector, float& result);
// fa = 2z exp(-z^2), fb = fa (4z^2 - 3).
void asymmetry_functions(float z, float& fa, float& fb);

// ---- constant-wavelength point sum ----

// Bragg intensity and derivatives at point i (abscissa x) of pattern p and
// the point's terms of the normal equations. i is not advanced.
void profile_sum_cw(int& i, int p, float x);
// Derivative rules of the Thompson-Cox-Hastings shape with axial
// divergence (profile code 7), added into DERIV; returns asym_on as 0/1.
// size_off: the size rule does not apply. The cell and propagation-vector
// rows of a 2theta pattern carry twice the position factor and take half
// of it here.
int tch_derivative_rules(int p, int k, int s, int c, float ck, float omega, float fa, float fb, float a, bool size_off);
// Derivative rules of the pseudo-Voigt with axial divergence (code 12).
int pv_fcj_derivative_rules(int p, int s, int c, float ck, float omega, float fa, float fb, float psum, float a);

}  // namespace tessaro
