// Reflections at the ends of a pattern's range: a refined term that moves a
// reflection across an end of the range (or the inner edge of an excluded
// region that holds an end), into the range or out of it, on constant
// wavelength (one and two wavelengths), time of flight and energy
// dispersion. The pattern is the program's calculation at the truth plus
// noise; the run from a far start (the reflection on the other side of the
// end) and the run from a near start end at the same value, at the truth,
// and the counts the cycles fitted at the end are those the calculation
// gives at the values they reached. (Before: the cycles kept the
// reflections of the start, the calculation lists them again at the values
// it is given, and no reflection beyond the upper end of a time-of-flight
// or energy range, or below the lower end of a 2theta or energy range, took
// part, however far its profile reached in: a far start converged many esds
// off at status 0.) And every reflection of the list, also one inside an
// excluded region at the end of the range that no point reaches, stands
// at the values the run ended at (the ticks of the profile file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/run/run_noise.h"
#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/term_runs.h"
#include "tests/refinement/run/tof_example.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using term_runs::Pattern_Job;
using term_runs::Term_Case;
using tof_example::Edits;

std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) text = run_text::replace_once(text, from, to);
  return text;
}

// The points of a range lo .. hi by step.
int points(double lo, double step, double hi) { return static_cast<int>(std::lround((hi - lo) / step)) + 1; }

std::string range_line(double lo, double step, double hi) {
  return "   " + term_runs::fixed(lo, 4) + "   " + term_runs::fixed(step, 4) + "   " + term_runs::fixed(hi, 4) + "\n";
}

// ---- the jobs, each with nothing refined and one cycle

// NaCl, Cu K-alpha 1 and 2 (or K-alpha 1 alone), pseudo-Voigt, peaks over
// 8 widths, 2theta lo to 120 by 0.04, the region lo .. excluded_to excluded
// (as the region 0 .. 20 of the example): (111) at 27.37 degrees.
Pattern_Job cw_job(double lo, bool doublet, double excluded_to = 20.0) {
  Edits e = {{"    20.0000   0.020000   120.0000", "    " + term_runs::fixed(lo, 4) + "   0.040000   120.0000"},
             {"        0.00       20.00\n", "        0.00       " + term_runs::fixed(excluded_to, 2) + "\n"},
             {"   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0",
              "   0.100000  -0.080000   0.050000   0.000000   0.000000   0.000000   0.000000    0"}};
  if (!doublet) e.push_back({" 1.540560 1.544390  0.50000", " 1.540560 1.540560  0.00000"});
  return {edited(term_runs::nacl_nothing_refined(), e), "nacl.dat", range_line(lo, 0.04, 120.0),
          points(lo, 0.04, 120.0)};
}

// CaF2 time of flight, profile 9, peaks over 10 widths, 4000 to hi by 8
// microseconds, the region excluded_from .. hi excluded when it is below
// hi: (200) at 16370.1 us (Zero 5, Dtt1 6000, Dtt2 -2).
Pattern_Job tof_job(double hi, double excluded_from = 1.0e9) {
  const bool excluded = excluded_from < hi;
  Edits e = {{" 15  0.10", "  1  0.10"},
                   {"       3    !Number", "       0    !Number"},
                   {"   4000.0000      4.0000  20000.0000\n",
                    "   4000.0000      8.0000  " + term_runs::fixed(hi, 4) + "\n" +
                        (excluded ? "! Excluded regions (LowT  HighT) for Pattern#  1\n    " +
                                        term_runs::fixed(excluded_from, 2) + "    " + term_runs::fixed(hi, 2) + "\n"
                                  : std::string())},
                   {"   10000.000   80.00", "   10000.000   10.00"},
                   {"    11.00000", "     0.00000"},
                   {"   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"},
                   {"       31.00", "        0.00"}};
  if (excluded) e.push_back({"  -1   9   0   0   0", "  -1   9   0   1   0"});
  return {edited(klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.pcr")), e), "caf2_tof.dat",
          range_line(4000.0, 8.0, hi), points(4000.0, 8.0, hi)};
}

// CaF2 X-rays energy dispersive, pseudo-Voigt, peaks over 8 widths, lo to
// hi keV by 0.04, the region excluded_from .. hi excluded when it is below
// hi: (111) at 22.58 keV and (444) at 90.30 keV (Zero 0.02, Dtt1 71.12795,
// Dtt2 0.05).
Pattern_Job ed_job(double lo, double hi, double excluded_from) {
  const bool excluded = excluded_from < hi;
  Edits e = {{"   2   5   0   0   2   0   0   0   0   0   2",
              std::string(excluded ? "   0   5   0   1" : "   0   5   0   0") + "   2   0   0   0   0   0   2"},
             {"    10.0000   0.020000    90.0000\n",
              "    " + term_runs::fixed(lo, 4) + "   0.040000    " + term_runs::fixed(hi, 4) + "\n" +
                  (excluded ? "! Excluded regions (LowT  HighT) for Pattern#  1\n       " +
                                  term_runs::fixed(excluded_from, 2) + "       " + term_runs::fixed(hi, 2) + "\n"
                            : std::string())}};
  return {edited(klvr_test::read_file(
                     klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr")),
                 e),
          "caf2_x_ed.dat", range_line(lo, 0.04, hi), points(lo, 0.04, hi)};
}

// The energy-dispersive job with the shift line read (Sol 1), no shift
// model.
Pattern_Job ed_shift_job(double lo, double hi) {
  Pattern_Job j = ed_job(lo, hi, hi);
  j.pcr = edited(j.pcr, {{"   2   0   0   0   0   0   0          0.0000   0   0\n",
                          "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                          "   0   0   0   1   0   0      0\n"},
                         {"! Limits", term_runs::no_shift + "! Limits"}});
  return j;
}

// ---- the runs, in this process

struct Run_End {
  run_text::Value value;
  std::vector<double> yc;
};

// The job of the row run from `start` with the term refined (up to 20
// cycles): the value it ends at and the counts of its last cycle.
Run_End refine_here(const fs::path& dir, const Pattern_Job& job, const Term_Case& c, double start) {
  using namespace tessaro;
  term_runs::run_here(dir, "term", term_runs::job_of(job, c, start, true, 20));
  Run_End r;
  for (int i = 1; i <= pattern_input.npts(1); ++i) r.yc.push_back(yc(i, 1));
  const run_text::Values v = run_text::final_values(dir / "term.out");
  EXPECT_TRUE(v.count(c.parameter)) << "no value of " << c.parameter;
  if (v.count(c.parameter)) r.value = v.at(c.parameter);
  return r;
}

struct Range_Case {
  std::string name;
  Pattern_Job job;
  Term_Case term;  // the truth and the far start
  double near;
  // The job on a range reaching further beyond the end, whose point
  // offset + i is point i of the job (none: no points).
  Pattern_Job wider{};
  int offset = 0;
};

// The counts of the job at `value` are those of the wider job at its points:
// the end of the range cuts no reflection's profile off the points inside.
void expect_counts_of_the_wider_range(const fs::path& dir, const Range_Case& rc, double value) {
  SCOPED_TRACE("value " + std::to_string(value));
  term_runs::write_counts(dir, rc.wider, std::vector<double>(static_cast<std::size_t>(rc.wider.points), 100000.0));
  const term_runs::Calculated wide = term_runs::calculate(dir, term_runs::job_of(rc.wider, rc.term, value, false, 1));
  term_runs::write_counts(dir, rc.job, std::vector<double>(static_cast<std::size_t>(rc.job.points), 100000.0));
  const term_runs::Calculated here = term_runs::calculate(dir, term_runs::job_of(rc.job, rc.term, value, false, 1));
  ASSERT_EQ(static_cast<int>(here.yc.size()), rc.job.points);
  ASSERT_GE(static_cast<int>(wide.yc.size()), rc.offset + rc.job.points);
  double worst = 0.0;
  std::size_t where = 0;
  for (std::size_t i = 0; i < here.yc.size(); ++i) {
    const double w = wide.yc[i + static_cast<std::size_t>(rc.offset)];
    const double d = std::fabs(here.yc[i] - w) / std::sqrt(std::max(w, 1.0));
    if (d > worst) {
      worst = d;
      where = i;
    }
  }
  EXPECT_LT(worst, 0.1) << "point " << where + 1 << ": " << here.yc[where] << ", on the wider range "
                         << wide.yc[where + static_cast<std::size_t>(rc.offset)];
}

Term_Case term(const Term_Case& c, double truth, double far) {
  Term_Case t = c;
  t.truth = truth;
  t.start = far;
  return t;
}

// The data of the job: the calculation at the truth of c plus noise of the
// stream `seed`.
void write_noisy_truth(const fs::path& dir, const Pattern_Job& job, const Term_Case& c, std::uint64_t seed) {
  term_runs::write_counts(dir, job, std::vector<double>(static_cast<std::size_t>(job.points), 100000.0));
  const term_runs::Calculated truth = term_runs::calculate(dir, term_runs::job_of(job, c, c.truth, false, 1));
  ASSERT_EQ(static_cast<int>(truth.yc.size()), job.points);
  run_noise::Noise noise(seed);
  std::vector<double> y;
  for (double v : truth.yc) y.push_back(v + std::sqrt(std::max(v, 1.0)) * noise.normal());
  term_runs::write_counts(dir, job, y);
}

void check_case(const fs::path& dir, const Range_Case& rc) {
  SCOPED_TRACE(rc.name);
  const Pattern_Job& job = rc.job;
  const Term_Case& c = rc.term;
  if (rc.wider.points > 0)
    for (const double v : {c.truth, c.start}) expect_counts_of_the_wider_range(dir, rc, v);
  write_noisy_truth(dir, job, c, 20270103);
  if (::testing::Test::HasFatalFailure()) return;

  std::vector<run_text::Value> ends;
  for (const double start : {c.start, rc.near}) {
    SCOPED_TRACE("start " + std::to_string(start));
    const Run_End r = refine_here(dir, job, c, start);
    ASSERT_GT(r.value.sigma, 0.0);
    ends.push_back(r.value);
    EXPECT_LT(std::fabs(r.value.value - c.truth), 4.0 * r.value.sigma)
        << r.value.value << " +/- " << r.value.sigma << ", truth " << c.truth;
    // The counts of the last cycle against the calculation at the value the
    // run ended at (the last shift is below a tenth of the esd).
    const term_runs::Calculated at_end = term_runs::calculate(dir, term_runs::job_of(job, c, r.value.value, false, 1));
    ASSERT_EQ(at_end.yc.size(), r.yc.size());
    double worst = 0.0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < r.yc.size(); ++i) {
      const double d = std::fabs(r.yc[i] - at_end.yc[i]) / std::sqrt(std::max(at_end.yc[i], 1.0));
      if (d > worst) {
        worst = d;
        where = i;
      }
    }
    EXPECT_LT(worst, 0.3) << "point " << where + 1 << ": cycles " << r.yc[where] << ", calculation "
                          << at_end.yc[where];
  }
  const double esd = std::max(ends[0].sigma, ends[1].sigma);
  EXPECT_LT(std::fabs(ends[0].value - ends[1].value), 0.5 * esd)
      << "far start " << ends[0].value << ", near start " << ends[1].value << " +/- " << esd;
}

const std::string cw_zero = "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0";
const std::string cw_cell = "   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000   ",
                  cw_cell_codes = "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000";
const std::string tof_zero = "     5.000    0.00  6000.000    0.00    -2.000    0.00   145.000    0.00   0";
const std::string ed_zero = "   0.02000    0.00  71.12795    0.00   0.05000    0.00    10.000    0.00   0";

std::vector<Range_Case> range_cases() {
  const Term_Case zero_cw = term_runs::interleaved_case(cw_zero, 0, "Zero_pat1", 0.0, 0.0, 1e-4);
  const Term_Case cell_cw = term_runs::field_case(cw_cell, cw_cell_codes, {0, 1, 2}, "Cell_A_ph1_pat1", 5.64, 5.64);
  const Term_Case zero_tof = term_runs::interleaved_case(tof_zero, 0, "Zero_pat1", 5.0, 5.0, 0.01);
  const Term_Case dtt1_tof = term_runs::interleaved_case(tof_zero, 1, "Dtt1_pat1", 6000.0, 6000.0, 0.001);
  const Term_Case dtt2_tof = term_runs::interleaved_case(tof_zero, 2, "Dtt2_pat1", -2.0, -2.0, 0.001);
  const Term_Case zero_ed = term_runs::interleaved_case(ed_zero, 0, "Zero_pat1", 0.02, 0.02, 1e-4);
  const Term_Case dtt1_ed = term_runs::interleaved_case(ed_zero, 1, "Dtt1_pat1", 71.12795, 71.12795, 1e-4);
  // The quadratic coefficient of the cubic class's general shift (ModS
  // 114): 0.01 moves (444) by 0.135 keV.
  const Term_Case d2_ed = term_runs::shift_case(114, {1, 2}, 1, 1);
  return {
      // 2theta from 27.40: (111) K-alpha 1 at 27.37 - Zero.
      {"2theta low end, doublet, Zero carries (111) out", cw_job(27.40, true), term(zero_cw, -0.05, 0.10), -0.04, cw_job(25.40, true), 50},
      {"2theta low end, one wavelength, Zero carries (111) out", cw_job(27.40, false), term(zero_cw, -0.05, 0.10),
       -0.04, cw_job(25.40, false), 50},
      {"2theta low end, doublet, the cell carries (111) in", cw_job(27.40, true), term(cell_cw, 5.625, 5.64), 5.627,
       cw_job(25.40, true), 50},
      {"2theta excluded region 20-27.40, Zero carries (111) out", cw_job(20.0, true, 27.40),
       term(zero_cw, -0.05, 0.10), -0.04},
      // Time of flight to 16360 us: (200) at 16365.1 + Zero.
      {"time of flight high end, Zero carries (200) out", tof_job(16360.0), term(zero_tof, 5.0, -25.0), 4.0,
       tof_job(16760.0), 0},
      {"time of flight high end, Dtt1 carries (200) in", tof_job(16360.0), term(dtt1_tof, 5994.0, 6000.0), 5995.0,
       tof_job(16760.0), 0},
      {"time of flight high end, Dtt2 carries (200) out", tof_job(16360.0), term(dtt2_tof, -2.0, -6.0), -2.3,
       tof_job(16760.0), 0},
      {"time of flight excluded region 16360-20000, Zero carries (200) out", tof_job(20000.0, 16360.0),
       term(zero_tof, 5.0, -25.0), 4.0},
      // Energy from 22.60 keV: (111) at 22.56 + Zero; to 90 keV: (444) at
      // 0.08 + Dtt1 / 0.78855 keV.
      {"energy low end, Zero carries (111) out", ed_job(22.60, 90.0, 90.0), term(zero_ed, 0.02, 0.15), 0.03,
       ed_job(20.60, 90.0, 90.0), 50},
      {"energy high end, Dtt1 carries (444) out", ed_job(10.0, 90.0, 90.0), term(dtt1_ed, 71.12795, 70.75), 71.12,
       ed_job(10.0, 94.0, 94.0), 0},
      {"energy high end, a shift model carries (444) out", ed_shift_job(10.0, 90.0), term(d2_ed, 0.0, -0.03),
       -0.002, ed_shift_job(10.0, 94.0), 0},
      {"energy excluded region 90-92, Dtt1 carries (444) in", ed_job(10.0, 92.0, 90.0),
       term(dtt1_ed, 70.75, 71.12795), 70.76},
  };
}

TEST(RangeEnds, ReflectionsCarriedAcrossAnEndTakePartAtEveryValue) {
  const fs::path dir = tof_example::fresh_dir("range_ends");
  for (const Range_Case& rc : range_cases()) check_case(dir, rc);
}

// The positions of the reflections of pattern 1 by (packed word, vector
// number), as the run left them.
std::map<std::pair<std::int32_t, std::int32_t>, float> positions() {
  using namespace tessaro;
  std::map<std::pair<std::int32_t, std::int32_t>, float> at;
  int n = 0;
  for (int f = 1; f <= run_control.nph; ++f) n += reflection_phases.nrefl(f)(1);
  for (int k = 1; k <= n; ++k) at[{irefs(k, 1), ihkl(k, 1)}] = refs_at(k, 2, 1);
  return at;
}

// NaCl with the region 112-180 excluded at the top of its range 27.40-120
// (the reflections above 112 degrees are reached by no point), the cell
// refined from 5.645 to 5.640: every reflection of the list where the
// calculation at the refined cell puts it, as the ticks of the profile file
// give it (before, those above 112 degrees stayed at the starting cell).
TEST(RangeEnds, EveryReflectionStandsAtTheValuesTheRunEndedAt) {
  const fs::path dir = tof_example::fresh_dir("range_ticks");
  Pattern_Job job = cw_job(27.40, true);
  job.pcr = edited(job.pcr, {{"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                              "   0   5   0   2   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
                             {"        0.00       20.00\n", "        0.00       20.00\n      112.00      180.00\n"}});
  const Term_Case c = term(
      term_runs::field_case(cw_cell, cw_cell_codes, {0, 1, 2}, "Cell_A_ph1_pat1", 5.64, 5.64), 5.64, 5.645);
  write_noisy_truth(dir, job, c, 20270104);
  if (::testing::Test::HasFatalFailure()) return;

  const Run_End r = refine_here(dir, job, c, c.start);
  const auto refined = positions();
  EXPECT_NEAR(r.value.value, c.truth, 4.0 * r.value.sigma);
  term_runs::calculate(dir, term_runs::job_of(job, c, r.value.value, false, 1));
  const auto calculated = positions();
  EXPECT_EQ(refined.size(), calculated.size());
  int above = 0;
  for (const auto& [key, x] : calculated) {
    const auto at = refined.find(key);
    if (at == refined.end()) {
      ADD_FAILURE() << "reflection " << key.first << " of the calculation not in the run's list";
      continue;
    }
    if (x > 112.0f) ++above;
    EXPECT_NEAR(at->second, x, 0.003) << "reflection " << key.first << " at " << x;
  }
  EXPECT_GE(above, 2);
}


}  // namespace
