// The kernels of the Levenberg-Marquardt drivers: the QR factorisation
// with column pivoting, the damped least-squares solve, the
// Levenberg-Marquardt parameter and the forward-difference Jacobian.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"
#include "library/math/math_general.h"

namespace klvr_optimization_lsq {

namespace {

using klvr_math_general::euclidean_norm;

// The norm of a(i1..i2, j).
float column_norm(rt::View2<float> a, int i1, int i2, int j) {
  // Supplies the linear algebra of one Levenberg-Marquardt step. qrfac factorises the Jacobian,
  // which fdjac2 can build by differences; lmpar then searches for the damping that fits the step
  // to the radius, calling qrsolv for each value it tries. The upper triangle of R must survive
  // these calls because rejected steps reuse it, so qrsolv works in the lower triangle, and lmpar
  // reads its result from there. Indices run from 1, and most work vectors leave element 0 unused.
  if (i2 < i1) return 0.0f;
  // The stride a.rs walks down one column. The empty case is answered first because rows j + 1..m
  // do not exist at j = m.
  return euclidean_norm(i2 - i1 + 1, rt::View1<const float>(&a(i1, j), i2 - i1 + 1, a.rs));
}

}  // namespace

void qrfac(int32_t m, int32_t n, rt::View2<float> a, bool pivot, rt::View1<int32_t> ipvt, rt::View1<float> rdiag,
           rt::View1<float> acnorm) {
  std::vector<float> wa(static_cast<std::size_t>(std::max(n, 0)) + 1);
  for (int j = 1; j <= n; ++j) {
    acnorm(j) = column_norm(a, 1, m, j);
    rdiag(j) = acnorm(j);
    // wa keeps the norm last computed in full, against which the cheaply updated rdiag is judged.
    // acnorm stays in the original column order, so callers index it through ipvt.
    wa[j] = rdiag(j);
    if (pivot) ipvt(j) = j;
  }
  const int minmn = std::min(m, n);
  for (int j = 1; j <= minmn; ++j) {
    if (pivot) {
      int kmax = j;
      for (int k = j; k <= n; ++k)
        if (rdiag(k) > rdiag(kmax)) kmax = k;
      if (kmax != j) {
        for (int i = 1; i <= m; ++i) std::swap(a(i, j), a(i, kmax));
        // One-way copies suffice: the entries of column j are not read again before rdiag(j) is
        // set at the end of the pass.
        rdiag(kmax) = rdiag(j);
        wa[kmax] = wa[j];
        std::swap(ipvt(j), ipvt(kmax));
      }
    }
    float ajnorm = column_norm(a, j, m, j);
    if (ajnorm != 0.0f) {
      // Giving the norm the sign of a(j, j) makes the scaled diagonal non-negative, so adding 1
      // cannot cancel and the division by it below holds. Column (3, 4) has norm 5, becomes (1.6,
      // 0.8), and leaves -5 in rdiag.
      if (a(j, j) < 0.0f) ajnorm = -ajnorm;
      for (int i = j; i <= m; ++i) a(i, j) = a(i, j) / ajnorm;
      a(j, j) = a(j, j) + 1.0f;
      for (int k = j + 1; k <= n; ++k) {
        float sum = 0.0f;
        for (int i = j; i <= m; ++i) sum += a(i, j) * a(i, k);
        const float temp = sum / a(j, j);
        for (int i = j; i <= m; ++i) a(i, k) = a(i, k) - temp * a(i, j);
        if (!pivot || rdiag(k) == 0.0f) continue;
        // Takes row j out of the remaining column norm without summing again. Once the norm has
        // fallen to about 0.0015 of its last full value, rounding dominates and it is recomputed.
        const float t = a(j, k) / rdiag(k);
        rdiag(k) = rdiag(k) * std::sqrt(std::max(0.0f, 1.0f - t * t));
        const float q = rdiag(k) / wa[k];
        if (0.05f * (q * q) <= epsmch) {
          rdiag(k) = column_norm(a, j + 1, m, k);
          wa[k] = rdiag(k);
        }
      }
    }
    rdiag(j) = -ajnorm;
  }
}

void qrsolv(int32_t n, rt::View2<float> r, rt::View1<const int32_t> ipvt, rt::View1<const float> diag,
            rt::View1<const float> qtb, rt::View1<float> x, rt::View1<float> sdiag) {
  std::vector<float> wa(static_cast<std::size_t>(std::max(n, 0)) + 1);
  // Mirrors R into the lower triangle and saves its diagonal in x; the rotations then leave the
  // strict upper triangle untouched.
  for (int j = 1; j <= n; ++j) {
    for (int i = j; i <= n; ++i) r(i, j) = r(j, i);
    x(j) = r(j, j);
    wa[j] = qtb(j);
  }
  for (int j = 1; j <= n; ++j) {
    const int l = ipvt(j);
    if (diag(l) != 0.0f) {
      // sdiag carries the row of D being eliminated, and qtbpj its right-hand side, which starts
      // at 0.
      for (int k = j; k <= n; ++k) sdiag(k) = 0.0f;
      sdiag(j) = diag(l);
      float qtbpj = 0.0f;
      for (int k = j; k <= n; ++k) {
        if (sdiag(k) == 0.0f) continue;
        float cs, sn;
        // Dividing the smaller element by the larger keeps the ratio within 1. For r = 4 and sdiag
        // = 3, tn = 0.75 gives cs = 0.8 and sn = 0.6, and the new diagonal is 5.
        if (std::fabs(r(k, k)) >= std::fabs(sdiag(k))) {
          const float tn = sdiag(k) / r(k, k);
          cs = 0.5f / std::sqrt(0.25f + 0.25f * (tn * tn));
          sn = cs * tn;
        } else {
          const float ct = r(k, k) / sdiag(k);
          sn = 0.5f / std::sqrt(0.25f + 0.25f * (ct * ct));
          cs = sn * ct;
        }
        r(k, k) = cs * r(k, k) + sn * sdiag(k);
        const float t = cs * wa[k] + sn * qtbpj;
        qtbpj = -sn * wa[k] + cs * qtbpj;
        wa[k] = t;
        for (int i = k + 1; i <= n; ++i) {
          const float u = cs * r(i, k) + sn * sdiag(i);
          sdiag(i) = -sn * r(i, k) + cs * sdiag(i);
          r(i, k) = u;
        }
      }
    }
    // The new diagonal must be saved before the old one returns to r; lmpar needs both.
    sdiag(j) = r(j, j);
    r(j, j) = x(j);
  }
  // From the first zero diagonal on, the solution elements are set to 0, so the back substitution
  // never divides by 0.
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    if (sdiag(j) == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa[j] = 0.0f;
  }
  for (int j = nsing; j >= 1; --j) {
    float sum = 0.0f;
    for (int i = j + 1; i <= nsing; ++i) sum += r(i, j) * wa[i];
    wa[j] = (wa[j] - sum) / sdiag(j);
  }
  for (int j = 1; j <= n; ++j) x(ipvt(j)) = wa[j];
}

void lmpar(int32_t n, rt::View2<float> r, rt::View1<const int32_t> ipvt, rt::View1<const float> diag,
           rt::View1<const float> qtb, float delta, float& par, rt::View1<float> x, rt::View1<float> sdiag) {
  constexpr float p1 = 0.1f, p001 = 0.001f;
  std::vector<float> wa1(static_cast<std::size_t>(std::max(n, 0)) + 1), wa2(wa1.size());
  // wa1, wa2 are used from index 1.
  auto norm1 = [n](const std::vector<float>& v) { return euclidean_norm(n, rt::View1<const float>(v.data() + 1, n)); };

  // Starts with the undamped step. For a rank-deficient R the elements from the first zero
  // diagonal on are 0.
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    wa1[j] = qtb(j);
    if (r(j, j) == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa1[j] = 0.0f;
  }
  for (int j = nsing; j >= 1; --j) {
    wa1[j] = wa1[j] / r(j, j);
    const float temp = wa1[j];
    for (int i = 1; i <= j - 1; ++i) wa1[i] = wa1[i] - r(i, j) * temp;
  }
  for (int j = 1; j <= n; ++j) x(ipvt(j)) = wa1[j];

  int iter = 0;
  for (int j = 1; j <= n; ++j) wa2[j] = diag(j) * x(j);
  float dxnorm = norm1(wa2);
  float fp = dxnorm - delta;
  // A step up to 10 % beyond the radius is taken as it is: delta 2 admits a length of 2.2. iter
  // then stays 0 and par ends as 0.
  if (fp > p1 * delta) {
    float parl = 0.0f;
    // Only a full-rank R allows the Newton bound from below; otherwise parl stays 0.
    if (nsing >= n) {
      for (int j = 1; j <= n; ++j) {
        const int l = ipvt(j);
        wa1[j] = diag(l) * (wa2[l] / dxnorm);
      }
      for (int j = 1; j <= n; ++j) {
        float sum = 0.0f;
        for (int i = 1; i <= j - 1; ++i) sum += r(i, j) * wa1[i];
        wa1[j] = (wa1[j] - sum) / r(j, j);
      }
      const float temp = norm1(wa1);
      parl = ((fp / delta) / temp) / temp;
    }
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int i = 1; i <= j; ++i) sum += r(i, j) * qtb(i);
      // diag must have no zero here; lm_loop sets 1 for a zero column.
      wa1[j] = sum / diag(ipvt(j));
    }
    const float gnorm = norm1(wa1);
    float paru = gnorm / delta;
    if (paru == 0.0f) paru = dwarf / std::min(delta, p1);
    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == 0.0f) par = gnorm / dxnorm;
    while (true) {
      ++iter;
      if (par == 0.0f) par = std::max(dwarf, p001 * paru);
      const float t = std::sqrt(par);
      for (int j = 1; j <= n; ++j) wa1[j] = t * diag(j);
      qrsolv(n, r, ipvt, rt::View1<const float>(wa1.data() + 1, n), qtb, x, sdiag);
      for (int j = 1; j <= n; ++j) wa2[j] = diag(j) * x(j);
      dxnorm = norm1(wa2);
      const float temp = fp;
      fp = dxnorm - delta;
      // Ends within 10 % of the radius, after ten tries, or when parl is 0 and a step already too
      // short has not grown.
      if (std::fabs(fp) <= p1 * delta || (parl == 0.0f && fp <= temp && temp < 0.0f) || iter == 10) break;
      for (int j = 1; j <= n; ++j) {
        const int l = ipvt(j);
        wa1[j] = diag(l) * (wa2[l] / dxnorm);
      }
      // Solves with the lower triangle and sdiag just left by qrsolv, for the Newton correction
      // parc.
      for (int j = 1; j <= n; ++j) {
        wa1[j] = wa1[j] / sdiag(j);
        const float u = wa1[j];
        for (int i = j + 1; i <= n; ++i) wa1[i] = wa1[i] - r(i, j) * u;
      }
      const float tn = norm1(wa1);
      const float parc = ((fp / delta) / tn) / tn;
      // Too long a step raises the lower bound, too short a one reduces the upper.
      if (fp > 0.0f) parl = std::max(parl, par);
      if (fp < 0.0f) paru = std::min(paru, par);
      par = std::max(parl, par + parc);
    }
  }
  if (iter == 0) par = 0.0f;
}

void fdjac2(const Residual_Fn& fcn, int32_t m, int32_t n, rt::View1<float> x, rt::View1<const float> fvec,
            rt::View2<float> fjac, int32_t& iflag, float epsfcn) {
  // With epsfcn 0 the relative step is about 0.000345, so x = 2 moves by about 0.00069 and x = 0
  // by 0.000345 itself.
  const float eps = std::sqrt(std::max(epsfcn, epsmch));
  std::vector<float> wa(static_cast<std::size_t>(std::max(m, 0)));
  const rt::View1<float> wv(wa.data(), m);
  for (int j = 1; j <= n; ++j) {
    const float temp = x(j);
    float h = eps * std::fabs(temp);
    if (h == 0.0f) h = eps;
    x(j) = temp + h;
    detail::call_residuals(fcn, m, n, x, wv, iflag);
    // The element goes back before anything else: a stop leaves x as given.
    x(j) = temp;
    // Columns from j on keep their former contents after a stop.
    if (iflag < 0) return;
    for (int i = 1; i <= m; ++i) fjac(i, j) = (wa[static_cast<std::size_t>(i - 1)] - fvec(i)) / h;
  }
}

}  // namespace klvr_optimization_lsq
