/*
 * Converts the intensity table Y in place between linear, signed square root, logarithm and
 * Y.Q**2. A change of scale first undoes a different active one, so the new transform starts from
 * linear values, then applies its own. finish then records the scale, sets the legend, recomputes
 * the limits and redraws if asked. The undo step is chosen from the scale_Y flags, so these must
 * match what the table holds. scale_kept_points carries the values that the logarithm and Q**2
 * transforms lose.
 */
#include "curvane/model/plot/scales.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "curvane/model/calc/placement.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"

namespace curvane {

namespace {

// Calls f with the point index first and the curve second, the index order of X and Y. Rows beyond
// a curve's own point count are not visited.
template <class F>
void each_point(F f) {
  for (int i = 1; i <= Npat + sup; ++i)
    for (int j = 1; j <= nombre_de_points(i); ++j) f(j, i);
}

void restore_kept() {
  for (const kept_point_t& k : scale_kept_points)
    if (k.i <= Y.cols() && k.j <= Y.rows()) Y(k.j, k.i) = k.linear;
  scale_kept_points.clear();
}

void undo_sqrt() {
  each_point([](int j, int i) {
    const float y = Y(j, i);
    Y(j, i) = y > 0.0f ? y * y : -(y * y);
  });
}
void undo_log() {
  // A kept point is given back only where the table still holds what the
  // logarithm left (a reload in between has replaced the table).
  each_point([](int j, int i) { Y(j, i) = std::exp(Y(j, i)); });
  // The remembered value goes through the same exponential as the table, 0 becoming 1 in both, so
  // the exact comparison below holds for a cell that was not replaced.
  for (kept_point_t& k : scale_kept_points) k.transformed = std::exp(k.transformed);
  std::erase_if(scale_kept_points, [](const kept_point_t& k) {
    return k.i > Y.cols() || k.j > Y.rows() || Y(k.j, k.i) != k.transformed;
  });
  restore_kept();
}
void undo_q2() {
  // Points with a zero square are not divided, so their cells still hold the value recorded by
  // apply_q2 and can be compared without adjusting it.
  each_point([](int j, int i) {
    const float x2 = X(j, i) * X(j, i);
    if (x2 != 0.0f) Y(j, i) = Y(j, i) / x2;
  });
  std::erase_if(scale_kept_points, [](const kept_point_t& k) {
    return k.i > Y.cols() || k.j > Y.rows() || Y(k.j, k.i) != k.transformed;
  });
  restore_kept();
}

// The sign is carried through the root, 9 giving 3 and -9 giving -3, which lets undo_sqrt recover
// negative intensities.
void apply_sqrt() {
  each_point([](int j, int i) {
    const float y = Y(j, i);
    Y(j, i) = y > 0.0f ? std::sqrt(y) : -std::sqrt(std::fabs(y));
  });
}
void apply_log() {
  scale_kept_points.clear();
  each_point([](int j, int i) {
    const float y = Y(j, i);
    if (y > 1.0e-5f) {
      Y(j, i) = std::log(y);
    } else {
      // A clipped 0 looks the same as the logarithm of 1, so the linear value has to be kept:
      // without it, undoing would turn an intensity of 0 into 1.
      scale_kept_points.push_back({j, i, y, 0.0f});
      Y(j, i) = 0.0f;
    }
  });
}
void apply_q2() {
  scale_kept_points.clear();
  each_point([](int j, int i) {
    const float x2 = X(j, i) * X(j, i);
    const float y = Y(j, i);
    Y(j, i) = x2 * y;
    if (x2 == 0.0f) scale_kept_points.push_back({j, i, y, Y(j, i)});
  });
}

std::string trimmed_legend(std::size_t most) {
  std::string t = legend_intensity;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.size() > most) t.resize(most);
  return t;
}

void finish(bool linear, bool sq, bool lg, bool q2, std::string legend, std::string_view mode) {
  scale_Y = {linear, sq, lg, q2};
  legend_Y.text = std::move(legend);
  if (prof_fit_type.Tessaro) position_y3y4();
  get_ymin_ymax();
  if (mode.substr(0, 4) == "plot") dessin();
}

}  // namespace

void linear_y_scale(std::string_view mode) {
  if (scale_Y.SQRT)
    undo_sqrt();
  else if (scale_Y.LOG)
    undo_log();
  else if (scale_Y.Y_Q2)
    undo_q2();
  finish(true, false, false, false, legend_intensity, mode);
}

void sqrt_y_scale(std::string_view mode) {
  if (scale_Y.LOG)
    undo_log();
  else if (scale_Y.Y_Q2)
    undo_q2();
  apply_sqrt();
  finish(false, true, false, false, "SQRT[" + trimmed_legend(251) + "]", mode);
}

void log_y_scale(std::string_view mode) {
  // Tested before any undo, so a refusal leaves table, flags and legend unchanged. With a Tessaro
  // profile negative values pass, and apply_log clips them and keeps them aside.
  if (Ymini < 0.0f && !prof_fit_type.Tessaro) {
    message_box(log_refused_text, log_refused_caption);
    return;
  }
  if (scale_Y.SQRT)
    undo_sqrt();
  else if (scale_Y.Y_Q2)
    undo_q2();
  apply_log();
  finish(false, false, true, false, "log[" + trimmed_legend(252) + "]", mode);
}

void y_q2_scale(std::string_view mode) {
  if (scale_Y.SQRT)
    undo_sqrt();
  else if (scale_Y.LOG)
    undo_log();
  apply_q2();
  finish(false, false, false, true, "Y(Q).Q**2", mode);
}

// Scans every cell of Y, including rows beyond a curve's point count and curves not shown. An
// empty table leaves the starting values 1e9 and -1e9.
void get_ymin_ymax() {
  calcul_yextrema_range();
  Ymini = 1.0e9f;
  Ymaxi = -1.0e9f;
  for (int i = 1; i <= Y.cols(); ++i)
    for (int j = 1; j <= Y.rows(); ++j) {
      Ymini = std::min(Ymini, Y(j, i));
      Ymaxi = std::max(Ymaxi, Y(j, i));
    }
  user_zoom_ymin = Ymini;
  user_zoom_ymax = Ymaxi;
}

}  // namespace curvane
