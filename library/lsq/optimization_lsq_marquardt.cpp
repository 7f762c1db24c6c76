// The Marquardt fit of a model of the free values (first form).
#include <cmath>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"

namespace klvr_optimization_lsq {

using namespace detail;  // NOLINT

namespace {

// Work vectors of the fit, in free-parameter order.
std::vector<float> fit_a(max_lsq_params), fit_sa(max_lsq_params);

// The view borrows the vector's storage, so the vector must not be resized while the view is in
// use, and n may not exceed max_lsq_params.
rt::View1<float> view_of(std::vector<float>& v, int n) { return rt::View1<float>(v.data(), n); }

}  // namespace

// One Marquardt cycle: sum the normal equations at a, search for a step, then derive the
// deviations. ifail is 0 for an accepted step, 1 when the trials found none, 2 when the
// calculation failed. a changes only on acceptance, and sa is not written on ifail 2.
void curfit_v1(const Point_Model& model, rt::View1<const float> x, rt::View1<const float> y, rt::View1<float> w,
               int32_t n, const Lsq_Setup_Type& setup, rt::View1<float> a, rt::View1<float> sa, float& lambda,
               rt::View1<float> ycalc, float& chi2, int32_t& ifail, int32_t& ntrials) {
  const int32_t nf = setup.n_free;
  ifail = 0;
  ntrials = 0;
  const int max_trials = n > 2000 ? 20 : 40;
  std::vector<float> beta(static_cast<std::size_t>(nf) + 1), deriv(static_cast<std::size_t>(nf) + 1),
      b(static_cast<std::size_t>(nf) + 1);
  clear_sums(nf, beta.data());
  rt::View1<float> dv(deriv.data(), nf);
  rt::View1<const float> av = a;

  const bool evaluated = guarded([&] {
    for (int i = 1; i <= n; ++i) {
      model(i, x(i), ycalc(i), av, dv);
      // The weight is renewed before the point is added, so the sums use it: ycalc = 25 gives w =
      // 0.04. A calculated value of zero keeps the previous weight. The caller's w is overwritten.
      if (setup.weight_scheme == 1 && ycalc(i) != 0.0f) w(i) = 1.0f / ycalc(i);
      add_point(nf, y(i) - ycalc(i), w(i), deriv.data(), beta.data());
    }
  });
  if (!evaluated || !check_and_mirror(nf)) {
    ifail = 2;
    return;
  }
  // chi2 at the starting values, the mark the trials have to beat.
  const float chi1 = fchisq(n - nf, n, y, w, ycalc);

  int t = 0;
  const Trial_End end = marquardt_trials(
      nf, max_trials, lambda, beta.data(), chi1, chi2, b.data(), t,
      [&](float* trial) {
        for (int j = 1; j <= nf; ++j) trial[j - 1] = a(j);
      },
      [&](const float* trial, float& c) {
        const rt::View1<const float> bv(trial, nf);
        if (!guarded([&] {
              // Trials need no derivatives, and the weights stay as set above, so the trial chi2
              // is comparable with chi1. ycalc is overwritten by each trial.
              for (int i = 1; i <= n; ++i) model(i, x(i), ycalc(i), bv, std::nullopt);
            }))
          return false;
        c = fchisq(n - nf, n, y, w, ycalc);
        return true;
      },
      [] {});
  if (end == Trial_End::failed) {
    ifail = 2;
    return;
  }
  // A rejected search still goes on to the deviations and the smaller lambda, unlike a failed one,
  // which has returned already.
  if (end == Trial_End::rejected) ifail = 1;
  ntrials = t;
  for (int j = 1; j <= nf; ++j) sa(j) = std::sqrt(std::fabs(scaled_matrix(j, j) / curvature(j, j)));
  if (end == Trial_End::accepted)
    for (int j = 1; j <= nf; ++j) a(j) = b[j - 1];
  // The next cycle starts with less damping: a lambda of 0.01 is handed on as 0.001.
  lambda = lambda / 10.0f;
}

namespace {

// Values, deviations and shifts of every parameter from the free vector
// (step e of a cycle; the names copied again when asked).
void unpack(Lsq_Params_Type& params, rt::View1<const float> a, rt::View1<const float> sa, bool set_values) {
  int j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    float& v = params.value[i - 1];
    if (params.refine_code[i - 1] == 0) {
      new_values(i) = v;
      params.sigma[i - 1] = 0.0f;
      cycle_shifts(i) = 0.0f;
      continue;
    }
    ++j;
    new_values(i) = a(j);
    params.sigma[i - 1] = sa(j);
    // The shift must be taken before v is overwritten below. With set_values false params.value
    // keeps the old value, which output_cyc still has to print.
    cycle_shifts(i) = a(j) - v;
    if (set_values) {
      free_names(j) = params.par_name[i - 1].view();
      v = a(j);
    }
  }
}

}  // namespace

// Repeats curfit_v1 until chi2 settles, a cycle fails or max_cycles is reached; after convergence
// one more pass fixes the final values and deviations.
void marquardt_fit_v1(const Point_Model& model, rt::View1<const float> x, rt::View1<const float> y, rt::View1<float> w,
                      rt::View1<float> ycalc, int32_t n, Lsq_Setup_Type& setup, Lsq_Params_Type& params, int unit,
                      float& chi2, std::optional<rt::View1<std::string>> lines) {
  float lambda = 0.001f;
  float chi2_old = 1.0e30f;
  chi2 = 0.0f;
  setup.is_converged = false;
  Progress progress(lines);
  // The parameter count is checked first because the work vectors viewed below hold max_lsq_params
  // elements.
  if (!parameters_fit(params, unit, progress)) return;
  const int32_t nf = write_header(n, n > 0 ? x(1) : 0.0f, n > 0 ? x(n) : 0.0f, setup, params, unit);
  if (!observations_fit(n, nf, unit, progress)) return;
  progress.blank_all();

  rt::View1<float> a = view_of(fit_a, nf), sa = view_of(fit_sa, nf);
  rt::View1<const float> wc = w, yc = ycalc;
  for (int ic = 1; ic <= setup.max_cycles; ++ic) {
    int j = 0;
    // The free vector is reloaded every cycle, so the values stored at the end of the previous one
    // are what the fit continues from.
    for (int i = 1; i <= params.n_par; ++i)
      if (params.refine_code[i - 1] != 0) a(++j) = params.value[i - 1];
    int32_t ifail = 0, ntrials = 0;
    curfit_v1(model, x, y, w, n, setup, a, sa, lambda, ycalc, chi2, ifail, ntrials);
    if (ifail != 0) {
      if (failed_cycle_converged(ifail, chi2, chi2_old, progress, unit)) {
        setup.is_converged = true;
      } else {
        progress.after(" => Marquardt convergence not reached (F-lambda increased too much, see output file).");
        failure_block(unit, " => Marquardt convergence not reached (F-lambda increased too much).", nf);
      }
      break;
    }
    const float rel = relative_change(chi2, chi2_old);
    // Leaving here skips the copy into params.value; the accepted values are still in a, and the
    // final pass starts from them.
    if (rel < 0.0001f) {
      setup.is_converged = true;
      converged(progress, unit, false);
      break;
    }
    setup.is_converged = false;
    chi2_old = chi2;
    unpack(params, a, sa, false);
    if (setup.use_box) restore_boxed(a, sa, setup, params, unit);
    progress.line(cycle_line(ic, chi2, lambda, ntrials));
    if (setup.max_cycles <= 50) output_cyc(ic, unit, chi2, params);
    // Copied last, since the cycle table above needs the old values.
    for (int i = 1; i <= params.n_par; ++i) params.value[i - 1] = new_values(i);
  }

  if (setup.is_converged) {
    // With the damping removed the inverted matrix belongs to the plain least-squares problem,
    // which is what the deviations and correlations need.
    lambda = lambda <= 10.0f ? 0.0f : 5.0e-21f;
    int32_t ifail = 0, ntrials = 0;
    curfit_v1(model, x, y, w, n, setup, a, sa, lambda, ycalc, chi2, ifail, ntrials);
    unpack(params, a, sa, true);
  }
  info_lsq_output(chi2, lambda, n, x, y, yc, wc, unit, setup, params);
}

}  // namespace klvr_optimization_lsq
