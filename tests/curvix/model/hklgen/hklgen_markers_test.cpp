// The reflection markers of HKL Gen against gemmi (oracles/hklgen_gemmi.py):
// for a table of groups and windows in every x-space, the count and the
// sorted positions; each height the first profile's ordinate at the point
// xx(j) < x <= xx(j + 1) found here by a walk; the labels; the refusals of
// bad windows and cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/hklgen/hklgen.h"
#include "tests/support/oracle.h"

namespace {

// One row of the marker tables. The window xmin .. xmax is in the units of xspace; c1 and c2 are
// handed on as lambda_or_dtt1 and dtt2, and are 0 in the spaces d, q and s, which need neither.
struct Case {
  std::string label;
  std::array<float, 6> cell;
  std::string symbol;
  std::string xspace;
  float c1, c2, xmin, xmax;
};

// The oracle's count and positions of each case.
std::vector<std::vector<double>> oracle(const std::vector<Case>& cases) {
  std::string in;
  char b[400];
  for (const Case& c : cases) {
    // Each case is one input line: six cell values, a bar, the symbol, a bar, then the x-space
    // with its two constants and the window. Nine significant digits are enough to give back each
    // float exactly, so both sides compute from the same numbers.
    std::snprintf(b, sizeof b, "%.9g %.9g %.9g %.9g %.9g %.9g | %s | %s %.9g %.9g %.9g %.9g\n", c.cell[0], c.cell[1],
                  c.cell[2], c.cell[3], c.cell[4], c.cell[5], c.symbol.c_str(), c.xspace.c_str(), c.c1, c.c2, c.xmin,
                  c.xmax);
    in += b;
  }
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/hklgen/oracles/hklgen_gemmi.py", {}, in);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<double>> out;
  std::istringstream lines(r.out);
  // Each output line becomes one row: the count first, then the positions. An empty line still
  // adds an empty row, which keeps the rows in step with the cases.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream s(line);
    std::vector<double> v;
    for (double d; s >> d;) v.push_back(d);
    out.push_back(v);
  }
  EXPECT_EQ(out.size(), cases.size());
  return out;
}

// A profile over the window: 2000 points, y = 1000 + i.
struct Profile {
  std::vector<float> x, y;
  // The points are evenly spaced with both ends included, so n must be at least 2. No two
  // ordinates are equal, and therefore a height taken from a neighbouring point shows up as a
  // difference.
  explicit Profile(float lo, float hi, int n = 2000) {
    for (int i = 0; i < n; ++i) {
      x.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1));
      y.push_back(1000.0f + static_cast<float>(i));
    }
  }
};

// The plot is given pointers into the vectors of p, so p has to stay alive and must not be resized
// while the plot is in use. The callers keep it in a local variable and build the plot anew for
// each call.
crv::HKLGen_Plot plot_of(const Case& c, const Profile& p) {
  crv::HKLGen_Plot plot;
  plot.xspace = c.xspace;
  plot.xmin = c.xmin;
  plot.xmax = c.xmax;
  plot.lambda_or_dtt1 = c.c1;
  plot.dtt2 = c.c2;
  plot.x = rt::View1<const float>(p.x.data(), static_cast<int>(p.x.size()));
  plot.y = rt::View1<const float>(p.y.data(), static_cast<int>(p.y.size()));
  plot.npts = static_cast<int>(p.x.size());
  return plot;
}

// The ordinate of the point j with x(j) < v <= x(j + 1); the first point at
// or below x(1), the last at or above x(n).
float height_at(const Profile& p, float v) {
  const std::size_t n = p.x.size();
  // The two ends are settled first, so the walk below always finds its interval. With x = 10, 20,
  // 30, a value of 20 gives the first ordinate, 20.5 the second and 30 the third.
  if (v <= p.x[0]) return p.y[0];
  if (v >= p.x[n - 1]) return p.y[n - 1];
  std::size_t j = 0;
  while (j + 1 < n && !(p.x[j] < v && v <= p.x[j + 1])) ++j;
  return p.y[j];
}

TEST(CurvixHklGen, MarkersAgreeWithGemmi) {
  const std::vector<Case> cases = {
      {"Pbmn 2theta", {5.0f, 5.0f, 5.0f, 90, 90, 90}, "P b m n", "2theta", 1.5406f, 0.0f, 10.0f, 120.0f},
      {"Pbmn ortho d", {5.1f, 6.3f, 7.7f, 90, 90, 90}, "P b m n", "d-space", 0, 0, 1.1f, 4.3f},
      {"Fm-3m 2theta", {5.4309f, 5.4309f, 5.4309f, 90, 90, 90}, "F m -3 m", "2theta", 1.5406f, 0, 15.0f, 150.0f},
      {"Fm-3m q", {4.05f, 4.05f, 4.05f, 90, 90, 90}, "F m -3 m", "q-space", 0, 0, 1.5f, 9.7f},
      {"P63/mmc TOF dtt2", {3.21f, 3.21f, 5.21f, 90, 90, 120}, "P 63/m m c", "TOF", 5000.0f, 3.5f, 2500.0f, 18000.0f},
      {"P63/mmc 2theta", {3.21f, 3.21f, 5.21f, 90, 90, 120}, "P 63/m m c", "2theta", 1.2f, 0, 20.0f, 130.0f},
      {"R-3c TOF", {4.76f, 4.76f, 12.99f, 90, 90, 120}, "R -3 c", "TOF", 6000.0f, 0.0f, 4000.0f, 17000.0f},
      {"R-3c s", {4.76f, 4.76f, 12.99f, 90, 90, 120}, "R -3 c", "s-space", 0, 0, 0.35f, 1.15f},
      {"P2/c d", {5.3f, 6.1f, 7.4f, 90, 103.5f, 90}, "P 1 2/c 1", "d-space", 0, 0, 1.3f, 6.0f},
      {"P2/c 2theta", {5.3f, 6.1f, 7.4f, 90, 103.5f, 90}, "P 2/c", "2theta", 1.5406f, 0, 8.0f, 60.0f},
      {"P-1 q", {5.3f, 6.1f, 7.4f, 81.2f, 103.5f, 95.7f}, "P -1", "q-space", 0, 0, 1.2f, 4.4f},
      {"P-1 2theta", {5.3f, 6.1f, 7.4f, 81.2f, 103.5f, 95.7f}, "P -1", "2theta", 0.7f, 0, 4.0f, 25.0f},
  };
  // gemmi wants the full symbol of P 2/c.
  std::vector<Case> asked = cases;
  for (Case& c : asked)
    if (c.symbol == "P 2/c") c.symbol = "P 1 2/c 1";
  const auto want = oracle(asked);
  // The rows are indexed by case below, so a short answer from the oracle has to stop the test
  // here.
  ASSERT_EQ(want.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    const Profile p(c.xmin, c.xmax);
    std::vector<crv::HKLGen_Tick> ticks;
    std::string system, message;
    ASSERT_TRUE(crv::hklgen_markers(c.cell, c.symbol, plot_of(c, p), ticks, system, message)) << message;
    ASSERT_FALSE(want[i].empty());
    ASSERT_EQ(static_cast<double>(ticks.size()), want[i][0]);
    // Each window must hold more than three markers, so that no case passes on next to nothing.
    ASSERT_GT(ticks.size(), 3u);
    std::vector<float> got;
    for (const crv::HKLGen_Tick& t : ticks) got.push_back(t.x);
    // The markers need not come in order of position. They are sorted in a copy, to be paired by
    // rank with the oracle's sorted list, while the heights below are still checked on the markers
    // as delivered.
    std::sort(got.begin(), got.end());
    // Single precision: 1e-4 absolute, relative for times of flight.
    const double tol_scale = c.xspace == "TOF" ? 1e-6 : 0.0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      const double w = want[i][k + 1];
      // For times of flight the relative part takes over above 100: at 17000 it allows 0.017,
      // where neighbouring floats already lie about 0.002 apart. In the other spaces 1e-4 holds
      // throughout.
      EXPECT_NEAR(got[k], w, std::max(1e-4, tol_scale * w)) << "marker " << k + 1;
    }
    // Heights are compared exactly, because a height is an ordinate taken over from the profile
    // and not an interpolated value. The marker's own x is used, so a small deviation from gemmi
    // cannot shift the interval.
    for (const crv::HKLGen_Tick& t : ticks) EXPECT_EQ(t.height, height_at(p, t.x)) << t.label;
  }
}

TEST(CurvixHklGen, SystemsLabelsAndExactAbscissa) {
  const Case c{"Fm-3m", {4.0f, 4.0f, 4.0f, 90, 90, 90}, "F m -3 m", "2theta", 1.5406f, 0, 20.0f, 140.0f};
  const Profile coarse(c.xmin, c.xmax, 50);
  std::vector<crv::HKLGen_Tick> ticks;
  std::string system, message;
  ASSERT_TRUE(crv::hklgen_markers(c.cell, c.symbol, plot_of(c, coarse), ticks, system, message));
  EXPECT_EQ(system, "Cubic");
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].label, crv::hklgen_tick_label(1, 1, 1));
  // The text " 1 0 -2" has seven characters, and 23 blanks fill it up to the fixed 30.
  EXPECT_EQ(crv::hklgen_tick_label(1, 0, -2), " 1 0 -2" + std::string(23, ' '));
  EXPECT_EQ(crv::hklgen_tick_label(10, 0, 0).substr(0, 7), " 10 0 0");
  for (const crv::HKLGen_Tick& t : ticks) {
    EXPECT_EQ(t.label.size(), 30u);
    EXPECT_EQ(t.label[0], ' ');
    std::istringstream words(t.label);
    int n = 0;
    // Converting each word to a number and back must give the same word, which rules out forms
    // such as "+1", "01" or "-0".
    for (std::string w; words >> w; ++n) EXPECT_EQ(w, std::to_string(std::stoi(w))) << t.label;
    EXPECT_EQ(n, 3) << t.label;
  }

  // A marker exactly on an inner abscissa takes the point before it.
  Profile exact(c.xmin, c.xmax, 50);
  const float on = ticks[1].x;
  auto it = std::lower_bound(exact.x.begin(), exact.x.end(), on);
  // Inserting at the lower bound keeps the abscissae ascending. The ordinates are then resized to
  // match and renumbered from 1, so that each point again has its own value.
  exact.x.insert(it, on);
  exact.y.resize(exact.x.size());
  for (std::size_t i = 0; i < exact.y.size(); ++i) exact.y[i] = static_cast<float>(i + 1);
  std::vector<crv::HKLGen_Tick> again;
  ASSERT_TRUE(crv::hklgen_markers(c.cell, c.symbol, plot_of(c, exact), again, system, message));
  const std::size_t at = static_cast<std::size_t>(std::find(exact.x.begin(), exact.x.end(), on) - exact.x.begin());
  ASSERT_GT(at, 0u);
  // With ordinates i + 1, the expected height equals the index of the inserted point; taking the
  // point itself would give one more.
  EXPECT_EQ(again[1].height, exact.y[at - 1]);
}

TEST(CurvixHklGen, CellByCrystalSystem) {
  // All six typed values differ, so the results show which of them was copied: a cubic cell must
  // repeat the 4, a tetragonal one the 4 and then keep the 6.
  const std::array<float, 6> typed{4.0f, 5.0f, 6.0f, 70.0f, 80.0f, 100.0f};
  struct Row {
    std::string system;
    std::array<float, 6> want;
  };
  const std::vector<Row> rows = {
      {"Triclinic", {4, 5, 6, 70, 80, 100}},  {"Monoclinic", {4, 5, 6, 90, 80, 90}},
      {"Orthorhombic", {4, 5, 6, 90, 90, 90}}, {"Tetragonal", {4, 4, 6, 90, 90, 90}},
      {"Trigonal", {4, 4, 6, 90, 90, 120}},    {"Hexagonal", {4, 4, 6, 90, 90, 120}},
      {"Cubic", {4, 4, 4, 90, 90, 90}},        {"unknown", {1, 2, 3, 4, 5, 6}},
  };
  for (const Row& r : rows) {
    // The cell is refilled for each row with values unlike the typed ones. The unknown system must
    // leave exactly these, which shows that nothing was written.
    std::array<float, 6> cell{1, 2, 3, 4, 5, 6};
    crv::hklgen_fix_cell(r.system, typed, cell);
    EXPECT_EQ(cell, r.want) << r.system;
  }
}

TEST(CurvixHklGen, RefusalsLeaveTheMarkers) {
  struct Bad {
    std::string label, xspace;
    float c1, c2, xmin, xmax;
    std::array<float, 6> cell;
    std::string message;
  };
  const std::array<float, 6> good{5, 5, 5, 90, 90, 90};
  // In the 2theta row the upper end of 90 gives sin(45)/1.5 = 0.471, just below the 0.5 at which a
  // window starting from 0 is accepted.
  const std::vector<Bad> cases = {
      {"unknown space", "Energy", 1.5f, 0, 10, 100, good, "xspace not permited"},
      {"2theta from 0, smax < 0.5", "2theta", 1.5f, 0, 0, 90, good, "Error liminf*limsup < 0.0001"},
      {"d from 0", "d-space", 0, 0, 0, 5, good, "Bad window limits"},
      {"TOF from 0, dtt2 = 0", "TOF", 5000, 0, 0, 10000, good, "Bad window limits"},
      {"s window below 0", "s-space", 0, 0, -1, 0, good, "Bad window limits"},
      {"zero cell length", "2theta", 1.5f, 0, 10, 100, {5, 0, 5, 90, 90, 90}, "Wrong cell parameters"},
      {"negative angle", "2theta", 1.5f, 0, 10, 100, {5, 5, 5, 90, -90, 90}, "Wrong cell parameters"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.label);
    Case c{b.label, b.cell, "P b m n", b.xspace, b.c1, b.c2, b.xmin, b.xmax};
    // This profile does not follow the window of the row; the refusals have to come from the
    // x-space, the window or the cell.
    const Profile p(1.0f, 2.0f, 10);
    // Three blank markers and the word "kept" stand for an earlier result, which a refused call
    // must leave as it was.
    std::vector<crv::HKLGen_Tick> ticks(3);
    std::string system = "kept", message;
    EXPECT_FALSE(crv::hklgen_markers(b.cell, "P b m n", plot_of(c, p), ticks, system, message));
    EXPECT_EQ(message, b.message);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(system, "kept");
  }
  // 2theta from 0 with s_max >= 0.5 (lambda 1.5: 2theta_max >= 97.2) passes.
  Case from0{"from 0", {5, 5, 5, 90, 90, 90}, "P b m n", "2theta", 1.5f, 0, 0.0f, 98.0f};
  const Profile p(0.0f, 98.0f);
  std::vector<crv::HKLGen_Tick> ticks;
  std::string system, message;
  // Here the window ends at 98, and sin(49)/1.5 = 0.503 is just enough.
  EXPECT_TRUE(crv::hklgen_markers(from0.cell, from0.symbol, plot_of(from0, p), ticks, system, message)) << message;
  EXPECT_FALSE(ticks.empty());
  // A window without reflections: no markers, no error.
  Case empty{"empty", {3, 3, 3, 90, 90, 90}, "P m -3 m", "d-space", 0, 0, 3.1f, 3.9f};
  // The largest spacing of this cubic cell is 3, below the window's lower end of 3.1. The two
  // markers put in beforehand must be gone afterwards: an accepted call replaces the list even
  // when it finds nothing, unlike a refused one.
  ticks.assign(2, {});
  EXPECT_TRUE(crv::hklgen_markers(empty.cell, empty.symbol, plot_of(empty, p), ticks, system, message));
  EXPECT_TRUE(ticks.empty());
}

}  // namespace
