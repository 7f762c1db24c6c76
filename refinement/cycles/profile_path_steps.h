// The steps the fast and the pseudo-Voigt profile paths take alike: a
// reflection's start and its angles, the rows of its intensity, widths,
// asymmetry and position; and, at a point, what the sum reads once, where
// each reflection's peak lies and its asymmetry factor. Each path keeps its
// widths, its kernels and the profile and derivative rules of its codes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/reflection_start.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

// ---- a reflection ----

struct Path_Reflection {
  Reflection_Start r;
  float lambda = 0.0f, sin2 = 0.0f;
  Cw_Angles a{};
  int su = 3;  // first slot of U V W (43 for the second wavelength's own)
};

// The shared start (satellites moved or not) and the angles of reflection
// k of pattern p, with 1/d in REFS(4); false (DERIV cleared) when it is not
// of a contributing phase or lies beyond 2theta = 180 degrees.
bool start_path_reflection(int k, int p, bool satellites, Path_Reflection& pr);
// FF = c, then c with its preferred orientation (CORR written); false when
// nothing is refined (no rows to write).
bool path_intensity(const Path_Reflection& pr, int k, int p, float& c);
// The rows of the metric coefficients; returns their common factor, the
// derivative of the position by 1/d^2 times c (a satellite's rows take it).
float path_cell_rows(const Path_Reflection& pr, float c);
// The rows of U V W and IG (the squared Gaussian width).
void path_width_rows(const Path_Reflection& pr, float c);
// The rows of the four asymmetry parameters and S_L, D_L (below AsyLim).
void path_asymmetry_rows(const Path_Reflection& pr, float c);
// The rows of zero, displacement, transparency and wavelength, and the row
// kept in the reflection's slot.
void path_position_rows(const Path_Reflection& pr, int p, float c);

// ---- a point ----

// What a point sum reads once per point; DERIV(1 .. n_refined) cleared and
// the point stored in the peak state.
struct Path_Point {
  int n_refined, first, last;
  bool derivatives, cos2;
  float wdt2, zero, sycos, sysin;
};
inline Path_Point start_path_point(int p, float t) {
  Peak_State& ps = peak_state;
  Path_Point pt{};
  pt.n_refined = run_control.nref_par;
  for (int j = 1; j <= pt.n_refined; ++j) deriv(j) = 0.0f;
  ps.x_point = t;
  ps.hps_on = false;
  pt.first = sweep_state.sweep_first(p);
  pt.last = sweep_state.sweep_last(p);
  pt.derivatives = std::abs(pattern_control.job(p)) <= 1 && pt.n_refined > 0;
  pt.wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  pt.zero = pattern_parameters.value(1, p);
  pt.sycos = pattern_parameters.value(2, p);
  pt.sysin = pattern_parameters.value(3, p);
  pt.cos2 = reflection_patterns.displacement_model(p) != 0;
  return pt;
}

// Reflection k at the point t: its peak with zero, displacement and
// transparency, stored in the peak state with its phase, asymmetry switch,
// FWHM and S_L, D_L.
struct Path_Peak {
  int phase, s;  // s: the reflection's ring slot
  float xk, h, peak, delta;
};
inline Path_Peak path_peak(const Path_Point& pt, int k, int p, float t) {
  constexpr float rad = 0.017453292f;
  Peak_State& ps = peak_state;
  Path_Peak pk{};
  const std::int32_t word = irefs(k, p);
  const int q = word / 134217728;
  pk.phase = q >= 0 ? q : 8 - q;
  ps.iph = pk.phase;
  pk.s = ring_slot(k);
  pk.xk = refs_at(k, 2, p);
  pk.h = refs_at(k, 1, p);
  ps.asym_on = pk.xk <= pattern_control.asylim(p);
  ps.fwhm = pk.h;
  const float c1 = pt.cos2 ? std::cos(pk.xk * rad) : std::cos(0.5f * pk.xk * rad);
  pk.peak = pk.xk + pt.zero + pt.sycos * c1 + pt.sysin * std::sin(pk.xk * rad);
  ps.x_peak = pk.peak;
  pk.delta = t - pk.peak;
  ps.delta = pk.delta;
  ps.sl = sl_i(k, p) + phase_pattern_parameters.value(pk.phase, 41, p);
  ps.dl = dl_i(k, p) + phase_pattern_parameters.value(pk.phase, 42, p);
  return pk;
}

// The asymmetry factor a = 1 - psum of the peak (1 above AsyLim) with the
// asymmetry functions fa, fb at (t - peak) / H.
struct Path_Asymmetry {
  float a = 1.0f, fa = 0.0f, fb = 0.0f, psum = 0.0f;
};
inline Path_Asymmetry path_asymmetry(int p, const Path_Peak& pk) {
  Path_Asymmetry as;
  if (!peak_state.asym_on) return as;
  const auto pp = [&](int slot) { return phase_pattern_parameters.value(pk.phase, slot, p); };
  asymmetry_functions(pk.delta / pk.h, as.fa, as.fb);
  as.psum = (pp(14) * as.fa + pp(35) * as.fb) / tann(pk.s) + (pp(36) * as.fa + pp(37) * as.fb) / tann2(pk.s);
  as.a = 1.0f - as.psum;
  if (as.a <= 0.0f) as.a = 1.0e-4f;
  return as;
}

}  // namespace tessaro
