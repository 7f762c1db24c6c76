// The X-space change and its conversions: every ordered pair of spaces
// for 2theta, time-of-flight and energy data against numpy's Q = 4 pi sin
// theta / lambda, d = lambda / (2 sin theta), s = 1/d, stl = s/2,
// TOF = p1 d, E = p1 / d; the round trips; the domain rules, the
// wavelengths and coefficients each part of the store is converted with,
// the dialogs that stop a conversion, and the titles.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "curvane/model/calc/x_conversions.h"
#include "curvane/model/calc/x_space.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

constexpr float lambda = 1.5406f, p1_tof = 5000.0f, p1_energy = 62.0f;

// The abscissa of every space for a d grid, from numpy: rows 2theta, tof,
// energy, q, d, stl, 1sd.
std::vector<std::vector<double>> spaces_of_d(int n) {
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "lam, pt, pe, n = (float(v) for v in sys.argv[1:])\n"
      "d = np.linspace(1.0, 8.0, int(n))\n"
      "th = np.arcsin(lam / (2 * d))\n"
      "q = 4 * np.pi * np.sin(th) / lam\n"
      "s = 1 / d\n"
      "for row in (np.degrees(2 * th), pt * d, pe / d, q, d, s / 2, s):\n"
      "    print(' '.join(repr(float(v)) for v in row))\n",
      {std::to_string(lambda), std::to_string(p1_tof), std::to_string(p1_energy), std::to_string(n)});
  EXPECT_EQ(r.status, 0) << r.err;
  return rows_of(r.out);
}

class XConversions : public CalcTest {
 protected:
  // One shown curve of the given abscissae with the wavelength and both
  // coefficients in force, the window on its ends.
  static void one_curve(const std::vector<double>& x) {
    Npat = 1;
    sup = 0;
    std::vector<float> xf(x.begin(), x.end());
    load_pattern(1, xf);
    longueur_d_onde(1) = lambda;
    zoom_Xmin = std::min(xf.front(), xf.back());
    zoom_Xmax = std::max(xf.front(), xf.back());
  }
};

TEST_F(XConversions, EveryOrderedPairOfSpacesMatchesNumpy) {
  const int n = 3000;
  const auto rows = spaces_of_d(n);
  ASSERT_EQ(rows.size(), 7u);
  const std::array<std::string, 3> kinds{"2theta", "tof", "energy"};
  const std::array<std::string, 4> derived{"q", "d", "stl", "1sd"};
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<std::string> codes{"2theta"};
    codes.insert(codes.end(), derived.begin(), derived.end());
    auto row_of = [&](const std::string& code) -> const std::vector<double>& {
      if (code == "2theta") return rows[static_cast<std::size_t>(kind)];
      for (std::size_t k = 0; k < derived.size(); ++k)
        if (derived[k] == code) return rows[3 + k];
      return rows[0];
    };
    for (const std::string& from : codes)
      for (const std::string& to : codes) {
        if (from == to) continue;
        data_2theta = kind == 0;
        data_tof = kind == 1;
        data_energy = kind == 2;
        coef_p1 = kind != 0;
        wl = false;
        one_curve(row_of(from));
        p1(1) = kind == 1 ? p1_tof : p1_energy;
        transf_x_space(from, to);
        const std::vector<double>& want = row_of(to);
        double lo = want.front(), hi = want.front();
        for (int i = 1; i <= n; ++i) {
          const double w = want[static_cast<std::size_t>(i - 1)];
          lo = std::min(lo, w);
          hi = std::max(hi, w);
          ASSERT_NEAR(X(i, 1), w, 1e-6 * std::fabs(w)) << kinds[kind] << " data, " << from << " -> " << to << ", point "
                                                         << i;
        }
        EXPECT_NEAR(zoom_Xmin, lo, 1e-6 * std::fabs(lo)) << from << " -> " << to;
        EXPECT_NEAR(zoom_Xmax, hi, 1e-6 * std::fabs(hi)) << from << " -> " << to;
        EXPECT_EQ(Xmini, zoom_Xmin);
        EXPECT_EQ(Xmaxi, zoom_Xmax);
      }
  }
}

TEST_F(XConversions, RoundTripsComeBackToFloatPrecision) {
  const auto rows = spaces_of_d(2000);
  for (const auto& [space, via, row] :
       std::vector<std::tuple<std::string, std::string, int>>{{"d", "q", 4}, {"2theta", "d", 0}, {"q", "stl", 3}}) {
    one_curve(rows[static_cast<std::size_t>(row)]);
    std::vector<float> before;
    for (int i = 1; i <= nombre_de_points(1); ++i) before.push_back(X(i, 1));
    const float w0 = zoom_Xmin, w1 = zoom_Xmax;
    transf_x_space(space, via);
    transf_x_space(via, space);
    for (int i = 1; i <= nombre_de_points(1); ++i)
      ASSERT_NEAR(X(i, 1), before[static_cast<std::size_t>(i - 1)], 4e-7f * std::fabs(before[i - 1u]))
          << space << " -> " << via << " -> " << space << " point " << i;
    EXPECT_LT(zoom_Xmin, zoom_Xmax);
    EXPECT_NEAR(zoom_Xmin, w0, 4e-7f * std::fabs(w0));
    EXPECT_NEAR(zoom_Xmax, w1, 4e-7f * std::fabs(w1));
  }
}

TEST_F(XConversions, DomainRulesAtTheEdges) {
  struct Case {
    const char* what;
    void (*convert)();
    float x, want;
  };
  const Case cases[] = {
      {"Q 4 -> 2theta (sin theta 0.4904)", passage_q_2theta, 4.0f, 58.7316f},
      {"Q 9 -> 2theta beyond sin theta 1", passage_q_2theta, 9.0f, 180.0f},
      {"2theta 0.05 -> d", passage_2theta_d, 0.05f, 99.0f},
      {"2theta 0 -> Q", passage_2theta_q, 0.0f, 0.0f},
      {"d 0 -> 2theta", passage_d_2theta, 0.0f, 180.0f},
      {"Q 0 -> d", passage_d_q_q_d, 0.0f, 99.0f},
      {"negative energy stays", passage_energy_d_d_energy, -3.0f, -3.0f},
  };
  coef_p1 = true;
  for (const Case& c : cases) {
    one_curve({c.x, 1.0, 2.0});
    p1(1) = p1_energy;
    c.convert();
    EXPECT_NEAR(X(1, 1), c.want, 2e-3f) << c.what;
  }
  EXPECT_EQ(bragg_get_2theta(-1.0f), 180.0f);
  EXPECT_EQ(bragg_get_2theta(1.0f), 180.0f);
}

TEST_F(XConversions, EachPartOfTheStoreTakesItsOwnWavelength) {
  // Curves of 1.54 and 0.70 A: each its own; the regions curve 1's, the
  // window the smallest; a hidden curve keeps its Q.
  Npat = 3;
  for (int k = 1; k <= 3; ++k) load_pattern(k, {2.0f, 3.0f, 4.0f});
  longueur_d_onde(1) = 1.54f;
  longueur_d_onde(2) = 0.70f;
  longueur_d_onde(3) = 1.0f;
  trace_pattern(3) = false;
  nombre_de_regions_exclues = 1;
  ALOW(1) = 2.0f;
  AHIGH(1) = 3.0f;
  zoom_Xmin = 2.0f;
  zoom_Xmax = 4.0f;
  passage_q_2theta();
  auto tth = [](float lam, float q) { return bragg_get_2theta(lam * q / (4.0f * 3.14159265f)); };
  EXPECT_NEAR(X(1, 1), tth(1.54f, 2.0f), 1e-4f);
  EXPECT_NEAR(X(1, 2), tth(0.70f, 2.0f), 1e-4f);
  EXPECT_EQ(X(1, 3), 2.0f);
  EXPECT_NEAR(ALOW(1), tth(1.54f, 2.0f), 1e-4f);
  EXPECT_NEAR(AHIGH(1), tth(1.54f, 3.0f), 1e-4f);
  EXPECT_NEAR(zoom_Xmin, tth(0.70f, 2.0f), 1e-4f);
  EXPECT_NEAR(zoom_Xmax, tth(0.70f, 4.0f), 1e-4f);
}

TEST_F(XConversions, MissingWavelengthOrCoefficientAsksAndStops) {
  int asked = 0;
  calculation_hooks.select_longueurdonde = [&](int) { ++asked; };
  calculation_hooks.coefficient_passage = [&](int) { ++asked; };
  one_curve({1.0, 2.0, 3.0});
  longueur_d_onde(1) = 0.0f;
  passage_q_2theta();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(wl);
  EXPECT_EQ(X(1, 1), 1.0f) << "a cancelled wavelength converts nothing";

  // Energy data, no coefficient ever confirmed: one dialog, for the first
  // shown curve; cancelled, nothing changes.
  asked = 0;
  Npat = 2;
  load_pattern(2, {1.0f, 2.0f, 3.0f});
  trace_pattern(1) = false;
  p1(1) = p1(2) = p1_energy;
  passage_energy_q();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(X(1, 2), 1.0f);
  EXPECT_EQ(zoom_Xmin, 1.0f);

  // d -> TOF with valid coefficients but none confirmed: no dialog, nothing
  // converted.
  asked = 0;
  p1(2) = p1_tof;
  passage_d_tof();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(X(3, 2), 3.0f);
  EXPECT_EQ(zoom_Xmax, 3.0f);
}

TEST_F(XConversions, AnInvertedZeroTakesTheLargestFiniteValue) {
  one_curve({0.0, 0.25, 0.5});
  nombre_de_regions_exclues = 1;
  ALOW(1) = 0.0f;
  AHIGH(1) = 0.25f;
  zoom_Xmin = 0.0f;
  zoom_Xmax = 0.5f;
  passage_stl_d_d_stl();
  EXPECT_EQ(X(1, 1), 2.0f) << "the point at 0 takes the largest finite d";
  EXPECT_EQ(X(2, 1), 2.0f);
  EXPECT_EQ(X(3, 1), 1.0f);
  EXPECT_EQ(ALOW(1), 2.0f);
  EXPECT_EQ(AHIGH(1), 2.0f);
  EXPECT_EQ(zoom_Xmin, 1.0f);
  EXPECT_EQ(zoom_Xmax, 2.0f);
}

TEST_F(XConversions, ChainsAndTitles) {
  struct Case {
    const char* from;
    const char* to;
    float x, want;
    const std::string& title;
  };
  const Case cases[] = {
      {"q", "1sd", 4.0f, 2.0f * 4.0f / (4.0f * 3.14159265f), legend_s},
      {"1sd", "d", 0.5f, 2.0f, legend_d},
      {"1sd", "stl", 0.5f, 0.25f, legend_stl},
      {"d", "2theta", 2.0f, bragg_get_2theta(lambda / 4.0f), legend_2theta},
  };
  for (const Case& c : cases) {
    one_curve({c.x, c.x, c.x});
    legend_X.text = "old";
    transf_x_space(c.from, c.to);
    EXPECT_NEAR(X(1, 1), c.want, 1e-6f) << c.from << " -> " << c.to;
    EXPECT_EQ(legend_X.text, c.title) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(legend_s, "s=1/d (\u00c5-1)");

  // Energy data, stl -> E with the coefficient dialog cancelled: the first
  // step ran (the values are Q) and the title stays.
  data_2theta = false;
  data_energy = true;
  one_curve({0.25, 0.25, 0.25});
  legend_X.text = legend_stl;
  transf_x_space("stl", "energy");
  EXPECT_NEAR(X(1, 1), 3.14159265f, 1e-6f);
  EXPECT_EQ(legend_X.text, legend_stl);
}

}  // namespace
