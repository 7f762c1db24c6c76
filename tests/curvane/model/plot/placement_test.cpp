// Shifts, offsets, the zero shift, the time-of-flight inversion and the
// placement of a profile's difference curve and marks.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/calc/placement.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

using PlacementTest = PlotModelTest;

TEST_F(PlacementTest, ShiftsLeaveAGapForHiddenCurvesAndOffsetsMoveAnyCurve) {
  load_curves(4, {1, 2, 3});
  trace_pattern(3) = false;
  shift_calc("Y", 100);
  EXPECT_FLOAT_EQ(Y(1, 1), 101);
  EXPECT_FLOAT_EQ(Y(1, 2), 201 + 100);
  EXPECT_FLOAT_EQ(Y(1, 3), 301);
  EXPECT_FLOAT_EQ(Y(1, 4), 401 + 300);
  shift_calc("Z", 100);  // another axis: nothing
  shift_calc("X ", 1);   // compared blank-padded
  EXPECT_FLOAT_EQ(X(2, 2), 3);
  EXPECT_FLOAT_EQ(X(2, 3), 2);
  offset_calc("X", -0.05f, 3);  // hidden, moved all the same
  EXPECT_FLOAT_EQ(X(1, 3), 0.95f);
  EXPECT_FLOAT_EQ(X(3, 3), 2.95f);
}

TEST_F(PlacementTest, ZeroShiftAtTheEndsOfTheAngleRange) {
  GLB1 = 0.03f, GLB8 = -0.02f, GLB9 = 0.01f;
  EXPECT_FLOAT_EQ(decalage_angulaire(0), 0.01f);
  EXPECT_NEAR(decalage_angulaire(180), 0.03f, 1e-7f);
  // 2theta 60: cos 30 and sin 60, from the formula.
  EXPECT_FLOAT_EQ(decalage_angulaire(60), static_cast<float>(0.03 - 0.02 * std::sqrt(3.0) / 2 + 0.01 * std::sqrt(3.0) / 2));
}

TEST_F(PlacementTest, TimeOfFlightToD) {
  struct Case {
    float glb1, glb8, glb9, tof, d;
  };
  // The quadratic ones: numpy's root of GLB9 d**2 + GLB8 d + GLB1 = tof
  // that is positive and of the physical branch.
  const Case cases[] = {
      {0, 1000, 0, 2000, 2.0f},           {0, 1000, 0, 0.05f, 0.0f},
      {0, 1000, 10, 2000, 2.0f},          // A = 1e-5: still the linear form
      {-5, 100, 5, 500, 4.17744688f},     {-5, 100, 5, 2000, 12.38302929f},
      {-5, 100, -2, 300, 3.26293488f},    {-5, 100, -2, 1000, 13.93202819f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.glb9 << " " << c.tof);
    GLB1 = c.glb1, GLB8 = c.glb8, GLB9 = c.glb9;
    const tof_d_t r = calcul_tof(c.tof);
    EXPECT_NEAR(r.d, c.d, 4e-6f * std::max(1.0f, c.d));
    EXPECT_FLOAT_EQ(r.t, r.d * GLB8);
  }
  // No real root (below the calibration's minimum): 0, not NaN.
  GLB1 = 0, GLB8 = 1000, GLB9 = -1000;  // TOF at most 250
  const tof_d_t r = calcul_tof(2000);
  EXPECT_EQ(r.d, 0.0f);
  EXPECT_EQ(r.t, 0.0f);
}

TEST_F(PlacementTest, DifferenceCurveAndMarksHangUnderTheVisibleCurves) {
  Npat = 4;
  set_curve(1, {1, 2, 3, 4}, {100, 1100, 600, 5000});
  set_curve(2, {1, 2, 3, 4}, {150, 1000, 500, 0});
  set_curve(3, {1, 2, 3, 4}, {0, 0, 0, 0});
  set_curve(4, {1.5f, 2.5f}, {0, 0});
  H_ref(1).i_phase = 1, H_ref(2).i_phase = 2;
  zoom_Xmin = 0.5f, zoom_Xmax = 3.5f;  // point 4 outside the window
  prf_diff_shift = 0;
  position_y3y4();
  EXPECT_FLOAT_EQ(decalage_difference, -100.0f);
  EXPECT_FLOAT_EQ(Y(1, 3), 100 - 150 - 100);
  EXPECT_FLOAT_EQ(Y(4, 3), 5000 - 0 - 100);
  EXPECT_FLOAT_EQ(Y(1, 4), 50.0f);
  EXPECT_FLOAT_EQ(Y(2, 4), 0.0f);

  // Start-up room with two phases: 0.275 of the visible range.
  prf_diff_shift = 0.1875f, NPHASE = 2;
  position_y3y4();
  EXPECT_FLOAT_EQ(decalage_difference, 100.0f - 0.275f * 1000.0f);

  // Nothing visible: the previous placement stays.
  zoom_Xmin = 10, zoom_Xmax = 20;
  position_y3y4();
  EXPECT_FLOAT_EQ(decalage_difference, -175.0f);
  EXPECT_FLOAT_EQ(Y(1, 4), 50.0f);
}
