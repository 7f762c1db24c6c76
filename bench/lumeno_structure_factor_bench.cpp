// The structure factors of a reflection list as lumeno computes them after
// reading a structure: reflist_structure_factors on 5,000 reflections of a
// structure of 50 atoms at general positions in F d -3 m (origin choice 1:
// 48 operators in the sums, the inversion centre being off the origin),
// for X-rays, neutrons and electrons, the tables set up once outside the
// clock; and the set-up itself (alloc_sf_tables for X-rays). The counter
// "refl_atoms_ops" counts reflections x atoms x operators per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/structure_factors/sf_calculation.h"

namespace {

namespace sfc = klvr_sf_calculation;
namespace sym = klvr_crystallographic_symmetry;
namespace refl = klvr_reflections_utilities;

struct Job {
  klvr_crystal_metrics::Cell_Type cell;
  sym::Spg_Type group;
  klvr_atom_lists::Atom_Site_List_Type atoms;
  refl::Reflist_Type reflections;
};

Job make_job() {
  Job j;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(24.0f, 24.0f, 24.0f), rt::Vec3<float>(90.0f, 90.0f, 90.0f),
                                         j.cell);
  sym::set_spacegroup("F d -3 m:1", j.group);
  const char* elements[5] = {"Mg", "Al", "O", "Fe", "Si"};
  klvr_atom_lists::alloc_atom_site_list(50, j.atoms);
  uint32_t seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int32_t i = 1; i <= 50; ++i) {
    auto& at = j.atoms.atoms(i);
    at.element_symbol = elements[i % 5];
    at.scattering_symbol = elements[i % 5];
    at.coords = rt::Vec3<float>(next(), next(), next());
    at.occupancy = 1.0f;
    at.b_iso = 0.3f + next();
  }
  refl::Reflist_Type all;
  int32_t n = 0;
  refl::hkl_gen_sxtal_list(j.cell, j.group, 0.0f, 0.4f, n, all);
  refl::init_reflist(j.reflections, 5000);
  for (int32_t k = 1; k <= 5000 && k <= all.n_items; ++k) j.reflections.items(k) = all.items(k);
  return j;
}

void list_sf(benchmark::State& state, const char* radiation) {
  Job j = make_job();
  sfc::alloc_sf_tables(j.reflections, j.atoms, j.group, radiation);
  if (sfc::err_sf_calc) state.SkipWithError(std::string(sfc::err_sf_calc_message).c_str());
  for (auto _ : state) {
    sfc::reflist_structure_factors(j.atoms, j.group, j.reflections, radiation);
    benchmark::DoNotOptimize(j.reflections.items(1).f_calc);
  }
  const double work = double(j.reflections.n_items) * j.atoms.n_atoms * sfc::n_reduced_operators(j.group);
  state.counters["refl_atoms_ops"] = benchmark::Counter(work, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_list_xrays(benchmark::State& state) { list_sf(state, "XRA"); }
void BM_list_neutrons(benchmark::State& state) { list_sf(state, "NUC"); }
void BM_list_electrons(benchmark::State& state) { list_sf(state, "ELE"); }

void BM_setup_xrays(benchmark::State& state) {
  Job j = make_job();
  for (auto _ : state) {
    sfc::alloc_sf_tables(j.reflections, j.atoms, j.group, "XRA", 1.5406f);
    benchmark::DoNotOptimize(sfc::af0(1, 1));
  }
}

BENCHMARK(BM_list_xrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_neutrons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_electrons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setup_xrays)->Unit(benchmark::kMillisecond);

}  // namespace
