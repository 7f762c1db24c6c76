// The frame viewer's OpenGL surface of a zone of the map, rendered on the
// X server: a zone too narrow gives the box and no facets, 4 x 4 pixels
// are drawn in blue, the camera's distance follows the map's largest value
// and the wheel clamps it from its first use, a drag turns the view as
// numpy's rotation about y, a zone in r.l.u. of a grid draws its mesh, and
// closing the window ends the surface's loop.
// ctest-labels: gl
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {


class FrameSurface : public curvix_viewer_test::OpenViewer {
 protected:
  void open_on(float x1, float x2, float y1, float y2) {
    crv::Frame_Viewer& v = crv::frame_viewer;
    v.zoom_window = {x1, x2, y1, y2};
    v.win_gl = gui::child_open("3D Plot", 280, 220);
    gui::pump_display(true);
  }
  static int pane() { return gui::window_drawing_area(crv::frame_viewer.win_gl); }
  static void post(int type, int button, float gx = 0.0f, float gy = 0.0f) {
    gui::Message m;
    m.type = type;
    m.window = crv::frame_viewer.win_gl;
    m.value1 = button;
    m.gx = gx;
    m.gy = gy;
    gui::post_message(m);
  }
  static void post_close() {
    gui::Message m;
    m.type = gui::msg_close_request;
    m.window = crv::frame_viewer.win_gl;
    gui::post_message(m);
  }
  static int blue_pixels(const gui::Image& img) {
    int n = 0;
    for (std::uint32_t p : img.pixels) n += (p & 0xffffffu) == 0x0000ffu;
    return n;
  }
};

TEST_F(FrameSurface, NarrowZoneGivesTheBoxAndNoFacets) {
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::Detector2D_Navigate(2023);
  open_on(5.0f, 7.0f, 1.0f, 32.0f);  // 3 x 32 pixels
  EXPECT_FALSE(crv::build_surface());
  EXPECT_EQ(crv::frame_viewer.surface.n_facets, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "info: You need to increase the zone to PLOT");
}

TEST_F(FrameSurface, SmallestZoneDrawnInBlueAndTheLoopEndsOnClose) {
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::Detector2D_Navigate(2023);
  crv::Frame_Viewer& v = crv::frame_viewer;
  open_on(5.0f, 8.0f, 5.0f, 8.0f);
  post_close();
  crv::show_surface();
  EXPECT_EQ(v.win_gl, -1);
  EXPECT_EQ(v.surface.n_facets, 9);
  EXPECT_EQ(v.surface.x.size(), 16u);
  EXPECT_GT(blue_pixels(crv::surface_image), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameSurface, DistanceFollowsTheLargestValueAndTheWheelClamps) {
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::Detector2D_Navigate(2023);
  crv::Frame_Viewer& v = crv::frame_viewer;
  open_on(1.0f, 32.0f, 1.0f, 32.0f);
  ASSERT_TRUE(crv::build_surface());
  float top = 0.0f;
  for (int j = 1; j <= 32; ++j)
    for (int i = 1; i <= 32; ++i) top = std::max(top, v.frame_image(i, j));
  const float linear = v.surface.view_distance;
  EXPECT_FLOAT_EQ(linear, 3.0f * top);
  EXPECT_GT(linear, 500.0f);
  v.intensity_scale = 1;
  crv::plot_frame_map();
  ASSERT_TRUE(crv::build_surface());
  EXPECT_FLOAT_EQ(v.surface.view_distance, 3.0f * std::log(top));
  v.intensity_scale = 0;
  crv::plot_frame_map();
  post(gui::msg_mouse_down, 5);  // farther: clamped to 500 at once
  post(gui::msg_mouse_down, 4);
  post_close();
  crv::show_surface();
  EXPECT_FLOAT_EQ(v.surface.view_distance, 495.0f);
}

TEST_F(FrameSurface, DragsTurnTheViewAboutY) {
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::Detector2D_Navigate(2023);
  crv::Frame_Viewer& v = crv::frame_viewer;
  open_on(1.0f, 32.0f, 1.0f, 32.0f);
  const float w = static_cast<float>(gui::window_width(pane()));
  // Half the width to the right: numpy's rotation by -90 degrees about y.
  post(gui::msg_mouse_down, 1, 0.0f, 10.0f);
  post(gui::msg_mouse_move, 0, 0.5f * w, 10.0f);
  post(gui::msg_mouse_up, 1, 0.5f * w, 10.0f);
  post_close();
  crv::show_surface();
  const std::array<float, 16> quarter{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(v.surface.rotation_matrix[k], quarter[k], 0.02f) << k;
  // The full width: -180 degrees.
  open_on(1.0f, 32.0f, 1.0f, 32.0f);
  post(gui::msg_mouse_down, 1, 0.0f, 10.0f);
  post(gui::msg_mouse_move, 0, w, 10.0f);
  post_close();
  crv::show_surface();
  const std::array<float, 16> half{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(v.surface.rotation_matrix[k], half[k], 1e-4f) << k;
}

// The zone 5 .. 15 x 5 .. 14 turned by drags along x (about y) and along
// y (about x): the surface turns about its own centre and stays in the
// middle of the window whatever the angle.
TEST_F(FrameSurface, ATurnedSurfaceStaysInView) {
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::Detector2D_Navigate(2023);
  struct Turn {
    float dx_degrees, dy_degrees;
  };
  for (const Turn t : {Turn{0, 0}, Turn{8, 0}, Turn{20, 0}, Turn{45, 0}, Turn{0, 20}, Turn{0, -60}, Turn{30, 30},
                       Turn{120, 0}}) {
    SCOPED_TRACE(std::to_string(t.dx_degrees) + " by " + std::to_string(t.dy_degrees) + " degrees");
    open_on(5.0f, 15.0f, 5.0f, 14.0f);
    const float w = static_cast<float>(gui::window_width(pane()));
    post(gui::msg_mouse_down, 1, 100.0f, 100.0f);
    post(gui::msg_mouse_move, 0, 100.0f - t.dx_degrees * w / 180.0f, 100.0f + t.dy_degrees * w / 180.0f);
    post(gui::msg_mouse_up, 1, 100.0f - t.dx_degrees * w / 180.0f, 100.0f + t.dy_degrees * w / 180.0f);
    post_close();
    crv::show_surface();
    const gui::Image& img = crv::surface_image;
    ASSERT_GT(img.width, 0);
    long n = 0, sx = 0, sy = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if ((img.at(x, y) & 0xffffffu) == 0x0000ffu) ++n, sx += x, sy += y;
    ASSERT_GT(n, 0) << "the surface in view";
    EXPECT_NEAR(static_cast<double>(sx) / n, 0.5 * img.width, 0.25 * img.width);
    EXPECT_NEAR(static_cast<double>(sy) / n, 0.5 * img.height, 0.25 * img.height);
  }
}

TEST_F(FrameSurface, ZoneInReciprocalUnitsDrawsItsMesh) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  const int n = 60;
  v.grid_divisions = {n, n, 3};
  v.hkl_grid.assign(static_cast<std::size_t>(n * n * 3), 0.0f);
  v.grid_h = rt::Array1<float>(n);
  v.grid_k = rt::Array1<float>(n);
  v.grid_l = rt::Array1<float>(3);
  for (int i = 1; i <= n; ++i) v.grid_h(i) = v.grid_k(i) = -3.0f + 0.1f * static_cast<float>(i - 1);
  for (int l = 1; l <= 3; ++l) v.grid_l(l) = static_cast<float>(l);
  for (int k = 1; k <= n; ++k)
    for (int h = 1; h <= n; ++h)
      crv::grid_at(v, h, k, 1) = 100.0f * std::exp(-(v.grid_h(h) * v.grid_h(h) + v.grid_k(k) * v.grid_k(k)));
  v.rlu_axes = true;
  v.current_frame = 1;
  crv::plot_frame_map();
  open_on(-0.5f, 0.5f, -0.5f, 0.5f);
  post_close();
  crv::show_surface();
  EXPECT_TRUE(boxes.empty());
  EXPECT_GE(v.surface.n_facets, 81);
  EXPECT_NEAR(v.surface.x.front(), -0.5f, 0.1f);
  EXPECT_GT(blue_pixels(crv::surface_image), 0);
}

}  // namespace
