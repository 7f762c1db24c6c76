// What the model window's messages do to the observer and the model,
// without a display: the drag over the units, the elevation's stop, the
// wheel codes at their limits, the animation wrap, play speeds and
// directions, and the scale check.
#include <gtest/gtest.h>

#include <cmath>

#include "curvix/model/model3d/model3d.h"
#include "curvix/model/model3d/model3d_motion.h"

namespace {

// Drives the observer and the scale through the calls behind the window's messages and reads the
// results back from globals in crv. Since every call changes that shared state, the fixture resets
// the view before each test. The expected numbers therefore start from elevation 22.5 and distance
// 20 unless a test sets its own.
class Model3DControls : public ::testing::Test {
 protected:
  void SetUp() override { crv::reset_model3d_view(); }
};

TEST_F(Model3DControls, DragOverTheFullWidthTurnsHalfARound) {
  const crv::Model_Units units{0.0f, 0.0f, 2.0f, 1.5f};
  crv::observer_rotation = 30.0f;
  // The turn is (first x - third x) / width * 180: 2.0 / 2.0 gives +180, so 30 becomes 210. The
  // equal y values leave the elevation alone.
  crv::model3d_drag(2.0f, 0.5f, 0.0f, 0.5f, units);
  EXPECT_FLOAT_EQ(crv::observer_rotation, -150.0f);  // 210 brought into -180 .. 180
  EXPECT_FLOAT_EQ(crv::observer_elevation, 22.5f);
  crv::model3d_drag(0.0f, 0.5f, 1.0f, 0.5f, units);
  // -1.0 of the width 2.0 is -90, and -150 - 90 = -240 comes back into range as 120.
  EXPECT_FLOAT_EQ(crv::observer_rotation, 120.0f);
  // The point follows the angles.
  const double e = 22.5 * M_PI / 180.0, r = 120.0 * M_PI / 180.0;
  EXPECT_NEAR(crv::observer_point[0], 20.0 * std::cos(e) * std::sin(r), 1e-4);
  EXPECT_NEAR(crv::observer_point[2], 20.0 * std::cos(e) * std::cos(r), 1e-4);
}

TEST_F(Model3DControls, ElevationStopsShortOfThePoles) {
  const crv::Model_Units units{0.0f, 0.0f, 1.0f, 1.0f};
  crv::model3d_drag(0.5f, 0.9f, 0.5f, 0.4f, units);  // +90
  // 22.5 + 90 = 112.5 is cut to 89.9. The cut value is what is stored, so the next drag starts
  // from 89.9 and not from 112.5.
  EXPECT_FLOAT_EQ(crv::observer_elevation, 89.9f);
  crv::model3d_drag(0.5f, 0.0f, 0.5f, 1.0f, units);  // -180
  EXPECT_FLOAT_EQ(crv::observer_elevation, -89.9f);
  crv::model3d_drag(0.5f, 0.0f, 0.5f, 0.1f, units);  // -18 from -89.9
  EXPECT_FLOAT_EQ(crv::observer_elevation, -89.9f);
  crv::model3d_drag(0.5f, 0.5f, 0.5f, 0.4f, units);  // +18
  EXPECT_NEAR(crv::observer_elevation, -71.9f, 1e-4);
}

TEST_F(Model3DControls, WheelCodesStopAtTheirLimits) {
  crv::observer_distance = 29.0f;
  crv::model3d_wheel(4);
  EXPECT_EQ(crv::observer_distance, 30.0f);
  crv::model3d_wheel(4);
  EXPECT_EQ(crv::observer_distance, 30.0f);
  crv::observer_distance = 3.0f;
  crv::model3d_wheel(5);
  crv::model3d_wheel(5);
  EXPECT_EQ(crv::observer_distance, 2.0f);
  // The wheel must also move the point, whose distance from the origin has to equal the new
  // observer_distance.
  EXPECT_NEAR(std::hypot(crv::observer_point[0], crv::observer_point[1], crv::observer_point[2]), 2.0, 1e-5);
  crv::model3d_wheel(1);
  EXPECT_EQ(crv::observer_distance, 2.0f);
}

TEST_F(Model3DControls, AnimationWrapsWithoutTheOvershoot) {
  struct Case {
    float rotation, step, want;
  };
  // Past an end the angle restarts at the other end and takes one whole step: 178 + 5 = 183 gives
  // -180 + 5 = -175, not -177. Exactly 180 is still in range and stays.
  const Case cases[] = {{178.0f, 5.0f, -175.0f}, {-179.0f, -5.0f, 175.0f}, {175.0f, 5.0f, 180.0f},
                        {-45.0f, 4.0f, -41.0f},  {180.0f, 1.0f, -179.0f}};
  for (const Case& c : cases) {
    crv::observer_rotation = c.rotation;
    crv::spin_step = c.step;
    crv::model3d_spin_tick();
    EXPECT_FLOAT_EQ(crv::observer_rotation, c.want) << c.rotation << " + " << c.step;
  }
}

TEST_F(Model3DControls, PlayAlwaysTurnsClockwiseFirst) {
  crv::spin_step = 2.0f;
  crv::model3d_direction(false);
  EXPECT_EQ(crv::spin_step, -2.0f);
  crv::model3d_play(5.0f);
  EXPECT_EQ(crv::spin_step, 5.0f);
  // Called twice because the direction sets the sign and does not toggle it: the step stays at -5.
  crv::model3d_direction(false);
  crv::model3d_direction(false);
  EXPECT_EQ(crv::spin_step, -5.0f);
  crv::model3d_direction(true);
  EXPECT_EQ(crv::spin_step, 5.0f);
}

TEST_F(Model3DControls, ScaleFactorsAllOrNothing) {
  EXPECT_TRUE(crv::model3d_scale(0.2f, 5.0f, 1.0f));
  EXPECT_EQ(crv::model_scale, (std::array<float, 3>{0.2f, 5.0f, 1.0f}));
  // Each row has at least one factor outside 0.2 .. 5 or not a number. The limits themselves were
  // accepted above, and a refusal must leave all three earlier factors in place.
  const std::array<float, 3> refused[] = {
      {0.19f, 1.0f, 1.0f}, {1.0f, 5.01f, 1.0f}, {1.0f, 1.0f, 0.19f}, {1.0f, 1.0f, NAN}, {6.0f, 0.1f, 1.0f}};
  for (const auto& s : refused) {
    EXPECT_FALSE(crv::model3d_scale(s[0], s[1], s[2])) << s[0] << ' ' << s[1] << ' ' << s[2];
    EXPECT_EQ(crv::model_scale, (std::array<float, 3>{0.2f, 5.0f, 1.0f}));
  }
}

}  // namespace
