// A file opened after each item of the Calculations menu that makes or
// changes a curve keeps what it holds: the pattern File > Open pattern
// file adds has the file's X, Y and sigmas (the sigmas of the pattern
// read last, which the error bars and the exports show), whatever was
// computed before; so has the curve of an XYY file and the pattern a
// buffer file lists, opened after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "panelo/windows.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;
using klvr_gui_test::Modal;

constexpr int points = 30;

struct Point {
  float x, y, sigma;
};

// An XY file of x, y and sigma (format 1), the points as read back.
std::vector<Point> write_xy(const fs::path& file, double y0) {
  std::string text;
  std::vector<Point> kept;
  for (int i = 0; i < points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %.1f %.3f\n", 10.0 + 0.05 * i, y0 + 10.0 * i + (i % 4) * 7.0,
                  2.0 + 0.125 * i);
    text += line;
    Point p{};
    std::sscanf(line, "%f %f %f", &p.x, &p.y, &p.sigma);
    kept.push_back(p);
  }
  write(file, text);
  return kept;
}

// The pattern read last holds the file's points and sigmas.
void expect_the_file(const std::vector<Point>& file) {
  using namespace curvane;
  const int p = Npat;
  ASSERT_GE(p, 1);
  EXPECT_EQ(sup, 0);
  ASSERT_EQ(nombre_de_points(p), points);
  ASSERT_TRUE(sigma(p));
  const int column = sigY.cols() > 1 ? p : 1;
  for (int i = 1; i <= points; ++i) {
    const Point& f = file[static_cast<std::size_t>(i - 1)];
    ASSERT_EQ(X(i, p), f.x) << "point " << i;
    ASSERT_EQ(Y(i, p), f.y) << "point " << i;
    ASSERT_EQ(sigY(i, column), f.sigma) << "point " << i;
  }
}

// A dialog's count field (item 1 of the calculations' dialogs) typed, OK.
std::function<void(Modal&)> typed(const char* value) {
  return [value](Modal& m) {
    m.set_field_text(1026, value);
    m.press_button(1);
  };
}

TEST(CurvaneOpenedAfterCalculations, EachItemLeavesTheNextFileAsItIs) {
  const struct {
    const char* item;
    int id;
    bool two_patterns;
    std::vector<std::function<void(Modal&)>> answers;
  } cases[] = {
      {"Summation", 601, true, {}},
      {"Difference", 602, true, {[](Modal& m) { m.press_button(1); }}},
      {"Average", 603, true, {}},
      {"Multiply X and/or Y", 604, true, {typed("2"), typed("3")}},
      {"Derivative data", 605, false, {}},
      {"Conventional Smoothing", 606, false, {typed("3")}},
      {"Fourier Filtering", 607, false, {typed("2")}},
      {"Normalization", 608, false, {typed("50")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const fs::path dir = scratch_session("opened_after_calculations");
    write_xy(dir / "a.xy", 100.0);
    write_xy(dir / "b.xy", 400.0);
    const std::vector<Point> file = write_xy(dir / "c.xy", 250.0);
    std::string xyy = "X\tc\tsig(c)\n";
    for (const Point& f : file) {
      char line[80];
      std::snprintf(line, sizeof line, "%.3f\t%.1f\t%.3f\n", f.x, f.y, f.sigma);
      xyy += line;
    }
    write(dir / "c.xyy", xyy);
    write(dir / "c.buf", "c.xy\n");
    rt::set_command_line({"curvane", "a.xy", "1"});
    curvane::install_plot_hooks();
    panelo::reset_windows();  // the window layer as a new process has it
    klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // no CURVANE, no TESSARO
    int made = -1;
    const int code = run_main({[&] {
                                 if (c.two_patterns) open_xy_file(dir / "b.xy");
                               },
                               [&] {
                                 ASSERT_EQ(curvane::Npat, c.two_patterns ? 2 : 1);
                                 for (const auto& a : c.answers) klvr_gui_test::on_next_modal(a);
                                 klvr_gui_test::click_menu(c.id);
                               },
                               [&] {
                                 made = curvane::sup;
                                 open_xy_file(dir / "c.xy");
                               },
                               [&] {
                                 expect_the_file(file);
                                 // File > open XYY multicolumns file: its curve and sigma column.
                                 klvr_gui_test::on_next_modal([&dir](Modal& m) { m.choose_file((dir / "c.xyy").string()); });
                                 klvr_gui_test::click_menu(109);
                               },
                               [&] {
                                 expect_the_file(file);
                                 // File > open Buffer file listing the file.
                                 klvr_gui_test::on_next_modal([&dir](Modal& m) { m.choose_file((dir / "c.buf").string()); });
                                 klvr_gui_test::on_next_modal([](Modal& m) {
                                   m.choose_radio(1027);
                                   m.press_button(1);
                                 });
                                 klvr_gui_test::click_menu(110);
                               },
                               [&] {
                                 expect_the_file(file);
                                 quit_with_yes();
                               }});
    EXPECT_EQ(code, 0);
    klvr_gui_test::expect_all_handled();
    if (c.id != 604 && c.id != 608) EXPECT_EQ(made, 1) << "the calculation made its curve";
  }
}

}  // namespace
