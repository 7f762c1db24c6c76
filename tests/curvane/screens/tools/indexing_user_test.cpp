// DICVOL06 as the user reaches it: `curvane nacl.dat 2` in a copy of
// examples/nacl (the README's line, TESSARO the folder), then by the
// driver's hands only Points Selection > Automatic peak search (the Cu
// doublets, the thresholds' OK, the count's OK) and Save points for
// DICVOL06 (the dialog's values as shown, OK, "Edit ... ?" No, "Run ... ?"
// Yes), close, Yes, "Save selected points ?" No; a stand-in `dicvol` first on PATH records the folder it starts in
// and its arguments. The lowest lines of nacl.dic stand at NaCl's 2theta
// (gemmi's cell and absences) within one step; the screenshot shows the
// peaks' marks. The built program started with the README's
// arguments stays up quietly.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/screens/exports/exports_session.h"
#include "tests/curvane/screens/tools/stand_in.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;

TEST(CurvaneIndexingUser, PeakSearchThenDicvolOfNacl) {
  const fs::path nacl = nacl_copy("indexing_user");
  const curvane_test::Stand_In dicvol(nacl.parent_path() / "bin", "dicvol");
  setenv("TESSARO", nacl.c_str(), 1);
  rt::set_command_line({"curvane", "nacl.dat", "2"});
  curvane::install_plot_hooks();
  gui::Image shot;
  std::string count_box, created_box, dialog_title, shown_n;
  std::vector<std::string> questions;
  std::string exit_box;
  const int code = run_main(
      {[&] { automatic_peak_search_of_cu_doublets(count_box); },
       [&] {
         klvr_gui_test::on_next_modal([&](Modal& m) {
           dialog_title = m.title();
           shown_n = m.field_text(1024 + 4);
           m.press("OK");
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           created_box = m.text();
           m.press("OK");
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           questions.push_back(m.text());
           m.press("No");
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           questions.push_back(m.text());
           m.press("Yes");
         });
         klvr_gui_test::click_menu(410);
       },
       [&] {
         shot = gui::grab_window(0);
         quit_with_yes();
         klvr_gui_test::on_next_modal([&](Modal& m) {
           exit_box = m.text();
           m.press("No");
         });
       }});
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(exit_box, "Save selected points ?") << "the peaks still shown at the exit";
  EXPECT_NE(count_box.find(" peaks have been found"), std::string::npos) << count_box;
  EXPECT_EQ(dialog_title, "Input parameters for DICVOL");
  EXPECT_EQ(created_box, "nacl.dic file has been created");
  EXPECT_EQ(questions, (std::vector<std::string>{"Edit DICVOL06 input file ?", "Run DICVOL06 ?"}));

  // The stand-in started in the data folder on the file.
  EXPECT_EQ(dicvol.lines(), (std::vector<std::string>{fs::current_path().string(), "nacl.dic"}));

  // The file: the Cu pair of the search, the automatic list (ISUP 2), the
  // lowest lines at NaCl's K-alpha1 2theta.
  const std::vector<std::string> dic = klvr_test::read_lines(nacl / "nacl.dic");
  ASSERT_GT(dic.size(), 13u);
  EXPECT_EQ(dic[2], "! DATA FILE: nacl.dat");
  EXPECT_EQ(dic[4], "! WAVE:   1.54060  1.54439   0.5");
  EXPECT_EQ(std::stoi(dic[6].substr(0, 4)), std::stoi(shown_n)) << "N as the dialog showed it";
  EXPECT_EQ(dic[9].substr(34, 4), "   2");
  const auto r = klvr_test::run_python_code(
      "import gemmi, math\n"
      "cell, ops = gemmi.UnitCell(5.6402, 5.6402, 5.6402, 90, 90, 90), gemmi.SpaceGroup('F m -3 m').operations()\n"
      "d = sorted({round(cell.calculate_d([h, k, l]), 6) for h in range(6) for k in range(6) for l in range(6)"
      " if (h, k, l) != (0, 0, 0) and not ops.is_systematically_absent([h, k, l])}, reverse=True)\n"
      "print(' '.join('%.4f' % (2 * math.degrees(math.asin(1.54056 / (2 * v)))) for v in d[:3]))\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  for (std::size_t k = 0; k < 3; ++k) {
    double line = 0;
    lines >> line;
    EXPECT_NEAR(std::stod(dic[10 + k]), line, 0.02) << "line " << k + 1 << ": one step of nacl.dat";
  }

  // The peaks' marks in green over the pattern.
  ASSERT_GT(shot.width, 100);
  if (const char* keep = std::getenv("CURVANE_KEEP_SHOT")) gui::write_png(shot, keep);
  int green = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) green += (shot.at(x, y) & 0xFFFFFF) == 0x008000u;
  EXPECT_GT(green, 20) << "the peaks' marks drawn";
}

TEST(CurvaneIndexingUser, TheBuiltProgramStaysUpQuietly) {
  const fs::path nacl = nacl_copy("indexing_child");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, nacl, {"nacl.dat", "2"}, {"TESSARO=" + nacl.string()});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
