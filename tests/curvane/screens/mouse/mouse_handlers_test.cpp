// The plot's mouse handlers driven by real mouse events on the main
// window: the rubber-band zoom and the right click's full view, the
// read-out in the status bar, background points with their window, and
// the integration of a zone (the filled zone probed, the results file).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <cmath>
#include <fstream>
#include <string>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/integration.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/mouse.h"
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
  // Curve 1 as the observed profile, its reflection marks as curve 4.
  Npat = 4;
  prof_fit_type.Tessaro = true;
  for (int i = 2; i <= 3; ++i) {
    nombre_de_points(i) = 2;
    trace_pattern(i) = true;
    X(1, i) = 20.0f, X(2, i) = 44.0f, Y(1, i) = Y(2, i) = 100.0f;
  }
  nombre_de_points(4) = 3;
  trace_pattern(4) = true;
  const float marks[] = {25.0f, 32.0f, 32.0f};
  for (int j = 1; j <= 3; ++j) {
    X(j, 4) = marks[j - 1];
    Y(j, 4) = 150.0f;
    H_ref(j) = {.i_phase = j == 3 ? 2 : 1, .i_wave = 1, .hkl = j == 1 ? "(1 1 1)" : j == 2 ? "(2 0 0)" : "(1 1 0)"};
  }
  PRF_pattern(4) = {.color = 0, .type = 8, .size = 2.0f, .style = 0, .pen_width = 1};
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
