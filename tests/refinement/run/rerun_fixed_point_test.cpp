// A refinement run again from the control file it rewrote repeats itself.
// Each job of the table is run three times in a folder of its own, each run
// from the file the run before rewrote. The first rewrite keeps every code
// and flag of the job (but for those the program sets, named with the
// job); from the second run on the rewritten file is the same to the byte
// (but for the lines that record the run: the global Chi2 and the R_Bragg
// of each phase); and every run ends at the values and standard deviations
// of the run before within a small fraction of each esd, so that no value
// the writer rounds, no code, flag, multiplier or limit it writes otherwise
// and no line it drops moves a rerun. A run of one cycle (NCY 0) from the
// converged file then rewrites it as it was, NCY 1 in place of the cycles,
// and lists the same values.
//
// The jobs: every bundled example that refines (the NaCl powder pattern,
// the time-of-flight CaF2 with its file rewritten, the joint X-ray and
// single-crystal job, the flipping ratios, and the solution refinement of
// the search example with its limits and a soft distance constraint); the NaCl example with limits and a
// displacement tied with multiplier 0.5, as profile matching, with
// Chebyshev and Fourier backgrounds and with special reflections; and jobs
// refined against the pattern the program calculates of them first (counts
// rounded): time of flight with a resolution table, energy-dispersive
// CaF2, magnetic moments of a propagation vector, and control files of the
// reader's corpus: microabsorption with a refined cosine shift, symmetry
// modes with their amplitude limit, two phases with a rigid group, and VARY
// and FIX lines with a weighting scheme, a background of points, excluded
// regions and a second wavelength with its own widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/invariance_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Value;
using run_text::Values;
using tof_example::Edits;

// A pattern the job's refinement is run against, calculated first by the
// program itself from the job's own control file.
struct Calculated {
  const char* data;   // the data file the job names
  const char* range;  // the range line of that file (first, step, last)
  Edits calculation;  // what makes the job a calculation listing its counts (Prf 3)
};

struct Case {
  const char* name;
  const char* source;              // the control file under the source tree
  std::vector<const char*> files;  // the files beside it the job reads
                                   // (or, with a folder, under the source tree)
  Edits edits;                     // from the source to the job
  const Calculated* calculated = nullptr;
  // Units of the last written digit a number of the rewritten file may
  // move by from run to run (0: the files are the same to the byte); for
  // a value written with far more digits than its esd gives.
  int last_digit_units = 0;
  // Whether one cycle from the converged file repeats it (profile
  // matching carries intensities that are still moving).
  bool one_cycle_repeats = true;
  // The flags the first run sets, applied to the job before its integers
  // are compared with those of the file the run rewrote.
  Edits set_by_the_run = {};
};

bool records_the_run(const std::string& line) {
  return line.rfind("! Current global Chi2", 0) == 0 || line.find("==> Current R_Bragg") != std::string::npos;
}

// The control file without the lines that record the run itself.
std::string without_run_lines(const std::string& text) {
  std::string r;
  for (const std::string& line : klvr_test::split_lines(text))
    if (!records_the_run(line)) r += line + "\n";
  return r;
}

// The number a field holds and one unit of its last written digit.
bool number_of(const std::string& field, double& value, double& unit) {
  char* end = nullptr;
  value = std::strtod(field.c_str(), &end);
  if (end == field.c_str() || *end != '\0') return false;
  const std::size_t dot = field.find('.');
  const std::size_t e = field.find_first_of("eE");
  const std::size_t mantissa_end = e == std::string::npos ? field.size() : e;
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa_end - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(field.c_str() + e + 1);
  unit = std::pow(10.0, exponent - decimals);
  return true;
}

// The two control files line by line: the same lines, each the same text
// but for numbers that differ by at most `units` of their last digit.
void expect_same_file(const std::string& now, const std::string& before, int units) {
  if (units == 0) {
    EXPECT_EQ(now, before);
    return;
  }
  const std::vector<std::string> a = klvr_test::split_lines(now), b = klvr_test::split_lines(before);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    std::istringstream in_a(a[k]), in_b(b[k]);
    std::vector<std::string> fa, fb;
    for (std::string f; in_a >> f;) fa.push_back(f);
    for (std::string f; in_b >> f;) fb.push_back(f);
    bool close = fa.size() == fb.size();
    for (std::size_t j = 0; close && j < fa.size(); ++j) {
      double x = 0, y = 0, ux = 0, uy = 0;
      close = fa[j] == fb[j] || (number_of(fa[j], x, ux) && number_of(fb[j], y, uy) && ux == uy &&
                                 std::abs(x - y) <= units * ux * 1.0001);
    }
    EXPECT_TRUE(close) << "line " << k + 1 << "\n" << a[k] << "\n" << b[k];
  }
}

// The integer fields (codes, flags, counts) of each line that holds any,
// but for comment lines and the count of refined parameters.
std::vector<std::vector<std::string>> integer_fields(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : klvr_test::split_lines(text)) {
    if (line.rfind('!', 0) == 0 || line.find("!Number of refined parameters") != std::string::npos) continue;
    std::vector<std::string> v;
    std::istringstream in(line);
    for (std::string f; in >> f;)
      if (f.find_first_not_of("-0123456789") == std::string::npos && f.find_first_of("0123456789") != std::string::npos)
        v.push_back(f);
    if (!v.empty()) lines.push_back(v);
  }
  return lines;
}

// Every code and flag of the job is in the rewritten file, line after
// line (the writer may add lines of its own, such as a plot range).
void expect_codes_kept(const std::string& job, const std::string& rewritten) {
  const auto given = integer_fields(job), kept = integer_fields(rewritten);
  std::size_t at = 0;
  for (const auto& line : given) {
    std::size_t k = at;
    while (k < kept.size() && kept[k] != line) ++k;
    std::string text;
    for (const std::string& f : line) text += " " + f;
    EXPECT_LT(k, kept.size()) << "the integers" << text << " are not in the rewritten file";
    if (k < kept.size()) at = k + 1;
  }
}

// The control file with the number of cycles (the first field of the line
// after the cycle header) replaced by `ncy`.
std::string with_cycles(const std::string& text, int ncy) {
  const std::size_t head = text.find("\n!NCY");
  EXPECT_NE(head, std::string::npos);
  if (head == std::string::npos) return text;
  const std::size_t line = text.find('\n', head + 1) + 1;
  std::string r = text;
  const std::size_t digits = r.find_first_not_of(' ', line);
  const std::size_t end = r.find(' ', digits);
  const std::string field = std::to_string(ncy);
  r.replace(line, end - line, std::string(end - line > field.size() ? end - line - field.size() : 0, ' ') + field);
  return r;
}

// Every value of `now` within `fraction` of its esd of `before`, and the
// same esds; the same parameters in both.
void expect_same_values(const Values& before, const Values& now, double fraction) {
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(now.size(), before.size());
  for (const auto& [name, v] : before) {
    ASSERT_TRUE(now.count(name)) << name;
    const Value& w = now.at(name);
    EXPECT_NEAR(w.value, v.value, fraction * v.sigma + 1e-6 * std::abs(v.value)) << name;
    EXPECT_NEAR(w.sigma, v.sigma, fraction * v.sigma + 1e-6 * std::abs(v.sigma)) << name;
  }
}

struct Run {
  std::string pcr;
  Values ends;
};

Run run_once(const fs::path& dir, const std::string& code) {
  const klvr_test::ProcessResult r = tof_example::run(dir, code);
  EXPECT_EQ(r.status, 0) << code << "\n" << r.out << r.err;
  return {klvr_test::read_file(dir / (code + ".pcr")), run_text::final_values(dir / (code + ".out"))};
}

// The calculated counts of a profile file (the third column of the rows
// after its column header, whatever the abscissa), `points` of them.
std::vector<long> calculated_counts(const fs::path& prf, int points) {
  const std::vector<std::string> lines = klvr_test::split_lines(klvr_test::read_file(prf));
  std::size_t k = 0;
  while (k < lines.size() && lines[k].find("\tYobs\tYcal") == std::string::npos) ++k;
  std::vector<long> y;
  double x = 0, observed = 0, calculated = 0;
  for (++k; k < lines.size() && static_cast<int>(y.size()) < points; ++k) {
    if (std::sscanf(lines[k].c_str(), "%lf\t%lf\t%lf", &x, &observed, &calculated) != 3) break;
    y.push_back(std::lround(calculated));
  }
  return y;
}

// The job's data file written with the counts the program calculates of
// the job's own control file (on flat counts, which a calculation of the
// multi-pattern layout reads).
void write_calculated_data(const fs::path& dir, const std::string& job, const Calculated& c) {
  double first = 0, step = 1, last = 0;
  std::istringstream(c.range) >> first >> step >> last;
  const int points = static_cast<int>(std::lround((last - first) / step)) + 1;
  const invariance_runs::Job counts{nullptr, c.data, c.range, points, {}, {}, {}};
  invariance_runs::write_counts(dir, counts, std::vector<long>(static_cast<std::size_t>(points), 100));
  klvr_test::write_file(dir / "calc.pcr", invariance_runs::edited(job, c.calculation));
  const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<long> y = calculated_counts(dir / "calc.prf", points);
  ASSERT_EQ(static_cast<int>(y.size()), points);
  invariance_runs::write_counts(dir, counts, y);
}

void check(const Case& c) {
  SCOPED_TRACE(c.name);
  const fs::path dir = tof_example::fresh_dir(std::string("rerun_") + c.name);
  const fs::path source = klvr_test::source_path(c.source);
  for (const fs::path f : c.files)
    fs::copy_file(f.has_parent_path() ? klvr_test::source_path(f.string()) : source.parent_path() / f,
                  dir / f.filename());
  const std::string code = source.stem().string();
  const std::string job = invariance_runs::edited(klvr_test::read_file(source), c.edits);
  if (c.calculated) {
    write_calculated_data(dir, job, *c.calculated);
    if (::testing::Test::HasFatalFailure()) return;
  }
  klvr_test::write_file(dir / (code + ".pcr"), job);
  std::vector<Run> runs;
  for (int k = 0; k < 3; ++k) runs.push_back(run_once(dir, code));
  // The rewritten file keeps every code and flag of the job, and every line.
  expect_codes_kept(invariance_runs::edited(job, c.set_by_the_run), runs[0].pcr);
  // The first run converges; the second starts there and ends there.
  expect_same_values(runs[0].ends, runs[1].ends, 0.05);
  expect_same_values(runs[1].ends, runs[2].ends, 0.01);
  expect_same_file(without_run_lines(runs[2].pcr), without_run_lines(runs[1].pcr), c.last_digit_units);
  if (!c.one_cycle_repeats) return;
  // One cycle from the converged file (NCY 0 runs one).
  klvr_test::write_file(dir / (code + ".pcr"), with_cycles(runs[2].pcr, 0));
  const Run once = run_once(dir, code);
  expect_same_file(without_run_lines(once.pcr), without_run_lines(with_cycles(runs[2].pcr, 1)), c.last_digit_units);
  expect_same_values(runs[2].ends, once.ends, 0.01);
}

// A corpus job of constant-wavelength neutrons from 10 to 120 degrees in
// steps of 0.02 degrees, calculated with its counts listed.
const Calculated neutrons_10_to_120{
    "",
    "10.0000 0.020000 120.0000",
    {{"\n   1   7", "\n   3   7"}, {"   0   4   0   0   1   0", "   0   4   0   0   3   0"}}};

Calculated named(const Calculated& c, const char* data) { return {data, c.range, c.calculation}; }

const Calculated instrument_cw_data = named(neutrons_10_to_120, "instrument_cw.dat");
const Calculated symmetry_modes_data = named(neutrons_10_to_120, "atoms_symmetry_modes.dat");
const Calculated two_phases_data = named(neutrons_10_to_120, "atoms_two_phases.dat");
const Calculated vary_fix_data{
    "head_single_comm_vary_fix.dat",
    "10.0000 0.050000 120.0000",
    {{"\n   1   7   1   4", "\n   3   7   1   4"}, {"   0   4   0   0   1   0  -2", "   0   4   0   0   3   0  -2"}}};

const Calculated energy_dispersive_data{
    "caf2_x_ed.dat",
    "10.0000 0.020000 90.0000",
    {{"   0   5   0   0   2", "   2   5   0   0   2"},
     {"   0   0   0   0   0   0   0   0   0   0   0  !", "   0   0   0   0   0   0   3   0   0   0   0  !"}}};

const Calculated tof_table_data{"caf2_tof.dat",
                                "4000.0000 4.0000 20000.0000",
                                {{"  -1   9   0   0   0   0   0   0   5", "  -3   9   0   0   0   0   0   0   5"}}};
const Calculated magnetic_data{"magnetic_mn4.dat", "10.0000 0.050000 120.0000", {{"\n   1   5   1", "\n   3   5   1"}}};

// The corpus files as neutron refinements of 40 cycles to Eps 0.01, each
// refined parameter counted.
Edits corpus_refinement(const char* count_from, const char* count_to, Edits more = {}) {
  Edits e = {{"\n   0   7", "\n   1   7"},
             {" 10  0.10  1.00  1.00  1.00  1.00     10.0000", " 40  0.01  1.00  1.00  1.00  1.00     10.0000"},
             {count_from, count_to}};
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// The NaCl example with the background `model` (Nba) of `lines` pairs of
// coefficient and code lines, its first three coefficients and its last
// refined, to 40 cycles at Eps 0.01.
Edits nacl_background(const char* model, int lines) {
  const std::string zeros = "       0.000       0.000       0.000       0.000       0.000       0.000\n";
  const std::string no_codes = "        0.00        0.00        0.00        0.00        0.00        0.00\n";
  std::string block = std::string("     100.000       0.000       0.000       0.000       0.000       0.000\n") +
                      "       21.00      101.00      111.00        0.00        0.00        0.00\n";
  for (int k = 2; k < lines; ++k) block += zeros + no_codes;
  block += zeros + "        0.00        0.00        0.00        0.00        0.00      121.00\n";
  return {{"\n   0   5   0   1",
           std::string("\n   0   5") + std::string(4 - std::string(model).size(), ' ') + model + "   1"},
          {"       9    !Number", "      12    !Number"},
          {"(Polynomial of 6th degree)\n     100.000       0.000       0.000       0.000       0.000       0.000\n"
           "       21.00        0.00        0.00        0.00        0.00        0.00\n",
           std::string(std::string(model) == "-5" ? "(Chebychev polynomials, up to 24 coefficients)\n"
                                                  : "(Fourier cosine series, up to 18 coefficients)\n") +
               block},
          {" 15  0.10", " 40  0.01"}};
}

// The plot range the program lays for pattern 1 when its Ls2 is 0.
Edits plot_range(const char* output_line, const char* output_with_range) { return {{output_line, output_with_range}}; }

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"nacl", "examples/nacl/nacl.pcr", {"nacl.dat"}, {}},
      // The phase's job type takes the job of its pattern (-1).
      {"tof",
       "examples/tof/caf2_tof.pcr",
       {"caf2_tof.dat"},
       {{"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"}},
       nullptr,
       0,
       true,
       {{"\n   0   9    0      0      0", "\n   0   9   -1      0      0"}}},
      {"joint",
       "examples/joint/joint.pcr",
       {"nacl_xray.dat", "nacl_sc.int"},
       {},
       nullptr,
       0,
       true,
       plot_range("   0   0   1   0   0   0   3", "   0   0   1   0   4   0   3")},
      {"flipping",
       "examples/flipping/feal.pcr",
       {"feal.int"},
       {},
       nullptr,
       0,
       true,
       plot_range("   0   0   1   0   0   0   1   0   2", "   0   0   1   0   4   0   1   0   2")},
      {"search_solution",
       "examples/search/pbso4.pcr",
       {"pbso4.int"},
       {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3   2", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3   0"},
        {"  1  0.10  1.00", "  9  0.10  1.00"},
        {"Pb1    PB      0.50000  0.25000  0.50000", "Pb1    PB      0.18800  0.25000  0.16700"},
        {"S1     S       0.50000  0.25000  0.18600", "S1     S       0.43700  0.25000  0.18600"},
        {"   5   0   0   0   0   0   0", "   5   1   0   0   0   0   0"},
        {"! Limits for selected parameters :",
         "! Soft distance constraints:\n"
         "S1   O1     1    0.00000    0.00000    0.00000    1.48000    0.01000\n"
         "! Limits for selected parameters :"},
        {"! Nconfg   Nsolu  Num_Ref  Nscalef\n  100000       3       0       1\n", ""}},
       nullptr,
       0,
       true,
       plot_range("   0   0   1   0   0   0   1   0   0", "   0   0   1   0   4   0   1   0   0")},
      {"nacl_limits_multiplier",
       "examples/nacl/nacl.pcr",
       {"nacl.dat"},
       {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3"},
        {"                  0.00     0.00     0.00    41.00      0.00",
         "                  0.00     0.00     0.00    31.50      0.00"},
        {"! Limits for selected parameters :\n",
         "! Limits for selected parameters :\n"
         "   1      0.0000    100.0000      0.0000   0  Scale\n"
         "   9      5.6300      5.6401      0.0000   0  Cell_A\n"
         "   3      0.5000      0.7000      0.0100   1  Biso_Na1\n"}}},
      {"profile_matching",
       "examples/nacl/nacl.pcr",
       {"nacl.dat"},
       {{"   2   0   0   0   0   0   0          0.0000", "   2   0   0   2   0   0   0          0.0000"},
        {"       9    !Number", "       7    !Number"},
        {"     0.00    31.00      0.00", "     0.00     0.00      0.00"},
        {"     0.00    41.00      0.00", "     0.00     0.00      0.00"},
        {"    11.00000    51.000", "     0.00000    31.000"},
        {"     61.000     71.000     81.000", "     41.000     51.000     61.000"},
        {"   91.00000   91.00000   91.00000", "   71.00000   71.00000   71.00000"},
        {" 15  0.10", " 40  0.01"}},
       nullptr,
       0,
       false,
       // Profile matching sets Dum and Ias and keeps its intensities in a
       // reflection file (Irf 2).
       {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   1   1"},
        {"\n   0   5    0      0      0", "\n   2   5    0      0      0"}}},
      {"chebyshev_background", "examples/nacl/nacl.pcr", {"nacl.dat"}, nacl_background("-5", 4)},
      {"fourier_background", "examples/nacl/nacl.pcr", {"nacl.dat"}, nacl_background("-4", 3)},
      {"special_reflections",
       "examples/nacl/nacl.pcr",
       {"nacl.dat"},
       {{"       9    !Number", "      11    !Number"},
        {"\n   0   5    0      0      0", "\n   0   5    0      2      0"},
        {"! Limits for selected parameters :\n",
         "! Special reflections: \n"
         "!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift\n"
         "   1   1   1    0  0.10000E-02     101.000     0.00000       0.000     0.00000     111.000\n"
         "   2   0   0    0  0.20000E-02     121.000     0.00000       0.000     0.00000       0.000\n"
         "! Limits for selected parameters :\n"},
        {" 15  0.10", " 40  0.01"}},
       nullptr,
       1},
      // The time-of-flight example with a resolution file of profile 9
      // (Res 5, a table of widths, rise and decay).
      {"tof_resolution_table",
       "examples/tof/caf2_tof.pcr",
       {"tests/refinement/run/fixtures/caf2_tof_table.irf"},
       {{"  -1   9   0   0   0   0   0   0   0", "  -1   9   0   0   0   0   0   0   5"},
        {"caf2_tof.dat\n", "caf2_tof.dat\ncaf2_tof_table.irf\n"},
        {"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"},
        {" 15  0.10", " 40  0.01"}},
       &tof_table_data,
       0,
       true,
       {{"\n   0   9    0      0      0", "\n   0   9   -1      0      0"}}},
      // The CaF2 X-ray fixture of the cycle tests as a refinement of its
      // background, scale and cell.
      {"energy_dispersive",
       "tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr",
       {},
       {{"   2   5   0   0   2   0   0   0   0   0   2", "   0   5   0   0   2   0   0   0   0   0   2"},
        {"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"},
        {"       0    !Number of refined parameters", "       3    !Number of refined parameters"},
        {"!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n 40  0.01"},
        {"      30.000      10.000       0.000       0.000\n        0.00",
         "      30.000      10.000       0.000       0.000\n       11.00"},
        {"   0.00000       0\n     0.00000", "   0.00000       0\n    21.00000"},
        {"90.000000  90.000000  90.000000\n    0.00000    0.00000    0.00000",
         "90.000000  90.000000  90.000000\n   31.00000   31.00000   31.00000"}},
       &energy_dispersive_data,
       0,
       true,
       plot_range("   0   0   0   0   0   0   0   0   0   0   0  !",
                  "   0   0   0   0   4   0   0   0   0   0   0  !")},
      // Moments of a propagation vector on two of four Mn sites (Jbt 1);
      // the other two, fixed, are given to the last digit the file keeps.
      {"magnetic_moments", "tests/refinement/run/fixtures/magnetic_mn4.pcr", {}, {}, &magnetic_data},
      {"microabsorption_cosine_shift",
       "tests/refinement/control_file/corpus/instrument_cw.pcr",
       {},
       corpus_refinement("       3    !Number", "       4    !Number"),
       &instrument_cw_data},
      {"symmetry_modes",
       "tests/refinement/control_file/corpus/atoms_symmetry_modes.pcr",
       {},
       corpus_refinement("       8    !Number", "       8    !Number"),
       &symmetry_modes_data},
      {"two_phases_rigid_group",
       "tests/refinement/control_file/corpus/atoms_two_phases.pcr",
       {},
       corpus_refinement("       8    !Number", "      12    !Number"),
       &two_phases_data},
      {"vary_fix_weights_points_regions",
       "tests/refinement/control_file/corpus/head_single_comm_vary_fix.pcr",
       {},
       {{"   1   7   1   4   2   2", "   1   7   1   4   2   0"},
        {" 12.000000 12.000000", " 1.540560 1.544390"},
        {"! Additional scattering factors for Pattern#  1\n"
         "Ab      0.50000    0.00000   2\n"
         "Ox      5.80000    0.00000   1\n"
         "     0.10000      8.00000\n"
         "     0.20000      7.50000\n"
         "     3.04850     13.27710      2.28680      5.70110      1.54630      0.32390      0.86700     32.90890      "
         "0.25080\n",
         ""},
        {" 1000  0.01", "  40  0.01"}},
       &vary_fix_data},
  };
  return all;
}

TEST(RerunFixedPoint, EveryJobRunAgainFromItsRewrittenFileRepeatsItself) {
  for (const Case& c : cases()) check(c);
}

// A calculation of a corpus file: the job line that makes it one (the file
// itself when it is one already) and the data file it names, if any, which
// a calculation opens but does not read.
struct Calculation {
  const char* file;
  Edits edits;
  const char* data = nullptr;
};

// The listing without its clock lines and without the lines on ATZ, which
// the first run calculates and writes into the control file.
std::string listed(const fs::path& out) {
  std::string r;
  for (const std::string& line : klvr_test::split_lines(run_text::without_clock(klvr_test::read_file(out))))
    if (line.find("ATZ") == std::string::npos && line.find("value will be used") == std::string::npos) r += line + "\n";
  return r;
}

// A calculation rewrites its control file once; run again from it, it
// rewrites it as it was and lists what the first run listed: the nuclear,
// form-factor and aspherical atoms, the modulated structures (displacement
// waves, operators with displacement and magnetic matrices) and the
// single-crystal calculations of the corpus.
TEST(RerunFixedPoint, ACalculationRunAgainFromItsRewrittenFileListsTheSame) {
  const std::string neutrons = "\n   3   7   1";
  const std::vector<Calculation> calculations = {
      {"atoms_nuclear_sash", {{"\n   0   7   1", neutrons}}},
      {"magnetic_jbt15_cw", {{"\n   0   7   1", neutrons}}},
      {"magnetic_jbt15_operators", {{"\n   0   7   1", neutrons}}},
      {"pattern_loop_cry4", {}, "data3.int"},
      {"phase_pattern_cry4_domains", {}, "data3.int"},
      {"tail_single_crystal", {}, "data3.int"},
  };
  for (const Calculation& c : calculations) {
    SCOPED_TRACE(c.file);
    const fs::path dir = tof_example::fresh_dir(std::string("calculation_") + c.file);
    const fs::path source =
        klvr_test::source_path(std::string("tests/refinement/control_file/corpus/") + c.file + ".pcr");
    klvr_test::write_file(dir / source.filename(), invariance_runs::edited(klvr_test::read_file(source), c.edits));
    if (c.data) klvr_test::write_file(dir / c.data, "");
    std::vector<std::string> pcr, out;
    for (int k = 0; k < 2; ++k) {
      const klvr_test::ProcessResult r = tof_example::run(dir, c.file);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      pcr.push_back(without_run_lines(klvr_test::read_file(dir / source.filename())));
      out.push_back(listed(dir / (std::string(c.file) + ".out")));
    }
    EXPECT_EQ(pcr[1], pcr[0]);
    EXPECT_EQ(out[1], out[0]);
  }
}

}  // namespace
