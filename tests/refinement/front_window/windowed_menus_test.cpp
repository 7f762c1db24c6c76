// The windowed program's command line, menus and last-directory file,
// driven offscreen with the runs recorded rather than made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/documents.h"
#include "refinement/front_window/resources.h"
#include "tests/refinement/front_window/windowed_fixture.h"
#include "tests/support/processes.h"

using klvr_gui_test::Modal;

namespace {

const char* const head_job0 = "Job file\n!Job Npr Nba\n   0   5   0\n";
const char* const head_npatt = "Pattern file\nNPATT 1 1\nW_PAT 1.0\n!Nph Dum\n   1   0\n";

TEST_F(WindowedProgram, CommandLineGivesCodeDataAndMode) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::string code, data, ext;
    int run_mode;
    std::string box;  // "" none, "data" the data-file dialog (cancelled), else an error box text
  };
  const std::vector<Case> cases = {
      {{"x"}, {{"x.pcr", head_job0}, {"x.dat", ""}}, "x", "x", ".dat", 0, ""},
      {{"x.PCR"}, {{"x.pcr", head_job0}, {"x.uxd", ""}}, "x", "x", ".uxd", 0, ""},
      // Only the four spellings are cut: x.pCr stays the code and its
      // control file is x.pCr.pcr, which is missing here.
      {{"x.pCr"}, {{"x.pcr", head_job0}}, "x.pCr", "", "", 0, "! Error opening the x.pCr.pcr file !"},
      {{"a b.pcr"}, {{"a b.pcr", head_job0}, {"a b1.int", ""}}, "a b", "a b", ".int", 0, ""},
      {{"\"a b.pcr\""}, {{"a b.pcr", head_job0}, {"a b.xrdml", ""}}, "a b", "a b", ".xrdml", 0, ""},
      // NPATT in the head: no data file is looked for, whatever follows.
      {{"y", "other.dat"}, {{"y.pcr", head_npatt}}, "y", "", "", 0, ""},
      {{"x", "other.dat"}, {{"x.pcr", head_job0}, {"other.dat", ""}, {"x.dat", ""}}, "x", "other", ".dat", 0, ""},
      // A missing second file falls back on the code, then on the dialog.
      {{"x", "missing.dat"}, {{"x.pcr", head_job0}, {"x.csv", ""}}, "x", "x", ".csv", 0, ""},
      {{"x", "missing.dat"}, {{"x.pcr", head_job0}}, "x", "", "", 0, "data"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const fs::path dir = home_ / ("case" + std::to_string(++k));
    fs::create_directories(dir);
    for (const auto& [name, content] : c.files) klvr_test::write_file(dir / name, content);
    runs_.clear();
    tessaro::run_identity = tessaro::Run_Identity{};
    tessaro::screen_state = tessaro::Screen_State{};
    record_runs();
    std::string box_text, box_title;
    if (c.box == "data") {
      klvr_gui_test::on_next_modal([&](Modal& m) {
        box_title = m.title();
        m.cancel();
      });
    } else if (!c.box.empty()) {
      klvr_gui_test::on_next_modal([&](Modal& m) {
        box_text = m.text();
        m.press("OK");
      });
      // The data file is then looked for by the code: none, the dialog.
      klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
    }
    ASSERT_TRUE(start(dir, c.args));
    klvr_gui_test::expect_all_handled();
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].code, c.code);
    EXPECT_EQ(runs_[0].data, c.data);
    EXPECT_EQ(runs_[0].ext, c.ext);
    EXPECT_EQ(runs_[0].run_mode, c.run_mode);
    EXPECT_TRUE(gui::menu_checked(tessaro::menu_normal));
    EXPECT_FALSE(gui::menu_checked(tessaro::menu_sequential));
    EXPECT_TRUE(tessaro::screen_state.job_loaded);
    if (c.box == "data") {
      EXPECT_EQ(box_title, "Select data file");
    } else if (!c.box.empty()) {
      EXPECT_EQ(box_text, c.box);
    }
    tessaro::windowed_end();
  }
}

TEST_F(WindowedProgram, SequentialFormsOfTheCommandLine) {
  klvr_test::write_file(home_ / "x.pcr", head_job0);
  for (int i = 1; i <= 2; ++i) klvr_test::write_file(home_ / ("pat" + std::to_string(i) + ".dat"), "");
  for (const std::string first : {"seq", "SEQ", "Cyc10", "cycle"}) {
    SCOPED_TRACE(first);
    runs_.clear();
    tessaro::screen_state = tessaro::Screen_State{};
    record_runs();
    ASSERT_TRUE(start(home_, {first, "x", "pat.dat", "1", "2"}));
    EXPECT_EQ(std::string(rt::trim(tessaro::screen_state.seq_command_line)), "x pat.dat 1 2");
    EXPECT_EQ(tessaro::screen_state.run_mode, 1);
    EXPECT_TRUE(gui::menu_checked(tessaro::menu_sequential));
    EXPECT_FALSE(gui::menu_checked(tessaro::menu_normal));
    ASSERT_EQ(runs_.size(), 2u);
    EXPECT_EQ(runs_[0].data, "pat1");
    EXPECT_EQ(runs_[1].data, "pat2");
    // Run repeats the series of the command line.
    klvr_gui_test::click_menu(tessaro::menu_run);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(runs_.size(), 4u);
    tessaro::windowed_end();
  }
}

TEST_F(WindowedProgram, LoadPicksTheControlAndDataFiles) {
  klvr_test::write_file(home_ / "x.pcr", "old\n");
  klvr_test::write_file(home_ / "x.new", head_job0);
  klvr_test::write_file(home_ / "x.dat", "");
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  std::vector<std::string> filters;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select input PCR file");
    filters = m.name_filters();
    m.choose_file((home_ / "x.new").string());
  });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].code, "x");
  EXPECT_EQ(runs_[0].data, "x");
  EXPECT_EQ(runs_[0].ext, ".dat");
  // The picked x.new has become the control file x.pcr.
  EXPECT_EQ(klvr_test::read_file(home_ / "x.pcr"), head_job0);
  EXPECT_EQ(klvr_test::read_file(home_ / "x.new"), head_job0);
  ASSERT_FALSE(filters.empty());
  EXPECT_NE(filters[0].find("*.new"), std::string::npos);

  // A cancelled dialog starts nothing.
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(runs_.size(), 1u);
}

TEST_F(WindowedProgram, LoadScansTheHead) {
  struct Case {
    std::string head;
    std::string data;  // expected data-file name ("" the data dialog, cancelled)
    std::string box;   // error box text, "" none
  };
  const std::vector<Case> cases = {
      {head_npatt, "j", ""},
      {"t\n!Job\n   2   5\n", "j", ""},
      {"t\n!Job\n  -3   5\n", "j", ""},
      // Job -2 asks for a data file like any other Job.
      {"t\n!Job\n  -2   5\n", "", ""},
      {"t\n!Job\nNpr 5\n", "", "! Error reading the j.pcr file !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    klvr_test::write_file(home_ / "j.pcr", c.head);
    runs_.clear();
    record_runs();
    tessaro::screen_state = tessaro::Screen_State{};
    ASSERT_TRUE(start(home_, {}));
    klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((home_ / "j.pcr").string()); });
    std::string box;
    if (!c.box.empty())
      klvr_gui_test::on_next_modal([&](Modal& m) {
        box = m.text();
        m.press("OK");
      });
    if (c.data.empty())
      klvr_gui_test::on_next_modal([](Modal& m) {
        EXPECT_EQ(m.title(), "Select data file");
        m.cancel();
      });
    klvr_gui_test::click_menu(tessaro::menu_load);
    ASSERT_TRUE(handle_pending());
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box, c.box);
    if (c.data.empty()) {
      EXPECT_TRUE(runs_.empty());  // the cancelled data dialog starts no run
    } else {
      ASSERT_EQ(runs_.size(), 1u);
      EXPECT_EQ(runs_[0].data, c.data);
    }
    tessaro::windowed_end();
  }
}

TEST_F(WindowedProgram, WindowSizeFromTheDimensionsFile) {
  struct Case {
    const char* dim;  // nullptr: no file
    int width;        // of the 800 x 800 offscreen screen
  };
  const Case cases[] = {
      {nullptr, 560},           {"MaxPOINT = 1000\n shorten = 0.5\n", 400}, {"shorten=0.9 ! larger\n", 720},
      {"shorten 0.5\n", 560},    // no "=": the default
      {"shorten = big\n", 560},  // no number: the default
      {"MaxREFLX = 10\n", 560},  // no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dim ? c.dim : "no file");
    fs::remove(home_ / "tessaro.dim");
    if (c.dim) klvr_test::write_file(home_ / "tessaro.dim", c.dim);
    ASSERT_TRUE(start(home_, {}));
    EXPECT_EQ(gui::window_width(0), c.width);
    EXPECT_EQ(gui::window_height(0), c.width);
    tessaro::windowed_end();
  }
}

TEST_F(WindowedProgram, ModeItemsSwitchTheChecks) {
  ASSERT_TRUE(start(home_, {}));
  EXPECT_TRUE(gui::menu_checked(tessaro::menu_normal));
  klvr_gui_test::click_menu(tessaro::menu_sequential);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(gui::menu_checked(tessaro::menu_sequential));
  EXPECT_FALSE(gui::menu_checked(tessaro::menu_normal));
  EXPECT_EQ(tessaro::screen_state.run_mode, 1);
  klvr_gui_test::click_menu(tessaro::menu_normal);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::menu_checked(tessaro::menu_sequential));
  EXPECT_TRUE(gui::menu_checked(tessaro::menu_normal));
  EXPECT_EQ(tessaro::screen_state.run_mode, 0);
}

TEST_F(WindowedProgram, RunBeforeLoadReportsTheMissingControlFile) {
  ASSERT_TRUE(start(home_, {}));
  std::string text;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    text = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(tessaro::menu_run);
  EXPECT_THROW(handle_pending(), rt::ProgramStopped);
  EXPECT_NE(text.find(".pcr"), std::string::npos) << text;
}

// Help, in the menu bar: the page the suite folder (TESSARO) holds, else
// the suite's page beside the programs, which the tests' folder has not:
// the box names it.
TEST_F(WindowedProgram, HelpShowsItsPage) {
  ASSERT_TRUE(start(home_, {}));
  unsetenv("TESSARO");
  std::string text;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    text = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(tessaro::menu_help);
  ASSERT_TRUE(handle_pending());
  EXPECT_NE(text.find("share/tessaro/html/wtessarun.html"), std::string::npos) << text;
  const fs::path page = klvr_test::suite_with_help_page(home_, "wtessarun.html");
  klvr_gui_test::click_menu(tessaro::menu_help);
  ASSERT_TRUE(handle_pending());
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

TEST_F(WindowedProgram, EndWritesTheLastDirectoryFile) {
  // Exit and the close request end alike; without arguments and without a
  // last-directory file the program starts with a blank folder and ends
  // writing two blank lines.
  for (const bool by_exit : {true, false}) {
    SCOPED_TRACE(by_exit ? "Exit" : "close request");
    fs::remove(home_ / ".tessaro_dir");
    tessaro::run_identity = tessaro::Run_Identity{};
    ASSERT_TRUE(start(home_, {}));
    EXPECT_TRUE(rt::trim(tessaro::run_identity.work_dir).empty());
    if (by_exit) klvr_gui_test::click_menu(tessaro::menu_exit);
    else
      klvr_gui_test::request_close();
    EXPECT_FALSE(handle_pending());
    tessaro::windowed_end();
    EXPECT_EQ(klvr_test::read_file(home_ / ".tessaro_dir"), "\n\n");
  }
  // The next start without arguments begins in the folder of the file.
  const fs::path sub = home_ / "jobs";
  fs::create_directories(sub);
  klvr_test::write_file(home_ / ".tessaro_dir", sub.string() + "\nnacl\n");
  ASSERT_TRUE(start(home_, {}));
  EXPECT_EQ(std::string(rt::trim(tessaro::run_identity.work_dir)), sub.string() + "/");
  EXPECT_EQ(fs::current_path(), sub);
}

TEST_F(WindowedProgram, CloseRequestDuringARunEndsTheProgramAfterIt) {
  klvr_test::write_file(home_ / "x.pcr", head_job0);
  klvr_test::write_file(home_ / "x.dat", "");
  bool ran = false;
  tessaro::set_window_run([&](std::int32_t, std::optional<std::int32_t>) {
    klvr_gui_test::request_close();
    gui::pump_display(true);
    ran = true;
  });
  ASSERT_TRUE(start(home_, {"x"}));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(handle_pending());
  tessaro::windowed_end();
  EXPECT_EQ(klvr_test::read_file(home_ / ".tessaro_dir"), home_.string() + "/\nx\n");
}

TEST_F(WindowedProgram, EditPcrNeedsAJobAndReportsAMissingEditor) {
  klvr_test::write_file(home_ / "x.pcr", head_job0);
  klvr_test::write_file(home_ / "x.dat", "");
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", home_.c_str(), 1);  // no dossel there
  ASSERT_TRUE(start(home_, {}));
  const std::string before = pane();
  klvr_gui_test::click_menu(tessaro::menu_edit_pcr);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(pane(), before);
  record_runs();
  klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((home_ / "x.pcr").string()); });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::click_menu(tessaro::menu_edit_pcr);
  ASSERT_TRUE(handle_pending());
  setenv("PATH", old_path.c_str(), 1);
  // Neither beside this program nor in PATH: both places named.
  EXPECT_NE(pane().find(" => The program dossel was found neither beside"), std::string::npos) << pane();
  EXPECT_NE(pane().find("nor in PATH (" + home_.string() + ")"), std::string::npos) << pane();
}

}  // namespace

namespace {

// Edit PCR starts the editor in the folder of the job on the file's name
// (the editor opens its argument's name in its current folder), and the
// editor's process, once ended, does not stay behind as a zombie.
TEST_F(WindowedProgram, EditPcrStartsTheEditorOnTheFileItOpensAndReapsIt) {
  const fs::path sub = home_ / "sub";
  fs::create_directories(sub);
  klvr_test::write_file(sub / "x.pcr", head_job0);
  const fs::path bin = home_ / "bin";
  fs::create_directories(bin);
  const fs::path seen = home_ / "seen.txt";
  klvr_test::write_file(bin / "dossel", "#!/bin/sh\nprintf '%s %s\\n' \"$PWD\" \"$1\" >> '" + seen.string() + "'\n");
  fs::permissions(bin / "dossel", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  // The sequential dialog takes a code with its folder.
  klvr_gui_test::click_menu(tessaro::menu_sequential);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_field_text(tessaro::dialog101::pcr_code, "sub/x");
    m.set_field_text(tessaro::dialog101::data_code, "pat");
    m.set_spin(tessaro::dialog101::first, 1);
    m.set_spin(tessaro::dialog101::last, 1);
    m.press("OK");
  });
  // No data files of the series are there: it stops at once, its job
  // loaded all the same.
  klvr_gui_test::on_next_modal([&](Modal& m) { m.press("OK"); });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  ASSERT_TRUE(tessaro::screen_state.job_loaded);
  klvr_gui_test::click_menu(tessaro::menu_edit_pcr);
  ASSERT_TRUE(handle_pending());
  setenv("PATH", old_path.c_str(), 1);
  for (int i = 0; i < 500 && klvr_test::read_file(seen).empty(); ++i) ::usleep(10000);
  EXPECT_EQ(klvr_test::read_file(seen), sub.string() + " x.pcr\n");
  EXPECT_EQ(fs::current_path(), home_);
  int zombies = 1;
  for (int i = 0; i < 500 && (zombies = klvr_test::zombie_children()) != 0; ++i) ::usleep(10000);
  EXPECT_EQ(zombies, 0);
}

}  // namespace
