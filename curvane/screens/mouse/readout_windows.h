// The read-out and list windows of the plot: the reflection and
// fitted-peak read-out windows the clicks and the stepping commands
// append to, the popup of a click's hits, and the (hkl) and positions
// list windows that show their files.
#pragma once

#include <string>

#include "panelo/records.h"

namespace curvane {

inline int hkl_info_window = 0, pkr_info_window = 0, liste_hkl_window = 0, reflexions_list_window = 0;

// A line appended to the reflection (or fitted-peak) read-out window,
// made first when it is missing, then brought to the front.
void affichage_info_reflexions(const std::string& line);
void affichage_info_reflexions_pkr(const std::string& line);

// The default mode's left click at the window pixel p: the lines, the
// highlight, the popup of the hits.
void click_readout_at(panelo::Point p);
// The default mode's move over the marks of a refinement profile: the
// marks under the cursor highlighted (drawn over the plot when draw is
// on; the highlight of the last hit stays while the cursor finds none).
void hover_readout_at(panelo::Point p, bool draw = true);

// The file-information window, made anew on every call.
inline int file_infos_window = 0;
void display_file_infos();

// The previous- and next-reflection commands.
void previous_reflection_command();
void next_reflection_command();
// The (hkl) list and the reflections-list commands; the (hkl) list is
// written again after each redraw while its window is open.
void liste_hkl_command();
void display_liste_reflexions_command();
void refresh_liste_hkl();

}  // namespace curvane
