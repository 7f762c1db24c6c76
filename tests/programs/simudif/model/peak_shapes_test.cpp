// The peak shapes against scipy and numpy (oracles/shapes_oracle.py): the
// Gaussian and Lorentzian equal scipy.stats.norm and cauchy with the
// width conversions, the pseudo-Voigt at eta 0 and 1 equals them, the
// Thompson-Cox-Hastings width and mixing equal the paper's polynomials and
// approximate scipy's Voigt profile; every shape integrates to 1 (the
// back-to-back exponential to 1/2); the derivative routines agree with
// central differences of the values.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include "programs/simudif/model/peak_shapes.h"
#include "tests/support/oracle.h"

namespace {

namespace ps = klvr_peak_shapes;

std::vector<std::vector<std::string>> oracle_lines() {
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/programs/simudif/oracles/shapes_oracle.py");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::vector<std::string> words;
    std::string s;
    while (w >> s) words.push_back(s);
    if (!words.empty()) out.push_back(words);
  }
  return out;
}

float num(const std::string& s) { return std::stof(s); }

TEST(PeakShapes, AgreeWithScipyAndThePaper) {
  int seen_g = 0, seen_v = 0, seen_tch = 0;
  for (const auto& w : oracle_lines()) {
    if (w[0] == "g" || w[0] == "l") {
      const float h = num(w[1]), x = num(w[2]);
      const double want = std::stod(w[3]);
      const float par[1] = {h};
      const float got = w[0] == "g" ? ps::peak_gaussian(x, par) : ps::peak_lorentzian(x, par);
      EXPECT_NEAR(got, want, 2e-6 * want + 1e-12) << w[0] << " " << h << " " << x;
      // The pseudo-Voigt at eta 0 is the Gaussian, at eta 1 the Lorentzian.
      const float pv[2] = {h, w[0] == "g" ? 0.0f : 1.0f};
      EXPECT_NEAR(ps::peak_pseudo_voigt(x, pv), want, 2e-6 * want + 1e-12);
      seen_g += w[0] == "g";
    } else if (w[0] == "tch") {
      const ps::Tch_Width t = ps::tch_width(num(w[1]), num(w[2]));
      EXPECT_NEAR(t.h, std::stod(w[3]), 2e-6 * std::stod(w[3]));
      EXPECT_NEAR(t.eta, std::stod(w[4]), 2e-6);
      ++seen_tch;
    } else if (w[0] == "v") {
      // The pseudo-Voigt of Thompson, Cox and Hastings stands within about
      // 1 % of the peak height of the Voigt profile.
      const float par[2] = {num(w[1]), num(w[2])};
      const float peak = ps::peak_tch_pseudo_voigt(0.0f, par);
      EXPECT_NEAR(ps::peak_tch_pseudo_voigt(num(w[3]), par), std::stod(w[4]), 0.015 * peak) << w[1] << " " << w[2];
      ++seen_v;
    } else if (w[0] == "i") {
      EXPECT_NEAR(std::stod(w[2]), 1.0, 1e-6) << w[1];  // the formulas themselves are normalised
    }
  }
  EXPECT_EQ(seen_g, 27);
  EXPECT_EQ(seen_tch, 5);
  EXPECT_EQ(seen_v, 36);
  // With H_L = 0 the mixing is raised to 1e-6 and H is H_G.
  const ps::Tch_Width t = ps::tch_width(0.25f, 0.0f);
  EXPECT_FLOAT_EQ(t.h, 0.25f);
  EXPECT_FLOAT_EQ(t.eta, 1e-6f);
}

// The integral over the real line by x = scale tan(t), Simpson's rule on
// (-pi/2, pi/2) (or on [0, pi/2) for shapes that are 0 below x = 0).
double integral(const std::function<float(float)>& f, double scale, bool half_line) {
  const int n = 200000;
  const double a = half_line ? 0.0 : -M_PI / 2, b = M_PI / 2;
  const double dt = (b - a) / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double t = a + i * dt;
    if (i == 0 && !half_line) continue;
    if (i == n) continue;
    const double c = std::cos(t);
    const double v = f(static_cast<float>(scale * std::tan(t))) * scale / (c * c);
    sum += v * (i == 0 ? 1 : (i % 2 ? 4 : 2));
  }
  return sum * dt / 3.0;
}

struct Shape {
  const char* name;
  float (*value)(float, std::span<const float>);
  void (*der)(float, std::span<const float>, float&, std::span<float>);
  std::vector<float> par;
  double area;
  bool half_line;
  double scale;
};

std::vector<Shape> shapes() {
  return {
      {"back-to-back", ps::peak_back_to_back_exp, ps::peak_back_to_back_exp_der, {1.5f, 0.7f}, 0.5, false, 1.0},
      {"exponential", ps::peak_exponential, ps::peak_exponential_der, {1.3f}, 1.0, true, 1.0},
      {"gaussian", ps::peak_gaussian, ps::peak_gaussian_der, {0.4f}, 1.0, false, 0.4},
      {"ikeda", ps::peak_ikeda_carpenter, ps::peak_ikeda_carpenter_der, {2.0f, 0.5f, 0.3f}, 1.0, true, 1.0},
      {"lorentzian", ps::peak_lorentzian, ps::peak_lorentzian_der, {0.4f}, 1.0, false, 0.2},
      {"pseudo-voigt", ps::peak_pseudo_voigt, ps::peak_pseudo_voigt_der, {0.4f, 0.35f}, 1.0, false, 0.2},
      {"split",
       ps::peak_split_pseudo_voigt,
       ps::peak_split_pseudo_voigt_der,
       {0.3f, 0.5f, 0.2f, 0.6f},
       1.0,
       false,
       0.2},
      {"tch", ps::peak_tch_pseudo_voigt, ps::peak_tch_pseudo_voigt_der, {0.3f, 0.1f}, 1.0, false, 0.2},
  };
}

TEST(PeakShapes, EveryShapeIntegratesToItsArea) {
  for (const Shape& s : shapes()) {
    const double got = integral([&](float x) { return s.value(x, s.par); }, s.scale, s.half_line);
    EXPECT_NEAR(got, s.area, 2e-5) << s.name;
  }
  // The hat: 1/H on [-H/2, H/2], both ends included.
  const float h[1] = {0.8f};
  EXPECT_FLOAT_EQ(ps::peak_hat(0.4f, h), 1.25f);
  EXPECT_FLOAT_EQ(ps::peak_hat(-0.4f, h), 1.25f);
  EXPECT_EQ(ps::peak_hat(0.4001f, h), 0.0f);
}

// Ikeda-Carpenter with beta = alpha: the slow part's bracket
// (exp(-b x) - exp(-a x)(1 + d x + (d x)^2/2))/d^3 tends to x^3 exp(-a x)/6;
// at and near the equality the pulse is that limit, finite, with finite
// derivatives, and a unit area; a little either side it moves smoothly.
TEST(PeakShapes, IkedaCarpenterAtEqualRates) {
  for (const float a : {0.5f, 2.0f, 6.0f}) {
    const float r = 0.4f;
    const float par[3] = {a, a, r};
    double top = 0.0;
    for (float x = 0.05f; x < 12.0f / a; x += 0.37f / a) {
      const double t = x, e = std::exp(-double(a) * t);
      const double want = 0.5 * double(a) * a * a * ((1.0 - r) * t * t * e + 2.0 * r * a * t * t * t * e / 6.0);
      top = std::max(top, want);
      float v = 0.0f, d[4] = {};
      ps::peak_ikeda_carpenter_der(x, par, v, d);
      EXPECT_NEAR(v, want, 1e-6 * want + 1e-7 * top) << "alpha " << a << " x " << x;
      for (const float di : d) EXPECT_TRUE(std::isfinite(di)) << "alpha " << a << " x " << x;
      // each derivative against the central difference of its parameter
      for (std::size_t k = 0; k < 3; ++k) {
        float lo[3] = {a, a, r}, hi[3] = {a, a, r};
        const float step = 1e-3f * par[k];
        lo[k] -= step;
        hi[k] += step;
        const double diff =
            (double(ps::peak_ikeda_carpenter(x, hi)) - double(ps::peak_ikeda_carpenter(x, lo))) / (hi[k] - lo[k]);
        EXPECT_NEAR(d[k + 1], diff, 3e-3 * (std::fabs(diff) + top)) << "alpha " << a << " x " << x << " slot " << k + 1;
      }
      // beta 1e-4 either side: within a few 1e-5 of the limit
      for (const float f : {0.9999f, 1.0001f}) {
        const float near[3] = {a, a * f, r};
        EXPECT_NEAR(ps::peak_ikeda_carpenter(x, near), want, 3e-4 * want + 1e-6 * top) << "alpha " << a << " x " << x;
      }
    }
    const auto f = [&](float x) { return ps::peak_ikeda_carpenter(x, par); };
    EXPECT_NEAR(integral(f, 1.0 / a, true), 1.0, 1e-5) << "alpha " << a;
  }
}

TEST(PeakShapes, DerivativesAgreeWithDifferences) {
  const float xs[] = {-0.7f, -0.15f, 0.05f, 0.2f, 0.9f, 2.1f};
  for (const Shape& s : shapes()) {
    for (float x : xs) {
      std::vector<float> d(1 + s.par.size());
      float v = 0.0f;
      s.der(x, s.par, v, d);
      EXPECT_FLOAT_EQ(v, s.value(x, s.par)) << s.name;
      // By x, then by each parameter.
      for (std::size_t k = 0; k <= s.par.size(); ++k) {
        std::vector<float> lo = s.par, hi = s.par;
        double step = 0.0;
        double fl = 0.0, fh = 0.0;
        if (k == 0) {
          step = 1e-3;
          fl = s.value(x - static_cast<float>(step), s.par);
          fh = s.value(x + static_cast<float>(step), s.par);
        } else {
          step = 1e-3 * std::max(0.1f, std::fabs(s.par[k - 1]));
          lo[k - 1] -= static_cast<float>(step);
          hi[k - 1] += static_cast<float>(step);
          fl = s.value(x, lo);
          fh = s.value(x, hi);
        }
        // The split shape jumps its derivative at 0; the exponential
        // shapes at 0 too: stay away from the kink.
        if (std::fabs(x) < 2 * step) continue;
        // Near 0 the Ikeda-Carpenter bracket is a difference of nearly
        // equal terms (of order x^3): single-precision differences of the
        // values say nothing there.
        if (std::string_view(s.name) == "ikeda" && x < 0.15f) continue;
        const double want = (fh - fl) / (2 * step);
        EXPECT_NEAR(d[k], want, 3e-3 * (std::fabs(want) + std::fabs(v) + 1e-3))
            << s.name << " x " << x << " slot " << k;
      }
    }
  }
  // Nothing asked for, nothing written: the value alone.
  float v = 0.0f;
  const float pv[2] = {0.4f, 0.5f};
  ps::peak_pseudo_voigt_der(0.1f, pv, v);
  EXPECT_FLOAT_EQ(v, ps::peak_pseudo_voigt(0.1f, pv));
}

}  // namespace
