// The profile transformations: offset/align, scaling X and Y (by values or
// with the mouse afterwards), the shift staircase and the normalisation to
// one monitor, each a dialog over the loaded profiles.
#include "curvix/screens/transform/transformations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/transform/mouse_scaling.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace ti = transform_ids;

namespace {

// Each command runs a dialog function that reports through failed and message, then repaints the
// plot according to the result. Offset and scaling share one event loop, which records the ticks
// in profile_selection before it hands the typed values to a callback that changes the ticked
// profiles. Profiles of type PRF or MONO are locked out of that selection. Shift and normalisation
// use modal dialogs instead, act on the loaded profiles as a whole and refuse to start while
// profileprfloaded is set. When the mouse is to do the work, no profile is changed here: the
// command only sets movemode and leaves the ticks for later.
bool locked(int32_t k) {
  const std::string_view t = profiles_info(k).prof_type.trimmed();
  return t == "PRF" || t == "MONO";
}

// One of the three selection dialogs.
struct Selection {
  const gui::DialogDecl& decl;
  int grid, manual_box;
  // The order matters, because the values reach the callback by position: X and Y offset for
  // dialog 105, or reference, present and new value for the two scalings.
  std::array<int, 3> fields;  // 0: none
  const char* none_ticked;
  const char* format;
};

constexpr Selection offset_sel{dialog_105, ti::offset_grid, ti::offset_manual, {ti::offset_x, ti::offset_y, 0},
                               "No files have been selected for offset/align. Operation cancelled", "(f12.4)"};
constexpr Selection scale_x_sel{dialog_154, ti::scale_x_grid, ti::scale_x_manual,
                                {ti::scale_x_ref, ti::scale_x_present, ti::scale_x_new},
                                "No files have been selected for scaling X. Operation cancelled", "(f12.1)"};
constexpr Selection scale_y_sel{dialog_152, ti::scale_y_grid, ti::scale_y_manual,
                                {ti::scale_y_ref, ti::scale_y_present, ti::scale_y_new},
                                "No files have been selected for scaling Y. Operation cancelled", "(f12.1)"};

// Typed values and mouse work exclude each other, so the fields are enabled only while the manual
// box is clear. An id of 0 marks an unused slot and is skipped.
void enable_fields(const Selection& s, bool manual) {
  for (int id : s.fields)
    if (id) gui::dialog_enable(id, !manual);
}

// Runs a selection dialog under its own loop. On OK with ticks the ticks
// go to profile_selection and values holds the fields read (when manual is
// false); accept may refuse the values (a box, the dialog stays).
template <class Accept>
void run_selection(const Selection& s, bool& manual, bool& failed, std::string& message, Accept accept) {
  // The results start as a cancelled run, so leaving the loop by Cancel needs no further
  // assignment. Callers must test failed before manual, since manual can still be true after a
  // cancel.
  manual = true;
  failed = true;
  message = "Cancelled";
  const int n = nperfiles;
  gui::dialog_load(s.decl);
  fill_profile_grid(s.grid);
  // Column 3 holds the ticks. Disabling the cell is only the visible part of the lock: Select all
  // and OK both test locked again.
  for (int i = 1; i <= n; ++i)
    if (locked(i)) gui::grid_state_cell(s.grid, 3, i, gui::CellState::disabled);
  for (int id : s.fields)
    if (id) gui::dialog_put_real(id, 0.0, s.format);
  gui::dialog_put_check(s.manual_box, 1);
  enable_fields(s, true);
  const int number = s.decl.number;
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    // The dialog runs its own loop, so repainting the plot for exposes of window 0 has to be done
    // here while the dialog is up.
    if (m.type == gui::msg_expose && m.dialog == 0) plot_redraw();
    if (m.dialog != number) continue;
    gui::dialog_select(number);
    if (m.type == gui::msg_field_changed && m.value1 == s.manual_box) {
      manual = gui::dialog_get_check(s.manual_box) == 1;
      enable_fields(s, manual);
      continue;
    }
    if (m.type != gui::msg_push_button) continue;
    const int b = m.value1;
    if (b == gui::dialog_cancel) break;
    // Both buttons share this branch. Deselect all writes 0 in every row, and Select all writes 1
    // except in locked rows, which get 0.
    if (b == ti::select_all || b == ti::deselect_all) {
      for (int i = 1; i <= n; ++i)
        gui::grid_put_cell_check(s.grid, 3, i, b == ti::select_all && !locked(i) ? 1 : 0);
      continue;
    }
    if (b != gui::dialog_ok) continue;
    // The selection is rebuilt from nothing on every OK, so ticks from an earlier dialog or a
    // refused attempt cannot linger. Grid rows count from 1 and slots from 0: the tick of profile
    // 3 lands in slot 2.
    profile_selection.assign(static_cast<std::size_t>(n), 0);
    bool any = false;
    for (int i = 1; i <= n; ++i) {
      const bool on = gui::grid_get_cell_check(s.grid, 3, i) == 1 && !locked(i);
      profile_selection[static_cast<std::size_t>(i - 1)] = on ? 1 : 0;
      any = any || on;
    }
    // An OK without ticks closes the dialog as a failure with its own message, unlike refused
    // values, which keep it open.
    if (!any) {
      message = s.none_ticked;
      break;
    }
    manual = gui::dialog_get_check(s.manual_box) == 1;
    if (!manual) {
      // Slots without a field stay 0, so the offset dialog passes its callback a third value of 0.
      std::array<float, 3> v{};
      for (std::size_t j = 0; j < 3; ++j)
        if (s.fields[j]) v[j] = static_cast<float>(gui::dialog_get_real(s.fields[j]));
      gui::take_no_value();
      // The callback relies on profile_selection being filled already, because it applies the
      // change through for_selected. When it returns false, failed is still true and the user may
      // correct the values or cancel.
      if (!accept(v)) continue;
    }
    failed = false;
    message.clear();
    break;
  }
  // Every way out of the loop is a break, so the dialog is unloaded exactly once.
  gui::dialog_unload(number);
}

// The selected slots of profile_selection.
template <class F>
void for_selected(F f) {
  // The bound is the smaller of the profile count and the selection's length, so a selection made
  // for a different number of profiles is not read past its end.
  for (int i = 1; i <= std::min<int>(nperfiles, static_cast<int>(profile_selection.size())); ++i)
    if (profile_selection[static_cast<std::size_t>(i - 1)] == 1) f(i);
}

void scaling_config(const Selection& s, bool is_x, bool& manual, bool& failed, std::string& message) {
  run_selection(s, manual, failed, message, [is_x](const std::array<float, 3>& v) {
    float m = 1.0f, c = 0.0f;
    // The coefficients are worked out once and then applied to all ticked profiles. If they cannot
    // be formed, no profile has been touched yet, and returning false leaves the dialog up.
    if (!scaling_coefficients(v[0], v[1], v[2], m, c)) {
      klvr_message_windows::error_box("Present value must differ from the reference value");
      return false;
    }
    for_selected([&](int32_t k) { is_x ? scale_profile_x(k, m, c) : scale_profile_y(k, m, c); });
    return true;
  });
}

void report(bool failed, const std::string& message) {
  // The text "Cancelled" doubles as a marker for a silent failure. Changing it in one dialog
  // function without changing it here would bring up an error box on Cancel.
  if (failed && message != "Cancelled") klvr_message_windows::error_box(message);
}

}  // namespace

void OffsetAlign_Config(bool& manual, bool& failed, std::string& message) {
  run_selection(offset_sel, manual, failed, message, [](const std::array<float, 3>& v) {
    for_selected([&](int32_t k) { offset_profile(k, v[0], v[1]); });
    return true;
  });
}

void ScalingX_Config(bool& manual, bool& failed, std::string& message) {
  scaling_config(scale_x_sel, true, manual, failed, message);
}

void ScalingY_Config(bool& manual, bool& failed, std::string& message) {
  scaling_config(scale_y_sel, false, manual, failed, message);
}

void ShiftProfiles_Config(bool& failed, std::string& message) {
  failed = true;
  // This refusal comes before the dialog is loaded, so returning directly leaves nothing to
  // unload.
  if (profileprfloaded) {
    message = "Profile PRF in memory. Operation not permitted";
    return;
  }
  message = "Cancelled";
  gui::dialog_load(dialog_143);
  // The new and the last fields both start from the stored shift, so OK without typing applies
  // that step again. The last fields are then disabled and serve only for comparison.
  for (int id : {ti::shift_x, ti::last_x}) gui::dialog_put_real(id, last_shift_x, "(f12.4)");
  for (int id : {ti::shift_y, ti::last_y}) gui::dialog_put_real(id, last_shift_y, "(f12.4)");
  gui::dialog_enable(ti::last_x, false);
  gui::dialog_enable(ti::last_y, false);
  if (gui::dialog_show_modal() == gui::dialog_ok) {
    const float sx = static_cast<float>(gui::dialog_get_real(ti::shift_x));
    const float sy = static_cast<float>(gui::dialog_get_real(ti::shift_y));
    gui::take_no_value();
    shift_profiles(sx, sy);
    failed = false;
    message.clear();
  }
  gui::dialog_unload(ti::shift_dialog);
}

void NormalizeMonitor_Config(bool& failed, std::string& message) {
  failed = true;
  if (profileprfloaded) {
    message = "Profile PRF in memory. Operation not permitted";
    return;
  }
  if (!uniformprofiles) {
    message = "Normalization impossible: non-uniform profiles";
    return;
  }
  double sum = 0.0;
  for (int i = 1; i <= nperfiles; ++i) {
    // The negated comparison also rejects a NaN monitor, which a plain "less than 1" test would
    // let through.
    if (!(profiles(i).monitor >= 1.0f)) {
      message = "Normalization impossible: some profile has no valid monitor";
      return;
    }
    sum += profiles(i).monitor;
  }
  // With no profiles the loop above finds nothing to reject, so this test is what prevents the
  // division by zero below. The "Cancelled" message makes the command end without a box.
  if (nperfiles < 1) {
    message = "Cancelled";
    return;
  }
  // Monitors of 1000 and 3000 give an average of 2000, offered as the default target.
  const float average = std::max(1.0f, static_cast<float>(sum / nperfiles));
  message = "Cancelled";
  gui::dialog_load(dialog_146);
  gui::dialog_put_real(ti::average_monitor, average, "(f12.1)");
  gui::dialog_put_real(ti::normalization_monitor, average, "(f12.1)");
  gui::dialog_enable(ti::average_monitor, false);
  if (gui::dialog_show_modal() == gui::dialog_ok) {
    const float typed = static_cast<float>(gui::dialog_get_real(ti::normalization_monitor));
    gui::take_no_value();
    // A typed target below 1 falls back to the average without a message: 0.5 typed against an
    // average of 2000 normalises to 2000.
    normalize_profiles(typed >= 1.0f ? typed : average);
    failed = false;
    message.clear();
  }
  gui::dialog_unload(ti::normalize_dialog);
}

namespace {

// A selection dialog's command: manual goes to the mouse mode (with its
// prompt), else the plot is redrawn after the failure's box.
void selection_command(void (*config)(bool&, bool&, std::string&), int mode, const char* prompt) {
  bool manual = false, failed = true;
  std::string message;
  config(manual, failed, message);
  // In mouse mode the command returns without a redraw. On the other path typed values have
  // already been applied inside the dialog, and the redraw also follows a cancel or a failure.
  if (!failed && manual) {
    movemode = mode;
    if (prompt) gui::status_put(1, prompt);
    return;
  }
  report(failed, message);
  plot_redraw();
}

}  // namespace

void offset_align_command() { selection_command(OffsetAlign_Config, 3, nullptr); }
void scaling_x_command() { selection_command(ScalingX_Config, 5, "Select pivot reference point to scaling X"); }
void scaling_y_command() { selection_command(ScalingY_Config, 4, "Select pivot reference point to scaling Y"); }

namespace {

// Unlike the selection commands, this one leaves the plot alone after a failure and remakes it
// only when the profiles have changed.
void remake_command(void (*config)(bool&, std::string&)) {
  bool failed = true;
  std::string message;
  config(failed, message);
  report(failed, message);
  if (!failed) plot_remake();
}

}  // namespace

void shift_profiles_command() { remake_command(ShiftProfiles_Config); }
void normalize_monitor_command() { remake_command(NormalizeMonitor_Config); }

}  // namespace crv
