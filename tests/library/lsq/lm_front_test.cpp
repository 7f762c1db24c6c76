// The Levenberg-Marquardt drivers' termination codes and stops, and the
// front ends lm_der and lm_dif over the records: deviations (against numpy
// on the final Jacobian), limits, texts and the singular case.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/lsq/optimization_lsq.h"
#include "library/lsq/optimization_lsq_internal.h"
#include "platform/runtime/format.h"
#include "tests/library/lsq/lsq_test_support.h"
#include "tests/support/oracle.h"

using namespace klvr_lsq_test;  // NOLINT

namespace {

// Rosenbrock's valley and its Jacobian; counts the calls by iflag.
struct Rosenbrock {
  int calls1 = 0, calls2 = 0, calls0 = 0;
  int stop_at = 0;  // a call with iflag 1 of this number sets iflag -2
  // The function holds a pointer to this object, which must outlive it and not be moved.
  lsq::Residual_Jac_Fn fn() {
    return [this](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f, rt::View2<float> j, int32_t& iflag) {
      // iflag 0 is a print call: it is counted, and nothing is evaluated.
      if (iflag == 0) {
        ++calls0;
        return;
      }
      if (iflag == 1) {
        f(1) = 10.0f * (x(2) - x(1) * x(1));
        f(2) = 1.0f - x(1);
        // The residuals are already stored when the stop is set. With stop_at = 0 no call matches,
        // since the count is raised before the comparison.
        if (++calls1 == stop_at) iflag = -2;
        return;
      }
      ++calls2;
      j(1, 1) = -20.0f * x(1);
      j(1, 2) = 10.0f;
      j(2, 1) = -1.0f;
      j(2, 2) = 0.0f;
    };
  }
  // Goes through fn() with a scratch Jacobian, so both kinds of model share the counters and
  // stop_at.
  lsq::Residual_Fn residuals() {
    return [this](int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> f, int32_t& iflag) {
      rt::Array2<float> j(2, 2);
      fn()(m, n, x, f, j, iflag);
    };
  }
};

// info starts at -99, a code outside MINPACK's, so a driver that leaves it unset is noticed. The
// views point into the vectors of this object, and x holds the usual Rosenbrock start until a
// driver overwrites it.
struct Out {
  std::vector<float> x{-1.2f, 1.0f}, fvec = std::vector<float>(2), fjac = std::vector<float>(4);
  std::vector<int32_t> ipvt = std::vector<int32_t>(2);
  int32_t info = -99, nfev = 0, njev = 0;
  rt::View1<float> xv() { return rt::View1<float>(x.data(), 2); }
  rt::View1<float> fv() { return rt::View1<float>(fvec.data(), 2); }
  rt::View2<float> jv() { return rt::View2<float>(fjac.data(), 2, 2); }
  rt::View1<int32_t> iv() { return rt::View1<int32_t>(ipvt.data(), 2); }
};

TEST(LmTermination, ImproperInputEvaluatesNothingButTheClosingPrint) {
  Rosenbrock r;
  Out o;
  // One residual for two parameters is improper. nprint is 1 here, which is what brings the single
  // call with iflag 0.
  lsq::lmder(r.fn(), 1, 2, o.xv(), o.fv(), o.jv(), 0.0f, 0.0f, 0.0f, 100, 1, 100.0f, 1, o.info, o.nfev, o.njev, o.iv());
  EXPECT_EQ(o.info, 0);
  EXPECT_EQ(r.calls1 + r.calls2, 0);
  EXPECT_EQ(r.calls0, 1);
  for (float bad : {-1.0f}) {
    lsq::lmder(r.fn(), 2, 2, o.xv(), o.fv(), o.jv(), bad, 0.0f, 0.0f, 100, 1, 100.0f, 0, o.info, o.nfev, o.njev,
               o.iv());
    EXPECT_EQ(o.info, 0);
  }
  // Reset because the calls before it already left 0, which would hide an entry that does not set
  // info.
  o.info = -99;
  lsq::lmder1(r.fn(), 1, 2, o.xv(), o.fv(), o.jv(), 1e-5f, 0, o.info, o.iv());
  EXPECT_EQ(o.info, 0);
  o.info = -99;
  lsq::lmdif1(r.residuals(), 1, 2, o.xv(), o.fv(), 1e-5f, 0, o.info, o.iv());
  EXPECT_EQ(o.info, 0);
  EXPECT_EQ(r.calls1 + r.calls2, 0);
  // Rejected input leaves the start point untouched.
  EXPECT_EQ(o.x, (std::vector<float>{-1.2f, 1.0f}));
}

TEST(LmTermination, CallLimitTolerancesTooSmallAndTheGradientAtMachinePrecision) {
  {
    Rosenbrock r;
    Out o;
    // The limit of three calls is met long before the tolerances are.
    lsq::lmder(r.fn(), 2, 2, o.xv(), o.fv(), o.jv(), 1e-6f, 1e-6f, 0.0f, 3, 1, 100.0f, 0, o.info, o.nfev, o.njev,
               o.iv());
    EXPECT_EQ(o.info, 5);
    EXPECT_EQ(o.nfev, 3);
    EXPECT_EQ(r.calls1, 3);
  }
  {
    // Freudenstein and Roth: a minimum of norm 7, no tolerance to meet.
    const lsq::Residual_Fn fr = [](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f, int32_t&) {
      f(1) = -13.0f + x(1) + ((5.0f - x(2)) * x(2) - 2.0f) * x(2);
      f(2) = -29.0f + x(1) + ((x(2) + 1.0f) * x(2) - 14.0f) * x(2);
    };
    Out o;
    o.x = {0.5f, -2.0f};
    // With the three tolerances at 0 the usual convergence tests have nothing to accept, and the
    // run ends with the report that the tolerances are too small. Which of 6 and 7 comes first
    // depends on rounding.
    lsq::lmdif(fr, 2, 2, o.xv(), o.fv(), 0.0f, 0.0f, 0.0f, 1000, 0.0f, 1, 100.0f, 0, o.info, o.nfev, o.jv(), o.iv());
    EXPECT_TRUE(o.info == 6 || o.info == 7) << o.info;
    EXPECT_NEAR(std::hypot(o.fvec[0], o.fvec[1]), 6.998875, 1e-4);
  }
  {
    // Powell's singular function ends on the gradient test at machine
    // precision: 8 from the drivers, 4 from the simple entries.
    auto powell = [](rt::View1<const float> x, rt::View1<float> f) {
      f(1) = x(1) + 10.0f * x(2);
      f(2) = std::sqrt(5.0f) * (x(3) - x(4));
      f(3) = (x(2) - 2.0f * x(3)) * (x(2) - 2.0f * x(3));
      f(4) = std::sqrt(10.0f) * (x(1) - x(4)) * (x(1) - x(4));
    };
    const lsq::Residual_Jac_Fn pj = [&](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f,
                                        rt::View2<float> j, int32_t& iflag) {
      if (iflag == 1) powell(x, f);
      if (iflag != 2) return;
      // The whole matrix is cleared first, as only its nonzero elements are set below.
      for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b) j(a, b) = 0.0f;
      // u and v vanish at the solution, and with them rows 3 and 4: the Jacobian becomes singular
      // there.
      const float u = x(2) - 2.0f * x(3), v = x(1) - x(4);
      j(1, 1) = 1.0f;
      j(1, 2) = 10.0f;
      j(2, 3) = std::sqrt(5.0f);
      j(2, 4) = -std::sqrt(5.0f);
      j(3, 2) = 2.0f * u;
      j(3, 3) = -4.0f * u;
      j(4, 1) = 2.0f * std::sqrt(10.0f) * v;
      j(4, 4) = -2.0f * std::sqrt(10.0f) * v;
    };
    std::vector<float> x{3.0f, -1.0f, 0.0f, 1.0f}, f(4), fj(16);
    std::vector<int32_t> ip(4);
    int32_t info = 0, nfev = 0, njev = 0;
    lsq::lmder(pj, 4, 4, view(x), view(f), rt::View2<float>(fj.data(), 4, 4), 1e-6f, 1e-6f, 0.0f, 500, 1, 100.0f, 0,
               info, nfev, njev, rt::View1<int32_t>(ip.data(), 4));
    EXPECT_EQ(info, 8);
    // The previous run left its solution in x, so the start has to be set again.
    x = {3.0f, -1.0f, 0.0f, 1.0f};
    lsq::lmder1(pj, 4, 4, view(x), view(f), rt::View2<float>(fj.data(), 4, 4), 1e-6f, 0, info,
                rt::View1<int32_t>(ip.data(), 4));
    EXPECT_EQ(info, 4);
    const lsq::Residual_Fn pf = [&](int32_t, int32_t, rt::View1<const float> xv, rt::View1<float> fv, int32_t&) {
      powell(xv, fv);
    };
    // The start of the runs above, a hundred times farther out.
    x = {300.0f, -100.0f, 0.0f, 100.0f};
    lsq::lmdif1(pf, 4, 4, view(x), view(f), 1e-6f, 0, info, rt::View1<int32_t>(ip.data(), 4));
    EXPECT_EQ(info, 4);
  }
}

TEST(LmTermination, ModeTwoScalesAsModeOne) {
  Out a, b;
  // Each mode gets a fresh model and its own Out, so nothing carries over from the first run.
  for (int mode : {1, 2}) {
    Rosenbrock r;
    Out& o = mode == 1 ? a : b;
    lsq::lmder(r.fn(), 2, 2, o.xv(), o.fv(), o.jv(), 1e-6f, 1e-6f, 0.0f, 300, mode, 100.0f, 0, o.info, o.nfev, o.njev,
               o.iv());
  }
  EXPECT_EQ(a.info, b.info);
  // Compared exactly: both modes must go through the same float operations, not just end close
  // together.
  EXPECT_EQ(a.x, b.x);
  EXPECT_NEAR(a.x[0], 1.0f, 1e-4f);
}

TEST(LmTermination, AStopIsReportedAsItsIflagWithTheCallersValues) {
  {
    Rosenbrock r;
    // The very first residual call stops the fit, so one call and no Jacobian are reported.
    r.stop_at = 1;
    Out o;
    lsq::lmder(r.fn(), 2, 2, o.xv(), o.fv(), o.jv(), 1e-6f, 1e-6f, 0.0f, 100, 1, 100.0f, 0, o.info, o.nfev, o.njev,
               o.iv());
    EXPECT_EQ(o.info, -2);
    EXPECT_EQ(o.nfev, 1);
    EXPECT_EQ(o.njev, 0);
  }
  // A stop during the forward differences leaves x as the caller gave it.
  int calls = 0;
  // With two parameters, call 1 is the start point and calls 2 and 3 are the difference steps. The
  // stop comes while the second variable is displaced, so the driver has to put x back.
  const lsq::Residual_Fn stops = [&](int32_t, int32_t, rt::View1<const float> x, rt::View1<float> f, int32_t& iflag) {
    f(1) = x(1) - 1.0f;
    f(2) = x(2) - 2.0f;
    if (++calls == 3) iflag = -4;
  };
  Out o;
  lsq::lmdif(stops, 2, 2, o.xv(), o.fv(), 1e-6f, 1e-6f, 0.0f, 100, 0.0f, 1, 100.0f, 0, o.info, o.nfev, o.jv(), o.iv());
  EXPECT_EQ(o.info, -4);
  EXPECT_EQ(o.x, (std::vector<float>{-1.2f, 1.0f}));
  // A model that throws stops the fit in the same way.
  const lsq::Residual_Fn throws = [](int32_t, int32_t, rt::View1<const float>, rt::View1<float>, int32_t&) {
    throw std::runtime_error("no residuals");
  };
  // o still holds the start point, because the stopped fit before it changed nothing.
  lsq::lmdif(throws, 2, 2, o.xv(), o.fv(), 1e-6f, 1e-6f, 0.0f, 100, 0.0f, 1, 100.0f, 0, o.info, o.nfev, o.jv(), o.iv());
  EXPECT_EQ(o.info, -1);
  // The text of the exception is appended to the message. The expected string keeps its leading
  // blank, so trim removes trailing blanks only.
  EXPECT_EQ(std::string(rt::trim(lsq::lsq_error_message)), " => The model function failed: no residuals");
}

// A Gaussian on a linear background, its residuals weighted by 1/sqrt(y).
struct Front {
  std::vector<float> x, y;
  // The noise is fixed, so the runs repeat: (i * 7919) % 13 - 6 lies in -6 to 6, which gives at
  // most one standard deviation sqrt(yt) either way. For i = 0 it is -1 and for i = 1 it is -4/6.
  Front() {
    for (int i = 0; i < 60; ++i) {
      x.push_back(35.0f + 10.0f * static_cast<float>(i) / 60.0f);
      const float yt = gauss_bg(x.back(), {50.0f, 0.5f, 2000.0f, 40.3f, 0.8f}, nullptr);
      y.push_back(yt + static_cast<float>((i * 7919) % 13 - 6) / 6.0f * std::sqrt(yt));
    }
  }
  int m() const { return static_cast<int>(x.size()); }
  // The residuals and Jacobian for the free values of params (the fixed
  // ones read from it).
  lsq::Residual_Jac_Fn jac_fn(const lsq::Lsq_Params_Type& params) const {
    // params is held by reference, so the fixed values are those at the time of the call, and
    // params must outlive the function.
    return [this, &params](int32_t m, int32_t, rt::View1<const float> v, rt::View1<float> f, rt::View2<float> j,
                           int32_t& iflag) {
      if (iflag == 0) return;
      // v holds the free values alone; all_values puts them back among the fixed ones to give the
      // full list gauss_bg needs.
      const std::vector<float> p = all_values(params, v);
      std::vector<float> d;
      for (int i = 1; i <= m; ++i) {
        // The derivatives are requested for Jacobian calls only.
        const float yc = gauss_bg(x[static_cast<std::size_t>(i - 1)], p, iflag == 2 ? &d : nullptr);
        const float s = 1.0f / std::sqrt(y[static_cast<std::size_t>(i - 1)]);
        // Calculated minus observed. The Jacobian must carry the same sign and the same weight s,
        // otherwise the steps would point the wrong way.
        if (iflag == 1) f(i) = (yc - y[static_cast<std::size_t>(i - 1)]) * s;
        if (iflag != 2) continue;
        // k counts the columns of the free parameters. With the second of five fixed, parameters
        // 1, 3, 4 and 5 go to columns 1 to 4.
        int k = 0;
        for (int q = 0; q < params.n_par; ++q)
          if (params.refine_code[static_cast<std::size_t>(q)] != 0) j(i, ++k) = d[static_cast<std::size_t>(q)] * s;
      }
    };
  }
  // The residuals alone (the forward differences call with iflag 2).
  lsq::Residual_Fn fn(const lsq::Lsq_Params_Type& params) const {
    return [this, &params](int32_t m, int32_t n, rt::View1<const float> v, rt::View1<float> f, int32_t& iflag) {
      if (iflag == 0) return;
      rt::Array2<float> j(m, n);
      // The residual call is forced, since the incoming iflag 2 of a difference step would make
      // jac_fn fill the scratch Jacobian and leave f unset.
      int32_t one = 1;
      jac_fn(params)(m, n, v, f, j, one);
    };
  }
};

// sqrt(diag((J^T J + 1e-5 diag(J^T J))^-1)) in numpy, J at the values.
std::vector<double> numpy_deviations(const Front& fr, const lsq::Lsq_Params_Type& params, int n) {
  std::ostringstream in;
  // Nine significant digits carry a float through text without loss.
  in.precision(9);
  const std::vector<float> v(params.value.begin(), params.value.begin() + params.n_par);
  std::vector<float> d;
  for (std::size_t i = 0; i < fr.x.size(); ++i) {
    // v is the full list of values, fixed ones included; the loop below writes the columns of the
    // free parameters only, one row per point.
    gauss_bg(fr.x[i], v, &d);
    for (int q = 0; q < params.n_par; ++q)
      if (params.refine_code[static_cast<std::size_t>(q)] != 0)
        in << ' ' << d[static_cast<std::size_t>(q)] / std::sqrt(fr.y[i]);
    in << '\n';
  }
  const auto out = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "j = np.loadtxt(sys.stdin, ndmin=2)\n"
      "a = j.T @ j\n"
      "a = a + 1e-5 * np.diag(np.diag(a))\n"
      "print(' '.join(repr(float(t)) for t in np.sqrt(np.diag(np.linalg.inv(a)))))\n",
      {}, in.str());
  EXPECT_EQ(out.status, 0) << out.err;
  std::istringstream res(out.out);
  std::vector<double> s(static_cast<std::size_t>(n));
  // If numpy prints too few numbers the rest stay 0. The tolerance in the test is relative to
  // them, so it becomes 0 as well and the comparison fails.
  for (double& t : s) res >> t;
  return s;
}

// numpy works on the analytic Jacobian at the final values; the forward
// differences of lm_dif (relative step 3.5e-4) agree with it to 1e-3.
TEST(LmFrontEnds, DeviationsAreThoseOfTheFinalJacobianWithoutChiSquare) {
  for (bool differences : {false, true}) {
    Front fr;
    // The list names parameters by number from 1: the second is fixed, at the value used to make
    // the data. The others start away from theirs.
    auto params = params_of({45.0f, 0.5f, 1500.0f, 40.0f, 1.0f}, {2});
    lsq::Lsq_Setup_Type setup;
    setup.n_free = 4;
    setup.tolerance = 1e-6f;
    float chi2 = 0.0f;
    std::string text(170, ' ');
    std::vector<float> res(static_cast<std::size_t>(fr.m()));
    if (differences) lsq::lm_dif(fr.fn(*params), fr.m(), setup, *params, chi2, text, view(res));
    else
      lsq::lm_der(fr.jac_fn(*params), fr.m(), setup, *params, chi2, false, text, view(res));
    // Without convergence the deviations below would be compared at an arbitrary point, so the
    // test ends here.
    ASSERT_TRUE(setup.is_converged) << text;
    EXPECT_EQ(params->value[1], 0.5f);
    // A fixed parameter gets a zero deviation.
    EXPECT_EQ(params->sigma[1], 0.0f);
    const std::vector<double> want = numpy_deviations(fr, *params, 4);
    // Maps the order of the free columns back to positions in the full list.
    const int free[4] = {0, 2, 3, 4};
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(params->sigma[static_cast<std::size_t>(free[k])], want[k], (differences ? 1e-3 : 1e-4) * want[k])
          << free[k];
    double s = 0.0;
    for (float r : res) s += static_cast<double>(r) * r;
    // The sum of squares is divided by 60 - 4 = 56 degrees of freedom. The deviations above are
    // compared without this factor.
    EXPECT_NEAR(chi2, s / (fr.m() - 4), 1e-5 * chi2);
    EXPECT_EQ(text.substr(0, 13), "Initial Chi2:");
  }
}

TEST(LmFrontEnds, ACallLimitBelowFiveTimesNIsRaised) {
  struct Case {
    bool differences;
    int n, limit;
  } cases[] = {{false, 3, 400}, {true, 2, 600}};
  // max_cycles is left at its default. The raised limits depend on the front end: 100 * (3 + 1) =
  // 400 for lm_der and 200 * (2 + 1) = 600 for lm_dif.
  for (const auto& c : cases) {
    Front fr;
    // Fixing two of the five parameters leaves 3 free, fixing three leaves 2. n_free must match
    // the number of refined parameters.
    auto params =
        params_of({45.0f, 0.5f, 1500.0f, 40.0f, 1.0f}, c.n == 3 ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3});
    lsq::Lsq_Setup_Type setup;
    setup.n_free = c.n;
    float chi2 = 0.0f;
    std::string text(170, ' ');
    if (c.differences) lsq::lm_dif(fr.fn(*params), fr.m(), setup, *params, chi2, text);
    else
      lsq::lm_der(fr.jac_fn(*params), fr.m(), setup, *params, chi2, false, text);
    EXPECT_EQ(setup.max_cycles, c.limit);
  }
}

TEST(LmFrontEnds, TextsOfEveryEnd) {
  // code, front end (lm_der / lm_dif), text.
  const std::string i = "Initial Chi2:    12.50000";
  struct Case {
    int info;
    bool dif;
    std::string text;
  } cases[] = {
      {1, false, i + "     Convergence reached: The relative error in the sum of squares is at most  0.10000E-04"},
      {2, false, i + "     Convergence reached: The relative error between x and the solution is at most  0.10000E-04"},
      {3, false,
       i + "     Convergence reached: The relative error in the sum of squares and the difference between x and the "
           "solution are both at most  0.10000E-04"},
      {3, true,
       i + "    Convergence reached: The relative error in the sum of squares and the difference between x and the "
           "solution are both at most  0.10000E-04"},
      {4, false,
       i + "     Convergence reached: Residuals vector is orthogonal to the columns of the Jacobian to machine "
           "precision"},
      {8, true,
       i + "    Convergence reached: Residuals vector is orthogonal to the columns of the Jacobian to machine "
           "precision"},
      {5, false, "Convergence NOT reached: Number of calls to model function with iflag=1 has reached    400"},
      {6, false,
       "Convergence NOT reached: Provided tolerance  0.10000E-04 is too small! No further reduction in the sum of "
       "squares is possible"},
      {7, false,
       "Convergence NOT reached: Provided tolerance  0.10000E-04 is too small! No further improvement in the "
       "approximate solution x is possible"},
  };
  // The longest texts still fit the 170 characters the callers in these tests provide. The one of
  // lm_dif is shorter by one because it has four blanks, not five, before "Convergence".
  EXPECT_EQ(cases[2].text.size(), 167u);
  EXPECT_EQ(cases[3].text.size(), 166u);
  for (const auto& c : cases) {
    // The tolerance 1e-5 appears in the texts as 0.10000E-04, and 400 is the call limit that code
    // 5 reports.
    EXPECT_EQ(lsq::detail::end_text(c.info, 12.5f, 1e-5f, 400, c.dif), c.text) << c.info;
  }
}

TEST(LmFrontEnds, LargeNormIsTheChiSquareAndImproperInputKeepsTheRecords) {
  // Residuals of norm 2e5 that no parameter changes: the gradient test
  // ends the fit at once.
  const lsq::Residual_Jac_Fn flat = [](int32_t m, int32_t n, rt::View1<const float>, rt::View1<float> f,
                                       rt::View2<float> j, int32_t& iflag) {
    // One residual of 2e5 and the rest 0 make the norm exactly 2e5.
    for (int i = 1; i <= m; ++i) f(i) = i == 1 ? 2.0e5f : 0.0f;
    // A zero Jacobian gives a zero gradient whatever the residuals are.
    if (iflag == 2)
      for (int i = 1; i <= m; ++i)
        for (int k = 1; k <= n; ++k) j(i, k) = 0.0f;
  };
  auto params = params_of({1.0f, 2.0f});
  lsq::Lsq_Setup_Type setup;
  setup.n_free = 2;
  float chi2 = 0.0f;
  std::string text(170, ' ');
  lsq::lm_der(flat, 5, setup, *params, chi2, true, text);
  // The norm itself is returned here, not the 4e10 / (5 - 2) that the sum of squares over the
  // degrees of freedom would give.
  EXPECT_EQ(chi2, 2.0e5f);
  EXPECT_TRUE(setup.is_converged);
  // The number fills its 12 columns, so no blank is left after the colon.
  EXPECT_EQ(text.substr(0, 25), "Initial Chi2:200000.00000");

  // Six free parameters against five residuals are improper. The value set next is a mark that the
  // rejected call must leave in place.
  setup.n_free = 6;
  params->value[0] = 9.0f;
  lsq::lm_der(flat, 5, setup, *params, chi2, true, text);
  // chi2 still held 2e5 from the first fit, so this shows that the rejected call sets it.
  EXPECT_EQ(chi2, 1.0e35f);
  EXPECT_FALSE(setup.is_converged);
  EXPECT_EQ(std::string(rt::trim(text)), "Improper input parameters in LM-optimization (n,m,tol):    6    5 0.0000000");
  EXPECT_EQ(params->value[0], 9.0f);
}

TEST(LmFrontEnds, AModelStoppedBeforeTheFirstJacobianLeavesDeviationsZero) {
  Front fr;
  auto params = params_of({45.0f, 0.5f, 1500.0f, 40.0f, 1.0f});
  // Nonzero on entry, so that the zeros checked at the end must have been written by lm_der.
  for (int k = 0; k < 5; ++k) params->sigma[static_cast<std::size_t>(k)] = 3.0f;
  lsq::Lsq_Setup_Type setup;
  setup.n_free = 5;
  int calls = 0;
  const lsq::Residual_Jac_Fn inner = fr.jac_fn(*params);
  const lsq::Residual_Jac_Fn stops = [&](int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> f,
                                         rt::View2<float> j, int32_t& iflag) {
    inner(m, n, x, f, j, iflag);
    // Call 1 gives the residuals at the start and call 2 the first Jacobian, whose stop ends the
    // fit before any step.
    if (++calls == 2) iflag = -1;
  };
  float chi2 = 0.0f;
  std::string text(170, ' ');
  lsq::lm_der(stops, fr.m(), setup, *params, chi2, false, text);
  EXPECT_FALSE(setup.is_converged);
  // A fit stopped by the model writes no text: the caller's blanks come back unchanged.
  EXPECT_EQ(text, std::string(170, ' '));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(params->sigma[static_cast<std::size_t>(k)], 0.0f);
  EXPECT_EQ(params->value[0], 45.0f);
}

TEST(LmFrontEnds, ASingularNormalMatrixSetsTheErrorAndZeroDeviations) {
  // Eight parameters of the same effect.
  const lsq::Residual_Jac_Fn same = [](int32_t m, int32_t n, rt::View1<const float> x, rt::View1<float> f,
                                       rt::View2<float> j, int32_t& iflag) {
    // The parameters enter through their sum alone, so the eight columns of the Jacobian are
    // equal. Each element of the normal matrix is the same sum of i * i, 650 for 12 points, and
    // the matrix has rank one.
    float s = 0.0f;
    for (int k = 1; k <= n; ++k) s += x(k);
    for (int i = 1; i <= m; ++i) f(i) = s * static_cast<float>(i) - static_cast<float>(i * i);
    if (iflag == 2)
      for (int i = 1; i <= m; ++i)
        for (int k = 1; k <= n; ++k) j(i, k) = static_cast<float>(i);
  };
  auto params = params_of(std::vector<float>(8, 1.0f));
  lsq::Lsq_Setup_Type setup;
  setup.n_free = 8;
  float chi2 = 0.0f;
  std::string text(170, ' ');
  // The flag is global and is cleared first, so that an error left by an earlier test cannot pass
  // for this one.
  lsq::lsq_error = false;
  lsq::lm_der(same, 12, setup, *params, chi2, false, text);
  EXPECT_TRUE(lsq::lsq_error);
  EXPECT_EQ(std::string(rt::trim(lsq::lsq_error_message)),
            " Singular Matrix at the end of LM_Der for calculating std deviations ...");
  // The deviations are set to zero where the matrix cannot be inverted.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(params->sigma[static_cast<std::size_t>(k)], 0.0f);
}

}  // namespace
