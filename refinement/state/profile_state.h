// State of the profile calculation shared by the point sums, the peak
// functions, the reflection windows, the background and the writers of
// calculated profiles: the peak being evaluated (peak_state), the shape
// values and Pearson VII constants of each phase in each pattern, the
// numerical peak table, the background flags, the sweep counters of the
// cycle driver, and the inputs of the profile code read from the
// control-file blocks.
//
// Indices follow the shared blocks: pattern p at [p - 1], phase f at
// [f - 1], tables [phase - 1][pattern - 1].
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"

namespace tessaro {

// Inputs and side results of one peak evaluation. The caller fills the
// inputs for the current reflection and point; profile_function_value
// writes dlog_dx and, for the axial-divergence shapes, d_pos .. d_dl.
// Each thread of a parallel point sweep has its own (thread_local), as it
// has its own shape values and sweep window below; the sweep starts every
// block from the calling thread's values and leaves the calling thread
// with those of the last point, as a sweep on one thread would.
struct Peak_State {
  std::int32_t iph = 0;  // current phase (1 .. 16)
  std::int32_t reflection = 0;  // current reflection (its kept nodes), 0: none
  bool asym_on = false;  // the reflection lies at or below AsyLim
  bool hps_on = false;   // sum-and-difference form of the axial-divergence pair
  float delta = 0.0f;    // abscissa of the point minus corrected peak position
  float fwhm = 0.0f;     // FWHM (low-angle side of the split pseudo-Voigt)
  float fwhm_right = 0.0f;
  float dlog_dx = 0.0f;                          // -(1/Omega) dOmega/dX, X = (delta/fwhm)^2
  float wt_a = 0.0f, wt_m = 0.0f, split = 0.0f;  // three-component pseudo-Voigt
  float sl = 0.0f, dl = 0.0f;                    // S/L and D/L
  float x_point = 0.0f, x_peak = 0.0f;
  float d_pos = 0.0f, d_fwhm = 0.0f, d_eta = 0.0f, d_sl = 0.0f, d_dl = 0.0f;
  float tof_alpha = 0.0f, tof_beta = 0.0f, tof_fwhm = 0.0f, tof_eta = 0.0f;
  float tof_extra = 0.0f, tof_d = 0.0f;
};
inline thread_local Peak_State peak_state;

// Shape values of each phase in each pattern ((phase)(pattern)):
// shape1 the mixing eta (left eta of the split pseudo-Voigt, exponent m of
// a Pearson VII), shape2 the right eta of the split pseudo-Voigt, and the
// seven Pearson VII constants.
template <class T>
using Per_Phase_Pattern = Per_Phase<Per_Pattern<T>>;
struct Profile_Shapes {
  Per_Phase_Pattern<float> shape1{}, shape2{};
  Per_Phase_Pattern<float> pv7_w{}, pv7_dlnw{}, pv7_c1{}, pv7_4mw2{}, pv7_dlnc{}, pv7_4w2{}, pv7_norm{};
};
inline thread_local Profile_Shapes profile_shapes;

// A numerical peak shape (profile code 8): n_t values of t = delta/H in
// ascending order and, for each of n_pos ascending peak positions, one
// column of profile values on that grid (value(i, b) at
// values[(i - 1) + n_t * (b - 1)]).
struct Numerical_Profile {
  std::int32_t n_t = 0, n_pos = 0;
  std::vector<float> t, positions, values;
  float value(int i, int b) const { return values[static_cast<std::size_t>(i - 1 + n_t * (b - 1))]; }
};
inline Per_Pattern<Numerical_Profile> numerical_profiles;

// Background flags of each pattern, set by the cycle driver at the start
// of its call (set_background_flags). Whether background point heights are
// refined is control_file_head.background_refined.
struct Background_Flags {
  Per_Pattern<bool> bg_recompute{};
  Per_Pattern<bool> bg_file_transformed{};
};
inline Background_Flags background_flags;

// The point sweep of the cycle driver: first and last reflection of the
// current point, points swept and points with a Bragg contribution.
struct Sweep_State {
  Per_Pattern<std::int32_t> sweep_first{}, sweep_last{}, n_swept{}, n_bragg{};
};
inline thread_local Sweep_State sweep_state;

// Inputs of the profile code not yet held by the control-file blocks.
struct Profile_Inputs {
  Per_Pattern<float> count_factor = [] {
    Per_Pattern<float> a{};
    a.fill(1.0f);
    return a;
  }();
  // The propagation vectors and their refined-parameter numbers are
  // propagation_vectors (global_state.h).
};
inline Profile_Inputs profile_inputs;

// Inputs the profile code reads from the control-file blocks, as they stand
// (the cycle results change them between cycles).
// The second wavelength of pattern p has its own U, V, W (slots 43-45).
inline bool lambda2_uvw(int p) { return control_file_head.ratio_negative(p) == 1; }
// Quadratic position coefficient of a time-of-flight or energy pattern: the
// control file's Dtt2 plus the resolution file's.
inline float d2_total(int p) { return pattern_blocks.dtt2_total(p); }
// The resolution file's zero of a time-of-flight or energy pattern, added to
// Zero: the instrument's zero is part of the position (En = Zero + Zero_i +
// Dtt1 s + Dtt2 s^2, and its time-of-flight twin), as the reflection lists'
// window and the profile file's header take it.
inline float d2_zero(int p) {
  const int uni = pattern_control.uni(p);
  return uni == 1 || uni == 2 ? pattern_blocks.zero_i(p) : 0.0f;
}
// hkl-dependent shift model of a phase (0: none).
inline int shift_model(int phase) { return phase_model_state.mods(phase); }
// The shift coefficients in slots 64-84 move the peak: every model but
// Shift1's own (1, -1 and 2).
inline bool shift_terms_flag(int phase) {
  const int m = shift_model(phase);
  return m != 0 && m != 1 && m != -1 && m != 2;
}

// Back to the starting state.
void reset_profile_state();

}  // namespace tessaro
