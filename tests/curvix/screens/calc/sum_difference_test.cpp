// Sum, average and difference of profiles with dialogs 141 and 139, driven
// offscreen: the results against plain sums, the grids compared exactly
// with the first selected profile, the refusals with their messages and
// the profile table left as it was, the rows of "PRF" and "MONO" profiles
// kept clear, and the full table refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/oracle.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
namespace ci = crv::calc_ids;
using klvr_gui_test::on_next_modal;

// Each test adds small profiles, queues the dialog's answers and calls SumAverage_Profiles or
// Difference_Profiles. A success appends the result as a new profile at the end of the table and
// leaves its sources alone; a refusal sets failed, gives a message and leaves nperfiles as it was.
// Selected profiles must have the same number of points and bit-equal abscissae, so the tests move
// single points by one float step. Mode 0 asks for the sum and mode 1 for the average.
class CurvixSumDifference : public CalcSession {
 protected:
  // Dialog 141: tick the rows given, then OK.
  static void tick_and_ok(std::vector<int> rows) {
    // Row numbers are slot numbers, and column 4 of the grid holds the ticks. The rows are
    // captured by value because the handler outlives this call.
    on_next_modal([rows](Modal& m) {
      for (int r : rows) m.tick_cell(ci::sum_grid, 4, r, true);
      m.press_button(1);
    });
  }
  // Options count from 1 in slot order, so a and b are slot numbers; the result is a minus b.
  static void choose_ab(int a, int b) {
    on_next_modal([a, b](Modal& m) {
      EXPECT_EQ(m.title(), "Difference of profiles");
      m.choose_option(ci::profile_a, a);
      m.choose_option(ci::profile_b, b);
      m.press_button(1);
    });
  }
  // Two of these with the same n have identical abscissae, 10 to 12.5 for six points. A different
  // n is how the tests get a profile that does not fit.
  static int constant(float v, const char* name, const std::string& type = "DATA", int n = 6) {
    return add_pattern(n, [v](int) { return v; }, type, name);
  }
};

TEST_F(CurvixSumDifference, SumAndAverageOfThreeProfiles) {
  add_pattern(4, [](int i) { return i; }, "DATA", "other_grid.dat");  // a grid of its own, not selected
  constant(1, "one.dat");
  constant(2, "two.dat");
  constant(3, "three.dat");
  // Slot 2 is the first profile ticked, and the result must take its wavelengths and scattering
  // variable from there, not from slot 1.
  crv::profiles(2).wavelengths = {1.5406f, 1.5444f, 0.5f};
  crv::profiles(2).scat_var = "TOF";
  bool failed = true;
  std::string message;
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Summation/Average of profiles");
    EXPECT_EQ(m.field_text(ci::sum_label), "Sum of profiles");
    EXPECT_EQ(m.cell_text(ci::sum_grid, 1, 2), "one.dat");
    EXPECT_EQ(m.cell_text(ci::sum_grid, 2, 2), "DATA");
    EXPECT_EQ(m.cell_text(ci::sum_grid, 3, 1), "4");
    for (int r = 1; r <= 4; ++r) EXPECT_FALSE(m.cell_checked(ci::sum_grid, 4, r));
    // Slot 1 has 4 points against 6, so the sum succeeds just because the grids of unticked
    // profiles are not compared.
    for (int r : {2, 3, 4}) m.tick_cell(ci::sum_grid, 4, r, true);
    m.press_button(1);
  });
  crv::SumAverage_Profiles(0, failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(crv::nperfiles, 5);
  EXPECT_EQ(y_of(5), std::vector<float>(6, 6.0f));
  EXPECT_EQ(crv::profiles(5).ymin, 6.0f);
  EXPECT_EQ(crv::profiles(5).ymax, 6.0f);
  EXPECT_EQ(type_of(5), "SUMM");
  // The stored type is padded with blanks to ten characters, which type_of trims away and this
  // check keeps.
  EXPECT_EQ(crv::profiles_info(5).prof_type.view(), "SUMM      ");
  EXPECT_EQ(name_of(5), "<summation>");
  EXPECT_EQ(crv::profiles(5).title.view().substr(0, 22), "Summation of profiles ");
  EXPECT_EQ(x_of(5), x_of(2));
  EXPECT_EQ(crv::profiles(5).wavelengths, crv::profiles(2).wavelengths);
  EXPECT_EQ(crv::profiles(5).scat_var.trimmed(), "TOF");
  EXPECT_EQ(y_of(2), std::vector<float>(6, 1.0f));  // the sources stay

  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(ci::sum_label), "Average of profiles");
    for (int r : {2, 3, 4}) m.tick_cell(ci::sum_grid, 4, r, true);
    m.press_button(1);
  });
  // The divisor is the number of ticked profiles: (1 + 2 + 3) / 3 = 2, though five profiles are
  // loaded by now.
  crv::SumAverage_Profiles(1, failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(crv::nperfiles, 6);
  EXPECT_EQ(y_of(6), std::vector<float>(6, 2.0f));
  EXPECT_EQ(crv::profiles(6).ymin, 2.0f);
  EXPECT_EQ(crv::profiles(6).ymax, 2.0f);
  EXPECT_EQ(type_of(6), "AVER");
  EXPECT_EQ(name_of(6), "<Average>");
  EXPECT_EQ(title_of(6), "Average of profiles");
}

// Uneven intensities against numpy's single-precision sums, added in the
// order of the rows, and their average.
TEST_F(CurvixSumDifference, SumAndAverageAgainstNumpy) {
  // Returns the function for profile k; for k = 1 and i = 1 it gives 500 + 0.37 - 3.1 = 497.27.
  // Such values do not fit a float exactly, so the order and precision of the additions can show
  // in the result.
  auto wave = [](int k) { return [k](int i) { return 1000.0 / (1.0 + i) + 0.37 * k * i * i - 3.1 * k; }; };
  for (int k = 1; k <= 3; ++k) add_pattern(40, wave(k), "DATA", "p.dat");
  // The values go through text both ways at nine digits: exact for floats.
  std::string in;
  // Takes the intensities back from the store, already rounded to float, so that both sides start
  // from the same numbers.
  for (int k = 1; k <= 3; ++k) {
    for (float v : y_of(k)) {
      char b[32];
      std::snprintf(b, sizeof b, "%.9g ", static_cast<double>(v));
      in += b;
    }
    in += "\n";
  }
  // Single precision is kept throughout: float32 rows, the sum grouped as (first + second) +
  // third, and a float32 divisor. Working in double and rounding at the end could differ in the
  // last digit.
  const klvr_test::ProcessResult r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "rows = [np.array(l.split(), dtype=np.float32) for l in sys.stdin.read().splitlines()]\n"
      "s = (rows[0] + rows[1]) + rows[2]\n"
      "a = s / np.float32(3)\n"
      "print(' '.join('%.9g' % v for v in s))\n"
      "print(' '.join('%.9g' % v for v in a))\n"
      "print('%.9g %.9g %.9g %.9g' % (s.min(), s.max(), a.min(), a.max()))\n",
      {}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  // The sizes match the printed order: 40 sums, 40 averages, then the minimum and maximum of the
  // sum followed by those of the average.
  std::vector<float> sum(40), average(40), limits(4);
  for (float& v : sum) out >> v;
  for (float& v : average) out >> v;
  for (float& v : limits) out >> v;
  // The sum from the first pass sits in slot 4 during the second, but the same rows 1 to 3 are
  // ticked, so it does not enter the average.
  for (int mode : {0, 1}) {
    bool failed = true;
    std::string message;
    tick_and_ok({1, 2, 3});
    crv::SumAverage_Profiles(mode, failed, message);
    ASSERT_FALSE(failed) << message;
    const int n = crv::nperfiles;
    // Comparing the vectors is exact, with no tolerance for a changed order of addition.
    EXPECT_EQ(y_of(n), mode == 0 ? sum : average);
    EXPECT_EQ(crv::profiles(n).ymin, limits[mode == 0 ? 0 : 2]);
    EXPECT_EQ(crv::profiles(n).ymax, limits[mode == 0 ? 1 : 3]);
  }
}

TEST_F(CurvixSumDifference, SumRefusalsLeaveTheTable) {
  constant(1, "a.dat");
  constant(2, "b.dat");
  constant(3, "short.dat", "DATA", 5);
  const int off = constant(4, "off.dat");
  // One float step up from 12.5 is less than 0.000001, and it must still be refused.
  crv::profiles(off).x(6) = std::nextafter(crv::profiles(off).x(6), 100.0f);  // the last digit of the last point
  struct Case {
    std::vector<int> rows;
    const char* message;
  };
  // Rows 1 and 3 differ in length, 6 against 5 points, and get the step size message. Rows 1, 2
  // and 4 show that checking goes on past a second profile that fits.
  const Case cases[] = {
      {{}, "ERROR: No profile selected to make sum/average"},
      {{2}, "ERROR: Only one profile selected to make sum/average"},
      {{1, 3}, "ERROR: The X step size of selected profiles are not equal"},
      {{1, 2, 4}, "ERROR: The points of selected profiles are at different positions "},
  };
  for (const Case& c : cases) {
    bool failed = false;
    std::string message;
    tick_and_ok(c.rows);
    crv::SumAverage_Profiles(0, failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(crv::nperfiles, 4);
  }
  bool failed = false;
  std::string message;
  on_next_modal([](Modal& m) { m.press_button(2); });
  crv::SumAverage_Profiles(1, failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
}

TEST_F(CurvixSumDifference, SelectAllLeavesPrfAndMonoClear) {
  constant(1, "a.dat");
  constant(2, "p.prf", "PRF");
  constant(3, "m.dat", "MONO");
  constant(4, "d.dat", "DIFF");
  // Selecting ends the turn, so its effect on the ticks is checked by the next handler.
  on_next_modal([](Modal& m) { m.press_button(ci::select_all); });
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(ci::sum_grid, 4, 1));
    EXPECT_FALSE(m.cell_checked(ci::sum_grid, 4, 2));
    EXPECT_FALSE(m.cell_checked(ci::sum_grid, 4, 3));
    EXPECT_TRUE(m.cell_checked(ci::sum_grid, 4, 4));
    // The cell state calls take a grid but no dialog, so the dialog is selected before them.
    gui::dialog_select(ci::sum_dialog);
    EXPECT_EQ(gui::grid_cell_state(ci::sum_grid, 4, 2), gui::CellState::read_only);
    EXPECT_EQ(gui::grid_cell_state(ci::sum_grid, 4, 3), gui::CellState::read_only);
    EXPECT_EQ(gui::grid_cell_state(ci::sum_grid, 4, 1), gui::CellState::enabled);
    m.press_button(ci::deselect_all);
  });
  on_next_modal([](Modal& m) {
    for (int r = 1; r <= 4; ++r) EXPECT_FALSE(m.cell_checked(ci::sum_grid, 4, r));
    // Ticks the rows again after the clearing, so that the OK in the next turn has two profiles to
    // add.
    m.press_button(ci::select_all);
  });
  on_next_modal([](Modal& m) { m.press_button(1); });
  bool failed = true;
  std::string message;
  crv::SumAverage_Profiles(0, failed, message);
  ASSERT_FALSE(failed) << message;
  // The sum 1 + 4 = 5 also shows that the PRF and MONO rows stayed out: with them it would be 10.
  EXPECT_EQ(y_of(5), std::vector<float>(6, 5.0f));  // a.dat + d.dat
}

TEST_F(CurvixSumDifference, DifferenceOfTwoProfiles) {
  add_pattern(5, [](int i) { return 10 * i; }, "DATA", "a.dat");
  add_pattern(5, [](int i) { return i * i; }, "DATA", "b.dat");
  bool failed = true;
  std::string message;
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.options(ci::profile_a), (std::vector<std::string>{"    1. a.dat", "    2. b.dat"}));
    // Both lists start at the first profile, so choosing b.dat for B is enough to get a - b.
    EXPECT_EQ(m.option(ci::profile_a), 1);
    EXPECT_EQ(m.option(ci::profile_b), 1);
    m.choose_option(ci::profile_b, 2);
    m.press_button(1);
  });
  crv::Difference_Profiles(failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(crv::nperfiles, 3);
  // 10 i - i * i for i = 1 to 5: 10 - 1 = 9, 20 - 4 = 16, up to 50 - 25 = 25.
  EXPECT_EQ(y_of(3), (std::vector<float>{9, 16, 21, 24, 25}));
  EXPECT_EQ(crv::profiles(3).ymin, 9.0f);
  EXPECT_EQ(crv::profiles(3).ymax, 25.0f);
  EXPECT_EQ(title_of(3), "Difference of profiles: a.dat - b.dat");
  EXPECT_EQ(name_of(3), "<difference>");
  EXPECT_EQ(type_of(3), "DIFF");
  // A profile minus itself is zero everywhere.
  choose_ab(2, 2);
  crv::Difference_Profiles(failed, message);
  ASSERT_FALSE(failed);
  EXPECT_EQ(y_of(4), std::vector<float>(5, 0.0f));
  // A name longer than the list's 20 characters is cut.
  crv::profiles_info(1).filename = "a_rather_long_name_of_a_pattern.dat";
  on_next_modal([](Modal& m) {
    // The number and its separator take 7 of the 20 characters, which leaves 13 for the name.
    EXPECT_EQ(m.options(ci::profile_a)[0], "    1. a_rather_long");
    m.press_button(2);
  });
  crv::Difference_Profiles(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_EQ(crv::nperfiles, 4);
}

TEST_F(CurvixSumDifference, DifferenceRefusals) {
  constant(1, "a.dat");
  constant(2, "p.prf", "PRF");
  constant(3, "m.dat", "MONO");
  constant(4, "short.dat", "DATA", 5);
  const int off = constant(5, "off.dat");
  // Here the first point moves down by one float step, so the comparison has to begin at point 1.
  crv::profiles(off).x(1) = std::nextafter(crv::profiles(off).x(1), 0.0f);
  struct Case {
    int a, b;
    const char* message;
  };
  // PRF and MONO are refused on either side of the minus sign and with the same message. Those
  // profiles share the grid of slot 1, so their type alone is the reason.
  for (const Case c : {Case{2, 1, "Difference operation in PRF file is not permitted"},
                       Case{3, 1, "Difference operation in PRF file is not permitted"},
                       Case{1, 2, "Difference operation in PRF file is not permitted"},
                       Case{1, 3, "Difference operation in PRF file is not permitted"},
                       Case{1, 4, "Size of selected profiles must be the same"},
                       Case{1, 5, "X arrays of each profiles are diferents"}}) {
    bool failed = false;
    std::string message;
    choose_ab(c.a, c.b);
    crv::Difference_Profiles(failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, c.message) << c.a << " - " << c.b;
    EXPECT_EQ(crv::nperfiles, 5);
  }
}

// With the table full, sum, average and difference append nothing.
TEST_F(CurvixSumDifference, FullTableIsRefused) {
  constant(1, "a.dat");
  constant(2, "b.dat");
  // Fills the table with real one-point profiles. Their length does not disturb the commands,
  // which work on slots 1 and 2.
  for (int k = 3; k <= crv::max_profiles; ++k) constant(0, "empty.dat", "DATA", 1);
  ASSERT_EQ(crv::nperfiles, crv::max_profiles);
  for (int mode : {0, 1}) {
    bool failed = false;
    std::string message;
    // Slots 1 and 2 would add without trouble, as their grids agree, so the full table is the one
    // cause left for the refusal.
    tick_and_ok({1, 2});
    crv::SumAverage_Profiles(mode, failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, "The maximum number of profiles has been attained!");
    EXPECT_EQ(crv::nperfiles, crv::max_profiles);
  }
  bool failed = false;
  std::string message;
  choose_ab(1, 2);
  crv::Difference_Profiles(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "The maximum number of profiles has been attained!");
  EXPECT_EQ(crv::nperfiles, crv::max_profiles);
}

}  // namespace
