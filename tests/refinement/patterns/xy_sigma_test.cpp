// The X-Y-sigma layout (INSTR 10): both headings, the floors of counts and
// variances, dropped points, the time-of-flight range, interpolation onto a
// constant step, abscissa order and the point limit; an independent reader
// of the same file for the abscissae and counts.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/refinement/patterns/reader_test_support.h"
#include "tests/support/oracle.h"

namespace {

using patterns_test::captured;
using patterns_test::ReaderRun;
namespace t = tessaro;

const std::string six_comments = "c1\nc2\nc3\nc4\nc5\nc6\n";

class PatternsXySigma : public ReaderRun {
 protected:
  void SetUp() override {
    start(1, 1000);
    instr(1, 10);
  }
  // Sets up pattern 1 again, with a point limit of the test's choice. A test that reads several
  // files calls it before each further read.
  void restart(int maxpoint = 1000) {
    start(1, maxpoint);
    instr(1, 10);
  }
};

TEST_F(PatternsXySigma, PlainHeadingFloorsAndDroppedLine) {
  fixture(1, "xy_plain", ".xye");
  ASSERT_EQ(read(1), std::nullopt);
  // Six points: the line of three zeros is dropped.
  EXPECT_EQ(npts(), 6);
  EXPECT_FLOAT_EQ(thmin(), 10.0f);
  EXPECT_FLOAT_EQ(thmax(), 10.25f);
  // With no constant step the expected step is the mean spacing, the range over one less than the
  // number of points: 0.25 / 5 = 0.05.
  EXPECT_FLOAT_EQ(step(), (10.25f - 10.0f) / 5.0f);
  EXPECT_FLOAT_EQ(tsamp(), 12.5f);
  EXPECT_EQ(t::pattern_input.const_step(1), 0);
  EXPECT_FLOAT_EQ(t::y(1, 1), 100.0f);
  EXPECT_FLOAT_EQ(t::var(1, 1), 100.0f);
  // Zero count with zero and with non-zero sigma.
  EXPECT_FLOAT_EQ(t::y(3, 1), 1.0e-5f);
  EXPECT_FLOAT_EQ(t::var(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(t::y(4, 1), 1.0e-5f);
  EXPECT_FLOAT_EQ(t::var(4, 1), 1.0f);
  EXPECT_FLOAT_EQ(t::txv(6, 1), 10.25f);
  EXPECT_FLOAT_EQ(t::var(6, 1), 169.0f);
  // (1 + 1 + 1000 + 1000 + 1 + 1) / 6
  EXPECT_FLOAT_EQ(cnorm(), 2004.0f / 6.0f);
  // The lines are taken by position below, so the size is asserted first; a shorter listing would
  // otherwise be indexed past its end.
  const auto out = listing();
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[3], " -> No recognizable heading in input data file X,Y,sigma");
  EXPECT_EQ(out[4], "    First 6 lines are considered as COMMENTS (except for TSAMP keyword)");
  EXPECT_EQ(out[5], " -> COMMENT: Plain file of x, y, sigma");
}

TEST_F(PatternsXySigma, KeywordHeadingScalesAndInterpolates) {
  t::run_control.rpa = 1;
  fixture(1, "xy_keyword", ".xy");
  ASSERT_EQ(read(1), std::nullopt);
  // x doubled (40 .. 42), counts and sigmas halved, grid of 0.05.
  EXPECT_EQ(npts(), 41);
  EXPECT_EQ(t::pattern_input.const_step(1), 1);
  EXPECT_FLOAT_EQ(thmin(), 40.0f);
  EXPECT_FLOAT_EQ(step(), 0.05f);
  EXPECT_FLOAT_EQ(thmax(), 42.0f);
  EXPECT_FLOAT_EQ(tsamp(), 300.0f);
  EXPECT_EQ(t::pattern_input.numor(1), 1);
  EXPECT_EQ(t::pattern_reader::iset, 1);
  for (int i = 1; i <= 41; ++i) {
    const float x = 40.0f + static_cast<float>(i - 1) * 0.05f;
    EXPECT_FLOAT_EQ(t::txv(i, 1), x) << i;
    // The counts rise by 100 per unit of scaled x: point 21 lies at 41 and must hold 300, point 41
    // at 42 and 400. The variance is expected flat at 100 over the whole grid, whereas error
    // propagation halfway between two such points would give 50.
    EXPECT_NEAR(t::y(i, 1), 200.0f + 100.0f * (x - 40.0f), 1e-3f) << i;
    EXPECT_NEAR(t::var(i, 1), 100.0f, 1e-3f) << i;
    ASSERT_EQ(t::bk(i, 1), 0.0f);
    ASSERT_EQ(t::yc(i, 1), 0.0f);
  }
  const auto out = listing();
  // Joined into one string so that a single search can cover consecutive lines, the blank one
  // after the heading included.
  const std::string all = [&] {
    std::string s;
    for (const auto& l : out) s += l + "\n";
    return s;
  }();
  EXPECT_NE(all.find(" => Heading of input data file X,Y,sigma\n\n -> INTER  2.0  0.5  1  0.05\n"), std::string::npos)
      << all;
  EXPECT_NE(all.find(" -> Input X-values multiplied internally by       2.0000\n"), std::string::npos);
  EXPECT_NE(all.find(" -> Input Y & Sigma-values multiplied internally by       0.5000\n"), std::string::npos);
  EXPECT_NE(all.find(" -> Internal interpolation for constant STEP =  0.05000\n"), std::string::npos);
  const auto lines = rpa();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "DATT        1   1      300.00");
}

TEST_F(PatternsXySigma, HeadingAndInterpolationCases) {
  struct Case {
    const char* name;
    std::string text;
    int npts;
    // cnorm is the mean of variance over count, here (1/4 + 9/9) / 2 = 0.625 when the first sigma
    // is zero. In the case of values raised to one it is 0.01 / 0.2 = 0.05, the quotient of the
    // values read, although y1 and var1 end at 1.
    float thmin, thmax, y1, var1, cnorm;
    int const_step;
  };
  // The keyword line is itself the first of the six heading lines, so each case adds an INTER line
  // and four more before its data.
  const std::string kw = "XYDATA\n";
  // A zero sigma beside non-zero ones gives variance 1, but a file with no sigma column gets the
  // count as variance, 4 for a count of 4. Scale factors of zero or below act as 1. A step of 0.5
  // from 1 to 2 makes three points out of two.
  const Case cases[] = {
      // Lower case: six comments, the INTER line is a comment.
      {"lower-case heading", "xydata\nINTER 2 2 1 0.1\nc\nc\nc\nc\n1 4 2\n2 9 3\n", 2, 1.0f, 2.0f, 4.0f, 4.0f,
       (4.0f / 4 + 9.0f / 9) / 2, 0},
      {"factors not above zero", kw + "INTER 0 -2 0 0\nc\nc\nc\nc\n1 4 2\n2 9 3\n", 2, 1.0f, 2.0f, 4.0f, 4.0f,
       (4.0f / 4 + 9.0f / 9) / 2, 0},
      {"two columns", six_comments + "1 4\n2 9\n3 0\n", 3, 1.0f, 3.0f, 4.0f, 4.0f, 1.0f, 0},
      {"some sigmas zero", six_comments + "1 4 0\n2 9 3\n", 2, 1.0f, 2.0f, 4.0f, 1.0f, (1.0f / 4 + 9.0f / 9) / 2, 0},
      {"code 2 interpolates as 1", kw + "INTER 1 1 2 0.5\nc\nc\nc\nc\n1 4 2\n2 4 2\n", 3, 1.0f, 2.0f, 4.0f, 4.0f, 1.0f,
       1},
      {"interpolated values raised to one", kw + "INTER 1 1 1 0.5\nc\nc\nc\nc\n1 0.2 0.1\n2 0.2 0.1\n", 3, 1.0f, 2.0f,
       1.0f, 1.0f, 0.01f / 0.2f, 1},
      {"points of three zeros dropped", six_comments + "0 0 0\n1 4 2\n0.0 0.0 0.0\n2 9 3\n", 2, 1.0f, 2.0f, 4.0f, 4.0f,
       1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    data_file(1, "xy", c.text);
    ASSERT_EQ(read(1), std::nullopt);
    EXPECT_EQ(npts(), c.npts);
    EXPECT_FLOAT_EQ(thmin(), c.thmin);
    EXPECT_FLOAT_EQ(thmax(), c.thmax);
    EXPECT_FLOAT_EQ(t::y(1, 1), c.y1);
    EXPECT_FLOAT_EQ(t::var(1, 1), c.var1);
    EXPECT_FLOAT_EQ(cnorm(), c.cnorm);
    EXPECT_EQ(t::pattern_input.const_step(1), c.const_step);
  }
}

TEST_F(PatternsXySigma, GridAbscissaeReplaceThoseRead) {
  data_file(1, "grid", "XYDATA\nINTER 1 1 1 0.1\nc\nc\nc\nc\n10 5 1\n10.5 6 1\n11.2 7 1\n");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 13);
  for (int i = 1; i <= 13; ++i) EXPECT_FLOAT_EQ(t::txv(i, 1), 10.0f + static_cast<float>(i - 1) * 0.1f) << i;
  EXPECT_FLOAT_EQ(thmax(), 10.0f + 12.0f * 0.1f);
}

TEST_F(PatternsXySigma, TimeOfFlightRangeUsesTheAbscissaAsRead) {
  t::resolution_tables.tof_range_min(1) = 5000.0f;
  t::resolution_tables.tof_range_max(1) = 7000.0f;
  // The limits 5000 and 7000 are compared before the factor 0.5 is applied: 4000 and 8000 go, 5000
  // stays on the bound, and the two points left become 2500 and 3000. Compared after scaling, all
  // four would fall below the minimum.
  data_file(1, "tof", "XYDATA\nINTER 0.5 1 0 0\nc\nc\nc\nc\n4000 1 1\n5000 2 1\n6000 3 1\n8000 4 1\n");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 2);
  EXPECT_FLOAT_EQ(thmin(), 2500.0f);
  EXPECT_FLOAT_EQ(thmax(), 3000.0f);

  // Limits at 1.0 or below drop nothing.
  restart();
  t::resolution_tables.tof_range_min(1) = 1.0f;
  // Both abscissae lie below 1.0, so a minimum still in force would drop them.
  data_file(1, "tof", six_comments + "0.5 1 1\n0.7 2 1\n");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 2);
}

TEST_F(PatternsXySigma, LimitCountsAcceptedPointsNotLines) {
  // Dropped lines do not use up the limit: five points after two dropped
  // lines fill MaxPOINT 5 exactly.
  restart(5);
  data_file(1, "five", six_comments + "0 0 0\n1 1 1\n0 0 0\n2 1 1\n3 1 1\n4 1 1\n5 1 1\n");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 5);
  EXPECT_FLOAT_EQ(thmax(), 5.0f);
  restart(5);
  data_file(1, "six", six_comments + "1 1 1\n2 1 1\n3 1 1\n4 1 1\n5 1 1\n6 1 1\n");
  EXPECT_EQ(read(1), std::optional<std::string>(" Too many points "));
}

TEST_F(PatternsXySigma, DescendingAbscissaeAreReversed) {
  data_file(1, "down", six_comments + "150 1 1\n100 2 1\n50 3 1\n10 4 2\n");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 4);
  EXPECT_FLOAT_EQ(thmin(), 10.0f);
  EXPECT_FLOAT_EQ(thmax(), 150.0f);
  EXPECT_GT(step(), 0.0f);
  // The counts and variances must move with their abscissae: the last row, 10 4 2, becomes point 1
  // with count 4 and variance 2 squared.
  EXPECT_FLOAT_EQ(t::y(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(t::var(1, 1), 4.0f);
  EXPECT_FLOAT_EQ(t::y(4, 1), 1.0f);
  bool noted = false;
  for (const auto& l : listing()) noted = noted || l.find("decreasing order") != std::string::npos;
  EXPECT_TRUE(noted);
}

TEST_F(PatternsXySigma, Refusals) {
  const std::string order = " Abscissae of the data points are not in increasing order";
  struct Case {
    const char* name;
    std::string text;
    // Left empty where the test asks only that the reader stops, whatever the message.
    std::string stop;
    int line;
    int maxpoint;
  };
  std::string many = six_comments;
  for (int i = 1; i <= 1500; ++i) many += std::to_string(i) + " 5 1\n";
  const Case cases[] = {
      {"order broken", six_comments + "1 1 1\n2 1 1\n1.5 1 1\n", order, 9, 1000},
      {"repeated abscissa", six_comments + "1 1 1\n2 1 1\n2 1 1\n", order, 9, 1000},
      {"down then up", six_comments + "3 1 1\n2 1 1\n4 1 1\n", order, 9, 1000},
      {"no data", six_comments, " Error on Intensity file, check your instr parameter! ", 6, 1000},
      {"a word on a data line", six_comments + "1 1 1\n2 abc 1\n", " Program interrupted", 8, 1000},
      {"end of file in the heading", "c1\nc2\nc3\n", "", 3, 1000},
      {"end of file before keyword data", "XYDATA\nc\nc\nc\nc\nc\nwords only\n", "", 7, 1000},
      {"more points than the limit", many, " Too many points ", 1007, 1000},
      {"grid beyond the limit", "XYDATA\nINTER 1 1 1 0.001\nc\nc\nc\nc\n1 1 1\n2 1 1\n", " Too many points ", 8, 1000},
      {"interpolation step zero", "XYDATA\nINTER 1 1 1 0\nc\nc\nc\nc\n1 1 1\n2 1 1\n", "", 8, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart(c.maxpoint);
    data_file(1, "bad", c.text);
    const auto stop = read(1);
    ASSERT_TRUE(stop.has_value());
    if (!c.stop.empty()) {
      EXPECT_EQ(*stop, c.stop);
    }
    EXPECT_NE(where().find("bad.dat"), std::string::npos) << where();
    // The number is right-adjusted in eight characters after the colon: seven blanks before 9,
    // four before 1007.
    EXPECT_NE(where().find("line:" + std::string(8 - std::to_string(c.line).size(), ' ') + std::to_string(c.line)),
              std::string::npos)
        << where();
  }
  // The unreadable line is shown before the stop.
  restart();
  data_file(1, "bad", six_comments + "1 1 1\n2 abc 1\n");
  ASSERT_TRUE(read(1).has_value());
  ASSERT_FALSE(captured().window.empty());
  EXPECT_EQ(captured().window.front(), " Error reading a profile DATA file:");
}

TEST_F(PatternsXySigma, AbscissaeAndCountsAgreeWithAnIndependentReader) {
  const std::string path = klvr_test::source_path("tests/refinement/patterns/data/xy_oracle.xye").string();
  const auto r = klvr_test::run_python("tests/refinement/patterns/oracles/xye_pyobjcryst.py", {path, "6"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<double, double>> ref;
  std::istringstream in(r.out);
  std::string tag;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    double x = 0, yy = 0;
    // Only lines tagged P that hold two numbers count as points; other output of the script is
    // passed over.
    if (l >> tag >> x >> yy && tag == "P") ref.emplace_back(x, yy);
  }
  ASSERT_EQ(ref.size(), 60u);
  fixture(1, "xy_oracle", ".xye");
  ASSERT_EQ(read(1), std::nullopt);
  // Both sizes are asserted before the loop, which indexes the reader's arrays from 1 and the
  // reference from 0.
  ASSERT_EQ(npts(), 60);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_NEAR(t::txv(i, 1), ref[static_cast<std::size_t>(i - 1)].first, 1e-4) << i;
    EXPECT_NEAR(t::y(i, 1), ref[static_cast<std::size_t>(i - 1)].second, 1e-3) << i;
  }
}

}  // namespace
