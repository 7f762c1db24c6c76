// Two-axis layouts 1, 2, 3 and 5: the fixtures' numbers, the floors of
// counts, readings and variances, the listing and DATT lines, and the reads
// that stop the run.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

// The range fixes the count: 10.0 to 19.4 in steps of 0.1 is 94 steps, so 95 points, and a record
// holds ten pairs of readings and count.
TEST(PatternLayoutsTwoAxis, CountsWithReadings) {
  start_run(1);
  set_pattern(1, 1, fixture("ta_counts"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 95);  // ten records, the last of five pairs
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);
  EXPECT_FLOAT_EQ(thmax(1), 19.4f);
  EXPECT_EQ(iww(3, 1), 2);
  EXPECT_FLOAT_EQ(var(3, 1), 150.0f);
  // Count 0 with 0 readings: intensity 1, one reading, variance 1.
  EXPECT_FLOAT_EQ(y(5, 1), 1.0f);
  EXPECT_EQ(iww(5, 1), 1);
  EXPECT_FLOAT_EQ(var(5, 1), 1.0f);
  EXPECT_FLOAT_EQ(y(95, 1), 195.0f);
  // Point i lies at thmin + (i - 1) * step, so point 95 has to land on the 19.4 checked above as
  // thmax.
  EXPECT_FLOAT_EQ(txv(95, 1), 10.0f + 94.0f * 0.1f);
}

TEST(PatternLayoutsTwoAxis, FixedScanOf400Points) {
  // The third argument switches the .rpa output on, which the DATT check at the end of this test
  // needs; the row count is spelled out only to reach it.
  start_run(1, 2000, 1);
  set_pattern(1, 2, fixture("ta_fixed"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 400);
  EXPECT_FLOAT_EQ(thmin(1), 5.0f);  // twice the Bragg angle 2.500
  // 400 points span 399 steps: 5.0 + 399 * 0.2 = 84.8.
  EXPECT_FLOAT_EQ(thmax(1), 84.8f);
  EXPECT_FLOAT_EQ(step(1), 0.2f);
  EXPECT_EQ(numor(1), 12345);
  EXPECT_FLOAT_EQ(tsamp(1), 12345.0f);
  EXPECT_EQ(pattern_reader::iset, 1);
  // Each end point must equal its inner neighbour; the test pins the equality, not the count
  // itself.
  EXPECT_FLOAT_EQ(y(1, 1), y(2, 1));
  EXPECT_FLOAT_EQ(y(400, 1), y(399, 1));
  EXPECT_FLOAT_EQ(y(11, 1), 1011.0f);  // "1011000" with three implied decimals
  EXPECT_FLOAT_EQ(y(21, 1), 1021.0f);  // written with its point
  // An empty channel keeps its count, its variance is 1.
  EXPECT_FLOAT_EQ(y(7, 1), 0.0f);
  EXPECT_FLOAT_EQ(var(7, 1), 1.0f);
  EXPECT_FLOAT_EQ(var(8, 1), 1008.0f);
  const std::vector<std::string> expected = {
      "  -> Parameters from *.dat file:",
      "",
      "=> Date of experiment: " + rt::ftext(80, "12-MAR-1991 D1A"),
      " => Numor:   12345 Title of experiment: " + rt::ftext(132, "Test sample for layout two"),
      "           " + rt::ftext(132, "Text line one"),
      "           " + rt::ftext(132, "Text line two") + "IO:  5000",
  };
  EXPECT_EQ(layout_listing(), expected);
  // Numor and temperature are printed without a blank between them: 12345 followed by 12345.00.
  EXPECT_EQ(records_of(8, "summary.sum"), std::vector<std::string>{" -> Numor & Tsample:  1234512345.00"});
  EXPECT_EQ(records_of(2, "run.rpa"), std::vector<std::string>{"DATT    12345   1    12345.00"});
}

// Both lengths end in a part-filled record: 39 full records of ten, then five or four points.
// Rounding the record count down would lose those points and look for the set record one line too
// early.
TEST(PatternLayoutsTwoAxis, RunHeaderReadsEveryPartFilledRecord) {
  // 395 and 394 points both take 40 data records before the set record.
  for (const char* stem : {"ta_run", "ta_run394"}) {
    SCOPED_TRACE(stem);
    start_run(1, 2000, 1);
    set_pattern(1, 3, fixture(stem));
    ASSERT_TRUE(read(1)) << stop_text;
    const int n = npts(1);
    // The counts are 200 plus the point number, so the last one (595 or 594) shows that the
    // part-filled record was read to its end.
    EXPECT_EQ(y(n, 1), static_cast<float>(200 + n));
    EXPECT_EQ(pattern_reader::iset, 7);
    EXPECT_FLOAT_EQ(thmin(1), 10.0f);
    EXPECT_FLOAT_EQ(step(1), 0.05f);
    EXPECT_FLOAT_EQ(thmax(1), 10.0f + static_cast<float>(n - 1) * 0.05f);
    EXPECT_FLOAT_EQ(tsamp(1), 295.5f);
    EXPECT_EQ(numor(1), 4242);
    EXPECT_EQ(iww(4, 1), 1);  // -1 readings
    EXPECT_FLOAT_EQ(y(6, 1), 1.0f);
    // The intensity raised to 1 is what gets divided by the readings, giving 1/3 rather than 0.
    EXPECT_FLOAT_EQ(var(6, 1), 1.0f / 3.0f);
  }
  // From here on the checks concern ta_run394, the last stem of the loop. Each start_run replaces
  // the output files, hence a single DATT record.
  EXPECT_EQ(npts(1), 394);
  const auto datt = records_of(2, "run.rpa");
  ASSERT_EQ(datt.size(), 1u);
  EXPECT_EQ(datt[0], "DATT     4242   1      295.50   7.700   8.800   1.100   2.200   3.300   4.400   5.500" +
                         rt::ftext(132, " Title of record five"));
  const auto l = layout_listing();
  ASSERT_GE(l.size(), 9u);
  EXPECT_EQ(l[1], "     Nset:    1");
  EXPECT_EQ(l[2], "FIRST-TEXT-FIELD-A SECOND-TXT " + rt::ftext(72, "Title of record two"));
  EXPECT_EQ(l[3], "      77    4242");
  EXPECT_EQ(l[6], " -> Numor & Tsample:   4242295.5000");
  EXPECT_EQ(l[7], " => Number of data lines:    40");
}

TEST(PatternLayoutsTwoAxis, MulticolumnWithDeviations) {
  start_run(1);
  set_pattern(1, 5, fixture("ta_multi"));
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 5);
  EXPECT_FLOAT_EQ(tsamp(1), 295.0f);
  EXPECT_FLOAT_EQ(y(2, 1), 1.0e-4f);  // a zero count is raised
  EXPECT_FLOAT_EQ(var(2, 1), 1.0f);   // a zero deviation gives variance 1
  EXPECT_FLOAT_EQ(var(3, 1), 17.3f * 17.3f);
  // cnorm is the mean of var / y over the points. The raised zero count contributes 1 / 1.0e-4 =
  // 10000, which dominates the sum; left at 0 it would divide by zero.
  EXPECT_NEAR(cnorm(1), 2000.8f, 1.0e-2f);  // (1 + 10000 + 0.998 + 1 + 1.0035) / 5
  const std::vector<std::string> expected = {
      " -> Heading of input data:",
      "",
      "   -> ! Heading that starts with an exclamation mark",
      "   -> Second heading line",
      "   -> Third heading line",
      "   -> ! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor",
      "   -> !  indented comment above and this one",
      "   -> NPTS:     5 Temperature (Sample & Regul):   295.00  300.00",
      "   -> THMIN,STEP,THMAX,MONITs:     10.00000     0.10000    10.40000   1000000.0    500000.0",
      "   -> Standard deviations of Yi read from file ",
      "",
  };
  EXPECT_EQ(layout_listing(), expected);
}

TEST(PatternLayoutsTwoAxis, MulticolumnMonitorsWithoutDeviations) {
  struct Case {
    const char* monitors;
    float cnorm;
    const char* line;
  };
  // With the deviation flag 0, cnorm is the first monitor over the second: 1000000 / 500000 = 2,
  // so a count of 50 gets variance 100. A second monitor of 0 or 1 counts as none given, and cnorm
  // stays 1.
  const std::vector<Case> cases = {
      {"1000000 500000", 2.0f, "   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor) "},
      {"1000000 0", 1.0f, "   -> Standard deviations of Yi assumed SQRT(Yi) "},
      {"1000000 1", 1.0f, "   -> Standard deviations of Yi assumed SQRT(Yi) "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monitors);
    start_run(1);
    const std::string text = std::string("t1\nt2\nt3\n3 10 10 0 ") + c.monitors + "\n1 1 3\n50 0 7\n";
    set_pattern(1, 5, scratch_file("flag0", text));
    ASSERT_TRUE(read(1)) << stop_text;
    EXPECT_FLOAT_EQ(cnorm(1), c.cnorm);
    EXPECT_FLOAT_EQ(var(1, 1), 50.0f * c.cnorm);
    // A zero count stays 0 and takes the unit variance.
    EXPECT_FLOAT_EQ(y(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(var(2, 1), 1.0f);
    const auto l = layout_listing();
    ASSERT_GE(l.size(), 9u);
    EXPECT_EQ(l[7], c.line);
  }
}

TEST(PatternLayoutsTwoAxis, BadInputStopsNamingTheLine) {
  struct Case {
    int instr;
    std::string text;
    int line;
  };
  std::string short_counts = "10.0 0.1 11.9\n";
  for (int k = 0; k < 1; ++k) short_counts += std::string(80, '1') + "\n";  // 20 points need two records
  // A value that cannot be read is reported at its own line, while data that run out are reported
  // at the last line of the file. The five header values show that a short header is not completed
  // from the following line.
  const std::vector<Case> cases = {
      {1, "10.0 abc 20.0\n", 1},
      {1, short_counts, 2},
      {1, "10.0 0.1 10.2\n 1   1xy 1     2 1     3\n", 2},
      {2, "date\ntitle\n5000\n", 3},  // the run number is missing
      {3, "    1\n x\n 1 2\n" + std::string(112, ' ') + "\n  xx title\n", 5},
      {5, "t1\nt2\nt3\n3 10 10 0 1000000\n1 1 3\n50 0 7\n", 4},   // five header values
      {5, "t1\nt2\nt3\n3 10 10 1 1 1\n1 1 3\n50 0 7\n1 1\n", 7},  // two deviations of three
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The stop text is the same in every case, so the line number is what tells one refusal from
    // another.
    expect_stop(c.instr, c.text, intensity_error, c.line);
  }
}

}  // namespace
