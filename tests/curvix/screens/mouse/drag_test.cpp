// The drag mode (the window follows the pointer by half its move; a press
// outside the window ranges starts nothing; the right button leaves) and
// the excluded-region mode (a band from left of the frame starts at its
// edge, from negative x at 0, either direction gives the same region, a
// full table names the file, several profiles go to the dialog, the mode
// ends at the release).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/state/resources.h"
#include "tests/curvix/screens/mouse/mouse_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
namespace ids = crv::menu_ids;

class CurvixDragModes : public curvix_mouse_test::MouseSession {
 protected:
  // Profiles of points 10 .. 50 (intensity 100 .. 140).
  static void profiles(int n) {
    for (int k = 1; k <= n; ++k) {
      std::vector<float> y;
      for (int i = 0; i <= 40; ++i) y.push_back(100.0f + static_cast<float>(i));
      auto s = points(10.0f, 1.0f, y);
      s.filename = "pattern" + std::to_string(k) + ".dat";
      add_profile(s);
    }
    crv::plot_remake();
  }
  static void command(int id) {
    gui::post_message(gui::Message{gui::msg_menu, 0, id});
    handle();
  }
};

TEST_F(CurvixDragModes, DragMovesTheWindowByHalfThePointer) {
  profiles(1);
  command(ids::shift_all);
  ASSERT_EQ(crv::movemode, 1);
  crv::Main_Window& w = crv::main_window;
  const float x0 = w.plotxmin, x1 = w.plotxmax, y0 = w.plotymin;
  const float from = snapped_x(20.0f, 120.0f), to = snapped_x(22.0f, 120.0f);
  EXPECT_NEAR(to - from, 2.0f, 0.2f);
  at(gui::msg_mouse_down, 20.0f, 120.0f);
  at(gui::msg_mouse_move, 22.0f, 120.0f);
  EXPECT_NEAR(w.plotxmin, x0 - 0.5f * (to - from), 1e-4f);
  EXPECT_NEAR(w.plotxmax, x1 - 0.5f * (to - from), 1e-4f);
  EXPECT_NEAR(w.plotymin, y0, 1e-4f);
  EXPECT_FLOAT_EQ(w.drawnxmin, w.plotxmin);  // drawn again
  at(gui::msg_mouse_up, 22.0f, 120.0f);
  // Moves after the release change nothing.
  const float after = w.plotxmin;
  at(gui::msg_mouse_move, 30.0f, 120.0f);
  EXPECT_FLOAT_EQ(w.plotxmin, after);

  // A press below the frame starts no drag.
  at_units(gui::msg_mouse_down, 600.0f, 60.0f);
  at(gui::msg_mouse_move, 40.0f, 120.0f);
  EXPECT_FLOAT_EQ(w.plotxmin, after);

  // The right button: the standard mode again.
  at(gui::msg_mouse_down, 30.0f, 120.0f, 3);
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_TRUE(gui::command_enabled(ids::shift_all));
  EXPECT_FALSE(gui::command_enabled(ids::standard_mouse));
}

TEST_F(CurvixDragModes, ExcludedRegionOfOneProfile) {
  profiles(1);
  crv::Main_Window& w = crv::main_window;
  const crv::Profile_Info& info = crv::profiles_info(1);
  const float mid = snapped_x(30.0f, 120.0f), a = snapped_x(25.0f, 120.0f), b = snapped_x(35.0f, 120.0f);
  struct Run {
    const char* name;
    bool from_left_margin;
    float from, to, lo, hi;
  };
  const Run runs[] = {
      {"from left of the frame", true, 0.0f, 30.0f, w.drawnxmin, mid},
      {"left to right", false, 25.0f, 35.0f, a, b},
      {"right to left", false, 35.0f, 25.0f, a, b},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    command(ids::select_excl);
    ASSERT_EQ(crv::movemode, 2);
    EXPECT_FALSE(gui::command_enabled(ids::select_excl));
    const int before = info.nexcl;
    if (r.from_left_margin) {
      at_units(gui::msg_mouse_down, 100.0f, 400.0f);
    } else {
      at(gui::msg_mouse_down, r.from, 120.0f);
    }
    at(gui::msg_mouse_move, r.to, 120.0f);
    EXPECT_NE(pane().pixels, bitmap().pixels);  // the band
    at(gui::msg_mouse_up, r.to, 120.0f);
    ASSERT_EQ(info.nexcl, before + 1);
    EXPECT_NEAR(info.excl_min[before], r.lo, 1e-4f);
    EXPECT_NEAR(info.excl_max[before], r.hi, 1e-4f);
    // One drag: the standard mode again, the tool enabled, redrawn.
    EXPECT_EQ(crv::movemode, 0);
    EXPECT_TRUE(gui::command_enabled(ids::select_excl));
    EXPECT_EQ(pane().pixels, bitmap().pixels);
  }

  // A window reaching below 0: a band started at negative x starts at 0.
  w.plotxmin = -10.0f;
  crv::plot_redraw();
  command(ids::select_excl);
  at(gui::msg_mouse_down, -5.0f, 120.0f);
  at(gui::msg_mouse_move, 20.0f, 120.0f);
  at(gui::msg_mouse_up, 20.0f, 120.0f);
  EXPECT_NEAR(info.excl_min[info.nexcl - 1], 0.0f, 1e-4f);

  // A full table: refused with the file's name, the table kept.
  crv::profiles_info(1).nexcl = 100;
  command(ids::select_excl);
  std::string seen;
  answer_next(seen, "OK");
  drag(20.0f, 120.0f, 30.0f, 120.0f);
  EXPECT_EQ(seen, "Error Message: Profile No pattern1.dathas too much number of Excluded Regions");
  EXPECT_EQ(info.nexcl, 100);
  EXPECT_EQ(crv::movemode, 0);

  // The right button leaves the mode without a region.
  crv::profiles_info(1).nexcl = 0;
  command(ids::select_excl);
  at(gui::msg_mouse_down, 20.0f, 120.0f, 3);
  EXPECT_EQ(crv::movemode, 0);
  EXPECT_EQ(info.nexcl, 0);
}

TEST_F(CurvixDragModes, ExcludedRegionOfSeveralProfilesGoesToTheDialog) {
  profiles(2);
  static float got_lo, got_hi;
  static std::string answer;
  crv::addexclreg_config = [](float lo, float hi, bool& failed, std::string& message) {
    got_lo = lo;
    got_hi = hi;
    failed = true;
    message = answer;
  };
  const float a = snapped_x(25.0f, 120.0f), b = snapped_x(35.0f, 120.0f);
  // Cancelled: no message.
  answer = "Cancelled";
  command(ids::select_excl);
  drag(35.0f, 120.0f, 25.0f, 120.0f);
  EXPECT_NEAR(got_lo, b, 1e-4f);  // the dialog orders them
  EXPECT_NEAR(got_hi, a, 1e-4f);
  EXPECT_EQ(crv::profiles_info(1).nexcl, 0);
  // Any other failure is shown.
  answer = "ERROR: No profile selected to add excluded region";
  command(ids::select_excl);
  std::string seen;
  answer_next(seen, "OK");
  drag(25.0f, 120.0f, 35.0f, 120.0f);
  EXPECT_EQ(seen, "Error Message: ERROR: No profile selected to add excluded region");
}

}  // namespace
