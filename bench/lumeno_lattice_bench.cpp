// The reciprocal lattice of lumeno's three-dimensional view: list_reflec_3d
// on a cubic cell of 20 A to d_min = 0.3 A (about 1.24 million nodes, the
// frame and the index ranges included). The counter "nodes" counts the
// nodes generated per second.
#include <benchmark/benchmark.h>

#include "programs/lumeno/lumn_proc.h"

namespace {

namespace lp = lumn_param;

void BM_lattice_nodes(benchmark::State& state) {
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(20.0f, 20.0f, 20.0f), rt::Vec3<float>(90.0f, 90.0f, 90.0f),
                                         lp::cells[0]);
  lp::n_cells = 1;
  lp::d_min = 0.3f;
  klvr_reflections_utilities::init_reflist(lp::reflections, 0);
  for (auto _ : state) {
    lumn_proc::list_reflec_3d();
    benchmark::DoNotOptimize(lp::lattice_reflections.n_items);
  }
  state.counters["nodes"] =
      benchmark::Counter(static_cast<double>(lp::lattice_reflections.n_items), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_lattice_nodes)->Unit(benchmark::kMillisecond);

}  // namespace
