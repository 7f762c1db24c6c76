// Two plots as the user sees them, against their goldens (DejaVu, the
// tolerances of texts): a two-phase refinement profile with its legends,
// file name header and reflection texts; a stacked plot with 3-D lines.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/calc/placement.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/support/gui_driver.h"

using namespace curvane;

// Resets what the plots here share, so each golden depends on the settings its own test makes
// before dessin_plot and expect_golden.
class PlotGoldensTest : public PlotScreenTest {
 protected:
  void SetUp() override {
    // Must come first: it allocates the arrays that trace_pattern indexes below and runs
    // init_param, which would otherwise act on top of these settings.
    PlotScreenTest::SetUp();
    fenetre_principale = 1;
    zoom = focus = trace_sigma = fichier_cvq = false;
    Lecture_ok = true;
    sup = 0;
    // Curves count from 1. With every trace flag cleared, a test draws just the curves it turns on
    // again.
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = false;
    legend_X.text = legend_Y.text = legend_main.text = "";
    legend_Y.rotation = 0.0f;
    indices_hkl.write = write_position = plot_zero_difference = lines_3d = false;
    file_type = {};
    prof_fit_type = {};
  }
  // Pending Qt and Panelo messages are handled before the grab, so the picture holds the finished
  // redraw. The comparison returns an empty string on a match, and otherwise its text shows up in
  // the failure.
  void expect_golden(const std::string& name) {
    QApplication::processEvents();
    panelo::process_messages();
    const gui::Image img = gui::grab(gui::window_drawing_area(0));
    EXPECT_EQ(klvr_gui_test::compare_with_golden(img, "tests/curvane/screens/plot/golden/" + name + ".png", false),
              "");
  }
};

TEST_F(PlotGoldensTest, TwoPhaseProfileWithLegends) {
  // Two Gaussian peaks per phase on a flat background, 2theta 20..60.
  Npat = 4;
  nb_pattern_to_plot = 4;
  file_type.RIETVELD = true;
  prof_fit_type.Tessaro = true;
  NPHASE = 2;
  // 401 points at a step of 0.1 reach 60 exactly: 20 + 0.1 * 400.
  const int n = 401;
  const float peaks[4] = {28.4f, 32.9f, 40.5f, 47.3f};
  const float heights[4] = {900, 500, 650, 300};
  for (int i = 1; i <= 3; ++i) nombre_de_points(i) = n, trace_pattern(i) = true;
  for (int j = 1; j <= n; ++j) {
    const float x = 20.0f + 0.1f * static_cast<float>(j - 1);
    float calc = 50.0f;
    // Each peak is a Gaussian of standard deviation 0.15 added to the background of 50; at x =
    // 28.4 the sum is about 950.
    for (int k = 0; k < 4; ++k) calc += heights[k] * std::exp(-0.5f * std::pow((x - peaks[k]) / 0.15f, 2.0f));
    X(j, 1) = X(j, 2) = X(j, 3) = x;
    Y(j, 2) = calc;
    // The sine of the point index stands in for noise of at most 8 counts; being the same on every
    // run, it keeps the golden reproducible.
    Y(j, 1) = calc + 8.0f * std::sin(static_cast<float>(j));
  }
  // One point per reflection, not per profile step: X(k, 4) is the peak's position and H_ref(k)
  // its phase and indices, so both must keep the same k.
  nombre_de_points(4) = 4;
  trace_pattern(4) = true;
  const char* hkl[4] = {"(1 1 1)", "(2 0 0)", "(1 1 0)", "(2 1 1)"};
  for (int k = 1; k <= 4; ++k) {
    X(k, 4) = peaks[k - 1];
    H_ref(k) = {.i_phase = k <= 2 ? 1 : 2, .i_wave = 1, .hkl = hkl[k - 1]};
  }
  for (int p = 1; p <= 2; ++p) write_indices_reflexion(p) = true;
  data_file(1).title = "observed", data_file(2).title = "calculated", data_file(3).title = "difference";
  data_file(4).title = "Bragg positions";
  zoom_Xmin = 20, zoom_Xmax = 60;
  // Called once the points of curves 1 and 2, the phase count and the X limits are in place; the
  // test itself gives curves 3 and 4 only X values.
  position_y3y4();
  // Colours are Windows RGB values with red in the low byte: 255 is red, 65536 * 255 blue and 256
  // * 128 a dark green.
  PRF_pattern(1) = {.color = 255, .type = 4, .size = 1.0f, .style = 0, .pen_width = 1};
  PRF_pattern(2) = {.color = 0, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
  PRF_pattern(3) = {.color = 65536 * 255, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
  PRF_pattern(4) = {.color = 256 * 128, .type = 8, .size = 2.0f, .style = 0, .pen_width = 1};
  plot_zero_difference = true;
  hidden_part = true;  // no background polygons: the difference curve shows whole
  plot_in_positive_order = false;
  legend_X.text = legend_2theta;
  legend_X.position_X = 0.45f, legend_X.position_Y = 0.91f;
  legend_Y.text = "Intensity (arb. units)";
  legend_Y.position_X = 0.02f, legend_Y.position_Y = 0.65f, legend_Y.rotation = 90.0f;
  legend_main.text = "NaCl and KCl";
  legend_main.position_X = -1.0f, legend_main.position_Y = 0.05f;
  legend_filename.write = legend_PRF_filename.write = true;
  legend_filename.position_X = 0.65f, legend_filename.position_Y = 0.2f;
  PRF_reduit = "nacl_kcl.prf";
  indices_hkl.write = true;
  grad_X.write = grad_Y.write = true;
  dessin_plot();
  expect_golden("two_phase_profile");
}

TEST_F(PlotGoldensTest, StackedPlotWithThreeDLines) {
  Npat = 5;
  nb_pattern_to_plot = 5;
  for (int i = 1; i <= 5; ++i) {
    nombre_de_points(i) = 200;
    trace_pattern(i) = true;
    for (int j = 1; j <= 200; ++j) {
      const float x = 10.0f + 0.2f * static_cast<float>(j - 1);
      X(j, i) = x;
      // Curve i has its base at 100 * i and its peak, 400 high, at X = 25 + i. Curve 1 thus peaks
      // near 500, the base of curve 5, so the curves overlap and the covering shows.
      Y(j, i) = 100.0f * static_cast<float>(i) +
                400.0f * std::exp(-0.5f * std::pow((x - 25.0f - static_cast<float>(i)) / 0.6f, 2.0f));
    }
    // Gives five different colours: odd curves have full red, and green grows by 100 with i / 2,
    // so curve 4 is (0, 200, 0) and curve 5 (255, 200, 0).
    pattern(i) = {.color = 255 * (i % 2) + 256 * 100 * (i / 2), .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
  }
  hidden_part = false;  // each curve covers the ones drawn before it
  plot_in_positive_order = false;  // the back curve first, curve 1 in front
  lines_3d = true;
  lines3D_step = 20;
  common_color = 256 * 128 + 128;
  legend_X.text = legend_2theta;
  legend_X.position_X = 0.45f, legend_X.position_Y = 0.91f;
  legend_filename.write = false;
  grad_X.write = grad_Y.write = true;
  dessin_plot();
  expect_golden("stacked_3d");
}
