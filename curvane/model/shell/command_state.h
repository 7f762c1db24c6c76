// The working values the menu commands keep between commands (the
// dispatcher's own, next to the shared state of curvane_params.h): the
// last colour and font chosen, the data file of the profile fits and the
// bank set aside for them.
#pragma once

#include <string>

namespace curvane {

// The colour dialog's last answer (negative when cancelled) and the font
// dialog's (0 when cancelled).
inline int selected_color = -1;
inline int selected_font = 0;
// The data file the profile-fitting commands work on, and the bank of a
// multi-bank time-of-flight file copied aside for them (0: none).
inline std::string fit_file_name;
inline int selected_BANK = 0;

}  // namespace curvane
