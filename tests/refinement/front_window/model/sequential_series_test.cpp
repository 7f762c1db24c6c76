// The sequential mode without a window: the series through recording
// hooks in place of the options dialog, the error box, the runs and the
// text pane; the log, the names and the files kept.
#include "refinement/front_window/model/sequential_series.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_window/model/scratch_home.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

class SequentialSeries : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.enter();
    home_ = scratch_.home;
    rt::throw_on_stop();
    tessaro::run_identity = tessaro::Run_Identity{};
    tessaro::write_calc_file = false;
    tessaro::use_temperature_file = false;
    tessaro::run_control.nph = 1;
    tessaro::sequential_hooks = {};
    tessaro::sequential_hooks.run = [this] {
      runs_.push_back(std::string(rt::trim(tessaro::run_identity.data_file_name(1))) +
                      std::string(rt::trim(tessaro::run_identity.data_file_ext(1))));
      // The run's listing, summary and profile file, as a refinement leaves them.
      for (const char* ext : {".out", ".sum", ".prf"}) klvr_test::write_file(home_ / (std::string("x") + ext), ext);
    };
    tessaro::sequential_hooks.result_line = [this](std::string_view l) { lines_.emplace_back(l); };
    tessaro::sequential_hooks.error_box = [this](std::string_view t) { boxes_.emplace_back(t); };
  }
  void TearDown() override {
    tessaro::sequential_hooks = {};
    scratch_.leave();
  }

  front_window_test::Scratch_Home scratch_;
  fs::path home_;
  std::vector<std::string> runs_, lines_, boxes_;
};

TEST_F(SequentialSeries, CommandLineRunsTheFilesThatExist) {
  for (const char* f : {"pat1.dat", "pat3.dat"}) klvr_test::write_file(home_ / f, "");
  tessaro::sequence_counter = 0;
  std::string line = "x pat.dat 1 3 ynnnn";
  tessaro::sequential_mode(line);
  EXPECT_EQ(runs_, (std::vector<std::string>{"pat1.dat", "pat3.dat"}));
  // The missing pat2.dat is named in the pane and the log, and listed at
  // the end.
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0].rfind("      ## Tessaro processing pat1.dat", 0), 0u) << lines_[0];
  EXPECT_EQ(lines_[1], " => pat2.dat does not exist: skipped");
  EXPECT_NE(lines_[2].find(": Chi2 = "), std::string::npos) << lines_[2];
  EXPECT_EQ(lines_[3], " => Files that could not be processed:    1: pat2.dat");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(tessaro::sequence_counter, 2);
  // The profile file kept under each data file's name, listing and summary gone.
  EXPECT_EQ(klvr_test::read_file(home_ / "pat1.prf"), ".prf");
  EXPECT_EQ(klvr_test::read_file(home_ / "pat3.prf"), ".prf");
  EXPECT_FALSE(fs::exists(home_ / "x.out"));
  EXPECT_FALSE(fs::exists(home_ / "x.sum"));
  const std::vector<std::string> log = klvr_test::read_lines(home_ / "x.log");
  ASSERT_GT(log.size(), 14u);
  EXPECT_EQ(log[12], " => Analysis of data files of code: pat");
  EXPECT_EQ(log[13], "    between  numbers    1 and    3");
  EXPECT_NE(std::find(log.begin(), log.end(), " => pat2.dat does not exist: skipped"), log.end());
  EXPECT_EQ(log.back(), " => Files that could not be processed:    1: pat2.dat");
}

// A temperature file without a readable temperature for a file of the
// series: that run is refused and named in the pane and the log, and
// listed at the end; the .seq gets no run with a temperature not read.
TEST_F(SequentialSeries, RunsWhoseTemperatureCannotBeReadAreNamedAndSkipped) {
  for (const char* f : {"pat1.dat", "pat2.dat", "pat3.dat"}) klvr_test::write_file(home_ / f, "");
  klvr_test::write_file(home_ / "t.txt", "pat1.dat TSAMP 10.5\npat3.dat TSAMP abc\n");
  tessaro::sequence_counter = 0;
  std::string line = "x pat.dat 1 3 nnnnn -temp t.txt";
  tessaro::sequential_mode(line);
  EXPECT_EQ(runs_, (std::vector<std::string>{"pat1.dat"}));
  const std::vector<std::string> named = {
      " => The temperature of pat2.dat cannot be read from t.txt: no line naming it holds TSAMP and a number: skipped",
      " => The temperature of pat3.dat cannot be read from t.txt: no line naming it holds TSAMP and a number: skipped",
      " => Files that could not be processed:    2: pat2.dat pat3.dat"};
  const std::vector<std::string> log = klvr_test::read_lines(home_ / "x.log");
  for (const std::string& l : named) {
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), l), lines_.end()) << l;
    EXPECT_NE(std::find(log.begin(), log.end(), l), log.end()) << l;
  }
  EXPECT_EQ(tessaro::sequence_counter, 1);
  tessaro::use_temperature_file = false;
}

TEST_F(SequentialSeries, BlankLineAsksTheOptionsDialog) {
  klvr_test::write_file(home_ / "s07.xy", "");
  struct Case {
    const char* name;
    std::string code;
    std::vector<std::string> runs;
  } cases[] = {
      {"cancelled", "", {}},
      {"chosen", "x", {"s07.xy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    tessaro::sequential_hooks.options_dialog = [&](std::string& code, std::string& data_code, std::string& ext,
                                                   std::int32_t& first, std::int32_t& last, bool& prf, bool& hkl,
                                                   bool& mic, bool& dis, bool& calc) {
      ++asked;
      // The texts keep the sizes they were given.
      EXPECT_EQ(code.size(), 512u);
      EXPECT_EQ(ext.size(), 6u);
      rt::assign(code, c.code);
      rt::assign(data_code, "s");
      rt::assign(ext, "xy");
      first = 7;
      last = 7;
      prf = hkl = mic = dis = calc = false;
    };
    runs_.clear();
    std::string line;
    tessaro::sequential_mode(line);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(runs_, c.runs);
    EXPECT_EQ(fs::exists(home_ / "x.log"), !c.code.empty());
  }
}

TEST_F(SequentialSeries, UnmatchedNamesGoToTheErrorBox) {
  std::string line = "x pat 1 3";
  tessaro::sequential_mode(line);
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Abnormal end... Illegal format of data files' names!: pat1"}));
}

TEST_F(SequentialSeries, CopyOverKeepsTheTargetOnAFailure) {
  klvr_test::write_file(home_ / "a.txt", "new");
  klvr_test::write_file(home_ / "b.txt", "old");
  EXPECT_TRUE(tessaro::copy_file_over("a.txt", "b.txt"));
  EXPECT_EQ(klvr_test::read_file(home_ / "b.txt"), "new");
  EXPECT_FALSE(tessaro::copy_file_over("missing.txt", "b.txt"));
  EXPECT_EQ(klvr_test::read_file(home_ / "b.txt"), "new");
  EXPECT_FALSE(fs::exists(home_ / "b.txt.copy.tmp"));
}

}  // namespace
