// The reference tables of the 48 operations of m-3m and the 24 of 6/mmm:
// every x,y,z form and moment form is the operation of its entry in the
// numbering of the reference rotations.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/symmetry/crystallographic_symmetry.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;

// The rotation written by a form "( x, y, z)" or "( Mx, My, Mz)".
cs::Mat3i rotation_of(std::string_view form) {
  std::string t;
  for (char c : form)
    if (c != '(' && c != ')' && c != 'M') t += c;
  cs::Mat3i r;
  cs::read_xsym(t, 1, r);
  EXPECT_FALSE(cs::symm_error) << form;
  return r;
}

cs::Mat3i negated(cs::Mat3i r) {
  for (int& v : r.m) v = -v;
  return r;
}

// Entry k (1-based) of a block: rotation k, or rotation k - half times -1.
cs::Mat3i expected_rotation(int k, int half, int first_reference) {
  const cs::Mat3i& m = cs::reference_rotations[static_cast<std::size_t>(first_reference + (k - 1) % half - 1)];
  return k <= half ? m : negated(m);
}

TEST(CrystallographicSymmetrySpacegroupTables, FormsFollowTheReferenceRotations) {
  for (int k = 1; k <= 48; ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    EXPECT_EQ(cs::xyz_forms.cubic[e].size(), 10u);
    EXPECT_EQ(cs::moment_forms.cubic[e].size(), 19u);
    EXPECT_EQ(cs::symmetry_element_symbols.cubic[e].size(), 14u);
    EXPECT_EQ(cs::operation_labels.cubic[e].size(), 3u);
    EXPECT_EQ(rotation_of(cs::xyz_forms.cubic[e]), expected_rotation(k, 24, 1)) << "cubic " << k;
    EXPECT_EQ(rotation_of(cs::moment_forms.cubic[e]), expected_rotation(k, 24, 1)) << "cubic " << k;
  }
  for (int k = 1; k <= 24; ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    EXPECT_EQ(cs::xyz_forms.hexagonal[e].size(), 14u);
    EXPECT_EQ(cs::moment_forms.hexagonal[e].size(), 19u);
    EXPECT_EQ(rotation_of(cs::xyz_forms.hexagonal[e]), expected_rotation(k, 12, 25)) << "hexagonal " << k;
    EXPECT_EQ(rotation_of(cs::moment_forms.hexagonal[e]), expected_rotation(k, 12, 25)) << "hexagonal " << k;
  }
}

TEST(CrystallographicSymmetrySpacegroupTables, EntriesOfTheIdentityAndTheTwofoldAxis) {
  EXPECT_EQ(cs::xyz_forms.cubic[0], "( x, y, z)");
  EXPECT_EQ(cs::symmetry_element_symbols.cubic[0], "  1           ");
  EXPECT_EQ(cs::operation_labels.cubic[0], " h1");
  EXPECT_EQ(cs::moment_forms.cubic[0], "( Mx, My, Mz)      ");
  EXPECT_EQ(cs::xyz_forms.hexagonal[0], "( x  ,   y, z)");
  EXPECT_EQ(cs::moment_forms.hexagonal[0], "( Mx   ,    My, Mz)");
  EXPECT_EQ(cs::moment_forms.hexagonal[1], "(   -My, Mx-My, Mz)");
  EXPECT_EQ(cs::xyz_forms.hexagonal[3], "(-x  ,  -y, z)");
  EXPECT_EQ(cs::symmetry_element_symbols.hexagonal[3], "  2 ( 0, 0, z)");
  EXPECT_EQ(cs::operation_labels.hexagonal[3], " h4");
  EXPECT_EQ(cs::xyz_forms.hexagonal[12], "(-x  ,  -y,-z)");
  EXPECT_EQ(cs::symmetry_element_symbols.hexagonal[12], " -1           ");
  // The labels number the operations once each.
  std::set<std::string_view> cubic(cs::operation_labels.cubic.begin(), cs::operation_labels.cubic.end());
  std::set<std::string_view> hexa(cs::operation_labels.hexagonal.begin(), cs::operation_labels.hexagonal.end());
  EXPECT_EQ(cubic.size(), 48u);
  EXPECT_EQ(hexa.size(), 24u);
  EXPECT_EQ(cs::operation_labels.cubic[47], "h45");
  // Translation values in search order.
  EXPECT_EQ(cs::fraction_values[0].text, " 0 ");
  EXPECT_EQ(cs::fraction_values[2].value, 1.0f / 3.0f);
  EXPECT_EQ(cs::fraction_values[15].text, "4  ");
  EXPECT_EQ(cs::wyckoff_letters.size(), 26u);
}

}  // namespace
