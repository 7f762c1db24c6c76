/*
 * Pairs the values a dialog opens with and the routine that stores its fields when it closes, all
 * through the shared plot settings. Graduations, grid, written graduations and tics end a
 * successful OK with dessin, after the settings are stored, so the redraw sees the new values. The
 * frame width and the legends are only stored here, with click_on_ok and change_legende telling
 * whether the dialog was accepted.
 */
#include "curvane/model/plot/frame_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

std::string frame_width_text() { return rt::fmt("(F4.2)", cadre.largeur); }

void frame_width_closed(bool ok, const std::string& text) {
  // Cleared first, so that both Cancel and the early return on an unreadable field leave it false.
  click_on_ok = false;
  if (ok) {
    const std::optional<float> width = read_real_field(or_default(text, "0.0"));
    if (!width) return;
    // A readable width outside the range keeps the earlier largeur_tmp but still counts as OK; so
    // does an empty field, read as 0.0. The value reaches cadre.largeur in prepare_redraw.
    if (*width >= 0.2f && *width <= 0.8f) cadre.largeur_tmp = *width;
    click_on_ok = true;
  }
  log_line("     . frame width = " + rt::fmt("(F6.3)", cadre.largeur_tmp));
}

std::array<int, 4> graduation_positions() {
  // An automatic axis is given as 0 whatever its nb holds, because new_graduations writes the
  // computed count into nb; graduations_closed reads 0 back as automatic.
  return {grad_auto_X ? 0 : grad_X.nb, grad_auto_Y ? 0 : grad_Y.nb, X_tics_number, Y_tics_number};
}

void graduations_closed(bool ok, const std::array<int, 4>& p) {
  if (ok) {
    grad_X.nb = p[0];
    grad_auto_X = p[0] == 0;
    grad_Y.nb = p[1];
    grad_auto_Y = p[1] == 0;
    X_tics_number = p[2];
    Y_tics_number = p[3];
    dessin();
  }
  // Read after dessin, so a count that the redraw recomputes for an automatic axis is the one
  // logged.
  log_line("> Number of major X and Y intervals: " + rt::fmt("(2I3)", grad_X.nb, grad_Y.nb));
  log_line("> Number of minor X and Y intervals: " + rt::fmt("(2I3)", X_tics_number, Y_tics_number));
}

std::array<bool, 2> grid_boxes() { return {grille_X, grille_Y}; }
std::array<bool, 2> write_grad_boxes() { return {grad_X.write, grad_Y.write}; }

void grid_closed(bool ok, const std::array<bool, 2>& boxes) {
  if (!ok) return;
  grille_X = boxes[0];
  grille_Y = boxes[1];
  dessin();
}

void write_grad_closed(bool ok, const std::array<bool, 2>& boxes) {
  if (!ok) return;
  grad_X.write = boxes[0];
  grad_Y.write = boxes[1];
  dessin();
}

void legend_closed(bool ok, const std::array<std::string, 3>& texts) {
  change_legende = false;
  if (!ok) return;
  change_legende = true;
  legend_X.text = rt::trim(texts[0]);
  legend_Y.text = rt::trim(texts[1]);
  legend_main.text = rt::trim(texts[2]);
  const std::string blanks(10, ' ');
  log_line(blanks + ". legend on X: " + legend_X.text);
  log_line(blanks + ". legend on Y: " + legend_Y.text);
  log_line(blanks + ". main legend: " + legend_main.text);
}

std::array<std::string, 3> tics_texts() {
  return {transf_variable_text_formate(tics_space[0]), transf_variable_text_formate(tics_space[1]),
          transf_variable_text_formate(prf_diff_shift)};
}

void tics_closed(bool ok, const std::array<std::string, 3>& texts) {
  if (!ok) return;
  float* members[3] = {&tics_space[0], &tics_space[1], &prf_diff_shift};
  for (int k = 0; k < 3; ++k) {
    const std::optional<float> v = read_real_field(or_default(texts[static_cast<std::size_t>(k)], "0.0"));
    // Each value is stored as soon as it is read: with "1", "abc" and "3" the first setting
    // becomes 1, the other two keep their values, and there is neither log nor redraw.
    if (!v) return;
    *members[k] = *v;
  }
  log_value_line(rt::ftext(26, "Tics shift (for phase #1):"), tics_space[0]);
  log_value_line(rt::ftext(26, "Tics interval:"), tics_space[1]);
  log_value_line(rt::ftext(26, "Diff. shift coef.:"), prf_diff_shift);
  // The marks are placed before the redraw, which would otherwise draw them at their earlier
  // heights.
  if (plot_hooks.position_y3y4) plot_hooks.position_y3y4();
  dessin();
}

}  // namespace curvane
