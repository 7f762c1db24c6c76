/*
 * Connects the constant-wavelength fit to the screen and starts it from the menu.
 * install_cwl_fit_hooks hands the fit its file dialog, text windows, parameter dialog and status
 * bar, and each command calls it before any fit procedure runs. The two text windows are kept as
 * file-level handles, opened at their first line. Profile fitting either runs a fit at once or
 * sets the shared state for picking points on the plot.
 */
#include "curvane/screens/calc/cwl_fit_screens.h"

#include <array>
#include <string>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/cwl_simulation.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/calc/cwl_parameter_dialog.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"
#include "panelo/boxes.h"
#include "panelo/common_dialogs.h"
#include "panelo/paint_fonts.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// Handles of the refinement and result windows, 0 until a first line is written.
int chi2_window = 0, result_window = 0;

std::string choose_file(std::string_view title, std::string_view description, std::string_view pattern) {
  // The dialog writes the path into this buffer of 256 blanks, hence the trim on return. A
  // cancelled dialog gives an empty string.
  std::string file(256, ' ');
  const std::array<std::string_view, 2> filter{description, pattern};
  // A blank data directory falls back to the working directory.
  const std::string folder = rt::trim(data_directory).empty() ? std::string(".") : data_directory;
  if (!panelo::get_open_file_name(file, {.title = title,
                                         .initial_directory = folder,
                                         .filters = filter,
                                         .flags = panelo::OFN_FILEMUSTEXIST}))
    return "";
  return std::string(rt::trim(file));
}

}  // namespace

// The handle is passed by reference so that a newly made window is remembered by the caller for
// the next line.
void fit_scroll_line(int& window, std::string_view title, float x, float y, float width, float height,
                 std::string_view line) {
  // A handle that is not 0 may belong to a window closed since, so its existence is tested too;
  // without this the line would go to a window that is gone.
  if (window == 0 || !panelo::window_exists(window)) {
    window = panelo::create_window(
        title, {.x = x, .y = y, .width = width, .height = height, .paint_mode = panelo::paint_scroll_text});
    // The font is set only when the window is made; later lines use the window as it stands.
    const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
    panelo::redefine_window(window, {.font = font});
  }
  panelo::write_scroll_line({.window = window}, line);
}

// A fit run after this opens the windows again, as fit_scroll_line finds them missing.
void close_cwl_fit_windows() {
  close_open_window(chi2_window);
  close_open_window(result_window);
}

void install_cwl_fit_hooks() {
  cwl_fit_hooks.choose_file = choose_file;
  cwl_fit_hooks.chi2_window_line = [](std::string_view line) {
    fit_scroll_line(chi2_window, "L.S. refinement of CWL data:", 0.05f, 0.5f, 0.45f, 0.35f, line);
  };
  cwl_fit_hooks.result_window_line = [](std::string_view line) {
    fit_scroll_line(result_window, "Constant wavelength data profile refinement:", 0.5f, 0.05f, 0.45f, 0.35f, line);
  };
  cwl_fit_hooks.load_fit_result = [] {
    // Cleared before the reading, so a true value afterwards can only come from this file and not
    // from an earlier one.
    Lecture_ok = false;
    lecture_rietveld_file();
  };
  cwl_fit_hooks.parameter_dialog = cwl_dialog_box_pekra_parameters;
  cwl_fit_hooks.point_status = [](std::string_view text) {
    // The layout is rebuilt only when the bar does not have three parts, which spares a rebuild at
    // each new text. An empty text is written as one blank.
    if (nb_status_in_status_bar != 3) new_status();
    status_bar[0].text = text.empty() ? std::string(" ") : std::string(text);
    install_status_bar();
  };
  cwl_fit_hooks.general_status = [] {
    general_status_bar();
    install_status_bar();
  };
  script_hooks.fit_single_peak_procedure = [](std::string_view mode) { fit_single_peak_procedure(std::string(mode)); };
}

void cwl_pik_fit_command() {
  install_cwl_fit_hooks();
  write_log_file("> Profile fitting from a CWL PIK file");
  // Raised only around the call, so that later fits from the other commands do not count as coming
  // from a PIK file.
  fit_from_pik = true;
  cwl_pekra_procedure("");
  fit_from_pik = false;
}

namespace {
// An id without a menu record is passed over.
void menu_item_state(int id, int state) {
  if (panelo::menu_item_t* record = menu_record(id)) panelo::change_menu_item_enable(*record, state);
}
}  // namespace

void profile_fitting_command() {
  install_cwl_fit_hooks();
  if (help_files) {
    curvane_ins_text("6.9 Profile fitting", "6.10 Reload");
    // Brings the main window back in front of the guide just opened.
    panelo::set_foreground(fenetre_principale);
  }
  write_log_file("> Fit calculation");
  trace_sigma = false;
  // The arrays count from 1, so the number of the pattern on screen is checked against both ends
  // before it is used.
  if (num_file_on_screen >= 1 && num_file_on_screen <= TSX_format.size())
    cw_diffraction_pv::itype = TSX_format(num_file_on_screen);
  if (Num_file_format == 100) pekra_again = true;
  // A repeated fit keeps the file name it already has. Otherwise single-crystal data take the name
  // of the first file, whatever pattern is on screen.
  if (!pekra_again && num_file_on_screen >= 1 && num_file_on_screen <= data_file.size())
    fit_file_name = data_single_crystal && data_file.size() >= 1 ? data_file(1).name
                                                                  : data_file(num_file_on_screen).name;
  if (X_space != 1 && X_space != 6 && X_space != 7) {
    message_box("=> Plot in 2Theta space !", "Curvane message: PEKRA not available");
    write_log_file(" => PEKRA not available: Plot in 2Theta space !");
    return;
  }
  // After a fit or a peak search there is nothing to pick, so the fit runs at once and the resets
  // below are skipped, leaving the peaks in place. Data that are neither 2theta nor single crystal
  // go to the time-of-flight fit, which needs its own hooks first.
  if (pekra_again || peak_search) {
    if (data_2theta || data_single_crystal)
      cwl_pekra_procedure("");
    else {
      install_tof_fit_hooks();
      tof_pekra_procedure();
    }
    return;
  }
  // A new picking starts from nothing: the other mouse modes are switched off and the counts of
  // points, background and peaks go to 0 before pekra_calcul turns the picking on.
  create_Background = integration = select_points = false;
  selected_points_number = BG_num = npeak = 0;
  pekra_calcul = true;
  new_status();
  status_bar[0].text = "Mouse: Left: select left background / Right: Valid & exit";
  install_status_bar();
  modification_menus();
  pekra_selected_point = 0;
  if (shell_hooks.dessin) shell_hooks.dessin();
  // Done last, after modification_menus has updated the menus.
  menu_item_state(125, 1);
}

void single_peak_command(std::string_view anode) {
  install_cwl_fit_hooks();
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> doublets{{
      {"CU", "> Automatic fit of a cupper Kalpha doublet:"},
      {"MO", "> Automatic fit of a molybenum Kalpha doublet:"},
      {"CO", "> Automatic fit of a cobalt Kalpha doublet:"},
      {"FE", "> Automatic fit of a iron Kalpha doublet:"}}};
  // The line logged for a blank or unlisted anode. The table only chooses the log text: the anode
  // goes on to the fit unchanged, and "Cu" would not match "CU".
  std::string_view echo = "> Automatic fit of a single peak:";
  for (const auto& [name, line] : doublets)
    if (anode == name) echo = line;
  write_log_file(echo);
  fit_single_peak_procedure(std::string(anode));
}

}  // namespace curvane
