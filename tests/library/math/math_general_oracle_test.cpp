// Property tests of the general mathematics against numpy/scipy: singular
// values and reconstruction, symmetric and Hermitian eigenproblems, LU
// solutions, inverses and determinants, Bessel functions and cubic
// splines. The reference values come from tests/library/math/oracles/
// mathgen_oracle.py, run here for a fixed seed; a missing oracle fails.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace mg = klvr_math_general;
using math_general_test::expect_reconstructs;
using C = mg::cmplx;

namespace {

// Runs the oracle for a kind and returns the tokens of its output.
class Oracle {
 public:
  Oracle(const std::string& kind, int seed) {
    const std::string out = "mathgen_oracle_" + kind + "_" + std::to_string(seed) + ".txt";
    // Deleting any output left by an earlier run matters because the name depends just on kind and
    // seed: a script that fails before writing would otherwise be judged with old numbers.
    std::remove(out.c_str());
    const klvr_test::ProcessResult r =
        klvr_test::run_python("tests/library/math/oracles/mathgen_oracle.py", {kind, std::to_string(seed), out});
    rc_ = r.status;
    log_ = r.out + r.err;
    std::istringstream in(klvr_test::read_file(out));
    std::string tok;
    while (in >> tok) toks_.push_back(tok);
  }
  // Both conditions count: a script that exits with status zero but writes no tokens is still a
  // failure.
  bool ok() const { return rc_ == 0 && !toks_.empty(); }
  const std::string& log() const { return log_; }
  // The next "case KIND" header; false at the end.
  bool next_case(const std::string& kind) {
    // The two header checks are non-fatal, so after a mismatch the cursor still moves on and the
    // caller goes on reading the case.
    if (pos_ >= toks_.size()) return false;
    EXPECT_EQ(toks_[pos_], "case");
    EXPECT_EQ(toks_[pos_ + 1], kind);
    pos_ += 2;
    return true;
  }
  // Each read consumes one token, so callers must read fields in exactly the order the script
  // wrote them. Output that ends too early makes at() throw, which fails the test.
  int i() { return std::stoi(toks_.at(pos_++)); }
  double d() { return std::stod(toks_.at(pos_++)); }
  std::vector<double> vec(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = d();
    return v;
  }
  // A matrix of reference values (double) or of single-precision inputs,
  // which are rounded to float first, as the oracle rounded them.
  template <class T>
  rt::Array2<T> mat(int m, int n, bool f32 = true) {
    rt::Array2<T> a(m, n);
    // Tokens arrive column by column, the row index running fastest: for a 2 x 2 matrix the tokens
    // 1 2 3 4 give a(1,1)=1, a(2,1)=2, a(1,2)=3, a(2,2)=4.
    for (int j = 1; j <= n; ++j)
      for (int r = 1; r <= m; ++r) a(r, j) = f32 ? static_cast<T>(static_cast<float>(d())) : static_cast<T>(d());
    return a;
  }

 private:
  int rc_ = -1;
  std::string log_;
  std::vector<std::string> toks_;
  // Shared cursor of all the readers; it moves forward only, so a case cannot be read twice.
  std::size_t pos_ = 0;
};

// This has to be a macro: a failed ASSERT_TRUE returns from the function it stands in, and inside
// a helper it would leave the helper while the test carried on without data.
#define REQUIRE_ORACLE(o) \
  ASSERT_TRUE((o).ok()) << "the numpy/scipy oracle could not run through " KLVR_PYTHON "\n" << (o).log()

// Largest modulus of the elements, for real and complex types alike, or 0 for an empty matrix. The
// tests use it to scale their tolerances to the size of the data.
template <class T>
double max_abs(const rt::Array2<T>& a) {
  double m = 0;
  for (int j = 1; j <= a.cols(); ++j)
    for (int i = 1; i <= a.rows(); ++i) m = std::max(m, double(std::abs(a(i, j))));
  return m;
}

// Decomposes a copy of a_in in precision T. The decomposition overwrites a with U, so a0 keeps the
// input for the reconstruction check; eps is the relative precision expected of T.
template <class T>
void check_svd(const rt::Array2<double>& a_in, const std::vector<double>& ref, double eps) {
  const int m = a_in.rows(), n = a_in.cols();
  rt::Array2<T> a(m, n), a0(m, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) a(i, j) = a0(i, j) = static_cast<T>(a_in(i, j));
  rt::Array1<T> w(n);
  rt::Array2<T> v(n, n);
  // The branch that does not fit T is discarded at compile time, so each instance compiles only
  // the call for its own precision.
  if constexpr (std::is_same_v<T, float>) mg::svdcmp_sp(a, w, v);
  else
    mg::svdcmp_dp(a, w, v);
  ASSERT_FALSE(mg::err_mathgen) << m << "x" << n;
  // Errors are measured against the largest singular value, since small ones carry absolute errors
  // of that size. The floor keeps the tolerance above zero for a zero matrix.
  const double scale = std::max(ref.empty() ? 0.0 : ref[0], 1e-300);
  std::vector<double> got(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    EXPECT_GE(w(k), T(0));
    got[static_cast<std::size_t>(k - 1)] = w(k);
  }
  // Sorting through reverse iterators gives descending order, as in ref, so the routine may return
  // its singular values in any order.
  std::sort(got.rbegin(), got.rend());
  for (int k = 0; k < n; ++k) EXPECT_NEAR(got[k], ref[k], 20 * eps * scale) << m << "x" << n << " sv " << k;
  // A = U diag(w) V^T, V orthogonal, U orthonormal columns when m >= n.
  {
    SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
    expect_reconstructs(a0, a, w, v, 20 * eps * scale);
  }
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= n; ++q) {
      double vv = 0, uu = 0;
      for (int k = 1; k <= n; ++k) vv += double(v(k, p)) * double(v(k, q));
      for (int k = 1; k <= m; ++k) uu += double(a(k, p)) * double(a(k, q));
      EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 20 * eps);
      // With m < n, the n columns of U have only m components and cannot all be orthonormal, so
      // this check applies to square and tall matrices alone.
      if (m >= n) {
        EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, 20 * eps);
      }
    }
}

}  // namespace

TEST(MathGeneralOracle, SvdSingularValuesAndReconstruction) {
  Oracle o("svd", 20261221);
  REQUIRE_ORACLE(o);
  int cases = 0;
  while (o.next_case("svd")) {
    const int m = o.i(), n = o.i();
    // The default rounding to float applies although the elements are double, so the conversion to
    // float in check_svd loses nothing and both precisions decompose the same matrix.
    const auto a = o.mat<double>(m, n);
    const auto s = o.vec(n);
    check_svd<double>(a, s, 1e-15);
    check_svd<float>(a, s, 1.2e-7);
    // The rank against a tolerance well inside the gap of the spectrum.
    int32_t r = -1;
    const double tol = 1e-9 * std::max(s[0], 1e-300);
    mg::rank_dp(a, tol, r);
    EXPECT_EQ(r, std::count_if(s.begin(), s.end(), [&](double x) { return x > tol; }));
    ++cases;
  }
  // Without a count, output that never entered the loop would let the test pass unchecked.
  EXPECT_GT(cases, 0);
}

TEST(MathGeneralOracle, SymmetricEigenproblem) {
  Oracle o("eigsym", 7);
  REQUIRE_ORACLE(o);
  while (o.next_case("eigsym")) {
    const int n = o.i();
    auto a = o.mat<float>(n, n);
    const auto ref = o.vec(n);
    const double tol = 2e-6 * std::max(1.0, max_abs(a)) * n;
    std::vector<float> val(n), val2(n);
    rt::Array2<float> vec(n, n);
    // One call asks for vectors and the next for values alone; both must match the reference in
    // its order. The residuals below reuse a, so they also depend on it being unchanged by the
    // calls.
    mg::diagonalize_symm(a, n, rt::View1<float>(val.data(), n), vec.view());
    ASSERT_FALSE(mg::err_mathgen);
    mg::diagonalize_symm(a, n, rt::View1<float>(val2.data(), n));
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(val[k], ref[k], tol) << "n=" << n << " k=" << k;
      EXPECT_NEAR(val2[k], ref[k], tol) << "n=" << n << " k=" << k;
    }
    for (int p = 1; p <= n; ++p) {
      for (int r = 1; r <= n; ++r) {
        // Checking A v = lambda v instead of comparing with reference vectors avoids any
        // dependence on the sign of an eigenvector, or on the basis chosen for equal eigenvalues.
        double ax = 0;
        for (int k = 1; k <= n; ++k) ax += double(a(r, k)) * vec(k, p);
        EXPECT_NEAR(ax, double(val[p - 1]) * vec(r, p), tol);
      }
      for (int q = 1; q <= n; ++q) {
        double s = 0;
        for (int k = 1; k <= n; ++k) s += double(vec(k, p)) * vec(k, q);
        EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 2e-6 * n);
      }
    }
  }
}

TEST(MathGeneralOracle, HermitianEigenproblem) {
  Oracle o("eigherm", 11);
  REQUIRE_ORACLE(o);
  while (o.next_case("eigherm")) {
    const int n = o.i();
    const auto re = o.mat<float>(n, n);
    const auto im = o.mat<float>(n, n);
    const auto ref = o.vec(n);
    rt::Array2<C> a(n, n);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) a(i, j) = C(re(i, j), im(i, j));
    const double tol = 3e-6 * std::max(1.0, max_abs(a)) * n;
    std::vector<float> val(n), val2(n);
    rt::Array2<C> vec(n, n);
    mg::diagonalize_herm(a, n, rt::View1<float>(val.data(), n), vec.view());
    ASSERT_FALSE(mg::err_mathgen);
    mg::diagonalize_herm(a, n, rt::View1<float>(val2.data(), n));
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(val[k], ref[k], tol) << "n=" << n << " k=" << k;
      EXPECT_NEAR(val2[k], ref[k], tol);
    }
    for (int p = 1; p <= n; ++p) {
      for (int r = 1; r <= n; ++r) {
        std::complex<double> ax = 0;
        for (int k = 1; k <= n; ++k) ax += std::complex<double>(a(r, k)) * std::complex<double>(vec(k, p));
        EXPECT_NEAR(std::abs(ax - double(val[p - 1]) * std::complex<double>(vec(r, p))), 0.0, tol);
      }
      for (int q = 1; q <= n; ++q) {
        std::complex<double> s = 0;
        // The first factor must be conjugated: for (1, i) and (1, -i) the sum is then 1 - 1 = 0,
        // while the plain product would give 1 + 1 = 2 for these orthogonal vectors.
        for (int k = 1; k <= n; ++k) s += std::conj(std::complex<double>(vec(k, p))) * std::complex<double>(vec(k, q));
        EXPECT_NEAR(std::abs(s), p == q ? 1.0 : 0.0, 3e-6 * n);
      }
    }
  }
}

TEST(MathGeneralOracle, LuSolveInverseDeterminant) {
  Oracle o("lu", 3);
  REQUIRE_ORACLE(o);
  while (o.next_case("lu")) {
    const int n = o.i();
    const auto a0 = o.mat<float>(n, n);
    const auto b0 = o.vec(n);
    const auto x = o.vec(n);
    // Passing false keeps the reference inverse in double; rounding it to float would add an error
    // of its own.
    const auto inv = o.mat<double>(n, n, false);
    const double det = o.d(), cond = o.d();
    // Single-precision work: errors grow with the condition number.
    const double tol = 1e-6 * cond * n;

    // The decomposition replaces a by its factors, and a0 must stay intact for the two inversions
    // and the determinant further down.
    auto a = a0;
    float parity;
    bool singular;
    std::vector<int32_t> piv(n);
    mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), n));
    ASSERT_FALSE(singular);
    std::vector<float> b(n);
    for (int i = 0; i < n; ++i) b[i] = static_cast<float>(b0[i]);
    // The solution replaces the right-hand side in b. The factors and piv must come from the same
    // decomposition, or the rows of b are exchanged wrongly.
    mg::lu_backsub(a, rt::View1<const int32_t>(piv.data(), n), rt::View1<float>(b.data(), n));
    double xmax = 0;
    for (double v : x) xmax = std::max(xmax, std::fabs(v));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], tol * xmax) << "n=" << n << " i=" << i;

    rt::Array2<float> bi(n, n);
    mg::invert_matrix(a0, bi, singular);
    ASSERT_FALSE(singular);
    auto g = a0;
    mg::matinv(g, n);
    const double imax = max_abs(inv);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(bi(i, j), inv(i, j), tol * imax) << "n=" << n;
        EXPECT_NEAR(g(i, j), inv(i, j), tol * imax) << "n=" << n;
      }
    float d = 0;
    mg::determinant_r(a0, n, d);
    // The ratio gives a relative error, as determinants may differ in size by many orders of
    // magnitude between cases.
    EXPECT_NEAR(d / det, 1.0, 1e-5 * n) << "n=" << n;
  }
}

TEST(MathGeneralOracle, BesselFunctions) {
  Oracle o("bessel", 5);
  REQUIRE_ORACLE(o);
  ASSERT_TRUE(o.next_case("bessel"));
  const int rows = o.i();
  for (int k = 0; k < rows; ++k) {
    const int n = o.i();
    const float x = static_cast<float>(o.d());
    const double ref = o.d();
    const float got = n == 0 ? mg::bessj0(x) : n == 1 ? mg::bessj1(x) : mg::bessj(n, x);
    // The absolute part governs near the zeros of the function, where a relative bound would
    // shrink to nothing. For ref = 0.5 the bound is 2e-6 + 5e-6 = 7e-6.
    EXPECT_NEAR(got, ref, 2e-6 + 1e-5 * std::fabs(ref)) << "J" << n << "(" << x << ")";
    if (n <= 1) {
      // Exact equality: for orders 0 and 1 the general function must give the very same result as
      // the dedicated one.
      EXPECT_EQ(mg::bessj(n, x), got);
    }
  }
}

TEST(MathGeneralOracle, CubicSplines) {
  Oracle o("spline", 9);
  REQUIRE_ORACLE(o);
  while (o.next_case("spline")) {
    const int n = o.i(), chord = o.i();
    auto tof = [](const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); };
    const auto x = tof(o.vec(n)), y = tof(o.vec(n));
    // The end slopes are read even when chord is set and they go unused, because skipping them
    // would shift every later field.
    const float yp1 = static_cast<float>(o.d()), ypn = static_cast<float>(o.d());
    const auto y2ref = o.vec(n), d1ref = o.vec(n);
    const int nt = o.i();
    const auto t = tof(o.vec(nt));
    const auto sref = o.vec(nt);
    rt::View1<const float> xv(x.data(), n), yv(y.data(), n);
    std::vector<float> y2(n), d1(n);
    if (chord) mg::second_derivative(xv, yv, n, rt::View1<float>(y2.data(), n));
    else
      mg::spline(xv, yv, n, yp1, ypn, rt::View1<float>(y2.data(), n));
    // Starting at 1 puts a floor under the tolerances, so nearly straight data are not held to a
    // vanishing bound.
    double y2max = 1;
    for (double v : y2ref) y2max = std::max(y2max, std::fabs(v));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], y2ref[i], 2e-5 * y2max) << "n=" << n << " knot " << i;
    for (int k = 0; k < nt; ++k) {
      float s = 0;
      // Interpolation uses the y2 just computed, not the reference, so this checks the two steps
      // together.
      mg::splint(xv, yv, rt::View1<const float>(y2.data(), n), n, t[k], s);
      EXPECT_NEAR(s, sref[k], 2e-5 * y2max) << "n=" << n << " t=" << t[k];
    }
    // The knot derivatives: a central difference over one knot spacing.
    mg::first_derivative(xv, yv, n, rt::View1<const float>(y2.data(), n), rt::View1<float>(d1.data(), n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(d1[i], d1ref[i], 1e-4 * y2max) << "n=" << n << " knot " << i;
  }
}
