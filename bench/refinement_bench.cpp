// One least-squares cycle of the bundled NaCl example (examples/nacl: one
// constant-wavelength pattern of 5001 points, one F m -3 m phase with two
// sites, 9 refined parameters), and the run set-up that precedes it: the
// control file and data file read, the reflections generated, the arrays
// sized. The cycle is timed alone: the set-up of every iteration is outside
// the clock, so each timed cycle starts from the same perturbed model.
//
// The same for a pattern of PbSO4 size made here: one X-ray pattern of 3001
// points (2theta 10 to 79 degrees), P n m a with five sites (four on 4c,
// one on 8d), refined with 17 parameters (scale, background, zero, U V W,
// mixing, cell, B) and with 40 (also positions, sample shifts, more
// background, occupancies, X and asymmetry). Its counts are the model's own
// profile at the "true" values, computed by the program itself before the
// benchmark starts; the refinement starts from perturbed values.
//
// Counters per cycle: refined parameters, reflections, profile points x
// reflections inside the window of each point, and structure-factor terms
// (reflections x atoms x symmetry operators).
//
// The run writes its listing and summary into a scratch folder of its own
// under the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdarg>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/refinement_bench_support.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run_files.h"
#include "refinement/setup/prepare_run.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"

using namespace tessaro;
namespace fs = std::filesystem;

namespace {

using namespace refinement_bench;

// Profile points x reflections inside the window of each point, of pattern 1.
double window_pairs() {
  const int maxreflx = run_dimensions.maxreflx;
  double pairs = 0.0;
  for (int i = 1; i <= pattern_input.npts(1); ++i) {
    const std::int32_t k = kr(i, 1);
    if (k == maxreflx) continue;
    const int first = k % maxreflx, last = (k / maxreflx) % maxreflx;
    if (first != 0 && last >= first) pairs += last - first + 1;
  }
  return pairs;
}

void set_counters(benchmark::State& state, bool windows) {
  const double refl = reflection_phases.nrefl(1)(1);
  state.counters["params"] = run_control.nref_par;
  state.counters["points"] = pattern_input.npts(1);
  state.counters["reflections"] = refl;
  if (windows) state.counters["points_x_refl"] = window_pairs();
  state.counters["sf_terms"] = refl * phase_control.nat(1) * phase_control.nsym(1);
}

void BM_RunSetUp_NaCl(benchmark::State& state) {
  Scratch scratch("tessaro_bench");
  copy_example();
  for (auto _ : state) set_up_run("nacl");
  set_counters(state, false);
}
BENCHMARK(BM_RunSetUp_NaCl)->Unit(benchmark::kMillisecond);

void BM_LsqCycle_NaCl(benchmark::State& state) {
  Scratch scratch("tessaro_bench");
  copy_example();
  for (auto _ : state) {
    state.PauseTiming();
    set_up_run("nacl");
    run_control.ncy = 1;
    std::int32_t abnormal_end = 0;
    state.ResumeTiming();
    lsq_cycles(abnormal_end, run_control.nref_par);
    if (abnormal_end != 0) fail("the cycle ended abnormally");
  }
  set_counters(state, true);
}
BENCHMARK(BM_LsqCycle_NaCl)->Unit(benchmark::kMillisecond);

// ---- the PbSO4-size model ----

// The code of refined parameter n (multiplier 1), or 0 when n is 0 or above
// the number refined.
double code(int n, int refined) { return n > 0 && n <= refined ? 10.0 * n + 1.0 : 0.0; }

// The control file of the model: perturbed false gives the true values.
std::string pbso4_control_file(int refined, bool perturbed) {
  const double cell_f = perturbed ? 1.003 : 1.0, b_f = perturbed ? 1.3 : 1.0, scale_f = perturbed ? 1.5 : 1.0;
  const double uvw_f = perturbed ? 2.0 : 1.0, dxyz = perturbed ? 0.003 : 0.0;
  auto c = [&](int n) { return code(n, refined); };
  std::string t;
  t += "PbSO4, generated X-ray pattern\n";
  t += "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)\n";
  t += "W_PAT   1.000\n";
  t += "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n";
  t += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  t += "   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n";
  t += "!\n!File names of data(patterns) files\npbso4.dat\n!\n";
  t += "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n";
  t += "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
  t += "   0   0   1   0   4   0   0   0   0   0   0  !-> Patt#: 1\n!\n";
  t += "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n";
  t += " 1.540560 1.544390  0.50000   70.000  8.0000  0.8000  0.0000   50.00    0.0000  0.0000\n!\n";
  t += "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10  1.00  1.00  1.00  1.00\n";
  t += "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1\n";
  t += "    10.0000   0.023000    79.0000   0.000   0.000\n";
  t += "! Excluded regions (LowT  HighT) for Pattern#  1\n        0.00       10.00\n!\n!\n";
  t += fmt("%8d    !Number of refined parameters\n!\n", refined);
  t += "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n";
  t += fmt("%9.5f%7.1f%9.5f%7.1f%9.5f%7.1f 0.000000    0.00   0\n", perturbed ? 0.02 : 0.0, c(5), 0.0, c(29), 0.0,
           c(30));
  t += "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n";
  t += fmt("%12.3f%12.3f%12.3f%12.3f%12.3f%12.3f\n", perturbed ? 120.0 : 100.0, 10.0, 0.0, 0.0, 0.0, 0.0);
  t += fmt("%12.2f%12.2f%12.2f%12.2f%12.2f%12.2f\n", c(2), c(3), c(4), c(31), c(32), c(33));
  t += "!-------------------------------------------------------------------------------\n";
  t += "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n";
  t += "!-------------------------------------------------------------------------------\nPbSO4\n!\n";
  t += "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   5   0   0   0   0   0   0          0.0000   0   0\n";
  t += "!Contributions (0/1) of this phase to the  1 patterns\n 1\n";
  t += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n   0   5    0      0      0\n";
  t += "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n";
  t += "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n!\n";
  t += "P n m a                  <--Space group symbol\n";
  t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
  for (int a = 0; a < 5; ++a) {
    const Site& s = pbso4_sites[a];
    const int xyz = 18 + 2 * a;  // x, z (and y of the general site) of the site
    const double dy = s.special ? 0.0 : dxyz;
    t += fmt("%-7s%-5s%10.5f%9.5f%9.5f%9.5f%10.5f   0   0   0    0\n", s.label, s.type, s.x + dxyz, s.y + dy,
             s.z - dxyz, s.b * b_f, s.occ);
    t += fmt("%24.2f%9.2f%9.2f%9.2f%11.2f\n", c(xyz), s.special ? 0.0 : c(xyz + 1), c(s.special ? xyz + 1 : xyz + 2),
             c(13 + a), a == 0 ? 0.0 : c(33 + a));
  }
  t += "!-------> Profile Parameters for Pattern #  1\n";
  t += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
  t += fmt("%8.4f%14.5f   0.00000   0.00000   0.00000   0.00000       0\n", 0.01 * scale_f, perturbed ? 0.40 : 0.50);
  t += fmt("%12.5f%10.3f     0.000     0.000     0.000     0.000\n", c(1), c(9));
  t += "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
  t += fmt("%11.6f%11.6f%11.6f%11.6f   0.000000   0.000000   0.000000    0\n", 0.02 * uvw_f, -0.01 * uvw_f,
           0.005 * uvw_f, perturbed ? 0.002 : 0.0);
  t += fmt("%11.3f%11.3f%11.3f%11.3f      0.000      0.000      0.000\n", c(6), c(7), c(8), c(38));
  t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
  t += fmt("%11.6f%11.6f%11.6f  90.000000  90.000000  90.000000\n", 8.482 * cell_f, 5.398 * cell_f, 6.959 * cell_f);
  t += fmt("%11.5f%11.5f%11.5f    0.00000    0.00000    0.00000\n", c(10), c(11), c(12));
  t += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4\n";
  t += "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n";
  t += fmt("     0.00     0.00%9.2f%9.2f     0.00     0.00\n", c(39), c(40));
  t += "! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       1\n";
  return t;
}

// The data file: the profile the program computes at the true values (the
// first cycle's calculated pattern over flat counts).
void make_pbso4_data() {
  const int npts = 3001;
  std::string flat = "PbSO4, flat counts\n  10.0000  0.0230  79.0000\n";
  for (int i = 1; i <= npts; ++i) flat += fmt("%8d", 100) + (i % 10 == 0 || i == npts ? "\n" : "");
  write_text("pbso4.dat", flat);
  write_text("pbso4.pcr", pbso4_control_file(17, false));
  set_up_run("pbso4");
  run_control.ncy = 1;
  std::int32_t abnormal_end = 0;
  lsq_cycles(abnormal_end, run_control.nref_par);
  if (abnormal_end != 0) fail("the PbSO4 pattern could not be calculated");
  std::string data = "PbSO4, calculated X-ray pattern\n  10.0000  0.0230  79.0000\n";
  double highest = 0.0;
  for (int i = 1; i <= npts; ++i) {
    const double v = static_cast<double>(yc(i, 1)) + static_cast<double>(bk(i, 1));
    highest = std::max(highest, v);
    data += fmt("%8d", static_cast<int>(v + 0.5)) + (i % 10 == 0 || i == npts ? "\n" : "");
  }
  // A pattern without peaks well above the background would time nothing
  // of interest.
  if (highest < 1000.0) fail("the calculated PbSO4 pattern has no peaks");
  rt::close_all_units();
  write_text("pbso4.dat", data);
}

void BM_RunSetUp_PbSO4(benchmark::State& state) {
  Scratch scratch("tessaro_bench");
  make_pbso4_data();
  write_text("pbso4.pcr", pbso4_control_file(static_cast<int>(state.range(0)), true));
  for (auto _ : state) set_up_run("pbso4");
  set_counters(state, false);
}
BENCHMARK(BM_RunSetUp_PbSO4)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_LsqCycle_PbSO4(benchmark::State& state) {
  Scratch scratch("tessaro_bench");
  make_pbso4_data();
  const std::string pcr = pbso4_control_file(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    state.PauseTiming();
    write_text("pbso4.pcr", pcr);
    set_up_run("pbso4");
    run_control.ncy = 1;
    std::int32_t abnormal_end = 0;
    state.ResumeTiming();
    lsq_cycles(abnormal_end, run_control.nref_par);
    if (abnormal_end != 0) fail("the cycle ended abnormally");
  }
  set_counters(state, true);
}
BENCHMARK(BM_LsqCycle_PbSO4)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
