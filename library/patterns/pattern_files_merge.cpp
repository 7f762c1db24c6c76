// The width of a peak, merging patterns onto one grid, and the removal of
// isolated spikes with its report.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"

namespace klvr_pattern_files {

namespace {

namespace mg = klvr_math_general;
using detail::fail;

constexpr double largest_merge = 1.0e8;  // points of a merged pattern

// The arrays may be longer than the point count, so the view is cut to n. It neither copies nor
// checks: merge_patterns tests the sizes before it calls this.
rt::View1<const float> points(const rt::Array1<float>& a, int n) { return {a.data(), n}; }

}  // namespace

// Starts at the point located for x0, walks outwards on each side to the first y below half
// height, and interpolates linearly to place each crossing between two points. The window is in
// units of x and applies to each side. Every failure is reported and returns -1.
float peak_fwhm(const Diffraction_Pattern& pat, float x0, float height, float bgr, std::optional<float> window) {
  init_err_pattern_files();
  const int n = pat.npts;
  if (n < 2) {
    fail("A peak width needs at least two points", "");
    return -1.0f;
  }
  // Half height is measured from the background, not from zero: height 110 over bgr 10 gives h =
  // 60.
  const float h = (height - bgr) * 0.5f + bgr;
  const float s = pat.x(2) - pat.x(1);
  // The window becomes a number of points through the first step of the pattern: 0.5 over a step
  // of 0.02 is 25 points.
  const double cw = std::round(static_cast<double>(rt::quotient(window.value_or(0.5f), s)));
  // Written as a negation so that NaN fails too; the bound also keeps the cast to int in range.
  if (!(std::abs(cw) < 1.0e9)) {
    fail("The step of the pattern is zero: no peak width", "");
    return -1.0f;
  }
  const int c = static_cast<int>(cw);
  const int i0 = detail::locate(pat.x, n, x0);
  if (i0 < 1 || i0 > n) {
    fail("The index for X(i1) <= x < X(i1+1) was zero!", "");
    return -1.0f;
  }
  // With i0 between 2 and n - 1, the interpolation below can read point i + 1 on the left and j -
  // 1 on the right without leaving the arrays.
  if (i0 == 1 || i0 == n) {
    fail("The peak is at the first or last point of the pattern: no width", "");
    return -1.0f;
  }
  int i = i0;
  for (int k = i0; k >= std::max(i0 - c, 1); --k)
    if (pat.y(k) < h) {
      i = k;
      break;
    }
  int j = i0;
  for (int k = i0; k <= std::min(i0 + c, n); ++k)
    if (pat.y(k) < h) {
      j = k;
      break;
    }
  // With h = 60, y(i) = 40 and y(i+1) = 80, the crossing lies half way between the two points: x =
  // 10.00 and 10.02 give 10.01.
  const float x_left = pat.x(i) + (pat.x(i + 1) - pat.x(i)) * rt::quotient(h - pat.y(i), pat.y(i + 1) - pat.y(i));
  const float x_right =
      pat.x(j - 1) + (pat.x(j) - pat.x(j - 1)) * rt::quotient(h - pat.y(j - 1), pat.y(j) - pat.y(j - 1));
  return x_right - x_left;
}

// Builds one grid from the lowest xmin to the highest xmax at the finest step, brings each
// selected pattern to a common maximum, and averages their spline values where they cover the grid
// point. merged is cleared before pats is read, so it must not be one of them.
void merge_patterns(rt::View1<const Diffraction_Pattern> pats, int32_t n, rt::View1<const bool> selected,
                    Diffraction_Pattern& merged, std::optional<float> norm) {
  merged = Diffraction_Pattern{};
  init_err_pattern_files();
  if (n < 1) return;
  n = std::min(n, std::min(pats.size(), selected.size()));

  float xmin = 0.0f, xmax = 0.0f, step = 0.0f, top = 0.0f;
  int npts_max = 0;
  bool first = true;
  for (int k = 1; k <= n; ++k) {
    if (!selected(k)) continue;
    const Diffraction_Pattern& p = pats(k);
    // Checked before any use: the views made by points() rely on the array sizes, and ymax is a
    // divisor later.
    if (p.npts < 2 || p.x.size() < p.npts || p.y.size() < p.npts || p.variance.size() < p.npts || p.ymax == 0.0f)
      return fail(" Pattern " + rt::fmt("(i0)", k) + " of the merge has fewer than two points or a maximum of zero! ",
                  "");
    // The first selected pattern sets the limits outright; starting from the zeros above would
    // make 0 a false minimum.
    xmin = first ? p.xmin : std::min(xmin, p.xmin);
    xmax = first ? p.xmax : std::max(xmax, p.xmax);
    step = first ? p.step : std::min(step, p.step);
    top = first ? p.ymax : std::max(top, p.ymax);
    npts_max = std::max(npts_max, p.npts);
    first = false;
  }
  // Reached with zero when no pattern is selected.
  if (npts_max < 1) return fail("Number of Points in the new Pattern was zero! ", "");
  if (!(std::abs(step) > 1.0e-5f)) return fail("Step size in the new Pattern was close to zero! ", "");
  // Rounding absorbs the float error of the division, and both ends count: 10 to 50 at 0.02 gives
  // 2000 + 1 = 2001 points.
  const double mr = std::round(static_cast<double>((xmax - xmin) / step)) + 1.0;
  if (!(mr >= 1.0 && mr <= largest_merge)) return fail("Number of Points in the new Pattern is out of range! ", "");

  // The second derivatives of each selected pattern's spline.
  std::vector<std::vector<float>> y2(static_cast<std::size_t>(n));
  // The derivatives do not depend on x, so they are found once per pattern here and reused at
  // every grid point. Slots of unselected patterns stay empty.
  for (int k = 1; k <= n; ++k) {
    if (!selected(k)) continue;
    const Diffraction_Pattern& p = pats(k);
    std::vector<float>& d = y2[static_cast<std::size_t>(k - 1)];
    d.assign(static_cast<std::size_t>(p.npts), 0.0f);
    mg::second_derivative(points(p.x, p.npts), points(p.y, p.npts), p.npts, rt::View1<float>(d.data(), p.npts));
  }

  const int m = static_cast<int>(mr);
  allocate_diffraction_pattern(merged, m);
  const float big_n = norm.value_or(top);
  // Grid points computed in float can land slightly outside a pattern's end; a thousandth of a
  // step still counts as inside.
  const float tol = 1.0e-3f * std::abs(step);
  for (int i = 1; i <= m; ++i) {
    // Computed from the index, not by repeated addition, so rounding errors do not build up along
    // the grid.
    const float x = xmin + static_cast<float>(i - 1) * step;
    merged.x(i) = x;
    float y = 0.0f;
    float v = 0.0f;
    int cnt = 0;
    for (int k = 1; k <= n; ++k) {
      if (!selected(k)) continue;
      const Diffraction_Pattern& p = pats(k);
      if (x < p.xmin - tol || x > p.xmax + tol) continue;
      const float r = big_n / p.ymax;
      const std::vector<float>& d = y2[static_cast<std::size_t>(k - 1)];
      float yk = 0.0f;
      mg::splint(points(p.x, p.npts), points(p.y, p.npts), rt::View1<const float>(d.data(), p.npts), p.npts, x, yk);
      // Within the tolerance x may lie just before the first point, so the index is held at 1 or
      // above. The variance is taken from this point, not interpolated.
      const int j = std::max(detail::locate(p.x, p.npts, x), 1);
      y += r * yk;
      // Scaling y by r scales its variance by r squared.
      v += r * r * p.variance(j);
      ++cnt;
    }
    if (cnt >= 1) {
      merged.y(i) = y / static_cast<float>(cnt);
      // The variance of a mean of cnt values is their summed variance over cnt squared: 100 and
      // 300 give 400 / 4 = 100.
      merged.variance(i) = std::abs(v) / static_cast<float>(cnt * cnt);
    } else {
      // A gap between patterns gets y = 0 with variance 1; n_contrib = 0 tells it from a measured
      // zero.
      merged.y(i) = 0.0f;
      merged.variance(i) = 1.0f;
    }
    merged.n_contrib(i) = cnt;
  }
  merged.monitor = big_n;
  merged.xmin = xmin;
  merged.xmax = xmax;
  merged.step = step;
  detail::set_y_range(merged);
}

void remove_noisy_points(Diffraction_Pattern& pat, int32_t& count, std::optional<bool> report) {
  init_err_pattern_files();
  count = 0;
  const int n = pat.npts;
  if (n < 1) return fail("No Pattern points are defined", "");
  const bool write = report.value_or(false);
  detail::Output out;
  if (write) {
    // A report that cannot be opened ends the call with the pattern unchanged.
    if (!detail::open_output(out, "NoisyPoints.inf")) return;
    out.line(" => Analysis of Noisy points of Pattern " + std::string(pat.title.trimmed()));
    for (const char* l : {"",
                          "",
                          " => A Noisy point means the following:",
                          "",
                          "        NoMono .and. Iosci = .true. ",
                          "",
                          " where:",
                          "",
                          "     ci2 : counts at          left-left position",
                          "     ci1 : counts at               left position",
                          "     cc  : counts at            current position",
                          "     cd1 : counts at              right position",
                          "     cd2 : counts at              right position",
                          "     sc  : 8.0*sqrt((ci1+ci2+cd1+cd2)/4.0)",
                          "     dif1: cc -2.0*ci1+ci2",
                          "     dif2: cc -2.0*cd1+cd2",
                          "    Iosci: .not.(dif1 < sc .or. dif2 < sc)",
                          "   NoMono: Non monotonic ci2,ci1,cc,cd1,cd2",
                          "  cc(new): 0.5*(ci1+cd1)",
                          ""})
      out.line(l);
  }
  std::vector<float> w(pat.y.data(), pat.y.data() + n);
  // The test needs two neighbours on each side, so the first two and last two points are left as
  // they are, and fewer than five points give no pass.
  for (int i = 3; i <= n - 2; ++i) {
    const float ci2 = w[static_cast<std::size_t>(i - 3)];
    const float ci1 = w[static_cast<std::size_t>(i - 2)];
    const float cc = w[static_cast<std::size_t>(i - 1)];
    const float cd1 = w[static_cast<std::size_t>(i)];
    const float cd2 = w[static_cast<std::size_t>(i + 1)];
    if (ci2 <= 0.0f || ci1 <= 0.0f || cc <= 0.0f || cd1 <= 0.0f || cd2 <= 0.0f) continue;
    // A strict rise or fall through all five points is the flank of a peak, not a spike.
    if (ci2 < ci1 && ci1 < cc && cc < cd1 && cd1 < cd2) continue;
    if (ci2 > ci1 && ci1 > cc && cc > cd1 && cd1 > cd2) continue;
    // Same as 8 times the root of the neighbours' mean. Four neighbours of 100 give sc = 80: a
    // centre of 300 has both differences at 200 and is replaced by 100, while 170 gives 70 and
    // stays.
    const float sc = 4.0f * std::sqrt(ci2 + ci1 + cd1 + cd2);
    const float dif1 = cc - 2.0f * ci1 + ci2;
    const float dif2 = cc - 2.0f * cd1 + cd2;
    // Both sides must reach the threshold, so a step is kept: 100, 100, 1000, 1000, 1000 gives
    // dif1 = 900 but dif2 = 0.
    if (dif1 < sc || dif2 < sc) continue;
    const float fixed = (ci1 + cd1) / 2.0f;
    if (write) {
      using detail::nearest_count;
      out.formatted(
          "(a,2i6,a,i6,a,i6,a,a,2i6)",
          rt::OutList("   Counts-left: ", nearest_count(ci2), nearest_count(ci1), " Counts: ", nearest_count(cc), " (",
                      nearest_count(fixed), ")", " Counts-right: ", nearest_count(cd1), nearest_count(cd2)));
    }
    ++count;
    // The repaired value goes back into w, so the next two points are tested against it and not
    // against the spike.
    w[static_cast<std::size_t>(i - 1)] = fixed;
  }
  if (write) {
    out.line("");
    if (count == 0) out.line(" => No noisy points were found for this Pattern!");
    else if (count == 1)
      out.line(" => Only one noisy point was found for this Pattern!");
    else
      out.formatted("(a,i3,a)", rt::OutList(" => A ", count, " noisy points were found for this Pattern!"));
    detail::close_output(out);
  }
  std::copy(w.begin(), w.end(), pat.y.data());
}

}  // namespace klvr_pattern_files
