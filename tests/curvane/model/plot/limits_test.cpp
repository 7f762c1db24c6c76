// The redraw's limits, margins, frame and graduations.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/shell/init_param.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

using LimitsTest = PlotModelTest;

TEST_F(LimitsTest, AllPointsExcludedGiveTheDefaultXWindowAndAUsableYWindow) {
  Npat = 1;
  set_curve(1, {20, 30, 40}, {5, 6, 7});
  nombre_de_regions_exclues = 1;
  ALOW(1) = 20;  // the bounds themselves are excluded
  AHIGH(1) = 40;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(zoom_Xmin, -10.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 130.0f);
  EXPECT_FLOAT_EQ(zoom_Ymin, 0.0f);
  EXPECT_FLOAT_EQ(zoom_Ymax, 1.0f);
  EXPECT_TRUE(std::isfinite(coef_gr_Y));

  plot_in_excluded_regions = true;  // excluded points count for the limits then
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(zoom_Xmin, 20.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 40.0f);
}

TEST_F(LimitsTest, NoCurveShownStillGivesAFrame) {
  Npat = 2;
  set_curve(1, {1, 2}, {3, 4});
  trace_pattern(1) = false;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(zoom_Ymin, 0.0f);
  EXPECT_FLOAT_EQ(zoom_Ymax, 1.0f);
  EXPECT_GT(coef_gr_Y, 0.0f);
}

TEST_F(LimitsTest, NothingLoadedDrawsNothing) {
  Npat = 1;
  set_curve(1, {1, 2}, {3, 4});
  Lecture_ok = false;
  EXPECT_FALSE(prepare_redraw());
}

TEST_F(LimitsTest, SequentialPlotGetsMarginsAndTheFrameZeroToFourteen) {
  Npat = 1;
  file_type.TSXSEQ_SEQ = true;
  std::vector<float> x, y;
  for (int i = 1; i <= 11; ++i) x.push_back(static_cast<float>(i)), y.push_back(static_cast<float>(i * i));
  set_curve(1, x, y);
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(zoom_Xmin, 0.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 12.1f);
  EXPECT_FLOAT_EQ(user_zoom_xmax, 12.1f);
  EXPECT_FLOAT_EQ(first_X, 0.0f);
  EXPECT_NEAR(last_X, 14.0f, 1e-5f);
  EXPECT_NEAR(div_x, 2.0f, 1e-6f);
  EXPECT_EQ(grad_X.nb, 7);
}

TEST_F(LimitsTest, ErrorBarsWidenByTheLargestSigmaThenTenPercent) {
  Npat = 1;
  set_curve(1, {1, 2, 3}, {100, 200, 300});
  allocate_sigma_arrays();
  sigma(1) = true;
  sigY(1, 1) = 10, sigY(2, 1) = 30, sigY(3, 1) = 20;
  trace_sigma = true;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(max_sigY, 30.0f);
  // 70..330, then 70 - 26 = 44, then 330 + 0.1 * 286 = 358.6
  EXPECT_FLOAT_EQ(zoom_Ymin, 44.0f);
  EXPECT_FLOAT_EQ(zoom_Ymax, 358.6f);
  EXPECT_FLOAT_EQ(user_zoom_ymin, 44.0f);
}

TEST_F(LimitsTest, SingleCrystalF2PlotIsHalfWideWithOneRange) {
  Npat = 1;
  TSX_Xtal = F2calc_F2obs_plot = true;
  set_curve(1, {5, 40}, {2, 60});
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(cadre.largeur, 0.5f);
  EXPECT_FLOAT_EQ(cadre.gauche, 0.25f);
  EXPECT_FLOAT_EQ(cadre.droite, 0.75f);
  EXPECT_EQ(zoom_Xmin, zoom_Ymin);
  EXPECT_EQ(zoom_Xmax, zoom_Ymax);
  EXPECT_EQ(first_X, first_y);
  EXPECT_EQ(last_X, last_y);
}

TEST_F(LimitsTest, AZoomIsKeptAfterAReload) {
  Npat = 1;
  set_curve(1, {10, 20, 30}, {1, 2, 3});
  ASSERT_TRUE(prepare_redraw());
  zoom = true;
  zoom_Xmin = 12, zoom_Xmax = 18, zoom_Ymin = 1, zoom_Ymax = 2;
  set_curve(1, {100, 200}, {50, 60});
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(zoom_Xmin, 12.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 18.0f);
  EXPECT_FLOAT_EQ(delta_x, 6.0f);
}

TEST_F(LimitsTest, TransformMapsTheWindowOntoTheFrame) {
  Npat = 1;
  set_curve(1, {10.5f, 47.0f}, {0.0f, 0.05f});
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(first_X, 10.0f);  // the first graduation, left of the data
  EXPECT_NEAR(last_X, 50.0f, 1e-4f);
  // The model's formulas, independently: largeur / (last - first).
  EXPECT_FLOAT_EQ(coef_gr_X, 0.7f / (last_X - first_X));
  EXPECT_FLOAT_EQ(coef_gr_Y, 0.7f / (last_y - first_y));
  EXPECT_FLOAT_EQ(x_portion(first_X), 0.15f);
  EXPECT_NEAR(x_portion(last_X), 0.85f, 1e-6f);
  EXPECT_FLOAT_EQ(y_portion(first_y), 0.85f);
  EXPECT_NEAR(y_portion(last_y), 0.15f, 1e-6f);
  EXPECT_NEAR(x_portion(30.0f), 0.15f + 20.0f * 0.7f / 40.0f, 1e-6f);
}

TEST(Graduations, AutomaticRule) {
  struct Case {
    float lo, hi, step, first, last;
    int n;
  };
  const Case cases[] = {
      {10, 47, 4, 10, 50, 10},     {10.5f, 47, 4, 10, 50, 10}, {0, 180, 20, 0, 180, 9},
      {0, 1000, 100, 0, 1000, 10}, {-3.2f, 5.6f, 0.9f, -3.2f, 5.8f, 10}, {0, 0.05f, 0.005f, 0, 0.05f, 10},
      {0, 12.1f, 2, 0, 14, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
    const auto g = graduations_automatiques(c.lo, c.hi);
    EXPECT_NEAR(g.step, c.step, 1e-5f * c.step);
    EXPECT_NEAR(g.first, c.first, 1e-5f);
    EXPECT_NEAR(g.last, c.last, 1e-4f);
    EXPECT_EQ(g.intervals, c.n);
  }
}

TEST(Graduations, AZeroRangeIsWidenedNotLoopedOn) {
  for (float v : {0.0f, 5.0f, -3.0f}) {
    const auto g = graduations_automatiques(v, v);
    EXPECT_LT(g.first, v);
    EXPECT_GT(g.last, v);
    EXPECT_GT(g.intervals, 0);
  }
}

TEST_F(LimitsTest, LabelsShareTheDecimalsOfTheWidestValue) {
  Npat = 1;
  set_curve(1, {0.0f, 0.05f}, {10, 47});
  ASSERT_TRUE(prepare_redraw());
  const auto gx = axis_graduations(1);
  ASSERT_EQ(gx.size(), 11u);
  EXPECT_EQ(gx[0].label, "0.000");
  EXPECT_EQ(gx[1].label, "0.005");
  EXPECT_EQ(gx[10].label, "0.050");
  const auto gy = axis_graduations(2);
  EXPECT_EQ(gy.front().label, "10");  // integer graduations: no decimal point
  EXPECT_EQ(gy.back().label, "50");
  EXPECT_NEAR(gy[5].offset, 0.35f, 1e-6f);
}

// Whole labels are the truncated value printed as a real: 1e20 (a 2theta
// of a spoiled file) overflowed the conversion to long.
TEST(Graduations, WholeLabelsOfAnySize) {
  struct Case {
    float value;
    const char* label;
  };
  const Case cases[] = {{10.0f, "10"},   {-7.9f, "-7"}, {-0.5f, "0"}, {1.0e20f, "100000002004087734272"},
                        {-3.0e38f, "-300000000549775575777803994281145270272"}};
  for (const Case& c : cases) EXPECT_EQ(graduation_label(c.value, 0), c.label) << c.value;
  EXPECT_EQ(graduation_label(2.5f, 2), "2.50");
}

TEST_F(LimitsTest, FixedEndsSpanTheShownWindow) {
  Npat = 1;
  set_curve(1, {0, 100}, {0, 10});
  // Not automatic: four intervals between the fixed first graduation and the window's end.
  grad_auto_X = false;
  grad_X.nb = 4;
  auto_first_grad_X = false;
  first_grad_X = 20;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(div_x, 20.0f);
  EXPECT_FLOAT_EQ(first_X, 0.0f);
  EXPECT_FLOAT_EQ(last_X, 100.0f);
  EXPECT_NEAR(axis_graduations(1)[0].offset, 0.14f, 1e-6f);

  // Automatic with a fixed end: the fixed ends with the automatic step (10).
  grad_auto_X = true;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FLOAT_EQ(div_x, 10.0f);
  EXPECT_FLOAT_EQ(borne_inf_x, 20.0f);
  EXPECT_EQ(grad_X.nb, 8);
  EXPECT_FLOAT_EQ(first_grad_X, 20.0f);  // the user's value is left alone
}

namespace {

using namespace curvane;

// Curve i's own limits, as the file-information window lists them.
void expect_limits(int i, float xmin, float xmax, float ymax) {
  EXPECT_FLOAT_EQ(Xmin(i), xmin);
  EXPECT_FLOAT_EQ(Xmax(i), xmax);
  EXPECT_FLOAT_EQ(Ymax(i), ymax);
}

// A zoom, then File > Reset and another pattern: the zoom and the focus
// end with the plot they were of, and the pattern is shown whole with its
// own limits (not the empty plot's +-1e9, shown as stars and -nan).
TEST_F(LimitsTest, ResetEndsTheZoomAndTheNextPatternShowsWhole) {
  Npat = 1;
  set_curve(1, {28.0f, 30.0f, 32.0f}, {80.0f, 500.0f, 90.0f});
  ASSERT_TRUE(prepare_redraw());
  zoom = focus = true;
  zoom_Xmin = 29.0f, zoom_Xmax = 31.0f;
  reset_state();
  EXPECT_FALSE(zoom);
  EXPECT_FALSE(focus);
  Npat = 1;
  set_curve(1, {10.0f, 50.0f, 90.0f}, {3.0f, 40.0f, 7.0f});
  Lecture_ok = true;
  ASSERT_TRUE(prepare_redraw());
  expect_limits(1, 10.0f, 90.0f, 40.0f);
  EXPECT_FLOAT_EQ(zoom_Xmin, 10.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 90.0f);
  EXPECT_TRUE(std::isfinite(coef_gr_X) && std::isfinite(coef_gr_Y));
}

// A zoom whose window holds nothing (the limits of an empty plot) is no
// zoom: the data are shown whole.
TEST_F(LimitsTest, AnEmptyZoomWindowShowsTheDataWhole) {
  Npat = 1;
  set_curve(1, {10.0f, 20.0f}, {1.0f, 2.0f});
  zoom = true;
  zoom_Xmin = zoom_Ymin = 1.0e9f;
  zoom_Xmax = zoom_Ymax = -1.0e9f;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_FALSE(zoom);
  EXPECT_FLOAT_EQ(zoom_Xmin, 10.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 20.0f);
  EXPECT_TRUE(std::isfinite(coef_gr_X));
}

// A pattern opened while zoomed: the window stays, the new pattern gets
// its own limits and the data's limits take it in.
TEST_F(LimitsTest, APatternOpenedWhileZoomedGetsItsOwnLimits) {
  Npat = 1;
  set_curve(1, {28.0f, 30.0f, 32.0f}, {80.0f, 500.0f, 90.0f});
  ASSERT_TRUE(prepare_redraw());
  zoom = true;
  zoom_Xmin = 29.0f, zoom_Xmax = 31.0f, zoom_Ymin = 50.0f, zoom_Ymax = 600.0f;
  Npat = 2;
  Xmin(2) = Ymin(2) = 1.0e9f;
  Xmax(2) = Ymax(2) = -1.0e9f;
  set_curve(2, {5.0f, 60.0f}, {2.0f, 7000.0f});
  ASSERT_TRUE(prepare_redraw());
  expect_limits(2, 5.0f, 60.0f, 7000.0f);
  EXPECT_FLOAT_EQ(Xmini, 5.0f);
  EXPECT_FLOAT_EQ(Ymaxi, 7000.0f);
  EXPECT_FLOAT_EQ(zoom_Xmin, 29.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 31.0f);
}

// The range a fit excluded greys the fitted pattern only: not a pattern
// read after it, and not after the user's own regions replaced it.
TEST_F(LimitsTest, AFittedRangeGreysTheFittedPatternOnly) {
  Npat = 2;
  set_curve(1, {29.0f, 30.0f, 31.0f}, {1, 2, 3});
  set_curve(2, {29.0f, 30.0f, 31.0f}, {1, 2, 3});
  nombre_de_regions_exclues = 2;
  ALOW(1) = 28.0f, AHIGH(1) = 29.5f;  // the user's
  ALOW(2) = 29.5f, AHIGH(2) = 30.5f;  // the fit's
  fit_regions_first = 2, fit_regions_curves = 1;
  EXPECT_TRUE(test_zone_exclue(2, 1));
  EXPECT_FALSE(test_zone_exclue(2, 2));
  EXPECT_TRUE(test_zone_exclue(1, 2));  // the user's region greys every curve
}

// Counts set past what a frame can show (by a settings file, a plot-state
// file or memory) are held to it by the redraw: the exports that follow
// draw a bounded number of ticks.
TEST_F(LimitsTest, GraduationCountsAreHeldToWhatAFrameCanShow) {
  Npat = 1;
  set_curve(1, {10.0f, 20.0f}, {1.0f, 2.0f});
  grad_auto_Y = false;
  grad_Y.nb = 2147483647;
  X_tics_number = 10000000;
  Y_tics_number = -3;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_EQ(grad_Y.nb, max_graduation_intervals);
  EXPECT_EQ(X_tics_number, max_graduation_intervals);
  EXPECT_EQ(Y_tics_number, 0);
  EXPECT_EQ(axis_graduations(2).size(), static_cast<std::size_t>(max_graduation_intervals) + 1);
  grad_auto_Y = true;
  X_tics_number = Y_tics_number = 5;
}

}  // namespace
