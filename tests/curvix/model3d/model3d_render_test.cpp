// The 3-D model drawn off-screen: the grid's corners in wireframe land on
// the pixels of the OpenGL projection computed by numpy
// (tests/curvix/model3d/oracles), lit methods shade the material colour,
// and a new material colour changes the picture once the model is built
// again. Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model3d.h"
#include "curvix/modes.h"
#include "curvix/profile_records.h"
#include "curvix/surface_grid.h"
#include "platform/gui/gl.h"
#include "platform/gui/gl_model.h"
#include "tests/support/gui_driver.h"
#include "tests/curvix/model3d/model3d_grid.h"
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
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/model3d/oracles/model3d.py", {}, in.str());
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

}  // namespace
