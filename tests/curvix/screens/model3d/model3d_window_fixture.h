// The fixture of the model window's tests: the root window with its menu,
// a 30 x 6 grid, the program's name and a "multi" graph mode, the model
// window opened on them; closed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/gui.h"
#include "tests/curvix/model/model3d/model3d_grid.h"
#include "tests/support/gui_driver.h"

namespace model3d_test {

class ModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Curvix", 800, 500);
    gui::menu_install(crv::main_menu);
    make_grid(30, 6);
    crv::nperfiles = 6;
    crv::progname = rt::ftext(30, "Curvix");
    crv::progversion = rt::ftext(30, "1.0");
    crv::graphmode = rt::ftext(20, "multi");
    ASSERT_TRUE(crv::model3d_open()) << "no OpenGL: run under xvfb-run";
  }
  void TearDown() override {
    if (crv::model_window != 0) crv::model3d_close();
    gui::finish();
  }
};

}  // namespace model3d_test
