// The "&Options" menu's commands: the Y scales, the graduations and grid,
// the curves' colours, styles and pen widths, the background and frame
// colours and the frame features.
#include <string>
#include <string_view>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/scales.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/frame_dialogs.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/plot/style_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_commands.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_colours.h"

namespace curvane {

namespace {

// The question whether the attribute is the same for all patterns, asked
// when more than one is selected; false when it was cancelled.
bool ask_same_for_all(std::string_view word) {
  same_for_all = false;
  if (nb_pattern_to_plot <= 1) return true;
  dialog_box_same_for_all(word);
  return click_on_ok;
}

// A style or pen-width dialog for the first plotted pattern when the
// answer was "same for all" (the dialog applies it to all), else for
// every plotted pattern in turn; redrawn when the attribute changed.
void pattern_attribute(std::string_view echo, std::string_view word, void (*dialog)(int), bool& changed) {
  log_line(echo);
  if (!ask_same_for_all(word)) return;
  if (same_for_all) {
    for (int p = 1; p <= Npat + sup; ++p)
      if (trace_pattern(p)) {
        dialog(p);
        break;
      }
  } else {
    changed = false;
    for (int p = 1; p <= Npat + sup; ++p)
      if (trace_pattern(p)) dialog(p);
  }
  if (changed) dessin();
}

// The colour dialog with its title: the colour chosen, nothing on cancel.
bool chosen_colour(std::string_view title, int& colour) {
  selected_color = panelo::choose_color({.title = title});
  if (selected_color < 0) return false;
  colour = selected_color;
  return true;
}

}  // namespace

void linear_scale_command() {
  if (scale_Y.linear) return;
  log_line("> Change Y scale to linear Y");
  linear_y_scale("plot");
}

void log_scale_command() {
  if (scale_Y.LOG) return;
  log_line("> Change Y scale to log(Y)");
  log_y_scale("plot");
}

void sqrt_scale_command() {
  if (scale_Y.SQRT) return;
  log_line("> Change Y scale to SQRT(Y)");
  sqrt_y_scale("plot");
}

void iq2_scale_command() {
  if (scale_Y.Y_Q2) return;
  log_line("> Change Y scale to Y(Q).Q2");
  if (X_space == 2) y_q2_scale("plot");
}

void graduations_command() {
  log_line("> Select number of X and Y graduations");
  dialog_box_graduations();
}

void grid_command() {
  dialog_box_grille();
  log_line("> Grid: ");
  log_line(grille_X ? "        grid on X axis" : "        no grid on X axis");
  log_line(grille_Y ? "        grid on Y axis" : "        no grid on Y axis");
}

void patterns_colors_command() {
  log_line("> Change patterns colors");
  if (!ask_same_for_all("color")) return;
  change_pattern_color();
  if (modif_pattern_color) dessin();
}

void patterns_style_command() {
  pattern_attribute("> Change patterns styles:", "style", dialog_box_select_style, modif_pattern_style);
}

void patterns_pen_width_command() {
  pattern_attribute("> Change pen width:", "pen width", dialog_box_select_pen_width, modif_pattern_pen_width);
}

void background_screen_color_command() {
  log_line("> Change background color:");
  if (!chosen_colour("Select color for background:", back_screen_color)) return;
  introduction_brush = panelo::create_brush(static_cast<std::uint32_t>(back_screen_color));
  repaint_background();
  if (Npat > 0) dessin();
}

void background_text_color_command() {
  log_line("> Change color of the background text:");
  if (!chosen_colour("Select color for background text:", back_text_color)) return;
  repaint_background();
  if (Npat > 0) dessin();
}

void background_plot_color_command() {
  log_line("> Change color of the background plot area:");
  if (chosen_colour("Select color for plot area:", back_plot_color) && Npat > 0) dessin();
}

void frame_color_command() {
  log_line("> Change color of plot frame:");
  if (chosen_colour("Select color for the plot frame:", frame_color) && Npat > 0) dessin();
}

void frame_features_command() {
  dialog_box_frame_features();
  if (click_on_ok) dessin();
}

}  // namespace curvane
