// greduxa on the screen: the command line's file, files it cannot read
// (the program goes on), the twin controls and grid, the k-vector's
// domain box, Save and its checks, Run and the viewers, Print.
#include <filesystem>

#include "platform/gui/documents.h"
#include "platform/runtime/files.h"
#include "tests/programs/greduxa/screens/greduxa_fixture.h"

namespace {

namespace fs = std::filesystem;

// Three runs of the program in one test: greduxa_end closes the first two before the next start,
// and TearDown closes the last.
TEST_F(Greduxa, TheArgumentsOfTheCommandLine) {
  start({"demo.red"});
  EXPECT_EQ(gui::status_text(3), "Code File:");
  EXPECT_EQ(gui::status_text(4), "demo");
  EXPECT_EQ(form().field_text(f_group), "P 21/c");
  EXPECT_EQ(form().option(f_format), 5);  // input code 4
  for (int id : {cmd_save, cmd_print, cmd_run}) EXPECT_TRUE(gui::command_enabled(id)) << id;
  greduxa::greduxa_end();

  // A directory in the argument: the program moves there; a.b.red gives a.
  fs::create_directories(dir_ / "sub");
  fs::copy_file(dir_ / "demo.red", dir_ / "sub" / "a.b.red");
  start({(dir_ / "sub" / "a.b.red").string()});
  EXPECT_EQ(gui::status_text(4), "a");
  // The status bar's folder ends in a slash, the current directory does not, so the two are
  // compared in different forms.
  EXPECT_EQ(gui::status_text(2), (dir_ / "sub").string() + "/");
  EXPECT_EQ(fs::current_path(), dir_ / "sub");
  greduxa::greduxa_end();
  // The start above moved the whole process into sub; the next one must begin in the scratch
  // folder again.
  fs::current_path(dir_);

  // abc, no extension: its box, and the program goes on, empty.
  std::string text;
  // The answer is queued before the start because the box opens inside it; text is filled only
  // once the box has been answered.
  answer(&text);
  start({"abc"});
  EXPECT_EQ(text, "Cannot Found the Input Reduxa File!");
  EXPECT_TRUE(form().checked(f_friedel));
  EXPECT_EQ(form().field_text(f_code), "");
  for (int id : {cmd_save, cmd_print, cmd_run}) EXPECT_FALSE(gui::command_enabled(id)) << id;
  ASSERT_TRUE(command(cmd_new));
  EXPECT_FALSE(gui::command_enabled(cmd_print));  // Print after New stays disabled
}

// OUTFIL a stands before the bad TWIN_typ line, so a reader that filled the record as it went
// would leave the code "a". The code must still be "demo" after the failure.
TEST_F(Greduxa, AFileThatCannotBeReadKeepsTheRecord) {
  klvr_test::write_file(dir_ / "typ4.red", "TITLE t\nINPFIL a.hkl\nOUTFIL a\nTWIN\nTWIN_typ 4\nTWIN_end\n");
  start({"demo.red"});
  std::string text;
  // Answers are used in the order they are queued: first the file dialog of Open, then the message
  // box about the file chosen there.
  choose(dir_ / "typ4.red");
  answer(&text);
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(text, "Illegal TWIN_typ: It should be 1,2 or 3!");
  EXPECT_EQ(greduxa::red_data.code, "demo");
  EXPECT_EQ(gui::status_text(4), "demo");
  EXPECT_EQ(form().field_text(f_group), "P 21/c");
  // A cancelled Open keeps the record too: Run still knows the code.
  cancel_dialog();
  ASSERT_TRUE(command(cmd_open));
  EXPECT_EQ(greduxa::red_data.code, "demo");
}

TEST_F(Greduxa, TheTwinControlsAndTheGridOfDomains) {
  start({});
  klvr_gui_test::Modal f = form();
  EXPECT_FALSE(f.enabled(f_twin_name));
  EXPECT_FALSE(f.enabled(f_domains));
  f.set_check(f_twin, true);
  handle_pending();
  for (int id : twin_controls) EXPECT_TRUE(f.enabled(id)) << id;
  EXPECT_EQ(gui::grid_row_count(f_domains), 3);
  auto state = [](int r) { return gui::grid_cell_state(f_domains, 1, r); };
  // Each value gets its own handle_pending, so the program reacts to 1 before the spin moves on to
  // 2.
  for (int v : {1, 2}) {
    f.set_spin(f_domain_count, v);
    handle_pending();
  }
  EXPECT_EQ(state(2), gui::CellState::enabled);
  // Row 3 has not been opened yet, so it is only required not to be enabled; once opened and
  // closed again it must be exactly disabled.
  EXPECT_NE(state(3), gui::CellState::enabled);
  f.set_spin(f_domain_count, 3);
  handle_pending();
  EXPECT_EQ(state(3), gui::CellState::enabled);
  EXPECT_EQ(gui::grid_row_header(f_domains, 3), "Domain 3");
  f.set_cell(f_domains, 1, 3, "1 0 0 0 1 0 0 0 1");
  f.set_spin(f_domain_count, 2);
  handle_pending();
  // The grid does not shrink below its three starting rows: with a count of 2 the third row stays
  // but is closed, and its header and typed matrix are wiped. A count of 5 does add rows.
  EXPECT_EQ(gui::grid_row_count(f_domains), 3);
  EXPECT_EQ(state(3), gui::CellState::disabled);
  EXPECT_EQ(gui::grid_row_header(f_domains, 3), "");
  EXPECT_EQ(f.cell_text(f_domains, 1, 3), "");
  for (int v : {3, 4, 5}) {
    f.set_spin(f_domain_count, v);
    handle_pending();
  }
  EXPECT_EQ(gui::grid_row_count(f_domains), 5);
  EXPECT_EQ(gui::grid_row_header(f_domains, 5), "Domain 5");
  // Cleared, the controls are disabled and keep their values.
  f.set_field_text(f_twin_name, "kept");
  // Unlike a lowered domain count, which empties the row it closes, clearing Twin only disables
  // the controls.
  f.set_check(f_twin, false);
  handle_pending();
  for (int id : twin_controls) EXPECT_FALSE(f.enabled(id)) << id;
  EXPECT_EQ(f.field_text(f_twin_name), "kept");
}

TEST_F(Greduxa, SaveItsChecksAndTheDomainBox) {
  start({});
  klvr_gui_test::Modal f = form();
  f.set_field_text(f_code, "abc");
  handle_pending();
  EXPECT_TRUE(gui::command_enabled(cmd_save));  // a field changed
  std::string text;
  answer(&text);
  // Only the message box has an answer queued: the cell check has to stop Save before a file name
  // is asked for.
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(text, "Bad Cell Parameters were introduced!");
  EXPECT_FALSE(fs::exists(dir_ / "abc.red"));

  // "Average K-domains" stays ticked only with a typed vector.
  f.set_check(f_domains_average, true);
  // The program takes the tick back while handling the event, so the box is read only after
  // handle_pending.
  handle_pending();
  EXPECT_FALSE(f.checked(f_domains_average));
  // Two numbers are not yet a vector: the tick is refused for "0.5 0" and accepted for "0.5 0 0".
  f.set_field_text(f_kvector, "0.5 0");
  handle_pending();
  f.set_check(f_domains_average, true);
  handle_pending();
  EXPECT_FALSE(f.checked(f_domains_average));
  f.set_field_text(f_kvector, "0.5 0 0");
  handle_pending();
  f.set_check(f_domains_average, true);
  handle_pending();
  EXPECT_TRUE(f.checked(f_domains_average));

  // Save proposes abc.red; after it Run starts reduxa on abc.
  f.set_field_text(f_cell, "5.1, 7.3, 8.2, 90, 104, 90");
  // demo.hkl was copied by SetUp, so the Run at the end has reflections to read.
  f.set_field_text(f_reflections, "demo.hkl");
  f.choose_option(f_format, 5);
  f.set_field_text(f_group, "P 21/c");
  std::string proposed;
  // The proposed name is read before choose_file puts the full path in its place. The handler runs
  // inside the command below, while the captured locals are still alive.
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    proposed = m.file_name_field();
    m.choose_file((dir_ / "abc.red").string());
  });
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(proposed, "abc.red");
  const std::string red = klvr_test::read_file(dir_ / "abc.red");
  EXPECT_NE(red.find("\nOUTFIL abc\n"), std::string::npos);
  // The vector typed as "0.5 0 0" is written anew with four decimals, not copied as text.
  EXPECT_NE(red.find("\nKVEC       0.5000      0.0000      0.0000\n"), std::string::npos);
  EXPECT_NE(red.find("\nDOMAIN \n"), std::string::npos);
  std::string listing, title;
  read_editor(&listing, &title);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(title, "Reduxa Text Editor");
  EXPECT_TRUE(fs::exists(dir_ / "abc.int"));
  EXPECT_NE(listing, "");
}

TEST_F(Greduxa, StatisticsAndWarningsSurviveASave) {
  // WARN 0.1 opened and saved: reduxa still reads 0.1.
  klvr_test::write_file(dir_ / "warn.red", "TITLE w\nINPFIL demo.hkl\nOUTFIL warn\nHKL_T 4\nSPGR P 21/c\n"
                                           "CELL 5.1 7.3 8.2 90 104 90\nWAVE 0.84\nSTATI\nWARN 0.1\n");
  start({"warn.red"});
  choose(dir_ / "warn.red");
  // The chosen file already exists, so a second box asks before it is replaced.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });  // replace it
  ASSERT_TRUE(command(cmd_save));
  const std::string red = klvr_test::read_file(dir_ / "warn.red");
  // The blank after STATI shows that the file was really rewritten: the line put in above has
  // none, and WARN likewise changes from 0.1 to 0.1000.
  EXPECT_NE(red.find("\nSTATI \n"), std::string::npos) << red;
  EXPECT_NE(red.find("\nWARN        0.1000\n"), std::string::npos) << red;
}

TEST_F(Greduxa, RunWithoutACodeAndTheViewersBeforeARun) {
  start({});
  EXPECT_FALSE(gui::command_enabled(cmd_run));
  // Any changed field enables Run, even with the code still empty, so the command itself has to
  // refuse.
  form().set_field_text(f_title, "a title, no code");  // a field changed: Run enabled
  handle_pending();
  std::string text;
  answer(&text);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(text, "The input file passed to Reduxa program was empty!");
  // ".out" is the listing's name when the code is empty.
  EXPECT_FALSE(fs::exists(dir_ / ".out"));
  greduxa::greduxa_end();
  start({"demo.red"});
  std::string title;
  answer(&text, &title);
  // This start has not run reduxa, so demo.rej is missing while demo.red can be shown.
  ASSERT_TRUE(command(cmd_rej));
  EXPECT_EQ(text, "The file demo.rej does not exist!");
  EXPECT_EQ(title, "Information Message");
  std::string shown;
  read_editor(&shown);
  ASSERT_TRUE(command(cmd_red));
  EXPECT_EQ(shown, klvr_test::read_file(dir_ / "demo.red").substr(0, shown.size()));
}

TEST_F(Greduxa, TheOutputCodeOfTheFileNamesTheListing) {
  // OUTFIL xyz: reduxa runs on the file's own code and writes xyz.*.
  std::string red = klvr_test::read_file(dir_ / "demo.red");
  // 11 is the length of "OUTFIL demo" (6 + 1 + 4). Were the line absent from the example, replace
  // would throw.
  red.replace(red.find("OUTFIL demo"), 11, "OUTFIL xyz");
  klvr_test::write_file(dir_ / "other.red", red);
  start({"other.red"});
  std::string listing;
  read_editor(&listing);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_TRUE(fs::exists(dir_ / "xyz.out"));
  EXPECT_EQ(listing, klvr_test::read_file(dir_ / "xyz.out").substr(0, listing.size()));
  std::string input;
  read_editor(&input);
  ASSERT_TRUE(command(cmd_red));
  EXPECT_EQ(input, red.substr(0, input.size()));
}

TEST_F(Greduxa, TheManualFromTheSuiteDirectory) {
  const std::string page = suite_with_page("greduxa.html");
  start({});
  ASSERT_TRUE(command(cmd_manual));
  // Compared as paths, so a doubled slash in one of them makes no difference.
  EXPECT_EQ(fs::path(gui::help_page()), fs::path(page));
}

TEST_F(Greduxa, PrintTheOpenedFile) {
  start({"demo.red"});
  const std::string pdf = (dir_ / "demo.pdf").string();
  klvr_gui_test::on_next_modal([pdf](klvr_gui_test::Modal& m) { m.print_to_file(pdf); });
  ASSERT_TRUE(command(cmd_print));
  EXPECT_GT(rt::file_size(pdf), 0);
}

TEST_F(Greduxa, AReduxaThatCannotBeFoundIsNamed) {
  greduxa::greduxa_end();
  // SetUp has already prepared the fixture with reduxa; that is undone before preparing again with
  // no program. demo.hkl is not copied, since reduxa never gets to read it.
  restore();
  prepare({}, greduxa::greduxa_handle_next, true);
  copy_example("examples/reduxa/demo.red");
  start({"demo.red"});
  std::string text, missing;
  // Two boxes come from one Run: the failed start naming reduxa, then the viewer, still opened
  // afterwards, missing the listing demo.out.
  answer(&text);
  answer(&missing);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_NE(text.find("reduxa"), std::string::npos) << text;
  EXPECT_EQ(missing, "The file demo.out does not exist!");
}

}  // namespace
