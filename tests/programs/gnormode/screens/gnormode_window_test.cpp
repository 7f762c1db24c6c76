// gnormode on the screen: the command line's file, the checks of Run, the
// atom grid following its count, New, Save as (cancelled and confirmed)
// and the run of normode on the .smb file beside a .qzf of the same code.
#include <filesystem>

#include "platform/gui/documents.h"
#include "tests/programs/gnormode/screens/gnormode_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(Gnormode, TheFileOfTheCommandLine) {
  start({"pnma.smb"});
  klvr_gui_test::Modal f = form();
  EXPECT_EQ(f.field_text(f_code), "pnma");
  EXPECT_EQ(f.field_text(f_group), "P n m a");
  EXPECT_EQ(f.field_text(f_zone), "GM");
  EXPECT_EQ(f.radio(f_polar), 2);  // axial
  EXPECT_EQ(f.spin_value(f_n_atoms), 2);
  EXPECT_EQ(f.cell_text(f_atoms, 1, 2), "Fe");
  EXPECT_EQ(f.cell_text(f_atoms, 2, 2), "0.25000");
}

TEST_F(Gnormode, TheChecksOfRun) {
  start({});
  klvr_gui_test::Modal f = form();
  EXPECT_FALSE(f.enabled(f_atoms));
  // Everything blank: the five boxes one after the other, nothing written.
  std::vector<std::string> texts(5);
  for (std::string& t : texts) answer(&t);
  f.set_spin(f_n_atoms, 1);
  handle_pending();
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(texts, (std::vector<std::string>{"Codefil isn't defined", "Space Group isn't defined",
                                             "K-Vector isn't defined", "Brillouin zone isn't defined",
                                             "Maybe some cells on Atoms informations aren't defined"}));
  EXPECT_FALSE(fs::exists(dir_ / ".smb"));
  // One k-vector cell left empty is enough.
  f.set_field_text(f_code, "k");
  f.set_field_text(f_group, "P 1");
  f.set_field_text(f_zone, "GM");
  f.set_spin(f_n_atoms, 0);
  handle_pending();
  f.set_cell(f_kvector, 1, 1, "0");
  f.set_cell(f_kvector, 2, 1, "0");
  f.set_cell(f_kvector, 3, 1, "");
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(text, "K-Vector isn't defined");
  EXPECT_FALSE(fs::exists(dir_ / "k.smb"));
}

TEST_F(Gnormode, TheAtomGridAndNew) {
  start({"pnma.smb"});
  klvr_gui_test::Modal f = form();
  f.set_check(f_sublattices, true);
  f.set_spin(f_n_atoms, 0);
  handle_pending();
  EXPECT_FALSE(f.enabled(f_atoms));
  EXPECT_EQ(gui::grid_row_count(f_atoms), 3);
  f.set_spin(f_n_atoms, 4);
  handle_pending();
  EXPECT_TRUE(f.enabled(f_atoms));
  EXPECT_EQ(gui::grid_row_header(f_atoms, 4), "Atom #4");
  f.set_spin(f_n_atoms, 11);  // the spin field stops at 10
  EXPECT_EQ(f.spin_value(f_n_atoms), 10);
  handle_pending();
  ASSERT_TRUE(command(cmd_new));
  EXPECT_EQ(f.radio(f_polar), 1);
  EXPECT_EQ(f.cell_text(f_kvector, 1, 1), "0.00000");
  EXPECT_TRUE(f.checked(f_sublattices));  // New keeps it
  EXPECT_EQ(f.field_text(f_code), "");
}

// New and Open start a job of their own: a count raised afterwards gives
// empty rows (they had shown the previous job's atoms, which Save and Run
// then wrote into the new job).
TEST_F(Gnormode, NewStartsAJobWithEmptyRows) {
  start({"pnma.smb"});
  klvr_gui_test::Modal f = form();
  ASSERT_EQ(f.spin_value(f_n_atoms), 2);
  ASSERT_TRUE(command(cmd_new));
  EXPECT_EQ(f.spin_value(f_n_atoms), 0);
  f.set_spin(f_n_atoms, 2);
  handle_pending();
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(f.cell_text(f_atoms, c, r), "") << "row " << r << " column " << c;
  // Rows left empty are refused, not filled from the previous job.
  f.set_field_text(f_code, "fresh");
  f.set_field_text(f_group, "P 1");
  f.set_field_text(f_zone, "GM");
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(text, "Maybe some cells on Atoms informations aren't defined");
  EXPECT_FALSE(fs::exists(dir_ / "fresh.smb"));
}

// A file of no atoms opened over pnma.smb: its rows are empty too.
TEST_F(Gnormode, OpenStartsAJobWithEmptyRows) {
  klvr_test::write_file(dir_ / "none.smb", "TITLE no atoms\nSPGR  P 1\nKVEC   0.0000  0.0000  0.0000 GM\nBASIR\n");
  start({"pnma.smb"});
  klvr_gui_test::Modal f = form();
  choose(dir_ / "none.smb");
  ASSERT_TRUE(command(cmd_open));
  ASSERT_EQ(f.field_text(f_code), "none");
  ASSERT_EQ(f.spin_value(f_n_atoms), 0);
  f.set_spin(f_n_atoms, 2);
  handle_pending();
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(f.cell_text(f_atoms, c, r), "") << "row " << r << " column " << c;
}

// Open, then Cancel: the job shown keeps its name, its results shown from
// that name (the job had been cleared before the file was chosen, and the
// results were looked up as ".nrbx").
TEST_F(Gnormode, ACancelledOpenKeepsTheJobsName) {
  klvr_test::write_file(dir_ / "pnma.nrbx", "the results of pnma\n");
  start({"pnma.smb"});
  cancel_dialog();
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(form().field_text(f_code), "pnma");
  std::string shown = "unset";
  read_editor(&shown);
  ASSERT_TRUE(command(cmd_nrbx));
  EXPECT_NE(shown.find("the results of pnma"), std::string::npos) << shown;
}

TEST_F(Gnormode, SaveAsCancelledAndConfirmed) {
  start({"pnma.smb"});
  const std::string before = klvr_test::read_file(dir_ / "pnma.smb");
  form().set_field_text(f_title, "edited");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_EQ(klvr_test::read_file(dir_ / "pnma.smb"), before);
  EXPECT_EQ(gnormode::normode_input.title, "edited");  // read, not written
  EXPECT_EQ(form().field_text(f_code), "pnma");
  // Confirmed: the code field holds the file's name with its directory.
  fs::create_directories(dir_ / "other");
  choose(dir_ / "other" / "copy.smb");
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_EQ(form().field_text(f_code), (dir_ / "other" / "copy").string());
  EXPECT_NE(klvr_test::read_file(dir_ / "other" / "copy.smb").find("TITLE edited"), std::string::npos);
  std::string listing;
  read_editor(&listing);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_TRUE(fs::exists(dir_ / "other" / "copy.nrbx"));
  EXPECT_NE(listing.find("P n m a"), std::string::npos);
}

TEST_F(Gnormode, HelpFromTheSuiteDirectory) {
  const std::string page = suite_with_page("gnormode.html");
  start({});
  ASSERT_TRUE(command(cmd_help));
  EXPECT_EQ(fs::path(gui::help_page()), fs::path(page));
}

TEST_F(Gnormode, ResultsBeforeARunOpenTheEditorOnTheName) {
  start({"pnma.smb"});
  std::string shown = "unset", title;
  read_editor(&shown, &title);
  ASSERT_TRUE(command(cmd_tsx));
  EXPECT_EQ(title, "Normode Text Editor");
  EXPECT_EQ(shown, "");
  EXPECT_FALSE(fs::exists(dir_ / "pnma.tsx"));
}

}  // namespace
