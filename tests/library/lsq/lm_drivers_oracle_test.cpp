// The Levenberg-Marquardt drivers against scipy's MINPACK in double
// precision on the problems of the MINPACK-1 test collection and NIST StRD
// problems of each difficulty level, from their start points and 10 and
// 100 times farther (tests/library/lsq/oracles/minpack_problems.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "tests/library/lsq/lsq_test_support.h"
#include "tests/support/oracle.h"

namespace lsq = klvr_optimization_lsq;

namespace {

// The defaults mark a record that did not arrive: -99 is no convergence code, so converged()
// rejects it and the comparison is skipped.
struct Answer {
  int info = -99;
  double fnorm = NAN;
  std::vector<double> x;
};

// data is one flat list whose layout depends on number; residuals() knows it, for example
// observations first and abscissas behind them.
struct Problem {
  int number = 0, n = 0, m = 0;
  double factor = 1.0, fnorm0 = 0.0;
  std::vector<double> data, x0;
  Answer leastsq, leastsq_fd, lm;
};

// The output is read as keyed records. A "problem" record opens a new entry and the records after
// it fill that entry, so their order in the script's output matters.
std::vector<Problem> read_problems() {
  const auto out = klvr_test::run_python("tests/library/lsq/oracles/minpack_problems.py");
  EXPECT_EQ(out.status, 0) << out.err;
  std::vector<Problem> ps;
  klvr_lsq_test::for_each_record(out.out, [&](const std::string& key, std::istringstream& in, const std::string&) {
    if (key == "problem") {
      ps.emplace_back();
      in >> ps.back().number >> ps.back().n >> ps.back().m >> ps.back().factor;
      return;
    }
    // Without this, a record ahead of the first problem would call back() on an empty vector.
    if (ps.empty() || key == "end") return;
    Problem& p = ps.back();
    if (key == "data") p.data = klvr_lsq_test::numbers(in);
    if (key == "x0") p.x0 = klvr_lsq_test::numbers(in);
    if (key == "fnorm0") p.fnorm0 = klvr_lsq_test::numbers(in).at(0);
    if (key == "leastsq" || key == "leastsq_fd" || key == "lm") {
      Answer& a = key == "leastsq" ? p.leastsq : key == "lm" ? p.lm : p.leastsq_fd;
      // The numbers are the code, the norm and then x. The calls of at() throw on a record shorter
      // than two, which also keeps begin() + 2 within the vector.
      const std::vector<double> v = klvr_lsq_test::numbers(in);
      a.info = static_cast<int>(v.at(0));
      a.fnorm = v.at(1);
      a.x.assign(v.begin() + 2, v.end());
    }
  });
  return ps;
}

// The residuals of a problem, in the real type T.
template <class T>
void residuals(const Problem& p, const T* x, T* f) {
  // Run in float for the fits, and in double for the Jacobian and the final norm. Constants are
  // wrapped in T because a bare 2.0 would lift the float version to double and hide the rounding
  // under test.
  const int n = p.n, m = p.m;
  auto d = [&](int k) { return static_cast<T>(p.data[static_cast<std::size_t>(k)]); };
  switch (p.number) {
    case 1: {
      T s = 0;
      for (int j = 0; j < n; ++j) s += x[j];
      for (int i = 0; i < m; ++i) f[i] = -T(2) * s / T(m) - T(1) + (i < n ? x[i] : T(0));
      return;
    }
    // x enters through the single sum s, so the Jacobian has rank one and many x share the
    // minimum. The test compares x only where two scipy runs agree on it.
    case 2: {
      T s = 0;
      for (int j = 0; j < n; ++j) s += T(j + 1) * x[j];
      for (int i = 0; i < m; ++i) f[i] = T(i + 1) * s - T(1);
      return;
    }
    // The first and last variables do not enter, which leaves two zero columns in the Jacobian.
    // The last residual must be set to -1 after the loop, which gave it a term in s.
    case 3: {
      T s = 0;
      for (int j = 1; j < n - 1; ++j) s += T(j + 1) * x[j];
      for (int i = 0; i < m; ++i) f[i] = T(i) * s - T(1);
      f[0] = f[m - 1] = T(-1);
      return;
    }
    case 4:
      f[0] = T(10) * (x[1] - x[0] * x[0]);
      f[1] = T(1) - x[0];
      return;
    // th is the angle of (x[0], x[1]) in turns. atan covers the right half plane, so half a turn
    // is added for negative x[0], and x[0] = 0 is caught before the division. At (-1, 0, 0) th is
    // 0.5 and f[0] is -50.
    case 5: {
      const T tpi = T(8) * std::atan(T(1));
      T th = x[0] != T(0) ? std::atan(x[1] / x[0]) / tpi : T(0.25);
      if (x[0] < T(0)) th += T(0.5);
      f[0] = T(10) * (x[2] - T(10) * th);
      f[1] = T(10) * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - T(1));
      f[2] = x[2];
      return;
    }
    // The last two residuals are squares, so their derivatives vanish at the solution and the
    // Jacobian is singular there.
    case 6:
      f[0] = x[0] + T(10) * x[1];
      f[1] = std::sqrt(T(5)) * (x[2] - x[3]);
      f[2] = (x[1] - T(2) * x[2]) * (x[1] - T(2) * x[2]);
      f[3] = std::sqrt(T(10)) * (x[0] - x[3]) * (x[0] - x[3]);
      return;
    // Both residuals vanish at (5, 4), but there is also a local minimum of norm about 7 in which
    // a fit can end.
    case 7:
      f[0] = T(-13) + x[0] + ((T(5) - x[1]) * x[1] - T(2)) * x[1];
      f[1] = T(-29) + x[0] + ((x[1] + T(1)) * x[1] - T(14)) * x[1];
      return;
    case 8:
      for (int i = 0; i < m; ++i) {
        // u rises from 1 while v falls from 15, and w is the smaller of them. v stays positive for
        // at most 15 residuals.
        const T u = T(i + 1), v = T(15 - i), w = std::min(u, v);
        f[i] = d(i) - (x[0] + u / (v * x[1] + w * x[2]));
      }
      return;
    case 9:
      for (int i = 0; i < m; ++i) {
        // The data hold 11 observations and then the 11 abscissas.
        const T u = d(11 + i);
        f[i] = d(i) - x[0] * (u * u + u * x[1]) / (u * u + u * x[2] + x[3]);
      }
      return;
    case 10:
      for (int i = 0; i < m; ++i) f[i] = x[0] * std::exp(x[1] / (T(45 + 5 * (i + 1)) + x[2])) - d(i);
      return;
    // The residuals of y' = y * y + 1 for a polynomial y with coefficients x, at t = 1/29 to 1. s1
    // is y' and s2 is y. The power tp restarts at 1 for the second sum. The two conditions behind
    // the loop fix m at 31.
    case 11:
      for (int i = 0; i < 29; ++i) {
        const T t = T(i + 1) / T(29);
        T s1 = 0, s2 = 0, tp = 1;
        for (int j = 2; j <= n; ++j) {
          s1 += T(j - 1) * x[j - 1] * tp;
          tp *= t;
        }
        tp = 1;
        for (int j = 1; j <= n; ++j) {
          s2 += x[j - 1] * tp;
          tp *= t;
        }
        f[i] = s1 - s2 * s2 - T(1);
      }
      f[29] = x[0];
      f[30] = x[1] - x[0] * x[0] - T(1);
      return;
    // Zero at (1, 10, 1), but also wherever x[0] = x[1] and x[2] = 0, so a zero residual does not
    // determine x.
    case 12:
      for (int i = 0; i < m; ++i) {
        const T t = T(0.1) * T(i + 1);
        f[i] = std::exp(-t * x[0]) - std::exp(-t * x[1]) - x[2] * (std::exp(-t) - std::exp(T(-10) * t));
      }
      return;
    // The exponent grows with i: float overflows once it passes about 88, where double lasts to
    // about 709.
    case 13:
      for (int i = 0; i < m; ++i)
        f[i] = T(2) + T(2 * (i + 1)) - (std::exp(T(i + 1) * x[0]) + std::exp(T(i + 1) * x[1]));
      return;
    case 14:
      for (int i = 0; i < m; ++i) {
        const T t = T(i + 1) / T(5);
        const T a = x[0] + t * x[1] - std::exp(t), b = x[2] + x[3] * std::sin(t) - std::cos(t);
        f[i] = a * a + b * b;
      }
      return;
    // The outer loop runs over the variables and adds to f, so f is cleared first. t1 and t2 carry
    // the Chebyshev recurrence on 2x - 1. The means are then compared with the integrals over 0 to
    // 1, which are zero for odd orders; order 2 adds 1/3.
    case 15:
      for (int i = 0; i < m; ++i) f[i] = 0;
      for (int j = 0; j < n; ++j) {
        T t1 = 1, t2 = T(2) * x[j] - T(1);
        const T t = T(2) * t2;
        for (int i = 0; i < m; ++i) {
          f[i] += t2;
          const T th = t * t2 - t1;
          t1 = t2;
          t2 = th;
        }
      }
      for (int i = 0; i < m; ++i) {
        f[i] /= T(n);
        if ((i + 1) % 2 == 0) f[i] += T(1) / (T((i + 1) * (i + 1)) - T(1));
      }
      return;
    // n - 1 linear equations and a product; x = 1 throughout solves them, as 1 + n - (n + 1) = 0.
    // The last index is n - 1, so m must equal n.
    case 16: {
      T s = 0, prod = 1;
      for (int j = 0; j < n; ++j) {
        s += x[j];
        prod *= x[j];
      }
      for (int i = 0; i < n - 1; ++i) f[i] = x[i] + s - T(n + 1);
      f[n - 1] = prod - T(1);
      return;
    }
    case 17:
      for (int i = 0; i < m; ++i) {
        const T t = T(10 * i);
        f[i] = d(i) - (x[0] + x[1] * std::exp(-t * x[3]) + x[2] * std::exp(-t * x[4]));
      }
      return;
    case 18:
      for (int i = 0; i < m; ++i) {
        const T t = T(i) / T(10);
        // The arguments of g are indices into x: amplitude, width and centre of one Gaussian peak.
        auto g = [&](int a, int w, int c) {
          const T u = t - x[c];
          return x[a] * std::exp(-u * u * x[w]);
        };
        f[i] = d(i) - (x[0] * std::exp(-t * x[4]) + g(1, 5, 8) + g(2, 6, 9) + g(3, 7, 10));
      }
      return;
    default:
      for (int i = 0; i < m; ++i) {
        // The data are m abscissas followed by m observations. A number without a branch below
        // leaves y at 0, so a new problem needs its own branch.
        const T xs = d(i), ys = d(m + i);
        T y = 0;
        if (p.number == 101) y = x[0] * (T(1) - std::exp(-x[1] * xs));
        if (p.number == 102) y = x[0] * (T(1) - T(1) / std::sqrt(T(1) + T(2) * x[1] * xs));
        if (p.number == 103) {
          const T u = (xs - x[2]) / x[1];
          y = x[0] / x[1] * std::exp(T(-0.5) * u * u);
        }
        if (p.number == 104) y = x[0] / std::pow(T(1) + std::exp(x[1] - x[2] * xs), T(1) / x[3]);
        f[i] = y - ys;
      }
  }
}

// p is captured by reference and must outlive the returned function. The calls made for forward
// differences are counted too, as nfev does.
lsq::Residual_Fn residual_fn(const Problem& p, int* calls) {
  return [&p, calls](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f, int32_t&) {
    if (calls) ++*calls;
    residuals<float>(p, &x(1), &f(1));
  };
}

// The Jacobian from central differences in double.
lsq::Residual_Jac_Fn residual_jac_fn(const Problem& p, int* calls) {
  return [&p, calls](int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> f, rt::View2<float> fjac,
                     int32_t& iflag) {
    if (iflag == 1) {
      // Jacobian calls are left out of the count, since lmder reports them in njev.
      if (calls) ++*calls;
      residuals<float>(p, &x(1), &f(1));
    }
    if (iflag != 2) return;
    std::vector<double> xd(static_cast<std::size_t>(n)), fp(static_cast<std::size_t>(m)), fm(fp.size());
    for (int j = 0; j < n; ++j) xd[static_cast<std::size_t>(j)] = x(j + 1);
    for (int j = 0; j < n; ++j) {
      // The step is relative for large x and 1e-6 at least, so a variable at 0 still moves: 300
      // steps by 3e-4. In double the error of the quotient stays far below the resolution of the
      // float that stores it.
      const double h = 1e-6 * std::max(1.0, std::fabs(xd[static_cast<std::size_t>(j)]));
      const double keep = xd[static_cast<std::size_t>(j)];
      xd[static_cast<std::size_t>(j)] = keep + h;
      residuals<double>(p, xd.data(), fp.data());
      xd[static_cast<std::size_t>(j)] = keep - h;
      residuals<double>(p, xd.data(), fm.data());
      // Restored from the saved value, since adding h back could leave a rounding error.
      xd[static_cast<std::size_t>(j)] = keep;
      for (int i = 0; i < m; ++i)
        fjac(i + 1, j + 1) =
            static_cast<float>((fp[static_cast<std::size_t>(i)] - fm[static_cast<std::size_t>(i)]) / (2 * h));
    }
  };
}

struct Ours {
  int info = 0, nfev = 0, njev = 0, calls = 0;
  double fnorm = 0.0;
  std::vector<float> x;
};

// The views do not own their data, and the solution is written through xv into o.x. The same tol
// serves for the sum of squares and for x, with a gradient tolerance of 0. lmdif gets twice the
// call limit of lmder because its Jacobians cost n residual calls.
Ours run(const Problem& p, bool forward_differences, float tol) {
  Ours o;
  o.x.assign(p.x0.begin(), p.x0.end());
  std::vector<float> fvec(static_cast<std::size_t>(p.m)), fjac(static_cast<std::size_t>(p.m * p.n));
  std::vector<int32_t> ipvt(static_cast<std::size_t>(p.n));
  const rt::View1<float> xv(o.x.data(), p.n), fv(fvec.data(), p.m);
  const rt::View2<float> jv(fjac.data(), p.m, p.n);
  const rt::View1<int32_t> iv(ipvt.data(), p.n);
  if (forward_differences)
    lsq::lmdif(residual_fn(p, &o.calls), p.m, p.n, xv, fv, tol, tol, 0.0f, 200 * (p.n + 1), 0.0f, 1, 100.0f, 0, o.info,
               o.nfev, jv, iv);
  else
    lsq::lmder(residual_jac_fn(p, &o.calls), p.m, p.n, xv, fv, jv, tol, tol, 0.0f, 100 * (p.n + 1), 1, 100.0f, 0,
               o.info, o.nfev, o.njev, iv);
  // The norm is taken again in double at the returned x, so that it measures the point reached and
  // not the rounding of a float sum.
  double s = 0.0;
  std::vector<double> xd(o.x.begin(), o.x.end()), f(static_cast<std::size_t>(p.m));
  residuals<double>(p, xd.data(), f.data());
  for (double t : f) s += t * t;
  o.fnorm = std::sqrt(s);
  return o;
}

// Starts from which the single-precision fit ends elsewhere than scipy's
// double-precision one, by problem, start factor and Jacobian: a different
// stationary point (the far starts of Meyer, Chebyquad, Osborne and the
// sigmoid; the Gaussian-peak plateau), an overflow of single precision
// (Jennrich-Sampson and Chebyquad at 100 x0), or a forward-difference
// Jacobian (relative step 3.5e-4) too coarse for the minimum (Meyer,
// Watson).
struct Elsewhere {
  int number;
  double factor;
  bool forward_differences;
};
// An entry exempts one start with one driver from the comparison with scipy. The call counts are
// still checked for it.
constexpr Elsewhere kElsewhere[] = {
    {10, 10, false}, {13, 100, false}, {15, 100, false}, {104, 1, false}, {9, 100, true},  {10, 1, true},
    {10, 10, true},  {10, 100, true},  {11, 1, true},    {12, 10, true},  {13, 100, true}, {15, 10, true},
    {15, 100, true}, {17, 100, true},  {103, 1, true},   {104, 1, true},  {104, 10, true}, {104, 100, true},
};

// The factors 1, 10 and 100 are exact in double, so == is enough.
bool ends_elsewhere(const Problem& p, bool fd) {
  for (const auto& e : kElsewhere)
    if (e.number == p.number && e.factor == p.factor && e.forward_differences == fd) return true;
  return false;
}

// 5 is the call limit, 6 and 7 are tolerances that are too small; 8 is accepted separately in the
// test.
bool converged(int info) { return info >= 1 && info <= 4; }

// The final residual norm to 1e-4 of scipy's (1e-3 with forward
// differences; a zero residual to 1e-5 of the starting norm, where single
// precision stops), x to 1e-3 where both runs of scipy agree on it (2e-2
// with forward differences, whose single-precision Jacobian leaves the x
// of the flat minima of the Osborne problems that uncertain), a
// convergence code wherever scipy's is one (8, the gradient test at
// machine precision, counts), and never more calls than maxfev.
TEST(LmDrivers, AgreeWithScipysMinpack) {
  const auto problems = read_problems();
  ASSERT_EQ(problems.size(), 66u);
  int compared = 0;
  for (const Problem& p : problems)
    for (bool fd : {false, true}) {
      const Ours o = run(p, fd, 1.0e-6f);
      const std::string what = "problem " + std::to_string(p.number) + " at " + std::to_string(p.factor) + " x0 " +
                               (fd ? "(lmdif)" : "(lmder)");
      // lmdif may pass its limit by one Jacobian: with n = 2 the limit is 600 and up to 602 calls
      // are allowed.
      EXPECT_LE(o.nfev, fd ? 200 * (p.n + 1) + p.n : 100 * (p.n + 1)) << what;
      EXPECT_EQ(o.calls, o.nfev) << what;
      const Answer& s = fd ? p.leastsq_fd : p.leastsq;
      if (ends_elsewhere(p, fd) || !converged(s.info)) continue;
      ++compared;
      EXPECT_TRUE(converged(o.info) || o.info == 8) << what << " info " << o.info;
      const double rel = fd ? 1e-3 : 1e-4;
      // The second term takes over for zero residuals. With a norm of 7 from a start of 100, lmder
      // gets 7e-4 + 1e-3.
      EXPECT_NEAR(o.fnorm, s.fnorm, rel * s.fnorm + 1e-5 * p.fnorm0) << what;
      // The other scipy run, with the other kind of Jacobian, shows how well the problem
      // determines x.
      const Answer& other = fd ? p.leastsq : p.leastsq_fd;
      if (s.fnorm < 1e-5 * p.fnorm0 || other.x.size() != s.x.size()) continue;  // a zero residual: x is free
      double xn = 0.0, spread = 0.0;
      for (std::size_t j = 0; j < s.x.size(); ++j) {
        xn = std::max(xn, std::fabs(s.x[j]));
        spread = std::max(spread, std::fabs(s.x[j] - other.x[j]));
      }
      if (spread > 1e-6 * xn) continue;  // not well conditioned
      // The tolerance is relative to the largest component: with x = (1, 10) both components get
      // 0.01 from lmder.
      for (std::size_t j = 0; j < s.x.size(); ++j)
        EXPECT_NEAR(o.x[j], s.x[j], (fd ? 2e-2 : 1e-3) * xn) << what << " x" << j + 1;
    }
  // Guards against the skips above emptying the test; 132 runs are made.
  EXPECT_GT(compared, 40);
}

}  // namespace
