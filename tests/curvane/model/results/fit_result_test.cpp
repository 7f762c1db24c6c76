// The program's own fit result (format 100): five patterns, the counts
// from lines 5 and 6, peaks and points in their fixed columns, and the
// files the arrays cannot hold refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curvane/model/plotfiles/pgf_file.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

using namespace curvane;
using curvane_results_test::fmt;

class CurvaneFitResult : public CurvaneResultsTest {};

// A fit result of n points of which the first `peaks` carry a peak; the
// counts' lines as given.
std::string fit_file(int n, int peaks, const std::string& points_line = "", const std::string& peaks_line = "") {
  std::string s = " => TITLE: Fitted peaks of quartz\n => Data file name: quartz.dat\n => Instrm        :    1\n";
  s += " => Lambda(1&2)   :   1.54060  1.54439\n";
  s += points_line.empty() ? " => Numb.of.points:" + curvane_results_test::fmti("%9lld", n) + "\n" : points_line + "\n";
  s += peaks_line.empty() ? " => Numb.of.peaks :" + curvane_results_test::fmti("%9lld", peaks) + "\n" : peaks_line + "\n";
  s += "    2Theta     Yobs     Ycalc  Yobs-Ycal    Backg    Bragg     Posr  Intensity   FWHM    Eta\n";
  for (int i = 1; i <= n; ++i) {
    const float x = 20.0f + 0.01f * static_cast<float>(i);
    s += fmt("%10.4f", x) + fmt("%10.2f", 100.0 + i) + fmt("%10.2f", 99.0 + i) + fmt("%10.2f", -20.0) +
         fmt("%10.2f", 90.0);
    if (i <= peaks)
      s += fmt("%10.4f", 20.5 + i) + fmt("%10.2f", -5.0) + " " + fmt("%10.2f", 1000.0 * i) + fmt("%8.4f", 0.1) +
           fmt("%8.4f", 0.5);
    s += "\n";
  }
  return s;
}

// A fit of the plot writes an empty title line: the data file's name is
// shown, never the bare marker.
TEST_F(CurvaneFitResult, AnEmptyTitleShowsTheDataFile) {
  std::string file = fit_file(6, 2);
  file.replace(0, file.find('\n'), " => TITLE: ");
  ASSERT_TRUE(load_result("quartz_PF.PKR", 100, file)) << all_boxes();
  EXPECT_EQ(legend_main.text, "quartz.dat");
}

TEST_F(CurvaneFitResult, FivePatternsOfPointsAndPeaks) {
  ASSERT_TRUE(load_result("quartz_PF.PKR", 100, fit_file(6, 2))) << all_boxes();
  EXPECT_EQ(Npat, 5);
  EXPECT_TRUE(file_type.PKR && file_type.RIETVELD && prof_fit_type.PEKRA);
  EXPECT_EQ(legend_main.text, "Fitted peaks of quartz") << "the pattern's title, without the line's marker";
  const char* titles[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points", "Bragg_position"};
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(data_file(p).title, titles[p - 1]);
  for (int p = 1; p <= 4; ++p) ASSERT_EQ(nombre_de_points(p), 6);
  EXPECT_FLOAT_EQ(X(6, 4), 20.06f);
  EXPECT_FLOAT_EQ(Y(6, 1), 106.0f);
  EXPECT_FLOAT_EQ(Y(6, 3), -20.0f);  // the difference as the file gives it
  EXPECT_FLOAT_EQ(Y(6, 4), 90.0f);
  ASSERT_EQ(nombre_de_points(5), 2);
  EXPECT_FLOAT_EQ(X(2, 5), 22.5f);
  EXPECT_FLOAT_EQ(Y(2, 5), -5.0f);
  ASSERT_EQ(Profile_parameter.size(), 2u);
  EXPECT_FLOAT_EQ(Profile_parameter[1].intensite, 2000.0f);
  EXPECT_FLOAT_EQ(Profile_parameter[1].eta, 0.5f);
}

// Saved as a plot description, the peaks' pattern carries each peak's
// position, intensity, FWHM and eta as its comment.
TEST_F(CurvaneFitResult, ThePlotDescriptionCommentsThePeaks) {
  ASSERT_TRUE(load_result("quartz_PF.PKR", 100, fit_file(6, 2))) << all_boxes();
  const std::vector<std::string> lines = pgf_lines(false);
  const auto at = std::find(lines.begin(), lines.end(), "# >>>>>>>> PATTERN #:      5");
  ASSERT_NE(at, lines.end());
  const auto data = std::find(at, lines.end(), "#   DATA: X Y COMMENT");
  ASSERT_NE(data, lines.end());
  ASSERT_GE(lines.end() - data, 3);
  EXPECT_EQ(data[1], "     21.5000000     -5.0000000         21.5000      1000.00  0.1000  0.5000");
  EXPECT_EQ(data[2], "     22.5000000     -5.0000000         22.5000      2000.00  0.1000  0.5000");
}

TEST_F(CurvaneFitResult, CountsOfTheHeader) {
  struct Case {
    const char* name;
    std::string text;
    int points, peaks;
  };
  const Case cases[] = {
      {"no peak", fit_file(5, 0), 5, 0},
      {"more peaks than points: the points' peaks", fit_file(3, 3, "", " => Numb.of.peaks :        7"), 3, 3},
      {"any label before the colon", fit_file(4, 1, "points we have:4"), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    ASSERT_TRUE(load_result("f.PKR", 100, c.text)) << all_boxes();
    EXPECT_EQ(nombre_de_points(1), c.points);
    EXPECT_EQ(nombre_de_points(5), c.peaks);
  }
  // 1500 points, more than MaxPoints holds: refused with the file named.
  fresh(15, 100);
  ASSERT_TRUE(load_one_pattern());
  const std::string before = loaded_state();
  EXPECT_FALSE(load_result("big.PKR", 100, fit_file(3, 0, " => Numb.of.points:1500")));
  EXPECT_NE(all_boxes().find("[Curvane message: big.PKR] ! NPTS = 1500. Please increase MaxPoints"),
            std::string::npos)
      << all_boxes();
  EXPECT_EQ(loaded_state(), before);
  fresh(15, 2000);
  EXPECT_FALSE(load_result("big.PKR", 100));
  EXPECT_NE(all_boxes().find("ends at line 10"), std::string::npos) << all_boxes();
}

TEST_F(CurvaneFitResult, RefusedFiles) {
  const std::string good = fit_file(4, 2);
  expect_refused("bad.PKR", 100, {
      {"no line 7", good.substr(0, good.find("    2Theta")), "Error reading line 7 (line 7)"},
      {"line 5 without a colon", fit_file(4, 2, " => Numb.of.points 4"), "! Erroneous format !"},
      {"a count that is not a number", fit_file(4, 2, "", " => Numb.of.peaks : two"),
       "Error reading line 6: number of peaks (line 6)"},
      {"a peak line cut short", good.substr(0, good.find("\n", good.find("20.0100")) - 20) + "\n" +
                                    good.substr(good.find("\n", good.find("20.0100")) + 1),
       "(line 8)"},
      {"a point that is not a number", fit_file(4, 2).replace(good.find("   102.00"), 9, "      NaN"), "(line 9)"},
  });

}

}  // namespace
