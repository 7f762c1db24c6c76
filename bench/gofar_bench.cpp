// The G(r) calculation of gofar on NaCl in a 4 x 4 x 4 super-cell (512
// atoms, rmax 20 A): atom pairs tested against a lattice translation per
// second, and distinct distances found.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/runtime/units.h"
#include "programs/gofar/keyword_input.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_calc.h"
#include "programs/gofar/pdf_state.h"

namespace {

void BM_PdfCalcNaclSupercell(benchmark::State& bs) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gofar_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "nacl.qzf") << "CELL 5.6402 5.6402 5.6402 90 90 90\nSPGR F m -3 m\n"
                                     "ATOM Na1 Na 0 0 0 0.8\nATOM Cl1 Cl 0.5 0.5 0.5 0.9\n"
                                     "CHEM_FORM NaCl\nSUPCEL 4 4 4 N\nPDF_R 0.1 0.01 20.0\n";
  gofar::reset_state();
  gofar::Gofar_State& st = gofar::state();
  rt::open_unit(st.lun, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
  gofar::Cell_Type cell;
  gofar::Cell_Atom_List atoms;
  gofar::QZF_READ((dir / "nacl").string(), "QZF", cell, atoms);
  rt::close_unit(st.lun);
  fs::remove_all(dir);
  gofar::PDF_INI(cell);
  int32_t n = 0;
  rt::Array2<float> tr;
  gofar::get_translations(cell, st.pdf.rmin, st.pdf.rmax, n, tr);
  gofar::PDF_Pairs pairs;
  for (auto _ : bs) {
    st.pdf.YCALC.fill(0.0f);
    gofar::PDF_CALC(cell, atoms, n, tr, pairs);
    benchmark::DoNotOptimize(st.pdf.YCALC.data());
  }
  const double N = atoms.count();
  bs.counters["atoms"] = N;
  bs.counters["translations"] = n;
  bs.counters["pairs_per_s"] = benchmark::Counter(N * (N + 1) / 2 * n, benchmark::Counter::kIsIterationInvariantRate);
  long rows = 0;
  for (int k = 1; k <= pairs.nkind; ++k) rows += pairs.PAIRS(k).nd;
  bs.counters["distances"] = double(rows);
}
BENCHMARK(BM_PdfCalcNaclSupercell)->Unit(benchmark::kMillisecond);

}  // namespace
