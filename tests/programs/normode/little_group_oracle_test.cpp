// The rotations of G_k for every one of the 230 groups (the settings cctbx
// gives for the group number) and a table of k: Γ, zone-boundary points of
// each Bravais lattice, a line point and a general point, against the cctbx
// and spglib operators filtered by numpy.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/oracle.h"

namespace {

struct Kpoint {
  float k1, k2, k3;
};

const Kpoint kTable[] = {
    {0.0f, 0.0f, 0.0f},         {0.5f, 0.0f, 0.0f},       {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f},
    {0.5f, 0.5f, 0.0f},         {0.5f, 0.0f, 0.5f},       {0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
    {1.0f, 0.0f, 0.0f},         {0.0f, 0.0f, 1.0f},       {1.0f, 0.5f, 0.0f}, {1.0f / 3, 1.0f / 3, 0.0f},
    {1.0f / 3, 1.0f / 3, 0.5f}, {0.5f, 0.0f, 0.5f},       {0.0f, 0.0f, 1.5f}, {0.25f, 0.25f, 0.25f},
    {0.0f, 0.0f, 0.3f},         {0.123f, 0.234f, 0.345f},
};

TEST(NormodeLittleGroupOracle, RotationsOfAll230Groups) {
  std::string input;
  for (int n = 1; n <= 230; ++n) {
    const std::string symbol = std::to_string(n);
    for (const Kpoint& k : kTable) {
      ASSERT_TRUE(normode_test::build_gk(symbol, k.k1, k.k2, k.k3)) << n << ": " << normode::err_normode_mess;
      // Each generator enlarges the group before it by an index of 2 or 3.
      for (int j = 1; j <= normode::ngen_gk; ++j) {
        const int before = normode::gen_pos[j] - 1;
        const int after = j == normode::ngen_gk ? normode::gk_data.n_gk : normode::gen_pos[j + 1] - 1;
        EXPECT_TRUE(after == 2 * before || after == 3 * before) << n << " generator " << j;
      }
      const std::string name =
          symbol + " (" + std::to_string(k.k1) + "," + std::to_string(k.k2) + "," + std::to_string(k.k3) + ")";
      input += normode_test::dump_gk(name, symbol, k.k1, k.k2, k.k3, true);
    }
  }
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/programs/normode/oracles/irreps_check.py", {}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string failures;
  for (const std::string& line : klvr_test::split_lines(r.out))
    if (line.rfind("FAIL", 0) == 0) failures += line + "\n";
  EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
