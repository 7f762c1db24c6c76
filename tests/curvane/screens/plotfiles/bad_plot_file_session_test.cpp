// A plot file its reader refuses, as the user meets it: given on the
// command line (`curvane bad.pgf`), then opened in that session by File >
// open .Pgf file. Both routes say the same message, naming the file and
// the line, or why the file cannot be read; the start screen stays without
// a plot. The files: a count a frame cannot show on line 2, a file whose
// END OF FILE line is gone, a file of mode 000 and a folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

struct Session {
  int code = -1;
  std::vector<std::string> boxes;  // the texts of the boxes, in order
  int patterns = -1;               // the patterns loaded once the window is up
};

// `curvane <file>` in a fresh folder where make(dir) has put the file; then,
// with `menu`, File > open .Pgf file on the same file; then the quit
// question, answered Yes. Every window the session shows is served by one
// hand: the open dialog takes the file, a box (its text kept) OK.
Session command_line_then_menu(const std::string& name, const char* file, bool menu,
                               const std::function<void(const fs::path&)>& make) {
  const fs::path dir = scratch_session(name);
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  make(dir);
  curvane::install_plot_hooks();
  curvane::install_plotfile_hooks();
  rt::set_command_line({"curvane", file});
  panelo::reset_windows();  // the window layer as a new process has it
  Session s;
  // Awaited: the command line's box, (the dialog and its box,) the question.
  for (int k = 0; k < (menu ? 4 : 2); ++k)
    klvr_gui_test::on_next_modal([&s, dir, file](klvr_gui_test::Modal& m) {
      if (m.is_file_dialog()) return m.choose_file((dir / file).string());
      if (m.text() == "Do you really want to quit Curvane?") return m.press("Yes");
      s.boxes.push_back(m.text());
      m.press("OK");
    });
  std::vector<std::function<void()>> steps{[&s] { s.patterns = curvane::Npat; }};
  if (menu) steps.push_back([] { klvr_gui_test::click_menu(112); });
  steps.push_back([] { klvr_gui_test::request_close(); });
  s.code = run_main(steps);
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  klvr_gui_test::expect_all_handled();
  return s;
}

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
    const Session s = command_line_then_menu(std::string("bad_plot_file_") + c.file, c.file, true,
                                             [&c](const fs::path& dir) { write(dir / c.file, c.text); });
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.boxes, (std::vector<std::string>{c.message, c.message})) << "from the command line, then the menu";
    EXPECT_EQ(s.patterns, 0) << "no plot from the refused file";
  }
}

// A plot file that is there but cannot be read: a file of mode 000 (given
// on the command line, then opened by File > open .Pgf file), and a folder
// named dir.pgf (on the command line: the open dialog goes into a folder).
// Each route names the file and the reason. Run as the superuser, who
// reads a file of mode 000 all the same, the locked file is left out.
TEST(CurvaneBadPlotFile, AFileThatCannotBeReadIsNamedWithTheReason) {
  struct Case {
    const char* file;
    bool folder;
    std::string message;
  };
  const Case cases[] = {
      {"locked.pgf", false, "! Error reading the locked.pgf file: permission denied !"},
      {"dir.pgf", true, "! Error reading the dir.pgf file: it is a folder !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.folder && ::geteuid() == 0) continue;
    fs::path made;
    const Session s =
        command_line_then_menu(std::string("unreadable_plot_file_") + c.file, c.file, !c.folder, [&](const fs::path& dir) {
          made = dir / c.file;
          if (c.folder) {
            fs::create_directories(made);
          } else {
            write(made, "Y SCALE: LINEAR\nPATTERN\nNUMBER OF POINTS: 1\nDATA: X Y\n 1.0 10.0\nEND OF FILE\n");
            fs::permissions(made, fs::perms::none);
          }
        });
    if (!c.folder) fs::permissions(made, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.boxes, std::vector<std::string>(c.folder ? 1 : 2, c.message)) << "from the command line, then the menu";
    EXPECT_EQ(s.patterns, 0) << "no plot";
  }
}

}  // namespace

namespace {

// A named pipe typed into File > Open pattern file: the open dialog says
// it is no plain file, naming it, and comes again (Cancel there leaves the
// start screen as it was), without waiting for a writer.
TEST(CurvaneBadPlotFile, APipeChosenAsAPatternFileIsSaidByName) {
  const fs::path dir = scratch_session("pipe_pattern_file");
  fs::create_directories(dir / "program");
  setenv("CURVANE", (dir / "program").c_str(), 1);
  setenv("TESSARO", (dir / "program").c_str(), 1);
  ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
  curvane::install_plot_hooks();
  rt::set_command_line({"curvane"});
  panelo::reset_windows();
  std::vector<std::string> boxes;
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 m.choose_radio(1028);
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal(
                                   [&](klvr_gui_test::Modal& m) { m.choose_file((dir / "pipe.dat").string()); });
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                                 boxes.push_back(m.text());
                                 m.press("OK");
                               });
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                                 EXPECT_TRUE(m.is_file_dialog()) << m.text();
                                 m.cancel();
                               });
                               klvr_gui_test::click_menu(101);
                             },
                             [] { quit_with_yes(); }});
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("pipe.dat"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("is not a plain file"), std::string::npos) << boxes[0];
  EXPECT_EQ(curvane::Npat, 0);
}

}  // namespace
