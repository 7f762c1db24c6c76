// gvalsum on the screen: the command line's file in the dialog, the checks
// of Run, the grids following their counts, New, the result viewer and
// its missing files, Save as cancelled, a valsum that cannot be found,
// the menu bar from the keyboard.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/gui/documents.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/gvalsum/model/valsum_input.h"
#include "tests/programs/gvalsum/screens/gvalsum_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(Gvalsum, TheArgumentsOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string code, title;
  } cases[] = {
      {{"srtio3.qzf"}, "srtio3", "SrTiO3, cubic perovskite"},
      {{"srtio3"}, "", ""},  // no ".": an empty dialog
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    start(c.args);
    EXPECT_EQ(form().field_text(f_code), c.code);
    EXPECT_EQ(form().field_text(f_title), c.title);
    gvalsum::gvalsum_end();
  }
  // a.b.qzf gives the code a, whose a.qzf does not exist: the box.
  std::string text;
  answer(&text);
  start({"a.b.qzf"});
  EXPECT_EQ(text, "Operation Cancelled: File does not exist");
  EXPECT_EQ(front_end_shell::shell.code, "a");
  EXPECT_EQ(front_end_shell::shell.path_and_code, "a");
}

TEST_F(Gvalsum, RunWithABlankCodeStartsNothing) {
  start({});
  klvr_gui_test::Modal f = form();
  f.set_field_text(f_group, "P m -3 m");
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(text, "Codefil is not defined");
  EXPECT_FALSE(fs::exists(dir_ / ".qzf"));
  EXPECT_FALSE(fs::exists(dir_ / ".bvs"));
  // Both checks of a blank form, one box after the other.
  std::string first, second;
  f.set_field_text(f_group, "");
  answer(&first);
  answer(&second);
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(first, "Codefil is not defined");
  EXPECT_EQ(second, "Space Group is not defined");
}

TEST_F(Gvalsum, TheGridsFollowTheirCounts) {
  start({"srtio3.qzf"});
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.field_text(f_tolerance), "   20.00");  // no TOL line: valsum's own 20 %
  EXPECT_EQ(f.spin_value(f_n_atoms), 3);
  EXPECT_TRUE(f.enabled(f_atoms));
  EXPECT_EQ(f.cell_text(f_atoms, 1, 2), "Ti1 Ti+4  0.5   0.5   0.5   0.4");
  EXPECT_FALSE(f.enabled(f_bv));  // no BVPARM line
  f.set_spin(f_n_atoms, 0);
  handle_pending();
  EXPECT_FALSE(f.enabled(f_atoms));
  EXPECT_EQ(gui::grid_row_count(f_atoms), 3);
  f.set_spin(f_n_atoms, 4);
  handle_pending();
  EXPECT_TRUE(f.enabled(f_atoms));
  ASSERT_EQ(gui::grid_row_count(f_atoms), 4);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(gui::grid_row_header(f_atoms, r), "Atom #" + std::to_string(r));
  EXPECT_EQ(f.cell_text(f_atoms, 1, 1), "Sr1 Sr+2  0.0   0.0   0.0   0.5");  // cells kept
  // A fourth row left blank: Save and Run refuse, and what was typed stays
  // (the file is not loaded over it).
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(text, "Maybe some cells on Atoms information are not defined");
  f.set_field_text(f_title, "typed, not yet run");
  answer(&text);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(text, "Maybe some cells on Atoms information are not defined");
  EXPECT_EQ(f.field_text(f_title), "typed, not yet run");
  EXPECT_EQ(f.spin_value(f_n_atoms), 4);
  f.set_spin(f_n_bv, 1);
  handle_pending();
  EXPECT_TRUE(f.enabled(f_bv));
  EXPECT_EQ(gui::grid_row_header(f_bv, 1), "BVSpar #1");
}

TEST_F(Gvalsum, NewClearsTheParametersAndTheMapBox) {
  klvr_test::write_file(dir_ / "bvp.qzf",
                        "Title p\nCell 3.905 3.905 3.905 90 90 90\nSpgr P m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\n"
                        "MAP 8 8 8 Sr1 3.0\nBVPARM SR+2 O-2 2.118 0.37\n");
  start({"bvp.qzf"});
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.spin_value(f_n_bv), 1);
  EXPECT_EQ(f.cell_text(f_bv, 1, 1), "SR+2 O-2 2.118 0.37");
  EXPECT_TRUE(f.checked(f_bv_map));
  ASSERT_TRUE(command(cmd_new));
  EXPECT_EQ(f.spin_value(f_n_bv), 0);
  EXPECT_FALSE(f.enabled(f_bv));
  EXPECT_FALSE(f.checked(f_bv_map));
  EXPECT_EQ(f.field_text(f_map), "");
  EXPECT_EQ(f.field_text(f_code), "");
  EXPECT_EQ(f.field_text(f_dmax), "  3.200  0.000");
  EXPECT_EQ(f.field_text(f_tolerance), "   20.00");
  // A code and a group typed, both counts at 0: the file has no atom line
  // and valsum is started (its listing then tells what it made of it).
  f.set_field_text(f_code, "bare");
  f.set_field_text(f_group, "P 1");
  std::string text, shown = "none";
  answer(&text);  // valsum refuses a structure without atoms
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    if (m.is_message_box()) {
      shown = m.text();
      m.press("OK");
    } else {
      shown = "editor";
      m.press("Close");
    }
  });
  ASSERT_TRUE(command(cmd_run));
  const std::string written = klvr_test::read_file(dir_ / "bare.qzf");
  EXPECT_EQ(written.find("Atom "), std::string::npos);
  EXPECT_EQ(written.find("BVPARM"), std::string::npos);
  EXPECT_NE(text.find("valsum"), std::string::npos) << text;
  EXPECT_NE(shown, "none");
}

// New starts a job of its own: a count raised afterwards gives empty rows
// in both grids (they had shown the previous job's atoms, which Save then
// wrote into the new job).
TEST_F(Gvalsum, NewStartsAJobWithEmptyRows) {
  klvr_test::write_file(dir_ / "bvp.qzf",
                        "Title p\nCell 3.905 3.905 3.905 90 90 90\nSpgr P m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\n"
                        "Atom Ti1 Ti+4 0.5 0.5 0.5 0.4\nBVPARM SR+2 O-2 2.118 0.37\nBVPARM TI+4 O-2 1.815 0.37\n");
  start({"srtio3.qzf"});
  klvr_gui_test::Modal f = form();
  ASSERT_EQ(f.spin_value(f_n_atoms), 3);
  ASSERT_TRUE(command(cmd_new));
  EXPECT_EQ(f.spin_value(f_n_atoms), 0);
  f.set_spin(f_n_atoms, 3);
  handle_pending();
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.cell_text(f_atoms, 1, r), "") << "row " << r;
  // The new job's own row is the only one written.
  f.set_spin(f_n_atoms, 1);
  handle_pending();
  f.set_cell(f_atoms, 1, 1, "O1 O-2 0.5 0.5 0.0 0.6");
  f.set_field_text(f_code, "fresh");
  f.set_field_text(f_group, "P m -3 m");
  f.set_field_text(f_cell, "3.905 3.905 3.905 90 90 90");
  ASSERT_TRUE(command(cmd_save));
  const std::string written = klvr_test::read_file(dir_ / "fresh.qzf");
  EXPECT_NE(written.find("Atom O1 O-2 0.5 0.5 0.0 0.6"), std::string::npos) << written;
  EXPECT_EQ(written.find("Sr1"), std::string::npos) << written;

  // Two atoms and two pairs, then New: the pairs' grid too starts empty.
  gvalsum::gvalsum_end();
  start({"bvp.qzf"});
  f = form();
  ASSERT_EQ(f.spin_value(f_n_bv), 2);
  ASSERT_TRUE(command(cmd_new));
  f.set_spin(f_n_bv, 2);
  f.set_spin(f_n_atoms, 2);
  handle_pending();
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(f.cell_text(f_bv, 1, r), "") << "row " << r;
    EXPECT_EQ(f.cell_text(f_atoms, 1, r), "") << "row " << r;
  }
}

TEST_F(Gvalsum, ResultFilesMissingAndSaveAsCancelled) {
  start({"srtio3.qzf"});
  std::string text, title;
  answer(&text, &title);
  ASSERT_TRUE(command(cmd_summary));
  EXPECT_EQ(text, "The file srtio3_sum.bvs does not exist!");
  EXPECT_EQ(title, "Information Message");
  answer(&text);
  ASSERT_TRUE(command(cmd_rbdx));
  EXPECT_EQ(text, "The file KLVR_Restraints.rbdx does not exist!");

  // Save as, then Cancel: the user's file stays as it was, the code too.
  const std::string before = klvr_test::read_file(dir_ / "srtio3.qzf");
  form().set_field_text(f_title, "changed");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_EQ(klvr_test::read_file(dir_ / "srtio3.qzf"), before);
  EXPECT_EQ(front_end_shell::shell.code, "srtio3");
  // Confirmed, it writes the chosen name and shows its code.
  choose(dir_ / "other.qzf");
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_NE(klvr_test::read_file(dir_ / "other.qzf").find("Title changed"), std::string::npos);
  EXPECT_EQ(form().field_text(f_code), "other");
  EXPECT_EQ(klvr_test::read_file(dir_ / "srtio3.qzf"), before);
}

// Open or Import CIF, then Cancel: the job shown keeps its file and its name, its
// results looked up under that name and Save writing it there (the job had
// been cleared before the file was chosen: the summary was looked up as
// "_sum.bvs").
TEST_F(Gvalsum, ACancelledOpenKeepsTheJobAndItsFile) {
  start({"srtio3.qzf"});
  form().set_field_text(f_title, "changed");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(form().field_text(f_code), "srtio3");
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_summary));
  EXPECT_EQ(text, "The file srtio3_sum.bvs does not exist!");
  // Import CIF, then Cancel: the same.
  cancel_dialog();
  ASSERT_TRUE(command(cmd_import));
  EXPECT_EQ(form().field_text(f_code), "srtio3");
  answer(&text);
  ASSERT_TRUE(command(cmd_summary));
  EXPECT_EQ(text, "The file srtio3_sum.bvs does not exist!");
  ASSERT_TRUE(command(cmd_save));
  EXPECT_NE(klvr_test::read_file(dir_ / "srtio3.qzf").find("Title changed"), std::string::npos);
  EXPECT_NE(klvr_test::read_file(dir_ / "srtio3.qzf").find("Sr"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / ".qzf"));
}

TEST_F(Gvalsum, ImportACifFileAndAFailedImport) {
  klvr_test::write_file(dir_ / "abc.cif",
                        "data_abc\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                        "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n"
                        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Sr1 Sr 0 0 0\nTi1 Ti 0.5 0.5 0.5\nO1 O 0.5 0.5 0\n");
  start({});
  choose(dir_ / "abc.cif");
  ASSERT_TRUE(command(cmd_import));
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.field_text(f_code), "abc_qzf");
  EXPECT_EQ(f.spin_value(f_n_atoms), 3);
  EXPECT_TRUE(f.checked(f_distances));
  EXPECT_EQ(f.field_text(f_dmax), " 3.200 0.000");
  // A CIF without atoms: the reader's box, then the loader's for the
  // missing bad.qzf.
  klvr_test::write_file(dir_ / "bad.cif", "data_bad\n_cell_length_a 3.9\n");
  std::string first, second;
  choose(dir_ / "bad.cif");
  answer(&first);
  answer(&second);
  ASSERT_TRUE(command(cmd_import));
  EXPECT_NE(first, "");
  EXPECT_EQ(second, "Operation Cancelled: File does not exist");
  EXPECT_FALSE(fs::exists(dir_ / "bad_qzf.qzf"));
}

// A CIF whose sites are rounded off their special positions as the suite's
// writers round them (O1 0.1699(3) 0.3397(5) on the 6h mirror of
// P 63/m m c, O2 on 12k): the keyword file the import writes holds each
// site's share of the general position, 6 and 12 of 24 (0.5 and 1 before).
TEST_F(Gvalsum, AnImportedCifKeepsTheSharesOfItsSpecialPositions) {
  klvr_test::write_file(dir_ / "bafe.cif",
                        "data_bafe\n_cell_length_a 5.892\n_cell_length_b 5.892\n_cell_length_c 23.183\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                        "_symmetry_space_group_name_H-M 'P 63/m m c'\nloop_\n_atom_site_label\n"
                        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Ba1 Ba 0.33333 0.66667 0.75000\nO1 O 0.1699(3) 0.3397(5) 0.25000\n"
                        "O2 O 0.1541(2) 0.3083(4) 0.0523(1)\n");
  start({});
  choose(dir_ / "bafe.cif");
  ASSERT_TRUE(command(cmd_import));
  const std::string written = klvr_test::read_file(dir_ / "bafe_qzf.qzf");
  const std::map<std::string, std::string> shares = {{"Ba1", "0.08333"}, {"O1", "0.25000"}, {"O2", "0.50000"}};
  for (const auto& [label, share] : shares) {
    std::string occupancy;
    for (const std::string& line : klvr_test::split_lines(written)) {
      std::istringstream in(line);
      std::string tag, name, type, x, y, z, b;
      if (in >> tag >> name >> type >> x >> y >> z >> b >> occupancy && tag == "Atom" && name == label) break;
      occupancy.clear();
    }
    EXPECT_EQ(occupancy, share) << label << "\n" << written;
  }
}

// The map's tick goes with its job: a job with a map, then Import CIF (or
// Open) and Run write no MAP line and valsum makes the sums (the tick had
// stayed with an empty divisions field, the file had a bare MAP and valsum
// ended in error); a tick with nothing in the field is refused by name.
TEST_F(Gvalsum, TheMapTickGoesWithItsJob) {
  klvr_test::write_file(dir_ / "mapped.qzf",
                        "Title p\nCell 3.905 3.905 3.905 90 90 90\nSpgr P m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\n"
                        "Atom Ti1 Ti+4 0.5 0.5 0.5 0.4\nAtom O1 O-2 0.5 0.5 0 0.6\nMAP 8 8 8 Sr1 3.0\n");
  klvr_test::write_file(dir_ / "abc.cif",
                        "data_abc\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                        "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n"
                        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "Sr1 Sr2+ 0 0 0\nTi1 Ti4+ 0.5 0.5 0.5\nO1 O2- 0.5 0.5 0\n");
  start({"mapped.qzf"});
  klvr_gui_test::Modal f = form();
  EXPECT_TRUE(f.checked(f_bv_map));
  EXPECT_EQ(f.field_text(f_map), "8 8 8 Sr1 3.0");
  choose(dir_ / "abc.cif");
  ASSERT_TRUE(command(cmd_import));
  EXPECT_FALSE(f.checked(f_bv_map));
  EXPECT_EQ(f.field_text(f_map), "");
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press(m.is_message_box() ? "OK" : "Close"); });
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(klvr_test::read_file(dir_ / "abc_qzf.qzf").find("MAP"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "abc_qzf_sum.bvs"));
  // Open clears it as well.
  choose(dir_ / "mapped.qzf");
  ASSERT_TRUE(command(cmd_open));
  EXPECT_TRUE(f.checked(f_bv_map));
  choose(dir_ / "abc_qzf.qzf");
  ASSERT_TRUE(command(cmd_open));
  EXPECT_FALSE(f.checked(f_bv_map));
  // Ticked by hand with nothing in its field: Run refuses, naming it.
  f.set_check(f_bv_map, true);
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(text, "Bond Valence Map is ticked but its divisions, probe and distance are not defined");
}

TEST_F(Gvalsum, AValsumThatCannotBeFoundIsNamed) {
  gvalsum::gvalsum_end();
  restore();
  prepare({}, gvalsum::gvalsum_handle_next, true);
  copy_example("examples/valsum/srtio3.qzf");
  start({"srtio3.qzf"});
  std::string text, missing;
  answer(&text);
  answer(&missing);  // and no listing to show
  ASSERT_TRUE(command(cmd_run));
  EXPECT_NE(text.find("valsum"), std::string::npos) << text;
  EXPECT_EQ(missing, "The file srtio3.bvs does not exist!");
}

TEST_F(Gvalsum, HelpFromTheSuiteDirectory) {
  // TESSARO unset: the suite's page beside the programs, which the tests'
  // folder has not; the box names it.
  unsetenv("TESSARO");
  start({});
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_help));
  EXPECT_NE(text.find("share/tessaro/html/gvalsum.html"), std::string::npos) << text;
  EXPECT_EQ(gui::help_window(), -1);
  gvalsum::gvalsum_end();
  const std::string page = suite_with_page("gvalsum.html");
  start({});
  ASSERT_TRUE(command(cmd_help));
  EXPECT_EQ(fs::path(gui::help_page()), fs::path(page));
}

// The menu bar from the keyboard: every title has a letter of its own, and
// Alt with it reaches the title from a field that has the keyboard (the
// letter is not typed into it): Run runs (its check answers), File and
// Results open, Help shows the page, Exit ends.
TEST_F(Gvalsum, EveryMenuTitleTakesItsAltKey) {
  const std::string page = suite_with_page("gvalsum.html");
  start({});
  gui::pump_display(true);  // the window on the screen, its menu bar laid out
  EXPECT_EQ(klvr_gui_test::repeated_mnemonics(), std::vector<std::string>{});
  form().set_field_text(f_group, "P m -3 m");
  ASSERT_TRUE(handle_pending());
  QLineEdit* group = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::number(f_group)) group = qobject_cast<QLineEdit*>(w);
  ASSERT_NE(group, nullptr);
  group->setFocus();
  std::string text;
  answer(&text);
  klvr_gui_test::press_keys("Alt+R");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(text, "Codefil is not defined");
  EXPECT_EQ(form().field_text(f_group), "P m -3 m");

  for (const char* keys : {"Alt+F", "Alt+S"}) {
    klvr_gui_test::press_keys(keys);
    gui::pump_display(true);
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr) << keys;
    EXPECT_EQ(open->title().toStdString(), std::string(keys) == "Alt+F" ? "&File" : "Re&sults");
    open->close();
    ASSERT_TRUE(handle_pending());
  }

  klvr_gui_test::press_keys("Alt+H");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(fs::path(gui::help_page()), fs::path(page));
  klvr_gui_test::press_keys("Alt+X");
  EXPECT_FALSE(handle_pending());
  EXPECT_EQ(form().field_text(f_group), "P m -3 m");
}

}  // namespace
