// The windowed program on screens of the sizes users have (the build runs
// this file once per screen: 1600 x 1000, 1280 x 800): the NaCl job from
// the command line, the live plot as shown against its golden of that
// screen, and the axis numbers whole and apart from the titles.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <string>

#include "tests/refinement/front_window/axis_probe.h"
#include "tests/refinement/front_window/windowed_fixture.h"

namespace {

class AtScreenSize : public WindowedProgram {};

TEST_F(AtScreenSize, TheLivePlotOfNaclWithItsAxesWhole) {
  const fs::path dir = nacl_copy("window");
  ASSERT_TRUE(start(dir, {"nacl"}));
  const QSize s = QGuiApplication::primaryScreen()->size();
  ASSERT_TRUE(s.width() > 800) << "run by the build on a screen of its own";
  // The window takes 0.7 of the screen.
  EXPECT_EQ(gui::window_width(0), static_cast<int>(0.7 * s.width()));
  const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
  klvr_gui_test::expect_axis_numbers_apart(img);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(
                img, "tests/refinement/front_window/golden/nacl_live_plot_" + klvr_gui_test::screen_size_name() + ".png", false),
            "");
}

}  // namespace
