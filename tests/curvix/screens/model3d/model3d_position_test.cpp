// The observer and light dialogs of the model window: the bars at the
// truncated values on opening, the F8.2 position fields, the status-bar
// parts 3 and 4, a moved bar redrawing the model and the picture, the
// elevation kept within its range, and the close buttons. Runs on an X
// server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <algorithm>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d.h"
#include "curvix/screens/model3d/model3d_position.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/gl_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/gui/window_bars.h"
#include "tests/curvix/screens/model3d/model3d_window_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

namespace mi = crv::model3d_ids;

class Model3DControlDialogs : public model3d_test::ModelWindowTest {
 protected:
  void TearDown() override {
    crv::model3d_control_close();
    ModelWindowTest::TearDown();
  }
  // Hands every queued message to the dialog; false once it is to close.
  static bool pump() {
    bool open = true;
    while (open && gui::pending_messages() > 0) open = crv::model3d_control_handle(gui::wait_message());
    return open;
  }
};

// Pixel of a point of the picture (y upwards, 100 high).
std::uint32_t at(const gui::Image& img, float x, float y) {
  return img.at(static_cast<int>(x), std::min(99, static_cast<int>(100.0f - y)));
}

TEST_F(Model3DControlDialogs, LightOpensAtItsPointAndFollowsItsBars) {
  crv::model3d_control_open(false);
  klvr_gui_test::Modal d = klvr_gui_test::loaded_dialog(mi::light_dialog);
  EXPECT_EQ(d.title(), "Curvanix 3D Light Control");
  EXPECT_EQ(d.track_position(mi::light_elevation), 45);
  EXPECT_EQ(d.track_position(mi::light_rotation), 0);
  EXPECT_EQ(d.field_text(mi::light_x), "    0.00");
  EXPECT_EQ(d.field_text(mi::light_y), "    8.49");
  EXPECT_EQ(d.field_text(mi::light_z), "    8.49");
  gui::dialog_select(mi::light_dialog);
  gui::Image picture = gui::picture_shown(mi::light_picture);
  ASSERT_EQ(picture.width, 300);
  EXPECT_EQ(at(picture, 75.0f, 10.0f), 0xdcdcdcu);
  const gui::Image before = gui::gl_window_grab(crv::model_window);
  d.move_track_bar(mi::light_rotation, 90);
  EXPECT_TRUE(pump());
  EXPECT_FLOAT_EQ(crv::light_rotation, 90.0f);
  EXPECT_EQ(d.field_text(mi::light_x), "    8.49");
  gui::dialog_select(mi::light_dialog);
  picture = gui::picture_shown(mi::light_picture);
  EXPECT_EQ(at(picture, 115.0f, 50.0f), 0xdcdcdcu);
  EXPECT_NE(gui::gl_window_grab(crv::model_window).pixels, before.pixels);
  // The light dialog leaves the status bar alone.
  EXPECT_EQ(gui::window_status_text(crv::model_window, 3), "");
  d.press_button(mi::close);
  EXPECT_FALSE(pump());
  crv::model3d_control_close();
  EXPECT_FALSE(gui::dialog_loaded(mi::light_dialog));
  EXPECT_FLOAT_EQ(crv::light_rotation, 90.0f);  // no Cancel puts it back
}

TEST_F(Model3DControlDialogs, ObserverBarsMoveTheObserver) {
  crv::observer_elevation = 89.9f;  // as a drag can leave it
  crv::model3d_control_open(true);
  klvr_gui_test::Modal d = klvr_gui_test::loaded_dialog(mi::observer_dialog);
  EXPECT_EQ(d.title(), "Curvanix 3D Obs. Control");
  EXPECT_EQ(d.track_position(mi::obs_elevation), 89);
  EXPECT_EQ(d.track_position(mi::obs_rotation), -45);
  EXPECT_EQ(d.track_position(mi::obs_distance), 20);
  EXPECT_EQ(gui::window_status_text(crv::model_window, 3), " Rotation :   -45.00");
  EXPECT_EQ(gui::window_status_text(crv::model_window, 4), " Elevation :    89.90");
  struct Move {
    int bar, position;
    float elevation, rotation, distance;
  };
  const Move moves[] = {{mi::obs_elevation, 0, 0.0f, -45.0f, 20.0f},
                        {mi::obs_rotation, 90, 0.0f, 90.0f, 20.0f},
                        {mi::obs_distance, 30, 0.0f, 90.0f, 30.0f},
                        {mi::obs_elevation, 89, 89.0f, 90.0f, 30.0f},
                        {mi::obs_rotation, 0, 89.0f, 0.0f, 30.0f}};
  for (const Move& mv : moves) {
    SCOPED_TRACE(mv.bar * 1000 + mv.position);
    const gui::Image before = gui::gl_window_grab(crv::model_window);
    d.move_track_bar(mv.bar, mv.position);
    EXPECT_TRUE(pump());
    EXPECT_FLOAT_EQ(crv::observer_elevation, mv.elevation);
    EXPECT_FLOAT_EQ(crv::observer_rotation, mv.rotation);
    EXPECT_FLOAT_EQ(crv::observer_distance, mv.distance);
    EXPECT_NE(gui::gl_window_grab(crv::model_window).pixels, before.pixels);
  }
  // At rotation 90, elevation 0, distance 20 the observer stood on +x;
  // now at elevation 89 it stands nearly overhead.
  EXPECT_EQ(d.field_text(mi::obs_x), "    0.00");
  EXPECT_EQ(d.field_text(mi::obs_y), "   30.00");
  EXPECT_EQ(d.field_text(mi::obs_z), "    0.52");
  EXPECT_EQ(gui::window_status_text(crv::model_window, 3), " Rotation :     0.00");
  EXPECT_EQ(gui::window_status_text(crv::model_window, 4), " Elevation :    89.00");
  gui::dialog_select(mi::observer_dialog);
  const gui::Image picture = gui::picture_shown(mi::obs_picture);
  ASSERT_EQ(picture.width, 300);
  EXPECT_EQ(at(picture, 75.0f, 10.0f), 0xff3232u);
  // The dialog's own close ends it as its button does; the texts stay.
  gui::post_message(gui::Message{gui::msg_push_button, 0, gui::dialog_cancel, 0, 0.0f, 0.0f, mi::observer_dialog});
  EXPECT_FALSE(pump());
  crv::model3d_control_close();
  EXPECT_EQ(gui::window_status_text(crv::model_window, 4), " Elevation :    89.00");
}

TEST_F(Model3DControlDialogs, TheWindowMenuOpensTheDialogs) {
  EXPECT_TRUE(gui::window_command_enabled(crv::model_window, 40046));
  EXPECT_TRUE(gui::window_command_enabled(crv::model_window, 40047));
  // The dialog runs its own loop: a close posted before it opens ends it.
  gui::post_message(gui::Message{gui::msg_push_button, 0, mi::close, 0, 0.0f, 0.0f, mi::observer_dialog});
  EXPECT_TRUE(crv::model3d_handle(gui::Message{gui::msg_menu, crv::model_window, 40047}));
  EXPECT_FALSE(gui::dialog_loaded(mi::observer_dialog));
  EXPECT_NE(gui::window_status_text(crv::model_window, 3), "");
}

}  // namespace
