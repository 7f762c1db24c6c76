// The writing driver: where the file goes by Pcr, the end-of-run Chi2 rule
// with its warning lines, the open failure, and the state put back before
// writing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <filesystem>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

std::vector<std::string> shown;

// Reads <code>.pcr as a run does (unit 1 open on it), leaving the state.
int read_run_file(const std::string& code, const std::string& text) {
  klvr_test::write_file(code + ".pcr", text);
  run_identity.file_code = rt::ftext(512, code);
  run_identity.data_file_name(1) = rt::ftext(512, code);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  EXPECT_EQ(rt::open_unit(control_unit, code + ".pcr", o), 0);
  control_file_editor_mode = false;
  read_control_file();
  return su::findfmt_status;
}

class ControlFileWriteDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    shown.clear();
    Sink_Bodies b;
    b.message_line = [](std::string_view t) { shown.emplace_back(t); };
    install_sink_bodies(b);
    screen_state.run_mode = 0;
    for (const char* n : {"data1.dat", "data2.dat", "data3.int", "res1.irf"}) klvr_test::write_file(n, "1 1\n");
    resolution_file_reader = [](int) {};
  }
  void TearDown() override {
    rt::close_unit(control_unit);
    install_sink_bodies(Sink_Bodies{});
    screen_state.run_mode = 0;
    resolution_file_reader = nullptr;
  }
};

// The corpus file with a Chi2 comment in its head.
std::string with_chi2(const std::string& text, const std::string& job) {
  std::string t = text;
  const std::size_t eol = t.find('\n');
  t.insert(eol + 1, "! Current global Chi2 (Bragg contrib.) =      10.00\n");
  const std::size_t k = t.find("   0   7  -3");
  if (k != std::string::npos) t.replace(k, 4, job);
  return t;
}

TEST_F(ControlFileWriteDriver, Chi2RuleKeepsTheControlFileAndWritesNew) {
  struct Case {
    const char* what;
    const char* job;
    int pcr;
    int run_mode;
    float chi2;
    bool control_file_kept;
    bool new_written;
    bool warned;
  };
  const Case cases[] = {
      {"diverged refinement", "   0", 1, 0, 20.0f, true, true, true},
      {"below the limit", "   0", 1, 0, 11.9f, false, false, false},
      {"pattern calculation", "   2", 1, 0, 20.0f, false, false, false},
      {"sequential run", "   0", 1, 1, 20.0f, false, false, false},
      {"Pcr 3", "   0", 3, 0, 1.0f, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    fs::remove("chi2.new");
    const std::string text = with_chi2(corpus("pattern_loop_int"), c.job);
    ASSERT_EQ(read_run_file("chi2", text), 0);
    EXPECT_FLOAT_EQ(control_file_head.initial_chi2, 10.0f);
    run_control.pcr = c.pcr;
    screen_state.run_mode = c.run_mode;
    control_file_head.global_chi2 = c.chi2;
    write_control_file_at_end(0, 0);
    rt::close_unit(control_unit);
    EXPECT_EQ(su::findfmt_status, 0);
    EXPECT_EQ(klvr_test::read_file("chi2.pcr") == text, c.control_file_kept);
    EXPECT_EQ(fs::exists("chi2.new"), c.new_written);
    EXPECT_FALSE(fs::exists("chi2.pcr.tmp"));
    if (c.warned) {
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown[0], " W A R N I N G! ");
      EXPECT_EQ(shown[1], " Current parameters not saved to the current PCR file: final(Chi2) > 1.2*initial(Chi2) ");
      EXPECT_EQ(shown[2], " Current parameters are saved in a file of extension NEW ");
      EXPECT_EQ(run_control.pcr, 2);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    const std::string written = klvr_test::read_file(c.new_written ? "chi2.new" : "chi2.pcr");
    // The final Chi2 goes into the comment of the written file.
    EXPECT_NE(written.find("! Current global Chi2 (Bragg contrib.) = "), std::string::npos);
  }
}

TEST_F(ControlFileWriteDriver, PcrZeroWritesNothing) {
  const std::string text = corpus("instrument_cw");
  ASSERT_EQ(read_run_file("pcr0", text), 0);
  run_control.pcr = 0;
  fs::remove("pcr0.new");
  write_control_file_at_end(0, 0);
  EXPECT_EQ(klvr_test::read_file("pcr0.pcr"), text);
  EXPECT_FALSE(fs::exists("pcr0.new"));
}

TEST_F(ControlFileWriteDriver, OpenFailureIsReportedAndNothingIsWritten) {
  ASSERT_EQ(read_run_file("openfail", corpus("instrument_cw")), 0);
  run_identity.file_code = rt::ftext(512, "no_such_dir/openfail");
  run_control.pcr = 2;
  write_control_file(0, 0);
  EXPECT_EQ(su::findfmt_status, 100);
  ASSERT_EQ(su::findfmt_message.count, 1);
  EXPECT_EQ(rt::trim(su::findfmt_message.lines[0].view()), "Error opening file: no_such_dir/openfail.new");
}

// A value that is not a finite number would make a file that cannot be
// read back: the writer refuses it, names the line and leaves the old file
// (the control file rewritten in place, or an earlier .new) as it was.
TEST_F(ControlFileWriteDriver, ValueThatIsNotFiniteIsRefused) {
  struct Case {
    const char* code;
    int pcr;
    float* value;  // the value spoiled
    float bad;
    const char* kept;  // the file that must stay as it was
    const char* word;  // how the refused record shows the value
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {"chi2_in_place", 1, &control_file_head.global_chi2, inf, ".pcr", "Infinity"},
      {"eps_new", 2, &run_control.eps, std::nanf(""), ".new", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text = corpus("instrument_cw");
    ASSERT_EQ(read_run_file(c.code, text), 0);
    const std::string earlier = "an earlier file\n";
    if (std::string(c.kept) == ".new") klvr_test::write_file(std::string(c.code) + ".new", earlier);
    run_control.pcr = c.pcr;
    const float good = *c.value;
    *c.value = c.bad;
    write_control_file(0, 0);
    EXPECT_EQ(su::findfmt_status, 100);
    EXPECT_TRUE(control_file_not_written());
    ASSERT_EQ(su::findfmt_message.count, 2);
    const std::string first(rt::trim(su::findfmt_message.lines[0].view()));
    EXPECT_EQ(first.rfind("Error writing file: " + std::string(c.code) + c.kept + ", a value of line ", 0), 0u)
        << first;
    EXPECT_NE(first.find(" is not a finite number:"), std::string::npos) << first;
    EXPECT_NE(su::findfmt_message.lines[1].view().find(c.word), std::string::npos);
    EXPECT_EQ(klvr_test::read_file(std::string(c.code) + c.kept), std::string(c.kept) == ".pcr" ? text : earlier);
    EXPECT_FALSE(fs::exists(std::string(c.code) + c.kept + ".tmp"));
    // The same state with the value mended is written.
    *c.value = good;
    write_control_file(0, 0);
    EXPECT_FALSE(control_file_not_written());
    EXPECT_NE(klvr_test::read_file(std::string(c.code) + c.kept), std::string(c.kept) == ".pcr" ? "" : earlier);
  }
}

TEST_F(ControlFileWriteDriver, SignsAndLayoutArePutBackOnce) {
  // A file read with Nba = -4 is written back with -4, also when written twice.
  ASSERT_EQ(read_run_file("signs", corpus("instrument_tof_res5")), 0);
  EXPECT_EQ(pattern_control.nba(1), 4);
  run_control.pcr = 2;
  fs::remove("signs.new");
  write_control_file(0, 0);
  const std::string first = klvr_test::read_file("signs.new");
  write_control_file(0, 0);
  EXPECT_EQ(klvr_test::read_file("signs.new"), first);
  EXPECT_NE(first.find("  -1  10  -4   0"), std::string::npos);
  EXPECT_EQ(pattern_control.nba(1), -4);
}

TEST_F(ControlFileWriteDriver, SinglePatternLayoutOnlyWithCommTitle) {
  // Without "COMM" at the head of the title a one-pattern file is written in
  // the multi-pattern layout.
  std::string text = corpus("instrument_cw");
  text.replace(0, 4, "Comm");
  ASSERT_EQ(read_run_file("layout", text), 0);
  EXPECT_TRUE(control_file_head.single_pattern_layout);
  run_control.pcr = 2;
  fs::remove("layout.new");
  write_control_file(0, 0);
  EXPECT_FALSE(control_file_head.single_pattern_layout);
  EXPECT_NE(klvr_test::read_file("layout.new").find("NPATT"), std::string::npos);
}

TEST_F(ControlFileWriteDriver, AJobGivenNoDataFileReadsBackAsWritten) {
  // A one-pattern file without "COMM": a calculation given no data file
  // (its name is the code, with no such file on disk) keeps the layout that
  // names none; every other job, and a calculation whose file exists, goes
  // to the multi-pattern layout. Either way the written file reads back.
  struct Case {
    const char* job;
    bool data_on_disk;
    bool single_after;
  };
  const Case cases[] = {{"   2", false, true},  {"   3", false, true}, {"  -3", false, true},
                        {"   2", true, false},  {"   0", true, false}, {"  -2", true, false}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Job ") + c.job + (c.data_on_disk ? ", data file on disk" : ", no data file"));
    const std::string code = "nodata" + std::to_string(++k);
    std::string text = corpus("instrument_cw");
    text.replace(0, 4, "Calc");
    const std::size_t line = text.find("   0   7   1");
    ASSERT_NE(line, std::string::npos);
    text.replace(line, 4, c.job);
    fs::remove(code + ".dat");
    if (c.data_on_disk) klvr_test::write_file(code + ".dat", "1 1\n");
    ASSERT_EQ(read_run_file(code, text), 0) << messages();
    ASSERT_TRUE(control_file_head.single_pattern_layout);
    run_control.pcr = 2;
    fs::remove(code + ".new");
    write_control_file(0, 0);
    rt::close_unit(control_unit);
    EXPECT_EQ(control_file_head.single_pattern_layout, c.single_after);
    const std::string written = klvr_test::read_file(code + ".new");
    EXPECT_EQ(written.find("NPATT") == std::string::npos, c.single_after);
    // The written file, read as the next run reads it.
    EXPECT_EQ(read_run_file(code, written), 0) << messages();
    rt::close_unit(control_unit);
    EXPECT_EQ(control_file_head.single_pattern_layout, c.single_after);
  }
}

TEST_F(ControlFileWriteDriver, AutIsClearedForAPhaseOfType2WithoutIrf) {
  ASSERT_EQ(read_run_file("aut", corpus("instrument_cw")), 0);
  run_control.aut = true;
  run_control.nref_par = 7;
  phase_control.jbt(1) = 2;
  phase_control.irf(1)(1) = 0;
  run_control.pcr = 2;
  write_control_file(0, 0);
  EXPECT_EQ(aut_to_write, 0);
  EXPECT_EQ(run_control.nref_par, 0);
  phase_control.irf(1)(1) = 1;
  run_control.nref_par = 7;
  write_control_file(0, 0);
  EXPECT_EQ(aut_to_write, -1);
  EXPECT_EQ(run_control.nref_par, 7);
}

}  // namespace
