// ctest-labels: golden
// Pattern-point, intensity, simulated-counts, calculated-pattern and plot
// files: golden files of golden/make_pattern_file_goldens.f90, the numbers
// of each file read back, and the failures of the writers.
#include "refinement/end_of_run/pattern_files.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/run/run_wiring.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

// Golden files are read from the source tree, while the files under test are read back by bare
// name from the working directory, so the two can share a name without clashing.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// The numbers of a line, split at blanks (and at the brackets of h k l).
std::vector<double> numbers(std::string line) {
  // Brackets become blanks so that a group such as "(1 0 0)" splits into three words.
  for (char& c : line)
    if (c == '(' || c == ')') c = ' ';
  std::istringstream in(line);
  std::vector<double> v;
  // std::stod throws on a word that does not start with a number, so callers cut a header to its
  // numeric columns before passing it here. An empty line gives an empty vector, which the
  // interval test relies on.
  std::string word;
  while (in >> word) v.push_back(std::stod(word));
  return v;
}

// The ASSERT leaves just this helper when the counts differ: the test is marked as failed, but its
// caller goes on with the next line. The count is checked first because the loop indexes expected
// by the size of got.
void expect_numbers(const std::string& line, const std::vector<double>& expected, double tolerance) {
  const std::vector<double> got = numbers(line);
  ASSERT_EQ(got.size(), expected.size()) << line;
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << line << " item " << k;
}

// Shared by the sinks below and the tests that count messages. It outlives each test, so a count
// means something only after catch_messages has emptied it.
std::vector<std::string> messages;

// Sends plain messages and stop warnings to the same list, in order of arrival, so a test can
// count both together. Call it before the writer under test; TearDown puts the default sinks back.
void catch_messages() {
  messages.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { messages.push_back(std::string(t)); };
  b.stop_warning = [](std::string_view t, std::int32_t) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
}

// 25 points from 5 to 11 degrees (step 0.25), total zero 0.01 + 0.005; the
// numbers of the golden script.
void load_pattern25(bool constant) {
  // The arrays are allocated before the loop at the end fills them. The whole state is set again
  // on each call, because several writers change Y, YC or the variances in place.
  eor_test::allocate();
  run_control = Run_Control{};
  run_control.nph = 2;
  pattern_control = Pattern_Control{};
  pattern_control.thmin(1) = 5.0f;
  pattern_control.step(1) = 0.25f;
  pattern_control.thmax(1) = 11.0f;
  pattern_input.npts(1) = 25;
  pattern_input.const_step(1) = constant ? 1 : 0;
  pattern_input.tsamp(1) = 295.5f;
  pattern_input.numor(1) = 1234;
  pattern_parameters.clear();
  // The zero comes in two parts, 0.01 here and 0.005 in the block value below. The pattern-point
  // files subtract their sum, so the first abscissa 5.0 is written as 4.985.
  pattern_parameters.value(1, 1) = 0.01f;
  pattern_blocks.zero_i(1) = 0.005f;
  background_flags = Background_Flags{};
  run_identity = Run_Identity{};
  run_identity.file_code = rt::ftext(512, "pfile");
  run_identity.data_file_name(1) = rt::ftext(512, "pfile_data");
  suffix_mode = false;
  // The leading COMM is a marker and not part of the title: the counts file is expected to show
  // "Test of pattern files" alone.
  control_file_head.title = rt::ftext(150, "COMMTest of pattern files");
  for (int i = 1; i <= 25; ++i) {
    const float r = static_cast<float>(i);
    txv(i, 1) = 5.0f + 0.25f * static_cast<float>(i - 1);
    // The coefficients are multiples of 1/8, so the values are exact in float and half cases are
    // true halves. Point 1 has background 50.5, Y 110.25 and YC 54.375, hence a difference Y -
    // background - YC of 5.375.
    bk(i, 1) = 50.0f + 0.5f * r;
    y(i, 1) = 100.0f + 10.0f * r + 0.25f * static_cast<float>(i * i);
    yc(i, 1) = 45.0f + 9.5f * r - 0.125f * static_cast<float>(i * i);
    // With the variance equal to Y, the sigma column of kind 4 must read as the square root of Y,
    // for example 10.5 at point 1.
    var(i, 1) = y(i, 1);
  }
}

// The ten-point fixture of the folder, named for the files here.
void load_fixture() {
  // Starts from the shared fixture and then replaces the names and the interval, so the order
  // matters. The limits 10.2 and 14.0 select points 1 to 9 of the ten for the calculated pattern,
  // which leaves one point out at the upper end.
  eor_test::load_profile_fixture();
  run_identity = Run_Identity{};
  run_identity.file_code = rt::ftext(512, "eorfix");
  run_identity.data_file_name(1) = rt::ftext(512, "eorfix_data");
  suffix_mode = false;
  pattern_input.tsamp(1) = 295.5f;
  tail_state.th1_tof1(1) = 10.2f;
  tail_state.th2_tof2(1) = 14.0f;
  reflection_patterns.displacement_model(1) = 0;
}

// Sinks and writers are globals of the process, so a test that installs its own would affect the
// next one if TearDown did not reset them. The rest of the state is not restored here; each test
// loads what it needs.
class EndOfRunPatternFiles : public ::testing::Test {
 protected:
  // A stop of the run becomes the exception rt::ProgramStopped, which the failure tests can
  // expect; the test program itself lives on.
  void SetUp() override { rt::throw_on_stop(); }
  void TearDown() override {
    reset_sink_bodies();
    end_of_run_writers = End_Of_Run_Writers{};
  }
};

// ---- pattern-point file ----

TEST_F(EndOfRunPatternFiles, PatternPointFilesMatchTheirGoldens) {
  // Kind 2 holds the background, kind 3 the difference Y - background - YC, and kind 4 the
  // difference Y - YC with its sigma. For kinds 2 and 3 the constant flag chooses between packed
  // integers and one x, y pair per line.
  struct Case {
    int kind;
    bool constant;
    const char* golden;
  };
  const Case cases[] = {{2, true, "bac_ppl2_step.bac"},
                        {2, false, "bac_ppl2_xy.bac"},
                        {3, true, "bac_ppl3_step.bac"},
                        {3, false, "bac_ppl3_xy.bac"},
                        {4, true, "bac_ppl4.bac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    load_pattern25(c.constant);
    write_pattern_point_file(1, c.kind);
    const auto lines = klvr_test::read_lines("pfile.bac");
    EXPECT_EQ(lines, golden(c.golden));
    // The writer must release unit 12 itself: the next case writes the same file name again, and
    // the lines must be complete on disk when they are read back.
    EXPECT_FALSE(rt::unit_connected(12));
    ASSERT_GE(lines.size(), 4u);
    const double z = 0.015;
    if (c.kind == 4) {
      // Abscissa - zero, Y - YC and the sigma, to the decimals written.
      ASSERT_EQ(lines.size(), 6u + 25u);
      // Six header lines come first, so point i stands at index 5 + i. The tolerance is half a
      // unit of the second decimal with a little room for float error.
      for (int i = 1; i <= 25; ++i)
        expect_numbers(lines[static_cast<std::size_t>(5 + i)],
                       {txv(i, 1) - z, y(i, 1) - yc(i, 1), std::sqrt(static_cast<double>(var(i, 1)))}, 0.0051);
    } else if (c.constant) {
      // Header, then 10, 10 and 5 values of width 8.
      ASSERT_EQ(lines.size(), 4u);
      // Ten integers of width 8 make 80 columns, and the last five of the 25 points make 40.
      // Checking lengths as well as numbers catches a lost or widened field.
      EXPECT_EQ(lines[1].size(), 80u);
      EXPECT_EQ(lines[3].size(), 40u);
      // Three numbers of 16 columns each, 4.985, 0.25 and 10.985; the cut at 48 keeps the text
      // that follows away from std::stod.
      expect_numbers(lines[0].substr(0, 48), {5.0 - z, 0.25, 11.0 - z}, 1.0e-6);
      std::vector<double> read;
      for (int k = 1; k <= 3; ++k)
        for (double v : numbers(lines[static_cast<std::size_t>(k)])) read.push_back(v);
      ASSERT_EQ(read.size(), 25u);
      for (int i = 1; i <= 25; ++i) {
        const float d = c.kind == 2 ? bk(i, 1) : y(i, 1) - bk(i, 1) - yc(i, 1);
        // std::round takes halves away from zero, so the background 50.5 of point 1 must be
        // written as 51, where rounding to even would give 50. The comparison is exact because the
        // file holds whole numbers.
        EXPECT_EQ(read[static_cast<std::size_t>(i - 1)], std::round(static_cast<double>(d))) << i;
      }
    } else {
      EXPECT_EQ(lines[0][0], '!');
      ASSERT_EQ(lines.size(), 26u);
      for (int i = 1; i <= 25; ++i) {
        const float d = c.kind == 2 ? bk(i, 1) : y(i, 1) - bk(i, 1) - yc(i, 1);
        // Four decimals are written, so a value may be off by 0.00005; the extra 1e-6 covers the
        // float arithmetic.
        expect_numbers(lines[static_cast<std::size_t>(i)], {txv(i, 1) - z, d}, 0.00005 + 1.0e-6);
      }
    }
  }
}

TEST_F(EndOfRunPatternFiles, PatternPointValueWithoutAnIntegerIsWrittenAsAsterisks) {
  load_pattern25(true);
  // Neither NaN nor 1e30 has an integer that fits the field. Each must fill its 8 columns with
  // asterisks, which keeps the later values in place and the line at 80 columns.
  bk(2, 1) = std::numeric_limits<float>::quiet_NaN();
  bk(3, 1) = 1.0e30f;
  write_pattern_point_file(1, 2);
  const auto lines = klvr_test::read_lines("pfile.bac");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 24), "      51****************");
  EXPECT_EQ(lines[1].size(), 80u);
}

TEST_F(EndOfRunPatternFiles, PatternPointFileFallsBackOnTheDataFileName) {
  load_pattern25(true);
  // The folder does not exist, so opening the first name fails and the writer takes the data file
  // name. The content must equal the usual golden file, since nothing but the name changes.
  run_identity.file_code = rt::ftext(512, "no_such_folder/pfile");
  write_pattern_point_file(1, 2);
  EXPECT_EQ(klvr_test::read_lines("pfile_data.bac"), golden("bac_ppl2_step.bac"));
}

TEST_F(EndOfRunPatternFiles, PatternPointFileThatCannotBeOpenedStopsTheRun) {
  load_pattern25(true);
  run_identity.file_code = rt::ftext(512, "no_such_folder/pfile");
  // Now both names point into the missing folder, so the fallback fails as well. One message is
  // expected in all, not one per attempt.
  run_identity.data_file_name(1) = rt::ftext(512, "no_such_folder/pfile_data");
  catch_messages();
  EXPECT_THROW(write_pattern_point_file(1, 3), rt::ProgramStopped);
  ASSERT_EQ(messages.size(), 1u);
  // rfind with start position 0 can match at the beginning alone, so this tests the prefix and
  // leaves the rest of the text free.
  EXPECT_EQ(messages[0].rfind(" => Error opening a BAC-file: ", 0), 0u) << messages[0];
}

// ---- .sav ----

// Four reflections of phase 1 (profile matching) and one of phase 2.
void load_sav_reflections() {
  phase_control = Phase_Control{};
  // Phase 1 has 2 here and phase 2 has 0, which keeps the phase 2 reflection out of the file
  // although its position 11.0 lies within 10 to 15.
  phase_control.jbt(1) = 2;
  phase_control.jbt(2) = 0;
  tail_state.th1_tof1(1) = 10.0f;
  tail_state.th2_tof2(1) = 15.0f;
  struct R {
    int ph, code, h, k, l, mult;
    float pos, d;
  };
  // Rows 1, 2 and 5 are to be kept. Row 3 lies at 20.0, beyond the limit of 15; row 4 lies inside
  // but carries code 0; row 6 belongs to phase 2. Row 5 has the indices -2 2 -10, which test that
  // signs and two-digit indices stay separate in the file.
  const R rows[] = {{1, 1, 1, 1, 1, 8, 10.5f, 3.2563f},     {1, 1, 2, 0, 0, 6, 12.0f, 2.82f},
                    {1, 1, 3, 1, 1, 24, 20.0f, 1.7f},       {1, 0, 2, 2, 0, 12, 12.5f, 2.0f},
                    {1, 1, -2, 2, -10, 24, 13.0f, 1.2345f}, {2, 1, 1, 0, 0, 6, 11.0f, 3.0f}};
  int r = 0;
  for (const R& row : rows) {
    ++r;
    irefs(r, 1) = eor_test::pack(row.ph, row.code, row.h, row.k, row.l);
    mlt(r, 1) = row.mult;
    // Column 2 of the reflection array holds the position and column 4 the d value; these are the
    // last two numbers of a written record.
    refs_at(r, 2, 1) = row.pos;
    refs_at(r, 4, 1) = row.d;
  }
}

// One block as the driver writes it: open, header, records, end mark.
void write_sav_block() {
  // The flag is cleared first so that a failure left from earlier cannot be taken for one of this
  // open. The writers are called through end_of_run_writers, so install_pattern_files must have
  // run before.
  io_error = false;
  open_run_file(9, 1, 0);
  ASSERT_FALSE(io_error);
  auto& w = end_of_run_writers;
  w.write_sav_header(1);
  const float intensities[] = {1234.567f, 0.0f, 55.5f, 7.0f, 12.25f, 99.0f};
  const int phases[] = {1, 1, 1, 1, 1, 2};
  // The six reflections are offered one by one and the record writer itself drops those that do
  // not belong, so the loop needs no filter.
  for (int r = 1; r <= 6; ++r) w.write_sav_record(1, phases[r - 1], r, intensities[r - 1], 1.0f);
  rt::write_formatted(11, "(i4)", rt::OutList(-100));
  rt::close_unit(11);
}

TEST_F(EndOfRunPatternFiles, IntensityFileKeepsProfileMatchingReflectionsAndAppendsBlocks) {
  load_pattern25(true);
  load_sav_reflections();
  install_pattern_files();
  // The file is opened for appending, so a copy left by an earlier run would put foreign blocks
  // before the first one.
  std::remove("pfile.sav");
  write_sav_block();
  const auto block = golden("sav_block.sav");
  EXPECT_EQ(klvr_test::read_lines("pfile.sav"), block);
  // h k l mult, intensity (0 written as 0.001), position and d read back.
  const auto lines = klvr_test::read_lines("pfile.sav");
  // Two header lines, three kept records and the end mark -100.
  ASSERT_EQ(lines.size(), 6u);
  expect_numbers(lines[1], {2, 1234, 295.5}, 0.005);
  expect_numbers(lines[2], {1, 1, 1, 8, 1234.567, 10.5, 3.2563}, 0.0005);
  expect_numbers(lines[3], {2, 0, 0, 6, 0.001, 12.0, 2.82}, 0.0005);
  expect_numbers(lines[4], {-2, 2, -10, 24, 12.25, 13.0, 1.2345}, 0.0005);
  // A second run appends a block of its own.
  write_sav_block();
  std::vector<std::string> twice = block;
  twice.insert(twice.end(), block.begin(), block.end());
  EXPECT_EQ(klvr_test::read_lines("pfile.sav"), twice);
}

TEST_F(EndOfRunPatternFiles, IntensityFileHeaderKeepsATitleWithoutComm) {
  load_pattern25(true);
  control_file_head.title = rt::ftext(150, "Plain title");
  // Unit 11 is opened by hand because write_sav_header writes to a unit that is already connected;
  // in a full block open_run_file does this.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(11, "title.sav", o), 0);
  write_sav_header(1);
  rt::close_unit(11);
  const auto lines = klvr_test::read_lines("title.sav");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], rt::ftext(150, "Plain title"));
}

// ---- .sim ----

TEST_F(EndOfRunPatternFiles, SimulatedCountsArePoissonDeviatesOfTheLastPattern) {
  load_pattern25(true);
  run_identity.file_code = rt::ftext(512, "simrun");
  // Point 1 has mean zero and must give the count 0. The writer replaces Y by the counts it drew,
  // so the means have to be set afresh before the second call.
  for (int i = 1; i <= 25; ++i) y(i, 1) = i == 1 ? 0.0f : 10000.0f;
  write_simulated_counts(1);
  // A second pattern replaces the file.
  for (int i = 1; i <= 25; ++i) y(i, 1) = i == 1 ? 0.0f : 400.0f;
  // A new lower limit shows in the header which call wrote the file. Counts near 10000 instead of
  // 400 would likewise betray the first pattern.
  pattern_control.thmin(1) = 6.0f;
  write_simulated_counts(1);
  const auto lines = klvr_test::read_lines("simrun.sim");
  ASSERT_EQ(lines.size(), 1u + 4u);  // header, then 8, 8, 8 and 1 counts
  // The limits stand here as given, without the zero taken off: 6.000000 and not 5.985.
  EXPECT_EQ(lines[0], "        6.000000        0.250000       11.000000  Test of pattern files");
  std::vector<double> read;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    // Eight counts of width 10 fill 80 columns; 25 points leave a single count for the fourth
    // line.
    EXPECT_EQ(lines[k].size(), k < 4 ? 80u : 10u);
    for (double v : numbers(lines[k])) read.push_back(v);
  }
  ASSERT_EQ(read.size(), 25u);
  double sum = 0.0;
  for (int i = 1; i <= 25; ++i) {
    const double v = read[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(v, static_cast<double>(y(i, 1))) << i;  // Y holds the counts written
    EXPECT_EQ(v, std::floor(v));
    if (i > 1) {
      // A Poisson deviate of mean 400 has sigma 20, so a count may lie between 280 and 520. The
      // mean of the 24 counts is held to 120 / sqrt(24), about 24.5, which would show a small bias
      // that single counts hide.
      EXPECT_NEAR(v, 400.0, 20.0 * 6.0) << i;  // six sigma
      sum += v;
    }
  }
  EXPECT_EQ(read[0], 0.0);
  EXPECT_NEAR(sum / 24.0, 400.0, 6.0 * 20.0 / std::sqrt(24.0));
}

// ---- renormalisation by the data file's weights ----

std::string pairs_file(const std::vector<std::pair<float, float>>& pairs, float start, float step, float end) {
  // Builds a data file as the renormalisation reads it: four lines of text, a line with start,
  // step and end, then weight and count pairs.
  std::string text = "line 1\nline 2\nline 3\nline 4\n";
  text += std::to_string(start) + " " + std::to_string(step) + " " + std::to_string(end) + "\n";
  std::string line;
  int on_line = 0;
  for (const auto& [w, c] : pairs) {
    // A pair takes 6 + 10 columns, so five pairs fill a line of 80. Seven pairs give a line of
    // five and one of two, which is why the remainder is flushed after the loop.
    line += rt::fmt("(f6.0,f10.0)", w, c);
    if (++on_line == 5) {
      text += line + "\n";
      line.clear();
      on_line = 0;
    }
  }
  if (on_line != 0) text += line + "\n";
  return text;
}

TEST_F(EndOfRunPatternFiles, RenormalisationByTheDataFileWeights) {
  struct Case {
    const char* what;
    std::vector<float> weights;  // one pair per weight; counts 10 x index
    int points_in_header;
    bool changes;
  };
  // Worked values: the weights 1 to 10 have mean 5.5, so YC of point 1 is multiplied by 1/5.5 and
  // that of point 10 by 10/5.5. The seven weights 2 to 14 have mean 8, taken over the seven read
  // and not over the ten points that the header announces.
  const Case cases[] = {
      {"equal weights leave YC unchanged", std::vector<float>(10, 3.0f), 10, false},
      {"weights over their mean", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, true},
      {"a file that ends early uses the weights read", {2, 4, 6, 8, 10, 12, 14}, 10, true},
      {"zero weights leave YC as it is", std::vector<float>(10, 0.0f), 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_fixture();
    catch_messages();
    std::vector<std::pair<float, float>> pairs;
    for (std::size_t k = 0; k < c.weights.size(); ++k)
      pairs.push_back({c.weights[k], 10.0f * static_cast<float>(k + 1)});
    klvr_test::write_file("eorfix_data.dat",
                          pairs_file(pairs, 10.0f, 0.5f, 10.0f + 0.5f * static_cast<float>(c.points_in_header - 1)));
    std::vector<float> before, var_before;
    for (int i = 1; i <= 10; ++i) {
      before.push_back(yc(i, 1));
      // The variances start at 1001 to 1010, values that no weight has, so a point that was not
      // read can be told from one that was overwritten.
      var_before.push_back(var(i, 1) = 1000.0f + static_cast<float>(i));
    }
    const int n = static_cast<int>(c.weights.size());
    float mean = 0.0f;
    for (float w : c.weights) mean += w;
    mean /= static_cast<float>(n);
    renormalise_profile(1);
    for (int i = 1; i <= 10; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (i <= n) {
        // Weights go into the variances and counts into Y even when all weights are zero; in that
        // case it is YC alone that stays.
        EXPECT_EQ(var(i, 1), c.weights[k]) << i;
        EXPECT_EQ(y(i, 1), 10.0f * static_cast<float>(i)) << i;
      } else {
        EXPECT_EQ(var(i, 1), var_before[k]) << i;  // not read: kept
      }
      // The expected value uses the same order of float operations, product before quotient, and
      // the comparison allows a few units in the last place.
      const float expected = c.changes && i <= n ? before[k] * c.weights[k] / mean : before[k];
      EXPECT_FLOAT_EQ(yc(i, 1), expected) << i;
    }
    // Zero weights have mean zero, by which nothing can be divided, and this is reported once. The
    // file that ends early gives no message.
    EXPECT_EQ(messages.size(), c.weights[0] == 0.0f ? 1u : 0u);
  }
}

TEST_F(EndOfRunPatternFiles, RenormalisationWithoutADataFileSaysSoAndGoesOn) {
  load_fixture();
  run_identity.data_file_name(1) = rt::ftext(512, "no_such_file");
  catch_messages();
  std::vector<float> before;
  for (int i = 1; i <= 10; ++i) before.push_back(yc(i, 1));
  renormalise_profile(1);
  // Exact equality is right here: without a file YC must not be touched at all, not even
  // multiplied by one.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(yc(i, 1), before[static_cast<std::size_t>(i - 1)]);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("no_such_file.dat"), std::string::npos) << messages[0];
}

// ---- calculated pattern ----

TEST_F(EndOfRunPatternFiles, CalculatedPatternMatchesItsGoldens) {
  for (bool constant : {true, false}) {
    SCOPED_TRACE(constant ? "constant step" : "XYDATA");
    load_fixture();
    pattern_input.const_step(1) = constant ? 1 : 0;
    write_calc_pattern(1, eor_test::fixture_ymax);
    const auto lines = klvr_test::read_lines("eorfix_data.calc");
    EXPECT_EQ(lines, golden(constant ? "calc_step.calc" : "calc_xy.calc"));
    // Points 1 to 9 read back to three (constant step) or four decimals.
    std::vector<double> read;
    if (constant) {
      ASSERT_EQ(lines.size(), 5u);
      // Three fields of 15 columns; the cut at 45 removes the TSAMP text that follows. The header
      // repeats the limits asked for, 10.2 and 14.0.
      expect_numbers(lines[2].substr(0, 45), {10.2, 0.5, 14.0}, 1.0e-6);
      for (std::size_t k = 3; k < lines.size(); ++k)
        for (double v : numbers(lines[k])) read.push_back(v);
    } else {
      ASSERT_EQ(lines.size(), 6u + 9u);
      for (std::size_t k = 6; k < lines.size(); ++k) {
        const auto v = numbers(lines[k]);
        ASSERT_EQ(v.size(), 2u);
        // Six header lines precede the points, so index 6 is point 1.
        EXPECT_NEAR(v[0], txv(static_cast<int>(k) - 5, 1), 0.00005);
        read.push_back(v[1]);
      }
    }
    ASSERT_EQ(read.size(), 9u);
    for (int i = 1; i <= 9; ++i) EXPECT_NEAR(read[static_cast<std::size_t>(i - 1)], yc(i, 1), 0.0005) << i;
  }
}

TEST_F(EndOfRunPatternFiles, CalculatedPatternDecimalsFollowTheMaximum) {
  struct Case {
    float ymax;
    const char* first_value;
  };
  // The pairs sit on both sides of the limits: below 100 four decimals, from 100 three, from 1000
  // two. At 99999 one is left, which rounds 5.26 to 5.3, and at 100000 none, in a wider field of 9
  // columns.
  const Case cases[] = {{99.9f, " 5.2600"},   {100.0f, "  5.260"},   {999.0f, "  5.260"},
                        {1000.0f, "   5.26"}, {99999.0f, "    5.3"}, {100000.0f, "       5."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ymax);
    load_fixture();
    for (int i = 1; i <= 10; ++i) yc(i, 1) = 5.26f;
    write_calc_pattern(1, c.ymax);
    const auto lines = klvr_test::read_lines("eorfix_data.calc");
    ASSERT_GE(lines.size(), 4u);
    const std::string field(c.first_value);
    // The blank after the field belongs to the check: it proves that no further digit follows, so
    // "5.260" cannot pass for "5.2600".
    EXPECT_EQ(lines[3].substr(0, field.size() + 1), field + " ");
  }
}

TEST_F(EndOfRunPatternFiles, CalculatedPatternIntervals) {
  struct Case {
    const char* what;
    float th1, th2;
    std::size_t values;
    const char* header;
  };
  // The reversed interval keeps its limits in the header as given, whereas the wide one shows the
  // ends of the pattern, 10.0 and 14.5, in place of 8 and 20.
  const Case cases[] = {
      {"an upper limit below the lower gives one empty record", 14.0f, 12.0f, 0,
       "      14.000000       0.500000      12.000000   TSAMP    295.500"},
      {"an interval wider than the pattern is cut to its points", 8.0f, 20.0f, 10,
       "      10.000000       0.500000      14.500000   TSAMP    295.500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_fixture();
    tail_state.th1_tof1(1) = c.th1;
    tail_state.th2_tof2(1) = c.th2;
    write_calc_pattern(1, eor_test::fixture_ymax);
    const auto lines = klvr_test::read_lines("eorfix_data.calc");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], c.header);
    std::size_t count = 0;
    for (std::size_t k = 3; k < lines.size(); ++k) count += numbers(lines[k]).size();
    EXPECT_EQ(count, c.values);
    if (c.values == 0) {
      EXPECT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[3], "");
    }
  }
}

// ---- plot files ----

TEST_F(EndOfRunPatternFiles, PlotFilesMatchTheirGoldens) {
  struct Case {
    int code;
    void (*writer)(int, int, float, float);
  };
  const Case cases[] = {{4, write_pl_files_code4}, {5, write_pl_files_code5}, {6, write_pl_files_code6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Loaded again for each code because the code 4 writer sets Y and YC of the excluded points to
    // zero, which would change the files of codes 5 and 6.
    load_fixture();
    c.writer(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
    const std::string stem = "pl_code" + std::to_string(c.code);
    EXPECT_EQ(klvr_test::read_lines("eorfix.pl1"), golden(stem + ".pl1"));
    EXPECT_EQ(klvr_test::read_lines("eorfix.pl2"), golden(stem + ".pl2"));
  }
}

TEST_F(EndOfRunPatternFiles, PlotFileNumbersReadBack) {
  // Code 6: 5F14.4 of the profile; the difference is 0 inside 13.0 .. 13.6.
  load_fixture();
  write_pl_files_code6(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
  auto lines = klvr_test::read_lines("eorfix.pl1");
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const double x = txv(i, 1);
    const double diff = (x >= 13.0 && x <= 13.6) ? 0.0 : y(i, 1) - yc(i, 1);
    // The difference curve is shifted down by a quarter of the maximum, 245.125, and the
    // background by a quarter of its smallest value, 25. An excluded point therefore shows
    // -245.125 in the fourth column.
    expect_numbers(lines[static_cast<std::size_t>(i - 1)],
                   {x, y(i, 1), yc(i, 1), diff - 0.25 * 980.5, bk(i, 1) - 0.25 * 100.0}, 0.00005 + 1.0e-5);
  }
  // Code 5: truncated integers (120.5 is written 120).
  write_pl_files_code5(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
  lines = klvr_test::read_lines("eorfix.pl1");
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const double x = txv(i, 1);
    // The difference is formed first and then cut towards zero: 10.2 - 5.9 gives 4, while cutting
    // both terms first would give 5. The shift is cut as well, 245 instead of 245.125.
    const double diff = (x >= 13.0 && x <= 13.6) ? 0.0 : std::trunc(y(i, 1) - yc(i, 1));
    expect_numbers(lines[static_cast<std::size_t>(i - 1)],
                   {x, std::trunc(y(i, 1)), std::trunc(yc(i, 1)), diff - 245.0, std::trunc(bk(i, 1)) - 25.0},
                   0.00005 + 1.0e-5);
  }
  // Reflections: position, tick height, h k l and the vector index.
  lines = klvr_test::read_lines("eorfix.pl2");
  ASSERT_EQ(lines.size(), 9u);
  for (int j = 1; j <= 9; ++j) {
    const Packed_Reflection r = unpack_reflection_word(irefs(j, 1));
    const auto v = numbers(lines[static_cast<std::size_t>(j - 1)]);
    ASSERT_EQ(v.size(), 6u);
    // Where the peak is: the zero and displacement terms of the pattern,
    // and phase 2's own zero (0.01) and cos theta term (0.002).
    const double r2 = refs_at(j, 2, 1), rad = 3.14159265358979 / 180.0;
    const double own = r.phase == 2 ? 1.0 : 0.0;
    // For phase 2 the zero terms add up to 0.022 and the cosine factor to -0.001; phase 1 has
    // 0.012 and -0.003. The cosine takes half the angle r2, the sine the full angle.
    const double peak = r2 + 0.012 + 0.01 * own + (-0.003 + 0.002 * own) * std::cos(0.5 * r2 * rad) +
                        0.001 * std::sin(r2 * rad);
    EXPECT_NEAR(v[0], peak, 5.1e-5);
    // Ticks of phase 1 stand at 0 and those of phase 2 at -61, so the rows of the phases do not
    // overlap.
    EXPECT_EQ(v[1], -61.0 * (r.phase - 1));
    EXPECT_EQ(v[2], r.h);
    EXPECT_EQ(v[3], r.k);
    EXPECT_EQ(v[4], r.l);
    EXPECT_EQ(v[5], ihkl(j, 1));
  }
}

TEST_F(EndOfRunPatternFiles, PlotFilesOfCodeFour) {
  // The excluded points stay at zero in the pattern's arrays.
  load_fixture();
  write_pl_files_code4(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
  for (int i = 1; i <= 10; ++i) {
    // The comparison works both ways: points 7 and 8 must be zero, and no other point may be.
    const bool excluded = i == 7 || i == 8;
    EXPECT_EQ(y(i, 1) == 0.0f, excluded) << i;
    EXPECT_EQ(yc(i, 1) == 0.0f, excluded) << i;
  }
  // One tick level per phase, 9 for phase 1 and 8 for phase 2; none inside
  // the excluded region.
  const auto ticks = klvr_test::read_lines("eorfix.pl2");
  ASSERT_EQ(ticks.size(), 8u);
  int j = 0;
  for (const auto& line : ticks) {
    ++j;
    // Reflection 4 has no line in the file, so the index steps over it; otherwise the later lines
    // would be compared with the wrong reflection and its phase.
    if (j == 4) ++j;  // 13.3 lies in 13.0 .. 13.6
    const auto v = numbers(line);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1], 10 - unpack_reflection_word(irefs(j, 1)).phase) << line;
  }
  // Phases 9 to 16 (negated words) keep the rule: phase 10 ticks at 0.
  load_fixture();
  irefs(1, 1) = eor_test::pack(10, 0, 1, 1, 1);
  write_pl_files_code4(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
  const auto first = numbers(klvr_test::read_lines("eorfix.pl2").at(0));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1], 0.0);
  // Nothing is written when the maximum equals the smallest background.
  load_fixture();
  // Earlier calls in this test wrote both files, so they must go before their absence can prove
  // anything.
  std::remove("eorfix.pl1");
  std::remove("eorfix.pl2");
  write_pl_files_code4(1, 9, 100.0f, 100.0f);
  EXPECT_FALSE(rt::file_exists("eorfix.pl1"));
  EXPECT_FALSE(rt::file_exists("eorfix.pl2"));
  // Point 7 is excluded, yet it keeps its value: the writer returns before it sets the excluded
  // points to zero.
  EXPECT_EQ(y(7, 1), 300.25f);
}

// Every abscissa and its corrections: reflection 1's tick in the plot
// files of codes 4, 5 and 6 stands where the profile file ticks it and
// where the cycles centre its peak.
TEST_F(EndOfRunPatternFiles, PlotFileTicksStandWhereThePeaksAre) {
  struct Writer {
    int code;
    void (*write)(int, int, float, float);
  };
  const Writer writers[] = {{4, write_pl_files_code4}, {5, write_pl_files_code5}, {6, write_pl_files_code6}};
  for (const eor_test::Tick_Case& c : eor_test::tick_cases()) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(c.what) + ", code " + std::to_string(w.code));
      // The case is loaded anew for each writer, since code 4 changes the arrays, and the names
      // are set after it so that the files read below are the ones written.
      eor_test::load_tick_case(c);
      run_identity.file_code = rt::ftext(512, "eorfix");
      run_identity.data_file_name(1) = rt::ftext(512, "eorfix_data");
      suffix_mode = false;
      const double prf = eor_test::prf_tick_of_first();
      EXPECT_NEAR(prf, c.peak, 5.1e-5);
      w.write(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
      const auto ticks = klvr_test::read_lines("eorfix.pl2");
      ASSERT_FALSE(ticks.empty());
      const double x = numbers(ticks[0]).at(0);
      EXPECT_NEAR(x, c.peak, 5.1e-5) << ticks[0];
      // Both numbers are rounded to four decimals and may each be off by 0.00005, hence twice that
      // between them.
      EXPECT_NEAR(x, prf, 1.0e-4) << ticks[0];
    }
  }
}

TEST_F(EndOfRunPatternFiles, PlotFileNamesCarryThePatternInRunsOfSeveral) {
  load_fixture();
  EXPECT_EQ(plot_file_name(1, ".pl1"), "eorfix.pl1");
  run_dimensions.npatt = 12;
  EXPECT_EQ(plot_file_name(12, ".pl2"), "eorfix_12.pl2");
  EXPECT_EQ(plot_file_name(3, ".pl1"), "eorfix_3.pl1");
  // Put back by hand, because TearDown does not restore the dimensions and later tests expect
  // names without a pattern number.
  run_dimensions.npatt = 1;
}

TEST_F(EndOfRunPatternFiles, PlotFilesLeaveNoUnitOpen) {
  load_fixture();
  // The search for a free unit must give the same number before and after; a writer that kept its
  // unit connected would push it to another one.
  int free_before = -1;
  klvr_string_utilities::get_logunit(free_before);
  write_pl_files_code6(1, 9, eor_test::fixture_bmin, eor_test::fixture_ymax);
  write_calc_pattern(1, eor_test::fixture_ymax);
  int free_after = -1;
  klvr_string_utilities::get_logunit(free_after);
  EXPECT_EQ(free_after, free_before);
}

}  // namespace

namespace {

// Through the driver: the difference file sees YC before the background is
// added, and a pattern of Job 4 with Dum set gets the counts file of its
// observed intensities.
TEST_F(EndOfRunPatternFiles, DriverWritesPatternPointAndCountsFiles) {
  load_fixture();
  run_control.pcr = 0;
  run_control.dum = 1;
  pattern_control.job(1) = 4;
  pattern_control.ppl(1) = 3;
  pattern_control.prf(1) = 0;
  phase_control.jvi(1) = phase_control.jvi(2) = 2;
  // Both lists are taken before the driver runs, because it adds the background to YC and the
  // counts writer replaces Y.
  std::vector<float> observed, difference;
  for (int i = 1; i <= 10; ++i) {
    observed.push_back(y(i, 1));
    difference.push_back(y(i, 1) - bk(i, 1) - yc(i, 1));
  }
  end_of_run_writers = End_Of_Run_Writers{};
  install_pattern_files();
  auto& w = end_of_run_writers;
  // Set after install_pattern_files so that the bodies that do nothing are the ones in force; the
  // test then depends on the pattern files alone.
  w.write_drawing_file = [](int) {};
  w.phase_reflection_outputs = [](int, int, float) {};
  w.write_r_factor_block = [](int) {};
  w.write_final_parameters = [] {};
  w.report_dimensions = [](int) {};
  catch_messages();
  // A counts file of an earlier run would otherwise satisfy the reads below even if the driver
  // wrote none.
  std::remove("eorfix.sim");
  write_final_output(16);
  const auto bac = klvr_test::read_lines("eorfix.bac");
  ASSERT_EQ(bac.size(), 2u);
  const auto d = numbers(bac[1]);
  ASSERT_EQ(d.size(), 10u);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(d[static_cast<std::size_t>(i - 1)], std::round(difference[static_cast<std::size_t>(i - 1)])) << i;
  const auto sim = klvr_test::read_lines("eorfix.sim");
  ASSERT_EQ(sim.size(), 3u);  // header, 8 and 2 counts
  std::vector<double> counts = numbers(sim[1]);
  for (double v : numbers(sim[2])) counts.push_back(v);
  ASSERT_EQ(counts.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const double mean = observed[static_cast<std::size_t>(i - 1)];
    // The width follows each point's own mean: for 300.25 sigma is about 17.3, so counts from 197
    // to 404 pass.
    EXPECT_NEAR(counts[static_cast<std::size_t>(i - 1)], mean, 6.0 * std::sqrt(mean)) << i;
  }
}

}  // namespace
