// vistel's model at the sizes a user shows:
//  - read_viewer_file of a 1,000-atom structure in P 1 (a 10 x 10 x 10
//    supercell of a 4 A cube, one atom a cell, its bond rule included);
//  - generate_atom_positions for 1,000 atoms at general positions in
//    F m -3 m (192 operators each).
// Run in a scratch folder of its own (the first benchmark writes its file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "programs/vistel/model/vistel_model.h"
#include "tests/support/files.h"

namespace {

void BM_Read1000AtomsP1(benchmark::State& st) {
  std::string text = "CELL 40 40 40 90 90 90\nSPACEG P 1\nBOX 0 1 0 1 0 1\n";
  int n = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        const std::string label = "C" + std::to_string(++n);
        text += "ATOM " + label + " C " + std::to_string(0.1 * i + 0.01) + " " + std::to_string(0.1 * j + 0.02) + " " +
                std::to_string(0.1 * k + 0.03) + "\n";
      }
  klvr_test::write_file("vistel_bench_p1.qvx", text);
  vistel::Quaternion q = vistel::identity_quaternion;
  for (auto _ : st) {
    vistel::reset_model();
    vistel::read_viewer_file("vistel_bench_p1.qvx", &q);
    benchmark::DoNotOptimize(vistel::model().atoms.size());
  }
  st.counters["atoms"] = static_cast<double>(vistel::model().atoms.size());
  std::filesystem::remove("vistel_bench_p1.qvx");
}
BENCHMARK(BM_Read1000AtomsP1)->Unit(benchmark::kMillisecond);

void BM_Positions1000AtomsFm3m(benchmark::State& st) {
  vistel::reset_model();
  vistel::set_space_group_symbol("F m -3 m");
  const vistel::Spg_Type& g = *vistel::model().space_group;
  std::vector<vistel::Viewer_Atom_Type> atoms(1000);
  for (int i = 0; i < 1000; ++i) atoms[static_cast<std::size_t>(i)].position =
      vistel::Vec3f(0.011f + 0.0003f * i, 0.173f + 0.0002f * i, 0.291f + 0.0001f * i);
  long positions = 0;
  for (auto _ : st) {
    positions = 0;
    for (auto& a : atoms) {
      vistel::generate_atom_positions(a, g, false);
      positions += a.multiplicity;
    }
    benchmark::DoNotOptimize(positions);
  }
  st.counters["positions"] = static_cast<double>(positions);
  st.counters["atoms/s"] = benchmark::Counter(1000.0 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Positions1000AtomsFm3m)->Unit(benchmark::kMillisecond);

}  // namespace
