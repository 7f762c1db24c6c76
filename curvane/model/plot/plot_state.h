// The plot's part of Curvane's shared state: the drawing order, the shown
// and return windows, the error-bar and plot-kind flags the redraw reads,
// the graduation results and fixed ends, the difference-curve placement
// and the linear values the intensity scales keep for the points they
// cannot invert. Module state beside curvane_params (same namespace, same
// habits: 1-based curve and point indices).
#pragma once

#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// Drawing order (set by each redraw from plot_in_positive_order).
inline int first_file = 1, last_file = 1, step_file = 1;

// The window the zoom commands return to, the shown window's width and
// height, the largest standard deviation of the shown curves.
inline float user_zoom_xmin = 1.0e9f, user_zoom_xmax = -1.0e9f, user_zoom_ymin = 1.0e9f, user_zoom_ymax = -1.0e9f;
inline float max_sigY = -1.0e9f;

// The flags of the redraw beside curvane_params' own.
inline bool trace_sigma = false, multi_prf_in_folder = false;
inline bool plot_equiF2_line = false, plot_zero_difference = false, centroide = false, modif_curseur = false;
inline bool click_on_tic = false, click_on_background_point = false, click_on_point = false;
inline int selected_tics_file = 0;
inline bool create_Background = false, select_points = false, integration = false,
            add_peaks = false, remove_peaks = false;
inline bool modif_font = false;
inline bool XND_hkl_exist = false;
inline int special_pat = 0;
// A linear fit is drawn over a microstructure plot.
inline bool plot_linear_fit = false;

// Pick tolerances of the mouse modes (portion units).
inline float Critere_x = 0.0f, critere_y = 0.0f;

// Graduations: fixed ends, results of the last computation.
inline float first_grad_X = 0.0f, last_grad_X = 0.0f, first_grad_Y = 0.0f, last_grad_Y = 0.0f;
inline float div_x = 1.0f, borne_inf_x = 0.0f, borne_sup_x = 1.0f;
inline float div_y = 1.0f, borne_inf_y = 0.0f, borne_sup_y = 1.0f;
inline float pixel_X_text = 0.0f;

// The difference curve's offset and the number of phases of the profile.
inline float decalage_difference = 0.0f;
inline int NPHASE = 1;
inline int premier_point = 0, dernier_point = 0;

// The Y-axis legend of linear intensities and the sin(theta)/lambda X legend.

// The linear values of the points the active scale cannot give back (Y
// clipped to 0 under the logarithm, Y at Q = 0 under Q**2), with the value
// the transform left there: restored when the scale is undone.
struct kept_point_t {
  int j = 0, i = 0;
  float linear = 0.0f, transformed = 0.0f;
};
inline std::vector<kept_point_t> scale_kept_points;

}  // namespace curvane
