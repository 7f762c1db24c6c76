// Pieces the two Marquardt fits share: the progress-line sink, the limits
// tested before a fit, the messages and blocks written to the listing, and
// the guarded call of a model.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

namespace klvr_optimization_lsq::detail {

inline constexpr int screen_unit = 6;

template <class... Ts>
void put(int unit, std::string_view format, const Ts&... xs) {
  rt::write_formatted(unit, format, rt::OutList(xs...));
}
inline void blank(int unit) { rt::write_record(unit, ""); }

// The progress lines of one fit: into the caller's array while it has room,
// else to the screen.
class Progress {
 public:
  explicit Progress(std::optional<rt::View1<std::string>> lines) : lines_(lines) {}
  bool has_lines() const { return lines_.has_value(); }
  void blank_all() {
    if (!lines_) return;
    for (int i = 1; i <= lines_->n; ++i) rt::assign((*lines_)(i), "");
  }
  // The next line (the counter moves on).
  void next(std::string_view text) {
    ++k_;
    at(k_, text);
  }
  // The line after the last one, the counter kept.
  void after(std::string_view text) { at(k_ + 1, text); }
  // To the lines when given, else to the screen.
  void line(std::string_view text) {
    if (lines_) next(text);
    else
      screen(text);
  }
  static void screen(std::string_view text) { rt::write_record(screen_unit, rt::trim(text)); }

 private:
  void at(int k, std::string_view text) {
    if (lines_ && k <= lines_->n) rt::assign((*lines_)(k), text);
    else
      screen(text);
  }
  std::optional<rt::View1<std::string>> lines_;
  int k_ = 0;
};

// Header, free-parameter count and names, the x range (steps 1 and 2 of the
// fits); returns the number of free parameters.
int32_t write_header(int n, float x1, float xn, Lsq_Setup_Type& setup, const Lsq_Params_Type& params, int unit);

// The limits of the module; false (lsq_error set, the message written)
// when a fit cannot start: the parameter count, tested before anything is
// written, and the observation count, tested after the header.
bool parameters_fit(const Lsq_Params_Type& params, int unit, Progress& progress);
bool observations_fit(int32_t n, int32_t nfree, int unit, Progress& progress);

// The box-constraint step of a cycle with its message on the unit.
void restore_boxed(rt::View1<float> a, rt::View1<float> sa, const Lsq_Setup_Type& setup, const Lsq_Params_Type& params,
                   int unit);

// The cycle's progress line.
std::string cycle_line(int32_t ic, float chi2, float lambda, int32_t ntrials);

// The IFAIL line of a failed cycle.
std::string ifail_line(int32_t ifail);

// The two convergence messages (on the progress and, between blank lines,
// on the unit).
void converged(Progress& progress, int unit, bool no_trial);

// sqrt(a b) of two diagonal elements of the curvature matrix; when the
// product leaves single precision (elements near 1e-30 or 1e30, which the
// singular test lets through), the product of the roots.
inline float root_of_product(float a, float b) {
  const float p = a * b;
  return std::isnormal(p) ? std::sqrt(p) : std::sqrt(a) * std::sqrt(b);
}

// The change of chi2 in per cent of the new value, 100 |chi2 - chi2_old| /
// chi2; a chi2 of 0 (the model meets every point) is no change after a
// chi2 of 0 and an infinite one after any other.
inline float relative_change(float chi2, float chi2_old) {
  if (chi2 == 0.0f) return chi2_old == 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
  return 100.0f * std::fabs(chi2 - chi2_old) / chi2;
}

// A value in Fw.d; one the field cannot hold in ESw.d (fewer decimals
// where the width asks), one that is no number as "undefined" (or
// "undef." in a field of 8 or less), right-justified.
std::string fixed_field(double v, int w, int d);
std::string fixed_field(float v, int w, int d);

// A cycle that ended with ifail: its IFAIL line (to the lines, or to the
// screen unless ifail is 1); true (converged, the message written) when no
// trial was acceptable and chi2 changed by at most 0.001 %.
bool failed_cycle_converged(int32_t ifail, float chi2, float chi2_old, Progress& progress, int unit);

// The failure block: opening text, advice and the diagonal of the
// curvature matrix.
void failure_block(int unit, std::string_view opening, int32_t nfree);

// The singular-matrix text for free parameter j.
void singular_message(int32_t j);

// Runs a model call; false (lsq_error and its message set) when it threw.
template <class F>
bool guarded(F&& call) {
  try {
    call();
    return true;
  } catch (const rt::ProgramStopped&) {
    throw;
  } catch (const std::exception& e) {
    rt::set_error(lsq_error, lsq_error_message, std::string(" => The model function failed: ") + e.what());
  } catch (...) {
    rt::set_error(lsq_error, lsq_error_message, " => The model function failed");
  }
  return false;
}

// Calls of the residual models: one that throws stops the fit as iflag -1
// (the text in lsq_error_message).
inline void call_residuals(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<const float> x,
                           rt::View1<float> fvec, int32_t& iflag) {
  if (!guarded([&] { fcn(m, n, x, fvec, iflag); })) iflag = -1;
}
inline void call_residuals(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<const float> x,
                           rt::View1<float> fvec, rt::View2<float> fjac, int32_t& iflag) {
  if (!guarded([&] { fcn(m, n, x, fvec, fjac, iflag); })) iflag = -1;
}

// The drivers, telling also whether a Jacobian was factorised.
void lmder_run(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
               rt::View2<float> fjac, float ftol, float xtol, float gtol, int32_t maxfev, int32_t mode, float factor,
               int32_t nprint, int32_t& info, int32_t& nfev, int32_t& njev, rt::View1<int32_t> ipvt, bool& factorised);
void lmdif_run(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float ftol,
               float xtol, float gtol, int32_t maxfev, float epsfcn, int32_t mode, float factor, int32_t nprint,
               int32_t& info, int32_t& nfev, rt::View2<float> fjac, rt::View1<int32_t> ipvt, bool& factorised);

// The text of a Levenberg-Marquardt termination code; empty where the
// front end leaves its text as it is.
std::string end_text(int32_t info, float chi2_0, float tol, int32_t maxfev, bool forward_differences);

// The correlation part of the final listings: scaled_matrix(1..nf) made
// covariances, then correlations in per cent (the diagonal set to 100 when
// asked, else left at the variances); the pairs above the threshold and
// their count.
void correlation_listing(int32_t nf, int32_t threshold, bool diagonal_to_100, int unit);
// The final list of the free parameters with its heading.
void final_parameter_list(const Lsq_Params_Type& params, int unit);

// The normalised matrix with 1 + lambda on its diagonal, inverted in place;
// false (message set) when the inversion reports a singular matrix.
bool invert_scaled(int32_t nf, float lambda);

// Zeroes beta and the used corner of the curvature matrix.
void clear_sums(int32_t nf, float* beta);

// Adds one observation (residual r, weight w, derivatives d(1..nf)) to
// beta and the lower triangle of the curvature matrix.
void add_point(int32_t nf, float r, float w, const float* d, float* beta);

// How the trials of a cycle ended.
enum class Trial_End { accepted, no_step, rejected, failed };

// The trials of one cycle after the derivative pass: the normalised matrix
// with 1 + lambda, inverted; below lambda 1e-20 no step (chi2 = chi1);
// else the trial values trial(1..nf) = start + the step, evaluated to a
// chi2, accepted when it is not above chi1, rejected at the trial limit or
// beyond lambda 1e20, otherwise lambda times 10 and the next trial. start
// fills trial with the values a trial starts from; evaluate returns false
// when the model failed; rejected runs before the next trial. t: the
// number of the last trial.
Trial_End marquardt_trials(int32_t nf, int max_trials, float& lambda, const float* beta, float chi1, float& chi2,
                           float* trial, int& t, const std::function<void(float*)>& start,
                           const std::function<bool(const float*, float&)>& evaluate,
                           const std::function<void()>& rejected);

// Mirrors the lower triangle; false (message set) when a diagonal element
// is below 1e-30.
bool check_and_mirror(int32_t nf);

}  // namespace klvr_optimization_lsq::detail
