// Time of the restraints writer on a 200-atom P 21/c cell (50 atoms in the
// asymmetric unit, about 12 cubic angstrom per atom) with dmax 3.5
// angstrom: the neighbour record alone (as before a bond-valence report),
// and with the listing, the restraints file and the CIF loops. Files go to
// a folder of the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"

namespace {

using Vec3f = rt::Vec3<float>;

struct Structure {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
};

// 50 atoms at pseudo-random positions, none closer than 1.4 angstrom to
// another image, with small positional sigmas.
const Structure& structure() {
  static const Structure s = [] {
    Structure t;
    klvr_crystal_metrics::set_crystal_cell(Vec3f(12.1f, 14.3f, 14.9f), Vec3f(90, 101.5f, 90), t.cell, std::nullopt,
                                           Vec3f(0.002f, 0.002f, 0.003f), Vec3f(0, 0.02f, 0));
    klvr_crystallographic_symmetry::set_spacegroup("P 1 21/c 1", t.spg);
    const int n = 50;
    klvr_atom_lists::alloc_atom_site_list(n, t.atoms);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return static_cast<float>(static_cast<double>(state % 1000000) / 1000000.0);
    };
    int placed = 0;
    while (placed < n) {
      const Vec3f x(next(), next(), next());
      bool clear = true;
      for (int k = 1; k <= placed && clear; ++k)
        for (int j = 0; j < t.spg.multiplicity && clear; ++j) {
          const Vec3f y = klvr_crystallographic_symmetry::applyso(t.spg.operators[static_cast<std::size_t>(j)],
                                                                  t.atoms.atoms(k).coords);
          Vec3f d(x(1) - y(1), x(2) - y(2), x(3) - y(3));
          for (int q = 1; q <= 3; ++q) d(q) -= std::round(d(q));
          if (klvr_distances_angles::distance_in_cell(Vec3f(0, 0, 0), d, t.cell) < 1.4f) clear = false;
        }
      if (!clear) continue;
      ++placed;
      auto& at = t.atoms.atoms(placed);
      at.label = (placed % 3 == 0 ? "Si" : "O") + std::to_string(placed);
      at.coords = x;
      at.coords_sigma = Vec3f(0.0003f, 0.0002f, 0.0002f);
      at.occupancy = 1.0f;
    }
    return t;
  }();
  return s;
}

void BM_RestraintsNeighbourRecord(benchmark::State& state) {
  const Structure& s = structure();
  for (auto _ : state) {
    klvr_distances_angles::write_restraints_file(3.5f, 0.0f, s.cell, s.spg, s.atoms);
    benchmark::DoNotOptimize(klvr_distances_angles::atom_neighbours.n_neighbours(1));
  }
}
BENCHMARK(BM_RestraintsNeighbourRecord)->Unit(benchmark::kMillisecond);

void BM_RestraintsAllOutputs(benchmark::State& state) {
  const Structure& s = structure();
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "klvr_geometry_bench";
  std::filesystem::create_directories(dir, ec);
  const std::string listing = (dir / "listing.txt").string(), cif = (dir / "geom.cif").string();
  const std::string rbdx = (dir / "bench.rbdx").string();
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  for (auto _ : state) {
    rt::open_unit(61, listing, opt);
    rt::open_unit(63, cif, opt);
    klvr_distances_angles::write_restraints_file(3.5f, 2.2f, s.cell, s.spg, s.atoms, 61, 62, 63, rbdx);
    rt::close_unit(61);
    rt::close_unit(63);
  }
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_RestraintsAllOutputs)->Unit(benchmark::kMillisecond);

}  // namespace
