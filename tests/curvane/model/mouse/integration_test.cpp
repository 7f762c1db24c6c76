// The integration of a zone: the sums against numpy, the limits in
// either order, data below the background, the undefined centroid and
// slope, the area's deviation against the spread of Poisson draws, the
// window lines and the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "curvane/model/mouse/integration.h"
#include "tests/curvane/model/mouse/mouse_fixture.h"

using namespace curvane;

namespace {

class CurvaneIntegration : public MouseModelTest {
 protected:
  // A Gaussian of 2000 on 100 at 32 (sigma 0.2) over 30 ... 34 by 0.1.
  void load_peak() {
    std::vector<float> x, y;
    for (int i = 0; i < 41; ++i) {
      const float xi = 30.0f + static_cast<float>(i) * 0.1f;
      x.push_back(xi);
      y.push_back(static_cast<float>(100.0 + 2000.0 * std::exp(-std::pow(xi - 32.0, 2) / (2 * 0.04))));
    }
    Npat = 1;
    set_curve(1, x, y);
    num_file_on_screen = 1;
  }
  static void limits(float h1, float h2, float x1 = 0.0f, float x2 = 0.0f) {
    X(1, Npat + 1) = x1, X(2, Npat + 1) = x2;
    Y(1, Npat + 1) = h1, Y(2, Npat + 1) = h2;
  }
};

}  // namespace

TEST_F(CurvaneIntegration, SumsEqualNumpysTrapezoids) {
  load_peak();
  // numpy (float32 data, float64 sums): points 6 ... 36, background 100 -> 120.
  // The integral breadth is the area over the net maximum, 2100 - 110 at 32.
  constexpr double A = 972.6513017954786, P = 988.1656464238426, N = -15.514344628364295, C = 31.982983909086663,
                   M = 2100.0, beta = A / 1990.0;
  for (bool reversed : {false, true}) {
    int i1 = reversed ? 36 : 6, i2 = reversed ? 6 : 36;
    if (reversed)
      limits(120.0f, 100.0f, 33.5f, 30.5f);  // clicked right to left
    else
      limits(100.0f, 120.0f, 30.5f, 33.5f);
    const integration_t r = calcul_integration(i1, i2);
    EXPECT_EQ(i1, 6);
    EXPECT_EQ(i2, 36);
    EXPECT_FLOAT_EQ(Y(1, 2), 100.0f);  // each clicked height stays with its limit
    EXPECT_NEAR(r.A, A, 1e-5 * A) << reversed;
    EXPECT_NEAR(r.P, P, 1e-5 * P);
    EXPECT_NEAR(r.N, N, 1e-3);
    EXPECT_NEAR(r.C, C, 1e-5);
    EXPECT_FLOAT_EQ(r.M, M);
    EXPECT_NEAR(r.beta, beta, 2e-5 * beta);
  }
}

TEST_F(CurvaneIntegration, DataBelowTheBackgroundAreAllNegative) {
  Npat = 1;
  set_curve(1, {1, 2, 3}, {5, 4, 5});
  num_file_on_screen = 1;
  limits(10.0f, 10.0f);
  int i1 = 1, i2 = 3;
  const integration_t r = calcul_integration(i1, i2);
  EXPECT_FLOAT_EQ(r.A, -11.0f);
  EXPECT_FLOAT_EQ(r.N, r.A);
  EXPECT_FLOAT_EQ(r.P, 0.0f);
}

TEST_F(CurvaneIntegration, UndefinedCentroidAndSlopeAreSaid) {
  Npat = 1;
  set_curve(1, {1, 2, 3}, {0, 10, 0});
  num_file_on_screen = 1;
  // A net sum of zero: background 5 under 0, 10, 0 ... plus an opposite 5.
  set_curve(1, {1, 2, 3, 4}, {0, 15, 0, 5});
  limits(5.0f, 5.0f);
  int i1 = 1, i2 = 4;
  const integration_t r = calcul_integration(i1, i2);
  EXPECT_FALSE(r.centroid_defined);
  EXPECT_EQ(r.lines[11], "   . Centroid position    : undefined, the net sum is zero");

  int j1 = 2, j2 = 2;  // a curve of one point left inside the zone
  const integration_t one = calcul_integration(j1, j2);
  EXPECT_FALSE(one.slope_defined);
  EXPECT_TRUE(std::isfinite(one.A) && std::isfinite(one.C));
  EXPECT_EQ(one.lines[7], "   . background slope     : undefined, both limits at one abscissa");
}

TEST_F(CurvaneIntegration, WindowLinesLogAndResultsLine) {
  load_peak();
  limits(100.0f, 120.0f);
  log_file = true;
  window_lines.clear();
  int i1 = 6, i2 = 36;
  const integration_t r = calcul_integration(i1, i2);
  const std::vector<std::string> expected = {
      " ",
      " INTEGRATION:",
      " ",
      "   . low limit            =      30.5000",
      "   . up limit             =      33.5000",
      "   . left background      =     100.0000",
      "   . right background     =     120.0000",  // the clicked height the sums took, not the data's
      "   . integrated intensity =       972.65",
      "   . positive part        =       988.17",
      "   . negative part        =       -15.51",
      " ",
      "   . Centroid position    =        31.98",
      " ",
      "   . Max. of intensity    =      2100.00",
      " ",
      "   . Estimated integral breath =   0.4888",
  };
  EXPECT_EQ(r.lines, expected);
  EXPECT_FALSE(r.has_sigma);  // no "+/-" line without the fit-data flag
  const std::vector<std::string> log = take_log();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.front().find("INTEGRATION:"), std::string::npos);
  EXPECT_NE(log.back().find("Estimated integral breath =   0.4888"), std::string::npos);
  EXPECT_EQ(r.file_line,
            "     30.50     33.50     31.98    100.00    120.00         972.65         988.17         -15.51");

  ASSERT_TRUE(append_integration_line("", r));
  ASSERT_TRUE(append_integration_line("", r));
  std::ifstream in(integration_file_name);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line, r.file_line);
    ++n;
  }
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(append_integration_line("no/such/folder/", r));
}

// The deviation of the area: the spread of A over Poisson draws of the
// counts against the value the routine gives once, the background the
// clicked line (fixed), with the limit points held or drawn too (their
// sigmas then count as every point's, once).
TEST_F(CurvaneIntegration, AreaDeviationIsTheSpreadOfPoissonDraws) {
  constexpr int n = 97;  // within the fixture's curve capacity
  for (const bool ends_drawn : {false, true}) {
    SCOPED_TRACE(ends_drawn ? "ends drawn" : "ends held");
    std::vector<float> x(n), truth(n);
    for (int i = 0; i < n; ++i) {
      x[i] = 20.0f + 0.04f * static_cast<float>(i);
      truth[i] = static_cast<float>(100.0 + 2000.0 * std::exp(-std::pow(x[i] - 22.0, 2) / (2 * 0.09)));
    }
    Npat = 1;
    set_curve(1, x, truth);
    num_file_on_screen = 1;
    file_type.PEKRA = true;
    allocate_sigma_arrays();
    for (int i = 1; i <= n; ++i)
      sigY(i, 1) = !ends_drawn && (i == 1 || i == n) ? 0.0f : std::sqrt(truth[static_cast<std::size_t>(i - 1)]);
    limits(100.0f, 100.0f);
    int i1 = 1, i2 = n;
    const integration_t model = calcul_integration(i1, i2);
    ASSERT_TRUE(model.has_sigma);
    EXPECT_EQ(model.lines[8].substr(0, 27), "                        +/-");

    std::mt19937 random(133);
    double sum = 0.0, sum2 = 0.0;
    constexpr int draws = 2000;
    const int first = ends_drawn ? 1 : 2, last = ends_drawn ? n : n - 1;
    for (int d = 0; d < draws; ++d) {
      for (int i = first; i <= last; ++i)
        Y(i, 1) = static_cast<float>(std::poisson_distribution<int>(truth[static_cast<std::size_t>(i - 1)])(random));
      limits(100.0f, 100.0f);
      int j1 = 1, j2 = n;
      const double a = calcul_integration(j1, j2).A;
      sum += a, sum2 += a * a;
    }
    const double spread = std::sqrt(sum2 / draws - (sum / draws) * (sum / draws));
    EXPECT_NEAR(model.sigma_A, spread, 0.05 * spread);
  }
}

// Two clicks at one height over data whose ends lie lower and higher: the
// listing and the results file give the height the integral took, and the
// integral is the trapezoids of the data over that constant.
TEST_F(CurvaneIntegration, TheListedBackgroundIsTheOneIntegrated) {
  std::vector<float> x, y;
  for (int i = 0; i <= 16; ++i) {
    x.push_back(29.2f + 0.1f * static_cast<float>(i));
    y.push_back(62.0f + 30.0f * static_cast<float>(i) / 16.0f + (i == 8 ? 400.0f : 0.0f));
  }
  Npat = 1;
  set_curve(1, x, y);
  num_file_on_screen = 1;
  limits(91.87f, 91.87f, 29.2f, 30.8f);
  int i1 = 1, i2 = 17;
  const integration_t r = calcul_integration(i1, i2);
  double area = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i)
    area += (static_cast<double>(x[i]) - x[i - 1]) * ((y[i] + y[i - 1]) / 2.0 - 91.87);
  EXPECT_NEAR(r.A, area, 1e-4 * std::fabs(area));
  EXPECT_EQ(r.lines[5], "   . left background      =      91.8700");
  EXPECT_EQ(r.lines[6], "   . right background     =      91.8700");
  EXPECT_EQ(r.file_line.substr(30, 20), "     91.87     91.87");
}
