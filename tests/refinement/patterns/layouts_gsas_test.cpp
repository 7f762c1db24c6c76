// GSAS files (INSTR 12): STD in 2-theta and time of flight, ESD, ALT with
// RALF and CONST binning, two banks from one file, the range cut of the
// resolution file, the listing and the lines that stop the run.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/patterns/layouts_test_support.h"

namespace {

using namespace layouts_test;

TEST(PatternLayoutsGsas, StandardConstantWavelengthAndTimeOfFlight) {
  start_run(1);
  set_pattern(1, 12, fixture("gsas_cw_std"), ".gsa");
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 5);
  EXPECT_FLOAT_EQ(thmin(1), 10.0f);  // hundredths of a degree
  EXPECT_FLOAT_EQ(step(1), 0.02f);
  EXPECT_FLOAT_EQ(thmax(1), 10.08f);
  EXPECT_EQ(column(iww, 1, 5), (std::vector<std::int32_t>{1, 2, 1, 1, 1}));
  EXPECT_EQ(column(var, 1, 5), (std::vector<float>{100, 100, 300, 1, 500}));
  EXPECT_FLOAT_EQ(y(4, 1), 1.0f);
  const std::vector<std::string> expected = {
      "",
      " => Heading of GSAS file:",
      "    " + rt::ftext(80, "Title line of a GSAS file"),
      "    " + rt::ftext(80, "Instrument parameter file:inst.prm"),
      "    " + rt::ftext(80, "BANK 1 5 1 CONST 1000.0 2.0 0 0 STD"),
      " => Number of items read in BANK line:  9",
      " -> IBANK,NCHAN,NREC:     1    5    1",
      " -> BINTYP          : CONST   ",
      " -> COEFFS          :       1000.000         2.000         0.000         0.000",
      " -> DATTYP          : STD     ",
  };
  EXPECT_EQ(layout_listing(), expected);

  // The same bank of a time-of-flight pattern: microseconds.
  start_run(1);
  set_pattern(1, 12, scratch_file("tof", "t\nBANK 1 3 1 CONST 1000.0 2.0\n   100.0   200.0     0.0\n", ".gsa"), ".gsa",
              -1);
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_FLOAT_EQ(thmin(1), 1000.0f);
  EXPECT_FLOAT_EQ(step(1), 2.0f);
  EXPECT_EQ(column(y, 1, 3), (std::vector<float>{100, 200, 1}));
}

TEST(PatternLayoutsGsas, AHeadingOfAnyLengthEndsAtTheFirstBankLine) {
  // An instrument's file: thirteen heading lines, the BANK line the
  // fourteenth; the whole heading is echoed.
  std::string text;
  std::vector<std::string> echo = {"", " => Heading of GSAS file:"};
  for (int k = 1; k <= 13; ++k) {
    const std::string line = k == 1 ? "POWGEN-like bank" : "# heading line " + std::to_string(k);
    text += line + "\n";
    echo.push_back("    " + rt::ftext(80, line));
  }
  const std::string bank = "BANK 1 3 1 CONST 1000.0 2.0 0 0 ESD";
  text += bank + "\n   100.0    10.0   200.0    20.0   300.0    30.0\n";
  echo.push_back("    " + rt::ftext(80, bank));
  start_run(1);
  set_pattern(1, 12, scratch_file("long_heading", text, ".gsa"), ".gsa", -1);
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 3);
  EXPECT_EQ(column(y, 1, 3), (std::vector<float>{100, 200, 300}));
  EXPECT_EQ(column(var, 1, 3), (std::vector<float>{100, 400, 900}));
  const auto l = layout_listing();
  ASSERT_GE(l.size(), echo.size());
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(echo.size())), echo);
}

TEST(PatternLayoutsGsas, EsdThenRalfBankFromOneFile) {
  start_run(2);
  set_pattern(1, 12, fixture("gsas_two_banks"), ".gsa");
  set_pattern(2, 12, fixture("gsas_two_banks"), ".gsa", -1);
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(npts(1), 4);
  EXPECT_EQ(column(var, 1, 4), (std::vector<float>{100, 400, 9, 1}));  // a zero deviation: variance 1
  EXPECT_FLOAT_EQ(cnorm(1), (1.0f + 1.0f + 1.0f + 1.0f / 16.0f) / 4.0f);
  ASSERT_TRUE(read(2)) << stop_text;
  const auto second = layout_listing();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0], " => Number of items read in BANK line:  9");  // no heading echo
  EXPECT_EQ(npts(2), 2);
  EXPECT_EQ(const_step(2), 0);
  EXPECT_EQ(column(txv, 2, 2), (std::vector<float>{100, 101}));
  EXPECT_FLOAT_EQ(y(1, 2), 1000.0f);
  EXPECT_FLOAT_EQ(y(2, 2), 1000.0f);  // 1000 x 2 / 2
  EXPECT_FLOAT_EQ(var(1, 2), 10000.0f);
  EXPECT_FLOAT_EQ(thmax(2), 101.0f);
  EXPECT_FLOAT_EQ(thmin(2), 100.0f);
  EXPECT_FLOAT_EQ(step(2), 1.0f);
}

TEST(PatternLayoutsGsas, AltConstantAndRangeCut) {
  start_run(1);
  const std::string alt =
      "t\nBANK 1 3 1 CONST 100.0 1.0 0 0 ALT\n"
      "  3200.0 1.00000.100  3232.0 4.00000.200  3264.0 9.00000.000\n";
  set_pattern(1, 12, scratch_file("alt", alt, ".gsa"), ".gsa", -1);
  ASSERT_TRUE(read(1)) << stop_text;
  EXPECT_EQ(const_step(1), 1);
  EXPECT_EQ(column(txv, 1, 3), (std::vector<float>{100, 101, 102}));
  EXPECT_FLOAT_EQ(var(2, 1), 0.04f);
  EXPECT_FLOAT_EQ(var(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(thmin(1), 100.0f);  // the coefficient itself
  EXPECT_FLOAT_EQ(thmax(1), 102.0f);

  // The range cut keeps the ESD points inside both limits; STD is never cut.
  for (const char* type : {"ESD", "STD"}) {
    SCOPED_TRACE(type);
    start_run(1);
    resolution_tables.tof_range_min(1) = 1010.0f;
    resolution_tables.tof_range_max(1) = 1030.0f;
    const std::string text = std::string("t\nBANK 1 5 1 CONST 1000.0 10.0 0 0 ") + type + "\n" +
                             (std::string(type) == "ESD"
                                  ? "     1.0     1.0     2.0     1.0     3.0     1.0     4.0     1.0     5.0     1.0\n"
                                  : " 1     1 1     2 1     3 1     4 1     5\n");
    set_pattern(1, 12, scratch_file("cut", text, ".gsa"), ".gsa", -1);
    ASSERT_TRUE(read(1)) << stop_text;
    if (std::string(type) == "ESD") {
      EXPECT_EQ(npts(1), 3);
      EXPECT_FLOAT_EQ(thmin(1), 1010.0f);
      EXPECT_FLOAT_EQ(thmax(1), 1030.0f);
      EXPECT_EQ(column(y, 1, 3), (std::vector<float>{2, 3, 4}));
    } else {
      EXPECT_EQ(npts(1), 5);
    }
  }
}

TEST(PatternLayoutsGsas, BadInputStops) {
  struct Case {
    std::string text;
    std::string stop;
    int line;
    int maxpoint = 100;
  };
  const std::vector<Case> cases = {
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n", " => Error in the input GSAS-file: BANK not found!", 9},
      {"t\n", " => Error in the input GSAS-file: BANK not found!", 1},
      {"t\nBANK 1 2 1 RALF 0 1 0 0 STD\n", " => Only BINTYP=CONST is allowed for standard data", 2},
      {"t\nBANK 1 2 1 RALF 0 1 0 0 ESD\n", " => Only BINTYP=CONST is allowed for ESD data", 2},
      {"t\nBANK 1 2 1 LOG6 0 1 0 0 ALT\n", " => Only BINTYP=RALF or CONST is allowed for ALT data", 2},
      {"t\nBANK 1 2 1 CONST 0 1 0 0 FXYE\n", " => Only DATTYP=STD, ESD or ALT is allowed", 2},
      {"t\nBANK 1 2 1\n", " => Error in the input GSAS-file: BANK line not readable", 2},
      {"t\nBANK 1 two 1 CONST\n", " => Error in the input GSAS-file: BANK line not readable", 2},
      {"t\nBANK 1 12 1 CONST 0 1\n 1   100 1   200\n", intensity_error, 3},  // 12 points, one record
      // A step of 0 puts every point on one abscissa, a negative one in
      // decreasing order: refused at the BANK line.
      {"t\nt2\nBANK 1 2 1 CONST 4000.0 0.0 0 0 ESD\n   100.0    10.0   200.0    10.0\n",
       " => Error in the input GSAS-file: the step of a CONST bank (COEFFS 2) is not positive", 3},
      {"t\nBANK 1 2 1 CONST 4000.0 -4.0 0 0\n 1   100 1   200\n",
       " => Error in the input GSAS-file: the step of a CONST bank (COEFFS 2) is not positive", 2},
      {"t\nBANK 1 12 1 CONST 0 1\n", " Too many points ", 2, 11},
      // Values no pattern holds, in fixed columns: a count that is infinite,
      // a standard deviation beyond the data limit.
      {"t\nBANK 1 3 1 CONST 0 1\n 1   100 1   Inf 1   300\n", intensity_error, 3},
      {"t\nBANK 1 2 1 CONST 0 1 0 0 ESD\n   100.0    10.0   200.0  1.0E38\n", intensity_error, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_stop(12, c.text, c.stop, c.line, c.maxpoint, ".gsa");
  }
}

}  // namespace
