// Sum, average and difference of profiles, the efficiency correction, the
// appending of result profiles and the calculation rows of the root window.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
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
#include "platform/runtime/listio.h"

namespace crv {

namespace {

namespace ci = calc_ids;

std::string_view type_of(int k) { return profiles_info(k).prof_type.trimmed(); }
bool prf_or_mono(int k) { return type_of(k) == "PRF" || type_of(k) == "MONO"; }

// The number of x values of a profile (its allocated x array).
int x_count(int k) { return profiles(k).x.size(); }

void fill_sum_grid() {
  gui::grid_rows(ci::sum_grid, nperfiles);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(ci::sum_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_string(ci::sum_grid, 2, i, type_of(i));
    gui::grid_put_cell_integer(ci::sum_grid, 3, i, x_count(i));
    gui::grid_put_cell_check(ci::sum_grid, 4, i, 0);
    if (prf_or_mono(i)) gui::grid_state_cell(ci::sum_grid, 4, i, gui::CellState::read_only);
  }
}

// The sum or average of the ticked rows; failed with a message on refusal.
void sum_selected(int mode, bool& failed, std::string& message) {
  std::vector<int> s;
  for (int i = 1; i <= nperfiles; ++i)
    if (gui::grid_get_cell_check(ci::sum_grid, 4, i) == 1) s.push_back(i);
  failed = true;
  if (s.empty()) {
    message = "ERROR: No profile selected to make sum/average";
    return;
  }
  if (s.size() == 1) {
    message = "ERROR: Only one profile selected to make sum/average";
    return;
  }
  const int s1 = s[0];
  for (std::size_t j = 1; j < s.size(); ++j)
    if (x_count(s[j]) != x_count(s1)) {
      message = "ERROR: The X step size of selected profiles are not equal";
      return;
    }
  for (std::size_t j = 1; j < s.size(); ++j)
    for (int i = 1; i <= x_count(s1); ++i)
      if (profiles(s[j]).x(i) != profiles(s1).x(i)) {
        message = "ERROR: The points of selected profiles are at different positions ";
        return;
      }
  const int r = append_profile_copy(s1);
  if (r == 0) {
    message = full_table_message;
    return;
  }
  Diffraction_Pattern& p = profiles(r);
  const int n = p.y.size();
  for (std::size_t j = 1; j < s.size(); ++j) {
    const Diffraction_Pattern& q = profiles(s[j]);
    for (int i = 1; i <= std::min(n, q.y.size()); ++i) p.y(i) += q.y(i);
  }
  if (mode == 1) {
    const float k = static_cast<float>(s.size());
    for (int i = 1; i <= n; ++i) p.y(i) /= k;
  }
  set_y_limits(p);
  profiles_info(r).prof_type = mode == 1 ? "AVER" : "SUMM";
  p.title = mode == 1 ? "Average of profiles " : "Summation of profiles ";
  profiles_info(r).filename = mode == 1 ? "<Average>" : "<summation>";
  failed = false;
  message.clear();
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

int append_profile_copy(int base) {
  if (nperfiles >= max_profiles) return 0;
  const int n = nperfiles + 1;
  clear_diffraction_pattern(profiles(n));
  clear_profile_info(profiles_info(n));
  copy_diffraction_pattern(profiles(base), profiles(n));
  copy_profile_info(profiles_info(base), profiles_info(n));
  nperfiles = n;
  return n;
}

void set_y_limits(Diffraction_Pattern& p) {
  p.ymin = std::numeric_limits<float>::max();
  p.ymax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= p.y.size(); ++i) {
    p.ymin = std::min(p.ymin, p.y(i));
    p.ymax = std::max(p.ymax, p.y(i));
  }
}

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
        gui::grid_put_cell_check(ci::sum_grid, 4, i, m.value1 == ci::select_all && !prf_or_mono(i) ? 1 : 0);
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
  if (a < 1 || b < 1 || a > nperfiles || b > nperfiles) {
    message = "ERROR: No profile selected";
    return;
  }
  if (prf_or_mono(a) || prf_or_mono(b)) {
    message = "Difference operation in PRF file is not permitted";
    return;
  }
  if (x_count(a) != x_count(b)) {
    message = "Size of selected profiles must be the same";
    return;
  }
  for (int i = 1; i <= x_count(a); ++i)
    if (profiles(a).x(i) != profiles(b).x(i)) {
      message = "X arrays of each profiles are diferents";
      return;
    }
  const std::string title = "Difference of profiles: " + std::string(profiles_info(a).filename.trimmed()) + " - " +
                            std::string(profiles_info(b).filename.trimmed());
  const int r = append_profile_copy(a);
  if (r == 0) {
    message = full_table_message;
    return;
  }
  Diffraction_Pattern& p = profiles(r);
  const Diffraction_Pattern& q = profiles(b);
  for (int j = 1; j <= std::min(p.y.size(), q.y.size()); ++j) p.y(j) -= q.y(j);
  set_y_limits(p);
  profiles_info(r).prof_type = "DIFF";
  p.title = title;
  profiles_info(r).filename = "<difference>";
  failed = false;
  message.clear();
}

void Apply_Efficiency_File(bool& failed, std::string& message) {
  failed = false;
  message.clear();
  int n = 0;
  for (int p = 1; p <= nperfiles; ++p) n = std::max(n, profiles(p).npts);
  if (nperfiles >= 1 && n == 0) {
    failed = true;
    message = "ERROR zero points in profiles!";
    return;
  }
  rt::Array1<float> shift(n, 0.0f), eff(n, 1.0f);
  // The open dialog of the files comes later; the layer's file-open call
  // stands in for it. A typed name that does not exist comes back, to be
  // refused with its name below.
  const auto chosen =
      gui::select_open_file("Select Eff files to open", "", "Input Efficiency File |*.eff;*.xy|", false);
  if (!chosen) return;
  const std::string name = chosen->substr(0, 256);
  std::ifstream in(name);
  if (!std::filesystem::is_regular_file(name) || !in) {
    failed = true;
    message = "ERROR opening the file " + std::string(rt::trim(name));
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  in.close();
  rt::io_detail::SpanSource source(lines);
  int skipped = 0;
  for (int r = 1; r <= n; ++r) {
    int32_t k = 0;
    float s = 0.0f, e = 0.0f;
    const rt::InList items(&k, &s, &e);
    if (rt::io_detail::list_input(source, items) != 0 || !rt::all_finite(items)) break;
    // A point outside the profiles is not stored.
    if (k < 1 || k > n) {
      ++skipped;
      continue;
    }
    shift(k) = s;
    eff(k) = e;
  }
  for (int j = 1; j <= n; ++j)
    if (eff(j) < 1.0e-4f) eff(j) = 1.0f;
  for (int p = 1; p <= nperfiles; ++p) {
    Diffraction_Pattern& d = profiles(p);
    for (int j = 1; j <= std::min({d.npts, d.x.size(), d.y.size()}); ++j) {
      d.x(j) += shift(j);
      d.y(j) /= eff(j);
    }
  }
  if (skipped > 0)
    message = std::to_string(skipped) + " line(s) of " + std::string(rt::trim(name)) +
              " with a point number outside 1.." + std::to_string(n) + " passed over";
}

bool write_efficiency_file(int count, const rt::Array1<float>& shift, const rt::Array1<float>& eff) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int k = 1; k <= count; ++k) lines.push_back(rt::fmt("(i5,2f14.5)", k, shift(k), eff(k)));
  return write_lines_replacing("curvix.eff", lines);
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
