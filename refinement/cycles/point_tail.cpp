// The background at a point and the tail of every point sum: background
// derivatives, the calculated intensity, the weight and the point's terms
// of the normal equations.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "library/math/math_general.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

namespace {

float coefficient(int k, int p) { return pattern_parameters.value(14 + k, p); }
int number_of(int k, int p) { return pattern_parameters.number(14 + k, p); }

// Background points with the extension to Thmax (the cycle's background
// appends a point there with the last height when the last point is not
// beyond Thmax). The appended point's height is the last height, so its
// derivative goes to that height's parameter.
int point_count(int p) {
  const int m = pattern_control.nba(p);
  return m >= 1 && control_file_head.bkg_pos(m, p) <= pattern_control.thmax(p) ? m + 1 : m;
}
float point_position(int p, int j) {
  const int m = pattern_control.nba(p);
  return j <= m ? control_file_head.bkg_pos(j, p) : pattern_control.thmax(p);
}
int height_slot(int p, int j) {
  const int m = pattern_control.nba(p);
  return 13 + std::min(j, m);
}

// The derivative of the pattern's global slot by its quantity, times the
// quantity's multiplier, into the row of its parameter.
void add(int p, int slot, float value) {
  const int number = pattern_parameters.number(slot, p);
  if (number > 0 && number <= run_control.nref_par) deriv(number) += global_multiplier(slot, p) * value;
}

float debye_q(int p, float x) {
  switch (pattern_control.uni(p)) {
    case 0: return 12.566371f * std::sin(x / 114.59156f) / pattern_control.lambda1(p);
    case 1: return 6.2831855f * pattern_parameters.value(2, p) / x;
    case 2: return 6.2831855f * x / pattern_parameters.value(2, p);
    case 3: return x;
    case 4: return 6.2831855f * x;
    default: return 0.0f;
  }
}

// The cursor's step at point i: back to the first interval when the sweep
// starts again, then at most one interval on. False when the background has
// no interval to interpolate in.
bool cursor_step(int i, int p, float x, Background_Cursor& cursor) {
  int& j = cursor.j(p);
  int& i_last = cursor.i_last(p);
  const int count = point_count(p);
  if (count < 2) return false;
  if (i < i_last) j = 1;
  if (j + 1 < count && point_position(p, j + 1) < x) ++j;
  i_last = i;
  return true;
}

void background_derivatives(int i, int p, float x, Background_Cursor& cursor) {
  const int nba = signed_nba(p);
  if (control_file_head.background_refined(p)) {
    if (nba <= -6) {
      // the spline: every knot's height moves the background at x
      float w[limits::ibacp + 1];
      const int count = spline_background_weights(p, x, w);
      for (int j = 1; j <= count; ++j)
        if (w[j - 1] != 0.0f) add(p, height_slot(p, j), w[j - 1]);
      return;
    }
    if (!cursor_step(i, p, x, cursor)) return;
    const int j = cursor.j(p);
    const float lo = point_position(p, j), hi = point_position(p, j + 1);
    // Below the first point the background is flat at the first height.
    const float u = hi != lo ? std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
    add(p, height_slot(p, j), 1.0f - u);
    add(p, height_slot(p, j + 1), u);
    return;
  }
  add(p, 14, 1.0f);
  if (nba == -4) {
    const float f = pattern_control.uni(p) == 1 ? 180.0f / pattern_control.thmax(p) : 1.0f;
    for (int k = 1; k <= 17; ++k)
      if (number_of(k, p) != 0) add(p, 14 + k, klvr_math_general::cosd_sp(static_cast<float>(k) * f * x));
  } else if (nba == -5) {
    const float lo = pattern_control.thmin(p), hi = pattern_control.thmax(p);
    const float z = std::clamp(2.0f * (x - 0.5f * (lo + hi)) / (hi - lo), -1.0f, 1.0f);
    const float th = std::acos(z);
    for (int k = 1; k <= 23; ++k)
      if (number_of(k, p) != 0) add(p, 14 + k, std::cos(static_cast<float>(k) * th));
  } else {
    // The same abscissa as the value (at least 0.1).
    const float xx = std::max(0.1f, x);
    const float t = xx / pattern_control.bkpos(p) - 1.0f;
    float power = 1.0f;
    for (int k = 1; k <= 8; ++k) {
      power *= t;
      if (number_of(k, p) != 0) add(p, 14 + k, power);
    }
    if (number_of(9, p) != 0) add(p, 14 + 9, 1.0f / xx);
    if (number_of(10, p) != 0) add(p, 14 + 10, 1.0f / (xx * xx));
    if (number_of(11, p) != 0) add(p, 14 + 11, 1.0f / (xx * xx * xx));
    if (nba == -1) {
      const float q = debye_q(p, x);
      if (q > 0.0f)
        for (int k = 1; k <= 6; ++k) {
          const float a = coefficient(11 + k, p), r = coefficient(17 + k, p);
          const float qr = q * r;
          const float sn = std::sin(qr);
          if (number_of(11 + k, p) != 0) add(p, 14 + 11 + k, sn / qr);
          if (number_of(17 + k, p) != 0) add(p, 14 + 17 + k, a * (qr * std::cos(qr) - sn) / (qr * r));
        }
    }
  }
}

}  // namespace

Background_Cursor& sweep_cursor() {
  static thread_local Background_Cursor cursor;
  return cursor;
}

void background_cursor_visit(int i, int p, float x, Background_Cursor& cursor) {
  if (background_flags.bg_recompute(p) && control_file_head.background_refined(p)) cursor_step(i, p, x, cursor);
}

float background_at_point(int i, int p) {
  if (background_flags.bg_file_transformed(p)) {
    const int n = pattern_input.npts(p);
    const float x = txv(i, p);
    const float xp = (1.0f + coefficient(2, p)) * x + coefficient(3, p);
    const float thmin = pattern_control.thmin(p);
    float h = 1.0f;
    if (pattern_input.const_step(p) == 1) h = 1.0f + (xp - thmin) / pattern_control.step(p);
    else if (i >= 2)
      h = 1.0f + static_cast<float>(i - 1) * (xp - thmin) / (x - thmin);
    int o = static_cast<int>(h);
    if (o > n - 1) o = n - 1;
    if (o <= 0) o = 1;
    const float b0 = bk(o, p);
    const float b1 = o + 1 <= n ? bk(o + 1, p) : b0;
    return coefficient(0, p) * (b0 + (b1 - b0) * (h - static_cast<float>(o))) + coefficient(1, p);
  }
  return bk(i, p);
}

float point_weight_variance(int p, float v, float obs, float ycal) {
  switch (pattern_control.iwg(p)) {
    case 2: {
      const float s = 0.2f * (2.0f * ycal + obs) / 3.0f;
      return s * s + v;
    }
    case 3:
      return wght.allocated() && p >= wght.lbound() && p <= wght.ubound()
                 ? scheme_variance(wght(p), v, obs, ycal, 0.0f)
                 : v;
    default: return v;
  }
}

void point_tail(int i, int p, float x, float yc, Background_Cursor& cursor) {
  const int n_refined = run_control.nref_par;
  // A clipped point's background is a constant 0: no derivative, but the
  // cursor still follows the points.
  const bool clipped = background_flags.bg_recompute(p) && background_clipped(i, p);
  if (clipped) background_cursor_visit(i, p, x, cursor);
  else if (background_flags.bg_recompute(p))
    background_derivatives(i, p, x, cursor);
  if (background_flags.bg_file_transformed(p)) {
    // Forward difference; the last point takes the backward one.
    const int n = pattern_input.npts(p);
    const int i1 = i < n ? i : std::max(1, i - 1);
    const int i2 = i < n ? i + 1 : i;
    const float b = background_at_point(i, p);
    const float slope =
        i2 != i1 ? (background_at_point(i2, p) - background_at_point(i1, p)) / (txv(i2, p) - txv(i1, p)) : 0.0f;
    const float b0 = coefficient(0, p);
    if (number_of(0, p) != 0) add(p, 14 + 0, (b - coefficient(1, p)) / b0);
    add(p, 14 + 1, 1.0f);
    add(p, 14 + 2, x * b0 * slope);
    add(p, 14 + 3, b0 * slope);
  }
  const int more = pattern_blocks.more(p);
  if ((more == 2 || more == 3) && !clipped) {
    const int nprof = pattern_blocks.n_background_profiles(p);
    if (setup_state.profile_points >= i && setup_state.profile_count >= nprof)
      for (int k = 1; k <= nprof; ++k) add(p, 290 + k, setup_state.profile_at(i, k, p));
  }
  ::tessaro::yc(i, p) = yc;
  if (std::abs(pattern_control.job(p)) > 1) return;
  const float b = background_at_point(i, p);
  const float obs = y(i, p);
  const float r = obs - yc - b;
  peak_state.delta = r;
  const float ycal = yc + b;
  float w;
  switch (pattern_control.iwg(p)) {
    case 1:
      var(i, p) = std::fabs(ycal / static_cast<float>(iww(i, p))) * profile_inputs.count_factor(p);
      w = 1.0f / var(i, p);
      break;
    default: w = 1.0f / point_weight_variance(p, var(i, p), obs, ycal); break;
  }
  const float wp = w * control_file_head.w_pat(p);
  if (Point_Rows* rows = point_rows) {
    rows->keep(i, r, wp, deriv);
    return;
  }
  for (int j = 1; j <= n_refined; ++j) {
    const float t = deriv(j) * wp;
    if (t == 0.0f) continue;
    vx(j) += r * t;
    for (int l = j; l <= n_refined; ++l) rjac(j, l) += deriv(l) * t;
  }
}

}  // namespace tessaro
