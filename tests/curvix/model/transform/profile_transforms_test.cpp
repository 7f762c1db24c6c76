// The transformations on the profile store without a window: the excluded
// regions move with x, the shift staircase counts from the step applied
// last and starts again once the store is emptied, and the store's
// emptying tells the screens through their hook.
#include <gtest/gtest.h>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/transform/profile_transforms.h"

namespace {

// Slot k holds x = 10, 20, 30 and y = 1, 2, 3 with one excluded region.
void load(int k) {
  crv::Diffraction_Pattern& p = crv::profiles(k);
  p.npts = 3;
  p.x = rt::Array1<float>(3);
  p.y = rt::Array1<float>(3);
  for (int i = 1; i <= 3; ++i) {
    p.x(i) = 10.0f * float(i);
    p.y(i) = float(i);
  }
  p.alloc_x = p.alloc_y = true;
  p.xmin = 10.0f, p.xmax = 30.0f, p.ymin = 1.0f, p.ymax = 3.0f;
  crv::Profile_Info& info = crv::profiles_info(k);
  info.nexcl = 1;
  info.excl_min[0] = 12.0f;
  info.excl_max[0] = 18.0f;
}

class CurvixProfileTransforms : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::hooks = {};
    crv::empty_profile_store();
    for (int k = 1; k <= 3; ++k) load(k);
    crv::nperfiles = 3;
  }
  void TearDown() override {
    crv::hooks = {};
    crv::empty_profile_store();
  }
};

TEST_F(CurvixProfileTransforms, ExcludedRegionsMoveAndScaleWithX) {
  crv::offset_profile(1, 5.0f, -1.0f);
  EXPECT_EQ(crv::profiles(1).x(1), 15.0f);
  EXPECT_EQ(crv::profiles(1).ymin, 0.0f);
  EXPECT_EQ(crv::profiles_info(1).excl_min[0], 17.0f);
  EXPECT_EQ(crv::profiles_info(1).excl_max[0], 23.0f);
  crv::scale_profile_x(2, 2.0f, 1.0f);
  EXPECT_EQ(crv::profiles(2).xmax, 61.0f);
  EXPECT_EQ(crv::profiles_info(2).excl_min[0], 25.0f);
  EXPECT_EQ(crv::profiles_info(2).excl_max[0], 37.0f);
  // Scaling y leaves the regions where they are.
  crv::scale_profile_y(3, 2.0f, 0.0f);
  EXPECT_EQ(crv::profiles(3).ymax, 6.0f);
  EXPECT_EQ(crv::profiles_info(3).excl_min[0], 12.0f);
}

TEST_F(CurvixProfileTransforms, ShiftCountsFromTheLastStepUntilTheStoreIsEmptied) {
  crv::shift_profiles(1.0f, 0.0f);
  crv::shift_profiles(3.0f, 0.0f);
  // Profile i moved by (i - 1) times the step now in force.
  EXPECT_EQ(crv::profiles(1).x(1), 10.0f);
  EXPECT_EQ(crv::profiles(2).x(1), 13.0f);
  EXPECT_EQ(crv::profiles(3).x(1), 16.0f);
  EXPECT_EQ(crv::profiles_info(3).excl_min[0], 18.0f);

  int told = 0;
  static int* counter = nullptr;
  counter = &told;
  crv::hooks.store_emptied = [] { ++*counter; };
  crv::reset_profile_store();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(crv::nperfiles, 0);
  // Reloaded, the next shift takes its whole step again.
  for (int k = 1; k <= 3; ++k) load(k);
  crv::nperfiles = 3;
  crv::shift_profiles(3.0f, 0.0f);
  EXPECT_EQ(crv::profiles(2).x(1), 13.0f);
  EXPECT_EQ(crv::profiles(3).x(1), 16.0f);
}

TEST_F(CurvixProfileTransforms, ScalingCoefficientsKeepTheReference) {
  float m = 7.0f, c = 7.0f;
  ASSERT_TRUE(crv::scaling_coefficients(10.0f, 20.0f, 30.0f, m, c));
  EXPECT_FLOAT_EQ(m * 10.0f + c, 10.0f);
  EXPECT_FLOAT_EQ(m * 20.0f + c, 30.0f);
  // The present value equal to the reference gives no scaling.
  m = c = 7.0f;
  EXPECT_FALSE(crv::scaling_coefficients(10.0f, 10.0f, 30.0f, m, c));
  EXPECT_EQ(m, 7.0f);
  EXPECT_EQ(c, 7.0f);
}

}  // namespace
