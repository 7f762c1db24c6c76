// The phases of one least-squares cycle, timed apart inside a real cycle:
// the ordering of the reflections into point windows, the background of the
// cycle, the reflection quantities (position, widths, structure factor,
// corrections and derivative row of every reflection), the profile sums (the
// profile and its derivatives at every point, with the point's terms of the
// normal equations), the residual sums, the solution (Chi2, symmetrisation,
// inversion, scaling and damping) and the shifts (parameter update with the
// listing of the cycle). Each phase is timed through the hook the cycle
// driver calls it by: a wrapper around the installed routine adds up the
// time spent in it.
//
// Five jobs: the bundled NaCl example (examples/nacl: 5001 points, 9 refined
// parameters); a generated PbSO4 job of two patterns, X-rays (2918 points,
// 10 to 80 degrees) and neutrons (2801 points, 10 to 150 degrees), refined
// together with 35 parameters (per pattern: scale, zero, two background
// terms, U V W and mixing; shared: cell, positions and B of the five sites),
// whose counts are the program's own profile at the "true" values, refined
// from perturbed values; and a real-size neutron job, "PbSO4 neutron, Npr 7,
// S_L = D_L = 0.0725": one constant-wavelength pattern (lambda 1.909 A, 2919
// points from 10 to 155.9 degrees in steps of 0.05), the Thompson-Cox-
// Hastings pseudo-Voigt with the axial-divergence asymmetry, 32 refined
// parameters (scale, zero, six background terms, cell, the 11 free
// coordinates and the 5 Biso of the sites, S_L and D_L under one codeword,
// U V W and Y). Its counts come from a generator that shares nothing with
// the program (bench/make_fcj_pattern.py over the recovery generator of
// tests/refinement/recovery), with Poisson noise, at the true values; every
// timed cycle starts from values a little off them, near the minimum. And
// the same model with laboratory X-rays, "PbSO4 Cu Ka1 + Ka2, Npr 7": the
// thread-count test's job (tests/refinement/run/fixtures/pbso4_x7*.pcr),
// Cu Ka1 and Ka2 at 1.54056 and 1.54439 A with the ratio 0.5, 6001 points
// from 10 to 160 degrees in steps of 0.025, the same 32 parameters, its
// counts from the same generator. And a large cell, "92 atoms, neutrons,
// Npr 7, 287 parameters" (write_fixture_job). And the neutron job without
// its asymmetry (S_L = D_L = 0), and the time-of-flight example as a P 1
// cell whose windows reach nearly MaxOVERL reflections (write_tof_cell).
//
// BM_CyclePhases times one whole cycle (the set-up of every iteration is
// outside the clock) and reports, in milliseconds per cycle, every phase as
// a counter, with the work counters: refined parameters, points,
// reflections, profile points x reflections inside the window of each point
// (the profile evaluations of a cycle), those evaluations per second of the
// cycle's time, and the cores the process may run on. Before its timed
// cycles each job runs one cycle outside the clock: the process's first
// cycle starts the worker threads and first touches the rooms the program
// keeps from cycle to cycle (on 15 threads some 17,000 page faults, against
// a hundred in a later cycle), which a run pays once, not in every cycle.
// With KLVR_CYCLE_BENCH_COLD set in the environment it does not (the
// instruction counts of lsq_cycles then take the timed cycles alone).
// BM_NormalMatrixInversion times the inversion alone on the normal matrix of
// the job's first cycle (a fresh copy for every inversion, the copy inside
// the clock: n^2 against n^3).
//
// The runs write their listings into a scratch folder of their own under
// the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/refinement_bench_support.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/normal_matrix.h"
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

// ---- the timed phases ----

using Clock = std::chrono::steady_clock;

enum Phase { order, background, quantities, sums, sweep, residuals, solution, shifts, n_phases };
constexpr const char* phase_names[n_phases] = {"order_ms", "background_ms", "quantities_ms", "sums_ms",
                                               "sweep_ms", "residuals_ms",  "solution_ms",   "shifts_ms"};

// The reflection quantities and the point sums run on every thread at
// once: each thread adds the time of its point sums to a sum of its own
// (listed here once, at its first call) and keeps the first start and the
// last end of its calls of each kind; after the cycle the sums are added
// (sums_ms: the point sums' time of all threads) and the spans joined
// (quantities_ms: from the first quantities call to the last, on the
// clock; sweep_ms: the same for the point sums, with the additions of their
// rows to the normal matrix between the runs of points).
struct Span {
  Clock::time_point first = Clock::time_point::max(), last = Clock::time_point::min();
  void add(Clock::time_point t0, Clock::time_point t1) {
    first = std::min(first, t0);
    last = std::max(last, t1);
  }
  double seconds() const { return last > first ? std::chrono::duration<double>(last - first).count() : 0.0; }
};
struct Thread_Seconds {
  double seconds = 0.0;
  Span quantities, sums;
};
std::mutex thread_sums_lock;
std::vector<Thread_Seconds*> thread_sums;
Thread_Seconds& own_sum_seconds() {
  thread_local Thread_Seconds* own = [] {
    auto* s = new Thread_Seconds;  // lives as long as the worker threads
    const std::lock_guard<std::mutex> lock(thread_sums_lock);
    thread_sums.push_back(s);
    return s;
  }();
  return *own;
}

struct Probe {
  double seconds[n_phases] = {};
  Clock::time_point last_residual_end{};
  bool residuals_done = false;
  Cycle_Hooks real{};
  // The normal matrix and vector of the cycle, as the solution receives them.
  rt::Array2<float> matrix;
  rt::Array1<float> vector;
  bool keep_matrix = false;
};
Probe probe;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void timed_order(int p, int m) {
  const auto t0 = Clock::now();
  probe.real.order_point_reflections(p, m);
  probe.seconds[order] += since(t0);
}
void timed_background(int p) {
  const auto t0 = Clock::now();
  probe.real.background_cycle(p);
  probe.seconds[background] += since(t0);
}
void timed_quantities(int r, int p, bool& g, bool& l) {
  const auto t0 = Clock::now();
  probe.real.reflection_quantities_cw(r, p, g, l);
  own_sum_seconds().quantities.add(t0, Clock::now());
}
void timed_sum(int& i, int p, float x) {
  const auto t0 = Clock::now();
  probe.real.profile_sum_cw(i, p, x);
  const auto t1 = Clock::now();
  Thread_Seconds& own = own_sum_seconds();
  own.seconds += std::chrono::duration<double>(t1 - t0).count();
  own.sums.add(t0, t1);
}
float timed_residuals(int p, int cycle, int mode) {
  if (probe.keep_matrix && mode == 0) {
    const int n = run_control.nref_par;
    probe.matrix = rt::Array2<float>(std::max(1, n), std::max(1, n));
    probe.vector = rt::Array1<float>(std::max(1, n));
    for (int j = 1; j <= n; ++j) {
      probe.vector(j) = vx(j);
      for (int i = 1; i <= n; ++i) probe.matrix(i, j) = rjac(std::min(i, j), std::max(i, j));
    }
  }
  const auto t0 = Clock::now();
  const float r = probe.real.pattern_residual_sums(p, cycle, mode);
  probe.seconds[residuals] += since(t0);
  probe.last_residual_end = Clock::now();
  probe.residuals_done = true;
  return r;
}
void timed_shifts(int cycle, int mode) {
  if (probe.residuals_done && mode == 0) probe.seconds[solution] += since(probe.last_residual_end);
  probe.residuals_done = false;
  const auto t0 = Clock::now();
  probe.real.apply_global_shifts(cycle, mode);
  if (mode == 0) probe.seconds[shifts] += since(t0);
}

// Puts the wrappers in front of the routines the set-up installed. Both jobs
// take the constant-wavelength routines (no optimised calculation mode).
void install_probe() {
  Cycle_Hooks& h = cycle_hooks;
  probe.real = h;
  if (h.order_point_reflections == nullptr || h.background_cycle == nullptr || h.reflection_quantities_cw == nullptr ||
      h.profile_sum_cw == nullptr || h.pattern_residual_sums == nullptr || h.apply_global_shifts == nullptr)
    fail("a routine of the cycle is not installed");
  h.order_point_reflections = timed_order;
  h.background_cycle = timed_background;
  h.reflection_quantities_cw = timed_quantities;
  declare_cw_quantities(timed_quantities);  // its times are kept per thread
  h.profile_sum_cw = timed_sum;
  h.pattern_residual_sums = timed_residuals;
  h.apply_global_shifts = timed_shifts;
}

// Takes the probe out and adds up the threads' sums.
void remove_probe() {
  cycle_hooks = probe.real;
  const std::lock_guard<std::mutex> lock(thread_sums_lock);
  Span q, w;
  for (const Thread_Seconds* s : thread_sums) {
    probe.seconds[sums] += s->seconds;
    q.add(s->quantities.first, s->quantities.last);
    w.add(s->sums.first, s->sums.last);
  }
  probe.seconds[quantities] += q.seconds();
  probe.seconds[sweep] += w.seconds();
}

// Clears the times and the kept matrix of the previous cycle.
void reset_probe(bool keep_matrix) {
  for (double& t : probe.seconds) t = 0.0;
  const std::lock_guard<std::mutex> lock(thread_sums_lock);
  for (Thread_Seconds* s : thread_sums) *s = Thread_Seconds{};
  probe.residuals_done = false;
  probe.keep_matrix = keep_matrix;
}

// One cycle of the prepared job; returns its time in seconds.
double one_cycle() {
  run_control.ncy = 1;
  std::int32_t abnormal_end = 0;
  const auto t0 = Clock::now();
  lsq_cycles(abnormal_end, run_control.nref_par);
  const double t = since(t0);
  if (abnormal_end != 0) fail("the cycle ended abnormally");
  return t;
}

// The reflections inside the window of point i of pattern p (0 for an
// excluded point or one no window reaches).
int window_reflections(int i, int p) {
  const int maxreflx = run_dimensions.maxreflx;
  const std::int32_t k = kr(i, p);
  if (k == maxreflx) return 0;
  const int first = k % maxreflx, last = (k / maxreflx) % maxreflx;
  return first != 0 && last >= first ? last - first + 1 : 0;
}

// Profile points x reflections inside the window of each point, all patterns.
double window_pairs() {
  double pairs = 0.0;
  for (int p = 1; p <= run_dimensions.npatt; ++p)
    for (int i = 1; i <= pattern_input.npts(p); ++i) pairs += window_reflections(i, p);
  return pairs;
}

// The cores this process may run on (what nproc prints).
int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void set_work_counters(benchmark::State& state, double seconds_per_cycle) {
  double points = 0.0, refl = 0.0;
  for (int p = 1; p <= run_dimensions.npatt; ++p) {
    points += pattern_input.npts(p);
    refl += reflection_phases.nrefl(1)(p);
  }
  state.counters["params"] = run_control.nref_par;
  state.counters["points"] = points;
  state.counters["reflections"] = refl;
  state.counters["points_x_refl"] = window_pairs();
  state.counters["evals_per_s"] = seconds_per_cycle > 0.0 ? window_pairs() / seconds_per_cycle : 0.0;
  state.counters["cores"] = usable_cores();
}

// ---- the jobs ----

// The code of refined parameter n (multiplier 1).
double code(int n) { return 10.0 * n + 1.0; }

struct Pattern_Model {
  const char* file;
  int job;
  double lambda1, lambda2, ratio, cthm, thmin, step, thmax, scale;
  int first_code;  // zero, two background terms, scale, mixing, U V W
};

const Pattern_Model pbso4_patterns[2] = {
    {"pbso4_x.dat", 0, 1.540560, 1.544390, 0.5, 0.8, 10.0, 0.024, 80.0, 0.01, 1},
    {"pbso4_n.dat", 1, 1.909000, 1.909000, 0.0, 0.0, 10.0, 0.050, 150.0, 2.0, 12},
};
constexpr int pbso4_cell_code = 9;   // a, b, c: 9, 10, 11, shared
constexpr int pbso4_atom_code = 20;  // 20 .. 35
constexpr int pbso4_refined = 35;

// The atom lines of the five sites with their codes from first_code on (x,
// y off 4c, z, B of each site in turn): positions moved by dxyz (y on 4c
// stays), B times b_f.
std::string pbso4_atom_lines(int first_code, double dxyz, double b_f) {
  std::string t = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
  int next = first_code;
  for (const Site& s : pbso4_sites) {
    const double dy = s.special ? 0.0 : dxyz;
    t += fmt("%-7s%-5s%10.5f%9.5f%9.5f%9.5f%10.5f   0   0   0    0\n", s.label, s.type, s.x + dxyz, s.y + dy,
             s.z - dxyz, s.b * b_f, s.occ);
    const double cx = code(next++), cy = s.special ? 0.0 : code(next++), cz = code(next++), cb = code(next++);
    t += fmt("%24.2f%9.2f%9.2f%9.2f%11.2f\n", cx, cy, cz, cb, 0.0);
  }
  return t;
}

int points_of(const Pattern_Model& m) { return static_cast<int>((m.thmax - m.thmin) / m.step + 0.5) + 1; }

// The control file of the job: perturbed false gives the true values.
std::string pbso4_control_file(bool perturbed) {
  const double cell_f = perturbed ? 1.002 : 1.0, b_f = perturbed ? 1.3 : 1.0, scale_f = perturbed ? 1.3 : 1.0;
  const double uvw_f = perturbed ? 1.5 : 1.0, dxyz = perturbed ? 0.002 : 0.0;
  const auto& pp = pbso4_patterns;
  std::string t;
  t += "PbSO4, generated X-ray and neutron patterns\n";
  t += "NPATT      2       1 1 <- Flags for patterns (1:refined, 0: excluded)\n";
  t += "W_PAT   1.000 1.000\n";
  t += "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n";
  t += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  for (int p = 0; p < 2; ++p)
    t += fmt("%4d   5   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: %d\n", pp[p].job, p + 1);
  t += "!\n!File names of data(patterns) files\n";
  for (const auto& m : pp) t += std::string(m.file) + "\n";
  t += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   0   0   0   0   0\n";
  t += "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n";
  for (int p = 0; p < 2; ++p) t += fmt("   0   0   1   0   0   0   0   0   0   0   0  !-> Patt#: %d\n", p + 1);
  t += "!\n";
  for (int p = 0; p < 2; ++p) {
    t += fmt("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# %d\n",
             p + 1);
    t += fmt("%9.6f%9.6f%9.5f   70.000  8.0000%8.4f  0.0000   50.00    0.0000  0.0000\n", pp[p].lambda1, pp[p].lambda2,
             pp[p].ratio, pp[p].cthm);
  }
  t += "!\n!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10  1.00  1.00  1.00  1.00\n";
  for (int p = 0; p < 2; ++p) {
    t += fmt("!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: %d\n", p + 1);
    t += fmt("%11.4f%11.6f%11.4f   0.000   0.000\n", pp[p].thmin, pp[p].step, pp[p].thmax);
  }
  t += "!\n!\n";
  t += fmt("%8d    !Number of refined parameters\n!\n", pbso4_refined);
  for (int p = 0; p < 2; ++p) {
    const int c0 = pp[p].first_code;
    t += fmt("!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# %d\n", p + 1);
    t += fmt("%9.5f%7.1f  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n", perturbed ? 0.02 : 0.0, code(c0));
    t += fmt("!   Background coefficients/codes  for Pattern#  %d  (Polynomial of 6th degree)\n", p + 1);
    t += fmt("%12.3f%12.3f       0.000       0.000       0.000       0.000\n", perturbed ? 120.0 : 100.0, 10.0);
    t += fmt("%12.2f%12.2f        0.00        0.00        0.00        0.00\n", code(c0 + 1), code(c0 + 2));
  }
  t += pbso4_phase_heading(2);
  for (int p = 0; p < 2; ++p) {
    t += fmt("!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  %d\n   0   5 %4d      0      0\n", p + 1, pp[p].job);
    t += fmt("! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  %d\n", p + 1);
    t += "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
  }
  t += "!\nP n m a                  <--Space group symbol\n";
  t += pbso4_atom_lines(pbso4_atom_code, dxyz, b_f);
  for (int p = 0; p < 2; ++p) {
    const int c0 = pp[p].first_code;
    t += fmt("!-------> Profile Parameters for Pattern #  %d\n", p + 1);
    t += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
    t += fmt("%10.5f%12.5f   0.00000   0.00000   0.00000   0.00000       0\n", pp[p].scale * scale_f,
             perturbed ? 0.40 : 0.50);
    t += fmt("%12.5f%10.3f     0.000     0.000     0.000     0.000\n", code(c0 + 3), code(c0 + 4));
    t += "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
    t += fmt("%11.6f%11.6f%11.6f   0.000000   0.000000   0.000000   0.000000    0\n", 0.02 * uvw_f, -0.01 * uvw_f,
             0.005 * uvw_f);
    t += fmt("%11.3f%11.3f%11.3f      0.000      0.000      0.000      0.000\n", code(c0 + 5), code(c0 + 6),
             code(c0 + 7));
    t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    t += fmt("%11.6f%11.6f%11.6f  90.000000  90.000000  90.000000\n", 8.482 * cell_f, 5.398 * cell_f, 6.959 * cell_f);
    t += fmt("%11.5f%11.5f%11.5f    0.00000    0.00000    0.00000\n", code(pbso4_cell_code), code(pbso4_cell_code + 1),
             code(pbso4_cell_code + 2));
    t += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4\n";
    t += "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n";
    t += "     0.00     0.00     0.00     0.00     0.00     0.00\n";
  }
  t += "! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       1\n";
  t += "!  2Th1/TOF1    2Th2/TOF2  Pattern # 2\n       0.000       0.000       2\n";
  return t;
}

std::string data_file(const Pattern_Model& m, const char* title, int p, bool flat) {
  const int npts = points_of(m);
  std::string t = fmt("%s\n%9.4f%8.4f%10.4f\n", title, m.thmin, m.step, m.thmax);
  for (int i = 1; i <= npts; ++i) {
    const double v = flat ? 100.0 : static_cast<double>(yc(i, p)) + static_cast<double>(bk(i, p));
    t += fmt("%8d", static_cast<int>(v + 0.5)) + (i % 10 == 0 || i == npts ? "\n" : "");
  }
  return t;
}

// The data files: the profiles the program computes at the true values.
void write_pbso4() {
  for (int p = 0; p < 2; ++p) write_text(pbso4_patterns[p].file, data_file(pbso4_patterns[p], "flat", p + 1, true));
  write_text("pbso4.pcr", pbso4_control_file(false));
  set_up_run("pbso4");
  for (int p = 1; p <= 2; ++p)
    if (pattern_input.npts(p) != points_of(pbso4_patterns[p - 1]))
      fail("the PbSO4 patterns do not have the expected points");
  one_cycle();
  for (int p = 1; p <= 2; ++p) {
    double highest = 0.0;
    for (int i = 1; i <= pattern_input.npts(p); ++i) highest = std::max(highest, static_cast<double>(yc(i, p)));
    // A pattern without peaks well above the background would time nothing
    // of interest.
    if (highest < 1000.0) fail("a calculated PbSO4 pattern has no peaks");
  }
  const std::string x = data_file(pbso4_patterns[0], "PbSO4, calculated X-ray pattern", 1, false);
  const std::string n = data_file(pbso4_patterns[1], "PbSO4, calculated neutron pattern", 2, false);
  rt::close_all_units();
  write_text(pbso4_patterns[0].file, x);
  write_text(pbso4_patterns[1].file, n);
  write_text("pbso4.pcr", pbso4_control_file(true));
}

// ---- the real-size neutron job ----

// The values of the neutron job: the true ones, which the data are generated
// at, and the start of the timed cycles, a little off them.
struct Neutron_Values {
  double scale, zero, background[6], cell_f, dxyz, b_f, s_l, uvw[3], y;
};
const Neutron_Values npr7_true = {
    6.0, 0.0, {200.0, 30.0, -20.0, 10.0, -4.0, 2.0}, 1.0, 0.0, 1.0, 0.0725, {0.14, -0.42, 0.39}, 0.09};
const Neutron_Values npr7_start = {
    6.12, 0.01, {202.0, 30.3, -20.2, 10.1, -4.04, 2.02}, 1.0002, 0.0005, 1.05, 0.075, {0.147, -0.441, 0.4095}, 0.099};
constexpr double npr7_cell[3] = {8.473, 5.393, 6.954};
constexpr int npr7_points = 2919;
constexpr int npr7_refined = 32;
// Codes: zero 1, background 2 .. 7, scale 8, cell 9 .. 11, the sites 12 ..
// 27, S_L and D_L both 28, U V W 29 .. 31, Y 32.
constexpr int npr7_atom_code = 12;

// axial false: the same job without the axial-divergence asymmetry (S_L =
// D_L = 0, not refined: 31 parameters, U V W and Y coded 28 to 31).
std::string npr7_control_file(const Neutron_Values& v, bool axial = true) {
  const int shape_code = axial ? 29 : 28;  // U, then V, W and Y
  std::string t;
  t += "PbSO4, neutrons, Thompson-Cox-Hastings pseudo-Voigt with axial divergence\n";
  t += "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)\nW_PAT   1.000\n";
  t += "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n";
  t += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  t += "   1   7   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n";
  t += "!\n!File names of data(patterns) files\npbso4_n7.dat\n";
  t += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   0   0   0   0   0\n";
  t += "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   0   0   0   0   0   0   0  !-> Patt#: 1\n";
  t += "!\n! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n";
  t += " 1.909000 1.909000  0.00000   70.000  8.0000  0.0000  0.0000  160.00    0.0000  0.0000\n";
  t += "!\n!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10  1.00  1.00  1.00  1.00\n";
  t += "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1\n";
  t += "    10.0000   0.050000   155.9000   0.000   0.000\n!\n!\n";
  t += fmt("%8d    !Number of refined parameters\n!\n", axial ? npr7_refined : npr7_refined - 1);
  t += "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n";
  t += fmt("%9.5f%7.1f  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n", v.zero, code(1));
  t += "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n";
  for (double b : v.background) t += fmt("%12.3f", b);
  t += "\n";
  for (int j = 0; j < 6; ++j) t += fmt("%12.2f", code(2 + j));
  t += "\n" + pbso4_phase_heading(1);
  t += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n   0   7    1      0      0\n";
  t += "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n";
  t += "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
  t += "!\nP n m a                  <--Space group symbol\n";
  t += pbso4_atom_lines(npr7_atom_code, v.dxyz, v.b_f);
  t += "!-------> Profile Parameters for Pattern #  1\n";
  t += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
  t += fmt("%10.5f     0.00000   0.00000   0.00000   0.00000   0.00000       0\n", v.scale);
  t += fmt("%12.5f     0.000     0.000     0.000     0.000     0.000\n", code(8));
  t += "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n";
  t += fmt("%11.6f%11.6f%11.6f   0.000000%11.6f   0.000000   0.000000    0\n", v.uvw[0], v.uvw[1], v.uvw[2], v.y);
  t += fmt("%11.3f%11.3f%11.3f      0.000%11.3f      0.000      0.000\n", code(shape_code), code(shape_code + 1),
           code(shape_code + 2), code(shape_code + 3));
  t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
  t += fmt("%11.6f%11.6f%11.6f  90.000000  90.000000  90.000000\n", npr7_cell[0] * v.cell_f, npr7_cell[1] * v.cell_f,
           npr7_cell[2] * v.cell_f);
  t += fmt("%11.5f%11.5f%11.5f    0.00000    0.00000    0.00000\n", code(9), code(10), code(11));
  t += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n";
  const double s_l = axial ? v.s_l : 0.0, s_l_code = axial ? code(28) : 0.0;
  t += fmt("  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000%9.5f%9.5f\n", s_l, s_l);
  t += fmt("     0.00     0.00     0.00     0.00     0.00     0.00%9.2f%9.2f\n", s_l_code, s_l_code);
  t += "! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       1\n";
  return t;
}

// The data: the generator's Poisson counts (a fixed seed) of the model at the
// true values; then the control file of the start.
void write_pbso4_neutron(bool axial = true) {
  write_text("pbso4_n7_true.pcr", npr7_control_file(npr7_true));
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR +
                              "/bench/make_fcj_pattern.py pbso4_n7_true.pcr pbso4_n7.dat --seed 7 > generator.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s", read_text("generator.log").c_str());
    fail("the generator of the PbSO4 neutron pattern failed");
  }
  write_text("pbso4_n7.pcr", npr7_control_file(npr7_start, axial));
  set_up_run("pbso4_n7");
  if (pattern_input.npts(1) != npr7_points || run_control.nref_par != (axial ? npr7_refined : npr7_refined - 1))
    fail("the PbSO4 neutron job does not have the expected points and parameters");
  rt::close_all_units();
}

// ---- the time-of-flight job ----

// PbSO4 in one time-of-flight bank of the joint job's size: 6826 points
// from 4000 to 31300 us in steps of 4 (d from 0.67 to 5.2 A), the
// back-to-back exponentials convoluted with the pseudo-Voigt (Npr 9), with
// the Lorentzian width Gam-1 = 3 or without a Lorentzian part; 24 refined
// parameters with it (scale, two background terms, cell, the 16 free
// coordinates and B, Sig-1, Gam-1), 23 without. Its counts are the
// program's own profile at the true values, refined from perturbed ones.
// The rise, decay and widths are those of a refined backscattering bank:
// alpha = 0.46/d, beta = 0.035 + 0.9/d^4, sigma^2 = 1 + 65 d^2 + 2 d^4, so
// that the arguments of exp(z)E1(z) reach what such a bank's do: Im p =
// alpha H/2 from 4.8 to 6 on every reflection, Im q = beta H/2 from 1.6 to
// 32 (the fast decay of the short d-spacings), Re p from -106 to 125, Re q
// from -523 to 533.
constexpr int tof_points = 6826;

std::string tof_control_file(bool perturbed, bool lorentz) {
  const double cell_f = perturbed ? 1.0005 : 1.0, b_f = perturbed ? 1.2 : 1.0, scale_f = perturbed ? 1.1 : 1.0;
  const double dxyz = perturbed ? 0.001 : 0.0, sig_f = perturbed ? 1.2 : 1.0;
  const int refined = lorentz ? 24 : 23;
  std::string t;
  t += "PbSO4, generated time-of-flight pattern\n";
  t += "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)\nW_PAT   1.000\n";
  t += "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n";
  t += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  t += "  -1   9   0   0   0   0   0   0   0   0   1   0   0   0  !-> Patt#: 1\n";
  t += "!\n!File names of data(patterns) files\npbso4_tof.dat\n";
  t += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   0   0   0   0   0\n";
  t += "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   0   0   0   0   0   0   0  !-> Patt#: 1\n";
  t += "!\n!  Bkpos        Wdt    Iabscor for Pattern#  1\n   10000.000    8.00     1\n";
  t += "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10  1.00  1.00  1.00  1.00\n";
  t += "!    TOF-min      <Step>       TOF-max  -> Patt#: 1\n   4000.0000      4.0000  31300.0000\n!\n!\n";
  t += fmt("%8d    !Number of refined parameters\n!\n", refined);
  t += "!    Zero    Code      Dtt1    Code      Dtt2    Code   2ThetaBank  -> Patt# 1\n";
  t += "     5.000    0.00  6000.000    0.00    -2.000    0.00   145.000    0.00   0\n";
  t += "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n";
  t += fmt("%12.3f     -40.000      20.000       0.000       0.000       0.000\n", perturbed ? 145.0 : 140.0);
  t += fmt("%12.2f%12.2f        0.00        0.00        0.00        0.00\n", code(2), code(3));
  t += pbso4_phase_heading(1);
  t += "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n   0   9    0      0      0\n";
  t += "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n";
  t += "  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n";
  t += "!\nP n m a                  <--Space group symbol\n";
  t += pbso4_atom_lines(7, dxyz, b_f);
  t += "!-------> Profile Parameters for Pattern #  1\n";
  t += "!  Scale       Extinc      Bov     Str1     Str2     Str3    Strain-Model\n";
  t += fmt("%10.4f       0.0000   0.0000   0.0000   0.0000   0.0000       0\n", 300.0 * scale_f);
  t += fmt("%12.5f     0.00     0.00     0.00     0.00     0.00\n", code(1));
  t += "!     Sig-2      Sig-1      Sig-0        Xt         Yt         Z1      Z0      Size-Model\n";
  t += fmt("      2.000%11.3f      1.000      0.000      0.000      0.300      0.000   0\n", 65.0 * sig_f);
  t += fmt("       0.00%11.2f       0.00       0.00       0.00       0.00       0.00\n", code(23));
  t += "!    Gam-2     Gam-1     Gam-0     LStr       LSiz\n";
  if (lorentz) {
    t += fmt("     0.000%10.3f     0.000     0.000     0.000\n", perturbed ? 3.3 : 3.0);
    t += fmt("      0.00%10.2f      0.00      0.00      0.00\n", code(24));
  } else {
    t += "     0.000     0.000     0.000     0.000     0.000\n";
    t += "      0.00      0.00      0.00      0.00      0.00\n";
  }
  t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
  t += fmt("%11.6f%11.6f%11.6f  90.000000  90.000000  90.000000\n", 8.482 * cell_f, 5.398 * cell_f, 6.959 * cell_f);
  t += fmt("%11.5f%11.5f%11.5f    0.00000    0.00000    0.00000\n", code(4), code(5), code(6));
  t += "!      Pref1      Pref2        alph0       beta0       alph1       beta1\n";
  t += "    0.000000    0.000000    0.000000    0.035000    0.460000    0.900000\n";
  t += "        0.00        0.00        0.00        0.00        0.00        0.00\n";
  t += "!Absorption correction parameters\n   0.00000    0.00   0.00000    0.00            ABS: ABSCOR1  ABSCOR2\n";
  t += "! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n       0.000       0.000       1\n";
  return t;
}

// The data file: flat counts of 100, or the calculated profile.
std::string tof_data_file(const char* title, bool flat) {
  std::string t = fmt("%s\n%10.4f%10.4f%11.4f\n", title, 4000.0, 4.0, 31300.0);
  for (int i = 1; i <= tof_points; ++i) {
    const double v = flat ? 100.0 : static_cast<double>(yc(i, 1)) + static_cast<double>(bk(i, 1));
    t += fmt("%8d", static_cast<int>(v + 0.5)) + (i % 10 == 0 || i == tof_points ? "\n" : "");
  }
  return t;
}

// The data: the profile the program computes at the true values.
void write_pbso4_tof(bool lorentz) {
  write_text("pbso4_tof.dat", tof_data_file("flat", true));
  write_text("pbso4_tof.pcr", tof_control_file(false, lorentz));
  set_up_run("pbso4_tof");
  if (pattern_input.npts(1) != tof_points) fail("the time-of-flight pattern does not have the expected points");
  one_cycle();
  double highest = 0.0;
  for (int i = 1; i <= pattern_input.npts(1); ++i) highest = std::max(highest, static_cast<double>(yc(i, 1)));
  if (highest < 1000.0) fail("the calculated time-of-flight pattern has no peaks");
  const std::string d = tof_data_file("PbSO4, calculated time-of-flight pattern", false);
  rt::close_all_units();
  write_text("pbso4_tof.dat", d);
  write_text("pbso4_tof.pcr", tof_control_file(true, lorentz));
}

// ---- single patterns of large cells, fine steps, many atoms ----

// P 1 neutron jobs of one pattern (pseudo-Voigt, 1.5 A, 10 to 150 degrees)
// from bench/make_p1_job.py: the cell's edge sets the reflections, the
// atoms (with or without refined coordinates) the structure factors, the
// points the sweep, the refined parameters the normal matrix. The counts
// are the program's own profile of the model.
struct P1_Job {
  const char* code;
  const char* arguments;
  int points, refined;
};
const P1_Job p1_jobs[] = {
    {"p1_atoms", "--atoms 500 --edge 14.04 --points 8001", 8001, 15},
    {"p1_cell", "--atoms 20 --edge 19.05 --points 7201", 7201, 15},
    {"p1_phases", "--atoms 10 --edge 8.39 --points 4501 --phases 8", 4501, 15},
    {"p1_points", "--atoms 10 --edge 9.84 --points 500001 --coordinates 10", 500001, 45},
    {"p1_params", "--atoms 500 --edge 14.04 --points 8001 --coordinates 495", 8001, 1500},
};

void write_p1_job(const P1_Job& j) {
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/make_p1_job.py " + j.code +
                              " " + j.arguments + " > generator.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s", read_text("generator.log").c_str());
    fail("the generator of the P 1 job failed");
  }
  const std::string pcr = read_text(std::string(j.code) + ".pcr");
  set_up_run(j.code);
  if (pattern_input.npts(1) != j.points || run_control.nref_par != j.refined)
    fail("the P 1 job does not have the expected points and parameters");
  // The counts: the program's own profile of the model, from one cycle on
  // the generator's flat counts (the timed cycles start near the minimum).
  one_cycle();
  const int n = pattern_input.npts(1);
  std::string t = fmt("P 1 job, calculated counts\n%9.4f%9.6f%10.4f\n", static_cast<double>(txv(1, 1)),
                      static_cast<double>(txv(2, 1) - txv(1, 1)), static_cast<double>(txv(n, 1)));
  for (int i = 1; i <= n; ++i) {
    const double v = static_cast<double>(yc(i, 1)) + static_cast<double>(bk(i, 1));
    t += fmt("%8d", static_cast<int>(std::max(v, 1.0) + 0.5)) + (i % 10 == 0 || i == n ? "\n" : "");
  }
  rt::close_all_units();
  write_text(std::string(j.code) + ".dat", t);
  write_text(std::string(j.code) + ".pcr", pcr);
}

// ---- a pattern whose windows reach nearly the ring's reflections ----

// The time-of-flight example as a P 1 cell (tests/refinement/run/fixtures/
// caf2_p1_tof.pcr: a = 13.46 A, 12 atoms, Wdt 4, 27,929 reflections, scale
// and background refined) on the example's counts, with MaxOVERL the least
// the job runs with (the most reflections of one point's window, 11,492:
// what the refusal of a smaller value names) and MaxPARAM 500, MaxREFLX
// 40,000.
int most_reflections_of_a_point() {
  int most = 0;
  for (int i = 1; i <= pattern_input.npts(1); ++i) most = std::max(most, window_reflections(i, 1));
  return most;
}

void write_tof_cell() {
  write_text("caf2p1.pcr", read_text(std::string(KLVR_SOURCE_DIR) + "/tests/refinement/run/fixtures/caf2_p1_tof.pcr"));
  write_text("caf2_tof.dat", read_text(std::string(KLVR_SOURCE_DIR) + "/examples/tof/caf2_tof.dat"));
  const auto dimensions = [](int ring) {
    write_text("tessaro.dim", fmt("MaxPOINT = 70000 !\nMaxREFLX = 40000 !\nMaxPARAM = 500 !\nMaxOVERL = %d !\n", ring));
  };
  dimensions(40000);
  set_up_run("caf2p1");
  one_cycle();  // the windows of the cycle
  const int least = most_reflections_of_a_point();
  if (least < 11000) fail("the time-of-flight cell's windows are not as expected");
  rt::close_all_units();
  dimensions(least);
  write_text("caf2p1.pcr", read_text(std::string(KLVR_SOURCE_DIR) + "/tests/refinement/run/fixtures/caf2_p1_tof.pcr"));
}

// The job's files in the scratch folder; returns its code.
std::string write_job(int job) {
  if (job >= 7 && job < 7 + static_cast<int>(std::size(p1_jobs))) {
    write_p1_job(p1_jobs[job - 7]);
    return p1_jobs[job - 7].code;
  }
  switch (job) {
    case 0: copy_example(); return "nacl";
    case 1: write_pbso4(); return "pbso4";
    case 2: write_pbso4_neutron(); return "pbso4_n7";
    case 3: write_fixture_job("pbso4_x7", 6001, 32); return "pbso4_x7";
    case 5: write_pbso4_tof(true); return "pbso4_tof";
    case 6: write_pbso4_tof(false); return "pbso4_tof";
    case 12: write_tof_cell(); return "caf2p1";
    case 13: write_pbso4_neutron(false); return "pbso4_n7";
    default: write_fixture_job("c92_n7", 2921, 287); return "c92_n7";
  }
}

const char* job_name(int job) {
  constexpr const char* names[] = {"nacl", "pbso4_xn", "PbSO4 neutron, Npr 7, S_L = D_L = 0.0725",
                                   "PbSO4 Cu Ka1 + Ka2, Npr 7, S_L = D_L = 0.026", "92 atoms, neutrons, Npr 7, 287 parameters",
                                   "PbSO4 time of flight, Npr 9, Gam-1 = 3", "PbSO4 time of flight, Npr 9, no Lorentzian",
                                   "P 1, 500 atoms, 13,000 reflections, 8,001 points, 15 parameters",
                                   "P 1, 33,000 reflections, 7,201 points, 15 parameters",
                                   "P 1, 8 phases, 26,000 reflections, 4,501 points",
                                   "P 1, 500,001 points, 4,600 reflections, 45 parameters (30 coordinates)",
                                   "P 1, 500 atoms, 1,500 parameters, 13,000 reflections",
                                   "time of flight, P 1, 27,929 reflections, MaxOVERL 11,492 (its least)",
                                   "PbSO4 neutron, Npr 7, S_L = D_L = 0 (no axial divergence)"};
  return names[job];
}

// threads: the engine's thread count for the run (0: the environment's,
// every core unless OMP_NUM_THREADS says otherwise).
void time_cycle_phases(benchmark::State& state, int job, int threads = 0) {
  rt::set_worker_count(threads);
  struct Restore {
    ~Restore() { rt::set_worker_count(0); }
  } restore;
  Scratch scratch("tessaro_cycle_bench");
  const std::string code = write_job(job);
  const std::string pcr = read_text(code + ".pcr");
  if (std::getenv("KLVR_CYCLE_BENCH_COLD") == nullptr) {
    set_up_run(code);
    one_cycle();
    write_text(code + ".pcr", pcr);
  }
  double total[n_phases] = {}, cycles = 0.0, cpu = 0.0;
  for (auto _ : state) {
    write_text(code + ".pcr", pcr);  // the listing of the shifts may rewrite it
    set_up_run(code);
    install_probe();
    reset_probe(false);
    const double c0 = rt::cpu_time_dp();
    const double t = one_cycle();
    cpu += rt::cpu_time_dp() - c0;
    remove_probe();
    state.SetIterationTime(t);
    cycles += t;
    for (int k = 0; k < n_phases; ++k) total[k] += probe.seconds[k];
  }
  const double n = std::max(1.0, static_cast<double>(state.iterations()));
  for (int k = 0; k < n_phases; ++k) state.counters[phase_names[k]] = 1e3 * total[k] / n;
  set_work_counters(state, cycles / n);
  state.counters["threads"] = rt::worker_count();
  // The processor time of a cycle (every thread's) in milliseconds.
  state.counters["cpu_ms"] = 1e3 * cpu / n;
  // Against the same job's cycle on one thread, when it ran before.
  static std::map<int, double> one_thread;
  if (rt::worker_count() == 1) one_thread[job] = cycles / n;
  if (one_thread.count(job) != 0 && cycles > 0.0) state.counters["speed_up"] = one_thread[job] / (cycles / n);
  state.SetLabel(job_name(job));
}

void BM_CyclePhases(benchmark::State& state) { time_cycle_phases(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_CyclePhases)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The real-size jobs under names of their own, each on one thread (/1) and
// on the environment's thread count (/0: every core, or OMP_NUM_THREADS).
// The neutron job (filter PbSO4NeutronNpr7).
void BM_CyclePbSO4NeutronNpr7(benchmark::State& state) {
  time_cycle_phases(state, 2, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CyclePbSO4NeutronNpr7)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The neutron job without the axial-divergence asymmetry, on the same
// counts (filter PbSO4NeutronNoAxial).
void BM_CyclePbSO4NeutronNoAxial(benchmark::State& state) {
  time_cycle_phases(state, 13, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CyclePbSO4NeutronNoAxial)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The X-ray job (filter PbSO4XrayNpr7): Cu Ka1 + Ka2, 6001 points from 10
// to 160 degrees in steps of 0.025, 32 refined parameters.
void BM_CyclePbSO4XrayNpr7(benchmark::State& state) { time_cycle_phases(state, 3, static_cast<int>(state.range(0))); }
BENCHMARK(BM_CyclePbSO4XrayNpr7)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The 92-atom neutron job (filter 92Atoms).
void BM_Cycle92Atoms(benchmark::State& state) { time_cycle_phases(state, 4, static_cast<int>(state.range(0))); }
BENCHMARK(BM_Cycle92Atoms)->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One pattern on every core (filter SinglePattern): the P 1 jobs 7 to 11 and
// the time-of-flight cell at its least ring (12) on 1, 2, 4, 8 and 15
// threads, each with its time per cycle (the manual time), its processor
// time per cycle (cpu_ms) and its speed-up against its cycle on one thread
// (speed_up).
void BM_CycleSinglePattern(benchmark::State& state) {
  time_cycle_phases(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CycleSinglePattern)
    ->ArgsProduct({{7, 8, 9, 10, 11, 12}, {1, 2, 4, 8, 15}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The time-of-flight cell whose windows reach nearly MaxOVERL reflections
// (filter TofCellLeastRing), on 1, 8 and 15 threads.
void BM_CycleTofCellLeastRing(benchmark::State& state) {
  time_cycle_phases(state, 12, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CycleTofCellLeastRing)->Arg(1)->Arg(8)->Arg(15)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The time-of-flight job with (first argument 1) and without its Lorentzian
// part, on 1, 4 and 8 threads and on every core (second argument 0).
void BM_CyclePbSO4Tof(benchmark::State& state) {
  time_cycle_phases(state, state.range(0) != 0 ? 5 : 6, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CyclePbSO4Tof)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 4})
    ->Args({1, 8})
    ->Args({1, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_NormalMatrixInversion(benchmark::State& state) {
  Scratch scratch("tessaro_cycle_bench");
  const int job = static_cast<int>(state.range(0));
  const std::string code = write_job(job);
  set_up_run(code);
  install_probe();
  reset_probe(true);
  one_cycle();
  remove_probe();
  const int n = run_control.nref_par;
  rt::Array2<float> a(std::max(1, n), std::max(1, n));
  rt::Array1<float> b(std::max(1, n));
  float cond = 0.0f;
  // The workers kept awake, as the cycles keep them.
  const rt::Awake_Workers awake;
  for (auto _ : state) {
    for (int j = 1; j <= n; ++j) {
      b(j) = probe.vector(j);
      for (int i = 1; i <= n; ++i) a(i, j) = probe.matrix(i, j);
    }
    invert_normal_matrix(a.view(), b.view(), n, cond);
    benchmark::DoNotOptimize(cond);
  }
  state.counters["params"] = n;
  state.SetLabel(job_name(job));
}
BENCHMARK(BM_NormalMatrixInversion)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
