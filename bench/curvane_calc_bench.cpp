// Curvane's calculations at the sizes its users load: the X-space change
// of 10 patterns of 10,000 points (2theta to Q and back, each curve with
// its wavelength, the regions and the window), 20 passes of the
// conventional smoothing and the Fourier filtering (window 20) of one
// pattern of 10,000 points, each as the command runs it (the
// supplementary curve stored); the automatic peak search of a pattern of
// 50,000 points holding 500 peaks (peak mode: background points, peaks,
// intensity check, peak.aps and the peaks pattern) and the spline
// background of a pattern of 10,000 points through 100 background points
// with its difference curve. Counter: points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>
#include <vector>

#include <filesystem>

#include "curvane/model/calc/background_points.h"
#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/calc/derived_curves.h"
#include "curvane/model/calc/x_space.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/init_param.h"

namespace {

using namespace curvane;

constexpr int points = 10000;
constexpr int search_points = 50000;

// patterns shown patterns of 10,000 points from 5 to 125 degrees: peaks
// every 2 degrees on a sloping background.
void load(int patterns) {
  static bool allocated = false;
  if (!allocated) {
    MaxCourbes = 15;
    MaxPoints = search_points;
    allocate_arrays();
    init_param();
    allocated = true;
  }
  log_file = false;
  Npat = nb_pattern_to_plot = patterns;
  sup = 0;
  num_file_on_screen = 1;
  data_2theta = true;
  for (int k = 1; k <= patterns; ++k) {
    nombre_de_points(k) = points;
    trace_pattern(k) = true;
    longueur_d_onde(k) = 1.5406f + 0.01f * static_cast<float>(k);
    data_file(k).title = "pattern";
    for (int i = 1; i <= points; ++i) {
      const float x = 5.0f + 0.012f * static_cast<float>(i);
      const float t = std::fmod(x, 2.0f) - 1.0f;
      X(i, k) = x;
      Y(i, k) = 100.0f + x + 1000.0f * std::exp(-t * t / 0.01f);
    }
  }
  nombre_de_regions_exclues = 2;
  ALOW(1) = 5.0f;
  AHIGH(1) = 8.0f;
  ALOW(2) = 110.0f;
  AHIGH(2) = 125.0f;
  zoom_Xmin = 5.0f;
  zoom_Xmax = 125.0f;
}

void BM_XSpaceTenPatterns10k(benchmark::State& state) {
  load(10);
  for (auto _ : state) {
    transf_x_space("2theta", "q");
    transf_x_space("q", "2theta");
    benchmark::DoNotOptimize(X(points, 10));
  }
  state.counters["points/s"] = benchmark::Counter(2.0 * 10 * points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_XSpaceTenPatterns10k)->Unit(benchmark::kMillisecond);

void with_count(int count) {
  calculation_hooks.dialog_box_enter_integer = [count](std::string_view, int& value) {
    value = count;
    click_on_ok = true;
  };
}

void BM_Smoothing20Passes10k(benchmark::State& state) {
  load(1);
  with_count(20);
  for (auto _ : state) {
    calcul_smoothing();
    benchmark::DoNotOptimize(Y(points / 2, 2));
  }
  state.counters["points/s"] = benchmark::Counter(20.0 * points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Smoothing20Passes10k)->Unit(benchmark::kMillisecond);

void BM_FourierFiltering10k(benchmark::State& state) {
  load(1);
  with_count(20);
  for (auto _ : state) {
    calcul_fourier_filtering();
    benchmark::DoNotOptimize(Y(points / 2, 2));
  }
  state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FourierFiltering10k)->Unit(benchmark::kMillisecond);

// Pattern 1 of n points from 10 degrees at step 0.002, with peaks Gaussian
// peaks (FWHM 0.03, heights 200 to 2000) evenly spread on a sloping
// background of 500 counts.
void load_peaks(int n, int peaks) {
  load(1);
  nombre_de_points(1) = n;
  const float span = 0.002f * static_cast<float>(n);
  for (int i = 1; i <= n; ++i) {
    const float x = 10.0f + 0.002f * static_cast<float>(i - 1);
    const float spacing = span / static_cast<float>(peaks);
    const float t = std::fmod(x - 10.0f, spacing) - 0.5f * spacing;
    const int k = static_cast<int>((x - 10.0f) / spacing);
    X(i, 1) = x;
    Y(i, 1) = 500.0f + 2.0f * x + (200.0f + 180.0f * static_cast<float>(k % 11)) * std::exp(-t * t / 0.000325f);
  }
  borne_inf_x = X(1, 1);
  borne_sup_x = X(n, 1);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "curvane_calc_bench";
  std::filesystem::create_directories(folder);
  data_directory = folder.string() + "/";
}

void BM_PeakSearch50k500Peaks(benchmark::State& state) {
  load_peaks(search_points, 500);
  peak_search_jobtyp = 1;
  int found = 0;
  for (auto _ : state) {
    Npat = 1;
    peak_search = true;
    background_search = false;
    automatic_search();
    found = selected_points_number;
  }
  state.counters["peaks"] = found;
  state.counters["points/s"] = benchmark::Counter(search_points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeakSearch50k500Peaks)->Unit(benchmark::kMillisecond);

void BM_SplineBackground10k(benchmark::State& state) {
  load_peaks(points, 50);
  Npat = 1;
  peak_search = false;
  background_search = true;
  automatic_search();  // the background-points pattern, 2
  const int selected = BG_num;
  std::vector<float> bx(background_X.data(), background_X.data() + selected),
      by(background_Y.data(), background_Y.data() + selected);
  for (auto _ : state) {
    Npat = 2;
    sup = 0;
    BG_num = selected;
    interpolate_background_points(2);
    data_moins_background();
    benchmark::DoNotOptimize(Y(points / 2, 3));
  }
  state.counters["background points"] = selected;
  state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SplineBackground10k)->Unit(benchmark::kMillisecond);

}  // namespace
