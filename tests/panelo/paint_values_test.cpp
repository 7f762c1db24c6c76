// The values around drawing: colours and palettes, bitmaps as arrays,
// DIBs and BMP files (Pillow reads ours and writes what we load), the page
// rectangle and the cancel of print jobs, fonts by face and point size,
// cursors and icons.
// ctest-labels: oracle
#include <filesystem>
#include <sstream>

#include "panelo/paint.h"
#include "panelo/paint_bitmaps.h"
#include "panelo/paint_colours.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_print.h"
#include "panelo/startup.h"
#include "tests/panelo/window_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace panelo;
using PaintValues = PaneloWindowTest;

std::string message_of(const std::function<void()>& f) {
  std::string text;
  klvr_gui_test::on_next_modal([&text](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("Yes");
  });
  f();
  const auto hash = text.rfind('#');
  const auto tail = text.rfind(" ... Continue?");
  text.resize(hash != std::string::npos ? hash : tail);
  return text;
}

TEST_F(PaintValues, ColoursAndDarkerColours) {
  EXPECT_EQ(rgb(300, 0, 0), 255u);
  EXPECT_EQ(rgb(0, 0, 255, std::nullopt, 2), 0x02FF0000u);
  EXPECT_EQ(rgb(1, 2, 3), 0x030201u);
  EXPECT_EQ(darken(0x00808080, 50), 0x00404040u);
  EXPECT_EQ(darken(0x00FF0A01, 10), rgb(1 - 0, 10 - 1, 255 - 25));
  // A palette-relative value draws with its low 24 bits.
  EXPECT_EQ(rrggbb(0x020000FF), 0xFF0000u);
}

TEST_F(PaintValues, CombinedPalettesFillBlackAndWhiteEntriesFirst) {
  palette_record target, source;
  init_palette(target);
  for (std::uint32_t c : {0x112233u, 0x445566u, 0x778899u, 0xFFFFFFu, 0xAABBCCu}) set_palette_item(target, c);
  for (std::uint32_t c : {0x010101u, 0x445566u, 0x020202u}) set_palette_item(source, c);
  COMBINE_PALETTES(target, source);
  // Entry 3 (white) takes the first new colour; a colour it has is
  // skipped; the next goes after the last entry in use.
  EXPECT_EQ(target.entries[3], 0x010101u);
  EXPECT_EQ(target.entries[5], 0x020202u);
  EXPECT_EQ(target.count, 6);
  EXPECT_TRUE(target.flags & 0x2);
  // A bitmap palette whose entry 0 is black: overwritten first.
  palette_record bitmap;
  set_palette_item(bitmap, 0x000000u);
  set_palette_item(bitmap, 0x123456u);
  set_palette_item(bitmap, 0xFFFFFFu);
  palette_record base;
  for (std::uint32_t c : {0x80FFFFu, 0x0080FFu, 0x8080FFu}) set_palette_item(base, c);
  COMBINE_PALETTES(bitmap, base);
  EXPECT_EQ(bitmap.entries[0], 0x80FFFFu);
  EXPECT_EQ(bitmap.entries[1], 0x123456u);
  EXPECT_EQ(bitmap.entries[2], 0x0080FFu);
  EXPECT_EQ(bitmap.entries[3], 0x8080FFu);
  EXPECT_EQ(bitmap.count, 4);
  EXPECT_EQ(PaletteColorFound(bitmap.entries, 4, 0), -1);
}

// Puts the palette state back as the start-up leaves it.
struct PaletteState {
  ~PaletteState() {
    NeedPalette = false;
    set_palette_mode(1);
    pnPalette() = palette_record{};
    rgbPalette() = palette_record{};
  }
};

TEST_F(PaintValues, PaletteModesAnimationAndBitmapPalettes) {
  PaletteState restore;
  set_palette_mode(3, 0);
  EXPECT_EQ(PaletteMode, 3);
  EXPECT_EQ(PalettePaneloColors, 0);
  set_palette_mode(2);
  EXPECT_EQ(PalettePaneloColors, 1);

  palette_record p;
  EXPECT_EQ(EnsurePalette(&p), 0);  // no entries
  int stat = 0;
  EXPECT_FALSE(animate_palette(p, {}, {}, &stat));  // no palette object yet
  EXPECT_EQ(stat, 0x10000);
  for (std::uint32_t c : {0x102030u, 0x405060u, 0x708090u}) set_palette_item(p, c);
  EXPECT_EQ(EnsurePalette(&p), 1);
  EXPECT_FALSE(p.flags & 0x2);
  EXPECT_EQ(p.entries[0], 0x102030u);  // not reserved outside mode 3
  EXPECT_TRUE(animate_palette(p, 1, {}));  // entries 1 and 2
  EXPECT_EQ(p.entries[0], 0x102030u);
  EXPECT_EQ(p.entries[1], 0x01405060u);
  EXPECT_EQ(p.entries[2], 0x01708090u);
  EXPECT_EQ(message_of([&] { animate_palette(p, 200, 100); }), "Unable to animate the palette");
  set_palette_mode(3);
  set_palette_item(p, 0x0A0B0Cu);
  EnsurePalette(&p);
  EXPECT_EQ(p.entries[3], 0x010A0B0Cu);  // mode 3 reserves every entry

  // Bitmap palettes: from a colour table of blue, green, red, 0.
  // Red 0x10, green 0x20, blue 0x30 (0x302010); white; 0x030201.
  const std::uint8_t table[] = {0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0, 0x03, 0x02, 0x01, 0};
  ObjectEntry bitmap;
  EXPECT_EQ(message_of([&] { CreateBitmapPalette(bitmap, table, 3); }), "Internal error; don't need a palette");
  EXPECT_EQ(bitmap.palette, nullptr);
  NeedPalette = true;
  for (std::uint32_t c : {0x80FFFFu, 0x0080FFu}) set_palette_item(rgbPalette(), c);
  set_palette_mode(2);  // its own, extended with the base colours
  ASSERT_TRUE(CreateBitmapPalette(bitmap, table, 3));
  ASSERT_NE(bitmap.palette, nullptr);
  EXPECT_EQ(bitmap.palette->flags & 0x8, 0x8u);
  EXPECT_EQ(bitmap.palette->entries[0], 0x302010u);
  EXPECT_EQ(bitmap.palette->entries[1], 0x80FFFFu);  // white was free
  EXPECT_EQ(bitmap.palette->entries[2], 0x030201u);
  EXPECT_EQ(bitmap.palette->entries[3], 0x0080FFu);
  EXPECT_NE(bitmap.palette->palette, 0);
  set_palette_mode(1);  // shared: the layer palette takes the colours
  ASSERT_TRUE(CreateBitmapPalette(bitmap, table, 3));
  EXPECT_EQ(bitmap.palette, nullptr);
  EXPECT_EQ(PaletteColorFound(pnPalette().entries, pnPalette().count, 0x302010u), 2);
  EXPECT_EQ(pnPalette().entries[3], 0xFFFFFFu);  // white is taken as a colour, and stays free
  EXPECT_EQ(PaletteColorFound(pnPalette().entries, pnPalette().count, 0x030201u), 4);
  EXPECT_EQ(pnPalette().entries[0], 0x80FFFFu);  // the base colours first
}

TEST_F(PaintValues, BitmapsAsArraysAndDibs) {
  const int white = create_bitmap(4, 3);
  rt::Array2<std::int16_t> a2;
  ASSERT_TRUE(bitmap_to_array_i2(white, a2));
  EXPECT_EQ(a2.rows(), 4);
  EXPECT_EQ(a2.cols(), 3);
  EXPECT_EQ(a2(1, 1), 32767);
  userpaint ups;
  start_bitmap_draw({.bitmap = white}, ups);
  set_pixel(ups, {.color = 0x0000FF, .pixel_x = 0, .pixel_y = 2});  // red, bottom-left
  end_bitmap_draw(ups);
  rt::Array2<std::int32_t> a4;
  bitmap_to_array_i4(white, a4);
  EXPECT_EQ(a4(1, 1), 255);  // the array's first row is the bottom row
  EXPECT_EQ(a4(1, 3), 0xFFFFFF);
  palette_record pal;
  set_palette_item(pal, 0x0000FF);
  set_palette_item(pal, 0xFFFFFF);
  rt::Array2<std::uint8_t> a1;
  bitmap_to_array_i1(white, a1, pal);
  EXPECT_EQ(a1(1, 1), 0);
  EXPECT_EQ(a1(2, 1), 1);
  const int back = array_i1_to_bitmap(a1, pal);
  rt::Array2<std::int32_t> b4;
  bitmap_to_array_i4(back, b4);
  EXPECT_EQ(b4(1, 1), 255);
  const int from2 = array_i2_to_bitmap(a2);
  bitmap_to_array_i4(from2, b4);
  EXPECT_EQ(b4(4, 3), 0xFFFFFF);

  // A 100 x 50 DIB saved is a 15 054-byte file with its rows at 54.
  const int big = create_bitmap(100, 50);
  const std::vector<std::uint8_t> dib = bitmap_to_dib(big);
  EXPECT_EQ(dib.size(), 15000u + 40u);
  ASSERT_TRUE(save_dib(dib, "plot.bmp"));
  const std::string file = klvr_test::read_file("plot.bmp");
  ASSERT_EQ(file.size(), 15054u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(file[10]), 54);
  const int again = dib_to_bitmap(dib);
  EXPECT_NE(again, 0);
}

TEST_F(PaintValues, BmpFilesBetweenPillowAndTheLayer) {
  // Ours, read by Pillow.
  const int b = create_bitmap(9, 4);
  userpaint ups;
  start_bitmap_draw({.bitmap = b}, ups);
  new_brush(ups, {.color = 0x00FF00});
  draw_rectangle(ups, {.pixel_x1 = 2, .pixel_y1 = 1, .pixel_x2 = 7, .pixel_y2 = 4});
  end_bitmap_draw(ups);
  ASSERT_TRUE(save_dib(bitmap_to_dib(b), "ours.bmp"));
  const auto r = klvr_test::run_python_code(R"(
from PIL import Image
im = Image.open('ours.bmp').convert('RGB')
print(im.size[0], im.size[1])
print(' '.join('%06x' % (r << 16 | g << 8 | b) for (r, g, b) in im.getdata()))
Image.new('RGB', (5, 3), (10, 20, 30)).save('pillow.bmp')
)");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  int w, h;
  out >> w >> h;
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 4);
  const gui::Image ours = gui::grab(b);
  for (std::uint32_t p : ours.pixels) {
    std::string hex;
    out >> hex;
    EXPECT_EQ(std::stoul(hex, nullptr, 16), p);
  }
  // Pillow's, loaded.
  const int loaded = load_bitmap({.file = std::string("pillow.bmp")});
  ASSERT_NE(loaded, 0);
  rt::Array2<std::int32_t> a4;
  bitmap_to_array_i4(loaded, a4);
  EXPECT_EQ(a4.rows(), 5);
  EXPECT_EQ(a4(3, 2), 10 + 256 * 20 + 65536 * 30);
  klvr_test::write_file("not.bmp", "PK" + std::string(100, 'x'));
  EXPECT_EQ(message_of([] { load_bitmap({.file = std::string("not.bmp")}); }),
            "Unable to read a bitmap header for file: not.bmp");
  EXPECT_EQ(message_of([] { load_bitmap({.file = std::string("gone.bmp")}); }), "Can't open bitmap file: gone.bmp");
}

TEST_F(PaintValues, PageRectangleMarginsAndTheCancelOfAJob) {
  PrintPage& p = print_page();
  p = PrintPage{};
  p.dpi_x = p.dpi_y = 600;
  p.offset_x = p.offset_y = 50;
  p.paper_width = 5100;  // 8.5 x 11 inches
  p.paper_height = 6600;
  p.printable_width = 5000;
  p.printable_height = 6500;
  p.margins = Rect{1000, 1000, 1000, 1000};
  userpaint ups;
  start_dummy_userpaint(ups);
  ups.print_flags = 0x2;
  SetPageRect(ups);
  EXPECT_EQ(ups.area.left, 550);
  EXPECT_EQ(ups.area.top, 550);
  EXPECT_EQ(ups.area.right, 5100 - 600 - 50);
  p.margins = Rect{50, 20, 0, 0};  // smaller than the offset
  SetPageRect(ups);
  EXPECT_EQ(ups.area.left, 0);
  EXPECT_EQ(ups.area.right, 5000);
  // The program's margins move the left and top edges only.
  p.margins = Rect{1000, 1000, 1000, 1000};
  SET_PRINT_MARGINS(ups, Rect{2000, 1500, 500, 500}, false);
  EXPECT_EQ(ups.area.left, 1150);
  EXPECT_EQ(ups.area.top, 850);
  EXPECT_EQ(ups.area.right, 4450);
  EXPECT_EQ(ups.position.x, 1150);
  // The spooling dialog's button: every later call gets 0x50000, the job
  // is aborted once.
  reset_print_abort();
  request_print_abort();
  int stat = 0;
  draw_line(ups, {.pixel_x = 10}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  draw_line(ups, {.pixel_x = 20}, nullptr, nullptr, &stat);
  EXPECT_EQ(stat, print_aborted);
  EXPECT_EQ(print_job_aborts(), 1);
  reset_print_abort();
  EXPECT_EQ(spooling_dialog_width(8), 92);
  EXPECT_EQ(spooling_dialog_width(40), 172);
  end_dummy_userpaint(ups);
}

TEST_F(PaintValues, FontsByFaceCursorsAndIcons) {
  const int f = select_font(nullptr, {.face = std::string("Courier New"), .size = 12.0f});
  ASSERT_NE(find_font(f), nullptr);
  EXPECT_EQ(find_font(f)->height, -16);
  FontData d;
  ASSERT_TRUE(get_font_data(f, nullptr, d));
  EXPECT_EQ(d.size, 12);
  EXPECT_EQ(d.face.size(), 32u);
  const int turned = select_font(nullptr, {.face = std::string("DejaVu Sans"), .rotation = 45.0f});
  get_font_data(turned, nullptr, d);
  EXPECT_EQ(d.rotation, 45);
  EXPECT_EQ(d.size, 10);
  // An angle far beyond a turn is taken modulo one (1e38 overflowed the
  // conversion); the usual ones stay as given.
  for (float angle : {1.0e38f, -1.0e38f, NAN}) {
    get_font_data(select_font(nullptr, {.face = std::string("DejaVu Sans"), .rotation = angle}), nullptr, d);
    EXPECT_GT(d.rotation, -360) << angle;
    EXPECT_LT(d.rotation, 360) << angle;
  }
  get_font_data(select_font(nullptr, {.face = std::string("DejaVu Sans"), .rotation = -90.0f}), nullptr, d);
  EXPECT_EQ(d.rotation, -90);
  EXPECT_EQ(select_font(nullptr, {}), stock_system_font);
  // Case-sensitive here, unlike new_font.
  EXPECT_NE(select_font(nullptr, {.face = std::string("system_font")}), stock_system_font);
  userpaint ups;
  start_dummy_userpaint(ups);
  new_font(ups, {.face = std::string("SyStEm_FoNt"), .size = 20.0f});
  EXPECT_EQ(find_font(ups.font)->face, find_font(stock_system_font)->face);
  EXPECT_EQ(find_font(ups.font)->height, -27);
  TextMetrics m;
  ASSERT_TRUE(get_text_metrics(m, &ups));
  EXPECT_GE(m.height, 27);
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(m.internal_leading, m.height - 27);
  EXPECT_EQ(m.digitized_aspect_x, 96);
  EXPECT_EQ(m.digitized_aspect_y, 96);
  EXPECT_EQ(m.pitch_and_family & 0x1, 0x1);  // variable pitch
  EXPECT_EQ(m.first_char, 32);
  EXPECT_EQ(m.last_char, 255);
  TextMetrics fixed;
  ASSERT_TRUE(get_text_metrics(fixed, &ups, select_font(&ups, {.face = std::string("DejaVu Sans Mono")})));
  EXPECT_EQ(fixed.pitch_and_family & 0x1, 0);
  EXPECT_EQ(fixed.ave_char_width, fixed.max_char_width);
  EXPECT_EQ(message_of([&] { get_text_metrics(fixed, &ups, 12345); }), "Invalid font in GET_TEXT_METRICS");
  end_dummy_userpaint(ups);

  const int arrow = load_cursor(std::nullopt, 0x7F00);
  EXPECT_EQ(cursor_shape(arrow), 0);
  EXPECT_EQ(message_of([] { load_icon(std::string("plot"), std::nullopt); }), "load_icon could not load icon: plot");
  EXPECT_EQ(message_of([] { load_cursor(std::nullopt, std::nullopt); }),
            "You must pass either resource or id to load_cursor");
  EXPECT_EQ(get_device_caps(88), 96);
}

}  // namespace
