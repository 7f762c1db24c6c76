// The profile transformations driven offscreen: the three selection
// dialogs (ticks, locked refinement rows, Select all, the manual box and
// the mouse modes it leads to, typed offsets and scalings), the refused
// scaling without a factor, the shift staircase and the normalisation to
// one monitor with its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/transform/transformations.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/dialogs.h"
#include "tests/curvix/screens/calc/calc_session.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;
namespace ti = crv::transform_ids;

// Fixture for the tests of the dialogs that move, scale, shift and normalise loaded profiles. The
// dialogs keep their results in globals: the profile arrays, profile_selection with one entry per
// profile, movemode and the last shift. A test queues one handler for each time a dialog waits,
// then calls the dialog's function, which returns once the dialog has closed.
class CurvixTransformations : public CalcSession {
 protected:
  // The tests leave these globals changed, for example movemode at 3, 4 or 5 and last_shift_x at
  // 1, so each test starts by putting them back.
  void SetUp() override {
    CalcSession::SetUp();
    crv::last_shift_x = crv::last_shift_y = 0.0f;
    crv::uniformprofiles = true;
    crv::profile_selection.clear();
    crv::movemode = 0;
  }
  // Three profiles of four points at x = 10 .. 11.5; the second a
  // refinement profile; each with the excluded region 10.2 .. 10.8.
  void three() {
    // The index passed to the function counts from 1, so the first profile has y = 1, 2, 3, 4 and
    // a maximum of 4.
    add_pattern(4, [](int i) { return i; }, "DATA", "a.dat");
    add_pattern(4, [](int i) { return 2 * i; }, "PRF", "b.prf");
    add_pattern(4, [](int i) { return 3 * i; }, "DATA", "c.dat");
    for (int k = 1; k <= 3; ++k) {
      crv::profiles_info(k).nexcl = 1;
      crv::profiles_info(k).excl_min[0] = 10.2f;
      crv::profiles_info(k).excl_max[0] = 10.8f;
    }
  }
  // The message goes straight to the main window's handler instead of the queue, so the mouse mode
  // and status text that follow the dialog are already set when this returns.
  static void run_command(int id) {
    gui::Message m{.type = gui::msg_menu, .value1 = id};
    crv::ihand_winroot(m);
  }
};

TEST_F(CurvixTransformations, ManualOffsetLeavesTheNumbersAndStartsTheMouseMode) {
  three();
  const std::vector<float> x1 = x_of(1), y3 = y_of(3);
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Offset/Align profiles");
    EXPECT_TRUE(m.checked(ti::offset_manual));
    EXPECT_FALSE(m.enabled(ti::offset_x));
    EXPECT_EQ(m.cell_text(ti::offset_grid, 1, 2), "b.prf");
    EXPECT_EQ(m.cell_text(ti::offset_grid, 2, 2), "PRF");
    // The gui:: grid calls below name only the grid, so its dialog has to be the selected one
    // first.
    gui::dialog_select(ti::offset_dialog);
    EXPECT_EQ(gui::grid_row_header(ti::offset_grid, 3), "   3");
    EXPECT_EQ(gui::grid_cell_state(ti::offset_grid, 3, 2), gui::CellState::disabled);
    EXPECT_EQ(gui::grid_cell_state(ti::offset_grid, 3, 1), gui::CellState::enabled);
    m.press_button(ti::select_all);
  });
  // Select all does not close the dialog: its loop waits again and takes this second handler,
  // which sees the ticks the button made.
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.cell_checked(ti::offset_grid, 3, 1));
    EXPECT_FALSE(m.cell_checked(ti::offset_grid, 3, 2)) << "Select all skips a refinement profile";
    EXPECT_TRUE(m.cell_checked(ti::offset_grid, 3, 3));
    m.press("OK");
  });
  run_command(crv::menu_ids::offset_align);
  EXPECT_EQ(crv::movemode, 3);
  // One entry per loaded profile, 1 for a ticked one: profile 2 keeps its place as 0 instead of
  // being left out.
  EXPECT_EQ(crv::profile_selection, (std::vector<int32_t>{1, 0, 1}));
  // Exact comparison, because OK in manual mode must not touch the numbers; moving is left to the
  // mouse.
  EXPECT_EQ(x_of(1), x1);
  EXPECT_EQ(y_of(3), y3);
}

TEST_F(CurvixTransformations, TypedOffsetMovesTheTickedProfiles) {
  three();
  const std::vector<float> x1 = x_of(1), y1 = y_of(1), x3 = x_of(3);
  // Unticking the manual box needs a turn of its own: the offset fields are greyed while it is
  // ticked, and the dialog enables them only after it has handled the change.
  on_next_modal([](Modal& m) {
    m.set_check(ti::offset_manual, false);
  });
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.enabled(ti::offset_x));
    m.tick_cell(ti::offset_grid, 3, 1, true);
    m.set_field_text(ti::offset_x, "1.5");
    m.set_field_text(ti::offset_y, "-2");
    m.press("OK");
  });
  // Both flags start at the opposite of the expected result, so the checks fail if the call
  // forgets to set them.
  bool manual = true, failed = true;
  std::string message;
  crv::OffsetAlign_Config(manual, failed, message);
  ASSERT_FALSE(failed) << message;
  EXPECT_FALSE(manual);
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(x_of(1)[j], x1[j] + 1.5f);
    EXPECT_FLOAT_EQ(y_of(1)[j], y1[j] - 2.0f);
  }
  // The limits and the excluded region move with the points: xmin 10 + 1.5 = 11.5, ymax 4 - 2 = 2,
  // region 10.2 .. 10.8 to 11.7 .. 12.3.
  EXPECT_FLOAT_EQ(crv::profiles(1).xmin, 11.5f);
  EXPECT_FLOAT_EQ(crv::profiles(1).ymax, 2.0f);
  EXPECT_FLOAT_EQ(crv::profiles_info(1).excl_min[0], 11.7f);
  EXPECT_FLOAT_EQ(crv::profiles_info(1).excl_max[0], 12.3f);
  EXPECT_EQ(x_of(3), x3);
  EXPECT_FLOAT_EQ(crv::profiles_info(3).excl_min[0], 10.2f);
}

TEST_F(CurvixTransformations, SelectionDialogsRefuseNoTicksAndCancel) {
  three();
  struct Case {
    void (*run)(bool&, bool&, std::string&);
    const char* press;
    std::string message;
  };
  for (const Case& c :
       {Case{crv::OffsetAlign_Config, "OK", "No files have been selected for offset/align. Operation cancelled"},
        Case{crv::ScalingX_Config, "OK", "No files have been selected for scaling X. Operation cancelled"},
        Case{crv::ScalingY_Config, "OK", "No files have been selected for scaling Y. Operation cancelled"},
        Case{crv::ScalingY_Config, "Cancel", "Cancelled"}}) {
    // One handler per case is enough: the refusal comes back through failed and message, with no
    // box of its own.
    on_next_modal([&c](Modal& m) { m.press(c.press); });
    bool manual = false, failed = false;
    std::string message;
    c.run(manual, failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, c.message);
  }
}

// Scaling X with the reference, present and new values 0/10/20 doubles x
// and the regions, 5/10/10 keeps them; scaling Y with 0/2/1 halves y.
TEST_F(CurvixTransformations, TypedScalingKeepsTheReferenceAndMovesThePresentValue) {
  // f, d and e are the reference, present and new values as typed; m is the expected factor (e -
  // f) / (d - f). So 0/10/20 gives 2, 5/10/10 gives 5/5 = 1 and 0/2/1 gives 0.5.
  struct Case {
    bool is_x;
    const char *f, *d, *e;
    float m;
  };
  for (const Case& c : {Case{true, "0", "10", "20", 2.0f}, Case{true, "5", "10", "10", 1.0f},
                        Case{false, "0", "2", "1", 0.5f}}) {
    // Emptying the list lets three() fill slots 1 to 3 again; otherwise the second round would
    // hold six profiles and the selection would have six entries.
    crv::nperfiles = 0;
    three();
    const std::vector<float> x = x_of(3), y = y_of(3);
    const int grid = c.is_x ? ti::scale_x_grid : ti::scale_y_grid;
    const int manual_box = c.is_x ? ti::scale_x_manual : ti::scale_y_manual;
    const int f = c.is_x ? ti::scale_x_ref : ti::scale_y_ref;
    on_next_modal([=](Modal& m) {
      EXPECT_EQ(m.title(), c.is_x ? "Scaling X profiles" : "Scaling Y profiles");
      m.set_check(manual_box, false);
    });
    on_next_modal([=](Modal& m) {
      m.tick_cell(grid, 3, 3, true);
      m.set_field_text(f, c.f);
      // The present and new fields are reached by counting on from the reference field, so these
      // three ids must stay consecutive for both X and Y.
      m.set_field_text(f + 1, c.d);
      m.set_field_text(f + 2, c.e);
      m.press("OK");
    });
    bool manual = true, failed = true;
    std::string message;
    (c.is_x ? crv::ScalingX_Config : crv::ScalingY_Config)(manual, failed, message);
    ASSERT_FALSE(failed) << message;
    // Multiplying by m alone is enough here, since each case has a reference of 0 or a factor of
    // 1. A case with neither would need f + m * (x - f).
    for (std::size_t j = 0; j < 4; ++j) {
      if (c.is_x) EXPECT_FLOAT_EQ(x_of(3)[j], c.m * x[j]) << j;
      else
        EXPECT_FLOAT_EQ(y_of(3)[j], c.m * y[j]) << j;
    }
    // Excluded regions are ranges in x, so scaling X by 2 takes 10.2 to 20.4, while scaling Y
    // leaves it alone.
    const float region = c.is_x ? c.m * 10.2f : 10.2f;
    EXPECT_FLOAT_EQ(crv::profiles_info(3).excl_min[0], region);
    EXPECT_EQ(crv::profile_selection, (std::vector<int32_t>{0, 0, 1}));
  }
}

// A present value equal to the reference gives no factor: OK refused with
// a box, the dialog stays, nothing changes.
TEST_F(CurvixTransformations, ScalingWithoutAFactorIsRefused) {
  three();
  const std::vector<float> x = x_of(1);
  std::string box;
  on_next_modal([](Modal& m) { m.set_check(ti::scale_x_manual, false); });
  on_next_modal([](Modal& m) {
    m.tick_cell(ti::scale_x_grid, 3, 1, true);
    // The factor would be (20 - 10) / (10 - 10), a division by zero.
    m.set_field_text(ti::scale_x_ref, "10");
    m.set_field_text(ti::scale_x_present, "10");
    m.set_field_text(ti::scale_x_new, "20");
    m.press("OK");
  });
  on_next_modal([&box](Modal& m) {
    box = m.text();
    m.press(m.buttons().front());
  });
  // The scaling dialog waits again after the box. Cancel is what ends it, so message reads
  // "Cancelled" and not the text of the box.
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Scaling X profiles");
    m.press("Cancel");
  });
  bool manual = true, failed = false;
  std::string message;
  crv::ScalingX_Config(manual, failed, message);
  EXPECT_EQ(box, "Present value must differ from the reference value");
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_EQ(x_of(1), x);
}

TEST_F(CurvixTransformations, ManualScalingStartsItsMouseMode) {
  three();
  // The prompt of the mouse mode is written to a part of the status bar, so the parts are laid out
  // before the commands run.
  const int parts[] = {300, 150, 150, 150, 100};
  gui::status_bar_parts(parts);
  for (int id : {crv::menu_ids::scaling_x, crv::menu_ids::scaling_y}) {
    on_next_modal([id](Modal& m) {
      // The manual box is left as the dialog opens it, ticked, so OK leads to the mouse mode and
      // not to the typed values.
      m.tick_cell(id == crv::menu_ids::scaling_x ? ti::scale_x_grid : ti::scale_y_grid, 3, 3, true);
      m.press("OK");
    });
    run_command(id);
    EXPECT_EQ(crv::movemode, id == crv::menu_ids::scaling_x ? 5 : 4);
    EXPECT_EQ(gui::status_text(1), id == crv::menu_ids::scaling_x ? "Select pivot reference point to scaling X"
                                                            : "Select pivot reference point to scaling Y");
  }
}

// Step 1 moves profile 2 by 1 and profile 3 by 2; a second step 3 moves
// them by a further 2 and 4; the dialog shows the last step.
TEST_F(CurvixTransformations, ShiftBuildsAStaircase) {
  three();
  // three() makes profile 2 a refinement profile; the staircase is checked on plain ones.
  crv::profiles_info(2).prof_type = "DATA";
  std::vector<float> x2 = x_of(2), x3 = x_of(3), y3 = y_of(3);
  struct Step {
    const char* step;
    const char* last;
    bool reset;  // the profiles reset and loaded again first
  };
  // After a reset the staircase starts from the profiles as loaded.
  for (const Step& c : {Step{"1", "0.0000", false}, Step{"3", "1.0000", false}, Step{"1", "0.0000", true}}) {
    const char* step = c.step;
    if (c.reset) {
      EXPECT_EQ(y_of(3), y3);
      EXPECT_EQ(crv::last_shift_x, 3.0f);
      // The reset must also clear the last step. With 3 left over, step 1 would move the newly
      // loaded profiles 2 and 3 by -2 and -4 instead of 1 and 2.
      crv::reset_profiles();
      EXPECT_EQ(crv::last_shift_x, 0.0f);
      EXPECT_EQ(crv::last_shift_y, 0.0f);
      three();
      crv::profiles_info(2).prof_type = "DATA";
      x2 = x_of(2);
      x3 = x_of(3);
    }
    on_next_modal([c](Modal& m) {
      EXPECT_EQ(m.title(), "Shift profiles");
      EXPECT_FALSE(m.enabled(ti::last_x));
      EXPECT_EQ(m.field_text(ti::last_x), c.last);
      m.set_field_text(ti::shift_x, c.step);
      m.set_field_text(ti::shift_y, "0");
      m.press("OK");
    });
    bool failed = true;
    std::string message;
    crv::ShiftProfiles_Config(failed, message);
    ASSERT_FALSE(failed) << message;
    const float s = std::string(step) == "1" ? 1.0f : 3.0f;
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_FLOAT_EQ(x_of(2)[j], x2[j] + s);
      EXPECT_FLOAT_EQ(x_of(3)[j], x3[j] + 2 * s);
    }
    EXPECT_FLOAT_EQ(crv::profiles(3).xmin, x3[0] + 2 * s);
    EXPECT_FLOAT_EQ(crv::profiles(3).xmax, x3[3] + 2 * s);
    EXPECT_FLOAT_EQ(crv::profiles_info(3).excl_min[0], 10.2f + 2 * s);
  }
  EXPECT_EQ(crv::last_shift_x, 1.0f);
  // With a refinement profile loaded, refused without a dialog.
  crv::profileprfloaded = true;
  // No handler is queued, as the refusal comes before the dialog opens.
  bool failed = false;
  std::string message;
  crv::ShiftProfiles_Config(failed, message);
  crv::profileprfloaded = false;
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Profile PRF in memory. Operation not permitted");
}

TEST_F(CurvixTransformations, NormalisationToTheAverageMonitor) {
  three();
  // The average is 600 / 3 = 200, so the factors are 200/100 = 2, 200/200 = 1 and 200/300 = 2/3.
  const float monitors[] = {100, 200, 300};
  for (int k = 1; k <= 3; ++k) crv::profiles(k).monitor = monitors[k - 1];
  const std::vector<float> y1 = y_of(1), y3 = y_of(3);
  on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Normalize Profiles (Same Monitor)");
    EXPECT_EQ(m.field_text(ti::average_monitor), "200.0");
    EXPECT_EQ(m.field_text(ti::normalization_monitor), "200.0");
    m.press("OK");
  });
  bool failed = true;
  std::string message;
  crv::NormalizeMonitor_Config(failed, message);
  ASSERT_FALSE(failed) << message;
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_FLOAT_EQ(y_of(1)[j], 2.0f * y1[j]);
    EXPECT_FLOAT_EQ(y_of(3)[j], y3[j] * 2.0f / 3.0f);
  }
  EXPECT_FLOAT_EQ(crv::profiles(1).ymax, 8.0f);
  // Only the counts are rescaled; the recorded monitor keeps its measured value.
  EXPECT_EQ(crv::profiles(1).monitor, 100.0f);
  // A typed monitor below 1 takes the average; 50 halves the second.
  const std::vector<float> y2 = y_of(2);
  // The typed 100 replaces the offered average, so profile 2 with monitor 200 is multiplied by
  // 100/200 = 1/2.
  on_next_modal([](Modal& m) {
    m.set_field_text(ti::normalization_monitor, "100");
    m.press("OK");
  });
  crv::NormalizeMonitor_Config(failed, message);
  for (std::size_t j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(y_of(2)[j], y2[j] / 2.0f);
}

TEST_F(CurvixTransformations, NormalisationRefusals) {
  three();
  for (int k = 1; k <= 3; ++k) crv::profiles(k).monitor = 100.0f;
  struct Case {
    bool prf, uniform;
    float monitor2;
    std::string message;
  };
  // Each case breaks a single condition and keeps the other two valid, so the message shows which
  // check refused. No dialog handler is queued, since all three refusals come first.
  for (const Case& c : {Case{true, true, 100.0f, "Profile PRF in memory. Operation not permitted"},
                        Case{false, false, 100.0f, "Normalization impossible: non-uniform profiles"},
                        Case{false, true, 0.5f, "Normalization impossible: some profile has no valid monitor"}}) {
    crv::profileprfloaded = c.prf;
    crv::uniformprofiles = c.uniform;
    crv::profiles(2).monitor = c.monitor2;
    const std::vector<float> y2 = y_of(2);
    bool failed = false;
    std::string message;
    crv::NormalizeMonitor_Config(failed, message);
    EXPECT_TRUE(failed);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(y_of(2), y2);
  }
  // SetUp above does not reset this flag, so the test clears it itself.
  crv::profileprfloaded = false;
}

}  // namespace
