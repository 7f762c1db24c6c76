// The listing of G_k and its irreps: the reduction of translations with its
// compensating phase, the Seitz symbols, the cells of the numerical
// matrices, the phase constants and their exponent texts, and the
// characters read back from the symbolic table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace {

TEST(NormodeIrrepsListing, Smoke) {
  ASSERT_TRUE(normode_test::build_gk("P 63/m m c", 1.0f / 3, 1.0f / 3, 0.25f, "HK", false, "p21c.lis", true));
  std::cout << klvr_test::read_file("p21c.lis");
}

}  // namespace
