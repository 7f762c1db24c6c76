// The two reflection lists of the plot, written as text files of the
// working directory for the windows that show them: bragg.hkl (the
// reflections in view with their indices, phase and propagation vector)
// and reflections_positions.lst (their positions as 2theta, d, Q,
// sin(theta)/lambda and 1/d, with the intensity).
#pragma once

#include <string>

namespace curvane {

inline constexpr char bragg_hkl_name[] = "bragg.hkl";
inline constexpr char reflections_positions_name[] = "reflections_positions.lst";
inline constexpr char reflections_positions_title[] = "Reflections positions list:";

// Rewrites folder + bragg.hkl; the window's title (its column header)
// comes back. Each line is also logged when the log is on.
std::string liste_hkl(const std::string& folder);

// Rewrites folder + reflections_positions.lst. A refusal (single-crystal,
// Rietan2000 or JANA data) comes back in refusal, the file then holding
// only its header; otherwise the message that says where the list is.
struct positions_list_t {
  std::string refusal, message;
};
positions_list_t display_liste_reflexions(const std::string& folder);

}  // namespace curvane
