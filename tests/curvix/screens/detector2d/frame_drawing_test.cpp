// The frame viewer's drawing: the index window of a data window, the axis
// titles of each view, the clamping of the custom fill's stored values,
// the band edges of a four-level fill over a linear ramp (probes), the
// cross-section and omega-scan ranges, the title screen (probe of its blue
// text), and a golden of one contour image.
// ctest-labels: golden
#include <gtest/gtest.h>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/plot_limits.h"
#include "platform/gui/graphics.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {

using curvix_viewer_test::ViewerSession;

// Tests here call the drawing routines directly and then check either the layout and preferences
// they leave behind or the pixels grabbed from the pane.
class FrameDrawing : public ViewerSession {
 protected:
  // The base set-up comes first. The viewer then draws into the main window's pane, the one the
  // tests grab through pane_draw.
  void SetUp() override {
    ViewerSession::SetUp();
    crv::frame_viewer.pane_draw = crv::main_window.pane;
  }
  static void pixel_of(float x, float y, int& px, int& py) { curvix_viewer_test::image_pixel_of(x, y, px, py); }
  // The pixel value equals its column i in every row, so a level of the fill shows as a vertical
  // edge at x = level. The instrument is chosen first because the loops write 32 x 32 pixels
  // without sizing the image.
  static void ramp() {
    crv::choose_instrument(3);
    for (int j = 1; j <= 32; ++j)
      for (int i = 1; i <= 32; ++i) crv::frame_viewer.frame_image(i, j) = static_cast<float>(i);
  }
};

TEST_F(FrameDrawing, IndexWindowAndAxisTitles) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  crv::choose_instrument(3);
  int i1, i2, j1, j2;
  // Pixel axes round to the nearest index, halves upwards: 0.6 gives 1, 32.4 gives 32, 0.5 gives 1
  // and 31.5 gives 32.
  crv::image_index_window(0.6f, 32.4f, 0.5f, 31.5f, i1, i2, j1, j2);
  EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{1, 32, 1, 32}));
  // In j, 2.5 rounds up to 3 and 2.4 down to 2, so the first index passes the last.
  crv::image_index_window(3.4f, 7.5f, 2.5f, 2.4f, i1, i2, j1, j2);
  EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{3, 8, 3, 2}));  // empty in j
  std::string xt, yt;
  crv::image_axis_titles(xt, yt);
  EXPECT_EQ(xt, "X-Horizontal PIXEL");
  EXPECT_EQ(yt, "Y-Vertical PIXEL");
  v.rlu_axes = true;
  struct Case {
    bool h, k, l;
    const char *x, *y;
  };
  // The flagged axis is the one cut across; the other two give the titles in the order H, K, L,
  // the earlier one along x.
  for (const Case& c : {Case{false, false, true, " H-(r.l.u.)", " K-(r.l.u.)"},
                        Case{false, true, false, " H-(r.l.u.)", " L-(r.l.u.)"},
                        Case{true, false, false, " K-(r.l.u.)", " L-(r.l.u.)"}}) {
    v.view_h = c.h;
    v.view_k = c.k;
    v.view_l = c.l;
    crv::image_axis_titles(xt, yt);
    EXPECT_EQ(xt, c.x);
    EXPECT_EQ(yt, c.y);
  }
  // Grid axes: the located intervals of the view's axes.
  v.view_h = v.view_k = false;
  v.view_l = true;
  v.grid_h = rt::Array1<float>(32);
  v.grid_k = rt::Array1<float>(32);
  for (int i = 1; i <= 32; ++i) v.grid_h(i) = v.grid_k(i) = -0.6f + 0.05f * static_cast<float>(i - 1);
  // Grid axes take the lower end of the interval, not the nearest point: -0.52 lies between -0.55
  // and -0.5 and gives 2. The value 0.0 falls on coordinate 13 and gives 12, the interval below
  // it. Values off the axis, -1.0 and 5.0, give the end indices 1 and 32.
  crv::image_index_window(-1.0f, -0.52f, 0.0f, 5.0f, i1, i2, j1, j2);
  EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{1, 2, 12, 32}));
}

TEST_F(FrameDrawing, CustomFillClampsItsStoredValues) {
  ramp();
  crv::pref_contour.contourtype = 5;
  // Pairs of stored and drawn counts: 7 comes down to 4, a multiple of four, while 2 is raised to
  // the minimum of 4.
  const std::pair<int, int> sets[] = {{7, 4}, {23, 20}, {12, 12}, {2, 4}};
  for (const auto& [stored, drawn] : sets) {
    // Drawing writes the corrected count back into the preference, so each pass stores its value
    // afresh.
    crv::pref_contour.customlevels = stored;
    crv::Detector2D_DrawImage(1, 32, 1, 32);
    EXPECT_EQ(crv::pref_contour.customlevels, drawn) << stored;
  }
  // The granularity is held between 3 and 50; 10 lies inside and stays.
  const std::pair<int, int> levels[] = {{1, 3}, {60, 50}, {10, 10}};
  for (const auto& [stored, drawn] : levels) {
    crv::pref_contour.granularity = stored;
    crv::Detector2D_DrawImage(1, 32, 1, 32);
    EXPECT_EQ(crv::pref_contour.granularity, drawn) << stored;
  }
  EXPECT_EQ(crv::contour_key_labels(4), (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));
}

TEST_F(FrameDrawing, FourLevelFillBandsOverARamp) {
  ramp();
  crv::pref_contour.contourtype = 5;
  crv::pref_contour.customlevels = 4;
  crv::Detector2D_DrawImage(1, 32, 1, 32);
  gui::pump_display(true);
  const crv::Plot_Layout_Slot& s = crv::frame_viewer.plot_layout[0];
  EXPECT_EQ(s.zrange, (std::array<float, 2>{1.0f, 32.0f}));
  EXPECT_EQ(s.plot, (std::array<float, 4>{1.0f, 32.0f, 1.0f, 32.0f}));
  const gui::Image img = gui::grab(crv::frame_viewer.pane_draw);
  // Levels 1 + k 31 / 4: 8.75, 16.5, 24.25, 32; values up to level k take
  // colour k. Probes a little inside each edge.
  const float edges[] = {8.75f, 16.5f, 24.25f};
  for (int k = 0; k < 3; ++k) {
    for (float d : {-0.35f, 0.35f}) {
      int px, py;
      // The row does not matter on this ramp; 16 keeps the probe far from the top and bottom of
      // the plot.
      pixel_of(edges[k] + d, 16.0f, px, py);
      // For the edge 8.75, x = 8.40 must show colour 0 and x = 9.10 colour 1.
      const int band = d < 0 ? k : k + 1;
      EXPECT_EQ(img.at(px, py), crv::rgb_to_layer(crv::pref_contour.levelcolour[static_cast<std::size_t>(band)]))
          << "edge " << edges[k] << " offset " << d;
    }
  }
}

TEST_F(FrameDrawing, CutAndOmegaRangesIncludeZero) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  v.win_cut = gui::child_open("Cross Section", 280, 220);
  crv::choose_instrument(3);
  for (int k = 0; k < 50; ++k) {
    v.cut_path[static_cast<std::size_t>(k)] = {1.0f + static_cast<float>(k) * 0.5f, 3.0f};
    // The profile rises from 100 to 500, and the plot's upper limit of 550 is that maximum plus a
    // tenth.
    v.cut_profile[static_cast<std::size_t>(k)] = 100.0f + static_cast<float>(k) * 400.0f / 49.0f;
  }
  v.view_mode = 0;
  crv::Detector2D_DrawCut();
  const crv::Plot_Layout_Slot& cut = v.plot_layout[2];
  EXPECT_FLOAT_EQ(cut.plot[0], 1.0f);
  EXPECT_FLOAT_EQ(cut.plot[1], 25.5f);
  EXPECT_FLOAT_EQ(cut.plot[2], 0.0f);
  EXPECT_FLOAT_EQ(cut.plot[3], 550.0f);
  // The same draw call now takes the omega scan and fills layout slot 1 instead of slot 2.
  v.view_mode = 1;
  v.nframes = 3;
  v.omega_profile = rt::Array1<float>{100.0f, 300.0f, 200.0f};
  crv::Detector2D_DrawCut();
  const crv::Plot_Layout_Slot& om = v.plot_layout[1];
  // The scan's limits follow its own extremes: 0.9 x 100 = 90 and 1.1 x 300 = 330.
  EXPECT_FLOAT_EQ(om.plot[2], 90.0f);
  EXPECT_FLOAT_EQ(om.plot[3], 330.0f);
  EXPECT_FLOAT_EQ(crv::main_window.drawnxmax, 3.0f);
  gui::child_close(v.win_cut);
}

TEST_F(FrameDrawing, TitleScreenAndOneContourImage) {
  crv::Detector2D_TitleScreen();
  gui::pump_display(true);
  gui::Image img = gui::grab(crv::frame_viewer.pane_draw);
  int blue = 0;
  // Only pure blue pixels between 30 and 50 per cent of the height count, and a minimum number is
  // asked for, so the exact letter shapes are left open.
  for (int y = img.height * 3 / 10; y < img.height / 2; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) == 0x0000ffu) ++blue;
  EXPECT_GT(blue, 200);
  EXPECT_EQ(img.at(3, 3), 0xc0c0c0u);
  // One contour image of the spots numor, its title and scales.
  ASSERT_TRUE(read_from(3, "spots", 1001, 1001));
  // The fill type and projection are set before the map is plotted, since the golden image depends
  // on both.
  crv::pref_contour.contourtype = 4;
  crv::frame_viewer.projection_mode = true;
  crv::plot_frame_map();
  gui::pump_display(true);
  EXPECT_TRUE(crv::frame_viewer.frame_shown);
  // The comparison returns a text describing the difference, empty when the images agree.
  const std::string diff = klvr_gui_test::compare_with_golden(
      gui::grab(crv::frame_viewer.pane_draw), "tests/curvix/screens/detector2d/golden/projection_1001.png", false);
  EXPECT_EQ(diff, "");
}

}  // namespace
