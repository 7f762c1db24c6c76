// Every family of refinable terms refined alone: a pattern calculated by
// the program with the term at a value of the row's own, plus noise (fixed
// seed), refined by tessarun from a displaced start with
// that term the only refined parameter. Each row ends without a singular
// matrix, at the value within a few esds, and its derivative in the
// program's normal equations is that of the calculated pattern: at the
// refined value the numerical derivative d (central differences of the
// program's calculated counts, in double) gives a gradient sum w r d near
// zero (the refined value is the least-squares minimum along d) and the
// listed esd is sqrt(Chi2 / sum w d^2).
// (The fourth-order general-shift terms once took their derivatives from
// the entries of the quadratic ones, zero for every class but the
// triclinic: D4_400 of m-3m stopped at "Singular matrix" in cycle 1.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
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

namespace {

namespace fs = std::filesystem;
using tof_example::Edits;

// The counts of the pattern: the points of the example, 20 to 120 degrees.
constexpr int points = 5001;
const std::string range = "  20.0000  0.0200  120.0000\n";

std::string fixed(double v, int decimals = 6) {
  char t[40];
  std::snprintf(t, sizeof t, "%.*f", decimals, v);
  return t;
}

const std::string no_shift =
    "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000       0\n      0.00      0.00      0.00\n";

// The example's control file with nothing refined and every row's common
// changes: the shift line read (More 1, Sol 1), one cycle (the refinement
// sets its own count).
std::string base_job() {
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

// A row: the edits of the base job that hold the term, with "@V" where its
// value goes and "@C" where its code goes ("@2" for the second wavelength,
// the value times that of the doublet); the name the listing gives it; the
// value of the pattern and the start; the least step of the differences
// (for a position in single precision).
struct Term_Case {
  std::string name;
  Edits edits;
  std::string parameter;
  double truth, start, least_step = 0.0;
};

std::string job_of(const Term_Case& c, double value, bool refined, int cycles) {
  std::string pcr = base_job();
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

// The counts of a data file of the points (the flat counts of the
// calculations, then the pattern to refine).
void write_counts(const fs::path& dir, const std::vector<double>& y) {
  std::string data = "Counts of the row's model\n" + range;
  for (std::size_t i = 0; i < y.size(); ++i) {
    data += " " + fixed(y[i], 3);
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) data += "\n";
  }
  klvr_test::write_file(dir / "nacl.dat", data);
}

struct Calculated {
  std::vector<double> yc, variance;
};

// The program's calculated counts (Bragg part and background) and the
// variances of the data's points, by a run of the control file in this
// process.
Calculated calculate(const fs::path& dir, const std::string& pcr) {
  using namespace tessaro;
  klvr_test::write_file(dir / "calc.pcr", pcr);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  run_identity.file_code = rt::ftext(512, "calc");
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  fs::current_path(back);
  Calculated c;
  for (int i = 1; i <= pattern_input.npts(1); ++i) {
    c.yc.push_back(yc(i, 1));
    c.variance.push_back(var(i, 1));
  }
  return c;
}

// The Chi2 the esds of the listing carry: the last of its points with a
// Bragg contribution (at least 1).
double listed_chi2(const std::string& out) {
  const std::string head = " => Global user-weigthed Chi2 (Bragg contrib.):";
  const std::size_t at = out.rfind(head);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? 0.0 : std::max(1.0, std::stod(out.substr(at + head.size())));
}

void check_term(const fs::path& dir, const Term_Case& c) {
  SCOPED_TRACE(c.name + " " + c.parameter);
  // The pattern: the model at the row's value on its own points, plus noise.
  write_counts(dir, std::vector<double>(points, 100.0));
  const Calculated truth = calculate(dir, job_of(c, c.truth, false, 1));
  ASSERT_EQ(static_cast<int>(truth.yc.size()), points);
  run_noise::Noise noise(20270102);
  std::vector<double> y;
  for (double v : truth.yc) y.push_back(v + std::sqrt(std::max(v, 1.0)) * noise.normal());
  write_counts(dir, y);

  // The refinement from the displaced start.
  klvr_test::write_file(dir / "term.pcr", job_of(c, c.start, true, 20));
  const klvr_test::ProcessResult r = tof_example::run(dir, "term");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = klvr_test::read_file(dir / "term.out");
  EXPECT_EQ(out.find("Singular"), std::string::npos);
  const run_text::Values v = run_text::final_values(dir / "term.out");
  ASSERT_EQ(v.size(), 1u);
  ASSERT_TRUE(v.count(c.parameter)) << v.begin()->first;
  const double got = v.at(c.parameter).value, esd = v.at(c.parameter).sigma;
  ASSERT_GT(esd, 0.0);
  // (Weights 1 / y of counts with their noise pull a fit of the
  // background some counts low.)
  EXPECT_LT(std::fabs(got - c.truth), 4.0 * esd + 0.01 * std::fabs(c.truth)) << got << " +/- " << esd;

  // The numerical derivative of the calculated counts at the refined value,
  // over two esds each side (the counts are single precision), and no less
  // than a hundred steps of a value in single precision.
  const double step = std::max({2.0 * esd, 1e-5 * std::fabs(got), c.least_step});
  const Calculated at = calculate(dir, job_of(c, got, false, 1));
  const Calculated up = calculate(dir, job_of(c, got + step, false, 1));
  const Calculated down = calculate(dir, job_of(c, got - step, false, 1));
  ASSERT_EQ(at.yc.size(), y.size());
  double gradient = 0.0, curvature = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double d = (up.yc[i] - down.yc[i]) / (2.0 * step), w = 1.0 / at.variance[i], res = y[i] - at.yc[i];
    gradient += w * res * d;
    curvature += w * d * d;
  }
  ASSERT_GT(curvature, 0.0);
  // The Newton step left from the refined value: a fifth of the esd at
  // most (the cycles stop at shifts below Eps = 0.1 esd, and the
  // differences have noise of their own), or some steps of the value or of
  // a position in single precision where the esd is finer.
  EXPECT_LT(std::fabs(gradient / curvature), 0.2 * esd + 1e-6 * std::fabs(got) + 0.05 * c.least_step)
      << gradient / curvature << " esd " << esd;
  // The listing's Chi2 has three figures.
  EXPECT_NEAR(esd, std::sqrt(listed_chi2(out) / curvature), 0.03 * esd);
}

// The general-shift line of model `mods` whose coefficient number `term`
// (from 1, quadratic ones first) is the row's term; `groups` the counts of
// the lines of coefficients as the control file holds them.
Term_Case shift_case(int mods, const std::vector<int>& groups, int quadratic, int term) {
  std::string lines = "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000 " +
                      std::string(mods < 0 ? "   " : "    ") + std::to_string(mods) + "\n      0.00      0.00      0.00\n";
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

// Every coefficient of every Laue class's general shift, on a triclinic
// crystal (P -1: every reflection its own, none merged by a symmetry that
// would make two coefficients act alike).
TEST(RefinableTerms, EveryGeneralShiftCoefficientOfEveryLaueClass) {
  const fs::path dir = tof_example::fresh_dir("general_shift");
  struct Form {
    int mods;
    std::vector<int> groups;
    int quadratic;
  };
  const std::vector<Form> forms = {{101, {6, 5, 5, 5}, 6}, {102, {4, 5, 4}, 4}, {-102, {4, 5, 4}, 4},
                                   {103, {3, 6}, 3},       {104, {2, 4}, 2},    {105, {2, 4}, 2},
                                   {106, {2, 4}, 2},       {107, {2, 4}, 2},    {108, {2, 3}, 2},
                                   {109, {2, 3}, 2},       {110, {2, 3}, 2},    {111, {2, 3}, 2},
                                   {112, {2, 3}, 2},       {113, {1, 2}, 1},    {114, {1, 2}, 1}};
  for (const Form& f : forms) {
    int count = 0;
    for (int g : f.groups) count += g;
    for (int term = 1; term <= count; ++term) {
      Term_Case c = shift_case(f.mods, f.groups, f.quadratic, term);
      c.edits.push_back({"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"});
      c.edits.push_back({"0.00000  0.60000   0.02083", "0.00000  0.60000   0.50000"});
      c.edits.push_back({"0.50000  0.80000   0.02083", "0.50000  0.80000   0.50000"});
      check_term(dir, c);
    }
  }
}

// A row whose term is field `index` (from 0) of a values line of the base
// job, with its code in the same field of the codes line after it: both
// lines given as the base job holds them (fields apart by blanks); several
// fields take the one term (the edges of a cubic cell).
Term_Case field_case(const std::string& values, const std::string& codes, std::vector<std::size_t> index,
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
  return {name, {{values + "\n" + codes + "\n", with_field(values, "@V") + "\n" + with_field(codes, "@C") + "\n"}},
          name, truth, start};
}

// Every profile constant of the powder job and the other terms of its phase
// and pattern, each from a displaced start.
TEST(RefinableTerms, EveryProfileConstant) {
  const fs::path dir = tof_example::fresh_dir("profile_constants");
  const std::string scale = "  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0",
                    scale_codes = "     0.00000     0.000     0.000     0.000     0.000     0.000";
  const std::string widths = "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0",
                    width_codes = "      0.000      0.000      0.000      0.000      0.000      0.000      0.000";
  const std::string cell = "   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000   ",
                    cell_codes = "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000";
  const std::string asymmetry = "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
                    asymmetry_codes = "     0.00     0.00     0.00     0.00     0.00     0.00";
  const std::string background = "     100.000       0.000       0.000       0.000       0.000       0.000",
                    background_codes = "        0.00        0.00        0.00        0.00        0.00        0.00";
  const std::vector<Term_Case> cases = {
      field_case(scale, scale_codes, {0}, "Scale_ph1_pat1", 1.0, 1.1),
      field_case(scale, scale_codes, {2}, "Bover_ph1_pat1", 0.0, 0.3),
      field_case(widths, width_codes, {0}, "U-Cagl_ph1_pat1", 0.02, 0.03),
      field_case(widths, width_codes, {1}, "V-Cagl_ph1_pat1", -0.01, -0.005),
      field_case(widths, width_codes, {2}, "W-Cagl_ph1_pat1", 0.005, 0.008),
      field_case(widths, width_codes, {5}, "G-Size_ph1_pat1", 0.0, 0.004),
      field_case(cell, cell_codes, {0, 1, 2}, "Cell_A_ph1_pat1", 5.64, 5.645),
      field_case(asymmetry, asymmetry_codes, {2}, "Asym1_ph1_pat1", 0.0, 0.05),
      field_case(asymmetry, asymmetry_codes, {3}, "Asym2_ph1_pat1", 0.0, 0.05),
      field_case(asymmetry, asymmetry_codes, {4}, "Asym3_ph1_pat1", 0.0, 0.05),
      field_case(asymmetry, asymmetry_codes, {5}, "Asym4_ph1_pat1", 0.0, 0.05),
      field_case(background, background_codes, {0}, "Bck_0_pat1", 100.0, 110.0),
      field_case(background, background_codes, {1}, "Bck_1_pat1", 0.0, 5.0),
  };
  for (const Term_Case& c : cases) check_term(dir, c);
  // The pattern's globals, each value followed by its code on one line.
  const std::string globals = "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0";
  const auto global_case = [&](int field, const std::string& name, double truth, double start) {
    std::istringstream in(globals);
    std::string line;
    int i = 0;
    for (std::string item; in >> item; ++i)
      line += "  " + (i == 2 * field ? std::string("@V") : i == 2 * field + 1 ? std::string("@C") : item);
    // Positions in degrees: differences of no less than 1e-4.
    return Term_Case{name, {{globals, line}}, name, truth, start, 1e-4};
  };
  std::vector<Term_Case> globals_cases = {global_case(0, "Zero_pat1", 0.0, 0.02),
                                          global_case(1, "SyCos_pat1", 0.0, 0.01),
                                          global_case(2, "SySin_pat1", 0.0, 0.01),
                                          global_case(3, "Lambda_pat1", 1.54056, 1.5410)};
  // The wavelength of the calculations is that of the wavelengths' line.
  globals_cases.back().edits.push_back({" 1.540560 1.544390  0.50000", " @V @2  0.50000"});
  for (const Term_Case& c : globals_cases) check_term(dir, c);
  // An atom's displacement and occupancy.
  const std::string na = "Na1    NA      0.00000  0.00000  0.00000  0.60000   0.02083   0   0   0    0  \n"
                         "                  0.00     0.00     0.00     0.00      0.00\n";
  check_term(dir, {"Biso", {{na, "Na1    NA      0.00000  0.00000  0.00000  @V   0.02083   0   0   0    0\n"
                                 "                  0.00     0.00     0.00     @C      0.00\n"}},
                   "Biso_Na1_ph1", 0.6, 1.0});
  check_term(dir, {"Occ", {{na, "Na1    NA      0.00000  0.00000  0.00000  0.60000   @V   0   0   0    0\n"
                                "                  0.00     0.00     0.00     0.00      @C\n"}},
                   "Occ_Na1_ph1", 0.02083, 0.025});
}

// The Lorentzian terms of the Thompson-Cox-Hastings shape (Npr 7): X, Y and
// the size of the size models that take one parameter, over windows of 40
// widths (whose tails cut no count the differences would see).
TEST(RefinableTerms, EveryLorentzianTermOfTheThompsonCoxHastingsShape) {
  const fs::path dir = tof_example::fresh_dir("lorentzian_terms");
  const Edits tch = {{"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                      "   0   7   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
                     {"   0   5    0      0      0", "   0   7    0      0      0"},
                     {"   50.000  8.0000  0.8000", "   50.000 40.0000  0.8000"}};
  const std::string widths = "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0",
                    width_codes = "      0.000      0.000      0.000      0.000      0.000      0.000      0.000";
  std::vector<Term_Case> cases = {field_case(widths, width_codes, {3}, "X-tan_ph1_pat1", 0.01, 0.02),
                                  field_case(widths, width_codes, {4}, "Y-cos_ph1_pat1", 0.01, 0.02)};
  // The size of the selective models (2 to 14, -14: the reflections of their
  // class of indices) and of the isotropic ones (-10 to -13), on the
  // triclinic crystal, where every class of indices has reflections of its
  // own.
  const std::string widths_head = "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000";
  // (Model 8 broadens satellites alone, which this crystal has none of.)
  std::vector<int> models = {-14, -13, -12, -11, -10};
  for (int m = 2; m <= 14; ++m)
    if (m != 8) models.push_back(m);
  for (const int m : models) {
    const std::string model = (m < 0 ? "   " : "    ") + std::to_string(m);
    Term_Case c = field_case(widths_head + model, width_codes, {6}, "L-Size_ph1_pat1", 0.01, 0.02);
    c.name = "Size-Model " + std::to_string(m);
    c.edits.insert(c.edits.begin(), {widths + "\n", widths_head + model + "\n"});
    c.edits.push_back({"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"});
    c.edits.push_back({"0.00000  0.60000   0.02083", "0.00000  0.60000   0.50000"});
    c.edits.push_back({"0.50000  0.80000   0.02083", "0.50000  0.80000   0.50000"});
    cases.push_back(c);
  }
  for (Term_Case& c : cases) {
    c.edits.insert(c.edits.begin(), tch.begin(), tch.end());
    check_term(dir, c);
  }
}

// The lines of `groups` coefficients after the shift line, the coefficient
// `term` (from 1) the row's, every other at `others` (the first at
// `first` when it is not the row's).
std::string coefficient_lines(const std::vector<int>& groups, int term, const std::string& first,
                              const std::string& others) {
  std::string lines;
  int n = 0;
  for (int g : groups) {
    std::string values, codes;
    for (int i = 0; i < g; ++i) {
      ++n;
      values += n == term ? "  @V" : n == 1 ? "  " + first : "  " + others;
      codes += n == term ? "  @C" : "  0.00";
    }
    lines += "! coefficients\n" + values + "\n" + codes + "\n";
  }
  return lines;
}

// The shifts of the axial models (ModS 1, cos phi, and -1, sin phi, with the
// axis a*) and of a condition row (ModS -2: l = 2n), each refined alone.
TEST(RefinableTerms, EveryOtherShiftModel) {
  const fs::path dir = tof_example::fresh_dir("shift_models");
  for (const int m : {1, -1}) {
    const Term_Case c{"ModS " + std::to_string(m),
                      {{no_shift, "!   Shift1    Shift2    Shift3    ModS\n  @V   0.00000   0.00000      " +
                                      std::string(m < 0 ? "" : " ") + std::to_string(m) +
                                      "\n  @C      0.00      0.00\n   1.00000   0.00000   0.00000\n"}},
                      "Shift1_ph1_pat1",
                      0.02,
                      0.04,
                      1e-4};
    check_term(dir, c);
  }
  const Term_Case rows{"ModS -2",
                       {{no_shift, "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000      -2\n"
                                   "      0.00      0.00      0.00\n"
                                   "                   0      0      1      2      0    @V     @C\n"
                                   "                   0      0      0      0      0     0.00000     0.000\n"}},
                       "Shf1_ph1_pat1",
                       1.0,
                       2.0,
                       5e-3};
  check_term(dir, rows);
}

// Every coefficient of the harmonic size models (15 to 22) on the triclinic
// crystal (on a triclinic cell: no two reflections at one angle) with the
// Thompson-Cox-Hastings shape: the isotropic one (Y00 or K00) refined from
// 0.3 to 0.2, each other from 0.06 to 0.02 beside Y00 = 0.2 (the width
// stays positive).
TEST(RefinableTerms, EveryHarmonicSizeCoefficient) {
  const fs::path dir = tof_example::fresh_dir("size_harmonics");
  const std::string widths = "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0";
  struct Model {
    int model;
    std::vector<int> groups;
  };
  for (const Model& m : {Model{15, {6, 3}}, Model{16, {6, 1}}, Model{17, {5}}, Model{18, {6}}, Model{19, {6}},
                         Model{20, {5}}, Model{21, {6, 2}}, Model{22, {6}}}) {
    int count = 0;
    for (int g : m.groups) count += g;
    for (int term = 1; term <= count; ++term) {
      Term_Case c{"Size-Model " + std::to_string(m.model),
                  {{"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                    "   0   7   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
                   {"   0   5    0      0      0", "   0   7    0      0      0"},
                   {"   50.000  8.0000  0.8000", "   50.000 40.0000  0.8000"},
                   {widths, widths.substr(0, widths.size() - 4) + "   " + std::to_string(m.model)},
                   {no_shift, no_shift + coefficient_lines(m.groups, term, "0.2000000", "0.0000000")},
                   {"   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000",
                    "   5.100000   5.640000   6.200000  95.000000 100.000000 105.000000"},
                   {"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"},
                   {"0.00000  0.60000   0.02083", "0.00000  0.60000   0.50000"},
                   {"0.50000  0.80000   0.02083", "0.50000  0.80000   0.50000"}},
                  term == 1 ? std::string("L-Size_ph1_pat1") : "Size" + std::to_string(term) + "_ph1_pat1",
                  term == 1 ? 0.2 : 0.02,
                  term == 1 ? 0.3 : 0.06};
      check_term(dir, c);
    }
  }
}

// Every coefficient of the quartic strain forms of every Laue class (Str 1,
// Strain-Model the class), each from 0.3 to 0.1 beside S_400 = 0.5, on the
// triclinic crystal of a triclinic cell.
TEST(RefinableTerms, EveryQuarticStrainCoefficientOfEveryLaueClass) {
  const fs::path dir = tof_example::fresh_dir("quartic_strain");
  struct Form {
    int laue;
    std::vector<int> groups;
  };
  for (const Form& f : {Form{1, {5, 5, 5}}, Form{2, {5, 4}}, Form{-2, {5, 4}}, Form{3, {6}}, Form{4, {4}},
                        Form{5, {4}}, Form{6, {4}}, Form{7, {4}}, Form{8, {3}}, Form{9, {3}}, Form{10, {3}},
                        Form{11, {3}}, Form{12, {3}}, Form{13, {2}}, Form{14, {2}}}) {
    int count = 0;
    for (int g : f.groups) count += g;
    for (int term = 1; term <= count; ++term) {
      Term_Case c{"Str 1, Strain-Model " + std::to_string(f.laue),
                  {{"   2   0   0   0   0   0   0          0.0000   0   1", "   2   0   0   0   0   1   0          0.0000   0   1"},
                   {"  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0",
                    "  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000" +
                        std::string(f.laue < 0 ? "      " : "       ") + std::to_string(f.laue)},
                   {no_shift, no_shift + coefficient_lines(f.groups, term, "0.5000000", "0.0000000")},
                   {"   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000",
                    "   5.100000   5.640000   6.200000  95.000000 100.000000 105.000000"},
                   {"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"},
                   {"0.00000  0.60000   0.02083", "0.00000  0.60000   0.50000"},
                   {"0.50000  0.80000   0.02083", "0.50000  0.80000   0.50000"}},
                  "Strain" + std::to_string(term) + "_ph1_pat1",
                  term == 1 ? 0.5 : 0.1,
                  term == 1 ? 0.8 : 0.3};
      check_term(dir, c);
    }
  }
}

// The microabsorption parameters of the pattern (MORE 1 on its globals'
// line), each refined alone beside the others at their values.
TEST(RefinableTerms, EveryMicroabsorptionParameter) {
  const fs::path dir = tof_example::fresh_dir("microabsorption");
  const std::string globals = "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n";
  const std::vector<double> values = {0.1, 0.2, 0.3};
  const std::vector<std::string> names = {"P0", "Cp", "Tau"};
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string line;
    for (std::size_t j = 0; j < values.size(); ++j)
      line += j == i ? "  @V  @C" : "  " + fixed(values[j], 4) + "    0.00";
    const Term_Case c{"microabsorption",
                      {{globals, "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   1\n"
                                 "!   P0    Cod_P0    Cp   Cod_Cp     Tau  Cod_Tau\n" +
                                     line + "\n"}},
                      names[i] + "_mabs_pat1",
                      values[i],
                      values[i] + 0.1};
    check_term(dir, c);
  }
}

// The strain parameters of the strain models on the scale line (Str1 to
// Str3), each refined alone, on the cubic crystal of the example (model
// 8, of hexagonal lattices, on its a and c all the same).
TEST(RefinableTerms, EveryStrainModelParameter) {
  const fs::path dir = tof_example::fresh_dir("strain_models");
  const std::string scale = "  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000",
                    scale_codes = "     0.00000     0.000     0.000     0.000     0.000     0.000";
  struct Model {
    int model, count;
  };
  for (const Model& m : {Model{1, 1}, Model{2, 1}, Model{3, 1}, Model{4, 2}, Model{5, 3}, Model{6, 3}, Model{8, 3}}) {
    for (int i = 0; i < m.count; ++i) {
      // Every parameter of the model at its value; the refined one's moved.
      std::string values = "  1.0000       0.00000   0.00000";
      for (int j = 0; j < 3; ++j) values += j == i ? "  @V" : j < m.count ? "  3.00000" : "  0.00000";
      std::string codes = "     0.00000     0.000     0.000";
      for (int j = 0; j < 3; ++j) codes += j == i ? "  @C" : "     0.000";
      const std::string name = "Strain" + std::to_string(i + 1) + "_ph1_pat1";
      check_term(dir, {"Strain-Model " + std::to_string(m.model),
                       {{scale + "       0\n" + scale_codes + "\n",
                         values + "       " + std::to_string(m.model) + "\n" + codes + "\n"}},
                       name, 4.0, 5.0});
    }
  }
}

}  // namespace
