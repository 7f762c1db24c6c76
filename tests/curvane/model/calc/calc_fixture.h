// The fixture of the calculations' tests: the shell's fixture with arrays
// for patterns of a few thousand points, a fresh start, the log on (its
// lines recorded), the calculation hooks empty; generated patterns (peaks
// on a sloping background with seeded Poisson noise) filled straight into
// the pattern store, and the numbers exchanged with the oracles.
#pragma once

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/shell/init_param.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/support/oracle.h"

// The numbers of a text; the rows of numbers of an oracle's lines.
inline std::vector<double> numbers_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double d = 0;
  while (in >> d) v.push_back(d);
  return v;
}
// The oracle's output lines, each a row of numbers.
inline std::vector<std::vector<double>> rows_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) rows.push_back(numbers_of(line));
  return rows;
}

class CalcTest : public CurvaneModelTest {
 protected:
  int redraws = 0;

  void SetUp() override {
    CurvaneModelTest::SetUp();
    using namespace curvane;
    MaxPoints = 6000;
    sigma_arrays = true;
    allocate_arrays();
    allocate_sigma_arrays();
    init_param();
    calculation_hooks = {};
    shell_hooks.dessin = [this] { ++redraws; };
    log_file = true;
    click_on_ok = wl = coef_p1 = TSX_Xtal = false;
    prof_fit_type = {};
    data_2theta = true;
    data_tof = data_energy = false;
    nombre_de_regions_exclues = 0;
    sup = 0;
    sup_comment.clear();
  }
  void TearDown() override {
    curvane::calculation_hooks = {};
    CurvaneModelTest::TearDown();
  }

  // Pattern k: the abscissae given, intensities of a Gaussian and a
  // pseudo-Voigt peak on a sloping background with Poisson noise (seeded
  // by k), sigma the square root of the counts when with_sigma.
  static void load_pattern(int k, const std::vector<float>& x, bool with_sigma = false, float height = 1000.0f) {
    using namespace curvane;
    std::mt19937 gen(1000u + static_cast<unsigned>(k));
    const float lo = x.front(), hi = x.back(), span = hi - lo;
    const float c1 = lo + 0.3f * span, c2 = lo + 0.7f * span, w = 0.02f * span;
    nombre_de_points(k) = static_cast<int>(x.size());
    trace_pattern(k) = true;
    sigma(k) = with_sigma;
    data_file(k).title = "pattern_" + std::to_string(k);
    data_file(k).name = "pattern_" + std::to_string(k) + ".dat";
    for (int i = 1; i <= static_cast<int>(x.size()); ++i) {
      const float xi = x[static_cast<std::size_t>(i - 1)];
      const float g = std::exp(-0.5f * std::pow((xi - c1) / w, 2.0f));
      const float t = (xi - c2) / w;
      const float pv = 0.5f / (1.0f + t * t) + 0.5f * std::exp(-0.6931f * t * t);
      const double mean = 50.0 + 30.0 * (xi - lo) / span + height * (g + 0.6 * pv);
      std::poisson_distribution<int> counts(mean);
      X(i, k) = xi;
      Y(i, k) = static_cast<float>(counts(gen));
      if (with_sigma) sigY(i, k) = std::sqrt(std::max(1.0f, Y(i, k)));
    }
  }
  static std::vector<float> grid(float first, float step, int n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = first + step * static_cast<float>(i);
    return x;
  }
  // Npat patterns on the same grid, all shown.
  static void load_patterns(int n, const std::vector<float>& x, bool with_sigma = false) {
    curvane::Npat = n;
    curvane::nb_pattern_to_plot = n;
    curvane::num_file_on_screen = 1;
    for (int k = 1; k <= n; ++k) load_pattern(k, x, with_sigma);
  }

  static std::string column_line(int curve, bool y_values) {
    std::ostringstream s;
    s.precision(9);
    for (int i = 1; i <= curvane::nombre_de_points(curve); ++i)
      s << (y_values ? curvane::Y(i, curve) : curvane::X(i, curve)) << ' ';
    s << '\n';
    return s.str();
  }
  std::vector<std::string> take_log() {
    std::vector<std::string> lines = window_lines;
    window_lines.clear();
    return lines;
  }
};
