// The pseudo-3-D stacking, the joining-line step, the orientation and the
// X limits of the plot.
#include <gtest/gtest.h>

#include "curvane/model/plot/view_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"

namespace {

using namespace curvane;

// Each test sets the plot's global state by hand, calls a dialog's function directly with the
// values a user would give, and reads the same globals back. That state carries over from one
// table row to the next, so each loop first restores the values its checks depend on. Rows cover
// accepted, corrected, unreadable and cancelled input.
class CurvaneViewDialogs : public PlotDialogTest {};

TEST_F(CurvaneViewDialogs, StackingDownwardsFillsUpwardsDoesNot) {
  const struct {
    const char* direction;
    float step_x, step_y;
    bool hidden;
  } cases[] = {{"-", -1.0f, -100.0f, true}, {"+", 1.0f, 100.0f, false}};
  for (const auto& c : cases) {
    load_curves(3, {10.0f, 20.0f});
    // The expected steps follow from these ranges: 1.0 is 1% of 100 and 100.0 is 2% of 5000, with
    // the sign taken from the direction.
    X_range = 100.0f;
    Y_range = 5000.0f;
    shift_X_input = shift_Y_input = false;
    total_shift_x = total_shift_y = 0.0f;
    pattern(2).style = 4;
    // Both start true so that the false expected below can only come from the call.
    lines_3d = legend_filename.write = true;
    plot_3d_options(c.direction);
    EXPECT_FLOAT_EQ(shift_x, c.step_x) << c.direction;
    EXPECT_FLOAT_EQ(shift_y, c.step_y) << c.direction;
    EXPECT_FLOAT_EQ(total_shift_x, c.step_x);
    for (int k = 1; k <= 3; ++k) {
      // Curve k moves by k - 1 steps, so curve 1 stays put. For "-", curve 3 starts at 10 - 2 = 8
      // and its second Y is 302 - 200 = 102.
      EXPECT_FLOAT_EQ(X(1, k), 10.0f + static_cast<float>(k - 1) * c.step_x) << c.direction << k;
      EXPECT_FLOAT_EQ(Y(2, k), 100.0f * static_cast<float>(k) + 2.0f + static_cast<float>(k - 1) * c.step_y);
      EXPECT_EQ(pattern(k).color, 255);
      EXPECT_EQ(pattern(k).pen_width, 2);
    }
    EXPECT_EQ(pattern(2).style, 4) << "the line style stays";
    EXPECT_EQ(hidden_part, c.hidden);
    EXPECT_FALSE(lines_3d || legend_filename.write);
    EXPECT_TRUE(modif_pattern_color && modif_pattern_marker && modif_pattern_pen_width);
  }
  // A shift the user typed is kept.
  load_curves(2, {10.0f});
  shift_X_input = true;
  shift_x = 0.25f;
  plot_3d_options("+");
  EXPECT_FLOAT_EQ(X(1, 2), 10.25f);
}

TEST_F(CurvaneViewDialogs, TheStepOfTheJoiningLines) {
  EXPECT_EQ(lines3d_step_title(1000), "Enter the step to plot 3D lines (1-   999):");
  const struct {
    bool ok;
    const char* text;
    int step;
    bool lines, click;
  } cases[] = {{true, "5", 5, true, true},  {true, "0", 0, false, true}, {true, "", 0, false, true},
               {true, "1200", 999, true, true}, {true, "q", 7, true, true}, {false, "3", 7, true, false}};
  for (const auto& c : cases) {
    // 7 marks an untouched step: it survives unreadable text and a cancel. An empty text counts as
    // 0, which turns the lines off, and 1200 is cut to 999, one less than the 1000 points.
    lines3D_step = 7;
    lines_3d = true;
    lines3d_step_closed(c.ok, c.text, 1000);
    EXPECT_EQ(lines3D_step, c.step) << c.text;
    EXPECT_EQ(lines_3d, c.lines) << c.text;
    EXPECT_EQ(click_on_ok, c.click) << c.text;
  }
  orientation_paysage = true;
  orientation_closed(true, false);
  EXPECT_FALSE(orientation_paysage);
  // A cancel ignores its second argument, so the orientation stays false.
  orientation_closed(false, true);
  EXPECT_FALSE(orientation_paysage);
}

TEST_F(CurvaneViewDialogs, LimitsAreCorrectedToTheData) {
  Xmini = -10.0f;
  Xmaxi = 80.0f;
  Ymini = 0.0f;
  Ymaxi = 100.0f;
  EXPECT_EQ(focus_labels(), (std::array<std::string, 2>{"Xmin (-10) :", "Xmax (80) :"}));
  int ranges = 0;
  plot_hooks.calcul_yextrema_range = [&] { ++ranges; };
  // Equal limits are widened, 5 by 5% to 4.75 and 5.25, and 0 by 1 each way. Limits wholly outside
  // the data give its full range, while a reversed pair is kept.
  const struct {
    std::array<std::string, 2> typed;
    float low, high;
  } cases[] = {{{"5", "5"}, 4.75f, 5.25f},     {{"0", "0"}, -1.0f, 1.0f},     {{"-20", "-15"}, -10.0f, 80.0f},
               {{"100", "120"}, -10.0f, 80.0f}, {{"", ""}, -1.0f, 1.0f},       {{"30", "20"}, 30.0f, 20.0f},
               {{"10", "40.5"}, 10.0f, 40.5f}};
  int done = 0;
  for (const auto& c : cases) {
    zoom_Ymin = 10.0f;
    zoom_Ymax = 20.0f;
    focus_closed(true, c.typed);
    ++done;
    EXPECT_FLOAT_EQ(zoom_Xmin, c.low) << c.typed[0] << " " << c.typed[1];
    EXPECT_FLOAT_EQ(zoom_Xmax, c.high) << c.typed[0] << " " << c.typed[1];
    EXPECT_TRUE(focus);
    EXPECT_EQ(redraws, done);
    EXPECT_EQ(ranges, done);
  }
  // The last row must stay 10 to 40.5: this log line and the Xmax check below rely on it.
  EXPECT_EQ(take_log().back(), std::string(18, ' ') + "X:   10.0000   40.5000");
  focus_closed(true, {"12", "z"});
  EXPECT_EQ(zoom_Xmin, 12.0f) << "read before the unreadable one";
  EXPECT_EQ(zoom_Xmax, 40.5f);
  EXPECT_TRUE(focus);
  EXPECT_EQ(redraws, done);
  // A cancel turns focus off but leaves the limits alone.
  focus_closed(false, {"1", "2"});
  EXPECT_FALSE(focus);
  EXPECT_EQ(zoom_Xmin, 12.0f);
}

}  // namespace
