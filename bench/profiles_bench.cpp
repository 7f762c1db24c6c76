// Cost per evaluation of the constant-wavelength peak shapes: the
// pseudo-Voigt function and the axial-divergence profile prof_val (with the
// nodes of the peak reused, as along one reflection, and renewed on every
// call), and the profile sweep of a neutron pattern, point by point over
// the overlapping reflections.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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

// Args: 2theta0 in degrees; S = D = 0.02 gives tails of 0.63 (10 deg),
// 0.07 (30), 0.05 (40) and 0.05 (120) degrees; "points" counts the nodes.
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
  const auto& st = pf::prof_val_last_nodes().setup;
  state.counters["points"] = st.n_points_inner + st.n_points_outer;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_prof_val_same_peak)->Arg(10)->Arg(30)->Arg(40)->Arg(120);

// The per-point loop alone, in each of its builds (0 plain, 1 AVX2), on the
// 1000 nodes of a long tail (10 degrees, S = D = 0.0725, the rules of a
// narrow peak), evaluated at FWHM 0.3: ns_per_node is the cost of one node.
static void BM_prof_val_eval_build(benchmark::State& state) {
  pf::init_prof_val();
  const auto build = state.range(0) == 0 ? pf::Prof_Val_Build::plain : pf::Prof_Val_Build::avx2;
  if (!pf::prof_val_build_available(build)) {
    state.SkipWithError("build not available on this processor");
    return;
  }
  auto nodes = std::make_unique<pf::Prof_Val_Nodes>();
  pf::prof_val_nodes(0.001f, 0.0725f, 0.0725f, 10.0f, false, *nodes);
  float dt, dg, de, ds, dd, p;
  float x = 5.0f;
  for (auto _ : state) {
    pf::prof_val_eval_build(build, *nodes, 0.3f, 0.3f, x, dt, dg, de, ds, dd, p);
    benchmark::DoNotOptimize(p);
    x += 1e-3f;
    if (x > 11.0f) x = 5.0f;
  }
  state.counters["nodes"] = nodes->n;
  state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes->n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_prof_val_eval_build)->Arg(0)->Arg(1);

static void BM_prof_val_new_setup(benchmark::State& state) {
  pf::init_prof_val();
  const float t0 = static_cast<float>(state.range(0));
  float dt, dg, de, ds, dd, p;
  float s = 0.02f;
  for (auto _ : state) {
    s = s == 0.02f ? 0.0201f : 0.02f;  // a new key every call
    pf::prof_val_clear_cache();
    pf::prof_val(0.4f, 0.1f, s, 0.02f, t0 - 0.05f, t0, dt, dg, de, ds, dd, p, true, false);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_prof_val_new_setup)->Arg(10)->Arg(40);

// One cycle's profile of a neutron pattern (wavelength 1.909 A, S = D =
// 0.0725): reflections every 0.7 degrees from 10 to 155 degrees, FWHM rising
// from 0.3 to 0.6 degrees, points every 0.05 degrees; each point takes the
// reflections whose window (8 FWHM either side, plus the tail) holds it, in
// order, as the profile sweep does. Items are point-reflection evaluations.
static void BM_prof_val_neutron_sweep(benchmark::State& state) {
  pf::init_prof_val();
  struct Peak {
    float t0, fwhm, lo, hi;
  };
  std::vector<Peak> peaks;
  for (float t0 = 10.0f; t0 <= 155.0f; t0 += 0.7f) {
    const float fwhm = 0.3f + 0.3f * (t0 - 10.0f) / 145.0f;
    const double c0 = std::cos(t0 * M_PI / 180.0);
    const double v = std::fabs(c0) * std::sqrt(1.0 + 0.145 * 0.145);
    const float tail =
        v < 1.0 ? static_cast<float>(std::fabs(std::acos(v) * 180.0 / M_PI - (c0 > 0 ? t0 : 180.0 - t0))) : t0;
    const float lo = t0 - 8.0f * fwhm - (c0 > 0 ? tail : 0.0f), hi = t0 + 8.0f * fwhm + (c0 > 0 ? 0.0f : tail);
    peaks.push_back({t0, fwhm, lo, hi});
  }
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    std::int64_t n = 0;
    float sum = 0;
    for (float x = 5.0f; x <= 160.0f; x += 0.05f) {
      for (const Peak& pk : peaks) {
        if (x < pk.lo || x > pk.hi) continue;
        float dt, dg, de, ds, dd, p;
        pf::prof_val(0.3f, pk.fwhm, 0.0725f, 0.0725f, x, pk.t0, dt, dg, de, ds, dd, p, true, false);
        sum += p + ds;
        ++n;
      }
    }
    benchmark::DoNotOptimize(sum);
    evaluations += n;
  }
  state.SetItemsProcessed(evaluations);
  state.counters["ns_per_point"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_prof_val_neutron_sweep)->Unit(benchmark::kMillisecond);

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
