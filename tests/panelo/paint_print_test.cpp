// Printing drawn pages to a PDF file (Qt's writer), rendered back by
// pdftoppm at the printer's 600 dpi: two pages, each rectangle where the
// margins put it, and a job cancelled from its first drawing call on.
// ctest-labels: oracle
#include <filesystem>

#include "panelo/paint.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_print.h"
#include "platform/gui/graphics.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace panelo;
using PaintPrint = PaneloWindowTest;

// A black square of 40 pixels at the area's top-left corner plus (dx, dy).
void square(userpaint& ups, int dx, int dy) {
  new_brush(ups, {.color = 0x000000});
  draw_rectangle(ups, {.pixel_x1 = ups.area.left + dx, .pixel_y1 = ups.area.top + dy,
                       .pixel_x2 = ups.area.left + dx + 40, .pixel_y2 = ups.area.top + dy + 40});
}

TEST_F(PaintPrint, TwoPagesLandWhereTheMarginsPutThem) {
  print_page().margins = Rect{1000, 1000, 100, 100};
  print_page().millimetres = false;
  userpaint ups;
  StartPrintOptions o;
  o.job_name = "Two pages";
  o.output_file = "pages.pdf";
  o.paper_width = 2000;
  o.paper_height = 1500;
  o.unprintable = 50;
  ASSERT_TRUE(start_print(ups, o));
  // 1000 thousandths at 600 dpi less the 50-pixel printing offset.
  EXPECT_EQ(ups.area.left, 550);
  EXPECT_EQ(ups.area.top, 550);
  EXPECT_EQ(ups.area.right, 1200 - 60 - 50);
  square(ups, 0, 0);
  ASSERT_TRUE(next_print_page(ups));
  EXPECT_EQ(ups.area.left, 550);
  square(ups, 200, 100);
  ASSERT_TRUE(end_print(ups));
  ASSERT_TRUE(std::filesystem::exists("pages.pdf"));

  const auto r = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "600", "-png", "pages.pdf", "page"});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image one, two;
  ASSERT_TRUE(gui::read_png("page-1.png", one));
  ASSERT_TRUE(gui::read_png("page-2.png", two));
  EXPECT_FALSE(std::filesystem::exists("page-3.png"));
  EXPECT_EQ(one.width, 1200);
  EXPECT_EQ(one.height, 900);
  // The paper's pixels: the area's edge plus the printing offset.
  const auto dark = [](const gui::Image& img, int x, int y) { return (img.at(x, y) & 0xff) < 128; };
  EXPECT_TRUE(dark(one, 601, 601));
  EXPECT_TRUE(dark(one, 638, 638));
  EXPECT_FALSE(dark(one, 597, 620));
  EXPECT_FALSE(dark(one, 620, 597));
  EXPECT_FALSE(dark(one, 643, 620));
  EXPECT_FALSE(dark(two, 620, 620));
  EXPECT_TRUE(dark(two, 820, 720));
}

TEST_F(PaintPrint, TheCancelButtonAbortsOnceAndEndPrintReportsNothing) {
  print_page().margins = Rect{500, 500, 500, 500};
  userpaint ups;
  StartPrintOptions o;
  o.output_file = "cancelled.pdf";
  o.paper_width = 2000;
  o.paper_height = 1500;
  ASSERT_TRUE(start_print(ups, o));
  request_print_abort();  // the spooling dialog's button
  int stat = 0;
  square(ups, 0, 0);
  draw_line(ups, {.pixel_x = 10}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  draw_line(ups, {.pixel_x = 20}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  EXPECT_EQ(print_job_aborts(), 1);
  EXPECT_TRUE(end_print(ups, &stat));
  EXPECT_EQ(stat, 0);
  reset_print_abort();
}

}  // namespace
