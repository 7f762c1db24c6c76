/*
 * Turns the zoom dialog's texts into the plot window and graduation settings. zoom_dialog_closed
 * has read_axis take the X rows, then the Y rows; each value goes straight into its global through
 * axis_state_t, and the first refusal shows a box and ends the work. The minor intervals, the log,
 * the zoom flag and the redraw follow only when both axes were accepted. Settings stored before a
 * refusal remain, so zoom, not click_on_ok, tells whether the whole entry was taken.
 */
#include "curvane/model/dialogs/zoom_dialog.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

std::string text_of(float v) { return transf_variable_text_formate(v); }

bool blank(const std::string& s) { return rt::len_trim(s) == 0; }

// The refusal of a field: its box; the reading ends.
bool refuse(std::string_view text) {
  // Returning false lets callers write the refusal as their own result.
  info_box = message_box(text, "Curvane message:", box_icon_exclamation);
  return false;
}

// The reference members stand for one axis's globals, filled by position from a brace list in
// zoom_dialog_closed. Many neighbours share a type, so a changed order here could still compile
// and cross the settings.
struct axis_state_t {
  bool& auto_min;
  bool& auto_max;
  float &zoom_min, &zoom_max, &user_min, &user_max;
  int& nb;
  bool& grad_auto;
  float &first, &last;
  bool &auto_first, &auto_last;
  char name;
  float identical;  // the share of the window under which both ends are one
  const char* identical_text;
  const char* intervals_end_text;  // the fixed-ends check's refusal
  const char* intervals_one_text;  // one fixed end's refusal
};

// The X or the Y rows in the dialog's order; false at the first refusal.
bool read_axis(const zoom_axis_fields_t& f, axis_state_t a) {
  const std::string n(1, a.name);
  a.auto_min = f.auto_min;
  const auto min = read_real_field(f.min);
  if (!min) return refuse(" ! Erroneous value for " + n + "min !");
  a.zoom_min = a.user_min = *min;
  a.auto_max = f.auto_max;
  const auto max = read_real_field(f.max);
  if (!max) return refuse(" ! Erroneous value for " + n + "max !");
  a.zoom_max = a.user_max = *max;
  if (f.auto_major) {
    a.nb = 0;
  } else {
    const auto nb = read_integer_field(f.major);
    if (!nb) return refuse(" ! Erroneous value for the number of " + n + " intervals" + (a.name == 'Y' ? " !" : ""));
    a.nb = *nb;
  }
  // A count of 0 means automatic graduations, whether it came from the check box or was typed.
  a.grad_auto = a.nb == 0;
  a.auto_first = f.auto_first;
  if (f.auto_first) {
    a.first = 0.0f;
  } else {
    const auto v = read_real_field(f.first);
    if (!v) return refuse(" ! Erroneous value for the first " + n + " graduation !");
    a.first = *v;
    // The window grows to hold the first graduation: a minimum of 10 with a first graduation of 5
    // gives zoom_min 5, while user_min keeps the typed 10.
    if (a.first < a.zoom_min) a.zoom_min = a.first;
  }
  a.auto_last = f.auto_last;
  if (f.auto_last) {
    a.last = 0.0f;
  } else {
    const auto v = read_real_field(f.last);
    if (!v) return refuse(" ! Erroneous value for the last " + n + " graduation !");
    a.last = *v;
    if (a.last > a.zoom_max) a.zoom_max = a.last;
  }
  // A fixed first or last graduation needs a fixed count, so the field is read again even when the
  // major box is automatic. A count of 0 becomes 5.
  auto fixed_intervals = [&](const char* refusal) {
    const auto nb = read_integer_field(f.major);
    if (!nb) return refuse(refusal);
    a.nb = *nb == 0 ? 5 : *nb;
    a.grad_auto = false;
    return true;
  };
  if (!a.auto_first && !a.auto_last) {
    if (a.last < a.first) return refuse(" ! Warning: last " + n + " graduation < first " + n + " graduation !");
    const float window = a.zoom_max - a.zoom_min;
    // The zero test comes first to avoid the division. For X the limit is 0.01: graduations 10 and
    // 10.5 in a window of 100 give 0.005 and are refused; for Y, at 0.0001, they would pass.
    if (window == 0.0f || std::fabs((a.last - a.first) / window) < a.identical) return refuse(a.identical_text);
    if (!fixed_intervals(a.intervals_end_text)) return false;
  }
  // With both ends fixed this repeats the reading above with the same result; it matters when just
  // one end is fixed.
  if (!a.auto_first || !a.auto_last)
    if (!fixed_intervals(a.intervals_one_text)) return false;
  return true;
}

int minor_intervals(const std::string& text) {
  const auto v = read_real_field(text);
  // Truncated, then clamped: 2.7 is cut to 2, 0 or a negative number gives 1, and an unreadable
  // text also gives 1.
  const int n = v ? static_cast<int>(std::trunc(*v)) : 1;
  return std::clamp(n, 1, max_graduation_intervals);
}

}  // namespace

std::array<std::string, 4> zoom_limit_labels() {
  auto label = [](const char* name, float v) { return std::string(name) + " (" + text_of(v).substr(0, 26) + ") :"; };
  return {label("Xmin", Xmini), label("Xmax", Xmaxi), label("Ymin", Ymini), label("Ymax", Ymaxi)};
}

zoom_fields_t zoom_dialog_fields() {
  zoom_fields_t f;
  f.x = {text_of(user_zoom_xmin), text_of(user_zoom_xmax), text_of(static_cast<float>(grad_auto_X ? 0 : grad_X.nb)),
         text_of(first_grad_X), text_of(last_grad_X), auto_Xmin, auto_Xmax, grad_auto_X, auto_first_grad_X,
         auto_last_grad_X};
  f.y = {text_of(user_zoom_ymin), text_of(user_zoom_ymax), text_of(static_cast<float>(grad_auto_Y ? 0 : grad_Y.nb)),
         text_of(first_grad_Y), text_of(last_grad_Y), auto_Ymin, auto_Ymax, grad_auto_Y, auto_first_grad_Y,
         auto_last_grad_Y};
  f.minor_x = text_of(static_cast<float>(X_tics_number));
  f.minor_y = text_of(static_cast<float>(Y_tics_number));
  return f;
}

void zoom_dialog_closed(bool ok, zoom_fields_t typed, const zoom_fields_t& shown) {
  // Only the four limits fall back to the shown text when left blank; the other fields go to the
  // readers as typed.
  for (auto [field, before] : {std::pair{&typed.x.min, &shown.x.min}, std::pair{&typed.x.max, &shown.x.max},
                               std::pair{&typed.y.min, &shown.y.min}, std::pair{&typed.y.max, &shown.y.max}})
    if (blank(*field)) *field = *before;
  zoom = false;
  click_on_ok = ok;
  if (!ok) return;
  if (!read_axis(typed.x, {auto_Xmin, auto_Xmax, zoom_Xmin, zoom_Xmax, user_zoom_xmin, user_zoom_xmax, grad_X.nb,
                           grad_auto_X, first_grad_X, last_grad_X, auto_first_grad_X, auto_last_grad_X, 'X', 0.01f,
                           " ! Warning: First and last X graduations are identical !",
                           " ! Erroneous value for the number of X intervals !",
                           " ! Erroneous value for the number of X intervals !"}))
    return;
  if (!read_axis(typed.y, {auto_Ymin, auto_Ymax, zoom_Ymin, zoom_Ymax, user_zoom_ymin, user_zoom_ymax, grad_Y.nb,
                           grad_auto_Y, first_grad_Y, last_grad_Y, auto_first_grad_Y, auto_last_grad_Y, 'Y', 1.0e-4f,
                           " ! First and last Y graduations are identical !",
                           " ! Erroneous value for the number of Y intervals !",
                           " ! Erroneous value for the number of Y intervals"}))
    return;
  X_tics_number = minor_intervals(typed.minor_x);
  Y_tics_number = minor_intervals(typed.minor_y);
  if (log_file) {
    auto put = [](const std::string& line) {
      log_texte = line;
      write_log_file(rt::trim(log_texte));
    };
    put(rt::fmt("(10X,A,2F10.4)", "X:", zoom_Xmin, zoom_Xmax));
    put(rt::fmt("(10X,A,2F10.4)", "Y:", zoom_Ymin, zoom_Ymax));
    put(rt::fmt("(10X,A,I4)", ". Number of X major intervals:", grad_X.nb));
    put(rt::fmt("(10X,A,I4)", ". Number of Y major intervals:", grad_Y.nb));
    put(rt::fmt("(10X,A,I4)", ". Number of X minor intervals:", X_tics_number));
    put(rt::fmt("(10X,A,I4)", ". Number of Y minor intervals:", Y_tics_number));
  }
  // Set before the redraw, so the flag is already true while dessin runs.
  zoom = true;
  dessin();
}

}  // namespace curvane
