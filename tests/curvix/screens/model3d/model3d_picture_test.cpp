// The position picture of the observer and light dialogs: background,
// model box and marker colours at the pixels the angles put them on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_picture.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr std::uint32_t observer_ground = 0xc2a29c, light_ground = 0x64a250, red = 0xff3232, light_grey = 0xdcdcdc;

// Pixel of a point in the picture's units (y upwards, 100 high).
std::uint32_t at(const gui::Image& img, float x, float y) {
  return img.at(static_cast<int>(x), std::min(99, static_cast<int>(100.0f - y)));
}

class Model3DPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    crv::reset_model3d_view();
    crv::material_colour = 160 + 256 * 50 + 65536 * 192;
  }
  void TearDown() override { gui::finish(); }
};

TEST_F(Model3DPicture, ObserverMarkersFollowTheAngles) {
  struct Case {
    float rotation, elevation, plan_x, plan_y, side_x, side_y;
  };
  const Case cases[] = {{0.0f, 0.0f, 75.0f, 10.0f, 265.0f, 50.0f},
                        {90.0f, 45.0f, 115.0f, 50.0f, 225.0f + 40.0f * std::sqrt(0.5f), 50.0f + 40.0f * std::sqrt(0.5f)},
                        {-90.0f, -89.0f, 35.0f, 50.0f, 225.0f + 40.0f * std::cos(89.0f * 0.017453292f), 10.0f + 0.0061f},
                        {180.0f, 22.5f, 75.0f, 90.0f, 225.0f + 40.0f * std::cos(0.3927f), 50.0f + 40.0f * std::sin(0.3927f)}};
  for (const Case& c : cases) {
    crv::observer_rotation = c.rotation;
    crv::observer_elevation = c.elevation;
    const gui::Image img = crv::model3d_position_picture(true);
    ASSERT_EQ(img.width, 300);
    ASSERT_EQ(img.height, 100);
    EXPECT_EQ(at(img, c.plan_x, c.plan_y), red) << c.rotation;
    EXPECT_EQ(at(img, c.side_x, c.side_y), red) << c.elevation;
    // The marker's radius is 5: 8 units away, only the ground or a line.
    EXPECT_NE(at(img, c.plan_x + 8.0f, c.plan_y + 8.0f), red);
    EXPECT_EQ(at(img, 10.0f, 90.0f), observer_ground);
    EXPECT_EQ(at(img, 290.0f, 90.0f), observer_ground);
    // The model's box in the material colour in both views.
    EXPECT_EQ(at(img, 72.0f, 48.0f), 0xa032c0u);
    EXPECT_EQ(at(img, 228.0f, 52.0f), 0xa032c0u);
  }
  // The panels' outlines and the plan view's cross in black.
  const gui::Image img = crv::model3d_position_picture(true);
  EXPECT_EQ(img.at(150, 20), 0x000000u);
  EXPECT_EQ(img.at(75, 30), 0x000000u);
  EXPECT_EQ(img.at(30, 50), 0x000000u);
}

TEST_F(Model3DPicture, LightMarkerAtTheOpeningAngles) {
  const gui::Image img = crv::model3d_position_picture(false);
  EXPECT_EQ(at(img, 10.0f, 90.0f), light_ground);
  EXPECT_EQ(at(img, 75.0f, 10.0f), light_grey);  // rotation 0
  EXPECT_EQ(at(img, 225.0f + 40.0f * std::sqrt(0.5f), 50.0f + 40.0f * std::sqrt(0.5f)), light_grey);  // 45
  int reds = 0;
  for (std::uint32_t p : img.pixels) reds += p == red;
  EXPECT_EQ(reds, 0);
  // A new material colour shows in the box.
  crv::material_colour = 256 * 200;
  EXPECT_EQ(at(crv::model3d_position_picture(false), 72.0f, 48.0f), 0x00c800u);
}

}  // namespace
