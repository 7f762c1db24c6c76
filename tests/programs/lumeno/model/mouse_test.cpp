// The mouse without a window: drags that turn the points against scipy's
// rotations, the zoom steps, what each key state turns, the observed
// reflections switched off, the pick and hover of plane nodes within 5
// units, and the turn of the profile surface.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_mouse.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;
namespace mo = lumn_mouse;
using lp::Vec3f;
using lp::Vec3i;

struct LumnMouse : ::testing::Test {
  void SetUp() override {
    lumn_init::init_global_parameters();
    lp::space_mode = true;
    lp::show_reflections = true;
    const std::vector<std::array<float, 5>> rows{{{0.3f, -0.2f, 0.5f, 10.0f, 2.0f},
                                                   {-0.7f, 0.1f, 0.25f, 20.0f, 1.5f},
                                                   {0.05f, 0.9f, -0.4f, 30.0f, 1.1f},
                                                   {0.0f, 0.0f, 1.0f, 40.0f, 1.0f}}};
    lp::points.resize(4, 5, 0.0f);
    lp::point_inside.resize(4, 1);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 5; ++j) lp::points(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    lp::n_points = 4;
    lp::n_cells = 2;
    klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 5, 6), Vec3f(90, 100, 90), lp::cells[0]);
    klvr_crystal_metrics::set_crystal_cell(Vec3f(7, 7, 9), Vec3f(90, 90, 120), lp::cells[1]);
    lumn_proc::recip_cell_3d();
    lp::view_scale = 200.0f;
  }
  // The point rows (x y z) and the drawn and reference axes of cell 1 as text.
  static std::string vectors() {
    std::ostringstream o;
    o.precision(9);
    for (int i = 1; i <= lp::n_points; ++i) o << lp::points(i, 1) << ' ' << lp::points(i, 2) << ' ' << lp::points(i, 3) << '\n';
    return o.str();
  }
  static std::vector<std::array<double, 3>> scipy(const std::string& axis, float degrees, const std::string& in) {
    const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_rotation.py", {axis, std::to_string(degrees)}, in);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::array<double, 3>> v;
    std::istringstream s(r.out);
    std::array<double, 3> a{};
    while (s >> a[0] >> a[1] >> a[2]) v.push_back(a);
    return v;
  }
  static void expect_points(const std::vector<std::array<double, 3>>& want, const char* what) {
    ASSERT_EQ(static_cast<int>(want.size()), lp::n_points);
    for (int i = 1; i <= lp::n_points; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(lp::points(i, j), want[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], 1e-4)
            << what << " point " << i << " component " << j;
  }
  static Vec3f axis3d(int p, int j) {
    const auto& a = lp::cell_axes_3d[static_cast<std::size_t>(p - 1)];
    return Vec3f(a(1, j + 1), a(2, j + 1), a(3, j + 1));
  }
  static Vec3f axis_ref(int p, int j) {
    const auto& a = lp::cell_axes_ref[static_cast<std::size_t>(p - 1)];
    return Vec3f(a(1, j + 1), a(2, j + 1), a(3, j + 1));
  }
};

TEST_F(LumnMouse, DragsTurnAsScipyRotations) {
  lp::rotate_xy_mode = true;
  // 100 pixels to the right in a 600-pixel window: 30 degrees about y.
  std::string before = vectors();
  const Vec3f c1 = axis3d(1, 3);
  mo::start_drag(200, 300, 0.0f, 0.0f);
  mo::drag_3d(300, 300, 600, 400, 100.0f, 0.0f, mo::left_held);
  expect_points(scipy("y", 30.0f, before), "horizontal drag");
  std::ostringstream c;
  c << c1(1) << ' ' << c1(2) << ' ' << c1(3) << '\n';
  const auto want_c = scipy("y", 30.0f, c.str());
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(axis3d(1, 3)(i), want_c[0][static_cast<std::size_t>(i - 1)], 1e-5) << "c* of cell 1";
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(axis_ref(1, 3)(i), want_c[0][static_cast<std::size_t>(i - 1)], 1e-5) << "reference c*";
  // 60 pixels down in a 400-pixel window: 27 degrees about x only.
  before = vectors();
  mo::drag_3d(300, 360, 600, 400, 100.0f, -60.0f, mo::left_held);
  expect_points(scipy("x", 27.0f, before), "vertical drag");
  // About z in its mode: 50 pixels left, -15 degrees.
  lp::rotate_xy_mode = false;
  lp::rotate_z_mode = true;
  before = vectors();
  mo::drag_3d(250, 360, 600, 400, 50.0f, -60.0f, mo::left_held);
  expect_points(scipy("z", -15.0f, before), "turn about z");
}

TEST_F(LumnMouse, ZoomStepsAndTranslation) {
  lp::zoom_mode = true;
  const float x1 = lp::points(1, 1), v1 = lp::points(1, 4), a1 = lp::cell_axes_3d[0](1, 2), r1 = lp::cell_axes_ref[0](1, 2);
  mo::start_drag(10, 10, 0.0f, 0.0f);
  // Ten moves down, of any length: 0.9 each.
  for (int k = 1; k <= 10; ++k) mo::drag_3d(10, 10 + k * k, 600, 400, 0.0f, 0.0f, mo::left_held);
  const float f = std::pow(0.9f, 10.0f);
  EXPECT_NEAR(lp::points(1, 1), x1 * f, 1e-6f);
  EXPECT_NEAR(lp::points(1, 4), v1 * f, 1e-5f);
  EXPECT_NEAR(lp::cell_axes_3d[0](1, 2), a1 * f, 1e-6f);
  EXPECT_NEAR(lp::zoom_factor, f, 1e-6f);
  EXPECT_EQ(lp::cell_axes_ref[0](1, 2), r1) << "the reference axes keep their size";
  // A move up enlarges by 1.1; one without vertical motion keeps the size.
  mo::drag_3d(10, 50, 600, 400, 0.0f, 0.0f, mo::left_held);
  mo::drag_3d(40, 50, 600, 400, 0.0f, 0.0f, mo::left_held);
  EXPECT_NEAR(lp::zoom_factor, f * 1.1f, 1e-6f);
  // Observed reflections off: no rotation and no zoom, the shift still.
  lp::show_reflections = false;
  const std::string before = vectors();
  mo::drag_3d(40, 90, 600, 400, 0.0f, 0.0f, mo::left_held);
  lp::zoom_mode = false;
  lp::rotate_xy_mode = true;
  mo::drag_3d(90, 140, 600, 400, 0.0f, 0.0f, mo::left_held);
  EXPECT_EQ(vectors(), before);
  EXPECT_NEAR(lp::zoom_factor, f * 1.1f, 1e-6f);
  lp::rotate_xy_mode = false;
  lp::translate_mode = true;
  mo::start_drag(0, 0, 10.0f, 20.0f);
  mo::drag_3d(5, 5, 600, 400, 30.0f, -20.0f, mo::left_held);
  EXPECT_FLOAT_EQ(lp::view_shift[0], 20.0f / 200.0f);
  EXPECT_FLOAT_EQ(lp::view_shift[1], -40.0f / 200.0f);
  // No mode at all: nothing moves.
  lp::translate_mode = false;
  lp::show_reflections = true;
  mo::drag_3d(50, 50, 600, 400, 0.0f, 0.0f, mo::left_held);
  EXPECT_EQ(vectors(), before);
  EXPECT_FLOAT_EQ(lp::view_shift[0], 0.1f);
  // Without a drag, a move does nothing.
  lp::translate_mode = true;
  lp::dragging = false;
  mo::drag_3d(500, 500, 600, 400, 300.0f, 300.0f, mo::left_held);
  EXPECT_FLOAT_EQ(lp::view_shift[0], 0.1f);
}

TEST_F(LumnMouse, WhatEachKeyStateTurns) {
  struct Case {
    int state;
    bool moves2;
    bool points, drawn, reference;
  };
  const Case cases[] = {
      {mo::left_held, true, true, true, true},
      {mo::left_held + mo::ctrl_held, true, false, true, false},
      {mo::left_held + mo::shift_held, true, true, false, true},
      {mo::right_held, true, false, false, false},
      {mo::middle_held, true, false, false, false},
      {mo::left_held + mo::ctrl_held + mo::shift_held, true, false, false, false},
      {mo::left_held, false, true, true, true},  // cell 2 stays fixed
  };
  for (const Case& k : cases) {
    SetUp();
    lp::cell_moves = {true, k.moves2, true};
    const float p = lp::points(1, 1), d = axis3d(1, 1)(1), r = axis_ref(1, 1)(1), d2 = axis3d(2, 1)(1);
    mo::rotate_view(2, 30.0f, k.state);
    EXPECT_EQ(lp::points(1, 1) != p, k.points) << "state " << k.state;
    EXPECT_EQ(axis3d(1, 1)(1) != d, k.drawn) << "state " << k.state;
    EXPECT_EQ(axis_ref(1, 1)(1) != r, k.reference) << "state " << k.state;
    EXPECT_EQ(axis3d(2, 1)(1) != d2, k.drawn && k.moves2) << "state " << k.state;
  }
  // A Ctrl-drag, then a plain one: points and cells turn together after,
  // keeping the new relative orientation.
  SetUp();
  mo::rotate_view(2, 40.0f, mo::left_held + mo::ctrl_held);
  auto dot = [](const Vec3f& a, float x, float y, float z) { return a(1) * x + a(2) * y + a(3) * z; };
  const float before = dot(axis3d(1, 1), lp::points(1, 1), lp::points(1, 2), lp::points(1, 3));
  mo::rotate_view(1, 25.0f, mo::left_held);
  EXPECT_NEAR(dot(axis3d(1, 1), lp::points(1, 1), lp::points(1, 2), lp::points(1, 3)), before, 1e-6f);
}

TEST_F(LumnMouse, PickHoverAndSurface) {
  lp::space_mode = false;
  lp::plane_mode = true;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 4, 4), Vec3f(90, 90, 90), lp::cells[0]);
  lp::n_cells = 1;
  klvr_crystallographic_symmetry::set_spacegroup("P 1", lp::spg);
  lp::view_direction = 3;
  lp::layer = {0, 0, 1, 0};
  lumn_proc::list_reflec_plane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1.0f);
  lp::view_scale = 180.0f;
  // Node 1 0 0 at (45, 0) user units: 5 units off picks it, 6 not.
  struct Case {
    float dx, dy;
    bool hit;
  };
  for (const Case& k : {Case{5.0f, 0.0f, true}, Case{-5.0f, 5.0f, true}, Case{6.0f, 0.0f, false}, Case{0.0f, -6.0f, false}}) {
    lp::picked_hkl = Vec3i(9, 9, 9);
    mo::pick_node(45.0f + k.dx, k.dy);
    EXPECT_EQ(lp::picked_hkl == Vec3i(1, 0, 1), k.hit) << k.dx << ", " << k.dy;
    if (!k.hit) {
      EXPECT_EQ(lp::picked_hkl, Vec3i(0, 0, 0));
    }
  }
  // Hover: the layer's indices of the node; nothing hit keeps them.
  EXPECT_TRUE(mo::hover_node(-45.0f, 43.0f));
  EXPECT_EQ(lp::hovered_hkl, Vec3i(-1, 1, 1));
  EXPECT_FALSE(mo::hover_node(-20.0f, 20.0f));
  EXPECT_EQ(lp::hovered_hkl, Vec3i(-1, 1, 1));
  // The surface: a purely vertical drag still lowers the azimuth by 2;
  // the elevation stays in 0..45; the azimuth stays within a turn.
  lp::last_pointer = {0.0f, 0.0f};
  mo::turn_surface(0.0f, 10.0f);
  EXPECT_FLOAT_EQ(lp::surface_azimuth, -2.0f);
  EXPECT_FLOAT_EQ(lp::surface_elevation, 24.5f);
  for (int k = 0; k < 20; ++k) mo::turn_surface(0.0f, 10.0f + static_cast<float>(k + 1));
  EXPECT_FLOAT_EQ(lp::surface_elevation, 45.0f);
  for (int k = 0; k < 40; ++k) mo::turn_surface(0.0f, -static_cast<float>(k));
  EXPECT_FLOAT_EQ(lp::surface_elevation, 0.0f);
  lp::surface_azimuth = 358.0f;
  mo::turn_surface(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(lp::surface_azimuth, 0.0f);
}

}  // namespace
