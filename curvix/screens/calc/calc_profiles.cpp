// The dialogs of the sum, average and difference of profiles and of the
// efficiency correction, and the calculation rows of the root window.
#include <algorithm>
#include <string>
#include <vector>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ci = calc_ids;

std::string_view type_of(int k) { return profiles_info(k).prof_type.trimmed(); }

// The number of x values of a profile (its allocated x array).
int x_count(int k) { return profiles(k).x.size(); }

void fill_sum_grid() {
  gui::grid_rows(ci::sum_grid, nperfiles);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(ci::sum_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_string(ci::sum_grid, 2, i, type_of(i));
    gui::grid_put_cell_integer(ci::sum_grid, 3, i, x_count(i));
    gui::grid_put_cell_check(ci::sum_grid, 4, i, 0);
    if (refinement_profile(i)) gui::grid_state_cell(ci::sum_grid, 4, i, gui::CellState::read_only);
  }
}

// The sum or average of the ticked rows; failed with a message on refusal.
void sum_selected(int mode, bool& failed, std::string& message) {
  std::vector<int> s;
  for (int i = 1; i <= nperfiles; ++i)
    if (gui::grid_get_cell_check(ci::sum_grid, 4, i) == 1) s.push_back(i);
  const Calc_Outcome out = sum_profiles(mode, s);
  failed = out.failed;
  message = out.message;
}

// The entry of a profile in the lists of dialog 139.
std::string list_entry(int k) {
  std::string e = rt::fmt("(i5)", k) + ". " + std::string(profiles_info(k).filename.trimmed());
  return e.substr(0, 20);
}

// Reports unless cancelled; true when the routine succeeded.
bool report(bool failed, const std::string& message) {
  if (failed && message != "Cancelled") klvr_message_windows::error_box(rt::trim(message));
  return !failed;
}

}  // namespace

void SumAverage_Profiles(int mode, bool& failed, std::string& message) {
  failed = true;
  message = "Cancelled";
  gui::dialog_load(dialog_141);
  gui::dialog_put_string(ci::sum_label, mode == 1 ? "Average of profiles" : "Sum of profiles");
  fill_sum_grid();
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
    if (m.dialog != ci::sum_dialog || m.type != gui::msg_push_button) continue;
    if (m.value1 == ci::select_all || m.value1 == ci::deselect_all) {
      for (int i = 1; i <= nperfiles; ++i)
        gui::grid_put_cell_check(ci::sum_grid, 4, i, m.value1 == ci::select_all && !refinement_profile(i) ? 1 : 0);
      continue;
    }
    if (m.value1 == gui::dialog_ok) {
      sum_selected(mode, failed, message);
      break;
    }
    if (m.value1 == gui::dialog_cancel) break;
  }
  gui::dialog_unload(ci::sum_dialog);
}

void Difference_Profiles(bool& failed, std::string& message) {
  failed = true;
  message = "Cancelled";
  gui::dialog_load(dialog_139);
  std::vector<std::string> entries;
  for (int k = 1; k <= nperfiles; ++k) entries.push_back(list_entry(k));
  gui::dialog_put_options(ci::profile_a, entries);
  gui::dialog_put_options(ci::profile_b, entries);
  gui::dialog_put_option(ci::profile_a, 1);
  gui::dialog_put_option(ci::profile_b, 1);
  const int button = gui::dialog_show_modal();
  const int a = gui::dialog_get_option(ci::profile_a), b = gui::dialog_get_option(ci::profile_b);
  gui::dialog_unload(ci::difference_dialog);
  if (button != gui::dialog_ok) return;
  const Calc_Outcome out = difference_profiles(a, b);
  failed = out.failed;
  message = out.message;
}

void Apply_Efficiency_File(bool& failed, std::string& message) {
  failed = false;
  message.clear();
  int n = 0;
  Calc_Outcome out = efficiency_points(n);
  if (out.failed) {
    failed = true;
    message = out.message;
    return;
  }
  // The open dialog of the files comes later; the layer's file-open call
  // stands in for it. A typed name that does not exist comes back, to be
  // refused with its name.
  const auto chosen =
      gui::select_open_file("Select Eff files to open", "", "Input Efficiency File |*.eff;*.xy|", false);
  if (!chosen) return;
  out = apply_efficiency_file(*chosen, n);
  failed = out.failed;
  message = out.message;
}

void calc_summation() {
  bool failed = false;
  std::string message;
  SumAverage_Profiles(0, failed, message);
  if (report(failed, message)) plot_remake();
}

void calc_average() {
  bool failed = false;
  std::string message;
  SumAverage_Profiles(1, failed, message);
  report(failed, message);
  plot_redraw();
}

void calc_difference() {
  bool failed = false;
  std::string message;
  Difference_Profiles(failed, message);
  if (report(failed, message)) plot_remake();
}

void calc_multiply_shift() {
  bool failed = false;
  std::string message;
  MultiplyShift_Profiles(failed, message);
  if (report(failed, message)) plot_redraw();
}

void calc_efficiency() {
  bool failed = false;
  std::string message;
  Apply_Efficiency_File(failed, message);
  if (!report(failed, message)) return;
  if (!message.empty()) klvr_message_windows::warning_box(message);
  plot_redraw();
}

void calc_fourier() {
  Smoothing_Fourier();
  if (nperfiles >= 2) set_graphmode_multi();
  plot_redraw();
}

void calc_polynomial() {
  Smoothing_Polynomial();
  if (nperfiles >= 2) set_graphmode_multi();
  plot_redraw();
}

}  // namespace crv
