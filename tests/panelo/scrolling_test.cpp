// Scroll requests with and without the area's scroll procedure, and the
// paint dispatch they end in, offscreen.
#include "panelo/scrolling.h"

#include <gtest/gtest.h>

#include <vector>

#include "panelo/boxes.h"
#include "tests/panelo/window_fixture.h"

namespace {

struct Call {
  int request, position, thumb;
};
// The callbacks are plain functions and report through these globals. SetUp clears calls and
// paints but not answer, so a test sets answer before it scrolls through the procedure.
std::vector<Call> calls;
int answer = 0;
// Keeps the arguments as they arrive; the value returned is the new position counted from 1, or 0
// for none.
int scroll_proc(int&, int& request, int& position, int& thumb) {
  calls.push_back({request, position, thumb});
  return answer;
}
int paints = 0;
bool count_paint(panelo::WindowData&) {
  ++paints;
  return true;
}

class PaneloScrolling : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    calls.clear();
    paints = 0;
    main = panelo::create_main_window("Scroll", {.pixel_width = 300, .pixel_height = 200});
    w = panelo::FindWindowData(main);
    // The extents are set by hand, so no file is needed: the last line is 49 and the last column
    // 29.
    w->scroll.lines = 50;
    w->scroll.columns = 30;
    w->scroll.page_lines = 10;
    w->line_height = 16;
    w->char_width = 8;
  }
  int main = 0;
  panelo::WindowData* w = nullptr;
};

TEST_F(PaneloScrolling, WithoutAScrollProcedure) {
  using namespace panelo;
  set_paint_dispatch(count_paint);
  struct Case {
    bool vertical;
    int start, request, thumb, expected;
  };
  // Positions count from 0 and stay within the extent. A vertical page keeps one line in view: 5 +
  // (10 - 1) = 14, while 45 + 9 is cut to 49. A horizontal page moves 8 columns: 25 + 8 is cut to
  // 29. At 50 lines the thumb is followed while it is dragged, so its release changes nothing.
  const std::vector<Case> cases = {
      {true, 5, scroll_line_down, 0, 6},       {true, 5, scroll_line_up, 0, 4},
      {true, 5, scroll_page_down, 0, 14},      {true, 45, scroll_page_down, 0, 49},
      {true, 3, scroll_page_up, 0, 0},         {true, 5, scroll_thumb_track, 30, 30},
      {true, 5, scroll_thumb_position, 30, 5}, {true, 5, scroll_top, 0, 0},
      {true, 5, scroll_bottom, 0, 49},         {true, 5, scroll_end, 0, 5},
      {false, 5, scroll_page_down, 0, 13},     {false, 25, scroll_page_down, 0, 29},
      {false, 0, scroll_line_up, 0, 0},
  };
  for (const Case& c : cases) {
    (c.vertical ? w->scroll.top_line : w->scroll.left_column) = c.start;
    scroll_message(main, nullptr, c.vertical, c.request, c.thumb);
    EXPECT_EQ(c.vertical ? w->scroll.top_line : w->scroll.left_column, c.expected)
        << c.vertical << " " << c.start << " " << c.request;
  }
  EXPECT_GT(paints, 0) << "a change paints the area again";
  // An area without columns stays at its first column (not at -1).
  w->scroll.columns = 0;
  w->scroll.left_column = 0;
  scroll_message(main, nullptr, false, scroll_line_down, 0);
  EXPECT_EQ(w->scroll.left_column, 0);
  // Above 65535 lines the thumb's track is ignored and its release taken
  // from the pointer along the bar.
  w->scroll.lines = 100000;
  w->scroll.top_line = 7;
  scroll_message(main, nullptr, true, scroll_thumb_track, 500);
  EXPECT_EQ(w->scroll.top_line, 7);
  // Without its two 16-pixel arrows the bar has 216 pixels, and the pointer is 108 along it: half
  // of 100000 lines is 50000.
  scroll_message(main, nullptr, true, scroll_thumb_position, 0, ThumbRelease{.cursor_offset = 124, .bar_length = 248, .arrow = 16});
  EXPECT_EQ(w->scroll.top_line, 50000);
}

TEST_F(PaneloScrolling, ThroughTheScrollProcedure) {
  using namespace panelo;
  w->scroll_proc = scroll_proc;
  w->scroll.top_line = 5;
  // The answer, not the request, decides the move: 12 counted from 1 becomes top_line 11. The
  // procedure is given the position before the move, 5 passed as 6.
  answer = 12;
  scroll_message(main, nullptr, true, scroll_line_down, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request, scroll_line_down);
  EXPECT_EQ(calls[0].position, 6) << "1-based";
  EXPECT_EQ(w->scroll.top_line, 11);
  scroll_message(main, nullptr, true, scroll_thumb_track, 20);
  EXPECT_EQ(calls.back().thumb, 21);
  scroll_message(main, nullptr, true, scroll_end, 0);
  EXPECT_EQ(calls.size(), 2u) << "end scroll is not passed on";
  // 0 moves a vertical area to its first line, keeps a horizontal one.
  answer = 0;
  scroll_message(main, nullptr, true, scroll_line_down, 0);
  EXPECT_EQ(w->scroll.top_line, 0);
  w->scroll.left_column = 4;
  scroll_message(main, nullptr, false, scroll_line_down, 0);
  // Requests of the horizontal bar carry 0x100 on top, so one procedure can tell the two bars
  // apart.
  EXPECT_EQ(calls.back().request, 0x100 + scroll_line_down);
  EXPECT_EQ(w->scroll.left_column, 4);
  // A box's bar: the box's own state and procedure; a foreign box is reported.
  boxdata* b = define_box({.scroll_proc = scroll_proc});
  b->scroll.lines = 40;
  answer = 9;
  scroll_message(main, b, true, scroll_page_down, 0);
  EXPECT_EQ(b->scroll.top_line, 8);
  boxdata* foreign = define_box({.window = 42});
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.text(), "Couldn't find the box for this scroll message#00010000 ... Continue?");
    m.press("Yes");
  });
  scroll_message(main, foreign, true, scroll_line_down, 0);
  // Window 42 is not one of the test's windows, so the test frees this box itself.
  free_box(foreign);
}

}  // namespace
