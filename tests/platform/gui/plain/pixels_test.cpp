// Pixel figures of the paint contexts: lines of pixel widths, polylines,
// filled polygons, Bezier chains, ellipses, arcs, chords, pies, rounded
// rectangles, brushes, clipping, single pixels and inversion, each checked
// as a picture or by its pixels; exclusive-or drawn twice restores them.
#include <gtest/gtest.h>

#include "platform/gui/plain/hardcopy_record.h"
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

// While a hard copy records, a polygon goes into its record: a solid
// inside as a filled polygon through the corners (pixel edges), the
// outline as a closed path through the corner pixels' centres in the pen;
// a hatched inside or a figure the clip cuts as rectangles of one colour
// that cover exactly the pixels drawn; nothing in exclusive-or.
TEST(PixelFigures, PolygonGoesIntoTheRecordOfAHardCopy) {
  const std::vector<PixelPoint> quad{{2, 2}, {12, 2}, {12, 9}, {2, 9}};
  struct Case {
    const char* name;
    BrushKind brush;
    bool pen_null, clip, xor_mode;
    const char* kinds;  // f fill, l line, r rectangles of pixels
  };
  const Case cases[] = {
      {"solid, outlined", BrushKind::solid, false, false, false, "fl"},
      {"solid, no pen", BrushKind::solid, true, false, false, "f"},
      {"outline only", BrushKind::null, false, false, false, "l"},
      {"hatched", BrushKind::hatched, false, false, false, "r"},
      {"clipped", BrushKind::solid, false, true, false, "r"},
      {"exclusive-or", BrushKind::solid, false, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s = blank(16, 12);
    PixelStyle st;
    st.pen_colour = 0x0000ff;
    st.pen_width = 2;
    st.pen_type = 2;
    st.pen_null = c.pen_null;
    st.brush = c.brush;
    st.brush_colour = 0xff0000;
    st.hatch = 4;
    st.xor_mode = c.xor_mode;
    st.clip_on = c.clip;
    st.clip_left = 4, st.clip_top = 0, st.clip_right = 16, st.clip_bottom = 12;
    gui::record_start(16, 12);
    px_polygon(s, st, quad);
    const gui::Recording rec = gui::record_take();
    std::string kinds;
    for (const gui::Primitive& p : rec.items) kinds += p.kind == gui::PrimitiveKind::line ? 'l' : 'f';
    if (std::string(c.kinds) == "r") {
      // The rectangles painted on white give the surface back.
      ASSERT_FALSE(rec.items.empty());
      Surface back = blank(16, 12);
      for (const gui::Primitive& p : rec.items) {
        ASSERT_EQ(p.kind, gui::PrimitiveKind::fill);
        for (int y = int(p.points[0].y); y < int(p.points[2].y); ++y)
          for (int x = int(p.points[0].x); x < int(p.points[2].x); ++x)
            back.px[static_cast<std::size_t>(y) * 16 + x] = (back.px[0] & 0xff000000u) | p.colour;
      }
      EXPECT_EQ(back.px, s.px);
      continue;
    }
    ASSERT_EQ(kinds, c.kinds);
    for (const gui::Primitive& p : rec.items) {
      ASSERT_EQ(p.points.size(), quad.size());
      const double off = p.kind == gui::PrimitiveKind::line ? 0.5 : 0.0;
      for (std::size_t i = 0; i < quad.size(); ++i) {
        EXPECT_EQ(p.points[i].x, quad[i].x + off);
        EXPECT_EQ(p.points[i].y, quad[i].y + off);
      }
      if (p.kind == gui::PrimitiveKind::fill) {
        EXPECT_EQ(p.colour, 0xff0000u);
      } else {
        EXPECT_TRUE(p.closed);
        EXPECT_EQ(p.colour, 0x0000ffu);
        EXPECT_EQ(p.width, 2);
        EXPECT_EQ(p.type, 2);
      }
    }
  }
  // No hard copy open: nothing kept.
  Surface s = blank(16, 12);
  px_polygon(s, PixelStyle{}, quad);
  EXPECT_TRUE(gui::record_take().items.empty());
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
