// The "&Calculations" menu's commands whose calculations are part of the
// program: sums, differences, averages, products, derived curves and the
// normalisation. Each needs room for the supplementary curve; a curve
// made is drawn and the items that act on it are enabled.
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/calc/calculation_dialogs.h"
#include "curvane/screens/shell/menu_commands.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"

namespace curvane {

namespace {

constexpr int select_files_item = 113, save_sup_item = 117;

// The supplementary curve made by a calculation put on the plot.
void supplementary_curve_shown() {
  if (sup != 1) return;
  dessin();
  for (int id : {select_files_item, save_sup_item})
    if (panelo::menu_item_t* item = menu_record(id)) panelo::change_menu_item_enable(*item, 0);
  peak_search = false;
  background_search = true;
}

// A derived curve of the one selected pattern, marked as plotted; with
// a dialog, only when it was confirmed.
void derived_curve(void (*calculation)(), bool asks) {
  if (!sup_file || nb_pattern_to_plot != 1) return;
  calculation();
  if (asks && !click_on_ok) return;
  if (sup == 1) trace_pattern(Npat + sup) = true;
  supplementary_curve_shown();
}

}  // namespace

void summation_menu_command() {
  log_line("> Add Y data");
  if (!sup_file) return;
  summation_command();
  supplementary_curve_shown();
}

void difference_menu_command() {
  log_line("> Plot difference curve");
  if (!sup_file) return;
  if (nb_pattern_to_plot == 2) difference_command();
  supplementary_curve_shown();
}

void average_menu_command() {
  log_line("> Plot averaged curve");
  if (!sup_file) return;
  average_command();
  supplementary_curve_shown();
}

void multiply_menu_command() {
  log_line("> Multiply X and Y data by a given coefficient");
  multiply_command();
}

void derivative_menu_command() {
  log_line("> Plot derivatived curve");
  derived_curve(derivative_command, false);
}

void smoothing_menu_command() {
  log_line("> Plot smoothed curve");
  derived_curve(smoothing_command, true);
}

void fourier_filtering_menu_command() {
  log_line("> Plot Fourier filtered curve");
  derived_curve(fourier_filtering_command, true);
}

void centroid_menu_command() {
  log_line("> Centroid calculation");
  centroide = true;
  dessin();
  centroide = false;
}

void normalization_menu_command() {
  log_line("> Normalization of data");
  normalization_command();
  if (click_on_ok) dessin();
}

}  // namespace curvane
