// Lattice translations of the centring letters.
#include <gtest/gtest.h>

#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Asks lattice_trans whether a vector is a translation of the lattice named by a centring letter,
// with whole-cell shifts ignored. The fixed letters need no preparation, but "Z" stands for the
// module's current lattice, so latsym has to set that state before the question is put.
TEST(CrystSymLatticeTrans, CentringLetters) {
  struct Case {
    cs::Vec3f v;
    const char* letter;
    bool expected;
  };
  const float t = 1.0f / 3.0f, tt = 2.0f / 3.0f;
  // 0.5,1.5,0 belongs to C because 1.5 is 0.5 plus a cell. For R, -1/3,1/3,1/3 equals 2/3,1/3,1/3,
  // whereas 1/3,1/3,2/3 is no centring vector. The unknown letter Q accepts whole vectors only.
  // The last two rows bracket the tolerance between 5e-6 and 2e-5.
  const Case cases[] = {
      {{1.0f, 0.0f, -2.0f}, "P", true},
      {{0.5f, 0.5f, 0.0f}, "P", false},
      {{0.0f, 0.0f, 0.0f}, "Q", true},
      {{0.5f, 0.5f, 0.0f}, "Q", false},
      {{0.5f, 1.5f, 0.0f}, "c", true},
      {{0.5f, 1.5f, 0.0f}, "A", false},
      {{0.5f, -0.5f, 3.0f}, "C", true},
      {{0.0f, 0.5f, -0.5f}, "a", true},
      {{1.5f, 0.0f, 0.5f}, "B", true},
      {{0.5f, 0.0f, 0.5f}, "b", true},
      {{0.5f, 0.5f, 0.5f}, "I", true},
      {{0.5f, 0.5f, 0.5f}, "i", true},
      {{0.5f, 0.5f, 0.5f}, "F", false},
      {{0.5f, 0.0f, 0.5f}, "f", true},
      {{0.0f, 0.5f, 0.5f}, "F", true},
      {{0.5f, 0.5f, 1.0f}, "F", true},
      {{t, tt, tt}, "R", true},
      {{-t, t, t}, "R", true},
      {{tt, t, t}, "r", true},
      {{t, t, tt}, "R", false},
      {{0.5f, 0.5f, 0.5f}, "C ", false},
      {{0.5f, 0.5f, 0.0f}, "C  ", true},
      {{0.5f, 0.5f, 0.0f}, "CC", false},
      {{0.5f, 0.5f, 0.0f}, "", false},
      {{0.5f, 0.5f, 0.5f + 2.0e-5f}, "I", false},
      {{0.5f, 0.5f, 0.5f + 5.0e-6f}, "I", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cs::lattice_trans(c.v, c.letter), c.expected)
        << c.v(1) << "," << c.v(2) << "," << c.v(3) << " " << c.letter;
}

TEST(CrystSymLatticeTrans, CurrentLatticeForZ) {
  const std::vector<cs::Vec3f> extra = {cs::Vec3f(0.25f, 0.25f, 0.0f), cs::Vec3f(0.5f, 0.5f, 0.0f),
                                        cs::Vec3f(0.75f, 0.75f, 0.0f)};
  cs::latsym("Z", 3, rt::View1<const cs::Vec3f>(extra.data(), 3));
  ASSERT_FALSE(cs::symm_error);
  EXPECT_TRUE(cs::lattice_trans(cs::Vec3f(1.25f, 0.25f, 1.0f), "Z"));
  // Adding one cell to -0.25 gives 0.75,0.75,0, the third vector handed to latsym.
  EXPECT_TRUE(cs::lattice_trans(cs::Vec3f(-0.25f, -0.25f, 0.0f), "Z"));
  EXPECT_FALSE(cs::lattice_trans(cs::Vec3f(0.25f, 0.5f, 0.0f), "Z"));
  // Only the upper-case letter names the current lattice.
  EXPECT_FALSE(cs::lattice_trans(cs::Vec3f(0.25f, 0.25f, 0.0f), "z"));
  // A lattice without centring vectors: only integer vectors.
  cs::latsym("P");
  // This vector passed, up to whole cells, while the Z lattice was current; latsym("P") has
  // replaced that lattice.
  EXPECT_FALSE(cs::lattice_trans(cs::Vec3f(0.25f, 0.25f, 0.0f), "Z"));
  EXPECT_TRUE(cs::lattice_trans(cs::Vec3f(2.0f, 0.0f, 0.0f), "Z"));
}

}  // namespace
