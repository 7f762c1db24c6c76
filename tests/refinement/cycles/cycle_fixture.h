// The set-up shared by the tests of the profile paths: one reflection (200
// of a profile-matched cubic phase, a = 5.64 A, phase 1, wavelength 1) that
// reaches every point of a pattern of evenly spaced points, the profile
// values of the constant-wavelength tests, and the comparison of a rule's
// derivatives with central differences of the profile.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "refinement/cycles/profile_sums.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"

namespace cycle_fixture {

// Slot `slot` of phase 1 in pattern 1.
inline float& pp(int slot) { return tessaro::phase_pattern_parameters.value(1, slot, 1); }

// A fresh run of one pattern of kind `uni` (profile refinement, unit
// weights) with n points x0 + step (i - 1) of unit variance, and the one
// reflection with squared structure factor `intensity`, unit Lorentz factor
// and unit scale, the only reflection of every point's window.
inline void one_reflection_pattern(int uni, int n, float x0, float step, float intensity) {
  using namespace tessaro;
  reflections_test::start_run(1, 20, 400);
  reset_profile_state();
  run_dimensions.maxoverl = 8;
  pattern_control.uni(1) = uni;
  pattern_control.job(1) = 0;
  pattern_control.iwg(1) = 0;
  control_file_head.w_pat(1) = 1.0f;
  pattern_input.npts(1) = n;
  for (int i = 1; i <= n; ++i) {
    txv(i, 1) = x0 + step * static_cast<float>(i - 1);
    var(i, 1) = 1.0f;
  }
  phase_control.jbt(1) = 2;  // profile matching: the intensity held in FF
  phase_control.ph_contr(1)(1) = 1;
  phase_control.nat(1) = 0;
  const float a = 1.0f / (5.64f * 5.64f);
  for (int s = 6; s <= 8; ++s) pp(s) = a;
  pp(1) = 1.0f;                                              // scale
  irefs(1, 1) = (9 << 24) | (130 << 16) | (128 << 8) | 128;  // 2 0 0, phase 1, wavelength 1
  refs_at(1, 3, 1) = 1.0f;
  ff(1, 1) = intensity;
  sweep_state.sweep_first(1) = 1;
  sweep_state.sweep_last(1) = 1;
}

// Cu K-alpha1, a window of 30 widths and the widths and shape of the
// constant-wavelength tests: U V W, eta0, Y and the axial-divergence pair.
inline void cw_profile() {
  using namespace tessaro;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.wdt(1) = 30.0f;
  pp(3) = 0.02f;   // U
  pp(4) = -0.01f;  // V
  pp(5) = 0.01f;   // W
  pp(17) = 0.4f;   // eta0
  pp(16) = 0.03f;  // Y
  pp(41) = 0.03f;  // S/L
  pp(42) = 0.02f;  // D/L
}

struct Difference {
  double worst = 0.0;    // largest |analytic - numeric| over the points
  double largest = 0.0;  // largest |numeric|
};

// The central difference of profile() with `parameter` moved by +-step (the
// steps as single precision rounds them) against the analytic derivative
// at each point; the parameter keeps its value.
template <class Profile>
Difference central_difference(float& parameter, double step, const std::vector<double>& analytic, Profile profile) {
  const float base = parameter;
  parameter = base + static_cast<float>(step);
  const double up_step = static_cast<double>(parameter) - base;
  const std::vector<double> up = profile();
  parameter = base - static_cast<float>(step);
  const double dn_step = base - static_cast<double>(parameter);
  const std::vector<double> dn = profile();
  parameter = base;
  Difference d;
  for (std::size_t i = 0; i < analytic.size(); ++i) {
    const double numeric = (up[i] - dn[i]) / (up_step + dn_step);
    d.largest = std::max(d.largest, std::fabs(numeric));
    d.worst = std::max(d.worst, std::fabs(analytic[i] - numeric));
  }
  return d;
}

}  // namespace cycle_fixture
