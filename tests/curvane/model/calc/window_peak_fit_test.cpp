// The automatic fit of the peak (or K-alpha doublet) in the plot window
// against scipy's weighted least squares of the same points with their
// own sigmas: position, area, FWHM and mixing with their deviations, and
// chi2, over a zoomed window and over the whole pattern, on a synthetic
// peak and on the 43.7 degree doublet of a PbSO4 Cu K-alpha pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_simulation.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_figures.h"
#include "library/profile_fit/peak_fit_models.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

struct Point {
  float x, y, s;
};

std::vector<Point> synthetic_points() {
  const auto r = klvr_test::run_python("tests/curvane/model/calc/oracles/window_peak_fit.py", {"pattern"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Point> p;
  for (const auto& row : rows_of(r.out))
    if (row.size() == 3) p.push_back({static_cast<float>(row[0]), static_cast<float>(row[1]), static_cast<float>(row[2])});
  return p;
}

// The PbSO4 pattern (Cu K-alpha1 + K-alpha2, axial divergence, Poisson
// counts) of the refinement tests' model, made by the bench's generator;
// the points from lo to hi, sigma the square root of the counts.
std::vector<Point> pbso4_points(float lo, float hi) {
  const auto g = klvr_test::run_python("bench/make_fcj_pattern.py",
                                       {klvr_test::source_path("tests/refinement/run/fixtures/pbso4_x7_true.pcr").string(),
                                        "pbso4.dat", "--seed", "7"});
  EXPECT_EQ(g.status, 0) << g.out << g.err;
  std::ifstream f("pbso4.dat");
  std::string title;
  std::getline(f, title);
  double first = 0, step = 0, last = 0, y = 0;
  f >> first >> step >> last;
  std::vector<Point> p;
  for (int i = 0; f >> y; ++i) {
    const float x = static_cast<float>(first + step * i);
    if (x >= lo && x <= hi) p.push_back({x, static_cast<float>(y), std::sqrt(static_cast<float>(std::max(y, 1.0)))});
  }
  return p;
}

struct Oracle_Fit {
  int n = 0;
  double chi2 = 0;
  std::map<std::string, std::pair<double, double>> v;  // name: value, esd
};

Oracle_Fit oracle_fit(const std::vector<Point>& pts, float lo, float hi, double ratio) {
  std::ostringstream in;
  in.precision(9);
  for (const Point& p : pts) in << p.x << ' ' << p.y << ' ' << p.s << '\n';
  std::ostringstream a, b, c;
  a.precision(9);
  b.precision(9);
  c.precision(12);
  a << lo;
  b << hi;
  c << ratio;
  const auto r = klvr_test::run_python("tests/curvane/model/calc/oracles/window_peak_fit.py",
                                       {"fit", a.str(), b.str(), c.str()}, in.str());
  EXPECT_EQ(r.status, 0) << r.err;
  Oracle_Fit o;
  std::istringstream lines(r.out);
  std::string name;
  while (lines >> name) {
    if (name == "n") {
      lines >> o.n;
    } else if (name == "chi2") {
      lines >> o.chi2;
    } else {
      double v = 0, e = 0;
      lines >> v >> e;
      o.v[name] = {v, e};
    }
  }
  return o;
}

struct Window_Case {
  const char* name;
  bool pbso4;       // the doublet of PbSO4, else the synthetic peak
  float lo, hi;     // the points loaded
  float first, last;  // the plot window
  bool own_columns;   // a sigma column per pattern, else the one column
};

void PrintTo(const Window_Case& c, std::ostream* os) { *os << c.name; }

class WindowPeakFit : public CwlFitTest, public ::testing::WithParamInterface<Window_Case> {};

TEST_P(WindowPeakFit, AgreesWithWeightedLeastSquaresOfTheWindowsPoints) {
  const Window_Case& t = GetParam();
  if (!t.own_columns) {
    sigma_arrays = false;
    allocate_sigma_arrays();
  }
  const std::vector<Point> all = t.pbso4 ? pbso4_points(t.lo, t.hi) : synthetic_points();
  std::vector<Point> pts;
  for (const Point& p : all)
    if (p.x >= t.lo && p.x <= t.hi) pts.push_back(p);
  ASSERT_GT(pts.size(), 20u);
  std::vector<float> x, y;
  for (const Point& p : pts) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  load_points(x, y);
  for (std::size_t i = 0; i < pts.size(); ++i) sigY(static_cast<int>(i) + 1, 1) = pts[i].s;
  // The resolution law of a fresh start: the width is the peak's own.
  for (int k = 1; k <= 9; ++k) cw::pv(k) = 0.0f;
  first_X = t.first;
  last_X = t.last;
  const double ratio = t.pbso4 ? 1.544390 / 1.540598 : 1.0;
  fit_single_peak_procedure(t.pbso4 ? "CU" : "");
  ASSERT_TRUE(cw::c.is_converged);
  const Oracle_Fit o = oracle_fit(pts, t.first, t.last, ratio);
  ASSERT_EQ(o.v.size(), t.pbso4 ? 5u : 4u);
  EXPECT_EQ(cwl_fit_points.x.size(), static_cast<std::size_t>(o.n));
  const int k = cw::peak_index(1);
  const std::map<std::string, std::pair<double, double>> fit{
      {"P", {cw::pv(k), cw::spv(k)}},
      {"A", {cw::pv(k + 1), cw::spv(k + 1)}},
      {"H", {klvr_profile_fit::cw_diffraction_pv::fwhm1[0], cw::spv(k + 2)}},
      {"eta", {cw::pv(8), cw::spv(8)}},
      {"R", {cw::pv(1), cw::spv(1)}}};
  for (const auto& [name, ve] : o.v) {
    SCOPED_TRACE(name);
    const auto& [v, e] = fit.at(name);
    EXPECT_LT(std::fabs(v - ve.first), 0.02 * ve.second) << v << " for " << ve.first << " +- " << ve.second;
    EXPECT_NEAR(e / ve.second, 1.0, 0.02) << e << " for " << ve.second;
  }
  EXPECT_NEAR(cwl_chi2 / o.chi2, 1.0, 0.02) << cwl_chi2 << " for " << o.chi2;
  // The pattern has its points and sigmas back.
  ASSERT_EQ(nombre_de_points(1), static_cast<int>(pts.size()));
  for (std::size_t i = 0; i < pts.size(); ++i) {
    ASSERT_EQ(X(static_cast<int>(i) + 1, 1), pts[i].x);
    ASSERT_EQ(sigY(static_cast<int>(i) + 1, 1), pts[i].s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowPeakFit,
    ::testing::Values(Window_Case{"SyntheticZoomed", false, 0, 100, 29.005f, 31.005f, true},
                      Window_Case{"SyntheticZoomedOneSigmaColumn", false, 0, 100, 29.005f, 31.005f, false},
                      Window_Case{"SyntheticWhole", false, 0, 100, 24.0f, 36.0f, true},
                      Window_Case{"Pbso4DoubletZoomed", true, 40.0f, 48.0f, 43.3125f, 44.2125f, true},
                      Window_Case{"Pbso4DoubletWhole", true, 43.31f, 44.21f, 43.0f, 44.5f, true}),
    [](const ::testing::TestParamInfo<Window_Case>& i) { return std::string(i.param.name); });

// After the fit the window's range is an excluded region of the data, but
// the final plot's curves (observed, calculated, difference, positions)
// lie in it and are drawn in their own colours; a fresh state greys it
// again.
TEST_F(CwlFitTest, TheFinalPlotsCurvesAreNotInTheExcludedRange) {
  const std::vector<Point> pts = synthetic_points();
  std::vector<float> x, y;
  for (const Point& p : pts) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  load_points(x, y);
  for (int k = 1; k <= 9; ++k) cw::pv(k) = 0.0f;
  first_X = 29.005f;
  last_X = 31.005f;
  fit_single_peak_procedure("");
  ASSERT_TRUE(cw::c.is_converged);
  ASSERT_EQ(nombre_de_regions_exclues, 1);
  EXPECT_TRUE(plot_in_excluded_regions);
  ASSERT_EQ(Npat, 4);  // Yobs, the calculated curve, the difference, the position
  const std::vector<int> colours{0x0000FF, 0x000000, 0xFF0000, 0x008000};
  for (int i = 1; i <= Npat; ++i) {
    SCOPED_TRACE(data_file(i).title);
    EXPECT_EQ(get_plot_features(i).color, colours[static_cast<std::size_t>(i - 1)]);
    int greyed = 0;
    for (int j = 1; j <= nombre_de_points(i); ++j) greyed += test_zone_exclue(j, i);
    EXPECT_EQ(greyed, 0);
  }
  // The data read again (a fresh state), with the range the reload keeps.
  init_param();
  load_points(x, y);
  nombre_de_regions_exclues = 1;
  ALOW(1) = 29.01f;
  AHIGH(1) = 31.0f;
  EXPECT_TRUE(test_zone_exclue(501, 1));  // 30 degrees
}


// A sharp line (FWHM 0.15 degree at 0.01 degree steps) fitted over 49
// windows of each of three noise draws: a window whose end point lies high
// in the noise leaves little net signal above the line through the ends.
// Every fit either reaches scipy's bounded least squares of the same points
// (chi2 within 2 %, position, area and FWHM within one esd, the mixing
// within 0 to 1) or says it failed; never a "Convergence Reached!" away
// from the minimum.
// The automatic fit of the points (x, y) in the plot window first .. last
// from a fresh resolution law (the width the peak's own).
void fit_in_window(const std::vector<float>& x, const std::vector<float>& y, float first, float last,
                   const std::string& anode) {
  CwlFitTest::load_points(x, y);
  for (int k = 1; k <= 9; ++k) cw::pv(k) = 0.0f;
  first_X = first;
  last_X = last;
  fit_single_peak_procedure(anode);
}

const std::vector<std::vector<double>>& noisy_oracle(int seed) {
  static std::map<int, std::vector<std::vector<double>>> cache;
  auto it = cache.find(seed);
  if (it == cache.end()) {
    const auto r =
        klvr_test::run_python("tests/curvane/model/calc/oracles/window_peak_fit.py", {"windows", std::to_string(seed)});
    EXPECT_EQ(r.status, 0) << r.err;
    it = cache.emplace(seed, rows_of(r.out)).first;
  }
  return it->second;
}

const std::vector<Point>& noisy_points(int seed) {
  static std::map<int, std::vector<Point>> cache;
  auto it = cache.find(seed);
  if (it != cache.end()) return it->second;
  const auto r =
      klvr_test::run_python("tests/curvane/model/calc/oracles/window_peak_fit.py", {"noisy", std::to_string(seed)});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Point> p;
  for (const auto& row : rows_of(r.out))
    if (row.size() == 3) p.push_back({static_cast<float>(row[0]), static_cast<float>(row[1]), static_cast<float>(row[2])});
  return cache.emplace(seed, p).first->second;
}

// The fit of window row (0 .. 48, the oracle's order) of draw seed, from a
// fresh state (the boxes cleared); the window's oracle row.
const std::vector<double>& fit_noisy_window(std::vector<Recorded_Box>& boxes, int seed, int row);

// The seven windows of these draws whose moment start was several times
// too narrow (one end high in the noise) reach the minimum from the width
// at half height.
TEST_F(CwlFitTest, AnEndPointHighInTheNoiseLeavesTheStartWidthSound) {
  for (const auto& [seed, row] : std::vector<std::pair<int, int>>{{12345, 0}, {12345, 8}, {2027, 22}, {2027, 23},
                                                                 {2027, 25}, {2027, 29}, {77, 1}}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " window " << row);
    const std::vector<double>& o = fit_noisy_window(boxes, seed, row);
    EXPECT_TRUE(box_says("Convergence Reached"));
    EXPECT_NEAR(klvr_profile_fit::cw_diffraction_pv::fwhm1[0], o[8], o[9]);
  }
}

// A window of a falling background alone: its highest point is its first,
// nothing rises above the line through its ends; no start, no fit.
TEST_F(CwlFitTest, AWindowWithNothingAboveItsEndsIsNotFitted) {
  std::vector<float> x, y;
  for (int i = 0; i <= 100; ++i) {
    x.push_back(29.0f + 0.02f * static_cast<float>(i));
    y.push_back(200.0f - 0.5f * static_cast<float>(i));
  }
  fit_in_window(x, y, 28.9f, 31.1f, "");
  EXPECT_TRUE(box_says(" ! No net signal above the line through the window's ends: no fit !"))
      << (boxes.empty() ? "" : boxes.back().text);
  EXPECT_FALSE(std::filesystem::exists("scan_PF.OUT"));
  EXPECT_EQ(nombre_de_points(1), 101);
}

// A line whose tails fall more slowly than a Lorentzian's (two Lorentzians
// of FWHM 0.08 and 0.5 at one position): the best pseudo-Voigt has a
// mixing of 1.29, which is no pseudo-Voigt function. The fit says it failed
// and writes no result.
TEST_F(CwlFitTest, AMixingOutsideZeroToOneIsAFailedFit) {
  std::vector<float> x, y;
  for (int i = 0; i <= 200; ++i) {
    const double xi = 29.0 + 0.01 * i;
    const auto lor = [xi](double h) { return (2.0 / (3.14159265358979 * h)) / (1.0 + 4.0 * (xi - 30.0) * (xi - 30.0) / (h * h)); };
    x.push_back(static_cast<float>(xi));
    y.push_back(static_cast<float>(50.0 + 300.0 * lor(0.08) + 300.0 * lor(0.5)));
  }
  fit_in_window(x, y, 28.995f, 31.005f, "");
  EXPECT_FALSE(cw::c.is_converged);
  EXPECT_FALSE(box_says("Convergence Reached"));
  EXPECT_TRUE(box_says("! The fit diverged: the mixing (eta) of the peak went to 1.2")) << (boxes.empty() ? "" : boxes.back().text);
  EXPECT_EQ(nombre_de_regions_exclues, 0);
  for (const char* f : {"scan_PF.new", "scan_PF.PKR"}) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  EXPECT_EQ(nombre_de_points(1), 201);
}

// A doublet fit over a whole pattern of many lines: the Ka2/Ka1 ratio ran
// off to 1e12 and the result was written with a field of stars. The fit
// either ends at a doublet (a ratio within 0 to 1, its numbers written) or
// says it failed and writes nothing.
TEST_F(CwlFitTest, ADoubletFitOverAWholePatternEndsAtADoubletOrFails) {
  std::ifstream f(klvr_test::source_path("examples/curvane/nacl.dat"));
  std::string title;
  std::getline(f, title);
  float first = 0, step = 0, last = 0, c = 0;
  f >> first >> step >> last;
  std::vector<float> x, y;
  while (f >> c) {
    x.push_back(first + step * static_cast<float>(x.size()));
    y.push_back(c);
  }
  ASSERT_GT(x.size(), 1000u);
  fit_in_window(x, y, x.front() - 1.0f, x.back() + 1.0f, "CU");
  if (box_says("! The fit diverged")) {
    EXPECT_FALSE(box_says("Convergence Reached"));
    for (const char* f : {"scan_PF.new", "scan_PF.PKR"}) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    return;
  }
  ASSERT_TRUE(box_says("Convergence Reached"));
  EXPECT_GE(cw::pv(1), 0.0f);
  EXPECT_LE(cw::pv(1), 1.0f);
  const std::string text = klvr_test::read_file("scan_PF.new");
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
}

// Two lines at the K-alpha1 and K-alpha2 places of 30 degrees, the second
// three times the first: no K-alpha doublet. The ratio ends near 3, which
// the fit refuses.
TEST_F(CwlFitTest, ADoubletRatioOutsideZeroToOneIsAFailedFit) {
  const double r = 1.544390 / 1.540598;
  const double p2 = 2.0 * std::asin(r * std::sin(30.0 * 3.14159265358979 / 360.0)) * 180.0 / 3.14159265358979;
  std::vector<float> x, y;
  for (int i = 0; i <= 300; ++i) {
    const double xi = 29.0 + 0.005 * i;
    const auto g = [xi](double pos) {
      const double h = 0.06, d = xi - pos;
      return (2.0 / h) * std::sqrt(std::log(2.0) / 3.14159265358979) * std::exp(-4.0 * std::log(2.0) * d * d / (h * h));
    };
    x.push_back(static_cast<float>(xi));
    y.push_back(static_cast<float>(40.0 + 100.0 * g(30.0) + 300.0 * g(p2)));
  }
  fit_in_window(x, y, 29.4f, 30.6f, "CU");
  EXPECT_FALSE(box_says("Convergence Reached"));
  EXPECT_TRUE(box_says("! The fit diverged: the Ka2/Ka1 ratio went to ")) << (boxes.empty() ? "" : boxes.back().text);
  for (const char* f : {"scan_PF.new", "scan_PF.PKR"}) EXPECT_FALSE(std::filesystem::exists(f)) << f;
}

// Abscissae offset by 1e8: single precision holds them 8 apart, so every
// point of a 28 to 32 degree pattern lies at one abscissa and the two
// background points with them. The fit is refused before it starts (it
// divided by the interval's zero width).
TEST_F(CwlFitTest, BackgroundPointsAtOneAbscissaAreRefusedBeforeTheFit) {
  std::vector<float> x, y;
  for (int i = 1; i <= 400; ++i) {
    const double t = (0.01 * i - 2.0) / 0.15;
    x.push_back(static_cast<float>(1.0e8 + 28.0 + 0.01 * i));
    y.push_back(static_cast<float>(80.0 + 1000.0 / (1.0 + 4.0 * t * t)));
  }
  ASSERT_EQ(x.front(), x.back());
  fit_in_window(x, y, 0.9e8f, 1.1e8f, "");
  EXPECT_TRUE(box_says("! Background points 1 and 2 lie at one abscissa, 100000032.0000: the background between them "
                       "has no width; no fit !"))
      << (boxes.empty() ? "" : boxes.back().text);
  EXPECT_FALSE(box_says("Convergence Reached"));
  for (const char* f : {"scan_PF.new", "scan_PF.PKR"}) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  // The listing ends with the refusal: no cycle was run.
  const std::vector<std::string> listing = klvr_test::read_lines("scan_PF.OUT");
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(listing.back().rfind(" ! Background points 1 and 2 lie at one abscissa", 0), 0u) << listing.back();
}

class NoisyWindowFit : public CwlFitTest, public ::testing::WithParamInterface<int> {};

const std::vector<double>& fit_noisy_window(std::vector<Recorded_Box>& boxes, int seed, int row) {
  const std::vector<double>& o = noisy_oracle(seed).at(static_cast<std::size_t>(row));
  const std::vector<Point>& pts = noisy_points(seed);
  std::vector<float> x, y;
  for (const Point& p : pts) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  init_param();
  boxes.clear();
  CwlFitTest::load_points(x, y);
  for (std::size_t i = 0; i < pts.size(); ++i) sigY(static_cast<int>(i) + 1, 1) = pts[i].s;
  for (int k = 1; k <= 9; ++k) cw::pv(k) = 0.0f;
  first_X = static_cast<float>(o[0]);
  last_X = static_cast<float>(o[1]);
  fit_single_peak_procedure("");
  return o;
}

TEST_P(NoisyWindowFit, ReachesTheBoundedMinimumOrSaysItFailed) {
  const int seed = GetParam();
  ASSERT_EQ(noisy_oracle(seed).size(), 49u);
  ASSERT_EQ(noisy_points(seed).size(), 401u);
  for (int row = 0; row < 49; ++row) {
    const std::vector<double>& o = fit_noisy_window(boxes, seed, row);
    ASSERT_EQ(o.size(), 12u);
    SCOPED_TRACE(::testing::Message() << "window " << o[0] << " to " << o[1]);
    if (!box_says("Convergence Reached")) {
      EXPECT_FALSE(cw::c.is_converged);
      EXPECT_TRUE(box_says("! The fit")) << "a fit that did not converge says nothing";
      continue;
    }
    EXPECT_TRUE(cw::c.is_converged);
    EXPECT_EQ(cwl_fit_points.x.size(), static_cast<std::size_t>(o[2]));
    const int k = cw::peak_index(1);
    const float eta = klvr_profile_fit::cw_diffraction_pv::eta1[0];
    EXPECT_GE(eta, 0.0f);
    EXPECT_LE(eta, 1.0f);
    EXPECT_NEAR(cwl_chi2 / o[3], 1.0, 0.02) << cwl_chi2 << " for " << o[3];
    EXPECT_NEAR(cw::pv(k), o[4], o[5]);
    EXPECT_NEAR(cw::pv(k + 1), o[6], o[7]);
    EXPECT_NEAR(klvr_profile_fit::cw_diffraction_pv::fwhm1[0], o[8], o[9]);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, NoisyWindowFit, ::testing::Values(12345, 2027, 77),
                         [](const ::testing::TestParamInfo<int>& i) { return "Seed" + std::to_string(i.param); });

}  // namespace
