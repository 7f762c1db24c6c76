// One refinable term refined alone: a pattern calculated by the program
// with the term at a value of the row's own, plus noise (fixed seed),
// refined by tessarun from a displaced start with that term the only
// refined parameter. The run ends without a singular matrix, at the value
// within a few esds, and its derivative in the program's normal equations
// is that of the calculated pattern: at the refined value the numerical
// derivative d (central differences of the program's calculated counts, in
// double) gives a gradient sum w r d near zero (the refined value is the
// least-squares minimum along d) and the listed esd is
// sqrt(Chi2 / sum w d^2). Where asked, the first cycle's shift is the
// Newton step sum w r d / sum w d^2 of the differences at the start.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/run/nacl_runs.h"
#include "tests/refinement/run/run_noise.h"
#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/tof_example.h"
#include "tests/support/files.h"

namespace term_runs {

namespace fs = std::filesystem;
using tof_example::Edits;

inline std::string fixed(double v, int decimals = 6) {
  char t[40];
  std::snprintf(t, sizeof t, "%.*f", decimals, v);
  return t;
}

// A job of one pattern with nothing refined and one cycle (its control
// file holds "       0    !Number" and "  1  0.10"), and the free-format
// data file it names: the file's name, its range line and its number of
// points.
struct Pattern_Job {
  std::string pcr, data_file, range;
  int points = 0;
};

// A row: the edits of the job that hold the term, with "@V" where its value
// goes and "@C" where its code goes ("@2" for the second wavelength, the
// value times that of the doublet); the name the listing gives it; the
// value of the pattern and the start; the least step of the differences
// (for a position in single precision).
struct Term_Case {
  std::string name;
  Edits edits;
  std::string parameter;
  double truth, start, least_step = 0.0;
};

// A row whose term is field `index` (from 0) of a values line of the base
// job, with its code in the same field of the codes line after it: both
// lines given as the job holds them (fields apart by blanks); several
// fields take the one term (the edges of a cubic cell).
inline Term_Case field_case(const std::string& values, const std::string& codes, std::vector<std::size_t> index,
                            const std::string& name, double truth, double start) {
  const auto with_field = [index](const std::string& line, const std::string& mark) {
    std::istringstream in(line);
    std::string out;
    std::size_t i = 0;
    for (std::string item; in >> item; ++i)
      out += "  " + (std::find(index.begin(), index.end(), i) != index.end() ? mark : item);
    EXPECT_GT(i, index.back()) << line;
    return out;
  };
  return {name,
          {{values + "\n" + codes + "\n", with_field(values, "@V") + "\n" + with_field(codes, "@C") + "\n"}},
          name,
          truth,
          start};
}

// A row whose term is value `field` (0 to 4: x, y, z, Biso, Occ) of an
// atom: its line (label, type, the five values, the integers) and its codes
// line, both ending with a new line, as the job holds them.
inline Term_Case atom_case(const std::string& atom, std::size_t field, const std::string& name, double truth,
                           double start) {
  const std::size_t split = atom.find('\n') + 1;
  const auto marked = [](const std::string& line, std::size_t at, const std::string& mark) {
    std::istringstream in(line);
    std::string out;
    std::size_t i = 0;
    for (std::string item; in >> item; ++i) out += "  " + (i == at ? mark : item);
    return out + "\n";
  };
  return {name,
          {{atom, marked(atom.substr(0, split), field + 2, "@V") + marked(atom.substr(split), field, "@C")}},
          name,
          truth,
          start};
}

// A row whose term is field `field` (from 0, counting values) of a line
// that holds each value followed by its code (the pattern's zero line,
// the absorption line), fields apart by blanks; the text after the last
// number kept.
inline Term_Case interleaved_case(const std::string& line, int field, const std::string& name, double truth,
                                  double start, double least_step = 0.0) {
  std::istringstream in(line);
  std::string out;
  int i = 0;
  for (std::string item; in >> item; ++i)
    out += "  " + (i == 2 * field ? std::string("@V") : i == 2 * field + 1 ? std::string("@C") : item);
  return Term_Case{name, {{line, out}}, name, truth, start, least_step};
}

// The row of microabsorption parameter `i` (0 P0, 1 Cp, 2 Tau) of the
// pattern whose globals' line is `globals` (ending with MORE 0 and a new
// line): MORE 1, the microabsorption line after it with P0 0.1, Cp 0.2,
// Tau 0.3, the refined one from 0.1 above its value.
inline Term_Case microabsorption_case(const std::string& globals, std::size_t i) {
  static const double values[] = {0.1, 0.2, 0.3};
  static const char* const names[] = {"P0", "Cp", "Tau"};
  std::string line;
  for (std::size_t j = 0; j < 3; ++j) line += j == i ? "  @V  @C" : "  " + fixed(values[j], 4) + "    0.00";
  std::string more = globals;
  more.replace(more.rfind('0'), 1, "1");
  return {"microabsorption",
          {{globals, more + "!   P0    Cod_P0    Cp   Cod_Cp     Tau  Cod_Tau\n" + line + "\n"}},
          std::string(names[i]) + "_mabs_pat1",
          values[i],
          values[i] + 0.1};
}

// The shift line of no shift model.
inline const std::string no_shift =
    "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000       0\n      0.00      0.00      0.00\n";

// The general-shift line of model `mods` whose coefficient number `term`
// (from 1, quadratic ones first) is the row's term; `groups` the counts of
// the lines of coefficients as the control file holds them.
inline Term_Case shift_case(int mods, const std::vector<int>& groups, int quadratic, int term) {
  std::string lines = "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000 " +
                      std::string(mods < 0 ? "   " : "    ") + std::to_string(mods) +
                      "\n      0.00      0.00      0.00\n";
  int n = 0;
  for (int g : groups) {
    std::string values, codes;
    for (int i = 0; i < g; ++i) {
      ++n;
      values += n == term ? "  @V" : "  0.0000000";
      codes += n == term ? "  @C" : "  0.00";
    }
    lines += "! coefficients\n" + values + "\n" + codes + "\n";
  }
  const bool quartic = term > quadratic;
  Term_Case c{"ModS " + std::to_string(mods),
              {{no_shift, lines}},
              (quartic ? "D4_Shf" + std::to_string(term - quadratic) : "D2_Shf" + std::to_string(term)) + "_ph1_pat1",
              quartic ? 0.0004 : 0.004,
              quartic ? 0.0012 : 0.012};
  return c;
}

// The NaCl example's control file with nothing refined and every row's common
// changes: the shift line read (More 1, Sol 1), one cycle (the refinement
// sets its own count).
inline std::string nacl_nothing_refined() {
  return nacl_runs::nacl({{"   2   0   0   0   0   0   0          0.0000   0   0\n",
                           "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                           "   0   0   0   1   0   0      0\n"},
                          {" 15  0.10", "  1  0.10"},
                          {"       9    !Number", "       0    !Number"},
                          {"    31.00      0.00", "     0.00      0.00"},
                          {"    41.00      0.00", "     0.00      0.00"},
                          {"  1.0000       0.50000", "  1.0000       0.00000"},
                          {"    11.00000    51.000", "     0.00000     0.000"},
                          {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
                          {"   91.00000   91.00000   91.00000", "    0.00000    0.00000    0.00000"},
                          {"       21.00        0.00", "        0.00        0.00"},
                          {"     0.00     0.00     0.00     0.00     0.00     0.00\n! Limits",
                           "     0.00     0.00     0.00     0.00     0.00     0.00\n" + no_shift + "! Limits"}});
}

inline std::string job_of(const Pattern_Job& job, const Term_Case& c, double value, bool refined, int cycles) {
  std::string pcr = job.pcr;
  for (const auto& [from, to] : c.edits) pcr = run_text::replace_once(pcr, from, to);
  const auto put = [&pcr](const std::string& mark, const std::string& text) {
    for (std::size_t at = pcr.find(mark); at != std::string::npos; at = pcr.find(mark, at + text.size()))
      pcr.replace(at, mark.size(), text);
  };
  put("@V", fixed(value, 9));
  put("@2", fixed(value * 1.54439 / 1.54056, 9));
  put("@C", refined ? "11.00" : " 0.00");
  if (refined) {
    pcr = run_text::replace_once(pcr, "       0    !Number", "       1    !Number");
    pcr = run_text::replace_once(pcr, "  1  0.10", (cycles < 10 ? "  " : " ") + std::to_string(cycles) + "  0.10");
  }
  return pcr;
}

// The counts of the job's data file (the flat counts of the calculations,
// then the pattern to refine).
inline void write_counts(const fs::path& dir, const Pattern_Job& job, const std::vector<double>& y) {
  std::string data = "Counts of the row's model\n" + job.range;
  for (std::size_t i = 0; i < y.size(); ++i) {
    data += " " + fixed(y[i], 3);
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) data += "\n";
  }
  klvr_test::write_file(dir / job.data_file, data);
}

struct Calculated {
  std::vector<double> yc, variance;
};

// The program's calculated counts (Bragg part and background) and the
// variances of the data's points, by a run of the control file in this
// process.
// The control file pcr run as code.pcr in dir, in this process.
inline void run_here(const fs::path& dir, const std::string& code, const std::string& pcr) {
  using namespace tessaro;
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  fs::current_path(back);
}

inline Calculated calculate(const fs::path& dir, const std::string& pcr) {
  using namespace tessaro;
  run_here(dir, "calc", pcr);
  Calculated c;
  for (int i = 1; i <= pattern_input.npts(1); ++i) {
    c.yc.push_back(yc(i, 1));
    c.variance.push_back(var(i, 1));
  }
  return c;
}

// The Chi2 the esds of the listing carry: the last of its points with a
// Bragg contribution (at least 1).
inline double listed_chi2(const std::string& out) {
  const std::string head = " => Global user-weigthed Chi2 (Bragg contrib.):";
  const std::size_t at = out.rfind(head);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? 0.0 : std::max(1.0, std::stod(out.substr(at + head.size())));
}

// The numerical derivative of the calculated counts at value (central
// differences over +-step) against the data y: the Newton step
// sum w r d / sum w d^2 and the curvature sum w d^2.
struct Newton {
  double step = 0.0, curvature = 0.0;
};
inline Newton newton_at(const fs::path& dir, const Pattern_Job& job, const Term_Case& c, double value, double step,
                        const std::vector<double>& y) {
  const Calculated at = calculate(dir, job_of(job, c, value, false, 1));
  const Calculated up = calculate(dir, job_of(job, c, value + step, false, 1));
  const Calculated down = calculate(dir, job_of(job, c, value - step, false, 1));
  EXPECT_EQ(at.yc.size(), y.size());
  double gradient = 0.0, curvature = 0.0;
  for (std::size_t i = 0; i < y.size() && i < at.yc.size(); ++i) {
    const double d = (up.yc[i] - down.yc[i]) / (2.0 * step), w = 1.0 / at.variance[i], res = y[i] - at.yc[i];
    gradient += w * res * d;
    curvature += w * d * d;
  }
  EXPECT_GT(curvature, 0.0);
  return {curvature > 0.0 ? gradient / curvature : 0.0, curvature};
}

// How closely a row is held: the esd to the numerical one (relative), and
// when first_shift is above 0 the first cycle's shift to the numerical
// Newton step from the start (relative).
// The differences are taken over step_esds esds each side (the first
// shift's also over no more than a fifth of the displacement), no less
// than the row's least step.
struct Tolerances {
  double esd = 0.03, first_shift = 0.0, step_esds = 2.0;
};

// The refinement of the row from its start in cycles cycles: the run's
// refined value and esd (none when the listing gives them not).
inline bool refine(const fs::path& dir, const Pattern_Job& job, const Term_Case& c, int cycles, run_text::Value& v,
                   std::string& out) {
  klvr_test::write_file(dir / "term.pcr", job_of(job, c, c.start, true, cycles));
  const klvr_test::ProcessResult r = tof_example::run(dir, "term");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  out = klvr_test::read_file(dir / "term.out");
  EXPECT_EQ(out.find("Singular"), std::string::npos);
  const run_text::Values values = run_text::final_values(dir / "term.out");
  EXPECT_EQ(values.size(), 1u);
  if (r.status != 0 || !values.count(c.parameter)) {
    ADD_FAILURE() << "no value of " << c.parameter << " in the listing";
    return false;
  }
  v = values.at(c.parameter);
  return true;
}

inline void check_term(const fs::path& dir, const Pattern_Job& job, const Term_Case& c, const Tolerances& tol = {}) {
  SCOPED_TRACE(c.name + " " + c.parameter);
  // The pattern: the model at the row's value on its own points, plus noise
  // (calculated against counts above every background: a background above
  // the largest count is taken as none).
  write_counts(dir, job, std::vector<double>(static_cast<std::size_t>(job.points), 100000.0));
  const Calculated truth = calculate(dir, job_of(job, c, c.truth, false, 1));
  ASSERT_EQ(static_cast<int>(truth.yc.size()), job.points);
  run_noise::Noise noise(20270102);
  std::vector<double> y;
  for (double v : truth.yc) y.push_back(v + std::sqrt(std::max(v, 1.0)) * noise.normal());
  write_counts(dir, job, y);

  std::string out;
  if (tol.first_shift > 0.0) {
    // One cycle from the start, against the Newton step of the differences
    // there (over esds of that cycle).
    run_text::Value first;
    if (!refine(dir, job, c, 1, first, out)) return;
    const double step = std::max({std::min(tol.step_esds * first.sigma, 0.2 * std::fabs(c.start - c.truth)),
                                  1e-5 * std::fabs(c.start), c.least_step});
    const Newton n = newton_at(dir, job, c, c.start, step, y);
    const double shift = first.value - c.start;
    EXPECT_NEAR(shift, n.step, tol.first_shift * std::fabs(n.step))
        << "first shift " << shift << ", Newton step " << n.step;
  }

  // The refinement from the displaced start.
  run_text::Value end;
  if (!refine(dir, job, c, 20, end, out)) return;
  const double got = end.value, esd = end.sigma;
  ASSERT_GT(esd, 0.0);
  // (Weights 1 / y of counts with their noise pull a fit of the
  // background some counts low.)
  EXPECT_LT(std::fabs(got - c.truth), 4.0 * esd + 0.01 * std::fabs(c.truth)) << got << " +/- " << esd;

  // The numerical derivative of the calculated counts at the refined value,
  // over esds each side (the counts are single precision), and no less
  // than a hundred steps of a value in single precision.
  const double step = std::max({tol.step_esds * esd, 1e-5 * std::fabs(got), c.least_step});
  const Newton n = newton_at(dir, job, c, got, step, y);
  // The Newton step left from the refined value: a fifth of the esd at
  // most (the cycles stop at shifts below Eps = 0.1 esd, and the
  // differences have noise of their own), or some steps of the value or of
  // a position in single precision where the esd is finer.
  EXPECT_LT(std::fabs(n.step), 0.2 * esd + 1e-6 * std::fabs(got) + 0.05 * c.least_step) << n.step << " esd " << esd;
  // The listing's Chi2 has three figures.
  if (n.curvature > 0.0) {
    EXPECT_NEAR(esd, std::sqrt(listed_chi2(out) / n.curvature), tol.esd * esd);
  }
}

}  // namespace term_runs
