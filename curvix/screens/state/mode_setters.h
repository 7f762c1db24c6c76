// The setters of Curvix's graph and calculation modes: each brings the
// menu, the toolbars, the status bar and the mouse messages into the state
// of its mode; the reset of the profile store with what shows it, and the
// recent-files items of the File menu.
#pragma once

#include "curvix/model/state/modes.h"

namespace crv {

// Shows a toolbar resource at a position 1 to 4; number 0 empties it.
void place_toolbar(int number, int position = 1);
void set_mouse_messages(bool down, bool up, bool moved);
void set_cursor_shape(int shape);
// True while mouse messages of that type (4, 5, 6) are switched on.
bool mouse_message_on(int type);

void set_graphmode_none();
void set_graphmode_single();
void set_graphmode_multi();
void set_graphmode_graph2dcontour();
void set_graphmode_graph3d();
void set_graphmode_graph3dsurf();
void set_calcmode(int n);
// The profile store emptied (empty_profile_store), the View menu's
// target-centre mark off, the status parts 3 and 4 blank, the
// crystallographic calculator and the clipboard dialog closed.
void reset_profiles();
// The screens' part of reset_profiles (hooks.store_emptied).
void clear_store_views();
void update_recent_files_menu();

}  // namespace crv
