// Every profile shape against the families of terms it refines, each term
// refined alone from a displaced start on a pattern the program calculated
// at a known value, with noise (the checks of term_runs.h): the first
// cycle's shift is the Newton step of central differences of the
// calculated counts at the start within 2 %, the esd that of the
// differences at the end within 2 %, and the run ends at the truth.
// Constant wavelength (the NaCl example, widths widened for a coarser
// step; codes 0 to 7, 11 and 12, and 8 on a shape table of a split Gaussian;
// its microabsorption), time of flight (the CaF2 example, codes 7, 9, 10 and 13) and
// energy dispersion (the CaF2 X-ray job), on patterns of some two
// thousand points.
// (Before: every peak-shift term of the exponential shapes took the
// factor of the position where its code takes that of the time
// difference, and moved the wrong way; Xcross and Wcross took their part
// through the position and not through alpha and beta; G-Size of the
// Thompson-Cox-Hastings shape took twice its derivative; the codes of
// Str1 .. Str3 were dropped on reading for the Gaussian and Lorentzian
// shapes, whose strain model then refined nothing; the terms of the
// three-component pseudo-Voigt's shape were not finite where its value
// falls to 0 in a Gaussian's tail.)
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"
#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/term_runs.h"
#include "tests/refinement/run/tof_example.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using term_runs::field_case;
using term_runs::interleaved_case;
using term_runs::no_shift;
using term_runs::Pattern_Job;
using term_runs::Term_Case;
using tof_example::Edits;

const term_runs::Tolerances table{0.02, 0.02};

std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) text = run_text::replace_once(text, from, to);
  return text;
}

// The row with differences over no less than `step` (an edge of the cell:
// steps that move the peaks by some steps of a position in single
// precision).
Term_Case at_least(Term_Case c, double step) {
  c.least_step = step;
  return c;
}

// The lines of a job that hold the terms every shape has, as the job holds
// them: the scale line and its codes, the cell and its codes, the background
// and its codes, and the first atom's two lines.
struct Shared_Lines {
  std::string scale, scale_codes, cell, cell_codes, background, background_codes, atom;
};

// The rows of those terms, each from a start near its value: the scale, the
// overall displacement (from bov), the cell edge, the first two background
// coefficients, the atom's displacement and occupancy.
std::vector<Term_Case> shared_rows(const Shared_Lines& l, double scale, double bov, double edge, double b0, double b1,
                                   double biso, double occ) {
  const std::string atom = l.atom.substr(0, l.atom.find(' '));
  return {field_case(l.scale, l.scale_codes, {0}, "Scale_ph1_pat1", scale, 1.06 * scale),
          field_case(l.scale, l.scale_codes, {2}, "Bover_ph1_pat1", bov, bov + 0.3),
          at_least(field_case(l.cell, l.cell_codes, {0, 1, 2}, "Cell_A_ph1_pat1", edge, edge + 0.0005), 2e-5),
          field_case(l.background, l.background_codes, {0}, "Bck_0_pat1", b0, b0 + 10.0),
          field_case(l.background, l.background_codes, {1}, "Bck_1_pat1", b1, b1 + 5.0),
          term_runs::atom_case(l.atom, 3, "Biso_" + atom + "_ph1", biso, biso + 0.35),
          term_runs::atom_case(l.atom, 4, "Occ_" + atom + "_ph1", occ, 1.2 * occ)};
}

// The row of coordinate x of the atom of `atom` (its two lines) on the
// crystal taken as triclinic (P -1), where x is free.
Term_Case coordinate_row(const std::string& atom, double truth, double start, const std::string& occupancy = "") {
  const std::string label = atom.substr(0, atom.find(' '));
  Term_Case c = term_runs::atom_case(atom, 0, "X_" + label + "_ph1", truth, start);
  c.edits.push_back(
      {"F m -3 m                 <--Space group symbol", "P -1                     <--Space group symbol"});
  // A weak atom's x given the occupancy `occupancy` (so that its esd is
  // fine enough for the differences over two esds).
  if (!occupancy.empty()) {
    std::string& to = c.edits.front().second;
    const std::size_t at = to.find("@V") + 2;
    std::istringstream in(to.substr(at));
    std::string y, z, b, occ;
    in >> y >> z >> b >> occ;
    to.replace(to.find(occ, at), occ.size(), occupancy);
  }
  // (Coordinates in single precision: steps of some of their digits.)
  c.least_step = 1e-5;
  return c;
}

// The row with the model number that ends its values line (the strain
// model of the scale line, the size model of the widths line) set to
// `model`.
Term_Case with_model(Term_Case c, int model) {
  std::string& to = c.edits.front().second;
  const std::size_t end = to.find('\n'), last = to.rfind(' ', end) + 1;
  to.replace(last, end - last, std::to_string(model));
  c.name += " model " + std::to_string(model);
  return c;
}

// The general-shift rows of the cubic class (ModS 114: D2, then the two
// D4) and the shift of a condition row (ModS -2, l = 2n), at the truths
// given; each from 1.5 times its truth (the row from twice; farther, a
// peak can fall on the place of another).
std::vector<Term_Case> shift_rows(double d2, double d4, double row) {
  std::vector<Term_Case> rows;
  for (int term = 1; term <= 3; ++term) {
    Term_Case c = term_runs::shift_case(114, {1, 2}, 1, term);
    c.truth = term == 1 ? d2 : d4;
    c.start = 1.5 * c.truth;
    // (Steps that move the peaks by some steps of a position in single
    // precision at least.)
    c.least_step = 0.1 * c.truth;
    rows.push_back(c);
  }
  rows.push_back({"ModS -2",
                  {{no_shift,
                    "!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000      -2\n"
                    "      0.00      0.00      0.00\n"
                    "                   0      0      1      2      0    @V     @C\n"
                    "                   0      0      0      0      0     0.00000     0.000\n"}},
                  "Shf1_ph1_pat1",
                  row,
                  2.0 * row,
                  0.1 * row});
  return rows;
}

// The size models of one parameter (L-Size, or Z0 in time of flight):
// isotropic (-10), the reflections h00 alone (4), those of odd h (12).
const int size_models[] = {-10, 4, 12};

// The row of the first strain parameter (Strain1) of a strain form of the
// cubic class m3m on lines of its own, on the job whose scale line is
// `scale`: the quartic form (Str 1: S_400, S_220) or the spherical
// harmonics (Str 4: K00, K41, K61, K81 and a spare field). The shapes from
// code 7 on take the Lorentzian fraction of the strain on a line of its
// own (0).
Term_Case strain_form_row(int str, const std::string& scale, bool lorentzian, double truth) {
  std::string model = scale;
  model.replace(model.rfind(' ') + 1, std::string::npos, "14");
  const std::string others = str == 1 ? "" : "   0.000000   0.000000   0.000000";
  const std::string other_codes = str == 1 ? "" : "       0.00       0.00       0.00";
  return {str == 1 ? "quartic form" : "harmonic form",
          {{scale, model},
           {"   2   0   0   0   0   0   0          0.0000   0   1\n",
            "   2   0   0   0   0   " + std::to_string(str) + "   0          0.0000   0   1\n"},
           {"! Limits", "! strain parameters\n     @V   0.000000" + others + "\n     @C       0.00" + other_codes +
                            "\n" + std::string(lorentzian ? "!  L_Aniso_Strain\n   0.00000     0.00\n" : "") +
                            "! Limits"}},
          "Strain1_ph1_pat1",
          truth,
          1.3 * truth};
}

// The shape table of the numerical profile (code 8): one profile, a split
// Gaussian of unit area, widths 0.8 below the peak and 1.2 above it (a
// shape that is not even), on t = -3 to 3 by 0.05 (each point's second
// value unused).
void write_shape_table(const fs::path& dir) {
  std::string table = "Split Gaussian\n  121    1   60.0\n";
  for (int i = 0; i <= 120; ++i) {
    const double t = -3.0 + 0.05 * i, u = t / (t < 0.0 ? 0.8 : 1.2);
    table += "  " + term_runs::fixed(t, 3) + "  " + term_runs::fixed(0.93943727 * std::exp(-2.7725887 * u * u), 8) +
             "  0.0\n";
  }
  klvr_test::write_file(dir / "global.shp", table);
}

// ---- time of flight

// The example with nothing refined, one cycle, points 4000 to 20000 by 8
// microseconds, peaks over 400 widths (the tail cut at a window's edge
// moves by whole points with the width, a step in the counts the
// differences would see), the shift line read, and profile code npr (10: the
// cross-over lines, the thermal constants and its own alpha and beta; 13:
// the moderator's constants).
Pattern_Job tof_job(int npr) {
  const std::string n = std::to_string(npr);
  const std::string pad = npr < 10 ? "   " : "  ";
  Edits e = {{"  -1   9   0   0   0   0   0   0   0", "  -1" + pad + n + "   0   0   0   0   0   0   0"},
             {" 15  0.10", "  1  0.10"},
             {"       3    !Number", "       0    !Number"},
             {"   4000.0000      4.0000  20000.0000", "   4000.0000      8.0000  20000.0000"},
             {"   10000.000   80.00", "   10000.000  400.00"},
             {"    11.00000", "     0.00000"},
             {"   21.00000   21.00000   21.00000", "    0.00000    0.00000    0.00000"},
             {"       31.00", "        0.00"},
             {"   2   0   0   0   0   0   0          0.0000   0   0\n",
              "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
              "   0   0   0   1   0   0      0\n"},
             {"   0   9    0      0      0", "   0" + pad + n + "    0      0      0"},
             {"! Limits", no_shift + "! Limits"}};
  if (npr == 10) {
    e.push_back({"   145.000    0.00   0\n",
                 "   145.000    0.00   0\n"
                 "!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code\n"
                 "       -3.0000     5990.0000        2.0000        0.6000        8.0000\n"
                 "          0.00          0.00          0.00          0.00          0.00\n"});
    e.push_back(
        {"    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000\n"
         "        0.00        0.00        0.00        0.00        0.00        0.00\n",
         "    0.000000    0.000000    4.000000   25.000000    1.000000    5.000000\n"
         "        0.00        0.00        0.00        0.00        0.00        0.00\n"
         "!     alph0t      beta0t      alph1t      beta1t\n"
         "    5.000000   30.000000    1.000000    2.000000\n"
         "        0.00        0.00        0.00        0.00\n"});
  }
  // The shapes without exponentials have no absorption line.
  if (npr == 7)
    e.push_back(
        {"!Absorption correction parameters\n   0.05000    0.00   0.02000    0.00            ABS: ABSCOR1  ABSCOR2\n",
         ""});
  if (npr == 13)
    e.push_back({"    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000",
                 "    0.000000    0.000000    2.000000   30.000000    1.000000   50.000000"});
  const std::string pcr = edited(klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.pcr")), e);
  return {pcr, "caf2_tof.dat", "   4000.0000    8.0000 20000.0000\n", 2001};
}

std::vector<Term_Case> tof_rows(int npr) {
  const std::string zero = "     5.000    0.00  6000.000    0.00    -2.000    0.00   145.000    0.00   0";
  const std::string sig = "      2.000     20.000      1.000      0.000      0.000      0.300      0.000   0",
                    sig_codes = "       0.00       0.00       0.00       0.00       0.00       0.00       0.00";
  const std::string gam = "     0.500     3.000     0.200     0.000     0.000",
                    gam_codes = "      0.00      0.00      0.00      0.00      0.00";
  const std::string absorption = "   0.05000    0.00   0.02000    0.00            ABS: ABSCOR1  ABSCOR2";
  std::vector<Term_Case> rows =
      shared_rows({"  4500.0       0.0000   0.3000   0.0000   0.0000   0.0000       0",
                   "     0.00000     0.00     0.00     0.00     0.00     0.00",
                   "   5.460000   5.460000   5.460000  90.000000  90.000000  90.000000",
                   "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000",
                   "     140.000     -40.000      20.000      10.000       0.000       0.000",
                   "        0.00        0.00        0.00        0.00        0.00        0.00",
                   "Ca1    CA      0.00000  0.00000  0.00000  0.45000   0.02083   0   0   0    0\n"
                   "                  0.00     0.00     0.00     0.00      0.00\n"},
                  4500.0, 0.3, 5.46, 140.0, -40.0, 0.45, 0.02083);
  for (const Term_Case& c : {
           interleaved_case(zero, 0, "Zero_pat1", 5.0, 7.0, 0.01),
           interleaved_case(zero, 1, "Dtt1_pat1", 6000.0, 6001.0, 0.001),
           field_case(sig, sig_codes, {0}, "Sig-2_ph1_pat1", 2.0, 3.0),
           field_case(sig, sig_codes, {1}, "Sig-1_ph1_pat1", 20.0, 26.0),
           field_case(sig, sig_codes, {2}, "Sig-0_ph1_pat1", 1.0, 6.0),
           field_case(sig, sig_codes, {5}, "Z1_ph1_pat1", 0.3, 1.0),
           field_case(gam, gam_codes, {0}, "Gam-2_ph1_pat1", 0.5, 0.8),
           field_case(gam, gam_codes, {1}, "Gam-1_ph1_pat1", 3.0, 4.0),
           field_case(gam, gam_codes, {2}, "Gam-0_ph1_pat1", 0.2, 1.5),
           field_case(gam, gam_codes, {3}, "LStr_ph1_pat1", 0.5, 1.0),
       })
    rows.push_back(c);
  if (npr != 10) rows.push_back(interleaved_case(zero, 2, "Dtt2_pat1", -2.0, -1.0, 0.001));
  // A strain model (1, one parameter) and the size models.
  rows.push_back(with_model(
      field_case("  4500.0       0.0000   0.3000   0.0000   0.0000   0.0000       0",
                 "     0.00000     0.00     0.00     0.00     0.00     0.00", {3}, "Strain1_ph1_pat1", 4.0, 5.0),
      1));
  for (int model : size_models)
    rows.push_back(with_model(field_case(sig, sig_codes, {6}, "Z0_ph1_pat1", 0.5, 1.0), model));
  for (const auto& [str, truth] : {std::pair{1, 0.05}, std::pair{4, 2.0}})
    rows.push_back(strain_form_row(
        str, "  4500.0       0.0000   0.3000   0.0000   0.0000   0.0000       0", true, truth));
  // The absorption and the extinction of the shapes with exponentials.
  if (npr != 7) {
    rows.push_back(interleaved_case(absorption, 0, "TOF_Abs1_ph1_pat1", 0.05, 0.1));
    rows.push_back(field_case("  4500.0       0.0000   0.3000   0.0000   0.0000   0.0000       0",
                              "     0.00000     0.00     0.00     0.00     0.00     0.00", {1}, "ExtTOF_ph1_pat1", 2.0,
                              3.0));
  }
  // The rise and decay constants on the alph0/beta0/alph1/beta1 line.
  const auto constants = [&](const std::string& values, const std::vector<std::string>& names,
                             const std::vector<double>& starts) {
    const std::string codes = "        0.00        0.00        0.00        0.00        0.00        0.00";
    std::istringstream in(values);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    for (std::size_t k = 0; k < names.size(); ++k)
      rows.push_back(field_case(values, codes, {k + 2}, names[k], v[k + 2], starts[k]));
  };
  {
    // The preferred orientation (Nor 0, axis 001) beside the shape's constants.
    const std::string line = npr == 10   ? "    0.000000    0.000000    4.000000   25.000000    1.000000    5.000000"
                             : npr == 13 ? "    0.000000    0.000000    2.000000   30.000000    1.000000   50.000000"
                                         : "    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000";
    rows.push_back(field_case(line, "        0.00        0.00        0.00        0.00        0.00        0.00", {0},
                              "Or1_ph1_pat1", 0.2, 0.3));
  }
  if (npr == 9)
    constants("    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000",
              {"Alpha0_ph1_pat1", "Beta0_ph1_pat1", "Alpha1_ph1_pat1", "Beta1_ph1_pat1"}, {0.03, 0.04, 0.25, 0.007});
  if (npr == 13)
    constants("    0.000000    0.000000    2.000000   30.000000    1.000000   50.000000",
              {"Alpha0_ph1_pat1", "Beta0_ph1_pat1", "Alpha1_ph1_pat1", "Beta1_ph1_pat1"}, {2.5, 35.0, 1.3, 60.0});
  if (npr == 10) {
    constants("    0.000000    0.000000    4.000000   25.000000    1.000000    5.000000",
              {"Alpha0_ph1_pat1", "Beta0_ph1_pat1", "Alpha1_ph1_pat1", "Beta1_ph1_pat1"}, {4.5, 28.0, 1.3, 6.0});
    const std::string thermal = "    5.000000   30.000000    1.000000    2.000000",
                      thermal_codes = "        0.00        0.00        0.00        0.00";
    rows.push_back(field_case(thermal, thermal_codes, {0}, "Alph0t_ph1_pat1", 5.0, 5.5));
    rows.push_back(field_case(thermal, thermal_codes, {1}, "Beta0t_ph1_pat1", 30.0, 33.0));
    rows.push_back(field_case(thermal, thermal_codes, {2}, "Alph1t_ph1_pat1", 1.0, 1.3));
    rows.push_back(field_case(thermal, thermal_codes, {3}, "Beta1t_ph1_pat1", 2.0, 3.0));
    const std::string cross = "       -3.0000     5990.0000        2.0000        0.6000        8.0000",
                      cross_codes = "          0.00          0.00          0.00          0.00          0.00";
    rows.push_back(field_case(cross, cross_codes, {0}, "Ztherm_pat1", -3.0, -1.0));
    rows.push_back(field_case(cross, cross_codes, {1}, "Dtt1t_pat1", 5990.0, 5991.0));
    rows.push_back(field_case(cross, cross_codes, {2}, "Dtt2t_pat1", 2.0, 2.3));
    rows.push_back(field_case(cross, cross_codes, {3}, "Xcross_pat1", 0.6, 0.63));
    rows.push_back(field_case(cross, cross_codes, {4}, "Wcross_pat1", 8.0, 9.0));
  }
  // (At x = 1/4 the counts of many reflections are stationary in x: the
  // cycles swing about it.)
  rows.push_back(
      coordinate_row("F1     F       0.25000  0.25000  0.25000  0.70000   0.04167   0   0   0    0\n"
                     "                  0.00     0.00     0.00     0.00      0.00\n",
                     0.24, 0.242, "1.00000"));
  for (const Term_Case& c : shift_rows(0.005, 0.0001, 0.01)) rows.push_back(c);
  return rows;
}

class RefinableShapesTimeOfFlight : public ::testing::TestWithParam<int> {};

TEST_P(RefinableShapesTimeOfFlight, EveryTermFamily) {
  const int npr = GetParam();
  const fs::path dir = tof_example::fresh_dir("tof_shape_" + std::to_string(npr));
  const Pattern_Job job = tof_job(npr);
  for (const Term_Case& c : tof_rows(npr)) term_runs::check_term(dir, job, c, table);
}

INSTANTIATE_TEST_SUITE_P(Codes, RefinableShapesTimeOfFlight, ::testing::Values(7, 9, 10, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "Npr" + std::to_string(info.param); });

// ---- energy dispersion

// A row of a term the listing names not (U, V, W, X, Y of an
// energy-dispersive pattern).
Term_Case unnamed(Term_Case c) {
  c.parameter.clear();
  return c;
}

// The CaF2 X-ray job with nothing refined, points 10 to 90 keV by 0.04, the
// shift line read, and profile code npr; peaks over 400 widths (as in
// time of flight).
Pattern_Job ed_job(int npr) {
  const std::string n = std::to_string(npr);
  const Edits e = {
      {"   2   5   0   0   2   0   0   0   0   0   2", "   0   " + n + "   0   0   2   0   0   0   0   0   2"},
      {"    10.0000   0.020000    90.0000", "    10.0000   0.040000    90.0000"},
      {"      50.000    8.00     1", "      50.000  400.00     1"},
      {"   2   0   0   0   0   0   0          0.0000   0   0\n",
       "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
       "   0   0   0   1   0   0      0\n"},
      {"   0   5    0      0      0", "   0   " + n + "    0      0      0"},
      // (Code 8 reads the line of slots 41 and 42 before the shift line.)
      {"! Limits", std::string(npr == 8 ? "!Additional shape parameters\n   0.00000    0.00   0.00000    0.00\n" : "") +
                       no_shift + "! Limits"}};
  const std::string pcr = edited(
      klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr")),
      e);
  return {pcr, "caf2_x_ed.dat", "   10.0000    0.0400    90.0000\n", 2001};
}

std::vector<Term_Case> ed_rows(int npr) {
  const std::string zero = "   0.02000    0.00  71.12795    0.00   0.05000    0.00    10.000    0.00   0";
  const std::string scale = "  0.5000       0.20000   0.30000   0.00000   0.00000   0.00000       0",
                    scale_codes = "     0.00000     0.000     0.000     0.000     0.000     0.000";
  const std::string widths = "   0.000020   0.001000   0.020000   0.004000   0.000000   0.003000   0.000000    0",
                    width_codes = "      0.000      0.000      0.000      0.000      0.000      0.000      0.000";
  std::vector<Term_Case> rows =
      shared_rows({scale, scale_codes, "   5.463000   5.463000   5.463000  90.000000  90.000000  90.000000",
                   "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000",
                   "     300.000     -50.000      30.000      10.000       0.000       0.000",
                   "        0.00        0.00        0.00        0.00        0.00        0.00",
                   "Ca1    CA      0.00000  0.00000  0.00000  0.45000   0.02083   0   0   0    0\n"
                   "                  0.00     0.00     0.00     0.00      0.00\n"},
                  0.5, 0.3, 5.463, 300.0, -50.0, 0.45, 0.02083);
  for (const Term_Case& c : {
           interleaved_case(zero, 0, "Zero_pat1", 0.02, 0.03, 1e-4),
           interleaved_case(zero, 1, "Dtt1_pat1", 71.12795, 71.14, 1e-4),
           interleaved_case(zero, 2, "Dtt2_pat1", 0.05, 0.1, 1e-4),
           unnamed(field_case(widths, width_codes, {0}, "U", 2e-5, 3e-5)),
           unnamed(field_case(widths, width_codes, {1}, "V", 0.001, 0.0015)),
           unnamed(field_case(widths, width_codes, {2}, "W", 0.02, 0.025)),
           field_case(widths, width_codes, {5}, "G-Size_ph1_pat1", 0.003, 0.006),
           field_case("  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
                      "     0.00     0.00     0.00     0.00     0.00     0.00", {0}, "Or1_ph1_pat1", 0.2, 0.3),
       })
    rows.push_back(c);
  // A strain model (1, one parameter) with every shape, the size models
  // with code 7.
  rows.push_back(with_model(field_case(scale, scale_codes, {3}, "Strain1_ph1_pat1", 4.0, 5.0), 1));
  if (npr == 7)
    for (int model : size_models)
      rows.push_back(with_model(field_case(widths, width_codes, {6}, "L-Size_ph1_pat1", 0.01, 0.02), model));
  for (const auto& [str, truth] : {std::pair{1, 10.0}, std::pair{4, 100.0}})
    rows.push_back(strain_form_row(str, scale, npr >= 7, truth));
  if (npr == 5) rows.push_back(field_case(scale, scale_codes, {1}, "Shape1_ph1_pat1", 0.2, 0.3));
  // The Lorentzian widths of the shapes that have one.
  if (npr == 5 || npr == 7) rows.push_back(unnamed(field_case(widths, width_codes, {3}, "X", 0.004, 0.006)));
  if (npr == 7) rows.push_back(unnamed(field_case(widths, width_codes, {4}, "Y", 0.002, 0.004)));
  rows.push_back(
      coordinate_row("F1     F       0.25000  0.25000  0.25000  0.70000   0.04167   0   0   0    0\n"
                     "                  0.00     0.00     0.00     0.00      0.00\n",
                     0.25, 0.252));
  for (const Term_Case& c : shift_rows(0.004, 0.0004, 0.01)) rows.push_back(c);
  return rows;
}

class RefinableShapesEnergyDispersive : public ::testing::TestWithParam<int> {};

TEST_P(RefinableShapesEnergyDispersive, EveryTermFamily) {
  const int npr = GetParam();
  const fs::path dir = tof_example::fresh_dir("ed_shape_" + std::to_string(npr));
  const Pattern_Job job = ed_job(npr);
  if (npr == 8) write_shape_table(dir);
  for (const Term_Case& c : ed_rows(npr)) term_runs::check_term(dir, job, c, table);
}

INSTANTIATE_TEST_SUITE_P(Codes, RefinableShapesEnergyDispersive, ::testing::Values(0, 5, 7, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Npr" + std::to_string(info.param); });

// ---- constant wavelength

// The scale line of code npr: Shape1 the exponent 1.5 of the Pearson VII
// (with X and Y, above the least the shape takes everywhere), the left
// mixing 0.5 of the split pseudo-Voigt, otherwise 0.
std::string cw_scale(int npr) {
  return npr == 6    ? "  1.0000       1.50000   0.00000   0.00000   0.00000   0.00000       0"
         : npr == 11 ? "  1.0000       0.50000   0.00000   0.00000   0.00000   0.00000       0"
                     : "  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0";
}

// The line of slots 41 and 42 of the shapes that read it (code 12 its axial
// divergence; code 4 the distance of its side peaks and the growth of the
// high one; code 11 none).
std::string cw_shape_line(int npr) {
  return npr == 12 ? "   0.03000    0.00   0.02000    0.00"
         : npr == 4 ? "   0.00300    0.00   0.01000    0.00"
                    : "   0.00000    0.00   0.00000    0.00";
}

// The right-hand widths of the split pseudo-Voigt: U, V, W, its mixing and
// X.
const std::string cw_right = "   0.080000  -0.060000   0.040000   0.300000   0.002000",
                  cw_right_codes = "       0.00       0.00       0.00       0.00       0.00";

// The NaCl example with nothing refined, its widths those of U 0.1,
// V -0.08, W 0.05, points 20 to 120 degrees by 0.04, peaks over 400 widths
// and profile code npr.
Pattern_Job cw_job(int npr) {
  const std::string n = std::to_string(npr);
  const std::string pad = npr < 10 ? "   " : "  ";
  Edits e = {{"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
              "   0" + pad + n + "   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
             {"   0   5    0      0      0", "   0" + pad + n + "    0      0      0"},
             {"   50.000  8.0000  0.8000", "   50.000 400.000  0.8000"},
             {"    20.0000   0.020000   120.0000", "    20.0000   0.040000   120.0000"},
             {"   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0",
              "   0.100000  -0.080000   0.050000   0.010000   0.020000   0.002000   0.000000    0"}};
  e.push_back({"  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0", cw_scale(npr)});
  // The line of slots 41 and 42 (the axial divergence of code 12).
  if (npr == 4 || npr > 7) e.push_back({no_shift, "!Additional shape parameters\n" + cw_shape_line(npr) + "\n" + no_shift});
  // The right-hand widths of code 11 after the left ones.
  if (npr == 11)
    e.push_back({"      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n",
                 "      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n" + cw_right + "\n" +
                     cw_right_codes + "\n"});
  return {edited(term_runs::nacl_nothing_refined(), e), "nacl.dat", "  20.0000  0.0400  120.0000\n", 2501};
}

std::vector<Term_Case> cw_rows(int npr) {
  const std::string zero = "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0";
  const std::string scale = cw_scale(npr), scale_codes = "     0.00000     0.000     0.000     0.000     0.000     0.000";
  const std::string widths = "   0.100000  -0.080000   0.050000   0.010000   0.020000   0.002000   0.000000    0",
                    width_codes = "      0.000      0.000      0.000      0.000      0.000      0.000      0.000";
  const std::string uvw = npr == 11 ? "-left" : "-Cagl";
  std::vector<Term_Case> rows =
      shared_rows({scale, scale_codes, "   5.640000   5.640000   5.640000  90.000000  90.000000  90.000000   ",
                   "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000",
                   "     100.000       0.000       0.000       0.000       0.000       0.000",
                   "        0.00        0.00        0.00        0.00        0.00        0.00",
                   "Na1    NA      0.00000  0.00000  0.00000  0.60000   0.02083   0   0   0    0  \n"
                   "                  0.00     0.00     0.00     0.00      0.00\n"},
                  1.0, 0.0, 5.64, 100.0, 0.0, 0.6, 0.02083);
  for (const Term_Case& c : {
           interleaved_case(zero, 0, "Zero_pat1", 0.0, 0.01, 1e-4),
           interleaved_case(zero, 1, "SyCos_pat1", 0.0, 0.01, 1e-4),
           interleaved_case(zero, 2, "SySin_pat1", 0.0, 0.01, 1e-4),
           field_case(widths, width_codes, {0}, "U" + uvw + "_ph1_pat1", 0.1, 0.11),
           field_case(widths, width_codes, {1}, "V" + uvw + "_ph1_pat1", -0.08, -0.075),
           field_case(widths, width_codes, {2}, "W" + uvw + "_ph1_pat1", 0.05, 0.055),
           field_case(widths, width_codes, {5}, "G-Size_ph1_pat1", 0.002, 0.004),
           field_case("  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
                      "     0.00     0.00     0.00     0.00     0.00     0.00", {2}, "Asym1_ph1_pat1", 0.0, 0.03),
           field_case("  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
                      "     0.00     0.00     0.00     0.00     0.00     0.00", {0}, "Or1_ph1_pat1", 0.2, 0.3),
       })
    rows.push_back(c);
  // A strain model (1, one parameter) with every shape, the size models
  // with code 7.
  rows.push_back(with_model(field_case(scale, scale_codes, {3}, "Strain1_ph1_pat1", 4.0, 5.0), 1));
  if (npr == 7)
    for (int model : size_models)
      rows.push_back(with_model(field_case(widths, width_codes, {6}, "L-Size_ph1_pat1", 0.01, 0.02), model));
  for (const auto& [str, truth] : {std::pair{1, 0.1}, std::pair{4, 10.0}})
    rows.push_back(strain_form_row(str, scale, npr >= 7, truth));
  if (npr == 5 || npr == 12) rows.push_back(field_case(scale, scale_codes, {1}, "EtaPV_ph1_pat1", 0.5, 0.6));
  if (npr == 4) rows.push_back(field_case(scale, scale_codes, {1}, "Shape1_ph1_pat1", 0.0, 0.1));
  if (npr == 6) rows.push_back(field_case(scale, scale_codes, {1}, "MPears_ph1_pat1", 1.5, 1.8));
  if (npr == 11) rows.push_back(field_case(scale, scale_codes, {1}, "Shape1_ph1_pat1", 0.5, 0.6));
  // X and Y of the shapes that take them.
  if (npr == 4 || npr == 6 || npr == 7) {
    rows.push_back(field_case(widths, width_codes, {3}, "X-tan_ph1_pat1", 0.01, 0.02));
    rows.push_back(field_case(widths, width_codes, {4}, "Y-cos_ph1_pat1", 0.02, 0.03));
  }
  if (npr == 11) rows.push_back(field_case(widths, width_codes, {3}, "X-left_ph1_pat1", 0.01, 0.012));
  if (npr == 4) {
    rows.push_back(interleaved_case(cw_shape_line(4), 0, "Shp1_ph1_pat1", 0.003, 0.0036));
    rows.push_back(interleaved_case(cw_shape_line(4), 1, "Shp2_ph1_pat1", 0.01, 0.012));
  }
  if (npr == 11) {
    const std::vector<std::string> names = {"U-Rght", "V-Rght", "W-Rght", "EtaRght0", "X-Rght"};
    const std::vector<double> truths = {0.08, -0.06, 0.04, 0.3, 0.002}, starts = {0.088, -0.056, 0.044, 0.4, 0.003};
    for (std::size_t k = 0; k < names.size(); ++k)
      rows.push_back(field_case(cw_right, cw_right_codes, {k}, names[k] + "_ph1_pat1", truths[k], starts[k]));
  }
  if (npr == 12) {
    const std::string axial = "   0.03000    0.00   0.02000    0.00";
    rows.push_back(interleaved_case(axial, 0, "SL_asym_ph1_pat1", 0.03, 0.035));
    rows.push_back(interleaved_case(axial, 1, "DL_asym_ph1_pat1", 0.02, 0.025));
  }
  // The microabsorption of an X-ray pattern (MORE 1), each parameter alone.
  for (std::size_t i = 0; i < 3; ++i) rows.push_back(term_runs::microabsorption_case(zero + "\n", i));
  rows.push_back(
      coordinate_row("Cl1    CL      0.50000  0.50000  0.50000  0.80000   0.02083   0   0   0    0  \n"
                     "                  0.00     0.00     0.00     0.00      0.00\n",
                     0.49, 0.492));
  for (const Term_Case& c : shift_rows(0.004, 0.0004, 1.0)) rows.push_back(c);
  return rows;
}

class RefinableShapesConstantWavelength : public ::testing::TestWithParam<int> {};

TEST_P(RefinableShapesConstantWavelength, EveryTermFamily) {
  const int npr = GetParam();
  const fs::path dir = tof_example::fresh_dir("cw_shape_" + std::to_string(npr));
  const Pattern_Job job = cw_job(npr);
  if (npr == 8) write_shape_table(dir);
  for (const Term_Case& c : cw_rows(npr)) term_runs::check_term(dir, job, c, table);
}

INSTANTIATE_TEST_SUITE_P(Codes, RefinableShapesConstantWavelength, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Npr" + std::to_string(info.param); });

}  // namespace
