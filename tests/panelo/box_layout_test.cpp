// Box layout: the rectangles from fractions and pixel edges, the scroll
// bars inside the frame (exact cases with bars 16 pixels thick), a bitmap
// that fits, and, offscreen, the bars of a scroll-text box on the widgets
// moving its view and following a resize.
#include <gtest/gtest.h>

#include <string>

#include "panelo/boxes.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/scrollbars.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

// Two tests share this exact comparison of all four edges; no tolerance is allowed, so a fraction
// that rounds differently by one pixel fails.
bool same(const Rect& r, int l, int t, int rt, int b) {
  return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}
// Returns an AssertionResult instead of a bool, so that a failed EXPECT_TRUE prints the rectangle
// that was found and not just "false".
testing::AssertionResult is(const Rect& r, int l, int t, int rt, int b) {
  if (same(r, l, t, rt, b)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(BoxLayout, TheRectanglesOfThePartsCases) {
  boxdata b;
  b.left = 0.0f;
  b.top = 0.0f;
  b.right = 1.0f;
  b.bottom = 0.5f;
  // The area is 300 high and starts at 30, so the bottom fraction 0.5 gives 30 + 150 = 180.
  EXPECT_TRUE(is(BoxLayoutOf(b, Rect{0, 30, 400, 330}, 16, 16).outer, 0, 30, 400, 180));

  boxdata p;
  // Pixel edges count from the same origin as the area, not from its top: top_pixel 40 gives 40,
  // not 70. The left edge -5 is raised to 0, and the bottom, which is not given, becomes the
  // area's 330.
  p.left_pixel = -5;
  p.top_pixel = 40;
  p.right_pixel = 500;  // right of the area: the area's right
  const BoxLayout l = BoxLayoutOf(p, Rect{0, 30, 400, 330}, 16, 16);
  EXPECT_TRUE(is(l.outer, 0, 40, 400, 330));

  boxdata t;
  t.paint_mode = paint_scroll_text | paint_hscroll | paint_vscroll;
  t.border_width = 1;
  t.left_pixel = 0;
  t.top_pixel = 0;
  t.right_pixel = 200;
  t.bottom_pixel = 100;
  const BoxLayout bars = BoxLayoutOf(t, Rect{0, 0, 400, 300}, 16, 16);
  EXPECT_TRUE(is(bars.outer, 0, 0, 200, 100));
  ASSERT_TRUE(bars.hbar && bars.vbar);
  // Inside the one-pixel frame the box runs from 1 to 199 and from 1 to 99. Bars 16 thick then
  // start at 99 - 16 = 83 and 199 - 16 = 183, and each stops where the other begins, which leaves
  // a 16 by 16 corner free.
  EXPECT_TRUE(is(bars.hbar_rect, 1, 83, 183, 99)) << "at (1, 83), 182 wide";
  EXPECT_TRUE(is(bars.vbar_rect, 183, 1, 199, 83)) << "at (183, 1), 82 high";
  EXPECT_TRUE(is(bars.inner, 1, 1, 183, 83));
  t.paint_mode = paint_scroll_text | paint_vscroll;
  const BoxLayout one = BoxLayoutOf(t, Rect{0, 0, 400, 300}, 16, 16);
  EXPECT_FALSE(one.hbar);
  EXPECT_TRUE(is(one.vbar_rect, 183, 1, 199, 99)) << "no corner left for a missing bar";

  boxdata m;
  m.paint_mode = paint_bitmap | paint_hscroll | paint_vscroll;
  m.scroll.columns = 150;  // the bitmap's size
  m.scroll.lines = 80;
  m.right_pixel = 200;
  m.bottom_pixel = 100;
  // For a bitmap the bar bits only allow bars: at 150 by 80 the picture lies within the 200 by 100
  // box, so neither is laid out.
  const BoxLayout fits = BoxLayoutOf(m, Rect{0, 0, 400, 300}, 16, 16);
  EXPECT_FALSE(fits.hbar || fits.vbar);
  EXPECT_TRUE(fits.fits);
  m.scroll.columns = 250;
  m.scroll.lines = 90;
  // The width 250 exceeds 200, so a horizontal bar is needed. It leaves at most 100 - 16 = 84
  // pixels of height, less than the 90 needed, so the second bar follows from the first.
  const BoxLayout wide = BoxLayoutOf(m, Rect{0, 0, 400, 300}, 16, 16);
  EXPECT_TRUE(wide.hbar);
  EXPECT_TRUE(wide.vbar) << "the horizontal bar leaves less than its height spare";
}

class PaneloBoxBars : public PaneloWindowTest {};

TEST_F(PaneloBoxBars, BarsOnTheWidgetsMoveTheViewAndFollowAResize) {
  const int main = create_main_window("Bars", {.pixel_width = 400, .pixel_height = 300});
  boxdata* box = define_box({.paint_mode = 0x6800, .left = 0.0f, .top = 0.0f, .right = 0.5f, .bottom = 1.0f, .border = 1});
  run_for(50);
  for (int i = 1; i <= 100; ++i) write_scroll_line({.box = box}, "line " + std::to_string(i), false);
  update_box(box);
  // The widgets' real thickness is asked for here, since only the pure layout cases above can fix
  // it at 16.
  const int e = gui::scrollbar_extent();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(gui::scrollbar_geometry(box->vscroll, x, y, w, h));
  // The box ends at half of 400, and the bar stands inside the one-pixel border.
  EXPECT_EQ(x, 200 - 1 - e);
  // Both borders and the horizontal bar come off the full height.
  EXPECT_EQ(h, 300 - 2 - e);
  int lo = 0, hi = 0, value = 0;
  ASSERT_TRUE(gui::scrollbar_get(box->vscroll, lo, hi, value));
  EXPECT_EQ(hi, 99) << "lines - 1";
  // The user drags the thumb: the view follows.
  gui::post_message(gui::Message{gui::msg_scroll, 0, box->vscroll, 40});
  // The event loop has to run before the posted message can reach the box.
  run_for(50);
  EXPECT_EQ(box->scroll.top_line, 40);
  // A resize lays the box out again.
  gui::content_resize(main - 1, 600, 300);
  run_for(200);
  // The fraction 0.5 is applied to the new width: 600 / 2 = 300.
  EXPECT_EQ(box->outer_rect.right, 300);
  ASSERT_TRUE(gui::scrollbar_geometry(box->vscroll, x, y, w, h));
  EXPECT_EQ(x, 300 - 1 - e);
  // The id is copied first, because the box can no longer be read once it is destroyed.
  const int bar = box->vscroll;
  destroy_box(box);
  EXPECT_FALSE(gui::scrollbar_exists(bar));
}

TEST_F(PaneloBoxBars, AWindowsOwnBarsTakeItsScrollRanges) {
  create_main_window("Main", {.pixel_width = 400, .pixel_height = 300});
  const int plain = create_window("Plain", {.pixel_width = 200, .pixel_height = 100});
  EXPECT_EQ(FindWindowData(plain)->vscroll, 0) << "no bar bits, no bars";
  EXPECT_EQ(FindWindowData(plain)->hscroll, 0);

  const int log = create_window("Log", {.pixel_width = 300, .pixel_height = 200, .paint_mode = 0x6800});
  const int g = log - 1;
  WindowData* w = FindWindowData(log);
  ASSERT_NE(w->vscroll, 0);
  ASSERT_NE(w->hscroll, 0);
  // Unlike a box, whose bars take room from its inside, a window keeps the drawing area it was
  // asked for.
  EXPECT_EQ(gui::content_width(g), 300) << "the bars stand beside the drawing area";
  EXPECT_EQ(gui::content_height(g), 200);
  // Starting from -1 shows that the 0 expected below was really written by the call.
  int lo = -1, hi = -1, value = -1;
  ASSERT_TRUE(gui::scrollbar_get(w->vscroll, lo, hi, value));
  EXPECT_EQ(hi, 0) << "an empty window: a range of 0";

  // The lines written, then the program's own ranges.
  for (int i = 1; i <= 60; ++i) write_scroll_line({.window = log}, "line " + std::to_string(i), false);
  update_window(log);
  w = FindWindowData(log);
  ASSERT_TRUE(gui::scrollbar_get(w->vscroll, lo, hi, value));
  EXPECT_EQ(hi, 59) << "lines - 1 after the paint";
  set_scroll_range({.window = log}, {.lines = 120, .widest = 300});
  ASSERT_TRUE(gui::scrollbar_get(w->vscroll, lo, hi, value));
  // The ranges set by the program replace the 59 that came from the sixty lines: 120 lines end at
  // 119, and a widest line of 300 ends at 299.
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 119);
  ASSERT_TRUE(gui::scrollbar_get(w->hscroll, lo, hi, value));
  EXPECT_EQ(hi, 299);

  // The user drags the window's thumb: the view follows, and the bar shows the top line.
  gui::post_message(gui::Message{gui::msg_scroll, 0, w->vscroll, 30});
  run_for(50);
  w = FindWindowData(log);
  EXPECT_EQ(w->scroll.top_line, 30);
  ASSERT_TRUE(gui::scrollbar_get(w->vscroll, lo, hi, value));
  EXPECT_EQ(value, 30);

  // A paint mode without the bits takes the bars away.
  redefine_window(log, {.paint_mode = paint_scroll_text});
  w = FindWindowData(log);
  // SetWinScrollbars must leave the field at 0, so the id is kept to ask afterwards whether the
  // widget itself is gone.
  const int old_bar = w->vscroll;
  SetWinScrollbars(*w);
  EXPECT_EQ(w->vscroll, 0);
  EXPECT_FALSE(gui::scrollbar_exists(old_bar));
  EXPECT_EQ(gui::content_width(g), gui::window_width(g)) << "the drawing area takes their room back";
}

}  // namespace
