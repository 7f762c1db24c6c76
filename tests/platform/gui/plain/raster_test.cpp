// The pixels of lines, rectangles, markers and line patterns, computed by
// the layer's arithmetic with no display and no toolkit.
#include "platform/gui/raster.h"

#include "tests/platform/gui/plain/pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

using gui::raster::Pen;
using gui::raster::Surface;

constexpr std::uint32_t white = 0xffffffffu;

long drawn(const Surface& s) {
  long n = 0;
  for (std::uint32_t p : s.px) n += p != white;
  return n;
}

using gui_pictures::blank;
using gui_pictures::cx;
using gui_pictures::cy;
using gui_pictures::picture;

TEST(GuiRasterLine, PixelsFromTheUnits) {
  Surface s = blank(8, 5);
  Pen pen;
  gui::raster::line(s, pen, cx(0), cy(s, 0), cx(7), cy(s, 4));
  gui::raster::line(s, pen, cx(1), cy(s, 4), cx(1), cy(s, 2));
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "#.......",
                            ".##.....",
                            ".#.##...",
                            ".#...##.",
                            ".#.....#",
                        }));
}

TEST(GuiRasterLine, EveryPixelOnceBothEndsIncluded) {
  // A line of n steps sets n + 1 pixels whichever way it runs: exclusive-or
  // on white then shows exactly them, and a second pass clears them all.
  const std::array<std::array<int, 4>, 6> ends{
      {{0, 0, 19, 7}, {19, 7, 0, 0}, {3, 14, 3, 0}, {0, 9, 19, 9}, {2, 2, 2, 2}, {17, 1, 5, 13}}};
  for (const auto& e : ends) {
    Surface s = blank(20, 15);
    Pen pen{.colour = 0x123456, .xor_mode = true};
    long step = 0;
    gui::raster::raster_line(s, pen, e[0], e[1], e[2], e[3], false, step);
    const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
    EXPECT_EQ(drawn(s), steps + 1) << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
    EXPECT_EQ(step, steps + 1);
    EXPECT_NE(s.at(e[0], e[1]), white);
    EXPECT_NE(s.at(e[2], e[3]), white);
    EXPECT_EQ(s.at(e[0], e[1]), 0xff000000u | (0xffffffu ^ 0x123456u));
    step = 0;
    gui::raster::raster_line(s, pen, e[0], e[1], e[2], e[3], false, step);
    EXPECT_EQ(drawn(s), 0);
  }
  Surface s = blank(10, 3);
  long step = 0;
  gui::raster::raster_line(s, Pen{}, 0, 1, 9, 1, true, step);
  EXPECT_EQ(picture(s)[1], "#########.") << "skip_last leaves the end pixel out";
}

TEST(GuiRasterLine, PatternsOfTheLineTypes) {
  const std::array<const char*, 5> want{
      "########################",  // solid
      "#...#...#...#...#...#...",  // dotted
      "#####...#####...#####...",  // dashed
      "######..#...######..#...",  // dash-dot
      "###########.....########",  // long dashes
  };
  for (int type = 0; type <= 4; ++type) {
    Surface s = blank(24, 1);
    gui::raster::line(s, Pen{.line_type = type}, cx(0), 0.5f, cx(23), 0.5f);
    EXPECT_EQ(picture(s)[0], want[type]) << "line type " << type;
  }
  // Unknown types draw solid.
  Surface s = blank(6, 1);
  gui::raster::line(s, Pen{.line_type = 9}, cx(0), 0.5f, cx(5), 0.5f);
  EXPECT_EQ(picture(s)[0], "######");
}

TEST(GuiRasterRectangle, OutlineOnceWithThePatternRunningOn) {
  Surface s = blank(7, 5);
  Pen pen{.colour = 0xff0000, .xor_mode = true};
  gui::raster::rectangle(s, pen, cx(1), cy(s, 0), cx(5), cy(s, 3));
  // Exclusive-or on white: a corner set twice would show white.
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            ".#####.",
                            ".#...#.",
                            ".#...#.",
                            ".#####.",
                            ".......",
                        }));
  // Corners given the other way round give the same outline.
  gui::raster::rectangle(s, pen, cx(5), cy(s, 3), cx(1), cy(s, 0));
  EXPECT_EQ(drawn(s), 0);

  // Dotted: every fourth step along the outline, from the top-left corner
  // round to the right, down, left and up; each side counts its corner at
  // the end as a step without drawing it.
  Surface d = blank(7, 5);
  gui::raster::rectangle(d, Pen{.line_type = 1}, cx(1), cy(d, 0), cx(5), cy(d, 3));
  EXPECT_EQ(picture(d), (std::vector<std::string>{
                            ".#.....",
                            ".#.....",
                            ".......",
                            "..#....",
                            ".......",
                        }));
}

TEST(GuiRasterRectangle, ThinRectanglesAreLines) {
  struct Case {
    float x1, y1, x2, y2;
    std::vector<std::string> want;
  };
  const Surface ref = blank(5, 3);
  const Case cases[] = {
      {cx(0), cy(ref, 1), cx(4), cy(ref, 1), {".....", "#####", "....."}},
      {cx(2), cy(ref, 0), cx(2), cy(ref, 2), {"..#..", "..#..", "..#.."}},
      {cx(3), cy(ref, 2), cx(3), cy(ref, 2), {".....", ".....", "...#."}},
  };
  for (const Case& c : cases) {
    Surface s = blank(5, 3);
    gui::raster::rectangle(s, Pen{.colour = 0xff0000, .xor_mode = true}, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(picture(s), c.want);
  }
}

TEST(GuiRasterFigures, FarAwayAndNotFiniteStaySafe) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Lines from far away cross the surface on the pixels of their part on it.
  Surface s = blank(6, 6);
  gui::raster::line(s, Pen{}, -1e7f, 3.5f, 1e7f, 3.5f);
  gui::raster::line(s, Pen{}, 4.5f, 1e7f, 4.5f, -1e7f);
  Surface near = blank(6, 6);
  gui::raster::line(near, Pen{}, 0.0f, 3.5f, 6.0f, 3.5f);
  gui::raster::line(near, Pen{}, 4.5f, 6.0f, 4.5f, 0.0f);
  EXPECT_EQ(picture(s), picture(near));
  EXPECT_EQ(drawn(s), 11);
  // A rectangle around everything is held to just outside the surface.
  Surface r = blank(6, 6);
  gui::raster::rectangle(r, Pen{}, -1e30f, -1e30f, 1e30f, 1e30f);
  EXPECT_EQ(drawn(r), 0);
  // Nothing is drawn from a point that is not finite.
  Surface n = blank(6, 6);
  gui::raster::line(n, Pen{}, 1.0f, 1.0f, nan, 1.0f);
  gui::raster::line(n, Pen{}, 1.0f, 1.0f, inf, inf);
  gui::raster::rectangle(n, Pen{}, 1.0f, 1.0f, nan, 2.0f);
  EXPECT_EQ(drawn(n), 0);
  // A line that misses the surface draws nothing.
  gui::raster::line(n, Pen{}, -5.0f, -1.0f, 20.0f, -1.0f);
  EXPECT_EQ(drawn(n), 0);
}

TEST(GuiRasterClip, SegmentsAgainstTheBox) {
  struct Case {
    std::array<double, 4> in;
    bool kept;
    std::array<double, 4> out;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{1, 1, 3, 2}, true, {1, 1, 3, 2}},          // inside: unchanged
      {{-5, 2, 15, 2}, true, {0, 2, 10, 2}},       // across, horizontal
      {{5, -10, 5, 20}, true, {5, 0, 5, 10}},      // across, vertical
      {{-10, -10, 20, 20}, true, {0, 0, 10, 10}},  // through two corners
      {{12, 12, 8, 8}, true, {10, 10, 8, 8}},      // from outside inwards
      {{-5, 12, 15, 12}, false, {}},               // parallel, outside
      {{11, -5, 20, 5}, false, {}},                // wholly to the right
      {{-2, 9, 1, 12}, false, {}},                 // passes by a corner
      {{nan, 1, 2, 2}, false, {}},
  };
  for (const Case& c : cases) {
    double x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
    const bool kept = gui::raster::clip(x0, y0, x1, y1, 0.0, 0.0, 10.0, 10.0);
    EXPECT_EQ(kept, c.kept) << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
    if (!kept || !c.kept) continue;
    EXPECT_DOUBLE_EQ(x0, c.out[0]);
    EXPECT_DOUBLE_EQ(y0, c.out[1]);
    EXPECT_DOUBLE_EQ(x1, c.out[2]);
    EXPECT_DOUBLE_EQ(y1, c.out[3]);
  }
}

TEST(GuiRasterMarkers, CrossesInDataUnits) {
  Surface s = blank(12, 7);
  s.frame.pg_area = {0.0f, 0.0f, 12.0f, 7.0f};
  s.frame.pg_units = {0.0f, 0.0f, 1.2f, 0.7f};
  const std::array<float, 4> x{0.25f, 1.15f, 0.8f, std::numeric_limits<float>::quiet_NaN()};
  const std::array<float, 4> y{0.35f, 0.05f, 50.0f, 0.3f};
  gui::raster::markers(s, Pen{.colour = 0xff0000, .xor_mode = true}, rt::View1<const float>(x.data(), 4),
                       rt::View1<const float>(y.data(), 4));
  // A cross of five by five at each point's pixel, cut at the edges; the
  // point far above and the one without a position draw nothing.
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "............",
                            "..#.........",
                            "..#.........",
                            "#####.......",
                            "..#........#",
                            "..#........#",
                            ".........###",
                        }));
}

TEST(GuiRasterMarkers, PolylineJoinsThePoints) {
  Surface s = blank(9, 5);
  s.frame.pg_area = {0.0f, 0.0f, 9.0f, 5.0f};
  s.frame.pg_units = {0.0f, 0.0f, 9.0f, 5.0f};
  const std::array<float, 3> x{0.5f, 4.5f, 8.5f};
  const std::array<float, 3> y{0.5f, 4.5f, 0.5f};
  gui::raster::polyline(s, Pen{}, rt::View1<const float>(x.data(), 3), rt::View1<const float>(y.data(), 3));
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            "....#....",
                            "...#.#...",
                            "..#...#..",
                            ".#.....#.",
                            "#.......#",
                        }));
}

TEST(GuiRasterMarkers, ClippedToThePlottingRegion) {
  // A region of graphics units 2 to 8 across and 1 to 4 up (its right edge
  // in pixel 8), with data units equal to the graphics units.
  Surface s = blank(10, 5);
  s.frame.pg_area = {2.0f, 1.0f, 8.0f, 4.0f};
  s.frame.pg_units = {2.0f, 1.0f, 8.0f, 4.0f};
  const Pen clipped{.clip_region = true};
  // A line across the whole surface keeps the pixels inside the region; a
  // line wholly outside draws nothing.
  gui::raster::data_line(s, clipped, -5.0f, 2.5f, 15.0f, 2.5f);
  gui::raster::data_line(s, clipped, 0.5f, 0.5f, 9.5f, 0.5f);
  // Markers: the one inside is drawn whole, those outside are left out.
  const std::array<float, 3> x{5.5f, 0.5f, 9.5f};
  const std::array<float, 3> y{2.5f, 2.5f, 4.5f};
  gui::raster::markers(s, clipped, rt::View1<const float>(x.data(), 3), rt::View1<const float>(y.data(), 3));
  EXPECT_EQ(picture(s), (std::vector<std::string>{
                            ".....#....",
                            ".....#....",
                            "..#######.",
                            ".....#....",
                            ".....#....",
                        }));
  // Without clipping the same line runs over the whole surface.
  Surface u = blank(10, 5);
  u.frame = s.frame;
  gui::raster::data_line(u, Pen{}, -5.0f, 2.5f, 15.0f, 2.5f);
  EXPECT_EQ(picture(u)[2], "##########");
}

TEST(GuiRasterSurface, ClearResizeAndColours) {
  Surface s = blank(10, 4);
  s.frame.area = {0.2f, 0.5f, 0.6f, 1.0f};
  s.px.assign(s.px.size(), 0xff000000u);
  gui::raster::clear_area(s);
  EXPECT_EQ(picture(s), (std::vector<std::string>{"##....####", "##....####", "##########", "##########"}));
  s.resize(12, 2);
  EXPECT_EQ(picture(s), (std::vector<std::string>{"##....####..", "##....####.."}))
      << "the overlap is kept, new pixels are white";
  s.resize(0, 0);
  EXPECT_TRUE(s.px.empty());

  struct Named {
    const char* name;
    std::uint32_t rgb;
  };
  const Named names[] = {{"Red", 0xff0000},   {"BLACK", 0x000000},  {"white", 0xffffff}, {"Blue", 0x0000ff},
                         {"Green", 0x00ff00}, {"yellow", 0xffff00}, {"Cyan", 0x00ffff},  {"Magenta", 0xff00ff},
                         {"Grey", 0x808080},  {"gray", 0x808080},   {" Red ", 0xff0000}, {"Mauve", 0x000000}};
  for (const Named& n : names) EXPECT_EQ(gui::raster::colour_by_name(n.name), n.rgb) << n.name;
}

}  // namespace
