// The reading notice, the settings window, the guides in windows and in
// the editor, the About box and the system-applications dialog on the
// screen.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "curvane/model/dialogs/guides.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneGuideWindowsScreen : public PlotScreenTest {
 protected:
  std::string said;
  void SetUp() override {
    PlotScreenTest::SetUp();
    shell_hooks.box = [this](std::string_view text, std::string_view, int style) {
      said = text;
      return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
    };
    run_Curvane_by_command_line = false;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(CurvaneGuideWindowsScreen, OneNoticeReadThenProcess) {
  close_reading_data_box();  // never opened: nothing
  EXPECT_EQ(reading_data_box, 0);
  create_reading_data_box("read");
  const int first = reading_data_box;
  ASSERT_NE(first, 0);
  create_reading_data_box("process");
  run_for(20);
  ASSERT_NE(reading_data_box, 0);
  EXPECT_FALSE(panelo::window_exists(first));
  auto shown = [](const char* title) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) ++n;
    return n;
  };
  EXPECT_EQ(shown("process:"), 1);
  EXPECT_EQ(shown("read:"), 0);
  close_reading_data_box();
  EXPECT_EQ(reading_data_box, 0);
  run_Curvane_by_command_line = true;
  create_reading_data_box("read");
  EXPECT_EQ(reading_data_box, 0);
}

TEST_F(CurvaneGuideWindowsScreen, SettingsWindowOpenedTwiceIsOne) {
  curvane_file_setup = (scratch / "missing.set").string();
  curvane_set();
  EXPECT_EQ(said, missing_settings_text);
  EXPECT_EQ(gui::window_title(settings_window - 1), "Curvane settings:");
  std::ofstream((scratch / "curvane.set").string()) << "[DIMENSIONS OF ARRAYS]\n";
  curvane_file_setup = (scratch / "curvane.set").string();
  const int before = settings_window;
  curvane_set();
  EXPECT_FALSE(panelo::window_exists(before));
  curvane_set();
  EXPECT_TRUE(panelo::window_exists(settings_window));
  EXPECT_EQ(gui::window_title(settings_window - 1), "Curvane.set: " + curvane_file_setup);
}

TEST_F(CurvaneGuideWindowsScreen, GuidesFromTheDocsFolder) {
  fs::create_directories(scratch / "cvq" / "docs");
  std::ofstream((scratch / "cvq" / "docs" / "curvane.ins").string()) << "intro\n 4.1 Peaks\n text\n 4.4 Next\n";
  curvane_path_name = (scratch / "cvq").string() + "/";
  curvane_ins_text("4.1 Peaks", "4.4");
  ASSERT_NE(Curvane_ins_window, 0);
  EXPECT_TRUE(panelo::window_exists(Curvane_ins_window));
  // A guide that is missing leaves no window and says so.
  treor_ins_affichage();
  EXPECT_EQ(treor_ins_window, 0);
  EXPECT_EQ(said, (scratch / "cvq" / "docs" / "treor.ins").string() + " does not exist ");
  std::ofstream((scratch / "cvq" / "docs" / "dicvol.ins").string()) << "DICVOL\n";
  windic_ins_affichage();
  EXPECT_TRUE(panelo::window_exists(dicvol_ins_window));
  curvane_path_name = "";
  cellmult_ins_affichage();  // a blank folder: nothing
  EXPECT_EQ(cellmult_ins_window, 0);
}

TEST_F(CurvaneGuideWindowsScreen, TheEditorStartsOnTheGuide) {
  // A stand-in editor first on PATH records its arguments.
  const fs::path bin = scratch / "bin";
  fs::create_directories(bin);
  const fs::path record = scratch / "arguments.txt";
  {
    std::ofstream script((bin / "recording_editor").string());
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\n";
  }
  fs::permissions(bin / "recording_editor", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  fs::create_directories(scratch / "cvq" / "docs");
  std::ofstream((scratch / "cvq" / "docs" / "curvane.new").string()) << "news\n";
  curvane_path_name = (scratch / "cvq").string();
  my_editor = "recording_editor";
  num_edit = 1;
  version(1) = "W";
  edit_user_guide("curvane.new");
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(read(record), (scratch / "cvq" / "docs" / "curvane.new").string() + "\n");
  // A guide the folder has not: the suite's text of it (here the index's),
  // which the tests' folder has not beside it either; the box names it.
  said.clear();
  edit_user_guide("no_such.inf");
  EXPECT_TRUE(said.ends_with("share/tessaro/html/index.md does not exist")) << said;
}

// A console editor (vi, as EDITOR names it from a desktop) opens in a
// terminal window, the file one argument of its own; an editor that cannot
// start is said in a box naming it, and Curvane goes on. A console editor
// that is not installed is said so before any terminal starts (which
// would only say it in its own window), named by EDITOR, by a path or by
// a console row of the program table.
TEST_F(CurvaneGuideWindowsScreen, AConsoleEditorOpensInATerminalAndAMissingOneIsSaid) {
  const fs::path bin = scratch / "terminal_bin";
  fs::create_directories(bin);
  const fs::path record = scratch / "terminal_arguments.txt";
  fs::remove(record);
  for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
    std::ofstream script((bin / terminal).string());
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".part' && mv '" << record.string()
           << ".part' '" << record.string() << "'\n";
    script.close();
    fs::permissions(bin / terminal, fs::perms::owner_all);
  }
  // vi itself stands in the same folder (a machine may have none).
  std::ofstream((bin / "vi").string()) << "#!/bin/sh\n";
  fs::permissions(bin / "vi", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  fs::create_directories(scratch / "cvq" / "docs");
  const fs::path guide = scratch / "cvq" / "docs" / "curvane.new";
  std::ofstream(guide.string()) << "news\n";
  curvane_path_name = (scratch / "cvq").string();
  num_edit = 1;
  version(1) = "Windows version";  // the default row: the editor from EDITOR
  my_editor = "vi";
  said.clear();
  edit_user_guide("curvane.new");
  for (int k = 0; k < 100 && !fs::exists(record); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(said, "");
  EXPECT_EQ(read(record), "-e\nvi\n" + guide.string() + "\n");

  // Not installed: no terminal started, the box naming the editor.
  const struct {
    const char* editor;
    const char* kind;
  } missing[] = {{"no_such_dir/nano", "Windows version"}, {"/nonexistent/vi", "Windows version"},
                 {"no_such_console_editor", "DOS version"}};
  for (const auto& m : missing) {
    SCOPED_TRACE(m.editor);
    fs::remove(record);
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    my_editor = m.editor;
    version(1) = m.kind;
    said.clear();
    edit_user_guide("curvane.new");
    for (int k = 0; k < 20 && !fs::exists(record); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(said, std::string("! The editor \"") + m.editor +
                        "\" is not installed: install it, or name another editor (VISUAL, EDITOR or curvane.set) !");
    EXPECT_FALSE(fs::exists(record)) << "no terminal started";
  }
  version(1) = "Windows version";

  my_editor = "/nonexistent/myeditor";
  edit_user_guide("curvane.new");
  EXPECT_NE(said.find("\"/nonexistent/myeditor\" cannot be started"), std::string::npos) << said;
  // The model's start of the same editor: the file one argument, no shell.
  const Program_Start start = editor_start("my \"guide\" file.txt");
  EXPECT_EQ(start.program, "/nonexistent/myeditor");
  EXPECT_EQ(start.args, std::vector<std::string>{"my \"guide\" file.txt"});
}

TEST_F(CurvaneGuideWindowsScreen, ApplicationsCancelKeepsAllOkWritesTheKeys) {
  my_editor = "gedit";
  system_browser = "\"/usr/bin/firefox\"";
  system_CIF_viewer = "vesta";
  curvane_file_setup = (scratch / "curvane.set").string();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Define system applications:");
    EXPECT_EQ(m.field_text(item(4)), "\"/usr/bin/firefox\"");
    m.set_field_text(item(1), "kate");
    m.set_field_text(item(4), "/usr/bin/chromium");
    m.press_button(2);
  });
  define_applications_command();
  EXPECT_EQ(my_editor, "gedit");
  EXPECT_EQ(system_browser, "\"/usr/bin/firefox\"");
  EXPECT_FALSE(fs::exists(curvane_file_setup));

  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(item(4), "/usr/bin/chromium");
    m.set_field_text(item(19), "");
    m.press_button(1);
  });
  define_applications_command();
  EXPECT_EQ(system_browser, "/usr/bin/chromium");
  EXPECT_EQ(system_CIF_viewer, "");
  ASSERT_TRUE(fs::exists(curvane_file_setup));
  // Read back by Python's configparser over the section.
  const fs::path out = scratch / "keys.txt";
  const std::string command =
      "/usr/bin/python3 -c \"import configparser,sys\n"
      "t=open(sys.argv[1],encoding='latin-1').read()\n"
      "s=t[t.index('[SYSTEM APPLICATIONS]'):].split('\\n\\n')[0]\n"
      "c=configparser.ConfigParser(); c.read_string(s)\n"
      "a=c['SYSTEM APPLICATIONS']\n"
      "open(sys.argv[2],'w').write(a['Browser']+'|'+a['CIFviewer']+'|')\" '" +
      curvane_file_setup + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(read(out), "/usr/bin/chromium||");
}

TEST_F(CurvaneGuideWindowsScreen, AboutNamesTheProject) {
  text_about_curvane_box();
  EXPECT_NE(said.find("Curvane"), std::string::npos);
  EXPECT_NE(said.find("Tessaro suite"), std::string::npos);
}

}  // namespace
