/*
 * Computes the data limits and turns them into the window, frame and graduations that a redraw
 * uses. prepare_redraw drives the sequence: it sets the drawing order, finds the limits, adds
 * margins for some kinds of plot, lays out the frame and then calls new_graduations. With a zoom
 * or focus on a usable window it refreshes the data limits but leaves that window alone. All
 * results go to shared variables, where a minimum above its maximum means that no point was found
 * or no window set.
 */
#include "curvane/model/plot/limits.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/plot/graduations.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"

namespace curvane {

bool test_zone_exclue(int j, int i) {
  if (i <= fit_plot_curves) return false;
  const float x = X(j, i);
  for (int r = 1; r <= nombre_de_regions_exclues; ++r) {
    // A fitted range belongs to the curves that were fitted.
    if (fit_regions_first > 0 && r >= fit_regions_first && i > fit_regions_curves) continue;
    if (ALOW(r) <= x && x <= AHIGH(r)) return true;
  }
  return false;
}

namespace {
bool single_crystal_F2_plot() { return TSX_Xtal && F2calc_F2obs_plot; }
bool sequential_plot() {
  return file_type.TSXSEQ_SEQ || file_type.TSXSEQ_hkl || file_type.TSXSEQ_dist || file_type.TSXSEQ_mic;
}
// Every curve in turn (the limits do not depend on the drawing order, and
// callers outside the redraw may come after curves were added).
template <class F>
void for_each_curve(F f) {
  for (int i = 1; i <= Npat + sup; ++i) f(i);
}
}  // namespace

void curve_extrema() {
  // The limits start reversed, so any ordinary value replaces them, and a result still reversed at
  // the end shows that no point was counted.
  Xmini = Ymini = 1.0e9f;
  Xmaxi = Ymaxi = -1.0e9f;
  const bool test_regions = nombre_de_regions_exclues > 0 && !plot_in_excluded_regions;
  for_each_curve([&](int i) {
    Xmin(i) = Ymin(i) = 1.0e9f;
    Xmax(i) = Ymax(i) = -1.0e9f;
    // A hidden or empty curve keeps its reversed limits, which cannot alter the overall ones.
    if (!trace_pattern(i) || nombre_de_points(i) <= 0) return;
    for (int j = 1; j <= nombre_de_points(i); ++j) {
      if (test_regions && test_zone_exclue(j, i)) continue;
      Xmin(i) = std::min(Xmin(i), X(j, i));
      Xmax(i) = std::max(Xmax(i), X(j, i));
      Ymin(i) = std::min(Ymin(i), Y(j, i));
      Ymax(i) = std::max(Ymax(i), Y(j, i));
    }
  });
  for_each_curve([&](int i) {
    if (!trace_pattern(i)) return;
    Xmini = std::min(Xmini, Xmin(i));
    Xmaxi = std::max(Xmaxi, Xmax(i));
    Ymini = std::min(Ymini, Ymin(i));
    Ymaxi = std::max(Ymaxi, Ymax(i));
  });
  if (Xmaxi < Xmini) {
    Xmini = -10.0f;
    Xmaxi = 130.0f;
  }
  // No shown point: a Y window the graduations can work with.
  if (Ymaxi < Ymini) {
    Ymini = 0.0f;
    Ymaxi = 1.0f;
  }
}

void calcul_extrema() {
  curve_extrema();
  // A window restored from a plot-state file is kept; only the data limits are then taken from the
  // curves.
  if (!fichier_cvq) {
    zoom_Xmin = Xmini;
    zoom_Xmax = Xmaxi;
    zoom_Ymin = Ymini;
    zoom_Ymax = Ymaxi;
    if (single_crystal_F2_plot()) {
      // Both axes get one common range: X 0 to 80 with Y 5 to 100 shows 0 to 100 on each.
      zoom_Xmin = zoom_Ymin = std::min(Xmini, Ymini);
      zoom_Xmax = zoom_Ymax = std::max(Xmaxi, Ymaxi);
    }
  }
  test_min_max(zoom_Xmin, zoom_Xmax, zoom_Ymin, zoom_Ymax);
  test_min_max(Xmini, Xmaxi, Ymini, Ymaxi);
  // A reversed user window counts as unset and takes the shown one; if only its Y part is
  // reversed, its X part is kept.
  if (user_zoom_xmax < user_zoom_xmin) {
    user_zoom_xmin = zoom_Xmin;
    user_zoom_xmax = zoom_Xmax;
    user_zoom_ymin = zoom_Ymin;
    user_zoom_ymax = zoom_Ymax;
  } else if (user_zoom_ymax < user_zoom_ymin) {
    user_zoom_ymin = zoom_Ymin;
    user_zoom_ymax = zoom_Ymax;
  }
  if (trace_sigma) {
    max_sigY = -1.0e9f;
    for_each_curve([&](int i) {
      if (!trace_pattern(i)) return;
      // With sigma_arrays each curve has its own column; without it they all share column 1.
      const int column = sigma_arrays ? i : 1;
      if (sigY.cols() < column) return;
      for (int j = 1; j <= std::min(nombre_de_points(i), sigY.rows()); ++j)
        max_sigY = std::max(max_sigY, sigY(j, column));
    });
  }
}

void calcul_yextrema_range() {
  // If no point lies inside the X window these reversed values remain, and prepare_redraw then
  // ends a zoom or focus that uses them.
  zoom_Ymin = 1.0e9f;
  zoom_Ymax = -1.0e9f;
  for (int i = 1; i <= Npat + sup; ++i) {
    if (!trace_pattern(i)) continue;
    for (int j = 1; j <= nombre_de_points(i); ++j)
      if (zoom_Xmin < X(j, i) && X(j, i) < zoom_Xmax) {
        zoom_Ymin = std::min(zoom_Ymin, Y(j, i));
        zoom_Ymax = std::max(zoom_Ymax, Y(j, i));
      }
  }
}

bool prepare_redraw() {
  if (plot_in_positive_order) {
    first_file = 1, last_file = Npat + sup, step_file = 1;
  } else {
    first_file = Npat + sup, last_file = 1, step_file = -1;
  }
  // A window with nothing in it (the limits of an empty plot, left by a
  // reset or a refused command) is no zoom: the data's own limits are shown.
  if ((zoom || focus) && !(zoom_Xmin < zoom_Xmax && zoom_Ymin <= zoom_Ymax)) zoom = focus = false;
  if (zoom || focus) {
    // The shown window stays; a curve read meanwhile gets its own limits.
    curve_extrema();
    test_min_max(Xmini, Xmaxi, Ymini, Ymaxi);
  } else {
    calcul_extrema();
    // At this point the order and limits have already been rewritten, while the frame and
    // graduations are still those of the previous redraw.
    if (!Lecture_ok) return false;
    if (file_type.MIC) {
      Xmini = Ymini = zoom_Xmin = zoom_Ymin = user_zoom_xmin = user_zoom_ymin = 0.0f;
    } else if (sequential_plot()) {
      // The second margin is a tenth of the range already widened by the first: 0 to 100 becomes
      // -10 to 111.
      Xmini -= 0.1f * (Xmaxi - Xmini);
      Xmaxi += 0.1f * (Xmaxi - Xmini);
      zoom_Xmin = user_zoom_xmin = Xmini;
      zoom_Xmax = user_zoom_xmax = Xmaxi;
    }
    if (trace_sigma) {
      // Room for the largest sigma comes first, then the margins: Y 0 to 100 with max_sigY 10
      // becomes -10 to 110, and then -22 to 123.2.
      Ymaxi += max_sigY;
      Ymini -= max_sigY;
      Ymini -= 0.1f * (Ymaxi - Ymini);
      Ymaxi += 0.1f * (Ymaxi - Ymini);
      zoom_Ymin = user_zoom_ymin = Ymini;
      zoom_Ymax = user_zoom_ymax = Ymaxi;
    }
  }
  cadre.largeur = single_crystal_F2_plot() ? 0.5f : cadre.largeur_tmp;
  // The frame is centred: a width of 0.7 gives edges at 0.15 and 0.85.
  cadre.gauche = 0.5f - 0.5f * cadre.largeur;
  cadre.droite = 0.5f + 0.5f * cadre.largeur;
  Critere_x = 0.005f * cadre.largeur;
  critere_y = 0.01f * cadre.hauteur;
  // Must follow the window and frame settings above, since it reads both to build the transform.
  new_graduations();
  delta_x = zoom_Xmax - zoom_Xmin;
  delta_y = zoom_Ymax - zoom_Ymin;
  // A negative range means not yet set, so the first window fills it and later redraws leave it.
  if (X_range < 0.0f) X_range = delta_x;
  if (Y_range < 0.0f) Y_range = delta_y;
  return true;
}

}  // namespace curvane
