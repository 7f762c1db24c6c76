// The Tools and Help menus' outside programs as their user runs them:
// the settings name tessarun as a console user program of the refinement
// kind, a lister, an editor, a browser and a file kind, all stand-ins
// recording their arguments and folder except tessarun, which refines
// nacl.pcr; its profile is then plotted. A cancelled argument dialog runs
// nothing; the help file's page goes to the desktop's viewer; the settings
// file in the editor ends the session by the quit question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "platform/gui/documents.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

// A stand-in program: one line "folder|arguments" appended to the record.
void stand_in(const fs::path& program, const fs::path& record) {
  write(program, "#!/bin/sh\necho \"$(pwd)|$*\" >> \"" + record.string() + "\"\n");
  fs::permissions(program, fs::perms::owner_all);
}

std::string recorded(const fs::path& record) {
  return fs::exists(record) ? klvr_test::read_file(record) : std::string();
}

TEST(CurvaneUserProgramsSession, ToolsAndHelpPrograms) {
  const fs::path dir = scratch_session("user_programs_session");
  // The settings and the help page in CURVANE's folder, the data in its
  // own: the file dialogs move the current folder.
  const fs::path home = dir / "curvane", work = dir / "nacl", bin = dir / "bin", record = dir / "record.txt";
  fs::create_directories(work);
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), work / f);
  for (const char* p : {"lister", "editor", "browser"}) stand_in(bin / p, record);
  write(home / "curvane.set",
        "[RUN PROGRAMS]\n"
        "EDIT = " + (bin / "editor").string() + " ! the editor ! W\n"
        "REFINE = \"" + std::string(TESSARUN_PROGRAM) + "\" ! Tessaro console run ! D (1)\n"
        "LISTER = " + (bin / "lister").string() + " ! List a file ! W\n"
        "\n"
        "[SYSTEM APPLICATIONS]\n"
        "Browser = " + (bin / "browser").string() + "\n"
        "\n"
        "[WEB SITES]\n"
        "Crystals = https://example.org/crystals ! crystal site\n"
        "\n"
        "[EDIT FILES]\n"
        "!    extension                            type\n"
        "     *.sum         !Summary files\n"
        "\n");
  write(home / "curvane.html", "<html><body>Curvane</body></html>\n");
  setenv("CURVANE", home.c_str(), 1);
  gui::record_documents(true);
  const auto choose = [](const fs::path& file, const std::string& title) {
    klvr_gui_test::on_next_modal([=](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      EXPECT_EQ(m.title(), title);
      m.choose_file(file.string());
    });
  };
  const int code = run_main(
      {[&] {
         choose(work / "nacl.pcr", "Select argument 1 for \"" + std::string(TESSARUN_PROGRAM) + "\"");
         klvr_gui_test::click_menu(930);
       },
       [&] {
         // The refinement ran in the data folder and its profile is shown.
         EXPECT_TRUE(fs::exists(work / "nacl.prf"));
         EXPECT_EQ(curvane::current_file_name, (work / "nacl.prf").string());
         EXPECT_EQ(curvane::Num_file_format, 101);
         EXPECT_GE(curvane::Npat, 1);
         // A cancelled argument dialog: the console program does not run.
         fs::remove(work / "nacl.prf");
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.cancel(); });
         klvr_gui_test::click_menu(930);
       },
       [&] {
         EXPECT_FALSE(fs::exists(work / "nacl.prf"));
         klvr_gui_test::click_menu(931);
       },
       [&] {
         choose(work / "notes.sum", "Select a file to edit");
         klvr_gui_test::click_menu(910);
       },
       [&] {
         klvr_gui_test::click_menu(1133);
         klvr_gui_test::click_menu(1125);
       },
       [&] {
         const std::string lines = recorded(record);
         // The lister started in the data folder.
         EXPECT_NE(lines.find(work.string() + "|\n"), std::string::npos) << lines;
         EXPECT_NE(lines.find("|" + (work / "notes.sum").string() + "\n"), std::string::npos) << lines;
         EXPECT_NE(lines.find("|https://example.org/crystals\n"), std::string::npos) << lines;
         EXPECT_EQ(gui::recorded_documents(), std::vector<std::string>{(home / "curvane.html").string()});
         // The settings file in the editor, the restart message, then the
         // quit question ends the program.
         klvr_gui_test::on_next_modal([=](klvr_gui_test::Modal& m) {
           EXPECT_EQ(m.text(), " Restart Curvane to take into account changes in the " + (home / "curvane.set").string());
           m.press("OK");
           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& q) { q.press("Yes"); });
         });
         klvr_gui_test::click_menu(914);
       }},
      600);
  gui::record_documents(false);
  unsetenv("CURVANE");
  EXPECT_EQ(code, 0);
  EXPECT_NE(recorded(record).find("|" + (home / "curvane.set").string() + "\n"), std::string::npos)
      << recorded(record);
  klvr_gui_test::expect_all_handled();
}

// Every Help item's file when no viewer takes it: the desktop's opener (a
// stand-in failing as xdg-open does without a viewer) is really run, and
// the same box names the file and the opener for the help file, the PDF
// and HTML documents, and the guides and news in ASCII, which go to the
// editor of the settings, here the desktop's opener (neither VISUAL nor
// EDITOR set). The guides once failed without a box.
TEST(CurvaneUserProgramsSession, EveryHelpItemThatNoViewerTakesIsSaid) {
  const fs::path dir = scratch_session("help_without_viewer");
  const fs::path home = dir / "curvane", suite = dir / "suite", bin = dir / "bin";
  struct Item {
    int id;
    fs::path file;
  };
  const Item items[] = {{1125, home / "curvane.html"},
                        {1102, suite / "docs" / "curvane.pdf"},
                        {1118, suite / "docs" / "curvane_news.htm"},
                        {1101, home / "docs" / "curvane.ins"},
                        {1103, suite / "docs" / "tessaro.ins"},
                        {1108, home / "docs" / "dicvol.ins"},
                        {1109, home / "docs" / "treor.ins"},
                        {1110, home / "docs" / "ito.ins"},
                        {1111, home / "docs" / "Cellmult.inf"},
                        {1113, home / "docs" / "Normode.inf"},
                        {1115, home / "docs" / "Reduxa.inf"},
                        {1117, home / "docs" / "curvane.new"},
                        {1119, home / "docs" / "tessarun.inf"}};
  for (const Item& item : items) write(item.file, "a page of help\n");
  write(bin / "xdg-open", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  setenv("CURVANE", home.c_str(), 1);
  setenv("TESSARO", suite.c_str(), 1);
  std::vector<std::pair<std::string, std::string>> editors;
  for (const char* name : {"VISUAL", "EDITOR"})
    if (const char* v = std::getenv(name)) editors.emplace_back(name, v);
  unsetenv("VISUAL");
  unsetenv("EDITOR");
  // Each box (its caption and text kept) OK, then the quit question Yes.
  std::vector<std::string> boxes;
  for (std::size_t k = 0; k <= std::size(items); ++k)
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      if (m.text() == "Do you really want to quit Curvane?") return m.press("Yes");
      boxes.push_back(m.title() + " " + m.text());
      m.press("OK");
    });
  std::vector<std::function<void()>> steps;
  for (const Item& item : items) steps.push_back([id = item.id] { klvr_gui_test::click_menu(id); });
  steps.push_back([] { klvr_gui_test::request_close(); });
  const int code = run_main(steps);
  setenv("PATH", path.c_str(), 1);
  unsetenv("CURVANE");
  unsetenv("TESSARO");
  for (const auto& [name, value] : editors) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(code, 0);
  std::vector<std::string> expected;
  for (const Item& item : items)
    expected.push_back("Curvane message: " + item.file.string() +
                       " cannot be opened: xdg-open found no viewer for it (status 3)");
  EXPECT_EQ(boxes, expected);
  klvr_gui_test::expect_all_handled();
}

}  // namespace
