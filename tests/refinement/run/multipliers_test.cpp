// A quantity coded with multiplier m moves by m times its parameter's
// shift, so the derivative by the parameter is m times the derivative by the
// quantity. The bundled NaCl refinement, every kind of quantity (a phase's
// scale, shape, width, cell, preferred orientation and asymmetry in a
// pattern, an atom's B, the pattern's zero and background) coded with multipliers 0.5, -1 and -2 in turn: each ends
// at the value and the standard deviation it has when coded 1 (a multiplier
// once entered the derivative by its sign only, so that a quantity coded
// 0.5 moved by half its step and listed half its esd, and on the profile
// and global parameters -1 was differentiated as +1). And quantities tied
// with multipliers of different sizes, on a pattern the program calculated
// at a model on the tie, end at that model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Value;
using run_text::Values;
using tof_example::Edits;
using namespace nacl_runs;

// To convergence.
const Edits converged = {{" 15  0.10", " 60  0.01"}};

Edits with(Edits e, const Edits& more) {
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

struct Kind {
  const char* name;  // the parameter's name in the listing
  // The code lines with the kind's code in place of {}, the field's width.
  std::string from, to;
  int number, width;
};

std::string placed(const Kind& k, double m) {
  std::string t = k.to;
  for (std::size_t at; (at = t.find("{}")) != std::string::npos;) t.replace(at, 2, code(k.number, m, k.width));
  return t;
}

TEST(RunMultipliers, EveryKindCodedWithAnyMultiplierEndsAtItsValueAndEsdCodedOne) {
  const std::vector<Kind> kinds = {
      {"Scale_ph1_pat1", "    11.00000    51.000", "{}    51.000", 1, 12},
      {"EtaPV_ph1_pat1", "    11.00000    51.000", "    11.00000{}", 5, 10},
      {"U-Cagl_ph1_pat1", "     61.000     71.000", "{}     71.000", 6, 11},
      {"Cell_A_ph1_pat1", "   91.00000   91.00000   91.00000", "{}{}{}", 9, 11},
      {"Biso_Na1_ph1", "    31.00      0.00\nCl1", "{}      0.00\nCl1", 3, 9},
      {"Bck_0_pat1", "       21.00        0.00", "{}        0.00", 2, 12},
      {"Zero_pat1", "  0.00000    0.0  0.00000", "  0.00000{}  0.00000", 10, 7},
      {"Or1_ph1_pat1", "     0.00     0.00     0.00     0.00     0.00     0.00\n! Limits",
       "{}     0.00     0.00     0.00     0.00     0.00\n! Limits", 10, 9},
      {"Asym1_ph1_pat1", "     0.00     0.00     0.00     0.00     0.00     0.00\n! Limits",
       "     0.00     0.00{}     0.00     0.00     0.00\n! Limits", 10, 9},
  };
  const fs::path dir = tof_example::fresh_dir("multipliers");
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const Values one = refine(dir, "one", nacl(with(converged, {{k.from, placed(k, 1.0)}})));
    ASSERT_TRUE(one.count(k.name));
    const Value v1 = one.at(k.name);
    ASSERT_GT(v1.sigma, 0.0);
    for (const double m : {0.5, -1.0, -2.0}) {
      SCOPED_TRACE(m);
      const Values other = refine(dir, "other", nacl(with(converged, {{k.from, placed(k, m)}})));
      ASSERT_TRUE(other.count(k.name));
      const Value v = other.at(k.name);
      EXPECT_LT(std::fabs(v.value - v1.value), 0.01 * v1.sigma) << v.value << " for " << v1.value;
      EXPECT_NEAR(v.sigma / v1.sigma, 1.0, 0.01) << v.sigma << " for " << v1.sigma;
    }
  }
}

TEST(RunMultipliers, QuantitiesTiedWithDifferentMultipliersEndAtTheModelOnTheTie) {
  struct Tie {
    const char* name;
    Edits truth;  // the model, on the tie
    Edits start;  // a start on the tie, off the model
    std::map<std::string, double> expected;
  };
  const std::vector<Tie> ties = {
      // Two atoms' B: B(Cl) = 0.6 - 2 (B(Na) - 0.7).
      {"biso",
       {{"    41.00      0.00", "   -32.00      0.00"}},
       {{"0.00000  0.60000   0.02083", "0.00000  0.70000   0.02083"},
        {"0.50000  0.80000   0.02083", "0.50000  0.60000   0.02083"}},
       {{"Biso_Na1_ph1", 0.6}}},
      // A width tied to another: V = -0.015 - (U - 0.03) / 2.
      {"widths",
       {{"     61.000     71.000", "     61.000    -60.500"}},
       {{"   0.020000  -0.010000", "   0.030000  -0.015000"}},
       {{"U-Cagl_ph1_pat1", 0.02}}},
      // Two background coefficients: b1 = -4.75 - 0.05 (b0 - 95), a line
      // through the origin, which the model's coefficients in the data's
      // counts are on.
      {"background",
       {{"     100.000       0.000", "     100.000      -5.000"},
        {"       21.00        0.00", "       21.00      -20.05"}},
       {{"     100.000      -5.000", "      95.000      -4.750"}},
       {{"Bck_0_pat1", 10.0}}},
  };
  for (const Tie& t : ties) {
    SCOPED_TRACE(t.name);
    const fs::path dir = tof_example::fresh_dir(std::string("tie_") + t.name);
    const std::string truth = nacl(t.truth);
    write_calculated_counts(dir, truth);
    std::string start = truth;
    for (const auto& [from, to] : with(t.start, converged)) start = run_text::replace_once(start, from, to);
    const Values v = refine(dir, "tied", start);
    for (const auto& [name, expected] : t.expected) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(v.count(name));
      ASSERT_GT(v.at(name).sigma, 0.0);
      // Within half an esd: a background of ten counts rounded to whole
      // counts moves its coefficients by a third of theirs.
      EXPECT_LT(std::fabs(v.at(name).value - expected), 0.5 * v.at(name).sigma)
          << v.at(name).value << " +/- " << v.at(name).sigma << " for " << expected;
    }
  }
}

}  // namespace

namespace {

// A code whose number no refined parameter reaches: beyond the count the
// file declares (numbered by the file, Aut 0), or beyond the parameters the
// program holds. Refused at status 1 naming the code, the parameter it
// belongs to and the count, with no cycle run (such codes were once left
// fixed without a word, or refused as a hole at another parameter).
TEST(RunMultipliers, ACodeNoParameterReachesIsRefusedByName) {
  struct Case {
    const char* name;
    Edits edits;
    std::vector<std::string> said;
  };
  const Edits numbered_by_the_file = {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1",
                                       "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   0"}};
  const std::vector<Case> cases = {
      {"zero beyond the count",
       with(numbered_by_the_file, {{"  0.00000    0.0  0.00000", "  0.00000  101.0  0.00000"}}),
       {"Error in a code: 101.00 of Zero_pat1", "number 10 is above the number of refined parameters: 9"}},
      {"a count below the codes",
       with(numbered_by_the_file, {{"       9    !Number", "       5    !Number"}}),
       {"Error in a code: 61.00 of U-Cagl_ph1_pat1", "number 6 is above the number of refined parameters: 5"}},
      {"beyond every parameter",
       {{"  0.00000    0.0  0.00000", "  0.00000 50011.0  0.00000"}},
       {"Error in a code:    50011.0000", "The maximum number of parameters is:"}},
  };
  const fs::path dir = tof_example::fresh_dir("bad_codes");
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    klvr_test::write_file(dir / "bad.pcr", nacl(c.edits));
    const klvr_test::ProcessResult r = tof_example::run(dir, "bad");
    EXPECT_EQ(r.status, 1) << r.out;
    for (const std::string& s : c.said) EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
    EXPECT_EQ(r.out.find("CYCLE:"), std::string::npos) << r.out;
  }
}

}  // namespace
