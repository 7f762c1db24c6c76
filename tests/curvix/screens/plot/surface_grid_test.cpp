// The surface grid of a series of profiles: its Y axis from ordered
// temperatures or pattern numbers, the window's points along X, and each
// refusal with its message, the grid built before it left untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class SurfaceGrid : public curvix_plot_test::PlotSession {
 protected:
  // Profiles of 12 points at 10.0, 10.1, ... with the temperatures given;
  // profile k has intensities 100 k + i.
  static void series(const std::vector<float>& temps, int npts = 12, float x0 = 10.0f) {
    // Each call starts again at k = 0, so a second call appends profiles whose intensities begin
    // at 100 once more. The temperature goes to the number add_profile returns, which differs from
    // k + 1 once other profiles exist.
    for (std::size_t k = 0; k < temps.size(); ++k) {
      std::vector<float> y;
      for (int i = 0; i < npts; ++i) y.push_back(100.0f * static_cast<float>(k + 1) + static_cast<float>(i));
      const int n = add_profile(points(x0, 0.1f, y));
      crv::profiles(n).tsample = temps[k];
    }
  }
  static void build(float xlo, float xhi, int first, int last, int& status, std::string& message) {
    crv::build_surfacegrid(xlo, xhi, first, last, status, message);
  }
};

TEST_F(SurfaceGrid, YAxisFromOrderedTemperaturesOrPatternNumbers) {
  struct Case {
    std::vector<float> temps;
    std::string title;
    std::vector<float> y;
  };
  // Temperatures make the axis only when they run strictly one way, rising or falling. The
  // repeated 20 in the second case and the rise from 50 to 60 before a fall in the fourth both
  // lead to pattern numbers counted from 1.
  const std::vector<Case> cases{
      {{10, 20, 30, 40, 50}, "Temperature", {10, 20, 30, 40, 50}},
      {{10, 20, 20, 40, 50}, "Pattern", {1, 2, 3, 4, 5}},
      {{50, 40, 30, 20}, "Temperature", {50, 40, 30, 20}},
      {{50, 60, 30, 20}, "Pattern", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    crv::reset_profiles();
    rt::assign(crv::xspace, "2theta");
    series(c.temps);
    // Both start at values a good build must not leave, so a status of 0 shows that the call set
    // it.
    int status = 1;
    std::string message = "x";
    build(9.0f, 12.0f, 1, crv::nperfiles, status, message);
    ASSERT_EQ(status, 0) << message;
    const crv::Surface_Grid& g = crv::surface_grid;
    EXPECT_EQ(rt::trim(g.ytitle.view()), c.title);
    ASSERT_EQ(g.ny, static_cast<int>(c.y.size()));
    for (int iy = 1; iy <= g.ny; ++iy) EXPECT_EQ(g.y(iy), c.y[iy - 1]) << c.title << " " << iy;
    ASSERT_EQ(g.nx, 12);
    EXPECT_FLOAT_EQ(g.x(1), 10.0f);
    // Indices count from 1, X first: profile 2 starts at 200 and its third point has i = 2, hence
    // 202.
    EXPECT_EQ(g.z(3, 2), 202.0f);  // point 3 of profile 2
  }
}

TEST_F(SurfaceGrid, WindowPointsAndProfileRange) {
  rt::assign(crv::xspace, "TOF");
  // The abscissae run from 10.0 to 12.9, so the window cuts points off at both ends.
  series({1, 2, 3, 4, 5, 6}, 30);
  int status;
  std::string message;
  // Points strictly inside (10.45, 11.75): 10.5 .. 11.7.
  build(10.45f, 11.75f, 2, 5, status, message);
  ASSERT_EQ(status, 0) << message;
  const crv::Surface_Grid& g = crv::surface_grid;
  EXPECT_EQ(g.nx, 13);
  EXPECT_NEAR(g.x(1), 10.5f, 1e-5f);
  EXPECT_EQ(g.ny, 4);
  // Row 1 is the first profile of the range, not of the session: profile 2, whose temperature is
  // 2.
  EXPECT_EQ(g.y(1), 2.0f);
  EXPECT_EQ(g.z(1, 1), 205.0f);  // profile 2, point 6
}

TEST_F(SurfaceGrid, RefusalsKeepThePreviousGrid) {
  struct Case {
    std::string name, space;
    int nprofiles, npts;
    float xlo, xhi;
    std::string message;
  };
  const std::vector<Case> cases{
      {"9 points in the window", "2theta", 5, 30, 10.05f, 11.0f, "Data points along X < 10"},
      {"three profiles", "2theta", 3, 30, 9.0f, 14.0f, "Data points along Y < 4"},
      {"d-space", "d-space", 5, 30, 9.0f, 14.0f, "Graphic type not permitted in present xspace"},
      {"unequal abscissae", "mono", 5, 30, 9.0f, 14.0f, "X-values of different patterns are not equal "},
      {"unequal sizes", "2theta", 5, 30, 9.0f, 14.0f, "X Size mismatch data"},
  };
  for (const Case& c : cases) {
    // A good grid first: four profiles of 12 points.
    crv::reset_profiles();
    rt::assign(crv::xspace, "2theta");
    series({1, 2, 3, 4});
    int status;
    std::string message;
    build(9.0f, 12.0f, 1, 4, status, message);
    ASSERT_EQ(status, 0);
    // A copy by value, since the global grid is what the refused build below could alter.
    const crv::Surface_Grid before = crv::surface_grid;
    crv::reset_profiles();
    rt::assign(crv::xspace, c.space);
    series(std::vector<float>(static_cast<std::size_t>(c.nprofiles), 0.0f), c.npts);
    // Point 7 moves from 10.6 to 10.61 while the number of points stays equal, so only a
    // comparison of the values can refuse it.
    if (c.name == "unequal abscissae") crv::profiles(3).x(7) += 0.01f;
    // The five equal profiles made above are replaced by two of 30 points and three of 31. The
    // window reaches past the last abscissa, 13.0, so the lengths inside it differ too.
    if (c.name == "unequal sizes") {
      crv::reset_profiles();
      series({0, 0}, 30);
      series({0, 0, 0}, 31);
    }
    build(c.xlo, c.xhi, 1, crv::nperfiles, status, message);
    EXPECT_EQ(status, -1) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    const crv::Surface_Grid& g = crv::surface_grid;
    EXPECT_EQ(g.nx, before.nx) << c.name;
    EXPECT_EQ(g.ny, before.ny) << c.name;
    // The good grid has rising temperatures and the title for them, while the refused series has
    // equal ones, so a title written before the refusal would show here.
    EXPECT_EQ(g.ytitle.view(), before.ytitle.view()) << c.name;
    for (int iy = 1; iy <= before.ny; ++iy) {
      EXPECT_EQ(g.y(iy), before.y(iy)) << c.name;
      for (int ix = 1; ix <= before.nx; ++ix) EXPECT_EQ(g.z(ix, iy), before.z(ix, iy)) << c.name;
    }
  }
}

}  // namespace
