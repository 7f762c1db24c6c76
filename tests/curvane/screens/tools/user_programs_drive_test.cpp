// The README's lines as the user runs them, in a copy of examples/nacl:
// `tessarun nacl`, then `curvane nacl.prf 101`; the plot's screenshot
// probed (the observed maximum, the 200 and 220 marks where nacl.prf,
// nacl.hkl and the drawn frame put them) and compared with its golden;
// Tools > hkl list generation typed in gives nacl.hkl's reflections; the
// close with Yes leaves last.pgf, and `curvane last` shows the same frame,
// curves and marks.
// And the built program started as a child on the profile: it stays up
// and writes nothing on standard error.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plotfiles/plotfile_screens.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;

struct Profile {
  float first = 0, last = 0, top_x = 0, top_y = -1;
};
// nacl.prf's 2θ range and its highest observed point.
Profile read_profile(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  Profile p;
  bool started = false;
  while (std::getline(in, line)) {
    if (line.find("2Theta") != std::string::npos) {
      started = true;
      continue;
    }
    if (!started) continue;
    std::istringstream fields(line);
    float x = 0, y = 0;
    if (!(fields >> x >> y)) break;  // the reflection lines have no Yobs
    if (p.first == 0) p.first = x;
    p.last = x;
    if (y > p.top_y) p.top_x = x, p.top_y = y;
  }
  return p;
}

// The 2θ of a reflection of nacl.hkl.
float two_theta(const fs::path& file, int h, int k, int l) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    int a = 0, b = 0, c = 0, m = 0;
    float s = 0, t = 0;
    if (f >> a >> b >> c >> m >> s >> t && a == h && b == k && c == l) return t;
  }
  return -1;
}

// The plot's frame: the first longest black horizontal run (its top
// edge) gives its row and its left and right ends.
struct Frame {
  int left = -1, right = -1, top = -1;
};
Frame find_frame(const gui::Image& img) {
  Frame best;
  for (int y = 0; y < img.height; ++y) {
    int run = 0;
    for (int x = 0; x <= img.width; ++x) {
      const bool dark = x < img.width && (img.at(x, y) & 0xFFFFFF) == 0;
      if (dark) {
        ++run;
      } else {
        if (run > best.right - best.left + 1) best = {x - run, x - 1, y};
        run = 0;
      }
    }
  }
  return best;
}

// Pixels of a kind within two pixels of column x, between the rows.
template <class Kind>
int pixels_near(const gui::Image& img, int x, int top, int bottom, Kind kind) {
  int n = 0;
  for (int c = x - 2; c <= x + 2; ++c)
    for (int y = top; y < bottom; ++y) n += kind(img.at(c, y) & 0xFFFFFF);
  return n;
}
bool inked(unsigned p) { return p != 0xFFFFFF; }
bool green(unsigned p) {
  const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
  return g > r + 60 && g > b + 60;
}

TEST(CurvaneToolsUser, ProfileMarksHklListAndLastPlot) {
  const fs::path dir = scratch_session("nacl_drive");
  const fs::path work = dir / "nacl", program = dir / "program";
  fs::copy(klvr_test::source_path("examples/nacl"), work, fs::copy_options::recursive);
  fs::create_directories(program);
  fs::create_directories(dir / "suite");
  fs::current_path(work);
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_TRUE(fs::exists(work / "nacl.prf") && fs::exists(work / "nacl.hkl"));
  setenv("CURVANE", program.c_str(), 1);
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  // What the program's main installs before the main routine.
  curvane::install_plot_hooks();
  curvane::install_plotfile_hooks();

  rt::set_command_line({"curvane", "nacl.prf", "101"});
  gui::Image plot, plot_again;
  std::string hkl_list;
  int code = run_main({[&] {
                         EXPECT_EQ(curvane::Npat, 4);
                         plot = gui::grab(gui::window_drawing_area(0));
                         gui::write_png(plot, (dir / "plot.png").string());
                       },
                       [&] {
                         // Tools > hkl list generation, typed in.
                         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
                           EXPECT_EQ(m.title(), "Enter HKL generation parameters:");
                           m.set_field_text(1025 + 1, "NaCl");
                           for (int k : {3, 5, 7}) m.set_field_text(1025 + k, "5.6402");
                           m.set_field_text(1025 + 15, "1.54056");
                           m.set_field_text(1025 + 17, "20");
                           m.set_field_text(1025 + 19, "120");
                           m.choose_option(1025 + 21, 225);
                           m.press("OK");
                           klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& b) { b.press("OK"); });
                         });
                         klvr_gui_test::click_menu(1006);
                       },
                       [&] {
                         hkl_list = klvr_test::read_file(work / "gen_hkl.out");
                         quit_with_yes();
                       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();

  // The observed maximum at its 2θ, the marks of 200 and 220 below the
  // curves, where the frame puts them.
  const Profile p = read_profile(work / "nacl.prf");
  ASSERT_GT(p.top_y, 0);
  ASSERT_GT(plot.width, 0);
  const Frame frame = find_frame(plot);
  ASSERT_GT(frame.right - frame.left, plot.width / 2) << "the frame is drawn";
  const auto column = [&](float x) {
    return static_cast<int>(std::lround(frame.left + (x - p.first) / (p.last - p.first) * (frame.right - frame.left)));
  };
  // The probes of a plot: the frame where the first plot has it, the
  // tallest peak reaching the top fifth of the frame where a column of no
  // peak stays white, the marks of 200 and 220 and none between them.
  const auto probe = [&](const gui::Image& img, const char* which) {
    SCOPED_TRACE(which);
    const Frame f = find_frame(img);
    EXPECT_EQ(f.left, frame.left);
    EXPECT_EQ(f.right, frame.right);
    EXPECT_EQ(f.top, frame.top);
    ASSERT_EQ(img.at(frame.right - 5, frame.top + 5) & 0xFFFFFF, 0xFFFFFFu) << "the frame's white inside";
    const int fifth = frame.top + (img.height - frame.top) / 5;
    EXPECT_GT(pixels_near(img, column(p.top_x), frame.top + 6, fifth, inked), 0) << p.top_x;
    EXPECT_EQ(pixels_near(img, column(38.0f), frame.top + 6, fifth, inked), 0);
    for (auto [h, k, l] : {std::array{2, 0, 0}, std::array{2, 2, 0}}) {
      const float t = two_theta(work / "nacl.hkl", h, k, l);
      ASSERT_GT(t, 0);
      EXPECT_GT(pixels_near(img, column(t), frame.top, img.height, green), 3) << h << k << l << " at " << t;
    }
    EXPECT_EQ(pixels_near(img, column(38.0f), frame.top, img.height, green), 0) << "no mark between reflections";
  };
  probe(plot, "curvane nacl.prf 101");
  EXPECT_EQ(klvr_gui_test::compare_with_golden(plot, "tests/curvane/screens/golden/nacl_profile_101.png", false), "");

  // The list of the typed cell: nacl.hkl's 16 reflections at their 2θ.
  int found = 0;
  std::ifstream reference(work / "nacl.hkl");
  for (std::string line; std::getline(reference, line);) {
    std::istringstream f(line);
    int h = 0, k = 0, l = 0, m = 0;
    float s = 0, t = 0;
    if (!(f >> h >> k >> l >> m >> s >> t) || t > 120.0f) continue;
    std::istringstream out(hkl_list);
    bool listed = false;
    for (std::string row; std::getline(out, row);) {
      std::istringstream g(row);
      int n = 0, a = 0, b = 0, c = 0, mult = 0;
      float stl = 0, d = 0, angle = 0;
      if (g >> n >> a >> b >> c >> mult >> stl >> d >> angle && a == h && b == k && c == l)
        listed = std::fabs(angle - t) < 0.01f && mult == m;
    }
    EXPECT_TRUE(listed) << h << k << l << " at " << t;
    found += listed;
  }
  EXPECT_EQ(found, 16);

  // The close left last.pgf; `curvane last` draws the same plot.
  ASSERT_TRUE(fs::exists(program / "last.pgf"));
  rt::set_command_line({"curvane", "last"});
  panelo::reset_windows();  // the window layer as a new process has it
  code = run_main({[&] {
                     plot_again = gui::grab(gui::window_drawing_area(0));
                     gui::write_png(plot_again, (dir / "last.png").string());
                   },
                   [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(plot_again.width, plot.width);
  ASSERT_EQ(plot_again.height, plot.height);
  probe(plot_again, "curvane last");
  unsetenv("CURVANE");
  unsetenv("TESSARO");
}

TEST(CurvaneToolsUser, TheBuiltProgramStaysUpOnTheProfile) {
  const fs::path dir = scratch_session("nacl_child");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::create_directories(dir / "suite");
  fs::current_path(dir / "nacl");
  ASSERT_EQ(klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"}).status, 0);
  const klvr_test::Quiet_Start child = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, dir / "nacl", {"nacl.prf", "101"}, {"TESSARO=" + (dir / "suite").string()});
  EXPECT_TRUE(child.started);
  EXPECT_TRUE(child.up);
  EXPECT_EQ(child.own_err, "");
}

}  // namespace
