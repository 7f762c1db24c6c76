// The time-of-flight shapes scanned across each place where their
// evaluation changes form (the scaled erfc, the split exponential, the forms
// of exp(z)*E1(z), the rates at which the Ikeda-Carpenter coefficients have
// poles): the values against 60-digit references, and no step between
// neighbouring points of the scan.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/tof_profiles.h"
#include "tests/library/tables/scatt_oracle.h"
#include "tests/library/tables/tof_test_util.h"
#include "tests/support/oracle.h"

namespace tp = klvr_tof_profiles;
using tof_test::LorentzSwitch;

namespace {

enum class Shape { jorgensen, jvd, ikeda };

// The parameters in the order of the routine: Jorgensen dt alpha beta
// sigma2; Jorgensen-Von Dreele dt alpha beta H eta; Ikeda-Carpenter dt d
// alpha beta H eta kappa s.
using Params = std::vector<float>;

const char* shape_name(Shape s) { return s == Shape::jorgensen ? "jorgensen" : s == Shape::jvd ? "jvd" : "ikeda"; }

float shape_value(Shape s, const Params& p, tp::Tof_Derivatives_Type* d = nullptr) {
  float om = 0.0f;
  switch (s) {
    case Shape::jorgensen: tp::tof_jorgensen(p[0], p[1], p[2], p[3], om, d); break;
    case Shape::jvd: tp::tof_jorgensen_vondreele(p[0], p[1], p[2], p[3], p[4], om, d); break;
    case Shape::ikeda: tp::tof_ikeda_carpenter(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], om, d); break;
  }
  return om;
}

// The reference's lines for the cases, each its value and, with deriv, the
// derivatives with respect to every parameter in the order of Params.
std::vector<std::vector<double>> reference(Shape s, bool lor, bool deriv, const std::vector<Params>& cases) {
  std::ostringstream in;
  in.precision(17);  // the float itself: the derivatives cancel to far below the value
  for (const Params& p : cases) {
    in << shape_name(s) << ' ' << (lor ? 1 : 0) << ' ' << (deriv ? 1 : 0);
    for (float v : p) in << ' ' << v;
    in << '\n';
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/scatt_tof_shapes_mp.py", {}, in.str());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::vector<double>> out;
  for (const std::string& l : scatt_oracle::lines(r.out)) {
    std::istringstream ls(l);
    std::vector<double> v;
    for (double x; ls >> x;) v.push_back(x);
    out.push_back(v);
  }
  EXPECT_EQ(out.size(), cases.size());
  out.resize(cases.size());
  return out;
}

struct Scan {
  const char* what;
  Shape shape;
  bool lor;
  Params base;
  int index;       // the parameter scanned
  float from, to;  // its range
};

// sigma^2 of a Gaussian FWHM
double sigma2_of(double h) { return h * h / (8.0 * std::log(2.0)); }

// Ikeda-Carpenter near the case: d 1.1145, beta 1/30 and H such
// that alpha sigma/sqrt(2) = 27 at alpha = 7.04, the y of the rate alpha at
// the position.
constexpr float ic_h = 12.775f;

const Scan scans[] = {
    // y of a fast rate through 27 (the former switch to the asymptotic form)
    // and 26.6 (erfc(y) subnormal) as alpha moves, at and about the position
    {"IC alpha, y through 27 at dt 0",
     Shape::ikeda,
     false,
     {0, 1.1145f, 7.0f, 1 / 30.f, ic_h, 0, 30, 1.41f},
     2,
     6.9f,
     7.1f},
    {"IC alpha, y through 27 at dt 3",
     Shape::ikeda,
     false,
     {3, 1.1145f, 7.0f, 1 / 30.f, ic_h, 0, 30, 1.41f},
     2,
     7.3f,
     7.6f},
    {"IC alpha, Lorentzian, y through 27",
     Shape::ikeda,
     true,
     {0, 1.1145f, 7.0f, 1 / 30.f, ic_h, 0.3f, 30, 1.41f},
     2,
     6.9f,
     7.1f},
    // the same on the narrower width of the Lorentzian case: y through
    // 27 at alpha 8
    {"IC alpha, Lorentzian, y through 27 at alpha 8",
     Shape::ikeda,
     true,
     {0, 1.1145f, 8.0f, 1 / 30.f, 11.24f, 0.3f, 30, 1.41f},
     2,
     7.9f,
     8.1f},
    // y of every fast rate through 25, the switch to the scaled function
    {"IC dt, y through 25", Shape::ikeda, false, {0, 2.0f, 1.0f, 0.05f, 100.0f, 0.3f, 30, 0.8f}, 0, -20.0f, 10.0f},
    // beta through each pole of the coefficients, 0.95 alpha, alpha, 1.05 alpha
    {"IC beta through 0.95 alpha",
     Shape::ikeda,
     false,
     {20, 2.0f, 1 / 30.f, 0.95f / 30, 40.0f, 0, 30, 0.8f},
     3,
     0.95f / 30 * (1 - 4e-3f),
     0.95f / 30 * (1 + 4e-3f)},
    {"IC beta through alpha",
     Shape::ikeda,
     false,
     {20, 2.0f, 1 / 30.f, 1 / 30.f, 40.0f, 0, 30, 0.8f},
     3,
     1 / 30.f * (1 - 4e-3f),
     1 / 30.f * (1 + 4e-3f)},
    {"IC beta through 1.05 alpha",
     Shape::ikeda,
     true,
     {60, 2.0f, 1 / 30.f, 1.05f / 30, 40.0f, 0.4f, 30, 0.8f},
     3,
     1.05f / 30 * (1 - 4e-3f),
     1.05f / 30 * (1 + 4e-3f)},
    {"IC beta through alpha, Lorentzian",
     Shape::ikeda,
     true,
     {-10, 2.0f, 0.2f, 0.2f, 15.0f, 0.5f, 30, 0.8f},
     3,
     0.2f * (1 - 4e-3f),
     0.2f * (1 + 4e-3f)},
    // Jorgensen: y of the rising edge through 25, and its exponent u through
    // 500 (the product split in two factors)
    {"Jorgensen dt, y through 25", Shape::jorgensen, false, {0, 1.0f, 0.05f, float(sigma2_of(100.0))}, 0, -12.0f, 2.0f},
    {"Jorgensen dt, u through 500",
     Shape::jorgensen,
     false,
     {0, 0.9f, 0.05f, float(sigma2_of(80.0))},
     0,
     -40.0f,
     -20.0f},
    // Jorgensen-Von Dreele: p = alpha (dt + i H/2), q = beta (-dt + i H/2)
    // through the edges of the band of Taylor centres (Re 64.25 and -40.25,
    // Im 32.5), |z| = 2 and |z| = 40
    {"JVD dt, Re p through 64.25", Shape::jvd, true, {0, 1.0f, 0.05f, 10.0f, 0.6f}, 0, 63.0f, 65.5f},
    {"JVD dt, Re p through -40.25", Shape::jvd, true, {0, 1.0f, 0.05f, 10.0f, 0.6f}, 0, -41.5f, -39.0f},
    {"JVD H, Im p through 32.5", Shape::jvd, true, {-3, 1.0f, 0.05f, 64.0f, 0.6f}, 3, 63.0f, 67.0f},
    {"JVD dt, |p| through 2", Shape::jvd, true, {0, 1.0f, 0.05f, 3.0f, 0.6f}, 0, -2.2f, 2.2f},
    {"JVD dt, |q| through 40", Shape::jvd, true, {0, 1.0f, 0.5f, 40.0f, 0.6f}, 0, -80.0f, -65.0f},
    {"JVD dt, q near the cut", Shape::jvd, true, {0, 0.2f, 0.5f, 0.5f, 0.6f}, 0, 60.0f, 100.0f},
};

constexpr int scan_points = 81;

}  // namespace

// Each scan against the reference to 2e-6 of its largest value, and its
// second differences within the rounding of single precision (3e-7 of the
// largest value) plus twice the reference's own: a step of the size that
// stopped the scans (1e-3 of the peak) or of 1e-6 fails either.
TEST(TofBranchPoints, ScansAreSmoothAndAgreeWithReference) {
  for (const Scan& s : scans) {
    LorentzSwitch sw(s.lor);
    std::vector<Params> cases;
    std::vector<double> got;
    for (int i = 0; i < scan_points; ++i) {
      Params p = s.base;
      p[static_cast<std::size_t>(s.index)] = s.from + (s.to - s.from) * float(i) / float(scan_points - 1);
      cases.push_back(p);
      got.push_back(shape_value(s.shape, p));
    }
    const auto ref = reference(s.shape, s.lor, false, cases);
    double top = 0, ref_d2 = 0, got_d2 = 0;
    for (int i = 0; i < scan_points; ++i) {
      ASSERT_FALSE(ref[static_cast<std::size_t>(i)].empty()) << s.what;
      top = std::max(top, std::fabs(ref[static_cast<std::size_t>(i)][0]));
    }
    ASSERT_GT(top, 0.0) << s.what;
    for (int i = 0; i < scan_points; ++i) {
      const auto k = static_cast<std::size_t>(i);
      ASSERT_TRUE(std::isfinite(got[k])) << s.what << " at " << cases[k][static_cast<std::size_t>(s.index)];
      EXPECT_NEAR(got[k], ref[k][0], 2e-6 * top) << s.what << " at " << cases[k][static_cast<std::size_t>(s.index)];
      if (i == 0 || i + 1 == scan_points) continue;
      got_d2 = std::max(got_d2, std::fabs(got[k + 1] - 2 * got[k] + got[k - 1]));
      ref_d2 = std::max(ref_d2, std::fabs(ref[k + 1][0] - 2 * ref[k][0] + ref[k - 1][0]));
    }
    EXPECT_LE(got_d2, 3e-7 * top + 2 * ref_d2) << s.what;
  }
}

// At the poles themselves (alpha = beta, 0.95 alpha = beta, 1.05 alpha =
// beta in single precision, as a run gives them) and a step of single
// precision away: finite values and derivatives, the limit of the
// reference, the derivatives to 1e-4 of the largest over the profile.
TEST(TofBranchPoints, IkedaCarpenterAtEqualRates) {
  using F = float tp::Tof_Derivatives_Type::*;
  // the reference's derivative order: dt d alpha beta H eta kappa s
  const std::array<std::pair<int, F>, 6> fields = {{{0, &tp::Tof_Derivatives_Type::d_dt},
                                                    {2, &tp::Tof_Derivatives_Type::d_alpha},
                                                    {3, &tp::Tof_Derivatives_Type::d_beta},
                                                    {4, &tp::Tof_Derivatives_Type::d_fwhm},
                                                    {5, &tp::Tof_Derivatives_Type::d_eta},
                                                    {6, &tp::Tof_Derivatives_Type::d_kappa}}};
  // the Alph0 = Beta0 = 30 on a broad Gaussian (alpha sigma 0.6),
  // a fast pulse on the width (alpha sigma/sqrt(2) = 27), and a
  // long tail (beta dt up to 30)
  struct Rates {
    float alpha, h, dt_from, dt_to, dt_step;
  };
  for (const Rates& g : {Rates{1 / 30.f, 40.0f, -150.0f, 450.0f, 50.0f}, Rates{7.04f, 12.775f, -20.0f, 30.0f, 2.5f},
                         Rates{0.2f, 15.0f, -40.0f, 150.0f, 19.0f}})
    for (const bool lor : {false, true}) {
      LorentzSwitch sw(lor);
      const float alpha = g.alpha;
      for (const float k : {0.95f, 1.0f, 1.05f}) {
        for (const int ulps : {0, 1, -1}) {
          float beta = static_cast<float>(double(k) * double(alpha));
          for (int u = 0; u < std::abs(ulps); ++u) beta = std::nextafter(beta, ulps > 0 ? 100.0f : 0.0f);
          std::vector<Params> cases;
          for (float dt = g.dt_from; dt <= g.dt_to; dt += g.dt_step)
            cases.push_back({dt, 2.0f, alpha, beta, g.h, 0.4f, 30, 0.8f});
          const auto ref = reference(Shape::ikeda, lor, true, cases);
          double top = 0, maxd[6] = {0, 0, 0, 0, 0, 0};
          for (const auto& r : ref) {
            ASSERT_EQ(r.size(), 9u);
            top = std::max(top, std::fabs(r[0]));
            for (std::size_t f = 0; f < fields.size(); ++f)
              maxd[f] = std::max(maxd[f], std::fabs(r[static_cast<std::size_t>(fields[f].first) + 1]));
          }
          for (std::size_t i = 0; i < cases.size(); ++i) {
            tp::Tof_Derivatives_Type d;
            const float om = shape_value(Shape::ikeda, cases[i], &d);
            const std::string at = "alpha " + std::to_string(alpha) + " k " + std::to_string(k) + " ulps " +
                                   std::to_string(ulps) + " dt " + std::to_string(cases[i][0]) + " lor " +
                                   std::to_string(lor);
            ASSERT_TRUE(std::isfinite(om)) << at;
            EXPECT_NEAR(om, ref[i][0], 2e-6 * top) << at;
            for (std::size_t f = 0; f < fields.size(); ++f) {
              if (!lor && fields[f].first == 5) continue;  // no eta without the Lorentzian
              const double want = ref[i][static_cast<std::size_t>(fields[f].first) + 1];
              EXPECT_NEAR(d.*fields[f].second, want, 1e-4 * maxd[f]) << at << " field " << fields[f].first;
            }
          }
        }
      }
    }
}
