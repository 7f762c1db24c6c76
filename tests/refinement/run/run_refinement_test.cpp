// One whole refinement: the bundled NaCl example (a pattern simulated from
// known values) refined from its starting model, then run again from the
// rewritten control file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

// The refined value of a parameter from its line in the final list, e.g.
// "  ->  Parameter number    9 : Cell_A_ph1_pat1   0.56401930E+01( +/- ...".
double final_value(const std::string& out, const std::string& name) {
  const std::size_t k = out.rfind(" : " + name);
  if (k == std::string::npos) return -1.0;
  return std::strtod(out.c_str() + k + 3 + name.size(), nullptr);
}

// The Chi2 of the last " => R-Factors:" line.
double last_chi2(const std::string& out) {
  const std::size_t r = out.rfind(" => R-Factors:");
  const std::size_t k = r == std::string::npos ? r : out.find("Chi2:", r);
  return k == std::string::npos ? -1.0 : std::strtod(out.c_str() + k + 5, nullptr);
}

void run_example() {
  run_identity.file_code = rt::ftext(512, "nacl");
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

TEST(RunRefinement, TheNaclExampleRefinesToTheSimulatedValues) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    klvr_test::write_file(f, klvr_test::read_file(klvr_test::source_path(std::string("examples/nacl/") + f)));
  run_example();
  const std::string out = klvr_test::read_file("nacl.out");
  EXPECT_NE(out.find(" => Run finished at: "), std::string::npos);
  EXPECT_NEAR(final_value(out, "Cell_A_ph1_pat1"), 5.6402, 2e-4);
  EXPECT_NEAR(final_value(out, "EtaPV_ph1_pat1"), 0.5, 0.01);
  EXPECT_NEAR(final_value(out, "U-Cagl_ph1_pat1"), 0.02, 0.003);
  EXPECT_LT(last_chi2(out), 1.3);
  EXPECT_GT(last_chi2(out), 0.7);

  // The control file now holds the refined values: a second run starts at
  // the minimum and stays there.
  const std::string refined = klvr_test::read_file("nacl.pcr");
  EXPECT_NE(refined, klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")));
  run_example();
  const std::string again = klvr_test::read_file("nacl.out");
  EXPECT_NEAR(final_value(again, "Cell_A_ph1_pat1"), final_value(out, "Cell_A_ph1_pat1"), 2e-5);
  EXPECT_NEAR(last_chi2(again), last_chi2(out), 0.01);
}

// The example with two limits: a wide one on the scale (parameter 1) and
// one on the cell length (parameter 9) whose upper end lies below the value
// the data hold (5.6402).
std::string example_with_limits() {
  std::string s = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const auto replace = [&s](const std::string& from, const std::string& to) {
    const std::size_t k = s.find(from);
    ASSERT_NE(k, std::string::npos) << from;
    s.replace(k, from.size(), to);
  };
  replace("!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   2");
  replace("! Limits for selected parameters :\n",
          "! Limits for selected parameters :\n"
          "   1      0.0000    100.0000      0.0000   0  Scale\n"
          "   9      5.6300      5.6401      0.0000   0  Cell_A\n");
  return s;
}

TEST(RunRefinement, ALimitOnTheCellLengthHoldsTheRefinedValueAtIt) {
  klvr_test::write_file("nacl.pcr", example_with_limits());
  klvr_test::write_file("nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  run_example();
  const std::string out = klvr_test::read_file("nacl.out");
  EXPECT_NE(
      out.find("  -> Parameter no.:    1 Limits:     0.0000  100.0000 Step for SA & BoundaryCond:     0.0000    0"),
      std::string::npos);
  EXPECT_NE(
      out.find("  -> Parameter no.:    9 Limits:     5.6300    5.6401 Step for SA & BoundaryCond:     0.0000    0"),
      std::string::npos);
  // The refined coefficient is A = 1/a^2: its limits come from the high and
  // the low cell; the scale's limits stay as read.
  EXPECT_NE(out.find("  -> Modified internal limit for cell parameter no.:    9 Limits:      0.03144     0.03155"),
            std::string::npos);
  EXPECT_EQ(out.find("  -> Modified internal limit for cell parameter no.:    1"), std::string::npos);
  EXPECT_NE(out.find(" => WARNING!! the following parameters have gone out of limits!"), std::string::npos);
  EXPECT_NEAR(final_value(out, "Cell_A_ph1_pat1"), 5.6401, 2e-5);
  // The rewritten control file keeps the limits on the lattice constant.
  const std::string written = klvr_test::read_file("nacl.pcr");
  EXPECT_NE(written.find("   9      5.6300      5.6401      0.0000   0  Cell_A"), std::string::npos);
  EXPECT_NE(written.find("   5.640100   5.640100   5.640100"), std::string::npos);
}

}  // namespace
