// The main window's two toolbars: the powder toolbar (55 entries, shown
// from start-up) and the single-crystal one (19 entries), built once at
// start-up from their tables, and the routines that put either on the
// main window. A button sends the command of the menu item with its id,
// or an id of its own (2001-2022). The pictures of the program's own
// buttons are bitmap resources of the program; the others are the
// layer's standard images.
#pragma once

#include <vector>

#include "panelo/toolbars.h"

namespace curvane {

inline std::vector<panelo::toolbar_t> powder_toolbar(55), single_crystal_toolbar(19);

void powder_toolbar_definition();
void single_crystal_toolbar_definition();
void set_powder_toolbar();
void set_single_crystal_toolbar();

}  // namespace curvane
