// Curvix's graph and calculation modes: the mode words, the mouse mode and
// the x space of the loaded profiles, with the setters that bring the
// menu, the toolbars, the status bar and the mouse messages into the state
// of each mode; the reset of the profile store and the recent-files items
// of the File menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/ftext.h"

namespace crv {

inline std::string graphmode = rt::ftext(20, "none");
inline int32_t calcmode = 0;
inline int32_t movemode = 0;
inline std::string xspace = rt::ftext(20, "----");
inline std::string xaxistitle = rt::ftext(30);
inline std::string yaxistitle = rt::ftext(30);
inline bool mixedscatvar = false;

// Interaction state the root window keeps beside the modes.
inline bool viewtargetcentre = false;
inline bool quickviewopen = false;
inline bool crystcalcopen = false;
inline int32_t numhklgenrefl = 0;

// The toolbar resource shown at each of the positions 1 to 4 (0: none).
inline std::array<int, 4> toolbar_at{};
// Whether mouse messages of type 4 (button down), 5 (button up) and 6
// (pointer moved) reach the handlers.
inline std::array<bool, 3> mouse_messages{};
// The cursor shape of the main window: 0 arrow, 1 cross-hair, 2 four arrows.
inline int32_t cursor_shape = 0;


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
void reset_profiles();
void update_recent_files_menu();

}  // namespace crv
