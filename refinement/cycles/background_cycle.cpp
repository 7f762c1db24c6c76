// The background of a pattern recomputed at the start of every cycle from
// its refined coefficients or point heights.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

namespace {

float coefficient(int k, int p) { return pattern_parameters.value(14 + k, p); }  // B_k

// The cubic-spline background of a pattern as a sum over its heights,
// BK(x) = sum_j h_j phi_j(x): the knots (with the point appended at Thmax)
// and the second derivatives of the natural spline through each unit
// height, set at every cycle's background, read by the point sums for the
// derivatives by the heights.
struct Spline_Basis {
  int count = 0;
  std::vector<float> pos;  // count knots
  std::vector<float> y2;   // count x count: y2[(j - 1) * count + k - 1], unit height j at knot k
};
Per_Pattern<Spline_Basis> spline_bases;

void set_spline_basis(int p, const rt::Array1<float>& pos, int count) {
  Spline_Basis& b = spline_bases(p);
  b.count = count;
  b.pos.assign(static_cast<std::size_t>(count), 0.0f);
  b.y2.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(count), 0.0f);
  for (int k = 1; k <= count; ++k) b.pos[static_cast<std::size_t>(k - 1)] = pos(k);
  std::vector<float> unit(static_cast<std::size_t>(count), 0.0f);
  for (int j = 1; j <= count; ++j) {
    unit.assign(static_cast<std::size_t>(count), 0.0f);
    unit[static_cast<std::size_t>(j - 1)] = 1.0f;
    klvr_math_general::spline(rt::View1<const float>(b.pos.data(), count), rt::View1<const float>(unit.data(), count),
                              count, 9.9e32f, 9.9e32f,
                              rt::View1<float>(b.y2.data() + static_cast<std::size_t>(j - 1) * count, count));
  }
}

// Interpolation between the background points, linear or by cubic splines
// (Nba -6 or less); the list is extended to Thmax with the last height when
// its last point is not beyond Thmax.
void interpolated_points(int p, int n) {
  const int npts_stored = pattern_control.nba(p);
  if (npts_stored < 1 || n < 1) return;
  rt::Array1<float> pos(npts_stored + 1), h(npts_stored + 1);
  for (int j = 1; j <= npts_stored; ++j) {
    pos(j) = control_file_head.bkg_pos(j, p);
    h(j) = pattern_parameters.value(13 + j, p);
  }
  const float thmin = pattern_control.thmin(p), thmax = pattern_control.thmax(p);
  int m = 1;
  if (pos(1) - thmin >= 0.0f) {
    if (pattern_input.const_step(p) == 1) m = static_cast<int>((pos(1) - thmin) / pattern_control.step(p) + 1.5f);
    else
      m = std::max(1, klvr_math_general::locate_r(rt::View1<const float>(&txv(1, p), n), n, pos(1)));
    m = std::min(m, n);
    for (int i = 1; i <= m; ++i) bk(i, p) = h(1);
  }
  // (a spline takes the appended point only beyond its last knot)
  const bool splines = signed_nba(p) <= -6;
  int count = npts_stored;
  if (splines ? pos(count) < thmax : pos(count) <= thmax) {
    ++count;
    pos(count) = thmax;
    h(count) = h(count - 1);
    if (count <= limits::ibacp) {
      control_file_head.bkg_pos(count, p) = thmax;
      pattern_parameters.value(13 + count, p) = h(count);
    }
  }
  if (splines) {
    // the natural spline through the heights, as the set-up's background
    rt::Array1<float> y2(count);
    klvr_math_general::spline(rt::View1<const float>(&pos(1), count), rt::View1<const float>(&h(1), count), count,
                              9.9e32f, 9.9e32f, rt::View1<float>(&y2(1), count));
    for (int i = m; i <= n; ++i)
      klvr_math_general::splint(rt::View1<const float>(&pos(1), count), rt::View1<const float>(&h(1), count),
                                rt::View1<const float>(&y2(1), count), count, txv(i, p), bk(i, p));
    set_spline_basis(p, pos, count);
    return;
  }
  int j0 = 2;
  for (int i = m; i <= n; ++i) {
    const float x = txv(i, p);
    int found = 0;
    for (int j = j0; j <= count; ++j)
      if (pos(j) - x > 0.0f) {
        found = j;
        break;
      }
    if (found == 0) {
      // No point strictly above: the abscissa is the last point (Thmax),
      // whose height holds from there on.
      if (count >= 1 && x >= pos(count)) bk(i, p) = h(count);
      continue;
    }
    const int j = found;
    const float width = pos(j) - pos(j - 1);
    const float slope = std::fabs(width) > 1.0e-4f ? (h(j) - h(j - 1)) / width : 0.0f;
    bk(i, p) = h(j - 1) + (x - pos(j - 1)) * slope;
    j0 = std::max(2, j - 1);
  }
}

float debye_q(int p, float x) {
  switch (pattern_control.uni(p)) {
    case 0: return 12.566371f * std::sin(x / 114.59156f) / pattern_control.lambda1(p);
    case 1: return 6.2831855f * pattern_parameters.value(2, p) / x;
    case 2: return 6.2831855f * x / pattern_parameters.value(2, p);
    case 3: return x;
    case 4: return 6.2831855f * x;  // S = 1/d
    default: return 0.0f;
  }
}

}  // namespace

int spline_background_weights(int p, float x, float* w) {
  const Spline_Basis& b = spline_bases(p);
  const int count = b.count;
  for (int j = 0; j < count; ++j) w[j] = 0.0f;
  if (count < 1) return 0;
  // at and below the first point the first height holds
  if (count == 1 || x <= b.pos[0]) {
    w[0] = 1.0f;
    return count;
  }
  int lo = 1, hi = count;
  while (hi - lo > 1) {
    const int k = (hi + lo) / 2;
    if (x < b.pos[static_cast<std::size_t>(k - 1)]) hi = k;
    else
      lo = k;
  }
  const float hw = b.pos[static_cast<std::size_t>(hi - 1)] - b.pos[static_cast<std::size_t>(lo - 1)];
  const float a = (b.pos[static_cast<std::size_t>(hi - 1)] - x) / hw, c = (x - b.pos[static_cast<std::size_t>(lo - 1)]) / hw;
  const float fa = (a * a * a - a) * (hw * hw) / 6.0f, fc = (c * c * c - c) * (hw * hw) / 6.0f;
  for (int j = 1; j <= count; ++j) {
    const float* y2 = b.y2.data() + static_cast<std::size_t>(j - 1) * count;
    w[j - 1] = fa * y2[lo - 1] + fc * y2[hi - 1];
  }
  w[lo - 1] += a;
  w[hi - 1] += c;
  return count;
}

namespace {

// The points of each pattern that the last cycle's background clipped
// ([p - 1][i - 1] for point i of pattern p).
std::vector<std::vector<bool>> clipped_points;

// Clips the background of a refinement to 0 where it is below 0 or above
// the highest count, notes the points clipped and says so in the listing
// when that is every point of the pattern.
void clip_background(int p, int n) {
  if (clipped_points.size() < static_cast<std::size_t>(p)) clipped_points.resize(static_cast<std::size_t>(p));
  std::vector<bool>& clipped = clipped_points[static_cast<std::size_t>(p - 1)];
  clipped.assign(static_cast<std::size_t>(std::max(n, 0)), false);
  if (std::abs(pattern_control.job(p)) > 1) return;
  const float ymax = pattern_input.ymax(p);
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (bk(i, p) < 0.0f || bk(i, p) > ymax) {
      bk(i, p) = 0.0f;
      clipped[static_cast<std::size_t>(i - 1)] = true;
      ++count;
    }
  if (n >= 1 && count == n && rt::unit_connected(7))
    rt::write_formatted(7, "(a,i3,a)",
                        rt::OutList(" => The background of pattern", p,
                                    " is below 0 or above the highest count at every point: it is taken as 0"
                                    " there, and its parameters have no derivative"));
}

}  // namespace

bool background_clipped(int i, int p) {
  if (p < 1 || static_cast<std::size_t>(p) > clipped_points.size()) return false;
  const std::vector<bool>& clipped = clipped_points[static_cast<std::size_t>(p - 1)];
  return i >= 1 && static_cast<std::size_t>(i) <= clipped.size() && clipped[static_cast<std::size_t>(i - 1)];
}

void set_background_flags(int p) {
  const int n = signed_nba(p);
  background_flags.bg_recompute(p) =
      n == 0 || n == -1 || n == -3 || n == -4 || n == -5 || control_file_head.background_refined(p);
  background_flags.bg_file_transformed(p) = n == 1;
}

void background_cycle(int p) {
  if (!background_flags.bg_recompute(p)) return;
  const int n = std::min(pattern_input.npts(p), bk.allocated() ? bk.rows() : 0);
  const int nba = signed_nba(p);
  if (control_file_head.background_refined(p)) {
    interpolated_points(p, n);
  } else if (nba == -5) {
    const float lo = pattern_control.thmin(p), hi = pattern_control.thmax(p);
    for (int i = 1; i <= n; ++i) {
      const float z = std::clamp((txv(i, p) - 0.5f * (lo + hi)) * 2.0f / (hi - lo), -1.0f, 1.0f);
      const float th = std::acos(z);
      float v = coefficient(0, p);
      for (int k = 1; k <= 23; ++k) v += coefficient(k, p) * std::cos(static_cast<float>(k) * th);
      bk(i, p) = v;
    }
  } else if (nba == -4) {
    const float f = pattern_control.uni(p) == 1 ? 180.0f / pattern_control.thmax(p) : 1.0f;
    for (int i = 1; i <= n; ++i) {
      float v = coefficient(0, p);
      for (int k = 1; k <= 17; ++k)
        v += coefficient(k, p) * klvr_math_general::cosd_sp(static_cast<float>(k) * f * txv(i, p));
      bk(i, p) = v;
    }
  } else {
    const float bkpos = pattern_control.bkpos(p);
    for (int i = 1; i <= n; ++i) {
      const float x = std::max(0.1f, txv(i, p));
      const float t = x / bkpos - 1.0f;
      float v = coefficient(0, p), power = 1.0f;
      for (int k = 1; k <= 8; ++k) {
        power *= t;
        v += coefficient(k, p) * power;
      }
      v += coefficient(9, p) / x + coefficient(10, p) / (x * x) + coefficient(11, p) / (x * x * x);
      bk(i, p) = v;
    }
    if (nba == -1) {
      for (int i = 1; i <= n; ++i) {
        const float q = debye_q(p, txv(i, p));
        if (!(q > 0.0f)) continue;
        float v = 0.0f;
        for (int k = 1; k <= 6; ++k) {
          const float qr = q * coefficient(17 + k, p);
          v += coefficient(11 + k, p) * std::sin(qr) / qr;
        }
        bk(i, p) += v;
      }
    }
  }
  const int more = pattern_blocks.more(p);
  if ((more == 2 || more == 3) && n >= 1) {
    const int nprof = pattern_blocks.n_background_profiles(p);
    const bool sized = setup_state.profile_points >= n && setup_state.profile_count >= nprof &&
                       setup_state.profiles.size() >= static_cast<std::size_t>(setup_state.profile_points) *
                                                          static_cast<std::size_t>(setup_state.profile_count) * p;
    if (sized)
      for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= nprof; ++k)
          bk(i, p) += pattern_parameters.value(290 + k, p) * setup_state.profile_at(i, k, p);
  }
  clip_background(p, n);
}

}  // namespace tessaro
