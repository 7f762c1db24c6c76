/*
 * Connects the pattern-search calculations to their windows and dialogs. Each command first fills
 * peak_search_hooks with functions from this unit and then calls the calculation, which can ask
 * its questions and print its lines through those hooks. The threshold dialogs report OK through
 * the shared flag click_on_ok, and the flags that choose between peaks and background are set
 * before automatic_search runs. Window handles stay in file-level variables between commands; a
 * handle of 0, or one whose window no longer exists, means that the next listing creates a new
 * window.
 */
#include "curvane/screens/calc/peak_search_screens.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/calc/background_points.h"
#include "curvane/model/calc/crystallinity.h"
#include "curvane/model/calc/linear_fit.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/boxes.h"
#include "panelo/menus.h"
#include "panelo/paint_fonts.h"
#include "panelo/scroll_text.h"
#include "panelo/toolbars.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

using namespace panelo;

// The results windows by title, and the linear fit's.
std::map<std::string, int, std::less<>> result_windows;
int linear_fit_window = 0;

int scroll_window(std::string_view title, float x, float y, float w, float h) {
  const int win =
      create_window(title, {.x = x, .y = y, .width = w, .height = h, .paint_mode = paint_scroll_text});
  const int font = select_font(nullptr, {.face = "courier", .size = 8.0f});
  redefine_window(win, {.font = font});
  return win;
}

void write_lines(int win, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) write_scroll_line({.window = win}, l);
  set_foreground(win);
}

// With fresh set, an open window is destroyed first, so the listing starts empty; otherwise the
// lines follow those already there. The reference into the map updates the stored handle in place,
// and a title used for the first time starts with handle 0.
void results_window(std::string_view title, const std::vector<std::string>& lines, bool fresh) {
  int& win = result_windows[std::string(title)];
  if (fresh && win != 0 && window_exists(win)) destroy_window(win);
  if (win == 0 || !window_exists(win)) win = scroll_window(title, 0.6f, 0.05f, 0.4f, 0.3f);
  write_lines(win, lines);
}

void set_items(std::initializer_list<int> ids, int state) {
  // An id without a menu record is skipped, so a list may name items that the present menus lack.
  for (int id : ids)
    if (menu_item_t* record = menu_record(id)) change_menu_item_enable(*record, state);
}

// A dialog of two radio buttons, the first selected: 1 or 2 on OK.
std::optional<int> two_choices(std::string_view title, std::string_view first, std::string_view second) {
  Items items = items_of(std::vector<Item_Row>{{DLG_RADIOBUTTON, first, 10, 10, 120},
                                               {DLG_RADIOBUTTON, second, 10, 22, 120},
                                               {DLG_OK, {}, 20, 44},
                                               {DLG_CANCEL, {}, 80, 44}});
  items[0].value = 1;
  if (show_items(items, {.title = title, .width = 150}) != DLG_OK) return std::nullopt;
  // Anything but the second button counts as the first choice; leaving without OK has already
  // returned nullopt, which callers must keep apart from 1.
  return items[1].value != 0 ? 2 : 1;
}

// "Select points for the linear fit": a box per point, ticked.
bool fit_points_dialog() {
  const int n = nombre_de_points(num_file_on_screen);
  Items items;
  constexpr int per_column = 20;
  for (int i = 1; i <= n; ++i) {
    // A point beyond the end of H_ref, or one with an empty hkl, is labelled with its number
    // instead.
    const std::string hkl = i <= H_ref.size() && !H_ref(i).hkl.empty() ? H_ref(i).hkl : std::to_string(i);
    // Boxes fill columns of 20: point 20 is at x 10, y 219, and point 21 starts the next column at
    // x 80, y 10.
    add_item(items, {DLG_CHECKBOX, {}, 10 + 70 * ((i - 1) / per_column), 10 + 11 * ((i - 1) % per_column), 65});
    put_label(items.back(), hkl);
    items.back().value = 1;
  }
  // The buttons go below the longest column: 5 points give y 75, and 20 or more give y 240.
  const int bottom = 20 + 11 * std::min(n, per_column);
  add_item(items, {DLG_OK, {}, 20, bottom});
  add_item(items, {DLG_CANCEL, {}, 80, bottom});
  if (show_items(items, {.title = "Select points for the linear fit"}) != DLG_OK) return false;
  // The boxes were added before the buttons, so point i is item i - 1. Unticked points get
  // fit_point 0, ticked ones keep the value they had, and Cancel changes none.
  for (int i = 1; i <= n; ++i)
    if (items[static_cast<std::size_t>(i - 1)].value == 0) fit_point(i) = 0;
  return true;
}

void peak_list_items() {
  set_items({402, 403, 415, 416, 417}, 0);
}

}  // namespace

void close_peak_search_windows() {
  for (auto& [title, win] : result_windows) close_open_window(win);
  result_windows.clear();
  close_open_window(linear_fit_window);
}

void install_peak_search_hooks() {
  Peak_Search_Hooks& h = peak_search_hooks;
  h.text_window = results_window;
  h.close_peaks_window = [] {
    // Indexing creates an entry with handle 0 if the peaks window was never opened, which the test
    // below then passes over.
    int& win = result_windows[peaks_window_title];
    if (win != 0 && window_exists(win)) destroy_window(win);
    win = 0;
  };
  h.disable_profile_fitting = [] {
    set_items({612}, 1);
    // The same command sits in the menu and on the toolbar, so both have to change together.
    for (toolbar_t& record : powder_toolbar)
      if (record.id == 612) update_toolbar_item(record, {.state = 8});
  };
  h.background_type_box = [] {
    return two_choices("Select your background selection:", "automatic background", "select background points");
  };
  h.interpolation_type_box = [] {
    return two_choices("Select your interpolation type:", "Linear interpolation", "Spline interpolation");
  };
  h.background_threshold_box = [] {
    dialog_box_background_threshold();
    return click_on_ok;
  };
  h.enable_add_points = [] { set_items({415}, 0); };
  h.fit_all_points = [] { return message_box("Fit all points ?", "Curvane message: ", box_yes_no) == answer_yes; };
  h.fit_points = fit_points_dialog;
  h.linear_fit_window = [](const std::vector<std::string>& lines) {
    // Successive fits add their lines to the same window while it is open; once the user has
    // closed it, a new one is created.
    if (linear_fit_window == 0 || !window_exists(linear_fit_window))
      linear_fit_window = scroll_window(" ", 0.2f, 0.0f, 0.6f, 0.3f);
    write_lines(linear_fit_window, lines);
  };
  h.background_points_window = [](const std::vector<std::string>& lines) {
    // Uses find rather than indexing: the lines are written if the background window is already
    // open, and are dropped otherwise without creating a window or a map entry.
    const auto w = result_windows.find(background_window_title);
    if (w != result_windows.end() && w->second != 0 && window_exists(w->second)) write_lines(w->second, lines);
  };
  h.mouse_mode_changed = [] { dessin_and_bars(); };
}

void peak_search_command() {
  install_peak_search_hooks();
  if (Npat < 1) return;
  // The previous automatic result goes first.
  if (auto_peak_search && peak_search && Npat > 1) --Npat;
  if (nb_pattern_to_plot != 1) return;
  dialog_box_peak_thresholds();
  if (!click_on_ok) return;
  // automatic_search takes no arguments, so these flags must be set before the call.
  peak_search = auto_peak_search = true;
  background_search = false;
  automatic_search();
  if (Npat == 2) dessin_and_bars();
  // Tested again because the flag is shared and may have changed during the search.
  if (peak_search) peak_list_items();
}

void automatic_background_command() {
  install_peak_search_hooks();
  if (Npat < 1) return;
  dialog_box_background_threshold();
  if (!click_on_ok) return;
  peak_search = false;
  background_search = true;
  automatic_search();
  auto_background_search = true;
  if (Npat == 2) dessin_and_bars();
  set_items({406, 415}, 0);
}

void background_points_command() {
  install_peak_search_hooks();
  background_points_selection();
}

void remove_background_command() {
  install_peak_search_hooks();
  remove_background_contribution();
  modification_menus();
}

void linear_fit_command() {
  install_peak_search_hooks();
  linear_fit();
}

void crystallinity_command() {
  install_peak_search_hooks();
  crystallinity_procedure();
}

}  // namespace curvane
