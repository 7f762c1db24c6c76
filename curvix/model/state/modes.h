// Curvix's graph and calculation modes: the mode words, the mouse mode and
// the x space of the loaded profiles, the interaction state the root window
// keeps beside them, and the emptying of the profile store. The setters
// that bring the menu, the toolbars, the status bar and the mouse messages
// into the state of each mode are the screens' (screens/state/mode_setters.h).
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

// The step the shift dialog applied last (0 after a reset of the profiles).
inline float last_shift_x = 0.0f;
inline float last_shift_y = 0.0f;

// The profile store and the state that shows it emptied: no profile, no
// calculated pattern, every profile shown, the Quick View and the
// crystallographic calculator closed, no hkl generated. The screens clear
// what shows them through hooks.store_emptied (reset_profiles of the
// screens does both).
void empty_profile_store();
// empty_profile_store, then the screens told.
void reset_profile_store();

}  // namespace crv
