// Curvane's time-of-flight fit as its user runs it: the engine
// tof_profile_fitting from the same start to convergence, with its listing
// and result files written, on 50 peaks over 10,000 points (5,000 to
// 25,000 microseconds in steps of 2) with a straight background; d = TOF /
// 7476.91, Sig-1 = 78.5 (the variance 78.5 d^2), alpha 0.3, beta 0.035 and
// eta 0.2 shared. Free: alpha, beta, Sig-1, eta, the two background values,
// every position and intensity (106 parameters). The pattern is the model
// at the true values with a fixed pattern of counting noise. Counters:
// least-squares cycles per fit, ms per model pass (every point once with
// its derivatives, as a cycle evaluates them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"

namespace {

using namespace curvane;
namespace td = tof_diffraction;
namespace model = klvr_profile_fit::tof_diffraction;

constexpr int n_points = 10000, n_peaks = 50;
constexpr float x0 = 5000.0f, dx = 2.0f;

// The parameters: true values (or the start: positions 3 microseconds
// off, intensities 10 % low, the shared shape 10 % off).
void set_parameters(bool start) {
  td::tof_params = {};
  td::tof_conditions = {};
  td::tof_conditions.corr_threshold = 50;
  td::tof_conditions.max_cycles = 30;
  td::nbac = 2;
  td::tof_dtt1 = 7476.91f;
  td::tof_init = td::bkg_tof(1) = x0;
  td::tof_fin = td::bkg_tof(2) = x0 + dx * (n_points - 1);
  const float f = start ? 1.1f : 1.0f;
  const float g[6] = {0.3f * f, 0.035f / f, 0.0f, 78.5f * f, 0.0f, start ? 0.15f : 0.2f};
  for (int k = 1; k <= 6; ++k) td::pv(k) = g[k - 1];
  td::pv(7) = 300.0f;
  td::pv(8) = 150.0f;
  for (int k : {1, 2, 4, 6, 7, 8}) td::code(k) = 1;
  npeak = td::tof_npeak = n_peaks;
  for (int j = 1; j <= n_peaks; ++j) {
    const int q = td::peak_index(j);
    td::pv(q) = 5600.0f + 380.0f * static_cast<float>(j - 1) + (start ? 3.0f : 0.0f);
    td::pv(q + 1) = (start ? 0.9f : 1.0f) * (4.0e4f + 5.0e3f * static_cast<float>(j % 7));
    td::code(q) = td::code(q + 1) = 1;
  }
  td::tof_params.n_par = td::parameter_count(n_peaks, 2);
}

std::vector<float> free_values() {
  std::vector<float> a;
  for (int k = 1; k <= td::tof_params.n_par; ++k)
    if (td::code(k) != 0) a.push_back(td::pv(k));
  return a;
}

void load_pattern() {
  set_parameters(false);
  const std::vector<float> a = free_values();
  const rt::View1<const float> av(a.data(), static_cast<int>(a.size()));
  Npat = nb_pattern_to_plot = num_file_on_screen = 1;
  nombre_de_points(1) = n_points;
  data_file(1).name = "bench.dat";
  data_file(1).title = "bench";
  for (int i = 1; i <= n_points; ++i) {
    const float x = x0 + dx * static_cast<float>(i - 1);
    float y = 0.0f;
    model::sum_jorgensen_vondreele_peaks(i, x, y, av, std::nullopt);
    y += static_cast<float>(static_cast<int>((i * 7919) % 13) - 6) / 6.0f * std::sqrt(y);
    X(i, 1) = x;
    Y(i, 1) = y;
    sigY(i, 1) = std::sqrt(y);
  }
}

void BM_TofFit(benchmark::State& state) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "curvane_tof_fit_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  MaxPoints = n_points + 10;
  MaxCourbes = 60;
  sigma_arrays = true;
  allocate_arrays();
  allocate_sigma_arrays();
  init_param();
  shell_hooks.box = [](std::string_view, std::string_view, int style) {
    return (style & 0xF) == box_yes_no ? answer_no : answer_ok;
  };
  int cycles = 0;
  tof_fit_hooks.chi2_window_line = [&cycles](std::string_view l) {
    if (l.find("Cycle No.:") != std::string_view::npos) ++cycles;
  };
  data_tof = true;
  data_2theta = false;
  int fits = 0;
  bool converged = true;
  for (auto _ : state) {
    state.PauseTiming();
    load_pattern();
    set_parameters(true);
    fit_file_name.clear();
    state.ResumeTiming();
    int failed = 0;
    tof_profile_fitting(failed);
    converged = converged && failed == 0 && td::tof_conditions.is_converged;
    ++fits;
  }
  // One model pass over every point at the refined values.
  const std::vector<float> a = free_values();
  std::vector<float> der(a.size());
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int passes = 20;
  for (int p = 0; p < passes; ++p)
    for (int i = 1; i <= n_points; ++i) {
      float y = 0.0f;
      model::sum_jorgensen_vondreele_peaks(i, X(i, 1), y, rt::View1<const float>(a.data(), static_cast<int>(a.size())),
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
BENCHMARK(BM_TofFit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
