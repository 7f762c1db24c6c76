/*
 * Computes what the live plot shows from the engine's arrays, without drawing anything itself.
 * live_plot_ranges fits live_plot.zoom_box to the data; the curves, marks and regions read that
 * box for their offsets and clipping, so it has to be fitted before they are asked for. Whether a
 * pattern appears as integrated intensities or as a profile follows from cry, the data kind and
 * the sign of ipr, and this decides on the background, the marks and the axis titles.
 */
#include "refinement/front_window/model/plot_data.h"

#include <algorithm>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

// The count is held between 0 and the rows of txv, so a larger npts cannot run past the array. The
// same count is used on y and yc, which need at least as many rows.
int points(int p) { return std::clamp(pattern_input.npts(p), 0, txv.rows()); }

bool integrated_presentation(int p) { return run_control.cry > 0 || run_identity.integrated_data(p); }

// The arrays count from 1 and the vector from 0, hence the shift; n must not exceed the rows of a.
std::vector<float> column(const rt::Array2<float>& a, int p, int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) v[static_cast<std::size_t>(i - 1)] = a(i, p);
  return v;
}

// The reflection marks and excluded regions go with a profile, unless it is
// not refined and its reflections are not listed.
bool marks_drawn(int p) {
  // With cry = 0 and profile data the marks are drawn whatever ipr is. With cry = -1 they need ipr
  // >= 0, and with cry = 1 no value of ipr brings them.
  if (integrated_presentation(p) && pattern_control.ipr(p) >= 0) return false;
  return !(pattern_control.ipr(p) < 0 && run_control.cry != 0);
}

}  // namespace

float live_plot_chi2(int p) { return pattern_chi2(p); }

// A plot_pattern outside 1 to npatt falls back to pattern 1, so the result can always index the
// per-pattern arrays.
int live_plot_pattern() {
  const int p = tail_state.plot_pattern;
  return p >= 1 && p <= limits::npatt ? p : 1;
}

std::string live_plot_caption(int p, std::int32_t cycle) {
  const std::string name =
      std::string(rt::trim(run_identity.data_file_name(p))) + std::string(rt::trim(run_identity.data_file_ext(p)));
  std::string c = " ";
  // A search counts the configurations it has tried.
  if (const int cry = std::abs(run_control.cry); cry == 2 || cry == 3) {
    c = "Function evaluations: " + rt::fmt("(i10)", cycle) + std::string(11, ' ') + name;
  } else {
    // A sample temperature of practically zero counts as not given, and its part of the caption is
    // left out.
    if (pattern_input.tsamp(p) > 1.0e-6f) c = "Temperature: " + rt::fmt("(f8.2)", pattern_input.tsamp(p)) + "    ";
    else
      c.clear();
    c += "Cycle:" + rt::fmt("(i3)", cycle) + "     Chi2:" + rt::fmt("(g10.3)", live_plot_chi2(p)) + name;
  }
  return rt::ftext(120, c);
}

Plot_Curves live_plot_curves(int p) {
  const int n = points(p);
  const Zoom_Box& z = live_plot.zoom_box;
  Plot_Curves c;
  c.x = column(txv, p, n);
  c.observed = column(y, p, n);
  const std::vector<float> yc_v = column(yc, p, n);
  c.integrated = integrated_presentation(p) && pattern_control.ipr(p) >= 0;
  // The zero line of the difference lies two margins below y_min. With y_min 0 and a margin of 80
  // it is at -160; observed 500 against calculated 450 is then drawn at -110.
  c.offset = z.y_min - 2.0f * z.y_margin;
  c.calculated = yc_v;
  c.difference = c.observed;
  if (c.integrated) {
    for (std::size_t i = 0; i < c.difference.size(); ++i) c.difference[i] = c.observed[i] - yc_v[i] + c.offset;
    return c;
  }
  const int cry = run_control.cry;
  const int ipr = pattern_control.ipr(p);
  std::vector<float> b(static_cast<std::size_t>(n), 0.0f);
  // During a run the calculated profile holds no background: it is added
  // for the drawing. The end-of-run output adds it to the profile itself.
  if (!live_plot.background_in_calculated && (cry == 0 || (cry < 0 && ipr >= 0)))
    for (int i = 1; i <= n; ++i) b[static_cast<std::size_t>(i - 1)] = background_at_point(i, p);
  // The background goes into both curves: added to the calculated one and subtracted from the
  // difference. After a run b stays zero, or the background would count twice.
  for (std::size_t i = 0; i < c.calculated.size(); ++i) {
    c.calculated[i] = yc_v[i] + b[i];
    c.difference[i] = c.observed[i] - yc_v[i] - b[i] + c.offset;
  }
  return c;
}

Plot_Titles live_plot_titles(int p) {
  if (integrated_presentation(p) && pattern_control.ipr(p) >= 0)
    return {true, "sin(Theta)/Lambda", "Intensity (arb. units)"};
  switch (pattern_control.uni(p)) {
    case 0: return {true, "2Theta", "Intensity (arb. units)"};
    case 1: return {true, "TOF (usec)", "Intensity (arb. units)"};
    case 2: return {true, "Energy (KeV)", ""};
    default: return {};
  }
}

std::vector<Plot_Mark> live_plot_marks(int p) {
  std::vector<Plot_Mark> marks;
  if (!marks_drawn(p)) return marks;
  const Zoom_Box& z = live_plot.zoom_box;
  // At least four steps share the margin, so few phases do not get oversized marks. A margin of 80
  // with two phases gives h = 20: below y_min = 0, phase 1 runs from -20 to -60 and phase 2 from
  // -40 to -80, clear of the difference's zero line at -160.
  const float h = z.y_margin / static_cast<float>(std::max(run_control.nph + 1, 4));
  int total = 0;
  for (int k = 1; k <= limits::npht; ++k) total += reflection_phases.nrefl(k)(p);
  total = std::min(total, irefs.rows());
  for (int j = 1; j <= total; ++j) {
    // Each mark where the profile file ticks the reflection, at its peak.
    const int phase = unpack_reflection_word(irefs(j, p)).phase;
    const float xr = reflection_tick_position(j, p, phase);
    // Marks on the edge of the box are dropped too, and the negated test also rejects a position
    // that is not a number.
    if (!(z.x_min < xr && xr < z.x_max)) continue;
    const float top = z.y_min - static_cast<float>(phase) * h;
    marks.push_back({xr, top, top - 2.0f * h});
  }
  return marks;
}

std::vector<Plot_Region> live_plot_regions(int p) {
  std::vector<Plot_Region> regions;
  if (!marks_drawn(p)) return regions;
  const Zoom_Box& z = live_plot.zoom_box;
  for (int k = 1; k <= pattern_control.nex(p); ++k) {
    // Regions are cut to the box. For a box from 10 to 90, a region 85 to 100 becomes 85 to 90,
    // while 0 to 5 becomes 10 to 5 and fails the test below.
    const float xl = std::max(z.x_min, control_file_head.exc_low(k, p));
    const float xr = std::min(z.x_max, control_file_head.exc_high(k, p));
    if (z.x_min < xr && xl < z.x_max) regions.push_back({xl, z.y_min - 3.0f * z.y_margin, xr, z.y_max + z.y_margin});
  }
  return regions;
}

void live_plot_ranges() {
  const int p = live_plot_pattern();
  const int n = points(p);
  Zoom_Box& z = live_plot.zoom_box;
  // Leave before txv(1, p) is read: without points there is no first value to start from.
  if (n <= 0) {
    z = Zoom_Box{};
    return;
  }
  if (integrated_presentation(p)) {
    float lo = txv(1, p), hi = txv(1, p), ymax = -1.0e10f;
    for (int i = 1; i <= n; ++i) {
      lo = std::min(lo, txv(i, p));
      hi = std::max(hi, txv(i, p));
      ymax = std::max(ymax, y(i, p));
    }
    // A little room on both sides keeps the outermost points off the frame.
    z.x_min = lo - 0.02f;
    z.x_max = hi + 0.02f;
    z.y_min = 0.0f;
    z.y_max = ymax;
    z.y_margin = 0.08f * z.y_max;
    return;
  }
  const float lower = tail_state.th1_tof1(p), upper = tail_state.th2_tof2(p);
  const rt::View1<const float> x(&txv(1, p), n);
  const int i1 = klvr_math_general::locate_r(x, n, lower);
  const int i2 = klvr_math_general::locate_r(x, n, upper);
  // Starting with the extremes reversed means that an empty loop leaves x_min above x_max, which
  // the check further down recognises.
  z.x_min = z.y_min = 1.0e10f;
  z.x_max = z.y_max = -1.0e10f;
  for (int i = std::max(i1, 1); i <= std::min(i2, n); ++i) {
    z.x_min = std::min(z.x_min, txv(i, p));
    z.y_min = std::min(z.y_min, y(i, p));
    z.x_max = std::max(z.x_max, txv(i, p));
    z.y_max = std::max(z.y_max, y(i, p));
  }
  if (z.y_min < 0.0f) z.y_min = 0.0f;
  z.x_min = std::max(z.x_min, lower);
  z.x_max = std::min(z.x_max, upper);
  z.y_margin = 0.08f * (z.y_max - z.y_min);
  // Limits that leave nothing to show (both below the first point, or in
  // the wrong order) show the whole pattern.
  if (!(z.x_min < z.x_max) || !(z.y_min <= z.y_max)) {
    // Start afresh, since the values found so far were already cut to the limits and would distort
    // the new extremes.
    z.x_min = z.y_min = 1.0e10f;
    z.x_max = z.y_max = -1.0e10f;
    for (int i = 1; i <= n; ++i) {
      z.x_min = std::min(z.x_min, txv(i, p));
      z.x_max = std::max(z.x_max, txv(i, p));
      z.y_min = std::min(z.y_min, y(i, p));
      z.y_max = std::max(z.y_max, y(i, p));
    }
    if (z.y_min < 0.0f) z.y_min = 0.0f;
    z.y_margin = 0.08f * (z.y_max - z.y_min);
  }
  // A flat pattern still gets a height.
  if (!(z.y_margin > 0.0f)) z.y_margin = 1.0f;
  // A single point, or all points at one position, gets a width of 1 so that the plot units never
  // span nothing.
  if (!(z.x_min < z.x_max)) z.x_max = z.x_min + 1.0f;
}

}  // namespace tessaro
