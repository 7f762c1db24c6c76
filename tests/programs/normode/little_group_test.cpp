// The little group of k: the acceptance of a rotation (the 1e-4 test and
// the parity rules of the centred lattices), the order of preference of the
// generators and their chain, the headings with the label cut to two
// characters, and the irreps of the simplest chains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/math/math_3d.h"
#include "tests/programs/normode/normode_fixture.h"
#include "tests/support/files.h"

namespace {

using normode::Mat3i;
using normode::Vec3f;

const Mat3i kMinusOne = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1);
const Mat3i kTwoX = Mat3i::rows(1, 0, 0, 0, -1, 0, 0, 0, -1);
const Mat3i kFourZ = Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
const Mat3i kTwoZ = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1);

TEST(NormodeLittleGroup, AcceptanceOfARotation) {
  struct Case {
    const char* what;
    Vec3f k;
    Mat3i r;
    const char* lattice;
    bool keeps;
  };
  const Case cases[] = {
      {"I: (0,0,1) to (0,0,-1), H = (0,0,-2)", Vec3f(0, 0, 1), kTwoX, "TI", true},
      {"F: (1,0,0) to (-1,0,0), H = (-2,0,0)", Vec3f(1, 0, 0), kMinusOne, "CF", true},
      {"P: (1/2,0,0) to its opposite", Vec3f(0.5f, 0, 0), kMinusOne, "OP", true},
      {"I: H = (0,-1,0) has an odd sum", Vec3f(0.5f, 0.5f, 0.5f), kFourZ, "TI", false},
      {"P: the same H is a lattice vector", Vec3f(0.5f, 0.5f, 0.5f), kFourZ, "TP", true},
      {"C: H = (-1,-1,0)", Vec3f(0.5f, 0.5f, 0), kMinusOne, "OC", true},
      {"C: H = (-1,0,0)", Vec3f(0.5f, 0, 0), kMinusOne, "OC", false},
      {"A: H = (0,-1,0)", Vec3f(0, 0.5f, 0), kMinusOne, "OA", false},
      {"A: H = (0,-1,-1)", Vec3f(0, 0.5f, 0.5f), kMinusOne, "OA", true},
      {"B: H = (-1,0,-1)", Vec3f(0.5f, 0, 0.5f), kMinusOne, "MB", true},
      {"B: H = (0,0,-1)", Vec3f(0, 0, 0.5f), kMinusOne, "MB", false},
      {"F: H = (-1,-1,0)", Vec3f(0.5f, 0.5f, 0), kMinusOne, "CF", false},
      {"F: H = (-1,-1,-1)", Vec3f(0.5f, 0.5f, 0.5f), kMinusOne, "CF", true},
      {"HR: H = (0,0,-3)", Vec3f(0, 0, 1.5f), kMinusOne, "HR", true},
      {"HR: H = (0,0,-1)", Vec3f(0, 0, 0.5f), kMinusOne, "HR", false},
      {"HR: H = (-1,0,-1)", Vec3f(0.5f, 0, 0.5f), kMinusOne, "HR", true},
      {"general k and a two-fold axis", Vec3f(0.1f, 0.2f, 0.3f), kTwoZ, "OP", false},
      {"kR - k off by 8e-5", Vec3f(0.50004f, 0, 0), kMinusOne, "OP", true},
      {"kR - k off by 2e-4", Vec3f(0.5001f, 0, 0), kMinusOne, "OP", false},
  };
  for (const Case& c : cases) EXPECT_EQ(normode::keeps_k(c.k, c.r, c.lattice), c.keeps) << c.what;
}

TEST(NormodeLittleGroup, GeneralKKeepsTheIdentityAlone) {
  ASSERT_TRUE(normode_test::build_gk("P 21/c", 0.11f, 0.23f, 0.37f, "GP"));
  EXPECT_EQ(normode::ngen_gk, 0);
  EXPECT_EQ(normode::gen_pos[1], 1);
  EXPECT_EQ(normode::gk_data.n_gk, 1);
  ASSERT_EQ(normode::gk_data.n_irreps, 1);
  EXPECT_EQ(normode::gk_data.irrep_dim[0], 1);
  EXPECT_FLOAT_EQ(normode::gk_data.irrep_mat_mod(1, 1, 1, 1), 1.0f);
  const std::string listing = klvr_test::read_file("gk.lis");
  EXPECT_NE(listing.find(" The little group can be generated from the following elements: \n\n  => GENk(1): x,y,z\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("GENk(2)"), std::string::npos);
}

TEST(NormodeLittleGroup, OrderOfPreferenceAndTheInversionLast) {
  // P m -3 m at Γ: two diagonal two-folds, a three-fold (trace 0), a
  // two-fold off the axes, then the inversion: orders 2, 4, 12, 24, 48.
  ASSERT_TRUE(normode_test::build_gk("P m -3 m", 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(normode::n_gk_cands, 48);
  ASSERT_EQ(normode::ngen_gk, 5);
  const std::array<int, 6> want = {1, 2, 3, 5, 13, 25};
  for (int j = 0; j <= 5; ++j) EXPECT_EQ(normode::gen_pos[j], want[j]) << j;
  const auto rot = [](int j) { return normode::seitz_rotation(normode::at(normode::gk_ops, normode::gen_pos[j])); };
  for (int j = 1; j <= 2; ++j) EXPECT_TRUE(rot(j)(1, 2) == 0 && rot(j)(1, 3) == 0 && rot(j)(2, 3) == 0) << j;
  EXPECT_EQ(rot(3)(1, 1) + rot(3)(2, 2) + rot(3)(3, 3), 0);
  EXPECT_EQ(rot(4)(1, 1) + rot(4)(2, 2) + rot(4)(3, 3), -1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(rot(5)(i, i), -1);
  const std::string listing = klvr_test::read_file("gk.lis");
  EXPECT_NE(listing.find(" The little group can be generated from the following 5 elements:-"), std::string::npos);
}

TEST(NormodeLittleGroup, ImproperGeneratorWithoutInversion) {
  // P 4 m m at Γ has no inversion: the one improper generator is a mirror.
  ASSERT_TRUE(normode_test::build_gk("P 4 m m", 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(normode::gk_data.n_gk, 8);
  ASSERT_EQ(normode::ngen_gk, 3);
  const Mat3i m = normode::seitz_rotation(normode::at(normode::gk_ops, normode::gen_pos[3]));
  EXPECT_EQ(klvr_math_3d::determ_a_i(m), -1);
  EXPECT_EQ(normode::gk_data.n_irreps, 5);
}

TEST(NormodeLittleGroup, LabelCutToTwoCharactersInBothHeadings) {
  ASSERT_TRUE(normode_test::build_gk("P n m a", 0.5f, 0.0f, 0.0f, "XLONG"));
  const std::string listing = klvr_test::read_file("gk.lis");
  EXPECT_NE(listing.find(" THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT XL\n"), std::string::npos);
  EXPECT_NE(listing.find(" REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT XL\n"),
            std::string::npos);
  EXPECT_NE(listing.find(" => The lattice symbol is oP"), std::string::npos);
}

TEST(NormodeLittleGroup, OneGeneratorOfIndexTwo) {
  // P 1 21 1 at Y: g^2 = {1|0 1 0}, phi0 = 12, so the two irreps take
  // exp(2 pi i 6/24) = i and exp(2 pi i 18/24) = -i on the screw axis.
  ASSERT_TRUE(normode_test::build_gk("P 1 21 1", 0.0f, 0.5f, 0.0f, "Y"));
  const auto& g = normode::gk_data;
  ASSERT_EQ(g.n_gk, 2);
  ASSERT_EQ(g.n_irreps, 2);
  EXPECT_NEAR(normode::gk_data.irrep_mat_phase(1, 1, 1, 2), 0.25f, 1e-5f);
  EXPECT_NEAR(normode::gk_data.irrep_mat_phase(1, 1, 2, 2), 0.75f, 1e-5f);
  // At Γ the same chain gives 1 and -1.
  ASSERT_TRUE(normode_test::build_gk("P 1 21 1", 0.0f, 0.0f, 0.0f));
  EXPECT_NEAR(normode::gk_data.irrep_mat_phase(1, 1, 1, 2), 0.0f, 1e-5f);
  EXPECT_NEAR(normode::gk_data.irrep_mat_phase(1, 1, 2, 2), 0.5f, 1e-5f);
}

TEST(NormodeLittleGroup, InducedIrrepsVanishOutsideTheSubgroup) {
  // Ia-3d at H: an irrep of dimension 6; P 63/m m c at A: one of dimension 4.
  struct Case {
    const char* symbol;
    Vec3f k;
    int dim;
  };
  for (const Case& c : {Case{"I a -3 d", Vec3f(0, 0, 1), 6}, Case{"P 63/m m c", Vec3f(0, 0, 0.5f), 4}}) {
    ASSERT_TRUE(normode_test::build_gk(c.symbol, c.k(1), c.k(2), c.k(3)));
    auto& g = normode::gk_data;
    int found = 0;
    for (int i = 1; i <= g.n_irreps; ++i) {
      if (g.irrep_dim[i - 1] != c.dim) continue;
      ++found;
      // The last generator's coset: elements gen_pos(n) .. n_gk.
      for (int e = normode::gen_pos[normode::ngen_gk]; e <= g.n_gk; ++e) {
        std::complex<double> trace = 0.0;
        for (int a = 1; a <= c.dim; ++a)
          trace += std::polar(double(g.irrep_mat_mod(a, a, i, e)), 2.0 * M_PI * g.irrep_mat_phase(a, a, i, e));
        EXPECT_LT(std::abs(trace), 1e-5) << c.symbol << " element " << e;
      }
    }
    EXPECT_EQ(found, 1) << c.symbol;
  }
}

}  // namespace
