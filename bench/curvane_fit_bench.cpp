// Curvane's constant-wavelength fit as its user runs it: the engine
// cwl_profile_fitting from the same start to convergence, with its listing,
// result files and final plot written, on 50 Cu K-alpha doublets over
// 10,000 points (20 to 120 degrees in steps of 0.01) and 20 background
// points; W, Eta0, the ratio, the background values, the positions and
// intensities free (123 parameters), S_L = D_L = 0.02. The pattern is the
// model at the true values with a fixed pattern of counting noise.
// Counters: least-squares cycles per fit, ms per model pass (every point
// once, as a cycle evaluates them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "library/tables/powder_profiles_finger.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;
namespace model = klvr_profile_fit::cw_diffraction_pv;

constexpr int n_points = 10000, n_peaks = 50, n_bkg = 20;

struct Start {
  std::vector<float> values;
  std::vector<float> x, y;
};

// The parameters: true values (or the start: positions 0.01 deg off,
// intensities 10 % low, W 20 % high).
void set_parameters(bool start) {
  cw::vs = {};
  cw::c = {};
  cw::c.corr_threshold = 50;
  cw::c.max_cycles = 30;
  cw::n_ba = n_bkg;
  cw::jobtyp = 1;
  cw::rla1 = alpha1 = 1.540560f;
  cw::rla2 = alpha2 = 1.544390f;
  cw::rla = cw::rla2 / cw::rla1;
  cw::ain = 20.0f;
  cw::afin = 20.0f + 0.01f * (n_points - 1);
  cw::pv(1) = 0.5f;
  cw::pv(2) = cw::pv(3) = 0.02f;
  cw::pv(4) = 0.005f;
  cw::pv(5) = -0.003f;
  cw::pv(6) = start ? 0.0048f : 0.004f;
  cw::pv(8) = 0.5f;
  for (int k : {1, 6, 8}) cw::code(k) = 1;
  for (int i = 1; i <= n_bkg; ++i) {
    cw::bac_pos(i) = cw::ain + (cw::afin - cw::ain) * static_cast<float>(i - 1) / (n_bkg - 1);
    cw::pv(9 + i) = 200.0f - 2.0f * static_cast<float>(i);
    cw::code(9 + i) = 1;
  }
  npeak = n_peaks;
  for (int j = 1; j <= n_peaks; ++j) {
    const int k = cw::peak_index(j);
    cw::pv(k) = 21.0f + 1.96f * static_cast<float>(j - 1) + (start ? 0.01f : 0.0f);
    cw::pv(k + 1) = (start ? 0.9f : 1.0f) * (200.0f + 10.0f * static_cast<float>(j % 7));
    cw::code(k) = cw::code(k + 1) = 1;
  }
  cw::vs.n_par = 4 * n_peaks + n_bkg + 9;
  cw::set_asymmetry_switches();
}

void load_pattern() {
  set_parameters(false);
  std::vector<float> a;
  for (int k = 1; k <= cw::vs.n_par; ++k)
    if (cw::code(k) != 0) a.push_back(cw::pv(k));
  const rt::View1<const float> av(a.data(), static_cast<int>(a.size()));
  Npat = nb_pattern_to_plot = num_file_on_screen = 1;
  nombre_de_points(1) = n_points;
  data_file(1).name = "bench.dat";
  data_file(1).title = "bench";
  for (int i = 1; i <= n_points; ++i) {
    const float x = 20.0f + 0.01f * static_cast<float>(i - 1);
    float y = 0.0f;
    model::sum_pv_peaks(i, x, y, av, std::nullopt);
    y += static_cast<float>(static_cast<int>((i * 7919) % 13) - 6) / 6.0f * std::sqrt(y);
    X(i, 1) = x;
    Y(i, 1) = y;
    sigY(i, 1) = std::sqrt(y);
  }
}

void BM_CwlFit(benchmark::State& state) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "curvane_fit_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  MaxPoints = n_points + 10;
  MaxCourbes = 60;
  sigma_arrays = true;
  allocate_arrays();
  allocate_sigma_arrays();
  init_param();
  klvr_powderprofiles_finger::init_prof_val();
  shell_hooks.box = [](std::string_view, std::string_view, int style) {
    return (style & 0xF) == box_yes_no ? answer_no : answer_ok;
  };
  int cycles = 0;
  cwl_fit_hooks.chi2_window_line = [&cycles](std::string_view l) {
    if (l.find("Cycle No.:") != std::string_view::npos) ++cycles;
  };
  load_pattern();
  int fits = 0;
  bool converged = true;
  for (auto _ : state) {
    state.PauseTiming();
    load_pattern();
    set_parameters(true);
    state.ResumeTiming();
    int ierr = 0;
    cwl_profile_fitting(ierr);
    converged = converged && ierr == 0 && cw::c.is_converged;
    ++fits;
  }
  // One model pass over every point at the refined values.
  std::vector<float> a;
  for (int k = 1; k <= cw::vs.n_par; ++k)
    if (cw::code(k) != 0) a.push_back(cw::pv(k));
  std::vector<float> der(a.size());
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int passes = 20;
  for (int p = 0; p < passes; ++p)
    for (int i = 1; i <= n_points; ++i) {
      float y = 0.0f;
      model::sum_pv_peaks(i, X(i, 1), y, rt::View1<const float>(a.data(), static_cast<int>(a.size())),
                          rt::View1<float>(der.data(), static_cast<int>(der.size())));
      benchmark::DoNotOptimize(y);
    }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  state.counters["cycles"] = fits > 0 ? static_cast<double>(cycles) / fits : 0.0;
  state.counters["ms_per_pass"] = ms / passes;
  state.counters["converged"] = converged ? 1 : 0;
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CwlFit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
