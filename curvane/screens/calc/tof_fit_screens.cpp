/*
 * Runs the screen side of the time-of-flight fit and of the resolution commands. Mouse events on
 * the plot are turned into data values and handed to the selection code, whose answer decides
 * which marks are drawn. The parameter dialog is built from tof_dialog_values, and its contents go
 * back through tof_dialog_closed together with the button pressed. The calculations reach these
 * windows through cwl_fit_hooks, tof_fit_hooks and irf_hooks, so install_tof_fit_hooks has to run
 * before them. The three listing windows keep their handles between calls, until
 * close_tof_fit_windows.
 */
#include "curvane/screens/calc/tof_fit_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/model/calc/tof_selection.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/resolution_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/model/mouse/coordinates.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "panelo/autopaint.h"
#include "panelo/menus.h"
#include "panelo/mouse.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_units.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

using namespace panelo;

int chi2_window = 0, result_window = 0, info_window = 0;

// "Select IRESO value:": the IRESO of each radio button, in order.
constexpr int ireso_of_button[] = {-1, 1, 2, 3, 4, 5, 8};
// The seven radio rows must stay first and in the order of ireso_of_button, because ireso_dialog
// uses one index for both: the seventh button, index 6, gives 8.
constexpr Item_Row ireso_rows[] = {
    {DLG_RADIOBUTTON, "IRESO = -1", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  1", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  2", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  3", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  4", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  5 (TOF data)", DLG_AUTO, DLG_AUTO, 160},
    {DLG_RADIOBUTTON, "IRESO =  8 (idem IRESO=4 with S_L, D_L)", DLG_AUTO, DLG_AUTO, 160},
    {DLG_OK},
    {DLG_CANCEL},
};

std::optional<int> ireso_dialog(int preselected) {
  Items items = items_of(ireso_rows);
  // A preselected value without a button, such as 6, leaves all the buttons clear; OK without a
  // choice then returns that value unchanged.
  for (std::size_t b = 0; b < std::size(ireso_of_button); ++b) items[b].value = ireso_of_button[b] == preselected;
  if (show_items(items, {.title = "Select IRESO value:"}) != DLG_OK) return std::nullopt;
  for (std::size_t b = 0; b < std::size(ireso_of_button); ++b)
    if (items[b].value != 0) return ireso_of_button[b];
  return preselected;
}

void show_info(const std::vector<std::string>& lines) {
  // The old listing is dropped rather than extended. An empty list therefore closes the window and
  // opens no other.
  if (info_window != 0 && window_exists(info_window)) destroy_window(info_window);
  info_window = 0;
  for (const std::string& l : lines)
    fit_scroll_line(info_window, " Instrumental Resolution Function:  ", 0.2f, 0.05f, 0.6f, 0.35f, l);
}

// The marks of a click, at portions (px, py) of the plot: a red marker;
// the background line from the first click; a peak's line from the
// background line (clipped at the frame's foot) up to its top.
void draw_click(Tof_Click c, float px, float py) {
  // The ends of the background line are kept between calls, since a peak click needs both. The
  // range clicks must come before the peak clicks, and a new range overwrites the old ends.
  static float first_px = 0.0f, first_py = 0.0f, last_px = 0.0f, last_py = 0.0f;
  userpaint ups;
  start_autopaint({.window = fenetre_principale}, ups);
  trace_symbole(ups, px, py, 5, 2.5f, 255);
  if (c == Tof_Click::range_start) {
    first_px = px;
    first_py = py;
  } else if (c == Tof_Click::range_end) {
    last_px = px;
    last_py = py;
    draw_line(ups, {.x = px, .y = py, .from_x = first_px, .from_y = first_py});
  } else if (c == Tof_Click::peak) {
    // Interpolates the background height under the peak. With ends at (0.2, 0.8) and (0.8, 0.7), a
    // click at px 0.5 gives t = 0.5 and a height of 0.75. Ends at the same px would divide by
    // zero, so t is then 0 and the first end's height is used.
    const float t = last_px != first_px ? (px - first_px) / (last_px - first_px) : 0.0f;
    // Heights grow downwards here, so the smaller value is the one higher on the screen and the
    // line does not run below the frame.
    const float foot = std::min(cadre.bas, first_py + t * (last_py - first_py));
    draw_line(ups, {.x = px, .y = py, .from_x = px, .from_y = foot});
  }
  end_autopaint(ups);
}

}  // namespace

int tof_pekra_proc(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  float px = 0.0f, py = 0.0f;
  point_to_portion({.window = fenetre_principale}, p1, px, py);
  if (event == mouse_move) {
    affichage_coordonnees(px, py);
  } else if (event == mouse_left_click) {
    float x = 0.0f, y = 0.0f;
    // The selection works in the plot's own X and Y values, while the marks are drawn in portions
    // of the window, so both pairs are kept.
    get_position_curseur("X", px, x);
    get_position_curseur("Y", py, y);
    const Tof_Click c = tof_pekra_left_click(x, y);
    // A click that the selection did not take leaves no mark, which keeps the drawing in step with
    // the model being collected.
    if (c != Tof_Click::ignored && c != Tof_Click::refused) draw_click(c, px, py);
  } else if (event == mouse_right_click) {
    // Installed before the call because the right click leads into the fit, which needs its
    // windows and dialogs.
    install_tof_fit_hooks();
    tof_pekra_right_click();
  }
  return 0;
}

void install_tof_fit_hooks() {
  install_cwl_fit_hooks();
  // Set after install_cwl_fit_hooks so that this function is the one that stays, whatever that
  // call stored.
  cwl_fit_hooks.select_irf_file = [](std::string_view mode) { select_irf_file(mode); };
  // The handle is passed as a variable that fit_scroll_line can update, so later lines reach the
  // same window. This window covers 0.05 to 0.5 of the width and the result window 0.5 to 0.95,
  // side by side.
  tof_fit_hooks.chi2_window_line = [](std::string_view line) {
    fit_scroll_line(chi2_window, "L.S. refinement of T.O.F. data: ", 0.05f, 0.05f, 0.45f, 0.35f, line);
  };
  tof_fit_hooks.result_window_line = [](std::string_view line) {
    fit_scroll_line(result_window, "Time of flight data profile refinement: ", 0.5f, 0.05f, 0.45f, 0.35f, line);
  };
  tof_fit_hooks.parameter_dialog = tof_dialog_box_pekra_parameters;
  tof_fit_hooks.diffractometer_dialog = dialog_box_diffractometer;
  tof_fit_hooks.close_reading_boxes = close_reading_data_box;
  tof_fit_hooks.uncheck_fit_item = [] {
    if (panelo::menu_item_t* item = menu_record(612)) panelo::change_menu_item_enable(*item, 0);
  };
  irf_hooks.ireso_dialog = ireso_dialog;
  irf_hooks.caglioti_dialog = dialog_box_caglioti_params;
  irf_hooks.irf_dialog = dialog_box_irf_hg_hl;
  irf_hooks.irf_range_dialog = dialog_box_irf_ireso_4;
  irf_hooks.info_window = show_info;
  irf_hooks.close_info_window = [] { close_open_window(info_window); };
}

void close_tof_fit_windows() {
  close_open_window(chi2_window);
  close_open_window(result_window);
  close_open_window(info_window);
}

// Builds the rows first and notes the index of each input, then copies values in and out by these
// indexes. The order in which edit and check are called must match v.edits and v.flags. There are
// 11 edits and 8 flags above the peaks, then 6 of each per peak, and the cycle count is the last
// edit. With 2 peaks, Shift_sigma of peak 2 is edit 19 and flag 16, counted from 0.
void tof_dialog_box_pekra_parameters() {
  Tof_Dialog_Values v = tof_dialog_values();
  // The rows, with the record number of every edit and check box.
  std::vector<Item_Row> rows;
  std::vector<std::size_t> edit_item, check_item, keep_item;
  std::vector<std::string> numbers;  // the peak numbers' texts, alive while the rows are
  // The rows hold views of these texts. Without the reserve, a growing vector would move its
  // strings, and the views of short ones would point at freed memory.
  numbers.reserve(static_cast<std::size_t>(npeak));
  const auto edit = [&](int x, int y, int width = 50) {
    // The index is taken before the push, so it is that of the row about to be added.
    edit_item.push_back(rows.size());
    rows.push_back({DLG_EDIT, {}, x, y, width, 10});
  };
  const auto check = [&](int x, int y) {
    check_item.push_back(rows.size());
    rows.push_back({DLG_CHECKBOX, {}, x, y, 10, 10});
  };
  const auto label = [&](std::string_view text, int x, int y, int width = 60) {
    rows.push_back({DLG_STATIC, text, x, y, width, 10});
  };
  // The rows above the peaks: label, its place, the edit 60 to its right
  // and, for a refined value, the check box 55 further.
  struct Field {
    std::string_view text;
    int x, y;
    bool refined;
  };
  static constexpr Field fields[] = {
      {"Xmin:", 10, 5, false},         {"Xmax:", 145, 5, false},        {"d to TOF coeff.:", 10, 16, false},
      {"Left background:", 10, 27, true}, {"Right background:", 145, 27, true}, {"Global-Alpha:", 10, 38, true},
      {"Global-Beta:", 145, 38, true}, {"Sig_2:", 10, 49, true},         {"Sig_1:", 145, 49, true},
      {"Sig_0:", 280, 49, true},       {"Global_eta:", 10, 60, true}};
  for (const Field& f : fields) {
    label(f.text, f.x, f.y);
    edit(f.x + 60, f.y);
    if (f.refined) check(f.x + 115, f.y);
  }
  const char* heads[] = {" Peak", " TOF-bragg", " Intensity", " Shift_sigma", " Shift_alpha", " Shift_beta", " Shift_Eta"};
  const int head_x[] = {5, 65, 140, 225, 305, 385, 465};
  for (int c = 0; c < 7; ++c) label(heads[c], head_x[c], 82);
  int y = 93;
  for (int j = 1; j <= npeak; ++j, y += 11) {
    numbers.push_back(std::to_string(j));
    label(numbers.back(), 10, y, 12);
    // The keep box has its own list: going through check would shift the flags that follow it.
    keep_item.push_back(rows.size());
    rows.push_back({DLG_CHECKBOX, {}, 25, y, 10, 10});
    for (int m = 0; m < 6; ++m) {
      edit(50 + 80 * m, y);
      check(105 + 80 * m, y);
    }
  }
  // The loop leaves y one row below the last peak; 11 more puts the cycle count 22 below that
  // peak. For 2 peaks, the last row is at 104 and this one at 126.
  y += 22 - 11;
  label("Number of cycles:", 10, y);
  edit(70, y, 20);
  y += 22;
  rows.push_back({DLG_OK, {}, 50, y});
  rows.push_back({DLG_CANCEL, {}, 150, y});
  rows.push_back({DLG_RETRY, "Add peak(s)", 250, y, 50});
  rows.push_back({DLG_ABORT, "Load IRF file", 350, y, 50});
  Items items = items_of(rows);
  // The boxes in the order of the values: edits, then the background,
  // global and peak boxes.
  for (std::size_t k = 0; k < edit_item.size() && k < v.edits.size(); ++k) put_field(items[edit_item[k]], v.edits[k]);
  // check_item holds the background boxes first (rows 27), then the
  // globals (alpha, beta, sig2, sig1, sig0, eta), then the peaks': the
  // order of v.flags.
  for (std::size_t k = 0; k < check_item.size() && k < v.flags.size(); ++k) items[check_item[k]].value = v.flags[k];
  // Peaks start as kept each time the dialog opens, whatever v.keep holds.
  for (std::size_t k : keep_item) items[k].value = 1;
  const int button = show_items(items, {.title = "Starting parameters for TOF data profile fitting procedure", .width = 550});
  // Read back for all buttons, not just OK, so that tof_dialog_closed also has the edited values
  // when peaks are added or a resolution file is loaded.
  for (std::size_t k = 0; k < edit_item.size() && k < v.edits.size(); ++k) v.edits[k] = field(items[edit_item[k]]);
  for (std::size_t k = 0; k < check_item.size() && k < v.flags.size(); ++k) v.flags[k] = items[check_item[k]].value != 0;
  for (std::size_t k = 0; k < keep_item.size() && k < v.keep.size(); ++k) v.keep[k] = items[keep_item[k]].value != 0;
  // A result of 0, meaning no button, is treated as Cancel.
  tof_dialog_closed(button == 0 ? tof_button_cancel : button, v);
}

void tof_pik_fit_command() {
  install_tof_fit_hooks();
  write_log_file("> Profile fitting from a PIK file:");
  // The flag tells the shared procedure where its model comes from, and is lowered afterwards so
  // that a later fit started from the plot does not inherit it.
  fit_from_pik = true;
  tof_pekra_procedure();
  fit_from_pik = false;
}

void fwhm_command() {
  install_tof_fit_hooks();
  fwhm_calculation();
}

void irf_command() {
  install_tof_fit_hooks();
  irf_calculation_command();
}

void read_irf_command() {
  install_tof_fit_hooks();
  select_irf_file("calc");
}

}  // namespace curvane
