// The constant-wavelength fit's engine against scipy's least squares on
// the same textbook model, one peak's axial divergence against its own
// integration, the weights of zero counts, and the result
// files a fit and a repeated fit leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/files/lecture_fichier.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;
namespace fs = std::filesystem;

struct Oracle_Case {
  std::vector<float> x, y;
  std::vector<double> truth, start, fit, esd;
};

Oracle_Case run_oracle(const std::string& name) {
  const auto r = klvr_test::run_python("tests/curvane/model/calc/cwl_fit_oracle.py", {name});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  Oracle_Case c;
  int n = 0;
  in >> n;
  c.x.resize(static_cast<std::size_t>(n));
  c.y.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) in >> c.x[static_cast<std::size_t>(i)] >> c.y[static_cast<std::size_t>(i)];
  std::string line;
  std::getline(in, line);
  for (auto* v : {&c.truth, &c.start, &c.fit, &c.esd}) {
    if (!std::getline(in, line)) break;  // a simulation only: truth and start
    *v = numbers_of(line.substr(line.find(' ')));
  }
  return c;
}

// The fit's free values in the oracle's order: ratio (doublet), W, Eta0,
// the background, then position and intensity of each peak.
std::vector<int> free_indices(bool doublet) {
  std::vector<int> k;
  if (doublet) k.push_back(1);
  k.insert(k.end(), {6, 8, 10, 11});
  for (int j = 1; j <= npeak; ++j) {
    k.push_back(cw::peak_index(j));
    k.push_back(cw::peak_index(j) + 1);
  }
  return k;
}

class CwlRecovery : public CwlFitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CwlRecovery, RecoversTheTruthAndAgreesWithLeastSquares) {
  const std::string name = GetParam();
  const bool doublet = name == "b";
  const Oracle_Case o = run_oracle(name);
  ASSERT_FALSE(o.x.empty());
  load_points(o.x, o.y);
  cw::jobtyp = doublet ? 1 : 2;
  cw::rla = doublet ? 1.54439f / 1.54060f : 1.0f;
  std::size_t s = doublet ? 1 : 0;
  std::vector<std::pair<float, float>> peaks;
  for (std::size_t j = s + 4; j + 1 < o.start.size(); j += 2)
    peaks.emplace_back(static_cast<float>(o.start[j]), static_cast<float>(o.start[j + 1]));
  set_peaks(o.x.front(), o.x.back(), static_cast<float>(o.start[s + 2]), static_cast<float>(o.start[s + 3]), peaks);
  cw::pv(1) = doublet ? static_cast<float>(o.start[0]) : 0.0f;
  cw::code(1) = doublet ? 1 : 0;
  cw::pv(6) = static_cast<float>(o.start[s]);
  cw::pv(8) = static_cast<float>(o.start[s + 1]);
  for (int k : {6, 8, 10, 11}) cw::code(k) = 1;
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(cw::c.is_converged);
  EXPECT_NEAR(cwl_chi2, 1.0, 0.15);
  // The refinement window shows the run's cycles.
  ASSERT_GE(chi2_lines.size(), 3u);
  EXPECT_EQ(chi2_lines[2].rfind(" => Cycle No.:    1", 0), 0u) << chi2_lines[2];
  const std::vector<int> k = free_indices(doublet);
  ASSERT_EQ(k.size(), o.fit.size());
  for (std::size_t m = 0; m < k.size(); ++m) {
    const double v = cw::pv(k[m]), e = cw::spv(k[m]);
    SCOPED_TRACE("parameter " + std::to_string(k[m]));
    EXPECT_LT(std::fabs(v - o.truth[m]), 3.0 * o.esd[m]);
    EXPECT_LT(std::fabs(v - o.fit[m]), 0.1 * o.esd[m]);
    // The engine's deviations are not scaled by chi2, as the oracle's.
    EXPECT_NEAR(e / o.esd[m], 1.0, 0.02);
  }
  for (const char* ext : {"_PF.OUT", "_PF.REF", "_PF.RST", "_PF.new", "_PF.PKR"})
    EXPECT_TRUE(fs::exists(std::string("scan") + ext)) << ext;
}

INSTANTIATE_TEST_SUITE_P(Patterns, CwlRecovery, ::testing::Values("a", "b"));

// One peak at 15 degrees with the axial-divergence tail of the oracle's
// own integration: S_L and D_L refined with the width, mixing,
// background, position and intensity come back within 3 deviations.
TEST_F(CwlFitTest, RecoversTheAxialDivergenceOfOnePeak) {
  const Oracle_Case o = run_oracle("c");
  ASSERT_EQ(o.start.size(), 8u);
  load_points(o.x, o.y);
  set_peaks(o.x.front(), o.x.back(), static_cast<float>(o.start[4]), static_cast<float>(o.start[5]),
            {{static_cast<float>(o.start[6]), static_cast<float>(o.start[7])}});
  const int k = cw::peak_index(1);
  const std::vector<int> free{6, 8, 2, 3, 10, 11, k, k + 1};
  for (std::size_t m = 0; m < free.size(); ++m) {
    cw::pv(free[m]) = static_cast<float>(o.start[m]);
    cw::code(free[m]) = 1;
  }
  cw::set_asymmetry_switches();
  cw::c.max_cycles = 99;
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(cw::c.is_converged);
  EXPECT_NEAR(cwl_chi2, 1.0, 0.15);
  for (std::size_t m = 0; m < free.size(); ++m) {
    SCOPED_TRACE("parameter " + std::to_string(free[m]));
    EXPECT_GT(cw::spv(free[m]), 0.0f);
    EXPECT_LT(std::fabs(cw::pv(free[m]) - o.truth[m]), 3.0 * cw::spv(free[m]))
        << cw::pv(free[m]) << " +- " << cw::spv(free[m]) << " for " << o.truth[m];
  }
}

// One Gaussian-like peak on a zero background: most counts are 0, their
// sigma sqrt(y) is 0, and 1/sigma^2 would make the fit fail.
void zero_count_pattern(int n, std::vector<float>& x, std::vector<float>& y) {
  x.clear();
  y.clear();
  for (int i = 0; i < n; ++i) {
    const float xi = 30.0f + 0.01f * static_cast<float>(i);
    const float d = (xi - 31.0f) / 0.06f;
    x.push_back(xi);
    y.push_back(std::round(400.0f * std::exp(-2.77f * d * d)));
  }
}

// A fit result on screen: its data file is the name after the first ":"
// of the result file's second line, left-adjusted, and the format the
// number of its third.
TEST_F(CwlFitTest, TheDataFileOfAPlottedFitResultIsItsSecondLinesNameLeftAdjusted) {
  klvr_test::write_file("scan_PF.PKR", " => TITLE: scan\n => Data file name:    data/nacl.dat  \n => Instrm        :    2\n");
  file_type.PKR = true;
  fit_file_name = "scan.dat";
  fit_data_file_of_plot();
  EXPECT_EQ(fit_file_name, "data/nacl.dat");
  EXPECT_EQ(current_file_name, "data/nacl.dat");
  EXPECT_EQ(fit_file_format, 2);
}

TEST_F(CwlFitTest, ZeroCountsAreWeightedWithSigmaOneAndCounted) {
  std::vector<float> x, y;
  zero_count_pattern(201, x, y);
  int zeros = 0;
  for (float v : y) zeros += v == 0.0f;
  ASSERT_GT(zeros, 100);
  load_points(x, y);
  set_peaks(30.0f, 32.0f, 1.0f, 1.0f, {{31.01f, 30.0f}});
  cw::code(6) = 1;
  int ierr = 0;
  cwl_profile_fitting(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(std::isfinite(cwl_chi2));
  EXPECT_NEAR(cw::pv(cw::peak_index(1)), 31.0f, 0.002f);
  bool counted = false;
  for (const auto& l : lines_of("scan_PF.OUT"))
    if (l.find("Points with sigma <= 0") != std::string::npos)
      counted = l.find(std::to_string(zeros)) != std::string::npos;
  EXPECT_TRUE(counted);
}

TEST_F(CwlFitTest, ResultFilesOfAFitAndOfARepeatedFit) {
  std::vector<float> x, y;
  zero_count_pattern(500, x, y);
  // The background, and small lines of their own under the second and
  // third peaks (an area the fit takes below 0 is refused).
  for (std::size_t i = 0; i < y.size(); ++i)
    for (const float c : {32.5f, 33.5f}) {
      const float d = (x[i] - c) / 0.06f;
      y[i] += std::round(30.0f * std::exp(-2.77f * d * d));
    }
  for (float& v : y) v += 100.0f;
  load_points(x, y);
  set_peaks(30.0f, 34.99f, 100.0f, 100.0f, {{31.0f, 30.0f}, {32.5f, 1.0f}, {33.5f, 1.0f}});
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  // 7 head lines, three points with their peak's columns, the others five.
  const auto pkr = lines_of("scan_PF.PKR");
  ASSERT_EQ(pkr.size(), 7u + 500u);
  EXPECT_EQ(pkr[0], " => TITLE: scan");
  EXPECT_EQ(numbers_of(pkr[7]).size(), 10u);
  EXPECT_EQ(numbers_of(pkr[9]).size(), 10u);
  EXPECT_EQ(numbers_of(pkr[10]).size(), 5u);
  // The columns give back the fitted curve to the fields' rounding.
  for (std::size_t i = 0; i < 500; ++i) {
    const auto v = numbers_of(pkr[7 + i]);
    ASSERT_NEAR(v[0], cwl_fit_points.x[i], 6e-5);
    ASSERT_NEAR(v[2], cwl_fit_points.yc[i], 6e-3);
  }
  const auto ref1 = lines_of("scan_PF.REF");
  const auto rst1 = lines_of("scan_PF.RST");
  EXPECT_EQ(rst1.size(), 6u + 3u);  // head lines, one record per peak
  EXPECT_EQ(rst1[0], "! Curvane profile fitting results:");

  // A second fit appends a group without the head; a repeated fit
  // (pekra_again) adds its titled table to the refined parameters too, but
  // replaces its group of positions and the listing.
  cwl_profile_fitting(ierr);
  const auto ref2 = lines_of("scan_PF.REF");
  EXPECT_EQ(ref2.size(), 2 * ref1.size());
  EXPECT_EQ(lines_of("scan_PF.RST").size(), rst1.size() + 3u);
  pekra_again = true;
  cwl_profile_fitting(ierr);
  const auto ref3 = lines_of("scan_PF.REF");
  ASSERT_EQ(ref3.size(), 3 * ref1.size());
  EXPECT_EQ(std::count(ref3.begin(), ref3.end(), " => TITLE: scan.dat"), 3);
  EXPECT_EQ(lines_of("scan_PF.RST").size(), rst1.size() + 3u);
  int banners = 0;
  for (const auto& l : lines_of("scan_PF.OUT")) banners += l.find("--- PROGRAM: PEKRA ---") != std::string::npos;
  EXPECT_EQ(banners, 1);
  // The refined fit-input file reads back as a fit-input block.
  const float pos = cw::pv(cw::peak_index(1)), w = cw::pv(6);
  Pik_Lines in;
  ASSERT_TRUE(in.load("scan_PF.new"));
  cw::pv(cw::peak_index(1)) = 0.0f;
  ASSERT_EQ(cwl_read_pik_block(in), Pik_Read::ok);
  EXPECT_EQ(npeak, 3);
  EXPECT_NEAR(cw::pv(cw::peak_index(1)), pos, 1e-6);
  EXPECT_NEAR(cw::pv(6), w, 1e-6);
  EXPECT_EQ(cw::title, " => TITLE: scan.dat");
}

TEST_F(CwlFitTest, NoPointInRangeEndsWithAnError) {
  std::vector<float> x, y;
  zero_count_pattern(50, x, y);
  load_points(x, y);
  set_peaks(40.0f, 41.0f, 1.0f, 1.0f, {{40.5f, 10.0f}});
  int ierr = 0;
  cwl_profile_fitting(ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(box_says("Not enough data points"));
  EXPECT_FALSE(fs::exists("scan_PF.PKR"));
  // No result file from a fit that did not run.
  for (const char* f : {"scan_PF.REF", "scan_PF.RST", "scan_PF.IRF"}) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST(CwlAgreement, SumOfOrdinatesZeroIsUndefined) {
  const std::vector<float> y{0, 0, 0}, yc{1, 1, 1}, w{1, 1, 1};
  const auto l = cwl_agreement_lines(1.0f, 3, y, yc, w, 1);
  EXPECT_NE(l[1].find("undefined"), std::string::npos);
  const std::vector<float> y2{2, 2, 4};
  EXPECT_EQ(cwl_agreement_lines(1.0f, 3, y2, yc, w, 1)[1].substr(0, 20), "      62.5     117.3");
}

}  // namespace

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;
namespace fs = std::filesystem;

// A fit of n peaks, one every 0.5 degree from 30.25, on a flat background.
void fit_peaks(int n) {
  std::vector<float> x, y;
  for (int i = 0; i < 100 * n; ++i) {
    const float xi = 30.0f + 0.005f * static_cast<float>(i);
    float v = 100.0f;
    for (int j = 0; j < n; ++j) {
      const float d = (xi - 30.25f - 0.5f * static_cast<float>(j)) / 0.06f;
      v += 300.0f * std::exp(-2.77f * d * d);
    }
    x.push_back(xi);
    y.push_back(std::round(v));
  }
  CwlFitTest::load_points(x, y);
  std::vector<std::pair<float, float>> peaks;
  for (int j = 0; j < n; ++j) peaks.emplace_back(30.25f + 0.5f * static_cast<float>(j), 20.0f);
  CwlFitTest::set_peaks(x.front(), x.back(), 100.0f, 100.0f, peaks);
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
}

TEST_F(CwlFitTest, FinalPlotOfTwelvePeaksThenOfOne) {
  MaxCourbes = 20;
  allocate_arrays();
  allocate_sigma_arrays();
  data_directory = "out/";
  fs::create_directories("out");
  fit_peaks(12);
  EXPECT_TRUE(fs::exists("cvq_fit.dom"));
  for (int j = 1; j <= 12; ++j) EXPECT_TRUE(fs::exists("out/peak_" + std::to_string(j) + ".xy")) << j;
  const auto p10 = lines_of("out/peak_10.xy");
  ASSERT_GE(p10.size(), 2u);
  EXPECT_EQ(p10[1], "! Peak: 10");
  EXPECT_EQ(Npat, 16);  // observed, 12 peaks, calculated, difference, positions
  EXPECT_EQ(nombre_de_points(16), 12);
  EXPECT_EQ(data_file(2).name, "out/peak_1.xy");
  EXPECT_EQ(lines_of("out/peaks.xy").size(), 2u + 12u);
  // A fit of one peak: no peak file, the stale ones of the earlier fit gone.
  pekra_again = true;
  fit_peaks(1);
  for (int j = 1; j <= 12; ++j) EXPECT_FALSE(fs::exists("out/peak_" + std::to_string(j) + ".xy")) << j;
  EXPECT_EQ(lines_of("out/cvq_fit.cal")[1], "! Calculated profile with  1 peak");
  EXPECT_EQ(lines_of("out/obs_calc.xy").size(), 2u + 100u);
  EXPECT_EQ(Npat, 4);
}

}  // namespace

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// Three pseudo-Voigt peaks (mixing about 0.3) from 29.40 to 31.00 step
// 0.01 on a sloping background, written as x y sigma with sigmas that
// change from point to point (a sigma taken from a neighbour changes the
// fit).
struct Three_Peaks {
  std::vector<float> x, y, s;
};
Three_Peaks write_three_peaks(const std::string& name) {
  Three_Peaks p;
  std::ofstream f(name);
  f.precision(9);
  for (int i = 0; i <= 160; ++i) {
    const double x = 29.40 + 0.01 * i;
    double v = 80.0 + 5.0 * (x - 30.0);
    for (const auto& [c, a] : {std::pair{29.8, 300.0}, std::pair{30.2, 500.0}, std::pair{30.6, 200.0}}) {
      const double d = (x - c) / 0.08;
      v += a * (0.7 * std::exp(-2.7726 * d * d) + 0.3 / (1.0 + 4.0 * d * d));
    }
    const double y = std::round(v + std::sqrt(v) * std::sin(37.0 * i));
    const double s = std::sqrt(y) * (1.0 + 0.6 * std::sin(11.0 * i) * std::sin(11.0 * i));
    p.x.push_back(static_cast<float>(x));
    p.y.push_back(static_cast<float>(y));
    p.s.push_back(static_cast<float>(s));
    f << x << ' ' << y << ' ' << s << '\n';
  }
  return p;
}

class CwlRefit : public CwlFitTest {
 protected:
  Three_Peaks data;
  void SetUp() override {
    CwlFitTest::SetUp();
    data = write_three_peaks("three.dat");
  }
  static void start() {
    set_peaks(29.445f, 30.955f, 80.0f, 85.0f, {{29.80f, 25.0f}, {30.20f, 40.0f}, {30.60f, 17.0f}});
    for (int k : {6, 8, 10, 11}) cw::code(k) = 1;
  }
  // A fit from an input file naming the data file name (format 1); its
  // error flag.
  static int fit_from_input_file(const std::string& name) {
    fit_from_pik = true;
    fit_file_name = name;
    fit_file_format = 1;
    start();
    int ierr = 0;
    cwl_profile_fitting(ierr);
    return ierr;
  }
  // The fit's points are the file's own over the range, each with its
  // own sigma.
  void expect_points_of_the_file(float lo, float hi) const {
    std::size_t m = 0;
    for (std::size_t i = 0; i < data.x.size(); ++i) {
      if (data.x[i] < lo || data.x[i] > hi) continue;
      ASSERT_LT(m, cwl_fit_points.x.size());
      EXPECT_EQ(cwl_fit_points.x[m], data.x[i]);
      EXPECT_EQ(cwl_fit_points.y[m], data.y[i]);
      EXPECT_FLOAT_EQ(cwl_fit_points.w[m], 1.0f / (data.s[i] * data.s[i])) << "at " << data.x[i];
      ++m;
    }
    EXPECT_EQ(m, cwl_fit_points.x.size());
  }
};

TEST_F(CwlRefit, FittingAgainTakesEachPointWithItsOwnSigma) {
  current_file_name = "three.dat";
  Num_file_format = 1;
  Npat = nb_pattern_to_plot = 0;
  lecture_fichier();
  ASSERT_TRUE(Lecture_ok);
  start();
  int ierr = 0;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_TRUE(cw::c.is_converged);
  expect_points_of_the_file(29.445f, 30.955f);
  const float first = cwl_chi2;
  ASSERT_GT(fit_plot_curves, 1);  // the final plot replaced the pattern

  // Run again from the refined values, nothing changed: the same points,
  // weights and minimum.
  pekra_again = true;
  cwl_profile_fitting(ierr);
  ASSERT_EQ(ierr, 0);
  expect_points_of_the_file(29.445f, 30.955f);
  EXPECT_LE(cwl_chi2, first * (1.0f + 1e-6f));
  EXPECT_NEAR(cwl_chi2, first, 2e-3 * first);
}

TEST_F(CwlRefit, AFitFromAnInputFileFitsTheFileNamedNotThePatternShown) {
  std::vector<float> x, y;
  for (int i = 0; i <= 300; ++i) {
    x.push_back(29.0f + 0.01f * static_cast<float>(i));
    y.push_back(50.0f + static_cast<float>(i % 7));
  }
  load_points(x, y);  // scan.dat on screen
  ASSERT_EQ(fit_from_input_file("three.dat"), 0);
  expect_points_of_the_file(29.445f, 30.955f);
}

TEST_F(CwlRefit, ADataFileThatCannotBeReadEndsTheFitAndKeepsThePlot) {
  std::vector<float> x{29.5f, 29.6f, 29.7f}, y{10, 20, 30};
  load_points(x, y);
  EXPECT_EQ(fit_from_input_file("gone.dat"), 1);
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(nombre_de_points(1), 3);
  EXPECT_FALSE(std::filesystem::exists("gone_PF.PKR"));
}

}  // namespace
