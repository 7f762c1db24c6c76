// UXD files (INSTR 9) and count_words: header keywords, the four block
// layouts with their separators, the end of the data, the point limit and
// the reads that stop the run.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/patterns/pattern_layouts.h"
#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

const char* const uxd_error = " Error on Socabim UXD Intensity file, check your instr parameter! ";

TEST(PatternLayoutsUxd, CountWords) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 1}, {"word", 1}, {"   one  two   three ", 3}, {"a\tb", 1}, {"1 2 3 4 5", 5},
  };
  for (const auto& [text, n] : cases) {
    int count = 0;
    count_words(rt::ftext(132, text), count);
    EXPECT_EQ(count, n) << '"' << text << '"';
  }
}

TEST(PatternLayoutsUxd, CountsBlock) {
  start_run(1);
  set_pattern(1, 9, fixture("uxd_counts"), ".uxd");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 5);
  EXPECT_EQ(column(y, 1, 5), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_FLOAT_EQ(thmax(1), 10.08f);
  EXPECT_FLOAT_EQ(txv(3, 1), 10.04f);
  EXPECT_FLOAT_EQ(tsamp(1), 295.0f);
  EXPECT_EQ(column(var, 1, 5), (std::vector<float>{1, 2, 3, 4, 5}));
  const std::vector<std::string> expected = {
      "",
      " => Reading intensity in a UXD file, the heading of the file is written below:",
      "",
      "    ; header of a test file TSAMP 295.0",
      "    _FILEVERSION=1",
      "    _START=10.0",
      "    _STEPSIZE=0.02",
      "    _STEPTIME=2.0",
      "    _STEPCOUNT=5",
      "    _COUNTS",
  };
  EXPECT_EQ(layout_listing(), expected);
}

TEST(PatternLayoutsUxd, BlockLayoutsAndSeparators) {
  struct Case {
    std::string text;
    std::vector<float> y;
    bool noted;  // a listing line names the line where the data ended
  };
  const std::string head = "_START=10.0\n_STEPSIZE=0.2\n_STEPTIME=3.0\n";
  const std::vector<Case> cases = {
      {head + "_2THETACOUNTS\n10.0;1;2\n10.4;3;4\n", {1, 2, 3, 4}, false},
      {head + "_2THETACOUNTS\n10.0 1 2\n10.4 3 4\n\n", {1, 2, 3, 4}, false},  // a blank line holds no counts
      {head + "_COUNTS\n1 2\n\n3 4\n", {1, 2, 3, 4}, false},
      // The header of a further range ends the block, with a listing line.
      {head + "_COUNTS\n1 2\n; (Data for Range number 2)\n_DRIVE=COUPLED\n_COUNTS\n7 8\n", {1, 2}, true},
      {head + "_2THETACPS\n10.0 1 2\n", {3, 6}, false},                       // counts per second x 3 s
      {head + "_COUNTS\n0 -2 5\n", {0, -2, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start_run(1);
    set_pattern(1, 9, scratch_file("blocks", c.text, ".uxd"), ".uxd");
    ASSERT_TRUE(read(1)) << stop_text;
    const int n = static_cast<int>(c.y.size());
    EXPECT_EQ(npts(1), n);
    EXPECT_EQ(column(y, 1, n), c.y);
    EXPECT_FLOAT_EQ(thmax(1), 10.0f + static_cast<float>(n - 1) * 0.2f);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(var(i, 1), y(i, 1) > 1.0e-5f ? y(i, 1) : 1.0f);
    const auto l = listing();
    const bool noted = std::any_of(l.begin(), l.end(),
                                   [](const std::string& s) { return s.find("points kept") != std::string::npos; });
    EXPECT_EQ(noted, c.noted);
  }
  // TAB separators, a 2-theta column, the line after "_2THETACPS =" passed over.
  start_run(1);
  set_pattern(1, 9, fixture("uxd_2thetacps"), ".uxd");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(column(y, 1, 5), (std::vector<float>{2, 4, 6, 8, 10}));
  EXPECT_FLOAT_EQ(thmin(1), 20.0f);
}

TEST(PatternLayoutsUxd, KeywordsAndTemperature) {
  start_run(1);
  pattern_control.thmin(1) = 7.0f;
  set_pattern(1, 9, scratch_file("kw", "_2THETA=12\n_start=5\nTSAMP=300\n_STEPSIZE=0.5\n_COUNTS\n1 2\n", ".uxd"),
              ".uxd");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_FLOAT_EQ(thmin(1), 7.0f);  // neither line sets the start
  EXPECT_FLOAT_EQ(tsamp(1), 0.0f);
  EXPECT_FLOAT_EQ(thmax(1), 7.5f);
}

TEST(PatternLayoutsUxd, LimitsAndBadInput) {
  struct Case {
    std::string text;
    int maxpoint;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"_STEPCOUNT=5\n_COUNTS\n1 2 3\n", 4, " Too many points "},
      {"_COUNTS\n1 2 3\n4 5\n", 4, " Too many points "},
      {"_COUNTS\n1;2;3\n4;5\n", 4, " Too many points "},
      {"_START=10\n_STEPSIZE=0.1\n", 100, uxd_error},       // no block
      {"_STEPSIZE=abc\n_COUNTS\n1\n", 100, uxd_error},      // a value that is not a number
      {"_START=10\n_2THETACPS\n10 1 2\n", 100, uxd_error},  // no counting time for cps
      {"_COUNTS=\n", 100, uxd_error},                       // the line to pass over is missing
      {"_COUNTS\nabc\n", 100, uxd_error},                   // no intensity at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_stop(9, c.text, c.stop, 0, c.maxpoint, ".uxd");
  }
  // A data line that does not read is refused at its line, at the start,
  // in the middle or at the end of the block, in every layout; a block with
  // fewer counts than "_STEPCOUNT" says where the file ends.
  const std::string head = "_START=10.0\n_STEPSIZE=0.2\n_STEPTIME=3.0\n_STEPCOUNT=5\n";
  const std::string cut = " The file ends at line 7, before its last point !";
  const std::vector<std::pair<std::string, std::pair<std::string, int>>> lines = {
      {head + "_COUNTS\n1 2 x\n3 4 5\n", {uxd_error, 6}},
      {head + "_COUNTS\n1 2\n3 x\n4 5\n", {uxd_error, 7}},
      {head + "_2THETACOUNTS\n10.0 1 2\n10.4 3 4\n2O.3 5\n", {uxd_error, 8}},
      {head + "_2THETACOUNTS\n10.0 1 2\nten 3 4\n10.8 5\n", {uxd_error, 7}},
      {head + "_CPS\n1,2,3\n4,5,x\n", {uxd_error, 7}},
      {head + "_2THETACPS\n10.0;1;2\n1O.4;3;4\n10.8;5\n", {uxd_error, 7}},
      {head + "_COUNTS\n1 2\n3 4\n", {cut, 7}},
      {head + "_COUNTS\n1 2\n3 4\n\n", {" The file ends at line 8, before its last point !", 8}},
      {head + "_COUNTS\n1 2\n3 4\n_COUNTS\n5\n", {cut, 7}},
  };
  for (const auto& [text, stop] : lines) {
    SCOPED_TRACE(text);
    expect_stop(9, text, stop.first, stop.second, 2000, ".uxd");
  }
  // Exactly MaxPOINT intensities pass.
  start_run(1, 5);
  set_pattern(1, 9, scratch_file("five", "_COUNTS\n1 2 3\n4 5\n", ".uxd"), ".uxd");
  EXPECT_TRUE(read(1)) << stop_text;
}

}  // namespace
