// Least squares: the records through which a caller hands a fit over and
// gets its result back, the module state that lives between calls, and the
// Marquardt fits with their listings.
//
// - optimization_lsq.cpp: the module state, its storage, fchisq and
//   box_constraints.
// - optimization_lsq_marquardt.cpp: marquardt_fit_v1 and its cycle
//   curfit_v1 (a model of the free values, Point_Model).
// - optimization_lsq_marquardt_v2.cpp: marquardt_fit_v2 and curfit_v2 (a
//   model of the whole parameter record, State_Model).
// - optimization_lsq_listings.cpp: output_cyc, info_lsq_output and the
//   fixed-layout lines the two fits share.
// - optimization_lsq_kernels.cpp: the Levenberg-Marquardt kernels qrfac,
//   qrsolv, lmpar and fdjac2.
// - optimization_lsq_drivers.cpp: the Levenberg-Marquardt drivers lmder,
//   lmdif, lmder1 and lmdif1.
// - optimization_lsq_lm.cpp: the front ends lm_der and lm_dif over the
//   records, and their listing info_lsq_lm.
//
// Every real is single precision. A fit runs on one thread; the module is
// not re-entrant. The two matrices `curvature` and `scaled_matrix` are
// 1500 x 1500, allocated at the first fit and used in their n_free x n_free
// corner only (zeroed there at each cycle).
//
// Limits the fits enforce before anything is evaluated: n_par above 1500 or
// more than 1500 free parameters, and n not above the number of free
// parameters (the divisor n - n_free), set lsq_error with a message, are
// written to the unit and the screen (or the caller's lines) and end the
// fit with the records untouched. A model function that throws ends the fit
// in the same way as a singular matrix (ifail 2), its text in
// lsq_error_message; a program stop passes through.
//
// Progress lines go into the caller's lines array while it has room, and to
// the standard output (unit 6) when no array is given or it is full.
//
// The Levenberg-Marquardt routines follow the published MINPACK-1 routines
// of the same names in single precision, with internal work arrays. A
// forward-difference Jacobian puts back each element of x it moved, also
// when the model stops the fit during the differences. A model function
// of theirs that throws stops the fit as iflag -1 would, its text in
// lsq_error_message. A model stopped before the first Jacobian was
// factorised leaves standard deviations 0 in the front ends.
//
// The agreement factors of info_lsq_output divide by the weighted sum of
// squares of the observations, sum w y^2 (for counting statistics, w = 1/y,
// that is the sum of the counts).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_optimization_lsq {

inline constexpr int32_t max_lsq_params = 1500;

// Conditions and controls of a fit.
struct Lsq_Setup_Type {
  bool use_box = false;
  bool is_converged = false;
  int32_t corr_threshold = 50;
  int32_t spare_count_1 = 0;
  int32_t spare_count_2 = 0;
  int32_t max_cycles = 0;
  int32_t n_free = 0;
  int32_t weight_scheme = 0;
  int32_t print_step = 0;
  float tolerance = 0.0f;
  float box_percent = 0.0f;
};

// The parameter vector. Element k of the model is [k - 1].
struct Lsq_Params_Type {
  int32_t n_par = 0;
  std::array<float, max_lsq_params> value{};
  std::array<float, max_lsq_params> sigma{};
  std::array<float, max_lsq_params> derivative{};
  std::array<int32_t, max_lsq_params> refine_code{};
  std::array<rt::FixedText<40>, max_lsq_params> par_name{};
};

// The observations of the second form; the arrays hold at least n_points
// elements from any lower bound.
struct Lsq_Points_Type {
  int32_t n_points = 0;
  int32_t spare_flag = 0;
  rt::Array1<float> x_values;
  rt::Array1<float> y_obs;
  rt::Array1<float> weight;
  rt::Array1<float> y_calc;
};

// Model of the first form: ycalc at observation i (abscissa x) for the free
// values; the derivatives with respect to each free value when asked.
using Point_Model = std::function<void(int32_t i, float x, float& ycalc, rt::View1<const float> values,
                                       std::optional<rt::View1<float>> derivatives)>;
// Model of the second form: ycalc for params.value; with want_derivatives
// present (true) also params.derivative(k) for every free k.
using State_Model = std::function<void(int32_t i, float x, float& ycalc, Lsq_Params_Type& params,
                                       std::optional<bool> want_derivatives)>;
// Residual models of the Levenberg-Marquardt drivers.
using Residual_Fn =
    std::function<void(int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> fvec, int32_t& iflag)>;
using Residual_Jac_Fn = std::function<void(int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> fvec,
                                           rt::View2<float> fjac, int32_t& iflag)>;

// Module state.
inline bool lsq_error = false;
inline std::string lsq_error_message = rt::blank_error_message();
inline rt::Array1<rt::FixedText<25>> free_names(max_lsq_params);
inline rt::Array1<float> new_values(max_lsq_params);
inline rt::Array1<float> cycle_shifts(max_lsq_params);
inline rt::Array2<float> curvature;      // allocated by the first fit
inline rt::Array2<float> scaled_matrix;  // allocated by the first fit

// Allocates the two matrices (1500 x 1500) when they are not yet.
void ensure_lsq_matrices();

// Reduced chi-square: sum over i = 1..nobs of (y - yc)^2 w, over nfree.
float fchisq(int32_t nfree, int32_t nobs, rt::View1<const float> y, rt::View1<const float> w,
             rt::View1<const float> yc);

// Restores every free parameter that moved by more than box_percent per
// cent of its value before the cycle (params.value); a and sa in free order.
void box_constraints(rt::View1<float> a, rt::View1<float> sa, bool& fixed, const Lsq_Setup_Type& setup,
                     const Lsq_Params_Type& params);

// One Marquardt cycle of the first form. ifail: 0 done, 1 no acceptable
// trial, 2 singular matrix (or a failed model).
void curfit_v1(const Point_Model& model, rt::View1<const float> x, rt::View1<const float> y, rt::View1<float> w,
               int32_t n, const Lsq_Setup_Type& setup, rt::View1<float> a, rt::View1<float> sa, float& lambda,
               rt::View1<float> ycalc, float& chi2, int32_t& ifail, int32_t& ntrials);

void marquardt_fit_v1(const Point_Model& model, rt::View1<const float> x, rt::View1<const float> y, rt::View1<float> w,
                      rt::View1<float> ycalc, int32_t n, Lsq_Setup_Type& setup, Lsq_Params_Type& params, int unit,
                      float& chi2, std::optional<rt::View1<std::string>> lines = std::nullopt);

// One Marquardt cycle of the second form; writes new_values, cycle_shifts
// and (after an accepted trial, or the pass without a step at lambda below
// 1e-20) params.sigma.
void curfit_v2(const State_Model& model, Lsq_Points_Type& points, const Lsq_Setup_Type& setup, Lsq_Params_Type& params,
               float& lambda, float& chi2, int32_t& ifail, int32_t& ntrials);

void marquardt_fit_v2(const State_Model& model, Lsq_Points_Type& points, Lsq_Setup_Type& setup, Lsq_Params_Type& params,
                      int unit, float& chi2, std::optional<rt::View1<std::string>> lines = std::nullopt);

// The parameter table of cycle ic.
void output_cyc(int32_t ic, int unit, float chi2, const Lsq_Params_Type& params);

// The final listing; with file_request also the file "LM_fit.xy" (on a
// unit that is free, from 22 up).
void info_lsq_output(float chi2, float lambda, int32_t n, rt::View1<const float> x, rt::View1<const float> y,
                     rt::View1<const float> ycalc, rt::View1<const float> w, int unit, const Lsq_Setup_Type& setup,
                     const Lsq_Params_Type& params, bool file_request = false);

// Levenberg-Marquardt kernels.
inline constexpr float epsmch = 1.1920929e-7f;   // 2^-23
inline constexpr float dwarf = 1.17549435e-38f;  // 2^-126

// A P = Q R by Householder transformations, with column pivoting when
// pivot; R's diagonal in rdiag, the column norms of A in acnorm.
void qrfac(int32_t m, int32_t n, rt::View2<float> a, bool pivot, rt::View1<int32_t> ipvt, rt::View1<float> rdiag,
           rt::View1<float> acnorm);
// Solves A x = b, D x = 0 in the least-squares sense from A P = Q R.
void qrsolv(int32_t n, rt::View2<float> r, rt::View1<const int32_t> ipvt, rt::View1<const float> diag,
            rt::View1<const float> qtb, rt::View1<float> x, rt::View1<float> sdiag);
// The Levenberg-Marquardt parameter of a trust-region radius delta.
void lmpar(int32_t n, rt::View2<float> r, rt::View1<const int32_t> ipvt, rt::View1<const float> diag,
           rt::View1<const float> qtb, float delta, float& par, rt::View1<float> x, rt::View1<float> sdiag);
// Forward-difference Jacobian of fcn at x (fvec the residuals there).
void fdjac2(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<const float> fvec,
            rt::View2<float> fjac, int32_t& iflag, float epsfcn);

// Levenberg-Marquardt drivers.
void lmder(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
           rt::View2<float> fjac, float ftol, float xtol, float gtol, int32_t maxfev, int32_t mode, float factor,
           int32_t nprint, int32_t& info, int32_t& nfev, int32_t& njev, rt::View1<int32_t> ipvt);
void lmdif(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float ftol,
           float xtol, float gtol, int32_t maxfev, float epsfcn, int32_t mode, float factor, int32_t nprint,
           int32_t& info, int32_t& nfev, rt::View2<float> fjac, rt::View1<int32_t> ipvt);
void lmder1(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
            rt::View2<float> fjac, float tol, int32_t nprint, int32_t& info, rt::View1<int32_t> ipvt);
void lmdif1(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float tol,
            int32_t nprint, int32_t& info, rt::View1<int32_t> ipvt);

// Front ends over the records: values and deviations written back, the
// normal matrix in curvature and its normalised inverse in scaled_matrix;
// info_text (of its declared length, at least 167) says how the fit ended.
void lm_der(const Residual_Jac_Fn& model, int32_t m, Lsq_Setup_Type& setup, Lsq_Params_Type& params, float& chi2,
            bool flag, std::string& info_text, std::optional<rt::View1<float>> residuals = std::nullopt);
void lm_dif(const Residual_Fn& model, int32_t m, Lsq_Setup_Type& setup, Lsq_Params_Type& params, float& chi2,
            std::string& info_text, std::optional<rt::View1<float>> residuals = std::nullopt);
// The listing of a Levenberg-Marquardt fit (turns scaled_matrix into
// correlations).
void info_lsq_lm(float chi2, int unit, const Lsq_Setup_Type& setup, const Lsq_Params_Type& params);

}  // namespace klvr_optimization_lsq
