// The indexing front ends on points selected with the mouse: the DICVOL06
// file as a golden (gfortran, see golden/indexing_goldens.f90), N clamped
// to the list, the impurity box, the silent end of an unreadable field,
// the spacing-type question, the TREOR90 keywords, the entry checks and
// the starts of the programs.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "curvane/model/mouse/mouse_state.h"
#include "tests/curvane/model/tools/indexing_fixture.h"

// Checks the same input files when the peaks are points picked with the mouse, held in
// select_point_X and select_point_Y, and goes on to the entry checks, the guides and the starting
// of the programs. The fixture's peaks() fills the list through the three methods here, so it
// comes before fields_of or any command. Programs are not really started: the spawn hook records
// the command line and folder, and the shared answer variable replies to the questions asked in
// boxes.
void CurvaneIndexing::hold_list(int) {
  select_point_X.assign(25, 0.0f);
  select_point_Y.assign(25, 0.0f);
}
void CurvaneIndexing::hold_peak(int, int k, float x, float y) {
  // The fixture counts peaks from 1 and these vectors from 0, so peak 1 goes to index 0 and peak
  // 25 to index 24, the last one sized by hold_list.
  select_point_X[static_cast<std::size_t>(k - 1)] = x, select_point_Y[static_cast<std::size_t>(k - 1)] = y;
}
void CurvaneIndexing::set_automatic(bool on) { auto_peak_search = on; }

namespace {

TEST_F(CurvaneIndexing, DicvolSelectionClampsNAndWritesTwoValuesPerPeak) {
  peaks(3);
  peak_search_jobtyp = 3;
  const Indexing_Fields f = fields_of(dialog_box_dicvol06);
  EXPECT_EQ(f.texts[1], "20") << "N shows 20 of 25 points";
  EXPECT_EQ(f.radio, 2);
  EXPECT_EQ(f.texts[13], "0.03") << "EPS for 2theta data";
  // Asks for 30 of the 25 points held, so the golden shows N after the limit is applied.
  answers.push_back(edited(f, {{0, ""}, {1, "30"}}));
  answer = answer_no;  // no edit, no run
  dialog_box_dicvol06();
  EXPECT_EQ(klvr_test::read_file("quartz.dic"), golden("dicvol_selection.dic"));
  EXPECT_EQ(file_name.DIC, "quartz.dic");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "quartz.dic file has been created");
  EXPECT_EQ(boxes[1].text, "Edit DICVOL06 input file ?");
  EXPECT_EQ(boxes[2].text, "Run DICVOL06 ?") << "No to the edit still asks to run";
  EXPECT_TRUE(started.empty());
}


TEST_F(CurvaneIndexing, DicvolImpurityBoxAndUnreadableFieldWriteNothing) {
  peaks(3);
  Indexing_Fields f = fields_of(dialog_box_dicvol06);
  // N is 3 and the impurity count -3, and the box still appears, so the sign is ignored in the
  // comparison.
  answers.push_back(edited(f, {{1, "3"}, {15, "-3"}}));
  dialog_box_dicvol06();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! Number of impurity lines = Number of peaks !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: DICVOL input file");
  boxes.clear();
  // Text 9 is the wavelength and text 13 is EPS. The wavelength is stored before the bad EPS ends
  // the command, so a failed answer is not undone as a whole.
  answers.push_back(edited(f, {{9, "0.7"}, {13, "abc"}}));
  dialog_box_dicvol06();
  EXPECT_TRUE(boxes.empty()) << "an unreadable field ends silently";
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 0.7f) << "the wavelength read before stays";
  EXPECT_FALSE(fs::exists("quartz.dic"));
}


// The guide opens before the dialog when the guides are on and closes at
// the command's end; a refused or unreadable answer leaves it open.
TEST_F(CurvaneIndexing, InputGuidesStandBesideTheDialogs) {
  peaks(3);
  std::vector<std::string> events;
  indexing_hooks.show_guide = [&](std::string_view p) { events.push_back("show " + std::string(p)); };
  indexing_hooks.close_guide = [&](std::string_view p) { events.push_back("close " + std::string(p)); };
  // Keeps a copy of the fixture's hook, because the next statement replaces it with one that notes
  // the event and then calls this copy.
  const auto dialog = indexing_hooks.dialog_box_dicvol06;
  indexing_hooks.dialog_box_dicvol06 = indexing_hooks.dialog_box_treor = [&](const Indexing_Fields& f) {
    events.push_back("dialog");
    return dialog(f);
  };
  const Indexing_Fields dic = fields_of(dialog_box_dicvol06), inp = fields_of(dialog_box_treor);
  struct Case {
    void (*command)();
    Indexing_Fields answer;
    bool guides;
    std::vector<std::string> events;
  };
  // In the fourth case the guides are off, yet the close call still comes, so close_guide must
  // accept a guide that was not shown.
  const Case cases[] = {
      {dialog_box_dicvol06, dic, true, {"show DICVOL06", "dialog", "close DICVOL06"}},
      {dialog_box_dicvol06, edited(dic, {{13, "abc"}}), true, {"show DICVOL06", "dialog"}},
      {dialog_box_dicvol06, edited(dic, {{1, "3"}, {15, "3"}}), true, {"show DICVOL06", "dialog"}},
      {dialog_box_dicvol06, dic, false, {"dialog", "close DICVOL06"}},
      {dialog_box_treor, inp, true, {"show TREOR", "dialog", "close TREOR"}},
      {dialog_box_treor, edited(inp, {{6, "x"}}), true, {"show TREOR", "dialog"}},
  };
  answer = answer_no;
  for (const Case& c : cases) {
    events.clear();
    help_files = c.guides;
    answers.push_back(c.answer);
    c.command();
    EXPECT_EQ(events, c.events);
  }
  events.clear();
  // Cancel closes the guide, whereas the refused and unreadable answers above leave it open.
  answers.clear();  // Cancel
  help_files = true;
  dialog_box_treor();
  EXPECT_EQ(events, (std::vector<std::string>{"show TREOR", "dialog", "close TREOR"}));
  // The flag is a global that this fixture's own SetUp and TearDown do not touch, so the test
  // turns it off itself.
  help_files = false;
}

TEST_F(CurvaneIndexing, SpacingTypeIsAskedForAtFirstUseOutsideTwoThetaAndD) {
  peaks(3);
  X_space = 2;  // Q: no button preset
  const Indexing_Fields f = fields_of(dialog_box_treor);
  EXPECT_EQ(f.radio, 0);
  Indexing_Fields chosen = f;
  chosen.radio = 3;
  // The first answer has no spacing type chosen, so the dialog is opened again and takes the
  // second, which explains the two entries in shown. Radio 3 then ends as CHOICE=4 in the file.
  answers = {f, chosen};
  answer = answer_no;
  dialog_box_treor();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "! Select a spacing data type !");
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_NE(klvr_test::read_file("quartz.inp").find("  CHOICE=4,"), std::string::npos);
}


TEST_F(CurvaneIndexing, TreorOmittedAndDefaultedKeywords) {
  peaks(3);
  const Indexing_Fields f = fields_of(dialog_box_treor);
  answers.push_back(edited(f, {{2, "0"}, {3, "0"}, {6, "0"}}));
  answer = answer_no;
  dialog_box_treor();
  const std::string text = klvr_test::read_file("quartz.inp");
  EXPECT_EQ(text.find("MONO="), std::string::npos);
  EXPECT_EQ(text.find("MERIT="), std::string::npos);
  EXPECT_NE(text.find("\n  CEM=  20.,\n"), std::string::npos);
  // Peak 1 is 10 + 2.5 = 12.5 with intensity 100 + 0.25 = 100.25. The line break straight after
  // the intensity proves that no background value follows.
  EXPECT_NE(text.find("\n      12.50000     100.25000\n"), std::string::npos) << "selected points: two values";
}


TEST_F(CurvaneIndexing, EntryChecksRefuse) {
  struct Case {
    const char* program;
    int kind, count, x_space;
    const char* box;
  } cases[] = {
      {"DICVOL06", 3, 0, 1, "!No selected peaks !"},
      {"ITO", 3, 19, 1, "!20 selected peaks are necessary to run ITO!"},
      {"McMaille", 3, 25, 3, "! Data have to be displayed in 2theta!"},
      {"McMaille", 3, 19, 1, "!20 selected peaks are necessary to run McMaille!"},
      {"ITO", 3, 20, 1, nullptr},
  };
  for (const Case& c : cases) {
    boxes.clear();
    peaks(c.kind);
    // These overrides must come after peaks(), which sets the count to 25. The pair of 19 and 20
    // points for ITO shows that 20 is already enough, and the McMaille case with 25 points is
    // refused for its axis alone.
    selected_points_number = c.count;
    npeak = 0;
    X_space = c.x_space;
    EXPECT_EQ(indexing_entry_checks(c.program), c.box == nullptr) << c.program << " " << c.count;
    if (c.box) EXPECT_EQ(boxes.at(0).text, c.box);
  }
}


TEST_F(CurvaneIndexing, RunsStartTheProgramOrNameItsPath) {
  peaks(3);
  fs::create_directories("bin");
  std::ofstream("bin/dicvol") << "#!/bin/sh\n";
  // The path must lead to a real file, since a missing one brings up a box instead of a start, as
  // the /nowhere case below shows.
  fs::permissions("bin/dicvol", fs::perms::owner_all);
  dicvol = (fs::current_path() / "bin/dicvol").string();
  const Indexing_Fields f = fields_of(dialog_box_dicvol06);
  answers.push_back(f);
  answer = answer_yes;
  dialog_box_dicvol06();
  ASSERT_EQ(started.size(), 2u) << "the editor, then the program";
  EXPECT_EQ(started[1], "\"" + dicvol + "\" \"quartz.dic\"");

  started.clear();
  boxes.clear();
  dicvol = "/nowhere/dicvol";
  indexing_start("DICVOL06", num_dicvol, dicvol, "quartz.dic");
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("/nowhere/dicvol"), std::string::npos);
  EXPECT_TRUE(fs::exists("quartz.dic")) << "the input file stays";

  // ITO15's run copies the chosen file to ito_inp.dat beside it.
  fs::create_directories("job");
  std::ofstream("job/q.ito") << "NAME= q\n";
  ito = dicvol = (fs::current_path() / "bin/dicvol").string();
  indexing_hooks.open_file_name = [](auto, auto, auto, auto) {
    return std::optional<std::string>((fs::current_path() / "job/q.ito").string());
  };
  calcul_ito();
  EXPECT_EQ(klvr_test::read_file("job/ito_inp.dat"), "NAME= q\n");
  ASSERT_EQ(started.size(), 1u);
  // The command line carries no file name, so the program can find its input only through the
  // fixed name ito_inp.dat and the folder it is started in.
  EXPECT_EQ(started[0], "\"" + ito + "\"");
  EXPECT_EQ(folders.back(), (fs::current_path() / "job").string() + "/") << "where it reads ito_inp.dat";

  // A copy that cannot be made (a folder stands in the way) is said and
  // starts nothing.
  started.clear();
  boxes.clear();
  // The folder has something inside it, so it cannot simply be removed or replaced by the copy as
  // an empty one might be.
  fs::create_directories("job2/ito_inp.dat/in_the_way");
  std::ofstream("job2/q.ito") << "NAME= q\n";
  indexing_hooks.open_file_name = [](auto, auto, auto, auto) {
    return std::optional<std::string>((fs::current_path() / "job2/q.ito").string());
  };
  calcul_ito();
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("ito_inp.dat"), std::string::npos) << boxes[0].text;
}


}  // namespace
