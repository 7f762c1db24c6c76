// The commands that start other programs, on the real menu of a started
// Curvix: every program row with the program table pointing at a stand-in
// script that records its arguments, its working folder and whether Curvix
// waited for it, in folders with and without blanks; the help documents
// and web pages; the sequential refinement's argument line; the runs after
// a peak export; and the text editor, the system's or the internal window
// beside the plot. No outside program is ever run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/screens/main/curvix_main.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/files/io_files_peaks.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/run/win_programs.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace ids = crv::menu_ids;
using klvr_gui_test::Modal;

namespace {

// What a stand-in recorded: its program path and arguments, its folder,
// and whether it had ended when the command returned.
struct Start {
  std::vector<std::string> words;
  std::string folder;
  bool waited = false;
  bool operator==(const Start&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Start& s) {
  for (const auto& w : s.words) o << "[" << w << "]";
  return o << " in " << s.folder << (s.waited ? " waited" : " not waited");
}

class OutsidePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    log_ = home_ / "log";
    fs::create_directories(log_);
    setenv("STANDIN_LOG", log_.c_str(), 1);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    bin_ = home_ / "bin";
    for (const char* name : {"stand_in", "dicvol06", "ito15", "treor90", "wavect"}) stand_in(bin_ / name);
    setenv("PATH", (bin_.string() + ":/usr/bin:/bin").c_str(), 1);
    klvr_gui_test::start();
    rt::throw_on_stop();
    ASSERT_TRUE(curvix_test::save_preferences());
    klvr_test::write_file("nacl.xys",
                          klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.xys").string()));
    rt::set_command_line({"curvix", "nacl.xys"});
    ASSERT_TRUE(crv::curvix_start());
    ASSERT_TRUE(handle_pending());
    work_ = fs::current_path();
    const std::string s = (bin_ / "stand_in").string();
    // The prefix's program found in PATH (the setting holds 30 characters).
    rt::assign(crv::terminalprefix, "stand_in -e");
    for (std::string* setting : {&crv::editorprog, &crv::browserprog, &crv::pdfviewerprog, &crv::explorerprog,
                                 &crv::terminalprog})
      rt::assign(*setting, s);
    crv::useinternaleditor = false;
    use_suite(home_ / "suite");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    setenv("PATH", old_path_.c_str(), 1);
    fs::current_path(old_dir_);
  }
  // A script that records $0, its arguments and its folder, then ends a
  // moment later.
  static void stand_in(const fs::path& p) {
    fs::create_directories(p.parent_path());
    klvr_test::write_file(p,
                          "#!/bin/sh\n{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd; } "
                          "> \"$STANDIN_LOG/args.tmp\"\nmv \"$STANDIN_LOG/args.tmp\" \"$STANDIN_LOG/args.txt\"\n"
                          "sleep 0.4\necho ended > \"$STANDIN_LOG/ended.txt\"\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  // The suite folder, with a stand-in in every slot of the program table.
  void use_suite(const fs::path& suite) {
    suite_ = suite;
    rt::assign(crv::suitedir, suite.string());
    for (int k = 1; k <= crv::n_program_slots; ++k) stand_in(suite / std::string(rt::trim(crv::programtable(k))));
  }
  static bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!crv::curvix_handle(gui::poll_message())) return false;
    return true;
  }
  // Runs the command and reads what the stand-in recorded (nothing: no
  // words); waits for the stand-in's end before going on.
  Start run(int id) {
    fs::remove_all(log_);
    fs::create_directories(log_);
    gui::post_message(gui::Message{gui::msg_menu, 0, id});
    EXPECT_TRUE(handle_pending());
    return recorded();
  }
  Start recorded() {
    Start s;
    s.waited = fs::exists(log_ / "ended.txt");
    for (int i = 0; i < 100 && !fs::exists(log_ / "args.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!fs::exists(log_ / "args.txt")) return s;
    auto lines = klvr_test::split_lines(klvr_test::read_file(log_ / "args.txt"));
    if (!lines.empty()) {
      s.folder = lines.back();
      lines.pop_back();
    }
    s.words = lines;
    for (int i = 0; i < 100 && !fs::exists(log_ / "ended.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return s;
  }
  static void choose_next(const fs::path& file) {
    klvr_gui_test::on_next_modal([file](Modal& m) {
      ASSERT_TRUE(m.is_file_dialog()) << m.title();
      m.choose_file(file.string());
    });
  }
  fs::path home_, old_dir_, log_, bin_, suite_, work_;
  std::string old_path_;
};

TEST_F(OutsidePrograms, ProgramRowsWithAndWithoutBlanks) {
  for (const std::string folder : {"plain", "with blank"}) {
    SCOPED_TRACE(folder);
    fs::current_path(work_);
    use_suite(home_ / (folder + " suite"));
    const fs::path d = home_ / folder;
    fs::create_directories(d / "sub");
    for (const char* f : {"y2o3.pcr", "y2o3.qzf", "y2o31.qvx", "run.dic", "run.inp", "run.sat"})
      klvr_test::write_file(d / f, f);
    klvr_test::write_file(d / "sub" / "run.ito", "ito input\n");
    rt::assign(crv::lastrefinementfile, (d / "y2o3.pcr").string());
    const std::string s = (bin_ / "stand_in").string();
    const auto in = [this](const char* slot) { return (suite_ / slot).string(); };
    struct Case {
      int id;
      fs::path chosen;  // the file of the row's file dialog
      std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {ids::run_dossel, {}, {in("dossel"), (d / "y2o3.pcr").string()}},
        {ids::run_gvalsum, {}, {in("gvalsum"), (d / "y2o3.qzf").string()}},
        {ids::run_gdensel, {}, {in("gdensel")}},  // no y2o3.inp: no file
        {ids::run_vistel, {}, {in("vistel"), (d / "y2o31.qvx").string()}},
        {ids::run_normode, {}, {in("gnormode")}},
        {ids::run_dicvol, d / "run.dic", {in("dicvol06"), (d / "run.dic").string()}},
        {ids::run_treor, d / "run.inp", {in("treor90"), (d / "run.inp").string()}},
        {ids::run_ito, d / "sub" / "run.ito", {in("ito15"), "ito_inp.dat"}},
        {ids::run_wavect, d / "run.sat", {s, "-e", in("wavect"), (d / "run.sat").string()}},
        {ids::run_fetcha, d / "run.inp", {s, "-e", in("Fetcha"), "-fil", (d / "run.inp").string()}},
        {ids::cmd_window, {}, {s}},
        {ids::explorer, {}, {s}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      if (!c.chosen.empty()) choose_next(c.chosen);
      const std::string here = c.chosen.empty() ? fs::current_path().string() : c.chosen.parent_path().string();
      EXPECT_EQ(run(c.id), (Start{c.words, here, false}));
    }
    // Run Ito copied the chosen file into the working folder.
    EXPECT_EQ(klvr_test::read_file(d / "sub" / "ito_inp.dat"), "ito input\n");
    // Without the control file, or with one that has no companion, the
    // front ends start on no file.
    rt::assign(crv::lastrefinementfile, "");
    EXPECT_EQ(run(ids::run_gvalsum).words, std::vector<std::string>{in("gvalsum")});
    rt::assign(crv::lastrefinementfile, (d / "other.pcr").string());
    EXPECT_EQ(run(ids::run_vistel).words, std::vector<std::string>{in("vistel")});
  }
}

TEST_F(OutsidePrograms, CancelAndMissingProgramsEndQuietly) {
  const int before = klvr_gui_test::modals_handled();
  for (int id : {ids::run_dicvol, ids::run_treor, ids::run_ito, ids::run_wavect, ids::run_fetcha}) {
    klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
    EXPECT_TRUE(run(id).words.empty()) << id;
  }
  EXPECT_FALSE(fs::exists(work_ / "ito_inp.dat"));
  // No program where the table points: nothing starts, nothing is said.
  use_suite(home_ / "empty suite");
  fs::remove_all(suite_);
  for (int id : {ids::run_dossel, ids::run_normode}) EXPECT_TRUE(run(id).words.empty()) << id;
  rt::assign(crv::explorerprog, "");
  EXPECT_TRUE(run(ids::explorer).words.empty());
  EXPECT_EQ(klvr_gui_test::modals_handled(), before + 5);
}

TEST_F(OutsidePrograms, HelpDocumentsAndWebPages) {
  crv::useinternaleditor = true;  // the text documents still go to the editor program
  // The suite has no web site: its items are greyed and start nothing.
  for (int id : {ids::web_site, ids::download_curvix, ids::download_suite}) {
    EXPECT_FALSE(gui::command_enabled(id)) << id;
    EXPECT_TRUE(run(id).words.empty()) << id;
  }
  // With addresses (as a site's own build would set), they go to the browser.
  rt::assign(crv::progwebsite, "https://example.org/curvix");
  rt::assign(crv::progdownloadpage, "https://example.org/download");
  const std::string docs = (suite_ / "docs").string() + "/";
  struct Case {
    int id;
    std::string* viewer;
    std::string argument;
  };
  const std::vector<Case> cases = {
      {ids::guide_ascii, &crv::editorprog, docs + "tessaro.ins"},
      {ids::guide_pdf, &crv::pdfviewerprog, docs + "Tessaro_Manual.pdf"},
      {ids::guide_html, &crv::browserprog, docs + "tsx_frame.htm"},
      {ids::vistel_guide, &crv::pdfviewerprog, docs + "Manual_Vistel.pdf"},
      {ids::news, &crv::editorprog, docs + "curvix_news.txt"},
      {ids::tsxnews_editor, &crv::editorprog, docs + "tessarun.inf"},
      {ids::tsxnews_html, &crv::browserprog, docs + "Tessaro_News.htm"},
      {ids::web_site, &crv::browserprog, std::string(rt::trim(crv::progwebsite))},
      {ids::download_curvix, &crv::browserprog, std::string(rt::trim(crv::progdownloadpage))},
      {ids::download_suite, &crv::browserprog, std::string(rt::trim(crv::progdownloadpage))},
  };
  // The suite folder's own documents are opened where they are.
  fs::create_directories(suite_ / "docs");
  for (const Case& c : cases)
    if (c.argument.starts_with(docs)) klvr_test::write_file(c.argument, "x\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each viewer setting its own stand-in, to tell which was used.
    const fs::path viewer = bin_ / ("viewer_" + std::to_string(c.id));
    stand_in(viewer);
    const std::string saved = *c.viewer;
    rt::assign(*c.viewer, viewer.string());
    EXPECT_EQ(run(c.id), (Start{{viewer.string(), c.argument}, fs::current_path().string(), false}));
    rt::assign(*c.viewer, saved);
  }
  EXPECT_FALSE(gui::window_exists(crv::editorwindow));
  // A viewer setting that names nothing, or a viewer that is not
  // installed, starts nothing and says so, naming the document.
  for (const char* setting : {"", "no-such-viewer --page"}) {
    SCOPED_TRACE(setting);
    rt::assign(crv::pdfviewerprog, setting);
    std::string box;
    klvr_gui_test::on_next_modal([&box](Modal& m) {
      box = m.text();
      m.press("OK");
    });
    EXPECT_TRUE(run(ids::guide_pdf).words.empty());
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box.rfind(docs + "Tessaro_Manual.pdf cannot be opened: ", 0), 0u) << box;
    EXPECT_NE(box.find(std::string(setting).empty() ? "the preferences name no program" : "no-such-viewer"),
              std::string::npos)
        << box;
  }
  rt::assign(crv::progwebsite, "");
  rt::assign(crv::progdownloadpage, "");
}

TEST_F(OutsidePrograms, SequentialRefinementWaitsOnItsArgumentLine) {
  std::string reply = "";
  crv::seqrefinement_config = [&reply](std::string& runfile, bool& error, std::string& message) {
    runfile = "job one.pcr -n 3";
    error = !reply.empty();
    message = reply;
  };
  const auto sequential = [this] {
    fs::remove_all(log_);
    fs::create_directories(log_);
    crv::run_sequential_refinement();
    return recorded();
  };
  EXPECT_EQ(sequential(), (Start{{(suite_ / "wtessarun").string(), "job", "one.pcr", "-n", "3"},
                                 fs::current_path().string(), true}));
  const int before = klvr_gui_test::modals_handled();
  reply = "Cancelled";
  EXPECT_TRUE(sequential().words.empty());
  EXPECT_EQ(klvr_gui_test::modals_handled(), before);
  reply = "Wrong number of patterns";
  std::string shown;
  klvr_gui_test::on_next_modal([&shown](Modal& m) {
    shown = m.text();
    m.press("OK");
  });
  EXPECT_TRUE(sequential().words.empty());
  EXPECT_EQ(shown, reply);
  crv::seqrefinement_config = nullptr;
}

TEST_F(OutsidePrograms, RunsAfterAPeakExport) {
  crv::numpeaks = 3;
  for (std::size_t k = 0; k < 3; ++k) {
    crv::peak_x[k] = 10.0f + float(k);
    crv::peak_intensity[k] = 100.0f;
    crv::peak_background[k] = 5.0f;
  }
  const fs::path out = home_ / "out dir";
  fs::create_directories(out);
  struct Case {
    int id;
    const char* file;
    const char* question;
    std::vector<std::string> words;
    bool waited;
  };
  const std::string s = (bin_ / "stand_in").string();
  const std::vector<Case> cases = {
      {ids::peaks_dicvol, "a.dic", "Do you want to run DICVOL06?", {(bin_ / "dicvol06").string(), (out / "a.dic").string()},
       true},
      {ids::peaks_ito, "a.ito", "Do you want to run ITO15?", {(bin_ / "ito15").string(), "ito_inp.dat"}, true},
      {ids::peaks_treor, "a.inp", "Do you want to run TREOR90?", {(bin_ / "treor90").string(), (out / "a.inp").string()},
       true},
      {ids::peaks_wavect, "a.sat", "Do you want to run Wavect?", {s, "-e", "wavect", (out / "a.sat").string()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* answer : {"No", "Yes"}) {
      klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
      choose_next(out / c.file);
      if (fs::exists(out / c.file)) klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
      std::string asked;
      klvr_gui_test::on_next_modal([&asked, answer](Modal& m) {
        asked = m.text() + "|" + m.icon() + "|" + m.default_button();
        m.press(answer);
      });
      const Start st = run(c.id);
      EXPECT_EQ(asked, std::string(c.question) + "|question|No");
      if (std::string_view(answer) == "No") {
        EXPECT_TRUE(st.words.empty());
      } else {
        EXPECT_EQ(st, (Start{c.words, out.string(), c.waited}));
      }
    }
  }
  EXPECT_EQ(klvr_test::read_file(out / "ito_inp.dat"), klvr_test::read_file(out / "a.ito"));
  // A failed export shows its message and offers no run.
  fs::create_symlink("/dev/full", out / "full.dic");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
  choose_next(out / "full.dic");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
  std::string shown;
  klvr_gui_test::on_next_modal([&shown](Modal& m) {
    shown = m.text();
    m.press("OK");
  });
  EXPECT_TRUE(run(ids::peaks_dicvol).words.empty());
  EXPECT_EQ(shown, "Unable to write peaks data file!");
}

// The editor program, then the internal editor window beside the plot.
TEST_F(OutsidePrograms, TextEditor) {
  const fs::path pcr = home_ / "my job.pcr";
  klvr_test::write_file(pcr, "COMM a control file\n! line two\n");
  rt::assign(crv::lastrefinementfile, pcr.string());
  const std::string s = (bin_ / "stand_in").string();
  EXPECT_EQ(run(ids::edit_pcr), (Start{{s, pcr.string()}, fs::current_path().string(), false}));
  EXPECT_EQ(run(ids::text_editor), (Start{{s}, fs::current_path().string(), false}));

  crv::useinternaleditor = true;
  EXPECT_TRUE(run(ids::edit_pcr).words.empty());
  const int editor = crv::editorwindow;
  ASSERT_TRUE(gui::window_exists(editor));
  EXPECT_EQ(gui::window_title(editor), "Curvane text editor");
  EXPECT_EQ(gui::window_width(editor), 600);
  EXPECT_EQ(gui::text_contents(editor), klvr_test::read_file(pcr));
  // The plot still answers the mouse.
  klvr_gui_test::mouse(crv::main_window.pane, gui::msg_mouse_down, 300, 200);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(crv::main_window.dragging);
  klvr_gui_test::mouse(crv::main_window.pane, gui::msg_mouse_up, 300, 200);
  ASSERT_TRUE(handle_pending());
  // Save writes the text back; Close closes the window.
  QWidget* w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "text_editor_window" && t->isVisible()) w = t;
  ASSERT_NE(w, nullptr);
  w->findChild<QPlainTextEdit*>("text")->setPlainText("COMM edited\n");
  auto* box = w->findChild<QDialogButtonBox*>();
  box->button(QDialogButtonBox::Save)->click();
  EXPECT_EQ(klvr_test::read_file(pcr), "COMM edited\n");
  box->button(QDialogButtonBox::Close)->click();
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::window_exists(editor));

  // An empty editor: its Save asks for a name; the close box closes it.
  EXPECT_TRUE(run(ids::text_editor).words.empty());
  const int empty = crv::editorwindow;
  ASSERT_TRUE(gui::window_exists(empty));
  EXPECT_EQ(gui::text_contents(empty), "");
  w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "text_editor_window" && t->isVisible()) w = t;
  ASSERT_NE(w, nullptr);
  w->findChild<QPlainTextEdit*>("text")->setPlainText("new text\n");
  choose_next(home_ / "new.txt");
  w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
  EXPECT_EQ(klvr_test::read_file(home_ / "new.txt"), "new text\n");
  // A second editor beside the first: each closes by its own close box.
  EXPECT_TRUE(run(ids::edit_pcr).words.empty());
  const int second = crv::editorwindow;
  EXPECT_NE(second, empty);
  EXPECT_EQ(gui::text_contents(second), "COMM edited\n");
  klvr_gui_test::close_window(empty);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::window_exists(empty));
  EXPECT_TRUE(gui::window_exists(second));
  klvr_gui_test::close_window(second);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(gui::window_exists(second));
}

}  // namespace
