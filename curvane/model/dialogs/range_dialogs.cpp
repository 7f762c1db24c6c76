#include "curvane/model/dialogs/range_dialogs.h"

#include "curvane/model/calc/x_space.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::string trimmed(const std::string& s) { return std::string(rt::trim(rt::adjustl(s))); }
std::string f12_6(float v) { return rt::fmt("(F12.6)", v); }
std::string f10_4(float v) { return rt::fmt("(F10.4)", v); }

// The fields read in order into their targets (empty: 0.0); false at
// the first unreadable one.
template <std::size_t N>
bool read_fields(const std::array<std::string, N>& fields, const std::array<float*, N>& into) {
  for (std::size_t k = 0; k < N; ++k) {
    const auto v = read_real_field(or_default(fields[k], "0.0"));
    if (!v) return false;
    *into[k] = *v;
  }
  return true;
}

int previous_initial = 1, previous_final = 2;

// The first failing check of an X-Y range (empty: the range is taken).
// The fields show four decimals: a start as the dialog shows the data's
// first or last X (0.1023 for 0.102345) is that X, not one beyond it.
std::string xy_range_refusal(float ini, float fin) {
  if (ini > fin) return "!! 2theta_min > 2theta_max !!";
  if (ini < Xmini && f10_4(ini) != f10_4(Xmini)) return " !! 2theta_min < " + f10_4(Xmini) + "      !!";
  if (ini > Xmaxi && f10_4(ini) != f10_4(Xmaxi)) return " !! 2theta_min > " + f10_4(Xmaxi) + "      !!";
  return {};
}

}  // namespace

step_range_opening_t step_range_opening() {
  Theta_ini = Xmini;
  Theta_fin = Xmaxi;
  const int n = num_file_on_screen >= 1 ? nombre_de_points(num_file_on_screen) : 0;
  Theta_step = n > 1 ? (Xmaxi - Xmini) / static_cast<float>(n - 1) : 0.0f;
  step_range_opening_t o;
  o.labels = {"2theta_min (" + trimmed(f12_6(Xmini)) + " deg.) :", "2theta_max (" + trimmed(f12_6(Xmaxi)) + " deg.) :",
              "Step in 2theta (" + trimmed(f12_6(Theta_step)) + " deg.):"};
  o.fields = {trimmed(f12_6(Theta_ini)), trimmed(f12_6(Theta_fin)), trimmed(f12_6(Theta_step))};
  return o;
}

range_result_t step_range_closed(bool ok, const std::array<std::string, 3>& fields, bool refinement_layout) {
  range_result_t r;
  click_on_ok = false;
  if (!ok || !read_fields(fields, {&Theta_ini, &Theta_fin, &Theta_step})) return r;
  r.choice = refinement_layout ? 1 : 0;
  if (Theta_ini > Theta_fin)
    r.message = "!! 2theta_min > 2theta_max !!";
  else if (Theta_ini < Xmini - Theta_step)
    r.message = " !! 2theta_min < " + f12_6(Xmini) + "    !!";
  else if (Theta_ini > Xmaxi)
    r.message = " !! 2theta_min > " + f12_6(Xmaxi) + "    !!";
  else if (Theta_fin > Xmaxi + Theta_step)
    r.message = " !! 2theta_max > " + f12_6(Xmaxi) + "    !!";
  else
    click_on_ok = true;
  return r;
}

step_range_opening_t xy_range_opening() {
  // The range of the previous export is offered again as long as the
  // dialog takes it, as shown, for the data on screen; a range kept from
  // another pattern (or refused when it was typed) gives way to the data's
  // own range.
  const auto as_shown = [](float v) { return read_real_field(trimmed(f10_4(v))).value_or(v); };
  if ((Theta_ini < eps && Theta_fin < eps) || !xy_range_refusal(as_shown(Theta_ini), as_shown(Theta_fin)).empty())
    Theta_ini = Xmini, Theta_fin = Xmaxi;
  const bool two_theta = legend_X.text == legend_2theta;
  step_range_opening_t o;
  o.labels = {two_theta ? "2Theta_min (" + trimmed(f10_4(Xmini)) + " deg.) :" : "X_min (" + trimmed(f10_4(Xmini)) + " :",
              two_theta ? "2Theta_max (" + trimmed(f10_4(Xmaxi)) + " deg.) :" : "X_max (" + trimmed(f10_4(Xmaxi)) + " :",
              ""};
  o.fields = {trimmed(f10_4(Theta_ini)), trimmed(f10_4(Theta_fin)), ""};
  return o;
}

range_result_t xy_range_closed(bool ok, const std::array<std::string, 2>& fields, bool header) {
  range_result_t r;
  click_on_ok = false;
  if (!ok || !read_fields(fields, {&Theta_ini, &Theta_fin})) return r;
  r.choice = header ? 1 : 0;
  r.message = xy_range_refusal(Theta_ini, Theta_fin);
  click_on_ok = r.message.empty();
  return r;
}

fit_points_layout_t fit_points_layout(int n) {
  fit_points_layout_t l;
  for (int i = 1; i <= n; ++i) {
    const int c = (i - 1) / 20, row = (i - 1) % 20 + 1;
    // A point beyond the reflection table has no label.
    const std::string hkl = i <= H_ref.size() ? std::string(rt::trim(H_ref(i).hkl)) : std::string();
    l.boxes.push_back({10 + 100 * c, 10 * row, rt::fmt("(I3)", i) + ": " + hkl});
  }
  const int columns = n > 0 ? (n - 1) / 20 + 1 : 1;
  if (!l.boxes.empty()) {
    l.ok_x = l.boxes.back().x;
    l.ok_y = l.boxes.back().y + 15;
  } else {
    l.ok_x = 10, l.ok_y = 15;
  }
  l.cancel_x = l.ok_x + 50;
  l.cancel_y = l.ok_y;
  l.width = 150 * columns;
  return l;
}

void fit_points_opening(int n) {
  // One entry per point of the curve (the table is made per curve at
  // start-up, too short for most curves).
  if (fit_point.size() < n) fit_point.resize(n);
  for (int i = 1; i <= n; ++i) fit_point(i) = true;
}

void fit_points_closed(bool ok, const std::vector<bool>& checked) {
  if (!ok) return;
  for (std::size_t k = 0; k < checked.size() && static_cast<int>(k) < fit_point.size(); ++k)
    if (!checked[k]) fit_point(static_cast<int>(k) + 1) = false;
}

std::array<int, 2> x_space_opening() {
  const int initial = X_space >= 1 && X_space <= 5 ? X_space : 1;
  return {initial, initial >= 4 ? 1 : initial + 1};
}

bool x_space_closed(bool ok, int initial, int final_space) {
  if (!ok) return false;
  if (initial >= 1 && initial <= 5) previous_initial = initial;
  if (final_space >= 1 && final_space <= 5) previous_final = final_space;
  if (previous_initial == previous_final) return false;
  transf_x_space(x_space_names[static_cast<std::size_t>(previous_initial - 1)],
                 x_space_names[static_cast<std::size_t>(previous_final - 1)]);
  dessin();
  return true;
}

}  // namespace curvane
