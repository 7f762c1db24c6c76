// HKL Gen's markers as a track-bar move recomputes them: a cubic cell of
// 20 angstrom (P m -3 m, the most reflections of its lattice) over a 2theta
// window of 5 to 150 degrees at 1.5406 angstrom, on a profile of 14,501
// points (step 0.01 degree) whose heights the markers take. Reported as
// markers per second; each move must stay well inside a mouse step.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "curvix/model/hklgen/hklgen.h"

namespace {

void BM_HklGenCubic20(benchmark::State& state) {
  std::vector<float> x, y;
  for (int i = 0; i <= 14500; ++i) {
    x.push_back(5.0f + 0.01f * static_cast<float>(i));
    y.push_back(100.0f + static_cast<float>(i % 97));
  }
  crv::HKLGen_Plot plot;
  plot.xspace = "2theta";
  plot.xmin = 5.0f;
  plot.xmax = 150.0f;
  plot.lambda_or_dtt1 = 1.5406f;
  plot.x = rt::View1<const float>(x.data(), static_cast<int>(x.size()));
  plot.y = rt::View1<const float>(y.data(), static_cast<int>(y.size()));
  plot.npts = static_cast<int>(x.size());
  std::array<float, 6> cell{20.0f, 20.0f, 20.0f, 90.0f, 90.0f, 90.0f};
  std::vector<crv::HKLGen_Tick> ticks;
  std::string system, message;
  int64_t markers = 0;
  int step = 0;
  for (auto _ : state) {
    // A bar step of the cell (divisor 200) each time, as the mouse moves it.
    cell[0] = cell[1] = cell[2] = 20.0f * (1.0f + static_cast<float>(step++ % 41 - 20) / 200.0f);
    if (!crv::hklgen_markers(cell, "P m -3 m", plot, ticks, system, message)) state.SkipWithError(message.c_str());
    markers += static_cast<int64_t>(ticks.size());
    benchmark::DoNotOptimize(ticks.data());
  }
  state.counters["markers"] = static_cast<double>(ticks.size());
  state.counters["markers_per_s"] = benchmark::Counter(static_cast<double>(markers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HklGenCubic20)->Unit(benchmark::kMillisecond);

}  // namespace
