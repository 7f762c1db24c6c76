// The Ikeda-Carpenter time-of-flight shape.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "library/tables/tof_profiles.h"
#include "tests/library/tables/scatt_oracle.h"
#include "tests/library/tables/tof_test_util.h"

namespace tp = klvr_tof_profiles;
using tof_test::integrate_line;
using tof_test::LorentzSwitch;

namespace {

// Parameters in the order of the routine: dt, d, alpha, beta, H, eta, kappa, s.
using Params = std::array<float, 8>;

float ic(const Params& p, tp::Tof_Derivatives_Type* d = nullptr) {
  float om;
  tp::tof_ikeda_carpenter(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], om, d);
  return om;
}

// d 2 A, s 0.8: lambda 1.6 A. kappa 30 meV gives R = 0.34.
const Params cases[] = {
    {0, 2.0f, 0.2f, 0.03f, 15.0f, 0.3f, 30.0f, 0.8f},
    {0, 1.0f, 0.6f, 0.05f, 6.0f, 0.7f, 80.0f, 1.5f},
    {0, 3.0f, 0.08f, 0.01f, 40.0f, 0.1f, 5.0f, 0.6f},
};

// What the reference script gives for the parameters of c (dt aside) at each
// of dts: the shape, or with derivs its derivatives; lor as the switch.
klvr_test::ProcessResult reference(bool derivs, bool lor, const Params& c, const std::vector<float>& dts) {
  std::ostringstream args;
  args.precision(9);
  if (derivs) args << "-d ";
  args << (lor ? 1 : 0);
  for (int k = 1; k < 8; ++k) args << ' ' << c[static_cast<std::size_t>(k)];
  for (float dt : dts) args << ' ' << dt;
  return scatt_oracle::run("scatt_ikeda_reference.py", args.str());
}

}  // namespace

TEST(TofIkedaCarpenter, UnitArea) {
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const Params& c : cases) {
      const auto f = [&](double dt) {
        Params p = c;
        p[0] = float(dt);
        return double(ic(p));
      };
      EXPECT_NEAR(integrate_line(f, c[4] + 1.0 / c[3], 100000), 1.0, 2e-5) << "alpha " << c[2] << " lor " << lor;
    }
  }
}

TEST(TofIkedaCarpenter, AgreesWithReferenceIncludingAsymptoticTail) {
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const Params& c : cases) {
      std::vector<float> dts;
      for (float dt = -400.0f; dt <= 600.0f; dt += 7.3f) dts.push_back(dt);
      const klvr_test::ProcessResult r = reference(false, lor, c, dts);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      const auto lines = scatt_oracle::lines(r.out);
      ASSERT_EQ(lines.size(), dts.size());
      double top = 0;
      std::vector<double> ref;
      for (const auto& l : lines) {
        ref.push_back(std::strtod(l.c_str(), nullptr));  // subnormals included
        top = std::max(top, ref.back());
      }
      for (std::size_t i = 0; i < dts.size(); ++i) {
        Params p = c;
        p[0] = dts[i];
        // erfc is good to 1.2e-7 relative; the four terms cancel by up to ~1e3
        EXPECT_NEAR(ic(p), ref[i], 1e-5 * top + 1e-5 * std::fabs(ref[i])) << "dt " << dts[i] << " lor " << lor;
      }
    }
  }
}

TEST(TofIkedaCarpenter, ContinuousWhereErfcUnderflows) {
  // y_beta = (beta sigma^2 - dt)/(sqrt(2) sigma) crosses 27 at dt0, where
  // erfc(y) alone is subnormal
  const Params c = cases[0];
  const double s2 = 0.18033688011112042 * c[4] * c[4];
  const double l = std::sqrt(2.0 * s2);
  const float dt0 = float(c[3] * s2 - 27.0 * l);
  Params lo = c, hi = c;
  lo[0] = std::nextafter(dt0, 1e9f);   // y just below 27
  hi[0] = std::nextafter(dt0, -1e9f);  // y at or above 27
  tp::Tof_Derivatives_Type d;
  Params mid = c;
  mid[0] = dt0;
  const float slope = std::fabs((ic(mid, &d), d.d_dt));
  EXPECT_NEAR(ic(lo), ic(hi), 1e-5f * ic(lo) + slope * std::fabs(lo[0] - hi[0]) * 2.0f);
}

TEST(TofIkedaCarpenter, NoSlowDecayWhenMixingIsZero) {
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const float dt : {-20.0f, 0.0f, 40.0f, 200.0f}) {
      Params a = cases[0], b = cases[0];
      a[0] = b[0] = dt;
      a[6] = b[6] = 1e-3f;  // R = exp(-81.799/(kappa lambda^2)) = 0
      b[3] = 0.05f;
      EXPECT_EQ(ic(a), ic(b)) << dt;
      // a large kappa gives more of the slow decay on the tail
      Params k1 = cases[0], k2 = cases[0];
      k1[0] = k2[0] = 150.0f;
      k1[6] = 10.0f;
      k2[6] = 1000.0f;
      EXPECT_GT(ic(k2), ic(k1));
    }
  }
}

TEST(TofIkedaCarpenter, SwitchOffIgnoresEta) {
  LorentzSwitch off(false);
  Params a = cases[0], b = cases[0];
  a[0] = b[0] = 12.0f;
  b[5] = 0.95f;
  tp::Tof_Derivatives_Type da, db;
  EXPECT_EQ(ic(a, &da), ic(b, &db));
  EXPECT_EQ(da.d_eta, 0.0f);
  EXPECT_EQ(da.d_alpha, db.d_alpha);
}

TEST(TofIkedaCarpenter, TinyGaussianKeepsOnlyNormalisationDerivative) {
  LorentzSwitch off(false);
  Params p = cases[0];
  p[0] = -3000.0f;
  tp::Tof_Derivatives_Type d;
  d.d_alpha = d.d_beta = d.d_dt = d.d_fwhm = d.d_kappa = 5.0f;
  const float om = ic(p, &d);
  EXPECT_EQ(d.d_alpha, float(double(om) / double(p[2])));
  EXPECT_EQ(d.d_beta, 0.0f);
  EXPECT_EQ(d.d_dt, 0.0f);
  EXPECT_EQ(d.d_fwhm, 0.0f);
  EXPECT_EQ(d.d_kappa, 0.0f);
  EXPECT_EQ(d.d_sigma2, 0.0f);
}

// Analytic derivatives against Richardson-extrapolated central differences
// of the value itself (steps h and 2h; h = 1e-3 of each parameter, of H for
// Delta, 1e-2 for beta whose derivative is small beside the value's
// rounding, 1e-3 for eta); tolerance 1e-2 of the largest |derivative| over
// the profile plus 1e-3 relative: the differences of the single-precision
// value, whose four terms cancel by a factor of some hundreds, are the
// coarser side; the next test checks the derivatives against the exact
// function to 1e-3.
TEST(TofIkedaCarpenter, DerivativesMatchCentralDifferences) {
  using F = float tp::Tof_Derivatives_Type::*;
  const std::vector<std::pair<int, F>> checks = {
      {0, &tp::Tof_Derivatives_Type::d_dt},   {2, &tp::Tof_Derivatives_Type::d_alpha},
      {3, &tp::Tof_Derivatives_Type::d_beta}, {4, &tp::Tof_Derivatives_Type::d_fwhm},
      {5, &tp::Tof_Derivatives_Type::d_eta},  {6, &tp::Tof_Derivatives_Type::d_kappa}};
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const Params& c : cases) {
      std::vector<float> maxd(checks.size(), 0.0f), err(checks.size(), 0.0f);
      for (float dt = -60.0f; dt <= 300.0f; dt += 3.1f) {
        Params p = c;
        p[0] = dt;
        tp::Tof_Derivatives_Type d;
        ic(p, &d);
        // from the d_fwhm field as stored
        EXPECT_EQ(d.d_sigma2, float(double(d.d_fwhm) / (0.36067376022224085 * p[4])));
        for (std::size_t k = 0; k < checks.size(); ++k) {
          const auto idx = static_cast<std::size_t>(checks[k].first);
          const float h = idx == 0   ? 1e-3f * c[4]
                          : idx == 5 ? 1e-3f
                          : idx == 3 ? 1e-2f * p[idx]
                                     : 1e-3f * std::fabs(p[idx]);
          const auto diff = [&](float step) {
            Params q = p;
            q[idx] = p[idx] + step;
            const float up = ic(q), at_up = q[idx];
            q[idx] = p[idx] - step;
            const float dn = ic(q), at_dn = q[idx];
            return (double(up) - double(dn)) / (double(at_up) - double(at_dn));
          };
          const double num = (4.0 * diff(h) - diff(2.0f * h)) / 3.0;
          const float an = d.*checks[k].second;
          maxd[k] = std::max(maxd[k], std::fabs(an));
          err[k] = std::max(err[k], float(std::fabs(num - an) - 1e-3 * std::fabs(an)));
        }
      }
      for (std::size_t k = 0; k < checks.size(); ++k) {
        if (checks[k].first == 5 && !lor) {
          EXPECT_EQ(maxd[k], 0.0f);
          continue;
        }
        EXPECT_LT(err[k], 1e-2f * maxd[k]) << "parameter " << checks[k].first << " alpha " << c[2] << " lor " << lor;
      }
    }
  }
}

// Analytic derivatives against central differences of the reference shape
// in double precision with the exact erfc: 1e-3 of the largest |derivative|
// over the profile, plus 1e-3 relative.
TEST(TofIkedaCarpenter, DerivativesMatchExactFunction) {
  using F = float tp::Tof_Derivatives_Type::*;
  const F fields[] = {&tp::Tof_Derivatives_Type::d_dt,   &tp::Tof_Derivatives_Type::d_alpha,
                      &tp::Tof_Derivatives_Type::d_beta, &tp::Tof_Derivatives_Type::d_fwhm,
                      &tp::Tof_Derivatives_Type::d_eta,  &tp::Tof_Derivatives_Type::d_kappa};
  const char* names[] = {"dt", "alpha", "beta", "fwhm", "eta", "kappa"};
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    for (const Params& c : cases) {
      std::vector<float> dts;
      for (float dt = -60.0f; dt <= 300.0f; dt += 3.1f) dts.push_back(dt);
      const klvr_test::ProcessResult r = reference(true, lor, c, dts);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      const auto lines = scatt_oracle::lines(r.out);
      ASSERT_EQ(lines.size(), dts.size());
      double maxd[6] = {0, 0, 0, 0, 0, 0};
      std::vector<std::array<double, 6>> ref;
      for (const auto& l : lines) {
        std::istringstream in(l);
        std::array<double, 6> v{};
        for (double& x : v) in >> x;
        for (int k = 0; k < 6; ++k) maxd[k] = std::max(maxd[k], std::fabs(v[static_cast<std::size_t>(k)]));
        ref.push_back(v);
      }
      for (std::size_t i = 0; i < dts.size(); ++i) {
        Params p = c;
        p[0] = dts[i];
        tp::Tof_Derivatives_Type d;
        ic(p, &d);
        for (int k = 0; k < 6; ++k) {
          const double want = ref[i][static_cast<std::size_t>(k)];
          EXPECT_NEAR(d.*fields[k], want, 1e-3 * maxd[k] + 1e-3 * std::fabs(want))
              << names[k] << " dt " << dts[i] << " alpha " << c[2] << " lor " << lor;
        }
      }
    }
  }
}

// A fast pulse on a wide Gaussian (alpha sigma near 42): up to dt = 90 every
// fast rate has y = (x sigma^2 - dt)/(sqrt(2) sigma) of 27 or more, where
// the value takes the scaled erfc and erfc'(y) alone underflows.
// The derivatives there against the reference with the exact function.
TEST(TofIkedaCarpenter, DerivativesInTheAsymptoticRegion) {
  using F = float tp::Tof_Derivatives_Type::*;
  const F fields[] = {&tp::Tof_Derivatives_Type::d_dt,   &tp::Tof_Derivatives_Type::d_alpha,
                      &tp::Tof_Derivatives_Type::d_beta, &tp::Tof_Derivatives_Type::d_fwhm,
                      &tp::Tof_Derivatives_Type::d_eta,  &tp::Tof_Derivatives_Type::d_kappa};
  const char* names[] = {"dt", "alpha", "beta", "fwhm", "eta", "kappa"};
  const Params c = {0, 2.0f, 1.0f, 0.05f, 100.0f, 0.3f, 30.0f, 0.8f};
  const std::vector<float> dts = {-60.0f, -20.0f, 0.0f, 30.0f, 60.0f, 80.0f};
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    const klvr_test::ProcessResult r = reference(true, lor, c, dts);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto lines = scatt_oracle::lines(r.out);
    ASSERT_EQ(lines.size(), dts.size());
    std::vector<std::array<double, 6>> ref(dts.size());
    double maxd[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < dts.size(); ++i) {
      std::istringstream in(lines[i]);
      for (std::size_t k = 0; k < 6; ++k) {
        in >> ref[i][k];
        maxd[k] = std::max(maxd[k], std::fabs(ref[i][k]));
      }
    }
    for (std::size_t i = 0; i < dts.size(); ++i) {
      Params p = c;
      p[0] = dts[i];
      tp::Tof_Derivatives_Type d;
      ic(p, &d);
      for (std::size_t k = 0; k < 6; ++k) {
        // as in the test above, 1e-3 of the largest |derivative| plus 1e-3
        // relative (the alpha derivative cancels by some hundreds)
        EXPECT_NEAR(d.*fields[k], ref[i][k], 1e-3 * maxd[k] + 1e-3 * std::fabs(ref[i][k]))
            << names[k] << " dt " << dts[i] << " lor " << lor;
      }
    }
  }
}

// Far on the rising edge the Gaussian convolution underflows while the
// Lorentzian one does not; the alpha and beta derivatives of the Lorentzian
// terms still need the coefficient derivatives there.
TEST(TofIkedaCarpenter, LorentzianTailKeepsAlphaAndBetaDerivatives) {
  LorentzSwitch on(true);
  Params p = cases[1];
  p[0] = -60.0f;
  {
    LorentzSwitch off(false);
    ASSERT_LT(ic(p), 1e-30f);  // Gaussian part gone
  }
  tp::Tof_Derivatives_Type d;
  const float om = ic(p, &d);
  ASSERT_GT(om, 1e-5f);
  const klvr_test::ProcessResult r = reference(true, true, p, {p[0]});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream in(r.out);
  double d_dt, d_alpha, d_beta;
  in >> d_dt >> d_alpha >> d_beta;
  EXPECT_NEAR(d.d_alpha, d_alpha, 1e-3 * std::fabs(d_alpha));
  EXPECT_NEAR(d.d_beta, d_beta, 1e-3 * std::fabs(d_beta));
  EXPECT_NEAR(d.d_dt, d_dt, 1e-3 * std::fabs(d_dt));
}

// A fast pulse (rates far above 1/H) and no slow decay (R = 0): the shape is
// the pseudo-Voigt function, with its full width at half maximum.
TEST(TofIkedaCarpenter, FastPulseKeepsThePseudoVoigtWidth) {
  for (const bool lor : {false, true}) {
    LorentzSwitch sw(lor);
    Params p = {0, 2.0f, 4.0f, 0.03f, 10.0f, 0.5f, 1e-3f, 0.8f};
    const auto f = [&](double dt) {
      Params q = p;
      q[0] = float(dt);
      return double(ic(q));
    };
    // the maximum lies near 1/alpha after the position
    double top = 0, at = 0;
    for (double dt = -2.0; dt <= 2.0; dt += 1e-3) {
      if (f(dt) > top) {
        top = f(dt);
        at = dt;
      }
    }
    const auto half_point = [&](double dir) {
      double lo = 0, hi = 3 * p[4];
      for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (f(at + dir * mid) > top / 2 ? lo : hi) = mid;
      }
      return lo;
    };
    EXPECT_NEAR(half_point(1.0) + half_point(-1.0), p[4], 0.01 * p[4]) << lor;
  }
}
