/*
 * Collects background points for the pattern on screen, draws a curve through them and subtracts
 * it from the data. The points come from an automatic search or from the mouse, and
 * auto_background_search records which. The removal step then writes the curve into pattern Npat
 * and the difference into the slot after it, in that order, since the subtraction reads the curve
 * back from Npat. All steps share the global plot state, and the dialogs are reached through
 * optional hooks, where a missing one counts as a cancel.
 */
#include "curvane/model/calc/background_points.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/status_layouts.h"

namespace curvane {

namespace {

// Leaves auto_background_search true, which later tells remove_background_contribution not to
// reload the points from pattern Npat.
void automatic_background() {
  peak_search = false;
  background_search = auto_background_search = true;
  automatic_search();
  if (Npat == 2) dessin();
  if (peak_search_hooks.enable_add_points) peak_search_hooks.enable_add_points();
  log_line("   . automatic background points selection");
}

}  // namespace

// Clears the other mouse modes first. With auto_background_search false, the removal step takes
// its points from pattern Npat.
void background_mouse_mode() {
  select_points = pekra_calcul = integration = false;
  selected_points_number = 0;
  create_Background = true;
  new_status();
  dessin();
  peak_search = false;
  background_search = true;
  auto_background_search = false;
  if (peak_search_hooks.mouse_mode_changed) peak_search_hooks.mouse_mode_changed();
  log_line("   . background points selection");
}

// Returns one background value per abscissa in xs, by spline for kind 2 and by straight segments
// otherwise. bx and by must have equal length and hold at least one point.
std::vector<float> background_values(std::vector<float> bx, std::vector<float> by, const std::vector<float>& xs,
                                     int kind) {
  // The spline needs ascending knots and the linear bounds are the ends:
  // the points are taken in abscissa order (a mouse keeps the click order).
  std::vector<std::size_t> order(bx.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting indices keeps each ordinate with its abscissa; points at equal abscissae stay in click
  // order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bx[a] < bx[b]; });
  const int B = static_cast<int>(bx.size());
  rt::Array1<float> x(B), y(B), y2(B);
  for (int j = 1; j <= B; ++j) {
    x(j) = bx[order[static_cast<std::size_t>(j - 1)]];
    y(j) = by[order[static_cast<std::size_t>(j - 1)]];
  }
  std::vector<float> values;
  values.reserve(xs.size());
  if (kind == 2) derivee_seconde(x, y, B, y2);
  for (const float u : xs) {
    if (kind == 2) {
      values.push_back(splint(x, y, B, y2, u).value_or(y(1)));
      continue;
    }
    // Outside the knots the linear background is flat at the end values. A single point never gets
    // past these two tests, so x(j + 1) below always exists.
    if (u <= x(1)) {
      values.push_back(y(1));
    } else if (u > x(B)) {
      values.push_back(y(B));
    } else {
      // j ends as the last knot below u, so x(j) < u <= x(j + 1) and the divisor is positive even
      // with repeated knots. With knots 10, 20, 30 at 100, 200, 400, u = 25 gives j = 2 and 200 +
      // 200 x 5 / 10 = 300.
      int j = 1;
      for (int k = 1; k < B; ++k)
        if (x(k) < u) j = k;
      values.push_back(y(j) + (y(j + 1) - y(j)) * (u - x(j)) / (x(j + 1) - x(j)));
    }
  }
  return values;
}

void interpolate_background_points(int kind) {
  const int c = num_file_on_screen, n = nombre_de_points(c), B = BG_num;
  std::vector<float> bx, by, xs;
  for (int j = 1; j <= B; ++j) {
    bx.push_back(background_X(j));
    by.push_back(background_Y(j));
  }
  for (int i = 1; i <= n; ++i) xs.push_back(X(i, c));
  const std::vector<float> b = background_values(bx, by, xs, kind);
  log_line(kind == 2 ? "   . background points determination by Spline interpolation"
                     : "   . background points determination by linear interpolation");
  // The background curve replaces the background-points pattern, never
  // the data.
  if (Npat == c) ++Npat;
  for (int i = 1; i <= n; ++i) {
    X(i, Npat) = xs[static_cast<std::size_t>(i - 1)];
    Y(i, Npat) = b[static_cast<std::size_t>(i - 1)];
  }
  nombre_de_points(Npat) = n;
  data_file(Npat).title = kind == 2 ? "background (spline interpol.)" : "background (linear interpol.)";
  data_file(Npat).format = 1;
  pattern(Npat) = {256 * 128, 5, 0.0f, 1, pattern(Npat).pen_width};
  trace_pattern(Npat) = true;
  // The points are used up; background_points_selection returns at once while this count is above
  // zero.
  BG_num = 0;
}

// Subtracts point by point, so pattern Npat must already hold the curve on the same abscissae. The
// result goes to Npat + 1 without raising Npat.
void data_moins_background() {
  const int c = num_file_on_screen, n = nombre_de_points(c), d = Npat + 1;
  sup = 1;
  ++nb_pattern_to_plot;
  for (int i = 1; i <= n; ++i) {
    X(i, d) = X(i, c);
    Y(i, d) = Y(i, c) - Y(i, Npat);
  }
  nombre_de_points(d) = n;
  data_file(d).title = "data - background";
  data_file(d).format = 1;
  pattern(d) = {65536 * 128, 5, 0.0f, 1, pattern(d).pen_width};
  trace_pattern(d) = true;
  sup_comment = "! data - background";
  log_line("   . data - background calculation");
}

void background_points_selection() {
  if (BG_num > 0) return;
  const std::optional<int> kind =
      peak_search_hooks.background_type_box ? peak_search_hooks.background_type_box() : std::nullopt;
  click_on_ok = kind.has_value();
  if (!kind) return;
  if (*kind == 1) {
    peak_search = false;
    const bool ok = peak_search_hooks.background_threshold_box && peak_search_hooks.background_threshold_box();
    if (!ok) {
      background_search = auto_background_search = false;
      return;
    }
    automatic_background();
    return;
  }
  background_mouse_mode();
}

void remove_background_contribution() {
  if (num_file_on_screen < 1 || num_file_on_screen > Npat) return;
  if (BG_num == 0) automatic_background();
  if (BG_num == 0) {
    message_box(" You have to select background points before !", "Curvane message:");
    return;
  }
  // Mouse points are stored as pattern Npat and are copied out before the curve overwrites that
  // slot.
  if (!auto_background_search) {
    background_X = rt::Array1<float>(BG_num);
    background_Y = rt::Array1<float>(BG_num);
    for (int j = 1; j <= BG_num; ++j) {
      background_X(j) = X(j, Npat);
      background_Y(j) = Y(j, Npat);
    }
    zoom_Xmin = Xmini;
    zoom_Xmax = Xmaxi;
    zoom_Ymin = Ymini;
    zoom_Ymax = Ymaxi;
    zoom = create_Background = false;
    general_status_bar();
  }
  const int n = nombre_de_points(num_file_on_screen);
  // Checked before anything is written. With the data in the last pattern, Npat = 1, the curve
  // takes slot 2 and the difference slot 3; otherwise the curve reuses Npat and only one more slot
  // is needed.
  if (Npat + 1 > MaxCourbes || (Npat == num_file_on_screen && Npat + 2 > MaxCourbes) || n > MaxPoints) {
    message_box(" ! No room for the background curves: too many patterns !", "Curvane message:");
    return;
  }
  const std::optional<int> kind =
      peak_search_hooks.interpolation_type_box ? peak_search_hooks.interpolation_type_box() : std::nullopt;
  click_on_ok = kind.has_value();
  if (!kind) return;
  interpolate_background_points(*kind);
  data_moins_background();
  dessin();
}

}  // namespace curvane
