// A file opened after each item of the Calculations menu, through each
// open a user has (File > Open Pattern file, the recent files, a buffer
// file), keeps what the file holds: its intensities and standard
// deviations. The calculations run on five copies of the file first, so
// that the profile opened is the sixth or a later one: past five the
// loaders once dropped the deviations of the profile read last.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "curvix/model/state/profile_records.h"
#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/state/resources.h"
#include "tests/curvix/screens/files/program_session.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
namespace ci = crv::calc_ids;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

constexpr int points = 40;

// The file's points as written: x, y and the deviation 2 sqrt(y + 1),
// which no reader would make up from the counts.
struct Point {
  float x, y, sigma;
};

class CurvixOpenedAfterCalculations : public curvix_files_test::ProgramSession {
 protected:
  CurvixOpenedAfterCalculations() : ProgramSession("opened_after_calculations") {}

  std::vector<Point> write_file(const fs::path& path) {
    std::string text = "XYDATA\nTITLE: sigmas of their own\n! a\n! b\n! c\n! x y sigma\n";
    std::vector<Point> kept;
    for (int i = 0; i < points; ++i) {
      char line[80];
      const double y = 100.0 + 7.0 * i + (i % 5) * 40.0;
      std::snprintf(line, sizeof line, "%10.4f %12.3f %10.4f\n", 10.0 + 0.05 * i, y, 2.0 * std::sqrt(y + 1.0));
      text += line;
      float x = 0, v = 0, s = 0;
      std::sscanf(line, "%f %f %f", &x, &v, &s);
      kept.push_back({x, v, s});
    }
    klvr_test::write_file(path, text);
    return kept;
  }

  bool open_from_menu(const fs::path& file) {
    on_next_modal([file](Modal& m) { m.choose_files({file.string()}); });
    return command(crv::menu_ids::open_pattern);
  }

  // Profile k holds the file's points, deviations included.
  static void expect_the_file(int k, const std::vector<Point>& file) {
    const crv::Diffraction_Pattern& p = crv::profiles(k);
    ASSERT_EQ(p.npts, points) << "profile " << k;
    ASSERT_TRUE(crv::holds_variance(p)) << "profile " << k << " has no deviations";
    for (int i = 1; i <= points; ++i) {
      const Point& f = file[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(p.x(i), f.x) << "profile " << k << " point " << i;
      ASSERT_EQ(p.y(i), f.y) << "profile " << k << " point " << i;
      ASSERT_NEAR(std::sqrt(p.variance(i)), f.sigma, 1e-5 * f.sigma) << "profile " << k << " point " << i;
    }
  }
};

TEST_F(CurvixOpenedAfterCalculations, EveryOpenKeepsTheDeviationsOfItsFile) {
  const fs::path c = home_ / "c.xys", buffer = home_ / "c.buf", eff = home_ / "c.eff";
  const std::vector<Point> file = write_file(c);
  klvr_test::write_file(buffer, c.string() + "\n");
  std::string efficiencies;
  for (int k = 1; k <= points; ++k) efficiencies += std::to_string(k) + " 0.0 0.5\n";
  klvr_test::write_file(eff, efficiencies);

  const auto tick_two = [](Modal& m) {
    m.tick_cell(ci::sum_grid, 4, 1, true);
    m.tick_cell(ci::sum_grid, 4, 2, true);
    m.press_button(1);
  };
  const auto smoothing = [](Modal& m) {
    m.set_check(ci::new_profile, true);
    m.press_button(1);
  };
  const struct {
    const char* item;
    int id;
    std::vector<std::function<void(Modal&)>> answers;
  } cases[] = {
      {"Summation", crv::menu_ids::summation, {tick_two}},
      {"Average", crv::menu_ids::average, {tick_two}},
      {"Difference",
       crv::menu_ids::difference,
       {[](Modal& m) {
         m.choose_option(ci::profile_a, 1);
         m.choose_option(ci::profile_b, 2);
         m.press_button(1);
       }}},
      {"Multiply Y / Shift X",
       crv::menu_ids::multiply_shift,
       {[](Modal& m) {
          m.tick_cell(ci::multiply_grid, 2, 1, true);
          m.set_cell(ci::multiply_grid, 3, 1, "0.1");
          m.set_cell(ci::multiply_grid, 4, 1, "2");
          m.press_button(ci::apply);
        },
        [](Modal& m) { m.press_button(ci::close); }}},
      {"Efficiency correction", crv::menu_ids::efficiency, {[eff](Modal& m) { m.choose_file(eff.string()); }}},
      {"Fourier smoothing", crv::menu_ids::fourier, {smoothing}},
      {"Polynomial smoothing", crv::menu_ids::polynomial, {smoothing}},
  };
  ASSERT_TRUE(start());
  for (const auto& calc : cases) {
    SCOPED_TRACE(calc.item);
    ASSERT_TRUE(command(crv::menu_ids::reset));
    ASSERT_EQ(crv::nperfiles, 0);
    for (int k = 1; k <= 5; ++k) ASSERT_TRUE(open_from_menu(c));
    ASSERT_EQ(crv::nperfiles, 5);
    for (const auto& answer : calc.answers) on_next_modal(answer);
    ASSERT_TRUE(command(calc.id));
    klvr_gui_test::expect_all_handled();
    int n = crv::nperfiles;

    ASSERT_TRUE(open_from_menu(c));
    klvr_gui_test::expect_all_handled();
    ASSERT_EQ(crv::nperfiles, ++n);
    expect_the_file(n, file);

    ASSERT_TRUE(command(crv::menu_ids::recent[0]));
    klvr_gui_test::expect_all_handled();
    ASSERT_EQ(crv::nperfiles, ++n);
    expect_the_file(n, file);

    on_next_modal([buffer](Modal& m) { m.choose_file(buffer.string()); });
    on_next_modal([](Modal& m) {
      m.choose_radio(crv::pattern_formats[crv::xysigma_choice - 1].radio);
      m.press("OK");
    });
    ASSERT_TRUE(command(crv::menu_ids::open_buffer));
    klvr_gui_test::expect_all_handled();
    ASSERT_EQ(crv::nperfiles, ++n);
    expect_the_file(n, file);
  }
}

}  // namespace
