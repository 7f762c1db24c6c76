// The refinement run as the README has its user make it: `curvane` in a
// copy of examples/nacl, External applications > Run Tessaro, nacl.pcr
// chosen in the open dialog; tessarun (beside the program) refines it and
// Curvane draws nacl.prf. The screenshot is probed at the profile's
// maximum and at the 200 reflection's mark, both placed by numpy from the
// files tessarun wrote; then Exit. The built program started on the
// result as its user would (`curvane nacl.prf 101`).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/session.h"
#include "tests/curvane/screens/tools/run_stages.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

int area() { return gui::window_drawing_area(curvane::fenetre_principale - 1); }
int pixel(std::string_view axis, float value, int size) {
  float p = 0.0f;
  curvane::get_coord_pixel(axis, value, p);
  return static_cast<int>(p * static_cast<float>(size));
}

// The curve colour's pixels within a few pixels of (x, y); the white of
// the plot and the frame's black left out.
int drawn_near(const gui::Image& img, int x, int y, int reach) {
  int n = 0;
  for (int dx = -reach; dx <= reach; ++dx)
    for (int dy = -reach; dy <= reach; ++dy) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      const std::uint32_t c = img.at(px, py) & 0xFFFFFF;
      n += c != 0xFFFFFF;
    }
  return n;
}

// numpy's reading of nacl.prf: its columns 2theta, Yobs, Ycal and
// Yobs-Ycal, the reflections' positions, the highest point, and the Bragg
// position of (2 0 0) from the refined cell and the wavelength of its head.
struct Oracle {
  std::vector<std::array<double, 4>> rows;
  std::vector<double> reflections;
  double two_theta_max = 0, y_max = 0, two_theta_200 = 0;
};
Oracle oracle(const fs::path& folder) {
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "lines = open(sys.argv[1] + '/nacl.prf').read().splitlines()\n"
      "head = lines.index(next(s for s in lines if s.split()[:2] == ['2Theta', 'Yobs']))\n"
      "a = np.array([[float(t) for t in s.split()] for s in lines[head + 1:] if len(s.split()) == 5])\n"
      "refl = [float(s.split()[0]) for s in lines[head + 1:] if '(' in s]\n"
      "i = int(np.argmax(a[:, 1]))\n"
      "cell = float(lines[0].split('CELL:')[1].split()[0])\n"
      "lam = float(lines[1].split()[2])\n"
      "tt = 2 * np.degrees(np.arcsin(lam * np.sqrt(4) / (2 * cell)))\n"
      "print(len(a), len(refl), a[i, 0], a[i, 1], tt)\n"
      "for row in a: print(*row[:4])\n"
      "print(*refl)\n",
      {folder.string()});
  Oracle o;
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::size_t points = 0, marks = 0;
  in >> points >> marks >> o.two_theta_max >> o.y_max >> o.two_theta_200;
  o.rows.resize(points);
  for (auto& row : o.rows) in >> row[0] >> row[1] >> row[2] >> row[3];
  o.reflections.resize(marks);
  for (double& x : o.reflections) in >> x;
  EXPECT_TRUE(in) << r.out.substr(0, 200);
  return o;
}

TEST(CurvaneRunUser, NaClRefinedFromTheMenuAndItsProfileDrawn) {
  const fs::path dir = scratch_session("run_user");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::current_path(dir / "nacl");
  setenv("TESSARO", (dir / "nacl").c_str(), 1);
  // The installed program finds tessarun beside it; the test program is
  // elsewhere, so tessarun's folder goes on PATH.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + path).c_str(), 1);
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();  // as the program's main does before MAIN
  gui::Image open_shot, plot_shot;
  int x_max = 0, y_max = 0, x_200 = 0, y_mark = 0, mark_bottom = 0, frame_top = 0;
  const int code =
      run_main({staged({{{},
                         [&] {
                           klvr_gui_test::on_next_modal([&](Modal& m) {
                             ASSERT_TRUE(m.is_file_dialog());
                             EXPECT_EQ(m.title(), "Select Tessaro input file");
                             open_shot = m.grab();
                             m.choose_file((dir / "nacl/nacl.pcr").string());
                           });
                           klvr_gui_test::click_menu(917);
                         }},
                        {[] { return curvane::Npat == 4; },
                         [&] {
                           using namespace curvane;
                           ASSERT_TRUE(fs::exists(dir / "nacl/nacl.prf"));
                           ASSERT_EQ(Npat, 4);
                           EXPECT_EQ(current_file_name, (dir / "nacl/nacl.prf").string());
                           EXPECT_EQ(data_file(1).title, "Yobs");
                           plot_shot = gui::grab(area());
                           const Oracle o = oracle(dir / "nacl");
                           // Curves 1 and 2 are the profile's columns; curve 3 its
                           // difference, placed below the pattern by a shift of its own;
                           // curve 4 its reflections.
                           ASSERT_EQ(o.rows.size(), 5001u);
                           const double shift = Y(1, 3) - (o.rows[0][1] - o.rows[0][2]);
                           for (int c = 1; c <= 3; ++c) {
                             ASSERT_EQ(nombre_de_points(c), 5001) << c;
                             int differ = 0;
                             for (int i = 1; i <= 5001; ++i) {
                               const auto& row = o.rows[static_cast<std::size_t>(i - 1)];
                               const double expected =
                                   c == 3 ? row[1] - row[2] + shift : row[static_cast<std::size_t>(c)];
                               differ += std::abs(X(i, c) - row[0]) > 1e-4 || std::abs(Y(i, c) - expected) > 0.11;
                             }
                             EXPECT_EQ(differ, 0) << "curve " << c;
                           }
                           EXPECT_LT(shift, -1000.0) << "the difference below the pattern";
                           ASSERT_EQ(nombre_de_points(4), static_cast<int>(o.reflections.size()));
                           for (int i = 1; i <= nombre_de_points(4); ++i)
                             EXPECT_NEAR(X(i, 4), o.reflections[static_cast<std::size_t>(i - 1)], 1e-4) << i;
                           x_max = pixel("X", static_cast<float>(o.two_theta_max), plot_shot.width);
                           y_max = pixel("Y", static_cast<float>(o.y_max), plot_shot.height);
                           frame_top = pixel("Y", last_y, plot_shot.height);
                           x_200 = pixel("X", static_cast<float>(o.two_theta_200), plot_shot.width);
                           // The reflection marks: curve 4 holds their height.
                           int nearest = 1;
                           for (int i = 1; i <= nombre_de_points(4); ++i)
                             if (std::abs(X(i, 4) - o.two_theta_200) < std::abs(X(nearest, 4) - o.two_theta_200))
                               nearest = i;
                           EXPECT_NEAR(X(nearest, 4), o.two_theta_200, 0.02);
                           y_mark = pixel("Y", Y(nearest, 4), plot_shot.height);
                           mark_bottom = y_mark;
                         }},
                        {{}, [&] { quit_with_yes(); }}})});
  setenv("PATH", path.c_str(), 1);
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  gui::write_png(open_shot, "open_dialog.png");
  gui::write_png(plot_shot, "nacl_prf.png");
  ASSERT_GT(plot_shot.width, 0);
  // The tallest peak reaches its height: drawn at the top of its column,
  // nothing drawn between it and the frame's graduation ticks.
  EXPECT_GT(drawn_near(plot_shot, x_max, y_max, 3), 0) << "the maximum at " << x_max << ", " << y_max;
  EXPECT_GT(y_max - frame_top, 10) << "the maximum inside the frame";
  int above = 0;
  for (int y = frame_top + 6; y < y_max - 6; ++y) above += drawn_near(plot_shot, x_max, y, 1);
  EXPECT_EQ(above, 0) << "the curve does not rise above its maximum (column " << x_max << ", rows " << frame_top
                      << " to " << y_max << ")";
  EXPECT_GT(drawn_near(plot_shot, x_200, y_mark, 2), 0) << "the 200 mark at " << x_200 << ", " << mark_bottom;
  EXPECT_NEAR(x_200, x_max, 3) << "NaCl's tallest line is 200";
}

TEST(CurvaneRunUser, TheBuiltProgramStaysUpOnTheResult) {
  const fs::path dir = scratch_session("run_user_child");
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  fs::current_path(dir / "nacl");
  const klvr_test::ProcessResult run = klvr_test::run_process(TESSARUN_PROGRAM, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const klvr_test::Quiet_Start up = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, dir / "nacl", {"nacl.prf", "101"}, {"TESSARO=" + (dir / "nacl").string()});
  EXPECT_TRUE(up.started);
  EXPECT_TRUE(up.up);
  EXPECT_EQ(up.own_err, "");
}

}  // namespace
