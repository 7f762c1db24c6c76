// The last plot as the user has it: `tessarun nacl` in a copy of
// examples/nacl, `curvane nacl.prf 101`, the close with Yes (last.pgf
// written), then `curvane last` and, in that session, File > open .Pgf
// file on last.pgf. The replot's screenshot equals the profile's but for
// the profile file's name over the names' column, which a plot file does
// not hold: the whole title with its space group, the 2θ (°) axis title,
// the curves and the marks.
#include <gtest/gtest.h>

#include <algorithm>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool empty() const { return left < 0; }
};
// The smallest box holding every pixel in which two shots differ.
Box differences(const gui::Image& a, const gui::Image& b) {
  Box box;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if ((a.at(x, y) & 0xFFFFFF) == (b.at(x, y) & 0xFFFFFF)) continue;
      if (box.empty()) box = {x, y, x, y};
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  return box;
}

TEST(CurvaneLastPlot, TheProfileComesBackFromLastPgf) {
  const fs::path dir = scratch_session("last_plot");
  const fs::path work = dir / "nacl", program = dir / "program";
  fs::copy(klvr_test::source_path("examples/nacl"), work, fs::copy_options::recursive);
  fs::create_directories(program);
  fs::current_path(work);
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  setenv("CURVANE", program.c_str(), 1);
  setenv("TESSARO", program.c_str(), 1);
  curvane::install_plot_hooks();
  curvane::install_plotfile_hooks();

  rt::set_command_line({"curvane", "nacl.prf", "101"});
  gui::Image profile, window;
  std::string title;
  int code = run_main({[&] {
                         ASSERT_EQ(curvane::Npat, 4);
                         title = curvane::legend_main.text;
                         profile = gui::grab(gui::window_drawing_area(0));
                         window = gui::grab_window(0);
                         gui::write_png(window, (dir / "profile.png").string());
                       },
                       [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_TRUE(title.ends_with("SPGR: F m -3 m")) << title;
  ASSERT_GT(title.size() + 20, 132u) << "the title line runs past 132 characters";
  ASSERT_TRUE(fs::exists(program / "last.pgf"));

  rt::set_command_line({"curvane", "last"});
  panelo::reset_windows();  // the window layer as a new process has it
  gui::Image replot, reopened;
  code = run_main({[&] {
                     EXPECT_EQ(curvane::legend_main.text, title) << "the whole title";
                     EXPECT_EQ(curvane::legend_X.text, curvane::legend_2theta);
                     // The file's fifth pattern holds the reflections' texts.
                     EXPECT_EQ(curvane::Npat, 5);
                     EXPECT_EQ(curvane::special_pat, 5);
                     replot = gui::grab(gui::window_drawing_area(0));
                     gui::write_png(gui::grab_window(0), (dir / "last.png").string());
                   },
                   [&] {
                     // A second job: the same file opened from the File menu.
                     klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                       ASSERT_TRUE(m.is_file_dialog());
                       m.choose_file((program / "last.pgf").string());
                     });
                     klvr_gui_test::click_menu(112);
                   },
                   [&] {
                     EXPECT_TRUE(curvane::Lecture_ok);
                     EXPECT_EQ(curvane::legend_main.text, title);
                     reopened = gui::grab(gui::window_drawing_area(0));
                     quit_with_yes();
                   }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(replot.width, profile.width);
  ASSERT_EQ(replot.height, profile.height);

  // Only the profile's name over the column of names is missing: every
  // differing pixel lies between the column's left edge and its first
  // name, where that header is written.
  const Box box = differences(profile, replot);
  ASSERT_FALSE(box.empty()) << "the header \"nacl.prf:\" is the profile's only";
  const float w = static_cast<float>(profile.width), h = static_cast<float>(profile.height);
  const float px = curvane::legend_filename.position_X, py = curvane::legend_filename.position_Y;
  EXPECT_GE(box.left, static_cast<int>((px - 0.03f) * w)) << box.left;
  EXPECT_GE(box.top, static_cast<int>((py - 0.05f) * h)) << box.top;
  EXPECT_LE(box.bottom, static_cast<int>(py * h)) << box.bottom;
  EXPECT_LE(box.right, static_cast<int>((px + 0.15f) * w)) << box.right;
  EXPECT_TRUE(differences(replot, reopened).empty()) << "opened again from the menu: the same plot";
  unsetenv("CURVANE");
  unsetenv("TESSARO");
}

}  // namespace
