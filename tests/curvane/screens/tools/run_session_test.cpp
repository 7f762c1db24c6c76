// The refinement command as its user runs it: "Run Tessaro" from the menu,
// nacl.pcr chosen in the open dialog, tessarun (found in PATH) refines it
// in the data folder, and the last-directory file names the run; then a
// second run cancelled, and Exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "curvane/model/tools/seq_command.h"
#include "curvane/screens/shell/dispatcher.h"
#include "platform/gui/graphics.h"
#include "platform/gui/toolbars.h"
#include "tests/curvane/screens/session.h"
#include "tests/curvane/screens/tools/run_stages.h"

namespace {

using namespace curvane_test;

// Whole sessions are driven by menu and toolbar clicks, with run_main given staged steps, pairs of
// a condition and an action. An action waits until its condition holds, which is how a test waits
// for a run or a plot it has started; an empty condition waits for nothing in particular. Dialogs
// are answered by handlers queued before the click, and where one dialog leads to another the
// first handler queues the second. Pictures and flags gathered on the way are written or checked
// after run_main returns.
TEST(CurvaneRunSession, RunTessaroFromTheMenu) {
  const fs::path dir = scratch_session("run_session");
  const fs::path work = dir / "nacl";
  fs::create_directories(work);
  // The run writes its results beside its input, so it works on copies and the examples folder
  // stays as it was.
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), work / f);
  // getenv gives null for an unset variable, and a std::string must not be built from null, hence
  // the test. The value is copied because the setenv below may invalidate the pointer.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder of tessarun goes in front, so this program is found before another of the same name
  // further along PATH.
  setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + path).c_str(), 1);
  // With TESSARO set the environment message is not expected at the start, so no handler is queued
  // for it.
  setenv("TESSARO", dir.c_str(), 1);
  const int code =
      run_main({staged({{{},
                         [&] {
                           klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                             ASSERT_TRUE(m.is_file_dialog());
                             EXPECT_EQ(m.title(), "Select Tessaro input file");
                             // The chosen file lies in a subfolder, so finding the results in work
                             // shows that the run took the folder of the file.
                             m.choose_file((work / "nacl.pcr").string());
                           });
                           klvr_gui_test::click_menu(917);
                         }},
                        {[] { return curvane::Npat == 4; },
                         [&] {
                           // The click does not wait for the refinement; this step starts when
                           // Npat has become 4, and by then the result files must be on disk.
                           EXPECT_TRUE(fs::exists(work / "nacl.prf"));
                           EXPECT_TRUE(fs::exists(work / "nacl.sum"));
                           // Two lines name the run: the folder, here without a closing slash, and
                           // the file name without its extension.
                           EXPECT_EQ(klvr_test::read_file(dir / "home" / ".tessaro_dir"), work.string() + "\nnacl\n");
                           // Removed so that its absence can be checked in the next step: a second
                           // run started in spite of the cancel would write it again.
                           fs::remove(work / "nacl.prf");
                           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.cancel(); });
                           klvr_gui_test::click_menu(917);
                         }},
                        {[] { return curvane::Npat == 0; },
                         [&] {
                           // Npat falling to 0 is the sign that the second command has been
                           // carried out: the patterns are cleared although the choice was
                           // cancelled.
                           EXPECT_FALSE(fs::exists(work / "nacl.prf")) << "a cancelled choice runs nothing";
                           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
                           klvr_gui_test::click_menu(16385);
                         }}})});
  // The environment belongs to the process, so PATH is put back for the tests that follow.
  setenv("PATH", path.c_str(), 1);
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

TEST(CurvaneRunSession, SequentialRunFromTheMenu) {
  const fs::path dir = scratch_session("seq_session");
  const fs::path work = dir / "nacl";
  fs::create_directories(work);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.pcr"), work / "nacl.pcr");
  // The same data under three numbered names, pat1.dat to pat3.dat, makes the series that the
  // dialog below asks for.
  for (int i = 1; i <= 3; ++i)
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), work / ("pat" + std::to_string(i) + ".dat"));
  // Read before the run, to show afterwards that the sequence left the user's input file byte for
  // byte as it was and put its final one in nacl_final.pcr.
  const std::string original = klvr_test::read_file(work / "nacl.pcr");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + path).c_str(), 1);
  setenv("TESSARO", dir.c_str(), 1);
  gui::Image seq_dialog, curves_dialog, plot;
  const int code =
      run_main({staged({{{},
                         [&] {
                           klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                             ASSERT_TRUE(m.is_file_dialog());
                             m.choose_file((work / "nacl.pcr").string());
                             // The dialogs come one after another: file, sequence, background
                             // question, list of curves. Each handler queues the next before it
                             // returns, which is early enough because the next dialog opens only
                             // after the present one has closed.
                             klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& d) {
                               EXPECT_EQ(d.title(), "Sequential mode of Tessaro:");
                               // Grabbed before the fields are filled, so the picture shows the
                               // dialog as it opens.
                               seq_dialog = d.grab();
                               EXPECT_EQ(d.field_text(1026), "nacl.pcr");
                               // The name's root, the first number and the last number together
                               // select the files: pat with 1 to 3 means pat1.dat, pat2.dat and
                               // pat3.dat.
                               d.set_field_text(1028, "pat");
                               d.set_field_text(1030, "1");
                               d.set_field_text(1032, "3");
                               d.set_check(1034, true);  // reflection files
                               d.press("OK");
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& q) {
                                 EXPECT_EQ(q.text(), "Do you want to skip refined background parameters  ?");
                                 q.press("Yes");
                                 klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& c) {
                                   EXPECT_EQ(c.title(), "SEQ file: nacl.seq");
                                   curves_dialog = c.grab();
                                   // The check boxes are numbered from 1025 for curve 1, so curve
                                   // n has 1025 + n - 1; curve 13 is 1037.
                                   c.set_check(1025 + 12, true);  // curve 13, Cell_A
                                   c.press("OK");
                                 });
                               });
                             });
                           });
                           klvr_gui_test::click_toolbar(918);  // "Run Tessaro in sequential mode"
                         }},
                        {[] { return curvane::nb_pattern_to_plot == 1; },
                         [&] {
                           // Ticking a single curve gives a single pattern to plot, and that is
                           // the condition this step waited for; the sequence has ended by then.
                           EXPECT_EQ(klvr_test::read_file(work / "nacl.pcr"), original);
                           EXPECT_TRUE(fs::exists(work / "nacl_final.pcr"));
                           EXPECT_TRUE(fs::exists(work / "nacl.seq"));
                           ASSERT_EQ(curvane::nb_pattern_to_plot, 1);
                           EXPECT_TRUE(curvane::data_file(curvane::num_file_on_screen).title.starts_with("Cell_A"));
                           plot = gui::grab_window(0);
                         }},
                        {{}, [&] {
                           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
                           klvr_gui_test::click_menu(16385);
                         }}})});
  // The pictures are saved to be looked at; nothing compares them.
  gui::write_png(seq_dialog, "seq_dialog.png");
  gui::write_png(curves_dialog, "curves_dialog.png");
  gui::write_png(plot, "cell_a.png");
  setenv("PATH", path.c_str(), 1);
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

// The gathered lists of a sequential run opened from the toolbar: a
// reflection file, its list answered, then its stepping buttons shown and
// used; the same for a distance file of two tables.
constexpr char reflections[] =
    "# Sequential Tessaro: \n# Number of data files:     2\n"
    "#\n#  PCR file: nacl.pcr\n#  DAT file: pat1.dat\n#  HKL file: pat1_1.hkl\n"
    " Pattern# 1 Phase No: 1\n   2   0 10.0\n"
    "   1   1   1   0    1      1000.000        10.000      27.3800       0.1200\n"
    "   2   0   0   0    1       501.000         5.000      31.7200       0.1300\n"
    "#\n#  PCR file: nacl.pcr\n#  DAT file: pat2.dat\n#  HKL file: pat2_1.hkl\n"
    " Pattern# 1 Phase No: 1\n   2   0 20.0\n"
    "   1   1   1   0    1       900.000        10.000      27.3600       0.1210\n"
    "   2   0   0   0    1       502.000         5.000      31.7000       0.1310\n";

// Builds the distance file of two patterns, each with two tables of one distance. The pattern's
// number becomes the fourth decimal, 2.8201 and 3.9881 for the first and 2.8202 and 3.9882 for the
// second, so a plotted value tells which table and which pattern it came from.
std::string distances() {
  const auto line = [](const std::string& pair, const std::string& value, const std::string& translations) {
    std::string s = std::string(15, ' ') + "(" + pair + ")" + " " + value;
    // Pads the line so that the translations start at the same column whatever the value's length.
    // For 2.8201(1) the text so far has 15 + 15 + 1 + 9 = 40 characters and gets 7 blanks; a text
    // longer than 47 would be cut.
    s.resize(47, ' ');
    return s + translations + "\n";
  };
  std::string s = "# Sequential Tessaro: \n# Number of data files:     2\n";
  for (int j = 1; j <= 2; ++j) {
    const std::string d = std::to_string(j);
    s += "  PROGRAM VALSUM\n   Distances less than 3.5\n   -------\n";
    s += line("Na1     Cl1  ", "2.820" + d + "(1)", " 0    0    0");
    s += "   ==========\n   Distances less than 4.0\n   -------\n";
    s += line("Na1     Na1  ", "3.988" + d + "(2)", " 0    1    1");
    s += "   ==========\n";
  }
  return s;
}

TEST(CurvaneRunSession, SequentialListsStepFromTheToolbar) {
  const fs::path dir = scratch_session("seq_lists_session");
  write(dir / "pat_tsxseq.hkl", reflections);
  write(dir / "pat_1_seq.dis", distances());
  setenv("TESSARO", dir.c_str(), 1);
  using klvr_gui_test::Modal;
  gui::Image list_dialog, hkl_plot, dist_plot;
  bool hkl_hidden_before = false, dist_hidden_before = false;
  const int code =
      run_main({staged({{{},
                         [&] {
                           // Both stepping buttons must be hidden before a list has been plotted.
                           // The answer is kept in a local and checked after the session.
                           hkl_hidden_before = gui::toolbar_button_hidden(2013) && gui::toolbar_button_hidden(2014);
                           klvr_gui_test::on_next_modal([&](Modal& m) {
                             ASSERT_TRUE(m.is_file_dialog());
                             EXPECT_EQ(m.title(), "Select sequential hkl file");
                             m.choose_file((dir / "pat_tsxseq.hkl").string());
                             klvr_gui_test::on_next_modal([&](Modal& l) {
                               EXPECT_EQ(l.title(), "Select reflexion to plot:");
                               list_dialog = l.grab();
                               // The radio button decides which column of the reflection lines is
                               // plotted; Position takes the one with 27.3800 and 31.7200.
                               l.choose_radio(1027);  // Position
                               l.press("OK");
                             });
                           });
                           klvr_gui_test::click_toolbar(920);
                         }},
                        {[] { return curvane::TSXSEQ.selected_hkl == 1; },
                         [&] {
                           using namespace curvane;
                           EXPECT_EQ(TSXSEQ.selected_hkl, 1);
                           EXPECT_EQ(TSXSEQ.mode, "position");
                           // A row of Y is a data file of the sequence, so row 2 is pat2.dat,
                           // whose 1 1 1 line has 27.3600; the first file has 27.3800 there.
                           EXPECT_FLOAT_EQ(Y(2, Npat), 27.36f);
                           EXPECT_FALSE(gui::toolbar_button_hidden(2013) || gui::toolbar_button_hidden(2014))
                               << "the reflection-stepping buttons shown";
                           // Button 2014 steps forward, here from reflection 1 to 2, and the next
                           // step waits for that number.
                           klvr_gui_test::click_toolbar(2014);
                         }},
                        {[] { return curvane::TSXSEQ.selected_hkl == 2; },
                         [&] {
                           using namespace curvane;
                           EXPECT_EQ(TSXSEQ.selected_hkl, 2);
                           // Still the second file, now its 2 0 0 line, with position 31.7000.
                           EXPECT_FLOAT_EQ(Y(2, 1), 31.70f);
                           hkl_plot = gui::grab_window(0);
                           klvr_gui_test::click_toolbar(2014);  // past the last: nothing
                         }},
                        {{},
                         [&] {
                           // A click past the end changes nothing that could be waited for, so
                           // this step has an empty condition and checks that both the selection
                           // and the plotted value have stayed.
                           EXPECT_EQ(curvane::TSXSEQ.selected_hkl, 2);
                           EXPECT_FLOAT_EQ(curvane::Y(2, 1), 31.70f);
                         }},
                        {{},
                         [&] {
                           // Taken after the reflection list has been plotted, so it also shows
                           // that plotting reflections does not bring out the distance buttons.
                           dist_hidden_before = gui::toolbar_button_hidden(2018) && gui::toolbar_button_hidden(2019);
                           klvr_gui_test::on_next_modal([&](Modal& m) {
                             ASSERT_TRUE(m.is_file_dialog());
                             EXPECT_EQ(m.title(), "Select sequential dis file");
                             m.choose_file((dir / "pat_1_seq.dis").string());
                             klvr_gui_test::on_next_modal([&](Modal& l) {
                               EXPECT_EQ(l.title(), "Select calculated distance to plot:");
                               // OK without a choice takes the preset one, and the next step waits
                               // for distance 1 accordingly.
                               l.press("OK");
                             });
                           });
                           klvr_gui_test::click_toolbar(921);
                         }},
                        {[] { return curvane::SEQ_dis.selected_dist == 1; },
                         [&] {
                           using namespace curvane;
                           // The file has four distance lines, but the count is per pattern: one
                           // distance from each of its two tables.
                           EXPECT_EQ(SEQ_dis.nb_dist, 2);
                           EXPECT_FALSE(gui::toolbar_button_hidden(2018) || gui::toolbar_button_hidden(2019))
                               << "the distance-stepping buttons shown";
                           klvr_gui_test::click_toolbar(2019);
                         }},
                        {[] { return curvane::SEQ_dis.selected_dist == 2; },
                         [&] {
                           using namespace curvane;
                           EXPECT_EQ(SEQ_dis.selected_dist, 2);
                           // The value is read without its uncertainty, 3.9881(2) as 3.9881. The
                           // second pattern's 3.9882 is 1e-4 away, so a tolerance of 1e-5 still
                           // tells the two apart.
                           EXPECT_NEAR(Y(1, 1), 3.9881f, 1e-5f) << "the second table's distance";
                           dist_plot = gui::grab_window(0);
                         }},
                        {{}, [&] { quit_with_yes(); }}})});
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(hkl_hidden_before && dist_hidden_before) << "hidden until a list is plotted";
  gui::write_png(list_dialog, "hkl_list_dialog.png");
  gui::write_png(hkl_plot, "hkl_plot.png");
  gui::write_png(dist_plot, "dist_plot.png");
}

}  // namespace
