// The frame viewer's tests: the layer started offscreen with Curvix's root
// window (as in the plot tests), the viewer's record reset, its boxes
// caught instead of shown, the numor fixtures of data/ and their expected
// values (.npy files written by make_numors.py with numpy).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "curvix/model/state/plot_limits.h"
#include "platform/gui/graphics.h"
#include "library/raw_data/numor_data.h"
#include "library/sxtal/sxtal_angles.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace curvix_viewer_test {

inline std::string fixture_dir(const std::string& sub) {
  return klvr_test::source_path("tests/curvix/screens/detector2d/data/" + sub).string() + "/";
}

// A .npy array of float64 or int64 (little-endian, C order), as doubles.
inline std::vector<double> load_npy(const std::string& name) {
  const std::string b = klvr_test::read_file(klvr_test::source_path("tests/curvix/screens/detector2d/data/" + name));
  EXPECT_GT(b.size(), 10u) << name;
  if (b.size() <= 10) return {};
  const std::size_t header = static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8);
  const std::string dict = b.substr(10, header);
  const bool ints = dict.find("<i8") != std::string::npos;
  std::vector<double> v;
  for (std::size_t at = 10 + header; at + 8 <= b.size(); at += 8) {
    if (ints) {
      std::int64_t x;
      std::memcpy(&x, b.data() + at, 8);
      v.push_back(static_cast<double>(x));
    } else {
      double x;
      std::memcpy(&x, b.data() + at, 8);
      v.push_back(x);
    }
  }
  return v;
}

// The cell (i, j, k) of the largest value of the viewer's grid (the first
// one met with h fastest).
inline std::array<int, 3> strongest_cell(crv::Frame_Viewer& v) {
  const auto& g = v.grid_divisions;
  std::array<int, 3> best{1, 1, 1};
  for (int k = 1; k <= g[2]; ++k)
    for (int j = 1; j <= g[1]; ++j)
      for (int i = 1; i <= g[0]; ++i)
        if (crv::grid_at(v, i, j, k) > crv::grid_at(v, best[0], best[1], best[2])) best = {i, j, k};
  return best;
}

// The index of the grid coordinate nearest x.
inline int nearest_coordinate(const rt::Array1<float>& a, float x) {
  int best = 1;
  for (int i = 1; i <= a.size(); ++i)
    if (std::abs(a(i) - x) < std::abs(a(best) - x)) best = i;
  return best;
}

// h, k, l of the map's pixels (i, j) of frame f of the numor shown, by the
// pixel geometry written out in numpy: the map's first index i along the
// detector's vertical axis (its second, N2 pixels), the second index j
// along its horizontal axis (its first, N1), the detector counting its
// pixels from 0; the detector, the wavelength, the UB and the scan angles
// as the viewer holds them.
inline std::vector<std::array<double, 3>> numpy_pixel_hkl(const std::vector<std::array<int, 2>>& pixels, int f) {
  namespace sa = klvr_sxtal_angles;
  const klvr_numor_data::Numor_Sxtal_Type* r = crv::shown_record();
  EXPECT_NE(r, nullptr);
  if (r == nullptr) return {};
  const sa::Detector_Geometry& g = sa::detector_geometry;
  const auto& o = klvr_numor_data::current_orientation;
  std::string in;
  char b[64];
  const auto put = [&](double x) {
    std::snprintf(b, sizeof b, "%.9g ", x);
    in += b;
  };
  for (double x : {static_cast<double>(o.wavelength), static_cast<double>(g.distance), static_cast<double>(g.h_size),
                   static_cast<double>(g.v_size), static_cast<double>(g.nh), static_cast<double>(g.nv),
                   static_cast<double>(g.type), static_cast<double>(r->angles[3]),
                   static_cast<double>(r->frame_values(5, f)), static_cast<double>(r->angles[1]),
                   static_cast<double>(r->angles[0])})
    put(x);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) put(o.ub(i, j));
  for (const auto& p : pixels) put(p[0]), put(p[1]);
  const klvr_test::ProcessResult res = klvr_test::run_python_code(R"(import math, sys
import numpy as np
v = [float(x) for x in sys.stdin.read().split()]
lam, D, p1, p2, N1, N2, kind, gamma, omega, chi, phi = v[:11]
ub = np.array(v[11:20]).reshape(3, 3)
c1, c2 = (N1 - 1) / 2.0, (N2 - 1) / 2.0
def rz(x, a):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    return np.array([c * x[0] - s * x[1], s * x[0] + c * x[1], x[2]])
for k in range(20, len(v), 2):
    row, col = v[k] - 1, v[k + 1] - 1
    h = (c1 - col) * p1
    if kind == 2:
        R, u = D, (row - c2) * p2
        g, n = gamma + math.degrees(math.atan2(h, R)), math.degrees(math.atan2(u, math.hypot(h, R)))
    elif kind == 3:
        R, u = D, (c2 - row) * p2
        g, n = gamma + h / R * 57.29577951, math.degrees(math.atan2(u, R))
    else:
        a = (c2 - row) * p2 / D
        R, u = D * math.cos(a), D * math.sin(a)
        g, n = gamma + math.degrees(math.atan2(h, R)), math.degrees(math.atan2(u, math.hypot(h, R)))
    g, n = math.radians(g), math.radians(n)
    q = rz(np.array([math.sin(g) * math.cos(n), math.cos(g) * math.cos(n) - 1.0, math.sin(n)]) / lam, omega)
    cc, sc = math.cos(math.radians(chi)), math.sin(math.radians(chi))
    q = rz(np.array([cc * q[0] - sc * q[2], q[1], sc * q[0] + cc * q[2]]), phi)
    print(' '.join('%.9f' % x for x in np.linalg.solve(ub, q)))
)",
                                                                    {}, in);
  EXPECT_EQ(res.status, 0) << res.err;
  std::vector<std::array<double, 3>> hkl;
  std::istringstream lines(res.out);
  for (std::array<double, 3> h{}; lines >> h[0] >> h[1] >> h[2];) hkl.push_back(h);
  EXPECT_EQ(hkl.size(), pixels.size());
  return hkl;
}

class ViewerSession : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    crv::frame_viewer = crv::Frame_Viewer{};
    boxes.clear();
    crv::viewer_info_box = [this](std::string_view t) { boxes.push_back("info: " + std::string(t)); };
    crv::viewer_error_box = [this](std::string_view t) { boxes.push_back("error: " + std::string(t)); };
    klvr_numor_data::init_err_numor_data();
  }
  void TearDown() override {
    crv::viewer_info_box = nullptr;
    crv::viewer_error_box = nullptr;
    crv::frame_viewer = crv::Frame_Viewer{};
    PlotSession::TearDown();
  }
  // Instrument entry chosen, the data directory listed, a range read.
  bool read_from(int entry, const std::string& sub, int first, int last) {
    crv::choose_instrument(entry);
    klvr_numor_data::set_instrument_folders(std::string_view(fixture_dir(sub)));
    EXPECT_FALSE(klvr_numor_data::err_numor_data) << klvr_numor_data::err_numor_data_mess;
    crv::Detector2D_ListNumors_in(klvr_numor_data::instrument_folder);
    return crv::read_numor_range(first, last);
  }
  std::vector<std::string> boxes;
};

// The viewer opened as the user opens it, and closed after the test.
class OpenViewer : public ViewerSession {
 protected:
  void SetUp() override {
    ViewerSession::SetUp();
    crv::Detector2D_Open();
  }
  void TearDown() override {
    gui::Message m;
    m.type = gui::msg_close_request;
    m.window = crv::frame_viewer.win_2d;
    crv::Detector2D_Handle(m);
    ViewerSession::TearDown();
  }
};

// The pane's pixel of data point (x, y) of the image last drawn (slot 1:
// of the omega scan).
inline void image_pixel_of(float x, float y, int& px, int& py, int slot = 0) {
  const crv::Plot_Layout_Slot& s = crv::frame_viewer.plot_layout[static_cast<std::size_t>(slot)];
  gui::gr_select(crv::frame_viewer.pane_draw);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, crv::unit_width, crv::unit_height);
  gui::pg_area(s.area[0] * crv::unit_width, s.area[2] * crv::unit_height, s.area[1] * crv::unit_width,
               s.area[3] * crv::unit_height);
  gui::pg_units(s.plot[0], s.plot[2], s.plot[1], s.plot[3]);
  float gx, gy;
  gui::data_to_gr(x, y, gx, gy);
  gui::gr_to_pixel(gx, gy, px, py);
}

}  // namespace curvix_viewer_test
