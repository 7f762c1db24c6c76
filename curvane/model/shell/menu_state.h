// Which menu items can be chosen and which toolbar buttons are shown,
// from what is loaded and how it is drawn. The rules give, in the order
// they apply, the state of each item (an item named twice ends with the
// later one) and of each button; the screens put them on the records and
// the live widgets (menu_updates.h).
#pragma once

#include <string_view>
#include <vector>

namespace curvane {

// Item states: 0 enabled, 1 greyed, 8 checked (and enabled).
inline constexpr int item_enabled = 0, item_greyed = 1, item_checked = 8;
// Button states: 4 enabled and shown, 8 hidden.
inline constexpr int button_shown = 4, button_hidden = 8;

// One item's new state: by command id, or a sub-menu's header by the name
// of the array it opens (id 0).
struct Item_State {
  int id = 0;
  std::string_view header;
  int state = item_enabled;
  friend bool operator==(const Item_State&, const Item_State&) = default;
};
struct Button_State {
  int id = 0;
  int state = button_shown;
  friend bool operator==(const Button_State&, const Button_State&) = default;
};
struct Menu_Update {
  std::vector<Item_State> items;
  std::vector<Button_State> buttons;
};

// After a command or a reader changed the data or the plot.
Menu_Update modification_menus_states();
// The data-dependent items back to their start-up state (the reset).
Menu_Update redefinition_menus_states();

// The group of twelve pattern-moving buttons (positions 10 to 22 of the
// powder toolbar, the separator after them with them): shown when they
// were hidden, hidden when shown; the flag powder_toolbar_enabled follows.
struct Button_Group {
  std::vector<int> positions;  // of the powder toolbar, from 1
  std::vector<int> ids;        // buttons by id, in the toolbar shown
  int state = button_shown;
};
Button_Group modif_powder_toolbar_states();
// One pair of browsing buttons by kind ("hkl" 2013-2014, "prf" 2015-2016,
// "dist" 2018-2019; trailing blanks ignored), shown or hidden by the
// state of its flag; any other kind gives no button.
Button_Group modif_toolbar_states(std::string_view kind);

// The final state of an item after the updates in order (the last one
// naming it), or -1 when none names it.
int final_state(const std::vector<Item_State>& items, int id, std::string_view header = {});

}  // namespace curvane
