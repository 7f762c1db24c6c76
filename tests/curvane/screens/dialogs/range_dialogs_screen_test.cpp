// The range, count-unit, fit-point and X-space dialogs on the screen:
// places, what they open with, what the user's choices leave.
#include <gtest/gtest.h>

#include "curvane/model/dialogs/range_dialogs.h"
#include "curvane/screens/dialogs/range_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// Runs each range dialog against a fixed plot state and checks its places, its opening values and
// what the chosen button leaves in the globals. Each test queues its handler with on_next_modal
// before calling the dialog function, since the handler has to be waiting when the dialog opens.
// The checks after the call read the shared model state.
class CurvaneRangeDialogsScreen : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    // 45 points make columns of 20, 20 and 5, so item(20) heads the second column.
    load_curves(1, std::vector<float>(45, 1.0f));
    num_file_on_screen = 1;
    Xmini = 10.0f, Xmaxi = 90.0f;
  }
};

TEST_F(CurvaneRangeDialogsScreen, FitPointsInColumnsOfTwenty) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select points for the linear fit");
    EXPECT_TRUE(m.checked(item(0)));
    EXPECT_EQ(geometry(item(20)).topLeft(), units(110, 10, 0, 0).topLeft());
    EXPECT_EQ(geometry(1).topLeft(), units(210, 65, 0, 0).topLeft());
    EXPECT_EQ(geometry(2).topLeft(), units(260, 65, 0, 0).topLeft());
    m.set_check(item(44), false);
    m.press_button(1);
  });
  fit_points_dialog_box();
  // Items count from 0 and fit points from 1: clearing item(44) drops point 45 and keeps 44.
  EXPECT_TRUE(fit_point(44));
  EXPECT_FALSE(fit_point(45));
}

TEST_F(CurvaneRangeDialogsScreen, YesNoCountUnitAndConstantStep) {
  bool all = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Fit all points ?");
    m.press("YES");
  });
  fit_all_points_dialog_box(all);
  EXPECT_TRUE(all);
  // all is still true here, so NO has to write false.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press("NO"); });
  fit_all_points_dialog_box(all);
  EXPECT_FALSE(all);

  int cps = 7;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.choose_radio(item(1));
    m.press_button(1);
  });
  dialog_box_cps(cps);
  EXPECT_EQ(cps, 1);
  EXPECT_TRUE(click_on_ok);

  int layout = -1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Create INSTRM_0 file:");
    // Xmini from SetUp, shown with six decimals.
    EXPECT_EQ(m.field_text(item(1)), "10.000000");
    m.choose_radio(item(7));
    m.press_button(1);
  });
  dialog_box_2theta_limits(layout);
  EXPECT_EQ(layout, 0);
  EXPECT_TRUE(click_on_ok);
}

TEST_F(CurvaneRangeDialogsScreen, TheSameSpaceTwiceDoesNothing) {
  X_space = 1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "X space transformation");
    EXPECT_EQ(m.radio(item(1)), 1);
    EXPECT_EQ(m.radio(item(7)), 2);
    m.choose_radio(item(8));  // final: Q ... then d
    m.choose_radio(item(1));
    // The last pick counts: item(7) replaces item(8), leaving the same space at both ends.
    m.choose_radio(item(7));
    m.press_button(1);
  });
  change_x_space_from_x1_to_x2();
  EXPECT_EQ(redraws, 0);
}

}  // namespace
