// The frame viewer's panel navigation and numor information, driven
// offscreen with the viewer open: numor and frame steps and the button
// states they leave, the fall-back after 11 missing numbers, projections,
// the angle and reflection texts, the strongest cell of a grid; the
// toolbar's commands and their check marks; the sections and projections
// of a grid filled by a formula; the mouse in the drawing pane (the
// exclusive-or band, zoom, right button, status-bar readout, h k l under
// the cursor against the fixture's own geometry and numpy's inverse UB,
// the line of a cross section); a detector of 32 x 16 pixels from its
// instrument file, its readout and its grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/window_bars.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"

namespace {

namespace nd = klvr_numor_data;
namespace sa = klvr_sxtal_angles;
namespace ids = crv::fv_ids;

class FrameNavigation : public curvix_viewer_test::OpenViewer {
 protected:
  // The spots 1001 .. 1004 (or another range) read and the first shown.
  // The range read by the panel's Read button, then its first numor shown.
  void read_and_show(int entry, const std::string& sub, int first, int last) {
    crv::choose_instrument(entry);
    nd::set_instrument_folders(std::string_view(curvix_viewer_test::fixture_dir(sub)));
    crv::Detector2D_ListNumors(false);
    gui::dialog_select(ids::panel);
    gui::dialog_put_integer(ids::read_from, first);
    gui::dialog_put_integer(ids::read_to, last);
    gui::Message m;
    m.type = gui::msg_push_button;
    m.dialog = ids::panel;
    m.value1 = ids::read;
    crv::Detector2D_Handle(m);
    ASSERT_GE(crv::frame_viewer.loaded_numor_count, 1);
    crv::Detector2D_Navigate(ids::numor_first);
  }
  void drain() {
    gui::pump_display(true);
    while (gui::pending_messages() > 0) crv::Detector2D_Handle(gui::poll_message());
  }
  static klvr_gui_test::Modal panel() { return klvr_gui_test::loaded_dialog(ids::panel); }
  static bool on(int id) { return panel().enabled(id); }
  void mouse_at(int type, float x, float y, int button = 1) {
    int px, py;
    curvix_viewer_test::image_pixel_of(x, y, px, py, crv::frame_viewer.view_mode == 1 ? 1 : 0);
    klvr_gui_test::mouse(crv::frame_viewer.pane_draw, type, px, py, button);
    drain();
  }
  // A left-button drag from (x0, y0) to (x1, y1).
  void drag(float x0, float y0, float x1, float y1) {
    mouse_at(gui::msg_mouse_down, x0, y0);
    mouse_at(gui::msg_mouse_move, x1, y1);
    mouse_at(gui::msg_mouse_up, x1, y1);
  }
  static std::string status(int part) { return gui::window_status_text(crv::frame_viewer.win_2d, part); }
};

TEST_F(FrameNavigation, OneFrameNumorKeepsFrameOne) {
  read_and_show(4, "big", 777, 777);
  const crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_EQ(v.current_frame, 1);
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  EXPECT_FALSE(on(ids::frame_first));
  EXPECT_FALSE(on(ids::frame_prev));
  EXPECT_TRUE(on(ids::frame_next));
  EXPECT_TRUE(on(ids::frame_last));
  for (int b : {ids::frame_next, ids::frame_last}) {
    crv::Detector2D_Navigate(b);
    EXPECT_EQ(v.current_frame, 1) << b;
  }
}

TEST_F(FrameNavigation, NumorStepsAndTheirButtons) {
  read_and_show(3, "spots", 1001, 1004);
  const crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_EQ(v.shown_numor, 1001);
  EXPECT_FALSE(on(ids::numor_first));
  EXPECT_FALSE(on(ids::numor_prev));
  EXPECT_TRUE(on(ids::numor_next));
  crv::Detector2D_Navigate(ids::numor_last);
  EXPECT_EQ(v.shown_numor, 1004);
  EXPECT_FALSE(on(ids::numor_next));
  EXPECT_FALSE(on(ids::numor_last));
  crv::Detector2D_Navigate(ids::numor_prev);
  EXPECT_EQ(v.shown_numor, 1003);
  EXPECT_EQ(panel().spin_value(ids::display_numor), 1003);
  for (int b : {ids::numor_first, ids::numor_prev, ids::numor_next, ids::numor_last}) EXPECT_TRUE(on(b)) << b;
  // 1003 has its spot strongest in frame 3: the step shows it.
  EXPECT_EQ(v.current_frame, v.strongest_frame);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameNavigation, ElevenMissingNumbersFallBackToTheFirst) {
  read_and_show(3, "spots", 1001, 1004);
  crv::Frame_Viewer& v = crv::frame_viewer;
  for (int k = 2; k <= v.loaded_numor_count; ++k) v.sxtal_numors(k).numor = 9000 + k;
  crv::Detector2D_Navigate(ids::numor_next);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: Searched Numor is not loaded in the list, change the range and re-start reading!");
  EXPECT_EQ(v.shown_numor, 1001);
  EXPECT_EQ(v.current_numor, 1);
}

TEST_F(FrameNavigation, FrameStepsAndProjection) {
  read_and_show(3, "spots", 1001, 1004);
  crv::Frame_Viewer& v = crv::frame_viewer;
  crv::Detector2D_Navigate(ids::frame_first);
  EXPECT_EQ(v.current_frame, 1);
  crv::Detector2D_Navigate(ids::frame_next);
  EXPECT_EQ(v.current_frame, 2);
  for (int b : {ids::frame_first, ids::frame_prev, ids::frame_next, ids::frame_last}) EXPECT_TRUE(on(b)) << b;
  crv::Detector2D_Navigate(ids::frame_last);
  EXPECT_EQ(v.current_frame, 3);
  EXPECT_FALSE(on(ids::frame_next));
  crv::Detector2D_Navigate(ids::frame_next);
  EXPECT_EQ(v.current_frame, 3);
  crv::Detector2D_Navigate(ids::frame_strongest);
  EXPECT_EQ(v.current_frame, v.strongest_frame);
  crv::Detector2D_Navigate(ids::projection);
  EXPECT_TRUE(v.projection_mode);
  for (int b : {ids::frame_first, ids::frame_prev, ids::frame_next, ids::frame_last}) EXPECT_FALSE(on(b)) << b;
  // The projection is the one section the field can show; refreshing the
  // frame field leaves it and the buttons as they are.
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  gui::dialog_select(ids::panel);
  gui::dialog_put_integer(ids::display_frame, 2);
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  crv::refresh_frame_field();
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  for (int b : {ids::frame_first, ids::frame_prev, ids::frame_next, ids::frame_last}) EXPECT_FALSE(on(b)) << b;
  crv::Detector2D_Navigate(ids::projection);
  EXPECT_FALSE(v.projection_mode);
  EXPECT_EQ(v.nframes, 3);
  EXPECT_TRUE(on(ids::frame_next));
}

TEST_F(FrameNavigation, AngleAndReflectionTexts) {
  read_and_show(3, "spots", 1001, 1004);
  crv::Frame_Viewer& v = crv::frame_viewer;
  const auto f12 = [](float x) {
    char b[32];
    std::snprintf(b, sizeof b, "%12.4f", x);
    return std::string(b);
  };
  // Omega scan: the frame's omega, the stored gamma, chi and phi.
  const nd::Numor_Sxtal_Type& r = v.sxtal_numors(1);
  crv::Detector2D_Navigate(ids::frame_last);
  EXPECT_EQ(panel().field_text(ids::angles),
            f12(r.angles[3]) + f12(r.frame_values(5, 3)) + f12(r.angles[1]) + f12(r.angles[0]));
  // q-scan: all four of the frame.
  crv::Detector2D_Navigate(ids::numor_last);
  const nd::Numor_Sxtal_Type& q = v.sxtal_numors(4);
  crv::Detector2D_Navigate(ids::frame_last);
  EXPECT_EQ(panel().field_text(ids::angles),
            f12(q.frame_values(5, 2)) + f12(q.frame_values(6, 2)) + f12(q.frame_values(7, 2)) + f12(q.frame_values(8, 2)));
  EXPECT_EQ(panel().field_text(ids::scan_type), "q-scan");
  v.sxtal_numors(4).hkl_min = {1.0f, 2.0f, 3.0f};
  v.sxtal_numors(4).hkl_max = {1.5f, -2.26f, 10.0f};
  EXPECT_EQ(crv::reflection_text(v.sxtal_numors(4)), " => Q-scan: (  1.0  2.0  3.0) --> (  1.5 -2.3 10.0)");
  crv::Detector2D_Navigate(ids::numor_first);
  v.sxtal_numors(1).hkl_min = {1.5f, -2.5f, 0.49f};
  crv::show_numor_info();
  EXPECT_EQ(panel().field_text(ids::reflection), " ===> hkl: (   2  -3   0)");
  EXPECT_EQ(panel().field_text(ids::title), "spots 1001");
}

TEST_F(FrameNavigation, StrongestCellIsTheFirstInLKHOrder) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  v.grid_divisions = {3, 3, 3};
  v.hkl_grid.assign(27, 1.0f);
  crv::grid_at(v, 1, 3, 3) = 9.0f;
  crv::grid_at(v, 3, 1, 2) = 9.0f;  // L = 2 comes first
  crv::grid_at(v, 2, 2, 2) = 9.0f;  // same L, larger K
  EXPECT_EQ(crv::find_strongest_cell(), (std::array<int32_t, 3>{3, 1, 2}));
  v.rlu_axes = true;
  v.view_l = false;
  v.view_k = true;
  crv::Detector2D_Navigate(ids::frame_strongest);
  EXPECT_EQ(v.current_frame, 1);  // its K index
}

// A grid h + 10 k + 100 l on axes of known coordinates.
void formula_grid(int nh, int nk, int nl) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  v.grid_divisions = {nh, nk, nl};
  v.hkl_grid.assign(static_cast<std::size_t>(nh * nk * nl), 0.0f);
  for (int l = 1; l <= nl; ++l)
    for (int k = 1; k <= nk; ++k)
      for (int h = 1; h <= nh; ++h) crv::grid_at(v, h, k, l) = static_cast<float>(h + 10 * k + 100 * l);
  const auto axis = [](int n, float lo) {
    rt::Array1<float> a(n);
    for (int i = 1; i <= n; ++i) a(i) = lo + 0.25f * static_cast<float>(i - 1);
    return a;
  };
  v.grid_h = axis(nh, -1.0f);
  v.grid_k = axis(nk, 0.5f);
  v.grid_l = axis(nl, 2.0f);
  v.rlu_axes = true;
}

TEST_F(FrameNavigation, SectionsAndProjectionsOfAFormulaGrid) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  formula_grid(4, 3, 5);
  const auto value = [](int h, int k, int l) { return static_cast<float>(h + 10 * k + 100 * l); };
  struct Case {
    bool h, k, l;
    int na, nb;
    std::string title;
  };
  const Case cases[] = {{false, false, true, 4, 3, "Reciprocal Space contour plot cut at qL:   2.500"},
                        {false, true, false, 4, 5, "Reciprocal Space contour plot cut at qK:   1.000"},
                        {true, false, false, 3, 5, "Reciprocal Space contour plot cut at qH:  -0.500"}};
  for (const Case& c : cases) {
    v.view_h = c.h;
    v.view_k = c.k;
    v.view_l = c.l;
    v.current_frame = 3;
    v.projection_mode = false;
    crv::build_grid_section();
    EXPECT_EQ(crv::grid_section_title(), c.title);
    ASSERT_EQ(v.frame_image.rows(), c.na);
    ASSERT_EQ(v.frame_image.cols(), c.nb);
    EXPECT_EQ(v.npix, c.na * c.nb);
    for (int j = 1; j <= c.nb; ++j)
      for (int i = 1; i <= c.na; ++i) {
        const float want = c.l ? value(i, j, 3) : c.k ? value(i, 3, j) : value(3, i, j);
        EXPECT_EQ(v.frame_image(i, j), want) << c.title << " " << i << " " << j;
      }
    v.projection_mode = true;
    crv::build_grid_section();
    const int n = c.l ? 5 : c.k ? 3 : 4;
    for (int j = 1; j <= c.nb; ++j)
      for (int i = 1; i <= c.na; ++i) {
        float want = 0.0f;
        for (int s = 1; s <= n; ++s) want += c.l ? value(i, j, s) : c.k ? value(i, s, j) : value(s, i, j);
        EXPECT_EQ(v.frame_image(i, j), want) << c.title << " projection";
      }
    const char axis = c.l ? 'L' : c.k ? 'K' : 'H';
    EXPECT_EQ(crv::grid_section_title(), std::string("Reciprocal Space contour plot projection along ") + axis + ":");
  }
  // Extent of the L view: grid_h then grid_k, first and last.
  v.view_h = v.view_k = false;
  v.view_l = true;
  crv::build_grid_section();
  EXPECT_EQ(v.image_extent, (std::array<float, 4>{-1.0f, -0.25f, 0.5f, 1.0f}));
}

TEST_F(FrameNavigation, OnePointAxisAndLogScaleOfASection) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  formula_grid(1, 4, 3);
  v.current_frame = 1;
  crv::build_grid_section();
  EXPECT_EQ(v.frame_image.rows(), 1);
  EXPECT_EQ(v.frame_image.cols(), 4);
  EXPECT_EQ(v.image_extent[0], v.image_extent[1]);
  crv::grid_at(v, 1, 1, 1) = 0.0f;
  crv::grid_at(v, 1, 2, 1) = 1.0f;
  v.intensity_scale = 1;
  crv::build_grid_section();
  EXPECT_EQ(v.frame_image(1, 1), 0.0f);
  EXPECT_EQ(v.frame_image(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(v.frame_image(1, 3), std::log(131.0f));
}

TEST_F(FrameNavigation, ToolbarChecksAndViews) {
  read_and_show(3, "spots", 1001, 1004);
  crv::Frame_Viewer& v = crv::frame_viewer;
  EXPECT_TRUE(v.toolbar_shown);
  EXPECT_EQ(gui::window_toolbar_tip(v.win_2d, 40185), "Logarithimic intensity scale");
  crv::handle_toolbar_command(40190);  // omega scan
  EXPECT_EQ(v.view_mode, 1);
  EXPECT_FALSE(on(ids::frame_strongest));
  for (int b : {40181, 40182}) {
    crv::handle_toolbar_command(b);
    EXPECT_FALSE(crv::tool_checked(b));
    EXPECT_EQ(v.aux_view, 0);
  }
  crv::Detector2D_Navigate(ids::frame_last);  // ignored by the frame field: the scan stays
  crv::handle_toolbar_command(40189);         // back to the strongest frame
  EXPECT_EQ(v.view_mode, 0);
  EXPECT_EQ(v.current_frame, v.strongest_frame);
  EXPECT_TRUE(crv::tool_checked(40189));
  EXPECT_FALSE(crv::tool_checked(40190));
  // Cross section on: line tool; 3-D on: the cut window stays open.
  crv::handle_toolbar_command(40181);
  EXPECT_EQ(v.select_tool, 1);
  EXPECT_TRUE(crv::tool_checked(40187));
  v.win_cut = gui::child_open("Cross Section", 280, 220);
  crv::handle_toolbar_command(40182);
  EXPECT_EQ(v.aux_view, 2);
  EXPECT_GT(v.win_cut, 0);
  EXPECT_FALSE(crv::tool_checked(40181));
  EXPECT_TRUE(crv::tool_checked(40182));
  EXPECT_TRUE(crv::tool_checked(40186));
  // A frame step closes it.
  crv::Detector2D_Navigate(ids::frame_first);
  EXPECT_EQ(v.win_cut, -1);
  // The logarithmic scale redraws the map.
  crv::handle_toolbar_command(40185);
  EXPECT_TRUE(crv::tool_checked(40185));
  EXPECT_FALSE(crv::tool_checked(40183));
  const nd::Numor_Sxtal_Type& r = v.sxtal_numors(1);
  const float c = r.counts(5 + 32 * 8, 1);  // the spot of frame 1 at (5, 9)
  EXPECT_FLOAT_EQ(v.frame_image(5, 9), std::log(c));
  // The button on the screen: back to the linear scale.
  klvr_gui_test::click_toolbar(40183, v.win_2d);
  drain();
  EXPECT_EQ(v.intensity_scale, 0);
  EXPECT_FLOAT_EQ(v.frame_image(5, 9), c);
}

// The cross section of a line dragged straight down through a spot, and
// of one a little off vertical: the profile along the line, drawn against
// y over the line's own length (a horizontal drag against x).
TEST_F(FrameNavigation, CrossSectionOfAVerticalLineDrawsItsProfile) {
  read_and_show(3, "spots", 1001, 1001);
  crv::Frame_Viewer& v = crv::frame_viewer;
  drain();
  klvr_gui_test::click_toolbar(40181, v.win_2d);
  drain();
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    float from, to;
  } cases[] = {{"vertical", 8.06f, 2.0f, 8.06f, 15.0f, 2.0f, 15.0f},
               {"0.4 pixel off vertical", 8.06f, 2.0f, 8.46f, 15.0f, 2.0f, 15.0f},
               {"horizontal", 2.0f, 9.0f, 15.0f, 9.0f, 2.0f, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drag(c.x0, c.y0, c.x1, c.y1);
    ASSERT_GT(v.win_cut, 0);
    const std::vector<float> x = crv::cut_abscissa();
    ASSERT_EQ(x.size(), v.cut_path.size());
    EXPECT_NEAR(x.front(), c.from, 0.2f);
    EXPECT_NEAR(x.back(), c.to, 0.2f);
    const crv::Plot_Layout_Slot& s = v.plot_layout[2];
    EXPECT_NEAR(s.plot[1] - s.plot[0], c.to - c.from, 0.4f) << "the abscissa spans the line";
    // The curve: dark pixels well inside the frame, away from its edges
    // and ticks.
    const gui::Image shot = gui::grab(gui::window_drawing_area(v.win_cut));
    int inked = 0;
    for (int py = shot.height * 25 / 100; py < shot.height * 80 / 100; ++py)
      for (int px = shot.width * 22 / 100; px < shot.width * 83 / 100; ++px)
        inked += (shot.at(px, py) & 0xFFFFFF) == 0x000000;
    EXPECT_GT(inked, 20) << "a curve in the plot";
  }
}

TEST_F(FrameNavigation, RubberBandZoomAndRightButton) {
  read_and_show(3, "spots", 1001, 1003);
  crv::Frame_Viewer& v = crv::frame_viewer;
  drain();
  const gui::Image before = gui::grab(v.pane_draw);
  mouse_at(gui::msg_mouse_down, 5.0f, 5.0f);
  EXPECT_EQ(v.band_active, 1);
  mouse_at(gui::msg_mouse_move, 20.0f, 25.0f);
  const gui::Image band = gui::grab(v.pane_draw);
  int differ = 0;
  for (std::size_t p = 0; p < before.pixels.size(); ++p) differ += before.pixels[p] != band.pixels[p];
  EXPECT_GT(differ, 40);
  // Released outside the plot: the band is gone and nothing redrawn.
  klvr_gui_test::mouse(v.pane_draw, gui::msg_mouse_up, 2, 2);
  drain();
  EXPECT_EQ(v.band_active, 0);
  EXPECT_EQ(gui::grab(v.pane_draw).pixels, before.pixels);
  // A drag: the zoom follows, within a pixel of the pane.
  drag(5.0f, 5.0f, 20.0f, 25.0f);
  const crv::Main_Window& w = crv::main_window;
  EXPECT_NEAR(w.drawnxmin, 5.0f, 0.1f);
  EXPECT_NEAR(w.drawnxmax, 20.0f, 0.1f);
  EXPECT_NEAR(w.drawnymin, 5.0f, 0.1f);
  EXPECT_NEAR(w.drawnymax, 25.0f, 0.1f);
  // A tall drag narrower than 0.02 in x keeps the window.
  mouse_at(gui::msg_mouse_down, 10.0f, 6.0f);
  mouse_at(gui::msg_mouse_up, 10.0f, 24.0f);
  EXPECT_NEAR(w.drawnxmin, 5.0f, 0.1f);
  EXPECT_NEAR(w.drawnymax, 25.0f, 0.1f);
  // The right button outside the plot: the whole map.
  klvr_gui_test::mouse(v.pane_draw, gui::msg_mouse_down, 2, 2, 3);
  drain();
  EXPECT_EQ(v.zoom_window, (std::array<float, 4>{1.0f, 32.0f, 1.0f, 32.0f}));
  EXPECT_EQ(w.drawnxmax, 32.0f);
}

TEST_F(FrameNavigation, StatusReadoutAndHklUnderTheCursor) {
  read_and_show(3, "grid", 2001, 2001);
  crv::Frame_Viewer& v = crv::frame_viewer;
  v.current_frame = 6;
  crv::redraw_views();
  drain();
  mouse_at(gui::msg_mouse_move, 10.0f, 20.0f);
  char want[64];
  std::snprintf(want, sizeof want, " Int= %10.2f", v.frame_image(10, 20));
  EXPECT_EQ(status(2), want);
  EXPECT_EQ(status(3).substr(0, 4), " X= ");
  // The h k l under the cursor against numpy's geometry of the pixel, the
  // map's x along the detector's vertical axis and y along its horizontal
  // one; both shown with three decimals.
  const std::vector<std::array<int, 2>> pixels{{10, 20}, {5, 3}, {31, 30}, {17, 8}, {16, 16}};
  const auto hkl = curvix_viewer_test::numpy_pixel_hkl(pixels, 6);
  ASSERT_EQ(hkl.size(), pixels.size());
  for (std::size_t k = 0; k < pixels.size(); ++k) {
    mouse_at(gui::msg_mouse_move, static_cast<float>(pixels[k][0]), static_cast<float>(pixels[k][1]));
    std::istringstream shown(status(1).substr(20));
    for (std::size_t c = 0; c < 3; ++c) {
      double h = 0.0;
      shown >> h;
      EXPECT_NEAR(v.last_hkl[c], hkl[k][c], 1e-4) << "pixel " << pixels[k][0] << " " << pixels[k][1];
      EXPECT_NEAR(h, hkl[k][c], 5.1e-4) << status(1);
    }
  }
  EXPECT_EQ(status(1).substr(0, 20), " Last (h,k,l)-real :");
  // Without an instrument field 1 keeps its text.
  v.instrument_chosen = false;
  gui::window_status_put(v.win_2d, 1, "kept");
  mouse_at(gui::msg_mouse_move, 3.0f, 30.0f);
  EXPECT_EQ(status(1), "kept");
  std::snprintf(want, sizeof want, " Int= %10.2f", v.frame_image(3, 30));
  EXPECT_EQ(status(2), want);
}

// A detector of 32 x 16 pixels from its instrument file, curved about a
// horizontal axis (type 1) and about the vertical one (type 3): the h k l
// under the cursor at the map's pixels against numpy's geometry of each
// pixel, and the grid of the numor, whose strongest cell is the one
// nearest the h k l read at the image's strongest pixel (8, 5) of frame 5:
// one mapping of the map's pixels for both.
TEST_F(FrameNavigation, ADetectorThatIsNotSquareReadsEachPixelWhereTheGridBinsIt) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  for (int type : {1, 3}) {
    SCOPED_TRACE("detector type " + std::to_string(type));
    const std::string wide = "wide" + std::to_string(type);
    panel().set_check(ids::load_settings, true);
    drain();
    const std::string instr = klvr_test::source_path("tests/curvix/screens/detector2d/data/" + wide + ".instr").string();
    klvr_gui_test::on_next_modal([&instr](klvr_gui_test::Modal& m) { m.choose_file(instr); });
    panel().press_button(ids::instrument_browse);
    drain();
    ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;
    ASSERT_EQ(panel().field_text(ids::instrument_file), instr);
    panel().choose_option(ids::instrument, 3);
    drain();
    ASSERT_EQ(v.npx, 32);
    ASSERT_EQ(v.npy, 16);
    nd::set_instrument_folders(std::string_view(curvix_viewer_test::fixture_dir(wide)));
    crv::Detector2D_ListNumors(false);
    const int number = type == 1 ? 3001 : 3003;
    gui::dialog_select(ids::panel);
    gui::dialog_put_integer(ids::read_from, number);
    gui::dialog_put_integer(ids::read_to, number);
    panel().press_button(ids::read);
    drain();
    ASSERT_EQ(v.shown_numor, number);
    ASSERT_EQ(v.current_frame, 5) << "the strongest frame";
    EXPECT_EQ(sa::detector_geometry.type, type);
    EXPECT_EQ(sa::detector_geometry.nh, 32);
    EXPECT_EQ(sa::detector_geometry.nv, 16);
    const std::vector<std::array<int, 2>> pixels{{8, 5}, {1, 1}, {32, 16}, {32, 1}, {1, 16}, {17, 12}};
    const auto want = curvix_viewer_test::numpy_pixel_hkl(pixels, 5);
    ASSERT_EQ(want.size(), pixels.size());
    std::array<float, 3> at_spot{};
    for (std::size_t r = 0; r < pixels.size(); ++r) {
      const float x = static_cast<float>(pixels[r][0]), y = static_cast<float>(pixels[r][1]);
      // A little inside the pixel's centre, so that a corner pixel is not
      // taken for a point off the plot by the rounding to the pane's pixels.
      mouse_at(gui::msg_mouse_move, x + (x < 16.5f ? 0.2f : -0.2f), y + (y < 8.5f ? 0.2f : -0.2f));
      const std::string shown = status(1);
      ASSERT_EQ(shown.substr(0, 20), " Last (h,k,l)-real :") << x << " " << y;
      std::istringstream read(shown.substr(20));
      for (std::size_t c = 0; c < 3; ++c) {
        double h = 0.0;
        read >> h;
        EXPECT_NEAR(h, want[r][c], 1.5e-3) << "pixel " << x << " " << y << ": " << shown;
        EXPECT_NEAR(v.last_hkl[c], want[r][c], 2e-4) << "pixel " << x << " " << y;
      }
      if (r == 0) at_spot = v.last_hkl;
    }
    // Reciprocal space: the strongest cell of the grid is the one nearest
    // the h k l read at the strongest pixel, along each axis.
    panel().choose_option(ids::space, 2);
    drain();
    ASSERT_TRUE(v.rlu_axes);
    const auto& g = v.grid_divisions;
    ASSERT_GT(g[0] * g[1] * g[2], 0);
    const auto best = curvix_viewer_test::strongest_cell(v);
    EXPECT_EQ(best[0], curvix_viewer_test::nearest_coordinate(v.grid_h, at_spot[0])) << v.grid_h(best[0]);
    EXPECT_EQ(best[1], curvix_viewer_test::nearest_coordinate(v.grid_k, at_spot[1])) << v.grid_k(best[1]);
    EXPECT_EQ(best[2], curvix_viewer_test::nearest_coordinate(v.grid_l, at_spot[2])) << v.grid_l(best[2]);
    panel().choose_option(ids::space, 1);
    drain();
    boxes.clear();
  }
}

TEST_F(FrameNavigation, OmegaScanReadout) {
  read_and_show(3, "spots", 1001, 1003);
  crv::Frame_Viewer& v = crv::frame_viewer;
  crv::handle_toolbar_command(40190);
  drain();
  const float y = v.omega_profile(2);
  mouse_at(gui::msg_mouse_move, 2.0f, y);
  EXPECT_EQ(status(1), " Numor=     1001");
  EXPECT_EQ(status(2), " Frame=    2");
  ASSERT_EQ(status(3).substr(0, 6), " Int= ");
  EXPECT_NEAR(std::stof(status(3).substr(6)), y, 0.01f * y);
  // A drag over the scan only draws it again.
  mouse_at(gui::msg_mouse_down, 1.5f, y);
  mouse_at(gui::msg_mouse_up, 2.5f, y);
  EXPECT_EQ(v.band_active, 0);
  EXPECT_EQ(v.view_mode, 1);
  EXPECT_EQ(v.win_cut, -1);
}

TEST_F(FrameNavigation, LastGridCoordinateReadsTheLastPoint) {
  crv::Frame_Viewer& v = crv::frame_viewer;
  read_and_show(3, "spots", 1001, 1001);
  formula_grid(4, 3, 5);
  v.view_h = v.view_k = false;
  v.view_l = true;
  v.current_frame = 2;
  crv::redraw_views();
  // A window a little wider than the grid, so that the cursor can stand at
  // (or just beyond) its last coordinates.
  crv::Detector2D_DrawImage(v.grid_h(1), v.grid_h(4) + 0.1f, v.grid_k(1), v.grid_k(3) + 0.1f);
  drain();
  mouse_at(gui::msg_mouse_move, v.grid_h(4) + 0.02f, v.grid_k(3) + 0.02f);
  char want[64];
  std::snprintf(want, sizeof want, " Int= %10.2f", 4.0f + 30.0f + 200.0f);
  EXPECT_EQ(status(2), want);
  EXPECT_NEAR(v.last_hkl[2], v.grid_l(2), 1e-6);
}

TEST_F(FrameNavigation, LineToolOpensTheCrossSection) {
  read_and_show(3, "spots", 1001, 1001);
  crv::Frame_Viewer& v = crv::frame_viewer;
  crv::handle_toolbar_command(40181);
  drain();
  drag(4.0f, 4.0f, 28.0f, 20.0f);
  ASSERT_GT(v.win_cut, 0);
  EXPECT_NEAR(v.cut_path[0][0], 4.0f, 0.1f);
  EXPECT_NEAR(v.cut_path[49][1], 20.0f, 0.1f);
  const auto profile = v.cut_profile;
  crv::Detector2D_ComputeCut();
  EXPECT_EQ(profile, v.cut_profile);
  // The right button in the cut window closes it.
  crv::handle_pane_mouse(gui::msg_mouse_down, 3, v.win_cut, 0.0f, 0.0f);
  EXPECT_EQ(v.win_cut, -1);
}

// Reciprocal space as the user steps through it: the frame field shows the
// section drawn (the grid has more sections than the numor has frames),
// after the space switch, Accept View and Projection; the three views are
// one choice, the one chosen taken by Accept View; back in detector space
// the field holds a frame of the numor again.
TEST_F(FrameNavigation, TheFrameFieldShowsTheSectionDrawnOfTheAxisChosen) {
  read_and_show(3, "grid", 2001, 2001);
  crv::Frame_Viewer& v = crv::frame_viewer;
  const int frames = v.nframes;
  panel().choose_option(ids::space, 2);
  drain();
  ASSERT_TRUE(v.rlu_axes);
  const auto [nh, nk, nl] = v.grid_divisions;
  ASSERT_GT(nl, frames);
  ASSERT_GT(nk, frames);
  EXPECT_EQ(panel().radio(ids::l_view), 3);
  const auto last_section = [&](int n, const char* axis) {
    panel().press_button(ids::frame_last);
    drain();
    EXPECT_EQ(v.current_frame, n) << axis;
    EXPECT_EQ(panel().spin_value(ids::display_frame), n) << axis;
    EXPECT_EQ(crv::grid_section_title().substr(0, 40), std::string("Reciprocal Space contour plot cut at q") + axis + ":");
  };
  last_section(nl, "L");
  // H, then K: K alone is marked, and Accept View takes it.
  panel().choose_radio(ids::h_view);
  panel().choose_radio(ids::k_view);
  for (int id : {ids::h_view, ids::k_view, ids::l_view}) EXPECT_EQ(panel().radio(id), 2) << id;
  panel().press_button(ids::accept_view);
  drain();
  EXPECT_TRUE(v.view_k);
  EXPECT_FALSE(v.view_h || v.view_l);
  EXPECT_EQ(v.nframes, nk);
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  EXPECT_EQ(panel().spin_value(ids::n_frames), nk);
  last_section(nk, "K");
  // The projection is one section; leaving it, the K sections again.
  panel().press_button(ids::projection);
  drain();
  EXPECT_EQ(panel().spin_value(ids::display_frame), 1);
  panel().press_button(ids::projection);
  drain();
  EXPECT_EQ(v.nframes, nk);
  last_section(nk, "K");
  // Detector space: a frame of the numor.
  panel().choose_option(ids::space, 1);
  drain();
  EXPECT_EQ(v.nframes, frames);
  EXPECT_LE(v.current_frame, frames);
  EXPECT_EQ(panel().spin_value(ids::display_frame), v.current_frame);
  EXPECT_EQ(panel().spin_value(ids::n_frames), frames);
}

// The screens of a session: the strongest frame of 1001, its cross section
// along a drawn line, and a section of the grid of 2001 in reciprocal space
// (the panel's space choice), each against its PNG golden.
TEST_F(FrameNavigation, SessionScreensAgainstGoldens) {
  read_and_show(3, "grid", 2001, 2001);
  crv::Frame_Viewer& v = crv::frame_viewer;
  drain();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(v.pane_draw), "tests/curvix/screens/detector2d/golden/frame_2001.png",
                                               false),
            "");
  crv::handle_toolbar_command(40181);
  drain();
  drag(4.0f, 4.0f, 28.0f, 28.0f);
  ASSERT_GT(v.win_cut, 0);
  drain();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(gui::window_drawing_area(v.win_cut)), "tests/curvix/screens/detector2d/golden/cut_2001.png",
                                               false),
            "");
  crv::handle_toolbar_command(40181);
  panel().choose_option(ids::space, 2);
  drain();
  ASSERT_TRUE(v.rlu_axes);
  crv::Detector2D_Navigate(ids::frame_strongest);
  drain();
  EXPECT_EQ(crv::grid_section_title().substr(0, 40), "Reciprocal Space contour plot cut at qL:");
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(v.pane_draw), "tests/curvix/screens/detector2d/golden/section_2001.png",
                                               false),
            "");
}

}  // namespace
