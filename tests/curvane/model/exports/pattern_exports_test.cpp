// The pattern exports: the XY file at factors 1 and 100, the free format
// resampled on a constant step, the single scans with their buffer file;
// goldens to the byte, read back through the readers of formats 1 and 2,
// the resampling against scipy's spline, and the files that cannot be
// written.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/exports/export_dialogs.h"
#include "curvane/model/exports/exports.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/exports/exports_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

class CurvaneExportsPatterns : public CurvaneExportsTest {};

TEST_F(CurvaneExportsPatterns, YFieldFromTheFactor) {
  struct Case {
    float factor;
    const char* text;
  } cases[] = {{0.0f, "F18.8"},  {-5.0f, "F18.8"},  {0.5f, "F18.8"},  {1.0f, "F18.8"},  {9.99f, "F18.8"},
               {10.0f, "F17.7"}, {100.0f, "F16.6"}, {2.5e3f, "F15.5"}, {1.0e8f, "F10.0"}, {1.0e9f, "F18.8"}};
  for (const Case& c : cases) {
    const Y_Format f = get_yformat(c.factor);
    EXPECT_EQ(f.text, c.text) << c.factor;
    EXPECT_EQ(f.text, "F" + std::to_string(f.width) + "." + std::to_string(f.decimals));
  }
}

TEST_F(CurvaneExportsPatterns, NamesFromTheDataFile) {
  struct Case {
    const char* data;
    const char* xy;   // base_and_extension + ".XY"
    const char* bmp;  // the command file's bitmap
  } cases[] = {
      {"scan1.dat", "scan1_dat.XY", "scan1.BMP"},
      {"scan1", "_scan1.XY", "curvane_bmp.BMP"},
      {"a.b.dat", "a.b_dat.XY", "a.b.BMP"},
      // A dot in a folder name never cuts the name.
      {"/data/run.1/scan1.dat", "/data/run.1/scan1_dat.XY", "/data/run.1/scan1.BMP"},
      {"/data/run.1/scan1", "/data/run.1/_scan1.XY", "/data/run.1/curvane_bmp.BMP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base_and_extension(c.data) + ".XY", c.xy);
    EXPECT_EQ(cmd_bitmap_name(c.data), c.bmp);
  }
  EXPECT_EQ(chosen_bitmap_name("run.1/plot"), "run.1/plot.BMP");
  EXPECT_EQ(chosen_bitmap_name("run.1/plot.png"), "run.1/plot.png");
  cadre.largeur = 0.8f, cadre.hauteur = 0.4f;
  EXPECT_EQ(bitmap_size().width, 2048);
  EXPECT_EQ(bitmap_size().height, 768);
  cadre = {};
}

TEST_F(CurvaneExportsPatterns, XyFileAtFactorOneReadsBackAsFreeColumns) {
  two_patterns();
  // Intensities that are not whole counts keep their digits.
  const float fractional[] = {12.34f, 56.78f, -3.21f, 0.49f, 0.0517f, 0.95f};
  for (int i = 1; i <= 6; ++i) Y(i + 2, 1) = fractional[i - 1];
  range_ini = 10.0f, range_fin = 22.0f;
  fs::create_directories("run.1");
  save_names = {std::string("run.1/first")};
  save_as_xy_file("", "", 1.0f);
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], "data/|data/first_dat.XY") << "the name proposed from the pattern's file, in the data folder";
  ASSERT_TRUE(fs::exists("run.1/first.XY"));
  expect_golden("run.1/first.XY", "xy_factor1.XY");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " The run.1/first.XY has been created: it contains    25 points");
  std::vector<float> x(X.data() + 0, X.data() + 25), y;
  for (int i = 1; i <= 25; ++i) y.push_back(Y(i, 1));
  fresh(15, 200);
  ASSERT_TRUE(load("run.1/first.XY", 1)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 25);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_NEAR(X(i, 1), x[static_cast<std::size_t>(i - 1)], 5e-5f);
    const float y0 = y[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(Y(i, 1), y0, 1e-6f * std::fabs(y0)) << "Y read back with its digits, point " << i;
  }
  EXPECT_EQ(files_in("run.1"), std::vector<std::string>{"first.XY"});
}

// An abscissa in sin(theta)/lambda on a fine step: every X written apart
// and read back as it was.
TEST_F(CurvaneExportsPatterns, XyFileKeepsTheDigitsOfAFineAbscissa) {
  two_patterns();
  for (int i = 1; i <= 25; ++i) X(i, 1) = 0.1f + 0.00002f * static_cast<float>(i - 1);
  range_ini = 0.0f, range_fin = 1.0f;
  save_names = {std::string("fine.XY")};
  save_as_xy_file("", "", 1.0f);
  std::vector<float> x(X.data() + 0, X.data() + 25);
  fresh(15, 200);
  ASSERT_TRUE(load("fine.XY", 1)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 25);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_NEAR(X(i, 1), x[static_cast<std::size_t>(i - 1)], 1e-6f * x[static_cast<std::size_t>(i - 1)]) << i;
    if (i > 1) EXPECT_GT(X(i, 1), X(i - 1, 1)) << "no two points at one X, point " << i;
  }
}

TEST_F(CurvaneExportsPatterns, XyFileAtFactorHundredCarriesTheSigmas) {
  two_patterns();
  data_2theta = false, data_tof = true;
  legend_X.text = legend_tof;
  Theta_ini = 10.0f, Theta_fin = 22.0f;
  fs::create_directories("data");
  save_as_xy_file("CMD", "", 100.0f);
  EXPECT_TRUE(boxes.empty()) << "the command file's route shows nothing";
  ASSERT_TRUE(fs::exists("data/first_dat.XY"));
  expect_golden("data/first_dat.XY", "xy_factor100.XY");
  const std::vector<std::string> lines = klvr_test::read_lines("data/first_dat.XY");
  EXPECT_EQ(lines.at(8).size(), 1u + 15u + 16u + 16u) << "Y and sigma as F16.6";
  std::vector<float> y, s;
  for (int i = 1; i <= 25; ++i) {
    y.push_back(Y(i, 1) * 100.0f);
    s.push_back(std::sqrt(sigY(i, 1) * sigY(i, 1) + sigY(i, 2) * sigY(i, 2)) * 100.0f);
  }
  fresh(15, 200);
  ASSERT_TRUE(load("data/first_dat.XY", 1)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 25);
  for (int i = 1; i <= 25; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    EXPECT_NEAR(Y(i, 1), y[k], 1e-6f * y[k]);
    EXPECT_NEAR(sigY(i, 1), s[k], 1e-6f * s[k]);
  }
}

TEST_F(CurvaneExportsPatterns, XyRangeIncludesItsEnds) {
  two_patterns();
  struct Case {
    float ini, fin;
    int points;
  } cases[] = {{10.5f, 12.0f, 4}, {30.0f, 40.0f, 0}, {10.0f, 10.0f, 1}};
  for (const Case& c : cases) {
    boxes.clear();
    range_ini = c.ini, range_fin = c.fin;
    save_names = {std::string("range.XY")};
    save_as_xy_file("", "", 1.0f);
    const std::vector<std::string> lines = klvr_test::read_lines("range.XY");
    ASSERT_EQ(lines.size(), 7u + static_cast<std::size_t>(c.points)) << c.ini;
    EXPECT_EQ(boxes.at(0).text, " The range.XY has been created: it contains " + rt::fmt("(I5)", c.points) + " points");
  }
  // A cancelled range dialog or Save dialog writes nothing.
  fs::remove("range.XY");
  range_ok = false;
  save_names = {std::string("range.XY")};
  save_as_xy_file("", "", 1.0f);
  range_ok = true;
  save_names = {std::nullopt};
  save_as_xy_file("", "", 1.0f);
  EXPECT_FALSE(fs::exists("range.XY"));
}

// The command file's XY file is the pattern as it stands: the X changes
// of the lines before it move no point out (the range of the FILE line
// used to cut them: 0 points after a conversion to d).
TEST_F(CurvaneExportsPatterns, TheCommandFilesXyFileHoldsThePatternAsItStands) {
  struct Case {
    const char* change;
    float factor, offset;
  };
  const Case cases[] = {{"none", 1.0f, 0.0f}, {"MULTIPLY_X 0.5", 0.5f, 0.0f}, {"OFFSET_X 5", 1.0f, 5.0f},
                        {"in d, decreasing", -0.1f, 3.0f}};
  for (const Case& c : cases) {
    two_patterns();
    Theta_ini = 10.0f, Theta_fin = 22.0f;  // the range the FILE line set
    for (int i = 1; i <= 25; ++i) X(i, 1) = X(i, 1) * c.factor + c.offset;
    fs::create_directories("data");
    save_as_xy_file("CMD", "", 1.0f);
    const std::vector<std::string> lines = klvr_test::read_lines("data/first_dat.XY");
    ASSERT_EQ(lines.size(), 7u + 25u) << c.change;
    EXPECT_EQ(lines.back(), rt::fmt("(1X,F10.4,F10.2)", X(25, 1), Y(25, 1))) << c.change;
  }
}

// The range dialog shows the proposed limits with four decimals: kept as
// they are, they reach the pattern's own ends (155.9 stands for a last X
// held as 155.90001, which was left out); a limit inside the pattern still
// cuts where it says.
TEST_F(CurvaneExportsPatterns, LimitsKeptAsProposedReachThePatternsEnds) {
  two_patterns();
  X(1, 1) = std::nextafter(10.0f, 0.0f);
  X(25, 1) = 155.90001f;
  ASSERT_GT(X(25, 1), 155.9f);
  struct Case {
    float ini, fin;
    int points;
  } cases[] = {{10.0f, 155.9f, 25}, {10.0f, 155.8999f, 24}, {10.0001f, 155.9f, 24}, {10.5f, 155.9f, 24}};
  for (const Case& c : cases) {
    range_ini = c.ini, range_fin = c.fin;
    save_names = {std::string("kept.XY")};
    save_as_xy_file("", "", 1.0f);
    EXPECT_EQ(klvr_test::read_lines("kept.XY").size(), 7u + static_cast<std::size_t>(c.points)) << c.ini << " " << c.fin;
  }
}

// A value its field cannot hold, or that is no number, refuses the file
// (named with its point) rather than writing stars, Infinity or NaN; the
// file of an earlier export stays as it was.
TEST_F(CurvaneExportsPatterns, AnUnwritableValueRefusesTheFile) {
  struct Case {
    const char* what;
    int point;
    float x, y;
  };
  const Case cases[] = {{"an infinite count", 3, 11.0f, INFINITY},
                        {"a count below every field", 7, 13.0f, -INFINITY},
                        {"an X that is no number", 25, NAN, 5.0f}};
  for (const Case& c : cases) {
    two_patterns();
    fs::create_directories("data");
    klvr_test::write_file("data/first_dat.XY", "earlier\n");
    X(c.point, 1) = c.x;
    Y(c.point, 1) = c.y;
    boxes.clear();
    save_as_xy_file("CMD", "", 1.0f);
    EXPECT_EQ(klvr_test::read_file("data/first_dat.XY"), "earlier\n") << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text.rfind("! data/first_dat.XY: the point " + std::to_string(c.point) +
                                      " holds a value that cannot be written in its field (",
                                  0),
              0u)
        << boxes[0].text;
    EXPECT_EQ(files_in("data"), std::vector<std::string>{"first_dat.XY"}) << "no temporary left";
  }
}

// A time-of-flight bank past 99,999.9999 microseconds (a bank to 103,816):
// the X field widens to hold every abscissa, and the file reads back
// whole; a pattern that fits keeps F10.4.
TEST_F(CurvaneExportsPatterns, XyFileOfALongTimeOfFlightBankReadsBackWhole) {
  two_patterns();
  Npat = 1;  // one bank, alone
  sigma(2) = false;
  data_2theta = false, data_tof = true;
  std::vector<float> x;
  for (int i = 1; i <= 25; ++i) X(i, 1) = 3000.0f + 4200.66f * static_cast<float>(i - 1), x.push_back(X(i, 1));
  x.back() = X(25, 1) = 103816.0f;
  fs::create_directories("data");
  save_as_xy_file("CMD", "", 1.0f);
  const auto lines = klvr_test::read_lines("data/first_dat.XY");
  ASSERT_GE(lines.size(), 25u);
  EXPECT_EQ(lines.back(), rt::fmt("(1X,F12.4,F10.2)", 103816.0f, Y(25, 1)));
  EXPECT_EQ(boxes.size(), 0u) << all_boxes();
  fresh(15, 200);
  ASSERT_TRUE(load("data/first_dat.XY", 1)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 25);
  for (int i = 1; i <= 25; ++i) EXPECT_FLOAT_EQ(X(i, 1), x[static_cast<std::size_t>(i - 1)]);
}

TEST_F(CurvaneExportsPatterns, DifferenceFileOfTheCommandFile) {
  two_patterns();
  // The difference stands after the two patterns, on screen.
  put_pattern(3, 20, 11.0f, 0.5f, "", "difference");
  sup = 1;
  num_file_on_screen = 3;
  Theta_ini = 11.0f, Theta_fin = 12.0f;
  save_as_xy_file("CMD", "SUBSTRACT", 2.5f);
  const std::vector<std::string> lines = klvr_test::read_lines("first-second.xy");
  ASSERT_EQ(lines.size(), 6u + 20u) << "every point of the difference, whatever the range of the last FILE line";
  EXPECT_EQ(lines[0], "! File 1 : data/first.dat");
  EXPECT_EQ(lines[1], "! File 2 : data/second.dat");
  EXPECT_EQ(lines[2], "! File_1 - file_2 data");
  EXPECT_EQ(lines[3], "! REM : data (and sigmas) have been multiplied by     2.5000");
  EXPECT_EQ(lines[4], "!     X         Y        sig_Y");
  EXPECT_EQ(lines[6], rt::fmt("(1X,F15.5,2F18.8)", 11.0f, Y(1, 3) * 2.5f, sigY(1, 3) * 2.5f))
      << "the difference's own sigma under its header";
  // A difference without sigmas has no sigma header.
  sigma(3) = false;
  save_as_xy_file("CMD", "SUBSTRACT", 2.5f);
  const std::vector<std::string> bare = klvr_test::read_lines("first-second.xy");
  ASSERT_EQ(bare.size(), 6u + 20u);
  EXPECT_EQ(bare[4], "!     X         Y");
  std::istringstream row(bare[6]);
  std::vector<double> cells;
  for (double v = 0; row >> v;) cells.push_back(v);
  EXPECT_EQ(cells.size(), 2u) << bare[6];
}

TEST_F(CurvaneExportsPatterns, SupplementaryCurveFile) {
  two_patterns();
  put_pattern(3, 4, 12.0f, 0.25f, "", "sum");
  sup = 1;
  sup_comment = "! Sum of patterns: 1 2";
  log_file = true;
  fs::create_directories("sums");
  save_names = {std::string("sums/total")};
  save_sup_command();
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], "|") << "the remembered name, blank at first";
  expect_golden("sums/total.XY", "sup_file.XY");
  EXPECT_EQ(scroll_name.SUP, "sums/total.XY");
  EXPECT_EQ(boxes.at(0).text, "The total.XY has been created");
  ASSERT_GE(window_lines.size(), 2u);
  EXPECT_EQ(window_lines[window_lines.size() - 2], "> Save data in \"total.XY\" file");
  // No calculated curve and two patterns selected: nothing asked.
  sup = 0;
  nb_pattern_to_plot = 2;
  proposed.clear();
  save_sup_command();
  EXPECT_TRUE(proposed.empty());
  // One pattern selected: its own points.
  nb_pattern_to_plot = 1;
  save_names = {std::string("sums/first")};
  save_sup_command();
  EXPECT_EQ(klvr_test::read_lines("sums/first.XY").size(), 6u + 25u);
}

// The resampled counts of the free format: the spline of the knots at
// the written abscissae, rounded as floor(v + 0.5), against scipy.
std::vector<int> oracle_counts(int p, float ini, float step, int n) {
  std::string in = rt::fmt("(2E16.8)", ini, step) + " " + std::to_string(n) + "\n";
  for (int i = 1; i <= nombre_de_points(p); ++i) in += rt::fmt("(2E17.9)", X(i, p), Y(i, p)) + "\n";
  const auto r = klvr_test::run_python("tests/curvane/model/exports/oracles/resample.py", {}, in);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<int> v;
  std::istringstream s(r.out);
  double value;
  int rounded;
  while (s >> value >> rounded) {
    // A value within single precision's reach of a half may round either way.
    const double frac = value + 0.5 - std::floor(value + 0.5);
    v.push_back(frac < 1e-4 || frac > 1.0 - 1e-4 ? -999999 : rounded);
  }
  return v;
}

std::vector<int> written_counts(const std::string& file) {
  std::vector<int> v;
  const std::vector<std::string> lines = klvr_test::read_lines(file);
  for (std::size_t k = 6; k < lines.size(); ++k) {
    std::istringstream s(lines[k]);
    int c;
    while (s >> c) v.push_back(c);
  }
  return v;
}

TEST_F(CurvaneExportsPatterns, FreeFormatOfTwentyAndTwentyFivePoints) {
  two_patterns();
  data_file(1).format = 1;
  for (const auto& [fin, points, golden] :
       {std::tuple{22.0f, 25, "instrm0_25.dat"}, std::tuple{19.5f, 20, "instrm0_20.dat"}}) {
    range_ini = 10.0f, range_step = 0.5f, range_fin = fin;
    save_names = {std::string("out/first")};
    fs::create_directories("out");
    save_as_instrm_0_file("");
    ASSERT_EQ(npts, points);
    ASSERT_TRUE(fs::exists("out/first.dat"));
    expect_golden("out/first.dat", golden);
    const std::vector<std::string> lines = klvr_test::read_lines("out/first.dat");
    EXPECT_EQ(lines.size(), 6u + (points == 25 ? 3u : 2u)) << "ten counts a line, the rest on a shorter one";
    EXPECT_EQ(lines.back().size(), points == 25 ? 40u : 80u);
  }
  // Read back as format 2: the counts at the written step.
  const std::vector<int> counts = written_counts("out/first.dat");
  fresh(15, 200);
  ASSERT_TRUE(load("out/first.dat", 2)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 20);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_NEAR(X(i, 1), 10.0f + 0.5f * static_cast<float>(i - 1), 1e-5f);
    EXPECT_EQ(Y(i, 1), static_cast<float>(counts[static_cast<std::size_t>(i - 1)]));
  }
  EXPECT_EQ(legend_main.text, "Two patterns");
}

TEST_F(CurvaneExportsPatterns, FreeFormatResamplingEqualsScipysSpline) {
  two_patterns();
  // A step that meets no knot, and a range past the last one.
  range_ini = 10.1f, range_step = 0.37f, range_fin = 22.3f;
  save_names = {std::string("resampled.dat")};
  save_as_instrm_0_file("");
  const std::vector<int> got = written_counts("resampled.dat");
  const std::vector<int> want = oracle_counts(1, 10.1f, 0.37f, npts);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(npts, 34);
  for (std::size_t j = 0; j < got.size(); ++j)
    if (want[j] != -999999) EXPECT_EQ(got[j], want[j]) << "abscissa " << j + 1;
}

TEST_F(CurvaneExportsPatterns, FreeFormatRoundsHalvesUp) {
  two_patterns();
  // A straight line through -0.6 and 2.5: the spline gives the knots back.
  for (int i = 1; i <= 4; ++i) X(i, 1) = static_cast<float>(i - 1), Y(i, 1) = -0.6f + 3.1f * static_cast<float>(i - 1);
  nombre_de_points(1) = 4;
  range_ini = 0.0f, range_step = 1.0f, range_fin = 3.0f;
  save_names = {std::string("halves.dat")};
  save_as_instrm_0_file("");
  EXPECT_EQ(written_counts("halves.dat"), (std::vector<int>{-1, 3, 6, 9}));
}

TEST_F(CurvaneExportsPatterns, FreeFormatOfTheCommandFile) {
  two_patterns();
  current_file_name = "data/run.1/first.dat";
  fs::create_directories("data/run.1");
  save_as_instrm_0_file("CMD");
  // The pattern's own 25 points at its own step, 0.5 degrees.
  EXPECT_EQ(npts, 25);
  EXPECT_FLOAT_EQ(Theta_step, 0.5f);
  ASSERT_TRUE(fs::exists("data/run.1/first_INSTRM0.dat"));
  EXPECT_TRUE(boxes.empty());
  // Read back as format 2: the pattern's points, its counts.
  std::vector<float> y;
  for (int i = 1; i <= 25; ++i) y.push_back(Y(i, 1));
  fresh(15, 200);
  ASSERT_TRUE(load("data/run.1/first_INSTRM0.dat", 2)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 25);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_NEAR(X(i, 1), 10.0f + 0.5f * static_cast<float>(i - 1), 1e-4f) << i;
    EXPECT_EQ(Y(i, 1), std::round(y[static_cast<std::size_t>(i - 1)])) << i;
  }
  two_patterns();
  // One point has no step: refused, naming the pattern.
  nombre_de_points(1) = 1;
  current_file_name = "data/short.dat";
  save_as_instrm_0_file("CMD");
  EXPECT_FALSE(fs::exists("data/short_INSTRM0.dat"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! data/first.dat: 1 point, too few for an INSTRM_0 file (2 at least) !");
}

// Counts of every size read back by the free-format reader (format 2):
// eight columns a count while they hold it with a blank before it, wider
// fields for a file whose counts have eight digits or more, or seven and
// a sign (they had touched the count before and been read as one).
TEST_F(CurvaneExportsPatterns, FreeFormatCountsOfEverySizeReadBack) {
  for (const float base : {1234567.0f, 12345678.0f, 987654321.0f, -1234567.0f}) {
    SCOPED_TRACE(base);
    two_patterns();
    // A straight line: the spline gives the knots back.
    for (int i = 1; i <= 12; ++i)
      X(i, 1) = static_cast<float>(i - 1), Y(i, 1) = base + 16.0f * static_cast<float>(i - 1);
    nombre_de_points(1) = 12;
    range_ini = 0.0f, range_step = 1.0f, range_fin = 11.0f;
    save_names = {std::string("wide.dat")};
    boxes.clear();
    save_as_instrm_0_file("");
    ASSERT_TRUE(fs::exists("wide.dat")) << all_boxes();
    fresh(15, 200);
    ASSERT_TRUE(load("wide.dat", 2)) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), 12);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(Y(i, 1), base + 16.0f * static_cast<float>(i - 1)) << i;
    fs::remove("wide.dat");
  }
}

// Knots whose X do not increase have no spline (a division by zero gave
// a field of stars): the free-format file is refused.
TEST_F(CurvaneExportsPatterns, FreeFormatOfARangeItsFieldsCannotHoldIsRefused) {
  two_patterns();
  for (int i = 1; i <= 25; ++i) X(i, 1) *= 2.0e9f;  // MULTIPLY_X 2e9: the range in F14.6 is stars
  current_file_name = "data/first.dat";
  fs::create_directories("data");
  save_as_instrm_0_file("CMD");
  EXPECT_FALSE(fs::exists("data/first_INSTRM0.dat"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("! data/first_INSTRM0.dat: the header holds a value that cannot be written", 0), 0u)
      << boxes[0].text;
}

TEST_F(CurvaneExportsPatterns, FreeFormatOfAPatternWhoseXDoNotIncreaseIsRefused) {
  for (int repeated : {5, 25}) {
    two_patterns();
    X(repeated, 1) = X(repeated - 1, 1);
    current_file_name = "data/first.dat";
    fs::create_directories("data");
    boxes.clear();
    save_as_instrm_0_file("CMD");
    EXPECT_FALSE(fs::exists("data/first_INSTRM0.dat")) << repeated;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "! data/first_INSTRM0.dat: the X of data/first.dat do not increase from point to point: "
                             "no spline, the file is not written !");
  }
}

TEST_F(CurvaneExportsPatterns, SingleScansAndTheirBufferFile) {
  for (const int scans : {9, 10}) {
    fresh(15, 200);
    sigma_arrays = true;
    allocate_sigma_arrays();
    boxes.clear();
    for (int k = 1; k <= scans; ++k) {
      put_pattern(k, 6, 20.0f + static_cast<float>(k), 0.02f, "scans/sample.uxd", "scan");
      temperature(k) = k == 2 ? 300.0f : 0.0f;
    }
    Npat = scans;
    scroll_name.raw = "scans/sample.uxd";
    experiment_date = "12-Mar-2026";
    legend_main.text = "sample";
    fs::create_directories("scans");
    save_as_single_scans();
    const std::string first = scans == 9 ? "sample_s1.dat" : "sample_s01.dat";
    const std::string last = scans == 9 ? "sample_s9.dat" : "sample_s10.dat";
    ASSERT_TRUE(fs::exists("scans/" + first));
    ASSERT_TRUE(fs::exists("scans/" + last));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, rt::fmt("(I4)", scans) + " individual scan files have been created (INSTRM10 format).");
    const std::vector<std::string> buffer = klvr_test::read_lines("scans/sample_scans.buf");
    ASSERT_EQ(buffer.size(), static_cast<std::size_t>(scans));
    EXPECT_EQ(buffer[0], first);
    EXPECT_EQ(buffer[1], (scans == 9 ? "sample_s2.dat" : "sample_s02.dat") + std::string("      300.00"));
  }
  expect_golden("scans/sample_s02.dat", "single_scan.dat");
  // Each scan reads back as free columns X, Y, sigma.
  std::vector<std::vector<float>> want;
  for (int k = 1; k <= 10; ++k) {
    std::vector<float> v;
    for (int i = 1; i <= 6; ++i) v.insert(v.end(), {X(i, k), Y(i, k), std::sqrt(Y(i, k))});
    want.push_back(v);
  }
  for (int k = 1; k <= 10; ++k) {
    fresh(15, 200);
    ASSERT_TRUE(load("scans/sample_s" + rt::fmt("(I2.2)", k) + ".dat", 1)) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), 6);
    for (int i = 1; i <= 6; ++i) {
      const std::size_t at = static_cast<std::size_t>(3 * (i - 1));
      EXPECT_NEAR(X(i, 1), want[k - 1][at], 1e-5f);
      EXPECT_NEAR(Y(i, 1), want[k - 1][at + 1], 1e-5f * want[k - 1][at + 1]);
      EXPECT_NEAR(sigY(i, 1), want[k - 1][at + 2], 1e-5f);
    }
  }
}

TEST_F(CurvaneExportsPatterns, FileThatCannotBeWrittenLeavesNothing) {
  two_patterns();
  // A folder that is a plain file, and a name that is a folder.
  klvr_test::write_file("blocker", "a file\n");
  fs::create_directories("folder.XY");
  range_ini = 10.0f, range_fin = 22.0f;
  for (const char* name : {"blocker/first.XY", "folder.XY"}) {
    boxes.clear();
    save_names = {std::string(name)};
    save_as_xy_file("", "", 1.0f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("! Error opening the ") + name + " file !");
    EXPECT_EQ(boxes[0].caption, "Curvane message:");
  }
  EXPECT_EQ(klvr_test::read_file("blocker"), "a file\n");
  EXPECT_TRUE(fs::is_directory("folder.XY"));
  EXPECT_EQ(files_in("."), (std::vector<std::string>{"blocker", "folder.XY", "home"})) << "no temporary left";
  // A file that exists is replaced only when the new one is whole: its
  // writing failed, the old content stays, with no temporary beside.
  klvr_test::write_file("kept.XY", "old\n");
  save_names = {std::string("kept.XY")};
  {
    const klvr_test::WritesFail no_bytes;
    save_as_xy_file("", "", 1.0f);
  }
  EXPECT_EQ(klvr_test::read_file("kept.XY"), "old\n");
  EXPECT_EQ(klvr_test::output_leftovers("."), std::vector<std::string>{});
  // No pattern on screen: nothing asked, nothing written.
  Npat = 0;
  num_file_on_screen = 0;
  proposed.clear();
  save_names = {std::string("none.XY")};
  save_as_xy_file("", "", 1.0f);
  save_as_instrm_0_file("");
  save_as_single_scans();
  EXPECT_TRUE(proposed.empty());
  EXPECT_FALSE(fs::exists("none.XY"));
}

// A pattern of sin(theta)/lambda 0.0001 apart and normalised intensities
// 0.0517 to 0.95 (six significant digits, as a reader gives them): the
// supplementary curve's file, the single scans and the time-of-flight XY
// file with its sigmas, each read back through the X,Y reader, give every
// X and Y to the float and the sigmas to single precision's digits.
TEST_F(CurvaneExportsPatterns, EveryExportOfAFinePatternReadsBackAsItWas) {
  const auto read_as = [](const char* edit, double v) {
    char text[32];
    std::snprintf(text, sizeof text, edit, v);
    return std::strtof(text, nullptr);
  };
  const auto fine = [&] {
    fresh(15, 200);
    sigma_arrays = true;
    allocate_sigma_arrays();
    two_patterns();
    for (int p = 1; p <= 2; ++p)
      for (int i = 1; i <= 30; ++i) {
        const double t = static_cast<double>(i - 1) / 29.0;
        X(i, p) = read_as("%.6f", 0.102345 + 0.0001 * (i - 1));
        Y(i, p) = read_as("%.6g", 0.0517 + (0.95 - 0.0517) * std::pow(t, 1.3) * (p == 1 ? 1.0 : 0.9));
        sigY(i, p) = read_as("%.6g", 0.00731 + 0.0001234 * i);
        nombre_de_points(p) = 30;
      }
  };
  struct Case {
    const char* what;
    std::function<void()> save;
    std::string file;
    std::function<float(int)> sigma;  // none: no sigma column
  } cases[] = {
      {"the supplementary curve's file", [this] { save_names = {std::string("sup")}, save_sup_command(); }, "sup.XY", {}},
      {"the second single scan", [] { save_as_single_scans(); }, "data/first_s2.dat",
       [](int i) { return std::sqrt(Y(i, 2)); }},
      {"the time-of-flight XY file",
       [] {
         data_2theta = false, data_tof = true;
         save_as_xy_file("CMD", "", 1.0f);
       },
       "data/first_dat.XY", [](int i) { return std::sqrt(sigY(i, 1) * sigY(i, 1) + sigY(i, 2) * sigY(i, 2)); }},
  };
  fs::create_directories("data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fine();
    const int p = c.file == "data/first_s2.dat" ? 2 : 1;
    std::vector<float> x, y, sigma;
    for (int i = 1; i <= 30; ++i) {
      x.push_back(X(i, p)), y.push_back(Y(i, p));
      if (c.sigma) sigma.push_back(c.sigma(i));
    }
    c.save();
    fresh(15, 200);
    ASSERT_TRUE(load(c.file, 1)) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), 30);
    for (int i = 1; i <= 30; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      EXPECT_EQ(X(i, 1), x[k]) << "X of point " << i;
      EXPECT_EQ(Y(i, 1), y[k]) << "Y of point " << i;
      if (c.sigma) EXPECT_NEAR(sigY(i, 1), sigma[k], 1e-6f * sigma[k]) << "sigma of point " << i;
    }
  }
}

}  // namespace
