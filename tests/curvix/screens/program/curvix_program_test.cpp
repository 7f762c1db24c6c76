// The program as a user runs it, driven offscreen: `curvix nacl.xys` in a
// scratch folder on the bundled example written once as XYDATA, the graph
// probed at the pixels of its data, a golden of the window, a zoom by the
// rubber band and the whole pattern again on the right button, the files it
// cannot read, and the start-up boxes.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace pf = klvr_pattern_files;

namespace {

constexpr uint32_t red = 0xff0000;

class CurvixProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    klvr_gui_test::start();
    rt::throw_on_stop();
    // A fresh process: no suite directory known yet.
    rt::assign(crv::suitedir, "");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    fs::current_path(old_dir_);
  }
  // The saved preferences of an earlier session, so that no box comes
  // (with the suite directory they keep, when given).
  void saved_preferences(bool with_suite = false) {
    ASSERT_TRUE(curvix_test::save_preferences([&] {
      if (with_suite) rt::assign(crv::suitedir, (home_ / "suite").string());
    }));
  }
  // The bundled example as XYDATA, examples/nacl/nacl.xys: what the
  // library's writer makes of nacl.dat (written there once, with
  // KLVR_UPDATE_GOLDENS=1).
  void nacl_xys() {
    pf::Diffraction_Pattern p;
    pf::read_pattern_file(klvr_test::source_path("examples/nacl/nacl.dat").string(), p);
    ASSERT_FALSE(pf::err_pattern_files);
    pf::write_pattern_xys("nacl.xys", p);
    const fs::path bundled = klvr_test::source_path("examples/nacl/nacl.xys");
    if (std::getenv("KLVR_UPDATE_GOLDENS")) fs::copy_file("nacl.xys", bundled, fs::copy_options::overwrite_existing);
    ASSERT_EQ(klvr_test::read_file("nacl.xys"), klvr_test::read_file(bundled.string()));
  }
  bool start(std::vector<std::string> args) {
    args.insert(args.begin(), "curvix");
    rt::set_command_line(args);
    return crv::curvix_start();
  }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!crv::curvix_handle(gui::poll_message())) return false;
    return true;
  }
  // Pixel of a point in data units on the pane.
  void pixel_of(float x, float y, int& px, int& py) {
    gui::gr_select(crv::main_window.pane);
    float gx, gy;
    gui::data_to_gr(x, y, gx, gy);
    gui::gr_to_pixel(gx, gy, px, py);
  }
  uint32_t at_data(float x, float y) {
    int px, py;
    pixel_of(x, y, px, py);
    return gui::grab(crv::main_window.pane).at(px, py);
  }
  fs::path home_, old_dir_;
};

TEST_F(CurvixProgram, DrawsZoomsAndUnzoomsTheExample) {
  saved_preferences(true);
  nacl_xys();
  ASSERT_TRUE(start({"nacl.xys"}));
  EXPECT_EQ(gui::window_title(0), "Curvix Version: 0.50-2012");
  ASSERT_EQ(crv::nperfiles, 1);
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  ASSERT_EQ(p.npts, 5001);
  EXPECT_EQ(crv::profiles_info(1).filename.trimmed(), "nacl.xys");
  EXPECT_EQ(crv::profiles_info(1).prof_type.trimmed(), "DATA");
  EXPECT_EQ(crv::profiles_info(1).format_name.trimmed(), "XYSIGMA");
  ASSERT_TRUE(handle_pending());

  // Points near both ends in the line colour of profile 1 (red); the
  // first and the last lie under the frame's border.
  EXPECT_EQ(at_data(p.x(100), p.y(100)), red);
  EXPECT_EQ(at_data(p.x(p.npts - 100), p.y(p.npts - 100)), red);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(crv::main_window.pane),
                                               "tests/curvix/screens/program/golden/nacl_window.png", false),
            "");

  // A drag from 40 degrees above the pattern to 50 degrees below it.
  const crv::Main_Window& w = crv::main_window;
  int x0, y0, x1, y1;
  pixel_of(40.0f, w.plotymax, x0, y0);
  pixel_of(50.0f, w.plotymin, x1, y1);
  const float whole_min = w.plotxmin, whole_max = w.plotxmax;
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_down, x0, y0 + 2);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_move, (x0 + x1) / 2, (y0 + y1) / 2);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_move, x1, y1 - 2);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_up, x1, y1 - 2);
  ASSERT_TRUE(handle_pending());
  const float pixel = (whole_max - whole_min) / 400.0f;  // the frame is wider than 400 pixels
  EXPECT_NEAR(w.plotxmin, 40.0f, pixel);
  EXPECT_NEAR(w.plotxmax, 50.0f, pixel);
  // Inside the zoom every point of 40-50 degrees lies on the curve.
  for (int i = 1; i <= p.npts; i += 37) {
    if (p.x(i) < 40.5f || p.x(i) > 49.5f || p.y(i) > w.plotymax || p.y(i) < w.plotymin) continue;
    EXPECT_EQ(at_data(p.x(i), p.y(i)), red) << p.x(i);
  }
  // The rubber band is gone: a pixel of the band's top edge far from the
  // curve has the plot area's colour again.
  EXPECT_EQ(gui::grab(w.pane).at((x0 + x1) / 2, y0 + 2), crv::rgb_to_layer(crv::pref_graph2d.areacolour));

  // The right button: the whole pattern again.
  klvr_gui_test::mouse(w.pane, gui::msg_mouse_down, (x0 + x1) / 2, (y0 + y1) / 2, 3);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(w.plotxmin, whole_min);
  EXPECT_FLOAT_EQ(w.plotxmax, whole_max);
  EXPECT_EQ(at_data(p.x(100), p.y(100)), red);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(w.pane), "tests/curvix/screens/program/golden/nacl_window.png", false),
            "");

  // Exit: the close button, confirmed; the working directory is kept in
  // curvane.dir of the settings folder, and the next start, from another
  // folder, works there again.
  std::string question;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    question = m.title() + ": " + m.text();
    m.press("Yes");
  });
  klvr_gui_test::request_close();
  EXPECT_FALSE(handle_pending());
  EXPECT_EQ(question, "Exit: Are you sure?");
  EXPECT_EQ(klvr_test::read_lines((home_ / ".tsxs" / "curvane.dir").string()),
            std::vector<std::string>{(home_ / "work").string()});
  crv::curvix_end();
  fs::current_path(home_);
  rt::assign(crv::suitedir, "");
  klvr_gui_test::start();
  ASSERT_TRUE(start({}));
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(fs::current_path(), home_ / "work");
  EXPECT_EQ(rt::trim(crv::lastdir), (home_ / "work").string());
}

// A file it cannot read: the reader's message naming the file (and the
// line), and the empty start screen.
TEST_F(CurvixProgram, FilesItCannotRead) {
  saved_preferences();
  klvr_test::write_file("bad.xys", "XYDATA\nINTER 1.0 1.0 0\n20.0 100.0 10.0\n20.1 abc 10.0\n20.2 100.0 10.0\n");
  struct Case {
    std::string name, wants[2];
  };
  const std::vector<Case> cases = {{"missing.xys", {"missing.xys", "doesn't exist"}},
                                   {"bad.xys", {"bad.xys", "line:"}}};
  for (const Case& c : cases) {
    std::string text;
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      text = m.text();
      m.press("OK");
    });
    ASSERT_TRUE(start({c.name}));
    for (const std::string& want : c.wants) EXPECT_NE(text.find(want), std::string::npos) << text;
    EXPECT_EQ(crv::nperfiles, 0);
    const gui::Image img = gui::grab(crv::main_window.pane);
    ASSERT_GT(img.width, 0);
    EXPECT_EQ(img.at(0, 0), crv::rgb_to_layer(crv::startbackcolour));
    EXPECT_EQ(img.at(img.width - 1, img.height - 1), crv::rgb_to_layer(crv::startbackcolour));
    crv::curvix_end();
  }
}

// No preferences file: the defaults and the box that says so; a damaged
// one: the defaults again and its section's message.
TEST_F(CurvixProgram, StartUpBoxesOfThePreferences) {
  std::string title, text;
  const auto read_box = [&](klvr_gui_test::Modal& m) {
    title = m.title();
    text = m.text();
    m.press("OK");
  };
  klvr_gui_test::on_next_modal(read_box);
  ASSERT_TRUE(start({}));
  EXPECT_EQ(title, "Loading preferences file");
  EXPECT_NE(text.find("WARNING: No preferences file."), std::string::npos);
  EXPECT_NE(text.find("and then on <Save global preferences>"), std::string::npos);
  crv::curvix_end();

  saved_preferences();
  const std::string file = (home_ / ".tsxs" / "cvn050.set").string();
  std::vector<std::string> lines = klvr_test::read_lines(file);
  lines[16] = "no colour";
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  klvr_test::write_file(file, s);
  klvr_gui_test::on_next_modal(read_box);
  ASSERT_TRUE(start({}));
  EXPECT_NE(text.find("ERROR: loading preferences file."), std::string::npos);
  EXPECT_NE(text.find("Error reading setting of profiles data"), std::string::npos);
  EXPECT_EQ(crv::pref_profile[0].linecolour, 255);
}

// TESSARO unset: the warning, and the program goes on.
TEST_F(CurvixProgram, WithoutTheSuiteDirectory) {
  saved_preferences();
  unsetenv("TESSARO");
  std::string text;
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(start({}));
  EXPECT_EQ(text, "Tessaro path not found...");
  EXPECT_EQ(rt::trim(crv::suitedir), "");
}

// The example in d-space and back through the X space menu: the
// wavelength the file lacks typed into the table, the points at their
// d-spacings (Bragg's law), the axis
// title with its Angstrom sign, the angles again; a second time in the
// same space is refused with a box.
TEST_F(CurvixProgram, XSpaceMenuOnTheExample) {
  saved_preferences();
  nacl_xys();
  ASSERT_TRUE(start({"nacl.xys"}));
  ASSERT_TRUE(handle_pending());
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  ASSERT_EQ(rt::trim(crv::xspace), "2theta");
  // The file gives no wavelength: the table asks for it.
  ASSERT_EQ(p.wavelengths[0], 0.0f);
  const double lambda = 1.54056f;
  const std::vector<float> angles(&p.x(1), &p.x(1) + p.npts);
  ASSERT_TRUE(gui::command_enabled(crv::menu_ids::to_d));
  std::string row;
  klvr_gui_test::on_next_modal([&row](klvr_gui_test::Modal& m) {
    row = m.title() + ": " + m.cell_text(1305, 1, 1) + " " + m.cell_text(1305, 2, 1);
    m.set_cell(1305, 2, 1, "1.54056");
    m.press_button(gui::dialog_ok);
  });
  klvr_gui_test::click_menu(crv::menu_ids::to_d);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(row, "Convert Xspace: nacl.xys 0.0000");
  EXPECT_FLOAT_EQ(p.wavelengths[0], 1.54056f);
  EXPECT_EQ(rt::trim(crv::xspace), "d-space");
  EXPECT_EQ(rt::trim(crv::xaxistitle), "d-spacing (\xc3\x85)");
  EXPECT_TRUE(gui::menu_checked(crv::menu_ids::to_d));
  const int n = p.npts;
  for (int i : {1, 2500, n}) {
    const double d = lambda / (2.0 * std::sin(angles[n - i] / 2.0 * M_PI / 180.0));
    EXPECT_NEAR(p.x(i), d, 2e-6 * d) << i;
  }
  const crv::Main_Window& w = crv::main_window;
  EXPECT_FLOAT_EQ(w.plotxmin, p.x(1));
  EXPECT_FLOAT_EQ(w.plotxmax, p.x(n));
  // The strongest line (2theta near 31.7) drawn at its d.
  int top = 1;
  for (int i = 1; i <= n; ++i)
    if (p.y(i) > p.y(top)) top = i;
  EXPECT_EQ(at_data(p.x(top), p.y(top)), red);

  klvr_gui_test::click_menu(crv::menu_ids::to_2theta);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  for (int i : {1, 2500, n}) EXPECT_NEAR(p.x(i), angles[i - 1], 2e-6 * angles[i - 1]) << i;
  std::string box;
  klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
    box = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(crv::menu_ids::to_2theta);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(box, "Same xspace...");
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(w.pane), "tests/curvix/screens/program/golden/nacl_window.png", false),
            "");
}

}  // namespace
