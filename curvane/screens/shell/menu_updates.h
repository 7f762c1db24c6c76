// The menu and toolbar state of the model (menu_state.h) put on the menu
// records and toolbar records of the main window and on its live widgets.
#pragma once

#include <string_view>

namespace curvane {

void modification_menus();
void redefinition_menus();
void modif_powder_toolbar();
void modif_toolbar(std::string_view kind);
// The items of the picking lists after a mouse mode validated its list.
void peak_list_menus();
// The redraw with what it shows of the bars: the zoom-navigation buttons
// while a zoom or focus is in force, the previous/next buttons of several
// profiles or of single-crystal scans, and "(hkl) indices font" enabled
// while reflection texts are drawn.
void dessin_and_bars();

}  // namespace curvane
