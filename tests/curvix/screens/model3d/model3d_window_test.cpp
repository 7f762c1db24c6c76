// The model window driven by messages: opening (title, menu checks, the
// disabled items, status part 5, the picture drawn), render methods,
// drag, wheel, the animation by timer ticks, Play and direction, "Empty",
// the close button, and closing back to the graph mode (or refused for a
// mode word without a 3-D model). Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/gl_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/window_bars.h"
#include "tests/curvix/model/model3d/model3d_grid.h"
#include "tests/curvix/screens/model3d/model3d_window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

gui::Message menu(int id) { return gui::Message{gui::msg_menu, crv::model_window, id}; }

using Model3DWindow = model3d_test::ModelWindowTest;

TEST_F(Model3DWindow, OpensInGouraudWithThePicture) {
  const int w = crv::model_window;
  EXPECT_EQ(gui::window_title(w), "Curvix 1.0");
  EXPECT_EQ(gui::window_status_text(w, 5), "Model 3D");
  EXPECT_TRUE(gui::window_menu_checked(w, 40054));
  EXPECT_FALSE(gui::window_menu_checked(w, 40050));
  EXPECT_FALSE(gui::window_command_enabled(w, 40051));
  EXPECT_FALSE(gui::window_command_enabled(w, 40055));
  EXPECT_TRUE(gui::window_command_enabled(w, 40050));
  EXPECT_EQ(crv::render_mode, 4);
  const gui::Image img = gui::gl_window_grab(w);
  ASSERT_GT(img.width, 0);
  EXPECT_EQ(img.at(2, 2), 0xc0c0c0u);
  EXPECT_NE(img.at(img.width / 2, img.height / 2), 0xc0c0c0u);
  // Wireframe checks its item alone and draws the picture again.
  EXPECT_TRUE(crv::model3d_handle(menu(40050)));
  EXPECT_EQ(crv::render_mode, 0);
  EXPECT_TRUE(gui::window_menu_checked(w, 40050));
  EXPECT_FALSE(gui::window_menu_checked(w, 40054));
  EXPECT_NE(gui::gl_window_grab(w).pixels, img.pixels);
}

TEST_F(Model3DWindow, DragWheelAndAnimation) {
  const int w = crv::model_window;
  // Down, a move over the whole unit width, up.
  crv::model3d_handle(gui::Message{gui::msg_mouse_down, w, 1, 0, 1200.0f, 400.0f});
  crv::model3d_handle(gui::Message{gui::msg_mouse_move, w, 0, 0, 0.0f, 400.0f});
  EXPECT_FLOAT_EQ(crv::observer_rotation, 135.0f);  // -45 + 180
  crv::model3d_handle(gui::Message{gui::msg_mouse_up, w, 1});
  crv::model3d_handle(gui::Message{gui::msg_mouse_move, w, 0, 0, 600.0f, 400.0f});
  EXPECT_FLOAT_EQ(crv::observer_rotation, 135.0f);  // not dragging any more
  crv::observer_distance = 30.0f;
  crv::model3d_handle(gui::Message{gui::msg_mouse_down, w, 4});
  EXPECT_EQ(crv::observer_distance, 30.0f);
  crv::model3d_handle(gui::Message{gui::msg_mouse_down, w, 5});
  EXPECT_EQ(crv::observer_distance, 29.0f);
  // Anti Clockwise then High turns clockwise; ticks step the rotation.
  crv::model3d_handle(menu(40074));
  crv::model3d_handle(menu(40040));
  EXPECT_EQ(crv::spin_step, 5.0f);
  EXPECT_TRUE(gui::timer_running(1));
  crv::observer_rotation = 178.0f;
  crv::model3d_handle(gui::Message{gui::msg_timer, 0, 1});
  EXPECT_FLOAT_EQ(crv::observer_rotation, -175.0f);
  crv::model3d_handle(menu(40074));
  EXPECT_EQ(crv::spin_step, -5.0f);
  crv::model3d_handle(menu(40059));
  EXPECT_FALSE(gui::timer_running(1));
  // "Empty" does nothing; messages of other windows are dropped.
  const float r = crv::observer_rotation;
  EXPECT_TRUE(crv::model3d_handle(menu(40036)));
  EXPECT_TRUE(crv::model3d_handle(gui::Message{gui::msg_close_request, w + 100}));
  EXPECT_EQ(crv::observer_rotation, r);
}

TEST_F(Model3DWindow, ExitAndCloseButtonBackToTheGraphMode) {
  EXPECT_FALSE(crv::model3d_handle(gui::Message{gui::msg_close_request, crv::model_window}));
  EXPECT_FALSE(crv::model3d_handle(menu(40041)));
  const int w = crv::model_window;
  crv::graphmode = rt::ftext(20, "graph3dsurf");
  EXPECT_TRUE(crv::model3d_close());
  EXPECT_FALSE(gui::window_exists(w));
  EXPECT_EQ(rt::trim(crv::graphmode), "graph3dsurf");
  // A mode word without a 3-D model is refused (the program then stops).
  ASSERT_TRUE(crv::model3d_open());
  crv::graphmode = rt::ftext(20, "single");
  EXPECT_FALSE(crv::model3d_close());
}

}  // namespace
