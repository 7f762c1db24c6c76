/*
 * Puts on screen the item and button states that the model works out. The one-line functions near
 * the end fetch a list of states from the model and hand it to an apply overload, which finds the
 * records and changes the widgets. dessin_and_bars refreshes the toolbars, redraws the plot, then
 * sets the state of item 819.
 */
#include "curvane/screens/shell/menu_updates.h"

#include "curvane/model/mouse/picking.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/menu_state.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/menus.h"
#include "panelo/toolbars.h"

namespace curvane {

namespace {

void apply(const Menu_Update& u) {
  for (const Item_State& i : u.items) {
    // An item with id 0 is a sub-menu header, looked up by the name of the array it opens. A
    // lookup that finds nothing gives null and the entry is skipped.
    panelo::menu_item_t* record = i.id != 0 ? menu_record(i.id) : menu_header(i.header);
    if (record) panelo::change_menu_item_enable(*record, i.state);
  }
  for (const Button_State& b : u.buttons)
    for (panelo::toolbar_t& record : powder_toolbar)
      if (record.id == b.id) panelo::update_toolbar_item(record, {.state = b.state});
}

void apply(const Button_Group& g) {
  // Positions count from 1, so position 1 is powder_toolbar[0]; one outside the toolbar is
  // skipped. When a group gives positions, its ids are ignored.
  for (int pos : g.positions)
    if (pos >= 1 && pos <= static_cast<int>(powder_toolbar.size()))
      panelo::update_toolbar_item(powder_toolbar[static_cast<std::size_t>(pos - 1)], {.state = g.state});
  if (!g.positions.empty()) return;
  for (int id : g.ids)
    for (panelo::toolbar_t& record : powder_toolbar)
      if (record.id == id) panelo::update_toolbar_item(record, {.state = g.state});
}

}  // namespace

void modification_menus() { apply(modification_menus_states()); }
void redefinition_menus() { apply(redefinition_menus_states()); }
void modif_powder_toolbar() { apply(modif_powder_toolbar_states()); }
void modif_toolbar(std::string_view kind) { apply(modif_toolbar_states(kind)); }
void peak_list_menus() { apply(peak_list_menus_states()); }

void dessin_and_bars() {
  const bool windowed = zoom || focus;
  // With neither a window nor drawn data, the buttons stay as they are, but dessin_plot still
  // runs.
  const bool drawn = Npat > 0 && Lecture_ok;
  // The zoom-navigation buttons: shown while a zoom or focus holds the
  // window, hidden when the redraw takes the window from the data.
  if ((windowed || drawn) && powder_toolbar_enabled != windowed) modif_powder_toolbar();
  if (drawn && (multi_pattern || multi_prf_in_folder)) {
    PRF_buttons = false;
    modif_toolbar("prf");
  }
  if (drawn && file_type.SXTAL_SCANS) {
    hkl_buttons = false;
    modif_toolbar("hkl");
  }
  dessin_plot();
  if (drawn)
    if (panelo::menu_item_t* item = menu_record(819))
      panelo::change_menu_item_enable(
          *item, indices_hkl.write || write_position || peak_search_write_d ? 0 : panelo::MF_GRAYED);
}

}  // namespace curvane
