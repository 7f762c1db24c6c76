// simudif's Pattern Calculation at real sizes:
//  - the profile of 2,000 reflections on a grid of 20,001 points (2theta 5
//    to 155 in steps of 0.0075, neutrons at 1.56 A, the default widths and
//    sizes): the counter "points_refl" counts grid points x reflections
//    per second;
//  - a whole calculation of a 10 x 10 x 10 supercell of NaCl (8,000 atoms
//    in P 1, X-rays, 2theta to 20 degrees at Cu K-alpha1: the unique
//    reflections of P 1 up to sin(theta)/lambda 0.168), files included:
//    the counter "atoms_refl" counts atoms x reflections per second.
// Run in a scratch folder of its own (the calculation writes its files).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "programs/simudif/model/simudif_state.h"
#include "tests/support/files.h"

namespace {

void BM_Profile20000Points2000Reflections(benchmark::State& st) {
  simudif::Calc_Parameters p;
  p.lambda = 1.56f;
  p.thmin = 5.0f;
  p.thmax = 155.0f;
  p.step = 0.0075f;
  p.scale = 1.0e-3f;
  klvr_reflections_utilities::Reflist_Type list;
  const int n = 2000;
  list.n_items = n;
  list.items.resize(n);
  const float smax = std::sin(77.5f * 3.14159265f / 180.0f) / p.lambda;
  for (int i = 1; i <= n; ++i) {
    auto& r = list.items(i);
    r.stl = 0.02f + (smax - 0.02f) * static_cast<float>(i) / static_cast<float>(n);
    r.multiplicity = 4 + (i % 5) * 4;
    r.f_calc = 5.0f + static_cast<float>(i % 17);
  }
  klvr_pattern_files::Diffraction_Pattern pat;
  for (auto _ : st) {
    simudif::calculate_profile(p, list, pat);
    benchmark::DoNotOptimize(pat.ycalc(1));
  }
  st.counters["points_refl"] =
      benchmark::Counter(static_cast<double>(pat.npts) * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Profile20000Points2000Reflections)->Unit(benchmark::kMillisecond);

void BM_Supercell10x10x10(benchmark::State& st) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "simudif_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  klvr_test::write_file("nacl.qzf",
                        "Cell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\nJobtype   X-rays\nLambda  1.54056\n"
                        "Pattern  5 0.02 20\nAtom Na1 Na 0 0 0 0.6 0.020833\nAtom Cl1 Cl 0.5 0.5 0.5 0.8 0.020833\n");
  simudif::Simudif_State& s = simudif::state();
  simudif::set_default_parameters(s);
  s.file_name = "nacl.qzf";
  s.code = "nacl";
  simudif::read_input_file(s);
  s.output_file = "nacl_simfa.dat";
  s.supercell = true;
  s.n1 = s.n2 = s.n3 = 10;
  s.box = 0.2f;
  std::string m;
  for (auto _ : st) m = simudif::calculate_powder_pattern(s);
  if (!m.empty()) st.SkipWithError(m.c_str());
  st.counters["atoms"] = s.calc_atoms.n_atoms;
  st.counters["reflections"] = s.reflections.n_items;
  st.counters["atoms_refl"] =
      benchmark::Counter(static_cast<double>(s.calc_atoms.n_atoms) * s.reflections.n_items,
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Supercell10x10x10)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
