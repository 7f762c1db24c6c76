// sievra's selection run at a real size: 5,000 single-crystal reflections
// in SHELX columns (every class of h, k, l up to 13, 0k0 and h0l of
// P 1 21/c 1 absent) tested against the whole monoclinic range of the
// space-group table (148 rows) and against the cubic one (59 rows, the
// largest groups); the reading, the listing and the ranking included. The
// counter "groups_refl" counts table rows x reflections per second.
// Run in a scratch folder of its own (the run writes its listing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "programs/sievra/model/sievra_model.h"
#include "tests/support/files.h"

namespace {

void run_system(benchmark::State& st, char system, int rows) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sievra_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::string text;
  int n = 0;
  for (int h = 0; h <= 13 && n < 5000; ++h)
    for (int k = -13; k <= 13 && n < 5000; ++k)
      for (int l = -13; l <= 13 && n < 5000; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const bool absent = (h == 0 && l == 0 && k % 2 != 0) || (k == 0 && l % 2 != 0);
        char b[64];
        std::snprintf(b, sizeof b, "%4d%4d%4d%8.2f%8.2f\n", h, k, l, absent ? 0.0 : 500.0 + (h * 7 + k * 3 + l) % 400,
                      absent ? 1.0 : 6.0);
        text += b;
        ++n;
      }
  klvr_test::write_file("bench.hkl", text);
  for (auto _ : st) {
    sievra::Selection_Settings s;
    s.system = system;
    s.reflection_file = "bench.hkl";
    s.code = "bench";
    const sievra::Run_Result r = sievra::select_space_groups(s);
    benchmark::DoNotOptimize(r.groups.size());
  }
  st.counters["groups_refl"] =
      benchmark::Counter(static_cast<double>(rows) * n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Monoclinic5000Reflections(benchmark::State& st) { run_system(st, 'M', 148); }
BENCHMARK(BM_Monoclinic5000Reflections)->Unit(benchmark::kMillisecond);

void BM_Cubic5000Reflections(benchmark::State& st) { run_system(st, 'C', 59); }
BENCHMARK(BM_Cubic5000Reflections)->Unit(benchmark::kMillisecond);

}  // namespace
