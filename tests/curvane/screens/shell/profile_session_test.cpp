// Curvane's profile files in a session, by the driver's hands only: the
// toolbar's open button on the second of three refinement profiles of a
// folder, its next and previous buttons, "&Reload Rietveld file" after
// the refinement wrote the file again, the open dialog cancelled, and
// "&Reload data file" greyed throughout; the log's echo lines read back
// and the plot probed where the reloaded curve must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/toolbars.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

// A profile of nine points whose first observed value tells the file.
std::string profile_of(float first) {
  curvane_results_test::Profile p = curvane_results_test::peak_profile(9);
  p.obs[0] = first;
  return curvane_results_test::compact(p);
}

bool greyed(int id) { return (curvane::menu_record(id)->flags & panelo::MF_GRAYED) != 0; }

gui::Image pane() {
  QApplication::processEvents();
  return gui::grab(gui::window_drawing_area(0));
}

TEST(CurvaneProfileSession, OpenStepReloadAndCancel) {
  const fs::path dir = scratch_session("profile_session");
  write(dir / "suite/curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
  setenv("CURVANE", (dir / "suite").c_str(), 1);
  const fs::path runs = dir / "my runs";
  write(runs / "a.prf", profile_of(100.0f));
  write(runs / "b.prf", profile_of(200.0f));
  write(runs / "c.prf", profile_of(300.0f));
  using namespace curvane;
  std::vector<float> first_obs;
  std::vector<int> indices;
  gui::Image before_reload, after_reload;
  bool buttons_shown = false, reload_fit_greyed = true, reload_prf_enabled = false;
  const auto note = [&] {
    first_obs.push_back(Npat == 4 ? Y(1, 1) : -1.0f);
    indices.push_back(index_prf);
  };
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([&](Modal& m) {
           ASSERT_TRUE(m.is_file_dialog());
           EXPECT_EQ(m.title(), "Select a Tessaro .PRF file :");
           m.choose_file((runs / "b.prf").string());
         });
         klvr_gui_test::click_toolbar(2017);
       },
       [&] {
         note();
         buttons_shown = !gui::toolbar_button_hidden(2015) && !gui::toolbar_button_hidden(2016);
         reload_prf_enabled = !greyed(703);
         klvr_gui_test::click_toolbar(2016);
       },
       [&] {
         note();
         before_reload = pane();
         write(runs / "c.prf", profile_of(900.0f));  // the refinement ran again
         klvr_gui_test::click_menu(703);
       },
       [&] {
         note();
         after_reload = pane();
         reload_fit_greyed = greyed(613);
         klvr_gui_test::click_toolbar(2015);
       },
       [&] { note(); klvr_gui_test::click_toolbar(2015); },
       [&] { note(); klvr_gui_test::click_toolbar(2015); },  // the first: nothing
       [&] {
         note();
         klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
         klvr_gui_test::click_toolbar(2017);
       },
       [&] {
         EXPECT_EQ(Npat, 0) << "a cancel leaves the program reset";
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(first_obs, (std::vector<float>{200.0f, 300.0f, 900.0f, 200.0f, 100.0f, 100.0f}));
  EXPECT_EQ(indices, (std::vector<int>{2, 3, 3, 2, 1, 1}));
  EXPECT_TRUE(buttons_shown);
  EXPECT_TRUE(reload_prf_enabled);
  EXPECT_TRUE(reload_fit_greyed);
  // The reloaded curve rises higher: the plot changed.
  ASSERT_GT(before_reload.width, 0);
  EXPECT_NE(before_reload.pixels, after_reload.pixels);
  gui::write_png(before_reload, (dir / "before_reload.png").string());
  gui::write_png(after_reload, (dir / "after_reload.png").string());

  std::ifstream log(dir / "suite/curvane.log");
  std::vector<std::string> lines;
  for (std::string l; std::getline(log, l);) lines.push_back(l);
  auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
  EXPECT_EQ(count(" > Open a .PRF file:"), 2);
  EXPECT_EQ(count(" > Load next PRF file"), 1);
  EXPECT_EQ(count(" > Load previous PRF file"), 3);
  EXPECT_EQ(count(" > Reload PRF file"), 1);
  EXPECT_EQ(count("           file name: " + (runs / "c.prf").string()), 1);
}

}  // namespace
