// The sequence of the run set-up: early returns, the stops of the sequence
// with what they leave written, the optional files and the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "refinement/setup/prepare_run.h"
#include "refinement/setup/setup_stages.h"
#include "tests/refinement/setup/s1_test_support.h"

namespace setup_s1_test {
namespace {

using Lines = std::vector<std::string>;

const std::string end_line = " => End of preliminary calculations !";

// The tests start from a run that would go through, then change a setting or two, so the outcome
// can be put down to that change.
class SetupPrepareRun : public SetupRun {
 protected:
  // One pattern, no phase; a calculation job (job 2) or a neutron pattern
  // with a free-format data file (job 1), background by three points.
  void run_of(int job, int maxpoint = 500) {
    start(1, maxpoint);
    t::run_control.nph = 0;
    t::run_dimensions.w_pat(1) = 1;
    t::run_control.cry = 0;
    t::pattern_control.job(1) = job;
    // From 10 to 60 in steps of 0.5 makes (60 - 10) / 0.5 + 1 = 101 points, which fits the default
    // limit of 500. The header and the 101 counts written to pat.dat below describe the same
    // range, so the two have to change together.
    t::pattern_control.npr(1) = 5;
    t::pattern_control.thmin(1) = 10.0f;
    t::pattern_control.step(1) = 0.5f;
    t::pattern_control.thmax(1) = 60.0f;
    t::pattern_control.lambda1(1) = 1.5406f;
    nba(1, 3);
    // The three points stand at 10, 20 and 30 with a height of 100, kept in values 14 to 16. The
    // pattern goes on to 60, so a background of 100 at its last point also shows what is done
    // beyond the last background point.
    for (int i = 1; i <= 3; ++i) {
      t::control_file_head.bkg_pos(i, 1) = 10.0f * static_cast<float>(i);
      t::pattern_parameters.value(13 + i, 1) = 100.0f;
    }
    std::string data = "title\n10 0.5 60\n";
    for (int i = 0; i < 101; ++i) data += "50\n";
    klvr_test::write_file("pat.dat", data);
    t::run_identity.data_file_name(1) = rt::ftext(512, "pat");
    t::run_identity.data_file_ext(1) = rt::ftext(6, ".dat");
  }
  static bool has(const Lines& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
};

TEST_F(SetupPrepareRun, CalculationJobsReturnRightAfterTheEndLine) {
  struct Case {
    int job;
    float step, thmax;
    int npts;
  };
  // The second case gives (150 - 10) / 0.05 + 1 = 2801 points, which is why run_of is called with
  // a limit of 3000 here.
  for (const Case c : {Case{2, 0.5f, 60.0f, 101}, Case{-3, 0.05f, 150.0f, 2801}}) {
    SCOPED_TRACE(c.job);
    run_of(c.job, 3000);
    t::pattern_control.step(1) = c.step;
    t::pattern_control.thmax(1) = c.thmax;
    t::control_file_head.sym = 1;
    t::prepare_run();
    ASSERT_FALSE(screen().empty());
    EXPECT_EQ(screen().back(), end_line);
    EXPECT_EQ(t::pattern_input.npts(1), c.npts);
    EXPECT_FLOAT_EQ(t::bk(c.npts, 1), 100.0f);
    // Tables stay loaded and the symmetry file open.
    EXPECT_TRUE(t::setup_state.tables_loaded);
    EXPECT_TRUE(rt::unit_connected(3));
    const Lines out = lines_of(7);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "  ");
  }
}

TEST_F(SetupPrepareRun, RunWithoutPatternsWritesNoPatternLines) {
  // This calls start directly because run_of fills in the settings of pattern 1, and this run has
  // no patterns.
  start(0, 500);
  t::run_control.nph = 0;
  t::prepare_run();
  EXPECT_TRUE(has(screen(), end_line));
  const std::string out = text_of(7);
  EXPECT_EQ(out.find("CONDITIONS OF THIS RUN"), std::string::npos) << out;
  EXPECT_EQ(out.find("Number of cycles"), std::string::npos) << out;
  EXPECT_EQ(out.find("PATTERN number"), std::string::npos) << out;
}

TEST_F(SetupPrepareRun, IntegratedLauePatternStillGetsItsHeading) {
  run_of(1);
  t::control_file_head.int_flag(1) = true;
  t::pattern_control.uni(1) = 10;
  t::prepare_run();
  const Lines out = lines_of(7);
  // The two checks belong together: the integrated pattern gets its heading but skips the global
  // parameters that would otherwise come under it.
  EXPECT_TRUE(has(out, " =>------->  PATTERN number:  1"));
  EXPECT_FALSE(has(out, " => Global parameters and codes ==>"));
}

TEST_F(SetupPrepareRun, MeasuredPatternRunsToTheEndAndFreesTheTables) {
  for (int sym : {1, 2}) {
    run_of(1);
    t::control_file_head.sym = sym;
    t::prepare_run();
    EXPECT_TRUE(has(screen(), end_line));
    EXPECT_FALSE(t::setup_state.tables_loaded);
    EXPECT_EQ(t::pattern_input.npts(1), 101);
    // A count of 50 can only come from pat.dat, as the background points are all at 100.
    EXPECT_FLOAT_EQ(t::y(1, 1), 50.0f);
    // Sym = 1 closes the symmetry file at the end, Sym = 2 leaves it open.
    EXPECT_EQ(rt::unit_connected(3), sym == 2) << sym;
    const Lines out = lines_of(7);
    EXPECT_TRUE(has(out, " =>------->  PATTERN number:  1"));
  }
}

// A code beyond every parameter the run can hold ends the set-up at the
// numbering, with the numbering's message, before any stage runs on codes
// it could not take (they once went on to the renumbering, or to a hole in
// the matrix named at another parameter).
TEST_F(SetupPrepareRun, ACodeBeyondEveryParameterEndsTheSetUpAtTheNumbering) {
  run_of(1);
  t::run_control.aut = true;
  // The parameter number sits in the code multiplied by ten, so this names the parameter one past
  // the limit. With a limit of 200 the code would be 10 * 201 + 1 = 2011.
  t::pattern_parameters.code(1, 1) = 10.0f * static_cast<float>(t::run_dimensions.maxparam + 1) + 1.0f;
  t::prepare_run();
  // This failure is reported through the status and message of the string utilities. prepare_run
  // returns normally instead of stopping, so the caller has to look at the status.
  EXPECT_EQ(klvr_string_utilities::findfmt_status, 100);
  ASSERT_GE(klvr_string_utilities::findfmt_message.count, 1);
  EXPECT_NE(std::string(klvr_string_utilities::findfmt_message.lines[0].view()).find("Error in a code"),
            std::string::npos);
  EXPECT_FALSE(has(screen(), end_line));
  // The early return comes before the step that frees the tables, unlike in a measured run that
  // reaches the end.
  EXPECT_TRUE(t::setup_state.tables_loaded);
}

TEST_F(SetupPrepareRun, StopsWriteTheirLinesFirstAndNothingAfter) {
  struct Case {
    const char* name;
    void (*prepare)();
    // An empty text means that the wording is not compared; the test then asks only that there was
    // a stop with some text.
    std::string stop;
    std::string last_listing_line;  // empty: not checked
  };
  const Case cases[] = {
      {"invalid job", [] { t::pattern_control.job(1) = 5; }, " Invalid JOBTYP ", ""},
      {"Monte Carlo without limits",
       [] {
         t::run_control.cry = 2;
         t::run_control.nre = 0;
       },
       "Montecarlo search for 0 parameters???", ""},
      {"annealing without limits",
       [] {
         t::run_control.cry = 3;
         t::run_control.nre = 0;
       },
       "Simulated Annealing for 0 parameters???", ""},
      {"symmetry file cannot be opened",
       [] {
         t::control_file_head.sym = 1;
         t::run_identity.file_code = rt::ftext(512, "no_such_dir/run");
       },
       "", ""},
      {"corrections file missing",
       [] {
         t::pattern_control.cor(1) = 2;
         // Both names are removed so that a file left in the working directory cannot stand in for
         // the missing one. Removing a file that does not exist is not an error here.
         std::filesystem::remove("run.cor");
         std::filesystem::remove("cor.cor");
       },
       "", ""},
      {"too many points",
       [] {
         // With a calculation job the count follows from the limits: (400 - 10) / 0.5 + 1 = 781,
         // above the 500 points that run_of allows. The listing has to name that number before the
         // stop.
         t::pattern_control.job(1) = 2;
         t::pattern_control.thmax(1) = 400.0f;
       },
       " Too many data points ", "       781 points were input"},
      {"run-record file cannot be opened",
       [] {
         t::run_control.rpa = 1;
         t::run_identity.file_code = rt::ftext(512, "no_such_dir/run");
       },
       "", ""},
      {"Fourier filtering too large",
       [] {
         t::pattern_control.nba(1) = 2;
         t::control_file_head.nba_sign(1) = -1;
         // The window of 200 is larger than the 101 points of the pattern. The next case has the
         // same background settings without this window, and stops at the missing file instead.
         t::pattern_blocks.fourier_window(1) = 200.0f;
       },
       " You should diminish your maximum 2Theta/TOF/En ! ", ""},
      {"background file missing",
       [] {
         t::pattern_control.nba(1) = 2;
         t::control_file_head.nba_sign(1) = -1;
         std::filesystem::remove("run.bac");
         std::filesystem::remove("pat.bac");
       },
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_of(1);
    // The change has to follow run_of, which would overwrite settings such as the job and the
    // upper limit.
    c.prepare();
    const std::string stop = stop_text([] { t::prepare_run(); });
    if (!c.stop.empty()) {
      EXPECT_EQ(stop, c.stop);
    } else {
      EXPECT_FALSE(stop.empty());
    }
    ASSERT_FALSE(screen().empty());
    // The stop itself is recorded as a screen line with this prefix. Finding it last shows that
    // nothing was written to the screen after it.
    EXPECT_EQ(screen().back(), "STOP:" + stop);
    EXPECT_FALSE(has(screen(), end_line));
    if (!c.last_listing_line.empty()) {
      const Lines out = lines_of(7);
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out.back(), c.last_listing_line);
    }
  }
}

TEST_F(SetupPrepareRun, AdditionalProfilesAreSizedAgainForEachRun) {
  // Two runs in one process, the second with fewer points: the store and
  // its count of bytes follow the run.
  run_of(1);
  t::pattern_blocks.more(1) = 2;
  t::pattern_blocks.n_background_profiles(1) = 1;
  // This value scales the additional profile. The profile file holds ones, so the background
  // becomes 100 + 2 * 1 = 102 at the last point.
  t::pattern_parameters.value(291, 1) = 2.0f;
  // The count is taken once, before either run. The runs must end at 404 and then 204 bytes above
  // it, at 4 bytes a point; a store added without giving back the first would show 608.
  const std::int64_t bytes = t::run_dimensions.allocated_bytes;
  // run_of is not repeated inside the loop, so the second run meets the state left by the first.
  // Only the two files change, and their header ends at 60 for 101 points and at 35 for 51.
  for (int n : {101, 51}) {
    std::string data = "title\n10 0.5 " + std::to_string(10.0 + 0.5 * (n - 1)) + "\n";
    std::string profile = "title\n";
    for (int i = 0; i < n; ++i) {
      data += "50\n";
      profile += "1\n";
    }
    klvr_test::write_file("pat.dat", data);
    klvr_test::write_file("run_1.bac", profile);
    t::prepare_run();
    EXPECT_EQ(t::setup_state.profile_points, n);
    EXPECT_FLOAT_EQ(t::bk(n, 1), 102.0f);
    EXPECT_EQ(t::run_dimensions.allocated_bytes, bytes + 4 * n);
  }
}

}  // namespace
}  // namespace setup_s1_test
