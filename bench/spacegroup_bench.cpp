// The space-group constructor, called each time a control file, a
// structure file or a map header names a group: a few groups of different
// sizes and routes (number, Hermann-Mauguin symbol, Hall symbol with origin
// choice, tabulated generators, user-given generators), then the orbit and
// multiplication-table work done on a built group.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

void BM_SetSpacegroup(benchmark::State& state, const char* symbol, const char* mode) {
  cs::Spg_Type g;
  const std::optional<std::string_view> m = *mode ? std::optional<std::string_view>(mode) : std::nullopt;
  for (auto _ : state) {
    cs::set_spacegroup(symbol, g, std::nullopt, std::nullopt, m);
    benchmark::DoNotOptimize(g.multiplicity);
  }
  if (cs::symm_error) state.SkipWithError("construction failed");
}
BENCHMARK_CAPTURE(BM_SetSpacegroup, P1_number, "1", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, P21c_hm, "P 21/c", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, Pnma_number, "62", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, P63mmc_hm, "P 63/m m c", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, Fd3m_origin1, "F d -3 m:1", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, Fm3m_hm, "F m -3 m", "");
BENCHMARK_CAPTURE(BM_SetSpacegroup, Ia3d_itc, "230", "ITC");

void BM_SetSpacegroupGenerators(benchmark::State& state) {
  const std::vector<std::string> gens = {"-x,y+1/2,-z+1/2", "-x,-y,-z", "x+1/2,y+1/2,z"};
  cs::Spg_Type g;
  for (auto _ : state) {
    cs::set_spacegroup("", g, rt::View1<const std::string>(gens.data(), 3), 3, "GEN");
    benchmark::DoNotOptimize(g.multiplicity);
  }
}
BENCHMARK(BM_SetSpacegroupGenerators);

void BM_OrbitAndStabilizer(benchmark::State& state) {
  cs::Spg_Type g;
  cs::set_spacegroup("F m -3 m", g);
  std::vector<cs::Vec3f> orbit(cs::max_operators), lat(cs::max_operators);
  std::vector<int32_t> ops(cs::max_operators);
  const cs::Vec3f x(0.1372f, 0.2513f, 0.3791f);
  for (auto _ : state) {
    int32_t n = 0, order = 0;
    cs::get_orbit(x, g, n, rt::View1<cs::Vec3f>(orbit.data(), cs::max_operators));
    cs::get_stabilizer(x, g, order, rt::View1<int32_t>(ops.data(), cs::max_operators),
                       rt::View1<cs::Vec3f>(lat.data(), cs::max_operators));
    benchmark::DoNotOptimize(n + order);
  }
}
BENCHMARK(BM_OrbitAndStabilizer);

void BM_MultiplicationTable(benchmark::State& state) {
  cs::Spg_Type g;
  cs::set_spacegroup("F m -3 m", g);
  rt::Array2<int32_t> t(cs::max_operators, cs::max_operators);
  for (auto _ : state) {
    cs::set_spg_mult_table(g, t);
    benchmark::DoNotOptimize(t(2, 2));
  }
}
BENCHMARK(BM_MultiplicationTable);

}  // namespace
