// The run-file catalogue: names, units, status and fallbacks of every
// option, suffix mode, and every failure message.
#include "refinement/run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
namespace fs = std::filesystem;

// Every test runs inside a fresh directory "cat", so the relative names given to touch and to
// open_run_file mean the same place. The switches, the error flag, the message, run_identity and
// the unit table are globals that outlive a test, which is why SetUp puts them back to a known
// state.
class TessaroRunFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Units stay connected across tests; one left open would still answer unit_connected and
    // unit_file_name with the previous test's file.
    rt::close_all_units();
    fs::remove_all("cat");
    fs::create_directory("cat");
    fs::current_path("cat");
    suffix_mode = false;
    io_error = false;
    io_error_message = rt::ftext(512);
    run_identity.file_code = rt::ftext(512, "job");
    // All names and extensions are blanked first, then patterns 1, 2 and 12 are named. A test that
    // needs another pattern, such as 9, has to name it itself.
    for (auto& d : run_identity.data_file_name) d = rt::ftext(512);
    for (auto& e : run_identity.data_file_ext) e = rt::ftext(6);
    run_identity.data_file_name(1) = rt::ftext(512, "dat1");
    run_identity.data_file_name(2) = rt::ftext(512, "dat2");
    run_identity.data_file_name(12) = rt::ftext(512, "dat12");
    run_identity.integrated_data.fill(false);
  }
  void TearDown() override {
    rt::close_all_units();
    // SetUp addresses "cat" relative to the working directory, so without this step back the next
    // test would nest a second "cat" inside the first.
    fs::current_path("..");
  }
  static void touch(const std::string& name, const std::string& text = "old\n") { klvr_test::write_file(name, text); }
  static std::string msg() { return std::string(rt::trim(io_error_message)); }
};

// Checks, row by row, the unit and name an option leads to, and that an existing file is replaced
// rather than extended.
TEST_F(TessaroRunFiles, NamesAndUnitsOfEveryWriteOption) {
  struct Case {
    int nopf, pattern, phase;
    bool suffix;
    int unit;
    std::string name;
  };
  // In suffix mode many names gain "_" and the pattern number: option 24, pattern 12, phase 3
  // gives job3_12.mic. Exceptions are kept here too: option 22 adds no number for pattern 1,
  // option 18 ignores the suffix, option 8 with pattern 0 leaves a bare "job_". Option 17 chooses
  // .ins for pattern 0 and .inp for pattern 1. Option 11 takes the phase as an absolute value, so
  // pattern 2 with phase -3 gives job_23.prf.
  const std::vector<Case> cases = {
      {26, 1, 1, false, 32, "edma.input"},   {25, 1, 1, false, 31, "job.spf"},
      {24, 1, 3, false, 29, "job3.mic"},     {24, 12, 3, true, 29, "job3_12.mic"},
      {22, 1, 2, true, 26, "job2_cltr.int"}, {22, 2, 2, true, 26, "job2_2_cltr.int"},
      {19, 2, 4, true, 23, "job4_2.sub"},    {18, 2, 16, true, 22, "job16.atm"},
      {17, 0, 1, false, 21, "job.ins"},      {17, 1, 1, false, 21, "job.inp"},
      {16, 1, 1, false, 19, "job.new"},      {15, 1, 5, false, 18, "job5.sch"},
      {14, 1, 1, false, 14, "job.sim"},      {11, 1, 0, false, 17, "job.prf"},
      {11, 2, -1, true, 17, "job_2.prf"},    {11, 2, -3, true, 17, "job_23.prf"},
      {11, 1, -16, false, 17, "job16.prf"},  {10, 1, 2, false, 16, "job2.hkl"},
      {8, 2, 1, true, 10, "job_2.hkl"},      {8, 0, 1, true, 10, "job_.hkl"},
      {8, 100, 1, true, 10, "job_100.hkl"},  {7, 1, 1, false, 9, "job.fou"},
      {3, 1, 1, false, 3, "job.sym"},
  };
  for (const auto& c : cases) {
    suffix_mode = c.suffix;
    io_error = false;
    // The old content must be there beforehand; otherwise the final comparison could not tell
    // replacing from appending.
    touch(c.name, "stale\n");
    open_run_file(c.nopf, c.pattern, c.phase);
    EXPECT_FALSE(io_error) << c.nopf << ": " << msg();
    EXPECT_TRUE(rt::unit_connected(c.unit)) << c.nopf;
    EXPECT_EQ(rt::unit_file_name(c.unit), c.name) << c.nopf;
    EXPECT_EQ(current_unit, c.unit);
    rt::write_record(c.unit, "new");
    rt::close_unit(c.unit);
    EXPECT_EQ(klvr_test::read_file(c.name), "new\n") << c.nopf << " replaces the file";
  }
}

// Option 1000 sets suffix_mode and leaves even a raised io_error as it was. The pattern number in
// job_2.hkl then shows that the switch is in force.
TEST_F(TessaroRunFiles, SuffixSwitchOpensNothing) {
  io_error = true;
  open_run_file(1000, 0, 0);
  EXPECT_TRUE(suffix_mode);
  EXPECT_TRUE(io_error);
  io_error = false;
  open_run_file(8, 2, 1);
  EXPECT_EQ(rt::unit_file_name(10), "job_2.hkl");
}

// Option 2 connects two units at once, 7 for job.out and 8 for job.sum, while option 1 reads the
// control file on unit 1.
TEST_F(TessaroRunFiles, ListingAndControlFile) {
  open_run_file(2, 0, 0);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(7), "job.out");
  EXPECT_EQ(rt::unit_file_name(8), "job.sum");
  rt::close_all_units();
  // The control file must exist; a missing one reports without stopping.
  open_run_file(1, 0, 0);
  EXPECT_TRUE(io_error);
  // The unit number fills two columns in these messages, hence the blank before 1 here and none
  // before 25 further down.
  EXPECT_EQ(msg(), " => Error opening file: job.pcr Unit: 1");
  io_error = false;
  touch("job.pcr", "line\n");
  open_run_file(1, 0, 0);
  EXPECT_FALSE(io_error);
  std::string rec;
  EXPECT_EQ(rt::read_record(1, rec), 0);
  EXPECT_EQ(rec, "line");
  rt::close_unit(1);
  touch("job.new", "new\n");
  // job.pcr still exists at this point, so the name on unit 1 proves that -1 chose job.new.
  open_run_file(-1, 0, 0);
  EXPECT_EQ(rt::unit_file_name(1), "job.new");
  // A code beginning with "starting" needs its file like any other.
  rt::close_all_units();
  io_error = false;
  run_identity.file_code = rt::ftext(512, "starting1");
  open_run_file(1, 0, 0);
  EXPECT_TRUE(io_error);
}

TEST_F(TessaroRunFiles, ListingThatCannotBeOpenedIsReported) {
  // A directory of the same name makes the open fail without depending on file permissions.
  fs::create_directory("job.out");
  open_run_file(2, 0, 0);
  EXPECT_TRUE(io_error);
  EXPECT_EQ(msg(), " => Error opening file: job.out Unit: 7");
  // A failure on job.out ends the option before job.sum is tried.
  EXPECT_FALSE(rt::unit_connected(8));
  io_error = false;
  fs::remove("job.out");
  fs::create_directory("job.sum");
  open_run_file(2, 0, 0);
  EXPECT_EQ(msg(), " => Error opening file: job.sum Unit: 8");
}

// Opening options 9 and 4 a second time must keep the first record, unlike the write options that
// start the file anew.
TEST_F(TessaroRunFiles, AppendingOptions) {
  for (auto [nopf, unit, name] : {std::tuple{9, 11, "job.sav"}, std::tuple{4, 2, "job.rpa"}}) {
    open_run_file(nopf, 1, 1);
    rt::write_record(unit, "first");
    rt::close_unit(unit);
    open_run_file(nopf, 1, 1);
    rt::write_record(unit, "second");
    rt::close_unit(unit);
    EXPECT_EQ(klvr_test::read_file(name), "first\nsecond\n") << name;
  }
}

TEST_F(TessaroRunFiles, ReadOptionsWithFallbacks) {
  // 21: C+S.cor, then cor+S.cor.
  open_run_file(21, 1, 1);
  // With neither file present the message names the last candidate, cor.cor, not job.cor.
  EXPECT_EQ(msg(), " => Error opening file: cor.cor Unit:25");
  io_error = false;
  touch("cor.cor");
  open_run_file(21, 1, 1);
  EXPECT_EQ(rt::unit_file_name(25), "cor.cor");
  // cor.cor is still there and still connected to unit 25; job.cor must win all the same, and the
  // unit must move to it.
  touch("job.cor");
  open_run_file(21, 1, 1);
  EXPECT_EQ(rt::unit_file_name(25), "job.cor");
  // 20: C.shp, then global.shp.
  touch("global.shp");
  open_run_file(20, 1, 1);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(24), "global.shp");
  // 13: the resolution file's own message.
  run_identity.resolution_file_name(1) = rt::ftext(512, "inst.irf");
  open_run_file(13, 1, 1);
  EXPECT_TRUE(io_error);
  EXPECT_EQ(msg(), "Error opening Instrumental Resolution File: inst.irf");
}

// Option 12 tries job.bac before the data file's dat1.bac, and its failure message names both.
TEST_F(TessaroRunFiles, BackgroundFiles) {
  open_run_file(12, 1, 1);
  EXPECT_EQ(msg(), " => Error opening a BAC-file: job.bac   - or - dat1.bac");
  io_error = false;
  touch("dat1.bac");
  open_run_file(12, 1, 1);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(12), "dat1.bac");
  touch("job.bac");
  open_run_file(12, 1, 1);
  EXPECT_EQ(rt::unit_file_name(12), "job.bac");
  rt::close_all_units();
  // -12 creates C+S.bac.
  fs::remove("job.bac");
  open_run_file(-12, 1, 1);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(12), "job.bac");
  EXPECT_TRUE(fs::exists("job.bac"));
  rt::close_all_units();
  // Directories block both names that -12 could create for pattern 9. The message then carries the
  // data file's name alone.
  fs::create_directory("x.bac");
  fs::create_directory("dat9.bac");
  run_identity.file_code = rt::ftext(512, "x");
  run_identity.data_file_name(9) = rt::ftext(512, "dat9");
  open_run_file(-12, 9, 1);
  EXPECT_EQ(msg(), " => Error opening a BAC-file: dat9.bac");
}

// Option 6 records in reflection_input_fallback which candidate it opened, and option 10 derives
// its output name from that, so the order of the two calls matters.
TEST_F(TessaroRunFiles, ReflectionInputAndItsOutput) {
  suffix_mode = true;
  touch("dat2_2.int");
  open_run_file(6, 2, 3);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(15), "dat2_2.int");
  EXPECT_EQ(reflection_input_fallback, 1);
  open_run_file(10, 2, 3);
  // The input came from the second candidate (fallback 1), so the output gets the hkl_out name
  // instead of job3_2.hkl.
  EXPECT_EQ(rt::unit_file_name(16), "hkl_out3_2.hkl");
  touch("job3_2.hkl");
  open_run_file(6, 2, 3);
  EXPECT_EQ(rt::unit_file_name(15), "job3_2.hkl");
  EXPECT_EQ(reflection_input_fallback, 0);
  // The output that follows has the same name as this input, so the input unit is released first.
  rt::close_unit(15);
  open_run_file(10, 2, 3);
  EXPECT_EQ(rt::unit_file_name(16), "job3_2.hkl");
  // Integrated data: D + X first.
  rt::close_all_units();
  run_identity.integrated_data(2) = true;
  run_identity.data_file_ext(2) = rt::ftext(6, ".int1");
  // job3_2.hkl still exists, so this also shows that the integrated data file goes before the
  // usual candidates.
  touch("dat2.int1");
  open_run_file(6, 2, 3);
  EXPECT_EQ(rt::unit_file_name(15), "dat2.int1");
  // All four fail: the four names tried.
  rt::close_all_units();
  run_identity.integrated_data(2) = false;
  // The name dat2_2.int holds no phase number and would serve phase 4 as well; job3_2.hkl may stay
  // because it belongs to phase 3.
  fs::remove("dat2_2.int");
  open_run_file(6, 2, 4);
  EXPECT_TRUE(io_error);
  EXPECT_EQ(msg(), " => Error opening a (hkl)-file: job4_2.hkl,dat2_2.int,hkl4_2.hkl,job4_2.int Unit:15");
}

// A successful search stores the extension it found in run_identity, here .csv for a blank one.
TEST_F(TessaroRunFiles, PatternDataAndItsExtension) {
  touch("dat1.csv");
  open_run_file(5, 1, 1);
  EXPECT_FALSE(io_error);
  EXPECT_EQ(rt::unit_file_name(4), "dat1.csv");
  EXPECT_EQ(run_identity.data_file_ext(1), rt::ftext(6, ".csv"));
  rt::close_all_units();
  touch("dat1.dat");
  // Blanked so that the remembered .csv cannot decide the result. Both files now exist, and .dat
  // is the one taken.
  run_identity.data_file_ext(1) = rt::ftext(6);
  open_run_file(5, 1, 1);
  EXPECT_EQ(rt::unit_file_name(4), "dat1.dat");
  EXPECT_EQ(run_identity.data_file_ext(1), rt::ftext(6, ".dat"));
  rt::close_all_units();
  run_identity.data_file_ext(2) = rt::ftext(6, ".xy");
  open_run_file(5, 2, 1);
  EXPECT_TRUE(io_error);
  EXPECT_EQ(msg(), " ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=dat2 Unit: 4");
  // After a failed search the extension holds the last one tried, not the .xy that was set.
  EXPECT_EQ(run_identity.data_file_ext(2), rt::ftext(6, ".xrdml"));
}

TEST_F(TessaroRunFiles, IllegalCodesAndPhases) {
  // 0 and 23 are gaps among the assigned codes, 27 and 999 lie beyond them, and -2, -11 and -13
  // show that being near the valid -1 and -12 is not enough.
  for (int code : {0, 23, -2, -11, 27, -13, 999}) {
    io_error = false;
    open_run_file(code, 1, 1);
    EXPECT_TRUE(io_error) << code;
    EXPECT_EQ(msg(), " => Illegal option nopf:" + std::to_string(code));
  }
  // Phase numbers outside the table are refused, never read past it.
  for (auto [nopf, phase] : {std::pair{24, 0}, std::pair{24, 17}, std::pair{6, -1}, std::pair{10, 40}, std::pair{15, 0},
                             std::pair{18, 17}, std::pair{19, -5}, std::pair{22, 100}, std::pair{11, -17}}) {
    // Phases 1 to 16 are valid, as job16.atm shows. Option 11 is wider, since it also takes 0 and
    // negative phases down to -16, so its first refused value on that side is -17.
    io_error = false;
    open_run_file(nopf, 1, phase);
    EXPECT_TRUE(io_error) << nopf << " " << phase;
    EXPECT_EQ(msg(), " => Illegal phase number:" + std::to_string(phase) + " for option nopf:" + std::to_string(nopf));
  }
}

}  // namespace
