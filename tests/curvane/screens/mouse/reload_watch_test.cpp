// The reload watch as the user meets it: `tessarun nacl` in a copy of
// examples/nacl, Curvane showing nacl.prf, the cursor moved over the plot;
// the refinement run again rewrites the profile: the next move reads it
// once and redraws, the one after does nothing more. The marks under the
// cursor are highlighted on the way without a redraw.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "panelo/paint.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane_test;

// The format dialog's radio button of format 101 (the second of the list).
constexpr int refinement_format = 1024 + 4;

int area() { return gui::window_drawing_area(curvane::fenetre_principale - 1); }
void hover_at(float x, float y) {
  float px = 0.0f, py = 0.0f;
  curvane::get_coord_pixel("X", x, px);
  curvane::get_coord_pixel("Y", y, py);
  const gui::Image img = gui::grab(area());
  klvr_gui_test::mouse(area(), gui::msg_mouse_move, static_cast<int>(px * static_cast<float>(img.width)),
                       static_cast<int>(py * static_cast<float>(img.height)), 0);
  QApplication::processEvents();
}

TEST(CurvaneReloadWatch, ARewrittenProfileIsReadOnceAtTheNextMove) {
  const fs::path dir = scratch_session("reload_watch");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::current_path(dir / "nacl");
  ASSERT_EQ(klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"}).status, 0);
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();  // as the program's main does
  int paints = 0, hovered = 0, missing = 0, reloaded = 0, after_second = 0, marks_found = 0;
  std::array<int, 8> first_time{};
  const float middle = 70.0f;  // degrees, inside the profile's range
  // Each move is handled by the loop after its step: the next step looks.
  const int code = run_main({[&] {
                               klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                                 m.choose_radio(refinement_format);
                                 m.press_button(1);
                               });
                               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
                                 m.choose_file((dir / "nacl/nacl.prf").string());
                               });
                               klvr_gui_test::click_menu(103);
                             },
                             [&] {
                               ASSERT_EQ(curvane::Npat, 4);
                               first_time = curvane::write_time;
                             },
                             [&] {  // the plot shown and settled
                               using namespace curvane;
                               paints = panelo::window_paints(fenetre_principale);
                               hover_at(X(1, 4), Y(1, 4));  // over the first reflection mark
                             },
                             [&] {
                               marks_found = curvane::tmp_integer;
                               hovered = panelo::window_paints(curvane::fenetre_principale) - paints;
                               // The profile gone for a while, as while it is rewritten.
                               fs::rename(dir / "nacl/nacl.prf", dir / "nacl/nacl.kept");
                               hover_at(middle, curvane::first_y);
                             },
                             [&] {
                               missing = panelo::window_paints(curvane::fenetre_principale) - paints;
                               EXPECT_EQ(curvane::Npat, 4);
                               const klvr_test::ProcessResult again = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
                               EXPECT_EQ(again.status, 0) << again.err;
                               hover_at(middle + 0.1f, curvane::first_y);
                             },
                             [&] {
                               reloaded = panelo::window_paints(curvane::fenetre_principale) - paints;
                               EXPECT_EQ(curvane::Npat, 4);
                               hover_at(middle + 0.2f, curvane::first_y);
                             },
                             [&] {
                               after_second = panelo::window_paints(curvane::fenetre_principale) - paints;
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();  // no box while the file was missing
  EXPECT_GE(marks_found, 1);
  EXPECT_EQ(hovered, 0) << "the marks' highlight redraws nothing";
  EXPECT_EQ(missing, 0) << "a missing profile is read later";
  EXPECT_NE(curvane::write_time, first_time);
  EXPECT_EQ(reloaded, 1) << "one redraw after the rewrite";
  EXPECT_EQ(after_second, 1) << "no more";
}

}  // namespace
