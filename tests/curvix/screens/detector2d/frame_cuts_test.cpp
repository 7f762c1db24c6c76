// The frame viewer's cross section, omega scan and reciprocal-space grid:
// the cut through the pixel values (its ends the corner pixels, its values
// those of scipy's RegularGridInterpolator), the omega scan with its
// scales, the binning of readings into cells centred on their coordinates,
// the means and the filling, the grid of a fixture numor (about as many
// cells as readings, the report lines), the grid of a numor simulated
// around the reflection (1 2 3) and the refusal of a zero step.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/units.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"
#include "tests/support/oracle.h"

namespace {

namespace nd = klvr_numor_data;
namespace sa = klvr_sxtal_angles;
using curvix_viewer_test::load_npy;
using curvix_viewer_test::ViewerSession;

class FrameCuts : public ViewerSession {
 protected:
  // A cut of 50 points from (x1, y1) to (x2, y2).
  static void line(float x1, float y1, float x2, float y2) {
    for (int k = 0; k < 50; ++k) {
      const float t = static_cast<float>(k) / 49.0f;
      crv::frame_viewer.cut_path[static_cast<std::size_t>(k)] = {x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
    }
  }
};

TEST_F(FrameCuts, DiagonalCutPassesThroughThePixelsAsScipyInterpolates) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::build_frame_image();
  line(1.0f, 1.0f, 32.0f, 32.0f);
  crv::Detector2D_ComputeCut();
  EXPECT_EQ(v.cut_profile[0], v.frame_image(1, 1));
  EXPECT_EQ(v.cut_profile[49], v.frame_image(32, 32));  // not f(31, 31)
  std::ostringstream in;
  for (int j = 1; j <= 32; ++j)
    for (int i = 1; i <= 32; ++i) in << v.frame_image(i, j) << (i == 32 ? "\n" : " ");
  const klvr_test::ProcessResult r = klvr_test::run_python_code(R"(
import sys, numpy as np
from scipy.interpolate import RegularGridInterpolator
f = np.loadtxt(sys.stdin).T          # f[i - 1, j - 1]
ax = np.arange(1, 33, dtype=float)
t = np.linspace(0.0, 1.0, 50)
pts = np.stack([1 + 31 * t, 1 + 31 * t], axis=1)
for x in RegularGridInterpolator((ax, ax), f)(pts): print(repr(float(x)))
)", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (int k = 0; k < 50; ++k) {
    double want = 0;
    out >> want;
    EXPECT_NEAR(v.cut_profile[static_cast<std::size_t>(k)], want, 1e-3 * (1 + std::abs(want))) << "point " << k + 1;
  }
}

TEST_F(FrameCuts, CutOverReciprocalAxesAndOutsideThem) {
  // A plane 10 h over grid axes from -0.6 by 0.05: x = -0.52 gives -5.2.
  crv::Frame_Viewer& v = crv::frame_viewer;
  crv::choose_instrument(3);
  v.image_x.resize(32);
  v.image_y.resize(32);
  for (int i = 1; i <= 32; ++i) v.image_x(i) = v.image_y(i) = -0.6f + 0.05f * static_cast<float>(i - 1);
  for (int j = 1; j <= 32; ++j)
    for (int i = 1; i <= 32; ++i) v.frame_image(i, j) = 10.0f * v.image_x(i);
  line(-0.52f, 0.1f, 2.0f, 0.1f);
  crv::Detector2D_ComputeCut();
  EXPECT_NEAR(v.cut_profile[0], -5.2f, 1e-4f);
  // Points beyond the last coordinate take the last pixel's value.
  EXPECT_NEAR(v.cut_profile[49], 10.0f * v.image_x(32), 1e-4f);
  // A cut along one row of a 1-wide axis reads that row.
  line(-0.7f, -0.7f, -0.7f, -0.7f);
  crv::Detector2D_ComputeCut();
  EXPECT_NEAR(v.cut_profile[10], v.frame_image(1, 1), 1e-5f);
}

TEST_F(FrameCuts, OmegaScanAndItsScales) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  v.view_mode = 1;
  const auto frames = load_npy("expected_001001_frames.npy");
  crv::Detector2D_ComputeCut();
  ASSERT_EQ(v.omega_profile.size(), 3);
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(v.omega_profile(f), frames[static_cast<std::size_t>(f - 1)]);
  v.intensity_scale = 2;
  crv::Detector2D_ComputeCut();
  EXPECT_FLOAT_EQ(v.omega_profile(2), std::sqrt(static_cast<float>(frames[1])));
  // A frame of total count 0 shows 0 under the logarithm.
  v.sxtal_numors(1).frame_values(3, 2) = 0.0f;
  v.intensity_scale = 1;
  crv::Detector2D_ComputeCut();
  EXPECT_EQ(v.omega_profile(2), 0.0f);
  EXPECT_FLOAT_EQ(v.omega_profile(1), std::log(static_cast<float>(frames[0])));
  // Other instruments keep the previous profiles.
  for (int entry : {2, 6}) {
    crv::choose_instrument(entry);
    v.sxtal_numors(1).frame_values(3, 1) = 1.0f;
    crv::Detector2D_ComputeCut();
    EXPECT_FLOAT_EQ(v.omega_profile(1), std::log(static_cast<float>(frames[0]))) << entry;
  }
}

TEST_F(FrameCuts, BinningCentresCellsOnTheirCoordinates) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  std::vector<float> hits;
  crv::hkl_grid_allocate({0.0, 0.0, 0.0}, {0.1, 0.1, 0.1}, {8, 5, 5}, hits);
  EXPECT_FLOAT_EQ(v.grid_h(6), 0.5f);
  // At h = 0.5 into cell 6 (coordinate 0.5); at h_min into cell 1.
  crv::hkl_grid_add({0.5, 0.2, 0.2}, 7.9f, hits);
  crv::hkl_grid_add({0.0, 0.2, 0.2}, 3.0f, hits);
  crv::hkl_grid_add({0.1, 0.1, 0.1}, 10.0f, hits);
  crv::hkl_grid_add({0.1049, 0.0951, 0.1}, 20.0f, hits);
  crv::hkl_grid_add({-0.06, 0.2, 0.2}, 99.0f, hits);  // outside: dropped
  crv::hkl_grid_add({0.3, 0.3, 0.2}, 12.0f, hits);     // neighbours of (4, 3, 3)
  crv::hkl_grid_add({0.3, 0.1, 0.2}, 6.0f, hits);
  crv::hkl_grid_finish(hits);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(crv::grid_at(v, 6, 3, 3), 7.0f);   // 7.9 adds 7
  EXPECT_EQ(crv::grid_at(v, 1, 3, 3), 3.0f);
  EXPECT_EQ(crv::grid_at(v, 2, 2, 2), 15.0f);  // 10 and 20
  // Inner empty cell (4, 3, 3): the mean of its six neighbours (12 at
  // (4, 4, 3), 6 at (4, 2, 3), the other four empty).
  EXPECT_FLOAT_EQ(crv::grid_at(v, 4, 3, 3), 3.0f);
  // Face cells that no reading reaches stay 0.
  EXPECT_EQ(crv::grid_at(v, 4, 1, 3), 0.0f);
  EXPECT_EQ(crv::grid_at(v, 8, 3, 3), 0.0f);
}

TEST_F(FrameCuts, GridOfAFixtureNumorAndItsReport) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  // The fixture's own UB is singular: a typed one replaces it.
  v.typed_ub = {0.2f, 0.0f, 0.01f, 0.0f, 0.1667f, 0.0f, -0.02f, 0.0f, 0.1429f};
  v.ub_typed = true;
  v.sxtal_numors(1).wavelength = 1.2f;
  v.sxtal_numors(1).angles = {0.0f, 0.0f, 0.0f, 40.0f, 0.0f};
  for (int f = 1; f <= 3; ++f) v.sxtal_numors(1).frame_values(5, f) = 0.2f * static_cast<float>(f);
  crv::set_up_orientation();
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
  EXPECT_EQ(sa::detector_geometry.nh, 32);
  const std::string out = "grid_report.out";
  ASSERT_EQ(rt::open_unit(6, out, {rt::OpenStatus::replace}), 0);
  const bool built = crv::Detector2D_HklGrid();
  rt::close_unit(6);
  ASSERT_TRUE(built) << (boxes.empty() ? "" : boxes[0]);
  const auto& g = v.grid_divisions;
  const double cells = static_cast<double>(g[0]) * g[1] * g[2];
  EXPECT_NEAR(cells, 3072.0, 0.15 * 3072.0) << g[0] << " " << g[1] << " " << g[2];
  EXPECT_EQ(v.hkl_grid.size(), static_cast<std::size_t>(cells));
  EXPECT_EQ(klvr_test::read_lines(out), crv::grid_report);
  EXPECT_EQ(crv::grid_report,
            klvr_test::read_lines(klvr_test::source_path("tests/curvix/screens/detector2d/golden/grid_report.txt")));
}

TEST_F(FrameCuts, SimulatedReflectionPeaksInTheCellNearestItsIndices) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "grid", 2001, 2001));
  crv::set_up_orientation();
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
  // The orientation kept is the inverse numpy gives (the oracle's UB).
  const auto inv = load_npy("expected_002001_ub_inverse.npy");  // row by row
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(nd::current_orientation.ub_inverse(i, j), inv[static_cast<std::size_t>((i - 1) * 3 + j - 1)], 1e-3);
  ASSERT_EQ(rt::open_unit(6, "grid_2001.out", {rt::OpenStatus::replace}), 0);
  const bool built = crv::Detector2D_HklGrid();
  rt::close_unit(6);
  ASSERT_TRUE(built);
  const auto best = curvix_viewer_test::strongest_cell(v);
  EXPECT_EQ(best[0], curvix_viewer_test::nearest_coordinate(v.grid_h, 1.0f));
  EXPECT_EQ(best[1], curvix_viewer_test::nearest_coordinate(v.grid_k, 2.0f));
  EXPECT_EQ(best[2], curvix_viewer_test::nearest_coordinate(v.grid_l, 3.0f));
}

TEST_F(FrameCuts, ZeroStepRefusesTheGrid) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  crv::set_up_orientation();
  // An orientation that maps every vector to k = 0.
  nd::current_orientation.wavelength = 1.2f;
  nd::current_orientation.ub_inverse = rt::Mat3<float>::identity();
  for (int j = 1; j <= 3; ++j) nd::current_orientation.ub_inverse(2, j) = 0.0f;
  v.grid_divisions = {4, 4, 4};
  EXPECT_FALSE(crv::Detector2D_HklGrid());
  EXPECT_EQ(boxes, std::vector<std::string>{"info: Cannot build the reciprocal-space grid: zero step along k"});
  EXPECT_EQ(v.grid_divisions, (std::array<int32_t, 3>{4, 4, 4}));  // the former grid kept
}

}  // namespace
