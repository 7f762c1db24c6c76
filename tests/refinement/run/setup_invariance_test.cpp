// What the set-up forms of each reflection from the starting values is the
// first cycle's only: the later cycles form it anew where the reflection
// stands. Each row calculates a pattern with the program itself at true
// values (no noise), refines it from a start off the truth and once more
// from the control file that run rewrote, and once from the truth: the
// three end at the same values within a small fraction of their standard
// deviations. The rows: the instrumental widths of every kind of
// resolution file (a formula file for two profile codes, a table of
// widths, a time-of-flight table), which were formed once at the starting
// cell; the plate geometry's factor of a reflection below the incidence
// angle at the start, which stayed 0; a special reflection's own width and
// shift, which read the scale, Bov and U in their place. And the fast
// calculation mode computes the model of the resolution file, and a
// diverging Pearson VII refinement ends as a divergence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/invariance_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace invariance_runs;

// NaCl from 20 to 40 degrees.
const Job nacl_low_angles{nacl.example,     nacl.data,       "  20.0000  0.0200   40.0000", 1001,
                          nacl.calculation, nacl.refinement, nacl.ias1};

// The NaCl example's pattern line with a resolution code, and its file.
Edits with_resolution(const char* res) {
  return {{"\n   0   5   0   1   0   0   0   0   0   0", std::string("\n   0   5   0   1   0   0   0   0   ") + res + "   0"},
          {"nacl.dat\n", "nacl.dat\nnacl.irf\n"}};
}

// A formula file of an X-ray Bragg-Brentano instrument: U V W X Y Z for
// both wavelengths.
const char* const formula_file =
    "NaCl formula resolution\nJOBT XR\nGEOM BRAG\n"
    "  0.010 -0.005 0.003 0.010 0.005 0.000\n  0.010 -0.005 0.003 0.010 0.005 0.000\n";

// The widths of NaCl with the Thompson-Cox-Hastings pseudo-Voigt (the
// profile codes set apart), its X refined in the place of the mixing.
const Edits npr7 = {
    {"    11.00000    51.000", "    11.00000     0.000"},
    {"   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0\n"
     "     61.000     71.000     81.000      0.000      0.000      0.000      0.000",
     "   0.020000  -0.010000   0.005000   0.020000   0.010000   0.000000   0.000000    0\n"
     "     61.000     71.000     81.000     51.000      0.000      0.000      0.000"},
};

// The NaCl cell started 0.1 % off.
const Edits nacl_cell_off = {{"   5.640000   5.640000   5.640000", "   5.645640   5.645640   5.645640"}};

// The special reflection (2 0 0) with its own Gaussian width, Lorentzian
// width and shift, refined (its Lorentzian width enters code 7 only), the
// scale at the counts' own.
struct Special {
  const char* npr;
  const char* line;   // the true values
  const char* start;  // the start
  const char* refined;
};
const Special general{
    "5", "   2   0   0    0  0.40000E-02     101.000     0.03000       0.000     0.02000     111.000",
    "   2   0   0    0  0.10000E-02     101.000     0.03000       0.000     0.00000     111.000", "      11"};
const Special tch{"7", "   2   0   0    0  0.40000E-02     101.000     0.03000     111.000     0.02000     121.000",
                  "   2   0   0    0  0.10000E-02     101.000     0.00000     111.000     0.00000     121.000",
                  "      12"};
Edits special_reflection(const Special& s) {
  return {{"  1.0000       0.50000", "  0.1000       0.50000"},
          {"\n   0   5   0   1", std::string("\n   0   ") + s.npr + "   0   1"},
          {"\n   0   5    0      0      0", std::string("\n   0   ") + s.npr + "    0      1      0"},
          {"       9    !Number", std::string(s.refined) + "    !Number"},
          {"! Limits for selected parameters",
           std::string("! Special reflections: \n") + s.line + "\n! Limits for selected parameters"}};
}
Edits special_start(const Special& s) { return {{s.line, s.start}}; }

struct Case {
  const char* name;
  const Job* job;
  Edits truth;      // the true model, from the example
  Edits start;      // the start, from the true model
  const char* irf;  // the resolution file beside the data, when given
};

TEST(SetupInvariance, WhatTheSetUpFormsFromTheStartFollowsTheCycle) {
  const std::vector<Case> cases = {
      // The formula file's widths by tan theta and 1/cos theta once stayed
      // at the starting cell: U ended 0.7 of its esd off.
      {"formula_npr5", &nacl, with_resolution("1"), nacl_cell_off, formula_file},
      {"formula_npr7",
       &nacl,
       joined({with_resolution("1"),
               {{"\n   0   5   0   1", "\n   0   7   0   1"}, {"\n   0   5    0      0", "\n   0   7    0      0"}},
               npr7}),
       nacl_cell_off,
       formula_file},
      // A table of widths by 2theta, the Gaussian size width refined.
      {"width_table",
       &nacl,
       joined({with_resolution("4"),
               {{"   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000",
                 "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.002000"},
                {"     61.000     71.000     81.000      0.000      0.000      0.000",
                 "     61.000     71.000      0.000      0.000      0.000     81.000"}}}),
       nacl_cell_off,
       "NaCl instrument ireso    4\n!   Points\n   3\n!     2-Theta     Gaussian-HW   Lorentzian-HW\n"
       "        10.0000       0.050000       0.000000\n        60.0000       0.100000       0.000000\n"
       "       130.0000       0.350000       0.000000\n"},
      // A time-of-flight table of sigma^2, gamma, alpha and beta by d, with
      // the phase's Sig-1 and Gam-1 refined.
      {"tof_table",
       &tof,
       joined({{{"  -1   9   0   0   0   0   0   0   0", "  -1   9   0   0   0   0   0   0   5"},
                {"caf2_tof.dat\n", "caf2_tof.dat\nnacl.irf\n"}},
               tof_width_codes}),
       {{"   5.460000   5.460000   5.460000", "   5.465460   5.465460   5.465460"}},
       "CaF2 resolution table\nNPROF 9\nTWOTH 145.0\nLIST_SIG_GAM_ALF_BET 4\n 0.5 5.0 0.5 0.3 0.02\n"
       " 1.0 20.0 2.0 0.2 0.01\n 2.0 80.0 6.0 0.1 0.005\n 4.0 300.0 20.0 0.05 0.002\n"},
      // The plate seen at 27.3 degrees (Ilo 1): (1 1 1) at 27.366 in the
      // truth starts at 27.28, below the plate, where its factor is 0; it
      // once kept that 0 to the end. One wavelength, 20 to 40 degrees, the
      // scale, background and cell refined.
      {"plate_below_omega",
       &nacl_low_angles,
       {{"\n   0   5   0   1   0   0   0   0   0   0", "\n   0   5   0   1   0   0   0   1   0   0"},
        {" 1.540560 1.544390", " 1.540560 1.540560"},
        {"    20.0000   0.020000   120.0000   0.000", "    20.0000   0.020000    40.0000  27.300"},
        {"       9    !Number", "       3    !Number"},
        {"    11.00000    51.000", "    11.00000     0.000"},
        {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
        {"    31.00      0.00", "     0.00      0.00"},
        {"    41.00      0.00", "     0.00      0.00"}},
       {{"   5.640000   5.640000   5.640000", "   5.656920   5.656920   5.656920"}},
       ""},
      // A special reflection's own widths and shift, on the general path
      // and on the Thompson-Cox-Hastings path.
      {"special_npr5", &nacl, special_reflection(general), special_start(general), ""},
      {"special_npr7", &nacl, joined({special_reflection(tch), npr7}), special_start(tch), ""},
      // Opt 1 does not give such a pattern the fast mode, which has no
      // special reflections.
      {"special_opt1",
       &nacl,
       joined({special_reflection(general),
               {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   1"}}}),
       special_start(general),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Job& job = *c.job;
    const fs::path dir = tof_example::fresh_dir(c.name);
    if (*c.irf) klvr_test::write_file(dir / "nacl.irf", c.irf);
    const std::string truth = edited(klvr_test::read_file(klvr_test::source_path(job.example)), c.truth);
    write_counts(dir, job, true_counts(dir, job, truth));

    const Values first = refine(dir, "first", edited(edited(truth, c.start), job.refinement));
    const Values again = refine(dir, "again", klvr_test::read_file(dir / "first.pcr"));
    const Values at_truth = refine(dir, "at_truth", edited(truth, job.refinement));
    ASSERT_FALSE(first.empty());
    for (const auto& [name, v] : first) {
      SCOPED_TRACE(name);
      ASSERT_GT(v.sigma, 0.0);
      ASSERT_TRUE(again.count(name) && at_truth.count(name));
      EXPECT_LT(std::fabs(again.at(name).value - v.value), 0.05 * v.sigma) << v.value << " " << again.at(name).value;
      EXPECT_LT(std::fabs(at_truth.at(name).value - v.value), 0.05 * v.sigma)
          << v.value << " " << at_truth.at(name).value;
    }
    // The special reflection's own values are the truth's.
    for (const auto& [name, truth_value] : std::vector<std::pair<std::string, double>>{
             {"DHG2_ref1_ph1_pat1", 0.004}, {"DHLo_ref1_ph1_pat1", 0.03}, {"Shft_ref1_ph1_pat1", 0.02}}) {
      if (!first.count(name)) continue;
      SCOPED_TRACE(name);
      EXPECT_LT(std::fabs(first.at(name).value - truth_value), 0.2 * first.at(name).sigma);
    }
  }
}

// Opt 1 gives NaCl's pattern the fast calculation mode (CM_XRAYS); with a
// resolution file it once left out the file's Gaussian width (the peaks 20 %
// and, with code 12, eight times too high). The pattern of one cycle with
// the scale refined is Opt 0's within the rounding of the two paths.
TEST(SetupInvariance, TheFastModeComputesTheModelOfTheResolutionFile) {
  for (const char* npr : {"5", "12"}) {
    SCOPED_TRACE(npr);
    std::vector<std::vector<double>> counts;
    for (const char* opt : {"0", "1"}) {
      const fs::path dir = tof_example::fresh_dir(std::string("fast_npr") + npr + "_opt" + opt);
      klvr_test::write_file(dir / "nacl.irf", formula_file);
      klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
      const Edits one_cycle = {
          {"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0",
           std::string("!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   ") + opt},
          {"\n   0   5   0   1   0   0   0   0   0   0", std::string("\n   0   ") + npr + "   0   1   0   0   0   0   1   0"},
          {"nacl.dat\n", "nacl.dat\nnacl.irf\n"},
          {" 15  0.10", "  1  0.10"},
          {"\n   0   5    0      0", std::string("\n   0   ") + npr + "    0      0"},
          {"       9    !Number", "       1    !Number"},
          {"    11.00000    51.000", "    11.00000     0.000"},
          {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
          {"    31.00      0.00", "     0.00      0.00"},
          {"    41.00      0.00", "     0.00      0.00"},
          {"   91.00000   91.00000   91.00000", "    0.00000    0.00000    0.00000"},
          {"       21.00        0.00", "        0.00        0.00"}};
      klvr_test::write_file(dir / "one.pcr",
                            edited(klvr_test::read_file(klvr_test::source_path(nacl.example)), one_cycle));
      const klvr_test::ProcessResult r = tof_example::run(dir, "one");
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      const std::string out = klvr_test::read_file(dir / "one.out");
      EXPECT_EQ(out.find("Calculation mode for patter#:   1  CM_XRAYS") != std::string::npos, *opt == '1');
      counts.push_back(calculated_counts(dir / "one.prf", nacl.points));
      ASSERT_EQ(static_cast<int>(counts.back().size()), nacl.points);
    }
    const double top = *std::max_element(counts[0].begin(), counts[0].end());
    double worst = 0.0;
    for (int i = 0; i < nacl.points; ++i) worst = std::max(worst, std::fabs(counts[1][i] - counts[0][i]));
    EXPECT_LT(worst, 1e-4 * top) << "of " << top;
  }
}

// NaCl with a Pearson VII (code 6, m 1.5) started from a cell 0.3 % off
// and widths 1.3 times the truth's: the fourth cycle's shifts take m below
// the constants' table. The run ends as a divergence naming the exponent
// (once the shape's stop, or an abort where m went beyond the table).
TEST(SetupInvariance, ADivergingPearsonSevenRefinementEndsAsADivergence) {
  const fs::path dir = tof_example::fresh_dir("pearson_diverging");
  const std::string truth = edited(klvr_test::read_file(klvr_test::source_path(nacl.example)),
                                   {{"  1.0000       0.50000", "  0.1000       1.50000"},
                                    {"\n   0   5   0   1", "\n   0   6   0   1"},
                                    {"\n   0   5    0      0", "\n   0   6    0      0"}});
  write_counts(dir, nacl, true_counts(dir, nacl, truth));
  const std::string start = edited(truth, {{"   5.640000   5.640000   5.640000", "   5.656920   5.656920   5.656920"},
                                           {"   0.020000  -0.010000   0.005000", "   0.026000  -0.013000   0.006500"}});
  klvr_test::write_file(dir / "first.pcr", edited(start, nacl.refinement));
  const klvr_test::ProcessResult r = tof_example::run(dir, "first");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string out = klvr_test::read_file(dir / "first.out");
  EXPECT_NE(out.find("==> Strong DIVERGENCE!!"), std::string::npos);
  EXPECT_NE(out.find("  -> Pearson VII exponent M ="), std::string::npos);
}

}  // namespace
