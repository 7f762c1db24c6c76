// The raw multi-detector readers: analysers from the first line's fields,
// the multi-counter scans of 20 or 50 counters with their shifts and the
// last step line left out, the banked counters 2 degrees apart and their
// 360 degree limit, the cell detector's start angle, the single-counter
// scan's FILE line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

class CurvaneFilesRaw : public CurvaneFilesTest {};

TEST_F(CurvaneFilesRaw, MultiAnalysersFromTheFirstLine) {
  const std::string text =
      "10.0 1 0.5 2 100 200 3 4\n   # a comment after blanks\n10.1 1 0.5 2 110 210 3 4\n# end\n";
  // The first line's fields fix the number of patterns: eight give two, with the counts in fields
  // 5 and 6 (100 and 200). Six fields leave none, a case that BadMultiDetectorFiles expects to be
  // refused.
  ASSERT_TRUE(load("esrf.dat", 51, text)) << all_boxes();
  ASSERT_EQ(Npat, 2);
  EXPECT_EQ(nombre_de_points(1), 2);
  EXPECT_EQ(nombre_de_points(2), 2);
  EXPECT_EQ(X(2, 2), 10.1f);
  EXPECT_EQ(Y(1, 1), 100.0f);
  EXPECT_EQ(Y(2, 2), 210.0f);
  EXPECT_EQ(data_file(2).title, "analyser_2");
}

std::string multicounter(int shifts, int steps, bool with_lambda = true) {
  std::string s = "run 17\n";
  s += with_lambda ? "wavelength lambda :: 1.2250\n" : "no wavelength\n";
  s += "line 3\nefficiencies\n";
  // Seven characters a shift with no separator, i thousandths for counter i. The shift is
  // subtracted, so point 2 of counter 3 lies at 10.1 - 0.003 = 10.097.
  for (int i = 1; i <= shifts; ++i) s += rt::fmt("(F7.3)", 0.001f * i);
  s += "\ndiv\nmon\nomega\ntemp\nowner\n------\n2theta #1\n";
  for (int n = 0; n < steps; ++n) {
    s += rt::fmt("(F8.2)", 10.0f + 0.1f * n);
    for (int i = 1; i <= 50; ++i) s += " " + std::to_string(100 * n + i);
    s += " 9\n";
  }
  return s;
}

TEST_F(CurvaneFilesRaw, MultiCounterScans) {
  // The shifts set the number of counters, up to 50: with 20 shifts the counts 21 to 50 of a line
  // are passed over, and 60 shifts still give 50 patterns.
  struct Case {
    int shifts, counters;
  } cases[] = {{20, 20}, {50, 50}, {60, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shifts);
    fresh(15, 100);
    // Five step lines, five points; a blank last line is none.
    ASSERT_TRUE(load("raw.cnt", 52, multicounter(c.shifts, 5) + "\n")) << all_boxes();
    EXPECT_EQ(Npat, c.counters);
    // fresh made room for 15 patterns; 50 counters fit because loading this format makes the
    // arrays anew.
    EXPECT_EQ(MaxCourbes, 80);
    EXPECT_EQ(nombre_de_points(c.counters), 5);
    EXPECT_EQ(Y(5, 1), 401.0f);
    EXPECT_FLOAT_EQ(X(2, 3), 10.1f - 0.003f);
    EXPECT_EQ(Y(4, c.counters), 300.0f + c.counters);
    EXPECT_FLOAT_EQ(alpha1, 1.225f);
  }
}

TEST_F(CurvaneFilesRaw, AMultiCounterLineMissingValuesKeepsThoseBefore) {
  std::string text = multicounter(20, 2);
  // Both added lines stop after one count. Counter 2 keeps the 102 of the second step in points 3
  // and 4, while its X follows the new line.
  text += "10.30 7\n10.40 1\n";
  ASSERT_TRUE(load("raw.cnt", 52, text)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 4);
  EXPECT_EQ(Y(4, 1), 1.0f);
  EXPECT_EQ(Y(4, 2), 102.0f);
  EXPECT_FLOAT_EQ(X(3, 2), 10.3f - 0.002f);
  EXPECT_EQ(Y(3, 1), 7.0f);
  EXPECT_EQ(Y(3, 2), 102.0f);
}

// A step is eight lines: its number, 0.5 and seven bank angles 20 degrees apart, then 70 counts,
// ten to a line. Counter c has c + 1000 * n, so point 3 of counter 13 is 2013.
std::string banked(float first, int steps) {
  std::string s;
  for (int i = 1; i <= 7; ++i) s += "header " + std::to_string(i) + "\n";
  for (int n = 0; n < steps; ++n) {
    s += std::to_string(n + 1) + " 0.5";
    for (int k = 0; k < 7; ++k) s += rt::fmt("(F9.3)", first + 20.0f * k + 0.05f * n);
    s += "\n";
    for (int c = 1; c <= 70; ++c) s += std::to_string(c + 1000 * n) + (c % 10 == 0 ? "\n" : " ");
  }
  return s;
}

TEST_F(CurvaneFilesRaw, BankedCountersAndTheLimitOf360) {
  ASSERT_TRUE(load("raw.mpd", 53, banked(5.0f, 3))) << all_boxes();
  ASSERT_EQ(Npat, 70);
  EXPECT_EQ(nombre_de_points(70), 3);
  // Counter 13: bank 2, third of its bank.
  EXPECT_FLOAT_EQ(X(2, 13), 25.05f + 4.0f);
  EXPECT_EQ(Y(3, 13), 2013.0f);
  EXPECT_EQ(data_file(70).title, "counter_70");

  for (float first : {360.0f, 360.5f}) {
    SCOPED_TRACE(first);
    fresh(15, 100);
    boxes.clear();
    const bool ok = load("raw.mpd", 53, banked(first, 1));
    EXPECT_EQ(ok, first == 360.0f) << all_boxes();
    if (!ok) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "! Erroneous format: 2THETA > 360. ! (line 8)");
      EXPECT_EQ(boxes[0].caption, "Curvane message:raw.mpd");
    }
  }
}

std::string cells(int lines, const std::string& angle_line) {
  std::string s = "  Cell detector run  \n2\n3\n4\n5\n";
  s += lines == 100 ? angle_line + "\n7\n" : "6\n" + angle_line + "\n";
  for (int l = 1; l <= lines; ++l) {
    s += rt::fmt("(I3)", l);
    for (int k = 1; k <= 8; ++k) s += rt::fmt("(I9)", l * 10 + k);
    s += "\n";
  }
  return s;
}

TEST_F(CurvaneFilesRaw, CellDetectorStartAngles) {
  fresh(15, 1000);
  // 50 lines of eight values give 400 points 0.2 apart, from (25000 + 343 - 22300) / 100 = 30.43.
  // Point 9 opens the second line: 2 * 10 + 1 = 21.
  ASSERT_TRUE(load("cells.dat", 54, cells(50, std::string(18, ' ') + "  25000"))) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 400);
  EXPECT_FLOAT_EQ(X(1, 1), (25000.0f + 343.0f - 22300.0f) * 0.01f);
  EXPECT_NEAR(X(2, 1) - X(1, 1), 0.2f, 1e-5f);
  EXPECT_EQ(Y(9, 1), 21.0f);
  EXPECT_FLOAT_EQ(sigY(9, 1), std::sqrt(21.0f));
  EXPECT_EQ(legend_main.text, "Cell detector run");

  // 100 lines give 800 points 0.1 apart, so the last lies 799 steps on, at 12.34 + 79.9 = 92.24.
  ASSERT_TRUE(load("cells2.dat", 54, cells(100, "motor DETEC. MOVE    1234 end"))) << all_boxes();
  ASSERT_EQ(nombre_de_points(2), 800);
  EXPECT_FLOAT_EQ(X(1, 2), 12.34f);
  EXPECT_NEAR(X(800, 2), 12.34f + 79.9f, 1e-3f);

  boxes.clear();
  EXPECT_FALSE(load("cells3.dat", 54, cells(3, "x")));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("not 24"), std::string::npos) << boxes[0].text;
}

TEST_F(CurvaneFilesRaw, SingleCounterScans) {
  // Six lines stand between the FILE line and the data. The first field is in hundredths, 1020 for
  // 10.2; the count is the fifth, with its square root as sigma, 21 for 441.
  const std::string head = "any header\nFILE scan 12\n1\n2\n3\n4\n5\n6\n";
  ASSERT_TRUE(load("s.scn", 55, head + "1000 0 0 0 400\n1010 0 0 0 441\n1020 0 0 0 484\n")) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 3);
  EXPECT_FLOAT_EQ(X(3, 1), 10.2f);
  EXPECT_EQ(sigY(2, 1), 21.0f);
  EXPECT_NEAR(step, 0.1f, 1e-5f);

  boxes.clear();
  EXPECT_FALSE(load("s2.scn", 55, "header\n1000 0 0 0 400\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("=> Erroneous format !", 0), 0u) << boxes[0].text;
  EXPECT_EQ(Npat, 1);
}

// The multi-detector files renew the arrays, so nothing earlier is kept;
// a bad one is still refused with its name and line.
TEST_F(CurvaneFilesRaw, BadMultiDetectorFiles) {
  // The cut bank file loses 12 characters, so its last line ends in "106": 68 counts where 70 are
  // due.
  struct Case {
    std::string what;
    int format;
    std::string text;
  } cases[] = {
      {"analysers cut mid-line", 51, "10.0 1 0.5 2 100 200 3 4\n10.1 1 0.5 2 110"},
      {"analysers of no field", 51, "10.0 1 0.5 2 3 4\n"},
      {"counters cut in the header", 52, "run\nlambda :: 1.5\n3\n4\n"},
      {"counters without shifts", 52, "run\nlambda :: 1.5\n3\n4\nnone\n6\n"},
      {"banks cut mid-record", 53, banked(5.0f, 2).substr(0, banked(5.0f, 2).size() - 12)},
      {"banks cut after the header", 53, "1\n2\n3\n4\n5\n6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    boxes.clear();
    EXPECT_FALSE(load("bad.raw", c.format, c.text));
    const std::string said = all_boxes();
    EXPECT_NE(said.find("bad.raw"), std::string::npos) << said;
    EXPECT_NE(said.find("line "), std::string::npos) << said;
  }
}

}  // namespace
