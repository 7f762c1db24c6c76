// The background of a pattern recomputed at the start of every cycle from
// its refined coefficients or point heights.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "library/math/math_general.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

namespace {

float coefficient(int k, int p) { return pattern_parameters.value(14 + k, p); }  // B_k

// Interpolation between the background points; the list is extended to
// Thmax with the last height when its last point is not beyond Thmax.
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
  int count = npts_stored;
  if (pos(count) <= thmax) {
    ++count;
    pos(count) = thmax;
    h(count) = h(count - 1);
    if (count <= limits::ibacp) {
      control_file_head.bkg_pos(count, p) = thmax;
      pattern_parameters.value(13 + count, p) = h(count);
    }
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
  if (std::abs(pattern_control.job(p)) <= 1) {
    const float ymax = pattern_input.ymax(p);
    for (int i = 1; i <= n; ++i)
      if (bk(i, p) < 0.0f || bk(i, p) > ymax) bk(i, p) = 0.0f;
  }
}

}  // namespace tessaro
