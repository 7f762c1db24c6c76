// The picking modes of the plot, without a window: background points,
// selected points and integration limits (left clicks append, the right
// click validates), and the add and remove modes that edit the list shown
// as a curve (the peak list or the background list). Each click routine
// takes the click's portions and tells the handler what to show: the line
// for the mode's window, a refusal for the status bar or a box, whether
// the window belongs to an earlier list.
#pragma once

#include <string>

#include "curvane/model/mouse/integration.h"
#include "curvane/model/shell/menu_state.h"

namespace curvane {

struct pick_t {
  bool accepted = false;     // the click was inside the frame and counted
  std::string status_text;   // a refusal for the status bar's help part
  std::string box_text;      // a refusal for a box ("Curvane message:")
  std::string line;          // the line for the mode's window
  bool new_list = false;     // the window left open holds an earlier list
};

// The box that refuses a point beyond a curve's capacity.
std::string too_many_points_text();
// The status text that refuses a click while no curve slot is free.
inline constexpr char no_free_curve_text[] = "No free curve: point not taken";

// Left clicks of the background and point-selection modes.
pick_t background_click(float px, float py);
pick_t selected_point_click(float px, float py);
// Right clicks: the lists taken from the picked curve, the status bar and
// menu items back (the background mode also returns to the full view).
void background_validate();
void selected_points_validate();
// The menu items the picking lists enable and the removal of a whole list
// greys ("&Select files", "&Add peaks/background points", "&Remove
// peaks/background points", "Cancel display of peaks/background points"),
// and "&Write reflexions text" once points were selected.
Menu_Update peak_list_menus_states();

// Left click of the integration mode: the limit snapped to a data
// abscissa of the curve on screen; the second click integrates.
struct integration_pick_t {
  pick_t pick;
  bool integrated = false;
  integration_t result;
};
integration_pick_t integration_click(float px, float py);
// Right click: full view, the mode's flags cleared.
void integration_validate();

// The curve that holds the list the add and remove modes edit (the one
// the picking modes recorded when they made it, else by the loaded file).
int list_curve_add();
int list_curve_remove();
// The curve made by the last picking list (0 when none).
inline int picked_list_curve = 0;

// Add mode: a point at the click; validation merges the points, sorted
// by X, into the list and its curve. The window to refresh comes back.
enum class list_window { none, background, selected_points, peaks };
pick_t add_peak_click(float px, float py);
struct edit_result_t {
  list_window window = list_window::none;
  int entries = 0;
  std::string box_text;      // a refused merge
  bool curve_dropped = false;
};
edit_result_t add_peaks_validate();
// Remove mode: every list point under the click's X is marked;
// validation keeps the others (an emptied list drops its curve).
pick_t remove_peak_click(float px);
edit_result_t remove_peaks_validate();

}  // namespace curvane
