// The fixture of the constant-wavelength fit's tests: the calculations'
// fixture with a fresh fit state (two background points, no asymmetry,
// nothing refined), "Continue ?" answered No, the result windows' lines
// recorded, and helpers to set the start and read files.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"

// An oracle's output of points and named rows: "n", n lines "x y", then
// lines "name v1 v2 ...".
struct Oracle_Points {
  std::vector<float> x, y;
  std::map<std::string, std::vector<double>> rows;
};
inline Oracle_Points oracle_points(const std::string& out) {
  std::istringstream in(out);
  Oracle_Points o;
  int n = 0;
  in >> n;
  o.x.resize(static_cast<std::size_t>(std::max(n, 0)));
  o.y.resize(o.x.size());
  for (std::size_t i = 0; i < o.x.size(); ++i) in >> o.x[i] >> o.y[i];
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) o.rows[line.substr(0, blank)] = numbers_of(line.substr(blank));
  }
  return o;
}

class CwlFitTest : public CalcTest {
 protected:
  std::vector<std::string> chi2_lines, result_lines;

  void SetUp() override {
    CalcTest::SetUp();
    using namespace curvane;
    namespace cw = cw_diffraction_pv;
    answer = answer_no;
    log_file = false;
    cw::vs = {};
    cw::c = {};
    cw::c.corr_threshold = 50;
    cw::c.max_cycles = 60;
    cw::n_ba = 2;
    cw::jobtyp = 2;
    cw::rla = 1.0f;
    cw::rla1 = alpha1 = 1.5406f;
    cw::rla2 = alpha2 = 1.54439f;
    cw::icont = 0;
    cw::itype = 10;
    cw::title.clear();
    cw::pv(4) = 0.005f;
    cw::pv(5) = -0.003f;
    cw::pv(6) = 0.004f;
    cw::pv(8) = 0.5f;
    cw::set_asymmetry_switches();
    pekra_again = fit_from_pik = create_IRF_file = create_IRF_file_previous_run = create_IPC_file = false;
    IRF_known = peak_search = run_curvane_by_command_file = false;
    X_space = 1;
    npeak = 0;
    fit_file_name.clear();
    fichier_reduit = "scan.dat";
    data_directory.clear();
    file_type = {};
    legend_main.text = "scan";
    cwl_reset_result_groups();
    cwl_fit_hooks = {};
    cwl_fit_hooks.chi2_window_line = [this](std::string_view l) { chi2_lines.emplace_back(l); };
    cwl_fit_hooks.result_window_line = [this](std::string_view l) { result_lines.emplace_back(l); };
  }
  void TearDown() override {
    curvane::cwl_fit_hooks = {};
    CalcTest::TearDown();
  }


 public:
  // Pattern 1 from the points (x, y), sigma = sqrt(y), named scan.dat and
  // written there as x y sigma (format 1), as a file read fresh: a fit run
  // again reads its data file.
  static void load_points(const std::vector<float>& x, const std::vector<float>& y) {
    using namespace curvane;
    {
      std::ofstream f("scan.dat");
      f.precision(9);
      for (std::size_t i = 0; i < x.size(); ++i) f << x[i] << ' ' << y[i] << ' ' << std::sqrt(std::max(0.0f, y[i])) << '\n';
    }
    fit_plot_curves = fit_regions_first = fit_regions_curves = 0;
    Npat = nb_pattern_to_plot = num_file_on_screen = 1;
    nombre_de_points(1) = static_cast<int>(x.size());
    trace_pattern(1) = true;
    sigma(1) = true;
    data_file(1).name = "scan.dat";
    data_file(1).title = "scan";
    data_file(1).format = 1;
    for (int i = 1; i <= static_cast<int>(x.size()); ++i) {
      X(i, 1) = x[static_cast<std::size_t>(i - 1)];
      Y(i, 1) = y[static_cast<std::size_t>(i - 1)];
      sigY(i, 1) = std::sqrt(std::max(0.0f, Y(i, 1)));
    }
  }
  // The two-point background over [x1, x2] and the peaks (position,
  // intensity), positions and intensities refined.
  static void set_peaks(float x1, float x2, float b1, float b2, const std::vector<std::pair<float, float>>& peaks) {
    using namespace curvane;
    namespace cw = cw_diffraction_pv;
    cw::ain = x1;
    cw::afin = x2;
    cw::bac_pos(1) = x1;
    cw::bac_pos(2) = x2;
    cw::pv(10) = b1;
    cw::pv(11) = b2;
    npeak = static_cast<int>(peaks.size());
    for (int j = 1; j <= npeak; ++j) {
      const int k = cw::peak_index(j);
      cw::pv(k) = peaks[static_cast<std::size_t>(j - 1)].first;
      cw::pv(k + 1) = peaks[static_cast<std::size_t>(j - 1)].second;
      cw::pv(k + 2) = cw::pv(k + 3) = 0.0f;
      cw::code(k) = cw::code(k + 1) = 1;
      cw::code(k + 2) = cw::code(k + 3) = 0;
    }
    cw::vs.n_par = 4 * npeak + cw::n_ba + 9;
  }
  static std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> v;
    std::string l;
    while (std::getline(f, l)) v.push_back(l);
    return v;
  }
  bool box_says(const std::string& part) const {
    for (const auto& b : boxes)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }
};
