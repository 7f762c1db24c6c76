// Cost per evaluation of the constant-wavelength peak shapes: the
// pseudo-Voigt function and the axial-divergence profile prof_val (with the
// set-up of the peak reused, as along one reflection, and renewed on every
// call), for tails that select small and large quadrature rules.
#include <benchmark/benchmark.h>

#include "library/tables/powder_profiles_finger.h"

namespace pf = klvr_powderprofiles_finger;

static void BM_psvoigtian(benchmark::State& state) {
  float dt, dg, de, p;
  float x = 29.5f;
  for (auto _ : state) {
    pf::psvoigtian(x, 30.0f, 0.4f, 0.1f, dt, dg, de, p);
    benchmark::DoNotOptimize(p);
    x += 1e-4f;
    if (x > 30.5f) x = 29.5f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_psvoigtian);

// Args: 2theta0 in degrees; S = D = 0.02 gives rules of 300 (10 deg),
// 80 (30), 60 (40) and 6 (120) points (reported as the "points" counter).
static void BM_prof_val_same_peak(benchmark::State& state) {
  pf::init_prof_val();
  const float t0 = static_cast<float>(state.range(0));
  float dt, dg, de, ds, dd, p;
  float x = t0 - 0.5f;
  for (auto _ : state) {
    pf::prof_val(0.4f, 0.1f, 0.02f, 0.02f, x, t0, dt, dg, de, ds, dd, p, true, false);
    benchmark::DoNotOptimize(p);
    x += 1e-4f;
    if (x > t0 + 0.5f) x = t0 - 0.5f;
  }
  state.counters["points"] = pf::prof_val_setup.n_points;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_prof_val_same_peak)->Arg(10)->Arg(30)->Arg(40)->Arg(120);

static void BM_prof_val_new_setup(benchmark::State& state) {
  pf::init_prof_val();
  const float t0 = static_cast<float>(state.range(0));
  float dt, dg, de, ds, dd, p;
  float s = 0.02f;
  for (auto _ : state) {
    s = s == 0.02f ? 0.0201f : 0.02f;  // a new key every call
    pf::prof_val(0.4f, 0.1f, s, 0.02f, t0 - 0.05f, t0, dt, dg, de, ds, dd, p, true, false);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_prof_val_new_setup)->Arg(10)->Arg(40);

static void BM_prof_val_no_asymmetry(benchmark::State& state) {
  float dt, dg, de, ds, dd, p;
  float x = 29.5f;
  for (auto _ : state) {
    pf::prof_val(0.4f, 0.1f, 0.02f, 0.02f, x, 30.0f, dt, dg, de, ds, dd, p, false, false);
    benchmark::DoNotOptimize(p);
    x += 1e-4f;
    if (x > 30.5f) x = 29.5f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_prof_val_no_asymmetry);
