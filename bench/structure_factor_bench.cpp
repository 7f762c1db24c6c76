// The nuclear structure-factor kernel on PbSO4 (P n m a, 5 sites, X-rays
// with f' and f''), every reflection h, k, l >= 0 up to sin theta / lambda
// = 1 (1562), value only and with x, y, z, Biso and Occ of every atom
// refined. The counter "sites_x_ops" counts reflections x atoms x operators
// (8, the order of the group) per second.
//
// bench/structure_factor_gemmi.py runs this benchmark and gemmi's
// calculator on the same reflections and prints both.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bench/phase_operators_bench_support.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace {

namespace t = tessaro;

struct Reflection {
  rt::Vec3<float> h;
  float s2;
};

constexpr double a_len = 8.482, b_len = 5.398, c_len = 6.959;

// Lists the reflections with the origin left out. Only the test on q cuts the list, because the
// loop bounds lie beyond the sphere: at q = 4 the largest indices are h 16 (2 x 8.482 = 16.96), k
// 10 and l 13, below 20, 12 and 15. A longer cell edge may need higher bounds.
std::vector<Reflection> reflections() {
  std::vector<Reflection> r;
  for (int h = 0; h < 20; ++h)
    for (int k = 0; k < 12; ++k)
      for (int l = 0; l < 15; ++l) {
        const double q = (h / a_len) * (h / a_len) + (k / b_len) * (k / b_len) + (l / c_len) * (l / c_len);
        if ((h | k | l) == 0 || q > 4.0) continue;
        // q is 1/d squared, or 4 (sin theta / lambda) squared, so s2 is q / 4 and ends at 1.
        r.push_back({rt::Vec3<float>(float(h), float(k), float(l)), static_cast<float>(q / 4.0)});
      }
  return r;
}

void set_up(bool refined) {
  t::init_global_state();
  t::reset_scattering_tables();
  refinement_bench::set_phase_operators(1, {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "x+1/2,-y+1/2,-z+1/2"});
  // The four operators above leave out the inversion; cen = 2 brings it in and makes the 8 of P n
  // m a. sym_factor_sq has to stay the square of sym_factor.
  t::phase_control.cen(1) = 2;
  t::phase_state.sym_factor(1) = 2.0f;
  t::phase_state.sym_factor_sq(1) = 4;
  // IT92 coefficients, f' and f'' (Cu K-alpha) of Pb, S, O.
  const std::array<std::array<float, 9>, 3> coef = {{
      {31.0617f, 0.6902f, 13.0637f, 2.3576f, 18.442f, 8.618f, 5.9696f, 47.2579f, 13.4118f},
      {6.9053f, 1.4679f, 5.2034f, 22.2151f, 1.4379f, 0.2536f, 1.5863f, 56.172f, 0.8669f},
      {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.867f, 32.9089f, 0.2508f},
  }};
  const float fp[3] = {-4.07f, 0.32f, 0.05f}, fpp[3] = {8.51f, 0.56f, 0.03f};
  for (int s = 1; s <= 3; ++s) {
    auto& rec = t::scattering_tables.record(s, 1);
    // The order is a1, b1 to a4, b4, then c. The a values and c add up to nearly the electron
    // count, a quick check after an edit: for S, 6.9053 + 5.2034 + 1.4379 + 1.5863 + 0.8669 =
    // 15.9998.
    for (int j = 0; j < 9; ++j) rec.species_coefficients[static_cast<std::size_t>(j)] = coef[s - 1][j];
    rec.dfp = fp[s - 1];
    rec.dfpp = fpp[s - 1];
  }
  struct Site {
    int species;
    float x, y, z, b, occ;
  };
  // The occupancy is the site's share of the 8 general positions. The four sites at y = 0.25 lie
  // on the mirror, where x, 1/2 - y, z is the same point, so they take 0.5.
  const Site sites[5] = {{1, 0.1879f, 0.25f, 0.1670f, 1.48f, 0.5f},
                         {2, 0.0654f, 0.25f, 0.6844f, 0.96f, 0.5f},
                         {3, 0.9080f, 0.25f, 0.5950f, 1.72f, 0.5f},
                         {3, 0.1940f, 0.25f, 0.5430f, 1.67f, 0.5f},
                         {3, 0.0810f, 0.0260f, 0.8090f, 1.38f, 1.0f}};
  int k = 0;
  for (int a = 1; a <= 5; ++a) {
    const Site& s = sites[a - 1];
    const float v[5] = {s.x, s.y, s.z, s.b, s.occ};
    for (int q = 1; q <= 5; ++q) {
      t::atom_parameters.value(a, q) = v[q - 1];
      if (refined) {
        // The numbers run from 1 to 25 without gaps, as 5 (a - 1) + q: Biso of atom 3 is 14.
        // Without refinement k stays 0, and nref_par with it.
        t::atom_parameters.number(a, q) = ++k;
        t::atom_parameters.code(a, q) = 1.0f;
      }
    }
    t::scattering_tables.nuclear(a, 1) = s.species;
  }
  t::run_control.nref_par = k;
  t::phase_atoms_fixed(1) = false;
  t::asfa.resize(2000, t::limits::npatt, 0.0f);
  t::bsfa.resize(2000, t::limits::npatt, 0.0f);
  t::fhasen.resize(2000, t::limits::npatt, 0.0f);
  t::deriv.resize(64, 0.0f);
}

void run(benchmark::State& state, bool refined) {
  set_up(refined);
  const std::vector<Reflection> list = reflections();
  double sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      float f2 = 0.0f;
      // The clearing is inside the timed loop, so the refined time includes it.
      if (refined) t::deriv.fill(0.0f);
      t::structure_factor_nuclear(1, static_cast<int>(i + 1), 1, 4, 5, 0, 2, list[i].h, list[i].s2, f2);
      sum += f2;
    }
    benchmark::DoNotOptimize(sum);
  }
  const double per_iteration = static_cast<double>(list.size()) * 5 * 8;
  state.counters["reflections"] = static_cast<double>(list.size());
  state.counters["sites_x_ops"] =
      benchmark::Counter(per_iteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // sum grows over all passes; the division gives the total of one pass, comparable between the
  // two benchmarks whatever their iteration counts.
  state.counters["sum_f2"] = sum / static_cast<double>(state.iterations());
}

void BM_nuclear_value(benchmark::State& state) { run(state, false); }
void BM_nuclear_xyzbocc_refined(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_nuclear_value)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nuclear_xyzbocc_refined)->Unit(benchmark::kMillisecond);

}  // namespace
