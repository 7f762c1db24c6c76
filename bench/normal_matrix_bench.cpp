// The addition of a run of kept point rows to the normal matrix, at the
// size of the 92-atom job of cycle_bench (287 refined parameters, a run of
// 2,048 points, the run the point sweep keeps at a time): every point
// weighted, its derivative row dense as that job's rows are (the scale and
// every coordinate reach every point), on the calling thread.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"

namespace {

void BM_NormalMatrixRows92Atoms(benchmark::State& state) {
  using namespace tessaro;
  const int n = 287, points = 2048;
  rjac.resize(n, n, 0.0f);
  vx.resize(n, 0.0f);
  Point_Rows rows;
  rows.reset(1, points, n);
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  };
  for (float& v : rows.d) v = next();
  for (int q = 0; q < points; ++q) {
    rows.r[static_cast<std::size_t>(q)] = next();
    rows.w[static_cast<std::size_t>(q)] = 0.5f + next();
  }
  for (auto _ : state) {
    rows.add_rows(0, 1);  // every tile of rows
    benchmark::DoNotOptimize(rjac(1, n));
  }
  state.counters["flops"] =
      benchmark::Counter(static_cast<double>(points) * n * (n + 1), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NormalMatrixRows92Atoms)->Unit(benchmark::kMillisecond);

}  // namespace
