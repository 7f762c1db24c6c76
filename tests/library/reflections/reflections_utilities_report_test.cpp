// ctest-labels: golden
// The asymmetric-unit and reflection-list reports, compared character by
// character with golden listings.
#include <gtest/gtest.h>

#include <string>

#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/units.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace {

using klvr_symmetry_test::listing;

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;

// The callbacks hand this number to the writers and listing gets it too. Both must agree, or the
// string listing returns would not hold the report that the tests compare.
constexpr int unit = 43;

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("reflections", name); }

// Fills in just the number, the Laue class and the setting code. The group has no operators, so it
// suits functions that choose by these three fields. Number 0 leaves the choice to the class.
cs::Spg_Type numbered(int number, std::string_view laue, std::string_view setting = "") {
  cs::Spg_Type g;
  g.number = number;
  g.laue_class = laue;
  g.setting_code = setting;
  return g;
}

TEST(ReflectionsUtilitiesReport, AsymmetricUnitTexts) {
  ru::init_err_refl();
  const std::string out = listing(unit, "asu.txt", [] {
    ru::write_asu(numbered(62, "mmm"), unit);
    // This row and the next four share number and class, so only the setting code can change the
    // text. The axis letter may follow a minus sign or a blank, as in "-c1" and " c".
    ru::write_asu(numbered(14, "2/m", "-c1"), unit);
    ru::write_asu(numbered(14, "2/m", " c"), unit);
    ru::write_asu(numbered(14, "2/m", "b1"), unit);
    ru::write_asu(numbered(14, "2/m", "a1"), unit);
    ru::write_asu(numbered(14, "2/m", "x"), unit);  // no axis named: the b region that asu_hkl uses
    ru::write_asu(numbered(2, "-1"), unit);
    ru::write_asu(numbered(148, "-3"), unit);
    ru::write_asu(numbered(162, "-31m"), unit);
    ru::write_asu(numbered(166, "-3m"), unit);
    // With number 0 the class text alone selects the region. The class -31m is thus reached twice,
    // here by its name and above through group 62's neighbour in the list, number 162.
    ru::write_asu(numbered(0, "6/mmm"), unit);
    ru::write_asu(numbered(0, "-31m"), unit);
    ru::write_asu(numbered(229, "m-3m"), unit);
    ru::write_asu(numbered(200, "m-3"), unit);
    ru::write_asu(numbered(85, "4/m"), unit);
    ru::write_asu(numbered(176, "6/m"), unit);
  });
  EXPECT_FALSE(ru::refl_error);
  EXPECT_EQ(out, golden("reflections_utilities_asu.txt"));
  // The line of group 62: three blanks, the class in brackets, the text,
  // blanks up to 123 characters.
  const auto lines = klvr_test::split_lines(out);
  // The text of the first group is read from the second line, so the count is asserted before
  // lines[1] is touched.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].size(), 123u);
  EXPECT_EQ(lines[1].substr(0, 37), "    [mmm  ]  hkl: h >=0, k >=0, l >=0");
}

TEST(ReflectionsUtilitiesReport, UnknownLaueClassIsAnErrorWithoutOutput) {
  // With number 0 nothing but the class text can select a region, and these three spellings match
  // none. The state is cleared in each pass, so every spelling has to raise the flag itself.
  for (std::string_view laue : {"-3m1", "-3 R", "m3m"}) {
    ru::init_err_refl();
    const std::string out = listing(unit, "asu_error.txt", [&] { ru::write_asu(numbered(0, laue), unit); });
    EXPECT_EQ(out, "") << laue;
    EXPECT_TRUE(ru::refl_error) << laue;
    EXPECT_EQ(std::string(rt::trim(ru::refl_error_message)), " SpaceGroup Laue Wrong");
  }
  // The error state is global. Clearing it keeps the expected failure from reaching tests that run
  // later in the same process.
  ru::init_err_refl();
}

TEST(ReflectionsUtilitiesReport, ReflectionLists) {
  ru::Reflist_Type list;
  ru::init_reflist(list, 3);
  const int hkl[3][3] = {{1, 0, 0}, {-2, 1, 3}, {12, -11, 0}};
  const float vals[3][4] = {
      {0.125f, 10.5f, 0.25f, 9.75f}, {0.31234f, 3.0f, 1.125f, 4.5f}, {0.9f, 12345.678f, 0.0f, 0.5f}};
  // The items count from 1 and the arrays from 0. The multiplicities come out as 2, 4 and 6.
  for (int i = 0; i < 3; ++i) {
    auto& it = list.items(i + 1);
    it.indices = ru::Vec3i(hkl[i][0], hkl[i][1], hkl[i][2]);
    it.multiplicity = 2 * (i + 1);
    it.stl = vals[i][0];
    it.f_obs = vals[i][1];
    it.f_obs_sigma = vals[i][2];
    it.f_calc = vals[i][3];
  }
  // Left without init_reflist, so that the last report below is that of a list without
  // reflections.
  ru::Reflist_Type empty;
  const std::string out = listing(unit, "reflist.txt", [&] {
    ru::write_reflist_info(list, unit, "NUCLEAR");
    ru::write_reflist_info(list, unit, "Nuc");
    ru::write_reflist_info(list, unit);
    ru::write_reflist_info(empty, unit, "xray");
  });
  EXPECT_EQ(out, golden("reflections_utilities_reflist.txt"));
}

}  // namespace
