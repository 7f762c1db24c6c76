// Simudif's window driven offscreen as its user drives it: the start with
// the form disabled, Open, Pattern Calculation (the pattern file read back
// by the library, the listing, curvix started on the pattern), View
// Results, Save and reopen, New, Close, each dialog cancelled, a typo in
// the form, files that do not read, a missing viewer, and Exit.
#include "tests/programs/simudif/screens/simudif_fixture.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>

#include "library/patterns/pattern_files.h"
#include "platform/gui/documents.h"
#include "platform/runtime/ftext.h"

namespace {

TEST_F(Simudif, StartsWithTheFormAndItsCommandsDisabled) {
  EXPECT_EQ(gui::window_title(0), "Powder Pattern Calculator");
  for (int id : {cmd_close, cmd_save, cmd_save_as, cmd_print, cmd_calculate}) EXPECT_FALSE(gui::command_enabled(id)) << id;
  for (int id : {cmd_new, cmd_open, cmd_template, cmd_results, cmd_exit}) EXPECT_TRUE(gui::command_enabled(id)) << id;
  klvr_gui_test::Modal f = form();
  for (int id : {f_title, f_group, f_lambda, f_atoms, f_random}) EXPECT_FALSE(f.enabled(id)) << id;
  // View Results with nothing calculated: the information box on ".powder".
  std::string text, title;
  answer(&text, &title);
  ASSERT_TRUE(command(cmd_results));
  EXPECT_EQ(text, "The file .powder does not exist!");
  EXPECT_EQ(title, "Information Message");
}

// The form is the window's body: one window, the form below its menu bar
// and toolbar, no second window of the form's own.
TEST_F(Simudif, TheFormStandsInTheWindowsBodyBelowItsMenuBar) {
  QMainWindow* main = nullptr;
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowType() != Qt::Window) continue;
    ++windows;
    if (auto* m = qobject_cast<QMainWindow*>(w)) main = m;
  }
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(windows, 1);
  QWidget* body = main->centralWidget();
  ASSERT_NE(qobject_cast<QDialog*>(body), nullptr) << "the form is the body";
  ASSERT_NE(main->menuBar(), nullptr);
  const QRect bar(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
  const QRect form(body->mapToGlobal(QPoint(0, 0)), body->size());
  EXPECT_FALSE(form.intersects(bar));
  EXPECT_GE(form.top(), bar.bottom());
}

TEST_F(Simudif, OpenCalculateViewAndSave) {
  open_example();
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.field_text(f_title), "NaCl, Cu K-alpha1 X-ray powder pattern");
  EXPECT_EQ(f.field_text(f_group), "F m -3 m");
  EXPECT_EQ(f.radio(f_xrays), 1);
  EXPECT_EQ(f.cell_text(f_atoms, 1, 2), "Cl1");
  EXPECT_EQ(f.field_text(f_output), "nacl_simfa.dat");
  EXPECT_TRUE(f.enabled(f_atoms));
  EXPECT_FALSE(f.enabled(f_random));
  EXPECT_TRUE(gui::command_enabled(cmd_calculate));

  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
  klvr_pattern_files::Diffraction_Pattern pat;
  klvr_pattern_files::read_pattern_file("nacl_simfa.dat", pat, "FREE");
  ASSERT_FALSE(klvr_pattern_files::err_pattern_files) << klvr_pattern_files::err_pattern_files_mess;
  EXPECT_EQ(pat.npts, 5001);
  EXPECT_NE(klvr_test::read_file("nacl.powder").find("LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)"),
            std::string::npos);

  std::string shown, title;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    title = m.title();
    if (QWidget* w = QApplication::activeModalWidget())
      if (auto* t = w->findChild<QPlainTextEdit*>("text")) shown = t->toPlainText().toStdString();
    m.press("Close");
  });
  ASSERT_TRUE(command(cmd_results));
  EXPECT_EQ(title, "Simfa Text Editor");
  EXPECT_NE(shown.find(" => CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN"), std::string::npos);

  // Save with the code of the file: nacl.qzf again, with the edited
  // wavelength; reopened, the form shows it.
  f.set_field_text(f_lambda, "1.2345");
  ASSERT_TRUE(command(cmd_save));
  EXPECT_NE(klvr_test::read_file("nacl.qzf").find("Lambda      1.23450"), std::string::npos);
  ASSERT_TRUE(command(cmd_new));
  EXPECT_EQ(form().field_text(f_title), "");
  EXPECT_FALSE(form().enabled(f_atoms));
  open_example();
  EXPECT_EQ(form().field_text(f_lambda), "1.23450");
  ASSERT_TRUE(command(cmd_close));  // saves, then empties and disables the form
  EXPECT_FALSE(gui::command_enabled(cmd_calculate));
  EXPECT_FALSE(command(cmd_exit));
}

TEST_F(Simudif, CancelledDialogsLeaveEverythingAsItWas) {
  cancel_dialog();
  ASSERT_TRUE(command(cmd_open));  // the program goes on
  EXPECT_FALSE(gui::command_enabled(cmd_calculate));
  cancel_dialog();
  ASSERT_TRUE(command(cmd_template));
  open_example();
  cancel_dialog();
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(simudif::state().file_name, "nacl.qzf");
  EXPECT_EQ(form().field_text(f_group), "F m -3 m");
  const std::string before = klvr_test::read_file("nacl.qzf");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save_as));  // the code is blanked: the dialog asks
  EXPECT_EQ(klvr_test::read_file("nacl.qzf"), before);
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save));  // and asks again
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(fs::directory_iterator(dir_) == fs::directory_iterator(), false);
  EXPECT_FALSE(fs::exists(dir_ / "SrTiO3_Template.qzf"));
}

TEST_F(Simudif, TemplateWritesTheExampleAndOpensIt) {
  choose(dir_ / "SrTiO3_Template.qzf");
  ASSERT_TRUE(command(cmd_template));
  ASSERT_TRUE(fs::exists(dir_ / "SrTiO3_Template.qzf"));
  EXPECT_EQ(form().field_text(f_group), "P m -3 m");
  EXPECT_EQ(form().radio(f_xrays), 2);
  EXPECT_EQ(form().field_text(f_output), "SrTiO3_Template_simfa.dat");
  EXPECT_EQ(form().spin_value(f_n_atoms), 3);
}

TEST_F(Simudif, ATypoInTheFormStopsTheCommand) {
  open_example();
  form().set_field_text(f_lambda, "1.54x");
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(text, "Problem reading wavelength value!");
  EXPECT_FALSE(fs::exists(dir_ / "nacl_simfa.dat"));
  EXPECT_EQ(curvix_arguments(), "");
  // Corrected, the next calculation runs.
  form().set_field_text(f_lambda, "1.54056");
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
}

TEST_F(Simudif, FilesThatDoNotReadGiveTheirBox) {
  klvr_test::write_file(dir_ / "group.qzf", "Cell 4 4 4 90 90 90\nSpgr Q 9 z\nAtom Cu Cu 0 0 0 0.5 1\n");
  klvr_test::write_file(dir_ / "atom.qzf", "Cell 4 4 4 90 90 90\nSpgr P m -3 m\nAtom Cu Cu 0 zero 0 0.5 1\n");
  for (const char* name : {"group.qzf", "atom.qzf"}) {
    choose(dir_ / name);
    std::string text, title;
    answer(&text, &title);
    ASSERT_TRUE(command(cmd_open));
    EXPECT_EQ(title, "Error Message");
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find("line"), std::string::npos) << text;
    EXPECT_FALSE(gui::command_enabled(cmd_calculate));
  }
  // The example still opens afterwards.
  open_example();
  EXPECT_TRUE(gui::command_enabled(cmd_calculate));
}

TEST_F(Simudif, AMissingViewerIsNamed) {
  setenv("PATH", "/nonexistent", 1);
  open_example();
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_NE(text.find("curvix"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(dir_ / "nacl_simfa.dat"));
}

// A file of more atoms than the field's 100 keeps them all through the
// form into the calculation.
TEST_F(Simudif, AFileOfManyAtomsKeepsThemAll) {
  std::string text = "Cell 20 20 20 90 90 90\nSpgr P 1\n";
  for (int i = 0; i < 120; ++i)
    text += "Atom C" + std::to_string(i) + " C " + std::to_string(0.008 * i) + " 0.1 0.2 0.5 1.0\n";
  klvr_test::write_file(dir_ / "many.qzf", text);
  choose(dir_ / "many.qzf");
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(form().spin_value(f_n_atoms), 120);
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(simudif::state().calc_atoms.n_atoms, 120);
}

TEST_F(Simudif, SupercellFieldsFollowTheirCheckBox) {
  open_example();
  klvr_gui_test::Modal f = form();
  f.set_check(f_supercell, true);
  handle_pending();
  EXPECT_TRUE(f.enabled(f_random));
  EXPECT_TRUE(f.enabled(f_cellmult));
  EXPECT_TRUE(f.enabled(f_save_atoms));
  f.set_check(f_supercell, false);
  handle_pending();
  EXPECT_FALSE(f.enabled(f_random));
  // Three atoms asked for: nine rows, the third editable.
  f.set_spin(f_n_atoms, 3);
  handle_pending();
  EXPECT_EQ(gui::grid_row_count(f_atoms), 9);
  f.set_cell(f_atoms, 1, 3, "O1");
}

// A file of three atoms, then the example of two, and the count raised
// to three: row 3 is empty, as after a fresh open, and Calculate stops at
// it rather than diffracting the atom of the file before.
TEST_F(Simudif, RowsPastTheFilesAtomsAreEmptyAfterAnOpen) {
  std::string three = klvr_test::read_file(dir_ / "nacl.qzf");
  three += "Atom O1        O         0.2500        0.2500        0.2500      0.5000    0.010000\n";
  klvr_test::write_file(dir_ / "three.qzf", three);
  choose(dir_ / "three.qzf");
  ASSERT_TRUE(command(cmd_open));
  klvr_gui_test::Modal f = form();
  ASSERT_EQ(f.spin_value(f_n_atoms), 3);
  EXPECT_EQ(f.cell_text(f_atoms, 1, 3), "O1");
  open_example();
  EXPECT_EQ(f.spin_value(f_n_atoms), 2);
  f.set_spin(f_n_atoms, 3);
  handle_pending();
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(f.cell_text(f_atoms, c, 3), "") << "column " << c;
  std::string said;
  answer(&said);
  command(cmd_calculate);
  EXPECT_NE(said, "") << "the empty row is refused";
  for (int i = 1; i <= simudif::state().calc_atoms.n_atoms; ++i)
    EXPECT_NE(simudif::state().calc_atoms.atoms(i).label.trimmed(), "O1");
}

// A file without a supercell opened after one with it: the form shows
// none, so that Calculate and Save give what they give after a fresh
// open of that file.
TEST_F(Simudif, AFileWithoutASupercellClearsTheOneOpenedBefore) {
  std::string with = klvr_test::read_file(dir_ / "nacl.qzf");
  with.insert(with.find("Atom "), "Supcel 2 1 1 N\nRandomB 0.3\n");
  klvr_test::write_file(dir_ / "nacl_supercell.qzf", with);
  open_example();
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
  const std::string fresh_pattern = klvr_test::read_file(dir_ / "nacl_simfa.dat");
  ASSERT_TRUE(command(cmd_save));
  const std::string fresh_save = klvr_test::read_file(dir_ / "nacl.qzf");

  choose(dir_ / "nacl_supercell.qzf");
  ASSERT_TRUE(command(cmd_open));
  klvr_gui_test::Modal f = form();
  ASSERT_TRUE(f.checked(f_supercell));
  EXPECT_EQ(f.field_text(f_random), "0.30");
  EXPECT_EQ(f.cell_text(f_cellmult, 1, 1), "2");

  open_example();
  EXPECT_FALSE(f.checked(f_supercell));
  EXPECT_EQ(f.field_text(f_random), "");
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(f.cell_text(f_cellmult, c, 1), "1") << c;
  EXPECT_FALSE(f.enabled(f_random));
  EXPECT_FALSE(f.enabled(f_cellmult));
  ASSERT_TRUE(command(cmd_calculate));
  EXPECT_EQ(curvix_arguments(), "nacl_simfa.dat\n");
  EXPECT_TRUE(klvr_test::read_file(dir_ / "nacl_simfa.dat") == fresh_pattern) << "the pattern of a fresh open";
  EXPECT_EQ(klvr_test::read_file(dir_ / "nacl.powder").find("Cellmult"), std::string::npos);
  ASSERT_TRUE(command(cmd_save));
  const std::string saved = klvr_test::read_file(dir_ / "nacl.qzf");
  EXPECT_EQ(saved, fresh_save);
  EXPECT_EQ(saved.find("SupCel"), std::string::npos);
  EXPECT_EQ(saved.find("RandomB"), std::string::npos);
}

// Help > Manual: the page the suite folder (TESSARO) holds, else the
// suite's page beside the programs, which the tests' folder has not: the
// box names it.
TEST_F(Simudif, HelpShowsItsPage) {
  unsetenv("TESSARO");
  std::string text;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(command(cmd_manual));
  EXPECT_NE(text.find("share/tessaro/html/simudif.html"), std::string::npos) << text;
  const fs::path page = klvr_test::suite_with_help_page(dir_, "simudif.html");
  ASSERT_TRUE(command(cmd_manual));
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

}  // namespace
