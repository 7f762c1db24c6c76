// The global searches as a user runs them: a P1 phase of six atoms (a
// 9 x 10 x 11 A cell), five of them searched (15 limited coordinates),
// against 200 or 2,000 integrated intensities. Each benchmark counts the
// cost evaluations (trial configurations) per second of a whole search:
// the Monte Carlo search over a fixed number of trials, the simulated
// annealing over a fixed number of temperatures.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "bench/refinement_bench_support.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/global_search/global_search.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"

namespace {

namespace t = tessaro;

constexpr int screen_unit = 77;
constexpr std::array<double, 3> cell = {9.0, 10.0, 11.0};
constexpr int atoms = 6;
constexpr std::array<std::array<double, 3>, atoms> positions = {{{0.0, 0.0, 0.0},
                                                                 {0.12, 0.33, 0.21},
                                                                 {0.41, 0.08, 0.67},
                                                                 {0.73, 0.52, 0.35},
                                                                 {0.26, 0.81, 0.49},
                                                                 {0.58, 0.64, 0.91}}};
constexpr std::array<float, atoms> scattering = {26.0f, 8.0f, 8.0f, 14.0f, 8.0f, 20.0f};

// A search problem of n reflections, files written in a scratch folder.
void set_up(int n) {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "global_search_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // The screen lines of the searches go to a null device.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::unknown;
  o.action = rt::OpenAction::write;
  if (!rt::unit_connected(screen_unit)) rt::open_unit(screen_unit, "/dev/null", o);
  t::screen_state.message_unit = screen_unit;
  t::run_dimensions.npatt = 1;
  t::run_dimensions.maxreflx = n + 10;
  t::run_dimensions.maxpoint = (n + 10) * atoms + 100;
  t::run_dimensions.maxparam = 60;
  t::deallocate_refinement_arrays();
  t::allocate_refinement_arrays();
  t::init_global_state();
  t::reset_scattering_tables();
  t::run_identity.file_code = "bench_search";
  t::run_control.nph = 1;
  t::phase_control.nat(1) = atoms;
  t::phase_control.jbt(1) = 0;
  t::phase_control.nsym(1) = 1;
  t::phase_control.cen(1) = 1;
  t::phase_state.rot_code(1)[0] = 1;
  t::phase_state.rot_trans(1)[0] = {0, 0, 0};
  t::phase_state.sym_factor(1) = 1;
  t::phase_state.sym_factor_sq(1) = 1;
  t::phase_control.irf(1)(1) = 4;
  t::reflection_phases.lambda(1)(1) = 1.5f;
  t::reflection_phases.ipow(1)(1) = 0;
  for (int a = 1; a <= atoms; ++a) {
    auto& rec = t::scattering_tables.record(a, 1);
    rec.species_coefficients.fill(0.0f);
    rec.species_coefficients[8] = scattering[static_cast<std::size_t>(a - 1)];
    t::scattering_tables.nuclear(a, 1) = a;
    t::atom_parameters.value(a, 5) = 1.0f;
  }
  for (int q = 6; q <= 8; ++q)
    t::phase_pattern_parameters.value(1, q, 1) =
        static_cast<float>(1 / (cell[static_cast<std::size_t>(q - 6)] * cell[static_cast<std::size_t>(q - 6)]));
  t::phase_pattern_parameters.value(1, 1, 1) = 1.0f;
  // Atoms 2 .. 6 searched: parameters 1 .. 15, limits 0 .. 1, wrapped.
  const int nre = 3 * (atoms - 1);
  t::run_control.nre = nre;
  t::tail_state.limit_param_number.clear();
  t::tail_state.limit_step.assign(static_cast<std::size_t>(nre), 0.1f);
  t::tail_state.limit_step_negative.assign(static_cast<std::size_t>(nre), 0);
  t::tail_state.limit_bound_cond.assign(static_cast<std::size_t>(nre), 1);
  for (int n = 1; n <= nre; ++n) {
    t::tail_state.limit_param_number.push_back(n);
    const int a = 2 + (n - 1) / 3, c = 1 + (n - 1) % 3;
    t::atom_parameters.number(a, c) = n;
    t::atom_parameters.code(a, c) = 1.0f;
    t::vlim1(n) = 0.0f;
    t::vlim2(n) = 1.0f;
    t::nampar(n) = rt::FixedText<20>("X" + std::to_string(n));
  }
  // The first n reflections of the half sphere, their intensities from the
  // true structure.
  int r = t::run_dimensions.maxreflx - n + 1;
  float sum = 0.0f;
  for (int h = -12; h <= 12 && r <= t::run_dimensions.maxreflx; ++h)
    for (int k = -12; k <= 12 && r <= t::run_dimensions.maxreflx; ++k)
      for (int l = 0; l <= 12 && r <= t::run_dimensions.maxreflx; ++l) {
        if (!(l > 0 || k > 0 || (k == 0 && h > 0))) continue;
        std::complex<double> f = 0;
        for (int a = 0; a < atoms; ++a) {
          const auto& x = positions[static_cast<std::size_t>(a)];
          f += static_cast<double>(scattering[static_cast<std::size_t>(a)]) *
               std::polar(1.0, 2 * std::numbers::pi * (h * x[0] + k * x[1] + l * x[2]));
        }
        t::irefs(r, 1) = ((h + 128) << 16) | ((k + 128) << 8) | (l + 128);
        t::icod(r, 1) = 1;
        const double s2 = (h * h / (cell[0] * cell[0]) + k * k / (cell[1] * cell[1]) + l * l / (cell[2] * cell[2])) / 4;
        t::refs_at(r, 4, 1) = static_cast<float>(std::sqrt(s2));
        const auto i = static_cast<float>(std::norm(f));
        t::fobs(r, 1) = i;
        t::sigm(r, 1) = 0.01f * i + 0.1f;
        sum += i;
        ++r;
      }
  t::reflection_phases.nrefl_int(1)(1) = n;
  t::reflection_phases.sumf(1)(1) = sum;
  t::reflection_phases.nobs(1)(1) = n;
  auto& ts = t::tail_state;
  ts.t_ini = 10.0f;
  ts.anneal = 0.9f;
  ts.accept = 0.01f;
  ts.num_th_cyc = 2;
  ts.init_conf = 0;
  ts.seed_random = 4711;
  ts.seed_array.fill(4711);
  ts.nsolu = 3;
  ts.nscalef = 1;
  ts.nalgor = 0;
  t::run_control.num_ref = 0;
}

// Threads of a run: the second argument, 0 for every core (the pool's
// count from OMP_NUM_THREADS or the hardware).
void set_threads(benchmark::State& state) {
  rt::set_worker_count(static_cast<int>(state.range(1)));
  state.counters["threads"] = rt::worker_count();
}

// A whole search of n reflections per iteration, the set-up outside the
// clock; the Monte Carlo trials run in processes of their own, so the
// clock is the wall clock.
template <class Search>
void time_search(benchmark::State& state, int cry, int cycles, Search search) {
  const int n = static_cast<int>(state.range(0));
  set_threads(state);
  long trials = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set_up(n);
    t::run_control.cry = cry;
    t::tail_state.ncyclm = cycles;
    t::tail_state.num_temps = 10;
    state.ResumeTiming();
    search();
    trials += t::search_counts.trials;
  }
  rt::set_worker_count(0);
  state.counters["trials_per_s"] = benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
}

void BM_MonteCarloSearch(benchmark::State& state) {
  time_search(state, 2, 20000, [] { t::monte_carlo_search(1); });
}
void BM_SimulatedAnnealing(benchmark::State& state) {
  time_search(state, 3, 10, [] { t::simulated_annealing(1, t::run_control.nre); });
}
// 200 and 2,000 reflections, on one thread and on all.
void search_sizes(benchmark::internal::Benchmark* b) {
  b->Args({200, 1})->Args({200, 0})->Args({2000, 1})->Args({2000, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_MonteCarloSearch)->Apply(search_sizes);
BENCHMARK(BM_SimulatedAnnealing)->Apply(search_sizes);

// The bundled search example as its README line runs it (examples/search:
// PbSO4, Pb and S searched over 141 reflections, 100,000 trials), from the
// control file read and the run set up; the search alone is timed.
void BM_SearchExample(benchmark::State& state) {
  set_threads(state);
  const refinement_bench::Scratch scratch("global_search_bench");
  const std::filesystem::path example = std::filesystem::path(KLVR_SOURCE_DIR) / "examples" / "search";
  for (const char* f : {"pbso4.pcr", "pbso4.int"})
    refinement_bench::write_text(f, refinement_bench::read_text(example / f));
  refinement_bench::set_up_run("pbso4");
  t::tail_state.seed_random = 4711;
  t::tail_state.seed_array.fill(4711);
  long trials = 0;
  for (auto _ : state) {
    t::monte_carlo_search(1);
    trials += t::search_counts.trials;
  }
  rt::set_worker_count(0);
  state.counters["trials_per_s"] = benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsRate);
  state.SetLabel("examples/search, 100,000 trials");
}
BENCHMARK(BM_SearchExample)->Args({0, 1})->Args({0, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
