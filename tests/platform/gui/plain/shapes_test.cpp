// The pixels of filled rectangles, wide lines, ellipses, marker shapes,
// error bars and legend keys, and the places of scales and titles,
// computed by the layer's arithmetic with no display and no toolkit.
#include "platform/gui/plain/shapes.h"

#include "tests/platform/gui/plain/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gui::raster::Pen;
using gui::raster::Surface;

// Opaque white with the top byte set. The checks on single pixels take it as the value of a pixel
// nothing has drawn on.
constexpr std::uint32_t white = 0xffffffffu;

using gui_pictures::blank;
using gui_pictures::cx;
using gui_pictures::cy;

// '.' white, '#' black, 'o' any other colour.
std::vector<std::string> picture(const Surface& s) { return gui_pictures::picture(s, true); }

TEST(GuiShapes, SolidAndWideRectangles) {
  Surface s = blank(7, 6);
  Pen pen;
  pen.fill_solid = true;
  gui::raster::rectangle_styled(s, pen, cx(1), cy(s, 1), cx(3), cy(s, 2));
  // The pen is reused, so the fill must go off again before the wide outline is drawn.
  pen.fill_solid = false;
  pen.line_width = 2;
  Surface t = blank(7, 6);
  gui::raster::rectangle_styled(t, pen, cx(0), cy(t, 0), cx(6), cy(t, 5));
  EXPECT_EQ(picture(s), (std::vector<std::string>{".......", ".###...", ".###...", ".......", ".......", "......."}));
  // The two-pixel outline grows inwards from the given corners: columns 0 and 1, 5 and 6, rows 0
  // and 1, 4 and 5. Centred on the edge, it would lose half its width off the surface.
  EXPECT_EQ(picture(t), (std::vector<std::string>{"#######", "#######", "##...##", "##...##", "#######", "#######"}));
}

TEST(GuiShapes, WideLinesAreCentredAndDrawEachPixelOnce) {
  Surface s = blank(6, 7);
  Pen pen;
  pen.line_width = 3;
  gui::raster::line(s, pen, cx(0), cy(s, 3), cx(5), cy(s, 3));  // flat: rows 2, 3, 4
  // An even width has no middle pixel, so the extra one goes to the higher column: a line down
  // column 1 covers 1 and 2, not 0 and 1.
  pen.line_width = 2;
  gui::raster::line(s, pen, cx(1), cy(s, 0), cx(1), cy(s, 1));  // steep: columns 1, 2
  EXPECT_EQ(picture(s), (std::vector<std::string>{".##...", ".##...", "######", "######", "######", "......", "......"}));
  // Exclusive-or twice restores every pixel at any width.
  Surface x = blank(20, 20);
  pen.xor_mode = true;
  pen.colour = 0x00ff00;
  for (int w = 1; w <= 5; ++w) {
    pen.line_width = w;
    gui::raster::line(x, pen, 1.0f, 2.0f, 18.0f, 13.0f);
    gui::raster::line(x, pen, 1.0f, 2.0f, 18.0f, 13.0f);
  }
  // Checked once after all five widths on the same surface, so a pixel left over by any one of
  // them would still show here.
  for (std::uint32_t p : x.px) EXPECT_EQ(p, white);
}

TEST(GuiShapes, EllipsesFromTheirHalfAxes) {
  Surface s = blank(11, 7);
  Pen pen;
  pen.fill_solid = true;
  // Half-axes 4.5 and 0.6 x 4.5 = 2.7 pixels about the centre of pixel (5, 3).
  gui::raster::ellipse(s, pen, cx(5), cy(s, 3), 4.5f, 0.6f);
  // The rows follow from the ellipse's equation. Two rows from the centre its half-width is 4.5 x
  // sqrt(1 - 4 / 7.29) = 3.02, so columns 2 to 8 are set; one row away it is 4.18, which gives
  // columns 1 to 9.
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "...........",
                            "..#######..",
                            ".#########.",
                            ".#########.",
                            ".#########.",
                            "..#######..",
                            "...........",
                        }));
  Surface o = blank(11, 7);
  pen.fill_solid = false;
  gui::raster::ellipse(o, pen, cx(5), cy(o, 3), 4.5f, 0.6f);
  // The outline is made of those pixels of the solid shape with a white neighbour above, below or
  // beside them. Pixel (2, 2) touches white only diagonally, at (1, 1), so it stays out; the whole
  // of row 1 has white above it.
  EXPECT_EQ(picture(o), (std::vector<std::string>{
                            "...........",
                            "..#######..",
                            ".#.......#.",
                            ".#.......#.",
                            ".#.......#.",
                            "..#######..",
                            "...........",
                        }));
  // Exclusive-or twice restores the surface, outline or solid.
  Surface x = blank(11, 7);
  pen.xor_mode = true;
  pen.colour = 0x123456;
  for (bool solid : {false, true}) {
    pen.fill_solid = solid;
    gui::raster::ellipse(x, pen, cx(5), cy(x, 3), 4.5f, 0.6f);
    gui::raster::ellipse(x, pen, cx(5), cy(x, 3), 4.5f, 0.6f);
  }
  for (std::uint32_t p : x.px) EXPECT_EQ(p, white);
}

TEST(GuiShapes, MarkerShapesOfHalfSizeTwo) {
  struct Case {
    int code;
    std::vector<std::string> rows;
  };
  // Rows run from top to bottom. In 223 the half-width at row r is r / 2 in whole numbers: 0, 0,
  // 1, 1, 2; 224 is the same shape upside down. Code 0 must leave the surface untouched.
  const Case cases[] = {
      {221, {".###.", "#####", "#####", "#####", ".###."}},
      {222, {"#####", "#####", "#####", "#####", "#####"}},
      {223, {"..#..", "..#..", ".###.", ".###.", "#####"}},
      {224, {"#####", ".###.", ".###.", "..#..", "..#.."}},
      {225, {"..#..", ".###.", "#####", ".###.", "..#.."}},
      {226, {"..#..", "..#..", "#####", "..#..", "..#.."}},
      {227, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
      {0, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    Surface s = blank(5, 5);
    Pen pen;
    pen.marker = c.code;
    pen.marker_filled = true;
    // The fill is as black as the edge, so the picture shows the whole silhouette of each shape.
    pen.marker_colour = 0x000000;
    pen.marker_w = 0.8f;  // 4 of 5 pixels: half-size 2
    gui::raster::marker_at(s, pen, 2, 2);
    EXPECT_EQ(picture(s), c.rows) << c.code;
  }
}

TEST(GuiShapes, FilledMarkersTakeTheMarkerColourInsideTheEdge) {
  Surface s = blank(5, 5);
  Pen pen;
  pen.marker = 222;
  pen.marker_filled = true;
  pen.marker_colour = 0x0000ff;
  pen.marker_w = 0.8f;
  gui::raster::marker_at(s, pen, 2, 2);
  EXPECT_EQ(picture(s), (std::vector<std::string>{"#####", "#ooo#", "#ooo#", "#ooo#", "#####"}));
  // The picture shows any colour but black and white as 'o'; this pins the blue itself, stored
  // with the opaque top byte added to the marker colour.
  EXPECT_EQ(s.at(2, 2), 0xff0000ffu);
  // Unfilled: the edge only.
  Surface t = blank(5, 5);
  pen.marker_filled = false;
  gui::raster::marker_at(t, pen, 2, 2);
  EXPECT_EQ(picture(t), (std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"}));
}

TEST(GuiShapes, MarkersAtTheirDataPointsAndSizedByTheAreaWidth) {
  Surface s = blank(100, 50);
  s.frame.pg_area = {0.0f, 0.0f, 100.0f, 50.0f};
  // Ten pixels to a data unit both ways, with y counted upwards: 2.05 gives 20.5, pixel 20, and
  // 1.05 gives 50 - 10.5 = 39.5, row 39.
  s.frame.pg_units = {0.0f, 0.0f, 10.0f, 5.0f};
  Pen pen;
  pen.marker = 222;
  pen.marker_w = 0.05f;  // 5 pixels wide: half-size 3 (2.5 rounded)
  EXPECT_EQ(gui::raster::marker_half_size(s, pen), 3);
  const float x[] = {2.05f, 7.05f}, y[] = {1.05f, 3.05f};
  gui::raster::styled_markers(s, pen, rt::View1<const float>(x, 2), rt::View1<const float>(y, 2));
  // Point (2.05, 1.05) is pixel (20, 39); its square spans 17..23, 36..42.
  EXPECT_NE(s.at(17, 36), white);
  EXPECT_NE(s.at(23, 42), white);
  // One column left of the square, which pins its half-size at 3 and no more.
  EXPECT_EQ(s.at(16, 39), white);
  EXPECT_EQ(s.at(20, 39), white);  // outline only
  // The second point is pixel (70, 19), from 70.5 and 50 - 30.5 = 19.5; this is the right edge of
  // its square.
  EXPECT_NE(s.at(70 + 3, 19), white);
}

TEST(GuiShapes, ErrorBarsSpanTwiceTheUncertainty) {
  Surface s = blank(10, 20);
  s.frame.pg_area = {0.0f, 0.0f, 10.0f, 20.0f};
  s.frame.pg_units = {0.0f, 0.0f, 10.0f, 20.0f};
  Pen pen;
  // Each bar runs from y - v to y + v, so v is half its length: the second spans 4.5 to 6.5, which
  // is rows 13 to 15 counted from the top.
  const float x[] = {2.5f, 6.5f}, y[] = {10.5f, 5.5f}, v[] = {3.0f, 1.0f};
  gui::raster::error_bars(s, pen, rt::View1<const float>(x, 2), rt::View1<const float>(y, 2),
                          rt::View1<const float>(v, 2));
  // Bar 1: y 7.5 .. 13.5, rows 20-13.5 = 6.5 -> 6 .. 12; bar 2: rows 13 .. 15.
  for (int row = 0; row < 20; ++row) {
    // Comparing both ways also requires the pixels beyond the ends of the bar to stay white.
    EXPECT_EQ(s.at(2, row) != white, row >= 6 && row <= 12) << row;
    EXPECT_EQ(s.at(6, row) != white, row >= 13 && row <= 15) << row;
  }
}

TEST(GuiShapes, ScalesOneAxisAtATimeAlongTheirEdges) {
  gui::raster::Frame f;
  f.units = {0.0f, 0.0f, 1200.0f, 800.0f};
  f.pg_area = {180.0f, 120.0f, 1020.0f, 680.0f};
  f.pg_units = {10.0f, -50.0f, 90.0f, 450.0f};
  const auto xs = gui::raster::scale_marks_x(f, 0.02f);
  const auto ys = gui::raster::scale_marks_y(f);
  // The entries are indexed below, so an empty list has to stop the test here.
  ASSERT_FALSE(xs.empty());
  ASSERT_FALSE(ys.empty());
  // The x scale on the lower edge, whatever the data at zero.
  EXPECT_FLOAT_EQ(xs[0].y1, 120.0f);
  // Entry 0 is the axis line, with both ends on the lower edge at 120; the ticks start at entry 1.
  // Zero on the y scale lies at 120 + 50 / 500 x 560 = 176, so an axis drawn through it would
  // fail.
  EXPECT_FLOAT_EQ(xs[0].y2, 120.0f);
  for (std::size_t i = 1; i < xs.size(); ++i) {
    EXPECT_FLOAT_EQ(xs[i].y1, 120.0f);
    EXPECT_LT(xs[i].ty, 120.0f);
  }
  EXPECT_EQ(xs[1].text, "20");  // ticks 20, 40, ... at steps of 20
  EXPECT_FLOAT_EQ(ys[0].x1, 180.0f);
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i].x1, 180.0f);
  // The y units start at -50, so the first labelled tick is 0.
  EXPECT_EQ(ys[1].text, "0");
}

TEST(GuiShapes, TitlePlacesByTheirCodes) {
  gui::raster::Frame f;
  f.units = {0.0f, 0.0f, 1200.0f, 800.0f};
  f.pg_area = {180.0f, 120.0f, 1020.0f, 680.0f};
  using gui::TextAlign;
  EXPECT_FLOAT_EQ(gui::raster::title_place(f, "L").x, 180.0f);
  EXPECT_EQ(gui::raster::title_place(f, "R").align, TextAlign::right);
  // Midway between the sides of the plotting area: (180 + 1020) / 2 = 600.
  EXPECT_FLOAT_EQ(gui::raster::title_place(f, "C").x, 600.0f);
  EXPECT_GT(gui::raster::title_place(f, "C").y, 680.0f);
  EXPECT_LT(gui::raster::x_title_place(f, "C", 0.03f).y, 120.0f);
  struct Case {
    const char* code;
    float y, angle;
    TextAlign align;
    bool stacked;
  };
  // The first letter picks the height: top 680, middle (120 + 680) / 2 = 400, bottom 120. The
  // alignment keeps the text within the area's height: at 90 degrees it reads upwards, so T9 ends
  // at the top (right) and B9 begins at the bottom (left). At -90 it reads downwards and the two
  // swap; the stacked codes align as those at -90 do.
  const Case cases[] = {
      {"TV", 680.0f, 0.0f, TextAlign::left, true},     {"TR", 680.0f, -90.0f, TextAlign::left, false},
      {"T9", 680.0f, 90.0f, TextAlign::right, false},  {"CV", 400.0f, 0.0f, TextAlign::centre, true},
      {"CR", 400.0f, -90.0f, TextAlign::centre, false}, {"C9", 400.0f, 90.0f, TextAlign::centre, false},
      {"BV", 120.0f, 0.0f, TextAlign::right, true},    {"BR", 120.0f, -90.0f, TextAlign::right, false},
      {"B9", 120.0f, 90.0f, TextAlign::left, false},
  };
  for (const Case& c : cases) {
    const gui::raster::TextPlace p = gui::raster::y_title_place(f, c.code, 0.015f);
    EXPECT_FLOAT_EQ(p.y, c.y) << c.code;
    EXPECT_FLOAT_EQ(p.angle, c.angle) << c.code;
    EXPECT_EQ(p.align, c.align) << c.code;
    EXPECT_EQ(p.stacked, c.stacked) << c.code;
    // Whatever the code, the title stands left of the plotting area.
    EXPECT_LT(p.x, 180.0f) << c.code;
  }
}

TEST(GuiShapes, LegendKeyIsALineSampleWithItsMarker) {
  Surface s = blank(40, 9);
  Pen pen;
  pen.marker = 225;
  pen.marker_w = 0.1f;  // half-size 2
  const gui::raster::LegendKey k = gui::raster::legend_key(s.frame, 0.5f, 4.5f);
  EXPECT_GT(k.text_x, k.x2);
  gui::raster::draw_legend_key(s, pen, k);
  int drawn = 0;
  for (int x = 0; x < 40; ++x) drawn += s.at(x, 4) != white;
  EXPECT_GT(drawn, 0);
  EXPECT_NE(s.at(0, 4), white);  // the line from x1
  // No line for line type -1: the marker alone.
  Surface t = blank(40, 9);
  pen.line_type = -1;
  // The key worked out from the first surface's frame serves here too, as both surfaces are the
  // same size.
  gui::raster::draw_legend_key(t, pen, k);
  EXPECT_EQ(t.at(0, 4), white);
  int px, py;
  gui::raster::to_pixel(t, 0.5f * (k.x1 + k.x2), k.y, px, py);
  // The upper tip of the diamond, two rows above the key's own row, where a line sample one pixel
  // wide would not reach.
  EXPECT_NE(t.at(px, py - 2), white);
}

}  // namespace
