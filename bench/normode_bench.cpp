// One whole normode run as the front end starts it: F m -3 m at W
// (k = (1, 1/2, 0)), axial vectors, two atoms in general positions whose
// orbits give 96 atoms of the primitive cell in twelve sites of G_k: the
// group of k and its irreps, the sites, the decomposition, the basis
// functions with their listing and block file. The files go to a temporary
// directory, the console is thrown away. Reported in ms per run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "programs/normode/normode_run.h"

namespace {

void BM_NormodeFm3mW(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "normode_bench";
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  std::ofstream("w.smb") << "TITLE Fm-3m at W\nSPGR F m -3 m\nKVEC 1 0.5 0 W\nBASIR AXI\n"
                            "ATOM A1 Fe 0.1123 0.2271 0.3349\nATOM A2 Fe 0.4151 0.0617 0.1873\n";
  std::ostringstream sink;
  std::streambuf* console = std::cout.rdbuf(sink.rdbuf());
  int atoms = 0;
  for (auto _ : state) {
    sink.str("");
    benchmark::DoNotOptimize(normode::normode_main("w"));
    atoms = 0;
    for (int s = 1; s <= normode::run.n_sites; ++s) atoms += normode::run.sites[size_t(s)].natoms;
  }
  std::cout.rdbuf(console);
  state.counters["atoms"] = atoms;
  state.counters["sites"] = normode::run.n_sites;
  fs::current_path(old);
  fs::remove_all(dir);
}
BENCHMARK(BM_NormodeFm3mW)->Unit(benchmark::kMillisecond);

}  // namespace
