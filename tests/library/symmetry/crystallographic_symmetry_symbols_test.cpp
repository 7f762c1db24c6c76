// Element, Kovalev, Seitz, moment, setting and magnetic-operator texts of
// the reference tables, on cubic and on hexagonal axes.
#include <gtest/gtest.h>

#include <string>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Checks the texts the symmetry module writes for rotations, translations, moments and settings.
// Most inputs are matrices parsed from texts such as z,x,y by this helper, which also expects the
// parse to leave the global error flag clear; the Seitz tests pass operator numbers instead. Where
// the axes matter, a test sets the global current_hexagonal before the call, since it selects the
// table that is searched. New output strings start filled with '#', so characters a call leaves
// untouched become visible.
cs::Mat3i rot(const std::string& xyz) {
  cs::Mat3i r;
  cs::read_xsym(xyz, 1, r);
  EXPECT_FALSE(cs::symm_error) << xyz;
  return r;
}

// The axes flag is global and outlives a test. TearDown puts the old value back even after a
// failed expectation, so the choice of axes does not leak into later tests.
class SymmetrySymbols : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = cs::current_hexagonal; }
  void TearDown() override { cs::current_hexagonal = saved_; }
  bool saved_ = false;
};

TEST_F(SymmetrySymbols, ElementAndKovalevOnCubicAxes) {
  cs::current_hexagonal = false;
  std::string s(30, '#');
  cs::get_symkov(rot("z,x,y"), s);
  EXPECT_EQ(s, rt::ftext(30, " 3+ ( x, x, x) ->  h9"));
  // This is z,x,y with all signs reversed: the axis stays the same, the order gets a minus sign
  // and the number rises by 24, from h9 to h33.
  cs::get_symkov(rot("-z,-x,-y"), s);
  EXPECT_EQ(s, rt::ftext(30, "-3+ ( x, x, x) -> h33"));
  // The axis is the direction the rotation keeps: -y,z,-x sends (1,-1,-1) to itself, hence (
  // x,-x,-x).
  cs::get_symkov(rot("-y,z,-x"), s);
  EXPECT_EQ(s, rt::ftext(30, " 3- ( x,-x,-x) ->  h7"));
  cs::get_symkov(rot("z,-y,-x"), s);  // the negative of -z,y,x
  EXPECT_EQ(s, rt::ftext(30, "-4- ( 0, y, 0) -> h46"));
  // The element part is 14 characters wide and the arrow with the Kovalev number takes 7 more, so
  // strings of 14 and 21 are exact fits.
  std::string e(14, '#');
  cs::get_symel(rot("-x,-y,z"), e);
  EXPECT_EQ(e, "  2 ( 0, 0, z)");
  EXPECT_FALSE(cs::symm_error);
}

TEST_F(SymmetrySymbols, ElementAndKovalevOnHexagonalAxes) {
  cs::current_hexagonal = true;
  std::string e(14, '#');
  cs::get_symel(rot("x-y,x,z"), e);
  EXPECT_EQ(e, " 6+ ( 0, 0, z)");
  cs::get_symel(rot("x,y,z"), e);
  EXPECT_EQ(e, "  1           ");
  std::string k(21, '#');
  cs::get_symkov(rot("x-y,-y,z"), k);  // the negative of -x+y,y,-z
  EXPECT_EQ(k, "  m ( x, 0, z) -> h24");
  // Hexagonal axes have 12 proper rotations, so the inversion opens the second half of the
  // numbering at h13.
  cs::get_symkov(rot("-x,-y,-z"), k);
  EXPECT_EQ(k, " -1            -> h13");
}

TEST_F(SymmetrySymbols, RotationOutsideTheTableOfTheAxes) {
  cs::current_hexagonal = false;
  std::string e(14, '#');
  cs::get_symel(rot("-y,x-y,z"), e);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(rt::trim(cs::symm_error_message),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  cs::current_hexagonal = true;
  // rot expects a clear flag although the search before it failed, so read_xsym has to reset the
  // flag itself.
  cs::get_symkov(rot("z,x,y"), e);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(rt::trim(cs::symm_error_message),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P 6/m m m");
  // A later successful search clears it.
  cs::get_symel(rot("-x,-y,z"), e);
  EXPECT_FALSE(cs::symm_error);
}

TEST_F(SymmetrySymbols, MomentTexts) {
  // -z,-y,-x is a cubic rotation only, yet its text must come out the same with the hexagonal flag
  // set.
  for (bool hex : {false, true}) {
    cs::current_hexagonal = hex;
    EXPECT_EQ(cs::decodmatmag(rot("x,y,z")), "( Mx, My, Mz)      ");
    EXPECT_EQ(cs::decodmatmag(rot("-z,-y,-x")), "(-Mz,-My,-Mx)      ");
    EXPECT_EQ(cs::decodmatmag(rot("-x,-y,-z")), "(-Mx,-My,-Mz)      ");
  }
  cs::current_hexagonal = true;
  EXPECT_EQ(cs::decodmatmag(rot("-y,x-y,z")), "(   -My, Mx-My, Mz)");
  EXPECT_EQ(cs::decodmatmag(rot("y,-x+y,-z")), "(    My,-Mx+My,-Mz)");
  // No rotation of either holohedry.
  const std::string m = cs::decodmatmag(cs::Mat3i::rows(1, 1, 0, 0, 1, 0, 0, 0, 1));
  EXPECT_EQ(m, std::string(19, ' '));
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(rt::trim(cs::symm_error_message),
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m or "
            "P 6/m m m");
}

TEST_F(SymmetrySymbols, SeitzSymbols) {
  cs::current_hexagonal = false;
  std::string s(30, '#');
  cs::get_seitz(2, cs::Vec3f(0.0f, 0.0f, 0.5f), s);
  // The characters behind "}" are not touched.
  EXPECT_EQ(s, "{-x,-y, z|  0   0  1/2}#######");
  cs::get_seitz(29, cs::Vec3f(-0.25f, 0.75f, 1.0f), s);
  EXPECT_EQ(s.substr(0, 23), "{-z,-x,-y|-1/4 3/4 1  }");
  // A value that is no tabulated fraction is left out.
  s.assign(30, ' ');
  cs::get_seitz(1, cs::Vec3f(0.1f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "{ x, y, z|  0   0 }");
  cs::current_hexagonal = true;
  s.assign(30, ' ');
  cs::get_seitz(2, cs::Vec3f(0.0f, 0.0f, 1.0f / 3.0f), s);
  EXPECT_EQ(rt::trim(s), "{  -y, x-y, z|  0   0  1/3}");
  // The hexagonal table ends at 24 operators, so 25 is out of range here, while 29 was valid on
  // cubic axes.
  cs::get_seitz(25, cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_TRUE(cs::symm_error);
}

TEST_F(SymmetrySymbols, SeitzTypeOperatorSymbols) {
  cs::current_hexagonal = false;
  std::string s(30, '#');
  cs::get_seitz_symbol(8, -1, cs::Vec3f(0.5f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "(2x|1/2,0,0)'");
  cs::get_seitz_symbol(42, 1, cs::Vec3f(0.0f, -0.25f, 0.75f), s);
  EXPECT_EQ(rt::trim(s), "(-3xyz-1|0,-1/4,3/4)");
  cs::current_hexagonal = true;
  cs::get_seitz_symbol(10, 1, cs::Vec3f(0.0f, 0.0f, 1.0f / 6.0f), s);
  EXPECT_EQ(rt::trim(s), "(21|0,0,1/6)");
}

TEST_F(SymmetrySymbols, SettingTexts) {
  const std::string origin0(rt::trim(klvr_string_utilities::frac_trans_2dig(cs::Vec3f(0.0f, 0.0f, 0.0f).view())));
  std::string s(80, '#');
  cs::get_setting_info(cs::Mat3f::identity(), cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "a'=a, b'=b, c'=c  -> Origin: " + origin0);
  const cs::Mat3f m = cs::Mat3f::rows(1, 1, 0, 0, 1, 0, 0, 0, 1);
  // With "IT" the columns are the new axes: column two is (1,1,0), so b'=a+b. Without it the rows
  // are, and row one (1,1,0) gives a'=a+b.
  cs::get_setting_info(m, cs::Vec3f(0.0f, 0.0f, 0.0f), s, "IT");
  EXPECT_EQ(rt::trim(s), "a'=a, b'=a+b, c'=c  -> Origin: " + origin0);
  cs::get_setting_info(m, cs::Vec3f(0.5f, 0.0f, 0.25f), s);
  EXPECT_EQ(rt::trim(s), "a'=a+b, b'=b, c'=c  -> Origin: (1/2,0,1/4)");
}

TEST_F(SymmetrySymbols, MagneticOperatorTexts) {
  std::string s(60, '#');
  cs::get_shubnikov_operator_symbol(rot("x,y,z"), rot("-x,-y,-z"), cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "(x,y,z;-u,-v,-w)");
  // The translation belongs to the position part alone: 1/2 is added to z and the moment part
  // stays w.
  cs::get_shubnikov_operator_symbol(rot("-y,x-y,z"), rot("-y,x-y,z"), cs::Vec3f(0.0f, 0.0f, 0.5f), s);
  EXPECT_EQ(rt::trim(s), "(-y,x-y,z+1/2;-v,u-v,w)");
  // Empty components (rows of zeros) are written as 0.
  const cs::Mat3i zero;
  cs::get_shubnikov_operator_symbol(rot("x,y,z"), zero, cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "(x,y,z;0,0,0)");
  const cs::Mat3i middle = cs::Mat3i::rows(1, 0, 0, 0, 0, 0, 0, 0, 1);
  cs::get_shubnikov_operator_symbol(middle, middle, cs::Vec3f(0.0f, 0.0f, 0.0f), s);
  EXPECT_EQ(rt::trim(s), "(x,0,z;u,0,w)");
}

}  // namespace
