// The Marquardt fit of a model of the whole parameter record (second form).
// The model sees a working copy of the caller's record, refreshed from it
// at the start of every cycle and after every rejected trial.
#include <cmath>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"

namespace klvr_optimization_lsq {

using namespace detail;  // NOLINT

namespace {

// Model values and derivatives pass through this file-level record, so two fits must not run at
// the same time. curfit_v2 writes trial values here and leaves params.value alone; the driver
// moves accepted values into params once the cycle has succeeded.
Lsq_Params_Type working_copy;
// Free values and deviations of the box constraints.
std::vector<float> box_a(max_lsq_params), box_sa(max_lsq_params);

}  // namespace

// Runs one cycle: sums the normal equations at the current values, then lets marquardt_trials look
// for a step that lowers chi2. ifail returns 0 for success, 1 when the trials end rejected and 2
// when the model or the matrix check fails; with 2, new_values, cycle_shifts and the deviations
// stay as they were.
void curfit_v2(const State_Model& model, Lsq_Points_Type& points, const Lsq_Setup_Type& setup, Lsq_Params_Type& params,
               float& lambda, float& chi2, int32_t& ifail, int32_t& ntrials) {
  const int32_t n = points.n_points;
  const int32_t nf = setup.n_free;
  const int lx = points.x_values.lbound(), ly = points.y_obs.lbound(), lw = points.weight.lbound(),
            lc = points.y_calc.lbound();
  rt::View1<const float> y(&points.y_obs(ly), n);
  rt::View1<const float> w(&points.weight(lw), n);
  rt::View1<const float> yc(&points.y_calc(lc), n);
  auto xi = [&](int i) { return points.x_values(lx + i - 1); };
  auto wi = [&](int i) -> float& { return points.weight(lw + i - 1); };
  auto yci = [&](int i) -> float& { return points.y_calc(lc + i - 1); };

  working_copy = params;
  ifail = 0;
  ntrials = 0;
  const int max_trials = n > 2000 ? 20 : 40;
  // Maps the compact index j of a free parameter to its 1-based number in the record. Refinement
  // codes 1, 0, 1 give {1, 3}, so d[1] takes derivative[2]. setup.n_free must not exceed the
  // length of this list, because the loops below read it up to nf.
  std::vector<int> free_index;
  for (int i = 1; i <= params.n_par; ++i)
    if (params.refine_code[i - 1] != 0) free_index.push_back(i);
  std::vector<float> beta(static_cast<std::size_t>(nf) + 1), a(static_cast<std::size_t>(nf) + 1);
  clear_sums(nf, beta.data());

  std::vector<float> d(static_cast<std::size_t>(nf) + 1);
  const bool evaluated = guarded([&] {
    for (int i = 1; i <= n; ++i) {
      model(i, xi(i), yci(i), working_copy, true);
      // The weights change in this derivative pass but not during the trials, so chi1 and the
      // trial chi2 values are compared under the same weights. A calculated value of zero keeps
      // its earlier weight and avoids the division.
      if (setup.weight_scheme == 1 && yci(i) != 0.0f) wi(i) = 1.0f / yci(i);
      for (int j = 1; j <= nf; ++j) d[j - 1] = working_copy.derivative[free_index[j - 1] - 1];
      add_point(nf, y(i) - yci(i), wi(i), d.data(), beta.data());
    }
  });
  if (!evaluated || !check_and_mirror(nf)) {
    ifail = 2;
    return;
  }
  const float chi1 = fchisq(n - nf, n, y, w, yc);

  // The three callbacks load the start values, evaluate a trial and undo it. The first reads
  // working_copy, so the third has to restore it after a rejection; otherwise the next trial would
  // start from the rejected values.
  const Trial_End end = marquardt_trials(
      nf, max_trials, lambda, beta.data(), chi1, chi2, a.data(), ntrials,
      [&](float* trial) {
        for (int j = 1; j <= nf; ++j) trial[j - 1] = working_copy.value[free_index[j - 1] - 1];
      },
      [&](const float* trial, float& c) {
        for (int j = 1; j <= nf; ++j) working_copy.value[free_index[j - 1] - 1] = trial[j - 1];
        if (!guarded([&] {
              for (int i = 1; i <= n; ++i) model(i, xi(i), yci(i), working_copy, std::nullopt);
            }))
          return false;
        c = fchisq(n - nf, n, y, w, yc);
        return true;
      },
      [&] { working_copy = params; });
  if (end == Trial_End::failed) {
    ifail = 2;
    return;
  }
  if (end == Trial_End::rejected) ifail = 1;
  // The pass without a step gives the deviations at lambda 0.
  const bool deviations = end == Trial_End::accepted || end == Trial_End::no_step;
  // Reached for accepted, rejected and no-step endings alike: the next cycle starts with a tenth
  // of the lambda the trials left, for example 0.0001 after 0.001. A lambda of 0 stays 0.
  lambda = lambda / 10.0f;
  int j = 0;
  for (int i = 1; i <= params.n_par; ++i) {
    if (params.refine_code[i - 1] == 0) {
      params.sigma[i - 1] = 0.0f;
      new_values(i) = working_copy.value[i - 1];
      cycle_shifts(i) = 0.0f;
      continue;
    }
    // j walks the compact array a while i walks the full record; with codes 1, 0, 1, a[1] belongs
    // to parameter 3.
    ++j;
    new_values(i) = a[j - 1];
    // params.value still holds the values from the start of the cycle, which makes this difference
    // the shift.
    cycle_shifts(i) = a[j - 1] - params.value[i - 1];
    // Dividing by the curvature diagonal takes the scaling out of the matrix element: 4 over 100
    // gives a deviation of 0.2. After a rejection the earlier deviations stay in place.
    if (deviations) params.sigma[i - 1] = std::sqrt(std::fabs(scaled_matrix(j, j) / curvature(j, j)));
  }
}

void marquardt_fit_v2(const State_Model& model, Lsq_Points_Type& points, Lsq_Setup_Type& setup, Lsq_Params_Type& params,
                      int unit, float& chi2, std::optional<rt::View1<std::string>> lines) {
  float lambda = 0.001f;
  float chi2_old = 1.0e30f;
  chi2 = 0.0f;
  setup.is_converged = false;
  Progress progress(lines);
  const int32_t n = points.n_points;
  if (!parameters_fit(params, unit, progress)) return;
  const int lx = points.x_values.lbound();
  // With no points there is no first or last x to read, so the header gets zeros and
  // observations_fit judges the count afterwards.
  const int32_t nf = n > 0 ? write_header(n, points.x_values(lx), points.x_values(lx + n - 1), setup, params, unit)
                           : write_header(n, 0.0f, 0.0f, setup, params, unit);
  if (!observations_fit(n, nf, unit, progress)) return;
  progress.blank_all();

  rt::View1<const float> x(&points.x_values(lx), n);
  rt::View1<const float> y(&points.y_obs(points.y_obs.lbound()), n);
  rt::View1<const float> w(&points.weight(points.weight.lbound()), n);
  rt::View1<float> yc(&points.y_calc(points.y_calc.lbound()), n);
  rt::View1<float> a(box_a.data(), nf), sa(box_sa.data(), nf);
  for (int ic = 1; ic <= setup.max_cycles; ++ic) {
    int32_t ifail = 0, ntrials = 0;
    curfit_v2(model, points, setup, params, lambda, chi2, ifail, ntrials);
    if (ifail != 0) {
      if (failed_cycle_converged(ifail, chi2, chi2_old, progress, unit)) {
        setup.is_converged = true;
      } else {
        // y_calc may still hold the profile of a rejected trial. Evaluating at params again makes
        // the reported chi2 and the final output agree with the values that are kept.
        guarded([&] {
          for (int i = 1; i <= n; ++i) model(i, x(i), yc(i), params, std::nullopt);
        });
        chi2 = fchisq(n - nf, n, y, w, yc);
        const std::string last =
            rt::fmt("(a,i5,a)", " => Marquardt convergence not reached! Cycle No.:", ic, "  Last Chi2 =") +
            fixed_field(chi2, 14, 6) + "  Marquardt-Lambda: " + fixed_field(lambda, 14, 6) +
            rt::fmt("(a,i3)", "  Ntrials: ", ntrials);
        progress.after(last);
        failure_block(unit, last, nf);
      }
      break;
    }
    const float rel = relative_change(chi2, chi2_old);
    if (rel < 0.0001f) {
      setup.is_converged = true;
      converged(progress, unit, false);
      // The values accepted in this cycle are those the final pass starts
      // from, as in the first form.
      for (int i = 1; i <= params.n_par; ++i) params.value[i - 1] = new_values(i);
      break;
    }
    setup.is_converged = false;
    // Updated after the convergence test, which needs the chi2 of the cycle before.
    chi2_old = chi2;
    if (setup.use_box) {
      int j = 0;
      for (int i = 1; i <= params.n_par; ++i)
        if (params.refine_code[i - 1] != 0) {
          ++j;
          a(j) = new_values(i);
          sa(j) = params.sigma[i - 1];
        }
      restore_boxed(a, sa, setup, params, unit);
    }
    progress.line(cycle_line(ic, chi2, lambda, ntrials));
    if (setup.max_cycles <= 50) output_cyc(ic, unit, chi2, params);
    // Done after the cycle output, which therefore receives params with the old values beside the
    // new ones in new_values.
    for (int i = 1; i <= params.n_par; ++i) params.value[i - 1] = new_values(i);
  }

  if (setup.is_converged) {
    // Up to 10, lambda becomes 0 and the closing pass serves to compute deviations at the
    // converged values; above that a tiny nonzero lambda is used. Nothing copies new_values into
    // params afterwards, so the pass leaves the fitted values unchanged.
    lambda = lambda <= 10.0f ? 0.0f : 5.0e-21f;
    int32_t ifail = 0, ntrials = 0;
    curfit_v2(model, points, setup, params, lambda, chi2, ifail, ntrials);
    int j = 0;
    for (int i = 1; i <= params.n_par; ++i)
      if (params.refine_code[i - 1] != 0) free_names(++j) = params.par_name[i - 1].view();
  }
  info_lsq_output(chi2, lambda, n, x, y, yc, w, unit, setup, params);
}

}  // namespace klvr_optimization_lsq
