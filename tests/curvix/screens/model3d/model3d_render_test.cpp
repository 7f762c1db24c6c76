// The 3-D model drawn off-screen: the grid's corners in wireframe land on
// the pixels of the OpenGL projection computed by numpy
// (tests/curvix/screens/model3d/oracles), lit methods shade the material colour,
// and a new material colour changes the picture once the model is built
// again. The projection through the feedback buffer: the facets on the
// pixels numpy computes, the farthest first; cut by the window's edges as
// numpy cuts them. Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/model3d/model3d.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/plot/surface_grid.h"
#include "platform/gui/gl.h"
#include "platform/gui/gl_model.h"
#include "tests/support/gui_driver.h"
#include "tests/curvix/model/model3d/model3d_grid.h"
#include "tests/support/oracle.h"

namespace {

using crv::surface_grid;

constexpr std::uint32_t grey = 0xc0c0c0;

void make_grid(int nx, int np) {
  model3d_test::make_grid(nx, np);
  crv::nperfiles = np;
}

gui::Image draw() {
  EXPECT_TRUE(gui::gl_offscreen_begin(crv::model_width, crv::model_height)) << "no OpenGL: run under xvfb-run";
  crv::Draw_Model3D();
  gui::Image img = gui::gl_offscreen_grab();
  gui::gl_offscreen_end();
  return img;
}

bool dark(std::uint32_t p) { return (p >> 16 & 255u) < 64 && (p >> 8 & 255u) < 64 && (p & 255u) < 64; }

class Model3DRender : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    make_grid(30, 6);
    crv::reset_model3d_view();
    crv::material_colour = 160 + 256 * 50 + 65536 * 192;
    crv::edge_colour = 0;
    crv::Build_Model3D();
  }
};

TEST_F(Model3DRender, WireframeCornersOnTheProjectedPixels) {
  // The surface alone, so that no rod or text covers a corner.
  crv::model_store.solids.clear();
  crv::model_store.texts.clear();
  crv::render_mode = crv::render_wireframe;
  const gui::Image img = draw();
  ASSERT_EQ(img.width, 800);
  ASSERT_EQ(img.height, 600);
  const gui::W3dView v;
  const int nx = surface_grid.nx, nv = nx * surface_grid.ny;
  const int corners[] = {1, nx, nv - nx + 1, nv};
  std::ostringstream in;
  in.precision(9);
  in << "project 800 600 " << v.fovy << ' ' << v.znear << ' ' << v.zfar << ' ' << crv::observer_point[0] << ' '
     << crv::observer_point[1] << ' ' << crv::observer_point[2] << '\n';
  for (int k : corners) in << crv::model_x(k) << ' ' << crv::model_y(k) << ' ' << crv::model_z(k) << '\n';
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/model/model3d/oracles/model3d.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (int c = 0; c < 4; ++c) {
    double col = 0.0, row = 0.0;
    ASSERT_TRUE(out >> col >> row);
    const int x = static_cast<int>(std::floor(col)), y = static_cast<int>(std::floor(row));
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dark(img.at(x + dx, y + dy))) found = true;
    EXPECT_TRUE(found) << "corner " << c << " at " << col << ", " << row;
  }
  // Away from the surface only the background.
  EXPECT_EQ(img.at(5, 5), grey);
  EXPECT_EQ(img.at(795, 595), grey);
}

TEST_F(Model3DRender, LitMethodsShadeTheMaterialAndANewColourRebuilds) {
  for (int mode : {crv::render_solid, crv::render_flat, crv::render_gouraud, crv::render_phong}) {
    crv::render_mode = mode;
    const gui::Image img = draw();
    // The origin, at the centre of the picture, lies on the surface.
    const std::uint32_t p = img.at(400, 300);
    const int r = int(p >> 16 & 255u), g = int(p >> 8 & 255u), b = int(p & 255u);
    EXPECT_NE(p, grey) << mode;
    EXPECT_GT(r + g + b, 40) << mode;
    EXPECT_GT(b, g) << mode;
    EXPECT_GT(r, g) << mode;
    int coloured = 0;
    for (std::uint32_t q : img.pixels) coloured += q != grey && !dark(q);
    EXPECT_GT(coloured, 10000) << mode;
  }
  crv::render_mode = crv::render_gouraud;
  crv::material_colour = 256 * 200;
  crv::Build_Model3D();
  const std::uint32_t p = draw().at(400, 300);
  const int r = int(p >> 16 & 255u), g = int(p >> 8 & 255u), b = int(p & 255u);
  EXPECT_GT(g, r);
  EXPECT_GT(g, b);
}

TEST_F(Model3DRender, RodsAndLabelsAreDrawnInBlack) {
  crv::render_mode = crv::render_gouraud;
  const gui::Image with = draw();
  crv::model_store.solids.clear();
  crv::model_store.texts.clear();
  const gui::Image without = draw();
  int black_with = 0, black_without = 0;
  for (std::size_t i = 0; i < with.pixels.size(); ++i) {
    black_with += dark(with.pixels[i]);
    black_without += dark(without.pixels[i]);
  }
  EXPECT_GT(black_with, black_without + 500);
}

// The model's facets projected as the picture shows them, the surface alone
// in its unlit colour.
std::vector<gui::W3dProjected> project_surface() {
  crv::model_store.solids.clear();
  crv::model_store.texts.clear();
  crv::render_mode = crv::render_solid;
  EXPECT_TRUE(gui::gl_offscreen_begin(crv::model_width, crv::model_height)) << "no OpenGL: run under xvfb-run";
  const gui::Image before = gui::gl_offscreen_grab();
  std::vector<gui::W3dProjected> faces = crv::Project_Model3D();
  EXPECT_TRUE(gui::gl_offscreen_grab().pixels == before.pixels);  // nothing drawn
  gui::gl_offscreen_end();
  return faces;
}

// The numpy oracle on the model's vertices with the current observer.
std::vector<std::string> oracle(const std::string& command, const std::string& extra = "") {
  const gui::W3dView v;
  const int nv = surface_grid.nx * surface_grid.ny;
  std::ostringstream in;
  in.precision(9);
  in << command << " 800 600 " << v.fovy << ' ' << v.znear << ' ' << v.zfar << ' ' << crv::observer_point[0] << ' '
     << crv::observer_point[1] << ' ' << crv::observer_point[2] << extra << '\n';
  for (int k = 1; k <= nv; ++k) in << crv::model_x(k) << ' ' << crv::model_y(k) << ' ' << crv::model_z(k) << '\n';
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/model/model3d/oracles/model3d.py", {}, in.str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> out;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) out.push_back(l);
  return out;
}

TEST_F(Model3DRender, FeedbackGivesTheFacetsTheFarthestFirst) {
  make_grid(10, 4);
  crv::Build_Model3D();
  const std::vector<gui::W3dProjected> faces = project_surface();
  // Every facet lies inside the view: 27 quadrilaterals (each cut into
  // triangles by the driver, joined again) in the material's colour.
  ASSERT_EQ(faces.size(), 27u);
  const std::vector<std::string> pts = oracle("depth");
  ASSERT_EQ(pts.size(), 40u);
  std::vector<std::array<double, 3>> px;
  for (const std::string& l : pts) {
    std::array<double, 3> p{};
    ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]), 3);
    px.push_back(p);
  }
  std::vector<int> seen(27, 0);
  double last = 2.0;
  for (const gui::W3dProjected& f : faces) {
    EXPECT_EQ(f.colour, 0xa032c0u);
    ASSERT_EQ(f.corners.size(), 4u);
    int found = -1;
    for (int j = 0; j < 3 && found < 0; ++j)
      for (int i = 0; i < 9 && found < 0; ++i) {
        const int k = j * 10 + i;
        bool all = true;
        for (int q : {k, k + 1, k + 11, k + 10})
          all = all && std::any_of(f.corners.begin(), f.corners.end(), [&](const auto& c) {
                  return std::fabs(c[0] - px[q][0]) < 0.02 && std::fabs(c[1] - px[q][1]) < 0.02;
                });
        if (all) found = k - j;
      }
    ASSERT_GE(found, 0) << f.corners[0][0] << ", " << f.corners[0][1];
    ++seen[found];
    const int j = found / 9, i = found % 9, k = j * 10 + i;
    const double depth = (px[k][2] + px[k + 1][2] + px[k + 11][2] + px[k + 10][2]) / 4.0;
    EXPECT_NEAR(f.depth, depth, 1e-5);
    EXPECT_LE(depth, last + 1e-6);  // the farthest first
    last = depth;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 27);
}

TEST_F(Model3DRender, FeedbackCutsTheFacetsAtTheWindowsEdges) {
  make_grid(10, 4);
  crv::observer_distance = 8.0f;
  crv::Observer_Position();
  crv::Build_Model3D();
  const std::vector<gui::W3dProjected> faces = project_surface();
  std::vector<int> got, want;
  for (const gui::W3dProjected& f : faces) {
    got.push_back(static_cast<int>(f.corners.size()));
    for (const auto& c : f.corners) {
      EXPECT_GE(c[0], -0.01);
      EXPECT_LE(c[0], 800.01);
      EXPECT_GE(c[1], -0.01);
      EXPECT_LE(c[1], 600.01);
    }
  }
  for (const std::string& l : oracle("clip", " 10 4"))
    if (const int n = std::stoi(l); n > 0) want.push_back(n);
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // Some are cut (five corners or more), some left out.
  EXPECT_LT(want.size(), 27u);
  EXPECT_GE(want.back(), 5);
}

TEST_F(Model3DRender, FeedbackOfTheWholeModel) {
  make_grid(10, 4);
  crv::Build_Model3D();
  crv::render_mode = crv::render_gouraud;
  ASSERT_TRUE(gui::gl_offscreen_begin(crv::model_width, crv::model_height));
  const std::vector<gui::W3dProjected> lit = crv::Project_Model3D();
  crv::render_mode = crv::render_wireframe;
  const std::vector<gui::W3dProjected> wire = crv::Project_Model3D();
  gui::gl_offscreen_end();
  // Lit: the surface shaded in the material's hue, the rods and labels in
  // black; in wireframe the facets' edges in the edge colour, the rods and
  // labels still solid.
  int surface = 0, black = 0, edges = 0;
  for (const gui::W3dProjected& f : lit) {
    const int r = int(f.colour >> 16), g = int(f.colour >> 8 & 255u), b = int(f.colour & 255u);
    if (f.colour == 0) ++black;
    else if (r > g && b > g) ++surface;
    EXPECT_GE(f.corners.size(), 3u);
  }
  EXPECT_EQ(surface, 27);
  EXPECT_GT(black, 100);
  for (const gui::W3dProjected& f : wire) edges += f.corners.size() == 2;
  // Each of the 27 facets' four edges (those shared come twice).
  EXPECT_EQ(edges, 27 * 4);
  for (std::size_t i = 1; i < lit.size(); ++i) EXPECT_GE(lit[i - 1].depth, lit[i].depth);
}

}  // namespace
