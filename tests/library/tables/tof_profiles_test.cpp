// Time-of-flight shapes of Jorgensen and Jorgensen-Von Dreele and their
// special functions.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "library/tables/tof_profiles.h"
#include "tests/library/tables/scatt_oracle.h"
#include "tests/library/tables/tof_test_util.h"

namespace tp = klvr_tof_profiles;
using tof_test::integrate_line;
using tof_test::LorentzSwitch;

// ------------------------------------------------------ special functions

TEST(Erfc, EdgeValuesAndAccuracy) {
  EXPECT_NEAR(tp::derfcc(0.0), 1.00000003, 5e-9);
  EXPECT_FLOAT_EQ(tp::erfcc(0.0f), 1.0f);
  EXPECT_NEAR(tp::derfcc(1.0), 0.1572992, 5e-8);
  EXPECT_NEAR(tp::erfcc(1.0f), 0.1572992f, 1e-7f);
  // the derivative's constants: -1.128379167096 and, in single precision, -1.1283792
  EXPECT_EQ(tp::derfccp(0.0), -1.128379167096);
  EXPECT_EQ(tp::erfccp(0.0f), -1.1283792f);
  for (double x = -4.0; x <= 9.0; x += 0.0137) {
    EXPECT_NEAR(tp::derfcc(-x), 2.0 - tp::derfcc(x), 1e-15);
    EXPECT_LT(std::fabs(tp::derfcc(x) - std::erfc(x)), 1.2e-7 * std::erfc(x)) << x;
    // single precision: the exponent -x*x - 1.27 + ... carries its rounding
    const double xf = float(x);
    EXPECT_NEAR(tp::erfcc(float(x)), std::erfc(xf), 4e-7 * (1.0 + xf * xf) * std::erfc(xf)) << x;
    EXPECT_NEAR(tp::derfccp(x), -2.0 / std::sqrt(M_PI) * std::exp(-x * x), 1e-12);
    EXPECT_NEAR(tp::erfccp(float(x)), -2.0 / std::sqrt(M_PI) * std::exp(-x * x), 3e-7);
  }
}

TEST(ExpiE1, AgreesWithScipy) {
  // the series, the continued fraction, the negative real axis (from
  // above) on both sides of |z| = 20, against a second library
  const std::vector<std::complex<double>> zs = {{1, 0},       {0.3, 0.2}, {5, 5},   {-3, 4},  {-12, 8}, {9.9, 0.1},
                                                {10.1, 0.5},  {15, -3},   {40, 25}, {-25, 0}, {-21, 0}, {-19, 0},
                                                {-30, 1e-12}, {0.01, 2},  {-2, 30}, {3, 200}};
  std::ostringstream args;
  args.precision(17);
  for (const auto& z : zs) args << z.real() << ' ' << z.imag() << ' ';
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_expi_e1.py", args.str());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), zs.size());
  for (std::size_t i = 0; i < zs.size(); ++i) {
    double re, im;
    std::istringstream(lines[i]) >> re >> im;
    const std::complex<double> ref(re, im), got = tp::expi_e1(zs[i]);
    EXPECT_LT(std::abs(got - ref), 5e-8 * std::abs(ref)) << zs[i] << " got " << got << " want " << ref;
  }
  EXPECT_NEAR(tp::expi_e1({1.0, 0.0}).real(), 0.5963474, 1e-7);
  const std::complex<double> at0 = tp::expi_e1({0.0, 0.0});
  EXPECT_EQ(at0.real(), 1e300);
  EXPECT_EQ(at0.imag(), 0.0);
}

namespace {

// exp(z)*E1(z) against the lines 'x y re im' of an mpmath script: within
// 1e-13 of the value, and the imaginary part, which the profile's value
// is, on its own where it is not lost in the rounding of the real part.
// The worst of both is recorded.
void expect_agrees_with_mpmath(const char* script, std::size_t least_lines) {
  const klvr_test::ProcessResult r = scatt_oracle::run(script);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_GT(lines.size(), least_lines);
  double worst = 0.0, worst_im = 0.0;
  for (const std::string& l : lines) {
    double x, y, re, im;
    std::istringstream(l) >> x >> y >> re >> im;
    const std::complex<double> ref(re, im), got = tp::expi_e1({x, y});
    const double e = std::abs(got - ref) / std::abs(ref);
    const double e_im = std::fabs(got.imag() - im) / (std::fabs(im) + 1e-6 * std::abs(ref));
    worst = std::max(worst, e);
    worst_im = std::max(worst_im, e_im);
    EXPECT_LT(e, 1e-13) << "z = " << x << " " << y << " got " << got << " want " << ref;
    EXPECT_LT(e_im, 1e-13) << "z = " << x << " " << y << " got " << got << " want " << ref;
  }
  // in floating notation: std::to_string writes 1e-14 as 0.000000
  std::ostringstream w;
  w.precision(2);
  w << std::scientific << worst << ' ' << worst_im;
  testing::Test::RecordProperty("worst_relative_and_imaginary", w.str());
}

}  // namespace

// exp(z)*E1(z) over the arguments the time-of-flight Lorentzian meets
// (|z| from 1e-6 to 1e4, both upper quadrants, the positive real axis, the
// approach to the negative real axis and the axis itself from above, a few
// points below it) against mpmath at 40 digits: the series, the continued
// fraction, the asymptotic series, the Taylor polynomials of the band along
// the real axis and every border between them.
TEST(ExpiE1, AgreesWithMpmathOverTheProfilesArguments) { expect_agrees_with_mpmath("expi_e1_mpmath.py", 4000); }

// The same over the domain a real bank's arguments fill (|Im z| to 33, Re z
// from -600 to 600) and every border of the forms there.
TEST(ExpiE1, AgreesWithMpmathOverARealBanksArguments) { expect_agrees_with_mpmath("expi_e1_bank_mpmath.py", 2500); }

// The arguments of a real bank's profile: Im p = alpha H/2 of 1 to 6, Im q
// = beta H/2 up to 32 where the decay is fast, Re z = alpha dt or -beta dt
// from -600 to 600 over windows of eight widths and decay lengths. Each of
// them takes a short form: a Taylor polynomial of the band or the
// asymptotic series (|z| > 40), none the power series or the continued
// fraction, some hundred terms or steps long there. Near 0 (|z| < 2.6,
// the cells of the centres below |z0| = 2) the direct forms stay.
TEST(ExpiE1, ARealBanksArgumentsTakeTheBandOrTheAsymptoticSeries) {
  using Form = tp::detail::Expi_E1_Form;
  int band = 0, asymptotic = 0;
  for (double y = 0.0; y <= 32.4; y += 0.3)
    for (double x = -600.0; x <= 600.0; x += 0.37) {
      if (std::hypot(x, y) < 2.6) continue;
      for (const double s : {1.0, -1.0}) {
        const Form f = tp::detail::expi_e1_form({x, s * y});
        if (f == Form::band) ++band;
        else if (f == Form::asymptotic)
          ++asymptotic;
        else
          ADD_FAILURE() << "z = " << x << " " << s * y << " takes a long form (" << static_cast<int>(f) << ")";
      }
    }
  std::ostringstream w;
  w << band << ' ' << asymptotic;
  RecordProperty("band_and_asymptotic", w.str());
}

// The rows of the band are formed when an argument first falls in them,
// here by eight threads at once, each taking the rows in its own order:
// every thread reads each row whole, the values those of one thread after.
TEST(ExpiE1, RowsFormedByThreadsAtOnceGiveOneValue) {
  const auto sweep = [](int start) {
    std::vector<std::complex<double>> out;
    for (int r = 0; r < 33; ++r) {
      const double y = (start + 5 * r) % 33 + 0.3;
      for (double x = -40.0; x < 64.0; x += 3.3) out.push_back(tp::expi_e1({x, y}));
    }
    return out;
  };
  std::vector<std::vector<std::complex<double>>> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&got, &sweep, t] { got[t] = sweep(t); });
  for (auto& t : threads) t.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(got[t], sweep(t)) << "thread " << t;
}

// Below the real axis the value is the conjugate of the one above, and on
// the negative real axis -0i is the lower side of the cut: Im exp(z)E1(z)
// is +pi exp(x) there against -pi exp(x) at +0i. The band of Taylor
// centres (rows 0 to 3, both half-planes), the cells left to the direct
// forms near 0, and the direct forms beyond the band's ends and above it.
TEST(ExpiE1, BelowTheAxisTheConjugateOnTheCutItsLowerSide) {
  const std::vector<std::complex<double>> zs = {
      {-30.0, 0.0}, {-7.3, 0.0},  {-2.2, 0.0},  {-1.1, 0.0},  {-0.4, 0.0}, {-45.0, 0.0}, {-7.3, 0.6},
      {-7.3, 2.9},  {-1.6, 1.2},  {0.4, 1.4},   {3.0, 0.0},   {3.0, 2.2},  {30.0, 1.1},  {70.0, 0.8},
      {-45.0, 1.0}, {-12.0, 5.0}, {1.0, 0.5},   {63.9, 3.4}};
  for (const std::complex<double>& z : zs) {
    const std::complex<double> above = tp::expi_e1(z), below = tp::expi_e1({z.real(), -z.imag()});
    EXPECT_LT(std::abs(below - std::conj(above)), 1e-15 * std::abs(above)) << z << " above " << above << " below " << below;
    if (z.imag() == 0.0 && z.real() < 0.0) {
      EXPECT_NEAR(above.imag(), -M_PI * std::exp(z.real()), 1e-14 * std::abs(above)) << z;
      EXPECT_NEAR(below.imag(), M_PI * std::exp(z.real()), 1e-14 * std::abs(above)) << z;
    }
  }
}

// The Lorentzian part of the Von Dreele shape (eta = 1) and its derivatives
// over windows of real sizes (rates of fast and slow moderators, widths of
// 5 to 80 time units, from 8 widths before the peak to 8 after, with the
// exponential tails) against the paper's closed form evaluated by mpmath:
// the shape's results are single precision.
TEST(TofJorgensenVonDreele, LorentzianAndDerivativesAgreeWithMpmath) {
  LorentzSwitch on(true);
  struct Arg {
    float dt, alpha, beta, h;
  };
  std::vector<Arg> args;
  for (const float alpha : {0.05f, 0.3f, 2.0f})
    for (const float beta : {0.02f, 0.05f})
      for (const float h : {5.0f, 20.0f, 80.0f}) {
        const float left = 8.0f * (h + 1.4f / alpha), right = 8.0f * (h + 1.4f / beta);
        for (int j = -6; j <= 6; ++j) {
          const float f = float(j) / 6.0f;
          args.push_back({f < 0 ? f * f * f * left : f * f * f * right, alpha, beta, h});
        }
      }
  std::ostringstream text;
  text.precision(17);
  for (const Arg& a : args) text << double(a.dt) << ' ' << double(a.alpha) << ' ' << double(a.beta) << ' ' << double(a.h) << ' ';
  const klvr_test::ProcessResult r = scatt_oracle::run("tof_lorentzian_mpmath.py", text.str());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args[i];
    double ref[5];
    std::istringstream in(lines[i]);
    for (double& v : ref) in >> v;
    float om;
    tp::Tof_Derivatives_Type d;
    tp::tof_jorgensen_vondreele(a.dt, a.alpha, a.beta, a.h, 1.0f, om, &d);
    const double got[5] = {om, d.d_alpha, d.d_beta, d.d_dt, d.d_fwhm};
    const char* names[5] = {"value", "d_alpha", "d_beta", "d_dt", "d_fwhm"};
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(got[k], ref[k], 3e-7 * std::fabs(ref[k]) + 1e-12)
          << names[k] << " at dt " << a.dt << " alpha " << a.alpha << " beta " << a.beta << " h " << a.h;
  }
}

TEST(ExpSplit, FactorCountAndNoOverflow) {
  struct Case {
    double u;
    int n;
  };
  const Case cases[] = {{-2000.0, 1}, {0.0, 1},   {499.0, 1},  {500.0, 2},
                        {833.0, 2},   {834.0, 3}, {1000.0, 3}, {5000.0, 15}};
  for (const Case& c : cases) EXPECT_EQ(tp::detail::exp_split_count(c.u), c.n) << c.u;
  EXPECT_DOUBLE_EQ(tp::detail::exp_times(499.0, 1e-200), std::exp(499.0) * 1e-200);
  // exp(1000) alone overflows; the product does not
  EXPECT_NEAR(tp::detail::exp_times(1000.0, 1e-300) / std::exp(1000.0 - 690.7755278982137), 1.0, 1e-12);
  EXPECT_EQ(tp::detail::exp_times(1000.0, 0.0), 0.0);
  // A width of 1e38 gives a u no loop of factors can take: the count stops
  // at its largest value, the product comes through the logarithm, NaN
  // stays NaN.
  EXPECT_EQ(tp::detail::exp_split_count(1e38), tp::detail::max_exp_split);
  EXPECT_EQ(tp::detail::exp_split_count(std::nan("")), 1);
  EXPECT_EQ(tp::detail::exp_times(1e9, -1e-300), -HUGE_VAL);  // exp(1e9 - 690.8): beyond double
  EXPECT_EQ(tp::detail::exp_times(1e38, 0.0), 0.0);
  EXPECT_TRUE(std::isnan(tp::detail::exp_times(std::nan(""), 1.0)));
  // Around u = 1500, where the logarithm takes over from the factors, the
  // product is what the factors give: beyond double for the smallest g.
  for (const double u : {1499.0, 1501.0, 3.0e5}) {
    SCOPED_TRACE(u);
    EXPECT_EQ(tp::detail::exp_times(u, 4.9e-324), HUGE_VAL);
    EXPECT_EQ(tp::detail::exp_times(u, -1e-300), -HUGE_VAL);
    EXPECT_EQ(tp::detail::exp_times(u, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(tp::detail::exp_times(u, std::nan(""))));
  }
}

// ------------------------------------------------------------ shapes

struct TofCase {
  float alpha, beta, width;  // width: sigma^2 for Jorgensen, FWHM for Von Dreele
  float eta;
};
const TofCase tof_cases[] = {{0.3f, 0.03f, 40.0f, 0.3f}, {1.0f, 0.05f, 5.0f, 0.6f}, {0.08f, 0.02f, 400.0f, 0.1f}};

TEST(TofJorgensen, UnitArea) {
  for (const TofCase& c : tof_cases) {
    const auto f = [&](double d) {
      float om;
      tp::tof_jorgensen(float(d), c.alpha, c.beta, c.width, om);
      return double(om);
    };
    EXPECT_NEAR(integrate_line(f, std::sqrt(c.width) + 1.0 / c.beta, 40000), 1.0, 1e-5) << c.alpha;
  }
}

TEST(TofJorgensenVonDreele, LorentzianPartHasUnitArea) {
  LorentzSwitch on(true);
  for (const TofCase& c : tof_cases) {
    const auto f = [&](double d) {
      float om;
      tp::tof_jorgensen_vondreele(float(d), c.alpha, c.beta, c.width, 1.0f, om);
      return double(om);
    };
    EXPECT_NEAR(integrate_line(f, c.width + 1.0 / c.beta, 100000), 1.0, 2e-5) << c.alpha;
  }
}

TEST(TofJorgensenVonDreele, SharpEdgesGiveThePseudoVoigtWidth) {
  // rates far above 1/H: the exponentials hardly widen the pseudo-Voigt
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    // (far larger rates would make erfc underflow: y = (alpha sigma^2 + Delta)/(sqrt(2) sigma))
    const float h = 10.0f, a = 5.0f, b = 5.0f;
    const auto f = [&](double d) {
      float om;
      tp::tof_jorgensen_vondreele(float(d), a, b, h, 0.5f, om);
      return double(om);
    };
    const double top = f(0.0);
    double lo = 0, hi = 3 * h;
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2;
      (f(mid) > top / 2 ? lo : hi) = mid;
    }
    EXPECT_NEAR(2 * lo, h, 0.01 * h) << lor;
  }
}

TEST(TofJorgensenVonDreele, SwitchOffIgnoresEtaAndEqualsJorgensen) {
  LorentzSwitch off(false);
  const float h = 12.0f, s2 = float(0.18033688011112042 * 12.0 * 12.0);
  for (const float d : {-30.0f, 0.0f, 25.0f}) {
    float a, b, j;
    tp::Tof_Derivatives_Type da, db;
    tp::tof_jorgensen_vondreele(d, 0.4f, 0.04f, h, 0.2f, a, &da);
    tp::tof_jorgensen_vondreele(d, 0.4f, 0.04f, h, 0.9f, b, &db);
    tp::tof_jorgensen(d, 0.4f, 0.04f, s2, j);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a, j, 1e-6f * j);
    EXPECT_EQ(da.d_eta, 0.0f);
    EXPECT_EQ(da.d_fwhm, db.d_fwhm);
  }
}

TEST(TofShapes, TinyGaussianValueGivesZeroGaussianDerivatives) {
  // far on the rising edge exp(alpha*Delta) underflows
  tp::Tof_Derivatives_Type d;
  d.d_eta = 7.0f;
  d.d_kappa = 9.0f;
  float om;
  tp::tof_jorgensen(-5000.0f, 0.3f, 0.03f, 40.0f, om, &d);
  EXPECT_LE(om, 1e-30f);
  EXPECT_EQ(d.d_alpha, 0.0f);
  EXPECT_EQ(d.d_beta, 0.0f);
  EXPECT_EQ(d.d_dt, 0.0f);
  EXPECT_EQ(d.d_sigma2, 0.0f);
  EXPECT_EQ(d.d_fwhm, 0.0f);
  EXPECT_EQ(d.d_eta, 7.0f);  // not a field of this shape
  EXPECT_EQ(d.d_kappa, 9.0f);
  // with the Lorentzian on, only its derivatives remain
  LorentzSwitch on(true);
  tp::Tof_Derivatives_Type v;
  tp::tof_jorgensen_vondreele(-5000.0f, 0.3f, 0.03f, 15.0f, 0.4f, om, &v);
  EXPECT_GT(om, 0.0f);
  EXPECT_NE(v.d_dt, 0.0f);
  EXPECT_NE(v.d_fwhm, 0.0f);
  float lor_only;
  tp::tof_jorgensen_vondreele(-5000.0f, 0.3f, 0.03f, 15.0f, 1.0f, lor_only);
  EXPECT_NEAR(v.d_eta, lor_only, 1e-6f * lor_only);  // Omega_L - Omega_G with Omega_G = 0
}

// Analytic derivatives against central differences of the value (steps of
// 1e-3 of each parameter, of the width for Delta); tolerance 1e-3 of the
// largest |derivative| over the profile plus 1e-3 relative.
namespace {

using Shape = std::function<float(const std::vector<float>&, tp::Tof_Derivatives_Type*)>;

void check_derivatives(const Shape& f, std::vector<float> p, int dt_index, float dt_step,
                       const std::vector<int>& params, const std::vector<float tp::Tof_Derivatives_Type::*>& fields,
                       const char* what) {
  std::vector<float> maxd(params.size(), 0.0f), err(params.size(), 0.0f);
  for (float dt = -60.0f; dt <= 120.0f; dt += 1.7f) {
    p[static_cast<std::size_t>(dt_index)] = dt;
    tp::Tof_Derivatives_Type d;
    f(p, &d);
    for (std::size_t k = 0; k < params.size(); ++k) {
      std::vector<float> q = p;
      const auto idx = static_cast<std::size_t>(params[k]);
      const float h = params[k] == dt_index ? dt_step : 1e-3f * std::fabs(p[idx]);
      q[idx] = p[idx] + h;
      const float up = f(q, nullptr);
      const float hp = q[idx] - p[idx];
      q[idx] = p[idx] - h;
      const float dn = f(q, nullptr);
      const float hm = p[idx] - q[idx];
      const double num = (double(up) - double(dn)) / (double(hp) + double(hm));
      const float an = d.*fields[k];
      maxd[k] = std::max(maxd[k], std::fabs(an));
      err[k] = std::max(err[k], float(std::fabs(num - an) - 1e-3 * std::fabs(an)));
    }
  }
  for (std::size_t k = 0; k < params.size(); ++k) {
    EXPECT_LT(err[k], 1e-3f * maxd[k]) << what << " parameter " << params[k];
  }
}

}  // namespace

TEST(TofJorgensen, DerivativesMatchCentralDifferences) {
  const Shape f = [](const std::vector<float>& p, tp::Tof_Derivatives_Type* d) {
    float om;
    tp::tof_jorgensen(p[0], p[1], p[2], p[3], om, d);
    return om;
  };
  for (const TofCase& c : tof_cases) {
    check_derivatives(f, {0.0f, c.alpha, c.beta, c.width}, 0, 1e-3f * std::sqrt(c.width), {0, 1, 2, 3},
                      {&tp::Tof_Derivatives_Type::d_dt, &tp::Tof_Derivatives_Type::d_alpha,
                       &tp::Tof_Derivatives_Type::d_beta, &tp::Tof_Derivatives_Type::d_sigma2},
                      "jorgensen");
    // d_fwhm is the d_sigma2 field as stored times d sigma^2/dH
    for (const float dt : {-20.0f, 0.0f, 5.0f, 33.3f, 90.0f}) {
      tp::Tof_Derivatives_Type d;
      float om;
      tp::tof_jorgensen(dt, c.alpha, c.beta, c.width, om, &d);
      EXPECT_EQ(d.d_fwhm, float(2.0 * std::sqrt(0.18033688011112042 * c.width) * double(d.d_sigma2))) << dt;
    }
  }
}

TEST(TofJorgensenVonDreele, DerivativesMatchCentralDifferences) {
  const Shape f = [](const std::vector<float>& p, tp::Tof_Derivatives_Type* d) {
    float om;
    tp::tof_jorgensen_vondreele(p[0], p[1], p[2], p[3], p[4], om, d);
    return om;
  };
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const TofCase& c : tof_cases) {
      const float h = std::sqrt(c.width);  // a FWHM of the same order
      std::vector<int> params = {0, 1, 2, 3};
      std::vector<float tp::Tof_Derivatives_Type::*> fields = {
          &tp::Tof_Derivatives_Type::d_dt, &tp::Tof_Derivatives_Type::d_alpha, &tp::Tof_Derivatives_Type::d_beta,
          &tp::Tof_Derivatives_Type::d_fwhm};
      if (lor) {
        params.push_back(4);
        fields.push_back(&tp::Tof_Derivatives_Type::d_eta);
      }
      check_derivatives(f, {0.0f, c.alpha, c.beta, h, c.eta}, 0, 1e-3f * h, params, fields,
                        lor ? "jvd lorentz" : "jvd");
      // d_sigma2 is the d_fwhm field as stored divided by d sigma^2/dH
      for (const float dt : {-20.0f, 0.0f, 3.0f, 33.3f, 90.0f}) {
        tp::Tof_Derivatives_Type d;
        float om;
        tp::tof_jorgensen_vondreele(dt, c.alpha, c.beta, h, c.eta, om, &d);
        EXPECT_EQ(d.d_sigma2, float(double(d.d_fwhm) / (0.36067376022224085 * h))) << dt;
      }
    }
  }
}

// The fast rate alpha shapes the edge before the position, the slow rate
// beta the tail after it, with and without the Lorentzian part.
TEST(TofShapes, TailLiesAfterThePosition) {
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    float before, after;
    tp::tof_jorgensen_vondreele(-40.0f, 1.0f, 0.05f, 8.0f, 0.5f, before);
    tp::tof_jorgensen_vondreele(40.0f, 1.0f, 0.05f, 8.0f, 0.5f, after);
    EXPECT_GT(after, 20.0f * before) << lor;
  }
  float gb, ga;
  tp::tof_jorgensen(-40.0f, 1.0f, 0.05f, 11.5f, gb);
  tp::tof_jorgensen(40.0f, 1.0f, 0.05f, 11.5f, ga);
  EXPECT_GT(ga, 1e6f * gb);
  // far on the tail the Gaussian convolution decays as exp(-beta Delta)
  float t1, t2;
  tp::tof_jorgensen(100.0f, 1.0f, 0.05f, 11.5f, t1);
  tp::tof_jorgensen(120.0f, 1.0f, 0.05f, 11.5f, t2);
  EXPECT_NEAR(std::log(t1 / t2), 0.05 * 20.0, 1e-4);
}

// The Gaussian convolution over the whole range of rates and widths a bank
// meets, up to a fast rise under a broad Gaussian (alpha sigma/sqrt 2 far
// past 27, where erfc of the rising edge is below the smallest double while
// its product with exp(u) is not): value, derivatives, height and area
// against the closed form at 40 digits, through both entries (Jorgensen
// by sigma^2; Jorgensen-Von Dreele by H, the Lorentzian off, as Npr 9 and
// 10 call it).
TEST(TofJorgensen, StableAtEveryRateAndWidthAgainstTheClosedForm) {
  struct Arg {
    float dt, alpha, beta, sigma2;
  };
  std::vector<Arg> args;
  const float alphas[] = {0.05f, 0.5f, 2.0f, 3.8f, 4.0f, 5.73f, 20.0f};
  const float sigma2s[] = {4.0f, 100.0f, 400.0f, 2500.0f};
  for (const float a : alphas)
    for (const float s2 : sigma2s)
      for (int j = -4; j <= 4; ++j) args.push_back({float(j) * 0.75f * std::sqrt(s2), a, 0.05f, s2});
  std::ostringstream text;
  text.precision(17);
  for (const Arg& a : args) text << double(a.dt) << ' ' << double(a.alpha) << ' ' << double(a.beta) << ' ' << double(a.sigma2) << ' ';
  const klvr_test::ProcessResult r = scatt_oracle::run("tof_gauss_mpmath.py", text.str());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args[i];
    double ref[5];
    std::istringstream in(lines[i]);
    for (double& v : ref) in >> v;
    float om;
    tp::Tof_Derivatives_Type d;
    tp::tof_jorgensen(a.dt, a.alpha, a.beta, a.sigma2, om, &d);
    const double got[5] = {om, d.d_alpha, d.d_beta, d.d_dt, d.d_sigma2};
    const char* names[5] = {"value", "d_alpha", "d_beta", "d_dt", "d_sigma2"};
    // the derivatives' terms cancel: the approximation's 1e-7 of erfc
    // grows to some 2e-5 of the largest derivative
    const double scale = std::max({std::fabs(ref[1]), std::fabs(ref[2]), std::fabs(ref[3]), std::fabs(ref[4])});
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(got[k], ref[k], 5e-7 * std::fabs(ref[k]) + (k == 0 ? 1e-30 : 5e-5 * scale))
          << names[k] << " at dt " << a.dt << " alpha " << a.alpha << " sigma2 " << a.sigma2;
    float vd;
    const float h = float(std::sqrt(double(a.sigma2) / 0.18033688011112042));
    tp::tof_jorgensen_vondreele(a.dt, a.alpha, a.beta, h, 0.5f, vd);
    EXPECT_NEAR(vd, ref[0], 2e-6 * ref[0] + 1e-30) << "by H at dt " << a.dt << " alpha " << a.alpha;
  }
  // unit area whatever the rate and width
  for (const float a : alphas)
    for (const float s2 : sigma2s) {
      const auto f = [&](double x) {
        float om;
        tp::tof_jorgensen(float(x), a, 0.05f, s2, om);
        return double(om);
      };
      EXPECT_NEAR(integrate_line(f, std::sqrt(s2) + 1.0 / 0.05, 40000), 1.0, 2e-5) << a << ' ' << s2;
    }
}
