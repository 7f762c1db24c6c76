#include "curvix/screens/state/mode_setters.h"

#include <span>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace {

// A menu item's state in a graph mode: greyed, enabled, left as it is.
enum : char { off = 0, on = 1, keep = 2 };
// The columns of the menu-state table.
enum Column { single_col, multi_col, contour_col, graph3d_col, surf_col, none_col };

struct MenuState {
  int id;
  char state[6];  // single, multi, graph2dcontour, graph3d, graph3dsurf, none
};

// The menu states each graph-mode setter leaves (none: the final state,
// after the embedded calculation reset).
constexpr MenuState menu_states[] = {
    {40014, {on, on, off, off, off, on}},        // open pattern file
    {40016, {on, on, off, off, off, on}},        // open refinement profile file
    {40015, {on, on, off, off, off, on}},        // open buffer file
    {40157, {on, on, off, off, off, on}},        // open raw data file
    {40009, {on, on, on, on, on, off}},          // save buffer file
    {40122, {on, on, on, on, on, off}},          // print
    {40044, {on, on, on, on, on, off}},          // save graphic
    {40021, {on, on, off, off, off, off}},       // focus
    {40027, {off, off, on, on, on, off}},        // graph 2D
    {40028, {off, on, on, off, on, off}},        // graph 3D
    {40031, {off, on, off, on, on, off}},        // graph 2D contour
    {40125, {off, on, on, on, off, off}},        // graph 3D surface
    {40022, {off, on, on, on, on, off}},         // OpenGL 3D model
    {40141, {off, on, off, off, off, off}},      // shift
    {40149, {on, on, off, off, off, off}},       // offset/align
    {40124, {on, on, off, off, off, off}},       // scaling X
    {40115, {on, on, off, off, off, off}},       // scaling Y
    {40105, {on, on, off, off, off, off}},       // shift all profiles graphically
    {40113, {off, off, off, off, off, off}},     // back to the standard mouse mode
    {40026, {off, on, off, off, off, off}},      // normalize (monitor)
    {40102, {on, on, off, off, off, off}},       // copy profile
    {40023, {on, on, off, off, off, off}},       // show
    {40025, {on, on, off, off, off, off}},       // sorting
    {40037, {on, on, off, off, off, off}},       // delete
    {40110, {on, on, off, off, off, off}},       // select excluded regions
    {40151, {on, on, off, off, off, off}},       // insert excluded regions
    {40034, {on, on, off, off, off, off}},       // administer excluded regions
    {40158, {off, on, off, off, off, off}},      // playing
    {40006, {on, on, off, off, off, on}},        // X space menu
    {40042, {keep, keep, keep, keep, keep, off}},  // 2theta
    {40043, {keep, keep, keep, keep, keep, off}},  // time (TOF)
    {40017, {keep, keep, keep, keep, keep, off}},  // d-space
    {40089, {keep, keep, keep, keep, keep, off}},  // Q-space
    {40081, {keep, keep, keep, keep, keep, off}},  // s-space
    {40087, {keep, keep, keep, keep, keep, off}},  // change wavelength
    {40088, {keep, keep, keep, keep, keep, off}},  // change dtt1/dtt2
    {40100, {off, on, off, off, off, off}},      // summation
    {40101, {off, on, off, off, off, off}},      // difference
    {40162, {on, on, off, off, off, off}},       // multiply Y / shift X / normalize
    {40123, {off, on, off, off, off, off}},      // average
    {40163, {on, on, off, off, off, off}},       // apply efficiency correction
    {40035, {on, on, off, off, off, off}},       // smoothing submenu
    {40020, {on, on, off, off, off, off}},       // Fourier filtering
    {40024, {on, off, off, off, off, off}},      // profile fitting submenu
    {40095, {keep, off, off, off, off, on}},     // profile fitting: enable
    {40099, {keep, off, off, off, off, off}},    // profile fitting: disable
    {40194, {keep, keep, keep, keep, keep, off}},  // profile fitting: auto detection
    {40146, {keep, keep, keep, keep, keep, off}},  // profile fitting: clear all
    {40150, {keep, off, off, off, off, off}},    // profile fitting: start refinement
    {40091, {on, off, off, off, off, off}},      // peak detection submenu
    {40096, {keep, keep, keep, keep, keep, on}},   // peak detection: enable
    {40097, {keep, keep, keep, keep, keep, off}},  // peak detection: disable
    {40092, {keep, keep, keep, keep, keep, off}},  // peak detection: auto detection
    {40180, {keep, keep, keep, keep, keep, off}},  // peak detection: satellites detection
    {40147, {keep, keep, keep, keep, keep, off}},  // peak detection: clear all
    {40093, {keep, keep, keep, keep, keep, off}},  // peak detection: insert peak
    {40094, {keep, keep, keep, keep, keep, off}},  // peak detection: delete peak
    {40008, {keep, keep, keep, keep, keep, off}},  // save peaks submenu
    {40120, {on, off, off, off, off, off}},      // background submenu
    {40138, {keep, keep, keep, keep, keep, on}},   // background: enable
    {40139, {keep, keep, keep, keep, keep, off}},  // background: disable
    {40159, {keep, keep, keep, keep, keep, off}},  // background: auto detection
    {40148, {keep, keep, keep, keep, keep, off}},  // background: clear all
    {40144, {keep, keep, keep, keep, keep, off}},  // background: insert point
    {40145, {keep, keep, keep, keep, keep, off}},  // background: delete point
    {40002, {keep, keep, keep, keep, keep, off}},  // save background
    {40154, {on, on, off, off, off, off}},       // HKL Gen
};

// The calculation items a calculation reset greys first.
constexpr int calc_items[] = {40095, 40099, 40194, 40146, 40150, 40096, 40097, 40092, 40180, 40147, 40093,
                              40094, 40008, 40138, 40139, 40159, 40148, 40144, 40145, 40002, 40154};
// What a calculation greys and enables of the rest of the menu.
constexpr int calc_greyed_opens[] = {40014, 40016, 40015, 40157};
constexpr int calc_enabled[] = {40009, 40122, 40044, 40021};
constexpr int calc_greyed[] = {40141, 40149, 40124, 40115, 40105, 40113, 40026, 40102, 40027, 40028, 40031, 40125,
                               40022, 40023, 40025, 40037, 40110, 40151, 40034, 40158, 40006, 40100, 40101, 40162,
                               40123, 40163, 40035, 40020, 40154};

void enable_all(std::span<const int> ids, bool enabled) {
  for (int id : ids) gui::command_enable(id, enabled);
}

void apply_menu_states(Column c) {
  for (const MenuState& m : menu_states) {
    if (m.state[c] != keep) gui::command_enable(m.id, m.state[c] == on);
  }
}

void show_mode() { gui::status_put(5, rt::trim(graphmode)); }

// The steps every graph-mode setter shares after its toolbars.
void set_graph_mode(std::string_view word) {
  graphmode = rt::ftext(20, word);
  movemode = 0;
  show_mode();
  set_mouse_messages(true, false, true);
  set_cursor_shape(0);
}

// The toolbars of the 2-D graph modes (only when the mode changes).
void two_d_toolbars(std::string_view word, int number) {
  if (rt::trim(graphmode) == word) return;
  place_toolbar(number, 1);
  place_toolbar(toolbar_nav, 4);
}

}  // namespace

void place_toolbar(int number, int position) {
  if (position < 1 || position > 4) position = 1;
  toolbar_at[position - 1] = number;
  // The layer shows one bar: the toolbars of positions 1 to 4 in a row.
  std::vector<gui::ToolItem> buttons;
  for (int t : toolbar_at) {
    const std::vector<gui::ToolItem> b = toolbar_items(t);
    if (b.empty()) continue;
    if (!buttons.empty()) buttons.push_back({0, "", ""});
    buttons.insert(buttons.end(), b.begin(), b.end());
  }
  gui::toolbar_install(buttons);
  // New buttons take the state of their menu items.
  for (const gui::ToolItem& b : buttons) {
    if (b.id != 0) gui::command_enable(b.id, gui::command_enabled(b.id));
  }
}

void set_mouse_messages(bool down, bool up, bool moved) {
  mouse_messages = {down, up, moved};
  gui::enable_message(gui::msg_mouse_up, up);
  gui::enable_message(gui::msg_mouse_move, moved);
}

bool mouse_message_on(int type) {
  if (type < gui::msg_mouse_down || type > gui::msg_mouse_move) return false;
  return mouse_messages[type - gui::msg_mouse_down];
}

void set_cursor_shape(int shape) { cursor_shape = shape; }

void set_calcmode(int n) {
  for (int id : {40024, 40091, 40120}) gui::menu_set_check(id, false);
  enable_all(calc_items, false);
  calcmode = n;
  switch (n) {
    case 0: enable_all(std::initializer_list<int>{40105, 40091, 40096, 40120, 40138, 40154, 40095}, true); break;
    case 1:
      gui::menu_set_check(40024, true);
      enable_all(std::initializer_list<int>{40099, 40194, 40146, 40150}, true);
      break;
    case 2:
      gui::menu_set_check(40091, true);
      enable_all(std::initializer_list<int>{40097, 40092}, true);
      if (profileprfloaded) gui::command_enable(40180, true);
      enable_all(std::initializer_list<int>{40147, 40093, 40094, 40008}, true);
      break;
    case 3:
      gui::menu_set_check(40120, true);
      enable_all(std::initializer_list<int>{40139, 40159, 40148, 40144, 40145, 40002}, true);
      break;
    default: break;
  }
  graphmode = rt::ftext(20, "calculation");
  movemode = 0;
  show_mode();
  set_mouse_messages(true, false, true);
  set_cursor_shape(0);
  enable_all(calc_greyed_opens, false);
  enable_all(calc_enabled, true);
  enable_all(calc_greyed, false);
}

void set_graphmode_none() {
  set_calcmode(0);
  graphmode = rt::ftext(20, "none");
  xspace = rt::ftext(20, "----");
  xaxistitle = rt::ftext(30);
  yaxistitle = rt::ftext(30);
  movemode = 0;
  nperfiles = 0;
  profileprfloaded = false;
  mixedscatvar = false;
  profileprfactive = 0;
  set_cursor_shape(0);
  show_mode();
  set_mouse_messages(false, false, false);
  place_toolbar(toolbar_start, 1);
  place_toolbar(0, 4);
  apply_menu_states(none_col);
}

void set_graphmode_single() {
  two_d_toolbars("single", toolbar_calc);
  set_graph_mode("single");
  apply_menu_states(single_col);
}

void set_graphmode_multi() {
  two_d_toolbars("multi", toolbar_graphs);
  set_graph_mode("multi");
  apply_menu_states(multi_col);
}

namespace {
void set_other_graph(std::string_view word, Column c) {
  set_graph_mode(word);
  place_toolbar(toolbar_graphs, 1);
  place_toolbar(0, 4);
  apply_menu_states(c);
}
}  // namespace

void set_graphmode_graph2dcontour() { set_other_graph("graph2dcontour", contour_col); }
void set_graphmode_graph3d() { set_other_graph("graph3d", graph3d_col); }
void set_graphmode_graph3dsurf() { set_other_graph("graph3dsurf", surf_col); }

void clear_store_views() {
  gui::menu_set_check(menu_ids::view_target_centre, false);
  gui::status_put(3, "");
  gui::status_put(4, "");
  if (crystcalcopen && gui::dialog_select(156)) gui::dialog_unload();
  crystcalcopen = false;
  if (clipboardopen && gui::dialog_select(clipboard_dialog)) gui::dialog_unload();
  clipboardopen = false;
}

void reset_profiles() {
  empty_profile_store();
  clear_store_views();
}


void update_recent_files_menu() {
  for (int i = 1; i <= n_recent_files; ++i) {
    const int id = menu_ids::recent[i - 1];
    const std::string entry(rt::trim(recentfiles(i)));
    const std::string number = std::to_string(i) + ". ";
    if (entry == "-") {
      gui::menu_set_text(id, number + "<Empty>");
      gui::command_enable(id, false);
    } else {
      gui::menu_set_text(id, number + entry.substr(0, 203));
      gui::command_enable(id, true);
    }
  }
}

}  // namespace crv
