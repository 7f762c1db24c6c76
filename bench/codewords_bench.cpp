// The states of the value cells of an atom grid, as the editor classifies
// them when the grid opens: every atom of one phase, 18 slots each, most
// refined on numbers of their own and the Biso of all atoms tied together.
// Once with a walk over the model for each cell (codeword_state), once
// with the carriers counted first (Codeword_Uses).
#include <benchmark/benchmark.h>

#include "dossel/model/codewords.h"
#include "refinement/state/global_state.h"

namespace {

void atom_model(int atoms) {
  tessaro::init_global_state();
  tessaro::run_dimensions.npatt = 1;
  tessaro::run_control.nph = 1;
  tessaro::phase_control.nat(1) = atoms;
  int n = 1;
  for (int a = 1; a <= atoms; ++a)
    for (int s = 1; s <= 18; ++s)
      tessaro::atom_parameters.code(a, s) = s == 4 ? 11.0f : 10.0f * static_cast<float>(++n) + 1.0f;
  for (int s = 1; s <= 20; ++s)
    tessaro::phase_pattern_parameters.code(1, s, 1) = 10.0f * static_cast<float>(++n) + 1.0f;
}

template <bool Counted>
void BM_AtomGridStates(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  atom_model(atoms);
  long shared = 0;
  for (auto _ : state) {
    const dossel::Codeword_Uses uses;
    for (int a = 1; a <= atoms; ++a)
      for (int s = 1; s <= 18; ++s) {
        const float c = tessaro::atom_parameters.code(a, s);
        shared += (Counted ? uses.state(c) : dossel::codeword_state(c)) == "refco";
      }
  }
  benchmark::DoNotOptimize(shared);
  state.SetItemsProcessed(state.iterations() * atoms * 18);
}

BENCHMARK(BM_AtomGridStates<false>)
    ->Name("AtomGridStates/walk_per_cell")
    ->Arg(50)
    ->Arg(830)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomGridStates<true>)
    ->Name("AtomGridStates/counted_once")
    ->Arg(50)
    ->Arg(830)
    ->Unit(benchmark::kMillisecond);

}  // namespace
