// Both Marquardt fits against scipy's curve_fit on the same data: peak
// cases with noise and NIST StRD problems of each difficulty level, from
// both of their start points (tests/library/lsq/oracles/marquardt_cases.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/library/lsq/lsq_test_support.h"
#include "tests/support/oracle.h"

using namespace klvr_lsq_test;  // NOLINT

namespace {

// A start point and scipy's answer from it. The fit takes the start in single precision, while
// scipy's numbers stay double. An empty scipy vector means there is nothing to compare with from
// this start, and check then stops after the certified values.
struct Start {
  std::vector<float> p;
  std::vector<double> scipy, sigma;
};

// One problem with its data and starts. x, y and w run in parallel, one entry per data line. A
// non-empty cert marks data without noise, which check holds to the certified values.
struct Case {
  std::string name;
  int npar = 0;
  std::vector<double> cert;
  std::vector<float> x, y, w;
  std::vector<Start> starts;
};

// Records belong to whatever came last: cert and data lines go to the newest case, scipy and sigma
// lines to the newest start. The text must therefore give "case" before its other records and
// "start" before its results, since back() on an empty vector is undefined.
std::vector<Case> read_cases(const std::string& text) {
  std::vector<Case> cases;
  for_each_record(text, [&](const std::string& key, std::istringstream& in, const std::string& line) {
    if (key == "case") {
      cases.emplace_back();
      int n;
      in >> cases.back().name >> cases.back().npar >> n;
    } else if (key == "cert") {
      cases.back().cert = numbers(in);
    } else if (key == "start") {
      Start s;
      for (double d : numbers(in)) s.p.push_back(static_cast<float>(d));
      cases.back().starts.push_back(s);
    } else if (key == "scipy") {
      cases.back().starts.back().scipy = numbers(in);
    } else if (key == "sigma") {
      cases.back().starts.back().sigma = numbers(in);
    } else if (key != "end") {
      // A data line has no keyword, so its first number was taken as the key. The whole line is
      // parsed again to get x, y and w, and at() throws if one of them is absent.
      std::istringstream nums(line);
      const std::vector<double> v = numbers(nums);
      cases.back().x.push_back(static_cast<float>(v.at(0)));
      cases.back().y.push_back(static_cast<float>(v.at(1)));
      cases.back().w.push_back(static_cast<float>(v.at(2)));
    }
  });
  return cases;
}

// Variants of a problem share one curve: both tails are six characters long, so "misra1a_exact" is
// cut to "misra1a". A name outside the table throws from at().
Curve curve_of(const std::string& name) {
  const std::map<std::string, Curve> curves{{"gauss_bg", gauss_bg}, {"pv_doublet", pv_doublet}, {"misra1a", misra1a},
                                            {"misra1c", misra1c},   {"mgh09", mgh09},           {"eckerle4", eckerle4},
                                            {"rat43", rat43}};
  std::string base = name;
  for (const char* tail : {"_exact", "_noisy"})
    if (base.size() > 6 && base.substr(base.size() - 6) == tail) base.resize(base.size() - 6);
  return curves.at(base);
}

struct Result {
  std::vector<float> value, sigma;
  float chi2 = 0.0f;
  bool converged = false;
  std::vector<float> ycalc;
};

// Runs one form from one start and brings both to the same Result, so that check need not know
// which form ran.
Result fit(const Case& c, const Start& s, bool second_form) {
  Result r;
  auto params = params_of(s.p);
  lsq::Lsq_Setup_Type setup;
  setup.max_cycles = 999;
  // The first form gets a writable view of the weights, so it works on a copy and the case stays
  // as read for the next fit.
  std::vector<float> w = c.w, yc(c.x.size());
  const int n = static_cast<int>(c.x.size());
  const Curve curve = curve_of(c.name);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(31, "fit.lst", opt), 0);
  std::vector<std::string> lines(1002, std::string(100, ' '));
  const rt::View1<std::string> progress(lines.data(), 1002);
  if (second_form) {
    // The 0 goes with the loop below, which reads y_calc from index 0.
    lsq::Lsq_Points_Type pts = points_of(c.x, c.y, c.w, 0);
    lsq::marquardt_fit_v2(state_model(curve), pts, setup, *params, 31, r.chi2, progress);
    for (int i = 0; i < n; ++i) yc[static_cast<std::size_t>(i)] = pts.y_calc(i);
  } else {
    lsq::marquardt_fit_v1(point_model(curve, *params), cview(c.x), cview(c.y), view(w), view(yc), n, setup, *params, 31,
                          r.chi2);
  }
  rt::close_unit(31);
  // The array has 1002 lines for at most 999 cycles. Text in the last one means the lines were
  // used up.
  EXPECT_FALSE(lines.back().find_first_not_of(' ') != std::string::npos) << "the progress lines ran out";
  r.converged = setup.is_converged;
  r.value.assign(params->value.begin(), params->value.begin() + c.npar);
  r.sigma.assign(params->sigma.begin(), params->sigma.begin() + c.npar);
  r.ycalc = yc;
  return r;
}

// The Python script runs once for the suite and its cases are shared through the static member,
// which the tests only read.
class MarquardtOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto out = klvr_test::run_python("tests/library/lsq/oracles/marquardt_cases.py");
    ASSERT_EQ(out.status, 0) << out.err;
    cases_ = read_cases(out.out);
  }
  static std::vector<Case> cases_;
};
std::vector<Case> MarquardtOracle::cases_;

// Values to 1e-4 of scipy's (a value small beside its deviation: to 1e-3
// of the deviation, the precision a single-precision gradient reaches),
// deviations to 1e-3, chi2 as the weighted sum of the final residuals; on
// data without noise the certified values to 1e-4.
//
// From the first start point of the Gaussian-peak problem (centre 500,
// width 10) the method walks onto the plateau of ever broader peaks and
// stops there as converged, at a chi2 above scipy's minimum.
bool ends_on_plateau(const Case& c, const Start& s) { return c.name.rfind("eckerle4", 0) == 0 && s.p[1] == 10.0f; }

// Chi2 per degree of freedom at given parameters, summed in double so that only the model itself
// is single precision. It needs more points than parameters: the unsigned difference would wrap
// otherwise.
double chi2_at(const Case& c, const std::vector<double>& p) {
  const Curve curve = curve_of(c.name);
  const std::vector<float> v(p.begin(), p.end());
  double sum = 0.0;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    const double d = static_cast<double>(c.y[i]) - curve(c.x[i], v, nullptr);
    sum += d * d * c.w[i];
  }
  return sum / static_cast<double>(c.x.size() - static_cast<std::size_t>(c.npar));
}

// The checks narrow step by step: a plateau start is judged alone, then come certified values,
// then scipy's values, and deviations and chi2 last, for noisy data only.
void check(const Case& c, const Start& s, const Result& r, const std::string& form) {
  const std::string what = c.name + " from " + std::to_string(s.p[0]) + " (" + form + ")";
  if (ends_on_plateau(c, s)) {
    EXPECT_TRUE(r.converged) << what;
    EXPECT_GT(r.chi2, 10.0 * chi2_at(c, s.scipy)) << what;
    EXPECT_GT(r.value[1], 100.0f) << what;
    return;
  }
  const bool exact = !c.cert.empty();
  if (exact) {
    for (int k = 0; k < c.npar; ++k)
      EXPECT_NEAR(r.value[k], c.cert[k], 1e-4 * std::fabs(c.cert[k])) << what << " certified P" << k + 1;
  }
  if (s.scipy.empty()) return;
  // On data without noise the convergence flag may stay off, as the values were already held to
  // the certified ones.
  EXPECT_TRUE(r.converged || exact) << what;
  for (int k = 0; k < c.npar; ++k)
    EXPECT_NEAR(r.value[k], s.scipy[k], 1e-4 * std::fabs(s.scipy[k]) + 1e-3 * s.sigma[k]) << what << " P" << k + 1;
  // Without noise the residuals are little more than rounding, so deviations and chi2 have no
  // stable digits to compare.
  if (exact) return;
  for (int k = 0; k < c.npar; ++k)
    EXPECT_NEAR(r.sigma[k], s.sigma[k], 1e-3 * s.sigma[k]) << what << " sigma P" << k + 1;
  // The sum uses the profile the fit returned, not a new model call, so it also shows that chi2
  // and the returned profile belong to the same pass.
  double sum = 0.0;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    const double d = static_cast<double>(c.y[i]) - r.ycalc[i];
    sum += d * d * c.w[i];
  }
  EXPECT_NEAR(r.chi2, sum / static_cast<double>(c.x.size() - static_cast<std::size_t>(c.npar)), 1e-5 * r.chi2) << what;
}

// An empty case list would let the loops pass without comparing anything, hence the assertion
// first.
TEST_F(MarquardtOracle, BothFormsAgreeWithScipyAndTheCertifiedValues) {
  ASSERT_FALSE(cases_.empty());
  for (const Case& c : cases_)
    for (const Start& s : c.starts) {
      check(c, s, fit(c, s, false), "first form");
      check(c, s, fit(c, s, true), "second form");
    }
}

}  // namespace
