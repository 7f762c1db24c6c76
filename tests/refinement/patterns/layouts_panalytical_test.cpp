// PANalytical files (INSTR 13): the reader chosen by the extension, CSV,
// XRDML (checked against an independent XRDML reader), UDF and JCP, the
// variance rule, the points of the last records, and the stops.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"
#include "tests/support/oracle.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsPanalytical, CsvScan) {
  for (const char* ext : {".csv", ".CSV"}) {
    SCOPED_TRACE(ext);
    start_run(1);
    klvr_test::write_file(std::string("scan") + ext, klvr_test::read_file(fixture("pan_scan") + ".csv"));
    set_pattern(1, 13, "scan", ext);
    ASSERT_TRUE(read(1)) << stop_text;
    EXPECT_EQ(npts(1), 5);
    EXPECT_EQ(const_step(1), 0);
    EXPECT_FLOAT_EQ(thmin(1), 10.0f);
    EXPECT_FLOAT_EQ(thmax(1), 80.0f);  // as the header gives it
    EXPECT_FLOAT_EQ(step(1), 0.02f);
    EXPECT_FLOAT_EQ(txv(2, 1), 10.02f);
    EXPECT_EQ(column(y, 1, 5), (std::vector<float>{100, 0, 300, 400, 500}));
    EXPECT_EQ(column(var, 1, 5), (std::vector<float>{100, 1, 300, 400, 500}));
  }
  const std::vector<std::string> expected = {
      "      Data from PANalytical formats",
      "      Extension:  .CSV  ",
      "",
      " => Reading a profile DATA file in format: Philips_Xcelerator (csv)",
      " -> Title of data file: ,Test CSV file",
      " -> K-Alpha1 wavelength:    1.54060",
      " -> K-Alpha2 wavelength:    1.54443",
      " -> Ratio K-Alpha2/K-Alpha1:    0.50000",
      " -> Data angle range:   10.00000  80.00000",
      " -> Scan step size:   0.020000",
      " -> No. of points:     5",
  };
  EXPECT_EQ(layout_listing(), expected);
}

// The points of "No. of points": a line that is not angle and count is
// refused at its line (the points before it were kept without a word in the
// window, an angle that is no number read as the one before it); a file
// that ends before the last point is cut short.
TEST(PatternLayoutsPanalytical, CsvDataLinesAreReadWholeOrRefusedAtTheirLine) {
  const std::string head = "No. of points,4\n[Scan points]\nAngle,Intensity\n";
  const std::string cut = " The file ends at line 6, before its last point !";
  const std::vector<std::pair<std::string, std::pair<std::string, int>>> cases = {
      {head + "10.0,1\n10.1 2\n10.2,x\n10.3,4\n", {intensity_error, 6}},
      {head + "x10.0,1\n10.1,2\n10.2,3\n10.3,4\n", {intensity_error, 4}},
      {head + "10.0,1\n10.1,2\n10.2,3\n10.3,4x\n", {intensity_error, 7}},
      {head + "10.0,1\n10.1,2\n10.2,3\n", {cut, 6}},
      {"No. of points,x\n[Scan points]\n", {" Program interrupted", 1}},
  };
  for (const auto& [text, stop] : cases) {
    SCOPED_TRACE(text);
    expect_stop(13, text, stop.first, stop.second, 2000, ".csv");
  }
  EXPECT_NE(std::find(window_lines.begin(), window_lines.end(),
                      " Error reading a profile CSV-DATA file: number of points not readable"),
            window_lines.end());
  start_run(1);
  set_pattern(1, 13, scratch_file("whole", head + "10.0,1\n10.1 2\n10.2,3\n10.3,4\n", ".csv"), ".csv");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(column(y, 1, 4), (std::vector<float>{1, 2, 3, 4}));
}

TEST(PatternLayoutsPanalytical, XrdmlAgainstAnIndependentReader) {
  start_run(1);
  set_pattern(1, 13, fixture("pan_scan"), ".xrdml");
  ASSERT_TRUE(read(1)) << stop_text;
  const auto r =
      klvr_test::run_python("tests/refinement/patterns/oracles/xrdml_scan.py", {fixture("pan_scan") + ".xrdml"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<double> xs, cs;
  double x = 0, c = 0;
  while (in >> x >> c) {
    xs.push_back(x);
    cs.push_back(c);
  }
  ASSERT_EQ(static_cast<int>(xs.size()), npts(1));
  for (int i = 1; i <= npts(1); ++i) {
    EXPECT_NEAR(txv(i, 1), xs[static_cast<std::size_t>(i - 1)], 1.0e-5) << i;
    EXPECT_FLOAT_EQ(y(i, 1), static_cast<float>(cs[static_cast<std::size_t>(i - 1)])) << i;
  }
  EXPECT_NEAR(step(1), 0.02f, 1.0e-6f);
  EXPECT_FLOAT_EQ(var(2, 1), 1.0f);  // a zero count
  EXPECT_EQ(const_step(1), 1);
}

TEST(PatternLayoutsPanalytical, UdfScan) {
  start_run(1);
  set_pattern(1, 13, fixture("pan_scan"), ".udf");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 6);  // int(5 + 1.2), one line of six counts
  EXPECT_EQ(column(y, 1, 6), (std::vector<float>{100, 0, 300, 400, 500, 600}));
  EXPECT_EQ(column(var, 1, 6), (std::vector<float>{100, 1, 300, 400, 500, 600}));
  EXPECT_FLOAT_EQ(txv(6, 1), 10.0f + 5.0f * 0.02f);
  const auto l = layout_listing();
  ASSERT_GE(l.size(), 9u);
  EXPECT_EQ(l[4], " -> Sample Identification: Test UDF ,/");
  EXPECT_EQ(l[5], " -> K-Alpha1 wavelength:    1.54060");
  EXPECT_EQ(l[7], " -> Data angle range:   10.00000  10.10000");

  // 20 points: two full lines of eight and one of four.
  start_run(1);
  std::string text = "DataAngleRange,0.0,1.9,/\nScanStepSize,0.1,/\nRawScan\n";
  for (int k = 0; k < 3; ++k) {
    std::string line;
    for (int j = 1; j <= (k < 2 ? 8 : 4); ++j) line += rt::fmt("(f8.1,a)", static_cast<float>(8 * k + j), ",");
    text += line + "\n";
  }
  set_pattern(1, 13, scratch_file("twenty", text, ".udf"), ".udf");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 20);
  EXPECT_FLOAT_EQ(y(20, 1), 20.0f);
}

TEST(PatternLayoutsPanalytical, JcpTableStoresOnlyThePattern) {
  // Twelve points in a column of twelve rows: the last table line holds
  // three values beyond them, which must not reach the next column.
  start_run(2, 12);
  set_pattern(1, 13, fixture("pan_scan"), ".jcp");
  set_pattern(2, 13, fixture("pan_scan"), ".other");
  for (int i = 1; i <= 12; ++i) y(i, 2) = -7.0f;
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 12);
  EXPECT_EQ(const_step(1), 0);
  EXPECT_FLOAT_EQ(y(12, 1), 1200.0f);
  EXPECT_FLOAT_EQ(txv(5, 1), 10.08f);
  EXPECT_FLOAT_EQ(txv(11, 1), 10.2f);
  EXPECT_FLOAT_EQ(txv(12, 1), 10.22f);
  EXPECT_FLOAT_EQ(thmax(1), 10.22f);
  for (int i = 1; i <= 12; ++i) ASSERT_EQ(y(i, 2), -7.0f) << i;

  // "## LASTX=" without its blank is not the label.
  start_run(1);
  pattern_control.thmax(1) = 3.0f;
  set_pattern(
      1, 13,
      scratch_file(
          "lastx",
          "## LASTX=9.0\n## DELTAX=1\n## NPOINTS=2\n## XYDATA= X++<Y..Y>\n    1.000         1.0        2.0\n## END=\n",
          ".jcp"),
      ".jcp");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_FLOAT_EQ(thmax(1), 3.0f);
  EXPECT_EQ(column(txv, 1, 2), (std::vector<float>{1.0f, 2.0f}));
}

TEST(PatternLayoutsPanalytical, BadInputStops) {
  struct Case {
    std::string ext;
    std::string text;
    std::string window;  // the message line before " Program interrupted", or the stop text
    int line;
    bool interrupted = true;
  };
  const std::string xml_head = "<positions axis=\"2Theta\" unit=\"deg\">\n";
  const std::vector<Case> cases = {
      {".cSv", "No. of points,1\n", " Error reading a profile PANalytical file: extension not recognised", 0},
      {".csv", "Title 1,x\n", " Error reading a profile CSV-DATA file: end of file!", 1},
      {".xrdml", "<xml>\n", " Error reading a profile XRDML-DATA file: end of file!", 1},
      {".xrdml", xml_head + "<endPosition>1</endPosition>\n",
       " Error reading a profile XRDML-DATA file: <startPosition> string not found!", 2},
      {".xrdml", "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>1</startPosition>\n",
       " Error reading a profile XRDML-DATA file: <startPosition> string not found!", 1},
      {".xrdml",
       xml_head + "<startPosition>1</startPosition>\n<endPosition>2</endPosition>\n"
                  "<intensities unit=\"counts\">1 two 3</intensities>\n",
       " Error reading a profile XRDML-DATA file: error reading the intensities", 4},
      {".xrdml",
       xml_head + "<startPosition>1</startPosition>\n<endPosition>2</endPosition>\n"
                  "<intensities unit=\"counts\">1\t2\t3</intensities>\n",  // TABs: one word
       " Error reading a profile XRDML-DATA file: error reading the intensities", 4},
      {".udf", "SampleIdent,x,/\n", " Error reading a profile UDF-DATA file: end of file!", 1},
      {".udf", "DataAngleRange,0,1.5,/\nScanStepSize,0.1,/\nRawScan\n     1.0,     2.0,\n", intensity_error, 4, false},
      {".jcp", "## TITLE= t\n", " Error reading a profile JCP-DATA file: end of file!", 1},
      {".jcp", "## DELTAX=1\n## NPOINTS=7\n## XYDATA= X++<Y..Y>\n    1.000         1.0\n## END=\n", intensity_error, 5,
       false},  // the table runs into the labels
      {".jcp",
       "## DELTAX=1\n## NPOINTS=6\n## XYDATA= X++<Y..Y>\n    1.000         1.0        2.0        3.0        4.0        "
       "5.0\n"
       "    3.000         6.0\n## END=\n",
       " Abscissae of the data points are not in increasing order", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext + " " + c.text);
    start_run(1);
    set_pattern(1, 13, scratch_file("bad", c.text, c.ext), c.ext);
    EXPECT_FALSE(read(1));
    if (c.interrupted) {
      EXPECT_EQ(stop_text, " Program interrupted");
      ASSERT_FALSE(window_lines.empty());
      EXPECT_EQ(window_lines.front(), c.window);
    } else {
      EXPECT_EQ(stop_text, c.window);
    }
    if (c.line > 0) {
      EXPECT_TRUE(stop_names_line(c.line));
    }
  }
}

}  // namespace
