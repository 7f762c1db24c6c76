// Paint contexts driven offscreen: their openings and checks, the window
// painting by paint mode, the shapes and texts of each paint routine pixel
// by pixel, and recorded painting replayed after a resize.
#include <algorithm>
#include <cstring>

#include "panelo/autopaint.h"
#include "panelo/paint.h"
#include "panelo/boxes.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_units.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

class PaintContexts : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    install_painting();
  }
};

// Runs f without a status and returns the text of the error box it shows.
template <class F>
std::string message_of(F f) {
  std::string text;
  klvr_gui_test::on_next_modal([&text](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("Yes");
  });
  f();
  const std::string tail = " ... Continue?";
  const auto hash = text.rfind('#');
  if (text.size() >= tail.size()) text.resize(text.size() - tail.size());
  if (hash != std::string::npos && hash < text.size()) text.resize(hash);
  return text;
}

gui::Image pixels_of(const userpaint& ups) { return gui::grab(ups.target); }

int pane_of(int window) { return gui::window_drawing_area(window - 1); }

// A white bitmap context of w x h pixels.
userpaint bitmap_context(int w, int h) {
  userpaint ups;
  const int b = create_bitmap(w, h);
  EXPECT_TRUE(start_bitmap_draw({.bitmap = b}, ups));
  return ups;
}

TEST_F(PaintContexts, ClosedRecordsAndMissingTargetsReportTheirMessages) {
  userpaint ups;
  int stat = 0;
  EXPECT_FALSE(draw_line(ups, {.x = 1.0f}, nullptr, nullptr, &stat));
  EXPECT_EQ(stat, 0x10000);
  EXPECT_EQ(message_of([&] { draw_line(ups, {.x = 1.0f}); }), "Invalid argument 'ups' passed to: DRAW_LINE");
  EXPECT_EQ(message_of([&] { start_direct_draw({}, ups); }), "You must supply a window or box to START_DIRECT_DRAW");
  EXPECT_EQ(message_of([&] { start_bitmap_draw({}, ups); }),
            "You must supply a bitmap, window, or box to START_BITMAP_DRAW");
  EXPECT_EQ(message_of([&] { start_bitmap_draw({.window = 77}, ups); }), "Invalid window handle in START_BITMAP_DRAW");
  EXPECT_EQ(message_of([&] { start_bitmap_draw({.bitmap = -999}, ups); }), "Invalid Bitmap handle in START_BITMAP_DRAW");
  EXPECT_EQ(message_of([&] { end_autopaint(ups); }), "Invalid argument 'ups' passed to: END_AUTOPAINT");
  // A bitmap context's area is its pixels less one.
  userpaint b = bitmap_context(100, 50);
  EXPECT_EQ(b.area.right, 99);
  EXPECT_EQ(b.area.bottom, 49);
  Rect r;
  get_rect({.bitmap = b.bitmap}, r);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  EXPECT_TRUE(end_bitmap_draw(b));
  EXPECT_EQ(b.tag, 0u);
}

int paints = 0;
int direct_stat = 0;
userpaint inner;
int draw_directly(userpaint& ups) {
  ++paints;
  if (paints == 1) {
    start_direct_draw({.window = ups.window}, inner, &direct_stat);
  }
  return 0;
}

TEST_F(PaintContexts, DirectDrawDuringAPaintFailsAndThePaintRunsAgain) {
  paints = 0;
  const int w = create_main_window("Paint", {.pixel_width = 200, .pixel_height = 100, .paint_proc = draw_directly});
  paints = 0;
  EXPECT_EQ(PaintWindow(w), 1);
  EXPECT_EQ(direct_stat, 0x10000);
  EXPECT_EQ(inner.tag, 0u);  // cleared: later calls report an invalid ups
  EXPECT_EQ(message_of([&] { draw_line(inner, {.x = 1.0f}); }), "Invalid argument 'ups' passed to: DRAW_LINE");
  EXPECT_EQ(paints, 2);  // painted again once the first paint ended
  EXPECT_EQ(FindWindowData(w)->paint_state, 0u);
}

TEST_F(PaintContexts, BitmapDrawOnAWindowMakesAWhiteBitmapShownAtTheEnd) {
  const int w = create_main_window("Bitmap", {.pixel_width = 160, .pixel_height = 90});
  userpaint ups;
  ASSERT_TRUE(start_bitmap_draw({.window = w}, ups));
  WindowData* d = FindWindowData(w);
  EXPECT_EQ(d->paint_mode, 0x7000);
  EXPECT_EQ(ups.area.right, 159);
  EXPECT_EQ(ups.area.bottom, 89);
  const gui::Image white = pixels_of(ups);
  EXPECT_TRUE(std::all_of(white.pixels.begin(), white.pixels.end(), [](auto p) { return p == 0xffffffu; }));
  new_brush(ups, {.color = 0x0000FF});  // red
  draw_rectangle(ups, {.pixel_x1 = 10, .pixel_y1 = 10, .pixel_x2 = 50, .pixel_y2 = 40});
  end_bitmap_draw(ups);
  const gui::Image shown = gui::grab(pane_of(w));
  EXPECT_EQ(shown.at(20, 20), 0xff0000u);
  EXPECT_EQ(shown.at(100, 60), 0xffffffu);
}

int box_paints = 0;
int count_box(userpaint&) { return ++box_paints; }

TEST_F(PaintContexts, ABoxOutsideTheRepaintRectangleIsNotPainted) {
  const int w = create_main_window("Boxes", {.pixel_width = 200, .pixel_height = 100});
  boxdata* b = define_box({.window = w, .left_pixel = 100, .top_pixel = 50, .right_pixel = 150, .bottom_pixel = 90,
                           .paint_proc = count_box});
  ASSERT_NE(b, nullptr);
  box_paints = 0;
  PaintBox(*b, Rect{0, 0, 90, 40});
  EXPECT_EQ(box_paints, 0);
  PaintBox(*b, Rect{0, 0, 120, 60});
  EXPECT_EQ(box_paints, 1);
}

TEST_F(PaintContexts, LinesCirclesPolylinesAndPensOfTheCases) {
  userpaint ups = bitmap_context(400, 400);
  ups.area = Rect{10, 20, 110, 220};
  Point from, to;
  draw_line(ups, {.x = 1.0f, .y = 1.0f, .from_x = 0.0f, .from_y = 0.0f}, &from, &to);
  EXPECT_EQ(from.x, 10);
  EXPECT_EQ(from.y, 20);
  EXPECT_EQ(ups.position.x, 110);
  EXPECT_EQ(ups.position.y, 220);
  draw_line(ups, {.x = 0.5f, .y = 0.0f}, &from, &to);
  EXPECT_EQ(from.x, 110);
  EXPECT_EQ(to.x, 60);
  EXPECT_EQ(to.y, 20);
  gui::Image img = pixels_of(ups);
  EXPECT_EQ(img.at(10, 20), 0u);
  EXPECT_EQ(img.at(60, 120), 0u);  // the middle of the first line
  EXPECT_EQ(img.at(85, 120), 0u);  // the middle of the second
  EXPECT_EQ(img.at(60, 20), 0xffffffu);  // its end pixel left out

  // A polyline with x from 2 to 4: x = 3 is the middle of the area.
  userpaint p = bitmap_context(101, 101);
  p.area = Rect{0, 0, 100, 100};
  draw_polyline(p, {.points = std::vector<float>{3.0f, 0.0f, 3.0f, 1.0f}, .x_min = 2.0f, .x_max = 4.0f});
  EXPECT_EQ(pixels_of(p).at(50, 50), 0u);
  EXPECT_EQ(pixels_of(p).at(49, 50), 0xffffffu);
  EXPECT_EQ(message_of([&] { draw_polyline(p, {}); }),
            "You must supply either points or pixel_points to DRAW_POLYLINE");

  // Circle of radius 0.1 in 400 pixels: 40 across, 80 up at double y-dpi.
  userpaint c = bitmap_context(400, 400);
  c.area = Rect{0, 0, 400, 400};
  Rect r;
  draw_circle(c, {.x = 0.5f, .y = 0.5f, .radius = 0.1f}, &r);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 80);
  c.dpi_x = 96, c.dpi_y = 192, c.mm_x = 1, c.mm_y = 1;
  draw_circle(c, {.x = 0.5f, .y = 0.5f, .radius = 0.1f}, &r);
  EXPECT_EQ(r.bottom - r.top, 160);
  EXPECT_EQ(message_of([&] { draw_circle(c, {.y = 0.5f, .radius = 0.1f}); }),
            "You must specify x or pixel_x to DRAW_CIRCLE");

  // A pen of width 0.005 in 800 x 600 is 3 pixels, geometric; none: 1.
  userpaint q = bitmap_context(801, 601);
  q.area = Rect{0, 0, 800, 600};
  new_pen(q, {.width = 0.005f});
  EXPECT_EQ(find_pen(q.pen)->width, 3);
  EXPECT_TRUE(find_pen(q.pen)->geometric);
  new_pen(q, {});
  EXPECT_EQ(find_pen(q.pen)->width, 1);
  EXPECT_FALSE(find_pen(q.pen)->geometric);

  // Fit 1: 400 x 200 into 300 x 300 at the same resolutions is 300 x 150.
  Rect d{0, 0, 300, 300};
  q.dpi_x = q.dpi_y = 96;
  SetOutputRect(Rect{0, 0, 400, 200}, d, q, 1, 96, 96);
  EXPECT_EQ(d.right, 300);
  EXPECT_EQ(d.bottom, 150);
  Rect e{5, 5, 300, 300};
  SetOutputRect(Rect{0, 0, 40, 20}, e, q, 3, 96, 96);
  EXPECT_EQ(e.right, 45);
  EXPECT_EQ(e.bottom, 25);
}

TEST_F(PaintContexts, ExclusiveOrDrawnTwiceRestoresEveryPixel) {
  userpaint ups = bitmap_context(120, 80);
  new_brush(ups, {.color = 0x00FF00});
  draw_rectangle(ups, {.pixel_x1 = 0, .pixel_y1 = 0, .pixel_x2 = 60, .pixel_y2 = 80});
  const gui::Image before = pixels_of(ups);
  set_rop(ups, 7);
  new_pen(ups, {.color = 0xFF0000, .pixel_width = 3});
  for (int k = 0; k < 2; ++k) {
    draw_ellipse(ups, {.pixel_x1 = 10, .pixel_y1 = 10, .pixel_x2 = 110, .pixel_y2 = 70});
    draw_line(ups, {.pixel_x = 119, .pixel_y = 0, .pixel_from_x = 0, .pixel_from_y = 79});
    draw_arc(ups, {.pixel_x1 = 0, .pixel_y1 = 0, .pixel_x2 = 100, .pixel_y2 = 80});
  }
  EXPECT_EQ(pixels_of(ups).pixels, before.pixels);
  EXPECT_EQ(get_rop(ups), 7);
  std::uint32_t colour = 0;
  set_rop(ups, 13);
  set_pixel(ups, {.color = 0x0000FF, .pixel_x = 5, .pixel_y = 6});
  get_pixel(ups, {.pixel_x = 5, .pixel_y = 6}, colour);
  EXPECT_EQ(colour, 0x0000FFu);
}

TEST_F(PaintContexts, PortionsInchesMillimetresAndDialogUnits) {
  userpaint ups;
  start_dummy_userpaint(ups);
  ups.area = Rect{0, 30, 640, 430};  // below a toolbar of 30 pixels
  float fx = 0, fy = 0;
  point_to_portion({.ups = &ups}, Point{320, 230}, fx, fy);
  EXPECT_EQ(fx, 0.5f);
  EXPECT_EQ(fy, 0.5f);
  EXPECT_EQ(x_portion_to_pixel(0.25f, {.ups = &ups, .size = true}), 160);
  EXPECT_EQ(x_portion_to_pixel(0.25f, {.ups = &ups}), 160);
  EXPECT_EQ(y_portion_to_pixel(0.25f, {.ups = &ups}), 130);
  EXPECT_EQ(y_portion_to_pixel(0.25f, {.ups = &ups, .size = true}), 100);
  EXPECT_EQ(x_pixel_to_inches(48, &ups), 0.5f);
  EXPECT_EQ(x_millimeters_to_pixel(25.4f, &ups), 96);
  EXPECT_EQ(x_millimeters_to_pixel(25.4f), 96);
  int x = 10, y = 10;
  dialog_units_to_pixel(8, 16, {.x = &x, .y = &y});
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  pixel_to_dialog_units(8, 16, {.x = &x, .y = &y});
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(message_of([&] { pixel_to_dialog_units(0, 0, {.x = &x}); }), "Unable to compute dialog units");
  // A position far off the page (a legend at -1e38 in a settings file) or
  // no number is a pixel the drawing clips, never an int overflowed.
  struct Far {
    float portion;
    int pixel;
  };
  for (const Far& f : {Far{-1.0e38f, -10000000}, Far{1.0e38f, 10000000}, Far{NAN, 0}, Far{-INFINITY, -10000000}}) {
    EXPECT_EQ(x_portion_to_pixel(f.portion, {.ups = &ups}), f.pixel) << f.portion;
    EXPECT_EQ(y_portion_to_pixel(f.portion, {.ups = &ups, .size = true}), f.pixel) << f.portion;
  }
  EXPECT_EQ(x_millimeters_to_pixel(1.0e38f, &ups), 10000000);
  EXPECT_EQ(y_inches_to_pixel(-1.0e38f, &ups), -10000000);
  end_dummy_userpaint(ups);
}

// The first row of black pixels of an image, -1 when none.
int first_black_row(const gui::Image& img, int x0, int x1) {
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x)
      if (img.at(x, y) == 0) return y;
  return -1;
}

TEST_F(PaintContexts, TextsOnConsecutiveLinesContinuedCutAndTurned) {
  userpaint ups = bitmap_context(300, 200);
  new_font(ups, {.face = std::string("DejaVu Sans"), .size = 12.0f});
  write_text(ups, {.text = "First"});
  const int line = ups.position.y;
  EXPECT_GT(line, 10);
  EXPECT_EQ(ups.position.x, 0);
  Point start;
  write_text(ups, {.text = "Second"}, {.start_point = &start});
  EXPECT_EQ(start.y, line);
  const int end_second = ups.next_text.x;
  write_text(ups, {.text = "More", .continued = 1}, {.start_point = &start});
  EXPECT_EQ(start.x, end_second);
  EXPECT_EQ(start.y, line);
  // Cut at the edge: the characters that fit, the next text on the next line.
  int characters = 0;
  write_text(ups, {.text = std::string(80, 'W'), .pixel_x = 250}, {.characters = &characters});
  EXPECT_GT(characters, 0);
  EXPECT_LT(characters, 10);
  EXPECT_EQ(ups.position.x, 0);
  // Turned texts leave the position; 90 reads upwards, -90 downwards.
  userpaint t = bitmap_context(200, 200);
  new_font(t, {.face = std::string("DejaVu Sans"), .size = 14.0f});
  write_text(t, {.text = "Upward", .pixel_x = 50, .pixel_y = 150, .rotation = 90.0f});
  EXPECT_EQ(t.position.x, 50);  // where the call put it: no line is taken
  EXPECT_EQ(t.position.y, 150);
  const gui::Image up = pixels_of(t);
  // Upward from (50, 150): ink above the point, right of x 50 by the
  // ascent at most.
  EXPECT_GE(first_black_row(up, 50, 80), 60);
  EXPECT_LT(first_black_row(up, 50, 80), 110);
  EXPECT_EQ(first_black_row(up, 80, 200), -1);
  userpaint d = bitmap_context(200, 200);
  new_font(d, {.face = std::string("DejaVu Sans"), .size = 14.0f, .rotation = -90.0f});
  EXPECT_EQ(find_font(d.font)->escapement, 2700);
  write_text(d, {.text = "Down", .pixel_x = 100, .pixel_y = 20});
  const gui::Image down = pixels_of(d);
  EXPECT_GE(first_black_row(down, 80, 101), 20);
  EXPECT_EQ(first_black_row(down, 101, 200), -1);  // downwards: ink left of x 100
  // The extent as fractions; the pixels themselves in an area of no height.
  float size[2];
  int px[2];
  get_text_extent(ups, "Width", std::nullopt, size, px);
  EXPECT_FLOAT_EQ(size[0], float(px[0]) / 299.0f);
  ups.area.bottom = ups.area.top;
  get_text_extent(ups, "Width", std::nullopt, size, px);
  EXPECT_EQ(size[0], float(px[0]));
}

// The first and last inked columns of rows y0 .. y1 - 1 ({-1, -1} none).
std::pair<int, int> ink_columns(const gui::Image& img, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width; ++x)
    for (int y = y0; y < y1; ++y)
      if (img.at(x, y) == 0) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(PaintContexts, FormattedTextsAreCentredAlignedWrappedAndTabbed) {
  struct Case {
    int format;
    int left_margin;
    int lo, hi;  // where the ink's middle lies
  };
  // Single lines in a 300-pixel row: centred, right-aligned, left with a
  // margin of 2 (16 pixels).
  for (const Case& c : {Case{0x21, 0, 145, 155}, Case{0x22, 0, 270, 299}, Case{0x20, 2, 16, 40}}) {
    SCOPED_TRACE(c.format);
    userpaint ups = bitmap_context(300, 200);
    new_font(ups, {.face = std::string("DejaVu Sans"), .size = 12.0f});
    int lines = 0, characters = 0;
    write_text(ups, {.text = "Mid", .format = c.format, .left_margin = c.left_margin},
               {.lines = &lines, .characters = &characters});
    const auto [first, last] = ink_columns(pixels_of(ups), 0, 40);
    EXPECT_GE((first + last) / 2, c.lo);
    EXPECT_LE((first + last) / 2, c.hi);
    if (c.left_margin) {
      EXPECT_GE(first, 16);
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(characters, 3);
    EXPECT_EQ(ups.position.x, 0);
    EXPECT_GT(ups.position.y, 10);
    EXPECT_EQ(ups.next_text.y, ups.position.y);
  }
  // Bottom of the area: the ink at its foot, the position below it.
  userpaint b = bitmap_context(300, 200);
  new_font(b, {.face = std::string("DejaVu Sans"), .size = 12.0f});
  write_text(b, {.text = "Foot", .pixel_y = 20, .format = 0x8});
  EXPECT_GT(first_black_row(pixels_of(b), 0, 300), 170);
  EXPECT_EQ(b.position.y, 199);
  // Words wrapped at blanks inside a 100-pixel area, nothing beyond it.
  userpaint w = bitmap_context(100, 200);
  new_font(w, {.face = std::string("DejaVu Sans"), .size = 10.0f});
  int lines = 0;
  write_text(w, {.text = "one two three four five six seven eight nine ten", .format = 0x10}, {.lines = &lines});
  EXPECT_GE(lines, 3);
  const gui::Image wrapped = pixels_of(w);
  EXPECT_LE(ink_columns(wrapped, 0, 200).second, 99);
  EXPECT_NE(first_black_row(wrapped, 0, 100), -1);
  EXPECT_GE(w.position.y, 3 * 13);  // 10 points: lines of 13 pixels at least
  // A tab of 4 average widths: the second word starts there.
  userpaint tb = bitmap_context(300, 100);
  new_font(tb, {.face = std::string("DejaVu Sans Mono"), .size = 10.0f});
  TextMetrics m;
  ASSERT_TRUE(get_text_metrics(m, &tb));
  write_text(tb, {.text = "\tX", .format = 0x20, .tab_length = 4});
  const int at = ink_columns(pixels_of(tb), 0, 40).first;
  EXPECT_GE(at, 4 * m.ave_char_width);
  EXPECT_LT(at, 5 * m.ave_char_width);
  // Not with turned fonts.
  userpaint r = bitmap_context(100, 100);
  new_font(r, {.face = std::string("DejaVu Sans"), .size = 10.0f});
  int stat = 0;
  write_text(r, {.text = "T", .pixel_x = 50, .pixel_y = 80, .format = 0x1, .rotation = 90.0f}, {}, &stat);
  EXPECT_EQ(stat, 0x10000);
  EXPECT_NE(first_black_row(pixels_of(r), 0, 100), -1);  // still drawn, turned
}

TEST_F(PaintContexts, ARecordedPlotFollowsTheWindowsSizeWhenReplayed) {
  const int w = create_main_window("Plot", {.pixel_width = 200, .pixel_height = 100});
  userpaint ups;
  ASSERT_TRUE(start_autopaint({.window = w}, ups));
  EXPECT_EQ(FindWindowData(w)->paint_mode, paint_auto);
  draw_line(ups, {.x = 0.5f, .y = 1.0f, .from_x = 0.5f, .from_y = 0.0f});  // a fraction line
  draw_line(ups, {.pixel_x = 30, .pixel_y = 60, .pixel_from_x = 30, .pixel_from_y = 10});  // a pixel line
  write_text(ups, {.text = "Label", .pixel_x = 120, .pixel_y = 10});
  draw_rectangle(ups, {.x1 = 0.9f, .y1 = 0.9f});  // absent forms recorded as 0x80000000
  Point out;
  int stat = 0;
  draw_line(ups, {.x = 0.0f}, &out, nullptr, &stat);
  EXPECT_EQ(stat, 0x10000);  // outputs are refused while recording
  EXPECT_TRUE(end_autopaint(ups));
  const auto& bytes = autopaint_bytes(FindWindowData(w)->autopaint);
  std::uint32_t word;
  std::memcpy(&word, bytes.data() + 4 + 4 * 4, 4);  // the first call's pixel_x
  EXPECT_EQ(word, 0x80000000u);
  // The text was copied into the list.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin("Label"), std::end("Label") - 1), bytes.end());

  gui::Image a = gui::grab(pane_of(w));
  EXPECT_EQ(a.at(100, 50), 0u);
  EXPECT_EQ(a.at(30, 30), 0u);
  ASSERT_TRUE(gui::content_resize(w - 1, 300, 160));
  run_for(200);
  update_window(w);
  gui::Image b = gui::grab(pane_of(w));
  ASSERT_EQ(b.width, 300);
  EXPECT_EQ(b.at(150, 80), 0u);  // the fraction line moved to the new middle
  EXPECT_EQ(b.at(100, 80), 0xffffffu);
  EXPECT_EQ(b.at(30, 30), 0u);  // the pixel line stayed
  EXPECT_EQ(first_black_row(b, 152, 200), first_black_row(a, 152, 200));  // the text replays
  // restart_autopaint appends, start_autopaint drops.
  const int before = FindWindowData(w)->autopaint.count;
  restart_autopaint({.window = w}, ups);
  set_pixel(ups, {.color = 0, .pixel_x = 1, .pixel_y = 1});
  end_autopaint(ups);
  EXPECT_GT(FindWindowData(w)->autopaint.count, before);
  start_autopaint({.window = w}, ups);
  set_pixel(ups, {.color = 0, .pixel_x = 1, .pixel_y = 1});
  end_autopaint(ups);
  EXPECT_LT(FindWindowData(w)->autopaint.count, before);
}

TEST_F(PaintContexts, FreedWindowsAndBoxesTakeTheirRecordedListsWithThem) {
  const int live = autopaint_entries_live();
  const int w = create_main_window("Plot", {.pixel_width = 200, .pixel_height = 100});
  const int second = create_window("Second", {.pixel_width = 100, .pixel_height = 80});
  boxdata* b = define_box({.window = w, .left_pixel = 10, .top_pixel = 10, .right_pixel = 60, .bottom_pixel = 60});
  ASSERT_NE(b, nullptr);
  for (const DrawOn& on : {DrawOn{.window = w}, DrawOn{.window = second}, DrawOn{.box = b}}) {
    userpaint ups;
    ASSERT_TRUE(start_autopaint(on, ups));
    draw_line(ups, {.x = 1.0f, .y = 1.0f, .from_x = 0.0f, .from_y = 0.0f});
    EXPECT_TRUE(end_autopaint(ups));
  }
  EXPECT_EQ(autopaint_entries_live(), live + 3);
  destroy_box(b);
  EXPECT_EQ(autopaint_entries_live(), live + 2);
  destroy_window(second);
  run_for(100);
  EXPECT_EQ(autopaint_entries_live(), live + 1);
  reset_windows();  // the tables emptied at the end of a run
  EXPECT_EQ(autopaint_entries_live(), live);
}

}  // namespace
