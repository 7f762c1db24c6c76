// What the locked cursor and the hover read-out draw over the plot: the
// point and its texts (nothing on the very first move), the marks under the
// cursor in the highlight's colour, those of excluded regions left out.
#include <gtest/gtest.h>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/readouts.h"
#include "curvane/model/mouse/screen_marks.h"
#include "tests/curvane/model/mouse/mouse_fixture.h"

using namespace curvane;

namespace {

class CurvaneScreenMarks : public MouseModelTest {
 protected:
  void SetUp() override {
    MouseModelTest::SetUp();
    Npat = 1;
    num_file_on_screen = nb_pattern_to_plot = 1;
    locked_cursor = true;
    set_curve(1, {20.0f, 26.0f, 30.0f}, {100.0f, 512.0f, 2000.0f});
    pattern(1) = {.color = rgb_red, .type = 0, .size = 2.0f, .style = 1, .pen_width = 1};
    legend_X.color = 0x00AA00;
    back_plot_color = 0xFFFFFF;
    tmp_integer = 0;
    highlight_X.clear(), highlight_Y.clear(), highlight_phase.clear();
  }
  screen_marks_t move_to(float x) {
    EXPECT_NE(locked_cursor_pick(px(x)), 0);
    return locked_cursor_marks();
  }
};

}  // namespace

TEST_F(CurvaneScreenMarks, LockedCursorDrawsThePointAndItsTextsFromTheSecondMove) {
  EXPECT_TRUE(move_to(20.0f).empty());  // the first move only records the point
  EXPECT_EQ(tmp_integer, 1);
  ASSERT_EQ(highlight_X.size(), 1u);
  EXPECT_FLOAT_EQ(highlight_X[0], 20.0f);

  const screen_marks_t s = move_to(26.0f);
  ASSERT_EQ(s.marks.size(), 1u);
  EXPECT_EQ(s.marks[0], (screen_mark_t{.x = 0.5f, .y = 0.5f, .type = 5, .size = 2.0f, .color = rgb_blue}));
  EXPECT_FLOAT_EQ(highlight_X[0], 26.0f);
  EXPECT_FLOAT_EQ(highlight_Y[0], 512.0f);
  ASSERT_EQ(s.texts.size(), 2u);
  // At the frame's top left, in the X legend's colour on the plot's background.
  const struct {
    float y;
    const char* text;
  } texts[] = {{0.15f, "X = 26.00000"}, {0.17f, "Y = 512.00"}};
  for (int k = 0; k < 2; ++k) {
    EXPECT_FLOAT_EQ(s.texts[k].x, 0.15f);
    EXPECT_FLOAT_EQ(s.texts[k].y, texts[k].y);
    EXPECT_EQ(s.texts[k].text, texts[k].text);
    EXPECT_EQ(s.texts[k].color, 0x00AA00);
    EXPECT_EQ(s.texts[k].background, 0xFFFFFF);
  }
  const auto parts = cursor_parts();  // the status bar holds the same read-out
  EXPECT_EQ(status_bar[static_cast<std::size_t>(parts[0] - 1)].text, "X = 26.00000");

  // A point above the frame is drawn on its top edge, its read-out bare.
  const screen_marks_t high = move_to(30.0f);
  EXPECT_FLOAT_EQ(high.marks[0].y, cadre.haut);
  EXPECT_EQ(high.texts[1].text, "Y =");
}

TEST_F(CurvaneScreenMarks, OtherScalesWriteTheWholeYTextSoThatItCoversTheLast) {
  scale_Y = {.linear = false, .LOG = true};
  set_curve(1, {20.0f, 26.0f}, {0.0f, 5.0f});
  move_to(20.0f);
  const screen_marks_t s = move_to(26.0f);
  ASSERT_EQ(s.texts.size(), 2u);
  EXPECT_EQ(s.texts[1].text.size(), 48u);
  EXPECT_EQ(s.texts[1].text.substr(0, 24), "Y = 5.0000 / I = 148.41 ");
}

TEST_F(CurvaneScreenMarks, HoverMarksTakeTheReflectionMarkerAndLeaveExcludedOnesOut) {
  Npat = 4;
  for (int j = 1; j <= 3; ++j) X(j, 5) = 20.0f + 4.0f * static_cast<float>(j), Y(j, 5) = 512.0f;
  PRF_pattern(4) = {.color = 0, .type = 8, .size = 3.0f, .style = 0, .pen_width = 2};
  pattern(5).color = rgb_red;
  nombre_de_regions_exclues = 1;
  ALOW(1) = 27.0f, AHIGH(1) = 29.0f;  // the mark at 28
  screen_marks_t s = hover_marks(3);
  ASSERT_EQ(s.marks.size(), 2u);
  EXPECT_EQ(s.marks[0], (screen_mark_t{.x = px(24.0f), .y = 0.5f, .type = 8, .size = 3.0f, .color = rgb_red,
                                       .pen_width = 2}));
  EXPECT_FLOAT_EQ(s.marks[1].x, px(32.0f));

  colored_tics = true;  // the colour of the first mark's phase
  highlight_phase = {2};
  pattern(2).color = 0x123456;
  s = hover_marks(1);
  ASSERT_EQ(s.marks.size(), 1u);
  EXPECT_EQ(s.marks[0].color, 0x123456);
  EXPECT_TRUE(hover_marks(0).empty());
}

TEST_F(CurvaneScreenMarks, MovesKeepTheFirstPatternsSnapshotAndTheDSpacings) {
  // tmp_X, tmp_Y hold the first pattern set aside (and a profile's
  // d-spacings): the highlight of a move has arrays of its own.
  tmp_X.resize(3), tmp_Y.resize(3);
  for (int i = 1; i <= 3; ++i) tmp_X(i) = 1.5f * static_cast<float>(i), tmp_Y(i) = 7.0f;
  move_to(20.0f);
  move_to(26.0f);
  Npat = 4;  // marks of a profile under the cursor
  nombre_de_points(4) = 2;
  X(1, 4) = X(2, 4) = 26.0f, Y(1, 4) = Y(2, 4) = 512.0f;
  H_ref(1) = {.i_phase = 1}, H_ref(2) = {.i_phase = 2};
  ASSERT_EQ(affichage_hkl(false, px(26.0f), py(512.0f), nullptr), 2);
  EXPECT_EQ(highlight_phase, (std::vector<int>{1, 2}));
  EXPECT_EQ(tmp_integer, 2);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(tmp_X(i), 1.5f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(tmp_Y(i), 7.0f);
  }
}
