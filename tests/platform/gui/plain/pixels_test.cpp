// Pixel figures of the paint contexts: lines of pixel widths, polylines,
// filled polygons, Bezier chains, ellipses, arcs, chords, pies, rounded
// rectangles, brushes, clipping, single pixels and inversion, each checked
// as a picture or by its pixels; exclusive-or drawn twice restores them.
#include <gtest/gtest.h>

#include "platform/gui/plain/pixels.h"
#include "tests/platform/gui/plain/pictures.h"

namespace {

using namespace gui::raster;
using gui_pictures::blank;
using gui_pictures::picture;

long count_drawn(const Surface& s) {
  long n = 0;
  for (auto p : s.px) n += p != white;
  return n;
}

TEST(PixelFigures, LinesLeaveOutTheirEndPixelAndWidePensAreSquares) {
  Surface s = blank(8, 5);
  PixelStyle st;
  px_line(s, st, {1, 1}, {5, 1});
  px_line(s, st, {5, 1}, {5, 4});
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "........",
                            ".#####..",
                            ".....#..",
                            ".....#..",
                            "........",
                        }));
  Surface w = blank(8, 5);
  st.pen_width = 3;
  px_line(w, st, {1, 2}, {5, 2});
  EXPECT_EQ(picture(w), (std::vector<std::string>{
                            "........",
                            "######..",
                            "######..",
                            "######..",
                            "........",
                        }));
}

TEST(PixelFigures, PolylineSetsEveryPixelOnceSoExclusiveOrRestores) {
  Surface s = blank(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) s.px[y * 20 + x] = opaque | (x * 12 + y * 700);
  const Surface before = s;
  PixelStyle st;
  st.xor_mode = true;
  st.pen_colour = 0x00ffff;
  st.pen_width = 2;
  const std::vector<PixelPoint> p{{1, 1}, {18, 3}, {2, 17}, {15, 15}, {1, 1}};
  px_polyline(s, st, p);
  EXPECT_NE(s.px, before.px);
  px_polyline(s, st, p);
  EXPECT_EQ(s.px, before.px);
  // The same for the filled figures.
  st.brush = BrushKind::solid;
  st.brush_colour = 0x123456;
  st.hatch = 0;
  px_polygon(s, st, p);
  px_polygon(s, st, p);
  px_ellipse(s, st, 2, 3, 17, 12);
  px_ellipse(s, st, 2, 3, 17, 12);
  px_arc(s, st, ArcKind::pie, 0, 0, 20, 20, {20, 0}, {0, 20});
  px_arc(s, st, ArcKind::pie, 0, 0, 20, 20, {20, 0}, {0, 20});
  px_rectangle(s, st, 1, 1, 19, 19, 6);
  px_rectangle(s, st, 1, 1, 19, 19, 6);
  px_invert(s, st, 3, 3, 9, 9);
  px_invert(s, st, 3, 3, 9, 9);
  EXPECT_EQ(s.px, before.px);
}

TEST(PixelFigures, PolygonFillsItsInsideWithTheBrushAndOutlinesWithThePen) {
  Surface s = blank(7, 6);
  PixelStyle st;
  st.brush = BrushKind::solid;
  st.brush_colour = 0xff0000;
  st.hatch = 0;
  px_polygon(s, st, {{1, 1}, {5, 1}, {5, 4}, {1, 4}});
  EXPECT_EQ(picture(s, true), (std::vector<std::string>{
                                  ".......",
                                  ".#####.",
                                  ".#ooo#.",
                                  ".#ooo#.",
                                  ".#####.",
                                  ".......",
                              }));
  // A null pen leaves the brush alone; a null brush leaves the outline.
  Surface n = blank(7, 6);
  st.pen_null = true;
  px_polygon(n, st, {{1, 1}, {5, 1}, {5, 4}, {1, 4}});
  EXPECT_EQ(count_drawn(n), 12);  // centres inside x 1..4, y 1..3
}

TEST(PixelFigures, RectangleLeavesOutRightAndBottomAndHatchesEveryEighthPixel) {
  Surface s = blank(6, 5);
  PixelStyle st;
  px_rectangle(s, st, 1, 1, 5, 4);
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "......",
                            ".####.",
                            ".#..#.",
                            ".####.",
                            "......",
                        }));
  Surface h = blank(20, 20);
  st.pen_null = true;
  st.brush = BrushKind::hatched;
  st.brush_colour = 0x000000;
  st.hatch = 4;
  px_rectangle(h, st, 0, 0, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(h.at(x, y) == 0xff000000u, x % 8 == 0 || y % 8 == 0) << x << "," << y;
}

TEST(PixelFigures, EllipseIsSymmetricAndItsOutlineTouchesTheBox) {
  Surface s = blank(30, 20);
  PixelStyle st;
  px_ellipse(s, st, 2, 3, 26, 17);
  const auto pic = picture(s);
  // Top, bottom, left and right rows of the box each hold outline pixels.
  EXPECT_NE(pic[3].find('#'), std::string::npos);
  EXPECT_NE(pic[16].find('#'), std::string::npos);
  EXPECT_EQ(pic[2].find('#'), std::string::npos);
  EXPECT_EQ(pic[17].find('#'), std::string::npos);
  // Mirrored about both middle lines of the box (x 2..25, y 3..16).
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x <= 27; ++x) {
      EXPECT_EQ(s.at(x, y), s.at(27 - x, y)) << x << "," << y;
      EXPECT_EQ(s.at(x, y), s.at(x, 19 - y)) << x << "," << y;
    }
  EXPECT_EQ(s.at(14, 10), white);  // null brush: hollow
}

TEST(PixelFigures, ArcRunsCounterClockwiseFromTheStartRay) {
  // From the ray through the right (3 o'clock) to the top (12 o'clock):
  // the upper-right quarter only.
  Surface s = blank(21, 21);
  PixelStyle st;
  px_arc(s, st, ArcKind::arc, 0, 0, 21, 21, {21, 10}, {10, 0});
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (s.at(x, y) != white) {
        EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
      }
  EXPECT_NE(s.at(20, 9), white);
  EXPECT_NE(s.at(10, 0), white);
  // Swapped, three quarters: the lower-left quarter is drawn.
  Surface t = blank(21, 21);
  px_arc(t, st, ArcKind::arc, 0, 0, 21, 21, {10, 0}, {21, 10});
  EXPECT_NE(t.at(0, 10), white);
  EXPECT_NE(t.at(10, 20), white);
}

TEST(PixelFigures, PieHoldsTheCentreAndChordDoesNot) {
  PixelStyle st;
  st.brush = BrushKind::solid;
  st.brush_colour = 0xff0000;
  st.hatch = 0;
  Surface pie = blank(21, 21), chord = blank(21, 21);
  px_arc(pie, st, ArcKind::pie, 0, 0, 21, 21, {21, 10}, {10, 0});
  px_arc(chord, st, ArcKind::chord, 0, 0, 21, 21, {21, 10}, {10, 0});
  EXPECT_NE(pie.at(11, 9), white);
  EXPECT_EQ(chord.at(11, 9), white);
  EXPECT_NE(chord.at(16, 4), white);  // between chord and arc
  EXPECT_EQ(pie.at(5, 15), white);
  EXPECT_EQ(chord.at(5, 15), white);
}

TEST(PixelFigures, BezierChainNeedsOnePlusThreeNPointsAndPassesItsEnds) {
  Surface s = blank(40, 20);
  PixelStyle st;
  EXPECT_FALSE(px_bezier(s, st, {{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(count_drawn(s), 0);
  EXPECT_TRUE(px_bezier(s, st, {{2, 18}, {10, 0}, {30, 0}, {38, 18}}));
  EXPECT_NE(s.at(2, 18), white);
  EXPECT_NE(s.at(38, 18), white);
  EXPECT_NE(s.at(20, 5), white);  // the middle of the curve: (20, 4.5) rounded
  EXPECT_EQ(s.at(20, 10), white);
}

TEST(PixelFigures, ClippingRectangleAndSinglePixels) {
  Surface s = blank(10, 10);
  PixelStyle st;
  st.clip_on = true;
  st.clip_left = 2, st.clip_top = 2, st.clip_right = 5, st.clip_bottom = 5;
  st.brush = BrushKind::solid;
  st.brush_colour = 0;
  st.hatch = 0;
  px_rectangle(s, st, 0, 0, 10, 10);
  EXPECT_EQ(count_drawn(s), 9);
  px_set_pixel(s, st, 7, 7, 0x00ff00);  // outside the clip
  EXPECT_EQ(px_get_pixel(s, 7, 7), 0xffffff);
  st.clip_on = false;
  px_set_pixel(s, st, 7, 7, 0x00ff00);
  EXPECT_EQ(px_get_pixel(s, 7, 7), 0x00ff00);
  EXPECT_EQ(px_get_pixel(s, 10, 0), -1);
}

TEST(PixelFigures, StretchCopiesPixelForPixelOrByNearestPixels) {
  Surface src = blank(2, 2);
  src.px = {opaque | 1, opaque | 2, opaque | 3, opaque | 4};
  Surface d = blank(4, 4);
  px_stretch(d, PixelStyle{}, 0, 0, 4, 4, src, 0, 0, 2, 2);
  EXPECT_EQ(px_get_pixel(d, 0, 0), 1);
  EXPECT_EQ(px_get_pixel(d, 1, 1), 1);
  EXPECT_EQ(px_get_pixel(d, 2, 1), 2);
  EXPECT_EQ(px_get_pixel(d, 3, 3), 4);
}

}  // namespace
