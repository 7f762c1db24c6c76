// Time of the connectivity of a molecule of 2000 atoms: a zigzag chain of
// carbon atoms with two hydrogen atoms on each, in its own order and in a
// shuffled order (which needs the renumbering).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "library/molecules/molecules.h"

namespace km = klvr_molecules;

namespace {

km::Molecule_Desc_Type chain(int n, bool shuffled) {
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  if (shuffled) {
    std::mt19937 gen(7);
    std::shuffle(order.begin() + 1, order.end(), gen);
  }
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, n);
  m.coordinates_type = "C";
  for (int k = 0; k < n; ++k) {
    // Atom k: carbon c = k / 3 of the chain, or one of its two hydrogens.
    const int c = k / 3, h = k % 3;
    km::Vec3f x(1.26f * float(c), (c % 2) * 0.89f, 0.0f);
    if (h > 0) {
      x(2) += (c % 2) ? 0.63f : -0.63f;
      x(3) = h == 1 ? 0.89f : -0.89f;
    }
    const int i = order[static_cast<std::size_t>(k)] + 1;
    m.atom_symbol(i) = h == 0 ? "C" : "H";
    m.atom_coor(i) = x;
  }
  return m;
}

void BM_connectivity_2000(benchmark::State& state) {
  const km::Molecule_Desc_Type base = chain(2000, state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    km::Molecule_Desc_Type m = base;
    km::init_err_molecules();
    state.ResumeTiming();
    km::connectivity(m, 0.6f, 1.6f);
    benchmark::DoNotOptimize(m.atom_conn.data());
  }
  if (km::err_molecules) state.SkipWithError("connectivity failed");
}
BENCHMARK(BM_connectivity_2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
