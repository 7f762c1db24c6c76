// The efficiency correction read from a file, the Multiply Y / Shift X
// dialog 159 with its saved efficiency file, and the calculation rows of
// the root window's command table, driven offscreen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/files.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
namespace ci = crv::calc_ids;
namespace fs = std::filesystem;
using klvr_gui_test::on_next_modal;

// The tests queue handlers with on_next_modal and then call a command; the command runs them in
// queue order, one for each turn of a dialog, so the queue has to be complete before the call.
// Profiles added by add_pattern fill the store from slot 1, and dialog rows and efficiency records
// count from 1 as well. The file path reads records that shift x and divide y, while the dialog
// path adds a shift, multiplies y and can save the running totals as such a file. Outcomes come
// back through failed and message, and the tests compare the stored points, limits and written
// text.
class CurvixEfficiency : public CalcSession {
 protected:
  // The file dialog: the file chosen (checking the dialog's title and filter).
  static void choose(const std::string& name) {
    // The name is captured by value because the handler runs after choose has returned, when the
    // command opens its dialog.
    on_next_modal([name](Modal& m) {
      // A failed ASSERT leaves just this lambda, so no file is chosen in a box that is not a file
      // dialog.
      ASSERT_TRUE(m.is_file_dialog());
      EXPECT_EQ(m.title(), "Select Eff files to open");
      // The full path is handed over, and it is also what the error message for an absent file
      // repeats.
      m.choose_file((fs::current_path() / name).string());
    });
  }
  // Needs a queued file dialog handler, except where a profile with zero points is refused before
  // the dialog opens.
  static void run(bool& failed, std::string& message) { crv::Apply_Efficiency_File(failed, message); }
};

// The record "3 0.5 2.0" gives point 3 a shift of 0.5 and an efficiency of 2: x goes from 11 to
// 11.5 and y from 30 to 30 / 2 = 15. The second profile has two points, so it has no point 3 and
// must stay as it was.
TEST_F(CurvixEfficiency, OnePointMovedAndDivided) {
  add_pattern(6, [](int i) { return 10 * i; });
  add_pattern(2, [](int i) { return 7 * i; });  // shorter than the point number
  klvr_test::write_file("one.eff", "3 0.5 2.0\n");
  const std::vector<float> x1 = x_of(1), x2 = x_of(2), y2 = y_of(2);
  // Starts as true so that false afterwards shows the command set it.
  bool failed = true;
  std::string message;
  choose("one.eff");
  run(failed, message);
  ASSERT_FALSE(failed) << message;
  EXPECT_EQ(message, "");
  std::vector<float> want_x = x1;
  // Vector index 2 is point 3, as x_of and y_of copy the points 1..npts into a vector counted from
  // 0.
  want_x[2] += 0.5f;
  EXPECT_EQ(x_of(1), want_x);
  EXPECT_EQ(y_of(1), (std::vector<float>{10, 20, 15, 40, 50, 60}));
  EXPECT_EQ(x_of(2), x2);
  EXPECT_EQ(y_of(2), y2);
  // Applied twice, twice.
  choose("one.eff");
  // The correction works on the current intensities and not on a kept original, so a second run
  // gives 15 / 2 = 7.5.
  run(failed, message);
  EXPECT_EQ(y_of(1)[2], 7.5f);
}

TEST_F(CurvixEfficiency, RecordsOfTheFile) {
  add_pattern(10, [](int i) { return 12 * i; });
  // Zero and negative efficiencies leave the intensity; commas, a record
  // continued on the next line, text after the third value, a point given
  // twice (the later wins); point numbers outside 1..10 passed over without
  // ending the reading; a malformed line ends it.
  klvr_test::write_file("many.eff",
                        "1 0.25 0\n2,0.0,-1.5\n3 1.0 4.0 trailing words\n0 9.0 9.0\n4 0.0\n 3.0\n"
                        "11 9.0 9.0\n3 0.0 2.0\n5 0.1 abc\n6 0.0 2.0\n");
  const std::vector<float> x = x_of(1);
  bool failed = true;
  std::string message;
  choose("many.eff");
  run(failed, message);
  ASSERT_FALSE(failed) << message;
  // Point 3 is 36 / 2 = 18 from its later record alone; both records together would give 36 / 4 /
  // 2 = 4.5. Point 4 is 48 / 3 = 16 from the continued record. Point 6 keeps 72 because reading
  // stopped at the malformed record of point 5.
  EXPECT_EQ(y_of(1), (std::vector<float>{12, 24, 18, 16, 60, 72, 84, 96, 108, 120}));
  // An efficiency of 0 suppresses the division but not the shift: x of point 1 goes from 10 to
  // 10.25.
  EXPECT_EQ(x_of(1)[0], x[0] + 0.25f);
  EXPECT_EQ(x_of(1)[2], x[2]);  // the later record of point 3 has shift 0
  EXPECT_EQ(x_of(1)[4], x[4]);  // the malformed record stored nothing
  // The message is filled although failed is false, so a non-empty message alone does not mean
  // failure.
  EXPECT_NE(message.find("2 line"), std::string::npos) << message;
  EXPECT_NE(message.find("many.eff"), std::string::npos) << message;
}

TEST_F(CurvixEfficiency, NothingLoadedEmptyProfilesAndMissingFile) {
  bool failed = true;
  std::string message;
  // No profile: the dialog still comes; cancelled, nothing is reported.
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.is_file_dialog());
    m.cancel();
  });
  // With an empty store a cancelled file dialog counts as success with an empty message, unlike
  // the Multiply Y / Shift X dialog, which reports "Cancelled".
  run(failed, message);
  EXPECT_FALSE(failed);
  EXPECT_EQ(message, "");
  klvr_test::write_file("one.eff", "1 0.5 2.0\n");
  choose("one.eff");
  run(failed, message);
  // A readable file with no profile to correct is no failure either, and reading it adds no
  // profile.
  EXPECT_FALSE(failed);
  EXPECT_EQ(crv::nperfiles, 0);

  add_pattern(4, [](int i) { return i; });
  choose("absent.eff");
  run(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "ERROR opening the file " + (fs::current_path() / "absent.eff").string());
  EXPECT_EQ(y_of(1), (std::vector<float>{1, 2, 3, 4}));

  // A loaded profile without points is refused before the file dialog, whereas an empty store
  // still opens it. That is why no handler is queued for this call.
  crv::profiles(1).npts = 0;
  run(failed, message);  // no dialog
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "ERROR zero points in profiles!");
}

// Hands for the dialog's grid, where row k is the profile in slot k. Column 1 holds the file name,
// 2 the tick, 3 the shift and 4 the factor; pressing a button ends the turn, and the next queued
// handler sees the result.
class CurvixMultiplyShift : public CalcSession {
 protected:
  // Ticks the row as well as filling it, since Apply works on ticked rows. The values are passed
  // as text, as typed into the cells.
  static void set_row(Modal& m, int row, const char* shift, const char* mult) {
    m.tick_cell(ci::multiply_grid, 2, row, true);
    m.set_cell(ci::multiply_grid, 3, row, shift);
    m.set_cell(ci::multiply_grid, 4, row, mult);
  }
  static void press(int button) {
    on_next_modal([button](Modal& m) { m.press_button(button); });
  }
};

// Two applications of shift 0.1 and factor 2 add up to 0.2 and multiply up to 4. The saved file
// holds the reciprocal 1 / 4 = 0.25, because an efficiency file divides the intensities when read.
// The totals live in crv::shiftsum and crv::multprod, which the fixture resets before each test.
TEST_F(CurvixMultiplyShift, ApplyTwiceThenSave) {
  add_pattern(4, [](int i) { return i; }, "DATA", "a.dat");
  add_pattern(4, [](int i) { return 2 * i; }, "DATA", "b.dat");
  const std::vector<float> x1 = x_of(1), y2 = y_of(2);
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Multiply Y / Shift X");
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 1, 2), "b.dat");
    EXPECT_FALSE(m.cell_checked(ci::multiply_grid, 2, 1));
    set_row(m, 1, "0.1", "2");
    m.press_button(ci::apply);
  });
  // The second Apply types nothing: the tick, shift and factor of row 1 are still in the grid from
  // the first turn.
  press(ci::apply);
  press(ci::save_shifts);
  press(ci::close);
  bool failed = false;
  std::string message;
  crv::MultiplyShift_Profiles(failed, message);
  // Leaving by Close reports failed with "Cancelled" even after successful applications, so a
  // caller cannot take it to mean that the profiles are unchanged.
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
  for (int i = 0; i < 4; ++i) {
    // The abscissae are compared with a tolerance because adding 0.1f twice can round differently
    // from adding 0.2f once. The factors of 2 are exact in floats, so the intensities are compared
    // exactly.
    EXPECT_FLOAT_EQ(x_of(1)[static_cast<std::size_t>(i)], x1[static_cast<std::size_t>(i)] + 0.2f);
    EXPECT_EQ(y_of(1)[static_cast<std::size_t>(i)], 4.0f * static_cast<float>(i + 1));
  }
  EXPECT_EQ(crv::profiles(1).ymin, 4.0f);
  EXPECT_EQ(crv::profiles(1).ymax, 16.0f);
  EXPECT_EQ(y_of(2), y2);
  // Row 2 was never ticked and is still written, with the neutral shift 0 and efficiency 1.
  EXPECT_EQ(klvr_test::read_file("curvix.eff"),
            "    1       0.20000       0.25000\n"
            "    2       0.00000       1.00000\n");
}

// A negative factor turns the order of the intensities round, so the limits must swap as well:
// 2..10 times -1 becomes -10..-2.
TEST_F(CurvixMultiplyShift, NegativeFactorAndSaveWithoutApply) {
  add_pattern(5, [](int i) { return 2 * i; });  // limits 2 .. 10
  add_pattern(5, [](int i) { return i; });
  press(ci::save_shifts);
  on_next_modal([](Modal& m) {
    set_row(m, 1, "0", "-1");
    m.press_button(ci::apply);
  });
  press(ci::close);
  bool failed = false;
  std::string message;
  crv::MultiplyShift_Profiles(failed, message);
  // The save came before the Apply, so the file holds the neutral totals; applying afterwards does
  // not rewrite it.
  EXPECT_EQ(klvr_test::read_file("curvix.eff"),
            "    1       0.00000       1.00000\n"
            "    2       0.00000       1.00000\n");
  EXPECT_EQ(crv::profiles(1).ymin, -10.0f);
  EXPECT_EQ(crv::profiles(1).ymax, -2.0f);
}

// Normalising fills the grid only; a profile whose maximum is 0 keeps the
// factor 1, its row marked, so Apply leaves it finite.
TEST_F(CurvixMultiplyShift, NormaliseMaxima) {
  add_pattern(4, [](int i) { return 100 * i; });  // maximum 400
  add_pattern(4, [](int) { return 0; });          // maximum 0
  add_pattern(4, [](int i) { return -i; });       // maximum -1
  const std::vector<float> y1 = y_of(1);
  on_next_modal([](Modal& m) {
    // The factor is the wanted maximum over the present one: 1000 / 400 = 2.5 for row 1 and 1000 /
    // -1 = -1000 for row 3. Row 2 would divide by 0 and keeps its 1.
    m.set_field_text(ci::norm_value, "1000");
    m.press_button(ci::set_norm);
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 4, 1), "2.5000");
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 4, 2), "1.0000");
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 4, 3), "-1000.0000");
    // The grid colour calls name a grid but no dialog, so the dialog is selected first.
    gui::dialog_select(ci::multiply_dialog);
    EXPECT_EQ(gui::grid_cell_background(ci::multiply_grid, 4, 1), -1);
    EXPECT_NE(gui::grid_cell_background(ci::multiply_grid, 4, 2), -1);
    EXPECT_EQ(gui::grid_cell_background(ci::multiply_grid, 4, 3), -1);
    m.press_button(ci::select_all);
  });
  on_next_modal([this, y1](Modal& m) {
    EXPECT_EQ(y_of(1), y1);  // nothing changed before Apply
    m.press_button(ci::apply);
  });
  press(ci::close);
  bool failed = false;
  std::string message;
  crv::MultiplyShift_Profiles(failed, message);
  EXPECT_EQ(y_of(1), (std::vector<float>{250, 500, 750, 1000}));
  EXPECT_EQ(y_of(2), std::vector<float>(4, 0.0f));
  EXPECT_EQ(crv::profiles(2).ymax, 0.0f);
  // The negative factor maps -1..-4 to 1000..4000, so the old maximum becomes the new minimum.
  EXPECT_EQ(crv::profiles(3).ymin, 1000.0f);
  EXPECT_EQ(crv::profiles(3).ymax, 4000.0f);
}

TEST_F(CurvixMultiplyShift, SetColumnsAndNothingTicked) {
  add_pattern(3, [](int i) { return i; });
  add_pattern(3, [](int i) { return i; });
  // The two set buttons fill the column for rows that are not ticked too; ticks matter at Apply.
  on_next_modal([](Modal& m) {
    m.set_field_text(ci::shift_value, "0.5");
    m.press_button(ci::set_shift);
    m.set_field_text(ci::mult_value, "3");
    m.press_button(ci::set_mult);
  });
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 3, 2), "0.5000");
    EXPECT_EQ(m.cell_text(ci::multiply_grid, 4, 1), "3.0000");
    m.press_button(ci::select_all);
    m.press_button(ci::deselect_all);
  });
  // Applying with no tick ends the dialog with an error, so no handler for Close follows.
  on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.cell_checked(ci::multiply_grid, 2, 1));
    m.press_button(ci::apply);
  });
  bool failed = false;
  std::string message;
  crv::MultiplyShift_Profiles(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "ERROR: No profile selected to multiply");
  // The refusal must also unload the dialog, or it would stay open behind the error.
  EXPECT_FALSE(gui::dialog_loaded(ci::multiply_dialog));
  EXPECT_EQ(y_of(1), (std::vector<float>{1, 2, 3}));
}

// The menu rows: reports unless cancelled, the multi mode after smoothing
// with two profiles, the new profiles drawn.
TEST_F(CurvixEfficiency, MenuRows) {
  namespace ids = crv::menu_ids;
  add_pattern(20, [](int i) { return 50 + i % 4; }, "DATA", "a.dat");
  crv::set_graphmode_single();
  crv::plot_remake();
  // Sends the menu message straight to the root window's handler, which returns true for a command
  // it handles.
  auto command = [](int id) { return crv::ihand_winroot(gui::Message{gui::msg_menu, 0, id}); };
  for (int id : {ids::summation, ids::average, ids::difference, ids::multiply_shift, ids::efficiency, ids::fourier,
                 ids::polynomial})
    EXPECT_NE(std::find(crv::handled_commands().begin(), crv::handled_commands().end(), id),
              crv::handled_commands().end())
        << id;
  // Cancelled: nothing shown.
  on_next_modal([](Modal& m) { m.press_button(2); });
  // No handler for a message box is queued, because a cancelled command must not raise one.
  EXPECT_TRUE(command(ids::difference));
  on_next_modal([](Modal& m) { m.press_button(ci::close); });
  EXPECT_TRUE(command(ids::multiply_shift));
  // A refusal is shown in an error box.
  on_next_modal([](Modal& m) { m.press_button(1); });
  // Queued after the dialog's handler, because the error box appears once OK without ticks has
  // closed the dialog.
  expect_box();
  EXPECT_TRUE(command(ids::summation));
  EXPECT_EQ(boxes, std::vector<std::string>{"ERROR: No profile selected to make sum/average"});
  // Smoothing into a new profile: two profiles, so the multi mode.
  on_next_modal([](Modal& m) { m.press_button(1); });
  // OK alone is enough for a new profile here, since the dialog comes up with that choice set; the
  // mode was single before.
  EXPECT_TRUE(command(ids::polynomial));
  EXPECT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(rt::trim(crv::graphmode), "multi");
  on_next_modal([](Modal& m) {
    m.tick_cell(ci::sum_grid, 4, 1, true);
    m.tick_cell(ci::sum_grid, 4, 2, true);
    m.press_button(1);
  });
  EXPECT_TRUE(command(ids::summation));
  EXPECT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(type_of(3), "SUMM");
  klvr_test::write_file("one.eff", "1 0.0 2.0\n");
  choose("one.eff");
  EXPECT_TRUE(command(ids::efficiency));
  // Point 1 of the first profile is 50 + 1 % 4 = 51, and 51 / 2 = 25.5.
  EXPECT_EQ(y_of(1)[0], 25.5f);
}

}  // namespace
