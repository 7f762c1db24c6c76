// Calculations on patterns against independent ones: the merge against
// scipy's natural cubic splines, the background estimate on a synthetic
// pattern of Poisson counts drawn by numpy.
// ctest-labels: oracle
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"
#include "tests/support/oracle.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

const std::string oracles = "tests/library/patterns/oracles/";

// The variance is a straight-line function of y and not y itself, so a merge that mixed up the two
// would show: y = 50 gives 28.
pf::Diffraction_Pattern sampled(float x0, float dx, int n, const std::function<float(float)>& f) {
  pf::Diffraction_Pattern p = grid(x0, dx, n, f);
  for (int i = 1; i <= n; ++i) p.variance(i) = 0.5f * p.y(i) + 3.0f;
  return p;
}

// Seventeen significant digits carry a double through text unchanged. Each number brings its own
// leading blank, so results can be joined; the longest takes 25 characters of the 40.
std::string numbers(std::initializer_list<double> v) {
  std::string s;
  char b[40];
  for (const double d : v) {
    std::snprintf(b, sizeof b, " %.17g", d);
    s += b;
  }
  return s;
}

TEST(PatternFilesCalcOracle, MergeIsTheMeanOfTheCoveringSplines) {
  const auto peak = [](float c, float s, float h) {
    return [=](float x) { return 50.0f + 10.0f * x + h * std::exp(-0.5f * (x - c) * (x - c) / (s * s)); };
  };
  // The ranges are 10 to 20, 15 to 25 and 26 to 30, with three different steps: two patterns
  // overlap from 15 to 20, and nothing covers the stretch between 25 and 26.
  std::vector<pf::Diffraction_Pattern> pats = {sampled(10.0f, 0.05f, 201, peak(14.0f, 0.3f, 900.0f)),
                                               sampled(15.0f, 0.02f, 501, peak(19.0f, 0.2f, 400.0f)),
                                               sampled(26.0f, 0.1f, 41, peak(28.0f, 0.5f, 2000.0f))};
  std::string text;
  for (const pf::Diffraction_Pattern& p : pats) {
    text += "pattern" + numbers({static_cast<double>(p.npts), p.ymax, p.xmin, p.xmax, p.step}) + "\n";
    for (int i = 1; i <= p.npts; ++i) text += numbers({p.x(i), p.y(i), p.variance(i)}) + "\n";
  }
  scratch("merge_input.txt", text);

  // A norm of 0 stands for no normalisation here: it becomes nullopt for the merge, while the
  // script gets the number as text.
  for (const float norm : {0.0f, 1000.0f}) {
    SCOPED_TRACE("norm " + std::to_string(norm));
    pf::Diffraction_Pattern merged;
    const bool selected[3] = {true, true, true};
    pf::merge_patterns(rt::View1<const pf::Diffraction_Pattern>(pats.data(), 3), 3, rt::View1<const bool>(selected, 3),
                       merged, norm > 0.0f ? std::optional<float>(norm) : std::nullopt);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    const auto r = klvr_test::run_python(oracles + "merge_scipy.py", {"merge_input.txt", std::to_string(norm)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    int uncovered = 0;
    for (int i = 1; i <= merged.npts; ++i) {
      double x = 0.0, y = 0.0, v = 0.0;
      int cnt = -1;
      ASSERT_TRUE(in >> x >> y >> v >> cnt) << i;
      // This and the read above stop the test, since once the two grids are out of step the
      // comparisons below mean nothing.
      ASSERT_NEAR(merged.x(i), x, 1e-5 * x) << i;
      EXPECT_EQ(merged.n_contrib(i), cnt) << x;
      // The 1e-6 spares an expected y of 0 from needing an exact match; the variance has no such
      // allowance.
      EXPECT_NEAR(merged.y(i), y, 1e-4 * std::abs(y) + 1e-6) << x;
      EXPECT_NEAR(merged.variance(i), v, 1e-4 * std::abs(v)) << x;
      if (cnt == 0) ++uncovered;
    }
    EXPECT_FALSE(in >> std::ws && !in.eof());  // as many points as the oracle's grid
    EXPECT_GT(uncovered, 0);                   // the gap from 25 to 26
  }
}

TEST(PatternFilesCalcOracle, EstimatedBackgroundOfPoissonCounts) {
  const auto r = klvr_test::run_python(oracles + "background_pattern.py");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<float> x, y, bg;
  std::vector<int> near;
  double a, b, c;
  int d;
  // The loop ends at the first row that does not parse, so the count of 2501 below also catches
  // output that is cut short.
  while (in >> a >> b >> c >> d) {
    x.push_back(static_cast<float>(a));
    y.push_back(static_cast<float>(b));
    bg.push_back(static_cast<float>(c));
    near.push_back(d);
  }
  const int n = static_cast<int>(x.size());
  ASSERT_EQ(n, 2501);
  pf::Diffraction_Pattern p;
  pf::allocate_diffraction_pattern(p, n);
  for (int i = 1; i <= n; ++i) {
    p.x(i) = x[static_cast<std::size_t>(i - 1)];
    p.y(i) = y[static_cast<std::size_t>(i - 1)];
  }
  p.xmin = p.x(1);
  p.xmax = p.x(n);
  p.step = 0.02f;
  p.constant_step = true;
  pf::estimate_background(p, 40, 25);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  int far = 0;
  int low = 0;
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    // The bound holds for every point, so it is tested before peaks and ends are skipped.
    EXPECT_LE(p.bgr(i), p.y(i)) << p.x(i);
    if (near[k] != 0 || p.x(i) < 11.0f || p.x(i) > 59.0f) continue;
    // A count drawn more than 3 sigma low bounds the estimate below it.
    const float sigma = std::sqrt(bg[k]);
    // With a background of 100, sigma is 10 and a count of 69 falls below 70. The estimate may not
    // exceed 69, so it cannot come within 30 of 100.
    if (p.y(i) < bg[k] - 3.0f * sigma) {
      ++low;
      continue;
    }
    EXPECT_NEAR(p.bgr(i), bg[k], 3.0f * sigma) << p.x(i);
    ++far;
  }
  // Without these two limits the test could pass by skipping nearly every point.
  EXPECT_GT(far, 1500);
  EXPECT_LT(low, 10);
}

}  // namespace
