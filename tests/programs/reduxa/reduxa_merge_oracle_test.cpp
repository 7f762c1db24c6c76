// Merging of generated observations of a P 21/c and an F-centred cubic
// crystal in the layouts 0, 4 and 9, against a numpy and gemmi
// recomputation (oracles/merge_check.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

TEST(ReduxaMergeOracle, MeansSigmasFlagsStatisticsAndAbsences) {
  const fs::path dir = fs::current_path() / "merge";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string script = "tests/programs/reduxa/oracles/merge_check.py";
  const auto made = klvr_test::run_python(script, {"make", dir.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  for (const char* name : {"mono", "cubf"})
    for (int code : {0, 4, 9}) {
      const std::string c = name + std::to_string(code);
      const auto r = klvr_test::run_process(REDUXA_EXE, {c}, "\n");
      EXPECT_EQ(r.status, 0) << c << r.out;
    }
  fs::current_path(back);
  const auto checked = klvr_test::run_python(script, {"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "ok\n");
}

// Friedel's law off: h and -h of a non-centric crystal stay two reflections,
// each written under its index in cctbx's anomalous asymmetric unit.
TEST(ReduxaMergeOracle, FriedelMatesKeepTheirClassesWhenTheLawIsOff) {
  const fs::path dir = fs::current_path() / "friedel";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string script = "tests/programs/reduxa/oracles/friedel_check.py";
  const auto made = klvr_test::run_python(script, {"make", dir.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const auto r = klvr_test::run_process(REDUXA_EXE, {"bijv"}, "\n");
  fs::current_path(back);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto checked = klvr_test::run_python(script, {"check", dir.string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, "ok\n");
}

}  // namespace
