// A labelled plot drawn through paint contexts into a bitmap, against its
// PNG golden (KLVR_UPDATE_GOLDENS=1 rewrites it): frame, ticks, a curve,
// filled symbols, a hatched bar, a turned axis title and opaque labels.
// ctest-labels: golden
#include <cmath>

#include "panelo/paint.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_objects.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;
using PaintGolden = PaneloWindowTest;

// Draws a whole plot into an off-screen bitmap through one paint context, then compares the pixels
// with the stored image. Pen, brush and font stay selected until replaced, so the order of calls
// decides how each item looks.
TEST_F(PaintGolden, LabelledPlot) {
  userpaint ups;
  const int bitmap = create_bitmap(320, 220);
  ASSERT_TRUE(start_bitmap_draw({.bitmap = bitmap}, ups));
  new_font(ups, {.face = std::string("DejaVu Sans"), .size = 8.0f});
  draw_rectangle(ups, {.x1 = 0.15f, .y1 = 0.1f, .x2 = 0.95f, .y2 = 0.8f});
  for (int k = 0; k <= 8; ++k) {
    // Ticks run from 0.15 at k = 0 to 0.95 at k = 8, the frame's left and right edges.
    const float f = 0.15f + 0.1f * k;
    draw_line(ups, {.x = f, .y = 0.83f, .from_x = f, .from_y = 0.8f});
    write_text(ups, {.text = std::to_string(10 * k), .x = f - 0.02f, .y = 0.84f});
  }
  std::vector<float> xy;
  for (int i = 0; i <= 200; ++i) {
    const float x = 0.15f + 0.8f * i / 200.0f;
    xy.push_back(x);
    // y grows downwards: the peak at x = 0.55 reaches 0.75 - 0.55 = 0.2, and the tails rest near
    // 0.75, inside the frame.
    xy.push_back(0.75f - 0.55f * std::exp(-std::pow((x - 0.55f) / 0.06f, 2.0f)));
  }
  // Red sits in the low byte, so 0x0000C0 is a red.
  new_pen(ups, {.color = 0x0000C0, .pixel_width = 2});
  draw_polyline(ups, {.points = xy});
  // Replaces the curve's pen, which would otherwise stay selected for the symbols and the bar.
  new_pen(ups, {.color = 0x000000});
  new_brush(ups, {.color = 0x00A000});
  for (int k = 0; k < 5; ++k) draw_circle(ups, {.x = 0.25f + 0.15f * k, .y = 0.7f, .pixel_radius = 4});
  new_brush(ups, {.color = 0x808080, .style = 2, .hatch = 3});
  draw_polygon(ups, {.pixel_points = std::vector<int>{250, 60, 290, 60, 290, 170, 250, 170}});
  new_font(ups, {.face = std::string("DejaVu Sans"), .size = 9.0f, .bold = 1});
  write_text(ups, {.text = "Intensity", .pixel_x = 8, .pixel_y = 140, .rotation = 90.0f});
  write_text(ups, {.text = "2-theta (deg)", .x = 0.45f, .y = 0.91f});
  write_text(ups, {.text = "PbSO4 at 1.9 A", .x = 0.4f, .y = 0.02f, .color = 0xFFFFFF, .background = 0x800000});
  end_bitmap_draw(ups);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(bitmap), "tests/panelo/golden/labelled_plot.png", false), "");
}

}  // namespace
