// The Quick View PRF window in a whole Curvix session, opened by menu item
// 40030 and served by the main loop (each step runs once the messages
// queued before it are handled): the empty page, a folder of 60 files with
// its progress dialog, an unreadable file among three, previous and next,
// the mouse zoom and the full view, the profile handed to the main window
// (refused in a 3-D graph, a new profile, the overwrite question, the 2000
// profiles), main-window commands while it is open (a reset, the
// preferences applied), and the drawing probed by pixel (difference curve,
// tick rows, clipping, excluded regions, MONO).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/preferences/preferences_dialog_tables.h"
#include "curvix/screens/quickview/quick_view.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/generic/resources_generic.h"
#include "curvix/screens/quickview/resources_quickview.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/gui.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/prf/prf_fixtures.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace fs = std::filesystem;
namespace qi = crv::quickview_ids;
using namespace curvix_prf_test;
using klvr_gui_test::Modal;
using Step = std::function<void(const crv::Child_Window&)>;

namespace {

// A profile of one phase from 10 to 20 degrees: intensities 0 .. 1000, the
// calculated curve equal to the observed one, reflections of the given
// phases at the given positions.
std::string profile_text(const std::vector<std::pair<float, int>>& refl = {{15.0f, 1}}, int nphases = 1,
                         const std::string& region = "") {
  Column_File f;
  f.header = column_header(nphases, 11, 1.5406f, 1.5444f, 0, 0, 0);
  std::string counts;
  for (int p = 1; p <= nphases; ++p) {
    int n = 0;
    for (const auto& r : refl) n += r.second == p ? 1 : 0;
    counts += " " + std::to_string(n);
  }
  for (int p = 0; p < nphases; ++p) counts += " 0";
  f.counts = {counts + (region.empty() ? " 0" : " 1")};
  if (!region.empty()) f.extra = {region};
  for (int i = 0; i <= 10; ++i) {
    const float y = i == 5 ? 1000.0f : (i == 0 ? 0.0f : 100.0f);
    f.points.push_back({10.0f + static_cast<float>(i), y, y, 50});
  }
  for (const auto& [pos, phase] : refl) f.refl.push_back({pos, -(phase - 1) * 62, 1, 1, 1});
  return f.text();
}

class CurvixQuickView : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(curvix_test::start_after_a_session(home_, {"curvix"}));
    while (gui::pending_messages() > 0) crv::curvix_handle(gui::poll_message());
    crv::quickview = crv::Quick_View_State{};
  }
  void TearDown() override {
    crv::child_window_waiting = nullptr;
    crv::quickview_scanning = nullptr;
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    fs::current_path(old_dir_);
  }
  // The messages queued, each through the main loop's handler.
  static void serve() {
    while (gui::pending_messages() > 0) ASSERT_TRUE(crv::curvix_handle(gui::poll_message()));
  }
  // The window opened by its menu item, then the steps, each once the
  // messages before it are served; the last closes the window with its
  // close command. Its close box only hides it: the main loop notices at
  // its next message (the watch's timer brings one).
  void visit(std::vector<Step> steps, bool close_command = true) {
    if (close_command) steps.push_back([](const crv::Child_Window& w) { command(w, qi::close); });
    gui::post_message(gui::Message{gui::msg_menu, 0, crv::menu_ids::quick_view});
    serve();
    ASSERT_TRUE(crv::quickview_window.open());
    for (const Step& step : steps) {
      step(crv::quickview_window);
      serve();
    }
    for (int k = 0; k < 100 && crv::quickview_window.open(); ++k) {
      const gui::Message m = gui::poll_message();
      if (m.type == gui::msg_none)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      else
        ASSERT_TRUE(crv::curvix_handle(m));
    }
    EXPECT_FALSE(crv::quickview_window.open());
    EXPECT_FALSE(crv::quickviewopen);
    EXPECT_TRUE(gui::command_enabled(crv::menu_ids::quick_view));
    EXPECT_EQ(crv::quickview_pane, 0);
    EXPECT_EQ(crv::quickview_bitmap, 0);
  }
  static void command(const crv::Child_Window& w, int id) {
    gui::post_message(gui::Message{gui::msg_menu, w.handle, id});
  }
  // A folder of the scratch directory with the files given.
  static fs::path folder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path dir = fs::absolute(name);
    fs::create_directories(dir);
    for (const auto& [file, text] : files) klvr_test::write_file((dir / file).string(), text);
    return dir;
  }
  // The folder dialog answered with dir, then the folder command.
  static Step choose(const fs::path& dir) {
    return [dir](const crv::Child_Window& w) {
      klvr_gui_test::on_next_modal([dir](Modal& m) {
        ASSERT_TRUE(m.is_file_dialog());
        EXPECT_EQ(m.title(), "Select Directory to Search");
        m.choose_file(dir.string());
      });
      command(w, qi::folder);
    };
  }
  static void catch_box(std::string& seen) {
    klvr_gui_test::on_next_modal([&seen](Modal& m) {
      seen = m.title() + ":" + m.text();
      for (char& c : seen)
        if (c == '\r' || c == '\n') c = '|';
      m.press("OK");
    });
  }
  static bool enabled(const crv::Child_Window& w, int id) { return gui::window_command_enabled(w.handle, id); }
  static std::string status(const crv::Child_Window& w, int part) { return gui::window_status_text(w.handle, part); }
  // The pixel of plot point (x, y) in the last drawing.
  static void pixel(const crv::Child_Window& w, float x, float y, int& px, int& py) {
    const auto& d = crv::quickview.drawn;
    const float W = static_cast<float>(gui::window_width(w.pane)), H = static_cast<float>(gui::window_height(w.pane));
    const float fx = crv::qv_frame_lo + 0.7f * (x - d[0]) / (d[2] - d[0]);
    const float fy = crv::qv_frame_lo + 0.7f * (y - d[1]) / (d[3] - d[1]);
    px = static_cast<int>(std::lround(fx * W));
    py = static_cast<int>(std::lround((1.0f - fy) * H));
  }
  // Whether a pixel of colour c lies within two pixels of plot point (x, y).
  static bool near(const gui::Image& img, const crv::Child_Window& w, float x, float y, std::uint32_t c) {
    int px, py;
    pixel(w, x, y, px, py);
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        const int a = px + dx, b = py + dy;
        if (a >= 0 && b >= 0 && a < img.width && b < img.height && img.at(a, b) == c) return true;
      }
    return false;
  }
  static int count(const gui::Image& img, std::uint32_t c) {
    int n = 0;
    for (std::uint32_t p : img.pixels) n += p == c ? 1 : 0;
    return n;
  }
  static gui::Message mouse(const crv::Child_Window& w, int type, int button, float gx, float gy) {
    gui::Message m{type, w.pane, button};
    m.gx = gx;
    m.gy = gy;
    return m;
  }
  fs::path home_, old_dir_;
};

constexpr std::uint32_t green = 0x008000, blue = 0x0000ff;

TEST_F(CurvixQuickView, TheEmptyPageAndSixtyFilesListFifty) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 60; ++i) files.emplace_back(format("p%02d.prf", i), profile_text());
  const fs::path dir = folder("sixty", files);
  // Dialog 120 on the screen while the folder is read, its bar at each
  // file in turn over 1 .. 50.
  std::vector<int> bar;
  crv::quickview_scanning = [&bar](int i) {
    Modal d = klvr_gui_test::loaded_dialog(qi::scan_dialog);
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(d.title(), "Analizing directory for PRF files");
    gui::dialog_select(qi::scan_dialog);
    bar.push_back(gui::dialog_get_integer(qi::scan_bar));
    if (i == 50) {
      gui::dialog_put_integer(qi::scan_bar, 51);
      EXPECT_EQ(gui::dialog_get_integer(qi::scan_bar), 50);
      gui::dialog_put_integer(qi::scan_bar, 0);
      EXPECT_EQ(gui::dialog_get_integer(qi::scan_bar), 1);
      gui::dialog_put_integer(qi::scan_bar, 50);
    }
  };
  visit({[&](const crv::Child_Window& w) {
           EXPECT_EQ(gui::window_title(w.handle), "Quick View PRF Window");
           EXPECT_FALSE(gui::command_enabled(crv::menu_ids::quick_view));
           EXPECT_TRUE(crv::quickviewopen);
           for (int id : {qi::previous, qi::next, qi::set_main}) EXPECT_FALSE(enabled(w, id)) << id;
           const gui::Image img = gui::grab(w.pane);
           EXPECT_EQ(img.width, 400);
           EXPECT_EQ(img.height, 300);
           EXPECT_GT(count(img, crv::rgb_to_layer(crv::pref_quickview.backcolour)), 100000);
           EXPECT_GT(count(img, 0x000000), 20);  // the text
         },
         choose(dir),
         [&](const crv::Child_Window& w) {
           std::vector<int> each(50);
           for (int i = 1; i <= 50; ++i) each[static_cast<std::size_t>(i - 1)] = i;
           EXPECT_EQ(bar, each);
           EXPECT_FALSE(gui::dialog_loaded(qi::scan_dialog));
           EXPECT_EQ(crv::quickview.count, 50);
           EXPECT_EQ(status(w, 2), "( 1 / 50 )");
           EXPECT_EQ(status(w, 1), (dir / "p01.prf").string());
           EXPECT_FALSE(enabled(w, qi::previous));
           EXPECT_TRUE(enabled(w, qi::next));
           EXPECT_TRUE(enabled(w, qi::set_main));
         }});
}

TEST_F(CurvixQuickView, AnUnreadableFileAmongThreeAndPreviousNext) {
  const fs::path dir = folder("three", {{"a.prf", profile_text()}, {"b.prf", "IGOR\nnothing\n"}, {"c.prf", profile_text()}});
  const fs::path one = folder("one", {{"only.prf", profile_text()}, {"notes.txt", "x"}});
  const fs::path none = folder("none", {{"notes.txt", "x"}});
  const fs::path bad = folder("bad", {{"x.prf", "IGOR\n"}});
  std::string box, box2;
  visit({[&](const crv::Child_Window& w) {
           choose(dir)(w);
           catch_box(box);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(box, "Attention:Unkown format files:||b.prf");
           EXPECT_EQ(crv::quickview.count, 2);
           EXPECT_EQ(status(w, 2), "( 1 / 2 )");
           EXPECT_FALSE(enabled(w, qi::previous));
           EXPECT_TRUE(enabled(w, qi::next));
           command(w, qi::next);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(status(w, 2), "( 2 / 2 )");
           EXPECT_EQ(rt::trim(crv::quickview.info.filename), "c.prf");
           EXPECT_FALSE(enabled(w, qi::next));
           EXPECT_TRUE(enabled(w, qi::previous));
           command(w, qi::previous);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(status(w, 2), "( 1 / 2 )");
           EXPECT_FALSE(enabled(w, qi::previous));
           EXPECT_TRUE(enabled(w, qi::next));
           choose(one)(w);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(status(w, 2), "( 1 / 1 )");
           EXPECT_FALSE(enabled(w, qi::previous));
           EXPECT_FALSE(enabled(w, qi::next));
           choose(none)(w);
           catch_box(box);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_NE(box.find("No PRF file in the selected directory"), std::string::npos) << box;
           choose(bad)(w);
           catch_box(box);
           catch_box(box2);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_NE(box.find("Unkown format files:"), std::string::npos) << box;
           EXPECT_NE(box2.find("No valid PRF file in the selected directory"), std::string::npos) << box2;
           EXPECT_EQ(crv::quickview.count, 0);
           EXPECT_FALSE(enabled(w, qi::previous));
           EXPECT_FALSE(enabled(w, qi::next));
         }});
}

TEST_F(CurvixQuickView, DrawingOffsetTickRowsRegionsAndMono) {
  const fs::path dir =
      folder("draw", {{"a.prf", profile_text({{10.0f, 1}, {14.5f, 1}, {16.5f, 2}, {20.0f, 1}}, 2, format("%14.5f%14.5f", 11.5f, 12.5f))}});
  visit({choose(dir),
         // A larger window, for probes of a pixel or two.
         [&](const crv::Child_Window& w) { gui::content_resize(w.handle, 1000, 900); },
         [&](const crv::Child_Window& w) {
           ASSERT_EQ(crv::quickview.info.nexcl, 1);
           ASSERT_GT(gui::window_height(w.pane), 800);
           crv::plot_quickview(10.0f, 20.0f, -200.0f, 1000.0f);
           // The full view: bottom 20 % of the range below the minimum.
           const auto& d = crv::quickview.drawn;
           EXPECT_FLOAT_EQ(d[0], 10.0f);
           EXPECT_FLOAT_EQ(d[2], 20.0f);
           EXPECT_FLOAT_EQ(d[1], -200.0f);
           EXPECT_FLOAT_EQ(d[3], 1000.0f);
           const gui::Image img = gui::grab(w.pane);
           // The difference curve at -140 (observed equals calculated).
           EXPECT_TRUE(near(img, w, 13.0f, -140.0f, blue));
           // Phase 1 from -42 to -53.9, phase 2 from -56 to -67.9.
           EXPECT_TRUE(near(img, w, 14.5f, -48.0f, green));
           EXPECT_FALSE(near(img, w, 14.5f, -36.0f, green));
           EXPECT_FALSE(near(img, w, 14.5f, -62.0f, green));
           EXPECT_TRUE(near(img, w, 16.5f, -62.0f, green));
           EXPECT_FALSE(near(img, w, 16.5f, -48.0f, green));
           // None at xmin or xmax.
           EXPECT_FALSE(near(img, w, 10.0f, -48.0f, green));
           EXPECT_FALSE(near(img, w, 20.0f, -48.0f, green));
           // The region 11.5 .. 12.5 masked in the foreground colour.
           EXPECT_FALSE(near(img, w, 12.0f, -140.0f, blue));
           EXPECT_FALSE(near(img, w, 12.0f, 100.0f, crv::rgb_to_layer(crv::profile_style(1).markercolour)));
           // A zoomed view above -42 has no tick of phase 1; one whose bottom
           // cuts phase 1 ends its ticks there, phase 2 lies below it.
           crv::plot_quickview(10.0f, 20.0f, -40.0f, 1000.0f);
           EXPECT_EQ(count(gui::grab(w.pane), green), 0);
           crv::plot_quickview(10.0f, 20.0f, -50.0f, 1000.0f);
           const gui::Image cut = gui::grab(w.pane);
           // The tick of phase 1 ends at the view's bottom (the scale's marks
           // cover the last pixels).
           EXPECT_TRUE(near(cut, w, 14.5f, -45.0f, green));
           EXPECT_FALSE(near(cut, w, 16.5f, -45.0f, green));  // phase 2 lies below the view
           // MONO: no difference curve.
           crv::quickview.info.prof_type = "MONO";
           crv::plot_quickview(10.0f, 20.0f, -200.0f, 1000.0f);
           EXPECT_EQ(count(gui::grab(w.pane), blue), 0);
         }});
}

TEST_F(CurvixQuickView, MouseZoomAndFullView) {
  const fs::path dir = folder("zoom", {{"a.prf", profile_text()}});
  visit({choose(dir), [&](const crv::Child_Window& w) {
           // A drag over a quarter of the frame each way: the view becomes
           // the rectangle.
           gui::post_message(mouse(w, gui::msg_mouse_down, 1, 0.325f, 0.325f));
           gui::post_message(mouse(w, gui::msg_mouse_move, 0, 0.5f, 0.5f));
         },
         [&](const crv::Child_Window& w) {
           EXPECT_TRUE(crv::quickview.zooming);
           gui::post_message(mouse(w, gui::msg_mouse_up, 1, 0.5f, 0.5f));
         },
         [&](const crv::Child_Window& w) {
           const auto& v = crv::quickview.view;
           EXPECT_NEAR(v[0], 12.5f, 1e-3f);
           EXPECT_NEAR(v[1], 15.0f, 1e-3f);
           EXPECT_NEAR(v[2], 100.0f, 1e-2f);
           EXPECT_NEAR(v[3], 400.0f, 1e-2f);
           EXPECT_FALSE(crv::quickview.zooming);
           // A drag of 0.02 along x or less (however tall) redraws the
           // view as drawn.
           gui::post_message(mouse(w, gui::msg_mouse_down, 1, 0.4f, 0.2f));
         },
         [&](const crv::Child_Window& w) {
           gui::post_message(mouse(w, gui::msg_mouse_up, 1, 0.4f + 0.7f * 0.019f / 2.5f, 0.8f));
         },
         [&](const crv::Child_Window& w) {
           const auto& v = crv::quickview.view;
           EXPECT_NEAR(v[0], 12.5f, 1e-3f);
           EXPECT_NEAR(v[1], 15.0f, 1e-3f);
           EXPECT_NEAR(v[3], 400.0f, 1e-2f);
           // A right click: the full view.
           gui::post_message(mouse(w, gui::msg_mouse_down, 3, 0.5f, 0.5f));
         },
         [&](const crv::Child_Window&) {
           const auto& v = crv::quickview.view;
           EXPECT_FLOAT_EQ(v[0], 10.0f);
           EXPECT_FLOAT_EQ(v[1], 20.0f);
           EXPECT_FLOAT_EQ(v[2], -200.0f);
           EXPECT_FLOAT_EQ(v[3], 1000.0f);
         }});
}

TEST_F(CurvixQuickView, SettingTheProfileToTheMainWindow) {
  const fs::path dir = folder("set", {{"a.prf", profile_text()}, {"b.prf", profile_text({{12.0f, 1}})}});
  std::string box;
  // A 3-D graph refuses it.
  crv::graphmode = rt::ftext(20, "graph3d");
  visit({choose(dir), [&](const crv::Child_Window& w) {
           catch_box(box);
           command(w, qi::set_main);
         },
         [&](const crv::Child_Window&) {
           EXPECT_EQ(box, "Warning:Unable to add profile to main|window in mode 2D contour, 3D, 3D Surf|or fitting");
           EXPECT_EQ(crv::nperfiles, 0);
         }});
  crv::graphmode = rt::ftext(20, "none");
  // No profile: it becomes profile 1; then b in its place after Yes, kept
  // after No.
  visit({choose(dir), [&](const crv::Child_Window& w) { command(w, qi::set_main); },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "a.prf");
           EXPECT_TRUE(crv::profileprfloaded);
           EXPECT_EQ(crv::profileprfactive, 1);
           EXPECT_EQ(rt::trim(crv::xspace), "2theta");
           command(w, qi::next);
           klvr_gui_test::on_next_modal([](Modal& m) {
             EXPECT_EQ(m.title(), "Warning");
             EXPECT_EQ(m.default_button(), "No");
             EXPECT_NE(m.text().find("a.prf"), std::string::npos);
             m.press("No");
           });
           command(w, qi::set_main);
         },
         [&](const crv::Child_Window& w) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "a.prf");
           klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
           command(w, qi::set_main);
         },
         [&](const crv::Child_Window&) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "b.prf");
           EXPECT_FLOAT_EQ(crv::profiles_info(1).refl_pos(1), 12.0f);
         }});
}

TEST_F(CurvixQuickView, NoKeepsTheMainWindowInDSpaceWhileTheQuickViewProfileFollowsIt) {
  const fs::path dir = folder("dspace", {{"a.prf", profile_text()}, {"b.prf", profile_text({{12.0f, 1}})}});
  crv::graphmode = rt::ftext(20, "none");
  crv::open_prf_file((dir / "a.prf").string());
  crv::plot_remake();
  bool error = true;
  std::string message;
  crv::convert_xspace("d-space", error, message);
  ASSERT_FALSE(error) << message;
  crv::plot_remake();
  const float main_x1 = crv::profiles(1).x(1);
  visit({choose(dir), [&](const crv::Child_Window& w) {
           command(w, qi::next);
           klvr_gui_test::on_next_modal([](Modal& m) { m.press("No"); });
           command(w, qi::set_main);
         },
         [&](const crv::Child_Window&) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "a.prf");
           EXPECT_FLOAT_EQ(crv::profiles(1).x(1), main_x1);
           // The Quick View profile is in d-space now: its first abscissa is
           // the d of its last point (2theta = 20 degrees at 1.5406 A).
           EXPECT_NEAR(crv::quickview.profile.x(1), 1.5406 / (2 * std::sin(10.0 * M_PI / 180)), 1e-3);
         }});
}

TEST_F(CurvixQuickView, A2001stProfileIsRefused) {
  const fs::path dir = folder("full", {{"a.prf", profile_text()}});
  crv::graphmode = rt::ftext(20, "none");
  crv::nperfiles = crv::max_profiles;
  crv::profileprfloaded = false;
  std::string box;
  visit({choose(dir), [&](const crv::Child_Window& w) {
           catch_box(box);
           command(w, qi::set_main);
         },
         [&](const crv::Child_Window&) {
           EXPECT_NE(box.find("The maximum number of profiles has been attained!"), std::string::npos) << box;
           EXPECT_EQ(crv::nperfiles, crv::max_profiles);
           EXPECT_FALSE(crv::profileprfloaded);
         }});
  crv::nperfiles = 0;
}

TEST_F(CurvixQuickView, TheCloseBoxWithoutProfilesSwitchesTheMouseOff) {
  const fs::path dir = folder("close", {{"a.prf", profile_text()}});
  crv::graphmode = rt::ftext(20, "none");
  visit({choose(dir),
         [](const crv::Child_Window& w) {
           EXPECT_TRUE(crv::mouse_messages[2]);
           klvr_gui_test::close_window(w.handle);
         }},
        false);
  for (bool on : crv::mouse_messages) EXPECT_FALSE(on);
}

TEST_F(CurvixQuickView, TheMainWindowServesItsCommandsWhileItIsOpen) {
  const fs::path dir = folder("main", {{"a.prf", profile_text()}, {"b.prf", profile_text({{12.0f, 1}})}});
  crv::graphmode = rt::ftext(20, "none");
  visit({choose(dir), [](const crv::Child_Window& w) { command(w, qi::set_main); },
         [](const crv::Child_Window&) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::graphmode), "single");
           // File > Reset of the main window, served at once.
           klvr_gui_test::click_menu(crv::menu_ids::reset);
         },
         [](const crv::Child_Window& w) {
           EXPECT_EQ(crv::nperfiles, 0);
           EXPECT_EQ(rt::trim(crv::graphmode), "none");
           // The reset cleared the window's flag, not the window: it still
           // browses and hands over.
           EXPECT_TRUE(crv::quickview_window.open());
           EXPECT_FALSE(gui::command_enabled(crv::menu_ids::quick_view));
           command(w, qi::next);
         },
         [](const crv::Child_Window& w) {
           EXPECT_EQ(status(w, 2), "( 2 / 2 )");
           command(w, qi::set_main);
         },
         [](const crv::Child_Window&) {
           EXPECT_EQ(crv::nperfiles, 1);
           EXPECT_EQ(rt::trim(crv::profiles_info(1).filename), "b.prf");
         }});
}

TEST_F(CurvixQuickView, ItsCloseBoxIsNoticedAfterAVisitOfTheGenericGraphicsWindow) {
  crv::graphmode = rt::ftext(20, "none");
  int visits = 0;
  visit({[&](const crv::Child_Window&) {
           // The generic-graphics window opened from the main window and
           // closed with its Exit command.
           crv::child_window_waiting = [&visits](const crv::Child_Window& g) {
             if (visits++ == 0) gui::post_message(gui::Message{gui::msg_menu, g.handle, crv::generic_ids::exit});
           };
           klvr_gui_test::click_menu(crv::menu_ids::generic_graphs);
         },
         [&](const crv::Child_Window& w) {
           crv::child_window_waiting = nullptr;
           EXPECT_GT(visits, 0);
           EXPECT_TRUE(w.open());
           klvr_gui_test::close_window(w.handle);
         }},
        false);
}

TEST_F(CurvixQuickView, ApplyingThePreferencesRedrawsItInTheNewBackground) {
  namespace pi = crv::pref_ids;
  const fs::path dir = folder("prefs", {{"a.prf", profile_text()}});
  const std::int32_t colour = crv::rgb(0x11, 0x22, 0x33);
  ASSERT_NE(crv::pref_quickview.backcolour, colour);
  std::array<float, 4> drawn{};
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "a file shown" : "the empty page");
    crv::pref_quickview.backcolour = crv::rgb(255, 255, 255);
    std::vector<Step> steps;
    if (listed) steps.push_back(choose(dir));
    steps.push_back([&](const crv::Child_Window& w) {
      EXPECT_EQ(gui::grab(w.pane).at(2, 2), crv::rgb_to_layer(crv::rgb(255, 255, 255)));
      drawn = crv::quickview.drawn;
      klvr_gui_test::on_next_modal([](Modal& m) {
        EXPECT_EQ(m.tab(pi::tab), pi::quickview);
        m.page(pi::quickview).press_button(pi::qv_back_button);
      });
      klvr_gui_test::on_next_modal([](Modal& chooser) {
        chooser.set_colour(0x112233);
        chooser.press("OK");
      });
      klvr_gui_test::on_next_modal([](Modal& m) { m.press("Apply"); });
      klvr_gui_test::on_next_modal([](Modal& m) { m.press("Exit"); });
      klvr_gui_test::click_menu(crv::menu_ids::preferences);
    });
    steps.push_back([&](const crv::Child_Window& w) {
      EXPECT_EQ(crv::pref_quickview.backcolour, colour);
      const gui::Image img = gui::grab(w.pane);
      EXPECT_EQ(img.at(2, 2), crv::rgb_to_layer(colour));
      EXPECT_GT(count(img, crv::rgb_to_layer(colour)), listed ? 50000 : 100000);
      if (listed) {
        // The same view, its curves drawn again.
        EXPECT_EQ(crv::quickview.drawn, drawn);
        EXPECT_TRUE(near(img, w, 13.0f, -140.0f, blue));
      }
    });
    crv::quickview = crv::Quick_View_State{};
    visit(steps);
  }
}

}  // namespace
