#include "curvane/screens/shell/menu_updates.h"

#include "curvane/model/shell/menu_state.h"
#include "curvane/screens/shell/menus.h"
#include "curvane/screens/shell/toolbars.h"
#include "panelo/menus.h"
#include "panelo/toolbars.h"

namespace curvane {

namespace {

void apply(const Menu_Update& u) {
  for (const Item_State& i : u.items) {
    panelo::menu_item_t* record = i.id != 0 ? menu_record(i.id) : menu_header(i.header);
    if (record) panelo::change_menu_item_enable(*record, i.state);
  }
  for (const Button_State& b : u.buttons)
    for (panelo::toolbar_t& record : powder_toolbar)
      if (record.id == b.id) panelo::update_toolbar_item(record, {.state = b.state});
}

void apply(const Button_Group& g) {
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

}  // namespace curvane
