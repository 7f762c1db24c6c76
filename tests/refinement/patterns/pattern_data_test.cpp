// The frame of the pattern reader: opening and keeping the file open, the
// dispatch, the point limit and the common tail (reduction, maximum,
// cleared profile, extrapolated abscissa, DATT lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "tests/refinement/patterns/reader_test_support.h"

namespace {

using patterns_test::captured;
using patterns_test::ReaderRun;
namespace t = tessaro;

std::string counts(int first, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(first + i) + "\n";
  return s;
}

using PatternsFrame = ReaderRun;

TEST_F(PatternsFrame, ConsecutivePatternsOfOneFileReadOn) {
  start(3, 100);
  // Two patterns in one file, then the same name with another extension.
  data_file(1, "two", "1 1 3\n" + counts(10, 3) + "5 1 6\n" + counts(20, 2));
  name_pattern(2, "two");
  data_file(3, "two", "0 2 2\n7 8\n", ".alt");
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_TRUE(t::pattern_reader::data_file_open);
  EXPECT_TRUE(rt::unit_connected(4));
  ASSERT_EQ(read(2), std::nullopt);
  EXPECT_EQ(npts(2), 2);
  EXPECT_FLOAT_EQ(thmin(2), 5.0f);
  EXPECT_FLOAT_EQ(t::y(2, 2), 21.0f);
  // Another extension: closed after pattern 2, opened again for 3.
  EXPECT_FALSE(t::pattern_reader::data_file_open);
  ASSERT_EQ(read(3), std::nullopt);
  EXPECT_EQ(npts(3), 2);
  EXPECT_FLOAT_EQ(t::y(2, 3), 8.0f);
  // The last pattern always closes its file.
  EXPECT_FALSE(t::pattern_reader::data_file_open);
  EXPECT_FALSE(rt::unit_connected(4));
}

// Two patterns naming a file of one pattern (the same data refined twice):
// the second finds nothing after the first and reads the file again from
// its start; trailing blank lines do not count as more data.
TEST_F(PatternsFrame, ConsecutivePatternsOfAOnePatternFileReadItTwice) {
  for (const std::string tail : {"", "\n  \n"}) {
    SCOPED_TRACE(tail.empty() ? "no blank lines after" : "blank lines after");
    start(2, 100);
    data_file(1, "once", "1 1 3\n" + counts(10, 3) + tail);
    name_pattern(2, "once");
    ASSERT_EQ(read(1), std::nullopt);
    ASSERT_EQ(read(2), std::nullopt);
    EXPECT_EQ(npts(2), 3);
    EXPECT_FLOAT_EQ(thmin(2), 1.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(t::y(i, 2), t::y(i, 1)) << i;
    EXPECT_FALSE(rt::unit_connected(4));
  }
}

TEST_F(PatternsFrame, MissingFileShowsTheCatalogueMessage) {
  name_pattern(1, "absent");
  const auto stop = read(1);
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->find("Error opening file"), std::string::npos) << *stop;
  EXPECT_NE(stop->find("absent"), std::string::npos) << *stop;
}

TEST_F(PatternsFrame, InvalidInstrumentCodes) {
  for (int code : {15, -5, -1, -2, -3, 99}) {
    SCOPED_TRACE(code);
    start(1, 100);
    data_file(1, "any", "1 1 2\n1 2\n");
    instr(1, code);
    EXPECT_EQ(read(1), std::optional<std::string>(" Invalid INSTR parameter "));
  }
}

TEST_F(PatternsFrame, NegativeCodesOfElevenAndFourteenReadAsPositive) {
  const std::string text = "A scan\n1 1 4\n10 100 10 110 10 120 10 130\n";
  for (int code : {11, 14}) {
    SCOPED_TRACE(code);
    std::optional<std::string> stops[2];
    int points[2] = {0, 0};
    float first[2] = {0, 0};
    for (int sign = 0; sign < 2; ++sign) {
      start(1, 100);
      data_file(1, "scan", text);
      instr(1, sign == 0 ? code : -code);
      stops[sign] = read(1);
      points[sign] = npts();
      first[sign] = t::y(1, 1);
    }
    EXPECT_EQ(stops[0], stops[1]);
    EXPECT_EQ(points[0], points[1]);
    EXPECT_EQ(first[0], first[1]);
  }
}

TEST_F(PatternsFrame, DataReduction) {
  struct Case {
    int ste, npts;
    float step, thmax, y2, y3;
  };
  // Ten points 10, 11, ... at 1.0 .. 10.0.
  const Case cases[] = {
      {3, 3, 3.0f, 7.0f, 13.0f, 16.0f},
      {0, 10, 1.0f, 10.0f, 11.0f, 12.0f},
      {1, 10, 1.0f, 10.0f, 11.0f, 12.0f},
      // More reduction than points: the first point stays.
      {20, 1, 20.0f, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ste);
    start(1, 100);
    t::pattern_control.ste(1) = c.ste;
    data_file(1, "ten", "1 1 10\n" + counts(10, 10));
    ASSERT_EQ(read(1), std::nullopt);
    EXPECT_EQ(npts(), c.npts);
    EXPECT_FLOAT_EQ(step(), c.step);
    EXPECT_FLOAT_EQ(thmax(), c.thmax);
    EXPECT_FLOAT_EQ(t::y(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(t::y(2, 1), c.y2);
    EXPECT_FLOAT_EQ(t::y(3, 1), c.y3);
    if (c.ste == 3) {
      EXPECT_FLOAT_EQ(t::txv(3, 1), 7.0f);
      EXPECT_FLOAT_EQ(t::var(3, 1), 16.0f);
      // The maximum is that of the points kept.
      EXPECT_FLOAT_EQ(t::pattern_input.ymax(1), 16.0f);
    }
  }
}

TEST_F(PatternsFrame, TailClearsProfileAndExtrapolates) {
  for (int i = 1; i <= 100; ++i) t::yc(i, 1) = 5.0f;
  data_file(1, "tail", "2 0.5 4\n" + counts(1, 5));
  ASSERT_EQ(read(1), std::nullopt);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(t::yc(i, 1), 0.0f) << i;
  EXPECT_FLOAT_EQ(t::txv(6, 1), 4.5f);
  EXPECT_FLOAT_EQ(t::pattern_input.ymax(1), 5.0f);
}

TEST_F(PatternsFrame, PointLimit) {
  // Exactly MaxPOINT points pass (no row for the extrapolated abscissa).
  start(1, 10);
  data_file(1, "limit", "1 1 10\n" + counts(1, 10));
  ASSERT_EQ(read(1), std::nullopt);
  EXPECT_EQ(npts(), 10);
  EXPECT_FLOAT_EQ(t::txv(10, 1), 10.0f);

  start(1, 10);
  data_file(1, "limit", "1 1 11\n" + counts(1, 11));
  EXPECT_EQ(read(1), std::optional<std::string>(" Too many points "));
  auto out = listing();
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[3], " => Program can handle   10 points, ");
  EXPECT_EQ(out[4], "                         11 points were input");
  EXPECT_EQ(rt::trim(captured().window.front()), " => Program can handle   10 points,    11 points were input");

  // Counts too wide for five columns are written in full.
  start(1, 1000);
  data_file(1, "wide", "0 1 123455\n1\n");
  EXPECT_EQ(read(1), std::optional<std::string>(" Too many points "));
  out = listing();
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[4], "                       123456 points were input");
}

TEST_F(PatternsFrame, DattLineKeepsTheTemperatureOfTheLastReading) {
  t::run_control.rpa = 1;
  t::pattern_input.numor(1) = 1234;
  data_file(1, "first", "1 1 2 TSAMP 295.5\n1 2\n");
  ASSERT_EQ(read(1), std::nullopt);
  // The next reading of the pattern gives no temperature of its own.
  data_file(1, "second", "1 1 2\n3 4\n");
  ASSERT_EQ(read(1), std::nullopt);
  const auto lines = rpa();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DATT     1234   0      295.50");
  EXPECT_EQ(lines[1], "DATT     1234   0      295.50");
}

// A negative count is no count: in the layouts of counts each is named
// with its value, line and file in the listing and the summary, the point
// is left out of the refinement, and the number left out follows; the
// value itself stays as read (the pairs of two-axis and high-resolution
// scans floor it at 1 as before).
// A point that the data reduction drops is not named. Intensities with their own sigma (INSTR 10) are read as before:
// nothing is left out.
TEST_F(PatternsFrame, NegativeCountsAreNamedAndLeftOut) {
  struct Case {
    const char* name;
    int instr, ste;
    std::string ext, text;
    std::vector<std::int32_t> left_out;
    std::vector<std::string> lines;
  };
  const std::string counts = "1 1 10\n5 -3 7\n-1.5\n8 9 -2 4\n6 7\n";
  const std::string tail = ": the point is left out of the refinement (weight 0)";
  const Case cases[] = {
      {"free format",
       0,
       0,
       ".dat",
       counts,
       {2, 4, 7},
       {" => Negative count -3.000000 at line 2 of file neg.dat" + tail,
        " => Negative count -1.500000 at line 3 of file neg.dat" + tail,
        " => Negative count -2.000000 at line 4 of file neg.dat" + tail,
        " => Points left out of the refinement (negative counts): 3"}},
      {"every second point",
       0,
       2,
       ".dat",
       counts,
       {4},
       {" => Negative count -2.000000 at line 4 of file neg.dat" + tail,
        " => Points left out of the refinement (negative counts): 1"}},
      {"two-axis pairs of readings and counts",
       1,
       0,
       ".dat",
       "1 1 3\n 1  100. 1   -5. 1    7.\n",
       {2},
       {" => Negative count -5.000000 at line 2 of file neg.dat" + tail,
        " => Points left out of the refinement (negative counts): 1"}},
      {"high-resolution pairs",
       6,
       0,
       ".dat",
       [] {
         std::string t = klvr_test::read_file(klvr_test::source_path("tests/refinement/patterns/data/fu_hires.dat"));
         t.replace(t.find(" 2   300"), 8, " 2  -300");
         return t;
       }(),
       {2},
       {" => Negative count -300.0000 at line 5 of file neg.dat" + tail,
        " => Points left out of the refinement (negative counts): 1"}},
      {"UXD",
       9,
       0,
       ".uxd",
       "_2THETA=12\n_start=5\n_STEPSIZE=0.5\n_COUNTS\n5 -3 7\n-1.5 8\n",
       {2, 4},
       {" => Negative count -3.000000 at line 5 of file neg.uxd" + tail,
        " => Negative count -1.500000 at line 6 of file neg.uxd" + tail,
        " => Points left out of the refinement (negative counts): 2"}},
      {"variable time",
       11,
       0,
       ".dat",
       "t1\nt2\nt3\nt4\n10.0 1.0\n16.0\n   1.0     100.0   1.0      -4.0   2.0     400.0   1.0       9.0"
       "   1.0      10.0\n   1.0      -2.0   1.0      11.0\n",
       {2, 6},
       {" => Negative count -4.000000 at line 7 of file neg.dat" + tail,
        " => Negative count -2.000000 at line 8 of file neg.dat" + tail,
        " => Points left out of the refinement (negative counts): 2"}},
      {"PANalytical CSV, abscissae reversed",
       13,
       0,
       ".csv",
       "[Measurement conditions]\nData angle range,10.0,10.06\nScan step size,0.02\nNo. of points,4\n"
       "[Scan points]\nAngle,Intensity\n10.06,100\n10.04,-7\n10.02,300\n10.00,-1\n",
       {1, 3},
       {" => Negative count -1.000000 at line 10 of file neg.csv" + tail,
        " => Negative count -7.000000 at line 8 of file neg.csv" + tail,
        " => Points left out of the refinement (negative counts): 2"}},
      {"intensities with sigma", 10, 0, ".dat", "XYDATA\nc\nc\nc\nc\nc\n1 5 1\n2 -3 2\n3 7 1\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, 3000);
    instr(1, c.instr);
    t::pattern_control.ste(1) = c.ste;
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(8, "run.sum", o), 0);
    data_file(1, "neg", c.text, c.ext);
    ASSERT_EQ(read(1), std::nullopt);
    EXPECT_EQ(t::pattern_input.left_out(1), c.left_out);
    for (const std::int32_t i : c.left_out) EXPECT_TRUE(t::y(i, 1) < 0.0f || c.instr == 1 || c.instr == 6) << i;
    std::vector<std::string> named;
    for (const std::string& l : listing())
      if (l.find("egative count") != std::string::npos) named.push_back(l);
    EXPECT_EQ(named, c.lines);
    rt::flush_unit(8);
    EXPECT_EQ(klvr_test::read_lines("run.sum"), c.lines);
  }
}

}  // namespace
