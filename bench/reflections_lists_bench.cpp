// The reflection lists of the refinement engine: generation for a large
// monoclinic cell up to sin theta / lambda = 1 / angstrom, the ordering of
// a scrambled list and of two ordered phases together (as the cycles call
// it), and the per-reflection Lorentz and correction factors; reflections
// per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;

// Times the reflection-list routines on shared global state that start() rebuilds before each
// measurement. The list benchmarks let generate_reflections fill the list of pattern 1, whose
// count comes back through nrefl. The two sort benchmarks save column 2 of that list as keys and
// write it back, with the clock stopped, before each pass, because the sort works in place. The
// last two call a per-reflection factor in a tight loop and add up the results so that the calls
// cannot be dropped.
constexpr int max_reflx = 120000;

void zero_term(int, int, float, float, float, int, float& r, float) { r = 0.0f; }
void zero_model(int, int, int, float, float, float, int, float& r, float) { r = 0.0f; }
void zero_size(int, int, int, float, float, float, int, float, float& r, float) { r = 0.0f; }

// The order matters: the dimensions are set before the arrays are allocated, and the cell, space
// group and pattern settings come after the resets. The benchmark library may call a benchmark
// function several times while it settles on an iteration count, so the arrays of the previous
// call are released first.
void start(int npatt) {
  init_global_state();
  reset_reflection_state();
  run_dimensions.npatt = npatt;
  run_dimensions.maxreflx = max_reflx;
  run_dimensions.maxpoint = 100;
  run_dimensions.maxparam = 20;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  reflection_hooks.strain_broadening_laue = zero_term;
  reflection_hooks.strain_broadening_model = zero_model;
  reflection_hooks.size_broadening = zero_size;
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::scratch;
  rt::open_unit(7, "", opt);
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(20.0f, 25.0f, 30.0f), rt::Vec3<float>(90.0f, 100.0f, 90.0f),
                                         phase_cells(1));
  klvr_crystallographic_symmetry::set_spacegroup("P 1 21/c 1", phase_space_groups(1));
  auto& pc = pattern_control;
  pc.uni(1) = 0;
  pc.job(1) = 0;
  pc.lambda1(1) = 0.5f;
  pc.lambda2(1) = 0.0f;
  pc.thmin(1) = 2.0f;
  // With lambda 0.5 and 59 degrees taken as 2 theta, sin(29.5) / 0.5 = 0.985. For this cell that
  // is about 118,000 unique reflections, just under max_reflx, so a larger cell or angle needs a
  // larger capacity.
  pc.thmax(1) = 59.0f;
  pc.step(1) = 0.01f;
  pc.wdt(1) = 4.0f;
  reflection_phases.npr(1)(1) = 5;
  phase_pattern_parameters.value(1, 5, 1) = 0.001f;
}

void BM_GenerateLargeCell(benchmark::State& state) {
  start(1);
  int n = 0;
  for (auto _ : state) {
    // The count goes back to zero so that each pass generates the list from the same starting
    // point.
    reflection_phases.nrefl(1)(1) = 0;
    generate_reflections(1, max_reflx, 1);
    n = reflection_phases.nrefl(1)(1);
    benchmark::DoNotOptimize(n);
  }
  // The count of the last pass stands for all of them, as the input is the same each time.
  state.counters["reflections"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GenerateLargeCell)->Unit(benchmark::kMillisecond);

void BM_SortScrambled(benchmark::State& state) {
  start(1);
  generate_reflections(1, max_reflx, 1);
  const int n = reflection_phases.nrefl(1)(1);
  std::vector<float> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = refs_at(i + 1, 2, 1);
  // The fixed seed gives the same scrambled order each time the function is entered, so runs stay
  // comparable.
  std::mt19937 gen(7);
  std::shuffle(keys.begin(), keys.end(), gen);
  for (auto _ : state) {
    state.PauseTiming();
    // Without this step the second pass would sort a list already in order. Only column 2 is put
    // back; list indices start at 1, hence i + 1.
    for (int i = 0; i < n; ++i) refs_at(i + 1, 2, 1) = keys[static_cast<std::size_t>(i)];
    state.ResumeTiming();
    sort_reflections(1, max_reflx, 1);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortScrambled)->Unit(benchmark::kMillisecond);

// Two phases, each ordered, merged as the cycles do for every pattern of
// several phases (then split again so that every pass merges).
void BM_SortTwoPhasesCode1000(benchmark::State& state) {
  start(1);
  run_control.nph = 2;
  // The range is cut because both phases share one list: at 45 degrees each phase has about 55,000
  // reflections, together about 111,000, whereas at 59 degrees the two would need about twice
  // max_reflx.
  pattern_control.thmax(1) = 45.0f;
  generate_reflections(1, max_reflx, 1);
  const int n1 = reflection_phases.nrefl(1)(1);
  phase_cells(2) = phase_cells(1);
  phase_space_groups(2) = phase_space_groups(1);
  reflection_phases.npr(2)(1) = 5;
  phase_pattern_parameters.value(2, 5, 1) = 0.001f;
  // The second cell differs slightly from the first, so the keys of the two phases interleave and
  // the merge has real work to do.
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(20.3f, 25.1f, 29.6f), rt::Vec3<float>(90.0f, 101.0f, 90.0f),
                                         phase_cells(2));
  generate_reflections(1, max_reflx, 2);
  const int n = n1 + reflection_phases.nrefl(2)(1);
  std::vector<float> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = refs_at(i + 1, 2, 1);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) refs_at(i + 1, 2, 1) = keys[static_cast<std::size_t>(i)];
    state.ResumeTiming();
    sort_reflections(1, max_reflx, 1000);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortTwoPhasesCode1000)->Unit(benchmark::kMillisecond);

void BM_LorentzFactor(benchmark::State& state) {
  start(1);
  pattern_control.mur(1) = 0.6f;
  pattern_control.iabscor(1) = 4;
  float sum = 0.0f;
  int i = 0;
  for (auto _ : state) {
    // The angle runs from 10 to 159.85 degrees in 1000 steps and then starts again.
    const float tt = 10.0f + static_cast<float>(i++ % 1000) * 0.15f;
    // The constant is pi / 360, which halves the angle and turns it into radians: 10 degrees gives
    // sin 5 = 0.087. Both calls lie inside the timed loop and count towards the result.
    const float st = std::sin(tt * 0.0087266463f), ct = std::cos(tt * 0.0087266463f);
    float l = 0.0f;
    lorentz_absorption_factor(1, 1, st * st, st, ct, tt, l, 1);
    sum += l;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LorentzFactor);

void BM_PreferredOrientationMarchWithDerivatives(benchmark::State& state) {
  start(1);
  pattern_control.nor(1) = 1;
  phase_pattern_parameters.value(1, 12, 1) = 0.8f;
  // A nonzero parameter number marks the value as refined, which brings in the derivative work.
  phase_pattern_parameters.number(1, 12, 1) = 1;
  reflection_phases.texture(1)(1)[0].p = rt::Vec3<float>(0.0f, 0.0f, 1.0f);
  run_control.nref_par = 3;
  const auto& g = phase_cells(1).GR;
  int i = 0;
  float sum = 0.0f;
  for (auto _ : state) {
    // The last index is at least 1, so the reflection 0 0 0 never occurs; the indices repeat after
    // 7 x 5 x 3 = 105 passes.
    const rt::Vec3<float> h(static_cast<float>(i % 7), static_cast<float>(i % 5), static_cast<float>(1 + i % 3));
    ++i;
    float v = 1.0f;
    preferred_orientation_cw(1, 1, 1, 1, 0.1f, 0.025f, h, g, 0.3f, v, 1);
    sum += v;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferredOrientationMarchWithDerivatives);

}  // namespace
