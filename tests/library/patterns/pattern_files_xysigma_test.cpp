// The XYSigma pattern reader: the plain and header forms, the INTER
// multipliers and codes, the variances, the end of the data, and the
// failures with their file and line.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// An XYDATA header (six lines) with the INTER line given.
std::string header(const std::string& inter, const std::string& temp = "TEMP   300.0") {
  return "XYDATA\nTITLE test\n" + temp + "\n" + inter + "\n! comment\n! comment\n";
}

// n points from x0 by dx, y = 100 + i, sigma = s.
std::string points(int n, double x0 = 10.0, double dx = 0.1, double s = 2.0) {
  std::string t;
  // The abscissa and sigma are doubles and get six decimals, while the count is an integer: the
  // second default line is "10.100000 101 2.000000".
  for (int i = 0; i < n; ++i)
    t += std::to_string(x0 + dx * i) + " " + std::to_string(100 + i) + " " + std::to_string(s) + "\n";
  return t;
}

TEST(PatternFilesXysigma, PlainFormKeywordsAndMeanStep) {
  pf::Diffraction_Pattern p;
  read_xysigma(fixture("xy_plain.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "Plain title");
  EXPECT_EQ(p.scat_var.trimmed(), "2theta(deg)");
  EXPECT_EQ(p.legend_y, rt::ftext(30, "Counts per second"));
  EXPECT_EQ(p.npts, 30);
  EXPECT_FALSE(p.constant_step);
  EXPECT_FLOAT_EQ(p.xmin, 5.0f);
  EXPECT_FLOAT_EQ(p.xmax, 7.9f);
  // The mean step is filled in although the pattern is not marked as constant: (7.9 - 5.0) / 29 =
  // 0.1 for 30 points.
  EXPECT_NEAR(p.step, 0.1f, 1e-6f);
  EXPECT_NEAR(p.variance(1), p.y(1), 0.01f);  // sigma = sqrt(y), written to 4 decimals
  EXPECT_EQ(p.tsample, 0.0f);
}

TEST(PatternFilesXysigma, HeaderFormTemperaturesAndCodes) {
  pf::Diffraction_Pattern p;
  read_xysigma(fixture("xy_code0.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "Header form, code 0");
  EXPECT_EQ(p.tsample, 10.0f);
  EXPECT_EQ(p.tsetting, 310.0f);  // the second value of the TEMP line
  EXPECT_FALSE(p.constant_step);
  EXPECT_EQ(p.npts, 40);
  // 40 points have 39 intervals, so the mean step is the whole span divided by 39.
  EXPECT_NEAR(p.step, (p.x(40) - p.x(1)) / 39.0f, 1e-5f);

  pf::Diffraction_Pattern q;
  read_xysigma(fixture("xy_code2.dat"), q);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // Code 2 marks the step as constant, where code 0 above leaves the flag false.
  EXPECT_TRUE(q.constant_step);
  EXPECT_FLOAT_EQ(q.xmin, 40.0f);  // x multiplier 2
  EXPECT_NEAR(q.step, 0.1f, 1e-5f);
  // y and sigma multiplier 0.5: y halved, variance a quarter of sigma squared.
  const float y1 = 1000.0f + 20.0f * std::sin(20.0f);  // the fixture's profile at x = 20
  EXPECT_NEAR(q.y(1), 0.5f * y1, 0.01f);
  // The fixture's sigma squared equals its count, about 1018.26, and the variance takes the
  // multiplier squared: 0.25 * 1018.26 = 254.56, while y itself becomes 509.13.
  EXPECT_NEAR(q.variance(1), 0.25f * y1, 0.05f);
}

TEST(PatternFilesXysigma, ResampledOntoTheStepGiven) {
  pf::Diffraction_Pattern p;
  read_xysigma(fixture("xy_code1.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_TRUE(p.constant_step);
  // From 10 to 20 by 0.02 there are 500 steps and so 501 points, whatever the spacing of the data
  // in the file.
  EXPECT_EQ(p.npts, 501);
  EXPECT_FLOAT_EQ(p.step, 0.02f);
  // Checks both ends, the second point and one in the middle against positions worked out from the
  // index, so that an error adding up along the grid would show.
  for (int k : {1, 2, 250, 501}) EXPECT_FLOAT_EQ(p.x(k), 10.0f + 0.02f * static_cast<float>(k - 1));
  EXPECT_FLOAT_EQ(p.xmax, 10.0f + 500 * 0.02f);
}

TEST(PatternFilesXysigma, VariancesAndEndOfData) {
  pf::Diffraction_Pattern p;
  read_xysigma(fixture("xy_zero_sigma.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 12);  // the line of zeros after point 12 ends the data
  EXPECT_EQ(p.variance(1), 1.0f);
  EXPECT_EQ(p.variance(4), 16.0f);

  struct Case {
    std::string what, text;
    int npts;
    float variance1;
  };
  // The counts follow from the texts: 5 points, the line of zeros and 3 more make 9, and 4 lines
  // without a title leave 3. The default sigma of 2 gives the variance 4; with all sigmas zero the
  // first count, 100, stands in for it.
  const std::vector<Case> cases = {
      {"zeros among the first ten are a point", "t\n" + points(5) + "0 0 0\n" + points(3, 20.0), 9, 4.0f},
      {"all sigmas zero: variance |y|", "t\n" + points(4, 1.0, 1.0, 0.0), 4, 100.0f},
      {"first line is lost to the title", points(4), 3, 4.0f},
      {"x multiplier -2 taken as 1", header("INTER -2.0 0.0 0 0.0") + points(12), 12, 4.0f},
      {"code 1 step too small: the data's mean step", header("INTER 1.0 1.0 1 0.00001") + points(12), 12, 4.0f},
      {"one TEMP value sets both", header("INTER 1 1 0 0", "TEMP 77.5") + points(12), 12, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pattern for each case, so that no value from the case before can pass for a result.
    pf::Diffraction_Pattern q;
    read_xysigma(scratch("v.dat", c.text), q);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(q.npts, c.npts);
    EXPECT_FLOAT_EQ(q.variance(1), c.variance1);
  }
  // The table checks only the point count and first variance; these two reads repeat its last two
  // cases to look at the temperatures and the step.
  pf::Diffraction_Pattern r;
  read_xysigma(scratch("t.dat", header("INTER 1 1 0 0", "TEMP 77.5") + points(12)), r);
  EXPECT_EQ(r.tsample, 77.5f);
  EXPECT_EQ(r.tsetting, 77.5f);
  read_xysigma(scratch("s.dat", header("INTER 1.0 1.0 1 0.00001") + points(12)), r);
  // The step of 0.00001 is not used: 12 points from 10.0 to 11.1 give 1.1 / 11 = 0.1, and the last
  // point stays at 11.1.
  EXPECT_NEAR(r.step, 0.1f, 1e-5f);
  EXPECT_NEAR(r.x(12), 11.1f, 1e-4f);
}

TEST(PatternFilesXysigma, BadInputNamesFileAndLine) {
  struct Case {
    std::string what, text, message;
    int line;
  };
  const std::string bad_line = " Error reading X,Y, Sigma in profile DATA file";
  const std::string bad_value = " Error in Intensity file, check your instr parameter!";
  const std::string order = " Error in Intensity file, abscissae not increasing, no interpolation possible!";
  const std::vector<Case> cases = {
      {"empty file", "", " Error in Intensity file, Number of points negative or zero!", 1},
      {"XYDATA header cut short", "XYDATA\nTITLE t\nTEMP 1\n", " Error reading a profile DATA file of XYSigma format",
       4},
      {"plain form without data", "t\n! only\nwords here\n", " Error reading a profile DATA file of XYSigma format", 4},
      {"bad INTER line", header("INTER x 1.0 1 0.02") + points(12), " Error reading", 4},
      {"no sigma column", "t\n1.0 2.0 3.0\n2.0 5.0\n", bad_line, 3},
      {"a non-number", "t\n" + points(3) + "1.0 abc 3.0\n", bad_line, 5},
      {"an infinite value", "t\n" + points(3) + "1.0 1e39 3.0\n", bad_value, 5},
      {"code 1, a repeated abscissa", header("INTER 1 1 1 0.05") + points(5) + "10.4 1.0 1.0\n" + points(5, 11.0),
       order, 12},
      {"code 1, descending abscissae", header("INTER 1 1 1 0.05") + points(12, 20.0, -0.1), order, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    // The scratch name must match the one passed to where() below, as the recorded place holds
    // both file and line.
    read_xysigma(scratch("bad.dat", c.text), p);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), rt::trim(c.message));
    EXPECT_EQ(pf::err_pattern_files_where, where("bad.dat", c.line));
  }
}

}  // namespace
