// Curvane's menus in a session as its user has it: `curvane` in a copy of
// examples/nacl, the suite folder TESSARO with the log option and the
// manual; by the driver's hands only File > Open pattern file (format 2,
// nacl.dat), Plot > Frame width, Plot > Error bars, Options > Log Y scale
// twice, Calculations > Conventional smoothing, X space > d, a Help
// manual, Plot > Focus with the toolbar's shrink and expand, close, Yes. Screenshots of the plot probed where the data units
// put the frame, the log's echo lines read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

constexpr int item(int k) { return 1025 + k; }

gui::Image pane() {
  QApplication::processEvents();
  return gui::grab(gui::window_drawing_area(0));
}
std::uint32_t at(const gui::Image& img, float x, float y) {
  return img.at(static_cast<int>(x * static_cast<float>(img.width)), static_cast<int>(y * static_cast<float>(img.height))) &
         0xFFFFFF;
}

TEST(CurvaneMenuSession, OpenFramePlotScalesSmoothingDSpaceAndAManual) {
  const fs::path dir = scratch_session("menu_session");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  write(dir / "suite/curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
  write(dir / "suite/docs/curvane.pdf", "%PDF-1.4\n");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  fs::current_path(dir / "nacl");
  rt::set_command_line({"curvane"});
  gui::record_documents(true);
  gui::Image opened, framed, in_d;
  bool error_bars_checked = false;
  std::vector<std::pair<float, float>> window_after_steps;
  float frame_right = 0.0f, x_min_d = 0.0f, x_max_d = 0.0f, smoothed_max = 0.0f;
  using namespace curvane;
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.title(), "      Format of the data file");
           m.choose_radio(item(3));  // format 2
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           ASSERT_TRUE(m.is_file_dialog());
           EXPECT_EQ(m.title(), "Select a data file:");
           m.choose_file((dir / "nacl/nacl.dat").string());
         });
         klvr_gui_test::click_menu(101);
       },
       [&] {
         ASSERT_EQ(Npat, 1);
         EXPECT_EQ(nombre_de_points(1), 5001);
         EXPECT_FLOAT_EQ(X(1, 1), 20.0f);
         EXPECT_NEAR(X(5001, 1), 120.0f, 1e-3f);
         opened = pane();
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.set_field_text(item(1), "0.6");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(212);
       },
       [&] {
         framed = pane();
         frame_right = cadre.droite;
         klvr_gui_test::click_menu(213);
       },
       [&] {
         error_bars_checked = gui::menu_checked(213);
         klvr_gui_test::click_menu(213);  // off again: the log scale refuses the bars' negative margin
       },
       [&] {
         EXPECT_FALSE(gui::menu_checked(213));
         klvr_gui_test::click_menu(303);
       },
       [&] { klvr_gui_test::click_menu(303); },
       [&] {
         EXPECT_TRUE(scale_Y.LOG);
         klvr_gui_test::click_menu(302);
       },
       [&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.set_field_text(item(1), "3");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(606);
       },
       [&] {
         ASSERT_EQ(sup, 1) << "the smoothed curve";
         for (int j = 1; j <= nombre_de_points(2); ++j) smoothed_max = std::max(smoothed_max, Y(j, 2));
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.set_field_text(item(1), "1.5406");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(504);
       },
       [&] {
         in_d = pane();
         x_min_d = Xmini;
         x_max_d = Xmaxi;
         klvr_gui_test::click_menu(1102);
       },
       [&] {
         EXPECT_TRUE(gui::toolbar_button_hidden(2005)) << "no zoom, no navigation buttons";
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.set_field_text(item(1), "1");
           m.set_field_text(item(3), "2");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(201);
       },
       [&] {
         EXPECT_TRUE(focus);
         EXPECT_FALSE(gui::toolbar_button_hidden(2005)) << "the focus shows them";
         klvr_gui_test::click_toolbar(2005);
       },
       [&] {
         window_after_steps.push_back({zoom_Xmin, zoom_Xmax});
         klvr_gui_test::click_toolbar(2006);
       },
       [&] {
         window_after_steps.push_back({zoom_Xmin, zoom_Xmax});
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();

  // The opened pattern framed in black on the plot area's white.
  ASSERT_GT(opened.width, 200);
  EXPECT_EQ(at(framed, frame_right, 0.5f), 0u) << "the frame's right edge where the width puts it";
  EXPECT_NEAR(frame_right - cadre.gauche, 0.6f, 1e-4f);
  EXPECT_NE(at(framed, frame_right + 0.02f, 0.5f), 0xFFFFFFu) << "outside the frame, the window's colour";
  EXPECT_TRUE(error_bars_checked);
  EXPECT_GT(smoothed_max, 100.0f);
  // In d: the window from lambda / (2 sin 60) to lambda / (2 sin 10), ascending.
  EXPECT_EQ(X_space, 3);
  EXPECT_NEAR(x_min_d, 1.5406f / (2.0f * std::sin(60.0f * 3.14159265f / 180.0f)), 1e-4f);
  EXPECT_NEAR(x_max_d, 1.5406f / (2.0f * std::sin(10.0f * 3.14159265f / 180.0f)), 1e-3f);
  EXPECT_GT(in_d.width, 200);
  EXPECT_EQ(gui::recorded_documents(), (std::vector<std::string>{(dir / "suite/docs/curvane.pdf").string()}));
  gui::record_documents(false);
  // Shrink, then expand by a tenth of the new width.
  ASSERT_EQ(window_after_steps.size(), 2u);
  EXPECT_NEAR(window_after_steps[0].first, 1.1f, 1e-5f);
  EXPECT_NEAR(window_after_steps[0].second, 1.9f, 1e-5f);
  EXPECT_NEAR(window_after_steps[1].first, 1.02f, 1e-5f);
  EXPECT_NEAR(window_after_steps[1].second, 1.98f, 1e-5f);

  std::ifstream log(dir / "nacl/curvane.log");
  std::vector<std::string> lines;
  for (std::string l; std::getline(log, l);) lines.push_back(l);
  auto count = [&](const std::string& text) { return std::count(lines.begin(), lines.end(), text); };
  EXPECT_EQ(count(" > Open a data file:"), 1);
  EXPECT_EQ(count(" > Enter frame width: 0.60"), 1);
  EXPECT_EQ(count(" > Plot error barrs"), 1);
  EXPECT_EQ(count(" > Don't plot error barrs"), 1);
  EXPECT_EQ(count(" > Change Y scale to log(Y)"), 1) << "the second time writes nothing";
  EXPECT_EQ(count(" > Change Y scale to linear Y"), 1);
  EXPECT_EQ(count(" > Plot smoothed curve"), 1);
  EXPECT_EQ(count(" > Plot in d space"), 1);
  EXPECT_EQ(count(" > Display the Curvane.PDF user's guide"), 1);
}

TEST(CurvaneMenuSession, TheBuiltProgramOnTheDataFileStaysUpQuietly) {
  const fs::path dir = scratch_session("menu_child");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  write(dir / "suite/curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
  // The program is ended by a signal, with its windows' scroll files still
  // there: they go to a temporary folder of the test's own.
  fs::create_directories(dir / "tmp");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, dir / "nacl", {"nacl.dat", "2"},
      {"TESSARO=" + (dir / "suite").string(), "TMPDIR=" + (dir / "tmp").string()});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace

namespace {

// The column of the topmost pixel in the curve's blue inside the frame
// (the tallest peak's marker), -1 when none.
int top_blue_column(const gui::Image& img) {
  const int x0 = static_cast<int>(curvane::cadre.gauche * static_cast<float>(img.width)) + 2;
  const int x1 = static_cast<int>(curvane::cadre.droite * static_cast<float>(img.width)) - 2;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t c = img.at(x, y) & 0xFFFFFF;
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (b > 150 && r < 90 && g < 90) return x;
    }
  return -1;
}

// The zero shift of the Plot menu moves the data, and the plot draws the
// tallest peak where its shifted abscissa puts it.
TEST(CurvaneMenuSession, AZeroShiftMovesThePeakWhereItsDataGo) {
  const fs::path dir = scratch_session("zero_shift_session");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  write(dir / "suite/curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  fs::current_path(dir / "nacl");
  rt::set_command_line({"curvane"});
  using namespace curvane;
  struct Seen {
    float x_top = 0.0f;
    int column = -1, expected = -1;
  } before, after;
  const auto look = [](Seen& s) {
    int top = 1;
    for (int j = 1; j <= nombre_de_points(1); ++j)
      if (Y(j, 1) > Y(top, 1)) top = j;
    s.x_top = X(top, 1);
    const gui::Image img = pane();
    s.column = top_blue_column(img);
    s.expected = static_cast<int>(std::lround(x_portion(s.x_top) * static_cast<float>(img.width)));
  };
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           m.choose_radio(item(3));  // format 2
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((dir / "nacl/nacl.dat").string()); });
         klvr_gui_test::click_menu(101);
       },
       [&] {
         look(before);
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.title(), "Enter 2theta zero shift values:");
           m.set_field_text(item(1), "1.5");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(203);
       },
       [&] {
         look(after);
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NEAR(std::fabs(after.x_top - before.x_top), 1.5f, 1e-3f) << "the data moved by the shift";
  ASSERT_GE(before.column, 0);
  ASSERT_GE(after.column, 0);
  EXPECT_LE(std::abs(before.column - before.expected), 4) << before.column << " for " << before.expected;
  EXPECT_LE(std::abs(after.column - after.expected), 4) << after.column << " for " << after.expected;
}

}  // namespace
