// Generation of the unique reflections of a cubic and of a triclinic cell
// up to sin theta / lambda = 1 / angstrom (the enumeration of the index
// box, the absence and asymmetric-unit tests and the multiplicities), in
// generation order and sorted by sin theta / lambda, and the complete
// single-crystal list of the triclinic cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "library/reflections/reflections_utilities.h"

namespace {

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;

struct Case {
  cm::Cell_Type cell;
  cs::Spg_Type spg;
};

Case make_case(const char* symbol, float a, float b, float c, float al, float be, float ga) {
  Case k;
  cm::set_crystal_cell(cs::Vec3f(a, b, c), cs::Vec3f(al, be, ga), k.cell);
  cs::set_spacegroup(symbol, k.spg);
  return k;
}

const Case& cubic() {
  static const Case k = make_case("F m -3 m", 10.5f, 10.5f, 10.5f, 90.0f, 90.0f, 90.0f);
  return k;
}
const Case& triclinic() {
  static const Case k = make_case("P -1", 7.1f, 8.3f, 9.6f, 81.0f, 97.0f, 103.0f);
  return k;
}

void gen(benchmark::State& state, const Case& k, bool sorted) {
  const int32_t capacity = ru::get_maxnumref(1.0f, k.cell.volume, std::nullopt, k.spg.multiplicity);
  std::vector<ru::Hkl_Entry_Type> out(static_cast<std::size_t>(capacity));
  rt::View1<ru::Hkl_Entry_Type> v(out.data(), capacity);
  int32_t n = 0;
  for (auto _ : state) {
    if (sorted) ru::hkl_uni_reflect(k.cell, k.spg, false, 0.0f, 1.0f, "s", n, v);
    else
      ru::hkl_gen(k.cell, k.spg, false, 0.0f, 1.0f, n, v);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["reflections"] = n;
}

void BM_UniqueCubic(benchmark::State& s) { gen(s, cubic(), false); }
void BM_UniqueCubicSorted(benchmark::State& s) { gen(s, cubic(), true); }
void BM_UniqueTriclinic(benchmark::State& s) { gen(s, triclinic(), false); }
void BM_UniqueTriclinicSorted(benchmark::State& s) { gen(s, triclinic(), true); }

void BM_SingleCrystalTriclinic(benchmark::State& state) {
  ru::Reflist_Type list;
  int32_t n = 0;
  for (auto _ : state) {
    ru::hkl_gen_sxtal_list(triclinic().cell, triclinic().spg, 0.0f, 1.0f, n, list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["reflections"] = n;
}

BENCHMARK(BM_UniqueCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueCubicSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueTriclinic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueTriclinicSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleCrystalTriclinic)->Unit(benchmark::kMillisecond);

}  // namespace
