/*
 * Chooses the graduations of each axis and derives from them the linear transform between data and
 * portion coordinates. new_graduations reads the zoom window, the frame size and the automatic or
 * fixed settings, and writes steps, bounds, counts and scale factors to shared variables.
 * x_portion, y_portion and axis_graduations only read those results, so new_graduations must run
 * again after a change of window or frame and before they are used.
 */
#include "curvane/model/plot/graduations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"

namespace curvane {

// For 10 to 130 a tenth is 12, its decade unit 10, and 12 is raised to 20: the result is step 20,
// 6 intervals, 10 to 130.
auto_graduations_t graduations_automatiques(float xmin, float xmax) {
  if (!(xmax > xmin)) {
    if (std::fabs(xmin) < 1.0e-4f && std::fabs(xmax) < 1.0e-4f) {
      xmin -= 1.0f;
      xmax += 1.0f;
    } else {
      xmin -= 0.05f * std::fabs(xmin);
      xmax += 0.05f * std::fabs(xmax);
    }
    // Catches ends so far reversed that 5 % does not put them in order: 10 and 5 become 9.5 and
    // 5.25, and then 9.5 and 10.5.
    if (!(xmax > xmin)) xmax = xmin + 1.0f;
  }
  float d = 0.1f * (xmax - xmin);
  // trunc cuts toward zero, so below 1 it would name too high a decade: 0.2 has a logarithm near
  // -0.7, cut to 0 and not to -1. Scaling the range up first keeps the logarithm at 1 or more,
  // where cutting equals rounding down.
  float p = std::trunc(std::log10(d));
  int k = 0;
  // Scaled by powers of ten until a tenth of the range reaches 10 (bounded
  // for ranges no float can scale that far).
  while (p < 1.0f && k < 60) {
    ++k;
    xmin *= 10.0f;
    xmax *= 10.0f;
    d = 0.1f * (xmax - xmin);
    p = std::trunc(std::log10(d));
  }
  const float u = std::pow(10.0f, p);
  const float q = d / u;
  float m = std::trunc(q);
  // A ratio just above a whole number is kept, so that a rounding error does not add a whole unit
  // to the step.
  if (std::fabs(m - q) > eps) m += 1.0f;
  d = m * u;
  const float quotient = xmin / u;
  float first = std::trunc(quotient);
  // Rounds down for negative values too: -15 with unit 10 gives -1.5, cut to -1 and lowered to -2,
  // so the first graduation is -20 and not above xmin.
  if (quotient < 0.0f && first != quotient) first -= 1.0f;
  first *= u;
  int n = 0;
  while (first + static_cast<float>(n) * d < xmax) ++n;
  float last = first + static_cast<float>(n) * d;
  if (k > 0) {
    // Undoes the scaling: 0 to 1.5 is worked as 0 to 150 with k = 2, giving step 20 and last 160,
    // returned as 0.2 and 1.6 with 8 intervals.
    const float s = std::pow(10.0f, static_cast<float>(k));
    d /= s, first /= s, last /= s;
  }
  return {d, n, first, last};
}

namespace {
// Holds references to one axis' shared variables, so one_axis writes its results straight into
// them; the window limits and extent are copies. It is filled by position, so the member order
// must match both lists in new_graduations.
struct axis_ref {
  bool& automatic;
  bool& auto_first;
  bool& auto_last;
  float& fixed_first;
  float& fixed_last;
  grad_t& grad;
  float zmin, zmax;
  float &div, &inf, &sup, &first, &last, &coef;
  float extent;
};

void one_axis(axis_ref a) {
  const bool both_auto = a.auto_first && a.auto_last;
  if (!a.automatic || !both_auto) {
    const float lo = a.auto_first ? a.zmin : a.fixed_first;
    const float hi = a.auto_last ? a.zmax : a.fixed_last;
    if (!a.automatic) {
      // A count of 0 or less becomes 5, which also keeps the division below valid: 0 to 100 then
      // has step 20.
      const int n = a.grad.nb > 0 ? std::min(a.grad.nb, max_graduation_intervals) : 5;
      a.grad.nb = n;
      a.div = (hi - lo) / static_cast<float>(n);
    } else {
      // A fixed end in automatic mode: the fixed ends with the automatic step.
      const auto_graduations_t g = graduations_automatiques(a.zmin, a.zmax);
      a.div = g.step;
      // Counts the steps needed to reach hi, at least 1 and at most 1000: from 0 to 130 with step
      // 20 it finds 7. The eps margin avoids an extra step when rounding leaves the sum just short
      // of hi.
      int n = 1;
      while (lo + static_cast<float>(n) * g.step < hi - eps * std::fabs(hi) && n < 1000) ++n;
      a.grad.nb = n;
    }
    a.inf = lo;
    a.sup = hi;
  } else {
    const auto_graduations_t g = graduations_automatiques(a.zmin, a.zmax);
    a.div = g.step;
    a.grad.nb = g.intervals;
    a.inf = g.first;
    a.sup = g.last;
  }
  // Only the fully automatic case takes the transform off the zoom window, onto the rounded
  // graduations. Otherwise inf and sup equal zmin and zmax at an automatic end, and a fixed end
  // uses zmin or zmax directly.
  a.first = a.auto_first ? a.inf : a.zmin;
  a.last = a.auto_last ? a.sup : a.zmax;
  a.coef = a.extent / (a.last - a.first);
}
}  // namespace

void new_graduations() {
  X_tics_number = std::clamp(X_tics_number, 0, max_graduation_intervals);
  Y_tics_number = std::clamp(Y_tics_number, 0, max_graduation_intervals);
  one_axis({grad_auto_X, auto_first_grad_X, auto_last_grad_X, first_grad_X, last_grad_X, grad_X, zoom_Xmin,
            zoom_Xmax, div_x, borne_inf_x, borne_sup_x, first_X, last_X, coef_gr_X, cadre.largeur});
  one_axis({grad_auto_Y, auto_first_grad_Y, auto_last_grad_Y, first_grad_Y, last_grad_Y, grad_Y, zoom_Ymin,
            zoom_Ymax, div_y, borne_inf_y, borne_sup_y, first_y, last_y, coef_gr_Y, cadre.hauteur});
}

float x_portion(float x) { return (x - first_X) * coef_gr_X + cadre.gauche; }
// Portion Y grows downward, so first_y falls on the bottom edge and larger values are subtracted
// from it.
float y_portion(float y) { return cadre.bas - (y - first_y) * coef_gr_Y; }

std::string graduation_label(float value, int decimals) {
  char buffer[64];
  // Whole values by their truncation printed as a real: a label of 1e20
  // has no long to be held in (and -0.5 is "0", not "-0").
  if (decimals == 0)
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::trunc(value)) + 0.0);
  else
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

std::vector<graduation_t> axis_graduations(int axis) {
  const bool x = axis == 1;
  const int n = x ? grad_X.nb : grad_Y.nb;
  const float inf = x ? borne_inf_x : borne_inf_y, div = x ? div_x : div_y;
  const bool both_auto = x ? (grad_auto_X && auto_first_grad_X && auto_last_grad_X)
                           : (grad_auto_Y && auto_first_grad_Y && auto_last_grad_Y);
  const float extent = x ? cadre.largeur : cadre.hauteur;
  const float zmin = x ? zoom_Xmin : zoom_Ymin, delta = x ? zoom_Xmax - zoom_Xmin : zoom_Ymax - zoom_Ymin;
  std::vector<graduation_t> g(static_cast<std::size_t>(std::max(n, 0) + 1));
  int decimals = 0;
  for (int i = 0; i <= n; ++i) {
    graduation_t& t = g[static_cast<std::size_t>(i)];
    t.value = inf + static_cast<float>(i) * div;
    // With both ends automatic the frame spans exactly n steps, so the ticks divide it evenly.
    // Otherwise the offset is measured from the zoom window, as in the transform: value 20 in 0 to
    // 100 on an extent of 0.7 gives 0.14.
    t.offset = both_auto ? static_cast<float>(i) * extent / static_cast<float>(n) : (t.value - zmin) / delta * extent;
    decimals = std::max(decimals, determ_format(t.value, 4));
  }
  // A second pass, because the shared number of decimals is known only once every value has been
  // examined.
  for (graduation_t& t : g) t.label = graduation_label(t.value, decimals);
  return g;
}

}  // namespace curvane
