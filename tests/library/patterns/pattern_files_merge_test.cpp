// Peak widths, merging patterns and the removal of isolated spikes with its
// report.
// ctest-labels: golden
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// Checks the width of a peak, the merge of several patterns and the removal of spikes on patterns
// built in memory. The inputs come from grid, where the variance equals y, or from counts, which
// lays the given values over a grid of zeros and so leaves variance and ranges at zero. Merge
// holds the inputs, the selection and the result of one merge, and its run makes the call. The
// spike tests also read the report NoisyPoints.inf from the working directory; a reporting call
// replaces it, so it is read before the next one.
pf::Diffraction_Pattern counts(const std::vector<float>& y) {
  pf::Diffraction_Pattern p = grid(1.0f, 1.0f, static_cast<int>(y.size()), [](float) { return 0.0f; });
  for (std::size_t i = 0; i < y.size(); ++i) p.y(static_cast<int>(i) + 1) = y[i];
  return p;
}

TEST(PatternFilesFwhm, GaussiansAndTriangle) {
  // The width of a Gaussian at half height is 2 sqrt(2 ln 2) sigma, about 2.355 sigma: 0.2355 for
  // a sigma of 0.1.
  const float fwhm_per_sigma = 2.0f * std::sqrt(2.0f * std::log(2.0f));
  for (const float sigma : {0.05f, 0.1f, 0.2f}) {
    for (const float base : {0.0f, 50.0f}) {
      SCOPED_TRACE("sigma " + std::to_string(sigma) + " background " + std::to_string(base));
      const auto g = [&](float x) {
        return base + 1000.0f * std::exp(-0.5f * (x - 20.0f) * (x - 20.0f) / (sigma * sigma));
      };
      // The points run from 18 to 22, and point 201 is 18 + 200 * 0.01 = 20, the centre of the
      // peak.
      const pf::Diffraction_Pattern p = grid(18.0f, 0.01f, 401, g);
      // Half height is measured above the background: with a base of 50 the top is 1050 and the
      // crossings lie at 550. Taken from zero they would lie at 525 and the width would come out
      // too large.
      const float w = pf::peak_fwhm(p, p.x(201), p.y(201), base);
      ASSERT_FALSE(pf::err_pattern_files) << message();
      EXPECT_NEAR(w, fwhm_per_sigma * sigma, 0.01f);
    }
  }
  const auto tri = [](float x) { return std::max(0.0f, 100.0f * (1.0f - std::abs(x - 20.0f) / 0.5f)); };
  const pf::Diffraction_Pattern t = grid(18.0f, 0.01f, 401, tri);
  // The triangle falls from 100 to 0 over 0.5 on each side, so it crosses 50 at 19.75 and 20.25.
  // Its flanks are straight and linear interpolation is exact on them, which allows the narrow
  // tolerance.
  EXPECT_NEAR(pf::peak_fwhm(t, t.x(201), 100.0f, 0.0f), 0.5f, 1e-5f);

  // A window too narrow for the peak: the crossings are extrapolated from
  // the peak's own points, and the width comes out too small.
  const auto g = [](float x) { return 1000.0f * std::exp(-0.5f * (x - 20.0f) * (x - 20.0f) / 0.01f); };
  const pf::Diffraction_Pattern n = grid(18.0f, 0.01f, 401, g);
  // Sigma is 0.1, so the true width is 0.2355 and each crossing lies about 0.118 from the centre,
  // outside a window of 0.05.
  EXPECT_LT(pf::peak_fwhm(n, n.x(201), 1000.0f, 0.0f, 0.05f), 0.2f);
}

TEST(PatternFilesFwhm, Failures) {
  struct Case {
    std::string what;
    pf::Diffraction_Pattern pat;
    float x0;
    std::string message;
  };
  const auto flat = [](float) { return 10.0f; };
  std::vector<Case> cases;
  cases.push_back({"peak at the first point", grid(0.0f, 1.0f, 20, flat), 0.0f,
                   "The peak is at the first or last point of the pattern: no width"});
  cases.push_back({"peak at the last point", grid(0.0f, 1.0f, 20, flat), 19.0f,
                   "The peak is at the first or last point of the pattern: no width"});
  // A single point is both the first and the last, yet the message speaks of the count: the number
  // of points is tested before the position of the peak.
  cases.push_back({"one point", grid(0.0f, 1.0f, 1, flat), 0.0f, "A peak width needs at least two points"});
  cases.push_back({"zero step", grid(0.0f, 0.0f, 5, flat), 0.0f, "The step of the pattern is zero: no peak width"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Failure gives -1, which no real width can be, together with the error flag.
    EXPECT_EQ(pf::peak_fwhm(c.pat, c.x0, 10.0f, 0.0f), -1.0f);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), c.message);
  }
}

// The selection always has four flags, often more than there are patterns; the count passed by run
// says how many of them matter. Without a norm the merge chooses the scale itself.
struct Merge {
  std::vector<pf::Diffraction_Pattern> pats;
  std::array<bool, 4> selected{true, true, true, true};
  pf::Diffraction_Pattern merged;
  void run(std::optional<float> norm = std::nullopt) {
    pf::merge_patterns(rt::View1<const pf::Diffraction_Pattern>(pats.data(), static_cast<int>(pats.size())),
                       static_cast<int>(pats.size()), rt::View1<const bool>(selected.data(), 4), merged, norm);
  }
};

TEST(PatternFilesMerge, IdenticalPatterns) {
  const auto f = [](float x) { return 100.0f + 50.0f * std::sin(x); };
  Merge m;
  m.pats = {grid(10.0f, 0.1f, 101, f), grid(10.0f, 0.1f, 101, f)};
  m.run();
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(m.merged.npts, 101);
  for (int i = 1; i <= 101; ++i) {
    EXPECT_NEAR(m.merged.y(i), m.pats[0].y(i), 1e-3f) << i;
    // The merged point is the mean of two equal ones, and its variance is (v + v) / 4 = v / 2: a
    // variance of 100 becomes 50.
    EXPECT_NEAR(m.merged.variance(i), m.pats[0].variance(i) / 2.0f, 1e-3f) << i;
    EXPECT_EQ(m.merged.n_contrib(i), 2) << i;
  }
  // With no norm given, the patterns' own maximum serves as the scale, so the intensities keep
  // their size, and monitor records it.
  EXPECT_EQ(m.merged.monitor, m.pats[0].ymax);
}

TEST(PatternFilesMerge, OnlyCoveringPatternsCount) {
  // The first ends on the flank of a peak at 19.5; the second lies beyond
  // it. No extrapolated end of the first reaches the second's points.
  const auto peaked = [](float x) { return 100.0f + 900.0f * std::exp(-(x - 19.5f) * (x - 19.5f) / 0.5f); };
  const auto flat = [](float) { return 100.0f; };
  Merge m;
  m.pats = {grid(10.0f, 0.5f, 21, peaked), grid(30.0f, 0.5f, 21, flat)};
  // The flat pattern has a maximum of 100, so a norm of 100 leaves its points at 100. The merged
  // grid spans both ranges, 10 to 40 in steps of 0.5: 30 / 0.5 + 1 = 61 points.
  m.run(100.0f);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(m.merged.npts, 61);
  for (int i = 1; i <= 61; ++i) {
    const float x = m.merged.x(i);
    // Multiples of 0.5 are exact in a float, so x can be compared with the ends of the ranges
    // without a tolerance. The points from 20.5 to 29.5 are covered by neither pattern.
    const int covering = x <= 20.0f || x >= 30.0f ? 1 : 0;
    EXPECT_EQ(m.merged.n_contrib(i), covering) << x;
    if (x >= 30.0f) {
      EXPECT_FLOAT_EQ(m.merged.y(i), 100.0f) << x;
    }
    if (covering == 0) {
      EXPECT_EQ(m.merged.y(i), 0.0f);
      // A point without data has variance 1 and not 0, so it can still be divided by; n_contrib is
      // what tells it from a measured zero.
      EXPECT_EQ(m.merged.variance(i), 1.0f);
    }
  }
}

TEST(PatternFilesMerge, VariancesScaledWithIntensities) {
  // ymax 1000 and a norm of 100: y times 0.1, variance times 0.01.
  const auto f = [](float x) { return 500.0f + 500.0f * std::cos(x); };
  Merge m;
  m.pats = {grid(0.0f, 0.25f, 41, f)};
  // The scale is norm over the stored ymax, 100 / 1000 = 0.1. Point 1 has y and variance 1000 and
  // becomes 100 with a variance of 10.
  m.pats[0].ymax = 1000.0f;
  m.run(100.0f);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  for (int i = 1; i <= 41; i += 5) {
    EXPECT_NEAR(m.merged.y(i), 0.1f * m.pats[0].y(i), 1e-3f) << i;
    EXPECT_NEAR(m.merged.variance(i), 0.01f * m.pats[0].variance(i), 1e-4f) << i;
  }
}

TEST(PatternFilesMerge, SelectionAndFailures) {
  const auto f = [](float x) { return 100.0f + x; };
  // A partial selection merges the selected patterns only.
  Merge m;
  m.pats = {grid(0.0f, 1.0f, 11, f), grid(100.0f, 1.0f, 11, f)};
  // The two flags past the second pattern stay true and must have no effect.
  m.selected = {false, true, true, true};
  m.run();
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // The grid spans the selected pattern alone; with both it would run from 0 to 110 and have 111
  // points.
  EXPECT_EQ(m.merged.npts, 11);
  EXPECT_FLOAT_EQ(m.merged.xmin, 100.0f);

  struct Case {
    std::string what;
    std::function<void(Merge&)> spoil;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"nothing selected",
       [](Merge& c) {
         c.selected = {false, false, false, false};
       },
       "Number of Points in the new Pattern was zero!"},
      {"a zero step", [](Merge& c) { c.pats[0].step = c.pats[1].step = 0.0f; },
       "Step size in the new Pattern was close to zero!"},
      {"a selected pattern without points", [](Merge& c) { c.pats[1].npts = 0; },
       " Pattern 2 of the merge has fewer than two points or a maximum of zero!"},
      {"a maximum of zero", [](Merge& c) { c.pats[0].ymax = 0.0f; },
       " Pattern 1 of the merge has fewer than two points or a maximum of zero!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Merge bad;
    bad.pats = {grid(0.0f, 1.0f, 11, f), grid(5.0f, 0.5f, 11, f)};
    // A leftover count, so that the check below shows a failed merge clearing the result and not
    // just leaving it alone.
    bad.merged.npts = 7;
    c.spoil(bad);
    bad.run();
    EXPECT_TRUE(pf::err_pattern_files);
    // The messages number patterns from 1, so spoiling pats[1] names pattern 2.
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(bad.merged.npts, 0);
    EXPECT_FALSE(bad.merged.alloc_y);
  }
  Merge none;
  // Merging no patterns at all is no error, unlike a merge where patterns are given and none is
  // selected.
  pf::merge_patterns(rt::View1<const pf::Diffraction_Pattern>(), 0, rt::View1<const bool>(), none.merged);
  EXPECT_FALSE(pf::err_pattern_files);
  EXPECT_EQ(none.merged.npts, 0);
}

TEST(PatternFilesNoisy, SpikesReplacedAndReported) {
  pf::Diffraction_Pattern p = counts({100, 100, 100, 100, 1000, 100, 100, 100, 100});
  p.title = "Spike pattern";
  // A value no call can return, so that the count checked below must come from the call.
  int count = -1;
  pf::remove_noisy_points(p, count, true);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(count, 1);
  // The spike is replaced by the mean of its two neighbours, here (100 + 100) / 2.
  EXPECT_EQ(p.y(5), 100.0f);
  // The whole report is compared as text, so any change to its wording or spacing has to be made
  // in the golden file as well.
  EXPECT_EQ(klvr_test::read_file("NoisyPoints.inf"),
            klvr_test::read_file(klvr_test::source_path("tests/library/patterns/golden/NoisyPoints_spike.inf")));

  struct Case {
    std::string what;
    std::vector<float> y, after;
    int count;
    std::string summary;
  };
  // In the pair of spikes, 1000 becomes (100 + 400) / 2 = 250; 400 is then judged against 250 and
  // 100 and stays. On the flank 1500 is large but lies between 200 and 9000, so it is no spike. A
  // neighbour of zero keeps even 1000 from being replaced.
  const std::vector<Case> cases = {
      {"fewer than five points",
       {100, 1000, 100, 100},
       {100, 1000, 100, 100},
       0,
       " => No noisy points were found for this Pattern!"},
      // The first is tested with the second on its right; the second then
      // sees the corrected value on its left.
      {"two adjacent spikes",
       {100, 100, 100, 1000, 400, 100, 100},
       {100, 100, 100, 250, 400, 100, 100},
       1,
       " => Only one noisy point was found for this Pattern!"},
      {"a rising flank",
       {1, 3, 10, 40, 200, 1500, 9000},
       {1, 3, 10, 40, 200, 1500, 9000},
       0,
       " => No noisy points were found for this Pattern!"},
      {"a zero neighbour",
       {100, 100, 0, 1000, 100, 100, 100},
       {100, 100, 0, 1000, 100, 100, 100},
       0,
       " => No noisy points were found for this Pattern!"},
      {"three spikes",
       {100, 100, 900, 100, 100, 100, 900, 100, 100, 100, 900, 100, 100},
       {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
       3,
       " => A   3 noisy points were found for this Pattern!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern q = counts(c.y);
    pf::remove_noisy_points(q, count, true);
    EXPECT_EQ(count, c.count);
    for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(q.y(static_cast<int>(i) + 1), c.after[i]) << i + 1;
    const auto lines = klvr_test::read_lines("NoisyPoints.inf");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.summary);
    // The report has 23 lines of its own and one more for each point replaced, 26 for three
    // spikes.
    EXPECT_EQ(lines.size(), 23u + static_cast<std::size_t>(c.count));  // the last call's lines only
  }

  pf::Diffraction_Pattern empty;
  pf::remove_noisy_points(empty, count);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(message(), "No Pattern points are defined");
  // The last case left count at 3, so a failing call has to set it to zero itself.
  EXPECT_EQ(count, 0);
}

}  // namespace
