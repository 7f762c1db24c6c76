// The peak search and the background subtraction as the user runs them:
// `curvane` in a copy of examples/nacl, then by the driver's hands only
// File > Open pattern file (format 2, nacl.dat), Automatic peak search
// (the Cu doublets chosen, the thresholds' OK, the count's OK) and
// Data - background (linear); the screenshot probed, close, Yes. The
// lowest lines of peak.aps stand at NaCl's 2theta (computed from its
// cell by Python) within one step. (The built program started as a child
// with the README's arguments is the exports' user test.)
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/screens/exports/exports_session.h"

namespace {

using namespace curvane_test;

TEST(CurvanePeakSearchUser, PeaksAndDataMinusBackgroundOfNacl) {
  const fs::path nacl = nacl_copy("user_peak_search");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  gui::Image shot;
  std::string count_box;
  int difference = 0;
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.choose_radio(1028);
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((nacl / "nacl.dat").string()); });
         klvr_gui_test::click_menu(101);
       },
       [&] { automatic_peak_search_of_cu_doublets(count_box); },
       [&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.title(), "Select your interpolation type:");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(622);
       },
       [&] {
         for (int k = 1; k <= curvane::Npat + curvane::sup; ++k)
           if (curvane::data_file(k).title == "data - background") difference = k;
         shot = gui::grab_window(0);
         // The close asks for the quit, then offers to keep the peaks
         // picked as selected points: No.
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
           m.press("Yes");
         });
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.text(), "Save selected points ?");
           m.press("No");
         });
         klvr_gui_test::request_close();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(count_box.find(" peaks have been found"), std::string::npos) << count_box;
  EXPECT_GT(difference, 0);
  // NaCl's lines from its cell (a = 5.6402 A, Cu K-alpha1), F lattice.
  const auto r = klvr_test::run_python_code(
      "import numpy as np\n"
      "a, lam = 5.6402, 1.540598\n"
      "s = sorted({h*h + k*k + l*l for h in range(5) for k in range(5) for l in range(5)"
      " if (h % 2 == k % 2 == l % 2) and h + k + l > 0})\n"
      "print(' '.join('%.4f' % (2 * np.degrees(np.arcsin(lam * np.sqrt(q) / (2 * a)))) for q in s[:3]))\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::ifstream aps(nacl / "peak.aps");
  std::string header1, header2, row;
  std::getline(aps, header1);
  std::getline(aps, header2);
  EXPECT_EQ(header2, "! peak_position   peak_intensity   background");
  for (int k = 0; k < 3; ++k) {
    double line = 0;
    lines >> line;
    ASSERT_TRUE(std::getline(aps, row));
    EXPECT_NEAR(std::stod(row), line, 0.02) << "line " << k + 1;
  }
  // The difference curve in navy, the peaks' marks and the background in
  // green on the screen.
  ASSERT_GT(shot.width, 100);
  if (const char* keep = std::getenv("CURVANE_KEEP_SHOT")) gui::write_png(shot, keep);
  int navy = 0, green = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      navy += (shot.at(x, y) & 0xFFFFFF) == 0x000080u;
      green += (shot.at(x, y) & 0xFFFFFF) == 0x008000u;
    }
  EXPECT_GT(navy, 100) << "data - background drawn";
  EXPECT_GT(green, 20) << "the peak marks and the background curve drawn";
}

}  // namespace
