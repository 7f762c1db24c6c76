// The G(r) calculation of gofar on NaCl in a 4 x 4 x 4 super-cell (512
// atoms, rmax 20 A): atom pairs tested against a lattice translation per
// second, and distinct distances found. The calculation over a box of
// translations and the recalculation on the eight atoms of the NaCl cell
// (rmax 20 A), and the Fourier transform of 3,000 Q points to 2,000 r
// points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/runtime/units.h"
#include "programs/gofar/data_transform.h"
#include "programs/gofar/keyword_input.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_calc.h"
#include "programs/gofar/pdf_recalc.h"
#include "programs/gofar/pdf_state.h"

namespace {

// The state of a keyword file text, PDF_INI run.
void load(const std::string& text, gofar::Cell_Type& cell, gofar::Cell_Atom_List& atoms) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("gofar_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
  // QZF_READ opens the file.
  std::ofstream(dir / "b.qzf") << text;
  // The program state is shared by the benchmarks of this process, so it is reset before each load
  // to keep one case's settings out of the next.
  gofar::reset_state();
  gofar::Gofar_State& st = gofar::state();
  // Whatever is written to this unit during the reading goes to the null device. The unit is
  // closed again so that the next load can open it.
  rt::open_unit(st.lun, "/dev/null", {rt::OpenStatus::unknown, rt::OpenAction::write});
  // The name is passed without its extension, which is the separate second argument.
  gofar::QZF_READ((dir / "b").string(), "QZF", cell, atoms);
  rt::close_unit(st.lun);
  fs::remove_all(dir);
  gofar::PDF_INI(cell);
}

void BM_PdfCalcNaclSupercell(benchmark::State& bs) {
  gofar::Cell_Type cell;
  gofar::Cell_Atom_List atoms;
  load(
      "CELL 5.6402 5.6402 5.6402 90 90 90\nSPGR F m -3 m\nATOM Na1 Na 0 0 0 0.8\nATOM Cl1 Cl 0.5 0.5 0.5 0.9\n"
      "CHEM_FORM NaCl\nSUPCEL 4 4 4 N\nPDF_R 0.1 0.01 20.0\n",
      cell, atoms);
  gofar::Gofar_State& st = gofar::state();
  int32_t n = 0;
  rt::Array2<float> tr;
  // The translations depend on the cell and the r range alone, so they are listed once, outside
  // the clock.
  gofar::get_translations(cell, st.pdf.rmin, st.pdf.rmax, n, tr);
  gofar::PDF_Pairs pairs;
  for (auto _ : bs) {
    // Every iteration starts from a zeroed curve; the fill is inside the clock.
    st.pdf.YCALC.fill(0.0f);
    gofar::PDF_CALC(cell, atoms, n, tr, pairs);
    benchmark::DoNotOptimize(st.pdf.YCALC.data());
  }
  const double N = atoms.count();
  bs.counters["atoms"] = N;
  bs.counters["translations"] = n;
  // Unordered pairs with each atom also paired with itself: 512 atoms give 512 x 513 / 2 =
  // 131,328, each counted once per translation.
  bs.counters["pairs_per_s"] = benchmark::Counter(N * (N + 1) / 2 * n, benchmark::Counter::kIsIterationInvariantRate);
  long rows = 0;
  // The kinds are numbered from 1; the sum describes the pairs left by the last iteration.
  for (int k = 1; k <= pairs.nkind; ++k) rows += pairs.PAIRS(k).nd;
  bs.counters["distances"] = double(rows);
}
BENCHMARK(BM_PdfCalcNaclSupercell)->Unit(benchmark::kMillisecond);

// The whole cell is written out in P 1, four Na and four Cl, so no symmetry operator has to
// generate atoms.
const char* kNaclCell =
    "CELL 5.6402 5.6402 5.6402 90 90 90\nSPGR P 1\n"
    "ATOM Na1 Na 0.0 0.0 0.0 0.8\nATOM Na2 Na 0.5 0.5 0.0 0.8\nATOM Na3 Na 0.5 0.0 0.5 0.8\n"
    "ATOM Na4 Na 0.0 0.5 0.5 0.8\nATOM Cl1 Cl 0.5 0.5 0.5 0.9\nATOM Cl2 Cl 0.0 0.0 0.5 0.9\n"
    "ATOM Cl3 Cl 0.0 0.5 0.0 0.9\nATOM Cl4 Cl 0.5 0.0 0.0 0.9\nCHEM_FORM NaCl\nPDF_R 0.1 0.01 20.0\n";

// Converting the first size to double makes the product floating point, so it cannot overflow an
// integer type.
double box_size(const gofar::PDF_Pairs& p) { return double(p.NA.size()) * p.NB.size() * p.NC.size(); }

void BM_PdfCalcPrimeNaclCell(benchmark::State& bs) {
  gofar::Cell_Type cell;
  gofar::Cell_Atom_List atoms;
  load(kNaclCell, cell, atoms);
  gofar::Gofar_State& st = gofar::state();
  gofar::PDF_Pairs pairs;
  for (auto _ : bs) {
    st.pdf.YCALC.fill(0.0f);
    gofar::PDF_CALC_PRIME(cell, pairs);
    benchmark::DoNotOptimize(st.pdf.YCALC.data());
  }
  const double nat = st.asym_atoms.n_atoms;
  bs.counters["box"] = box_size(pairs);
  // Ordered pairs are counted here, 8 x 8 = 64 per translation of the box, against 36 in the
  // recalculation benchmark; the two rates therefore do not share a unit of work.
  bs.counters["pairs_per_s"] =
      benchmark::Counter(nat * nat * box_size(pairs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PdfCalcPrimeNaclCell)->Unit(benchmark::kMillisecond);

void BM_PdfRecalcNaclCell(benchmark::State& bs) {
  gofar::Cell_Type cell;
  gofar::Cell_Atom_List atoms;
  load(kNaclCell, cell, atoms);
  gofar::Gofar_State& st = gofar::state();
  gofar::PDF_Pairs pairs;
  // This untimed full calculation fills the pairs that PDF_RECALC is then given, so it has to come
  // before the loop.
  gofar::PDF_CALC_PRIME(cell, pairs);
  // One atom is moved after the pairs were built, by 0.001 of the cell edge, about 0.0056 A. The
  // shift is made once, so all iterations recalculate the same displaced structure.
  st.asym_atoms.atoms(5).coords(1) += 0.001f;
  for (auto _ : bs) {
    st.pdf.YCALC.fill(0.0f);
    gofar::PDF_RECALC(cell, st.asym_atoms, pairs);
    benchmark::DoNotOptimize(st.pdf.YCALC.data());
  }
  const double nat = st.asym_atoms.n_atoms;
  bs.counters["pairs_per_s"] =
      benchmark::Counter(nat * (nat + 1) / 2 * box_size(pairs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PdfRecalcNaclCell)->Unit(benchmark::kMillisecond);

void BM_FtData(benchmark::State& bs) {
  gofar::reset_state();
  gofar::Gofar_State& st = gofar::state();
  // Set after reset_state, which would otherwise come between the choice of the argument and its
  // use.
  st.modif = bs.range(0) != 0;
  gofar::allocate_pdf_pattern(st.pdf, 2000);
  // The r grid runs from 0.01 to 20 in steps of 0.01.
  for (int i = 1; i <= 2000; ++i) st.pdf.R(i) = 0.01f * float(i);
  rt::Array2<float> S(3000, 2, 0.0f);
  for (int i = 1; i <= 3000; ++i) {
    S(i, 1) = 0.01f * float(i);
    // A smooth Gaussian in Q, for example exp(-1) = 0.368 at Q = 2, with Q up to 30 in the first
    // column.
    S(i, 2) = std::exp(-S(i, 1) * S(i, 1) / 4.0f);
  }
  for (auto _ : bs) {
    gofar::FT_DATA(S);
    benchmark::DoNotOptimize(st.pdf.Y.data());
  }
  // One term for each pair of a Q point and an r point, 6,000,000 per transform.
  bs.counters["terms_per_s"] = benchmark::Counter(3000.0 * 2000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FtData)->Arg(0)->Arg(1)->ArgName("modif")->Unit(benchmark::kMillisecond);

}  // namespace
