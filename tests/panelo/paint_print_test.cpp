// Printing drawn pages to a PDF file (Qt's writer), rendered back by
// pdftoppm at the printer's 600 dpi: two pages, each rectangle where the
// margins put it, through the print dialog driven as the user does too;
// the spooling dialog and a job cancelled from its first drawing call on;
// the page set-up dialog and the page data.
// ctest-labels: oracle
#include <algorithm>
#include <filesystem>

#include "panelo/paint.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_print.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace panelo;
class PaintPrint : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    print_page() = PrintPage{};
    print_settings() = PrintSettings{};
  }
  void TearDown() override {
    reset_print_abort();
    PaneloWindowTest::TearDown();
  }
};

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
}

TEST_F(PaintPrint, TheDrivenPrintDialogPrintsToAPdfFile) {
  const int paper[] = {2000, 1500};
  const int margins[] = {1000, 500, 100, 100};
  set_page_data(nullptr, {.paper_size = paper, .margins = margins});
  std::filesystem::remove("driven.pdf");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    ASSERT_TRUE(m.is_print_dialog());
    m.print_to_file("driven.pdf");
  });
  userpaint ups;
  int flags = 0xC;
  ASSERT_TRUE(start_print(ups, {.job_name = "Driven", .flags = &flags}));
  EXPECT_EQ(flags, 0xC);
  const PrintPage& p = print_page();
  ASSERT_EQ(p.dpi_x, 600);
  EXPECT_EQ(ups.area.left, 600 - p.offset_x);
  EXPECT_EQ(ups.area.top, 300 - p.offset_y);
  square(ups, 0, 0);
  ASSERT_TRUE(next_print_page(ups));
  square(ups, 100, 100);
  ASSERT_TRUE(end_print(ups));
  klvr_gui_test::expect_all_handled();
  ASSERT_TRUE(std::filesystem::exists("driven.pdf"));
  const auto r = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "600", "-png", "driven.pdf", "driven"});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image one, two;
  ASSERT_TRUE(gui::read_png("driven-1.png", one));
  ASSERT_TRUE(gui::read_png("driven-2.png", two));
  EXPECT_EQ(one.width, 1200);
  EXPECT_EQ(one.height, 900);
  const auto dark = [](const gui::Image& img, int x, int y) { return (img.at(x, y) & 0xff) < 128; };
  EXPECT_TRUE(dark(one, 602, 302));  // the margins' corner on the paper
  EXPECT_FALSE(dark(one, 597, 320));
  EXPECT_FALSE(dark(one, 620, 297));
  EXPECT_TRUE(dark(two, 720, 420));
  EXPECT_FALSE(dark(two, 620, 320));
}

TEST_F(PaintPrint, DialogFlagsKeepTheAllowedBitsAndTheDefaultPrinterMayBeMissing) {
  userpaint ups;
  int flags = static_cast<int>(0xFFFFFFFFu);
  int stat = 0;
  // 0x400 asks for the default printer without a dialog: the print
  // system of the tests has none.
  EXPECT_FALSE(start_print(ups, {.flags = &flags}, &stat));
  EXPECT_EQ(flags, 0x1804BF);
  EXPECT_EQ(stat, no_default_printer);
  EXPECT_FALSE(gui::dialog_loaded(spooling_dialog));
  // A cancelled dialog: false, status 0.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Cancel"); });
  EXPECT_FALSE(start_print(ups, {}, &stat));
  EXPECT_EQ(stat, 0);
}

TEST_F(PaintPrint, TheSpoolingDialogsButtonCancelsTheJob) {
  userpaint ups;
  ASSERT_TRUE(start_print(ups, {.job_name = "Curves", .output_file = "spooled.pdf", .paper_width = 2000,
                                .paper_height = 1500}));
  klvr_gui_test::Modal spool = klvr_gui_test::loaded_dialog(spooling_dialog);
  EXPECT_TRUE(spool.visible());
  const std::vector<std::string> texts = spool.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Spooling Print Job:"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Curves"), texts.end());
  int stat = 0;
  draw_line(ups, {.pixel_x = 10}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, 0);  // going on while nobody pressed
  spool.press_button(gui::dialog_cancel);
  draw_line(ups, {.pixel_x = 20}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  EXPECT_FALSE(gui::dialog_loaded(spooling_dialog));  // gone with the job
  draw_line(ups, {.pixel_x = 30}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  EXPECT_EQ(print_job_aborts(), 1);
  EXPECT_TRUE(end_print(ups, &stat));
  EXPECT_EQ(stat, 0);
  // The job's name, else the main window's title.
  create_main_window("Curvane main", {.pixel_width = 200, .pixel_height = 100});
  ASSERT_TRUE(start_print(ups, {.output_file = "named.pdf", .paper_width = 2000, .paper_height = 1500}));
  const std::vector<std::string> named = klvr_gui_test::loaded_dialog(spooling_dialog).texts();
  EXPECT_NE(std::find(named.begin(), named.end(), "Curvane main"), named.end());
  EXPECT_TRUE(end_print(ups));
  EXPECT_FALSE(gui::dialog_loaded(spooling_dialog));
}

TEST_F(PaintPrint, PageSetUpDialogAndPageData) {
  // Confirmed: the user's margins and orientation kept for later jobs.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_spin(103, 1500);  // left margin
    m.set_spin(106, 750);   // bottom margin
    m.choose_radio(108);    // landscape
    m.press("OK");
  });
  int flags = 0;
  EXPECT_TRUE(page_setup_dialog(&flags));
  EXPECT_EQ(flags, 0x7);  // margins and minimum margins given, thousandths of an inch
  int margins[4] = {}, paper[2] = {}, landscape = 0;
  ASSERT_TRUE(get_page_data(nullptr, std::nullopt, {.paper_size = paper, .margins = margins, .landscape = &landscape}));
  EXPECT_EQ(margins[0], 1500);
  EXPECT_EQ(margins[3], 750);
  EXPECT_EQ(paper[0], 8500);
  EXPECT_EQ(landscape, 1);
  // Cancelled: true, nothing changes; the program's flags plus 0x100.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_spin(103, 10);
    m.press("Cancel");
  });
  flags = 0x2;
  EXPECT_TRUE(page_setup_dialog(&flags));
  EXPECT_EQ(flags, 0x102);
  get_page_data(nullptr, std::nullopt, {.margins = margins});
  EXPECT_EQ(margins[0], 1500);

  // Copies and pages (16-bit) and the unit.
  set_page_data(nullptr, {.copies = 70000, .from_page = 2, .to_page = 5, .millimetres = 1});
  int copies = 0, from = 0, to = 0;
  get_page_data(nullptr, std::nullopt, {.copies = &copies, .from_page = &from, .to_page = &to});
  EXPECT_EQ(copies, 70000 - 65536);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 5);
  EXPECT_TRUE(print_page().millimetres);
  set_page_data(nullptr, {.millimetres = 0, .landscape = 0});

  // Lines and columns of a fixed-pitch font in a context's area.
  userpaint ups;
  ASSERT_TRUE(start_bitmap_draw({.bitmap = create_bitmap(400, 300)}, ups));
  const int mono = select_font(&ups, {.face = std::string("DejaVu Sans Mono"), .size = 10.0f});
  TextMetrics m;
  ASSERT_TRUE(get_text_metrics(m, &ups, mono));
  int lines = 0, columns = 0, widest = 0;
  ASSERT_TRUE(get_page_data(&ups, mono, {.lines = &lines, .columns_widest = &widest, .columns = &columns}));
  EXPECT_EQ(lines, 299 / (m.height + m.external_leading));
  EXPECT_EQ(columns, 399 / m.ave_char_width);
  EXPECT_EQ(widest, columns);
  int stat = 0;
  EXPECT_FALSE(get_page_data(&ups, 123456, {.lines = &lines}, &stat));
  EXPECT_EQ(stat, 0x10000);
  end_bitmap_draw(ups);

  // Turned during a job: the page ends and the next one is landscape.
  const int small[] = {2000, 1500};
  const int none[] = {0, 0, 0, 0};
  set_page_data(nullptr, {.paper_size = small, .margins = none});
  ASSERT_TRUE(start_print(ups, {.output_file = "turned.pdf"}));
  const Rect upright = ups.area;
  EXPECT_GT(upright.right - upright.left, upright.bottom - upright.top);  // 2 x 1.5 inches
  ASSERT_TRUE(set_page_data(&ups, {.landscape = 1}));
  EXPECT_LT(ups.area.right - ups.area.left, ups.area.bottom - ups.area.top);
  EXPECT_TRUE(end_print(ups));
  const auto r = klvr_test::run_process("/usr/bin/pdfinfo", {"turned.pdf"});
  const auto at = r.out.find("Pages:");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(std::stoi(r.out.substr(at + 6)), 2);
}

}  // namespace
