// The background of a pattern: from background points, from a polynomial,
// estimated from the pattern itself, or read from a background-points file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

namespace su = klvr_string_utilities;
using detail::fail;

// Fills bgr by one of three routes: straight lines between given points, a polynomial in the
// scaled abscissa, or repeated smoothing of the clipped intensities. The file reader collects two
// columns of numbers and hands them to the first or second route according to its mode. The routes
// need npts and x, and the smoothing also y, to be filled beforehand. The first two routes leave
// the error state alone; the smoothing and the file reader clear it and then set it on failure.
int32_t locate(const Diffraction_Pattern& pat, float x) { return detail::locate(pat.x, pat.npts, x); }

// Gives the pattern a background array of npts points when it has none.
void ensure_bgr(Diffraction_Pattern& pat) {
  // An array that is already long enough keeps its values and flags, so a point the caller does
  // not write still holds the earlier background.
  if (pat.bgr.size() < pat.npts) {
    pat.bgr.resize(pat.npts, 0.0f);
    pat.alloc_bgr = pat.has_bgr = true;
  }
}

}  // namespace

void background_from_points(Diffraction_Pattern& pat, rt::View1<float> yb, rt::View1<float> xb, int32_t n) {
  if (n < 1 || pat.npts < 1) return;
  ensure_bgr(pat);
  int32_t i1 = 1;
  if (!(xb(1) < pat.xmin)) {
    if (pat.constant_step) {
      // Rounds to the nearest point: xmin 10, step 0.1 and xb(1) 10.26 give 2.6 + 1.5 = 4.1, so
      // point 4 at 10.3. The value stays a double until it is known to lie in 1 .. npts, since
      // converting an out-of-range real to an integer is undefined. The index npts + 1 leaves both
      // filling loops empty.
      const double q = std::trunc(static_cast<double>(rt::quotient(xb(1) - pat.xmin, pat.step) + 1.5f));
      i1 = q >= 1.0 && q <= static_cast<double>(pat.npts) ? static_cast<int32_t>(q) : (q < 1.0 ? 1 : pat.npts + 1);
    } else {
      i1 = std::max(locate(pat, xb(1)), 1);
      if (xb(1) > pat.x(pat.npts)) i1 = pat.npts + 1;
    }
    if (i1 <= pat.npts)
      for (int i = 1; i <= i1; ++i) pat.bgr(i) = yb(1);
  }
  // The count n is a local copy, but the appended point is written into the caller's arrays.
  if (xb(n) - pat.xmax <= 0.0f && xb.size() > n) {
    n += 1;
    xb(n) = pat.xmax;
    yb(n) = yb(n - 1);
  }
  int32_t j = 2;
  for (int i = i1; i <= pat.npts; ++i) {
    // The search resumes one interval back, not at the start, which relies on increasing x and xb;
    // j stays at least 2 so that xb(j - 1) exists.
    j = std::max(j - 1, 2);
    while (j <= n && !(xb(j) > pat.x(i))) ++j;
    if (j > n) continue;  // beyond the last background point
    const float dx = xb(j) - xb(j - 1);
    // A gap of 1.0E-4 or less gets slope 0 to avoid dividing by almost nothing. Otherwise (10,
    // 100) and (20, 200) give s = 10, and x = 12.5 yields 125.
    const float s = std::abs(dx) > 1.0e-4f ? (yb(j) - yb(j - 1)) / dx : 0.0f;
    pat.bgr(i) = yb(j - 1) + (pat.x(i) - xb(j - 1)) * s;
  }
}

void polynomial_background(Diffraction_Pattern& pat, float x_norm, rt::View1<const float> c, int32_t n) {
  pat.bgr.resize(std::max(pat.npts, 0), 0.0f);
  pat.alloc_bgr = pat.has_bgr = pat.npts > 0;
  for (int i = 1; i <= pat.npts; ++i) {
    // With x_norm 50 and x 75, t is 0.5, and the coefficients 100, 20, 4 give 100 + 10 + 1 = 111.
    const float t = pat.x(i) / x_norm - 1.0f;
    float sum = 0.0f;
    float power = 1.0f;
    for (int k = 1; k <= n; ++k) {
      sum += c(k) * power;
      power *= t;
    }
    pat.bgr(i) = sum;
  }
}

void estimate_background(Diffraction_Pattern& pat, int32_t niter, int32_t m, std::optional<float> xlow,
                         std::optional<float> xhigh) {
  init_err_pattern_files();
  if (pat.npts < 1) return fail("No Pattern points are defined", "");
  if (m < 1) return fail("Half-width of the averaging window below one point", "");
  const float a = xlow.value_or(pat.xmin);
  const float b = xhigh.value_or(pat.xmax);
  int nc = 0;
  for (int i = 1; i <= pat.npts; ++i)
    if (a - 1.0e-4f <= pat.x(i) && pat.x(i) <= b + 1.0e-4f) ++nc;
  if (nc < 1) return fail("No background points was determined into the range", "");
  const int32_t i1 = std::abs(a - pat.xmin) <= 1.0e-4f ? 1 : std::clamp(locate(pat, a), 1, pat.npts);
  const int32_t i2 = std::abs(b - pat.xmax) <= 1.0e-4f ? pat.npts : std::clamp(locate(pat, b), 1, pat.npts);
  if (i1 == i2) return fail("Lower and Upper index for Xmin and Xmax are the same", "");
  const int lo = std::min(i1, i2);
  const int hi = std::max(i1, i2);
  // The smoothing walks the indices from lo upwards, so the points counted by abscissa must be
  // exactly that run.
  if (hi - lo + 1 != nc) return fail("Error in total numbers of points into the defined range", "");

  // w(1 .. nc + 2m) as w[0 .. nc + 2m - 1].
  std::vector<float> w1(static_cast<std::size_t>(nc + 2 * m), 0.0f);
  std::vector<float> w2(w1.size(), 0.0f);
  // Copies of the end intensities let the window reach m points past either end without a bounds
  // test.
  for (int k = 0; k < m; ++k) {
    w1[static_cast<std::size_t>(k)] = pat.y(lo);
    w1[static_cast<std::size_t>(m + nc + k)] = pat.y(hi);
  }
  float ymin = pat.y(lo);
  double sum = 0.0;
  for (int k = 0; k < nc; ++k) {
    w1[static_cast<std::size_t>(m + k)] = pat.y(lo + k);
    ymin = std::min(ymin, pat.y(lo + k));
    sum += pat.y(lo + k);
  }
  const float ybar = static_cast<float>(sum / nc);
  // A mean of 120 and a minimum of 100 give the ceiling 160, so tall peaks weigh less in the
  // averages.
  const float t = ybar + 2.0f * (ybar - ymin);
  for (float& v : w1) v = std::min(v, t);

  for (int pass = 0; pass < niter; ++pass) {
    std::fill(w2.begin(), w2.end(), 0.0f);
    for (int k = 0; k < nc; ++k) {
      float s = 0.0f;
      for (int j = -m; j <= m; ++j)
        if (j != 0) s += w1[static_cast<std::size_t>(m + k + j)];
      // Written to w2 so that a pass reads only values of the previous one. With m = 1, neighbours
      // 10 and 12 around a peak of 50 give 11.
      w2[static_cast<std::size_t>(m + k)] = std::min(s / static_cast<float>(2 * m), pat.y(lo + k));
    }
    for (int k = 0; k < m; ++k) {
      w2[static_cast<std::size_t>(k)] = w2[static_cast<std::size_t>(m)];
      w2[static_cast<std::size_t>(m + nc + k)] = w2[static_cast<std::size_t>(m + nc - 1)];
    }
    std::swap(w1, w2);
  }
  ensure_bgr(pat);
  pat.bgr.fill(0.0f);
  // After the last swap the newest pass is in w1; with niter 0 or less it still holds the clipped
  // intensities.
  for (int k = 0; k < nc; ++k) pat.bgr(lo + k) = w1[static_cast<std::size_t>(m + k)];
}

void read_background_file(std::string_view filename, std::string_view mode, Diffraction_Pattern& pat) {
  init_err_pattern_files();
  std::string name;
  int unit = -1;
  if (!detail::open_input(filename, name, unit)) return;

  // The point lines after the two header lines; blank lines take no place.
  std::vector<float> a;
  std::vector<float> b;
  detail::Line_Reader lines(unit);
  std::string line;
  bool read_ok = true;
  while (lines.next(line, 132) == 0) {
    if (lines.line() <= 2 || rt::len_trim(line) == 0) continue;
    float v[2];
    if (!detail::read_reals(line, v, 2)) {
      read_ok = false;
      break;
    }
    a.push_back(v[0]);
    b.push_back(v[1]);
  }
  // Taken before the unit is closed; after a bad line it is that line's number, because the loop
  // stops there.
  const int at = lines.line();
  const bool closed = rt::close_unit(unit) == 0;
  if (!read_ok) return fail(" Error reading background file!", name, at);

  const std::string key = su::u_case(rt::ftext(3, mode));
  const int n = static_cast<int>(a.size());
  if (key == "POL") {
    polynomial_background(pat, 50.0f, rt::View1<const float>(a.data(), n), n);
  } else if (key == "INT") {
    if (n < 1) return fail(" Error reading background file!", name, at + 1);
    // This spare element is the room background_from_points needs to append its end point; n still
    // counts the points read.
    a.push_back(0.0f);
    b.push_back(0.0f);
    background_from_points(pat, rt::View1<float>(b.data(), n + 1), rt::View1<float>(a.data(), n + 1), n);
  } else {
    return fail(" Not a valid mode", name);
  }
  if (!closed) fail(" Problems closing data file", name);
}

}  // namespace klvr_pattern_files
