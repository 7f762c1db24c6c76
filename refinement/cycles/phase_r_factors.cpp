// Agreement factors of each phase: the observed net profile shared out
// among the reflections in proportion to their calculated contributions,
// and from these the Bragg R-factor and the RF-factor of every phase in
// every refined pattern.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/math/math_general.h"
#include "library/tables/tof_profiles.h"
#include "platform/runtime/array.h"
#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/saturate.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;
constexpr float rad = 0.017453292f;
// Factor on the window extents around the excluded regions.
constexpr float excl_margin = 1.0f;

float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }
// The point of abscissa v by the mapping of the reflection windows.
int point_of(int p, float v) {
  const int npts = pattern_input.npts(p);
  if (pattern_input.const_step(p) != 0) {
    // Beyond the int range: beyond the ends; not a number: no point.
    return rt::saturated_int((v - pattern_control.thmin(p)) / pattern_control.step(p) + 1.5f);
  }
  return klvr_math_general::locate_r(rt::View1<const float>(&txv(1, p), npts), npts, v);
}

// Width of point i; the last point takes the step before it.
float point_width(int i, int p) {
  const int npts = pattern_input.npts(p);
  if (npts < 2) return 1.0f;
  if (i < npts) return txv(i + 1, p) - txv(i, p);
  return txv(npts, p) - txv(npts - 1, p);
}

// The terms of a pattern that place the peaks and their windows.
struct Pattern_Terms {
  int p = 0, npts = 0, uni = 0;
  float w = 0.0f, zero = 0.0f, sycos = 0.0f, sysin = 0.0f;
  bool cos2 = false;
};

// Where the peak of reflection k of phase phi (profile n) lies and how far
// its window reaches on either side of it.
struct Peak_Window {
  float x_peak = 0.0f, left = 0.0f, right = 0.0f;
};
Peak_Window peak_window(int k, int phi, int n, const Pattern_Terms& t) {
  const int p = t.p;
  const float h = refs_at(k, 1, p), xk = refs_at(k, 2, p);
  Peak_Window r{xk, t.w * h, t.w * h};
  if (n == 11) r.right = t.w * halfl(k, p);
  if (t.uni == 0) {
    const float c1 = t.cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
    r.x_peak = xk + t.zero + pp(phi, 95, p) + (t.sysin + pp(phi, 97, p)) * std::sin(xk * rad) +
               (t.sycos + pp(phi, 96, p)) * c1;
  } else if (t.uni == 1) {
    const float d = refs_at(k, 4, p), alpha = refs_at(k, 5, p), beta = refs_at(k, 6, p);
    if (n != 10) r.x_peak = xk + t.zero + d2_zero(p) + d2_total(p) * d * d;
    if (n != 7) {
      r.left = t.w * (h + 1.3862944f / alpha);
      r.right = t.w * (h + 1.3862944f / beta);
    }
  } else if (t.uni == 2) {
    const float tof_d = 1.0f / refs_at(k, 4, p);
    r.x_peak = xk + t.zero + d2_zero(p) + d2_total(p) * tof_d * tof_d;
  }
  return r;
}

bool in_excluded_region(const Peak_Window& r, int p) {
  for (int j = 1; j <= pattern_control.nex(p); ++j)
    if (control_file_head.exc_low(j, p) - r.left * excl_margin <= r.x_peak &&
        r.x_peak <= control_file_head.exc_high(j, p) + r.right * excl_margin)
      return true;
  return false;
}

// The calculated intensity of reflection k without its profile.
float reflection_factor(int k, int p, float scale) { return ff(k, p) * corr(k, p) * scale * refs_at(k, 3, p); }

// What the point loop of a reflection needs besides the peak state.
struct Reflection_Setup {
  Peak_Window at;
  float h = 0.0f, cprime = 0.0f, tau1 = 1.0f, tau2 = 1.0f;
  int b = 0, c = 0;
};

// The peak state of reflection k of phase phi as the point sums read it
// (peak_state and the phase's shape parameters). False where an excluded
// region holds the peak: the state then has what comes before that test.
bool set_up_reflection(int k, int phi, int n, float scale, const Pattern_Terms& t, Reflection_Setup& s) {
  Peak_State& ps = peak_state;
  const int p = t.p;
  const float h = refs_at(k, 1, p), xk = refs_at(k, 2, p);
  s.h = h;
  ps.fwhm = h;
  ps.asym_on = xk <= pattern_control.asylim(p);
  float& shape1 = profile_shapes.shape1(phi)(p);
  float& shape2 = profile_shapes.shape2(phi)(p);
  if (n == 11) {
    shape2 = pp(phi, 50, p) * xk + pp(phi, 49, p);
    ps.fwhm_right = halfl(k, p);
  } else if (n == 7 || n == 12) {
    ps.sl = sl_i(k, p) + pp(phi, 41, p);
    ps.dl = dl_i(k, p) + pp(phi, 42, p);
  }
  if (t.uni == 1) {
    ps.tof_d = refs_at(k, 4, p);
    ps.tof_eta = gam(k, p);
    ps.tof_alpha = refs_at(k, 5, p);
    ps.tof_beta = refs_at(k, 6, p);
    ps.tof_extra = pp(phi, 37, p);
    ps.tof_fwhm = h;
    ps.asym_on = false;
    // The reflection's own Lorentzian part, as its point sums took it
    // (the flag is the thread's: after a sweep it holds whatever
    // reflection the calling thread summed last).
    klvr_tof_profiles::tof_lorentzian_on = klvr_tof_profiles::tof_takes_lorentzian(halfl(k, p));
  } else if (t.uni == 2) {
    ps.asym_on = false;
    ps.tof_d = 1.0f / refs_at(k, 4, p);
  }
  s.at = peak_window(k, phi, n, t);
  ps.x_peak = s.at.x_peak;
  if (in_excluded_region(s.at, p)) return false;
  s.b = point_of(p, s.at.x_peak - s.at.left);
  s.c = point_of(p, s.at.x_peak + s.at.right);
  if (s.b < 2) s.b = 1;
  s.b = std::min(s.b, t.npts);
  s.c = std::min(s.c, t.npts);
  if (n == 5 || n == 11 || n == 12) shape1 = pp(phi, 15, p) * xk + pp(phi, 17, p) + pp(phi, 33, p) * h;
  if (n == 6) {
    shape1 = pp(phi, 17, p) + pp(phi, 15, p) * 100.0f / xk + pp(phi, 16, p) * 10000.0f / (xk * xk);
    pearson_vii_profile(p);
  }
  if (n == 7) shape1 = gam(k, p);
  s.cprime = reflection_factor(k, p, scale);
  s.tau1 = 1.0f;
  s.tau2 = 1.0f;
  if (t.uni == 0) {
    s.tau1 = std::tan(0.5f * xk * rad);
    s.tau2 = std::tan(xk * rad);
    if (n == 4) {
      ps.wt_m = pp(phi, 42, p) * s.tau1 + pp(phi, 16, p);
      ps.split = pp(phi, 41, p) * 57.29578f * s.tau1;
      ps.wt_a = pp(phi, 15, p);
      shape1 = pp(phi, 17, p);
    }
  }
  return true;
}

// A reflection's observed and calculated intensities and moduli from its
// two sums (sum_c of the calculated profile, sum_o of the observed share).
struct Reflection_Terms {
  float io = 0.0f, ic = 0.0f, rho = 1.0f, fo = 0.0f, fc = 0.0f;
  bool moduli = false;  // a Lorentz factor times scale, so a structure factor
};
Reflection_Terms reflection_terms(float cprime, float sum_c, float sum_o, float lm) {
  Reflection_Terms r;
  r.ic = cprime * sum_c;
  r.io = std::max(cprime * sum_o, 1.0e-8f);
  if (r.ic > 1.0e-8f) r.rho = r.io / r.ic;
  else
    r.ic = 1.0e-8f;
  // Without a Lorentz factor times scale there is no structure factor:
  // such a reflection adds nothing to the F sums.
  r.moduli = lm != 0.0f;
  if (r.moduli) {
    r.fo = std::sqrt(std::fabs(r.io / lm));
    r.fc = std::sqrt(std::fabs(r.ic / lm));
  }
  return r;
}

// Each reflection's share of the calculated and of the observed counts
// from the profiles the sweep kept, and, for a phase whose reflections
// need no state of their own (share), its terms.
struct Reflection_Share {
  float sum_c = 0.0f, sum_o = 0.0f;
  Reflection_Terms terms;
  std::int32_t phase = 0;
  bool excluded = false;
};
// Per phase: whether its reflections take their terms from the shares,
// with its profile and scale.
struct Phase_Share {
  bool share = false;
  int n = 0;
  float scale = 0.0f;
};

// Kept values per range of reflections (each range a task), and at most
// this many ranges: each reflection's sums are the same whatever the
// ranges.
constexpr std::size_t values_per_range = 8192;
constexpr int most_ranges = 64;
// Visits per task of the search for the visits of each range.
constexpr std::size_t visits_per_group = 128;
// How many visits ahead a range asks for the values it will need.
constexpr std::size_t ahead = 8;

// What the kept values of point i share: its width, whether its
// calculated count takes the ratio, its net count and its calculated count.
struct Point_Values {
  float width = 0.0f, net = 0.0f, ycalc = 0.0f;
  bool ratio = false;
};
Point_Values values_at(int i, int p, float threshold) {
  Point_Values r;
  r.width = point_width(i, p);
  r.ycalc = yc(i, p);
  r.ratio = std::fabs(r.ycalc) > threshold;
  r.net = r.ratio ? y(i, p) - background_at_point(i, p) : 0.0f;
  return r;
}

// Adds the kept values q = 0 .. m - 1 of one point to the sums of their
// reflections, sum_c[r] and sum_o[r] with r = at[q] (at: none, r = q):
// the calculated width x asymmetry x value, and of the observed that times
// net / ycalc (ratio) or the same. A value 0 adds nothing (the sums start
// at +0 and so are never -0: a +0 term leaves them as they are).
void add_point_values(const float* asymmetry, const float* value, const std::int32_t* at, std::size_t m, float width,
                      bool ratio, float net, float ycalc, float* sum_c, float* sum_o) {
  std::size_t q = 0;
#if defined(__SSE2__)
  // Four at a time, with the same products and quotient as one by one.
  const __m128 w4 = _mm_set1_ps(width), n4 = _mm_set1_ps(net), c4 = _mm_set1_ps(ycalc), zero = _mm_setzero_ps();
  alignas(16) float tc[4], to[4];
  for (; q + 4 <= m; q += 4) {
    const __m128 v = _mm_loadu_ps(value + q);
    const __m128 kept = _mm_cmpneq_ps(v, zero);
    const __m128 c = _mm_mul_ps(_mm_mul_ps(w4, _mm_loadu_ps(asymmetry + q)), v);
    const __m128 o = ratio ? _mm_div_ps(_mm_mul_ps(c, n4), c4) : c;
    const __m128 cm = _mm_and_ps(c, kept), om = _mm_and_ps(o, kept);
    // Four reflections in a row: their sums side by side.
    const std::size_t r = at == nullptr ? q : static_cast<std::size_t>(at[q]);
    if (at == nullptr || at[q + 3] - at[q] == 3) {
      _mm_storeu_ps(sum_c + r, _mm_add_ps(_mm_loadu_ps(sum_c + r), cm));
      _mm_storeu_ps(sum_o + r, _mm_add_ps(_mm_loadu_ps(sum_o + r), om));
      continue;
    }
    _mm_store_ps(tc, cm);
    _mm_store_ps(to, om);
    for (std::size_t j = 0; j < 4; ++j) {
      const auto rj = static_cast<std::size_t>(at[q + j]);
      sum_c[rj] += tc[j];
      sum_o[rj] += to[j];
    }
  }
#endif
  for (; q < m; ++q) {
    if (value[q] == 0.0f) continue;
    const float c = width * asymmetry[q] * value[q];
    const std::size_t r = at == nullptr ? q : static_cast<std::size_t>(at[q]);
    sum_c[r] += c;
    sum_o[r] += ratio ? c * net / ycalc : c;
  }
}

// Reflection k's share from its two sums, and for a phase that shares,
// its terms.
void set_share(const Pattern_Terms& t, const std::vector<Phase_Share>& phases, int k, float sum_c, float sum_o,
               Reflection_Share& r) {
  const int p = t.p;
  r = Reflection_Share{};
  r.sum_c = sum_c;
  r.sum_o = sum_o;
  r.phase = unpack_reflection(irefs(k, p)).phase;
  if (r.phase < 1 || r.phase > static_cast<int>(phases.size()) - 1) return;
  const Phase_Share& ph = phases[static_cast<std::size_t>(r.phase)];
  if (!ph.share) return;
  r.excluded = pattern_control.nex(p) > 0 && in_excluded_region(peak_window(k, r.phase, ph.n, t), p);
  if (r.excluded) return;
  r.terms = reflection_terms(reflection_factor(k, p, ph.scale), r.sum_c, r.sum_o, refs_at(k, 3, p) * ph.scale);
}

// The shares from the profiles kept by reflection: first each visit's
// window and what the values of its point share, in blocks of visits on
// the threads; then each reflection's sums from its own slots in visit
// order (the terms and additions of one pass over the points), in ranges
// of reflections of about the same number of slots on the threads.
void share_by_reflection(const Pattern_Terms& t, const Sweep_Profiles& kept, int n_all, float threshold,
                         const std::vector<Phase_Share>& phases, std::vector<Reflection_Share>& shares) {
  const int p = t.p;
  const std::size_t n_visits = kept.point.size();
  // Each visit's window and what its point's values share.
  struct Visit_Values : Point_Values {
    std::int32_t first = 0, last = 0;
  };
  thread_local std::vector<Visit_Values> visit_table;
  std::vector<Visit_Values>& visit_values = visit_table;  // the calling thread's, in the tasks
  visit_values.resize(n_visits);
  rt::parallel_blocks(static_cast<int>((n_visits + visits_per_group - 1) / visits_per_group), [&](int group) {
    const std::size_t v_end = std::min(n_visits, (static_cast<std::size_t>(group) + 1) * visits_per_group);
    for (std::size_t v = static_cast<std::size_t>(group) * visits_per_group; v < v_end; ++v) {
      Visit_Values& out = visit_values[v];
      out.first = kept.first[v];
      out.last = kept.last[v];
      if (out.first != 0) static_cast<Point_Values&>(out) = values_at(kept.point[v], p, threshold);
    }
  });
  // Ranges of reflections: the reflections of the slots from
  // slots * j / n_ranges on start range j; those beyond the slots' lie in
  // the first or the last range.
  const std::size_t n_k = kept.reach_from.size();
  const std::size_t slots = kept.slot_base[n_k];
  const int n_ranges = std::clamp(static_cast<int>(slots / values_per_range), 1, std::max(n_all, 1));
  thread_local std::vector<int> start_table;
  std::vector<int>& range_start = start_table;
  range_start.resize(static_cast<std::size_t>(n_ranges) + 1);
  range_start[0] = 1;
  for (int j = 1; j < n_ranges; ++j) {
    const std::size_t q = static_cast<std::size_t>(
        std::lower_bound(kept.slot_base.begin(), kept.slot_base.end() - 1, slots * static_cast<std::size_t>(j) /
                                                                               static_cast<std::size_t>(n_ranges)) -
        kept.slot_base.begin());
    range_start[static_cast<std::size_t>(j)] =
        std::clamp(kept.reach_k + static_cast<int>(q), range_start[static_cast<std::size_t>(j) - 1], n_all + 1);
  }
  range_start[static_cast<std::size_t>(n_ranges)] = n_all + 1;
  Reflection_Share* const sh = shares.data();
  rt::parallel_blocks(n_ranges, [&](int j) {
    for (int k = range_start[static_cast<std::size_t>(j)]; k < range_start[static_cast<std::size_t>(j) + 1]; ++k) {
      float sum_c = 0.0f, sum_o = 0.0f;
      const long long r = static_cast<long long>(k) - kept.reach_k;
      if (r >= 0 && r < static_cast<long long>(n_k)) {
        const auto q = static_cast<std::size_t>(r);
        const auto from = static_cast<std::size_t>(kept.reach_from[q]);
        const auto to = static_cast<std::size_t>(std::max(kept.reach_to[q], kept.reach_from[q]));
        const float* const asymmetry = kept.asymmetry_slots() + kept.slot_base[q];
        const float* const value = kept.value_slots() + kept.slot_base[q];
        for (std::size_t v = from; v < to; ++v) {
          // The terms of a value held by visit v and not 0; +0 for any
          // other slot, whatever it holds (the sums start at +0 and so are
          // never -0: a +0 term leaves them as they are).
          const Visit_Values& pv = visit_values[v];
          const float a = asymmetry[v - from], val = value[v - from];
          const float c = pv.width * a * val;
          const float o = pv.ratio ? c * pv.net / pv.ycalc : c;
          const bool add = pv.first != 0 && k >= pv.first && k <= pv.last && val != 0.0f;
          sum_c += add ? c : 0.0f;
          sum_o += add ? o : 0.0f;
        }
      }
      set_share(t, phases, k, sum_c, sum_o, sh[k]);
    }
  });
}

// Each reflection's share of the calculated and of the observed counts
// from the profiles the sweep kept, in fixed ranges of reflections on the
// threads; then, for the reflections of the phases that share, their
// terms. Each reflection's sums take their terms in point order, as in one
// pass over the points, so they have the same bits whatever the ranges and
// the thread count.
void share_kept_profiles(const Pattern_Terms& t, const Sweep_Profiles& kept, int n_all, float threshold,
                         const std::vector<Phase_Share>& phases, std::vector<Reflection_Share>& shares) {
  const int p = t.p;
  // Each range sets the shares of its reflections in full.
  shares.resize(static_cast<std::size_t>(n_all) + 1);
  shares[0] = Reflection_Share{};
  const bool held = !kept.reflection.empty();
  const std::size_t n_values = held ? kept.reflection.size() : kept.value.size();
  const int ranges =
      rt::worker_count() == 1
          ? 1
          : static_cast<int>(std::clamp<std::size_t>(n_values / values_per_range, 1,
                                                     static_cast<std::size_t>(std::clamp(n_all, 1, most_ranges))));
  if (ranges > 1 && held && kept.by_reflection) {
    share_by_reflection(t, kept, n_all, threshold, phases, shares);
    return;
  }
  const std::size_t n_visits = kept.point.size();
  // Visit v: entries q0 .. q1 - 1.
  auto entries = [&](std::size_t v, std::size_t& q0, std::size_t& q1) {
    const int first = kept.first[v], last = std::min(kept.last[v], n_all);
    q0 = kept.offset[v];
    q1 = held ? (v + 1 < n_visits ? kept.offset[v + 1] : kept.reflection.size())
              : q0 + static_cast<std::size_t>(std::max(0, last - first + 1));
    if (first == 0) q1 = q0;
  };
  // The visits that hold reflections of range g: v_from[g] .. v_to[g] - 1.
  // Held lists name every reflection a point holds: blocks of visits on
  // the threads find the first and the last visit of each range in their
  // own lists (a reflection whose peak may reach every point is in the
  // list of every visit). Whole windows start at first[v]: a range ends
  // before the visits whose windows all start beyond it.
  thread_local std::vector<std::int32_t> from_table, to_table, range_table;
  thread_local std::vector<Point_Values> point_table;
  std::vector<Point_Values>& point_values = point_table;
  std::vector<std::int32_t>& v_from = from_table;  // the calling thread's, in the blocks
  std::vector<std::int32_t>& v_to = to_table;
  std::vector<std::int32_t>& range_of = range_table;
  const auto n_ranges = static_cast<std::size_t>(ranges);
  const int n_groups = held && ranges > 1 ? static_cast<int>((n_visits + visits_per_group - 1) / visits_per_group) : 0;
  auto range_start = [&](int g) { return 1 + static_cast<int>(static_cast<long long>(n_all) * g / ranges); };
  if (n_groups > 0) {
    range_of.resize(static_cast<std::size_t>(n_all) + 1);
    for (int g = 0; g < ranges; ++g)
      std::fill(range_of.begin() + range_start(g), range_of.begin() + range_start(g + 1), g);
    v_from.assign(static_cast<std::size_t>(n_groups) * n_ranges, std::numeric_limits<std::int32_t>::max());
    v_to.assign(static_cast<std::size_t>(n_groups) * n_ranges, 0);
    point_values.resize(n_visits);
    rt::parallel_blocks(n_groups, [&](int group) {
      std::int32_t* const from = &v_from[static_cast<std::size_t>(group) * n_ranges];
      std::int32_t* const to = &v_to[static_cast<std::size_t>(group) * n_ranges];
      const std::size_t v_end = std::min(n_visits, (static_cast<std::size_t>(group) + 1) * visits_per_group);
      for (std::size_t v = static_cast<std::size_t>(group) * visits_per_group; v < v_end; ++v) {
        std::size_t q0 = 0, q1 = 0;
        entries(v, q0, q1);
        if (q1 <= q0) continue;
        point_values[v] = values_at(kept.point[v], p, threshold);
        const auto here = static_cast<std::int32_t>(v);
        // The list by runs of one range each (it is in increasing order).
        const std::int32_t* const r = kept.reflection.data();
        std::size_t q = static_cast<std::size_t>(std::lower_bound(r + q0, r + q1, 1) - r);
        while (q < q1 && r[q] <= n_all) {
          const int g = range_of[static_cast<std::size_t>(r[q])];
          from[g] = std::min(from[g], here);
          to[g] = here + 1;
          q = static_cast<std::size_t>(std::lower_bound(r + q, r + q1, range_start(g + 1)) - r);
        }
      }
    });
    // Each range's first and last visit over the groups (the first group's
    // row holds the result).
    for (std::size_t g = 0; g < n_ranges; ++g)
      for (int group = 1; group < n_groups; ++group) {
        const std::size_t at = static_cast<std::size_t>(group) * n_ranges + g;
        v_from[g] = std::min(v_from[g], v_from[at]);
        v_to[g] = std::max(v_to[g], v_to[at]);
      }
  } else {
    v_from.assign(n_ranges, 0);
    v_to.assign(n_ranges, 0);
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::size_t v = n_visits;
    for (int g = ranges - 1; g >= 0; --g) {
      // The first visit from which every window starts at range g + 1 or beyond.
      const int k1 = range_start(g + 1);
      while (v > 0 && std::min(low, kept.first[v - 1] != 0 ? kept.first[v - 1] : low) >= k1) {
        if (kept.first[v - 1] != 0) low = std::min(low, kept.first[v - 1]);
        --v;
      }
      v_to[static_cast<std::size_t>(g)] = static_cast<std::int32_t>(v);
    }
  }
  Reflection_Share* const sh = shares.data();
  rt::parallel_blocks(ranges, [&](int block) {
    // Reflections k0 <= k < k1; the last ranges (whose reflections may
    // reach every point) first.
    const int g = ranges - 1 - block;
    const int k0 = range_start(g), k1 = range_start(g + 1);
    const auto v0 = static_cast<std::size_t>(std::min<std::int32_t>(v_from[static_cast<std::size_t>(g)], static_cast<std::int32_t>(n_visits)));
    const auto v1 = static_cast<std::size_t>(v_to[static_cast<std::size_t>(g)]);
    // The range's sums, side by side by reflection number (the thread's
    // own room).
    thread_local std::vector<float> sums;
    const auto room = static_cast<std::size_t>(n_all) + 1;
    if (sums.size() < 2 * room) sums.resize(2 * room);
    float* const sum_c = sums.data();
    float* const sum_o = sums.data() + room;
    std::fill(sum_c + k0, sum_c + k1, 0.0f);
    std::fill(sum_o + k0, sum_o + k1, 0.0f);
    // Where the range starts and ends in the list of the last visit: the
    // lists of neighbouring points differ little. The values of the visits
    // a little ahead are asked for before they are needed.
    std::size_t lo_before = 0, hi_before = 0;
    for (std::size_t v = v0; v < v1; ++v) {
      if (v + ahead < v1) {
        const std::size_t f = kept.offset[v + ahead];
        const int first = kept.first[v + ahead];
        const std::size_t a = f + (held ? lo_before : static_cast<std::size_t>(std::max(0, k0 - first)));
        const std::size_t b = std::min(n_values, a + std::max<std::size_t>(hi_before - lo_before, 1));
        for (std::size_t q = a; q < b; q += 16) {
          if (held) __builtin_prefetch(&kept.reflection[q]);
          __builtin_prefetch(&kept.value[q]);
          __builtin_prefetch(&kept.asymmetry[q]);
        }
      }
      std::size_t q0 = 0, q1 = 0;
      entries(v, q0, q1);
      if (q1 <= q0) continue;
      const int first = kept.first[v];
      // The reflections held for the point (its candidates, in increasing
      // order), or its whole window; those of this range.
      const int k_end = std::min(k1, std::min(kept.last[v], n_all) + 1);
      std::size_t lo = q0, hi = q1;
      if (held) {
        const std::int32_t* r = kept.reflection.data() + q0;
        const std::size_t n = q1 - q0;
        std::size_t a = std::min(lo_before, n);
        while (a > 0 && r[a - 1] >= k0) --a;
        while (a < n && r[a] < k0) ++a;
        std::size_t b = std::max(a, std::min(hi_before, n));
        while (b > a && r[b - 1] >= k_end) --b;
        while (b < n && r[b] < k_end) ++b;
        lo_before = a;
        hi_before = b;
        lo = q0 + a;
        hi = q0 + b;
      } else {
        lo = q0 + static_cast<std::size_t>(std::max(0, k0 - first));
        hi = std::min(q1, q0 + static_cast<std::size_t>(std::max(0, k_end - first)));
      }
      if (hi <= lo) continue;
      const Point_Values pv = n_groups > 0 ? point_values[v] : values_at(kept.point[v], p, threshold);
      add_point_values(&kept.asymmetry[lo], &kept.value[lo], held ? &kept.reflection[lo] : nullptr, hi - lo, pv.width,
                       pv.ratio, pv.net, pv.ycalc, held ? sum_c : sum_c + first + (lo - q0),
                       held ? sum_o : sum_o + first + (lo - q0));
    }
    // The range's sums, and the terms of its reflections of the phases
    // that share.
    for (int k = k0; k < k1; ++k) set_share(t, phases, k, sum_c[k], sum_o[k], sh[k]);
  });
}

// The sums of reflection k over the points of its own window: the
// calculated profile (width x asymmetry x value) and the observed share.
// The peak state is the reflection's (set_up_reflection) and leaves that of
// its last point.
void window_sums(int k, int phi, int n, const Pattern_Terms& t, const Reflection_Setup& s, float threshold,
                 float& sum_c, float& sum_o) {
  Peak_State& ps = peak_state;
  const int p = t.p;
  const int maxreflx = run_dimensions.maxreflx;
  const float w = t.w;
  const float x_peak = s.at.x_peak, h = s.h;
  for (int i = s.b; i <= s.c; ++i) {
    const std::int32_t kw = kr(i, p);
    if (kw == 0 || kw == maxreflx) continue;
    ps.x_point = txv(i, p);
    const float delta = txv(i, p) - x_peak;
    ps.delta = delta;
    const float hs = (n == 11 && delta > 0.0f) ? halfl(k, p) : h;
    const float x2 = delta * delta / (hs * hs);
    if (x2 > w * w) continue;
    float a = 1.0f;
    if (ps.asym_on) {
      float fa = 0.0f, fb = 0.0f;
      asymmetry_functions(delta / h, fa, fb);
      a = 1.0f - (pp(phi, 14, p) * fa + pp(phi, 35, p) * fb) / s.tau1 -
          (pp(phi, 36, p) * fa + pp(phi, 37, p) * fb) / s.tau2;
      if (a <= 0.0f) a = 1.0e-4f;
    }
    const float yv = point_width(i, p) * a * profile_function_value(p, n, x2, x_peak);
    sum_c += yv;
    if (std::fabs(yc(i, p)) > threshold) sum_o += yv * (y(i, p) - background_at_point(i, p)) / yc(i, p);
    else
      sum_o += yv;
  }
}

// The window sums of every reflection of the time-of-flight shapes whose
// value depends on the reflection's own quantities alone (the pseudo-Voigt
// convolutions, with the Lorentzian part or not, and the moderator shape),
// formed before the phase loop in blocks of reflections on the threads:
// each reflection's sums are those the loop would form, whatever the
// blocks, and with them its terms (or that an excluded region holds it).
// The loop takes the terms of the reflections before the last of each
// phase without setting up their state (the state set up for a reflection
// of these shapes is its own alone, whatever came before), and sets up and
// sums the last reflection itself, and those after it, so that the peak
// state it leaves is that of the loop on one thread.
struct Window_Sums {
  std::vector<Reflection_Share> sums;
  // Per phase: whether its sums are formed here, and the last reflection,
  // which the loop sums itself.
  std::vector<char> threaded;
  std::vector<std::int32_t> last;
  bool formed(int phi, int k) const {
    const auto q = static_cast<std::size_t>(phi);
    return q < threaded.size() && threaded[q] != 0 && k != last[q];
  }
  // Whether the loop takes reflection k's terms as they are.
  bool taken(int phi, int k) const {
    const auto q = static_cast<std::size_t>(phi);
    return q < threaded.size() && threaded[q] != 0 && k < last[q];
  }
};
constexpr int window_sums_block = 16;

void sum_windows_on_threads(const Pattern_Terms& t, const std::vector<Phase_Share>& phases, int n_all, float threshold,
                            Window_Sums& out) {
  out.threaded.clear();
  if (t.uni != 1) return;
  const int p = t.p;
  const int nph = run_control.nph;
  bool any = false;
  std::vector<char> threaded(static_cast<std::size_t>(nph) + 1, 0);
  for (int phi = 1; phi <= nph; ++phi) {
    const int n = phases[static_cast<std::size_t>(phi)].n;
    const bool tof_shape = n == 9 || n == 10 || n == 13;
    threaded[static_cast<std::size_t>(phi)] = tof_shape && phase_control.ph_contr(phi)(p) != 0 &&
                                              std::abs(phase_control.jbt(phi)) != 2;
    any = any || threaded[static_cast<std::size_t>(phi)];
  }
  if (!any) return;
  // Each block sets the entries of its reflections, their phases with them.
  out.sums.resize(static_cast<std::size_t>(n_all) + 1);
  out.sums[0] = Reflection_Share{};
  auto phase_of_reflection = [p, nph](int k) {
    const int phi = unpack_reflection(irefs(k, p)).phase;
    return phi >= 1 && phi <= nph ? phi : 0;
  };
  out.last.assign(static_cast<std::size_t>(nph) + 1, 0);
  // The last reflection of each phase outside the excluded regions: the
  // loop sums it on the calling thread.
  for (int k = n_all; k >= 1; --k) {
    const int phi = phase_of_reflection(k);
    if (phi == 0 || out.last[static_cast<std::size_t>(phi)] != 0) continue;
    if (!in_excluded_region(peak_window(k, phi, phases[static_cast<std::size_t>(phi)].n, t), p))
      out.last[static_cast<std::size_t>(phi)] = k;
  }
  const Peak_State start_peak = peak_state;
  const Profile_Shapes start_shapes = profile_shapes;
  const bool start_lorentzian = klvr_tof_profiles::tof_lorentzian_on;
  rt::parallel_blocks((n_all + window_sums_block - 1) / window_sums_block, [&](int b) {
    peak_state = start_peak;
    profile_shapes = start_shapes;
    const int k1 = std::min(n_all, (b + 1) * window_sums_block);
    for (int k = b * window_sums_block + 1; k <= k1; ++k) {
      Reflection_Share& r = out.sums[static_cast<std::size_t>(k)];
      r = Reflection_Share{};
      r.phase = phase_of_reflection(k);
      const int phi = r.phase;
      if (phi == 0 || !threaded[static_cast<std::size_t>(phi)]) continue;
      const Phase_Share& ph = phases[static_cast<std::size_t>(phi)];
      peak_state.iph = phi;
      Reflection_Setup s;
      if (!set_up_reflection(k, phi, ph.n, ph.scale, t, s)) {
        r.excluded = true;
        continue;
      }
      window_sums(k, phi, ph.n, t, s, threshold, r.sum_c, r.sum_o);
      r.terms = reflection_terms(s.cprime, r.sum_c, r.sum_o, refs_at(k, 3, p) * ph.scale);
    }
    peak_state = start_peak;
    profile_shapes = start_shapes;
    klvr_tof_profiles::tof_lorentzian_on = start_lorentzian;
  });
  out.threaded = std::move(threaded);
}

void report_line(bool listing, const std::string& f, const rt::OutList& items) {
  if (listing) rt::write_formatted(out_unit, f, items);
}

}  // namespace

void phase_r_factors(bool listing, int cycle) {
  Peak_State& ps = peak_state;
  for (int p = 1; p <= run_dimensions.npatt; ++p) {
    if (run_dimensions.w_pat(p) == 0) continue;
    report_line(listing, "(/a,i3)", rt::OutList(" => ---------> Pattern#", p));
    message_with_values(" => ---------> Pattern#", p, 0.0f, 1);
    int n_all = 0;
    for (int phi = 1; phi <= run_control.nph; ++phi) n_all += reflection_phases.nrefl(phi)(p);
    const float threshold = 1.0e-6f * pattern_input.ymax(p);
    Pattern_Terms t;
    t.p = p;
    t.npts = pattern_input.npts(p);
    t.uni = pattern_control.uni(p);
    t.w = pattern_control.wdt(p);
    t.zero = pattern_parameters.value(1, p);
    t.sycos = pattern_parameters.value(2, p);
    t.sysin = pattern_parameters.value(3, p);
    t.cos2 = reflection_patterns.displacement_model(p) != 0;
    auto own_routine = [p](int phi) {
      return (std::abs(phase_control.irf(phi)(p)) == 4 && phase_control.ph_contr(phi)(p) != 0) ||
             run_control.cry == 4;
    };
    // The profiles of this cycle's sweep, where it kept them: each
    // reflection's share of the calculated and of the observed counts.
    // Where no phase of the pattern has a routine of its own (which might
    // change what the others read), the terms of the reflections whose
    // phase needs no state per reflection come with them; each such phase
    // then sets the state of its last reflections only, which is the state
    // that setting it for every reflection in turn leaves.
    const Sweep_Profiles& kept = sweep_profiles(p);
    const bool from_sweep = kept.valid;
    std::vector<Phase_Share> phases(static_cast<std::size_t>(std::max(run_control.nph, 0)) + 1);
    bool routines = false;
    for (int phi = 1; phi <= run_control.nph; ++phi) routines = routines || own_routine(phi);
    for (int phi = 1; phi <= run_control.nph; ++phi) {
      Phase_Share& ph = phases[static_cast<std::size_t>(phi)];
      ph.n = phase_npr(phi, p);
      ph.scale = pp(phi, 1, p);
      // Pearson VII checks the shape of every reflection.
      ph.share = from_sweep && !routines && phase_control.ph_contr(phi)(p) != 0 && ph.n != 6;
    }
    thread_local std::vector<Reflection_Share> shares;
    if (from_sweep) share_kept_profiles(t, kept, n_all, threshold, phases, shares);
    // (Formed for this pattern or none: what a pattern before formed is
    // not this one's.)
    thread_local Window_Sums summed;
    summed.threaded.clear();
    if (!from_sweep && !routines) sum_windows_on_threads(t, phases, n_all, threshold, summed);

    for (int phi = 1; phi <= run_control.nph; ++phi) {
      ps.iph = phi;
      const bool contributes = phase_control.ph_contr(phi)(p) != 0;
      if (own_routine(phi)) {
        // Laue and single-crystal patterns have their own agreement routine.
        const bool laue = t.uni == 10;
        const auto routine = laue ? cycle_hooks.laue_agreement_factors : cycle_hooks.intensity_agreement_factors;
        if (routine == nullptr) routine_not_available(laue ? "laue_agreement_factors" : "intensity_agreement_factors");
        routine(p, phi, 0, cycle);
        continue;
      }
      if (!contributes) continue;
      const Phase_Share& ph = phases[static_cast<std::size_t>(phi)];
      const int n = ph.n;
      const float scale = ph.scale;
      const bool twins = std::abs(phase_control.jbt(phi)) == 2;
      float so = 0.0f, sd = 0.0f, sfo = 0.0f, sfd = 0.0f;
      int last = 0, last_in = 0;  // the phase's last reflection, and its last outside the excluded regions
      for (int k = 1; k <= n_all; ++k) {
        Reflection_Terms r;
        if (ph.share) {
          const Reflection_Share& s = shares[static_cast<std::size_t>(k)];
          if (s.phase != phi) continue;
          last = k;
          if (s.excluded) continue;
          last_in = k;
          r = s.terms;
        } else if (summed.taken(phi, k)) {
          const Reflection_Share& w = summed.sums[static_cast<std::size_t>(k)];
          if (w.phase != phi) continue;
          if (w.excluded) continue;
          r = w.terms;
        } else {
          if (unpack_reflection(irefs(k, p)).phase != phi) continue;
          Reflection_Setup s;
          if (!set_up_reflection(k, phi, n, scale, t, s)) continue;
          float sum_c = 0.0f, sum_o = 0.0f;
          if (from_sweep) {
            sum_c = shares[static_cast<std::size_t>(k)].sum_c;
            sum_o = shares[static_cast<std::size_t>(k)].sum_o;
          } else if (summed.formed(phi, k)) {
            sum_c = summed.sums[static_cast<std::size_t>(k)].sum_c;
            sum_o = summed.sums[static_cast<std::size_t>(k)].sum_o;
          } else {
            window_sums(k, phi, n, t, s, threshold, sum_c, sum_o);
          }
          r = reflection_terms(s.cprime, sum_c, sum_o, refs_at(k, 3, p) * scale);
        }
        so += r.io;
        sd += std::fabs(r.io - r.ic);
        if (r.moduli) {
          sfo += r.fo;
          sfd += std::fabs(r.fo - r.fc);
        }
        if (twins) {
          bool twin = false;
          const Unpacked_Reflection u = unpack_reflection(irefs(k, p));
          if (t.uni == 0 && u.component > 1) {
            for (int j = k - 1; j >= 1; --j) {
              const Unpacked_Reflection v = unpack_reflection(irefs(j, p));
              if (v.phase == phi && v.h == u.h && v.k == u.k && v.l == u.l && ihkl(j, p) == ihkl(k, p)) {
                ff(k, p) = ff(j, p);
                twin = true;
                break;
              }
            }
          }
          if (!twin) ff(k, p) = r.rho * ff(k, p);
        }
      }
      if (ph.share) {
        Reflection_Setup s;
        if (last_in != 0 && last_in != last) set_up_reflection(last_in, phi, n, scale, t, s);
        if (last != 0) set_up_reflection(last, phi, n, scale, t, s);
      }
      const float rb = 100.0f * sd / std::max(1.0f, so);
      const float rf = 100.0f * sfd / std::max(1.0f, sfo);
      phase_pattern_state.r_bragg(phi)(p) = rb;
      const int jbt = std::abs(phase_control.jbt(phi));
      report_line(listing, "(a,i3)", rt::OutList(" => Phase:", phi));
      message_with_values(" => Phase:", phi, 0.0f, 1);
      if (jbt == 1 || jbt == 5) {
        report_line(listing, "(a,f10.3)", rt::OutList(" => Magnetic R-factor:", rb));
        message_with_values(" => Magnetic R-factor:", 0, rb, 2);
      } else {
        report_line(listing, "(a,f10.3)", rt::OutList(" =>    Bragg R-factor:", rb));
        report_line(listing, "(a,f10.3)", rt::OutList(" =>    RF-factor     :", rf));
        message_with_values(" =>    Bragg R-factor:", 0, rb, 2);
        message_with_values(" =>    RF-factor     :", 0, rf, 2);
      }
    }
  }
}

}  // namespace tessaro
