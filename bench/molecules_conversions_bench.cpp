// Time of the Cartesian to Z-matrix conversion of a chain of 2000 atoms
// (a zigzag helix, the references of every atom set beforehand) placed in
// a triclinic cell, and of the conversion back to Cartesian coordinates.
#include <benchmark/benchmark.h>

#include <cmath>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"

namespace km = klvr_molecules;

namespace {

km::Molecule_Desc_Type helix(int n) {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, n);
  m.coordinates_type = "C";
  m.connectivity_set = true;
  m.in_crystal = true;
  m.angles_type = "E";
  m.orient_angles = km::Vec3f(20.0f, 40.0f, 60.0f);
  m.centre = km::Vec3f(0.5f, 0.5f, 0.5f);
  for (int k = 1; k <= n; ++k) {
    const float a = 1.9f * float(k);
    m.atom_name(k) = "C";
    m.atom_coor(k) = km::Vec3f(1.4f * std::cos(a), 1.4f * std::sin(a), 0.8f * float(k));
    m.atom_conn(k) = km::Vec3i(k > 1 ? k - 1 : 0, k > 2 ? k - 2 : 0, k > 3 ? k - 3 : 0);
  }
  return m;
}

void BM_cartesian_to_zmatrix_2000(benchmark::State& state) {
  km::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(km::Vec3f(7.1f, 8.3f, 9.6f), km::Vec3f(81.0f, 96.0f, 104.0f), cell);
  km::Molecule_Desc_Type m = helix(2000);
  km::Molecule_Desc_Type out;
  for (auto _ : state) {
    km::cartesian_to_zmatrix(m, &out, &cell);
    benchmark::DoNotOptimize(out.atom_coor(2000));
  }
}
BENCHMARK(BM_cartesian_to_zmatrix_2000);

void BM_zmatrix_to_cartesian_2000(benchmark::State& state) {
  km::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(km::Vec3f(7.1f, 8.3f, 9.6f), km::Vec3f(81.0f, 96.0f, 104.0f), cell);
  km::Molecule_Desc_Type m = helix(2000);
  km::Molecule_Desc_Type z, out;
  km::cartesian_to_zmatrix(m, &z, &cell);
  for (auto _ : state) {
    km::zmatrix_to_cartesian(z, &out);
    benchmark::DoNotOptimize(out.atom_coor(2000));
  }
}
BENCHMARK(BM_zmatrix_to_cartesian_2000);

}  // namespace
