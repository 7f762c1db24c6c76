// The codes a stored choice of the preferences maps to: the profile styles
// of a profile number and the options of markers, fonts, text styles and
// label positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/plot/plot_text_style.h"

namespace {

TEST(CurvixPreferencesRules, SlotsAndCodes) {
  EXPECT_EQ(&crv::profile_style(13), &crv::pref_profile[0]);
  EXPECT_EQ(&crv::profile_style(24), &crv::pref_profile[11]);
  EXPECT_EQ(&crv::profile_style(25), &crv::pref_profile[0]);
  EXPECT_EQ(crv::option(crv::marker_options, 2).code, 221);
  EXPECT_EQ(crv::option(crv::marker_options, 2).fill, 4);
  EXPECT_EQ(crv::option(crv::font_options, 2).code, 102);
  EXPECT_EQ(crv::option(crv::text_style_options, 6).flags, 3);
  EXPECT_EQ(crv::option(crv::text_style_options, 7).flags, 7);
  EXPECT_EQ(crv::option(crv::text_style_options, 5).flags, 8);
  EXPECT_EQ(crv::option(crv::ylabel_position_options, 7).code, "C9");
}

}  // namespace
