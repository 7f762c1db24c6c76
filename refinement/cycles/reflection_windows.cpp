// The reflections reaching each point of a pattern: the window of each
// reflection, the excluded regions, the packed per-point range KR and the
// checks that end the run before a cycle could go wrong; and KR made anew
// in a later cycle where a window moved by a point.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/quotient.h"
#include "platform/runtime/saturate.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

constexpr int out = 7;
// The reflections whose windows one task forms.
constexpr int window_block = 256;
int phase_of(std::int32_t word) {
  const int q = word / 134217728;  // 2^27, truncated toward zero
  return q >= 0 ? q : 8 - q;
}

std::string int_format(int v, int width) {
  int digits = 1;
  for (long long t = std::llabs(static_cast<long long>(v)); t >= 10; t /= 10) ++digits;
  if (v < 0) ++digits;
  return "i" + std::to_string(std::max(width, digits));
}

// Nearest point (equal steps) or the last point below v. A position beyond
// the int range stands for one beyond the ends; one that is not a number
// for no point (0, below the first).
int point_of(int p, int m, float v) {
  if (pattern_input.const_step(p) == 1) {
    // Beyond the int range: beyond the ends; not a number: no point.
    return rt::saturated_int((v - pattern_control.thmin(p)) / pattern_control.step(p) + 1.5f);
  }
  return klvr_math_general::locate_r(rt::View1<const float>(&txv(1, p), m), m, v);
}

void list_reflections(int p, int nref) {
  bool any_kvec = false;
  for (int f = 1; f <= run_control.nph; ++f)
    if (phase_control.nvk(f) != 0) any_kvec = true;
  for (int n = 1; n <= nref; ++n) {
    if ((n - 1) % 100 == 0)
      rt::write_record(out, any_kvec ? " No.  Code    H   K   L  IVK   Phase      Hw           2THETA/TOF "
                                     : " No.  Code    H   K   L  Phase      Hw           2THETA/TOF   ");
    const int word = irefs(n, p);
    const int m = std::abs(word);
    const int h = ((m >> 16) & 255) - 128, k = ((m >> 8) & 255) - 128, l = (m & 255) - 128;
    const int code = (m >> 24) & 7;
    const int phase = phase_of(word);
    rt::OutList items(n, code, h, k, l);
    std::string f = "(" + int_format(n, 4) + ",i4,3x,3i4,";
    if (any_kvec) {
      items.add(ihkl(n, p));
      f += "i4,i8,";
    } else {
      f += "i6,";
    }
    items.add(phase);
    for (int j = 1; j <= 6; ++j) items.add(refs_at(n, j, p));
    f += "6f12.3)";
    rt::write_formatted(out, f, items);
  }
}

void list_points(int p, int m, const rt::Array1<std::int32_t>& first, const rt::Array1<std::int32_t>& last) {
  static std::string label = "  2theta  ";
  switch (pattern_control.uni(p)) {
    case 0: label = "  2theta  "; break;
    case 1: label = " T.O.F. us"; break;
    case 2: label = "Energy Kev"; break;
    case 3: label = "  Q-value "; break;
    case 4: label = "  S-value "; break;
    default: break;
  }
  const float lo = pattern_control.thmin(p), hi = pattern_control.thmax(p);
  if (pattern_input.const_step(p) == 1)
    rt::write_formatted(out, "(a,f14.6,a,f14.6,a,f12.6,1x,a)",
                        rt::OutList(" Pattern from ", lo, " to", hi, " in steps of ", pattern_control.step(p), label));
  else
    rt::write_formatted(out, "(a,f14.6,a,f14.6,a,1x,a)", rt::OutList("Pattern from ", lo, " to ", hi, " in", label));
  rt::write_record(out, "   " + label + "       Ytotal         Backg" + "         Ynet      Variance  K11  K21");
  for (int i = 1; i <= m; ++i) {
    const float b = background_at_point(i, p);
    rt::write_formatted(out, "(f13.4,4f14.2,2" + int_format(std::max(first(i), last(i)), 5) + ")",
                        rt::OutList(txv(i, p), y(i, p), b, y(i, p) - b, var(i, p), first(i), last(i)));
  }
}

// The windows of a pattern's reflections (index n, 1 .. nref).
struct Reflection_Windows {
  std::vector<std::int32_t> from, to;
};
// The windows each pattern's KR was last made from, and the windows of the
// cycle that a follow compares with them.
Per_Pattern<Reflection_Windows> kept_windows{};
Reflection_Windows cycle_windows;

int reflections_of(int p) {
  int nref = 0;
  for (int f = 1; f <= run_control.nph; ++f) nref += reflection_phases.nrefl(f)(p);
  return nref;
}

// The window of every reflection of pattern p, points b .. c (empty when
// c < b), from its position and widths, in blocks of reflections on the
// threads.
void reflection_windows(int p, int m, int nref, Reflection_Windows& w) {
  w.from.assign(static_cast<std::size_t>(std::max(nref, 0)) + 1, 1);
  w.to.assign(static_cast<std::size_t>(std::max(nref, 0)) + 1, 0);
  std::int32_t* const window_from = w.from.data();
  std::int32_t* const window_to = w.to.data();
  auto window = [&](int n) {
    float lo = 0.0f, hi = 0.0f;
    reflection_reach(n, p, lo, hi);
    int b = point_of(p, m, lo);
    int c = point_of(p, m, hi);
    if (b < 2) b = 1;
    b = std::min(b, m);
    c = std::min(c, m);
    window_from[n] = b;
    window_to[n] = c;
  };
  rt::parallel_blocks((nref + window_block - 1) / window_block, [&](int g) {
    const int n1 = std::min(nref, (g + 1) * window_block);
    for (int n = g * window_block + 1; n <= n1; ++n) window(n);
  });
}

// KR of pattern p from the windows of its reflections: each point's range,
// the excluded regions, the point listing (when asked) and the checks.
void point_windows(int p, int m, int nref, const Reflection_Windows& w, bool listing) {
  const int maxreflx = run_dimensions.maxreflx;
  const int uni = pattern_control.uni(p);
  const float wdt = pattern_control.wdt(p);
  const std::int32_t* const window_from = w.from.data();
  const std::int32_t* const window_to = w.to.data();
  rt::Array1<std::int32_t> first(std::max(m, 1), 0), last(std::max(m, 1), 0);
  // Each point's first and last reflection: the lowest and the highest
  // number whose window holds it (0 for none). The reflections are taken
  // in increasing order for the first, in decreasing order for the last,
  // each filling only the points of its window not yet filled: the
  // points filled are skipped by a chain to the next point left (halved
  // as it is walked; a run just filled points past its end), so that a
  // window covering the whole pattern costs what its unfilled points do.
  static thread_local std::vector<std::int32_t> next_open;
  // The points i0 .. i1 of a fill, the windows clipped to them (each point
  // gets what the fill over all points gives it: the reflections are taken
  // in the same order), with point i1 + 1 open at the end of the chain.
  auto fill = [&](rt::Array1<std::int32_t>& into, int n0, int n1, int step, int i0, int i1) {
    next_open.resize(static_cast<std::size_t>(std::max(m, 0)) + 2);
    for (int i = i0; i <= i1 + 1; ++i) next_open[static_cast<std::size_t>(i)] = i;
    auto open_from = [](int i) {
      while (next_open[static_cast<std::size_t>(i)] != i) {
        const int up = next_open[static_cast<std::size_t>(next_open[static_cast<std::size_t>(i)])];
        next_open[static_cast<std::size_t>(i)] = up;
        i = up;
      }
      return i;
    };
    for (int n = n0; n != n1; n += step) {
      const int c = std::min(window_to[n], i1);
      const int b = std::max(window_from[n], i0);
      if (b > c) continue;
      int i = open_from(b);
      while (i <= c) {
        // A run of open points filled, then each of them linked to the
        // first open point after the run.
        const int run = i;
        for (; i <= c && next_open[static_cast<std::size_t>(i)] == i; ++i) into(i) = n;
        const int after = open_from(i);
        for (int j = run; j < i; ++j) next_open[static_cast<std::size_t>(j)] = after;
        i = after;
      }
    }
  };
  // Both fills in segments of points on the threads (each thread walks a
  // chain of its own; the windows are read through the calling thread's
  // tables): on 15 threads 84 -> 39 us for the 92-atom job, whose fill of
  // the first reflections takes six times the other. One segment on one
  // thread (each segment reads every window).
  const int fill_segments = rt::worker_count() > 1 ? 4 : 1;
  const int segment_points = (m + fill_segments - 1) / fill_segments;
  rt::parallel_blocks(2 * fill_segments, [&](int g) {
    const int i0 = 1 + (g % fill_segments) * segment_points, i1 = std::min(m, i0 + segment_points - 1);
    if (i0 > i1) return;
    if (g < fill_segments) fill(first, 1, nref + 1, 1, i0, i1);
    else fill(last, nref, 0, -1, i0, i1);
  });

  // Points in an excluded region, bounds included, and points the data
  // reader left out take no reflection.
  {
    const std::vector<bool> excluded = excluded_points(p, m);
    for (int i = 1; i <= m; ++i)
      if (excluded[static_cast<std::size_t>(i - 1)]) {
        first(i) = 0;
        last(i) = 1;
      }
  }

  for (int i = 1; i <= m; ++i)
    if (first(i) > 1) {
      first(i) = 1;
      break;
    }

  for (int i = 1; i <= m; ++i)
    kr(i, p) = static_cast<std::int32_t>(first(i) + static_cast<std::int64_t>(maxreflx) * last(i));

  if (listing && pattern_control.ls2(p) == 1) list_points(p, m, first, last);

  // At most MaxOVERL reflections may reach one point: their rows share the
  // MaxOVERL ring slots.
  // The listing names the limit and the value this pattern needs: the
  // most reflections any point has.
  const int maxoverl = run_dimensions.maxoverl;
  int needed = 0;
  for (int i = 1; i <= m; ++i)
    if (first(i) != 0) needed = std::max(needed, last(i) - first(i) + 1);
  for (int i = 1; i <= m; ++i) {
    const int count = last(i) - first(i) + 1;
    if (first(i) != 0 && count > maxoverl) {
      window_message_writer(" Excessive peak overlap! (see *.OUT)");
      window_message_writer(" => Raise MaxOVERL in tessaro.dim to at least " + std::to_string(needed));
      rt::write_formatted(out, "(a,i3)", rt::OutList(" => Excessive peak overlap for pattern ", p));
      rt::write_formatted(out, "(a," + int_format(i, 6) + ",a," + int_format(count, 6) + ",a)",
                          rt::OutList("    at the ", i, "th step there are ", count, " reflections"));
      rt::write_record(out, " => Solutions: ");
      rt::write_formatted(out, "(a,f8.3)", rt::OutList("    Decrease the value of *WDT* which is now ", wdt));
      rt::write_record(out, "    Perhaps the FWHM parameters give too broad peaks");
      rt::write_record(out, "    Change the starting values of FWHM parameters!");
      rt::write_record(out, "    The maximun allowed number of reflections contributing");
      rt::write_formatted(out, "(a," + int_format(maxoverl, 6) + ")",
                          rt::OutList("    to a single point is: ", maxoverl));
      rt::write_formatted(out, "(a," + int_format(needed, 6) + ",a)",
                          rt::OutList("    Or raise MaxOVERL in tessaro.dim to at least ", needed,
                                      " (the most reflections of one point of this pattern)"));
      stop_warning_box(" Excessive peak overlap", 1);
      return;
    }
  }

  int i0 = 0;
  for (int i = 1; i <= m; ++i)
    if (kr(i, p) != 0 && kr(i, p) != maxreflx) {
      i0 = i;
      break;
    }
  if (i0 == 0) {
    stop_warning_box(" NO REFLECTIONS FOUND -> Check your input data", 1);
    return;
  }

  const int m0 = first(i0);
  if (m0 >= 1 && refs_at(m0, 2, p) >= pattern_control.asylim(p) && phase_pattern_parameters.number(1, 14, p) != 0 &&
      uni == 0) {
    rt::write_record(out, " => Asymmetry parameters usage invalid !!");
    window_message_writer(" Asymmetry parameters usage invalid !! ... Check RLIM or diminish WDT!");
    stop_warning_box(" Asymmetry parameters usage invalid !!", 1);
    return;
  }

  for (int j = 1; j <= run_control.nph; ++j) {
    if (std::fabs(phase_pattern_parameters.value(j, 12, p)) < 1.0e-7f &&
        std::fabs(phase_pattern_parameters.value(j, 13, p)) < 1.0e-7f &&
        phase_pattern_parameters.number(j, 13, p) != 0) {
      rt::write_record(out, " => Preferred orientation usage invalid !!");
      window_message_writer(" Preferred orientation usage invalid !!");
      stop_warning_box(" Preferred orientation usage invalid !!", 1);
      return;
    }
  }
}

// The rise and decay constants of every reflection of a time-of-flight
// pattern, whether or not its window reaches a point: a constant not above
// zero gives a window that ends before it begins, and the reflection would
// be left out of the pattern without a word. A reflection whose constants
// are both still 0 has not been calculated yet (the reflections outside
// the pattern's range before the first sweep): its window reaches the
// pattern's ends, so the sweep calculates it and stops there if they are
// not above zero.
// (Every cycle, on the calling thread: the sound constants are passed over
// before the reflection is unpacked, 28,000 of them in 0.06 ms, not 0.2.)
void check_tof_constants(int p, int nref) {
  if (pattern_control.uni(p) != 1) return;
  for (int n = 1; n <= nref; ++n) {
    const float alpha = refs_at(n, 5, p), beta = refs_at(n, 6, p);
    if (alpha == 0.0f && beta == 0.0f) continue;
    if (alpha > 0.0f && beta > 0.0f && std::isfinite(alpha) && std::isfinite(beta)) continue;
    const int phase = phase_of(irefs(n, p));
    if (phase < 1 || phase > limits::npht) continue;
    const Unpacked_Reflection u = unpack_reflection(irefs(n, p));
    stop_on_unsound_constants(phase_npr(phase, p), phase, rt::Vec3<std::int32_t>(u.h, u.k, u.l), refs_at(n, 2, p),
                              alpha, beta);
  }
}

}  // namespace

void order_point_reflections(int p, int m) {
  const int maxreflx = run_dimensions.maxreflx;
  message_with_values(" Ordering reflections contributing to each point for pattern:", p, 0.0f, 1);
  // first + MaxREFLX * last must fit the 32-bit point array.
  if (maxreflx > max_packed_reflections) {
    rt::write_formatted(
        out, "(a,i8,a,i6)",
        rt::OutList(" => MaxREFLX = ", maxreflx,
                    " is too large for the reflection windows of the points; the limit is ", max_packed_reflections));
    stop_warning_box(" MaxREFLX too large (limit 46340): reduce it in tessaro.dim", 1);
    return;
  }
  const int nref = reflections_of(p);
  if (run_control.nph > 1) sort_reflections(p, maxreflx, 1000);
  if (pattern_control.ls3(p) != 0) list_reflections(p, nref);
  check_tof_constants(p, nref);
  Reflection_Windows& windows = kept_windows(p);
  reflection_windows(p, m, nref, windows);
  point_windows(p, m, nref, windows, true);
}

void reorder_point_reflections(int p, int m) {
  if (run_dimensions.maxreflx > max_packed_reflections) return;
  const int nref = reflections_of(p);
  if (run_control.nph > 1) sort_reflections(p, run_dimensions.maxreflx, 1000);
  check_tof_constants(p, nref);
  Reflection_Windows& windows = kept_windows(p);
  reflection_windows(p, m, nref, windows);
  point_windows(p, m, nref, windows, false);
}

void follow_point_windows(int p, int m) {
  if (run_dimensions.maxreflx > max_packed_reflections) return;
  const int nref = reflections_of(p);
  check_tof_constants(p, nref);
  reflection_windows(p, m, nref, cycle_windows);
  Reflection_Windows& kept = kept_windows(p);
  if (cycle_windows.from == kept.from && cycle_windows.to == kept.to) return;
  std::swap(cycle_windows, kept);
  point_windows(p, m, nref, kept, false);
}

}  // namespace tessaro
