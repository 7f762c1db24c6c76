// The 3-D model of the loaded patterns without a display: its vertices
// against the numpy model of the surface (tests/curvix/model/model3d/oracles),
// the store's counts and capacities, the labels, the rods' profile, the
// flat surface of a grid of one intensity, the placement of observer and
// light, and the grid's filter against scipy's Savitzky-Golay filter.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/model3d/model3d.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/plot/surface_grid.h"
#include "tests/curvix/model/model3d/model3d_grid.h"
#include "tests/support/oracle.h"

namespace {

using crv::surface_grid;
using model3d_test::make_grid;


std::vector<double> numbers(const std::string& s) {
  std::istringstream in(s);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

std::vector<double> oracle(const std::string& text) {
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/model/model3d/oracles/model3d.py", {}, text);
  EXPECT_EQ(r.status, 0) << r.err;
  return numbers(r.out);
}

std::string grid_text() {
  std::ostringstream in;
  in.precision(9);
  const crv::Surface_Grid& g = surface_grid;
  for (int i = 1; i <= g.nx; ++i) in << g.x(i) << '\n';
  for (int j = 1; j <= g.ny; ++j) in << g.y(j) << '\n';
  for (int j = 1; j <= g.ny; ++j)
    for (int i = 1; i <= g.nx; ++i) in << g.z(i, j) << '\n';
  return in.str();
}

void expect_vertices_match_oracle(float sx, float sy, float sz) {
  crv::model_scale = {sx, sy, sz};
  crv::Build_Model3D();
  std::ostringstream head;
  head << "geometry " << surface_grid.nx << ' ' << surface_grid.ny << ' ' << sx << ' ' << sy << ' ' << sz << '\n';
  const std::vector<double> want = oracle(head.str() + grid_text());
  const int nv = surface_grid.nx * surface_grid.ny;
  ASSERT_EQ(static_cast<int>(want.size()), 3 * nv);
  for (int k = 1; k <= nv; ++k) {
    const std::size_t o = static_cast<std::size_t>(3 * (k - 1));
    EXPECT_NEAR(crv::model_x(k), want[o], 1e-5) << k;
    EXPECT_NEAR(crv::model_y(k), want[o + 1], 1e-5) << k;
    EXPECT_NEAR(crv::model_z(k), want[o + 2], 1e-5) << k;
  }
}

std::vector<std::string> texts() {
  std::vector<std::string> t;
  for (const gui::W3dText& x : crv::model_store.texts) t.push_back(x.text);
  return t;
}

TEST(Model3DBuild, TenByFourGridCountsCapacitiesAndSpan) {
  make_grid(10, 4);
  crv::nperfiles = 4;
  expect_vertices_match_oracle(1.0f, 1.0f, 1.0f);
  const gui::W3dModel& m = crv::model_store;
  EXPECT_EQ(m.vertices.size(), 40u);
  EXPECT_EQ(m.facets.size(), 27u);
  EXPECT_EQ(m.max_vertices, 120);
  EXPECT_EQ(m.max_facets, 360);
  EXPECT_EQ(m.max_materials, 30);
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices)
    for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
  EXPECT_FLOAT_EQ(lo[0], -1.5f);
  EXPECT_FLOAT_EQ(hi[0], 1.5f);
  EXPECT_NEAR(lo[1], -2.5 / 3.0, 1e-6);
  EXPECT_NEAR(hi[1], 5.0 / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(lo[2], -1.0f);
  EXPECT_FLOAT_EQ(hi[2], 1.0f);
  // Facet k of the first row: k, k + 1, k + nx + 1, k + nx, all material 1.
  EXPECT_EQ(m.facets[0].vertices, (std::vector<int>{1, 2, 12, 11}));
  EXPECT_EQ(m.facets[26].vertices, (std::vector<int>{29, 30, 40, 39}));
  for (const auto& f : m.facets) EXPECT_EQ(f.material, 1);
  const std::int32_t colours[] = {crv::material_colour, 30 + 256 * 212 + 65536 * 192, 192, 256 * 192, 65536 * 192, 0};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(m.materials[static_cast<std::size_t>(n - 1)], colours[n - 1]) << n;
}

TEST(Model3DBuild, ScaledGridsMatchTheOracle) {
  make_grid(37, 9);
  crv::nperfiles = 9;
  expect_vertices_match_oracle(0.2f, 5.0f, 1.7f);
  expect_vertices_match_oracle(2.5f, 0.5f, 0.2f);
}

TEST(Model3DBuild, LabelsAndTitles) {
  make_grid(10, 4);
  surface_grid.x(1) = 12.34567f;
  surface_grid.x(10) = 52.34567f;
  crv::nperfiles = 4;
  crv::model_scale = {1.0f, 1.0f, 1.0f};
  crv::Build_Model3D();
  // Five abscissa labels, five pattern labels (the middle three blank with
  // four profiles), the two titles.
  EXPECT_EQ(texts(), (std::vector<std::string>{"12.3", "22.3", "32.3", "42.3", "52.3", "4.0", " ", " ", " ", "1.0",
                                               "2Theta", "Pattern"}));
  // Five loaded profiles: the values at 3np/4, np/2, np/4 (integer division).
  crv::nperfiles = 5;
  make_grid(10, 7);
  crv::Build_Model3D();
  const std::vector<std::string> t = texts();
  EXPECT_EQ(std::vector<std::string>(t.begin() + 5, t.begin() + 10),
            (std::vector<std::string>{"7.0", "5.0", "3.0", "1.0", "1.0"}));
  EXPECT_EQ(crv::model_label(-0.04f), "-0.0");
  EXPECT_EQ(crv::model_label(1234567.0f), "1234567.0");
  // The abscissa labels lie flat at y = -H/3, z = 0.625 D, at -W/2 .. W/2.
  const gui::W3dModel& m = crv::model_store;
  for (int t2 = 0; t2 < 5; ++t2) {
    const gui::W3dPoint o = gui::w3d_apply(m.texts[static_cast<std::size_t>(t2)].transform, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(o[0], -1.5 + 0.75 * t2, 1e-6);
    EXPECT_NEAR(o[1], -2.5 / 3.0, 1e-6);
    EXPECT_NEAR(o[2], 1.25, 1e-6);
    // The text's up direction points to the back, its depth upwards.
    const gui::W3dPoint up = gui::w3d_apply(m.texts[static_cast<std::size_t>(t2)].transform, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(up[2] - o[2], -0.12, 1e-6);
  }
  // The pattern title reads along +z at (-0.7 W, -H/3, 0).
  const gui::W3dMatrix& pt = m.texts.back().transform;
  const gui::W3dPoint o = gui::w3d_apply(pt, {0.0f, 0.0f, 0.0f}), along = gui::w3d_apply(pt, {1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(o[0], -2.1, 1e-6);
  EXPECT_NEAR(along[2] - o[2], 0.08, 1e-6);
  EXPECT_NEAR(along[0] - o[0], 0.0, 1e-6);
}

TEST(Model3DBuild, RodsAlongTheAxesWithTheirProfile) {
  make_grid(10, 4);
  crv::model_scale = {1.0f, 1.0f, 1.0f};
  crv::Build_Model3D();
  const gui::W3dModel& m = crv::model_store;
  ASSERT_EQ(m.solids.size(), 2u);
  const double h = 2.5, w = 3.0, d = 2.0;
  for (const gui::W3dSolid& s : m.solids) {
    EXPECT_EQ(s.segments, 8);
    EXPECT_EQ(s.material, 6);
    ASSERT_EQ(s.profile.size(), 20u);
    for (std::size_t p = 1; p < 20; ++p) EXPECT_LE(s.profile[p - 1][1], s.profile[p][1]);
    EXPECT_EQ(s.profile.front()[0], 0.0f);
    EXPECT_EQ(s.profile.back()[0], 0.0f);
    EXPECT_FLOAT_EQ(s.profile[9][1], -0.0025f);
    EXPECT_FLOAT_EQ(s.profile[10][1], 0.0025f);
  }
  // The profile's axis points: the abscissa rod from (-W/2, -H/3, 0.55 D)
  // to (W/2, ...), the pattern rod from (-0.55 W, -H/3, -D/2) to (.., D/2).
  auto ends = [](const gui::W3dSolid& s) {
    return std::pair{gui::w3d_apply(s.transform, {0.0f, s.profile.front()[1], 0.0f}),
                     gui::w3d_apply(s.transform, {0.0f, s.profile.back()[1], 0.0f})};
  };
  auto [a0, a1] = ends(m.solids[0]);
  EXPECT_NEAR(std::min(a0[0], a1[0]), -w / 2, 1e-6);
  EXPECT_NEAR(std::max(a0[0], a1[0]), w / 2, 1e-6);
  EXPECT_NEAR(a0[1], -h / 3, 1e-6);
  EXPECT_NEAR(a0[2], 0.55 * d, 1e-6);
  auto [b0, b1] = ends(m.solids[1]);
  EXPECT_NEAR(b0[0], -0.55 * w, 1e-6);
  EXPECT_NEAR(b0[1], -h / 3, 1e-6);
  EXPECT_NEAR(std::min(b0[2], b1[2]), -d / 2, 1e-6);
  EXPECT_NEAR(std::max(b0[2], b1[2]), d / 2, 1e-6);
  // Eight segments of 19 bands; every ring point at radius 0.025 or less.
  const auto quads = gui::w3d_solid_quads(m.solids[1]);
  EXPECT_EQ(quads.size(), 8u * 19u);
  for (const auto& q : quads)
    for (const auto& p : q) EXPECT_LE(std::hypot(p[0] + 0.55 * w, p[1] + h / 3), 0.025 + 1e-6);
}

TEST(Model3DBuild, GridOfOneIntensityLiesFlatOnTheBase) {
  make_grid(12, 5);
  surface_grid.z.fill(7.5f);
  expect_vertices_match_oracle(1.0f, 1.0f, 1.0f);
  for (int k = 1; k <= 60; ++k) EXPECT_FLOAT_EQ(crv::model_y(k), -2.5f / 3.0f);
}

TEST(Model3DBuild, ObserverAndLightOnTheirSpheres) {
  crv::reset_model3d_view();
  EXPECT_EQ(crv::render_mode, 4);
  EXPECT_NEAR(crv::light_point[0], 0.0, 1e-6);
  EXPECT_NEAR(crv::light_point[1], 12.0 * std::sqrt(0.5), 1e-5);
  EXPECT_NEAR(crv::light_point[2], 12.0 * std::sqrt(0.5), 1e-5);
  const double e = 22.5 * M_PI / 180.0, r = -45.0 * M_PI / 180.0;
  EXPECT_NEAR(crv::observer_point[0], 20.0 * std::cos(e) * std::sin(r), 1e-4);
  EXPECT_NEAR(crv::observer_point[1], 20.0 * std::sin(e), 1e-4);
  EXPECT_NEAR(crv::observer_point[2], 20.0 * std::cos(e) * std::cos(r), 1e-4);
}

TEST(Model3DFilter, TwoUsesAreFourInterleavedScipyPasses) {
  make_grid(23, 8);
  std::ostringstream in;
  in.precision(9);
  in << "filter 23 8 2\n";
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 23; ++i) in << surface_grid.z(i, j) << '\n';
  const std::vector<double> want = oracle(in.str());
  crv::LowPass_Filter_Grid();
  crv::LowPass_Filter_Grid();
  ASSERT_EQ(want.size(), 23u * 8u);
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 23; ++i)
      EXPECT_NEAR(surface_grid.z(i, j), want[static_cast<std::size_t>((j - 1) * 23 + i - 1)], 2e-4 * 120.0)
          << i << ' ' << j;
}

}  // namespace
