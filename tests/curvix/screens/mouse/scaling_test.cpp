// The scaling and offset/align modes on the selection they are given: the
// pivot, the dragged target and the confirmation with its factor, applied
// to the selected profiles only (points, limits, excluded regions in x);
// declining, the sign rule, a pivot moved along the other axis, a pivot at
// 0 refused, and the right button; the offset of (+0.5, -100).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curvix/screens/mouse/mouse_session.h"
#include "curvix/screens/state/mode_setters.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class CurvixScalingModes : public curvix_mouse_test::MouseSession {
 protected:
  void SetUp() override {
    MouseSession::SetUp();
    for (int k = 1; k <= 2; ++k) {
      std::vector<float> y;
      for (int i = 0; i <= 40; ++i) y.push_back(100.0f + static_cast<float>(i));
      auto s = points(10.0f, 1.0f, y);
      s.filename = "pattern" + std::to_string(k) + ".dat";
      s.excluded = {{15.0f, 16.0f}};
      add_profile(s);
    }
    crv::plot_remake();
    crv::profile_selection = {1, 0};
    // 0.1 in x and 0.5 in y a pixel, round values on the pixel centres.
    grid_window(0.1f, 0.5f, 20.0f, 120.0f);
  }
  // Pivot clicked at (x, y): down and up on the same pixel.
  static void pivot(float x, float y) {
    at(gui::msg_mouse_move, x, y);
    at(gui::msg_mouse_down, x, y);
    at(gui::msg_mouse_up, x, y);
  }
  // The target dragged from a to b, the box answered with button.
  static std::string target(float ax, float ay, float bx, float by, const char* button) {
    std::string seen;
    answer_next(seen, button);
    at(gui::msg_mouse_down, ax, ay);
    at(gui::msg_mouse_move, bx, by);
    at(gui::msg_mouse_up, bx, by);
    return seen;
  }
  static const crv::Diffraction_Pattern& pat(int k) { return crv::profiles(k); }
  static const crv::Profile_Info& info(int k) { return crv::profiles_info(k); }
};

TEST_F(CurvixScalingModes, ScalingXOfTheSelectedProfiles) {
  crv::movemode = 5;
  at(gui::msg_mouse_move, 20.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), "Select pivot reference point to scaling X.");
  pivot(20.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), "Select multiply factor to scaling X.");
  EXPECT_NE(pane().pixels, bitmap().pixels);  // the guide line
  const std::string box = target(20.0f, 120.0f, 25.0f, 120.0f, "OK");
  EXPECT_EQ(box,
            "Confirmation: The following profiles will be scaling at X according\r"
            "to following equation: X' = 1.2500X0.0000\rpattern1.dat\r");
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_NEAR(pat(1).x(1), 12.5f, 1e-4f);
  EXPECT_NEAR(pat(1).x(41), 62.5f, 1e-4f);
  EXPECT_NEAR(pat(1).xmin, 12.5f, 1e-4f);
  EXPECT_NEAR(pat(1).xmax, 62.5f, 1e-4f);
  EXPECT_NEAR(info(1).excl_min[0], 18.75f, 1e-4f);
  EXPECT_NEAR(info(1).excl_max[0], 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(pat(1).y(1), 100.0f);
  // The profile not selected is as it was.
  EXPECT_FLOAT_EQ(pat(2).x(1), 10.0f);
  EXPECT_FLOAT_EQ(pat(2).xmax, 50.0f);
  EXPECT_FLOAT_EQ(info(2).excl_min[0], 15.0f);
  EXPECT_EQ(pane().pixels, bitmap().pixels);  // redrawn
}

TEST_F(CurvixScalingModes, DecliningChangesNoDataAndEndsTheMode) {
  crv::movemode = 5;
  pivot(20.0f, 120.0f);
  const std::string box = target(20.0f, 120.0f, 25.0f, 120.0f, "Cancel");
  EXPECT_NE(box.find("1.2500"), std::string::npos);
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_FLOAT_EQ(pat(1).x(1), 10.0f);
  EXPECT_FLOAT_EQ(info(1).excl_max[0], 16.0f);
  EXPECT_EQ(pane().pixels, bitmap().pixels);
}

TEST_F(CurvixScalingModes, TargetPastZeroIsPinnedToZero) {
  crv::movemode = 5;
  pivot(20.0f, 120.0f);
  std::string seen;
  answer_next(seen, "Cancel");
  at(gui::msg_mouse_down, 20.0f, 120.0f);
  at(gui::msg_mouse_move, -5.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), "Warning, X final value can't be lower that X ref selected.");
  at(gui::msg_mouse_up, -5.0f, 120.0f);
  EXPECT_NE(seen.find("X' = 0.0000X"), std::string::npos) << seen;
  // A reference left of zero: the target cannot pass zero to the right.
  crv::movemode = 5;
  pivot(-2.0f, 120.0f);
  answer_next(seen, "Cancel");
  at(gui::msg_mouse_down, -2.0f, 120.0f);
  at(gui::msg_mouse_move, 5.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), "Warning, X final value can't be upper that X ref selected.");
  at(gui::msg_mouse_up, 5.0f, 120.0f);
  EXPECT_FLOAT_EQ(pat(1).x(1), 10.0f);
}

TEST_F(CurvixScalingModes, PivotMovedAlongTheOtherAxisOrAtZero) {
  crv::movemode = 5;
  std::string seen;
  answer_next(seen, "OK");
  at(gui::msg_mouse_move, 20.0f, 120.0f);
  at(gui::msg_mouse_down, 20.0f, 120.0f);
  at(gui::msg_mouse_up, 20.0f, 125.0f);
  EXPECT_EQ(seen, "Error Message: Error selecting X ref. Try again!");
  EXPECT_EQ(gui::status_text(1), "Select multiply factor to scaling X.");
  // A pivot at x = 0 would divide by zero: refused in status part 1 (also
  // after further moves), the next pivot is taken.
  pivot(0.0f, 120.0f);
  const std::string refused = "Pivot reference at X = 0 gives no factor. Select another point.";
  EXPECT_EQ(gui::status_text(1), refused);
  at(gui::msg_mouse_move, 5.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), refused);
  EXPECT_EQ(crv::movemode, 5);
  pivot(20.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), "Select multiply factor to scaling X.");
  // A target drag started at 0 is refused as well: no box, no change.
  at(gui::msg_mouse_down, 0.0f, 120.0f);
  EXPECT_EQ(gui::status_text(1), refused);
  EXPECT_FALSE(crv::mouse_message_on(gui::msg_mouse_up));
  // The right button leaves without a change or a redraw.
  at(gui::msg_mouse_down, 20.0f, 120.0f, 3);
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_EQ(gui::status_text(1), " ");
  EXPECT_NE(pane().pixels, bitmap().pixels);  // the guide stays until the next drawing
  EXPECT_FLOAT_EQ(pat(1).x(1), 10.0f);
}

TEST_F(CurvixScalingModes, ScalingYOfTheSelectedProfiles) {
  crv::movemode = 4;
  grid_window(0.1f, 0.5f, 20.0f, 100.0f);
  at(gui::msg_mouse_move, 20.0f, 100.0f);
  EXPECT_EQ(gui::status_text(1), "Select pivot reference point to scaling Y.");
  pivot(20.0f, 100.0f);
  const std::string box = target(20.0f, 100.0f, 20.0f, 150.0f, "OK");
  EXPECT_NE(box.find("scaling at Y according"), std::string::npos);
  EXPECT_NE(box.find("Y' = 1.5000Y0.0000"), std::string::npos) << box;
  EXPECT_NEAR(pat(1).y(1), 150.0f, 1e-3f);
  EXPECT_NEAR(pat(1).ymax, 210.0f, 1e-3f);
  EXPECT_FLOAT_EQ(pat(1).x(1), 10.0f);
  EXPECT_FLOAT_EQ(info(1).excl_min[0], 15.0f);
  EXPECT_FLOAT_EQ(pat(2).y(1), 100.0f);
  EXPECT_EQ(crv::movemode, 0);
}

TEST_F(CurvixScalingModes, OffsetAlignShiftsXAndYWithTheRegions) {
  crv::movemode = 3;
  at(gui::msg_mouse_move, 20.0f, 150.0f);
  const std::string box = target(20.0f, 150.0f, 20.5f, 50.0f, "OK");
  EXPECT_EQ(box, "Confirmation: The following profiles will be shift to\rthe relative position: " +
                     std::string(rt::trim(rt::fmt("(f8.3)", 0.5f))) + " , " +
                     std::string(rt::trim(rt::fmt("(f8.1)", -100.0f))) + "\rpattern1.dat\r");
  EXPECT_NE(box.find("0.500 ,   -100.0"), std::string::npos);
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_NEAR(pat(1).x(1), 10.5f, 1e-4f);
  EXPECT_NEAR(pat(1).y(1), 0.0f, 1e-3f);
  EXPECT_NEAR(pat(1).xmin, 10.5f, 1e-4f);
  EXPECT_NEAR(pat(1).ymax, 40.0f, 1e-3f);
  EXPECT_NEAR(info(1).excl_min[0], 15.5f, 1e-4f);
  EXPECT_NEAR(info(1).excl_max[0], 16.5f, 1e-4f);
  EXPECT_FLOAT_EQ(pat(2).x(1), 10.0f);
  // The right button leaves the mode.
  crv::movemode = 3;
  at(gui::msg_mouse_down, 20.0f, 150.0f, 3);
  EXPECT_EQ(crv::movemode, 0);
}

}  // namespace
