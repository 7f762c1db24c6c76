/*
 * Stores what the view dialogs return and, for the stacking and the X limits, carries it through
 * to the plot. Stacking moves the curves with shift_calc and restyles them, but leaves the redraw
 * to its caller. Changing the X limits corrects them, brings the dependent values up to date, then
 * logs and redraws by itself.
 */
#include "curvane/model/plot/view_dialogs.h"

#include <cmath>

#include "curvane/model/plot/curve_moves.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

void plot_3d_options(std::string_view direction) {
  const bool down = !direction.empty() && direction.front() == '-';
  // Shifts the user has not entered become 1 % of the X range and 2 % of the Y range: ranges of
  // 100 and 5000 give 1 and 100.
  if (!shift_X_input) shift_x = 0.01f * X_range;
  if (!shift_Y_input) shift_y = 0.02f * Y_range;
  // Only these defaults are turned round for "-"; an entered shift keeps the sign it was given.
  if (down) {
    if (!shift_X_input) shift_x = -shift_x;
    if (!shift_Y_input) shift_y = -shift_y;
  }
  total_shift_x += shift_x;
  total_shift_y += shift_y;
  for (int k = 1; k <= Npat; ++k) {
    pattern(k).color = 255;
    pattern(k).type = 1;
    pattern(k).size = 0.0f;
    pattern(k).pen_width = 2;
  }
  // Shifts too small to matter move nothing, though the totals above already include them.
  if (std::fabs(shift_x) >= 0.00001f) shift_calc("X", shift_x);
  if (std::fabs(shift_y) >= 0.00001f) shift_calc("Y", shift_y);
  common_color = 255;
  modif_pattern_color = modif_pattern_marker = modif_pattern_pen_width = true;
  hidden_part = down;
  lines_3d = false;
  legend_filename.write = false;
}

std::string lines3d_step_title(int n) {
  // For 500 points the title ends in "(1-   499):", the number being set in six places.
  return std::string(rt::trim("Enter the step to plot 3D lines (1-" + rt::fmt("(I6)", n - 1) + "): "));
}

void lines3d_step_closed(bool ok, const std::string& text, int n) {
  click_on_ok = ok;
  if (!ok) return;
  const std::optional<int> step = read_integer_field(or_default(text, "0"));
  ier = step ? 0 : 1;
  if (!step) return;
  lines3D_step = *step;
  // A step of 0, which an empty field gives, or a negative one turns the joining lines off.
  lines_3d = lines3D_step > 0;
  // With 500 points, a step of 800 becomes 499.
  if (lines3D_step > n) lines3D_step = n - 1;
}

void orientation_closed(bool ok, bool landscape) {
  if (ok) orientation_paysage = landscape;
}

std::array<std::string, 2> focus_labels() {
  // Each limit is cut to 26 characters, which bounds a label at 35.
  auto cut = [](float v) { return transf_variable_text_formate(v).substr(0, 26); };
  return {"Xmin (" + cut(Xmini) + ") :", "Xmax (" + cut(Xmaxi) + ") :"};
}

std::array<std::string, 2> focus_texts() {
  return {transf_variable_text_formate(zoom_Xmin), transf_variable_text_formate(zoom_Xmax)};
}

void focus_closed(bool ok, const std::array<std::string, 2>& texts) {
  focus = ok;
  if (!ok) return;
  float* limits[2] = {&zoom_Xmin, &zoom_Xmax};
  for (int k = 0; k < 2; ++k) {
    const std::optional<float> v = read_real_field(or_default(texts[static_cast<std::size_t>(k)], "0.0"));
    ier = v ? 0 : 1;
    // If the second limit is unreadable, the first is already stored and focus stays set, but
    // nothing is recomputed or redrawn.
    if (!v) return;
    *limits[k] = *v;
  }
  // Comes first because the hooks, the log line and the drawing must all work from the corrected
  // limits.
  test_min_max(zoom_Xmin, zoom_Xmax, zoom_Ymin, zoom_Ymax);
  if (prof_fit_type.Tessaro && plot_hooks.position_y3y4) plot_hooks.position_y3y4();
  if (plot_hooks.calcul_yextrema_range) plot_hooks.calcul_yextrema_range();
  log_texte = std::string(18, ' ') + "X:" + rt::fmt("(2F10.4)", zoom_Xmin, zoom_Xmax);
  log_line(log_texte);
  dessin();
}

}  // namespace curvane
