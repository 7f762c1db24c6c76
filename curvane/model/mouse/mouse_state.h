// The mouse modes' part of Curvane's shared state: the lists the picking
// modes build (background points, selected points, the automatic peak
// list), the edit counter of the add and remove modes, the fitted peaks of
// a fit-result file, the reload watch of a refinement profile and the
// results of the last integration. Module state beside curvane_params and
// plot_state (same namespace, same habits: 1-based curve and point
// indices; the lists are plain vectors of their entries in order).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The lists handed to the background calculations and the peak fit.
// background_X, background_Y: curvane_params.h.
inline std::vector<float> select_point_X, select_point_Y;
// The automatic peak search's list (position_pic, intensite_pic,
// background_pic) is the shared state's (curvane_params.h).
inline bool auto_peak_search = false;  // auto_background_search, calcul_crystallinity_rate: curvane_params.h

// Points added or marked in the current run of the add or remove mode
// (points 1 ... compteur of the supplementary curve).
inline int compteur = 0;
// Number of background parameters of the constant-wavelength peak model
// (peak j starts at pv(n_ba + 10 + 4 (j - 1))).
inline int n_ba = 0;

// The fitted peaks of a fit-result file: Profile_parameter (curvane_params.h).

// The last-write time of the refinement profile on screen, as the window
// layer gives it (year, month, day, and so on).
inline std::array<int, 8> write_time{};

// The menu items the picking modes enable and the removal of a whole list
// greys: "&Select files", "&Add peaks/background points", "&Remove
// peaks/background points", "Cancel display of peaks/background points".
inline bool peak_list_items_enabled = false;
// "&Write reflexions text", enabled once points are selected.
inline bool write_reflexions_text_enabled = false;

// The highlighted marks of the last read-out or locked-cursor move: their
// number (0: none), places and phases. They have arrays of their own: the
// shared scratch arrays tmp_X, tmp_Y hold the first pattern's snapshot and
// a profile's d-spacings, which a move over the plot must not overwrite.
inline int tmp_integer = 0;
inline std::vector<float> highlight_X, highlight_Y;
inline std::vector<int> highlight_phase;
// The microstructure curve carries reflection indices; the linear fit of
// its plot is shown.
// hkl_indices: curvane_params.h; plot_linear_fit: plot_state.h.

// Marked for removal: X below this counts as removed.
inline constexpr float removed_mark = -2.0e20f, removed_limit = -1.9e20f;

inline constexpr int rgb_red = 255, rgb_blue = 65536 * 255, rgb_green = 256 * 128;

}  // namespace curvane
