// The indexing front ends on the automatic search's list and on a list
// whose display was cancelled: the TREOR90, ITO15 and McMaille files as
// goldens (written by gfortran over the same edit descriptors, see
// golden/indexing_goldens.f90), the file names, the McMaille check and an
// unwritable folder.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "curvane/model/exports/exports.h"
#include "curvane/model/mouse/mouse_state.h"
#include "tests/curvane/model/tools/indexing_fixture.h"

// Checks the input files written from the automatic search's peak arrays, and supplies the three
// list methods that the shared fixture declares but leaves to each test file. peaks() calls
// hold_list to size the arrays, then hold_peak for each peak, so a test calls it before opening a
// dialog. fields_of then takes the shown fields, and the test queues them, edited or not, and runs
// the command. Other test files define the same three methods, so each needs a program of its own.
void CurvaneIndexing::hold_list(int) {
  position_pic = rt::Array1<float>(25);
  intensite_pic = rt::Array1<float>(25);
  background_pic = rt::Array1<float>(25);
}
void CurvaneIndexing::hold_peak(int, int k, float x, float y) {
  position_pic(k) = x, intensite_pic(k) = y, background_pic(k) = 50.5f;
}
void CurvaneIndexing::set_automatic(bool on) { auto_peak_search = on; }

namespace {

TEST_F(CurvaneIndexing, FileNamesFollowTheLegendUpToItsFirstDot) {
  // The last case shows that the folder is dropped before the first dot is looked for; otherwise
  // the dots of "../" would leave an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"quartz.dat", "quartz.dic"}, {"a.b.xy", "a.dic"}, {"nacl  ", "nacl.dic"}, {"../up/x.dat", "x.dic"}};
  for (auto [legend, name] : cases) {
    data_file(1).title = legend;
    EXPECT_EQ(indexing_file_name(".dic"), name) << legend;
  }
}


TEST_F(CurvaneIndexing, TreorDefaultsWithTheAutomaticList) {
  peaks(2);
  const Indexing_Fields f = fields_of(dialog_box_treor);
  answers.push_back(edited(f, {{4, "0"}}));
  answer = answer_no;
  dialog_box_treor();
  EXPECT_EQ(klvr_test::read_file("quartz.inp"), golden("treor_defaults.inp"));
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.540598f);
  EXPECT_EQ(boxes.at(1).text, "Edit Borvan90 input file ?");
}


TEST_F(CurvaneIndexing, ItoWritesPositionsOnlyAndTheNineLine) {
  peaks(2);
  const Indexing_Fields f = fields_of(dialog_box_ito);
  answers.push_back(edited(f, {{0, ""}, {1, "0"}, {2, "0.02"}}));
  dialog_box_ito();
  EXPECT_EQ(klvr_test::read_file("quartz.ito"), golden("ito_no_wave.ito"));
  // With no answer queued this opening is cancelled, so the 0.02 comes from the value stored by
  // the run before.
  EXPECT_EQ(fields_of(dialog_box_ito).texts[2], "0.02") << "the zero shift is kept";
  EXPECT_EQ(ito_file_lines(1.5406f, 0.0f, "t", {}).at(1), "00 4 0 0 0 3.00 4.50   1.54060 000 3 6 6 6 0");
}


TEST_F(CurvaneIndexing, McMailleAfterACancelledDisplay) {
  peaks(1);
  // Has to follow peaks(), which sets npeak to 0 for this kind and leaves the 25 positions only in
  // X(k, 2).
  npeak = 25;  // the entry check counts the automatic list
  longueur_d_onde(1) = 0.0f;
  const Indexing_Fields f = fields_of(dialog_box_mcmaille);
  answers.push_back(f);
  dialog_box_mcmaille();
  EXPECT_EQ(klvr_test::read_file("quartz_mcmy.dat"), golden("mcmaille_cancelled.dat"));
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.540598f);
}


TEST_F(CurvaneIndexing, McMailleFilesNameTheFirstMissingOne) {
  // Joining an empty name adds the separator at the end of the folder.
  data_directory = (fs::current_path() / "").string();
  std::ofstream("cub.hkl") << "x";
  test_mcmaille_files();
  EXPECT_FALSE(Lecture_ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! hex.hkl file is missing in the current directory!");
  EXPECT_EQ(boxes[0].caption, "Curvane message: launching McMaille");
}


TEST_F(CurvaneIndexing, UnwritableInputIsSaidAndLeavesNothing) {
  // A folder in the file's place cannot be written, whoever runs the tests.
  peaks(2);
  answer = answer_no;
  const std::pair<void (*)(), const char*> cases[] = {{dialog_box_dicvol06, "quartz.dic"},
                                                       {dialog_box_treor, "quartz.inp"},
                                                       {dialog_box_ito, "quartz.ito"},
                                                       {dialog_box_mcmaille, "quartz_mcmy.dat"}};
  // The count of one box holds on each pass because fields_of clears the boxes. The folder stands
  // there before the command runs, so the write itself fails and neither the edit nor the run
  // question may follow.
  for (auto [command, name] : cases) {
    fs::create_directories(name);
    answers.push_back(fields_of(command));
    command();
    ASSERT_EQ(boxes.size(), 1u) << name << ": the box alone, no question";
    EXPECT_EQ(boxes[0].text, std::string("! Error opening the ") + name + " file !");
    EXPECT_TRUE(fs::is_directory(name));
    EXPECT_FALSE(fs::exists(std::string(name) + ".tmp"));
    EXPECT_TRUE(started.empty());
  }
}

}  // namespace
