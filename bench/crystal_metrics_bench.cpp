// Time per call of the cell routines that the cell-search tools call in
// loops: building a cell, the Niggli reduction with its transformation (on
// a reduced cell, a cell a few steps from reduced and a cell far from
// reduced), the search for the integer matrix between two settings, and,
// for comparison, the plain enumeration of every small matrix that the
// transformation search replaces.
#include <benchmark/benchmark.h>

#include <cmath>

#include "library/math/math_3d.h"
#include "library/symmetry/crystal_metrics.h"

using namespace klvr_crystal_metrics;

namespace {

Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
  Cell_Type cell;
  set_crystal_cell(Vec3f(a, b, c), Vec3f(al, be, ga), cell);
  return cell;
}

Cell_Type changed(const Cell_Type& c, const Mat3f& m) {
  Cell_Type n;
  change_setting_cell(c, m, n);
  return n;
}

const Cell_Type& reduced_cell() {
  static const Cell_Type c = make_cell(5.1f, 6.2f, 7.3f, 81, 97, 103);
  return c;
}
const Cell_Type& near_cell() {
  static const Cell_Type c = changed(reduced_cell(), Mat3f::rows(0, 1, 0, 1, 1, 0, 0, -1, 1));
  return c;
}
const Cell_Type& far_cell() {
  static const Cell_Type c = changed(reduced_cell(), Mat3f::rows(1, 0, 0, 4, 1, 0, -3, 5, 1));
  return c;
}

void BM_SetCrystalCell(benchmark::State& state) {
  Cell_Type c;
  float g = 100.0f;
  for (auto _ : state) {
    set_crystal_cell(Vec3f(5.1f, 6.2f, 7.3f), Vec3f(81, 97, g), c, "A");
    benchmark::DoNotOptimize(c);
    g = g == 100.0f ? 103.0f : 100.0f;
  }
}
BENCHMARK(BM_SetCrystalCell);

void niggli_with_transformation(benchmark::State& state, const Cell_Type& in) {
  Cell_Type out;
  Mat3f t;
  for (auto _ : state) {
    Cell_Type c = in;
    niggli_cell_type(c, std::nullopt, &out, t);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(t);
  }
}
void BM_NiggliReducedCell(benchmark::State& state) { niggli_with_transformation(state, reduced_cell()); }
void BM_NiggliNearCell(benchmark::State& state) { niggli_with_transformation(state, near_cell()); }
void BM_NiggliFarCell(benchmark::State& state) { niggli_with_transformation(state, far_cell()); }
BENCHMARK(BM_NiggliReducedCell);
BENCHMARK(BM_NiggliNearCell);
BENCHMARK(BM_NiggliFarCell);

void BM_NiggliWithoutTransformation(benchmark::State& state) {
  Cell_Type out;
  for (auto _ : state) {
    Cell_Type c = near_cell();
    niggli_cell_type(c, std::nullopt, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_NiggliWithoutTransformation);

void BM_TransformationMatrix(benchmark::State& state) {
  const Cell_Type target = changed(reduced_cell(), Mat3f::rows(0, 0, 1, 1, 0, 0, 0, 1, 0));
  Mat3f m;
  bool ok = false;
  for (auto _ : state) {
    get_transfm_matrix(reduced_cell(), target, m, ok);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_TransformationMatrix);

// The enumeration of every matrix with elements -2..2 and determinant +1,
// each tried by a change of setting: what one search cost before whenever
// no small matrix fits (a cell far from reduced).
void BM_FullEnumerationReference(benchmark::State& state) {
  const Cell_Type& from = far_cell();
  Cell_Type to;
  {
    Cell_Type c = from;
    niggli_cell_type(c, std::nullopt, &to);
  }
  for (auto _ : state) {
    int tried = 0;  // matches
    for (int key = 0; key < 1953125; ++key) {
      int e[9], k = key;
      for (int p = 8; p >= 0; --p) {
        e[p] = k % 5 - 2;
        k /= 5;
      }
      Mat3i mi;
      for (int q = 0; q < 9; ++q) mi.m[q] = e[q];
      if (klvr_math_3d::determ_a_i(mi) != 1) continue;
      Mat3f m;
      for (int q = 0; q < 9; ++q) m.m[q] = float(mi.m[q]);
      Cell_Type t;
      change_setting_cell(from, m, t);
      float s = 0.0f;
      for (int i = 1; i <= 3; ++i) s += std::fabs(t.lengths(i) - to.lengths(i)) + std::fabs(t.angles(i) - to.angles(i));
      if (s < 0.3f) ++tried;
    }
    benchmark::DoNotOptimize(tried);
  }
}
BENCHMARK(BM_FullEnumerationReference)->Unit(benchmark::kMillisecond);

}  // namespace
