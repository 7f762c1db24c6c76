/*
 * Converts the abscissae of the shown curves in place, then the excluded regions and the plot
 * window. Conversions that need a wavelength or coefficient check it first and leave regions and
 * window untouched when it is refused. The points must be converted before the limits, because a
 * limit that becomes infinite is replaced by a value searched for among the converted points.
 * Points use the constant of their own curve, while regions and window have to settle for that of
 * one curve.
 */
#include "curvane/model/calc/x_conversions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/shell/curvane_params.h"

namespace curvane {

namespace {

// The constants in double precision, each taken to single at its use.
constexpr double pi = std::numbers::pi;
const float four_pi = static_cast<float>(4.0 * pi), two_pi = static_cast<float>(2.0 * pi),
            one_over_four_pi = static_cast<float>(1.0 / (4.0 * pi)),
            one_over_two_pi = static_cast<float>(1.0 / (2.0 * pi)), pi_over_360 = static_cast<float>(pi / 360.0);

using Formula = std::function<float(float x, int curve)>;

bool shown(int i) { return trace_pattern(i) != 0; }
int last_curve() { return Npat + sup; }
// The curves a wavelength or coefficient is checked on: the first only for
// single-crystal results.
int checked_curves() { return (TSX_Xtal ? 1 : Npat) + sup; }

// Falls back to 1 when no curve is shown, so the result can still serve as an index.
int first_shown() {
  for (int i = 1; i <= last_curve(); ++i)
    if (shown(i)) return i;
  return 1;
}
// With a single pattern its own wavelength is taken and the supplementary curve is not consulted;
// otherwise hidden curves count too.
float lambda_min() {
  if (Npat == 1) return longueur_d_onde(1);
  float m = longueur_d_onde(1);
  for (int i = 2; i <= last_curve(); ++i) m = std::min(m, longueur_d_onde(i));
  return m;
}

// Hidden curves are passed over. For a shown curve without a wavelength the hook is asked, and wl
// carries its answer.
bool wavelength_check(int curves) {
  for (int i = 1; i <= curves; ++i) {
    if (!shown(i)) continue;
    if (longueur_d_onde(i) >= eps) {
      wl = true;
    } else {
      if (calculation_hooks.select_longueurdonde) calculation_hooks.select_longueurdonde(i);
      if (!wl) return false;
    }
  }
  return true;
}
// coef_p1 is one flag for all curves: once it is set, no further curve is asked about. GLB8
// receives the coefficient of the curve just asked for.
bool coefficient_check() {
  for (int i = 1; i <= checked_curves(); ++i) {
    if (!shown(i) || coef_p1) continue;
    if (calculation_hooks.coefficient_passage) calculation_hooks.coefficient_passage(i);
    GLB8 = p1(i);
    if (!coef_p1) return false;
  }
  return true;
}

// The curve number is handed to the formula so that it can look up that curve's own constant.
void convert_curve(int i, const Formula& f) {
  for (int j = 1; j <= nombre_de_points(i); ++j) X(j, i) = f(X(j, i), i);
}
void convert_points(const Formula& f) {
  for (int i = 1; i <= last_curve(); ++i)
    if (shown(i) && nombre_de_points(i) > 0) convert_curve(i, f);
}

// An inverted 0 is unbounded: it takes the largest finite abscissa of the
// displayed curves on its side (the other limit when there is none).
float bounded(float v, float other) {
  if (std::isfinite(v)) return v;
  // A NaN compares false here and is treated like minus infinity.
  const bool high = v > 0;
  // Starting from the opposite extreme lets the first finite abscissa replace it.
  float best = high ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  bool found = false;
  for (int i = 1; i <= last_curve(); ++i) {
    if (!shown(i)) continue;
    for (int j = 1; j <= nombre_de_points(i); ++j) {
      const float x = X(j, i);
      if (!std::isfinite(x)) continue;
      best = high ? std::max(best, x) : std::min(best, x);
      found = true;
    }
  }
  return found ? best : other;
}

// kept suits a rising formula and swapped a falling one, where the image of the low limit is the
// high one. With 2 pi / x, the limits 1 and 2 become 6.28 and 3.14 and are swapped to 3.14 and
// 6.28. ordered also sorts the pair after infinite values have been replaced.
enum class Bounds { kept, swapped, ordered };

void convert_pair(float& low, float& high, const std::function<float(float)>& f, Bounds order) {
  float a = f(low), b = f(high);
  if (order != Bounds::kept) std::swap(a, b);
  // Both replacements are worked out from the untouched pair, since each limit is the other's
  // fallback. A Q window of 0 to 10 turned into d gives 0.628 and infinity after the swap, and the
  // infinity becomes the largest finite d.
  const float fa = bounded(a, b), fb = bounded(b, a);
  a = fa;
  b = fb;
  if (order == Bounds::ordered && a > b) std::swap(a, b);
  low = a;
  high = b;
}
void convert_regions(const std::function<float(float)>& f, Bounds order) {
  for (int k = 1; k <= nombre_de_regions_exclues; ++k) convert_pair(ALOW(k), AHIGH(k), f, order);
}
void convert_window(const std::function<float(float)>& f, Bounds order) {
  convert_pair(zoom_Xmin, zoom_Xmax, f, order);
  // The plot limits follow the converted zoom, so both are in the same variable.
  Xmini = zoom_Xmin;
  Xmaxi = zoom_Xmax;
}

// At 2theta = 60 and lambda = 1.5 this gives 4 pi * 0.5 / 1.5 = 4.19. Negative angles also give 0.
float two_theta_to_q(float tth, float lambda) {
  if (tth <= eps) return 0.0f;
  return four_pi * std::sin(tth * pi_over_360) / lambda;
}
// The cut at 0.1 degrees avoids dividing by a vanishing sine; 60 degrees at lambda = 1.5 gives d =
// 1.5.
float two_theta_to_d(float tth, float lambda) {
  if (std::fabs(tth) <= 0.1f) return 99.0f;
  return lambda / (2.0f * std::sin(tth * pi_over_360));
}
float d_to_two_theta(float d, float lambda) {
  if (std::fabs(d) <= eps) return 180.0f;
  return bragg_get_2theta(lambda / (2.0f * d));
}
float below(float v, float floor_value, float replacement) { return v < floor_value ? replacement : v; }

}  // namespace

float bragg_get_2theta(float x) {
  // The test must come first: at 1 the square root below is zero and beyond it is not real. For x
  // = 0.5 the arctangent of 0.577 is 30 degrees, so the result is 60.
  if (x * x >= 1.0f) return 180.0f;
  const float a = static_cast<float>(std::atan(x / std::sqrt(1.0f - x * x)));
  return 2.0f * a * static_cast<float>(180.0 * (1.0 / pi));
}
void bragg_get_2theta(float x, float& twotheta) { twotheta = bragg_get_2theta(x); }

void passage_2theta_q() {
  if (!wavelength_check(last_curve())) return;
  convert_points([](float x, int i) { return two_theta_to_q(x, longueur_d_onde(i)); });
  // Read after the check, because the hook may only just have supplied the wavelength.
  const float lr = longueur_d_onde(first_shown());
  convert_regions([lr](float x) { return std::max(0.0f, two_theta_to_q(x, lr)); }, Bounds::kept);
  convert_window([lr](float x) { return two_theta_to_q(x, lr); }, Bounds::kept);
}

void passage_q_2theta() {
  if (!wavelength_check(checked_curves())) return;
  convert_points([](float x, int i) { return bragg_get_2theta(longueur_d_onde(i) * x * one_over_four_pi); });
  // The window uses the smallest wavelength because that gives the smallest angle for a given Q
  // and is the last to reach the 180 degree stop: Q = 8 gives about 79 degrees at lambda = 1 but
  // 180 at lambda = 2.
  const float l1 = longueur_d_onde(1), lm = lambda_min();
  convert_regions([l1](float x) { return bragg_get_2theta(l1 * x * one_over_four_pi); }, Bounds::kept);
  convert_window([lm](float x) { return bragg_get_2theta(lm * x * one_over_four_pi); }, Bounds::kept);
}

void passage_2theta_d() {
  if (!wavelength_check(last_curve())) return;
  convert_points([](float x, int i) { return two_theta_to_d(x, longueur_d_onde(i)); });
  const float l1 = longueur_d_onde(1), lf = longueur_d_onde(first_shown());
  // A limit under 0.1, negative ones included, is raised to 0.1, which two_theta_to_d turns into
  // 99.0, the value given to points near 0.
  convert_regions([l1](float x) { return two_theta_to_d(below(x, 0.1f, 0.1f), l1); }, Bounds::swapped);
  convert_window([lf](float x) { return two_theta_to_d(below(x, 0.1f, 0.1f), lf); }, Bounds::ordered);
}

void passage_d_2theta() {
  if (!wavelength_check(last_curve())) return;
  convert_points([](float x, int i) { return d_to_two_theta(x, longueur_d_onde(i)); });
  const float l1 = longueur_d_onde(1), lm = lambda_min();
  convert_regions([l1](float x) { return d_to_two_theta(x, l1); }, Bounds::swapped);
  // A window limit under eps becomes 0, for which d_to_two_theta gives 180 degrees.
  convert_window([lm](float x) { return d_to_two_theta(below(x, eps, 0.0f), lm); }, Bounds::swapped);
}

// One formula serves both ways, since d = 2 pi / Q and Q = 2 pi / d.
void passage_d_q_q_d() {
  convert_points([](float x, int) { return std::fabs(x) <= eps ? 99.0f : two_pi / x; });
  convert_regions([](float x) { return two_pi / x; }, Bounds::swapped);
  // Small or negative limits are set to 0 on purpose: the division then gives infinity, which
  // convert_pair replaces by a finite abscissa.
  convert_window([](float x) { return two_pi / below(x, eps, 0.0f); }, Bounds::ordered);
}

void passage_q_stl() {
  const auto f = [](float x) { return x * one_over_four_pi; };
  convert_points([f](float x, int) { return f(x); });
  convert_regions(f, Bounds::kept);
  convert_window(f, Bounds::kept);
}

void passage_stl_q() {
  const auto f = [](float x) { return four_pi * x; };
  convert_points([f](float x, int) { return f(x); });
  convert_regions(f, Bounds::kept);
  convert_window(f, Bounds::kept);
}

void passage_stl_d_d_stl() {
  // Its own inverse: 0.25 gives 2, and 2 gives 0.25 again.
  const auto f = [](float x) { return 1.0f / (2.0f * x); };
  convert_points([f](float x, int) { return f(x); });
  // Points at 0 went to infinity: they take the largest finite abscissa.
  for (int i = 1; i <= last_curve(); ++i)
    if (shown(i))
      for (int j = 1; j <= nombre_de_points(i); ++j)
        if (!std::isfinite(X(j, i))) X(j, i) = bounded(X(j, i), 0.0f);
  convert_regions(f, Bounds::swapped);
  convert_window(f, Bounds::ordered);
}

void passage_energy_q() {
  if (!coefficient_check()) return;
  // Follows from d = p1 / energy and Q = 2 pi / d, and needs no division by the abscissa.
  convert_points([](float x, int i) { return two_pi * x * (1.0f / p1(i)); });
  const float c = p1(1);
  const auto f = [c](float x) { return two_pi * x * (1.0f / c); };
  convert_regions(f, Bounds::kept);
  convert_window(f, Bounds::kept);
}

void passage_q_energy() {
  if (!coefficient_check()) return;
  convert_points([](float x, int i) { return p1(i) * x * one_over_two_pi; });
  const float c = p1(1);
  const auto f = [c](float x) { return c * x * one_over_two_pi; };
  convert_regions(f, Bounds::kept);
  convert_window(f, Bounds::kept);
}

void passage_energy_d_d_energy() {
  if (!coefficient_check()) return;
  // An abscissa that is zero or negative is left as it is rather than divided by.
  convert_points([](float x, int i) { return x > 0.0f ? p1(i) / x : x; });
  const float c = p1(1);
  convert_regions([c](float x) { return c / x; }, Bounds::swapped);
  convert_window([c](float x) { return c / below(x, eps, 0.0f); }, Bounds::ordered);
}

namespace {
// The time-of-flight members: the coefficient checked curve by curve; a
// stop leaves the curves converted before it as they are.
bool convert_tof_curves(const Formula& f) {
  for (int i = 1; i <= last_curve(); ++i) {
    if (!shown(i)) continue;
    // A coefficient in p1 is not enough by itself: coef_p1 must be set as well, or the loop stops
    // at this curve.
    if (std::fabs(p1(i)) < eps && calculation_hooks.coefficient_passage) calculation_hooks.coefficient_passage(i);
    if (!coef_p1) return false;
    convert_curve(i, f);
  }
  return true;
}
}  // namespace

void passage_d_tof() {
  if (!convert_tof_curves([](float x, int i) { return p1(i) * x; })) return;
  // The regions follow curve 1 and the window the first shown curve, which differ when curve 1 is
  // hidden.
  const float c1 = p1(1), cf = p1(first_shown());
  convert_regions([c1](float x) { return c1 * x; }, Bounds::kept);
  convert_window([cf](float x) { return cf * x; }, Bounds::kept);
}

void passage_tof_d() {
  if (!convert_tof_curves([](float x, int i) { return x * (1.0f / p1(i)); })) return;
  const float r1 = 1.0f / p1(1), rf = 1.0f / p1(first_shown());
  convert_regions([r1](float x) { return x * r1; }, Bounds::kept);
  convert_window([rf](float x) { return x * rf; }, Bounds::kept);
}

}  // namespace curvane
