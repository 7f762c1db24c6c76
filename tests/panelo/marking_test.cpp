// Text marking in a scroll-text box offscreen: drags down and up give the
// same section, shown inverted; a drag held below the area scrolls a line
// every 100 ms to the last line; a drag outside every scroll-text area
// marks nothing; the positions under two points.
#include "panelo/marking.h"

#include <gtest/gtest.h>

#include <string>

#include "panelo/boxes.h"
#include "panelo/mouse.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/scrollbars.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace panelo;
using klvr_gui_test::mouse;

class PaneloMarking : public PaneloWindowTest {
 protected:
  int lh = 0, cw = 0, main = 0;
  boxdata* box = nullptr;
  void make_area(int rows, int lines) {
    lh = scroll_line_height();
    cw = scroll_char_width();
    const int bar = gui::scrollbar_extent();
    main = create_main_window("Marks", {.pixel_width = 30 * cw + bar, .pixel_height = rows * lh + bar});
    box = define_box({.paint_mode = 0x6800, .left = 0.0f, .top = 0.0f, .right = 1.0f, .bottom = 1.0f, .border = 0});
    run_for(100);
    for (int i = 1; i <= lines; ++i) write_scroll_line({.box = box}, "line " + std::to_string(i));
    capture_mouse_events(main, drag_left_text);
  }
  // The middle of the cell at a column and row of the area.
  int x_of(int column) const { return column * cw + cw / 2; }
  int y_of(int row) const { return row * lh + lh / 2; }
  void drag(int c1, int r1, int c2, int r2) {
    mouse(box->pane, gui::msg_mouse_down, x_of(c1), y_of(r1));
    mouse(box->pane, gui::msg_mouse_move, x_of(c2), y_of(r2));
    run_for(30);
    mouse(box->pane, gui::msg_mouse_up, x_of(c2), y_of(r2));
    run_for(30);
  }
  std::uint32_t pixel(int x, int y) { return gui::grab(box->pane).at(x, y); }
};

TEST_F(PaneloMarking, DraggingDownOrUpMarksTheSameSection) {
  make_area(6, 5);
  FileSection down, up;
  drag(2, 1, 4, 3);
  ASSERT_TRUE(get_file_section({.box = box}, down));
  EXPECT_EQ(down.start_line, 2);
  EXPECT_EQ(down.start_column, 3);
  EXPECT_EQ(down.end_line, 4);
  EXPECT_EQ(down.end_column, 5);
  // Shown inverted: the whole middle line (past its text too), nothing of line 1.
  EXPECT_EQ(pixel(20 * cw, y_of(2)), 0x000000u);
  EXPECT_EQ(pixel(20 * cw, y_of(0)), 0xFFFFFFu);
  EXPECT_EQ(pixel(20 * cw, y_of(1)), 0x000000u) << "the first line from its start column to the end";
  EXPECT_EQ(pixel(cw / 2, y_of(1)), 0xFFFFFFu);
  EXPECT_EQ(pixel(20 * cw, y_of(3)), 0xFFFFFFu) << "the last line up to its end column";
  drag(4, 3, 2, 1);
  ASSERT_TRUE(get_file_section({.box = box}, up));
  EXPECT_EQ(up.start_line, down.start_line);
  EXPECT_EQ(up.start_column, down.start_column);
  EXPECT_EQ(up.end_line, down.end_line);
  EXPECT_EQ(up.end_column, down.end_column);
  // The main window stands for its box; a write removes the mark.
  EXPECT_TRUE(get_file_section({.window = main}, up));
  write_scroll_line({.window = main}, "more");
  EXPECT_FALSE(get_file_section({.box = box}, up));
  EXPECT_EQ(pixel(20 * cw, y_of(2)), 0xFFFFFFu) << "the inversion is gone";
}

TEST_F(PaneloMarking, HeldBelowTheAreaItScrollsALinePer100msToTheLastLine) {
  make_area(4, 12);
  set_scroll_position({.box = box}, {.line = 1});
  mouse(box->pane, gui::msg_mouse_down, x_of(1), y_of(0));
  mouse(box->pane, gui::msg_mouse_move, x_of(1), 4 * lh + lh / 2);  // below the area
  run_for(250);
  const int early = box->scroll.top_line;
  EXPECT_GE(early, 1);
  EXPECT_LT(early, 8) << "one line per 100 ms, not all at once";
  run_for(1500);
  EXPECT_EQ(box->scroll.top_line, 8) << "the last line shown";
  EXPECT_EQ(box->scroll.mark_end_line, 11);
  mouse(box->pane, gui::msg_mouse_up, x_of(1), 4 * lh + lh / 2);
  run_for(30);
  FileSection f;
  ASSERT_TRUE(get_file_section({.box = box}, f));
  EXPECT_EQ(f.start_line, 1);
  EXPECT_EQ(f.end_line, 12);
  EXPECT_EQ(DragScrollTimer, 0) << "the button up stops the timer";
}

TEST_F(PaneloMarking, ADragOutsideEveryScrollTextAreaMarksNothing) {
  lh = scroll_line_height();
  cw = scroll_char_width();
  main = create_main_window("Marks", {.pixel_width = 40 * cw, .pixel_height = 8 * lh});
  box = define_box({.paint_mode = 0x6800, .left = 0.5f, .top = 0.0f, .right = 1.0f, .bottom = 1.0f, .border = 0});
  run_for(100);
  write_scroll_line({.box = box}, "text");
  capture_mouse_events(main, drag_left_text);
  const int area = gui::window_drawing_area(main - 1);
  mouse(area, gui::msg_mouse_down, 2 * cw, lh / 2);
  mouse(area, gui::msg_mouse_move, 8 * cw, 3 * lh);
  run_for(30);
  mouse(area, gui::msg_mouse_up, 8 * cw, 3 * lh);
  run_for(30);
  FileSection f;
  EXPECT_FALSE(get_file_section({.box = box}, f));
  EXPECT_EQ(CaptureWindow, 0);
}

TEST_F(PaneloMarking, PositionsUnderTwoPoints) {
  make_area(4, 10);
  set_scroll_position({.box = box}, {.line = 3});
  Point a{x_of(5), y_of(2)}, b{x_of(1), y_of(0)};
  FileSection f;
  std::string name(300, ' ');
  ASSERT_TRUE(pixel_to_file_section({.box = box}, a, b, f, &name));
  EXPECT_EQ(a.x, x_of(1)) << "the points are put in order";
  EXPECT_EQ(f.start_line, 3);
  EXPECT_EQ(f.start_column, 2);
  EXPECT_EQ(f.end_line, 5);
  EXPECT_EQ(f.end_column, 6);
  EXPECT_EQ(name.size(), 300u);
  EXPECT_EQ(unpadded_text(name), box->scroll.file_name);
  int stat = 0;
  EXPECT_FALSE(get_file_section({}, f, &stat));
  EXPECT_EQ(stat, 0x10000);
}

}  // namespace
