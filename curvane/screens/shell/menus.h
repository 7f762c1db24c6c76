// The main window's menu bar: eleven pull-down menus built once at
// start-up from the table of menus.cpp (menu_definition), the texts of the
// user's edit-file kinds, programs and web links and the help-files check
// mark taken from the settings read before. The records live for the
// whole run: the menu state (menu_state.h) addresses them by command id,
// a sub-menu's header by the name of the array it opens.
#pragma once

#include <string_view>
#include <vector>

#include "panelo/menus.h"

namespace curvane {

// The eleven records of the bar.
inline std::vector<panelo::menu_item_t> menu_bar;

// Fills every record of the tree (301 in 35 arrays) and the sub-menu links.
void menu_definition();
// The record of a command id, nullptr when no item carries it.
panelo::menu_item_t* menu_record(int id);
// The header that opens the array of that name ("file_save_data_as_menu"),
// nullptr when there is none.
panelo::menu_item_t* menu_header(std::string_view array);
// The array of that name (the bar is "menu_bar"), nullptr when none.
std::vector<panelo::menu_item_t>* menu_array(std::string_view name);

}  // namespace curvane
