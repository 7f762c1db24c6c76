// The redraw on the main window: what it records, probed at the pixels
// the transform gives, and its replay at another size.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/autopaint.h"
#include "panelo/records.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

using namespace curvane;

namespace {
constexpr std::uint32_t white = 0xFFFFFF, black = 0x000000;
constexpr int red = 255;  // a Windows RGB value
}  // namespace

class PlotDrawingTest : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    fenetre_principale = 1;
    zoom = focus = trace_sigma = fichier_cvq = false;
    nombre_de_regions_exclues = 0;
    plot_in_excluded_regions = false;
    plot_in_positive_order = true;
    hidden_part = true;
    lines_3d = false;
    file_type = {};
    prof_fit_type = {};
    legend_filename.write = false;
    indices_hkl.write = write_position = false;
    legend_X.text = legend_Y.text = legend_main.text = "";
    grad_X.write = grad_Y.write = false;  // probes away from text
    Lecture_ok = true;
    Npat = 1;
    sup = 0;
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = false;
    // Curve 1: X 0..100 by 10, Y 0..100 by 10, a red continuous line with
    // filled squares (filled in the curve's colour).
    nombre_de_points(1) = 11;
    trace_pattern(1) = true;
    for (int j = 1; j <= 11; ++j) X(j, 1) = Y(j, 1) = static_cast<float>(10 * (j - 1));
    pattern(1) = {.color = red, .type = 7, .size = 2.0f, .style = 1, .pen_width = 1};
    set_pattern(1) = pattern(1);
  }
  static gui::Image shown() {
    QApplication::processEvents();
    panelo::process_messages();
    return gui::grab(gui::window_drawing_area(0));
  }
  // A window's portions run over its whole client width and height.
  static int px(const gui::Image& img, float f) { return static_cast<int>(f * static_cast<float>(img.width)); }
  static int py(const gui::Image& img, float f) { return static_cast<int>(f * static_cast<float>(img.height)); }
  static std::uint32_t at(const gui::Image& img, float x, float y) { return img.at(px(img, x), py(img, y)) & 0xFFFFFF; }
};

TEST_F(PlotDrawingTest, FrameCurveMarkersAndTicksLieWhereTheTransformPutsThem) {
  dessin_plot();
  const gui::Image img = shown();
  ASSERT_GT(img.width, 100);
  // 0..100 with automatic graduations: frame 0..100 both ways.
  ASSERT_FLOAT_EQ(first_X, 0.0f);
  ASSERT_NEAR(last_X, 100.0f, 1e-4f);
  EXPECT_EQ(at(img, cadre.gauche, cadre.haut), black);  // frame corners
  EXPECT_EQ(at(img, cadre.droite, cadre.bas), black);
  EXPECT_EQ(at(img, cadre.gauche + 0.1f, cadre.haut + 0.3f), white);  // inside, off the curve
  EXPECT_EQ(at(img, 0.5f, 0.05f), img.at(2, 2) & 0xFFFFFF);           // outside the frame: the window's own
  // The marker of point 4 (30, 30) off the line's diagonal, and the line's
  // midpoint between points 6 and 7.
  EXPECT_EQ(at(img, x_portion(30) + 0.002f, y_portion(30) + 0.002f), 0xFF0000u);
  EXPECT_EQ(at(img, x_portion(30) + 0.006f, y_portion(30) + 0.006f), white);
  EXPECT_EQ(at(img, x_portion(55), y_portion(55)), 0xFF0000u);
  // A major X tick at graduation 5 (50), 4 units of 0.0025 high.
  const float tick_x = cadre.gauche + axis_graduations(1)[5].offset;
  EXPECT_EQ(at(img, tick_x, cadre.bas - 0.006f), black);
  EXPECT_EQ(at(img, tick_x, cadre.bas - 0.02f), white);

  // Replayed after a resize: the same figures at the pane's new scale.
  ASSERT_TRUE(gui::content_resize(0, 400, 300));
  const gui::Image small = shown();
  ASSERT_EQ(small.width, 400);
  EXPECT_EQ(at(small, cadre.gauche, cadre.haut), black);
  EXPECT_EQ(at(small, cadre.droite, cadre.bas), black);
  EXPECT_EQ(at(small, x_portion(50), y_portion(50)), 0xFF0000u);
}

TEST_F(PlotDrawingTest, ExcludedStretchesAndInvisibleMarkers) {
  pattern(1).size = 1e-5f;  // no markers
  nombre_de_regions_exclues = 1;
  ALOW(1) = 42, AHIGH(1) = 68;  // points 5 to 7 (40 .. 60) partly
  dessin_plot();
  gui::Image img = shown();
  EXPECT_EQ(at(img, x_portion(55), y_portion(55)), white) << "hidden in the background colour";
  EXPECT_EQ(at(img, x_portion(30), y_portion(30)), 0xFF0000u) << "the line";
  EXPECT_EQ(at(img, x_portion(30) + 0.002f, y_portion(30) + 0.002f), white) << "no marker";
  plot_in_excluded_regions = true;
  dessin_plot();
  img = shown();
  EXPECT_EQ(at(img, x_portion(55), y_portion(55)), 0xC0C0C0u) << "excluded_region_color";
}

TEST_F(PlotDrawingTest, EachRedrawReplacesTheRecordingAndNoDataKeepsIt) {
  dessin_plot();
  const int count = panelo::GetMainWindowData().autopaint.count;
  EXPECT_GT(count, 20);
  dessin_plot();
  EXPECT_EQ(panelo::GetMainWindowData().autopaint.count, count);
  Lecture_ok = false;
  trace_pattern(1) = false;
  dessin_plot();
  EXPECT_EQ(panelo::GetMainWindowData().autopaint.count, count);
}

// Three flat curves at 20, 50 and 80 over X 0..100 (step 10), drawn as
// markers only (no lines, no markers: size 0), so that only the figures
// under test show.
class StackedDrawingTest : public PlotDrawingTest {
 protected:
  void SetUp() override {
    PlotDrawingTest::SetUp();
    Npat = 3;
    for (int i = 1; i <= 3; ++i) {
      nombre_de_points(i) = 11;
      trace_pattern(i) = true;
      for (int j = 1; j <= 11; ++j) X(j, i) = static_cast<float>(10 * (j - 1)), Y(j, i) = 20.0f + 30.0f * (i - 1);
      pattern(i) = {.color = red, .type = 0, .size = 0.0f, .style = 0, .pen_width = 1};
    }
    // Zoomed to X -10..110, Y 0..100: the end points off the frame's sides.
    zoom = true;
    zoom_Xmin = -10, zoom_Xmax = 110, zoom_Ymin = 0, zoom_Ymax = 100;
    common_color = 0xFF0000;     // blue 3-D lines
    common_pen_width = 1;
  }
};

TEST_F(StackedDrawingTest, ThreeDLinesJoinEveryStepthPointIndex) {
  struct Case {
    int step;
    std::vector<float> joined, not_joined;  // X values of point indices
  };
  const Case cases[] = {{1, {10, 20, 90}, {}}, {10, {0, 100}, {10, 50, 90}}};
  lines_3d = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    lines3D_step = c.step;
    dessin_plot();
    const gui::Image img = shown();
    for (float x : c.joined) EXPECT_EQ(at(img, x_portion(x), y_portion(35)), 0x0000FFu) << x;
    for (float x : c.not_joined) EXPECT_EQ(at(img, x_portion(x), y_portion(35)), white) << x;
  }
}

TEST_F(StackedDrawingTest, AShorterCurveIsSkippedByTheThreeDLines) {
  lines_3d = true;
  lines3D_step = 1;
  plot_in_positive_order = true;  // last_file 3 is the longest
  nombre_de_points(2) = 5;        // curve 2 ends at X 40
  dessin_plot();
  const gui::Image img = shown();
  EXPECT_EQ(at(img, x_portion(80), y_portion(35)), 0x0000FFu) << "curve 1 joined to curve 3 past curve 2's end";
  EXPECT_EQ(at(img, x_portion(80), y_portion(50)), 0x0000FFu);
}

TEST_F(StackedDrawingTest, ErrorBarsOnlyOnTheLastCurveWithoutSigmaArrays) {
  allocate_sigma_arrays();
  for (int i = 1; i <= 3; ++i) sigma(i) = true;
  for (int j = 1; j <= 11; ++j) sigY(j, 1) = 5.0f;
  trace_sigma = true;
  sigma_arrays = false;
  dessin_plot();
  const gui::Image img = shown();
  EXPECT_EQ(at(img, x_portion(40), y_portion(80 + 2.5f)), 0xFF0000u) << "the bar of curve 3 (drawn last)";
  EXPECT_EQ(at(img, x_portion(40), y_portion(20 + 2.5f)), white) << "none on curve 1";
  sigma_arrays = true;  // every curve with its own column
  allocate_sigma_arrays();
  for (int i = 1; i <= 3; ++i) {
    sigma(i) = true;
    for (int j = 1; j <= 11; ++j) sigY(j, i) = 5.0f;
  }
  dessin_plot();
  EXPECT_EQ(at(shown(), x_portion(40), y_portion(20 + 2.5f)), 0xFF0000u);
}

TEST_F(PlotDrawingTest, ZeroLineSpansTheDifferencePointsInsideAZoomedFrame) {
  Npat = 3;
  file_type.RIETVELD = true;
  prof_fit_type.Tessaro = true;
  plot_zero_difference = true;
  for (int i = 1; i <= 3; ++i) {
    nombre_de_points(i) = 11;
    trace_pattern(i) = true;
    for (int j = 1; j <= 11; ++j) X(j, i) = static_cast<float>(10 * (j - 1)), Y(j, i) = 60.0f;
    PRF_pattern(i) = {.color = red, .type = 0, .size = 0.0f, .style = i == 3 ? 1 : 0, .pen_width = 1};
  }
  Y(1, 1) = 0, Y(1, 2) = 100;
  PRF_pattern(3).color = 0xFF0000;  // blue zero line and difference curve
  decalage_difference = 30;
  zoom = true;
  zoom_Xmin = 25, zoom_Xmax = 75, zoom_Ymin = 0, zoom_Ymax = 100;
  dessin_plot();
  EXPECT_EQ(premier_point, 4);  // X 30: the first inside the frame
  EXPECT_EQ(dernier_point, 8);  // X 70
  const gui::Image img = shown();
  EXPECT_EQ(at(img, x_portion(50), y_portion(30)), 0x0000FFu);
  EXPECT_EQ(at(img, x_portion(28), y_portion(30)), white) << "starts at the first framed point";
  EXPECT_EQ(at(img, x_portion(72), y_portion(30)), white);
}

TEST_F(PlotDrawingTest, AnIntegrationAreaIsAddedOverTheDrawing) {
  pattern(1).size = 0.0f;
  dessin_plot();
  const int count = panelo::GetMainWindowData().autopaint.count;
  // The background line of the integration as curve Npat + 1: (20, 0) to (50, 0).
  X(1, 2) = 20, Y(1, 2) = 0, X(2, 2) = 50, Y(2, 2) = 0;
  filled_polygone(1, 3, 6);
  EXPECT_GT(panelo::GetMainWindowData().autopaint.count, count) << "appended, not a new recording";
  const gui::Image img = shown();
  EXPECT_EQ(at(img, x_portion(35), y_portion(10)), 0xC0C0C0u);
  EXPECT_EQ(at(img, x_portion(80), y_portion(10)), white);
  EXPECT_EQ(at(img, x_portion(35), y_portion(60)), white) << "above the curve";
}

// Square markers (outlined and filled) are square in pixels on a window
// wider than high, as the circles are round.
TEST_F(PlotDrawingTest, SquareMarkersAreSquareInPixels) {
  ASSERT_TRUE(gui::content_resize(0, 800, 400));
  for (int type : {6, 7}) {
    SCOPED_TRACE(type);
    pattern(1) = {.color = red, .type = type, .size = 5.0f, .style = 0, .pen_width = 1};
    set_pattern(1) = pattern(1);
    dessin_plot();
    const gui::Image img = shown();
    ASSERT_EQ(img.width, 800);
    // The red pixels round point 6 (50, 50): the marker's box.
    const int cx = px(img, x_portion(50)), cy = py(img, y_portion(50));
    int left = cx, right = cx, top = cy, bottom = cy;
    for (int y = cy - 40; y <= cy + 40; ++y)
      for (int x = cx - 40; x <= cx + 40; ++x)
        if ((img.at(x, y) & 0xFFFFFF) == 0xFF0000u)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GT(right - left, 8);
    EXPECT_LE(std::abs((right - left) - (bottom - top)), 1) << right - left << " x " << bottom - top;
  }
}

// The samples of the names' column drawn as their curves are: a peak list
// drawn as sticks (no marker) shows sticks rising from a base, a filled
// area with square markers its filled area under the marker, and a line
// its line. Each row's sample lies left of its name, from 0.055 to 0.025
// before it, its middle point 0.015 below the name's top.
TEST_F(PlotDrawingTest, LegendSamplesAreDrawnAsTheirCurves) {
  constexpr int green = 0x00FF00, blue = 0xFF0000;  // Windows RGB values
  Npat = 3;
  for (int i = 2; i <= 3; ++i) {
    nombre_de_points(i) = 11;
    trace_pattern(i) = true;
    for (int j = 1; j <= 11; ++j) X(j, i) = static_cast<float>(10 * (j - 1)), Y(j, i) = 0.0f;
  }
  pattern(2) = {.color = green, .type = 1, .size = 0.0f, .style = 4, .pen_width = 1};
  pattern(3) = {.color = blue, .type = 7, .size = 2.0f, .style = 5, .pen_width = 1};
  for (int i = 1; i <= 3; ++i) set_pattern(i) = pattern(i), data_file(i).title = "pattern " + std::to_string(i);
  first_file = 1, last_file = 3, step_file = 1;
  legend_filename.write = true;
  legend_filename.position_X = 0.3f, legend_filename.position_Y = 0.15f;  // above the diagonal line
  dessin_plot();
  const gui::Image img = shown();
  const file_name_list_t list = file_name_list();
  ASSERT_EQ(list.entries.size(), 3u);
  // The pixels of colour c in the column at x (rows y0 to y1), in the row
  // at y (columns x0 to x1).
  const auto column = [&](std::uint32_t c, float x, float y0, float y1) {
    int n = 0;
    for (int y = py(img, y0); y <= py(img, y1); ++y) n += (img.at(px(img, x), y) & 0xFFFFFF) == c;
    return n;
  };
  const auto row = [&](std::uint32_t c, float y, float x0, float x1) {
    int n = 0;
    for (int x = px(img, x0); x <= px(img, x1); ++x) n += (img.at(x, py(img, y)) & 0xFFFFFF) == c;
    return n;
  };
  const auto pixels = [&](float f) { return static_cast<int>(f * static_cast<float>(img.height)); };
  const auto widths = [&](float f) { return static_cast<int>(f * static_cast<float>(img.width)); };
  {
    SCOPED_TRACE("a line with markers");
    const file_name_entry_t& e = list.entries[0];
    const float y = e.y + 0.015f;
    EXPECT_GE(row(0xFF0000u, y, e.x - 0.055f, e.x - 0.025f), widths(0.03f) - 1);
  }
  {
    SCOPED_TRACE("sticks without markers");
    const file_name_entry_t& e = list.entries[1];
    const float y = e.y + 0.015f, left = e.x - 0.055f, middle = e.x - 0.04f, right = e.x - 0.025f;
    EXPECT_GE(column(0x00FF00u, middle, y, y + 0.014f), pixels(0.014f) - 1) << "the middle stick";
    EXPECT_GE(column(0x00FF00u, left, y + 0.006f, y + 0.014f), pixels(0.008f) - 1) << "the left stick";
    EXPECT_GE(column(0x00FF00u, right, y + 0.006f, y + 0.014f), pixels(0.008f) - 1) << "the right stick";
    EXPECT_EQ(column(0x00FF00u, left + 0.007f, y - 0.01f, y + 0.02f), 0) << "nothing between the sticks";
    EXPECT_EQ(row(0x00FF00u, y, left - 0.01f, middle - 0.005f), 0) << "no line";
  }
  {
    SCOPED_TRACE("a filled area with markers");
    const file_name_entry_t& e = list.entries[2];
    const float y = e.y + 0.015f, left = e.x - 0.055f, right = e.x - 0.025f;
    for (const float at : {y + 0.008f, y + 0.012f})
      EXPECT_GE(row(0x0000FFu, at, left, right), widths(0.03f) - 1) << "filled across at " << at;
    EXPECT_EQ(row(0x0000FFu, y + 0.02f, left, right), 0) << "nothing below its base";
    EXPECT_EQ(column(0x0000FFu, left + 0.002f, y - 0.01f, y), 0) << "nothing over its side";
  }
}
