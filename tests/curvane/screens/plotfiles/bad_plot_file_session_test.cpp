// A plot file its reader refuses, as the user meets it: given on the
// command line (`curvane bad.pgf`), then opened in that session by File >
// open .Pgf file. Both routes say the same message, naming the file and
// the line; the start screen stays without a plot. The files: a count a
// frame cannot show on line 2, and a file whose END OF FILE line is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

TEST(CurvaneBadPlotFile, TheCommandLineSaysWhatTheOpenDialogSays) {
  const std::string one_pattern = "PATTERN\nNUMBER OF POINTS: 2\nDATA: X Y\n 1.0 10.0\n 2.0 20.0\n";
  struct Case {
    const char* file;
    std::string text, message;
  };
  const Case cases[] = {
      {"bad.pgf", "Y SCALE: LINEAR\nX AND Y GRADUATIONS:  -4  4\n" + one_pattern + "END OF FILE\n",
       "! Error reading the bad.pgf file: line 2 line !"},
      {"unended.PGF", "Y SCALE: LINEAR\n" + one_pattern, "! Error reading the unended.PGF file: line 7 (END OF FILE) line !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path dir = scratch_session(std::string("bad_plot_file_") + c.file);
    fs::create_directories(dir / "program");
    setenv("CURVANE", (dir / "program").c_str(), 1);
    setenv("TESSARO", (dir / "program").c_str(), 1);
    write(dir / c.file, c.text);
    curvane::install_plot_hooks();
    curvane::install_plotfile_hooks();
    rt::set_command_line({"curvane", c.file});
    panelo::reset_windows();  // the window layer as a new process has it
    // Every window the session shows, by one hand: the open dialog takes
    // the file, the quit question Yes, a box (its text kept) OK. Four are
    // awaited: the command line's box, the dialog, its box, the question.
    std::vector<std::string> boxes;
    for (int k = 0; k < 4; ++k)
      klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
        if (m.is_file_dialog()) return m.choose_file((dir / c.file).string());
        if (m.text() == "Do you really want to quit Curvane?") return m.press("Yes");
        boxes.push_back(m.text());
        m.press("OK");
      });
    int patterns = -1;
    const int code = run_main({[&] {
                                 patterns = curvane::Npat;
                                 klvr_gui_test::click_menu(112);
                               },
                               [&] { klvr_gui_test::request_close(); }});
    unsetenv("CURVANE");
    unsetenv("TESSARO");
    EXPECT_EQ(code, 0);
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(boxes, (std::vector<std::string>{c.message, c.message})) << "from the command line, then the menu";
    EXPECT_EQ(patterns, 0) << "no plot from the refused file";
  }
}

}  // namespace
