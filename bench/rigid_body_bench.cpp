// The rigid-body structure-factor kernels on a molecular crystal in P 21/c
// (a 7, b 9, c 11 Angstrom, beta 105 degrees): six groups of ten atoms
// (spherical internal coordinates), every reflection h, k, l >= 0 up to
// sin theta / lambda = 0.6. Counted: reflections per second of the value
// form, of the kernel without derivatives and of the kernel with every
// group parameter refined, with and without TLS (all six groups TLS
// groups, their 21 slots refined). The groups are built once per cycle,
// so the timed loop is one cycle's reflections after the first build.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bench/phase_operators_bench_support.h"
#include "library/symmetry/crystal_metrics.h"
#include "refinement/refinement_arrays.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace {

namespace t = tessaro;

// Times two rigid-body structure-factor routines over one fixed reflection list. set_up fills the
// global state with one phase of six groups and, on request, TLS values and refined parameters;
// run then builds the same list again and calls the chosen routine once per reflection in each
// pass. The routines find atoms, scattering coefficients and work arrays in that global state, so
// set_up must come before the loop. The list made in set_up serves only to size the per-reflection
// arrays.
struct Reflection {
  rt::Vec3<float> h;
  float s2;
};

constexpr int n_groups = 6, group_atoms = 10;

// Builds the list from an index box and keeps what lies inside the sphere. An index cannot exceed
// 2 x 0.6 times its cell edge, so h stays within 8.4, k within 10.8 and l within 13.2, and the
// loop bounds cut nothing off. A larger cell or limit needs wider bounds. l takes both signs
// because h l and h -l differ in a monoclinic cell.
std::vector<Reflection> reflections(const klvr_crystal_metrics::Cell_Type& cell) {
  std::vector<Reflection> r;
  for (int h = 0; h <= 9; ++h)
    for (int k = 0; k <= 11; ++k)
      for (int l = -14; l <= 14; ++l) {
        double q = 0;
        const double v[3] = {double(h), double(k), double(l)};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) q += v[i] * cell.GR(i + 1, j + 1) * v[j];
        // q is 1/d squared, so q / 4 is (sin theta / lambda) squared and 0.36 is 0.6 squared. The
        // OR is zero only when all three indices are zero, also with negative l.
        if ((h | k | l) == 0 || q / 4.0 > 0.36) continue;
        r.push_back({rt::Vec3<float>(float(h), float(k), float(l)), static_cast<float>(q / 4.0)});
      }
  return r;
}

klvr_crystal_metrics::Cell_Type set_up(bool tls, bool refined) {
  t::init_global_state();
  t::reset_scattering_tables();
  t::reset_rigid_body_state();
  t::rigid_body_state.ort_written = true;
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(7.0f, 9.0f, 11.0f), rt::Vec3<float>(90.0f, 105.0f, 90.0f),
                                         cell, "A");
  t::phase_cells(1) = cell;
  t::phase_setup_state.cr_orth(1) = cell.Cr_Orth_cel;
  t::phase_setup_state.orth_cr(1) = cell.Orth_Cr_cel;
  // These two operators are half of P 21/c; the other half follows by inversion and is not listed.
  refinement_bench::set_phase_operators(1, {"x,y,z", "-x,y+1/2,-z+1/2"});
  t::phase_control.cen(1) = 2;
  t::phase_control.jbt(1) = 4;
  t::phase_state.sym_factor(1) = 2.0f;
  // This is the square of the factor above, held separately, so the two must change together.
  t::phase_state.sym_factor_sq(1) = 4;
  auto& rec = t::scattering_tables.record(1, 1);
  // Four pairs of amplitude and exponent, then the constant. The amplitudes and the constant add
  // up to 5.9992, close to the six electrons of carbon.
  const std::array<float, 9> carbon = {2.31f, 20.8439f, 1.02f, 10.2075f, 1.5886f, 0.5687f, 0.865f, 51.6512f, 0.2156f};
  for (int j = 0; j < 9; ++j)
    rec.species_coefficients[static_cast<std::size_t>(j)] = carbon[static_cast<std::size_t>(j)];
  const int nat = n_groups * group_atoms;
  t::phase_control.nat(1) = nat;
  t::run_control.nph = 1;
  int k = 0;
  // Gives slot s of atom a the next parameter number, starting at 1. When nothing is refined it
  // leaves k at 0. With refinement k ends at 60 x 5 + 6 x 6 = 336, and TLS adds 6 x 21 for 462.
  auto refine = [&](int a, int s) {
    if (!refined) return;
    t::atom_parameters.number(a, s) = ++k;
    t::atom_parameters.code(a, s) = 1.0f;
  };
  for (int g = 0; g < n_groups; ++g)
    for (int i = 1; i <= group_atoms; ++i) {
      // Atoms are numbered from 1 through all groups: g = 2, i = 3 gives atom 23, labelled C3.
      const int a = g * group_atoms + i;
      const std::string label = std::string(1, static_cast<char>('A' + g)) + std::to_string(i);
      t::atom_texts.label[static_cast<std::size_t>(a - 1)] = rt::FixedText<6>(label);
      t::scattering_tables.nuclear(a, 1) = 1;
      auto v = [&](int s) -> float& { return t::atom_parameters.value(a, s); };
      v(4) = 1.2f, v(5) = 1.0f;
      v(9) = 0.8f + 0.15f * float(i), v(10) = 0.3f * float(i), v(11) = 0.7f * float(i);
      // The first atom of a group carries the parameters of the whole group; the spread with g
      // gives each group its own place and orientation.
      if (i == 1) {
        v(6) = tls ? 5.0f : 1.0f;
        v(7) = 0.3f + 0.2f * float(g), v(8) = 0.5f * float(g), v(15) = 0.1f * float(g);
        v(12) = 0.1f + 0.13f * float(g), v(13) = 0.2f + 0.11f * float(g), v(14) = 0.05f + 0.12f * float(g);
        for (int s : {7, 8, 15, 12, 13, 14}) refine(a, s);
      }
      for (int s : {4, 5, 9, 10, 11}) refine(a, s);
    }
  if (tls)
    for (int g = 0; g < n_groups; ++g)
      for (int q = 1; q <= 21; ++q) {
        // Each group has a block of 21 consecutive slots: group 0 takes 98 to 118, group 5 takes
        // 203 to 223.
        const int s = 97 + 21 * g + q;
        t::phase_pattern_parameters.value(1, s, 1) = q <= 6 ? 0.01f : 0.0005f;
        if (refined) {
          t::phase_pattern_parameters.number(1, s, 1) = ++k;
          t::phase_pattern_parameters.code(1, s, 1) = 1.0f;
        }
      }
  t::run_control.nref_par = k;
  t::run_control.cry = 0;
  t::phase_atoms_fixed(1) = !refined;
  // Sized after the numbering is complete; the extra element lets parameter numbers from 1 to k
  // serve as indices.
  t::deriv.resize(k + 1, 0.0f);
  const int n = static_cast<int>(reflections(cell).size());
  t::asfa.resize(n, t::limits::npatt, 0.0f);
  t::bsfa.resize(n, t::limits::npatt, 0.0f);
  t::fhasen.resize(n, t::limits::npatt, 0.0f);
  // The loop in run never advances this number, so the groups are not built again between passes.
  t::cycle_state.current_cycle = 1;
  return cell;
}

// Value picks the routine at compile time, so the timed loop holds no branch for it; both routines
// get the same arguments.
template <bool Value>
void run(benchmark::State& state, bool tls, bool refined) {
  const auto cell = set_up(tls, refined);
  const std::vector<Reflection> refl = reflections(cell);
  const int nat = n_groups * group_atoms;
  float sum = 0.0f;
  for (auto _ : state) {
    for (std::size_t i = 0; i < refl.size(); ++i) {
      float r = 0.0f;
      if constexpr (Value)
        t::structure_factor_rigid_body_value(1, static_cast<int>(i) + 1, 1, 2, nat, 0, 2, refl[i].h, refl[i].s2, r);
      else
        t::structure_factor_rigid_body(1, static_cast<int>(i) + 1, 1, 2, nat, 0, 2, refl[i].h, refl[i].s2, r);
      sum += r;
    }
    benchmark::DoNotOptimize(sum);
  }
  // Computed after the loop, when the iteration count is final; the rate flag divides the total by
  // the elapsed time.
  state.counters["reflections"] = benchmark::Counter(
      static_cast<double>(refl.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["per_cycle"] = static_cast<double>(refl.size());
}

void BM_value_form(benchmark::State& s) { run<true>(s, false, false); }
// Uses the same state as the value form, so the difference between the two is the cost of the
// routine itself.
void BM_kernel_values(benchmark::State& s) { run<false>(s, false, false); }
void BM_kernel_derivatives(benchmark::State& s) { run<false>(s, false, true); }
void BM_kernel_tls_values(benchmark::State& s) { run<false>(s, true, false); }
void BM_kernel_tls_derivatives(benchmark::State& s) { run<false>(s, true, true); }

BENCHMARK(BM_value_form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_values)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_derivatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_tls_values)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kernel_tls_derivatives)->Unit(benchmark::kMillisecond);

}  // namespace
