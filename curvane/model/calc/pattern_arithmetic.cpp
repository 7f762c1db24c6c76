/*
 * Combines displayed patterns point by point into column Npat + 1 and scales patterns in place by
 * coefficients. The sum and the average share one accumulation against the first displayed
 * pattern, while the difference pairs the points of the first two displayed ones. A result is
 * published by store_supplementary_curve, which sets sup to 1; a refusal or a cancelled order
 * dialog sets sup to 0. Sigmas are propagated after that publication, because it clears the sigma
 * flag of the result column.
 */
#include "curvane/model/calc/pattern_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

constexpr char not_identical[] = "! X values are not identical !";

bool shown(int i) { return trace_pattern(i) != 0; }

// Pattern i has sigmas of its own in a column of its own.
bool own_sigma(int i) {
  // The order of the tests matters: allocation and bounds are checked before sigma(i) is read.
  return sigma.allocated() && i >= sigma.lbound() && i <= sigma.ubound() && sigma(i) && i <= sigY.cols();
}

std::string cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

void not_identical_failure(std::string_view caption) {
  message_box(not_identical, caption);
  log_line(" => WARNING: X values are not identical !");
  log_line(" ");
  sup = 0;
}

// The point-wise sum of the displayed patterns of the reference's length
// into Y(., Npat + 1), each point taking the patterns whose X there is the
// reference's; the reference, its length, the number of patterns that
// added at least one point and the list of their titles.
struct Sum {
  int reference = 0, n = 0, k = 0;
  std::string titles;
  bool with_sigma = true;    // every pattern summed has its sigmas
  std::vector<double> variance;  // their squares summed, point by point
  std::vector<int> count;        // the patterns added, point by point
};
Sum point_sum() {
  Sum s;
  for (int i = 1; i <= Npat; ++i)
    if (shown(i)) {
      s.reference = i;
      break;
    }
  // With nothing displayed k stays 0, which both callers refuse.
  if (s.reference == 0) return s;
  const int r = s.reference, out = Npat + 1;
  s.n = nombre_de_points(r);
  // The column is a running total, so what an earlier result left there has to be cleared.
  for (int j = 1; j <= s.n; ++j) Y(j, out) = 0.0f;
  s.variance.assign(static_cast<std::size_t>(s.n), 0.0);
  s.count.assign(static_cast<std::size_t>(s.n), 0);
  for (int i = 1; i <= Npat; ++i) {
    if (!shown(i) || nombre_de_points(i) != s.n) continue;
    const bool own = own_sigma(i);
    bool added = false;
    for (int j = 1; j <= s.n; ++j)
      if (std::fabs(X(j, i) - X(j, r)) < 0.005f) {
        Y(j, out) += Y(j, i);
        // Errors add in quadrature: sigmas of 3 and 4 accumulate 25 here and end as 5.
        if (own) s.variance[static_cast<std::size_t>(j - 1)] += static_cast<double>(sigY(j, i)) * sigY(j, i);
        ++s.count[static_cast<std::size_t>(j - 1)];
        added = true;
      }
    // A pattern that matched nowhere is left out before its sigmas are considered, so its lack of
    // them does not cost the result its own.
    if (!added) continue;
    s.with_sigma = s.with_sigma && own;
    ++s.k;
    s.titles += data_file(i).title + " \\ ";
  }
  return s;
}

void take_reference_abscissae(const Sum& s) {
  for (int j = 1; j <= s.n; ++j) X(j, Npat + 1) = X(j, s.reference);
}

// The sigmas of a result, each point's sum of squares times its factor
// squared under its root (no factors: 1), when every pattern it came from
// had sigmas and the arrays hold a column for it.
void propagated_sigmas(const std::vector<double>& variance, const std::vector<float>& factor = {}) {
  // Call this after store_supplementary_curve, which resets sigma(out); in the other order the
  // flag set here would be lost.
  const int out = Npat + 1;
  if (!sigma.allocated() || out > sigma.ubound() || out > sigY.cols()) return;
  // variance and factor count from 0, the columns of sigY from 1.
  for (std::size_t j = 0; j < variance.size(); ++j)
    sigY(static_cast<int>(j) + 1, out) =
        static_cast<float>(std::sqrt(variance[j]) * (j < factor.size() ? factor[j] : 1.0f));
  sigma(out) = true;
}

}  // namespace

void store_supplementary_curve(int n, const std::string& title, const std::string& comment) {
  const int out = Npat + 1;
  sup = 1;
  nombre_de_points(out) = n;
  trace_pattern(out) = true;
  data_file(out).title = title;
  // The column may still hold the sigmas of an earlier result; clearing the flag keeps them from
  // passing for those of this curve.
  if (sigma.allocated() && out <= sigma.ubound()) sigma(out) = false;
  sup_comment = cut(comment, 128);
}

void addition() {
  const Sum s = point_sum();
  // Since the reference counts itself, fewer than two means that no other displayed pattern shared
  // a point with it.
  if (s.k < 2) return not_identical_failure("Curvane message: Summed curve");
  take_reference_abscissae(s);
  store_supplementary_curve(s.n, "summed_curve", "! summed_curve of " + s.titles);
  if (s.with_sigma) propagated_sigmas(s.variance);
}

void moyenne() {
  const Sum s = point_sum();
  if (s.k < 2) return not_identical_failure("Curvane message: Averaged curve");
  take_reference_abscissae(s);
  store_supplementary_curve(s.n, "averaged_curve", "! Average curve: " + s.titles);
  // Each point is the mean of the patterns that added to it there.
  std::vector<float> f(static_cast<std::size_t>(s.n));
  for (int j = 1; j <= s.n; ++j) {
    // Where two of three patterns match, the factor is 1/2, not 1/3; sigmas of 3 and 4 there
    // become 2.5. The lower bound of 1 keeps the divisor from being zero.
    f[static_cast<std::size_t>(j - 1)] = 1.0f / static_cast<float>(std::max(s.count[static_cast<std::size_t>(j - 1)], 1));
    Y(j, Npat + 1) *= f[static_cast<std::size_t>(j - 1)];
  }
  if (s.with_sigma) propagated_sigmas(s.variance, f);
  log_line(std::string(10, ' ') + std::string(rt::trim(sup_comment)));
}

void soustraction(std::string_view mode) {
  int a = 0, b = 0;
  // The first two displayed patterns in index order become a and b; any further ones are ignored.
  for (int i = 1; i <= Npat && b == 0; ++i)
    if (shown(i)) (a == 0 ? a : b) = i;
  if (b == 0) return not_identical_failure("Curvane message: Difference curve");
  const std::string ab = cut(data_file(a).title + " - " + data_file(b).title, 64),
                    ba = cut(data_file(b).title + " - " + data_file(a).title, 64);
  std::string comment;
  if (mode == "CMD") {
    comment = "! difference_curve: " + ab;
  } else {
    const std::optional<int> choice =
        calculation_hooks.difference_order ? calculation_hooks.difference_order(ab, ba) : std::nullopt;
    if (!choice) {
      sup = 0;
      return;
    }
    // Swapping the indices lets the code below compute a - b for either answer. The titles ab and
    // ba were built before the swap, so the comment still has to choose between them.
    if (*choice == 2) std::swap(a, b);
    comment = "! " + (*choice == 2 ? ba : ab);
  }
  const int out = Npat + 1, na = nombre_de_points(a), nb = nombre_de_points(b), m = std::min(na, nb);
  int count = 0;
  const bool with_sigma = own_sigma(a) && own_sigma(b);
  std::vector<double> variance;
  // Call this once for each point stored: propagated_sigmas relies on variance running in step
  // with count. The squares are added although the values are subtracted.
  const auto squares = [&](int j, int k) {
    if (with_sigma) variance.push_back(static_cast<double>(sigY(j, a)) * sigY(j, a) + static_cast<double>(sigY(k, b)) * sigY(k, b));
  };
  for (int j = 1; j <= m; ++j) {
    // Two abscissae match within a quarter of the local step of a: a step of 0.02 allows 0.005.
    // The first point borrows the step that follows it; a pattern of one point gets 0, which the
    // strict comparison never accepts.
    const float s = j == 1 ? (na > 1 ? X(2, a) - X(1, a) : 0.0f) : X(j, a) - X(j - 1, a);
    const float t = std::fabs(0.25f * s);
    if (std::fabs(X(j, a) - X(j, b)) < t) {
      ++count;
      X(count, out) = X(j, a);
      Y(count, out) = Y(j, a) - Y(j, b);
      squares(j, j);
      continue;
    }
    // When the same index does not match, b is searched for a shifted partner; if b starts three
    // points earlier, point 1 of a meets point 4 of b. At most j - 1 points are stored by now, so
    // the search starts no later than index j. A point without a partner is dropped, which can
    // make the result shorter than both patterns.
    for (int k = count + 1; k <= nb; ++k)
      if (std::fabs(X(j, a) - X(k, b)) < t) {
        ++count;
        X(count, out) = X(k, b);
        Y(count, out) = Y(j, a) - Y(k, b);
        squares(j, k);
        break;
      }
  }
  if (count == 0) {
    // The refusal does not set sup_comment, yet the log line at the end prints it, so it is set
    // here.
    sup_comment = cut(comment, 128);
    not_identical_failure("Curvane message: Difference curve");
  } else {
    store_supplementary_curve(count, "difference_curve", comment);
    if (with_sigma) propagated_sigmas(variance);
  }
  log_line(std::string(10, ' ') + std::string(rt::trim(sup_comment)));
}

void enter_coef(int pattern) {
  // Cleared first, so that a cancelled or absent dialog reads as a refusal in multiply_patterns.
  click_on_ok = false;
  const std::string title = rt::fmt("(I3)", pattern) + "- " + std::string(rt::trim(data_file(pattern).title));
  const auto answer = calculation_hooks.coefficients
                          ? calculation_hooks.coefficients(title, transf_variable_text_formate(coef_mult_X(pattern)),
                                                           transf_variable_text_formate(coef_mult_Y(pattern)))
                          : std::nullopt;
  if (!answer) return;
  click_on_ok = true;
  const std::optional<float> x = read_real_field(or_default(answer->first, "1."));
  if (!x) return;
  coef_mult_X(pattern) = *x < eps ? 1.0f : *x;
  const std::optional<float> y = read_real_field(or_default(answer->second, "1."));
  if (!y) return;
  coef_mult_Y(pattern) = *y < eps ? 1.0f : *y;
  // The coefficients hold the latest answer, the totals the product over calls: 2 followed by 3
  // leaves a total of 6.
  total_coef_mult_X(pattern) *= coef_mult_X(pattern);
  total_coef_mult_Y(pattern) *= coef_mult_Y(pattern);
  log_line(std::string(10, ' ') + rt::fmt("(I3,2F8.4)", pattern, coef_mult_X(pattern), coef_mult_Y(pattern)));
}

void multiply_patterns() {
  std::vector<int> patterns;
  std::vector<float> totals_x, totals_y;
  // Two passes: all coefficients are asked for before any data changes, so a cancelled dialog has
  // no points to restore. With sup at 1 the range includes the supplementary curve.
  for (int i = 1; i <= Npat + sup; ++i) {
    if (!shown(i)) continue;
    patterns.push_back(i);
    // The totals are saved before enter_coef multiplies them, for the rollback below.
    totals_x.push_back(total_coef_mult_X(i));
    totals_y.push_back(total_coef_mult_Y(i));
    enter_coef(i);
    if (!click_on_ok) {
      // A later dialog cancelled: nothing is multiplied, so no total moves.
      for (std::size_t k = 0; k < patterns.size(); ++k) {
        total_coef_mult_X(patterns[k]) = totals_x[k];
        total_coef_mult_Y(patterns[k]) = totals_y[k];
      }
      return;
    }
  }
  for (const int i : patterns) {
    const bool with_sigma = sigma_arrays && sigma.allocated() && sigma(i);
    for (int j = 1; j <= nombre_de_points(i); ++j) {
      X(j, i) *= coef_mult_X(i);
      Y(j, i) *= coef_mult_Y(i);
      // A sigma scales by the same factor as its Y, which keeps the relative error unchanged.
      if (with_sigma) sigY(j, i) *= coef_mult_Y(i);
    }
  }
  dessin();
}

void multiplication_x(float factor) {
  for (int i = 1; i <= Npat + sup; ++i)
    if (shown(i))
      for (int j = 1; j <= nombre_de_points(i); ++j) X(j, i) *= factor;
  // The limits of the excluded regions move with the data, so they go on covering the same points.
  for (int k = 1; k <= nombre_de_regions_exclues; ++k) {
    ALOW(k) *= factor;
    AHIGH(k) *= factor;
  }
  // Xmini and Xmaxi are taken from the zoom limits before these are scaled; after them the factor
  // would enter twice. A zoom of 10 to 50 with factor 2 gives 20 to 100 for both pairs.
  Xmini = zoom_Xmin * factor;
  Xmaxi = zoom_Xmax * factor;
  zoom_Xmin *= factor;
  zoom_Xmax *= factor;
}

}  // namespace curvane
