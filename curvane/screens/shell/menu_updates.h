// The menu and toolbar state of the model (menu_state.h) put on the menu
// records and toolbar records of the main window and on its live widgets.
#pragma once

#include <string_view>

namespace curvane {

void modification_menus();
void redefinition_menus();
void modif_powder_toolbar();
void modif_toolbar(std::string_view kind);

}  // namespace curvane
