// The automatic search and its peak and shoulder locator: synthetic
// patterns checked against their true peaks and background and against an
// independent peak finder, the cases of the search's steps, the doublets,
// the files and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/auto_detection/auto_detection.h"
#include "curvix/model/state/calc_overlays.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using crv::Diffraction_Pattern;
using crv::Detection_Result;

// Moves 0-based vectors into the 1-based arrays of a pattern: x[0] becomes p.x(1). The point count
// comes from x alone, so y needs at least as many values. The file name matters to a test that
// changes it, because the refusal text has to contain it.
Diffraction_Pattern make_pattern(const std::vector<float>& x, const std::vector<float>& y) {
  Diffraction_Pattern p;
  const int n = static_cast<int>(x.size());
  p.npts = n;
  p.x = rt::Array1<float>(n);
  p.y = rt::Array1<float>(n);
  for (int i = 1; i <= n; ++i) {
    p.x(i) = x[i - 1];
    p.y(i) = y[i - 1];
  }
  p.file_name = "synthetic.dat";
  p.instr = "XYDATA";
  return p;
}

// Gaussian peaks (position, height, fwhm) on a + b x, without noise.
Diffraction_Pattern gaussians(float x0, float x1, float step, float a, float b,
                              const std::vector<std::array<float, 3>>& peaks) {
  std::vector<float> x, y;
  // Both ends count as points: 20 to 40 in steps of 0.02 gives 1000 steps and 1001 points.
  // Rounding is needed because a float quotient just under 1000 would lose the last point if it
  // were cut off.
  const int n = static_cast<int>(std::lround((x1 - x0) / step)) + 1;
  for (int i = 0; i < n; ++i) {
    // Each position is computed from its index, not by adding steps up, so rounding errors do not
    // build up along the pattern.
    const double xi = x0 + step * i;
    // The slope counts from x0, so a is the background at the first point and not at x = 0: with a
    // = 1000, b = -10 and x0 = 20 it falls from 1000 at 20 to 800 at 40.
    double v = a + b * (xi - x0);
    for (const auto& p : peaks) {
      // The distance from the centre in half widths. At d = 1 the exponential below gives exp(-ln
      // 2) = 1/2, so a peak of fwhm 0.2 stands at half its height 0.1 to either side.
      const double d = (xi - p[0]) / (0.5 * p[2]);
      v += p[1] * std::exp(-std::log(2.0) * d * d);
    }
    x.push_back(static_cast<float>(xi));
    y.push_back(static_cast<float>(v));
  }
  return make_pattern(x, y);
}

// The search takes its thresholds, peak type and iterations from globals in crv and reports
// failure through two more, autosearcherror and autosearchmessage; only the points come back in
// the result. Setting the inputs anew before each test keeps one test's changes, such as another
// peaktype, out of the next. Check the error globals after the run they belong to, before another
// search is started.
class AutoSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::peak_threshold = 0.02f;
    crv::shoulder_threshold = 2.0f;
    crv::bkg_threshold = 0.05f;
    crv::peaktype = 1;
    crv::iterations = 3;
  }
  // The default limits lie far outside the patterns used here, so they select the whole profile.
  // Each call starts from a new result; tests that check that a refusal leaves an old count alone
  // call auto_search_peaks directly with a count set beforehand.
  static Detection_Result run(const Diffraction_Pattern& p, std::string_view mode, float xmin = -1.0e9f,
                              float xmax = 1.0e9f) {
    Detection_Result r;
    crv::auto_search_peaks(p, xmin, xmax, mode, r);
    return r;
  }
};

struct Oracle_Pattern {
  Diffraction_Pattern pat;
  // Counted from 0, while pat is counted from 1: the true background under pat.x(k) is true_bg[k -
  // 1].
  std::vector<float> true_bg;
};

Oracle_Pattern oracle_pattern(const std::string& name) {
  const klvr_test::ProcessResult res =
      klvr_test::run_python("tests/curvix/screens/auto_detection/oracles/synthetic_patterns.py", {"pattern", name});
  // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After a
  // failed script the function goes on and returns whatever could be read.
  EXPECT_EQ(res.status, 0) << res.err;
  std::vector<float> x, y;
  Oracle_Pattern o;
  std::istringstream s(res.out);
  // Reads triples of position, intensity and true background; the loop ends at the first triple
  // that cannot be read completely.
  for (float a, b, c; s >> a >> b >> c;) {
    x.push_back(a);
    y.push_back(b);
    o.true_bg.push_back(c);
  }
  o.pat = make_pattern(x, y);
  o.pat.scat_var = name == "tof" ? "TOF" : "2theta";
  return o;
}

TEST_F(AutoSearch, SyntheticPeaksMatchTheTruePeaksAndAnIndependentFinder) {
  for (const std::string name : {"cw", "tof"}) {
    SCOPED_TRACE(name);
    const Oracle_Pattern o = oracle_pattern(name);
    const klvr_test::ProcessResult res = klvr_test::run_python(
        "tests/curvix/screens/auto_detection/oracles/synthetic_patterns.py", {"peaks", name, "0.02"});
    ASSERT_EQ(res.status, 0) << res.err;
    std::vector<std::pair<float, float>> truth;
    std::vector<float> independent;
    float step = 0.0f;
    std::istringstream s(res.out);
    // The output is pairs or triples led by a word: "true" takes a position and a height, "step"
    // the grid step, and any other word is followed by one position from the independent finder.
    for (std::string w; s >> w;) {
      if (w == "true") {
        float p, h;
        s >> p >> h;
        truth.emplace_back(p, h);
      } else if (w == "step") {
        s >> step;
      } else {
        float p;
        s >> p;
        independent.push_back(p);
      }
    }
    const Detection_Result r = run(o.pat, " ");
    ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
    float largest = 0.0f;
    for (auto& t : truth) largest = std::max(largest, t.second);
    const auto found_near = [&](float x, float tolerance) {
      for (int i = 1; i <= r.count; ++i)
        if (std::fabs(r.position(i) - x) <= tolerance) return true;
      return false;
    };
    // Only true peaks above 5% of the highest must be found, within one grid step: with a highest
    // peak of 1000, one of 60 is required and one of 40 is not.
    for (auto& t : truth)
      if (t.second > 0.05f * largest) {
        EXPECT_TRUE(found_near(t.first, step)) << "true peak at " << t.first;
      }
    // The same peaks as the independent finder; it takes the highest grid
    // value of the noisy top, which may stand a few grid steps off.
    ASSERT_EQ(r.count, static_cast<int>(independent.size()));
    for (float x : independent) EXPECT_TRUE(found_near(x, 4.0f * step)) << "find_peaks at " << x;
  }
}

TEST_F(AutoSearch, SyntheticBackgroundLiesWithinThreeSigmaOfTheTrueOne) {
  for (const std::string name : {"cw", "tof"}) {
    SCOPED_TRACE(name);
    const Oracle_Pattern o = oracle_pattern(name);
    const Detection_Result r = run(o.pat, "background");
    ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
    // The loop below checks only the points that exist, so without this lower bound an almost
    // empty result would pass.
    EXPECT_GE(r.count, 10);
    for (int i = 1; i <= r.count; ++i) {
      int k = 1;
      while (o.pat.x(k) != r.position(i)) ++k;  // a background point stands on a data point
      const float bg = o.true_bg[k - 1];
      // The square root of the background is the standard deviation of counts of that size: at a
      // true background of 100 a point may be off by 30.
      EXPECT_NEAR(r.intensity(i), bg, 3.0f * std::sqrt(bg)) << "at " << r.position(i);
    }
  }
}

TEST_F(AutoSearch, NoBackgroundPointsWithoutThresholdOrOnAFlatRange) {
  const Diffraction_Pattern peaks = gaussians(20.0f, 40.0f, 0.02f, 100.0f, 1.0f, {{{30.0f, 1000.0f, 0.2f}}});
  const Diffraction_Pattern flat = gaussians(20.0f, 40.0f, 0.02f, 100.0f, 0.0f, {});
  struct Case {
    const Diffraction_Pattern* pat;
    float threshold;
  } cases[] = {{&peaks, 0.0f}, {&peaks, -0.1f}, {&flat, 0.05f}};
  for (const Case& c : cases) {
    crv::bkg_threshold = c.threshold;
    // The peak search is refused with the same message as the background search, since it too
    // needs background points.
    for (std::string_view mode : {"background", " "}) {
      Detection_Result r;
      // A count set before the call shows that a refused search leaves the caller's result as it
      // was.
      r.count = 7;
      crv::auto_search_peaks(*c.pat, 0.0f, 100.0f, mode, r);
      EXPECT_TRUE(crv::autosearcherror);
      EXPECT_EQ(crv::autosearchmessage, crv::too_few_background_message);
      EXPECT_EQ(r.count, 7);
    }
  }
}

TEST_F(AutoSearch, RangeBeyondTheLastPointTakesTheWholeProfile) {
  const Diffraction_Pattern p = gaussians(20.0f, 40.0f, 0.02f, 100.0f, 1.0f, {{{30.0f, 1000.0f, 0.2f}}});
  const Detection_Result whole = run(p, " ", 20.0f, 40.0f);
  // This range starts behind the last point at 40 and so holds no data; the result must equal that
  // of the full range exactly, not just within a tolerance.
  const Detection_Result beyond = run(p, " ", 500.0f, 600.0f);
  ASSERT_EQ(whole.count, 1);
  ASSERT_EQ(beyond.count, 1);
  EXPECT_EQ(beyond.position(1), whole.position(1));
  EXPECT_NEAR(whole.position(1), 30.0f, 0.01f);
}

TEST_F(AutoSearch, NinePointsGiveAtMostThreeBackgroundPoints) {
  const Diffraction_Pattern p = make_pattern({1, 2, 3, 4, 5, 6, 7, 8, 9}, {5, 4, 6, 9, 20, 9, 5, 4, 5});
  crv::bkg_threshold = 10.0f;  // every candidate accepted
  const Detection_Result r = run(p, "background");
  ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
  EXPECT_LE(r.count, 3);
  // Two or three points are accepted; the lower bound keeps an empty result from passing.
  EXPECT_GE(r.count, 2);
}

// The background step alone on a table of points with slopes that accept
// every candidate (dmax from one jump at the end).
struct Bgr_Case {
  std::vector<float> x, y;
  // The expected candidate positions, one for each of the three intervals, repeats included.
  std::vector<float> bx;
};

TEST_F(AutoSearch, BackgroundCandidatesOfTheIntervals) {
  // The intervals share the x range equally. In the first case they are (10 - 1) / 3 = 3 wide, and
  // [4, 7) has the values 2, 9, 3, so 4 is taken. In the second they are (34 - 1) / 3 = 11 wide:
  // [1, 12) has its lowest value at 3 and [23, 34) at 31.
  const Bgr_Case cases[] = {
      // A flat stretch: the first of its lowest points (nb = 3, ends 4, 7, 10).
      // Intervals [1, 4), [4, 7), [7, 10): the first lowest of each.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {9, 2, 2, 2, 9, 3, 3, 9, 9, 9}, {2, 4, 7}},
      // A gap wider than an interval: [12, 23) holds no point and repeats
      // the candidate before it.
      {{1, 2, 3, 4, 5, 30, 31, 32, 33, 34}, {9, 5, 3, 4, 6, 9, 2, 8, 9, 9}, {3, 3, 31}},
  };
  crv::bkg_threshold = 0.05f;
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(c);
    // The slope table holds 2m - 2 values, 18 for ten points.
    const int m = static_cast<int>(cases[c].x.size()), n = 2 * m - 2;
    rt::Array1<float> x(m), y(m), d1(n, 0.0f);
    for (int i = 1; i <= m; ++i) {
      x(i) = cases[c].x[i - 1];
      y(i) = cases[c].y[i - 1];
    }
    d1(n) = 1.0f;
    int count = 3;
    crv::recherche_du_bruit_de_fond(x, y, m, d1, n, count);
    // A repeated candidate still counts: the second case also has to give three, with 3 listed
    // twice.
    ASSERT_EQ(count, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(crv::auto_bx(i), cases[c].bx[i - 1]) << i;
  }
}

TEST_F(AutoSearch, SatellitesOfAPerfectFitAreThePeaksOfTheBackground) {
  Diffraction_Pattern obs = gaussians(20.0f, 40.0f, 0.02f, 100.0f, 1.0f, {{{25.0f, 3000.0f, 0.2f}}});
  const Diffraction_Pattern bgr =
      gaussians(20.0f, 40.0f, 0.02f, 50.0f, 0.5f, {{{33.0f, 800.0f, 0.3f}}});
  // With the calculated profile equal to the observed one their difference is zero, so only the
  // background profile can supply peaks. The observed peak at 25 must not appear. Both patterns
  // use the same grid, which lets the arrays be exchanged point by point.
  obs.ycalc = obs.y;
  obs.bgr = bgr.y;
  const Detection_Result sat = run(obs, "satellites");
  const Detection_Result direct = run(bgr, " ");
  ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
  ASSERT_EQ(sat.count, 1);
  ASSERT_EQ(direct.count, 1);
  // Exact equality is meant: the satellite search has to see the same numbers as a plain search of
  // the background.
  EXPECT_EQ(sat.position(1), direct.position(1));
  EXPECT_NEAR(sat.position(1), 33.0f, 0.01f);
}

// On a falling background the lowest point of each interval is its last:
// a peak before the first of them has no background and is dropped.
TEST_F(AutoSearch, APeakLeftOfTheFirstBackgroundPointIsDropped) {
  const Diffraction_Pattern p =
      gaussians(20.0f, 40.0f, 0.02f, 1000.0f, -10.0f, {{{20.3f, 2000.0f, 0.1f}, {30.3f, 2000.0f, 0.1f}}});
  // The peak at 20.3 stands before the first background point and is lost, while the equally high
  // one at 30.3 has background on its left and stays.
  const Detection_Result r = run(p, " ");
  ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
  ASSERT_EQ(r.count, 1);
  EXPECT_NEAR(r.position(1), 30.3f, 0.01f);
}

// A raw two-axis profile has neither a calculated nor a background
// profile: the satellite search refuses it instead of reading them.
TEST_F(AutoSearch, SatellitesOfAProfileWithoutCalculatedOrBackgroundAreRefused) {
  Diffraction_Pattern p = gaussians(20.0f, 40.0f, 0.02f, 100.0f, 1.0f, {{{30.0f, 1000.0f, 0.2f}}});
  p.file_name = "scan07.raa";
  for (int variant = 0; variant < 2; ++variant) {
    // The pattern is kept between the two passes: the first has neither profile, the second gains
    // the calculated one and still has to be refused.
    if (variant == 1) p.ycalc = p.y;  // calculated but no background
    Detection_Result r;
    r.count = 4;
    crv::auto_search_peaks(p, 0.0f, 100.0f, "satellites", r);
    EXPECT_TRUE(crv::autosearcherror);
    EXPECT_NE(crv::autosearchmessage.find("scan07.raa"), std::string::npos) << crv::autosearchmessage;
    EXPECT_EQ(r.count, 4);
  }
}

// Ranges of fewer than five points leave the smoothing and the noise step
// without their neighbours: they end with too few background points.
TEST_F(AutoSearch, RangesOfFewerThanFivePointsFindNoBackground) {
  // Positions are whole numbers from 1, so upper limits of 1 to 4 give ranges of one to four
  // points.
  const Diffraction_Pattern p = make_pattern({1, 2, 3, 4, 5, 6, 7, 8}, {10, 1, 50, 1, 10, 1, 50, 1});
  // A threshold this generous keeps the slopes from being the reason for the refusal; the short
  // range is.
  crv::bkg_threshold = 10.0f;
  for (float xmax : {1.0f, 2.0f, 3.0f, 4.0f}) {
    for (std::string_view mode : {" ", "background", "satellites"}) {
      Diffraction_Pattern q = p;
      // Without these two profiles the satellite mode would be refused for their absence, with
      // another message, before the length of the range mattered.
      q.ycalc = q.bgr = q.y;
      Detection_Result r;
      crv::auto_search_peaks(q, 1.0f, xmax, mode, r);
      EXPECT_TRUE(crv::autosearcherror) << xmax << " " << mode;
      EXPECT_EQ(crv::autosearchmessage, crv::too_few_background_message);
    }
  }
  // The locator alone on six derivative values: nothing, nothing read.
  rt::Array1<float> g(6, 1.0f), d(6, 0.0f);
  // A change from 1 to -1 is a crossing that the locator reports in the twelve-value tables of
  // LocatorCases; here the table is too short, and the count of 9 must become 0.
  d(2) = 1.0f;
  d(3) = -1.0f;
  crv::auto_px = crv::auto_py = rt::Array1<float>(4);
  int count = 9;
  EXPECT_FALSE(crv::new_recherche_de_pics(g, g, d, d, 6, count, 0));
  EXPECT_EQ(count, 0);
}

// The locator on slopes made by hand: gx = 1, 2, ...
struct Locator_Case {
  const char* what;
  // Slopes at gx = 1, 2, and so on; a maximum lies where they pass from positive to negative.
  std::vector<float> d;
  float threshold;
  // The length given to the result arrays, and so the number of candidates that fit.
  int room;
  int count;
  // The expected return value: true when the candidates outnumber the room.
  bool full;
};

TEST_F(AutoSearch, LocatorCases) {
  const Locator_Case cases[] = {
      // Crossings of swings 2, 0.2 and 0.02.
      {"threshold 0 keeps every crossing", {0, 1, -1, 0, 0.1f, -0.1f, 0, 0.01f, -0.01f, 0, 0, 0}, 0.0f, 12, 3, false},
      {"threshold 0.05 keeps two", {0, 1, -1, 0, 0.1f, -0.1f, 0, 0.01f, -0.01f, 0, 0, 0}, 0.05f, 12, 2, false},
      {"a flat top of slope 0 is no maximum", {0, 1, 2, 1, 0, -1, -2, -1, 0, 0, 0, 0}, 0.0f, 12, 0, false},
      {"more candidates than room stop there", {0, 1, -1, 0, 0.1f, -0.1f, 0, 0.01f, -0.01f, 0, 0, 0}, 0.0f, 2, 2,
       true},
  };
  for (const Locator_Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.d.size());
    // Heights are all 1 and the last table all 0, so the cases differ only in slopes, threshold
    // and room.
    rt::Array1<float> gx(n), gy(n, 1.0f), d(n), e(n, 0.0f);
    for (int i = 1; i <= n; ++i) {
      gx(i) = static_cast<float>(i);
      d(i) = c.d[i - 1];
    }
    crv::peak_threshold = c.threshold;
    // The caller sizes the result arrays before calling the locator; their length is the limit
    // tested by the last case, where three crossings meet room for two.
    crv::auto_px = crv::auto_py = rt::Array1<float>(c.room);
    int count = 0;
    EXPECT_EQ(crv::new_recherche_de_pics(gx, gy, d, e, n, count, 0), c.full);
    EXPECT_EQ(count, c.count);
    if (count >= 1) {
      // The slope is 1 at gx = 2 and -1 at gx = 3, so the straight line between them passes zero
      // halfway, at 2.5.
      EXPECT_FLOAT_EQ(crv::auto_px(1), 2.5f);
    }
  }
}

TEST_F(AutoSearch, AWeakPeakOnAFallingFlankIsAShoulder) {
  // The weak peak makes no maximum of its own: on its left side it rises by at most about 11400
  // per unit of x, while the strong flank falls there by more than 18000. The slope stays
  // negative, so looking for sign changes alone would miss it.
  const Diffraction_Pattern p =
      gaussians(28.0f, 33.0f, 0.01f, 100.0f, 0.0f, {{{30.0f, 10000.0f, 0.4f}, {30.32f, 1200.0f, 0.15f}}});
  const Detection_Result r = run(p, " ");
  ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
  ASSERT_EQ(r.count, 2);
  EXPECT_NEAR(r.position(1), 30.0f, 0.005f);
  // The tolerance is ten times that of the main peak, as a shoulder has no top to mark its place.
  EXPECT_NEAR(r.position(2), 30.32f, 0.05f);
}

TEST_F(AutoSearch, DoubletsLoseTheirSecondComponent) {
  // The sine ratio of 30.077 and 30.000 (degrees), by numpy.
  const klvr_test::ProcessResult res = klvr_test::run_python_code(
      "import numpy as np\nprint(np.sin(np.radians(30.077/2))/np.sin(np.radians(15.0)))");
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_NEAR(std::stod(res.out), 1.00251, 5e-6);
  struct Case {
    int type;
    double ratio;  // of the two wavelengths
    // Height of the second peak as a share of the first. At 0.5 it is taken for the second
    // component and dropped; at 0.75 it is too strong for that and stays. The last row shows that
    // type 1 keeps both even at 0.5.
    float height2;
    int kept;
  } cases[] = {{2, 1.0025, 0.5f, 1}, {2, 1.0025, 0.75f, 2}, {3, 1.006, 0.5f, 1},
               {3, 1.006, 0.75f, 2}, {4, 1.0022, 0.5f, 1}, {4, 1.0022, 0.75f, 2}, {1, 1.0025, 0.5f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.height2);
    const double deg = 3.14159265358979 / 180.0;
    // Bragg's law at equal spacing: the sine of half the angle grows with the wavelength. From 30
    // degrees, a ratio of 1.006 puts the second line at about 30.18 and 1.0022 at about 30.07.
    const float second =
        c.type == 2 && c.ratio == 1.0025 ? 30.077f
                                         : static_cast<float>(2.0 * std::asin(c.ratio * std::sin(15.0 * deg)) / deg);
    const Diffraction_Pattern p =
        gaussians(28.0f, 32.0f, 0.005f, 100.0f, 0.0f, {{{30.0f, 4000.0f, 0.03f}, {second, 4000.0f * c.height2, 0.03f}}});
    crv::peaktype = c.type;
    const Detection_Result r = run(p, " ");
    ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
    ASSERT_EQ(r.count, c.kept);
    EXPECT_NEAR(r.position(1), 30.0f, 0.005f);
  }
}

TEST_F(AutoSearch, SortPointsCarriesTheCompanions) {
  std::vector<float> k{3, 1, 2}, a{10, 20, 30}, b{7, 8, 9};
  // The first vector is the key: its smallest value, 1, stands second, so 20 and 8 move to the
  // front with it.
  crv::sort_points(k, a, 3, b);
  EXPECT_EQ(k, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(a, (std::vector<float>{20, 30, 10}));
  EXPECT_EQ(b, (std::vector<float>{8, 9, 7}));
}

TEST_F(AutoSearch, FilesOfOnePattern) {
  const Oracle_Pattern o = oracle_pattern("cw");
  struct Case {
    std::string_view mode;
    const char* file;
  } cases[] = {{"background", "background.xy"}, {" ", "peak.aps"}};
  for (const Case& c : cases) {
    // Removed first, so that a file left by an earlier run cannot be compared in place of a new
    // one.
    std::filesystem::remove(c.file);
    run(o.pat, c.mode);
    ASSERT_FALSE(crv::autosearcherror) << crv::autosearchmessage;
    const std::string got = klvr_test::read_file(c.file);
    const std::string golden =
        klvr_test::read_file(klvr_test::source_path(std::string("tests/curvix/screens/auto_detection/goldens/") + c.file));
    // With this variable set, to whatever value, the output replaces the golden file and the
    // comparison is skipped, so such a run proves nothing about the contents.
    if (std::getenv("KLVR_UPDATE_GOLDENS") != nullptr) {
      std::ofstream(klvr_test::source_path(std::string("tests/curvix/screens/auto_detection/goldens/") + c.file)) << got;
      continue;
    }
    EXPECT_EQ(got, golden) << c.file;
  }
}

TEST_F(AutoSearch, AnUnwritableFolderGivesTheMessagesAndKeepsTheResult) {
  const Oracle_Pattern o = oracle_pattern("cw");
  // Kept before the folder is removed, because the way back could not be asked for from a folder
  // that no longer exists.
  const std::filesystem::path home = std::filesystem::current_path();
  struct Case {
    std::string_view mode;
    std::string_view message;
  } cases[] = {{"background", " Problem opening the 'background.xy' file"},
               {" ", " Problem opening the 'peak.aps' file: please check the file properties. "}};
  for (const Case& c : cases) {
    // The working folder removed under the program.
    std::filesystem::create_directory(home / "gone");
    // The folder has to be entered before it is removed; a new file can then no longer be created
    // in the current folder, which makes the opening fail.
    std::filesystem::current_path(home / "gone");
    std::filesystem::remove(home / "gone");
    Detection_Result r;
    r.count = 3;
    crv::auto_search_peaks(o.pat, 0.0f, 100.0f, c.mode, r);
    // Back in the old folder before the checks, so that the next case can create its folder again.
    std::filesystem::current_path(home);
    EXPECT_TRUE(crv::autosearcherror);
    EXPECT_EQ(crv::autosearchmessage, c.message);
    EXPECT_EQ(r.count, 3);
  }
}

}  // namespace
