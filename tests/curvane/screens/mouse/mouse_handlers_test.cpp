// The plot's mouse handlers driven by real mouse events on the main
// window: the rubber-band zoom and the right click's full view, the
// read-out in the status bar, background points with their window, and
// the integration of a zone (the filled zone probed, the results file).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <fstream>
#include <string>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/integration.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"
#include "panelo/paint.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "panelo/mouse.h"
#include "panelo/paint_units.h"
#include "panelo/records.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/support/gui_driver.h"

using namespace curvane;

namespace {

class CurvaneMouseHandlers : public PlotScreenTest {
 protected:
  int area = -1;
  void SetUp() override {
    PlotScreenTest::SetUp();
    fenetre_principale = 1;
    shell_hooks.dessin = [this] {
      ++redraws;
      dessin_plot();
    };
    zoom = focus = trace_sigma = fichier_cvq = false;
    nombre_de_regions_exclues = 0;
    file_type = {};
    prof_fit_type = {};
    legend_filename.write = false;
    indices_hkl.write = write_position = false;
    legend_X.text = legend_Y.text = legend_main.text = "";
    Lecture_ok = true;
    // A peak of 900 on 100 at 32 degrees over 20 ... 44 by 0.1.
    Npat = 1;
    sup = 0;
    num_file_on_screen = nb_pattern_to_plot = 1;
    sup_file = true;
    for (int i = 1; i <= MaxCourbes; ++i) trace_pattern(i) = false;
    nombre_de_points(1) = 241;
    trace_pattern(1) = true;
    for (int j = 1; j <= 241; ++j) {
      X(j, 1) = 20.0f + 0.1f * static_cast<float>(j - 1);
      Y(j, 1) = 100.0f + 900.0f * std::exp(-std::pow(X(j, 1) - 32.0f, 2.0f) / 0.5f);
    }
    data_file(1).name = "peak.dat";
    pattern(1) = {.color = 255, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
    set_pattern(1) = pattern(1);
    BG_num = selected_points_number = 0;
    create_Background = select_points = integration = add_peaks = remove_peaks = false;
    general_status_bar();
    install_status_bar();
    dessin();
    area = gui::window_drawing_area(0);
    run_for(20);
  }
  gui::Image shown() {
    run_for(20);
    return gui::grab(area);
  }
  // The pixel of a data point as the driver's hand finds it.
  int pixel_x(float x) {
    float p = 0.0f;
    get_coord_pixel("X", x, p);
    return static_cast<int>(p * static_cast<float>(shown().width));
  }
  int pixel_y(float y) {
    float p = 0.0f;
    get_coord_pixel("Y", y, p);
    return static_cast<int>(p * static_cast<float>(shown().height));
  }
  void click(int x, int y, int button = 1) {
    klvr_gui_test::mouse(area, gui::msg_mouse_down, x, y, button);
    run_for(10);
    klvr_gui_test::mouse(area, gui::msg_mouse_up, x, y, button);
    run_for(20);
  }
  // Curve 1 as the observed profile of the refinement program, its three
  // reflection marks as curve 4 (black bars of that size) at a height of 150.
  void profile_with_marks(const std::array<float, 3>& at, float size) {
    Npat = 4;
    prof_fit_type.Tessaro = true;
    for (int i = 2; i <= 3; ++i) {
      nombre_de_points(i) = 2;
      trace_pattern(i) = true;
      X(1, i) = 20.0f, X(2, i) = 44.0f, Y(1, i) = Y(2, i) = 100.0f;
    }
    nombre_de_points(4) = 3;
    trace_pattern(4) = true;
    for (int j = 1; j <= 3; ++j) X(j, 4) = at[static_cast<std::size_t>(j - 1)], Y(j, 4) = 150.0f;
    PRF_pattern(4) = {.color = 0, .type = 8, .size = size, .style = 0, .pen_width = 1};
  }
  // A move with no button held (with button 1, as while a band is drawn).
  void hover(int x, int y, int button = 0) {
    klvr_gui_test::mouse(area, gui::msg_mouse_move, x, y, button);
    run_for(10);
  }
  void drag(int x1, int y1, int x2, int y2) {
    klvr_gui_test::mouse(area, gui::msg_mouse_down, x1, y1);
    run_for(10);
    klvr_gui_test::mouse(area, gui::msg_mouse_move, (x1 + x2) / 2, (y1 + y2) / 2);
    run_for(10);
    klvr_gui_test::mouse(area, gui::msg_mouse_move, x2, y2);
    run_for(10);
    klvr_gui_test::mouse(area, gui::msg_mouse_up, x2, y2);
    run_for(30);
  }
};

}  // namespace

TEST_F(CurvaneMouseHandlers, BandZoomsAndTheRightClickReturnsToTheFullView) {
  const int top = pixel_y(800.0f), bottom = pixel_y(200.0f);
  const float full_first = first_X;
  drag(pixel_x(30.0f), bottom, pixel_x(34.0f), top);
  ASSERT_TRUE(zoom);
  EXPECT_NEAR(zoom_Xmin, 30.0f, 0.1f);
  EXPECT_NEAR(zoom_Xmax, 34.0f, 0.1f);
  EXPECT_NEAR(zoom_Ymin, 200.0f, 5.0f);
  EXPECT_NEAR(zoom_Ymax, 800.0f, 5.0f);
  EXPECT_GT(first_X, full_first);  // redrawn on the new window

  // The read-out follows the cursor inside the frame.
  klvr_gui_test::mouse(area, gui::msg_mouse_move, pixel_x(32.0f), pixel_y(500.0f));
  run_for(20);
  EXPECT_EQ(status_bar[4].text.substr(0, 8), "X =     ");
  EXPECT_NEAR(std::stof(status_bar[4].text.substr(4)), 32.0f, 0.05f);

  click(pixel_x(32.0f), pixel_y(500.0f), 3);
  EXPECT_FALSE(zoom);
  EXPECT_FLOAT_EQ(zoom_Xmin, Xmini);
}

TEST_F(CurvaneMouseHandlers, BackgroundPointsFillTheirWindowAndTheRightClickTakesThem) {
  create_Background = true;
  new_status();
  dessin();
  click(pixel_x(25.0f), pixel_y(100.0f));
  click(pixel_x(40.0f), pixel_y(100.0f));
  click(5, 5);  // outside the frame: nothing
  EXPECT_EQ(BG_num, 2);
  EXPECT_EQ(Npat, 2);
  ASSERT_NE(background_points_window, 0);
  EXPECT_TRUE(panelo::window_exists(background_points_window));
  click(pixel_x(30.0f), pixel_y(500.0f), 3);
  EXPECT_FALSE(create_Background);
  ASSERT_EQ(background_X.size(), 2);
  EXPECT_NEAR(background_X(1), 25.0f, 0.1f);
  EXPECT_EQ(nb_status_in_status_bar, 6);
}

TEST_F(CurvaneMouseHandlers, IntegrationFillsTheZoneAndWritesTheResultsLine) {
  integration_command();
  // Just right of 30 and left of 34: the limits snap to those points.
  click(pixel_x(30.05f), pixel_y(100.0f));
  click(pixel_x(33.95f), pixel_y(100.0f));
  ASSERT_NE(integration_window, 0);
  EXPECT_TRUE(panelo::window_exists(integration_window));
  // The zone under the peak is light grey, above the data it stays white.
  const gui::Image img = shown();
  EXPECT_EQ(img.at(pixel_x(32.0f), pixel_y(300.0f)) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(img.at(pixel_x(30.5f), pixel_y(900.0f)) & 0xFFFFFF, 0xFFFFFFu);
  std::ifstream in(integration_file_name);
  std::string header, line;
  std::getline(in, header);
  std::getline(in, line);
  EXPECT_EQ(header, integration_file_header);
  ASSERT_GE(line.size(), 20u);
  EXPECT_EQ(line.substr(0, 20), "     30.00     34.00");

  // A text drag over the results window copies its lines.
  QApplication::clipboard()->clear();
  const int text_area = gui::window_drawing_area(integration_window - 1);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_down, 2, 2);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_move, 60, 40);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_move, 200, 80);
  run_for(10);
  klvr_gui_test::mouse(text_area, gui::msg_mouse_up, 200, 80);
  run_for(30);
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("INTEGRATION:"), std::string::npos);

  click(pixel_x(30.0f), pixel_y(500.0f), 3);  // the end of the mode
  EXPECT_FALSE(integration);
  EXPECT_FALSE(panelo::window_exists(integration_window));
}

TEST_F(CurvaneMouseHandlers, AClickOnMarksListsThemAndShowsThePopup) {
  profile_with_marks({25.0f, 32.0f, 32.0f}, 2.0f);
  for (int j = 1; j <= 3; ++j)
    H_ref(j) = {.i_phase = j == 3 ? 2 : 1, .i_wave = 1, .hkl = j == 1 ? "(1 1 1)" : j == 2 ? "(2 0 0)" : "(1 1 0)"};
  sup_file = true;
  dessin();
  klvr_gui_test::choose_in_next_popup(0);
  click(pixel_x(32.0f), pixel_y(150.0f));
  ASSERT_NE(hkl_info_window, 0);
  EXPECT_TRUE(panelo::window_exists(hkl_info_window));
  EXPECT_EQ(nombre_de_points(5), 2);  // both reflections at 32 highlighted

  next_reflection_command();  // on from the selection: nothing beyond 32 but 32 itself
  EXPECT_FLOAT_EQ(X(1, 5), 32.0f);
  previous_reflection_command();
  EXPECT_FLOAT_EQ(X(1, 5), 25.0f);

  liste_hkl_command();
  ASSERT_NE(liste_hkl_window, 0);
  std::ifstream in("bragg.hkl");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "      1      25.0000   (1 1 1)                   1");
}

namespace {

std::uint32_t rgb(const gui::Image& img, int x, int y) { return img.at(x, y) & 0xFFFFFFu; }
// The pixels of a colour in a rectangle.
int count_of(const gui::Image& img, std::uint32_t colour, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, img.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, img.width); ++x) n += rgb(img, x, y) == colour;
  return n;
}
// Whether two pictures agree in a rectangle.
bool same_in(const gui::Image& a, const gui::Image& b, int left, int top, int right, int bottom) {
  for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, a.width); ++x)
      if (rgb(a, x, y) != rgb(b, x, y)) return false;
  return true;
}

}  // namespace

TEST_F(CurvaneMouseHandlers, LockedCursorDrawsThePointAndItsTextsAndLeavesNoTrail) {
  locked_cursor = true;
  tmp_integer = 0;  // no point recorded yet
  pattern(1).size = 1.5f;  // the curve's markers, as the settings give them
  dessin();
  legend_X.color = 0x008000;  // green
  const gui::Image clean = shown();
  const int text_left = static_cast<int>((cadre.gauche + 0.02f) * static_cast<float>(clean.width));
  const int text_top = static_cast<int>((cadre.haut + 0.02f) * static_cast<float>(clean.height));
  const int text_right = text_left + clean.width / 3, text_bottom = text_top + clean.height / 12;
  // The cursor's column that snaps to point j (within a quarter of the
  // pick tolerance: not every point has one); -1 when none.
  auto snapping = [](int j) {
    float p = 0.0f;
    get_coord_pixel("X", X(j, 1), p);
    for (int x = static_cast<int>(p * 640.0f) - 2; x <= static_cast<int>(p * 640.0f) + 2; ++x)
      if (std::fabs(panelo::x_pixel_to_portion(x, {.window = fenetre_principale}) - p) <= 0.25f * Critere_x) return x;
    return -1;
  };
  auto at_point = [&](int j) {
    EXPECT_GE(snapping(j), 0) << j;
    hover(snapping(j), pixel_y(500.0f));
    return shown();
  };
  // Points with a snapping column, over the peak.
  std::vector<int> points;
  for (int j = 106; j <= 138 && points.size() < 5; j += 1)
    if (snapping(j) >= 0 && (points.empty() || j > points.back() + 4)) points.push_back(j);
  ASSERT_EQ(points.size(), 5u);
  // The first move only records its point; the second draws it (blue: the
  // curve is red) and its read-out at the frame's top left.
  EXPECT_TRUE(at_point(points[0]).pixels == clean.pixels);
  const int j = points[1];
  const gui::Image top = at_point(j);
  EXPECT_EQ(rgb(top, pixel_x(X(j, 1)), pixel_y(Y(j, 1))), 0x0000FFu);
  EXPECT_GT(count_of(top, 0x008000u, text_left, text_top, text_right, text_bottom), 20);
  EXPECT_EQ(count_of(clean, 0x008000u, text_left, text_top, text_right, text_bottom), 0);
  EXPECT_EQ(status_bar[4].text, "X = " + std::string(rt::trim(rt::adjustl(rt::fmt("(F12.5)", X(j, 1))))));
  EXPECT_EQ(status_bar[5].text, "Y = " + std::string(rt::trim(rt::adjustl(rt::fmt("(G12.5)", Y(j, 1))))));

  // A walk leaves the picture of its last step alone: the markers and texts
  // passed over are gone, the curve under them as it was.
  for (std::size_t k = 2; k < points.size(); ++k) at_point(points[k]);
  const gui::Image walked = shown();
  const int xj = pixel_x(X(j, 1)), yj = pixel_y(Y(j, 1));
  EXPECT_TRUE(same_in(walked, clean, xj - 10, yj - 10, xj + 10, yj + 10));
  dessin();  // the redraw takes the marks away
  EXPECT_TRUE(shown().pixels == clean.pixels);
  const gui::Image alone = at_point(points.back());
  EXPECT_TRUE(walked.pixels == alone.pixels);

  // While the left button is held (a band being drawn) nothing is drawn.
  dessin();
  hover(pixel_x(X(j, 1)), pixel_y(500.0f), 1);
  EXPECT_TRUE(shown().pixels == clean.pixels);
}

TEST_F(CurvaneMouseHandlers, HoverHighlightsTheMarksUnderTheCursorWithoutRecordingThem) {
  file_type.RIETVELD = true;  // the marks drawn in their style
  profile_with_marks({25.0f, 32.0f, 38.0f}, 4.0f);
  for (int j = 1; j <= 3; ++j) H_ref(j) = {.i_phase = 1, .i_wave = 1, .hkl = "(1 1 1)"};
  dessin();  // (the profile's file is not there: the reload watch waits, no box)
  const gui::Image clean = shown();
  const int recorded = panelo::FindWindowData(fenetre_principale)->autopaint.count;
  const int paints = panelo::window_paints(fenetre_principale);
  const int y = pixel_y(150.0f);
  auto red_near = [&](const gui::Image& img, float x) {
    return count_of(img, 0xFF0000u, pixel_x(x) - 3, y - 12, pixel_x(x) + 4, y + 12);
  };

  EXPECT_GT(count_of(clean, 0x000000u, pixel_x(32.0f) - 3, y - 12, pixel_x(32.0f) + 4, y + 12), 4);  // drawn black
  hover(pixel_x(32.0f), y);
  const gui::Image on32 = shown();
  EXPECT_GT(red_near(on32, 32.0f), 4);  // the mark in the highlight's red
  EXPECT_EQ(red_near(on32, 25.0f), 0);
  hover(pixel_x(28.5f), y);  // between marks: the last highlight stays
  EXPECT_TRUE(shown().pixels == on32.pixels);
  hover(pixel_x(25.0f), y);
  const gui::Image on25 = shown();
  EXPECT_GT(red_near(on25, 25.0f), 4);
  EXPECT_TRUE(same_in(on25, clean, pixel_x(32.0f) - 10, y - 20, pixel_x(32.0f) + 10, y + 20));  // 32 as drawn
  EXPECT_EQ(panelo::FindWindowData(fenetre_principale)->autopaint.count, recorded);  // nothing recorded
  EXPECT_EQ(panelo::window_paints(fenetre_principale), paints);                      // nor painted again
}

TEST_F(CurvaneMouseHandlers, RemovingTheWholeListGreysItsMenuItems) {
  menu_definition();
  select_background_points_command();
  for (float x : {25.0f, 38.0f}) click(pixel_x(x), pixel_y(300.0f));
  click(pixel_x(30.0f), pixel_y(300.0f), 3);
  for (int id : {113, 415, 416, 417}) EXPECT_EQ(menu_record(id)->flags & panelo::MF_GRAYED, 0) << id;
  remove_peaks_command();
  for (float x : {25.0f, 38.0f}) click(pixel_x(x), pixel_y(300.0f));
  click(pixel_x(30.0f), pixel_y(300.0f), 3);
  EXPECT_EQ(Npat, 1);  // the empty list's curve dropped
  for (int id : {113, 415, 416, 417}) EXPECT_NE(menu_record(id)->flags & panelo::MF_GRAYED, 0) << id;
}

namespace {

// The file-information window of a plot of 14 curves: more rows than it
// shows, so it scrolls up to its header and first rows.
TEST_F(CurvaneMouseHandlers, TheFileInformationWindowScrollsToItsFirstRows) {
  Npat = nb_pattern_to_plot = 14;
  for (int k = 1; k <= 14; ++k) {
    nombre_de_points(k) = 241;
    trace_pattern(k) = true;
    for (int j = 1; j <= 241; ++j) X(j, k) = X(j, 1), Y(j, k) = Y(j, 1) + static_cast<float>(k);
    data_file(k).title = "curve " + std::to_string(k);
  }
  calcul_extrema();
  display_file_infos();
  for (int k = 0; k < 5; ++k) {
    QApplication::processEvents();
    panelo::process_messages();
  }
  const QScrollBar* down = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().toStdString().rfind("Constant wavelength data", 0) == 0)
      for (const QScrollBar* b : w->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible()) down = b;
  ASSERT_NE(down, nullptr) << "no vertical scroll bar";
  EXPECT_GT(down->maximum(), down->minimum()) << "the rows that do not show cannot be reached";
}

}  // namespace
