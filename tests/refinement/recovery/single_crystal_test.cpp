// A single-crystal refinement end to end: |F|^2 of PbSO4 (Pnma, Pb
// anisotropic) computed by gemmi with its own form factors, counting
// statistics and 5 % noise (make_single_crystal.py), refined by a whole run
// from displaced positions, displacement parameters and scale. Every
// refined value ends within 3 esd of the model, and the run's RF2 and Chi2
// agree with the same residual evaluated by numpy on gemmi's intensities of
// the refined model.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/refinement/recovery/recovery_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using recovery_test::final_value;
using recovery_test::last_after;
using recovery_test::name_values;
using recovery_test::run_code;

const std::string generator = "tests/refinement/recovery/make_single_crystal.py";

TEST(RefinementRecovery, SingleCrystalIntensitiesRefineBackToTheModel) {
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const klvr_test::ProcessResult made = klvr_test::run_python(generator, {"write", cwd + "pbso4_sc.int", "11"});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  klvr_test::write_file("pbso4_sc.pcr", klvr_test::read_file(klvr_test::source_path(
                                            "tests/refinement/recovery/fixtures/pbso4_sc_start.pcr")));
  run_code("pbso4_sc");
  const std::string out = klvr_test::read_file("pbso4_sc.out");
  ASSERT_NE(out.find(" => Run finished at: "), std::string::npos);
  ASSERT_NE(out.find(" =>  Convergence reached at this CYCLE"), std::string::npos);

  const klvr_test::ProcessResult truth = klvr_test::run_python(generator, {"truth"});
  ASSERT_EQ(truth.status, 0) << truth.err;
  int compared = 0;
  for (const auto& [name, value] : name_values(truth.out)) {
    const recovery_test::Refined r = final_value(out, name);
    if (r.esd < 0.0) continue;  // not refined (y on the mirror)
    EXPECT_GT(r.esd, 0.0) << name;
    EXPECT_NEAR(r.value, value, 3.0 * r.esd) << name;
    ++compared;
  }
  EXPECT_EQ(compared, 20) << "every refined parameter";

  // The residual of the refined model, from gemmi and numpy; the summary
  // prints three significant digits.
  const klvr_test::ProcessResult residual = klvr_test::run_python(generator, {"residual", cwd + "pbso4_sc.int", cwd + "pbso4_sc.out"});
  ASSERT_EQ(residual.status, 0) << residual.err;
  const std::map<std::string, double> want = name_values(residual.out);
  const std::string sum = klvr_test::read_file("pbso4_sc.sum");
  EXPECT_NEAR(last_after(sum, " =>    RF2 -factor :"), want.at("RF2"), 0.005 + 1e-3 * want.at("RF2"));
  EXPECT_NEAR(last_after(sum, " =>    Chi2(Intens):"), want.at("Chi2"), 0.0005 + 1e-3 * want.at("Chi2"));
  EXPECT_LT(want.at("Chi2"), 1.5);
}

}  // namespace
