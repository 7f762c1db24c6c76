// The spline merges of multidetector numors: VK3, ten numors of 25
// detectors by 120 frames (3,000 series of 120 points), and U7, ten numors
// of nine banks of 64 cells, merged onto their common 2theta grid; grid
// points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace {

namespace nd = klvr_numor_data;

// Builds ten synthetic numors per instrument and times their merge into one pattern. Both list
// builders sample this curve, a sloping background with a Gaussian peak 500 high at 60 degrees, at
// the angle of each cell, so numors that overlap describe the same intensity. run() holds the
// shared timing loop and takes the merge as a callable, because the two instruments use different
// library functions.
float field(float a) { return 100.0f + 0.2f * a + 500.0f * std::exp(-0.5f * (a - 60.0f) * (a - 60.0f) / 0.05f); }

std::vector<nd::Numor_Powder_Type> vk3_list() {
  std::vector<nd::Numor_Powder_Type> list(10);
  for (int k = 0; k < 10; ++k) {
    nd::Numor_Powder_Type& n = list[static_cast<std::size_t>(k)];
    nd::init_powder_numor(n, 4, 25, 120);
    n.instrument = "VK3";
    n.numor = 1000 + k;
    for (int j = 1; j <= 120; ++j) {
      // Detector c lies 6 degrees below its neighbour c - 1, so for k = 0 and j = 1 detector 16 is
      // at 150 - 90 = 60, the peak, and counts 100 + 12 + 500 = 612. Numors are offset by 0.005,
      // so ten of them divide the frame step of 0.05 evenly.
      const float scan = 150.0f + 0.005f * static_cast<float>(k) + 0.05f * static_cast<float>(j - 1);
      n.frame_values(2, j) = 1000.0f;
      n.frame_values(3, j) = scan;
      for (int c = 1; c <= 25; ++c) n.counts(c, j) = std::round(field(scan - 6.0f * static_cast<float>(c - 1)));
    }
  }
  return list;
}

std::vector<nd::Numor_Powder_Type> u7_list() {
  std::vector<nd::Numor_Powder_Type> list(10);
  for (int k = 0; k < 10; ++k) {
    nd::Numor_Powder_Type& n = list[static_cast<std::size_t>(k)];
    nd::init_powder_numor(n, 12, 64, 9);
    n.instrument = "U7";
    n.numor = 2000 + k;
    n.monitor = 1000.0f + 10.0f * static_cast<float>(k);
    n.frame_values(3, 1) = 10.0f + 0.7f * static_cast<float>(k);
    // Here the second index of counts is the bank, not a frame. A bank spans 63 * 0.125 = 7.875
    // degrees and the next starts 15 degrees on. In the first numor, bank 4 starts at 55 and its
    // cell 41 is at 60.
    for (int b = 1; b <= 9; ++b)
      for (int c = 1; c <= 64; ++c)
        n.counts(c, b) = std::round(field(n.frame_values(3, 1) + 15.0f * static_cast<float>(b - 1) +
                                          0.125f * static_cast<float>(c - 1)));
  }
  return list;
}

template <class Merge>
void run(benchmark::State& state, const std::vector<nd::Numor_Powder_Type>& list, Merge merge) {
  // Every numor takes part. The length 10 here, in both views and in the callers' lambdas must
  // match the size of the lists.
  const bool on[10] = {true, true, true, true, true, true, true, true, true, true};
  nd::Diffraction_Pattern pat;
  std::int64_t points = 0;
  for (auto _ : state) {
    merge(rt::View1<const nd::Numor_Powder_Type>(list.data(), 10), rt::View1<const bool>(on, 10), pat);
    benchmark::DoNotOptimize(pat.y.data());
    // Adds the size of the merged grid, not the number of input cells.
    points += pat.npts;
  }
  if (nd::err_numor_data) state.SkipWithError("merge failed");
  state.counters["grid_points"] = static_cast<double>(pat.npts);
  state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

void BM_vk3_merge_10x25x120(benchmark::State& state) {
  const auto list = vk3_list();
  // The merge writes two count lines on standard output per call: send
  // them to a scratch file while timing.
  rt::open_unit(6, "/dev/null");
  run(state, list, [](auto l, auto f, nd::Diffraction_Pattern& p) { nd::add_numors_step_scan(l, 10, f, p); });
  rt::close_unit(6);
}
BENCHMARK(BM_vk3_merge_10x25x120)->Unit(benchmark::kMillisecond);

void BM_u7_merge_10_numors(benchmark::State& state) {
  const auto list = u7_list();
  run(state, list, [](auto l, auto f, nd::Diffraction_Pattern& p) { nd::add_numors_banks(l, 10, f, p); });
}
BENCHMARK(BM_u7_merge_10_numors)->Unit(benchmark::kMillisecond);

}  // namespace
