// Ticks, numbers and marks of the plots' axes, with no display and no
// toolkit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/gui/raster.h"

namespace {

TEST(GuiLayerTicks, RoundSteps) {
  EXPECT_EQ(gui::axis_ticks(0.0f, 10.0f), (std::vector<float>{0, 2, 4, 6, 8, 10}));
  // The first tick is the first multiple of the step inside the ends, not the low end itself: with
  // a step of 0.2, 0.5 moves up to 0.6. The comparison is exact, so the tick must be the very
  // float 0.6f.
  EXPECT_EQ(gui::axis_ticks(0.5f, 1.3f).front(), 0.6f);
  // Equal ends leave no span to divide and an infinite end gives no finite step; both yield an
  // empty list.
  EXPECT_TRUE(gui::axis_ticks(1.0f, 1.0f).empty());
  EXPECT_TRUE(gui::axis_ticks(0.0f, std::numeric_limits<float>::infinity()).empty());
}

// The count n steers the step and does not fix the number of ticks: -3 to 47 with n = 5 has a raw
// step of 10, whose multiples inside the ends are 0 to 40.
TEST(GuiAxesTicks, StepsOfOneTwoOrFive) {
  struct Case {
    float a, b;
    int n;
    std::vector<float> want;
  };
  const Case cases[] = {
      {10.0f, 0.0f, 5, {0, 2, 4, 6, 8, 10}},  // reversed ends
      {-3.0f, 47.0f, 5, {0, 10, 20, 30, 40}},
      {0.0f, 1.0f, 2, {0.0f, 0.5f, 1.0f}},
      {0.0f, 0.0049f, 5, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f}},
      {-1.0f, 1.0f, 4, {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}},
      {0.0f, 1.0f, 0, {}},
      {std::nanf(""), 1.0f, 5, {}},
  };
  for (const Case& c : cases) {
    const std::vector<float> t = gui::axis_ticks(c.a, c.b, c.n);
    // Stops the test on a size mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(t.size(), c.want.size()) << c.a << " to " << c.b;
    // The tolerance is about 1e-6 near zero and grows with the value, to 4.1e-5 at 40.
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.want[i], 1e-6f * (1.0f + std::fabs(c.want[i])));
  }
}

// The step alone sets the decimals, so numbers along one axis match: -2 with a step of 0.5 keeps
// its ".0", while 3 with a step of 1 has none.
TEST(GuiAxesNumbers, DecimalsFollowTheStep) {
  struct Case {
    float v, step;
    const char* want;
  };
  const Case cases[] = {
      {0.4f, 0.2f, "0.4"},          {0.25f, 0.05f, "0.25"}, {3.0f, 1.0f, "3"},
      {20.0f, 10.0f, "20"},         {-2.0f, 0.5f, "-2.0"},  {-1e-7f, 0.1f, "0.0"},  // no "-0.0" near zero
      {1.5e-8f, 1e-8f, "0.000000"},                                                 // at most six decimals
      {1200.0f, 200.0f, "1200"},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::raster::number_text(c.v, c.step), c.want) << c.v << " step " << c.step;
}

TEST(GuiAxesMarks, LinesTicksAndNumbersInDrawingOrder) {
  gui::raster::Frame f;
  f.units = {0.0f, 0.0f, 1.0f, 1.0f};
  f.pg_area = {0.1f, 0.2f, 0.9f, 0.8f};
  // Data x maps to 0.1 + 0.08 * x and data y to 0.2 + 0.006 * y, so the axis at height 50 lies at
  // 0.5.
  f.pg_units = {0.0f, 0.0f, 10.0f, 100.0f};
  const float text_h = 0.04f;
  const std::vector<gui::raster::AxisMark> marks = gui::raster::axis_marks(f, 50.0f, text_h);
  // Two axis lines with six ticks each; the checks below index up to marks[13].
  ASSERT_EQ(marks.size(), 14u);
  const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-6f; };
  // The horizontal axis at data height 50, then its six ticks upwards with
  // their numbers centred below.
  EXPECT_TRUE(near(marks[0].x1, 0.1f) && near(marks[0].y1, 0.5f) && near(marks[0].x2, 0.9f) && near(marks[0].y2, 0.5f));
  EXPECT_TRUE(marks[0].text.empty());
  for (int k = 0; k < 6; ++k) {
    const gui::raster::AxisMark& m = marks[1 + k];
    // Ticks are 2 data units apart, and 2/10 of the 0.8 width is 0.16.
    const float gx = 0.1f + 0.16f * k;
    EXPECT_TRUE(near(m.x1, gx) && near(m.x2, gx)) << k;
    EXPECT_TRUE(near(m.y1, 0.5f) && near(m.y2, 0.515f)) << k;
    EXPECT_EQ(m.text, std::to_string(2 * k));
    EXPECT_TRUE(near(m.tx, gx) && near(m.ty, 0.5f - 0.03f - 0.02f)) << k;
    EXPECT_EQ(m.align, gui::TextAlign::centre);
  }
  // The vertical axis at the left edge, then its ticks to the right with
  // their numbers right-aligned to the left.
  EXPECT_TRUE(near(marks[7].x1, 0.1f) && near(marks[7].y1, 0.2f) && near(marks[7].x2, 0.1f) && near(marks[7].y2, 0.8f));
  EXPECT_TRUE(marks[7].text.empty());
  for (int k = 0; k < 6; ++k) {
    const gui::raster::AxisMark& m = marks[8 + k];
    // Here 20 of 100 data units over a height of 0.6 give 0.12.
    const float gy = 0.2f + 0.12f * k;
    EXPECT_TRUE(near(m.x1, 0.1f) && near(m.x2, 0.115f)) << k;
    EXPECT_TRUE(near(m.y1, gy) && near(m.y2, gy)) << k;
    EXPECT_EQ(m.text, std::to_string(20 * k));
    EXPECT_TRUE(near(m.tx, 0.085f) && near(m.ty, gy)) << k;
    EXPECT_EQ(m.align, gui::TextAlign::right);
  }
}

}  // namespace
