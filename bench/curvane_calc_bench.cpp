// Curvane's calculations at the sizes its users load: the X-space change
// of 10 patterns of 10,000 points (2theta to Q and back, each curve with
// its wavelength, the regions and the window), 20 passes of the
// conventional smoothing and the Fourier filtering (window 20) of one
// pattern of 10,000 points, each as the command runs it (the
// supplementary curve stored). Counter: points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/derived_curves.h"
#include "curvane/model/calc/x_space.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"

namespace {

using namespace curvane;

constexpr int points = 10000;

// patterns shown patterns of 10,000 points from 5 to 125 degrees: peaks
// every 2 degrees on a sloping background.
void load(int patterns) {
  static bool allocated = false;
  if (!allocated) {
    MaxCourbes = 15;
    MaxPoints = points;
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

}  // namespace
