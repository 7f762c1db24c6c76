// Which feature table a curve's style, pen width or colour goes to, and
// the frame features with their log.
#include <gtest/gtest.h>

#include "curvane/model/plot/style_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"

namespace {

using namespace curvane;

// The style, width and colour functions write to one of several feature tables, chosen from the
// file type, the profile type and the curve number. The tests therefore check the table that must
// change and often one that must not, with the flags set by hand before each call.
class CurvaneStyleDialogs : public PlotDialogTest {};

TEST_F(CurvaneStyleDialogs, DashedForAllFiveCurvesOfAProfile) {
  load_curves(5, {1.0f});
  prof_fit_type.Tessaro = true;
  same_for_all = true;
  modif_pattern_style = true;
  // Opening the dialog clears the flag, which was set above to show it; closing with OK sets it
  // again.
  style_opening(1);
  EXPECT_FALSE(modif_pattern_style);
  // Buttons count from 1 and styles from 0, so button 3 stores style 2. Curves 1 to 4 take it in
  // the profile table and curve 5 in the pattern table, where entry 1 stays as it was.
  style_closed(true, 1, 3);
  EXPECT_TRUE(modif_pattern_style);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(PRF_pattern(j).style, 2) << j;
  EXPECT_EQ(pattern(5).style, 2);
  EXPECT_NE(pattern(1).style, 2);
  EXPECT_EQ(style_title(1), "Same style for all curves");
}

TEST_F(CurvaneStyleDialogs, TablesByRuleAAndRuleB) {
  load_curves(3, {1.0f});
  // A profile of another program: style and width to pattern, the colour
  // curve by curve to the profile table.
  file_type.RIETVELD = true;
  prof_fit_type.JANA2000_2006 = true;
  style_closed(true, 2, 5);
  EXPECT_EQ(pattern(2).style, 4);
  pen_width_closed(true, 2, "3");
  EXPECT_EQ(pattern(2).pen_width, 3);
  colour_of_curve(2, 0x00FF00);
  EXPECT_EQ(PRF_pattern(2).color, 0x00FF00);
  EXPECT_TRUE(modif_pattern_color);
  // A negative colour means that none was chosen, so the whole record must compare equal
  // afterwards.
  const feature_t before = pattern(2);
  colour_of_curve(2, -1);
  EXPECT_EQ(pattern(2), before);
  // Beyond the profile curves, curve by curve changes no table.
  EXPECT_EQ(rule_b(5), nullptr);
  file_type.RIETVELD = false;
  file_type.MIC = true;
  // Addresses are compared, since two entries with equal features would not prove which table was
  // picked.
  EXPECT_EQ(rule_b(2), &MIC_pattern(2));
  EXPECT_EQ(&rule_a(2), &MIC_pattern(2));
}

TEST_F(CurvaneStyleDialogs, StyleOutsideTheButtonsAndPenWidthForAll) {
  load_curves(3, {1.0f});
  // Style s opens on button s + 1, so 5 gives 6. Styles 6 and -1 have no button and give 0. The
  // last row leaves -1 in place for the check after the loop.
  const struct {
    int style, selected;
  } cases[] = {{0, 1}, {5, 6}, {6, 0}, {-1, 0}};
  for (const auto& c : cases) {
    pattern(1).style = c.style;
    EXPECT_EQ(style_opening(1), c.selected) << c.style;
  }
  style_closed(true, 1, 0);
  EXPECT_EQ(pattern(1).style, -1) << "no button chosen stores nothing";

  same_for_all = true;
  trace_pattern(2) = false;
  pattern(2).pen_width = 1;
  data_file(1).title = "Si standard";
  take_log();
  pen_width_closed(true, 1, "4");
  EXPECT_EQ(pattern(1).pen_width, 4);
  EXPECT_EQ(pattern(3).pen_width, 4);
  EXPECT_EQ(pattern(2).pen_width, 1) << "hidden curves are not changed";
  EXPECT_EQ(common_pen_width, 4);
  // Curves 1 and 3 both changed, but the log has a single line, for the curve the dialog was
  // opened on.
  EXPECT_EQ(take_log(), (std::vector<std::string>{"            1Si standard 4"}));
  pen_width_closed(true, 1, "x");
  EXPECT_EQ(pattern(1).pen_width, 4);
  EXPECT_TRUE(take_log().empty());

  colour_for_all(0x0000FF);
  EXPECT_EQ(common_color, 0x0000FF);
  EXPECT_EQ(pattern(3).color, 0x0000FF);
  EXPECT_NE(pattern(2).color, 0x0000FF);
}

TEST_F(CurvaneStyleDialogs, FrameFeaturesAndTheirLog) {
  // A copy of the current values: the edits below reach the globals through the OK call, not
  // before, which is why the thickness is still 3 after Cancel.
  Frame_Features f = frame_features();
  EXPECT_EQ(f.values[0], 3);
  f.values[0] = 9;
  f.values[8] = 0;
  f.sides = {true, false, true, false};
  frame_features_closed(false, f);
  EXPECT_FALSE(click_on_ok);
  EXPECT_EQ(frame_line_thickness, 3);
  EXPECT_EQ(take_log().size(), 14u) << "the log after Cancel too";
  frame_features_closed(true, f);
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(frame_line_thickness, 9);
  EXPECT_EQ(minor_Y_tics.length, 0);
  EXPECT_FALSE(X_line_up);
  const auto log = take_log();
  // Stops the test before the lines are indexed up to 13.
  ASSERT_EQ(log.size(), 14u);
  EXPECT_EQ(log[0], "> New frame features:");
  EXPECT_EQ(log[1], "     Frame line thickness   :    9");
  EXPECT_EQ(log[12], "     Draw left  Y line    : yes");
  EXPECT_EQ(log[13], "     Draw right Y line    : no");
}

}  // namespace
