// What painting sets on windows beyond their drawing: the scroll bars of
// bitmap windows and of scroll-text windows by their paint modes, the
// cursors shown over windows, and the count of paints that tells how long a
// drawing made straight onto a window lasts.
#include <QCursor>
#include <QWidget>

#include <string>

#include "panelo/boxes.h"
#include "panelo/paint.h"
#include "panelo/autopaint.h"
#include "panelo/paint_bitmaps.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "panelo/scroll_text.h"
#include "platform/gui/cursors.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/qt/state.h"
#include "platform/gui/scrollbars.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

class PaintWindows : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    install_painting();
    create_main_window("Main", {.pixel_width = 300, .pixel_height = 200});
  }
};

TEST_F(PaintWindows, BitmapWindowsGetTheBarsTheirBitmapsNeed) {
  const int w = create_window("Bitmap", {.pixel_width = 200, .pixel_height = 100});
  run_for(50);
  const Rect r = GetWindowRectangle(w);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int e = gui::scrollbar_extent();
  struct Case {
    int bitmap_width, bitmap_height;
    bool horizontal, vertical;
  };
  // Wider and taller; wider only; taller only; wider by a little and just
  // short enough that the horizontal bar takes the room the height needed
  // (whichever test comes first, both bars); fitting.
  for (const Case& c : {Case{400, 300, true, true}, Case{300, 50, true, false}, Case{100, 250, false, true},
                        Case{width + 10, height - e / 2, true, true}, Case{width - e / 2, height + 10, true, true},
                        Case{150, 60, false, false}}) {
    SCOPED_TRACE(std::to_string(c.bitmap_width) + " x " + std::to_string(c.bitmap_height));
    WindowData& d = *FindWindowData(w);
    d.scroll.top_line = d.scroll.left_column = 7;
    ASSERT_TRUE(redefine_window(w, {.paint_mode = 0x7000, .bitmap = create_bitmap(c.bitmap_width, c.bitmap_height)}));
    run_for(50);
    EXPECT_EQ(d.scroll.columns, c.bitmap_width);
    EXPECT_EQ(d.scroll.lines, c.bitmap_height);
    EXPECT_EQ(d.hscroll != 0, c.horizontal);
    EXPECT_EQ(d.vscroll != 0, c.vertical);
    int lo = 0, hi = 0, value = 0;
    if (d.hscroll && gui::scrollbar_get(d.hscroll, lo, hi, value)) {
      EXPECT_EQ(hi, c.bitmap_width - 1);
    }
    if (d.vscroll && gui::scrollbar_get(d.vscroll, lo, hi, value)) {
      EXPECT_EQ(hi, c.bitmap_height - 1);
    }
    if (!c.horizontal && !c.vertical) {
      EXPECT_EQ(d.scroll.top_line, 0);  // a fitting bitmap shows from its corner
      EXPECT_EQ(d.scroll.left_column, 0);
    }
    // Half a page of pixels: of the drawing area the bars leave.
    const Rect now = GetWindowRectangle(w);
    EXPECT_EQ(d.scroll.page_columns, (now.right - now.left) / 2);
    EXPECT_EQ(d.scroll.page_lines, (now.bottom - now.top) / 2);
  }
}

TEST_F(PaintWindows, ScrollTextWindowsTouchOnlyTheBarsOfTheirMode) {
  for (const int mode : {0x2800, 0x4800, 0x6800}) {
    SCOPED_TRACE(mode);
    const int w = create_window("Text", {.pixel_width = 200, .pixel_height = 100, .paint_mode = mode});
    for (int i = 0; i < 40; ++i) write_scroll_line({.window = w}, std::string(60, 'x') + std::to_string(i));
    update_window(w);
    run_for(50);
    const WindowData& d = *FindWindowData(w);
    EXPECT_EQ(d.vscroll != 0, (mode & 0x4000) != 0);
    EXPECT_EQ(d.hscroll != 0, (mode & 0x2000) != 0);
    destroy_window(w);
    run_for(20);
  }
}

TEST_F(PaintWindows, CursorsOfEveryShapeAndProgramImagesOverWindows) {
  const int w = create_window("Plot", {.pixel_width = 200, .pixel_height = 100});
  QWidget* widget = gui::qt::window(w - 1)->widget.data();
  EXPECT_EQ(gui::window_cursor(w - 1), gui::cursor_arrow);  // the class cursor
  struct Case {
    int id;
    int shape;
    Qt::CursorShape qt;
  };
  for (const Case& c : {Case{0x7F01, gui::cursor_ibeam, Qt::IBeamCursor}, Case{0x7F03, gui::cursor_cross, Qt::CrossCursor},
                        Case{0x7F02, gui::cursor_wait, Qt::WaitCursor}, Case{0x7F86, gui::cursor_size_all, Qt::SizeAllCursor},
                        Case{0x7F89, gui::cursor_hand, Qt::PointingHandCursor},
                        Case{0x7F00, gui::cursor_arrow, Qt::ArrowCursor}}) {
    SCOPED_TRACE(c.id);
    const int cursor = load_cursor(std::nullopt, c.id);
    ASSERT_NE(cursor, 0);
    ASSERT_TRUE(redefine_window(w, {.cursor = cursor}));
    EXPECT_EQ(gui::window_cursor(w - 1), c.shape);
    EXPECT_EQ(widget->cursor().shape(), c.qt);
  }
  // A program cursor from its embedded image.
  gui::Image img{16, 16, std::vector<std::uint32_t>(256, 0xffffffu)};
  add_cursor_resource("pen", gui::bmp_encode(img));
  const int pen = load_cursor(std::string("pen    "), std::nullopt);
  ASSERT_NE(pen, 0);
  ASSERT_TRUE(redefine_window(w, {.cursor = pen}));
  EXPECT_GE(gui::window_cursor(w - 1), 100);
  EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
  // Bytes that hold no image load nothing.
  add_cursor_resource("broken", {1, 2, 3});
  int stat = 0;
  EXPECT_EQ(load_cursor(std::string("broken"), std::nullopt, &stat), 0);
  EXPECT_EQ(stat, 0x10000);
  // Icons of the program likewise: an image, or the message with the name.
  add_icon_resource("plot", gui::bmp_encode(img));
  add_icon_resource("torn", {1, 2, 3});
  EXPECT_NE(load_icon(std::string("plot"), std::nullopt), 0);
  EXPECT_EQ(load_icon(std::string("torn"), std::nullopt, &stat), 0);
  EXPECT_EQ(stat, 0x10000);
}

// The icon handle given to either creator goes onto the window's frame; 0,
// the system's icons and handles of nothing leave the application's.
TEST_F(PaintWindows, TheCreatorsShowTheProgramIconTheyAreGiven) {
  gui::Image img{32, 32, {}};
  for (int k = 0; k < 32 * 32; ++k) img.pixels.push_back(k % 33 == 0 ? 0x0000A0u : 0xF0F0F0u);  // a diagonal
  add_icon_resource("curve", gui::bmp_encode(img));
  const int icon = load_icon(std::string("curve"), std::nullopt);
  ASSERT_NE(icon, 0);
  const int main = create_main_window("Main", {.icon = icon});
  const int log = create_window("Log", {.paint_mode = paint_scroll_text, .icon = icon});
  ASSERT_NE(main, 0);
  ASSERT_NE(log, 0);
  EXPECT_EQ(gui::window_icon(main - 1).pixels, img.pixels);
  EXPECT_EQ(gui::window_icon(log - 1).pixels, img.pixels);
  const int application = load_icon(std::nullopt, 0x7F00);
  for (const std::optional<int> none : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{application},
                                        std::optional<int>{0x12345}}) {
    const int w = create_window("Plain", {.icon = none});
    ASSERT_NE(w, 0);
    EXPECT_EQ(gui::window_icon(w - 1).width, 0) << none.value_or(-1);
  }
}

}  // namespace

namespace {

// What is drawn straight onto a window lasts until its next paint, which
// the paint count tells; the picture captured before is put back exactly
// under a rectangle.
TEST_F(PaintWindows, DirectDrawingLastsUntilTheNextPaintWhichTheCountTells) {
  const int w = create_window("Plot", {.pixel_width = 200, .pixel_height = 120});
  userpaint ups;
  ASSERT_TRUE(start_autopaint({.window = w}, ups));
  new_pen(ups, {.color = 0x0000FFu, .pixel_width = 1});
  draw_line(ups, {.pixel_x = 150, .pixel_y = 60, .pixel_from_x = 10, .pixel_from_y = 60});
  ASSERT_TRUE(end_autopaint(ups));
  run_for(20);
  const int area = gui::window_drawing_area(w - 1);
  const gui::Image clean = gui::grab(area);
  const int paints = window_paints(w);
  EXPECT_GT(paints, 0);
  EXPECT_EQ(window_paints(0), 0);

  const int picture = load_bitmap({.window = w});
  ASSERT_NE(picture, 0);
  ASSERT_TRUE(start_direct_draw({.window = w}, ups));
  new_brush(ups, {.color = 0x00FF00u});
  draw_rectangle(ups, {.pixel_x1 = 40, .pixel_y1 = 50, .pixel_x2 = 60, .pixel_y2 = 70});
  ASSERT_TRUE(end_direct_draw(ups));
  run_for(20);
  EXPECT_EQ(window_paints(w), paints);  // drawing straight on is no paint
  EXPECT_NE(gui::grab(area).at(50, 60), clean.at(50, 60));

  ASSERT_TRUE(start_direct_draw({.window = w}, ups));
  const Rect under{38, 48, 62, 72};
  ASSERT_TRUE(draw_bitmap(ups, picture, {.source_rect = under, .pixel_x1 = under.left, .pixel_y1 = under.top,
                                         .pixel_x2 = under.right, .pixel_y2 = under.bottom}));
  ASSERT_TRUE(end_direct_draw(ups));
  run_for(20);
  const gui::Image back = gui::grab(area);
  ASSERT_EQ(back.width, clean.width);
  EXPECT_TRUE(back.pixels == clean.pixels);  // every pixel as it was, the line under the square too

  ASSERT_TRUE(start_direct_draw({.window = w}, ups));
  draw_rectangle(ups, {.pixel_x1 = 40, .pixel_y1 = 50, .pixel_x2 = 60, .pixel_y2 = 70});
  ASSERT_TRUE(end_direct_draw(ups));
  update_window(w);  // a paint takes it away and counts
  run_for(20);
  EXPECT_EQ(window_paints(w), paints + 1);
  EXPECT_TRUE(gui::grab(area).pixels == clean.pixels);
  delete_object(picture);
}

}  // namespace
