// Every family of refinable terms refined alone on the bundled NaCl
// example (the checks of tests/refinement/run/term_runs.h).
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
#include "tests/refinement/run/term_runs.h"
#include "tests/refinement/run/tof_example.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using tof_example::Edits;

using term_runs::no_shift;

using term_runs::fixed;
using term_runs::Term_Case;

// The example's job: its points 20 to 120 degrees.
term_runs::Pattern_Job nacl_job() {
  return {term_runs::nacl_nothing_refined(), "nacl.dat", "  20.0000  0.0200  120.0000\n", 5001};
}

void check_term(const fs::path& dir, const Term_Case& c) { term_runs::check_term(dir, nacl_job(), c); }

using term_runs::shift_case;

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

using term_runs::field_case;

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
  check_term(dir, term_runs::atom_case(na, 3, "Biso_Na1_ph1", 0.6, 1.0));
  check_term(dir, term_runs::atom_case(na, 4, "Occ_Na1_ph1", 0.02083, 0.025));
}

// The lines of an atom of the example of line kind nt (0 to 5) with its term
// `term` marked ("biso", "occ", "betas" its three diagonal betas as one,
// "x" its x): N_t 2 and 5 carry a beta line, 4 and 5 the form-factor lines
// (no form factor of the type's: nothing in them moves the pattern).
std::string atom_of_kind(const std::string& label, const std::string& type, const std::string& xyz, int nt,
                         const std::string& term) {
  const bool betas = nt == 2 || nt == 5, form_factors = nt == 4 || nt == 5;
  std::istringstream in(xyz);
  std::string x, y, z;
  in >> x >> y >> z;
  char head[200];
  std::snprintf(head, sizeof head, "%-6s %-4s   %s  %s  %s  %s  %s   0   0  %2d    0\n", label.c_str(), type.c_str(),
                term == "x" ? "@V" : x.c_str(), y.c_str(), z.c_str(),
                term == "biso" ? "@V" : betas ? "0.00000" : "0.60000", term == "occ" ? "@V" : "0.02083", nt);
  std::string lines = head;
  lines += std::string("                  ") + (term == "x" ? "@C" : "0.00") + "     0.00     0.00     " +
           (term == "biso" ? "@C" : "0.00") + "      " + (term == "occ" ? "@C" : "0.00") + "\n";
  const std::string ff = "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
                         "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  if (form_factors) lines += ff + ff;
  if (betas) {
    const std::string b = term == "betas" ? "@V" : "0.00300", c = term == "betas" ? "@C" : "0.00";
    lines += "   " + b + "  " + b + "  " + b + "  0.00000  0.00000  0.00000\n      " + c + "     " + c + "     " + c +
             "     0.00     0.00      0.00\n";
  }
  return lines;
}

// Every term of an atom (Biso, occupancy, its betas, its x in P -1) beside
// an atom of every line kind in the one phase: the first cycle's shift is
// the Newton step of the differences within 2 %. (With an atom of
// form-factor parameters in the phase, the betas of an atom of N_t 2 were
// never shifted: they stayed at their start with esd 0 while the normal
// equations held their step.)
TEST(RefinableTerms, EveryAtomTermBesideEveryAtomKind) {
  const fs::path dir = tof_example::fresh_dir("atom_kinds");
  const std::string na = "Na1    NA      0.00000  0.00000  0.00000  0.60000   0.02083   0   0   0    0  \n"
                         "                  0.00     0.00     0.00     0.00      0.00\n";
  const std::string cl = "Cl1    CL      0.50000  0.50000  0.50000  0.80000   0.02083   0   0   0    0  \n"
                         "                  0.00     0.00     0.00     0.00      0.00\n";
  struct Family {
    std::string term, parameter;
    double truth, start;
  };
  const std::vector<Family> families = {{"biso", "Biso_Cl1_ph1", 0.6, 1.0},
                                        {"occ", "Occ_Cl1_ph1", 0.02083, 0.025},
                                        {"betas", "bet11_Cl1_ph1", 0.003, 0.005},
                                        {"x", "X_Cl1_ph1", 0.35, 0.352}};
  for (const int other : {0, 1, 2, 3, 4, 5})
    for (const Family& f : families)
      for (const int own : {0, 2, 4, 5}) {
        const bool betas = own == 2 || own == 5;
        if ((f.term == "betas") != betas && f.term != "occ" && f.term != "x") continue;
        if (f.term == "biso" && betas) continue;
        Term_Case c{"Cl1 of N_t " + std::to_string(own) + " beside Na1 of N_t " + std::to_string(other),
                    {{na, atom_of_kind("Na1", "NA", f.term == "x" ? "0.10000 0.20000 0.30000" : "0 0 0", other, "")},
                     {cl, atom_of_kind("Cl1", "CL", f.term == "x" ? "0.35000 0.30000 0.45000" : "0.5 0.5 0.5", own,
                                       f.term)}},
                    f.parameter,
                    f.truth,
                    f.start};
        if (f.term == "x")
          c.edits.push_back(
              {"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"});
        term_runs::check_term(dir, nacl_job(), c, {0.03, 0.02});
      }
}

// The lines of an atom of a crystal and magnetic phase (Jbt 10) of line
// kind nt with its term `term` marked ("x", "biso", "betas" its three
// diagonal betas as one, "rx" and "ry" components of its moment): N_t 1 a
// moment line, 2 and 5 a beta line, 4 and 5 the form-factor lines (none of
// the type's: nothing in them moves the pattern).
std::string magnetic_phase_atom(const std::string& label, const std::string& type, const std::string& xyz, int nt,
                                const std::string& term) {
  std::istringstream in(xyz);
  std::string x, y, z;
  in >> x >> y >> z;
  const auto value = [&](const std::string& name, const std::string& v) { return term == name ? std::string("@V") : v; };
  const auto code = [&](const std::string& name) { return std::string(term == name ? "@C" : "0.00"); };
  char line[300];
  std::snprintf(line, sizeof line, "%-6s %-4s      %d  %d    %s   %s   %s   %s   1.00000    %d    0\n", label.c_str(),
                type.c_str(), nt == 1 ? 1 : 0, nt == 1 ? 1 : 0, value("x", x).c_str(), y.c_str(), z.c_str(),
                value("biso", nt == 2 || nt == 5 ? "0.00000" : "0.50000").c_str(), nt);
  std::string lines = line;
  std::snprintf(line, sizeof line, "                            %s      0.00      0.00      %s      0.00\n",
                code("x").c_str(), code("biso").c_str());
  lines += line;
  if (nt == 1) {
    std::snprintf(line, sizeof line,
                  "     %s   %s  -1.00000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
                  "        %s      %s      0.00      0.00      0.00      0.00      0.00\n",
                  value("rx", "3.50000").c_str(), value("ry", "1.00000").c_str(), code("rx").c_str(),
                  code("ry").c_str());
    lines += line;
  }
  const std::string ff = "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
                         "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  if (nt == 4 || nt == 5) lines += ff + ff;
  if (nt == 2 || nt == 5) {
    const std::string b = value("betas", "0.00300"), c = code("betas");
    lines += "     " + b + "   " + b + "   " + b + "   0.00000   0.00000   0.00000 <-Betas\n       " + c + "      " + c +
             "      " + c + "      0.00      0.00      0.00\n";
  }
  return lines;
}

// The moment of a magnetic atom (N_t 1) beside an atom of every other line
// kind in one crystal and magnetic phase (Jbt 10, P 1, k = 0) on neutron
// powder data, and the position, Biso or betas of that neighbour beside
// the moment: the first cycle's shift is the Newton step of the
// differences within 2 %.
TEST(RefinableTerms, EveryMomentTermBesideEveryAtomKind) {
  const fs::path dir = tof_example::fresh_dir("moment_kinds");
  // The job reads the data file of its own name.
  fs::remove(dir / "calc.dat");
  fs::remove(dir / "term.dat");
  fs::create_symlink("moments.dat", dir / "calc.dat");
  fs::create_symlink("moments.dat", dir / "term.dat");
  const std::string base =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/moments_beside_atoms.pcr"));
  struct Row {
    bool of_magnetic;  // the term is the magnetic atom's (else its neighbour's)
    std::string term, parameter;
    double truth, start;
  };
  const std::vector<Row> rows = {{true, "rx", "Rx_Fe1_ph1", 3.5, 3.0},       {true, "ry", "Ry_Fe1_ph1", 1.0, 1.4},
                                 {true, "x", "X_Fe1_ph1", 0.1, 0.102},        {false, "x", "X_O1_ph1", 0.35, 0.352},
                                 {false, "biso", "Biso_O1_ph1", 0.5, 0.9},    {false, "betas", "bet11_O1_ph1", 0.003, 0.005}};
  for (const int other : {0, 2, 4, 5})
    for (const Row& r : rows) {
      const bool betas = other == 2 || other == 5;
      if (!r.of_magnetic && (r.term == "betas") != betas && r.term != "x") continue;
      const std::string atoms =
          magnetic_phase_atom("Fe1", "MFE3", "0.10000 0.20000 0.30000", 1, r.of_magnetic ? r.term : "") +
          magnetic_phase_atom("O1", "O", "0.35000 0.30000 0.45000", other, r.of_magnetic ? "" : r.term);
      const term_runs::Pattern_Job job{run_text::replace_once(base, "@ATOMS", atoms), "moments.dat",
                                       "  10.0000  0.0500  120.0000\n", 2201};
      const Term_Case c{"Fe1 of N_t 1 beside O1 of N_t " + std::to_string(other), {}, r.parameter, r.truth, r.start};
      term_runs::check_term(dir, job, c, {0.03, 0.02});
    }
}

// A background above the highest count at some points is clipped to 0
// there: at those points the calculated pattern does not move with the
// background, and the first shift of B0 is the Newton step of the
// differences (the clipped points once kept a derivative of 1: B0 rose a
// step each cycle from a start above the counts). The start puts the
// boundary halfway between two points (a slope of 8 counts a point), so
// that no point crosses it within the differences; from there the run ends
// at the truth.
TEST(RefinableTerms, ABackgroundClippedAtSomePointsMovesOnlyWhereItIsCalculated) {
  const fs::path dir = tof_example::fresh_dir("clipped_background");
  const std::string background = "     100.000       0.000       0.000       0.000       0.000       0.000\n"
                                 "        0.00        0.00        0.00        0.00        0.00        0.00\n";
  Term_Case c{"clipped background",
              {{background, "  @V  20000.000  0.000  0.000  0.000  0.000\n  @C  0.00  0.00  0.00  0.00  0.00\n"}},
              "Bck_0_pat1",
              13000.0,
              0.0,
              1e-3};
  const term_runs::Pattern_Job job = nacl_job();
  term_runs::write_counts(dir, job, std::vector<double>(static_cast<std::size_t>(job.points), 1.0e7));
  const term_runs::Calculated truth = term_runs::calculate(dir, term_runs::job_of(job, c, c.truth, false, 1));
  ASSERT_EQ(static_cast<int>(truth.yc.size()), job.points);
  run_noise::Noise noise(20270104);
  std::vector<double> y;
  for (double v : truth.yc) y.push_back(std::round(v + std::sqrt(std::max(v, 1.0)) * noise.normal()));
  term_runs::write_counts(dir, job, y);
  const double ymax = *std::max_element(y.begin(), y.end());
  // Clipped above 90.01 degrees (t = 90.01 / 50 - 1 of Bkpos 50).
  c.start = ymax - 20000.0 * (90.01 / 50.0 - 1.0);
  ASSERT_GT(c.start, c.truth + 1000.0);
  run_text::Value first;
  std::string out;
  ASSERT_TRUE(term_runs::refine(dir, job, c, 1, first, out));
  const term_runs::Newton n = term_runs::newton_at(dir, job, c, c.start, 1.0, y);
  EXPECT_NEAR(first.value - c.start, n.step, 0.02 * std::fabs(n.step)) << "first shift against the Newton step";
  run_text::Value end;
  ASSERT_TRUE(term_runs::refine(dir, job, c, 20, end, out));
  EXPECT_NEAR(end.value, c.truth, 4.0 * end.sigma + 1.0);
}

// A background above the highest count at every point is clipped
// everywhere: the listing says so.
TEST(RefinableTerms, ABackgroundClippedAtEveryPointIsNamedInTheListing) {
  const fs::path dir = tof_example::fresh_dir("clipped_everywhere");
  const term_runs::Pattern_Job job = nacl_job();
  const std::string background = "     100.000       0.000       0.000       0.000       0.000       0.000\n";
  const Term_Case c{"clipped everywhere", {{background, "  @V  0.000  0.000  0.000  0.000  0.000\n"}}, "", 0.0, 0.0};
  term_runs::write_counts(dir, job, std::vector<double>(static_cast<std::size_t>(job.points), 500.0));
  klvr_test::write_file(dir / "all.pcr", term_runs::job_of(job, c, 1.0e6, false, 1));
  const klvr_test::ProcessResult r = tof_example::run(dir, "all");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string listing = klvr_test::read_file(dir / "all.out");
  EXPECT_NE(listing.find(" => The background of pattern  1 is below 0 or above the highest count at every point"),
            std::string::npos);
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
  for (std::size_t i = 0; i < 3; ++i) {
    const Term_Case c = term_runs::microabsorption_case(globals, i);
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
