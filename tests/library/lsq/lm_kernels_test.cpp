// The Levenberg-Marquardt kernels: qrfac, qrsolv and lmpar against numpy
// and scipy on random and rank-deficient matrices
// (tests/library/lsq/oracles/lm_kernels.py); the steps of fdjac2.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "tests/library/lsq/lsq_test_support.h"
#include "tests/support/oracle.h"

namespace lsq = klvr_optimization_lsq;

namespace {

// One record of the oracle's output, as doubles. The matrices are stored by columns: a with m rows
// to a column, r with n. perm counts from 1, since it is compared directly with ipvt, and r holds
// magnitudes without signs.
struct Case {
  int m = 0, n = 0, rank = 0;
  std::vector<double> a, b, d, perm, r, norms, x;
};

// Uses EXPECT rather than ASSERT because ASSERT needs a void function. If the script fails the
// list may be empty, which the first test of the fixture asserts against.
std::vector<Case> read_cases() {
  const auto out = klvr_test::run_python("tests/library/lsq/oracles/lm_kernels.py");
  EXPECT_EQ(out.status, 0) << out.err;
  std::vector<Case> cases;
  klvr_lsq_test::for_each_record(out.out, [&](const std::string& key, std::istringstream& in, const std::string&) {
    if (key == "case") {
      cases.emplace_back();
      in >> cases.back().m >> cases.back().n >> cases.back().rank;
      return;
    }
    // Numbers that come before the first "case" record have no Case to go to and are dropped.
    if (key == "end" || cases.empty()) return;
    Case& c = cases.back();
    // Any key not named here lands in x.
    std::vector<double>& v = key == "a"       ? c.a
                             : key == "b"     ? c.b
                             : key == "d"     ? c.d
                             : key == "perm"  ? c.perm
                             : key == "r"     ? c.r
                             : key == "norms" ? c.norms
                                              : c.x;
    v = klvr_lsq_test::numbers(in);
  });
  return cases;
}

// The factorisation of a case: A overwritten, its R with the diagonal put
// back in the first n rows, Q^T b as the drivers form it.
struct Factored {
  // The views passed to the kernels point into these vectors, so they must have their full size
  // before qrfac is called.
  std::vector<float> a, rdiag, acnorm, qtb;
  std::vector<int32_t> ipvt;
  int m, n;
  explicit Factored(const Case& c) : m(c.m), n(c.n) {
    a.assign(c.a.begin(), c.a.end());
    rdiag.resize(static_cast<std::size_t>(n));
    acnorm.resize(static_cast<std::size_t>(n));
    ipvt.resize(static_cast<std::size_t>(n));
    lsq::qrfac(m, n, mat(), true, rt::View1<int32_t>(ipvt.data(), n), rt::View1<float>(rdiag.data(), n),
               rt::View1<float>(acnorm.data(), n));
    std::vector<float> wa(c.b.begin(), c.b.end());
    // Column j of A, from the diagonal down, holds the Householder vector v of step j, while the
    // diagonal of R sits apart in rdiag. Each pass applies one reflection to b: t = -(v . wa) /
    // v_j, then wa += t v. The passes must run in rising j to build Q^T b.
    for (int j = 1; j <= n && j <= m; ++j) {
      // A zero head marks a column without a reflection; it would also be the divisor below.
      if (mat()(j, j) != 0.0f) {
        float sum = 0.0f;
        for (int i = j; i <= m; ++i) sum += mat()(i, j) * wa[static_cast<std::size_t>(i - 1)];
        const float t = -sum / mat()(j, j);
        for (int i = j; i <= m; ++i) wa[static_cast<std::size_t>(i - 1)] += mat()(i, j) * t;
      }
      // Only now may R's diagonal replace the head of v, as the reflection just applied still
      // needed it.
      mat()(j, j) = rdiag[static_cast<std::size_t>(j - 1)];
    }
    qtb.assign(wa.begin(), wa.begin() + n);
  }
  rt::View2<float> mat() { return rt::View2<float>(a.data(), m, n); }
  // The leading n by n block of the same storage, with columns still m apart: for m = 5, element
  // (1,2) is a[5]. Needs m >= n, and whatever a kernel writes through it changes a.
  rt::View2<float> r() { return rt::View2<float>(a.data(), n, n, m); }
};

// (A^T A + par D^2) x = A^T b in double, by elimination with pivoting.
std::vector<double> damped_solution(const Case& c, double par) {
  const int n = c.n, m = c.m;
  std::vector<double> g(static_cast<std::size_t>(n * (n + 1)));
  auto at = [&](int i, int j) -> double& { return g[static_cast<std::size_t>(i * (n + 1) + j)]; };
  auto a = [&](int i, int j) {
    // Rounded to float first, so that the reference solves the system the single-precision kernels
    // were given.
    return static_cast<double>(static_cast<float>(c.a[static_cast<std::size_t>(j * m + i)]));
  };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < m; ++k) s += a(k, i) * a(k, j);
      at(i, j) = s;
    }
    const double di = static_cast<float>(c.d[static_cast<std::size_t>(i)]);
    at(i, i) += par * di * di;
    double s = 0.0;
    for (int k = 0; k < m; ++k) s += a(k, i) * static_cast<float>(c.b[static_cast<std::size_t>(k)]);
    at(i, n) = s;
  }
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
    for (int j = 0; j <= n; ++j) std::swap(at(k, j), at(p, j));
    for (int i = k + 1; i < n; ++i) {
      const double f = at(i, k) / at(k, k);
      for (int j = k; j <= n; ++j) at(i, j) -= f * at(k, j);
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n));
  // Back substitution from the last row up: row i needs the x[j] with j > i.
  for (int i = n - 1; i >= 0; --i) {
    double s = at(i, n);
    for (int j = i + 1; j < n; ++j) s -= at(i, j) * x[static_cast<std::size_t>(j)];
    x[static_cast<std::size_t>(i)] = s / at(i, i);
  }
  return x;
}

double norm(const std::vector<double>& v) {
  double s = 0.0;
  for (double t : v) s += t * t;
  return std::sqrt(s);
}

class LmKernels : public ::testing::Test {
 protected:
  // Runs the oracle once for the whole suite; the tests share the cases and only read them.
  static void SetUpTestSuite() { cases_ = read_cases(); }
  static std::vector<Case> cases_;
};
std::vector<Case> LmKernels::cases_;

TEST_F(LmKernels, QrfacGivesScipysPermutationRAndColumnNorms) {
  ASSERT_FALSE(cases_.empty());
  for (const Case& c : cases_) {
    Factored f(c);
    const int k = std::min(c.m, c.n);
    double rmax = 0.0;
    for (double t : c.r) rmax = std::max(rmax, t);
    for (int j = 1; j <= c.n; ++j) {
      EXPECT_NEAR(f.acnorm[static_cast<std::size_t>(j - 1)], c.norms[static_cast<std::size_t>(j - 1)],
                  1e-5 * c.norms[static_cast<std::size_t>(j - 1)] + 1e-30);
      // Past the rank, the remaining column norms are rounding, so the pivot order there is not
      // determined.
      if (j <= c.rank) {
        EXPECT_EQ(f.ipvt[static_cast<std::size_t>(j - 1)], c.perm[static_cast<std::size_t>(j - 1)]);
      }
      for (int i = 1; i <= std::min(j, std::min(k, c.rank)); ++i) {
        const float ours = i == j ? f.rdiag[static_cast<std::size_t>(j - 1)] : f.mat()(i, j);
        // Compared by magnitude, since the rows of R are fixed only up to sign. The tolerance
        // follows the largest element, so small ones are not held to a relative error of their
        // own.
        EXPECT_NEAR(std::fabs(ours), c.r[static_cast<std::size_t>((j - 1) * c.n + (i - 1))], 1e-5 * rmax)
            << c.m << "x" << c.n << " R(" << i << "," << j << ")";
      }
    }
  }
}

TEST_F(LmKernels, QrsolvEqualsLstsqOfTheStackedSystemAndKeepsR) {
  for (const Case& c : cases_) {
    if (c.m < c.n) continue;
    Factored f(c);
    // Taken after Factored has put R's diagonal back, so the diagonal is compared too.
    const std::vector<float> before = f.a;
    std::vector<float> d(c.d.begin(), c.d.end()), x(static_cast<std::size_t>(c.n)), sdiag(x.size());
    lsq::qrsolv(c.n, f.r(), rt::View1<const int32_t>(f.ipvt.data(), c.n), rt::View1<const float>(d.data(), c.n),
                rt::View1<const float>(f.qtb.data(), c.n), rt::View1<float>(x.data(), c.n),
                rt::View1<float>(sdiag.data(), c.n));
    const double xn = norm(c.x);
    for (int j = 0; j < c.n; ++j)
      EXPECT_NEAR(x[static_cast<std::size_t>(j)], c.x[static_cast<std::size_t>(j)], 1e-4 * xn) << c.m << "x" << c.n;
    // Upper triangle and diagonal must be unchanged to the bit. The strict lower triangle is left
    // out, because MINPACK's qrsolv stores its own triangular factor there.
    for (int j = 1; j <= c.n; ++j)
      for (int i = 1; i <= j; ++i) EXPECT_EQ(f.r()(i, j), before[static_cast<std::size_t>((j - 1) * c.m + i - 1)]);
  }
}

TEST_F(LmKernels, LmparMeetsTheRadiusWithTheDampedSolution) {
  for (const Case& c : cases_) {
    if (c.m < c.n) continue;
    std::vector<float> d(c.d.begin(), c.d.end());
    for (float& t : d)
      if (t == 0.0f) t = 1.0f;  // lmpar takes a positive scale
    // The reference must use the same replaced scale as lmpar, or the two would solve different
    // problems.
    Case cd = c;
    cd.d.assign(d.begin(), d.end());
    // The Gauss-Newton step: par 0 inside a large radius.
    auto run = [&](float delta, float& par, std::vector<float>& x) {
      // Factored anew for each radius, because lmpar works inside the triangle it is handed.
      Factored f(c);
      std::vector<float> sdiag(static_cast<std::size_t>(c.n));
      x.assign(static_cast<std::size_t>(c.n), 0.0f);
      lsq::lmpar(c.n, f.r(), rt::View1<const int32_t>(f.ipvt.data(), c.n), rt::View1<const float>(d.data(), c.n),
                 rt::View1<const float>(f.qtb.data(), c.n), delta, par, rt::View1<float>(x.data(), c.n),
                 rt::View1<float>(sdiag.data(), c.n));
    };
    auto dnorm = [&](const std::vector<float>& x) {
      double s = 0.0;
      for (int j = 0; j < c.n; ++j)
        s += static_cast<double>(d[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)]) *
             (d[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)]);
      return std::sqrt(s);
    };
    // Radii scaled by |D x| of the solution at par 1 (numpy's), so that the
    // damped problems stay well conditioned also where A is rank-deficient
    // (its Gauss-Newton step then follows rounding).
    std::vector<float> x;
    float par = 0.0f;
    double gn = 0.0;
    for (int j = 0; j < c.n; ++j)
      gn += (d[static_cast<std::size_t>(j)] * c.x[static_cast<std::size_t>(j)]) *
            (d[static_cast<std::size_t>(j)] * c.x[static_cast<std::size_t>(j)]);
    gn = std::sqrt(gn);
    for (double f : {0.05, 0.3, 0.8, 1.0e6}) {
      // A radius beyond the Gauss-Newton step of a rank-deficient A is one
      // that rounding decides.
      if (f > 1.0 && c.rank < c.n) continue;
      const float delta = static_cast<float>(f * gn);
      // par is both the starting estimate and the result, so it is reset to keep the radii
      // independent.
      par = 0.0f;
      run(delta, par, x);
      const double dx = dnorm(x);
      // par 0 means the undamped step was accepted, which may exceed the radius by a tenth.
      if (par == 0.0f) {
        EXPECT_LE(dx, 1.1 * delta) << c.m << "x" << c.n << " at " << f;
        continue;
      }
      EXPECT_NEAR(dx, delta, 0.1 * delta) << c.m << "x" << c.n << " at " << f;
      // Solved at the par that lmpar returned. The radius is met only to 10% (delta 0.6 allows
      // 0.54 to 0.66), yet x must match its own par to 1e-4.
      const std::vector<double> want = damped_solution(cd, par);
      for (int j = 0; j < c.n; ++j)
        EXPECT_NEAR(x[static_cast<std::size_t>(j)], want[static_cast<std::size_t>(j)], 1e-4 * norm(want))
            << c.m << "x" << c.n << " at " << f;
    }
  }
}

// The steps: eps = sqrt(max(epsfcn, 2^-23)) relative, eps itself at 0;
// every element moved is put back, also when the model stops.
TEST(Fdjac2, StepsAsTheRelativeErrorSaysAndPutsXBack) {
  // The first three rows fall below the floor 2^-23 and give its root, 3.4526698e-4; the last
  // gives sqrt(1e-4) = 0.01.
  struct Case {
    float epsfcn, eps;
  } cases[] = {{0.0f, 3.4526698e-4f}, {-1.0f, 3.4526698e-4f}, {std::ldexp(1.0f, -24), 3.4526698e-4f}, {1.0e-4f, 0.01f}};
  for (const auto& c : cases) {
    std::vector<float> x{0.0f, 1000.0f, -2.0f}, fvec{0.0f, 1000.0f, -2.0f}, fjac(9);
    const lsq::Residual_Fn identity = [](int32_t, int32_t, rt::View1<const float> xv, rt::View1<float> f, int32_t&) {
      for (int i = 1; i <= 3; ++i) f(i) = xv(i);
    };
    int32_t iflag = 2;
    lsq::fdjac2(identity, 3, 3, rt::View1<float>(x.data(), 3), rt::View1<const float>(fvec.data(), 3),
                rt::View2<float>(fjac.data(), 3, 3), iflag, c.epsfcn);
    EXPECT_EQ(iflag, 2);
    EXPECT_EQ(x, (std::vector<float>{0.0f, 1000.0f, -2.0f}));
    const float hs[3] = {c.eps, c.eps * 1000.0f, c.eps * 2.0f};
    for (int j = 0; j < 3; ++j) {
      const float h = hs[j];
      // x + h is rounded in float, so the quotient is not exactly 1. Near 1000 floats lie about
      // 6e-5 apart, which shows in a step of 0.345; repeating the rounding here therefore also
      // checks the size of the step.
      const float moved = x[static_cast<std::size_t>(j)] + h;
      // Index 4j is the diagonal of a 3 by 3 matrix: 0, 4, 8.
      EXPECT_FLOAT_EQ(fjac[static_cast<std::size_t>(4 * j)], (moved - x[static_cast<std::size_t>(j)]) / h) << j;
    }
  }
  // A stop at the second column: x comes back as given, the stop as iflag.
  std::vector<float> x{1.0f, 2.0f, 3.0f}, fvec(3), fjac(9, -7.0f);
  std::vector<float> seen;
  const lsq::Residual_Fn stops = [&](int32_t, int32_t, rt::View1<const float> xv, rt::View1<float> f, int32_t& iflag) {
    // The first call moves x(1) and sees 2 here; the second moves x(2) and stops. Two entries thus
    // prove that no third column was tried.
    seen.push_back(xv(2));
    for (int i = 1; i <= 3; ++i) f(i) = xv(i);
    if (xv(2) != 2.0f) iflag = -3;
  };
  int32_t iflag = 2;
  lsq::fdjac2(stops, 3, 3, rt::View1<float>(x.data(), 3), rt::View1<const float>(fvec.data(), 3),
              rt::View2<float>(fjac.data(), 3, 3), iflag, 0.0f);
  EXPECT_EQ(iflag, -3);
  EXPECT_EQ(x, (std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[1], 2.0f);
  // The model filled f before it stopped, yet columns 2 and 3 keep their fill: iflag is tested
  // before a column is stored.
  for (int k = 3; k < 9; ++k) EXPECT_EQ(fjac[static_cast<std::size_t>(k)], -7.0f);
}

}  // namespace
