// The sequential command with the built tessarun on copies of
// examples/nacl (pat1..pat3), the dialogs answered by the test; the lists
// of a reflection and a distance file, with their stepping.
#include "curvane/model/tools/seq_command.h"

#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/menu_state.h"
#include "curvane/model/tools/run_hooks.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// Plays the user of the sequential command. Each dialog is a hook that notes the request it was
// given and returns a stored answer, so a test sets the answers, runs the command and then looks
// at the files, the plot globals, the requests and the message boxes. An empty optional stands for
// a cancelled dialog.
class SeqCommandTest : public CurvaneModelTest {
 protected:
  fs::path work;
  // The answer to the run dialog. SetUp fills it with a valid series from 1 to 3; the tests change
  // single fields or reset it to cancel.
  std::optional<curvane::Tsxseq_Entries> entries;
  std::vector<curvane::Seq_Curves_Request> curve_requests;
  std::vector<curvane::Seq_List_Request> list_requests;
  // Both choices start empty, so the curve and list dialogs count as cancelled until a test fills
  // them.
  std::optional<curvane::Seq_Curves_Choice> curves_choice;
  std::optional<curvane::Seq_List_Choice> list_choice;
  int redraws = 0;

  // The command works on global state, so the globals used by these tests are put back to known
  // values here; otherwise the outcome would depend on which test ran before.
  void SetUp() override {
    CurvaneModelTest::SetUp();
    work = fs::current_path() / "work";
    fs::create_directories(work);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.pcr"), work / "nacl.pcr");
    curvane::tessaro_getenv = false;
    curvane::file_name = {};
    // The limits start at -1, so a series from 1 to 3 must have come from the texts of the dialog.
    curvane::SEQ_first_numor = curvane::SEQ_last_numor = -1;
    curvane::SEQ_run_TSX = true;
    curvane::SEQ_create_script = false;
    curvane::TSXSEQ = {};
    curvane::SEQ_dis = {};
    curvane::command_hooks.reinitialisation = [] { curvane::reset_state(); };
    curvane::shell_hooks.dessin = [this] { ++redraws; };
    curvane::reset_state();
    curvane::Tsx_console = TESSARUN_PROGRAM;
    // The hooks are emptied before the ones below are set. run_and_wait therefore stays empty, and
    // with it empty the series is run by the program named in Tsx_console.
    curvane::run_hooks = {};
    curvane::run_hooks.open_file = [this](const curvane::Open_Request&) -> std::optional<std::string> {
      return (work / "nacl.pcr").string();
    };
    // The lambda holds the fixture and reads the entries when it is called, so changes made by a
    // test after SetUp take effect.
    curvane::run_hooks.tsxseq_dialog = [this](const curvane::Tsxseq_Entries&) { return entries; };
    curvane::run_hooks.seq_curves_dialog = [this](const curvane::Seq_Curves_Request& r) {
      curve_requests.push_back(r);
      return curves_choice;
    };
    curvane::run_hooks.seq_list_dialog = [this](const curvane::Seq_List_Request& r) {
      list_requests.push_back(r);
      return list_choice;
    };
    curvane::Tsxseq_Entries e;
    e.pcr = "nacl.pcr";
    e.data_code = "pat";
    e.first_text = "1";
    e.last_text = "3";
    e.save = {true, true, false, false};
    entries = e;
  }
  // The run hooks point to this fixture, and the toolbar hook of one test to a local vector, so
  // they must not outlive the test.
  void TearDown() override {
    curvane::run_hooks = {};
    curvane::command_hooks = {};
    CurvaneModelTest::TearDown();
  }
  // Copies one measured pattern under three names, pat1.dat to pat3.dat, so that the series has
  // its input. SetUp does not call it, since not every test needs the files.
  void data_files() {
    for (int i = 1; i <= 3; ++i)
      fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), work / ("pat" + std::to_string(i) + ".dat"));
  }
};

TEST_F(SeqCommandTest, RunRestoresTheControlFileAndPlotsTheResults) {
  data_files();
  // Kept to compare three control files after the run: nacl.pcr and nacl_save.pcr must equal it,
  // while nacl_final.pcr must differ, as it holds refined values.
  const std::string original = klvr_test::read_file(work / "nacl.pcr");
  curvane::Seq_Curves_Choice choice;
  choice.file_order = true;
  curves_choice = choice;  // the ticks are set below, once the legends are known
  // Replaces the hook of SetUp, because the legends come from the .seq file and are unknown until
  // the series has run. The ticks need one entry per legend, all 0 except for those that begin
  // with Cell_A.
  curvane::run_hooks.seq_curves_dialog = [this](const curvane::Seq_Curves_Request& r) {
    curve_requests.push_back(r);
    curvane::Seq_Curves_Choice c = *curves_choice;
    c.ticked.assign(r.legends.size(), 0);
    for (std::size_t k = 0; k < r.legends.size(); ++k)
      if (r.legends[k].starts_with("Cell_A")) c.ticked[k] = 1;
    return std::optional(c);
  };
  curvane::run_tsx_seq();
  EXPECT_EQ(klvr_test::read_file(work / "nacl.pcr"), original);
  EXPECT_EQ(klvr_test::read_file(work / "nacl_save.pcr"), original);
  ASSERT_TRUE(fs::exists(work / "nacl_final.pcr"));
  EXPECT_NE(klvr_test::read_file(work / "nacl_final.pcr"), original);
  ASSERT_TRUE(fs::exists(work / "nacl.seq"));
  // The requests are indexed below, so a dialog that was not shown has to stop the test here.
  ASSERT_EQ(curve_requests.size(), 1u);
  EXPECT_EQ(curve_requests[0].title, "SEQ file: nacl.seq");
  EXPECT_TRUE(curve_requests[0].file_order);
  EXPECT_EQ(curve_requests[0].legends.front(), "GLOBAL_CHI_2");
  // Cell_A against the file order: the .seq's three values.
  const auto r = curvane::read_seq_file((work / "nacl.seq").string(), true, 100, 100);
  ASSERT_TRUE(r.ok);
  // Patterns count from 1, so 0 means that no title matched; the check after the loop keeps cell -
  // 1 from becoming a wrong index.
  int cell = 0;
  for (int c = 1; c <= curvane::Npat; ++c)
    if (curvane::data_file(c).title.starts_with("Cell_A")) cell = c;
  ASSERT_GT(cell, 0);
  // One legend was ticked, so one pattern is drawn, but the others are loaded as well: Npat runs
  // over them and the cell keeps its own number.
  EXPECT_EQ(curvane::nb_pattern_to_plot, 1);
  EXPECT_EQ(curvane::num_file_on_screen, cell);
  EXPECT_EQ(curvane::nombre_de_points(cell), 3);
  // Pattern c holds curve c - 1 of the reading, and point j holds element j - 1, since the plot
  // arrays count from 1 and the vectors from 0.
  const curvane::Seq_Curve& expected = r.curves[static_cast<std::size_t>(cell - 1)];
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(curvane::Y(j, cell), expected.y[static_cast<std::size_t>(j - 1)]);
    EXPECT_FLOAT_EQ(curvane::X(j, cell), static_cast<float>(r.file_numbers[static_cast<std::size_t>(j - 1)]));
  }
  EXPECT_EQ(curvane::legend_X.text, "File order");
  EXPECT_EQ(redraws, 1);
}

// A series that did not run whole is said so: a file the program could
// not process is named, and a program that ended before the last file
// gives its status; a whole series says nothing.
TEST_F(SeqCommandTest, SeriesThatDidNotRunWholeIsSaidSo) {
  data_files();
  // The spoiled file is the middle one, so the pat3.prf found below proves that the series went on
  // after the failure.
  klvr_test::write_file(work / "pat2.dat", "this is not a pattern\nnot numbers either\n");
  curvane::run_tsx_seq();
  ASSERT_FALSE(boxes.empty());
  // The last box is taken because other messages may come before it.
  EXPECT_EQ(boxes.back().text, "Tessaro could not process these files of the series: pat2.dat. See nacl.log.");
  EXPECT_TRUE(fs::exists(work / "pat3.prf"));
  // A program that stops at once (its control file unreadable).
  boxes.clear();
  // The hook takes the place of the program: nothing is run, and the 1 it returns is the status
  // quoted in the message.
  curvane::run_hooks.run_and_wait = [](std::string_view, std::string_view) { return 1; };
  // The log of the first series names pat2.dat; left in place, it would describe a series that
  // this second call did not run.
  fs::remove(work / "nacl.log");
  curvane::run_tsx_seq();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "Tessaro ended before the end of the series (status 1): the results are those of the runs finished. See "
            "nacl.log.");
  // The whole series: no word.
  boxes.clear();
  // An empty hook brings the real program back for the whole series.
  curvane::run_hooks.run_and_wait = {};
  // The spoiled pat2.dat is still there, and copy_file fails on an existing target without the
  // overwrite option.
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), work / "pat2.dat",
                fs::copy_options::overwrite_existing);
  curvane::run_tsx_seq();
  // Other messages are allowed here; just those that speak of Tessaro would mean that the series
  // was reported as incomplete.
  for (const auto& b : boxes) EXPECT_EQ(b.text.find("Tessaro"), std::string::npos) << b.text;
}

// A cancelled dialog must come before any change on disk: the old nacl.seq keeps its text and no
// nacl_save.pcr is made.
TEST_F(SeqCommandTest, CancelKeepsTheOldResults) {
  data_files();
  klvr_test::write_file(work / "nacl.seq", "old\n");
  entries.reset();
  curvane::run_tsx_seq();
  EXPECT_EQ(klvr_test::read_file(work / "nacl.seq"), "old\n");
  EXPECT_FALSE(fs::exists(work / "nacl_save.pcr"));
}

TEST_F(SeqCommandTest, ScriptOnlyRunsNothing) {
  data_files();
  // With run off and script on, the command writes SEQ_nacl.sh and stops there. The missing
  // nacl.seq proves that nothing ran, yet the copy nacl_save.pcr is made all the same.
  entries->run = false;
  entries->script = true;
  curvane::run_tsx_seq();
  ASSERT_TRUE(fs::exists(work / "SEQ_nacl.sh"));
  EXPECT_NE(klvr_test::read_file(work / "SEQ_nacl.sh").find(" seq nacl pat.dat"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "nacl.seq"));
  EXPECT_TRUE(fs::exists(work / "nacl_save.pcr"));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, (work / "SEQ_nacl.sh").string() + " script file has been created.");
}

TEST_F(SeqCommandTest, RefusalsOfTheDialog) {
  struct Case {
    // A code of two blanks counts as empty, just like the empty control file name.
    std::string pcr, code, message;
  } cases[] = {{"", "pat", " ! Please fill the PCR input file !"}, {"nacl.pcr", "  ", " ! Please fill the data file code !"}};
  for (const Case& c : cases) {
    boxes.clear();
    entries->pcr = c.pcr;
    entries->data_code = c.code;
    curvane::run_tsx_seq();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, c.message);
    // The refusal comes before the control file is copied.
    EXPECT_FALSE(fs::exists(work / "nacl_save.pcr"));
  }
  // Bad numbers keep the values in force.
  curvane::SEQ_first_numor = 4;
  curvane::SEQ_last_numor = 9;
  entries->pcr = "nacl.pcr";
  entries->data_code = "scan_.xye";
  entries->first_text = "abc";
  // A well-formed number can be refused as well: 10000 leaves the last number at 9, as "abc"
  // leaves the first at 4.
  entries->last_text = "10000";
  // The plot choice is a single number, and 2 sets plot_dist while the other three flags stay
  // false.
  entries->plot = 2;
  const auto args = curvane::get_tsxseq_arguments();
  // Numbers that were refused do not turn the dialog into a cancelled one.
  EXPECT_TRUE(curvane::click_on_ok);
  EXPECT_EQ(curvane::SEQ_first_numor, 4);
  EXPECT_EQ(curvane::SEQ_last_numor, 9);
  EXPECT_EQ(curvane::SEQ_dat_extension, ".xye");
  EXPECT_TRUE(args.plot_dist);
  EXPECT_FALSE(args.plot_seq || args.plot_hkl || args.plot_mic);
}

// A distance line of Na1 to Cl1: "(" in column 16, ")" in 30, the value
// from 32, the translations in columns 48-49, 53-54 and 58-59.
std::string distance_line(const std::string& value, const std::string& translations) {
  // The label part is 15 characters long, so after 15 blanks it fills columns 16 to 30. One blank
  // follows, and the value starts in column 32.
  std::string s = std::string(15, ' ') + "(Na1     Cl1  )";
  s += " " + value;
  // Pads the line to 47 columns whatever the length of the value, so that the translations begin
  // in column 48. A value of more than 16 characters would be cut.
  s.resize(47, ' ');
  return s + translations + "\n";
}

TEST_F(SeqCommandTest, DistanceListSteppingAndCancel) {
  // Two data files with two distances each. The last digit of a value is the number of the file,
  // so 2.8302 can only be the second distance in the second file.
  std::string dis = "# Sequential Tessaro: \n# Number of data files:     2\n";
  for (int j = 1; j <= 2; ++j) {
    dis += "  PROGRAM VALSUM\n   Distances less than 3.5\n   -------\n";
    dis += distance_line("2.820" + std::to_string(j) + "(1)", " 0    0    0");
    dis += distance_line("2.830" + std::to_string(j) + "(1)", "-1    0    1");
    dis += "   ==========\n";
  }
  klvr_test::write_file(work / "p_1_seq.dis", dis);
  // The name is set by hand, which lets the list be tested without running a series.
  curvane::scroll_name.TSXSEQ_dist = (work / "p_1_seq.dis").string();
  // The toolbar as the screens switch it: the buttons' flag toggled.
  std::vector<std::pair<std::string, int>> toolbar;
  // Each call switches the state over, so a second call for the same buttons would hide them. The
  // vector keeps the kind and the new state of every call.
  curvane::run_hooks.modif_toolbar = [&](std::string_view kind) {
    toolbar.emplace_back(kind, curvane::modif_toolbar_states(kind).state);
  };
  curvane::lecture_seq_dist("?");  // cancelled
  EXPECT_EQ(curvane::Npat, 0);
  EXPECT_TRUE(toolbar.empty()) << "a cancelled list leaves the toolbar";
  ASSERT_EQ(list_requests.size(), 1u);
  EXPECT_EQ(list_requests[0].title, "Select calculated distance to plot:");
  // Five is added to each translation: 0, 0, 0 reads 555 and -1, 0, 1 reads 456.
  EXPECT_EQ(list_requests[0].labels, (std::vector<std::string>{"(Na1  - Cl1_555)", "(Na1  - Cl1_456)"}));
  // The selection counts from 1, so 2 is the distance labelled 456.
  list_choice = curvane::Seq_List_Choice{2, "intensity", ""};
  // The phase in the title comes from the suffix; the "?" above gave a title without one.
  curvane::lecture_seq_dist("_1.dis");
  EXPECT_EQ(list_requests.back().title, "Select calculated distance to plot for phase #1:");
  ASSERT_EQ(curvane::Npat, 1);
  // The first index is the data file and the second the pattern: file 2 of the second distance is
  // 2.8302.
  EXPECT_NEAR(curvane::Y(2, 1), 2.8302f, 1e-5);
  EXPECT_EQ(curvane::legend_main.text, "dist_(Na1  - Cl1_456)");
  EXPECT_EQ(redraws, 1);
  ASSERT_EQ(toolbar.size(), 1u);
  EXPECT_EQ(toolbar[0].first, "dist");
  EXPECT_EQ(toolbar[0].second, curvane::button_shown);
  // Stepping stops at the ends without wrapping round. At the second of two distances +1 changes
  // neither the selection nor the picture, and further down -1 does the same at the first.
  curvane::plot_next_dist(+1);  // past the last: nothing
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(curvane::SEQ_dis.selected_dist, 2);
  curvane::plot_next_dist(-1);
  EXPECT_EQ(redraws, 2);
  EXPECT_NEAR(curvane::Y(1, 1), 2.8201f, 1e-5);
  curvane::plot_next_dist(-1);  // before the first: nothing
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(curvane::SEQ_dis.selected_dist, 1);
  // The list again: the buttons already shown are not switched off.
  curvane::lecture_seq_dist("?");
  // The list was accepted again, but the count of toolbar calls stays at 1, since one more would
  // have hidden the buttons.
  EXPECT_EQ(toolbar.size(), 1u);
  EXPECT_TRUE(curvane::dist_buttons);
}

}  // namespace
