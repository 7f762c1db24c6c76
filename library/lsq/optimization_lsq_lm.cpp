// The Levenberg-Marquardt front ends over the least-squares records and
// their listing.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"
#include "library/math/math_general.h"

namespace klvr_optimization_lsq {

namespace {

using klvr_math_general::euclidean_norm;

// Reduced chi-square from the residual norm: a norm of 6 with m = 12 and n = 3 gives 36 / 9 = 4.
// The divisor is held at 1 or more because front_end admits m equal to n. From 1.0e5 upwards, and
// for NaN, the norm itself is returned.
float chi_square(float fnorm, int32_t m, int32_t n) {
  return fnorm < 1.0e5f ? fnorm * fnorm / static_cast<float>(std::max(1, m - n)) : fnorm;
}

// The driver run of a front end: x, fvec, fjac, ipvt in; info, factorised
// out.
using Run = std::function<void(int32_t maxfev, rt::View1<float> x, rt::View1<float> fvec, rt::View2<float> fjac,
                               rt::View1<int32_t> ipvt, int32_t& info, bool& factorised)>;
using First = std::function<void(rt::View1<const float> x, rt::View1<float> fvec, rt::View2<float> fjac)>;

// Shared body of lm_der and lm_dif, which differ only in first, run, the evaluation limit and the
// wording. It packs the free values, evaluates them once for the initial chi2, runs the driver,
// rebuilds the normal matrix for the deviations and writes the results back. setup.n_free is taken
// as given, so the caller must have set it.
void front_end(int32_t m, Lsq_Setup_Type& setup, Lsq_Params_Type& params, float& chi2, std::string& info_text,
               std::optional<rt::View1<float>> residuals, int32_t raised_limit, bool forward_differences,
               const First& first, const Run& run) {
  const int32_t n = setup.n_free;
  setup.is_converged = false;
  // A refused call returns with this huge chi2 and is_converged false, so neither can be mistaken
  // for a result.
  chi2 = 1.0e35f;
  rt::assign(info_text, "");
  if (n < 1 || n > m || setup.tolerance < 0.0f || n > max_lsq_params || params.n_par > max_lsq_params) {
    rt::assign(info_text, rt::fmt("(a,2i5,f10.7)", "Improper input parameters in LM-optimization (n,m,tol):", n, m,
                                  setup.tolerance));
    // Only an excess of parameters raises lsq_error; the other improper inputs are reported
    // through info_text alone.
    if (n > max_lsq_params || params.n_par > max_lsq_params)
      rt::set_error(lsq_error, lsq_error_message,
                    rt::fmt("(a,i5)", " => Too many parameters for least squares: at most ", max_lsq_params));
    return;
  }
  // s begins at zero and is filled only after a successful inversion, so otherwise the deviations
  // come out as 0.
  std::vector<float> x(static_cast<std::size_t>(n)), fvec(static_cast<std::size_t>(m)), s(static_cast<std::size_t>(n));
  rt::Array2<float> fjac(m, n);
  std::vector<int32_t> ipvt(static_cast<std::size_t>(n));
  int j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) continue;
    ++j;
    // n_free may be smaller than the number of nonzero refine codes; the surplus parameters are
    // then left out here and in the write-back below.
    if (j > n) break;
    x[static_cast<std::size_t>(j - 1)] = params.value[i - 1];
    free_names(j) = params.par_name[i - 1].view();
  }
  const rt::View1<float> xv(x.data(), n), fv(fvec.data(), m);
  const rt::View1<int32_t> pv(ipvt.data(), n);
  // This evaluation serves only the initial chi2 quoted in the closing text, and has to precede
  // the run, which changes x and the residuals.
  first(xv, fv, fjac);
  const float chi2_0 = chi_square(euclidean_norm(m, fv), m, n);
  int32_t maxfev = setup.max_cycles;
  // max_cycles serves as a limit on model evaluations here. With n = 4 a value of 19 is replaced
  // by 500 in lm_der or 1000 in lm_dif, while 20 is kept. The raised value is also stored in the
  // caller's setup.
  if (setup.max_cycles < 5 * n) {
    maxfev = raised_limit;
    setup.max_cycles = maxfev;
  }
  int32_t info = 0;
  bool factorised = false;
  run(maxfev, xv, fv, fjac, pv, info, factorised);
  chi2 = chi_square(euclidean_norm(m, fv), m, n);

  ensure_lsq_matrices();
  if (factorised) {
    // J^T J = P R^T R P^T, R the upper triangle of the first n rows.
    for (int a = 1; a <= n; ++a)
      for (int b = 1; b <= n; ++b) {
        // R is zero below its diagonal, so the sum can stop at the smaller of a and b. ipvt leads
        // the pivoted columns back to their free-parameter numbers; without it the deviations
        // would go to the wrong parameters.
        float sum = 0.0f;
        for (int k = 1; k <= std::min(a, b); ++k) sum += fjac(k, a) * fjac(k, b);
        curvature(ipvt[static_cast<std::size_t>(a - 1)], ipvt[static_cast<std::size_t>(b - 1)]) = sum;
      }
    std::vector<float> d(static_cast<std::size_t>(n) + 1);
    // A diagonal that is zero, negative or NaN is replaced by 1, so the scaling never divides by
    // zero or takes the root of a negative number. The extra element of d allows indexing from 1.
    for (int k = 1; k <= n; ++k) d[k] = curvature(k, k) > 0.0f ? curvature(k, k) : 1.0f;
    for (int a = 1; a <= n; ++a)
      for (int b = 1; b <= n; ++b) scaled_matrix(a, b) = curvature(a, b) / std::sqrt(d[a] * d[b]);
    // Scaling brings the diagonal to about 1; the slight excess makes a matrix with nearly
    // dependent parameters a little easier to invert.
    for (int a = 1; a <= n; ++a) scaled_matrix(a, a) = 1.00001f;
    bool singular = false;
    // The view covers only the leading n by n block but keeps the row count of the whole matrix as
    // its stride, so elements are found where scaled_matrix stores them. Input and output are the
    // same block.
    const rt::View2<float> sm(scaled_matrix.data(), n, n, scaled_matrix.rows());
    klvr_math_general::invert_matrix(sm, sm, singular);
    if (singular) {
      for (int a = 1; a <= n; ++a)
        if (scaled_matrix(a, a) <= 0.0f) {
          rt::assign(info_text, rt::fmt("(a,i3)", "Final Singular Matrix!, problem with parameter #", a));
          // info 0 makes end_text return an empty string and is_converged false, so the message
          // naming the parameter survives to the end.
          info = 0;
          break;
        }
      rt::set_error(lsq_error, lsq_error_message,
                    " Singular Matrix at the end of LM_Der for calculating std deviations ...");
    } else {
      // Dividing by d undoes the scaling: an inverse diagonal of 1.44 with d = 36 gives sqrt(0.04)
      // = 0.2. No factor of chi2 enters.
      for (int k = 1; k <= n; ++k)
        s[static_cast<std::size_t>(k - 1)] = std::sqrt(std::fabs(scaled_matrix(k, k) / d[k]));
    }
  }
  j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    // Fixed parameters, and those beyond the first n free ones, keep their value and get a
    // deviation of 0. The selection must match the packing loop above, or values would move to
    // other parameters.
    if (params.refine_code[i - 1] == 0 || j == n) {
      params.sigma[i - 1] = 0.0f;
      continue;
    }
    ++j;
    params.value[i - 1] = x[static_cast<std::size_t>(j - 1)];
    params.sigma[i - 1] = s[static_cast<std::size_t>(j - 1)];
  }
  // These are the codes for which end_text reports convergence; 5, 6 and 7 are stops without it.
  setup.is_converged = (info >= 1 && info <= 4) || info == 8;
  const std::string text = detail::end_text(info, chi2_0, setup.tolerance, maxfev, forward_differences);
  // An empty text means a code without a message, and leaves what info_text already holds.
  if (!text.empty()) rt::assign(info_text, text);
  // The caller's array must hold at least m elements.
  if (residuals && m > 0)
    for (int i = 1; i <= m; ++i) (*residuals)(i) = fv(i);
}

}  // namespace

namespace detail {

// Turns the driver's code into the closing text. Converged codes start with the initial chi2; the
// others name the limit or tolerance that stopped the run, and an unlisted code gives an empty
// string.
std::string end_text(int32_t info, float chi2_0, float tol, int32_t maxfev, bool forward_differences) {
  // Codes 3, 4 and 8 of the forward-difference fit have one blank less.
  const char* lead = forward_differences ? "    " : "     ";
  const std::string initial = rt::fmt("(a,f12.5)", "Initial Chi2:", chi2_0);
  switch (info) {
    case 1:
      return initial + rt::fmt("(a,e12.5)",
                               "     Convergence reached: The relative error in the sum of squares is at most ", tol);
    case 2:
      return initial + rt::fmt("(a,e12.5)",
                               "     Convergence reached: The relative error between x and the solution is at most ",
                               tol);
    case 3:
      return initial + lead +
             rt::fmt("(a,e12.5)",
                     "Convergence reached: The relative error in the sum of squares and the difference between x "
                     "and the solution are both at most ",
                     tol);
    case 4:
    case 8:
      return initial + lead +
             "Convergence reached: Residuals vector is orthogonal to the columns of the Jacobian to machine precision";
    case 5:
      return rt::fmt("(a,i6)", "Convergence NOT reached: Number of calls to model function with iflag=1 has reached ",
                     maxfev);
    case 6:
      return rt::fmt("(a,e12.5,a)", "Convergence NOT reached: Provided tolerance ", tol,
                     " is too small! No further reduction in the sum of squares is possible");
    case 7:
      return rt::fmt("(a,e12.5,a)", "Convergence NOT reached: Provided tolerance ", tol,
                     " is too small! No further improvement in the approximate solution x is possible");
    default: return {};
  }
}

}  // namespace detail

// The callables capture by reference, which holds because front_end runs them before it returns.
// setup.tolerance is passed twice, so one number can be quoted for both the sum of squares and x.
void lm_der(const Residual_Jac_Fn& model, int32_t m, Lsq_Setup_Type& setup, Lsq_Params_Type& params, float& chi2,
            bool flag, std::string& info_text, std::optional<rt::View1<float>> residuals) {
  (void)flag;
  const int32_t n = setup.n_free;
  front_end(
      m, setup, params, chi2, info_text, residuals, 100 * (n + 1), false,
      [&](rt::View1<const float> x, rt::View1<float> fvec, rt::View2<float> fjac) {
        int32_t iflag = 1;
        detail::call_residuals(model, m, n, x, fvec, fjac, iflag);
      },
      [&](int32_t maxfev, rt::View1<float> x, rt::View1<float> fvec, rt::View2<float> fjac, rt::View1<int32_t> ipvt,
          int32_t& info, bool& factorised) {
        int32_t nfev = 0, njev = 0;
        detail::lmder_run(model, m, n, x, fvec, fjac, setup.tolerance, setup.tolerance, 0.0f, maxfev, 1, 100.0f,
                          setup.print_step, info, nfev, njev, ipvt, factorised);
      });
}

// The evaluation limit is twice that of lm_der, since forward differences spend extra model calls
// on the Jacobian. The first callable ignores its matrix argument, as this model returns residuals
// only.
void lm_dif(const Residual_Fn& model, int32_t m, Lsq_Setup_Type& setup, Lsq_Params_Type& params, float& chi2,
            std::string& info_text, std::optional<rt::View1<float>> residuals) {
  const int32_t n = setup.n_free;
  front_end(
      m, setup, params, chi2, info_text, residuals, 200 * (n + 1), true,
      [&](rt::View1<const float> x, rt::View1<float> fvec, rt::View2<float>) {
        int32_t iflag = 1;
        detail::call_residuals(model, m, n, x, fvec, iflag);
      },
      [&](int32_t maxfev, rt::View1<float> x, rt::View1<float> fvec, rt::View2<float> fjac, rt::View1<int32_t> ipvt,
          int32_t& info, bool& factorised) {
        int32_t nfev = 0;
        detail::lmdif_run(model, m, n, x, fvec, setup.tolerance, setup.tolerance, 0.0f, maxfev, 0.0f, 1, 100.0f,
                          setup.print_step, info, nfev, fjac, ipvt, factorised);
      });
}

// Reads scaled_matrix, curvature and free_names as the last fit left them, so it has to be called
// before another fit overwrites them.
void info_lsq_lm(float chi2, int unit, const Lsq_Setup_Type& setup, const Lsq_Params_Type& params) {
  detail::correlation_listing(setup.n_free, setup.corr_threshold, true, unit);
  detail::final_parameter_list(params, unit);
  detail::blank(unit);
  detail::put(unit, "(a,f10.5)", " => Final value of Chi2: ", chi2);
}

}  // namespace klvr_optimization_lsq
