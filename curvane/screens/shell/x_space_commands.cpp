// The "&X space" menu's commands: the wavelength of each pattern, the
// change of the plot's X space and the change of wavelength, and the
// microstructure plots' change of kind and their files.
#include <string>
#include <string_view>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/results/microstructure.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/calc/calculation_dialogs.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/shell/menu_commands.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"

namespace curvane {

namespace {

constexpr int reflexions_list_item = 802;

void item_enabled(int id, bool on) {
  if (panelo::menu_item_t* item = menu_record(id)) panelo::change_menu_item_enable(*item, on ? 0 : panelo::MF_GRAYED);
}

// The plot taken to space n (named target): converted from the space in
// force unless already there; kept only when the conversion could be
// made (a wavelength, the time-of-flight coefficient, single-crystal
// data or a CIF profile).
void space_change(std::string_view echo, std::string_view target, int n) {
  log_line(echo);
  if (!data_2theta && !data_tof && !data_energy) data_2theta = true;
  if (X_space != n) x_space_change(x_space_name(X_space), target);
  if (!(wl || coef_p1 || TSX_Xtal || prof_fit_type.CIF)) return;
  X_space = n;
  dessin();
  item_enabled(reflexions_list_item, false);
}

}  // namespace

void wavelength_command() {
  log_line("> Enter wavelength (A)");
  same_for_all = false;
  click_on_ok = true;
  if (nb_pattern_to_plot > 1) {
    dialog_box_same_for_all("wavelength");
    if (!click_on_ok) return;
  }
  for (int p = 1; p <= Npat + sup; ++p) {
    if (!trace_pattern(p)) continue;
    select_longueurdonde(p);
    if (same_for_all) {
      for (int q = p + 1; q <= Npat + sup; ++q)
        if (trace_pattern(q)) longueur_d_onde(q) = longueur_d_onde(p);
      return;
    }
  }
}

void x_to_2theta_command() {
  log_line("> Plot in 2Theta/tof/energy space");
  if (X_space == 1) {
    if (!data_2theta && !data_tof && !data_energy) dialog_box_x_space();
  } else {
    x_space_change(x_space_name(X_space), "2theta");
  }
  X_space = 1;
  dessin();
  item_enabled(reflexions_list_item, file_type.PKR && data_2theta);
}

void x_to_q_command() { space_change("> Plot in Q space", "q", 2); }
void x_to_d_command() { space_change("> Plot in d space", "d", 3); }
void x_to_stl_command() { space_change("> Plot in sin(Theta)/l space", "stl", 4); }
void x_to_1sd_command() { space_change("> Plot in 1/d space", "1sd", 5); }

void change_wavelength_command() {
  change_wl = true;
  wavelength_change_command();
  change_wl = false;
  if (click_on_ok) dessin();
}

// A Williamson-Hall plot from an average size-strain one (true) or the
// reverse, its echo written at the end.
void microstructure_plot_change(bool to_whp) {
  to_whp ? change_from_ass_to_whp() : change_from_whp_to_ass();
  file_type.MIC = true;
  WHP_plot = to_whp;
  ASS_plot = !to_whp;
  sup = 0;
  dessin();
  modification_menus();
  log_line(to_whp ? " > Change from a ASS to a WHP plot" : " > Change from a WHP to a ASS plot");
}

void whp_plot_command() { microstructure_plot_change(true); }
void ass_plot_command() { microstructure_plot_change(false); }

// The view in force written as a .WHP or .ASS file.
void save_mic_file_command() {
  save_as_mic_file();
  log_line(WHP_plot ? " > Save data as a WHP file" : " > Save data as a ASS file");
}

}  // namespace curvane
