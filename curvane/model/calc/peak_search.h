// The automatic search of the current pattern inside the displayed X
// range: its background points, then (peak mode) its peaks and shoulders,
// with the K-alpha2 companions removed, the peak list, "peak.aps", the
// peaks pattern and the start values of the constant-wavelength peak fit;
// in background mode the background points alone, "background.xy" and the
// background-points pattern. The range goes through the spline onto a
// grid at half its mean step; the smoothed derivatives of the grid drive
// every decision. Arrays are 1-based; results are left in the shared state
// (the peak list of exports.h, the background points below).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/array.h"

namespace curvane {

// ---------------------------------------------------------------- state

// background_X, background_Y and auto_background_search are the shared
// state's (curvane_params.h).
// The current peak list comes from the automatic search: auto_peak_search
// (mouse_state.h), which the picking modes and the indexing front ends read.
// The K-alpha1 and K-alpha2 wavelengths (in A) of the anodes of the
// doublet choices 2 to 5: Cu, Mo, Co, Fe.
inline constexpr std::array<std::array<float, 2>, 4> doublet_wavelengths{
    {{1.540598f, 1.544390f}, {0.709260f, 0.713540f}, {1.788920f, 1.792850f}, {1.936080f, 1.940020f}}};

// The start values the search leaves for the constant-wavelength peak fit.
struct Fit_Parameter {
  std::string name;
  float value = 0.0f;
  int code = 0;  // 1 refined, 0 fixed
};
struct Peak_Fit_Start {
  bool set = false;  // the search has filled them
  float range_min = 0.0f, range_max = 0.0f;
  std::vector<float> bkg_x, bkg_y;  // the fit's background points
  std::vector<Fit_Parameter> parameters;
  int npeak = 0;
  int job = 2;  // 1 K-alpha1/K-alpha2 doublets, 2 one wavelength
  float lambda1 = 0.0f, lambda2 = 0.0f, ratio = 1.0f;
  bool setup_done = false, restart = false;
};
inline Peak_Fit_Start peak_fit_start;

// The windows and the menu item the search reaches through the screens;
// each does nothing while empty. Tests set recording hooks.
struct Peak_Search_Hooks {
  // The text window of the title ("Automatic peaks search results:",
  // "Background points:"): made anew when fresh, else appended to.
  std::function<void(std::string_view title, const std::vector<std::string>& lines, bool fresh)> text_window;
  // The peaks window closed (a search that found no peak).
  std::function<void()> close_peaks_window;
  // "&Profile fitting" greyed and its powder-toolbar button hidden.
  std::function<void()> disable_profile_fitting;
  // The two choice dialogs of the background commands: the kind (1 or 2)
  // on OK, none on Cancel; the background threshold's dialog (true on OK).
  std::function<std::optional<int>()> background_type_box, interpolation_type_box;
  std::function<bool()> background_threshold_box;
  // "&Add peaks/background points" enabled.
  std::function<void()> enable_add_points;
  // The linear fit's questions: "Fit all points ?" (true for Yes) and the
  // point selection (fit_point set; false on Cancel).
  std::function<bool()> fit_all_points;
  std::function<bool()> fit_points;
  // The linear fit's listing window (made when missing, then brought to
  // the front) and the selected background points' window (when open).
  std::function<void(const std::vector<std::string>& lines)> linear_fit_window, background_points_window;
  // The plot's mouse mode changed (status bar, redraw).
  std::function<void()> mouse_mode_changed;
};
inline Peak_Search_Hooks peak_search_hooks;

inline constexpr char search_procedure_title[] = "Curvane message: Automatic peaks search procedure:";
inline constexpr char search_results_title[] = "Curvane message: Automatic peaks search results:";

// ---------------------------------------------------------------- the search

// The search of the mode set in background_search (peak mode: the caller
// sets peak_search first). Clears peak_search when nothing usable was
// found; the caller redraws.
void automatic_search();

// The grid of a range of m points (x ascending): the 2m - 1 abscissae and
// spline ordinates, the first derivative (2m - 2 values, smoothed nb_iter
// times) and the grid's spline second derivatives; h the grid step.
struct Search_Grid {
  int m = 0, M = 0, n = 0;
  float h = 0.0f;
  rt::Array1<float> x, y, d1, d2;
};
Search_Grid search_grid(rt::View1<const float> x, rt::View1<const float> y, int m);

// The background points of the range (x, y: m points) on nbg intervals
// with the grid's derivative d1 (n values): written to background_X,
// background_Y; the count returned. An interval that holds no point gives
// none.
int recherche_du_bruit_de_fond(rt::View1<const float> x, rt::View1<const float> y, int m,
                               rt::View1<const float> d1, int n, int nbg);
// background_pic of the npic peaks: the spline through the nbg background
// points, -1 at or left of the first one.
void bruit_de_fond_pic(int npic, int nbg);
// Keeps the peaks standing above their background by the peak threshold
// on the five grid ordinates around them; the negative-background lines
// of the dropped ones returned (the peaks window's).
std::vector<std::string> verif_intensite(rt::View1<const float> x, rt::View1<const float> y, int n, int& npic);
// Drops each peak that is the K-alpha2 companion of the one before it in
// the list (doublet choice 2 to 5 in peak_search_jobtyp).
void search_doublets(int& npic);
// The fit background points of the search's nbg background points: the
// two ends up to ten, else the lowest of each full group of five (at most
// 100).
std::vector<int> fit_background_points(int nbg);

// The lines of the two results windows.
std::vector<std::string> peaks_window_lines(int npic);
std::vector<std::string> background_window_lines(int nbg);

}  // namespace curvane
