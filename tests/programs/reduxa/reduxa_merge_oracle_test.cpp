// Merging of generated observations of a P 21/c and an F-centred cubic
// crystal in the layouts 0, 4 and 9, against a numpy and gemmi
// recomputation (oracles/merge_check.py); domain averages against gemmi
// (oracles/domain_check.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// The oracle script's "make" into a fresh directory, reduxa on each code
// there, then the script's "check", which prints "ok".
void reduce_and_check(const std::string& folder, const std::string& script, const std::vector<std::string>& codes) {
  const fs::path dir = fs::current_path() / folder;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto made = klvr_test::run_python(script, {"make", dir.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  for (const std::string& c : codes) {
    const auto r = klvr_test::run_process(REDUXA_EXE, {c}, "\n");
    EXPECT_EQ(r.status, 0) << c << r.out;
  }
  fs::current_path(back);
  const auto checked = klvr_test::run_python(script, {"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "ok\n");
}

TEST(ReduxaMergeOracle, MeansSigmasFlagsStatisticsAndAbsences) {
  std::vector<std::string> codes;
  for (const char* name : {"mono", "cubf"})
    for (int code : {0, 4, 9}) codes.push_back(name + std::to_string(code));
  reduce_and_check("merge", "tests/programs/reduxa/oracles/merge_check.py", codes);
}

// Friedel's law off: h and -h of a non-centric crystal stay two reflections,
// each written under its index in cctbx's anomalous asymmetric unit.
TEST(ReduxaMergeOracle, FriedelMatesKeepTheirClassesWhenTheLawIsOff) {
  reduce_and_check("friedel", "tests/programs/reduxa/oracles/friedel_check.py", {"bijv"});
}

// Domain averaging: every arm's satellites carried onto k (or -k) by the
// operator that produced the arm, written under indices whose 2-theta is
// the observed one, and mates of the group averaged (oracles/domain_check.py).
TEST(ReduxaMergeOracle, DomainAveragesCarryEachArmOntoTheFirst) {
  reduce_and_check("domains", "tests/programs/reduxa/oracles/domain_check.py", {"tetra", "cubic", "mono"});
}

}  // namespace
