// Curvix as its user runs it, in scratch folders. The README's lines: the
// built tessarun refines a copy of examples/nacl, then `curvix nacl.prf`
// goes through the program's own start (the command line, the
// preferences box) and its message handler, driven by the driver's hands:
// the refined pattern (observed, calculated, difference curves and the
// ticks at the run's reflections, probed; the golden of the prf tests),
// File > Reset, a GSAS file of the library's fixtures through File > Open
// in "GSAS (CW)" (a golden; zoomed by a drag and back by a right click), a
// broken file (its box names file and line, the program goes on), File >
// Curvane 2D (40169) through the menu and the viewer's own loop, then the
// viewer on the numor fixtures (a frame, a cut, a section: the goldens of
// the viewer's tests), File > Exit after "Are you sure?". A second start
// with a typo in the file's name. Then the built executable started by
// the README's line as a child, offscreen: up for two seconds, quiet,
// ended by its pid.
// ctest-labels: golden

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "library/raw_data/numor_data.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/detector2d/viewer_session.h"
#include "tests/curvix/screens/files/program_session.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
namespace drv = klvr_gui_test;

namespace {

class CurvixUser : public curvix_files_test::ProgramSession {
 protected:
  CurvixUser() : ProgramSession("user_session") {}
  // The program's start on a command line, the preferences box answered;
  // box: the text of a box that follows (answered OK), when given.
  bool start(const std::vector<std::string>& args, std::string* box = nullptr) {
    drv::on_next_modal([](drv::Modal& m) {
      EXPECT_EQ(m.title(), "Loading preferences file");
      m.press("OK");
    });
    if (box) keep_box(*box);
    std::vector<std::string> line{"curvix"};
    line.insert(line.end(), args.begin(), args.end());
    rt::set_command_line(line);
    return crv::curvix_start();
  }
  // The next box: its text kept, answered OK.
  void keep_box(std::string& text) {
    drv::on_next_modal([&text](drv::Modal& m) {
      text = m.text();
      m.press("OK");
    });
  }
  static gui::Image pane() {
    gui::pump_display(true);
    return gui::grab(crv::main_window.pane);
  }
  static void pixel_of(float x, float y, int& px, int& py) {
    gui::gr_select(crv::main_window.pane);
    crv::set_plot_frame();
    float gx, gy;
    gui::data_to_gr(x, y, gx, gy);
    gui::gr_to_pixel(gx, gy, px, py);
  }
  static int count(const gui::Image& img, uint32_t colour) {
    int n = 0;
    for (uint32_t p : img.pixels) n += p == colour;
    return n;
  }
};

// The 2theta column of the run's reflection list.
std::vector<float> hkl_2theta(const fs::path& hkl) {
  std::vector<float> tt;
  for (const std::string& line : klvr_test::read_lines(hkl)) {
    std::istringstream s(line);
    int h, k, l, m;
    float sf, t;
    if (s >> h >> k >> l >> m >> sf >> t) tt.push_back(t);
  }
  return tt;
}

TEST_F(CurvixUser, RefinedPatternRawFileFrameViewerAndExit) {
  // `tessarun nacl` in a copy of examples/nacl.
  const fs::path nacl = home_ / "cnacl";
  fs::copy(klvr_test::source_path("examples/nacl"), nacl, fs::copy_options::recursive);
  fs::current_path(nacl);
  const klvr_test::ProcessResult run = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_TRUE(fs::exists("nacl.prf"));

  // `curvix nacl.prf`: the refined pattern drawn at the start.
  ASSERT_TRUE(start({"nacl.prf"}));
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profileprfactive, 1);
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  gui::Image img = pane();
  EXPECT_EQ(drv::compare_with_golden(img, "tests/curvix/screens/prf/golden/nacl_prf_window.png", false), "");
  const uint32_t calc = crv::rgb_to_layer(crv::pref_prf.calccolour);
  const uint32_t diff = crv::rgb_to_layer(crv::pref_prf.diffcolour);
  const uint32_t tick = crv::rgb_to_layer(crv::pref_prf.tickcolour);
  EXPECT_GT(count(img, calc), 300);
  EXPECT_GT(count(img, diff), 300);
  // The observed points: the first profile's colour at its strongest point.
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  int top = 1;
  for (int i = 1; i <= p.npts; ++i)
    if (p.y(i) > p.y(top)) top = i;
  int px, py;
  pixel_of(p.x(top), p.y(top), px, py);
  EXPECT_NE(img.at(px, py), 0xffffffu);
  // A tick at every reflection of the run inside the plot.
  const std::vector<float> tt = hkl_2theta("nacl.hkl");
  ASSERT_EQ(tt.size(), 16u);
  const crv::PRF_Band& b = crv::prf_band;
  const float middle = b.diff_base + 0.5f * (b.top[0] + b.bottom[0]);
  const float margin = 0.01f * (crv::main_window.plotxmax - crv::main_window.plotxmin);
  for (float t : tt) {
    if (t <= crv::main_window.plotxmin + margin || t >= crv::main_window.plotxmax - margin) continue;
    pixel_of(t, middle, px, py);
    EXPECT_EQ(img.at(px, py), tick) << t;
  }

  // File > Reset, then a GSAS file through File > Open in "GSAS (CW)".
  ASSERT_TRUE(command(crv::menu_ids::reset));
  ASSERT_EQ(crv::nperfiles, 0);
  const fs::path data = home_ / "data";
  fs::create_directories(data);
  fs::copy(klvr_test::source_path("tests/library/patterns/data/gsas_std.dat"), data / "gsas_std.dat");
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Select data files to open");
    m.choose_files({(data / "gsas_std.dat").string()});
  });
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Format of the data file");
    m.choose_radio(1011);
    m.press("OK");
  });
  ASSERT_TRUE(command(crv::menu_ids::open_pattern));
  drv::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profiles(1).npts, 20);
  EXPECT_NEAR(crv::profiles(1).x(1), 10.0f, 1e-4f);  // CONST 1000 centidegrees
  EXPECT_EQ(drv::compare_with_golden(pane(), "tests/curvix/screens/user/golden/gsas_std.png", false), "");
  // Zoomed by a drag over its middle, back by a right click.
  const float xmin = crv::main_window.plotxmin, xmax = crv::main_window.plotxmax;
  int x1, x2, y0;
  pixel_of(xmin + 0.3f * (xmax - xmin), crv::main_window.plotymin, x1, y0);
  pixel_of(xmin + 0.6f * (xmax - xmin), crv::main_window.plotymax, x2, py);
  y0 = (y0 + py) / 2;
  for (const auto& [type, x, y] : {std::tuple{gui::msg_mouse_down, x1, y0}, std::tuple{gui::msg_mouse_move, x2, y0 + 20},
                                    std::tuple{gui::msg_mouse_up, x2, y0 + 20}}) {
    ASSERT_TRUE(handle_pending());
    drv::mouse(crv::main_window.pane, type, x, y, 1);
    ASSERT_TRUE(handle_pending());
  }
  EXPECT_GT(crv::main_window.plotxmin, xmin + 0.25f * (xmax - xmin));
  EXPECT_LT(crv::main_window.plotxmax, xmin + 0.65f * (xmax - xmin));
  for (int type : {gui::msg_mouse_down, gui::msg_mouse_up}) {
    drv::mouse(crv::main_window.pane, type, x1, y0, 3);
    ASSERT_TRUE(handle_pending());
  }
  EXPECT_FLOAT_EQ(crv::main_window.plotxmin, xmin);
  EXPECT_FLOAT_EQ(crv::main_window.plotxmax, xmax);

  // A broken file: its box names the file and the line; nothing is added
  // and the program goes on. (A missing name cannot leave the file
  // dialog, which refuses it itself: the typo below gives a missing file.)
  klvr_test::write_file(data / "broken.dat", "GSAS constant wavelength\ncomment\nBANK 1 20 2 CONST 1000.0 5.0 0 0 STD\n"
                                             "    1000 1  1008 4  10x6\n");
  std::string broken;
  drv::on_next_modal([&](drv::Modal& m) { m.choose_files({(data / "broken.dat").string()}); });
  drv::on_next_modal([](drv::Modal& m) {
    m.choose_radio(1011);
    m.press("OK");
  });
  keep_box(broken);
  ASSERT_TRUE(command(crv::menu_ids::open_pattern));
  drv::expect_all_handled();
  std::cout << "broken: " << broken << "\n";
  EXPECT_NE(broken.find("broken.dat"), std::string::npos) << broken;
  EXPECT_EQ(crv::nperfiles, 1);

  // Curvane 2D through the menu: the viewer's own loop runs until its
  // panel's close button (queued behind the command, as the driver cannot
  // act inside a modeless loop), then the main window goes on.
  gui::Message cancel;
  cancel.type = gui::msg_push_button;
  cancel.dialog = crv::fv_ids::panel;
  cancel.value1 = gui::dialog_cancel;
  std::string opened;
  keep_box(opened);
  drv::click_menu(crv::menu_ids::curvane_2d);
  gui::post_message(cancel);
  ASSERT_TRUE(handle_pending());
  drv::expect_all_handled();
  EXPECT_EQ(opened, " Leaving 2D mode");
  EXPECT_LE(crv::frame_viewer.win_2d, 0);

  // The viewer again, its loop's messages handled here: the panel's Read
  // on the viewer's numor fixtures, the strongest frame, a cut along a
  // diagonal, the grid section in reciprocal space.
  crv::Detector2D_Open();
  crv::Frame_Viewer& v = crv::frame_viewer;
  auto drain = [] {
    gui::pump_display(true);
    while (gui::pending_messages() > 0) crv::Detector2D_Handle(gui::poll_message());
  };
  crv::choose_instrument(3);  // the instrument entry and its data folder, as the set-up gives them
  klvr_numor_data::set_instrument_folders(
      std::string_view(curvix_viewer_test::fixture_dir("grid")));
  crv::Detector2D_ListNumors(false);
  drv::Modal panel = drv::loaded_dialog(crv::fv_ids::panel);
  gui::dialog_select(crv::fv_ids::panel);
  gui::dialog_put_integer(crv::fv_ids::read_from, 2001);
  gui::dialog_put_integer(crv::fv_ids::read_to, 2001);
  panel.press_button(crv::fv_ids::read);
  drain();
  ASSERT_GE(v.loaded_numor_count, 1);
  EXPECT_EQ(v.shown_numor, 2001);
  EXPECT_EQ(drv::compare_with_golden(gui::grab(v.pane_draw), "tests/curvix/screens/detector2d/golden/frame_2001.png", false), "");
  drv::click_toolbar(40181, v.win_2d);
  drain();
  int ax, ay, bx, by;
  curvix_viewer_test::image_pixel_of(4.0f, 4.0f, ax, ay);
  curvix_viewer_test::image_pixel_of(28.0f, 28.0f, bx, by);
  drv::mouse(v.pane_draw, gui::msg_mouse_down, ax, ay, 1);
  drain();
  drv::mouse(v.pane_draw, gui::msg_mouse_move, bx, by, 1);
  drain();
  drv::mouse(v.pane_draw, gui::msg_mouse_up, bx, by, 1);
  drain();
  ASSERT_GT(v.win_cut, 0);
  EXPECT_EQ(drv::compare_with_golden(gui::grab(gui::window_drawing_area(v.win_cut)),
                                     "tests/curvix/screens/detector2d/golden/cut_2001.png", false),
            "");
  drv::click_toolbar(40181, v.win_2d);
  drain();
  panel.choose_option(crv::fv_ids::space, 2);
  drain();
  ASSERT_TRUE(v.rlu_axes);
  panel.press_button(crv::fv_ids::frame_strongest);
  drain();
  EXPECT_EQ(drv::compare_with_golden(gui::grab(v.pane_draw), "tests/curvix/screens/detector2d/golden/section_2001.png", false), "");
  // Its close button: the viewer's next message sees it gone.
  std::string left;
  keep_box(left);
  drv::close_window(v.win_2d);
  gui::Message timer_tick;
  timer_tick.type = gui::msg_timer;
  EXPECT_FALSE(crv::Detector2D_Handle(timer_tick));
  drv::expect_all_handled();
  EXPECT_EQ(left, " Leaving 2D mode");
  EXPECT_LE(v.win_2d, 0);

  // File > Exit: "Are you sure?", Yes; the last folder (the data files',
  // where File > Open left it) kept in curvane.dir.
  std::string sure;
  drv::on_next_modal([&](drv::Modal& m) {
    sure = m.text();
    m.press("Yes");
  });
  EXPECT_FALSE(command(crv::menu_ids::exit));
  drv::expect_all_handled();
  EXPECT_EQ(sure, "Are you sure?");
  EXPECT_EQ(klvr_test::read_lines(home_ / ".tsxs" / "curvane.dir"), std::vector<std::string>{data.string()});
  crv::curvix_end();

  // A typo in the file's name: its box, and the program starts empty.
  std::string typo;
  ASSERT_TRUE(start({"ncal.prf"}, &typo));
  ASSERT_TRUE(handle_pending());
  drv::expect_all_handled();
  std::cout << "typo: " << typo << "\n";
  EXPECT_EQ(typo, "ERROR 00: File not found");
  EXPECT_EQ(crv::nperfiles, 0);
}

// The built program started by the README's line as a child, offscreen:
// up for two seconds with the refined pattern, quiet, then ended by its
// own pid.
TEST(CurvixUserProgram, StartedByTheReadmeLineStaysUpQuietly) {
  const fs::path dir = fs::current_path() / "run_child";
  fs::remove_all(dir);
  fs::copy(klvr_test::source_path("examples/nacl"), dir, fs::copy_options::recursive);
  fs::create_directories(dir / "suite");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult run = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  fs::current_path(old);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const klvr_test::Quiet_Start run_child = klvr_test::start_and_end_after_two_seconds(
      CURVIX_EXE, dir, {"nacl.prf"}, {"TESSARO=" + (dir / "suite").string()});
  ASSERT_TRUE(run_child.started);
  EXPECT_TRUE(run_child.up) << "curvix ended early";
  EXPECT_EQ(run_child.own_err, "");
}

}  // namespace
