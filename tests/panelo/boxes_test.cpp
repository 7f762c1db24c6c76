// Boxes and their layout, redefine_window, set_window_order, the exact
// drawing area of pixel_width, move and focus events, offscreen.
#include "panelo/boxes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "panelo/errors.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "platform/gui/scrollbars.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

// Lives outside the fixture because the event procedure is a plain function; it therefore outlasts
// a test and has to be emptied for the next one.
std::vector<int> events;
// Keeps the event numbers in order of arrival and drops the window, so a test that uses it should
// watch a single window.
int record_event(int&, int& event) {
  events.push_back(event);
  return 0;
}

// Must be called before the call that raises the message box, as it only prepares the answer. The
// string has to live until the box has been shown, because the handler writes through the pointer.
void expect_box(std::string* text) {
  klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
    *text = m.text();
    m.press("Yes");
  });
}

class PaneloBoxes : public PaneloWindowTest {
 protected:
  // The base class sets up first, so events recorded during that step are cleared too.
  void SetUp() override {
    PaneloWindowTest::SetUp();
    events.clear();
  }
};
;

bool same(const panelo::Rect& r, int l, int t, int rt, int b) {
  return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

TEST_F(PaneloBoxes, LayoutByFractionsAndPixelEdges) {
  using namespace panelo;
  const int main = create_main_window("Boxes", {.pixel_width = 400, .pixel_height = 300});
  // All the expected rectangles below are worked out from 400 by 300, so a wrong drawing area
  // stops the test here.
  ASSERT_EQ(gui::content_width(main - 1), 400) << "pixel_width makes the drawing area exact";
  ASSERT_EQ(gui::content_height(main - 1), 300);
  struct Case {
    BoxOptions options;
    int l, t, r, b;
  };
  // Fractions multiply the area's size: in the second case 0.25 and 0.5 of 400 give 100 and 200,
  // and 0.5 of 300 gives 150. In the third, -0.2 and 1.3 become 0 and 1, while 0.1 and 0.2 of 300
  // give 30 and 60.
  const std::vector<Case> cases = {
      {{.left = 0.0f, .top = 0.0f, .right = 1.0f, .bottom = 0.5f, .border = 0}, 0, 0, 400, 150},
      // A bottom fraction of 0 counts as not given: the area's bottom.
      {{.left = 0.25f, .top = 0.5f, .right = 0.5f, .bottom = 0.0f, .border = 0}, 100, 150, 200, 300},
      // Clamped into 0 to 1.
      {{.left = -0.2f, .top = 0.1f, .right = 1.3f, .bottom = 0.2f, .border = 0}, 0, 30, 400, 60},
      // A pixel edge left of the area starts at the area.
      {{.left_pixel = -5, .top_pixel = 10, .right_pixel = 50, .bottom_pixel = 40, .border = 0}, 0, 10, 50, 40},
      {{.left_pixel = 20, .top_pixel = 10, .right_pixel = 500, .bottom_pixel = 40, .border = 0}, 20, 10, 400, 40},
  };
  for (const Case& c : cases) {
    boxdata* b = define_box(c.options);
    ASSERT_TRUE(box_exists(b));
    EXPECT_TRUE(same(b->outer_rect, c.l, c.t, c.r, c.b))
        << b->outer_rect.left << " " << b->outer_rect.top << " " << b->outer_rect.right << " " << b->outer_rect.bottom;
    int l, t, w, h;
    // The pane on the widgets must agree with the stored rectangle. It reports a size where the
    // rectangle holds edges, so the second case has to give 200 - 100 = 100 wide and 300 - 150 =
    // 150 high.
    ASSERT_TRUE(gui::pane_rect(b->pane, l, t, w, h));
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(w, c.r - c.l);
    EXPECT_EQ(h, c.b - c.t);
  }
  // A frame takes one pixel on each side; the default has one.
  boxdata* framed = define_box({.left = 0.0f, .top = 0.0f, .right = 0.5f, .bottom = 0.5f});
  // The outer rectangle is 200 by 150; the drawing area loses one pixel at each edge.
  EXPECT_TRUE(same(framed->rect, 1, 1, 199, 149));
  EXPECT_EQ(framed->paint_mode, paint_none);
  EXPECT_EQ(framed->hwnd, main);
  // redefine_box stores fractions as given; the layout clamps nothing more.
  EXPECT_TRUE(redefine_box(framed, {.left = -0.2f}));
  // The stored field and the layout are checked apart: define_box clamps the fraction, whereas
  // here the raw value stays in the field.
  EXPECT_FLOAT_EQ(framed->left, -0.2f);
  EXPECT_EQ(framed->outer_rect.left, 0) << "a negative fraction counts as not given";
  // A border brush later keeps the drawing area.
  boxdata* bare = define_box({.left = 0.0f, .top = 0.0f, .right = 0.5f, .bottom = 0.5f, .border = 0});
  EXPECT_TRUE(redefine_box(bare, {.border = 5}));
  // The inner rectangle still equals the outer one, so a border given only on redefinition does
  // not shrink what the painter draws into.
  EXPECT_TRUE(same(bare->rect, 0, 0, 200, 150));
  // Boxes follow the window's size.
  gui::window_resize(main - 1, 600, 300);
  run_for(200);
  // The box at the head of the list was defined first and reaches fraction 1.0, hence 600. The
  // last one defined ends at 0.5 and would give 300.
  EXPECT_EQ(FindWindowData(main)->boxes->outer_rect.right, 600);
}

TEST_F(PaneloBoxes, PaintModesAndScrollText) {
  using namespace panelo;
  create_main_window("Boxes", {.pixel_width = 300, .pixel_height = 200});
  auto draw = [](userpaint&) { return 0; };
  // With no paint mode given, it follows from the content: a procedure, a bitmap or a scroll file
  // each choose their own.
  EXPECT_EQ(define_box({.paint_proc = draw})->paint_mode, paint_user);
  EXPECT_EQ(define_box({.bitmap = 5})->paint_mode, paint_bitmap | paint_hscroll | paint_vscroll);
  boxdata* text = define_box({.scroll_text = "out.txt   ", .border = 0});
  EXPECT_EQ(text->paint_mode, 0x6800);
  // Trailing blanks are dropped from the name, so the file looked for below is out.txt itself.
  EXPECT_EQ(text->scroll.file_name, "out.txt");
  // Inside its scroll bars.
  const int bar = gui::scrollbar_extent();
  // No edges are given, so the box fills the 300 by 200 area, and with border 0 only the bars take
  // room from it.
  EXPECT_EQ(text->rect.bottom, 200 - bar);
  EXPECT_EQ(text->rect.right, 300 - bar);
  // Integer division counts whole lines only; a line cut off at the bottom is not part of the
  // page.
  EXPECT_EQ(text->scroll.page_lines, (200 - bar) / text->line_height);
  EXPECT_EQ(text->scroll.page_columns, (300 - bar) / text->char_width);
  EXPECT_TRUE(std::filesystem::exists("out.txt")) << "a named scroll file is made when missing";
  // Units are refused.
  int stat = 0;
  EXPECT_EQ(define_box({.unit = 7}, &stat), nullptr);
  EXPECT_NE(stat, 0);
  // A unit on redefine is reported and otherwise ignored.
  stat = 0;
  EXPECT_TRUE(redefine_box(text, {.unit = 7}, &stat));
  // The call returns true although stat is set, so the return value alone does not tell a caller
  // that the unit was ignored.
  EXPECT_EQ(stat, 0x10000);
}

TEST_F(PaneloBoxes, DestroyingBoxes) {
  using namespace panelo;
  const int main = create_main_window("Boxes", {.pixel_width = 300, .pixel_height = 200});
  boxdata* a = define_box();
  boxdata* b = define_box();
  // destroy_box clears the handle passed to it, so the pane's number has to be saved beforehand.
  const int pane = a->pane;
  EXPECT_TRUE(destroy_box(a));
  EXPECT_EQ(a, nullptr) << "the caller's handle is set to none";
  EXPECT_FALSE(gui::window_exists(pane));
  EXPECT_EQ(FindWindowData(main)->boxes, b);
  // A freed box fails the box check.
  boxdata* gone = b;
  EXPECT_TRUE(destroy_box(b));
  int stat = 0;
  // With a stat argument the error goes there and no message box appears; the next call passes
  // none and so needs a prepared answer.
  EXPECT_FALSE(destroy_box(gone, &stat));
  EXPECT_EQ(stat, 0x10000);
  std::string shown;
  expect_box(&shown);
  EXPECT_FALSE(redefine_box(gone));
  // The error code 0x10000 is shown in the text as eight hexadecimal digits.
  EXPECT_EQ(shown, "Invalid box argument passed to: REDEFINE_BOX#00010000 ... Continue?");
  // A box of a window the layer does not know is unlinked: destroying it
  // reports the missing box.
  boxdata* foreign = define_box({.window = 99});
  ASSERT_TRUE(box_exists(foreign));
  EXPECT_EQ(foreign->paint_mode, 0);
  expect_box(&shown);
  EXPECT_FALSE(destroy_box(foreign));
  EXPECT_EQ(shown, "Trying to destroy a box that doesn't exist!#00010000 ... Continue?");
  // The destroy returned false, yet the handle no longer counts as a box afterwards.
  EXPECT_FALSE(box_exists(foreign));
}

TEST_F(PaneloBoxes, RedefineWindowAndOrder) {
  using namespace panelo;
  const int main = create_main_window("Main", {.pixel_width = 300, .pixel_height = 200});
  const int child = create_window("Child", {.pixel_width = 200, .pixel_height = 100});
  auto draw = [](userpaint&) { return 0; };
  EXPECT_TRUE(redefine_window(child, {.title = "Renamed   ", .left_pixel = 30, .top_pixel = 40, .pixel_width = 250,
                                      .pixel_height = 120, .paint_proc = draw, .event_proc = record_event}));
  EXPECT_EQ(gui::window_title(child - 1), "Renamed");
  EXPECT_EQ(gui::window_x(child - 1), 30);
  EXPECT_EQ(gui::window_y(child - 1), 40);
  EXPECT_EQ(gui::window_width(child - 1), 250);
  // Giving a paint procedure to an existing window also switches its paint mode.
  EXPECT_EQ(FindWindowData(child)->paint_mode, paint_user);
  EXPECT_TRUE(redefine_window(child, {.remove_paint_proc = true}));
  EXPECT_EQ(FindWindowData(child)->paint_proc, nullptr);
  int stat = 0;
  EXPECT_FALSE(redefine_window(77, {.title = "x"}, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_TRUE(set_window_order(child, main, &stat));
  EXPECT_TRUE(set_window_order(child, 0, &stat));
  // Zero is accepted as the second argument but not as the first.
  EXPECT_FALSE(set_window_order(0, main, &stat));
  EXPECT_EQ(stat, 0x10000);
  // Moving the window reaches its event procedure as event_moved.
  run_for(100);
  // The window was already moved to 30, 40 above. Emptying the list after the queue has run makes
  // sure that an event found below belongs to the move to 60, 70.
  events.clear();
  gui::window_move(child - 1, 60, 70);
  run_for(100);
  // Searches the list instead of comparing it whole, since other events may arrive along with the
  // move.
  EXPECT_NE(std::find(events.begin(), events.end(), event_moved), events.end());
}

}  // namespace
