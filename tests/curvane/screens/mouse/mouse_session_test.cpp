// Curvane as its user starts it (`curvane` in a copy of examples/nacl),
// driven by the user's hands only: the pattern opened through the format
// and file dialogs, a rubber-band zoom onto 30-34 degrees, the
// integration of 31-33 degrees (the zone filled, the results file), the
// zoom dialog with a first graduation, the About box, the close (the
// built program as a child: user_session_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/integration.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

// The example copied, the suite folder TESSARO with the user's settings.
fs::path nacl_folders(const std::string& name) {
  const fs::path dir = scratch_session(name);
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  write(dir / "suite/curvane.set", "[DIMENSIONS OF ARRAYS]\nMax_Patterns = 8\nMax_Points = 20000\nMax_Refl = 3000\n");
  fs::current_path(dir / "nacl");
  return dir;
}

int area() { return gui::window_drawing_area(curvane::fenetre_principale - 1); }
gui::Image shown() { return gui::grab(area()); }
int pixel_x(float x) {
  float p = 0.0f;
  curvane::get_coord_pixel("X", x, p);
  return static_cast<int>(p * static_cast<float>(shown().width));
}
int pixel_y(float y) {
  float p = 0.0f;
  curvane::get_coord_pixel("Y", y, p);
  return static_cast<int>(p * static_cast<float>(shown().height));
}
void hand(int type, int x, int y, int button = 1) {
  klvr_gui_test::mouse(area(), type, x, y, button);
  QApplication::processEvents();
}
void click(int x, int y) {
  hand(gui::msg_mouse_down, x, y);
  hand(gui::msg_mouse_up, x, y);
}
// File > Open pattern file: the format by its place, then nacl.dat.
void open_nacl(const fs::path& dir) {
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio((1025 + 3));
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([dir](Modal& m) { m.choose_file((dir / "nacl" / "nacl.dat").string()); });
  klvr_gui_test::click_menu(101);
}

TEST(CurvaneMouseUser, ZoomIntegrateGraduateAbout) {
  const fs::path dir = nacl_folders("mouse_user");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();  // as the program's main does before MAIN
  std::string about;
  float band_min = 0.0f, band_max = 0.0f;
  int grey = 0;
  const int code = run_main({
      [&] { open_nacl(dir); },
      [&] {
        ASSERT_EQ(curvane::Npat, 1) << "nacl.dat read";
        // A band from 30 to 34 degrees over the whole height.
        const int top = pixel_y(curvane::last_y) + 2, bottom = pixel_y(curvane::first_y) - 2;
        hand(gui::msg_mouse_down, pixel_x(30.0f), top);
        hand(gui::msg_mouse_move, pixel_x(32.0f), (top + bottom) / 2);
        hand(gui::msg_mouse_move, pixel_x(34.0f), bottom);
        hand(gui::msg_mouse_up, pixel_x(34.0f), bottom);
      },
      [&] {
        band_min = curvane::zoom_Xmin, band_max = curvane::zoom_Xmax;
        klvr_gui_test::click_menu(611);
      },
      [&] {
        click(pixel_x(31.01f), pixel_y(curvane::first_y + 0.02f * (curvane::last_y - curvane::first_y)));
        click(pixel_x(32.99f), pixel_y(curvane::first_y + 0.02f * (curvane::last_y - curvane::first_y)));
      },
      [&] {
        // The zone between the (2 0 0) peak near 31.7 degrees and the background is filled.
        const gui::Image img = shown();
        for (int y = pixel_y(curvane::last_y); y < pixel_y(curvane::first_y); ++y)
          if ((img.at(pixel_x(31.7f), y) & 0xFFFFFF) == 0xC0C0C0u) ++grey;
        hand(gui::msg_mouse_down, pixel_x(32.0f), pixel_y(curvane::first_y) - 5, 3);
        hand(gui::msg_mouse_up, pixel_x(32.0f), pixel_y(curvane::first_y) - 5, 3);
      },
      [&] {
        klvr_gui_test::on_next_modal([](Modal& m) {
          EXPECT_EQ(m.title(), "Select plot extrema and graduations:");
          m.set_field_text((1025 + 2), "30");
          m.set_field_text((1025 + 5), "50");
          m.set_check((1025 + 12), false);
          m.set_field_text((1025 + 11), "32");
          m.press_button(1);
        });
        klvr_gui_test::click_menu(202);
      },
      [&] {
        klvr_gui_test::on_next_modal([&](Modal& m) {
          about = m.text();
          m.press("OK");
        });
        klvr_gui_test::click_menu(1138);
      },
      [&] { quit_with_yes(); },
  });
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(band_min, 30.0f, 0.2f);
  EXPECT_NEAR(band_max, 34.0f, 0.2f);
  EXPECT_GT(grey, 5) << "the integrated zone is filled";
  std::ifstream results(dir / "nacl" / curvane::integration_file_name);
  std::string header, line;
  std::getline(results, header);
  std::getline(results, line);
  EXPECT_EQ(header, curvane::integration_file_header);
  ASSERT_GE(line.size(), 20u);
  EXPECT_EQ(line.substr(0, 20), "     31.00     33.00");
  EXPECT_TRUE(curvane::zoom);
  EXPECT_FLOAT_EQ(curvane::first_grad_X, 32.0f);
  EXPECT_FLOAT_EQ(curvane::borne_inf_x, 32.0f) << "the first graduation drawn at the typed value";
  EXPECT_NE(about.find("Curvane"), std::string::npos);
  EXPECT_NE(about.find("Tessaro suite"), std::string::npos);
  klvr_gui_test::expect_all_handled();
}

// Points Selection > Background points by hand on nacl.dat: each left
// click draws the list as it grows, in green (0,128,0) filled circles of
// size 3 joined by a line, and the right click keeps them so.
TEST(CurvaneMouseUser, BackgroundPointsAreDrawnWhileTheyArePicked) {
  const fs::path dir = nacl_folders("background_user");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  // The green pixels within r of (x, y) on the plot.
  const auto green_near = [](const gui::Image& img, int x, int y, int r) {
    int n = 0;
    for (int v = y - r; v <= y + r; ++v)
      for (int u = x - r; u <= x + r; ++u)
        if (u >= 0 && v >= 0 && u < img.width && v < img.height) n += (img.at(u, v) & 0xFFFFFF) == 0x008000u;
    return n;
  };
  // Three points high above the pattern, where nothing else is drawn.
  const float xs[] = {25.0f, 40.0f, 55.0f};
  std::vector<int> after_click, after_all;
  int second_before = -1, filled = 0;
  curvane::feature_t style;
  const auto height = [] { return curvane::first_y + 0.8f * (curvane::last_y - curvane::first_y); };
  const int code = run_main({
      [&] { open_nacl(dir); },
      [&] { klvr_gui_test::click_menu(405); },
      [&] { click(pixel_x(xs[0]), pixel_y(height())); },
      [&] {
        after_click.push_back(green_near(shown(), pixel_x(xs[0]), pixel_y(height()), 2));
        // The marker is filled: its centre is green.
        filled = green_near(shown(), pixel_x(xs[0]), pixel_y(height()), 0);
        second_before = green_near(shown(), pixel_x(xs[1]), pixel_y(height()), 2);
        click(pixel_x(xs[1]), pixel_y(height()));
      },
      [&] {
        after_click.push_back(green_near(shown(), pixel_x(xs[1]), pixel_y(height()), 2));
        click(pixel_x(xs[2]), pixel_y(height()));
      },
      [&] {
        after_click.push_back(green_near(shown(), pixel_x(xs[2]), pixel_y(height()), 2));
        hand(gui::msg_mouse_down, pixel_x(50.0f), pixel_y(height()), 3);
        hand(gui::msg_mouse_up, pixel_x(50.0f), pixel_y(height()), 3);
      },
      [&] {
        style = curvane::get_plot_features(curvane::Npat);
        for (float x : xs) after_all.push_back(green_near(shown(), pixel_x(x), pixel_y(height()), 2));
        // The close asks for the quit, then offers to keep the points: No.
        klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
        klvr_gui_test::on_next_modal([](Modal& m) {
          EXPECT_EQ(m.text(), "Save background points ?");
          m.press("No");
        });
        klvr_gui_test::request_close();
      },
  });
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(curvane::BG_num, 3);
  EXPECT_EQ(second_before, 0) << "nothing green where the second point goes before its click";
  ASSERT_EQ(after_click.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_GE(after_click[k], 12) << "point " << k + 1 << " drawn at its click";
    EXPECT_GE(after_all[k], 12) << "point " << k + 1 << " drawn after the right click";
  }
  EXPECT_EQ(filled, 1) << "a filled circle";
  EXPECT_EQ(style.color, curvane::rgb_green);
  EXPECT_EQ(style.type, 5);
  EXPECT_FLOAT_EQ(style.size, 3.0f);
}

}  // namespace
