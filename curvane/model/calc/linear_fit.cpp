/*
 * Fits a least-squares line to the selected points of the curve on screen and shows it as the
 * computed curve after the loaded patterns. The command marks the points in the shared mask
 * fit_point, copies the curve into its own arrays, fits without weights, lists the result and then
 * writes the line into column Npat + 1. The fitting routine reads that mask itself, so the mask
 * has to be set before the call. A refused fit leaves the plotted curves as they were.
 */
#include "curvane/model/calc/linear_fit.h"

#include <cmath>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

std::optional<Line_Fit> line_fit(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> sig,
                                 int n, int mwt) {
  // An index beyond the end of fit_point counts as not selected, so a short or empty mask is never
  // read out of range.
  auto used = [](int i) { return i <= fit_point.size() && fit_point(i) != 0; };
  int count = 0;
  bool two_abscissae = false;
  float first = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (!used(i)) continue;
    if (count == 0) first = x(i);
    two_abscissae = two_abscissae || x(i) != first;
    ++count;
  }
  // The unweighted error scale divides by count - 2, hence three points; two different abscissae
  // give St2 a spread to divide by.
  if (count < 3 || !two_abscissae) return std::nullopt;
  const bool weighted = mwt != 0;
  auto w = [&](int i) { return weighted ? 1.0f / (sig(i) * sig(i)) : 1.0f; };
  float S = 0.0f, Sx = 0.0f, Sy = 0.0f;
  for (int i = 1; i <= n; ++i)
    if (used(i)) {
      S += w(i);
      Sx += w(i) * x(i);
      Sy += w(i) * y(i);
    }
  // Measuring x from its weighted mean reduces the slope to sum(t y) / St2. The points (0,1),
  // (1,3), (2,5) give xm = 1, St2 = 2 and a sum of 4, so the slope is 2 and the intercept (9 - 3 *
  // 2) / 3 = 1.
  const float xm = Sx / S;
  float St2 = 0.0f, b = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (!used(i)) continue;
    const float t = weighted ? (x(i) - xm) / sig(i) : x(i) - xm;
    St2 += t * t;
    // t already carries one division by sig, so the second one completes the weight 1 / sig**2.
    b += weighted ? t * y(i) / sig(i) : t * y(i);
  }
  Line_Fit f;
  f.b = b / St2;
  f.a = (Sy - Sx * f.b) / S;
  f.siga = std::sqrt((1.0f + Sx * Sx / (S * St2)) / S);
  f.sigb = std::sqrt(1.0f / St2);
  for (int i = 1; i <= n; ++i) {
    if (!used(i)) continue;
    const float r = weighted ? (y(i) - f.a - f.b * x(i)) / sig(i) : y(i) - f.a - f.b * x(i);
    f.chi2 += r * r;
  }
  // Without sigmas the errors above assume a unit error for each y; the scatter of the residuals
  // over count - 2 degrees of freedom gives them their real scale.
  if (!weighted) {
    const float s = std::sqrt(f.chi2 / static_cast<float>(count - 2));
    f.siga *= s;
    f.sigb *= s;
  }
  return f;
}

std::vector<std::string> affichage_info_linear_fit(float a, float b, float chi2) {
  // In the listing a is the slope and b the intercept.
  std::vector<std::string> lines{" ",
                                 " Microstructural data: linear fit",
                                 " --------------------------------",
                                 " ",
                                 "    Data file: " + std::string(rt::trim(current_file_name)),
                                 " ",
                                 "      y = a.x + b",
                                 " ",
                                 "      a = " + rt::fmt("(F10.5)", b),
                                 "      b = " + rt::fmt("(F10.5)", a),
                                 " ",
                                 "   Chi2 = " + rt::fmt("(F10.6)", chi2),
                                 " "};
  if (ASS_plot) {
    lines.push_back("    Apparent size and apparent strains are calculated from the Halder-Wagner approximation:");
    lines.push_back("    beta_f_star**2 = beta_f_star/app_size + 0.25*(app_strain*d_star)**2");
    lines.push_back(" ");
    // The guards keep the division and the root off values below eps. A slope of 2 lists a size of
    // 500.00 and an intercept of 4 a strain of 4.00.
    lines.push_back(b >= eps ? " ===> Apparent size (A) = 1000./a   : " + rt::fmt("(F8.2)", 1000.0f / b)
                             : " ===> Apparent size is not calculated: no size broadening");
    lines.push_back(a >= eps ? " ===> Apparent strain   = 2.sqrt(b) : " + rt::fmt("(F8.2)", 2.0f * std::sqrt(a)) +
                                   " E-04"
                             : " ===> Apparent strain   = 2.sqrt(b) : not calculated !");
    lines.push_back(" ");
  }
  return lines;
}

void linear_fit() {
  if (Npat < 1 || num_file_on_screen < 1 || num_file_on_screen > Npat) return;
  const int c = num_file_on_screen, N = nombre_de_points(c);
  if (fit_point.size() < N) fit_point = rt::Array1<char>(MaxPoints);
  const bool all = peak_search_hooks.fit_all_points && peak_search_hooks.fit_all_points();
  // Every point is selected before the hook may change the mask, so without a fit_points hook the
  // whole curve is fitted.
  for (int i = 1; i <= N; ++i) fit_point(i) = 1;
  if (!all && peak_search_hooks.fit_points) peak_search_hooks.fit_points();
  rt::Array1<float> xx(N), yy(N), sig_yy(N);
  for (int i = 1; i <= N; ++i) {
    xx(i) = X(i, c);
    yy(i) = Y(i, c);
  }
  // sig_yy just fills the parameter: with mwt 0 line_fit never reads it.
  const std::optional<Line_Fit> f = line_fit(xx, yy, sig_yy, N, 0);
  if (!f) {
    message_box(linear_fit_refusal, "Curvane message: ");
    return;
  }
  // The listing comes before the check for room, so the result is shown even when the curve cannot
  // be stored.
  if (peak_search_hooks.linear_fit_window)
    peak_search_hooks.linear_fit_window(affichage_info_linear_fit(f->a, f->b, f->chi2));
  const int l = Npat + 1;
  if (l > MaxCourbes || N + 1 > MaxPoints) {
    message_box(" ! No room for the fitted line: too many patterns or points !", "Curvane message: ");
    return;
  }
  rt::Array1<float> lx(N + 1), ly(N + 1);
  for (int i = 1; i <= N; ++i) {
    lx(i) = xx(i);
    ly(i) = f->a + f->b * xx(i);
  }
  // An extra point at x = 0 carries the line to its intercept. It may belong before, among or
  // after the data, so the points are copied in the order that sort_r returns.
  lx(N + 1) = 0.0f;
  ly(N + 1) = f->a;
  rt::Array1<int32_t> order(N + 1);
  klvr_math_general::sort_r(lx, N + 1, order);
  for (int i = 1; i <= N + 1; ++i) {
    X(i, l) = lx(order(i));
    Y(i, l) = ly(order(i));
  }
  sup = 1;
  nombre_de_points(l) = N + 1;
  pattern(l) = {255, set_pattern(4).type, 0.0f, 1, pattern(c).pen_width};
  trace_pattern(l) = true;
  data_file(l).title = "linear fit";
  plot_linear_fit = true;
  pattern(c) = MIC_pattern(c);
  // The drawn range has to take in column Npat + 1, which it does because sup is already 1.
  first_file = 1;
  last_file = Npat + sup;
  dessin();
}

}  // namespace curvane
