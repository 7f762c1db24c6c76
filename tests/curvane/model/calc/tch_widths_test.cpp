// The T.C.H. split and the Voigt breadth against scipy, the profile
// simulation against numpy, and the automatic single-peak fit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_simulation.h"
#include "curvane/model/calc/tch_widths.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// The oracle's rows for the pairs of cases, one line "a b" each.
std::vector<std::vector<double>> oracle_rows(const std::string& code,
                                             const std::vector<std::pair<float, float>>& cases) {
  // std::to_string writes six decimals, enough for these cases. The checks here are EXPECT because
  // a gtest ASSERT cannot be used in a function that returns a value.
  std::string in;
  for (const auto& [a, b] : cases) in += std::to_string(a) + " " + std::to_string(b) + "\n";
  const auto r = klvr_test::run_python_code(code, {}, in);
  EXPECT_EQ(r.status, 0) << r.err;
  auto rows = rows_of(r.out);
  EXPECT_EQ(rows.size(), cases.size());
  // Rows missing after a failed script are filled with NAN, so the callers can index each case
  // without running past the end, and a comparison with NAN fails the test.
  rows.resize(cases.size(), std::vector<double>(2, NAN));
  return rows;
}

// The script first inverts eta(q) for q = hl / h, then solves the fifth-power sum for the Gaussian
// width with hl fixed. For h = 0.1 and eta = 0.3, q is about 0.238, so hl is about 0.0238.
TEST_F(CwlFitTest, SplitAgreesWithBrentOnThePublishedPolynomials) {
  const std::vector<std::pair<float, float>> cases{{0.1f, 0.3f}, {0.05f, 0.7f}, {1.0f, 0.5f}, {0.2f, 0.95f}};
  const auto rows = oracle_rows(R"(
import sys
from scipy.optimize import brentq
for line in sys.stdin:
    h, eta = map(float, line.split())
    q = brentq(lambda q: eta - (1.36603*q - 0.47719*q*q + 0.11116*q**3), 0.0, 1.0, xtol=1e-12)
    hl = q * h
    f = lambda g: h - (g**5 + 2.69269*g**4*hl + 2.42843*g**3*hl**2 + 4.47163*g**2*hl**3 + 0.07842*g*hl**4 + hl**5)**0.2
    print(brentq(f, 0.0, h, xtol=1e-12), hl)
)",
                                cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    float hg = 0, hl = 0;
    tch_split(cases[i].first, cases[i].second, hg, hl);
    EXPECT_TRUE(Lecture_ok);
    EXPECT_NEAR(hg, rows[i][0], 1e-5) << i;
    EXPECT_NEAR(hl, rows[i][1], 1e-5) << i;
  }
  // The ends: eta 0 is all Gaussian, eta 1 all Lorentzian.
  float hg = 0, hl = 0;
  tch_split(1.0f, 0.0f, hg, hl);
  EXPECT_NEAR(hl, 0.0f, 1e-5);
  EXPECT_NEAR(hg, 1.0f, 1e-5);
  // The coefficients 1.36603 - 0.47719 + 0.11116 sum to 1, so eta 1 gives q = 1 and hl = h. Near
  // that end hg enters h only with the slope 0.07842 / 5, so an error in hl comes back about 64
  // times larger in hg, hence the wider tolerance.
  tch_split(1.0f, 1.0f, hg, hl);
  EXPECT_NEAR(hl, 1.0f, 1e-5);
  EXPECT_NEAR(hg, 0.0f, 1e-4);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CwlFitTest, SameSignBracketSaysSoOnceAndStillReturns) {
  // v * v + 1 is positive at both ends, so there is no root to bracket. The call must still come
  // back with a finite number, and the failure shows in Lecture_ok and one box.
  const float x = zbrent([](float v) { return v * v + 1.0f; }, -1.0f, 2.0f, 1e-6f);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_FALSE(Lecture_ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " Wrong values to apply T.C.H. formulae !!");
  // A bracket with a sign change sets the flag back to true, so Lecture_ok speaks for the latest
  // call.
  zbrent([](float v) { return v - 0.5f; }, 0.0f, 1.0f, 1e-6f);
  EXPECT_TRUE(Lecture_ok);
}

TEST_F(CwlFitTest, VoigtBreadthIsTheGaussianOverErfcx) {
  const std::vector<std::pair<float, float>> cases{{1.0f, 0.1f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {0.2f, 1.0f}, {1.0f, 3.0f}};
  const auto rows = oracle_rows(R"(
import sys, math
from scipy.special import erfcx
for line in sys.stdin:
    bg, bl = map(float, line.split())
    print(bg / erfcx(bl / (bg * math.sqrt(math.pi))))
)",
                                cases);
  // The check is on the ratio, with 1.2 percent allowed, so it holds equally for small and large
  // breadths. For widths 1 and 0.5 the exact breadth is about 1.34, which leaves about 0.016.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    float b = 0;
    calcul_beta(cases[i].first, cases[i].second, b);
    EXPECT_NEAR(b / rows[i][0], 1.0, 0.012) << i;
  }
  // Without a Lorentzian part erfcx(0) = 1, and the breadth is the Gaussian one unchanged.
  float b = 0;
  calcul_beta(0.3f, 0.0f, b);
  EXPECT_FLOAT_EQ(b, 0.3f);
}

TEST_F(CwlFitTest, NegativeRadicandGivesNoWidth) {
  cw::n_ba = 2;
  cw::pv(4) = 0.0f;
  cw::pv(5) = 0.0f;
  // With pv(4) and pv(5) at zero the angle terms vanish, and the negative constant leaves nothing
  // to take a root of.
  cw::pv(6) = -0.01f;
  EXPECT_EQ(calcul_fwhm(30.0f, cw::peak_index(1)), 0.0f);
  EXPECT_FALSE(Lecture_ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
}

TEST_F(CwlFitTest, SimulationWritesTheSumAndEachPeak) {
  namespace fs = std::filesystem;
  // Ten peaks of width 0.1 (W = 0.01) over 10 degrees: 2,000 points.
  cw::pv(4) = cw::pv(5) = cw::pv(7) = cw::pv(9) = 0.0f;
  cw::pv(6) = 0.01f;
  // pv(8) is the mixing at zero angle and pv(9) is zero, so all ten peaks share the script's eta
  // of 0.3.
  cw::pv(8) = 0.3f;
  std::vector<std::pair<float, float>> peaks;
  for (int j = 0; j < 10; ++j) peaks.emplace_back(20.5f + static_cast<float>(j), 10.0f + static_cast<float>(j));
  set_peaks(20.0f, 30.0f, 5.0f, 7.0f, peaks);
  // 2,000 points over 10 degrees is a step of 0.005, or 20 points across a width of 0.1.
  EXPECT_EQ(determination_nombre_de_points(), 2000);
  cwl_profile_simulation();
  const auto som = lines_of("profile.som");
  ASSERT_EQ(som.size(), 2000u);
  EXPECT_TRUE(fs::exists("profile_10.sim"));
  // The single-peak files are numbered from 1, so ten peaks end at profile_10.sim.
  EXPECT_FALSE(fs::exists("profile_0.sim"));
  EXPECT_EQ(lines_of("profile_9.sim").size(), 2000u);
  std::string in;
  for (const auto& l : som) in += l + "\n";
  const auto r = klvr_test::run_python_code(R"(
import sys
import numpy as np
d = np.loadtxt(sys.stdin)
x = d[:, 0]
y = 5.0 + 2.0 * (x - 20.0) / 10.0
h, eta = 0.1, 0.3
for j in range(10):
    t = x - (20.5 + j)
    g = 2.0 / h * np.sqrt(np.log(2) / np.pi) * np.exp(-4 * np.log(2) * t * t / (h * h))
    lo = 2.0 / (np.pi * h) / (1.0 + 4.0 * t * t / (h * h))
    y += (10.0 + j) * (eta * lo + (1 - eta) * g)
print(np.max(np.abs(y - d[:, 1])), np.max(y))
)",
                                            {}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto v = numbers_of(r.out);
  // v[0] is the largest deviation and v[1] the highest calculated point, so the bound is 0.02
  // percent of the top.
  EXPECT_LT(v[0], 2e-4 * v[1]);
  // One peak: the sum only.
  fs::remove("profile_1.sim");
  // The file is removed first because one left by the ten-peak run would make the absence check
  // below fail.
  set_peaks(20.0f, 30.0f, 5.0f, 7.0f, {{25.0f, 10.0f}});
  cwl_profile_simulation();
  EXPECT_FALSE(fs::exists("profile_1.sim"));
}

TEST_F(CwlFitTest, SinglePeakFitOfTheWindowKeepsThePattern) {
  std::vector<float> x, y;
  for (int i = 0; i < 600; ++i) {
    const float xi = 28.0f + 0.01f * static_cast<float>(i);
    const float d = (xi - 31.0f) / 0.08f;
    x.push_back(xi);
    // A Lorentzian of height 900 and full width 0.08 at 31, on a flat 50, rounded to whole counts.
    y.push_back(std::round(50.0f + 900.0f / (1.0f + 4.0f * d * d)));
  }
  load_points(x, y);
  first_X = 30.0f;
  last_X = 32.0f;
  cwl_fit_hooks.select_irf_file = [](std::string_view) { ADD_FAILURE() << "no resolution file is asked for"; };
  fit_single_peak_procedure("CMD_MO");
  EXPECT_FLOAT_EQ(alpha1, 0.709260f);
  EXPECT_FLOAT_EQ(alpha2, 0.713540f);
  EXPECT_FLOAT_EQ(ratio_I, 0.5f);
  EXPECT_EQ(cw::jobtyp, 1);
  EXPECT_EQ(nombre_de_points(1), 600);
  // The window covers a third of the pattern, yet all 600 positions must come back bit for bit.
  for (int i = 1; i <= 600; ++i) ASSERT_EQ(X(i, 1), x[static_cast<std::size_t>(i - 1)]);
  // The fit's first point lies one step of 0.01 inside the lower edge at 30.
  EXPECT_NEAR(cw::ain, 30.01f, 1e-4);
  // A window without signal: a message, no fit.
  boxes.clear();
  for (int i = 1; i <= 600; ++i) Y(i, 1) = 0.0f;
  fit_single_peak_procedure("");
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].text.find("no fit"), std::string::npos);
}

}  // namespace
