// G_k and its irreps against an independent numpy derivation (cctbx and
// spglib operators, the factor system of the translations, the characters
// from the centre of the projective regular representation).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/oracle.h"

namespace {

struct Kcase {
  const char* name;
  const char* symbol;  // the symbol as the run gives it, and to cctbx
  float k1, k2, k3;
};

// Γ, zone-boundary points of several lattices, a line point, a general
// point, k off the 1/24 grid, and points whose irreps are induced to
// dimension 4 and 6.
const std::vector<Kcase> kCases = {
    {"P21/c GM", "P 21/c", 0.0f, 0.0f, 0.0f},
    {"P21/c Z", "P 21/c", 0.0f, 0.0f, 0.5f},
    {"P21/c B", "P 21/c", 0.5f, 0.0f, 0.0f},
    {"P21/c Y", "P 21/c", 0.0f, 0.5f, 0.0f},
    {"P21/c C", "P 21/c", 0.0f, 0.5f, 0.5f},
    {"P21/c D", "P 21/c", 0.5f, 0.0f, 0.5f},
    {"P21/c E", "P 21/c", 0.5f, 0.5f, 0.5f},
    {"P21/c A", "P 21/c", 0.5f, 0.5f, 0.0f},
    {"Pnma GM", "P n m a", 0.0f, 0.0f, 0.0f},
    {"Pnma X", "P n m a", 0.5f, 0.0f, 0.0f},
    {"Pnma S", "P n m a", 0.5f, 0.5f, 0.0f},
    {"Pnma U", "P n m a", 0.5f, 0.0f, 0.5f},
    {"Pnma R", "P n m a", 0.5f, 0.5f, 0.5f},
    {"P4/mmm M", "P 4/m m m", 0.5f, 0.5f, 0.0f},
    {"P4/mmm line", "P 4/m m m", 0.0f, 0.0f, 0.3f},
    {"Fm-3m GM", "F m -3 m", 0.0f, 0.0f, 0.0f},
    {"Fm-3m X", "F m -3 m", 1.0f, 0.0f, 0.0f},
    {"Fm-3m L", "F m -3 m", 0.5f, 0.5f, 0.5f},
    {"Fm-3m W", "F m -3 m", 1.0f, 0.5f, 0.0f},
    {"I4/mmm X", "I 4/m m m", 0.5f, 0.5f, 0.0f},
    {"I4/mmm Z", "I 4/m m m", 0.0f, 0.0f, 1.0f},
    {"P63/mmc K", "P 63/m m c", 1.0f / 3, 1.0f / 3, 0.0f},
    {"P63/mmc A", "P 63/m m c", 0.0f, 0.0f, 0.5f},
    {"P63/mmc H", "P 63/m m c", 1.0f / 3, 1.0f / 3, 0.5f},
    {"R-3m L", "R -3 m", 0.5f, 0.0f, 0.5f},
    {"R-3m F", "R -3 m", 0.0f, 0.5f, 1.0f},
    {"R-3m T", "R -3 m", 0.0f, 0.0f, 1.5f},
    {"P1 general", "P 1", 0.123f, 0.234f, 0.345f},
    {"P-1 general", "P -1", 0.123f, 0.234f, 0.345f},
    {"Pm-3m GM", "P m -3 m", 0.0f, 0.0f, 0.0f},
    {"Pa-3 R", "P a -3", 0.5f, 0.5f, 0.5f},
    {"Fd-3m X", "F d -3 m", 1.0f, 0.0f, 0.0f},
    {"Ia-3d H", "I a -3 d", 0.0f, 0.0f, 1.0f},
    {"Ia-3d P", "I a -3 d", 0.5f, 0.5f, 0.5f},
    {"P42/mnm A", "P 42/m n m", 0.5f, 0.5f, 0.5f},
    {"P63/mmc off grid", "P 63/m m c", 0.1f, 0.1f, 0.0f},
    {"P4/mmm off grid", "P 4/m m m", 0.0f, 0.0f, 0.01f},
    {"P213 R", "P 21 3", 0.5f, 0.5f, 0.5f},
};

TEST(NormodeIrrepsOracle, CasesAgreeWithNumpy) {
  std::string input;
  for (const Kcase& c : kCases) {
    ASSERT_TRUE(normode_test::build_gk(c.symbol, c.k1, c.k2, c.k3)) << c.name << ": " << normode::err_normode_mess;
    input += normode_test::dump_gk(c.name, c.symbol, c.k1, c.k2, c.k3);
  }
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/programs/normode/oracles/irreps_check.py", {}, input);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
}

}  // namespace
