// A copied pattern refined beside its source: the NaCl example with its
// pattern duplicated and each copy at half weight refines to the values of
// the single pattern.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/count_changes/count_changes_test_support.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using namespace count_changes_test;

// The refined value of a parameter from its line in the final list, e.g.
// "  ->  Parameter number    9 : Cell_A_ph1_pat1   0.56401930E+01( +/- ...".
double final_value(const std::string& out, const std::string& name) {
  const std::size_t k = out.rfind(" : " + name);
  if (k == std::string::npos) return -1.0;
  return std::strtod(out.c_str() + k + 3 + name.size(), nullptr);
}

std::string refined_listing() {
  run_identity.file_code = rt::ftext(512, "nacl");
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  return klvr_test::read_file("nacl.out");
}

TEST(CopiedPatternRun, TwoHalfWeightCopiesRefineAsTheSinglePattern) {
  const std::string example = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string data = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat"));
  klvr_test::write_file("nacl.dat", data);
  klvr_test::write_file("nacl2.dat", data);
  klvr_test::write_file("nacl.pcr", example);
  const std::string single = refined_listing();

  const std::string doubled = rewritten_after("nacl", example, [] {
    ASSERT_TRUE(copy_pattern(1));
    run_dimensions.npatt = 2;
    control_file_head.w_pat(1) = 0.5f;
    control_file_head.w_pat(2) = 0.5f;
    // The same data under a second name: the pattern reader does not read
    // one file for two patterns.
    run_identity.data_file_name(2) = rt::ftext(512, "nacl2");
  });
  ASSERT_NE(doubled.find("NPATT      2"), std::string::npos) << doubled;
  const std::string both = refined_listing();
  ASSERT_NE(both.find(" => Run finished at: "), std::string::npos);
  // The copy's codewords are its source's, so both patterns refine the
  // same parameters.
  for (const char* name : {"Cell_A_ph1_pat1", "EtaPV_ph1_pat1", "U-Cagl_ph1_pat1", "Scale_ph1_pat1", "Biso_Cl1_ph1"}) {
    SCOPED_TRACE(name);
    const double one = final_value(single, name);
    ASSERT_GT(one, 0.0);
    EXPECT_NEAR(final_value(both, name), one, 1e-4 * std::abs(one));
  }
}

}  // namespace
