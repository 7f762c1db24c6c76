// The multicolumn files: XYN with patterns of 100 and 60 points and XYY
// with patterns 2 and 3 of 3 as goldens; the bounds of each (the ends
// of the range included), the titles cut to their cells, the rows that
// count nothing.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/exports/exports_fixture.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

class CurvaneExportsMulticolumn : public CurvaneExportsTest {
 protected:
  void three_patterns() {
    sigma_arrays = true;
    allocate_sigma_arrays();
    put_pattern(1, 100, 10.0f, 0.2f, "data/long.dat", "long.dat");
    put_pattern(2, 60, 10.0f, 0.2f, "data/short.dat", "short.dat", 300.0f);
    put_pattern(3, 8, 12.0f, 0.5f, "data/third.dat", "a title of twenty ch");
    Npat = 3;
    num_file_on_screen = 1;
    legend_X.text = "2 Theta (deg.)";
    legend_Y.text = "Intensity (arb. units)";
    first_X = 0.0f, last_X = 100.0f;
  }
};

TEST_F(CurvaneExportsMulticolumn, XynOfPatternsOfHundredAndSixtyPoints) {
  three_patterns();
  nb_pattern_to_plot = 2;  // no header
  columns_x = {true, true, false};
  columns_y = {true, true, true};
  save_names = {std::string("both")};
  save_as_multi_file();
  ASSERT_TRUE(fs::exists("both.XYN"));
  expect_golden("both.XYN", "multi_100_60.XYN");
  const auto lines = klvr_test::read_lines("both.XYN");
  ASSERT_EQ(lines.size(), 2u + 100u);
  EXPECT_EQ(lines[1].substr(0, 16), "!            X_1");
  EXPECT_NE(lines[1].find(" a title of twen"), std::string::npos) << "cut to 15 characters";
  // Rows 61 to 100: the fillers in both columns of the second pattern.
  const std::string filler = " 000000000000000";
  EXPECT_EQ(lines[2 + 60].substr(32, 32), filler + filler);
  EXPECT_NE(lines[2 + 59].substr(32, 16), filler);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " The multicolumns both file has been created");
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], "data/|long.xyn");
}

// The plot's range on the third pattern's first and last X (as a whole
// pattern on screen has it): both ends are written with their Y and sigma,
// as in the XYY file; the points outside it are fillers.
TEST_F(CurvaneExportsMulticolumn, XynKeepsThePointsOnTheEndsOfTheRange) {
  three_patterns();
  nb_pattern_to_plot = 1;
  trace_sigma = true;
  columns_x = {false, false, true};
  columns_y = {false, false, true};
  first_X = 12.0f, last_X = 15.5f;
  save_names = {std::string("ends.XYN")};
  save_as_multi_file();
  const auto lines = klvr_test::read_lines("ends.XYN");
  ASSERT_EQ(lines.size(), 1u + 6u + 1u + 8u);
  EXPECT_EQ(lines[1], "! Initial file:   data/long.dat");
  const auto cell = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%16.5f", static_cast<double>(v));
    return std::string(b);
  };
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(lines.at(7 + static_cast<std::size_t>(i)), cell(X(i, 3)) + cell(Y(i, 3)) + cell(sigY(i, 3))) << i;
  // The range inside the pattern: the points beyond it are fillers.
  first_X = 12.5f, last_X = 15.0f;
  save_names = {std::string("inner.XYN")};
  save_as_multi_file();
  const auto inner = klvr_test::read_lines("inner.XYN");
  ASSERT_EQ(inner.size(), 16u);
  const std::string filler = " 000000000000000";
  EXPECT_EQ(inner.at(8), cell(12.0f) + filler + filler);
  EXPECT_EQ(inner.at(9), cell(12.5f) + cell(Y(2, 3)) + cell(sigY(2, 3)));
  EXPECT_EQ(inner.at(14), cell(15.0f) + cell(Y(7, 3)) + cell(sigY(7, 3)));
  EXPECT_EQ(inner.at(15), cell(15.5f) + filler + filler);
  // Every point outside the range and only Y columns: no data row.
  columns_x = {false, false, false};
  first_X = 50.0f, last_X = 60.0f;
  save_names = {std::string("empty.XYN")};
  save_as_multi_file();
  EXPECT_EQ(klvr_test::read_lines("empty.XYN").size(), 8u);
}

TEST_F(CurvaneExportsMulticolumn, XyyOfPatternsTwoAndThreeOfThree) {
  three_patterns();
  nb_pattern_to_plot = 1;
  trace_sigma = true;
  columns_y = {false, true, true};
  // The XYY range includes its ends: the third pattern's 12.0 and 15.5.
  first_X = 12.0f, last_X = 15.5f;
  save_names = {std::string("out/two_three")};
  fs::create_directories("out");
  save_as_xyy_file();
  ASSERT_TRUE(fs::exists("out/two_three.XYY"));
  expect_golden("out/two_three.XYY", "patterns_2_3.XYY");
  const auto lines = klvr_test::read_lines("out/two_three.XYY");
  // Pattern 2's points in 12 .. 15.5 (X = 10 + 0.2 (i - 1): i = 11 .. 28), then pattern 3's 8.
  ASSERT_EQ(lines.size(), 1u + 6u + 1u + 18u + 8u);
  EXPECT_EQ(lines[6], "!--------------------------------------------------------------------------------");
  EXPECT_NE(lines[7].find("\t a title of twe\t"), std::string::npos) << "cut to 14 characters";
  const auto cells = [](const std::string& line) {
    std::vector<std::string> v;
    std::size_t at = 0;
    for (std::size_t t; (t = line.find('\t', at)) != std::string::npos; at = t + 1) v.push_back(line.substr(at, t - at));
    v.push_back(line.substr(at));
    return v;
  };
  const auto first = cells(lines[8]), last = cells(lines.back());
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(lines[8].size(), 16u * 5u);
  EXPECT_EQ(first[0], "        12.00000");
  EXPECT_NE(first[1], std::string(15, ' '));
  EXPECT_EQ(first[3], std::string(15, ' '));
  EXPECT_EQ(last[0], "        15.50000");
  EXPECT_EQ(last[1], std::string(15, ' '));
  EXPECT_NE(last[3], std::string(15, ' '));
  EXPECT_EQ(boxes.at(0).text, " The multicolumns two_three.XYY file has been created");
}

// One sigma column (the default arrays) holds the sigmas of the pattern
// read last: with two patterns neither column is known to be its own, so
// both are left out, and said; with one pattern it is its own.
TEST_F(CurvaneExportsMulticolumn, OneSigmaColumnIsWrittenOnlyForItsOwnPattern) {
  three_patterns();
  sigma_arrays = false;
  allocate_sigma_arrays();
  for (int p = 1; p <= 3; ++p) sigma(p) = true;  // every pattern read with its sigmas
  for (int i = 1; i <= 100; ++i) sigY(i, 1) = 7.0f;  // pattern 2's, read last
  trace_sigma = true;
  nb_pattern_to_plot = 2;  // no header
  first_X = 10.0f, last_X = 10.0f;
  struct Case {
    const char* name;
    bool xyy;
    float low, high;
    std::vector<std::string> rows;
  };
  columns_y = {true, true, false};
  columns_x = {false, false, false};
  const Case cases[] = {
      {"one.XYY", true, 10.0f, 10.0f,
       {"        10.00000\t       52.00000\t               ", "        10.00000\t               \t       52.00000"}},
      {"one.XYN", false, 9.9f, 10.1f, {"        52.00000        52.00000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    first_X = c.low, last_X = c.high;
    save_names = {std::string(c.name)};
    c.xyy ? save_as_xyy_file() : save_as_multi_file();
    const auto lines = klvr_test::read_lines(c.name);
    ASSERT_EQ(lines.size(), 2u + c.rows.size());
    EXPECT_EQ(lines[1].find("sig("), std::string::npos) << lines[1];
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(lines[2 + r], c.rows[r]);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, " The sigmas of long.dat, short.dat are not known: their columns are left out");
  }
  // Pattern 1 alone: the column is its own.
  first_X = last_X = 10.0f;
  Npat = 1;
  sup = 0;
  columns_y = {true};
  save_names = {std::string("alone.XYY")};
  save_as_xyy_file();
  EXPECT_EQ(klvr_test::read_lines("alone.XYY").at(2), "        10.00000\t       52.00000\t        7.00000");
}

TEST_F(CurvaneExportsMulticolumn, CancelledDialogsWriteNothing) {
  three_patterns();
  columns_y = {true, true, true};
  columns_x = {true, true, true};
  save_names = {std::nullopt, std::nullopt};
  save_as_multi_file();
  save_as_xyy_file();
  export_hooks.save_colonnes_dialog_box = [](std::vector<bool>&, std::vector<bool>&) { click_on_ok = false; };
  save_names = {std::string("never.XYN")};
  save_as_multi_file();
  EXPECT_EQ(files_in("."), std::vector<std::string>{"home"});
}

}  // namespace
