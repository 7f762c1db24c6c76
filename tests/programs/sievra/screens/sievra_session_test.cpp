// Sievra on the screen, as its user runs it: the README's line `sievra
// pbso4` in a copy of examples/sievra/, driven by the driver's hands only
// (Run, a typo in the cell, a second run, Exit); the start without an
// argument; Browse of a CIF and then of a SHELX file; Help; the built program as
// a child, up two seconds with a clean standard error.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/system.h"
#include "programs/sievra/screens/resources.h"
#include "programs/sievra/screens/sievra_screens.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
using namespace sievra::resources;
namespace mw = klvr_message_windows;

namespace {

class Sievra : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(KLVR_TEST_WORK_DIR);
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* n : {"pbso4.qzf", "pbso4.hkl"})
      fs::copy_file(klvr_test::source_path(std::string("examples/sievra/") + n), dir_ / n);
    fs::current_path(dir_);
    klvr_gui_test::start();
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) sievra::sievra_end();
    fs::current_path(base_);
  }
  bool start(std::vector<std::string> line) {
    rt::set_command_line(line);
    return sievra::sievra_start();
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!sievra::sievra_handle_next()) return false;
    return true;
  }
  bool press(int id) {
    form().press_button(id);
    return handle_pending();
  }
  // The next modal window is a box: its text, then its first button (OK,
  // or Yes of the stop box).
  static void answer(std::string* text) {
    klvr_gui_test::on_next_modal([text](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_message_box());
      *text = m.text();
      m.press(m.buttons().front());
    });
  }
  static void choose(const fs::path& path) {
    klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_file_dialog());
      if (QWidget* w = QApplication::activeModalWidget())
        if (auto* edit = w->findChild<QLineEdit*>("fileNameEdit")) {
          edit->clearFocus();
          edit->setText(QString::fromStdString(path.filename().string()));
        }
      m.choose_file(path.string());
    });
  }
  klvr_gui_test::Modal form() { return klvr_gui_test::loaded_dialog(102); }
  fs::path base_, dir_;
};

TEST_F(Sievra, TheReadmeSessionOnTheBundledExample) {
  ASSERT_TRUE(start({"sievra", "pbso4"}));
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.field_text(f_code), "pbso4");
  EXPECT_EQ(f.field_text(f_file), "pbso4.hkl");
  EXPECT_EQ(f.option(f_system), 2);
  EXPECT_TRUE(f.checked(f_centred));
  EXPECT_EQ(f.option(f_format), 1);
  EXPECT_FALSE(f.enabled(f_max_angle));
  EXPECT_TRUE(f.enabled(f_nsigma));
  EXPECT_EQ(f.field_text(f_cell), "  8.4820  5.3980  6.9590  90.000  90.000  90.000");

  ASSERT_TRUE(press(f_run));
  const std::string spg = klvr_test::read_file(dir_ / "pbso4.spg");
  EXPECT_NE(spg.find("        62                   P n m a               -P 2ac 2n            94"), std::string::npos) << spg;
  EXPECT_NE(spg.find(" => Title of the hkl file: PbSO4 from X-ray intensities"), std::string::npos);
  // The list shown in the information window, each line trimmed.
  ASSERT_TRUE(mw::info_window_open);
  const std::string shown = gui::text_contents(mw::info_window_handle);
  EXPECT_NE(shown.find("\n        62                   P n m a               -P 2ac 2n            94\n"),
            std::string::npos);
  EXPECT_EQ(shown.find("List of read reflections"), std::string::npos);  // the file's only

  // One window: the root window is the form, under the form's caption (no
  // second window of the same title behind it).
  int forms = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::Window && w->windowTitle().startsWith("Sievra")) ++forms;
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(gui::window_title(0), "Sievra Program");
  const gui::Image root = gui::grab_window(0);
  const gui::Image body = form().grab();
  ASSERT_GT(body.width, 200);
  EXPECT_EQ(root.width, body.width);
  EXPECT_EQ(root.height, body.height);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(body, "tests/programs/sievra/golden/dialog_pbso4.png", false), "");

  // A typo in the cell: the box, no run; the listing stays as it was.
  const auto before = fs::last_write_time(dir_ / "pbso4.spg");
  form().set_field_text(f_cell, "8.482 5.398 6.959 90 90");
  std::string text;
  answer(&text);
  ASSERT_TRUE(press(f_run));
  EXPECT_EQ(text, "Bad Cell Parameters!");
  EXPECT_EQ(fs::last_write_time(dir_ / "pbso4.spg"), before);

  // A second job: another code, centred lattices off.
  form().set_field_text(f_cell, "8.482 5.398 6.959 90 90 90");
  form().set_field_text(f_code, "second");
  form().set_check(f_centred, false);
  ASSERT_TRUE(press(f_run));
  const std::string second = klvr_test::read_file(dir_ / "second.spg");
  EXPECT_NE(second.find("Check centred cells?: N"), std::string::npos);
  EXPECT_NE(second.find("P n m a"), std::string::npos);

  EXPECT_FALSE(press(f_exit));
  const std::string closing = gui::text_contents(mw::info_window_handle);
  EXPECT_TRUE(closing.ends_with("\n\n Program finished OK!\n\n")) << closing.substr(closing.size() - 40);
}

TEST_F(Sievra, WithoutAnArgumentTheDialogShowsTheDefaults) {
  ASSERT_TRUE(start({"sievra"}));
  klvr_gui_test::Modal f = form();
  for (int id : {f_code, f_title, f_cell, f_file}) EXPECT_EQ(f.field_text(id), "") << id;
  EXPECT_EQ(f.option(f_system), 1);
  EXPECT_TRUE(f.checked(f_centred));
  EXPECT_EQ(f.option(f_format), 1);
  for (int id : powder_fields) EXPECT_FALSE(f.enabled(id)) << id;
  EXPECT_EQ(f.field_text(f_nsigma), "3.00");
  EXPECT_EQ(f.field_text(f_threshold), "3.00");

  // The powder entry of the format list swaps the enabled fields.
  f.choose_option(f_format, 4);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(form().enabled(f_dfwh));
  EXPECT_FALSE(form().enabled(f_nsigma));

  // A run without a reflection file is refused.
  form().set_field_text(f_cell, "5 5 5 90 90 90");
  std::string text;
  answer(&text);
  ASSERT_TRUE(press(f_run));
  EXPECT_EQ(text, "Please, Check your Input Information. Try again!");
}

TEST_F(Sievra, BrowseOfACifThenOfAShelxFile) {
  klvr_test::write_file(dir_ / "x.CIF",
                        "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P n m a'\n"
                        "_symmetry_cell_setting orthorhombic\n_diffrn_radiation_wavelength 0.71073\n");
  ASSERT_TRUE(start({"sievra"}));
  choose(dir_ / "x.CIF");
  ASSERT_TRUE(press(f_browse));
  EXPECT_EQ(form().option(f_format), 3);
  EXPECT_EQ(form().option(f_system), 2);
  EXPECT_EQ(form().field_text(f_code), "x");
  EXPECT_EQ(form().field_text(f_lambda), "0.71073");
  choose(dir_ / "pbso4.hkl");
  ASSERT_TRUE(press(f_browse));
  EXPECT_EQ(form().option(f_format), 1);
  EXPECT_EQ(form().field_text(f_code), "x");  // kept: the field was not blank
}

// Run on a reflection file with an unreadable line: the box names the file
// and the line and the program stays (the reading had stopped there, the
// run made on the 100 reflections before it); the CIF loop of the same
// reflections, blank-separated, is read (it gave none, and the program
// ended).
TEST_F(Sievra, AnUnreadableReflectionIsSaidAndACifLoopIsRead) {
  std::vector<std::string> lines = klvr_test::read_lines(dir_ / "pbso4.hkl");
  ASSERT_GT(lines.size(), 200u);
  std::string cif =
      "data_pbso4\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
      "_refln_F_squared_sigma\n";
  for (const std::string& l : lines) cif += l + "\n";
  klvr_test::write_file(dir_ / "loop.cif", cif);
  lines[100] = "   1   2   3  abc.de    1.00";
  std::string text_file;
  for (const std::string& l : lines) text_file += l + "\n";
  klvr_test::write_file(dir_ / "pbso4.hkl", text_file);
  ASSERT_TRUE(start({"sievra", "pbso4"}));
  std::string text;
  answer(&text);
  ASSERT_TRUE(press(f_run));
  EXPECT_EQ(text, "The reflection at line 101 of file pbso4.hkl cannot be read: 1   2   3  abc.de    1.00");
  EXPECT_TRUE(gui::started());

  choose(dir_ / "loop.cif");
  ASSERT_TRUE(press(f_browse));
  EXPECT_EQ(form().option(f_format), 3);
  form().set_field_text(f_code, "loop");
  ASSERT_TRUE(press(f_run));
  const std::string spg = klvr_test::read_file(dir_ / "loop.spg");
  EXPECT_NE(spg.find("        62                   P n m a               -P 2ac 2n            94"), std::string::npos)
      << spg;
}

// A keyword file without a SYST line: the warning names the system the
// program keeps, and the form shows it.
TEST_F(Sievra, AKeywordFileWithoutASystemSaysMonoclinicIsAssumed) {
  klvr_test::write_file(dir_ / "nosyst.qzf", "TITL no system\nCELL 8.482 5.398 6.959 90 90 90\n");
  std::string text;
  answer(&text);
  ASSERT_TRUE(start({"sievra", "nosyst"}));
  EXPECT_EQ(text, "No SYST line in nosyst.qzf: the crystal system Monoclinic is assumed");
  EXPECT_EQ(form().option(f_system), 1);
}

TEST_F(Sievra, AKeywordFileWithAnIllegalSystemEndsTheStart) {
  klvr_test::write_file(dir_ / "bad.qzf", "SYST X\n");
  std::string text;
  answer(&text);
  EXPECT_FALSE(start({"sievra", "bad"}));
  EXPECT_EQ(text, "Illegal crystal system: X");
}

// Help, the button at the foot of the form: the page the suite folder
// (TESSARO) holds, else the suite's page beside the programs, which the
// tests' folder has not: the box names it.
TEST_F(Sievra, HelpShowsItsPage) {
  ASSERT_TRUE(start({"sievra"}));
  unsetenv("TESSARO");
  std::string text;
  answer(&text);
  ASSERT_TRUE(press(gui::dialog_help));
  EXPECT_NE(text.find("share/tessaro/html/sievra.html"), std::string::npos) << text;
  const fs::path page = klvr_test::suite_with_help_page(dir_, "sievra.html");
  ASSERT_TRUE(press(gui::dialog_help));
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

TEST(SievraProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* n : {"pbso4.qzf", "pbso4.hkl"})
    fs::copy_file(klvr_test::source_path(std::string("examples/sievra/") + n), dir / n);
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(SIEVRA_EXE, dir, {"pbso4"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "sievra ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
