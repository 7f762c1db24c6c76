// The exports as the user makes them, one session shared by the offscreen
// test and the one under a window manager: `curvane` in a copy of
// examples/nacl, then by the driver's hands only File > Open pattern file
// (format 2, nacl.dat), File > save data as XY file (the range as
// proposed, the name "nacl" without extension in the folder run.1/) and
// File > export as BMP file; the screenshot probed, close, Yes.
// run.1/nacl.XY reads back to nacl.dat's points (numpy reads both), the
// bitmap opens in Pillow at the size of the frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace curvane_test {

using klvr_gui_test::Modal;

inline fs::path nacl_copy(const std::string& name) {
  const fs::path dir = scratch_session(name);
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::create_directories(dir / "nacl/run.1");
  fs::current_path(dir / "nacl");
  return dir / "nacl";
}

inline void xy_file_and_bitmap_of_nacl(const std::string& scratch) {
  const fs::path nacl = nacl_copy(scratch);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();  // as the program's main does before MAIN
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  gui::Image shot;
  int points = 0;
  std::string xy_box, bmp_box;
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.choose_radio(1028);  // "start, step, end, then counts"
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((nacl / "nacl.dat").string()); });
         klvr_gui_test::click_menu(101);
       },
       [&] {
         points = curvane::Npat == 1 ? curvane::nombre_de_points(1) : 0;
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.title(), "Save data as XY file in a selected X range:");
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           ASSERT_TRUE(m.is_file_dialog()) << m.text();
           EXPECT_EQ(m.title(), "Select a file name to save the data:");
           m.choose_file((nacl / "run.1/nacl").string());
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           xy_box = m.text();
           m.press("OK");
         });
         klvr_gui_test::click_menu(121);
       },
       [&] {
         klvr_gui_test::on_next_modal([&](Modal& m) {
           EXPECT_EQ(m.title(), "Select a file name to save as Bitmap file:");
           m.choose_file((nacl / "run.1/nacl_plot").string());
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           bmp_box = m.text();
           m.press("OK");
         });
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.text(), "Launch the BMP viewer ?");
           m.press("No");
         });
         klvr_gui_test::click_menu(134);
       },
       [&] {
         shot = gui::grab_window(0);
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(points, 5001);
  EXPECT_EQ(xy_box, " The " + (nacl / "run.1/nacl.XY").string() + " has been created: it contains  5001 points");
  EXPECT_EQ(bmp_box, "Bitmap " + (nacl / "run.1/nacl_plot.BMP").string() + " file has been created");
  ASSERT_TRUE(fs::exists(nacl / "run.1/nacl.XY"));
  ASSERT_TRUE(fs::exists(nacl / "run.1/nacl_plot.BMP"));
  // numpy reads nacl.dat as its start, step and end line and the counts,
  // and the XY file's columns: the same points to the written decimals.
  const auto r = klvr_test::run_python_code(
      "import sys\nimport numpy as np\nfrom PIL import Image\n"
      "lines = open(sys.argv[1]).read().split('\\n')\n"
      "start, step, end = [float(v) for v in lines[1].split()[:3]]\n"
      "counts = np.array([float(v) for l in lines[2:] for v in l.split()])\n"
      "x = start + step * np.arange(len(counts))\n"
      "xy = np.array([[float(v) for v in l.split()] for l in open(sys.argv[2]) if l.strip() and l[0] != '!'])\n"
      "print(len(counts), len(xy), np.max(np.abs(xy[:, 0] - x)), np.max(np.abs(xy[:, 1] - counts)))\n"
      "im = Image.open(sys.argv[3])\nprint(im.size[0], im.size[1])\n",
      {(nacl / "nacl.dat").string(), (nacl / "run.1/nacl.XY").string(), (nacl / "run.1/nacl_plot.BMP").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  int n_dat = 0, n_xy = 0, w = 0, h = 0;
  double dx = 1, dy = 1;
  out >> n_dat >> n_xy >> dx >> dy >> w >> h;
  EXPECT_EQ(n_dat, 5001);
  EXPECT_EQ(n_xy, 5001);
  EXPECT_LT(dx, 5.1e-5) << "X to the written four decimals";
  EXPECT_EQ(dy, 0.0) << "the whole counts";
  EXPECT_EQ(w, static_cast<int>(1024.0f * curvane::cadre.largeur / curvane::cadre.hauteur));
  EXPECT_EQ(h, 768);
  // The screenshot: the pattern drawn in its colour inside the frame, the
  // status bar below it.
  ASSERT_GT(shot.width, 100);
  const int c = curvane::pattern(1).color;
  const unsigned curve = static_cast<unsigned>((c & 255) << 16 | (c >> 8 & 255) << 8 | (c >> 16 & 255));
  int inked = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) inked += (shot.at(x, y) & 0xFFFFFF) == curve;
  EXPECT_GT(inked, 200) << "the pattern on the screen";
  EXPECT_NE(shot.at(shot.width / 2, shot.height - 5) & 0xFFFFFF, shot.at(shot.width / 2, shot.height / 2) & 0xFFFFFF);
  EXPECT_TRUE(fs::is_empty(nacl / "run.1") == false);
  for (const auto& e : fs::directory_iterator(nacl / "run.1"))
    EXPECT_EQ(e.path().extension().string() == ".tmp", false) << e.path();
}

}  // namespace curvane_test
