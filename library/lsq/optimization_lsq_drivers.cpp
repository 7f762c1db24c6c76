// The Levenberg-Marquardt drivers: one trust-region loop, its Jacobian
// from the model (lmder) or from forward differences (lmdif), and the two
// entries with fixed controls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"
#include "library/math/math_general.h"

namespace klvr_optimization_lsq {

namespace {

using klvr_math_general::euclidean_norm;

// The residuals at a point; the Jacobian at x into fjac (iflag 2 on entry);
// the print call (iflag 0).
using Eval = std::function<void(rt::View1<const float> x, rt::View1<float> fvec, int32_t& iflag)>;
using Jacobian = std::function<void(int32_t& iflag)>;
using Print = std::function<void(int32_t& iflag)>;

// Minimises a sum of squared residuals with a trust-region Levenberg-Marquardt loop. lm_loop
// reaches the model only through three callbacks (residuals, Jacobian, print), which lmder_run and
// lmdif_run build, so one loop serves both analytic and differenced Jacobians. The outer pass
// factorises fjac in place with qrfac; the inner pass asks lmpar for steps from those factors
// until one is accepted or a test ends the fit. lmder1 and lmdif1 fix the controls and go through
// lmder and lmdif. Vec, the loop's workspace, counts from 1 and leaves element 0 unused.
struct Vec {
  std::vector<float> v;
  explicit Vec(int n) : v(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0f) {}
  float& operator()(int i) { return v[static_cast<std::size_t>(i)]; }
  rt::View1<float> view(int n) { return rt::View1<float>(v.data() + 1, n); }
  float norm(int n) { return euclidean_norm(n, rt::View1<const float>(v.data() + 1, n)); }
};

void lm_loop(int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, rt::View2<float> fjac, float ftol,
             float xtol, float gtol, int32_t maxfev, int32_t mode, float factor, int32_t nprint, int32_t& info,
             int32_t& nfev, rt::View1<int32_t> ipvt, const Eval& eval, const Jacobian& jacobian, const Print& print,
             bool& factorised) {
  (void)mode;
  constexpr float p1 = 0.1f, p5 = 0.5f, p25 = 0.25f, p75 = 0.75f, p0001 = 1.0e-4f;
  info = 0;
  nfev = 0;
  // Turns true after the first qrfac and stays so; until then fjac and ipvt hold no factors a
  // caller could read.
  factorised = false;
  int32_t iflag = 0;
  Vec diag(n), qtf(n), wa1(n), wa2(n), wa3(n), wa4(m);
  auto finish = [&] {
    // info takes a negative iflag before the closing print, so what that print sets in iflag is
    // dropped. Refused arguments pass here too, with info 0.
    if (iflag < 0) info = iflag;
    iflag = 0;
    if (nprint > 0) print(iflag);
  };
  if (n <= 0 || m < n || ftol < 0.0f || xtol < 0.0f || gtol < 0.0f || maxfev <= 0 || factor <= 0.0f) {
    finish();
    return;
  }
  iflag = 1;
  eval(x, fvec, iflag);
  nfev = 1;
  if (iflag < 0) {
    finish();
    return;
  }
  float fnorm = euclidean_norm(m, fvec);
  float par = 0.0f, delta = 0.0f, xnorm = 0.0f;
  int iter = 1;
  while (true) {
    // Outer iteration: the Jacobian and its factorisation.
    iflag = 2;
    jacobian(iflag);
    if (iflag < 0) break;
    // Printing falls between the Jacobian and qrfac, while fjac still holds derivatives. iter is
    // the accepted steps plus one: nprint 5 prints at iterations 1, 6 and 11.
    if (nprint > 0) {
      iflag = 0;
      if ((iter - 1) % nprint == 0) print(iflag);
      if (iflag < 0) break;
    }
    qrfac(m, n, fjac, true, ipvt, wa1.view(n), wa2.view(n));
    factorised = true;
    if (iter == 1) {
      // The scale is internal, so mode 2 (a caller's scale) has nothing to
      // keep: every mode scales automatically.
      for (int j = 1; j <= n; ++j) diag(j) = wa2(j) == 0.0f ? 1.0f : wa2(j);
      for (int j = 1; j <= n; ++j) wa3(j) = diag(j) * x(j);
      xnorm = wa3.norm(n);
      delta = factor * xnorm;
      // With x at zero the scaled norm gives no radius, so factor itself serves.
      if (delta == 0.0f) delta = factor;
    }
    // Applies the stored Householder vectors to a copy of fvec, which leaves the first n elements
    // of Q^T f in qtf. The diagonal of R may enter fjac(j, j) only after column j's vector has
    // been used, since both need that place.
    for (int i = 1; i <= m; ++i) wa4(i) = fvec(i);
    for (int j = 1; j <= n; ++j) {
      if (fjac(j, j) != 0.0f) {
        float sum = 0.0f;
        for (int i = j; i <= m; ++i) sum += fjac(i, j) * wa4(i);
        const float temp = -sum / fjac(j, j);
        for (int i = j; i <= m; ++i) wa4(i) = wa4(i) + fjac(i, j) * temp;
      }
      fjac(j, j) = wa1(j);
      qtf(j) = wa4(j);
    }
    // gnorm is the largest absolute cosine between the residuals and a Jacobian column. With fnorm
    // 0 it stays 0 and the fit ends with info 4, before the inner loop divides by fnorm.
    float gnorm = 0.0f;
    if (fnorm != 0.0f)
      for (int j = 1; j <= n; ++j) {
        const int l = ipvt(j);
        if (wa2(l) == 0.0f) continue;
        float sum = 0.0f;
        for (int i = 1; i <= j; ++i) sum += fjac(i, j) * (qtf(i) / fnorm);
        gnorm = std::max(gnorm, std::fabs(sum / wa2(l)));
      }
    if (gnorm <= gtol) info = 4;
    if (info != 0) break;
    // The scale of a variable can only grow, so a column that becomes small does not loosen the
    // bound on its variable.
    for (int j = 1; j <= n; ++j) diag(j) = std::max(diag(j), wa2(j));

    bool next_outer = false;
    while (!next_outer) {
      // Inner iteration: a step in the trust region.
      lmpar(n, fjac, ipvt, diag.view(n), qtf.view(n), delta, par, wa1.view(n), wa2.view(n));
      // lmpar solves for +f, so the sign turns here. The trial stays in wa2 and wa4; a model stop
      // therefore leaves x and fvec at the last accepted point.
      for (int j = 1; j <= n; ++j) {
        wa1(j) = -wa1(j);
        wa2(j) = x(j) + wa1(j);
        wa3(j) = diag(j) * wa1(j);
      }
      const float pnorm = wa3.norm(n);
      if (iter == 1) delta = std::min(delta, pnorm);
      iflag = 1;
      eval(wa2.view(n), wa4.view(m), iflag);
      ++nfev;
      if (iflag < 0) break;
      const float fnorm1 = wa4.norm(m);
      // Relative drop of the squared norm: from 2 to 1 it is 1 - 0.25 = 0.75. A trial norm at
      // least ten times the old one counts as -1 without being squared.
      float actred = -1.0f;
      if (p1 * fnorm1 < fnorm) {
        const float q = fnorm1 / fnorm;
        actred = 1.0f - q * q;
      }
      // wa3 becomes R P^T p, which is as long as J p, so the predicted drop needs no Jacobian;
      // qrfac has overwritten it.
      for (int j = 1; j <= n; ++j) {
        wa3(j) = 0.0f;
        const float temp = wa1(ipvt(j));
        for (int i = 1; i <= j; ++i) wa3(i) = wa3(i) + fjac(i, j) * temp;
      }
      const float temp1 = wa3.norm(n) / fnorm;
      const float temp2 = (std::sqrt(par) * pnorm) / fnorm;
      const float prered = temp1 * temp1 + temp2 * temp2 / p5;
      const float dirder = -(temp1 * temp1 + temp2 * temp2);
      const float ratio = prered != 0.0f ? actred / prered : 0.0f;
      // A poor ratio shrinks the radius by a factor of 0.1 to 0.5 and divides par by the same
      // factor. With actred -1 from a doubled squared norm and dirder -0.5, temp = -0.25 / -1 =
      // 0.25. A ratio between 0.25 and 0.75 with par above 0 changes neither.
      if (ratio <= p25) {
        float temp = actred >= 0.0f ? p5 : p5 * dirder / (dirder + p5 * actred);
        if (p1 * fnorm1 >= fnorm || temp < p1) temp = p1;
        delta = temp * std::min(delta, pnorm / p1);
        par = par / temp;
      } else if (par == 0.0f || ratio >= p75) {
        delta = pnorm / p5;
        par = p5 * par;
      }
      // A lower ratio leaves x and fvec alone, and the next trial reuses the factors in fjac with
      // a smaller radius.
      if (ratio >= p0001) {
        for (int j = 1; j <= n; ++j) {
          x(j) = wa2(j);
          wa2(j) = diag(j) * x(j);
        }
        for (int i = 1; i <= m; ++i) fvec(i) = wa4(i);
        xnorm = wa2.norm(n);
        fnorm = fnorm1;
        ++iter;
      }
      // Codes 1 to 3 come from the caller's tolerances and win over the tests below. Among 5 to 8
      // a later test overwrites an earlier one.
      const bool small_reduction = std::fabs(actred) <= ftol && prered <= ftol && p5 * ratio <= 1.0f;
      if (small_reduction) info = 1;
      if (delta <= xtol * xnorm) info = 2;
      if (small_reduction && info == 2) info = 3;
      if (info != 0) break;
      // Tested only after a trial, so nfev can end above maxfev, more so where each Jacobian adds
      // n calls.
      if (nfev >= maxfev) info = 5;
      if (std::fabs(actred) <= epsmch && prered <= epsmch && p5 * ratio <= 1.0f) info = 6;
      if (delta <= epsmch * xnorm) info = 7;
      if (gnorm <= epsmch) info = 8;
      if (info != 0) break;
      next_outer = ratio >= p0001;
    }
    if (!next_outer) break;
  }
  finish();
}

}  // namespace

namespace detail {

void lmder_run(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
               rt::View2<float> fjac, float ftol, float xtol, float gtol, int32_t maxfev, int32_t mode, float factor,
               int32_t nprint, int32_t& info, int32_t& nfev, int32_t& njev, rt::View1<int32_t> ipvt, bool& factorised) {
  njev = 0;
  lm_loop(
      m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, ipvt,
      [&](rt::View1<const float> xv, rt::View1<float> fv, int32_t& iflag) {
        // The model receives fjac at iflag 1 too, while it holds the factors that further trials
        // read; it must write there only at iflag 2.
        call_residuals(fcn, m, n, xv, fv, fjac, iflag);
      },
      [&](int32_t& iflag) {
        // Here the model must leave fvec alone, since Q^T f is formed from it next.
        call_residuals(fcn, m, n, x, fvec, fjac, iflag);
        ++njev;
      },
      [&](int32_t& iflag) { call_residuals(fcn, m, n, x, fvec, fjac, iflag); }, factorised);
}

void lmdif_run(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float ftol,
               float xtol, float gtol, int32_t maxfev, float epsfcn, int32_t mode, float factor, int32_t nprint,
               int32_t& info, int32_t& nfev, rt::View2<float> fjac, rt::View1<int32_t> ipvt, bool& factorised) {
  lm_loop(
      m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, ipvt,
      [&](rt::View1<const float> xv, rt::View1<float> fv, int32_t& iflag) { call_residuals(fcn, m, n, xv, fv, iflag); },
      [&](int32_t& iflag) {
        // The difference calls start with iflag 2. nfev grows by n even when a stop cuts them
        // short.
        fdjac2(fcn, m, n, x, fvec, fjac, iflag, epsfcn);
        nfev += n;
      },
      [&](int32_t& iflag) { call_residuals(fcn, m, n, x, fvec, iflag); }, factorised);
}

}  // namespace detail

void lmder(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
           rt::View2<float> fjac, float ftol, float xtol, float gtol, int32_t maxfev, int32_t mode, float factor,
           int32_t nprint, int32_t& info, int32_t& nfev, int32_t& njev, rt::View1<int32_t> ipvt) {
  bool factorised = false;
  detail::lmder_run(fcn, m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, info, nfev, njev, ipvt,
                    factorised);
}

void lmdif(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float ftol,
           float xtol, float gtol, int32_t maxfev, float epsfcn, int32_t mode, float factor, int32_t nprint,
           int32_t& info, int32_t& nfev, rt::View2<float> fjac, rt::View1<int32_t> ipvt) {
  bool factorised = false;
  detail::lmdif_run(fcn, m, n, x, fvec, ftol, xtol, gtol, maxfev, epsfcn, mode, factor, nprint, info, nfev, fjac, ipvt,
                    factorised);
}

void lmder1(const Residual_Jac_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec,
            rt::View2<float> fjac, float tol, int32_t nprint, int32_t& info, rt::View1<int32_t> ipvt) {
  info = 0;
  // Refused arguments return without the print call that lmder would make.
  if (n <= 0 || m < n || tol < 0.0f) return;
  int32_t nfev = 0, njev = 0;
  lmder(fcn, m, n, x, fvec, fjac, tol, tol, 0.0f, 100 * (n + 1), 1, 100.0f, nprint, info, nfev, njev, ipvt);
  // With gtol 0 the loop gives 4 only for a gradient of exactly 0; one within epsmch arrives as 8
  // and is reported alike.
  if (info == 8) info = 4;
}

void lmdif1(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<float> fvec, float tol,
            int32_t nprint, int32_t& info, rt::View1<int32_t> ipvt) {
  info = 0;
  if (n <= 0 || m < n || tol < 0.0f) return;
  int32_t nfev = 0;
  rt::Array2<float> fjac(m, n);
  // The call limit is twice that of lmder1, as differences use up calls: n = 3 gives 800. epsfcn 0
  // makes fdjac2 fall back on epsmch.
  lmdif(fcn, m, n, x, fvec, tol, tol, 0.0f, 200 * (n + 1), 0.0f, 1, 100.0f, nprint, info, nfev, fjac, ipvt);
  if (info == 8) info = 4;
}

}  // namespace klvr_optimization_lsq
