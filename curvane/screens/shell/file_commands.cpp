// The "&File" menu's selection and print commands.
#include <algorithm>
#include <string>

#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plot/selection_dialogs.h"
#include "curvane/screens/shell/menu_commands.h"
#include "curvane/screens/shell/menu_updates.h"
#include "panelo/paint_print.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The bank of a multi-bank time-of-flight file set aside for the fits.
void keep_selected_bank() {
  // The number of the file on screen serves both as the column of X and Y and as the index into
  // data_file, so it is fixed in selected_BANK first and the lines below read from that.
  selected_BANK = num_file_on_screen;
  const int n = nombre_de_points(selected_BANK);
  // The sigmas are copied only when the array exists, is flagged for this bank and sigY has a
  // column for it; the allocation test comes first because sigma is indexed right after it.
  const bool with_sigma = sigma.allocated() && sigma(selected_BANK) && sigY.cols() >= selected_BANK;
  for (int j = 1; j <= std::min(n, tmp_X.size()); ++j) {
    tmp_X(j) = X(j, selected_BANK);
    tmp_Y(j) = Y(j, selected_BANK);
    if (with_sigma && j <= tmp_sigY.size()) tmp_sigY(j) = sigY(j, selected_BANK);
  }
  tmp_npts = n;
  tmp_data_2theta = data_2theta;
  tmp_data_tof = data_tof;
  tmp_legende_principale = legend_main.text;
  tmp_file_format = data_file(selected_BANK).format;
  tmp_file_name = data_file(selected_BANK).name;
  tmp_fichier_reduit = rt::trim(tmp_file_name);
}

}  // namespace

void select_files_command() {
  log_line("> Select files to plot:");
  if (nb_section_to_plot == 1 && file_type.MPD) {
    dialog_box_select_detecteurs();
    if (nb_pattern_to_plot >= 1) {
      dessin();
      modification_menus();
    }
    return;
  }
  nb_item = Npat;
  new_dialog_box_select_files();
  // A dialog left without a selection ends the command here: the plot and the menus stay as they
  // were and no file list is logged.
  if (!select_files) return;
  modification_menus();
  if (nb_pattern_to_plot > 0) {
    // Emptied before the drawing, while keep_selected_bank runs after it, so
    // tmp_legende_principale receives the legend as dessin left it and not the one of the previous
    // selection.
    legend_main.text.clear();
    dessin();
    modification_menus();
    if (nb_pattern_to_plot == 1) {
      fit_file_name = tmp_file_name = data_file(num_file_on_screen).name;
      if (file_type.INSTRM14) keep_selected_bank();
    }
  }
  for (int p = 1; p <= Npat + sup; ++p)
    log_line(std::string(10, ' ') + rt::ftext(32, data_file(p).name) + (trace_pattern(p) ? ": Y" : ": N"));
}

void select_sections_command() {
  log_line("> Select sections:");
  dialog_box_select_sections();
  if (nb_section_to_plot > 0) dessin();
  modification_menus();
  for (int s = 1; s <= 7; ++s) {
    // The size test guards the index: with a trace_section of 5, sections 6 and 7 are logged ": N"
    // without being read.
    const bool shown = s <= trace_section.size() && trace_section(s);
    log_line(std::string(10, ' ') + "section no " + rt::fmt("(I2)", s) + (shown ? ": Y" : ": N"));
  }
}

void print_command() {
  log_line("> Print current plot");
  if (Npat == 0) {
    warning_no_file();
    return;
  }
  panelo::userpaint ups;
  // When no print starts, the command leaves before impression is set, so there is nothing to end
  // or to put back.
  if (!panelo::start_print(ups, {})) return;
  impression = true;
  // A redraw that cannot be prepared only skips the plotting; the flag is still cleared and the
  // started print still ended.
  if (prepare_redraw()) plot_patterns(ups);
  impression = false;
  panelo::end_print(ups);
}

}  // namespace curvane
