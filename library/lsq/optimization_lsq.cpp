// The module storage, the chi-square and box-constraint routines, and the
// matrix steps the two Marquardt cycles share.
#include <cmath>
#include <limits>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"
#include "library/math/math_general.h"

namespace klvr_optimization_lsq {

// Allocates both matrices once at their largest size. Later calls change nothing, so old contents
// remain until clear_sums resets the part in use.
void ensure_lsq_matrices() {
  if (!curvature.allocated()) curvature.resize(max_lsq_params, max_lsq_params, 0.0f);
  if (!scaled_matrix.allocated()) scaled_matrix.resize(max_lsq_params, max_lsq_params, 0.0f);
}

// Weighted sum of squared differences over nfree, which must not be 0. Differences 1 and 2 with
// weights 4 and 1 and nfree = 2 give (4 + 4) / 2 = 4.
float fchisq(int32_t nfree, int32_t nobs, rt::View1<const float> y, rt::View1<const float> w,
             rt::View1<const float> yc) {
  float sum = 0.0f;
  for (int i = 1; i <= nobs; ++i) {
    const float d = y(i) - yc(i);
    sum += d * d * w(i);
  }
  return sum / static_cast<float>(nfree);
}

void box_constraints(rt::View1<float> a, rt::View1<float> sa, bool& fixed, const Lsq_Setup_Type& setup,
                     const Lsq_Params_Type& params) {
  fixed = false;
  const float limit = 0.01f * setup.box_percent;
  // Here i counts all parameters and j only the refined ones, which index a, sa and free_names.
  int j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) continue;
    ++j;
    const float v = params.value[i - 1];
    // Values of magnitude up to 1e-7 have no usable relative change and are left alone. With
    // box_percent = 20, a move from 5 to 6.5 is 0.3 against 0.2 and is reset to 5.
    if (!(std::fabs(v) > 1.0e-7f && std::fabs(a(j) - v) / std::fabs(v) > limit)) continue;
    fixed = true;
    a(j) = v;
    free_names(j) = std::string(free_names(j).trimmed()) + "-*";
    cycle_shifts(i) = 0.0f;
    sa(j) = 0.0f;
    new_values(i) = v;
  }
}

namespace detail {

namespace {

// The row stride stays that of the full matrix, so the leading nf x nf block is handled in place.
rt::View2<float> corner(rt::Array2<float>& m, int32_t nf) { return rt::View2<float>(m.data(), nf, nf, m.rows()); }

}  // namespace

void singular_message(int32_t j) {
  rt::set_error(
      lsq_error, lsq_error_message,
      rt::fmt("(a,i5,a,a)", " => Singular matrix!!, problem with parameter no.:", j, " -> ", free_names(j).view()));
}

void clear_sums(int32_t nf, float* beta) {
  ensure_lsq_matrices();
  for (int j = 1; j <= nf; ++j) {
    beta[j - 1] = 0.0f;
    for (int l = 1; l <= nf; ++l) curvature(l, j) = 0.0f;
  }
}

void add_point(int32_t nf, float r, float w, const float* d, float* beta) {
  for (int j = 1; j <= nf; ++j) {
    beta[j - 1] += r * w * d[j - 1];
    // Only the lower triangle is summed. check_and_mirror must fill the upper one before
    // invert_scaled reads it.
    for (int l = 1; l <= j; ++l) curvature(j, l) += d[j - 1] * d[l - 1] * w;
  }
}

Trial_End marquardt_trials(int32_t nf, int max_trials, float& lambda, const float* beta, float chi1, float& chi2,
                           float* trial, int& t, const std::function<void(float*)>& start,
                           const std::function<bool(const float*, float&)>& evaluate,
                           const std::function<void()>& rejected) {
  t = 0;
  while (true) {
    ++t;
    start(trial);
    // Rebuilds and inverts the matrix for each trial, because the previous inversion overwrote it
    // and lambda has changed.
    if (!invert_scaled(nf, lambda)) return Trial_End::failed;
    if (lambda < 1.0e-20f) {
      chi2 = chi1;
      return Trial_End::no_step;
    }
    // Dividing by the same roots undoes the scaling, so the shifts come out in the units of the
    // parameters.
    for (int j = 1; j <= nf; ++j)
      for (int l = 1; l <= nf; ++l)
        trial[j - 1] += beta[l - 1] * scaled_matrix(j, l) / root_of_product(curvature(j, j), curvature(l, l));
    if (!evaluate(trial, chi2)) return Trial_End::failed;
    if (t == max_trials || lambda > 1.0e20f) return Trial_End::rejected;
    // An equal chi-square is accepted too. Otherwise lambda grows tenfold, say from 0.01 to 0.1,
    // which shortens the next step.
    if (chi1 - chi2 >= 0.0f) return Trial_End::accepted;
    lambda = 10.0f * lambda;
    rejected();
  }
}

bool check_and_mirror(int32_t nf) {
  // These diagonal elements become divisors in the scaling, so a vanishing one is reported first.
  for (int j = 1; j <= nf; ++j)
    if (curvature(j, j) < 1.0e-30f) {
      singular_message(j);
      return false;
    }
  for (int j = 1; j <= nf; ++j)
    for (int l = 1; l < j; ++l) curvature(l, j) = curvature(j, l);
  return true;
}

bool invert_scaled(int32_t nf, float lambda) {
  for (int j = 1; j <= nf; ++j) {
    for (int l = 1; l <= nf; ++l)
      scaled_matrix(j, l) = j == l ? 1.0f + lambda : curvature(j, l) / root_of_product(curvature(j, j), curvature(l, l));
  }
  bool singular = false;
  rt::View2<float> s = corner(scaled_matrix, nf);
  klvr_math_general::invert_matrix(s, s, singular);
  if (!singular) return true;
  // The first diagonal element of the factored matrix below 1e-20 names the
  // parameter; without one, the smallest in magnitude.
  int named = 0;
  float smallest = std::numeric_limits<float>::infinity();
  for (int j = 1; j <= nf; ++j) {
    if (named == 0 && scaled_matrix(j, j) < 1.0e-20f) named = j;
    if (std::fabs(scaled_matrix(j, j)) < smallest) smallest = std::fabs(scaled_matrix(j, j));
  }
  if (named == 0)
    for (int j = 1; j <= nf && named == 0; ++j)
      if (std::fabs(scaled_matrix(j, j)) == smallest) named = j;
  // No element is named when none compares equal, as with all NaN, and the message then uses
  // parameter 1.
  singular_message(named == 0 ? 1 : named);
  return false;
}

}  // namespace detail

}  // namespace klvr_optimization_lsq
