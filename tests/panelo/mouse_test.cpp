// The mouse part of the window procedure, driven offscreen with real mouse
// events on the main window's drawing area: reports, the click within the
// drag threshold, rubber rectangles and lines drawn inverted and removed,
// the moved rectangle, tracking, cancelling, the auto-scroll and clock
// timers.
#include "panelo/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/panelo/window_fixture.h"

namespace {

// Mouse events go to the drawing area one at a time, and the loop runs after each, so its effects
// are in place before the next line of a test. The callback appends what it is given to a vector
// at file scope, and the tests compare that with grabbed pixels and with panelo's own drag state.
// SetUp empties the vector, since the tests share it. A test calls capture() with the events it
// wants before it sends the first one.
struct Report {
  int event;
  panelo::Point p1, p2;
  panelo::Entity entity;
  panelo::Rect rect;
  int keys;
};
std::vector<Report> reports;
// The rectangle the callback answers with when asked what to move. SetUp does not reset it, so a
// test that drags a rectangle sets it before the press.
panelo::Rect asked_rect;

int record(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect, int& keys) {
  // Stored before rect is overwritten below, so the report keeps the rectangle as it came in, not
  // the answer.
  reports.push_back({event, p1, p2, entity, rect, keys});
  if (event == panelo::drag_left_ask_rectangle) rect = asked_rect;
  return 0;
}

constexpr std::uint32_t white = 0xFFFFFF, black = 0x000000;

class PaneloMouse : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    reports.clear();
    main = panelo::create_main_window("Mouse", {.pixel_width = 400, .pixel_height = 300});
    // The gui layer numbers windows one lower than panelo's handles, hence main - 1.
    area = gui::window_drawing_area(main - 1);
    run_for(50);
  }
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
  // calling test.
  void capture(int flags) { ASSERT_TRUE(panelo::capture_mouse_events(main, flags, {.callback = record})); }
  // A real mouse event on the drawing area, then the loop's round.
  void mouse(int type, int x, int y, int button = 1) {
    klvr_gui_test::mouse(area, type, x, y, button);
    run_for(10);
  }
  // Grabs the area anew on each call, so it sees the latest drawing. The mask keeps the 24 colour
  // bits for comparing with white and black.
  std::uint32_t pixel(int x, int y) { return gui::grab(area).at(x, y) & 0xFFFFFF; }
  int main = 0, area = -1;
};

TEST_F(PaneloMouse, ClickWithinTheThresholdReportsAZeroRectangle) {
  using namespace panelo;
  capture(mouse_left_click | drag_left_rectangle);
  // With a threshold of 1 the move below would be no move at all.
  ASSERT_GT(DragX, 1);
  mouse(gui::msg_mouse_down, 100, 100);
  mouse(gui::msg_mouse_move, 100 + DragX - 1, 100 + DragY - 1);
  mouse(gui::msg_mouse_up, 100 + DragX - 1, 100 + DragY - 1);
  ASSERT_EQ(reports.size(), 1u);
  const Report& r = reports[0];
  EXPECT_EQ(r.event, mouse_left_click);
  EXPECT_EQ(r.p1.x, 100);
  EXPECT_EQ(r.p1.y, 100);
  EXPECT_EQ(r.entity.window, main);
  EXPECT_EQ(r.entity.box, nullptr);
  // The OR of the four edges is 0 only when each of them is 0.
  EXPECT_EQ(r.rect.left | r.rect.top | r.rect.right | r.rect.bottom, 0);
  EXPECT_EQ(r.keys, gui::keys_left) << "the keys at the press";
  EXPECT_EQ(CaptureWindow, 0);
  EXPECT_EQ(pixel(100, 100), white) << "nothing drawn";
}

TEST_F(PaneloMouse, RubberRectangleDrawnInvertedAndReported) {
  using namespace panelo;
  capture(drag_left_rectangle);
  mouse(gui::msg_mouse_down, 150, 120);
  mouse(gui::msg_mouse_move, 50, 60);
  // The band from (50, 60) to (150, 120): its edges inverted, inside kept.
  EXPECT_EQ(pixel(50, 60), black);
  // Right and bottom are exclusive: a band ending at (150, 120) has its last pixel at (149, 119).
  EXPECT_EQ(pixel(149, 119), black);
  EXPECT_EQ(pixel(100, 119), black);
  EXPECT_EQ(pixel(100, 90), white);
  mouse(gui::msg_mouse_move, 60, 40);
  // Row 60 was the top edge of the old band. The new one spans rows 40 to 119, so this pixel now
  // lies inside it and must be white again.
  EXPECT_EQ(pixel(100, 60), white) << "the old band is gone";
  EXPECT_EQ(pixel(100, 40), black);
  mouse(gui::msg_mouse_up, 60, 40);
  ASSERT_EQ(reports.size(), 1u);
  const Report& r = reports[0];
  EXPECT_EQ(r.event, drag_left_rectangle);
  // p1 and p2 keep the order of the drag, from 150 back to 60, while the rectangle comes sorted,
  // with left 60 and right 150.
  EXPECT_EQ(r.p1.x, 150);
  EXPECT_EQ(r.p2.x, 60);
  EXPECT_LT(r.rect.left, r.rect.right);
  EXPECT_LT(r.rect.top, r.rect.bottom);
  EXPECT_EQ(r.rect.left, 60);
  EXPECT_EQ(r.rect.top, 40);
  EXPECT_EQ(r.rect.right, 150);
  EXPECT_EQ(r.rect.bottom, 120);
  EXPECT_EQ(r.entity.window, main);
  // The band stays after the release and goes at the next press.
  EXPECT_EQ(pixel(100, 40), black);
  mouse(gui::msg_mouse_down, 300, 250);
  EXPECT_EQ(pixel(100, 40), white);
  EXPECT_EQ(pixel(60, 40), white);
  mouse(gui::msg_mouse_up, 300, 250);
}

TEST_F(PaneloMouse, ASecondButtonCancelsTheDrag) {
  using namespace panelo;
  capture(drag_left_rectangle);
  mouse(gui::msg_mouse_down, 20, 20);
  mouse(gui::msg_mouse_move, 120, 80);
  EXPECT_EQ(pixel(20, 50), black);
  mouse(gui::msg_mouse_move, 130, 90, 3);  // other keys held
  EXPECT_EQ(CaptureWindow, 0);
  EXPECT_EQ(pixel(20, 50), white) << "the drag's drawing is removed";
  // The release after a cancelled drag must not report anything either.
  mouse(gui::msg_mouse_up, 130, 90);
  EXPECT_TRUE(reports.empty());
}

TEST_F(PaneloMouse, RubberLine) {
  using namespace panelo;
  capture(drag_left_line);
  mouse(gui::msg_mouse_down, 10, 10);
  mouse(gui::msg_mouse_move, 110, 10);
  EXPECT_EQ(pixel(60, 10), black);
  EXPECT_EQ(pixel(110, 10), white) << "the last point is left out";
  // The line still starts at the press, so it turns from horizontal to vertical and its middle
  // goes from (60, 10) to (10, 60).
  mouse(gui::msg_mouse_move, 10, 110);
  EXPECT_EQ(pixel(60, 10), white);
  EXPECT_EQ(pixel(10, 60), black);
  mouse(gui::msg_mouse_up, 10, 110);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].event, drag_left_line);
}

TEST_F(PaneloMouse, MovedRectangle) {
  using namespace panelo;
  capture(drag_left_move);
  asked_rect = Rect{10, 10, 60, 40};
  mouse(gui::msg_mouse_down, 20, 20);
  // The first move past the threshold asks for the rectangle and draws it where it lies, not yet
  // shifted by the 20 pixels moved.
  mouse(gui::msg_mouse_move, 40, 20);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].event, drag_left_ask_rectangle);
  EXPECT_EQ(pixel(10, 10), black);
  EXPECT_EQ(pixel(12, 12), black) << "a pen three pixels wide";
  // The pen covers pixels 10 to 12 inwards from the corner, so 13 is the first one inside.
  EXPECT_EQ(pixel(13, 13), white);
  mouse(gui::msg_mouse_move, 50, 30);
  // Moved by the pointer's way since the press.
  EXPECT_EQ(MoveRect.left, 40);
  // The pointer went from (20, 20) to (50, 30), that is by 30 and 10, which takes the corner from
  // (10, 10) to (40, 20).
  EXPECT_EQ(MoveRect.top, 20);
  EXPECT_EQ(pixel(10, 10), white);
  EXPECT_EQ(pixel(40, 20), black);
  mouse(gui::msg_mouse_up, 50, 30);
  EXPECT_EQ(reports.back().event, drag_left_move);
  // A rectangle of zero width ends the capture without a drag.
  reports.clear();
  asked_rect = Rect{};
  mouse(gui::msg_mouse_down, 200, 200);
  mouse(gui::msg_mouse_move, 250, 250);
  EXPECT_EQ(CaptureWindow, 0);
  mouse(gui::msg_mouse_up, 250, 250);
  EXPECT_EQ(reports.size(), 1u) << "the ask only";
}

TEST_F(PaneloMouse, TrackingMovesAndClicksOnly) {
  using namespace panelo;
  capture(drag_left_track | mouse_move | mouse_left_down);
  EXPECT_EQ(MouseWatchCount, 1);
  // Button 0: a plain move with no key held, reported without any drag.
  mouse(gui::msg_mouse_move, 5, 6, 0);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().event, mouse_move);
  EXPECT_EQ(reports.back().p1.x, 5);
  EXPECT_EQ(reports.back().p1.y, 6);
  reports.clear();
  mouse(gui::msg_mouse_down, 100, 100);
  EXPECT_EQ(reports.back().event, mouse_left_down);
  mouse(gui::msg_mouse_move, 180, 150);
  EXPECT_EQ(DragEnd.x, 180);
  // The auto-scroll timer sends the saved move again.
  start_auto_scroll(main, Point{190, 160}, gui::keys_left);
  run_for(300);
  EXPECT_EQ(DragEnd.x, 190);
  // The timer has ended itself after sending the move.
  EXPECT_EQ(DragScrollTimer, 0);
  mouse(gui::msg_mouse_up, 190, 160);
  EXPECT_EQ(reports.back().event, drag_left_track);
  EXPECT_EQ(reports.back().rect.right, 190);
  // Clicks only, moved beyond the threshold: a confirmed drag of event 0
  // (no drag kind moves its end).
  ASSERT_TRUE(release_mouse_events(main));
  EXPECT_EQ(MouseWatchCount, 0);
  capture(mouse_left_click);
  reports.clear();
  mouse(gui::msg_mouse_down, 100, 100);
  mouse(gui::msg_mouse_move, 200, 100);
  mouse(gui::msg_mouse_up, 200, 100);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].event, 0);
  // The end stays at the press, x 100, although the pointer was released at 200.
  EXPECT_EQ(reports[0].p2.x, 100);
  int stat = 0;
  // No window has the handle 55, so both calls fail, and the status receives the error code.
  EXPECT_FALSE(capture_mouse_events(55, mouse_left_click, {}, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_FALSE(release_mouse_events(55, &stat));
}

int clock_paints = 0, bar_paints = 0;
// The conditional yields the counter itself, so the increment reaches exactly one of the two.
void clock(bool whole_bar) { ++(whole_bar ? bar_paints : clock_paints); }

TEST_F(PaneloMouse, ClockTimers) {
  using namespace panelo;
  set_status_clock(clock);
  // Zeroed after the clock is installed, so that only paints caused by the timers count.
  clock_paints = bar_paints = 0;
  gui::timer_start(1, 10);
  gui::timer_start(3, 10);
  // 150 ms would hold many periods of 10 ms, so counts of 1 show that timers 1 and 3 fire once,
  // stop and leave 2 and 4 running. The wait is too short for a timer of one second to add a
  // paint.
  run_for(150);
  EXPECT_EQ(clock_paints, 1);
  EXPECT_EQ(bar_paints, 1);
  EXPECT_FALSE(gui::timer_running(1));
  EXPECT_TRUE(gui::timer_running(2)) << "every second from now on";
  EXPECT_FALSE(gui::timer_running(3));
  EXPECT_TRUE(gui::timer_running(4));
}

}  // namespace
