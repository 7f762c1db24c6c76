// The graph mode the main window goes back to when the model window
// closes, with the menu states of its setter.
#include <gtest/gtest.h>

#include "curvix/model/state/modes.h"
#include "curvix/screens/model3d/model3d_controls.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

TEST(Model3DClosing, GraphModeRestoredOrRefused) {
  klvr_gui_test::start();
  gui::root_open("Curvix", 800, 500);
  // The restored mode also sets menu states, so the main menu has to be installed before the calls
  // below.
  gui::menu_install(crv::main_menu);
  // Word passed in and mode expected: trailing blanks are dropped, and the spelling with an
  // underscore maps to the one without.
  const char* words[][2] = {{"multi  ", "multi"},
                            {"graph2dcontour", "graph2dcontour"},
                            {"graph_2dcontour", "graph2dcontour"},
                            {"graph3d", "graph3d"},
                            {"graph3dsurf", "graph3dsurf"}};
  for (const auto& w : words) {
    // Starts from another mode, so a call that changed nothing would fail.
    crv::graphmode = rt::ftext(20, "none");
    EXPECT_TRUE(crv::model3d_restore_graph_mode(w[0])) << w[0];
    EXPECT_EQ(rt::trim(crv::graphmode), w[1]);
    EXPECT_TRUE(gui::command_enabled(crv::menu_ids::opengl_model)) << w[0];
  }
  for (const char* w : {"single", "none", "graph3dmodel", ""}) {
    // A refused word, the empty one included, must leave this mode untouched.
    crv::graphmode = rt::ftext(20, "multi");
    EXPECT_FALSE(crv::model3d_restore_graph_mode(w)) << w;
    EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  }
  gui::finish();
}

}  // namespace
