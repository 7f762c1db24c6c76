// The model through the File commands: the signed Nba and the doubled
// propagation vectors, bad files, cancelled dialogs, edits after a first
// Save, changes made by another program, and the command line.
#include <chrono>
#include <fstream>

#include "refinement/state/phase_state.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;

std::string replace_line(const std::string& text, int line, const std::string& by) {
  std::vector<std::string> lines = klvr_test::split_lines(text);
  lines[static_cast<std::size_t>(line - 1)] = by;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string nacl_text() { return klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")); }

// A folder with the NaCl job under another text of its control file.
fs::path job(const fs::path& dir, const std::string& name, const std::string& text) {
  fs::create_directories(dir);
  klvr_test::write_file(dir / (name + ".pcr"), text);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), dir / "nacl.dat",
                fs::copy_options::overwrite_existing);
  return dir / (name + ".pcr");
}

std::string field(const std::string& line, int k) {  // k-th blank-separated field, from 1
  std::istringstream in(line);
  std::string f;
  for (int i = 0; i < k; ++i) in >> f;
  return f;
}

TEST_F(Dossel, EntriesFollowTheModel) {
  job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_));
  for (int id : model_entries) EXPECT_FALSE(gui::command_enabled(id)) << id;
  EXPECT_FALSE(gui::command_enabled(cmd_user_defined));
  EXPECT_EQ(gui::status_text(1), " ");
  command(cmd_new);
  for (int id : model_entries)
    if (id != cmd_view_pcr && id != cmd_view_out) {
      EXPECT_TRUE(gui::command_enabled(id)) << id;
    }
  EXPECT_EQ(gui::status_text(2), "Profiles:  0");
  EXPECT_EQ(gui::status_text(3), "Phases:  0");
  // Close of a model never saved asks for a name; Cancel closes unwritten.
  cancel_dialog();
  command(cmd_close);
  for (int id : model_entries) EXPECT_FALSE(gui::command_enabled(id)) << id;
  choose(home_ / "nacl.pcr");
  command(cmd_open);
  EXPECT_TRUE(gui::command_enabled(cmd_save));
  EXPECT_EQ(gui::status_text(1), (home_ / "nacl").string());
  EXPECT_EQ(gui::status_text(2), "Profiles:  1");
  // Only the run files on disk: the control file and the data file.
  EXPECT_TRUE(gui::command_enabled(cmd_view_pcr));
  EXPECT_TRUE(gui::command_enabled(cmd_view_dat));
  EXPECT_FALSE(gui::command_enabled(cmd_view_irf));
}

TEST_F(Dossel, StartedWithAControlFile) {
  job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_, {"nacl.pcr"}));
  EXPECT_EQ(model_code(), "nacl");
  EXPECT_TRUE(gui::command_enabled(cmd_save));
  EXPECT_EQ(tessaro::run_dimensions.npatt, 1);
}

TEST_F(Dossel, SignedNbaAndMinusKSurviveOpenAndSave) {
  // Nba -2 in the Job line of the NaCl file, its Fourier window in place
  // of the polynomial's two lines.
  std::string nacl = nacl_text();
  nacl = replace_line(nacl, 7, "   0   5  -2   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1");
  nacl = replace_line(nacl, 34, "  10.000");
  nacl = replace_line(nacl, 35, "!");
  job(home_ / "nba", "nacl", nacl);
  // Nvk -1 in a magnetic phase.
  const fs::path mag_src = klvr_test::source_path("tests/refinement/control_file/corpus/magnetic_jbt1_cw.pcr");
  std::string mag = klvr_test::read_file(mag_src);
  mag = replace_line(mag, 33, "   2   0   0 0.0 0.0 1.0   1  -1   0   0   0          0.000  -1   7   0");
  fs::create_directories(home_ / "nvk");
  klvr_test::write_file(home_ / "nvk" / "mag.pcr", mag);
  ASSERT_TRUE(start(home_));

  choose(home_ / "nba" / "nacl.pcr");
  command(cmd_open);
  EXPECT_EQ(tessaro::pattern_control.nba(1), -2);
  choose(home_ / "nba" / "saved.pcr");
  command(cmd_save_as);
  EXPECT_EQ(field(klvr_test::read_lines(home_ / "nba" / "saved.pcr")[6], 3), "-2");
  EXPECT_EQ(tessaro::pattern_control.nba(1), -2);
  command(cmd_save);
  EXPECT_EQ(field(klvr_test::read_lines(home_ / "nba" / "saved.pcr")[6], 3), "-2");

  choose(home_ / "nvk" / "mag.pcr");
  command(cmd_open);
  ASSERT_EQ(tessaro::phase_control.pm_k(1), 'Y');
  EXPECT_EQ(tessaro::phase_control.nvk(1), 2);
  choose(home_ / "nvk" / "saved.pcr");
  command(cmd_save_as);
  EXPECT_EQ(field(klvr_test::read_lines(home_ / "nvk" / "saved.pcr")[32], 13), "-1");
  EXPECT_EQ(tessaro::phase_control.nvk(1), 2);
  command(cmd_save);
  EXPECT_EQ(field(klvr_test::read_lines(home_ / "nvk" / "saved.pcr")[32], 13), "-1");
  EXPECT_EQ(tessaro::phase_control.nvk(1), 2);
}

TEST_F(Dossel, BrokenLinesGiveTheReadersMessageAndWriteNothing) {
  struct Case {
    int line;
    const char* text;
    const char* names;  // the message names this line
  };
  const Case cases[] = {
      {7, "   0   5   x   1   0   0   0   0   0   0   0   0   0   0", "line:      7"},
      {13, "   0   y   0   0   0   0", "line:     13"},
      {18, " 1.540560 abc", "line:     18"},
      {21, " 15  0.10  1.00  ?", "line:     21"},
  };
  ASSERT_TRUE(start(home_));
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path dir = home_ / ("case" + std::to_string(++k));
    const fs::path file = job(dir, "bad", replace_line(nacl_text(), c.line, c.text));
    const std::string before = klvr_test::read_file(file);
    std::string text;
    choose(file);
    answer(&text, "OK");
    command(cmd_open);
    EXPECT_NE(text.find("bad.pcr"), std::string::npos) << text;
    EXPECT_NE(text.find(c.names), std::string::npos) << text;
    EXPECT_EQ(klvr_test::read_file(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
  }
  // A missing file.
  std::string text;
  tessaro::run_identity.file_code = rt::ftext(512, (home_ / "missing").string());
  answer(&text, "OK");
  load_control_file();
  EXPECT_EQ(text, "The required input file wasn't found");
  EXPECT_EQ(model_code(), "");
}

TEST_F(Dossel, EditsAfterTheFirstSaveAreSavedByClose) {
  const fs::path file = job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_, {"nacl"}));
  command(cmd_save);
  // What a dialog's OK does: a store into the model.
  tessaro::run_control.ncy = 7;
  mark_modified();
  command(cmd_close);
  EXPECT_EQ(field(klvr_test::read_lines(file)[20], 1), "7");
}

TEST_F(Dossel, CancelledSaveAsWritesNothing) {
  const fs::path file = job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_, {"nacl"}));
  const auto old_time = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, old_time);
  const std::string before = klvr_test::read_file(file);
  cancel_dialog();
  command(cmd_save_as);
  EXPECT_EQ(klvr_test::read_file(file), before);
  EXPECT_EQ(fs::last_write_time(file), old_time);
}

TEST_F(Dossel, NewAndOpenAskBeforeEditsAreLost) {
  const fs::path file = job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_, {"nacl"}));
  mark_modified();
  answer(nullptr, "Cancel");
  command(cmd_new);
  EXPECT_EQ(model_code(), "nacl");
  tessaro::run_control.ncy = 9;
  answer(nullptr, "Yes");
  command(cmd_new);
  EXPECT_EQ(model_code(), "");
  EXPECT_EQ(field(klvr_test::read_lines(file)[20], 1), "9");
}

TEST_F(Dossel, ChangesByAnotherProgramAskOnce) {
  const fs::path file = job(home_, "nacl", nacl_text());
  ASSERT_TRUE(start(home_, {"nacl"}));
  const auto base = fs::last_write_time(file);
  struct Case {
    const char* name;
    std::chrono::seconds shift;
    std::string text;
    bool asks;
  };
  const std::string text = nacl_text();
  const Case cases[] = {
      {"newer", std::chrono::seconds(5), text, true},
      {"older", std::chrono::seconds(-5), text, false},
      {"same second, new size", std::chrono::seconds(0), text + "\n", true},
      {"same second, same size", std::chrono::seconds(0), text, false},
      {"empty file", std::chrono::seconds(5), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    klvr_test::write_file(file, text);
    fs::last_write_time(file, base);
    session.file_record = file_information(file.string());
    klvr_test::write_file(file, c.text);
    fs::last_write_time(file, base + c.shift);
    std::string asked;
    if (c.asks) answer(&asked, "No");
    check_external_change();
    if (c.asks) {
      EXPECT_EQ(asked, "The PCR File was modified by external program\r\nRe-load PCR File?");
    }
    // Recorded: the same change is not reported again.
    check_external_change();
  }
  // Yes reloads, after any event.
  klvr_test::write_file(file, text);
  fs::last_write_time(file, base);
  session.file_record = file_information(file.string());
  klvr_test::write_file(file, replace_line(text, 21, " 12  0.10  1.00  1.00  1.00  1.00"));
  fs::last_write_time(file, base + std::chrono::seconds(5));
  answer(nullptr, "Yes");
  gui::post_message(gui::Message{gui::msg_mouse_down, 0, 1});
  handle_pending();
  EXPECT_EQ(tessaro::run_control.ncy, 12);
}

}  // namespace

namespace {

// The file rewritten by another program (a run of the refinement program)
// while the model holds edits: the question says that a re-load loses them
// and offers Save As, the re-load, or keeping the edited model; Escape
// keeps it. Each answer is asked once.
TEST_F(Dossel, AnOutsideChangeAfterAnEditOffersSaveAsReloadOrKeep) {
  struct Case {
    const char* button;  // nullptr: Escape
    int model_ncy;       // the model's cycles afterwards
    bool saved_aside;    // the edited model went into other.pcr
  };
  const std::string text = nacl_text();
  const std::string rewritten = replace_line(text, 21, " 10  0.10  1.00  1.00  1.00  1.00");
  for (const Case& c : {Case{"Keep the Edited Model", 12, false}, Case{nullptr, 12, false},
                        Case{"Re-load PCR File", 10, false}, Case{"Save As...", 12, true}}) {
    SCOPED_TRACE(c.button ? c.button : "Escape");
    const fs::path file = job(home_, "nacl", text);
    fs::remove(home_ / "other.pcr");
    ASSERT_TRUE(start(home_, {"nacl"}));
    const auto base = fs::last_write_time(file);
    tessaro::run_control.ncy = 12;
    mark_modified();
    klvr_test::write_file(file, rewritten);
    fs::last_write_time(file, base + std::chrono::seconds(5));
    std::string asked;
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      asked = m.text();
      EXPECT_EQ(m.buttons(), (std::vector<std::string>{"Save As...", "Re-load PCR File", "Keep the Edited Model"}));
      if (c.button) m.press(c.button);
      else
        m.cancel();
    });
    if (c.saved_aside) choose(home_ / "other.pcr");
    check_external_change();
    EXPECT_EQ(asked,
              "The PCR File was modified by external program\r\nThe model holds edits that are not saved: re-loading "
              "the file loses them.\r\nSave the edited model under another name, re-load the file, or keep the "
              "edited model?");
    EXPECT_EQ(tessaro::run_control.ncy, c.model_ncy);
    EXPECT_EQ(fs::exists(home_ / "other.pcr"), c.saved_aside);
    if (c.saved_aside) EXPECT_EQ(field(klvr_test::read_lines(home_ / "other.pcr")[20], 1), "12");
    EXPECT_EQ(klvr_test::read_file(file), rewritten) << "the rewritten file stays as it is";
    check_external_change();  // recorded: asked once
    dossel::dossel_end();
  }
}

// The control file saved by the editor's own Editor > PCR is no outside
// change: the file just written becomes the model when the model holds no
// edits, the edited model is kept or saved as the user says, and the check
// after it asks nothing.
TEST_F(Dossel, TheEditorsOwnSaveOfTheFileIsNoOutsideChange) {
  const std::string text = nacl_text();
  // An editor that sets the cycles to 20 (the editor the settings name).
  const fs::path editor = home_ / "editor.sh";
  klvr_test::write_file(editor, "#!/bin/sh\nsleep 1\nsed -i '21s/^ 15 / 20 /' \"$1\"\n");
  fs::permissions(editor, fs::perms::owner_all);
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "model edited" : "model as read");
    job(home_, "nacl", text);
    ASSERT_TRUE(start(home_, {"nacl"}));
    session.editor = editor.string();
    if (edited) {
      tessaro::run_control.ncy = 12;
      mark_modified();
    }
    std::string asked;
    if (edited)
      klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
        asked = m.text();
        m.press("Keep the Edited Model");
      });
    view_run_file("pcr");
    EXPECT_EQ(field(klvr_test::read_lines(home_ / "nacl.pcr")[20], 1), "20");
    EXPECT_EQ(tessaro::run_control.ncy, edited ? 12 : 20);
    if (edited) {
      EXPECT_EQ(asked.substr(0, asked.find('\r')), "The PCR File was changed in the editor");
    }
    check_external_change();  // nothing asked
    dossel::dossel_end();
  }
}

}  // namespace
