// The background of a pattern: background points, polynomials, the
// estimate from the pattern and the background-points file.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

float flat(float) { return 100.0f; }

TEST(PatternFilesBackground, FromPoints) {
  for (const bool constant : {true, false}) {
    SCOPED_TRACE(constant ? "constant step" : "variable step");
    pf::Diffraction_Pattern p = grid(5.0f, 0.5f, 51, flat);  // 5 .. 30
    p.constant_step = constant;
    std::array<float, 3> xb = {10.0f, 20.0f, 0.0f};
    std::array<float, 3> yb = {100.0f, 200.0f, 0.0f};
    pf::background_from_points(p, rt::View1<float>(yb.data(), 3), rt::View1<float>(xb.data(), 3), 2);
    EXPECT_EQ(p.bgr(1), 100.0f);   // x = 5
    EXPECT_EQ(p.bgr(11), 100.0f);  // x = 10
    EXPECT_FLOAT_EQ(p.bgr(21), 150.0f);
    EXPECT_FLOAT_EQ(p.bgr(31), 200.0f);  // x = 20
    EXPECT_FLOAT_EQ(p.bgr(50), 200.0f);  // the appended point at 30 repeats 200
    EXPECT_EQ(p.bgr(51), -1.0f);         // x = 30 itself: beyond every point
    EXPECT_EQ(xb[2], 30.0f);
  }
  struct Case {
    std::string what;
    std::array<float, 3> xb, yb;
    int n;
    std::vector<std::pair<int, float>> expect;  // point, bgr
  };
  const std::vector<Case> cases = {
      {"two points 0.00005 apart: a flat segment",
       {10.0f, 10.00005f, 0.0f},
       {100.0f, 300.0f, 0.0f},
       2,
       {{11, 100.0f}, {12, 300.0f}, {50, 300.0f}}},
      {"first point beyond the last abscissa fills nothing",
       {40.0f, 50.0f, 0.0f},
       {7.0f, 8.0f, 0.0f},
       2,
       {{1, -1.0f}, {51, -1.0f}}},
      {"first point below xmin",
       {0.0f, 10.0f, 0.0f},
       {0.0f, 100.0f, 0.0f},
       2,
       {{1, 50.0f}, {11, 100.0f}, {12, 100.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p = grid(5.0f, 0.5f, 51, flat);
    std::array<float, 3> xb = c.xb;
    std::array<float, 3> yb = c.yb;
    pf::background_from_points(p, rt::View1<float>(yb.data(), 3), rt::View1<float>(xb.data(), 3), c.n);
    for (const auto& [i, v] : c.expect) EXPECT_FLOAT_EQ(p.bgr(i), v) << "point " << i;
  }
}

TEST(PatternFilesBackground, Polynomial) {
  pf::Diffraction_Pattern p = grid(40.0f, 10.0f, 3, flat);
  const std::array<float, 2> c = {5.0f, 2.0f};
  pf::release_pattern_arrays(p, "GRAPH");
  pf::polynomial_background(p, 40.0f, rt::View1<const float>(c.data(), 2), 2);
  ASSERT_TRUE(p.alloc_bgr);
  EXPECT_FLOAT_EQ(p.bgr(1), 5.0f);
  EXPECT_FLOAT_EQ(p.bgr(2), 5.5f);
  pf::polynomial_background(p, 40.0f, rt::View1<const float>(c.data(), 2), 0);
  EXPECT_EQ(p.bgr(3), 0.0f);
}

TEST(PatternFilesBackground, Estimate) {
  // A flat pattern: the constant in the range, 0 outside it.
  pf::Diffraction_Pattern p = grid(0.0f, 0.5f, 41, flat);
  pf::estimate_background(p, 5, 3, 5.0f, 15.0f);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.bgr(10), 0.0f);
  EXPECT_FLOAT_EQ(p.bgr(11), 100.0f);
  EXPECT_FLOAT_EQ(p.bgr(31), 100.0f);
  EXPECT_EQ(p.bgr(32), 0.0f);

  // A narrow peak: clipped, then averaged away, never above y.
  const auto peak = [](float x) { return 100.0f + 900.0f * std::exp(-(x - 5.0f) * (x - 5.0f) / 0.02f); };
  pf::Diffraction_Pattern q = grid(0.0f, 0.1f, 101, peak);
  pf::estimate_background(q, 0, 2);
  float top = 0.0f;
  for (int i = 1; i <= q.npts; ++i) top = std::max(top, q.bgr(i));
  EXPECT_LT(top, 900.0f);  // niter 0: the clipped copy of y
  EXPECT_EQ(q.bgr(1), 100.0f);
  pf::estimate_background(q, 200, 4);
  for (int i = 1; i <= q.npts; ++i) {
    EXPECT_LE(q.bgr(i), q.y(i)) << i;
    EXPECT_NEAR(q.bgr(i), 100.0f, 5.0f) << i;
  }

  struct Case {
    std::string what;
    int npts, m;
    float xlow, xhigh;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no points", 0, 2, 0.0f, 1.0f, "No Pattern points are defined"},
      {"m below 1", 41, 0, 0.0f, 10.0f, "Half-width of the averaging window below one point"},
      {"range without points", 41, 2, 25.0f, 30.0f, "No background points was determined into the range"},
      {"xlow between grid points", 41, 2, 2.25f, 8.0f, "Error in total numbers of points into the defined range"},
      {"one point", 41, 2, 3.0f, 3.0f, "Lower and Upper index for Xmin and Xmax are the same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern r = grid(0.0f, 0.5f, 41, flat);
    r.npts = c.npts;
    pf::estimate_background(r, 2, c.m, c.xlow, c.xhigh);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(r.bgr(20), -1.0f);  // unchanged
  }
  // xlow on a grid point, or within 1e-4 of xmin, is accepted.
  for (const float xlow : {2.5f, 0.00005f}) {
    pf::Diffraction_Pattern r = grid(0.0f, 0.5f, 41, flat);
    pf::estimate_background(r, 2, 2, xlow, 10.0f);
    EXPECT_FALSE(pf::err_pattern_files) << xlow << message();
  }
}

TEST(PatternFilesBackground, File) {
  const std::string header = "! background points\n! x  y\n";
  struct Case {
    std::string what, text, mode;
    std::vector<std::pair<int, float>> expect;  // point (x = i - 1), bgr
  };
  const std::vector<Case> cases = {
      {"INT on 0 to 100",
       header + "10 100\n\n50 200\n",
       "INT",
       {{1, 100.0f}, {11, 100.0f}, {31, 150.0f}, {51, 200.0f}, {100, 200.0f}, {101, -1.0f}}},
      {"int in lower case", header + "10 100\n50 200\n", "int", {{31, 150.0f}}},
      {"POL with one line 2.0 0.0", header + "2.0 0.0\n", "POL", {{1, 2.0f}, {101, 2.0f}}},
      {"pol: x normalised by 50", header + "1.0 0.0\n2.0 0.0\n", "pol", {{51, 1.0f}, {101, 3.0f}}},
      {"a header line without ! is not a point", "header\nheader\n10 100\n50 200\n", "INT", {{31, 150.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p = grid(0.0f, 1.0f, 101, flat);
    pf::read_background_file(scratch("bgr.txt", c.text), c.mode, p);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    for (const auto& [i, v] : c.expect) EXPECT_FLOAT_EQ(p.bgr(i), v) << "point " << i;
  }

  struct Bad {
    std::string what, file, text, mode, message;
    int line;
  };
  const std::vector<Bad> bad = {
      {"missing file", "missing.txt", "", "INT", " The file missing.txt doesn't exist", 0},
      {"a non-number line", "bad.txt", header + "10 100\n20 x\n", "INT", " Error reading background file!", 4},
      {"a line of one number", "bad.txt", header + "10 100\n20\n", "INT", " Error reading background file!", 4},
      {"no point line", "bad.txt", header, "INT", " Error reading background file!", 3},
      {"unknown mode", "bad.txt", header + "10 100\n", "SPL", " Not a valid mode", 0},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.what);
    if (!c.text.empty() || c.file != "missing.txt") scratch(c.file, c.text);
    pf::Diffraction_Pattern p = grid(0.0f, 1.0f, 101, flat);
    pf::read_background_file(c.file, c.mode, p);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), rt::trim(c.message));
    EXPECT_EQ(pf::err_pattern_files_where, c.line > 0 ? where(c.file, c.line) : "");
    EXPECT_EQ(p.bgr(50), -1.0f);              // unchanged
    EXPECT_EQ(rt::unit_of_file(c.file), -1);  // the file is closed on every path
  }
}

}  // namespace
