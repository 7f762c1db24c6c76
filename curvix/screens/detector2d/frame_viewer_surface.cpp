// crv_2d_detector: a zone of the map shown as a surface in the window
// win_gl: the map's pixels are the vertices of a mesh (blue four-sided
// facets) whose height is the intensity after the scale; a drag with the
// left button turns the view, the wheel moves the camera. The picture is
// rendered by OpenGL off-screen and copied into the window's drawing area.
// In reciprocal space the zone's limits are grid coordinates: the indices
// are found on the map's axes and the vertices stand at those coordinates.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "library/math/math_general.h"
#include "platform/gui/gl.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"

namespace crv {

namespace {

namespace mg = klvr_math_general;

constexpr std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// m = m R, R the rotation by a degrees about axis 0 (x) or 1 (y).
void rotate(std::array<float, 16>& m, double a, int axis) {
  const double r = a * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
  std::array<float, 16> t = identity;  // column by column
  if (axis == 1) {
    t[0] = c, t[2] = -s, t[8] = s, t[10] = c;
  } else {
    t[5] = c, t[6] = s, t[9] = -s, t[10] = c;
  }
  std::array<float, 16> p{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[static_cast<std::size_t>(k * 4 + row)] * t[static_cast<std::size_t>(col * 4 + k)];
      p[static_cast<std::size_t>(col * 4 + row)] = sum;
    }
  m = p;
}

int surface_pane() {
  const Frame_Viewer& v = frame_viewer;
  return v.win_gl > 0 ? gui::window_drawing_area(v.win_gl) : -1;
}

void back_to_pane() {
  if (frame_viewer.pane_draw > 0) gui::gr_select(frame_viewer.pane_draw);
}

}  // namespace

bool build_surface() {
  Frame_Viewer& v = frame_viewer;
  Surface_View& s = v.surface;
  const int pane = surface_pane();
  s.factor = 180.0f / static_cast<float>(std::max(pane > 0 ? gui::window_width(pane) : 1, 1));
  s.x.clear();
  s.y.clear();
  s.z.clear();
  s.n_facets = 0;
  const int npx = v.frame_image.rows(), npy = v.frame_image.cols();
  const auto& zw = v.zoom_window;
  int i1, i2, j1, j2;
  if (!v.rlu_axes || v.image_x.size() < 1 || v.image_y.size() < 1) {
    i1 = std::max(1, static_cast<int>(std::lround(zw[0])));
    j1 = std::max(1, static_cast<int>(std::lround(zw[2])));
    i2 = std::min(npx, static_cast<int>(std::lround(zw[1])));
    j2 = std::min(npy, static_cast<int>(std::lround(zw[3])));
  } else {
    i1 = mg::locate_rb(v.image_x.view(), zw[0]);
    i2 = std::min(npx, mg::locate_rb(v.image_x.view(), zw[1]));
    j1 = mg::locate_rb(v.image_y.view(), zw[2]);
    j2 = std::min(npy, mg::locate_rb(v.image_y.view(), zw[3]));
  }
  s.zone = {i1, i2, j1, j2};
  s.row_width = i2 - i1 + 1;
  for (int j = j1; j <= j2; ++j)
    for (int i = i1; i <= i2; ++i) {
      s.x.push_back(v.rlu_axes && i <= v.image_x.size() ? v.image_x(i) : static_cast<float>(i));
      s.y.push_back(v.rlu_axes && j <= v.image_y.size() ? v.image_y(j) : static_cast<float>(j));
      s.z.push_back(v.frame_image(i, j));
    }
  if (std::abs(i2 - i1) <= 2 || std::abs(j2 - j1) <= 2) {
    viewer_info("You need to increase the zone to PLOT");
    s.x.clear();
    s.y.clear();
    s.z.clear();
    back_to_pane();
    return false;
  }
  s.n_facets = (i2 - i1) * (j2 - j1);
  float top = -std::numeric_limits<float>::max();
  for (int j = 1; j <= npy; ++j)
    for (int i = 1; i <= npx; ++i) top = std::max(top, v.frame_image(i, j));
  s.view_distance = 3.0f * top;
  // The angle of view takes in the zone from the first distance, so a
  // zone small beside its heights still fills the window at first.
  const auto [xlo, xhi] = std::minmax_element(s.x.begin(), s.x.end());
  const auto [ylo, yhi] = std::minmax_element(s.y.begin(), s.y.end());
  const float span = std::max(*xhi - *xlo, *yhi - *ylo);
  const double d = std::max(std::fabs(static_cast<double>(s.view_distance)), 1e-3);
  s.view_angle = static_cast<float>(std::clamp(2.0 * std::atan(0.75 * span / d) * 180.0 / 3.14159265358979323846, 1.0, 90.0));
  s.base_matrix = identity;
  s.rotation_matrix = identity;
  s.dragging = false;
  return true;
}

void draw_surface() {
  Frame_Viewer& v = frame_viewer;
  Surface_View& s = v.surface;
  const int pane = surface_pane();
  if (pane <= 0 || s.n_facets < 1) return;
  const int w = std::max(gui::window_width(pane), 1), h = std::max(gui::window_height(pane), 1);
  if (!gui::gl_offscreen_begin(w, h)) return;
  glViewport(0, 0, w, h);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  const float d = s.view_distance;
  float extent = 1.0f;
  for (std::size_t k = 0; k < s.x.size(); ++k)
    extent = std::max({extent, std::fabs(s.x[k]), std::fabs(s.y[k]), std::fabs(s.z[k])});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(s.view_angle, static_cast<double>(w) / h, 0.01 * std::max(std::fabs(d), 1.0f), 4.0 * (std::fabs(d) + extent));
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(s.base_matrix.data());
  // The eye at distance d from the centre of the surface (the middle of
  // the zone, halfway up its heights) along the turned viewing direction
  // (the third column of the rotation), the turned y axis up: the surface
  // turns about its own centre and stays in view.
  const float* r = s.rotation_matrix.data();
  const float cx = 0.5f * (v.zoom_window[0] + v.zoom_window[1]), cy = 0.5f * (v.zoom_window[2] + v.zoom_window[3]);
  const auto [zlo, zhi] = std::minmax_element(s.z.begin(), s.z.end());
  const float cz = 0.5f * (*zlo + *zhi);
  gluLookAt(cx + d * r[8], cy + d * r[9], cz + d * r[10], cx, cy, cz, r[4], r[5], r[6]);
  glColor3f(0.0f, 0.0f, 1.0f);
  const int wr = s.row_width;
  const int rows = static_cast<int>(s.x.size()) / std::max(wr, 1);
  glBegin(GL_QUADS);
  for (int row = 0; row + 1 < rows; ++row)
    for (int col = 0; col + 1 < wr; ++col) {
      const int k = row * wr + col;
      for (int q : {k, k + 1, k + wr + 1, k + wr})
        glVertex3f(s.x[static_cast<std::size_t>(q)], s.y[static_cast<std::size_t>(q)], s.z[static_cast<std::size_t>(q)]);
    }
  glEnd();
  glFinish();
  surface_image = gui::gl_offscreen_grab();
  gui::gl_offscreen_end();
  ++s.frames_drawn;
  const int bitmap = gui::bitmap_from_image(surface_image);
  gui::gr_select(pane);
  gui::bitmap_put(bitmap, pane, 0, 0);
  gui::bitmap_destroy(bitmap);
}

void turn_surface(int32_t x, int32_t y) {
  Surface_View& s = frame_viewer.surface;
  rotate(s.rotation_matrix, static_cast<double>(s.drag_last[0] - x) * s.factor, 1);
  rotate(s.rotation_matrix, static_cast<double>(y - s.drag_last[1]) * s.factor, 0);
  s.drag_last = {x, y};
}

void show_surface() {
  Frame_Viewer& v = frame_viewer;
  if (v.win_gl <= 0) return;
  if (!build_surface()) return;
  Surface_View& s = v.surface;
  draw_surface();
  // The surface's own loop: everything else waits until its window closes.
  while (v.win_gl > 0) {
    if (!gui::window_visible(v.win_gl)) {
      gui::child_close(v.win_gl);
      v.win_gl = -1;
      break;
    }
    const gui::Message m = gui::wait_message();
    int32_t x = 0, y = 0;
    switch (m.type) {
      case gui::msg_mouse_down:
        if (m.value1 == 1) {
          x = static_cast<int32_t>(m.gx);
          y = static_cast<int32_t>(m.gy);
          s.dragging = true;
          s.drag_last = {x, y};
        } else if (m.value1 == 4 || m.value1 == 5) {
          s.view_distance = m.value1 == 4 ? std::max(s.view_distance - 5.0f, 10.0f)
                                          : std::min(s.view_distance + 5.0f, 500.0f);
          draw_surface();
        }
        break;
      case gui::msg_mouse_up:
        if (m.value1 == 1) s.dragging = false;
        break;
      case gui::msg_mouse_move:
        if (!s.dragging) break;
        x = static_cast<int32_t>(m.gx);
        y = static_cast<int32_t>(m.gy);
        turn_surface(x, y);
        draw_surface();
        break;
      case gui::msg_expose:
      case gui::msg_resize: draw_surface(); break;
      case gui::msg_close_request:
        if (m.window == v.win_gl) {
          gui::child_close(v.win_gl);
          v.win_gl = -1;
        }
        break;
      default: break;
    }
  }
  back_to_pane();
}

}  // namespace crv
