/*
 * Builds a new curve from the pattern on screen by smoothing, Fourier filtering or
 * differentiation. Each command copies the ordinates into a work array, so the source pattern
 * stays as it is, and hands the result to store, which fills the column after the last pattern.
 * The two filters first ask for a number and stop unless the dialog sets click_on_ok.
 */
#include "curvane/model/calc/derived_curves.h"

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/pattern_arithmetic.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "library/profile_fit/smoothing_filters.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

// The window of the last filtering.
int fourier_window = 0;

// The view shares the vector's memory, which is how results come back into it; the vector must not
// be resized while a view is in use.
rt::View1<float> view_of(std::vector<float>& v) { return rt::View1<float>(v.data(), static_cast<int>(v.size())); }

// The source with enough points, or a message naming it.
bool enough_points(int c) {
  if (nombre_de_points(c) >= 6) return true;
  message_box(" ! " + data_file(c).title + ": at least 6 points are needed !", message_caption);
  return false;
}

// The points must be in column Npat + 1 before store_supplementary_curve is called; the abscissas
// are those of the source c.
void store(int c, const std::vector<float>& y, int n, const std::string& title, const std::string& comment) {
  const int out = Npat + 1;
  for (int j = 1; j <= n; ++j) {
    X(j, out) = X(j, c);
    Y(j, out) = y[static_cast<std::size_t>(j - 1)];
  }
  store_supplementary_curve(n, title, comment);
}

// The flag is cleared first, so a dialog that is not installed counts as Cancel.
bool ask(std::string_view what, int& value) {
  click_on_ok = false;
  if (calculation_hooks.dialog_box_enter_integer) calculation_hooks.dialog_box_enter_integer(what, value);
  return click_on_ok;
}

}  // namespace

void calcul_smoothing() {
  const int c = num_file_on_screen;
  if (!ask("iterations", nb_iter) || nb_iter == 0) return;
  nb_iter = std::min(nb_iter, 100);
  if (!enough_points(c)) return;
  const int n = nombre_de_points(c);
  std::vector<float> w(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) w[static_cast<std::size_t>(j - 1)] = Y(j, c);
  smoothing_proc(view_of(w), n, nb_iter);
  store(c, w, n, "smoothed_curve", "! " + data_file(c).title + " smoothed_curve with " + rt::fmt("(I2)", nb_iter) +
                                       " iterations:");
  log_line(std::string(10, ' ') + sup_comment);
}

// The length m is the first power of two that holds n + 2 pts: n = 200 and pts = 10 need 220, so m
// = 256. Frequency j is weighted by 1 - (pts j / m)^2, which here reaches zero at j = 26.
bool smooft(rt::View1<float> y, int n, float pts, int nmax) {
  int m = 2;
  const long target = std::lround(static_cast<double>(n) + 2.0 * pts);
  while (m < target) m *= 2;
  if (m > nmax) {
    message_box(" M is too big! ....m = " + rt::fmt("(I6)", m) + "  Maximun: " + rt::fmt("(I6)", nmax),
                message_caption);
    return false;
  }
  const float cnst = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  // The zeros behind the data keep the two ends from smoothing into each other, as the transform
  // is periodic.
  for (int j = n + 1; j <= m; ++j) y(j) = 0.0f;
  const int L = m / 2;
  const float fl = static_cast<float>(L);
  klvr_profile_fit::Real_FFT(y, L, 1);
  y(1) = y(1) / fl;
  float f = 1.0f;
  for (int j = 1; j <= L - 1; ++j) {
    const int k = 2 * j + 1;
    // Once the weight has dropped to zero it stays there, so the higher frequencies are just
    // cleared.
    if (std::fabs(f) > 1.0e-8f) {
      f = (1.0f - cnst * static_cast<float>(j) * static_cast<float>(j)) / fl;
      if (f <= 0.0f) f = 0.0f;
      y(k) *= f;
      y(k + 1) *= f;
    } else {
      y(k) = 0.0f;
      y(k + 1) = 0.0f;
    }
  }
  // y(2) holds the highest frequency, j = m / 2, packed beside the constant term; there the weight
  // is 1 - pts^2 / 4.
  f = (1.0f - 0.25f * pts * pts) / fl;
  if (f <= 0.0f) f = 0.0f;
  y(2) *= f;
  klvr_profile_fit::Real_FFT(y, L, -1);
  return true;
}

void calcul_fourier_filtering() {
  const int c = num_file_on_screen;
  if (!ask("points in window", fourier_window)) return;
  fourier_window = std::min(fourier_window, 1000);
  if (fourier_window <= 0 || !enough_points(c)) return;
  const int n = nombre_de_points(c);
  std::vector<float> w(static_cast<std::size_t>(4 * n), 0.0f);
  for (int j = 1; j <= n; ++j) w[static_cast<std::size_t>(j - 1)] = Y(j, c);
  // The n zeros after the data are filtered as data too. For n = 1000 a window of 20 needs 2040
  // and gets 2048, within 4000; a window of 30 needs 2060, and the resulting 4096 is refused.
  if (!smooft(view_of(w), 2 * n, static_cast<float>(fourier_window), 4 * n)) return;
  // Makes up for the halved values that smooft returns.
  for (int j = 0; j < n; ++j) w[static_cast<std::size_t>(j)] *= 2.0f;
  store(c, w, n, "Fourier_smoothed_curve",
        "! " + data_file(c).title + " smoothed_curve with a window of " + rt::fmt("(I2)", fourier_window) + " points");
  log_line(std::string(10, ' ') + sup_comment);
}

void calcul_derivative() {
  const int c = num_file_on_screen;
  if (!enough_points(c)) return;
  const int n = nombre_de_points(c);
  // y, y2 and dy copy x while it is still zero, so a point that derivee_premiere leaves out is
  // stored as 0.
  std::vector<float> x(static_cast<std::size_t>(n)), y(x), y2(x), dy(x);
  for (int j = 1; j <= n; ++j) {
    x[static_cast<std::size_t>(j - 1)] = X(j, c);
    y[static_cast<std::size_t>(j - 1)] = Y(j, c);
  }
  const rt::View1<const float> xv(x.data(), n), yv(y.data(), n);
  // The second derivatives come first because the slope of the spline is computed from them.
  derivee_seconde(xv, yv, n, view_of(y2));
  derivee_premiere(xv, yv, n, rt::View1<const float>(y2.data(), n), view_of(dy));
  store(c, dy, n, "derivative_curve", "! " + data_file(c).title + " derivative_curve");
  log_line(std::string(10, ' ') + sup_comment);
}

}  // namespace curvane
