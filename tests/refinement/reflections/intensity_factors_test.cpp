// Lorentz-polarisation-absorption factor against the same formulas worked
// in double precision, the cylinder coefficients, the Becker-Coppens
// extinction with its derivatives and limits, and the pattern correction.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/refinement/reflections/reflections_test_support.h"

using namespace tessaro;

namespace {

// The reference formulas stay in double throughout; lp() has its own float constant, since it
// builds the inputs of the routine under test.
constexpr double deg = 3.14159265358979323846 / 180.0;

// One row drives both sides of the comparison: configure() writes it into the global state and
// lp_double() evaluates it directly. The rows are brace-initialised by position, so a field added
// or moved here shifts the values in each table row.
struct Lp_Case {
  const char* name;
  // ilo picks the geometry branch. job 0 and 2 switch on the slit and layer terms, and ins 4 takes
  // precedence over the polarisation choice made by ilo.
  int ilo, job, ins;
  float mu;
  int iabscor;
  // Angles here are in degrees. sent0 is a full opening, halved to psi before use; psd is the
  // incidence angle for ilo 1 and 4.
  float sent0, psd, cthm, rpolarz;
  int cor;  // 0 none, 1 table, 2 polynomial
  float two_theta;
  // Counted from 1; for ilo 5 and 6 it also says how many layers lie above the scattering one.
  int phase;
};

// The pattern's correction worked in double.
double correction_d(int cor, double x) {
  if (cor == 1) {
    const double xs[3] = {10.0, 60.0, 120.0}, ys[3] = {1.0, 1.5, 0.5};
    // With three knots the middle one alone decides the interval, so an x outside 10 to 120
    // extends the nearest line. For x = 85, j is 1 and the result is 1.5 - 25/60 = 1.0833.
    int j = x < xs[1] ? 0 : 1;
    return ys[j] + (ys[j + 1] - ys[j]) * (x - xs[j]) / (xs[j + 1] - xs[j]);
  }
  if (cor == 2) return 1.2 + 0.01 * x - 1.0e-4 * x * x;
  return 1.0;
}

// k3..k10 at u = sin^2 theta, the variable they were fitted in.
std::array<double, 10> coefficients_d(double sin_theta) {
  // Entry i holds k(i+1). Entries 0 and 1 stay zero, so callers must not compare them.
  std::array<double, 10> k{};
  // The argument is sin theta, squared here: s is sin^2 and s2 is sin^4, unlike lp_double, where
  // s2 means sin^2.
  const double s = sin_theta * sin_theta, s2 = s * s;
  k[2] = 1.697653;
  k[3] = (25.99978 - 0.01911 * std::pow(s, 0.25)) * std::exp(-0.024514 * s) - 26.0456 + 0.109561 * std::sqrt(s);
  k[4] =
      (0.871081 * std::pow(s, 1.5) - 0.2327 * s2 - 0.39499) * s + 1.219077 * std::pow(s, 1.5) - 0.02489 - 1.31268 * s2;
  k[5] = 0.018167 * s + 0.003045 - 0.03305 * s2;
  k[6] = (((0.1002088 - 0.0336778 * s) * s - 0.0877629) * s + 0.11075504) * s + 0.01433902;
  k[7] = (0.013869 - 0.01249 * s) * std::exp(3.27094 * s) +
         (13.77317 * s + 0.337894) / std::pow(1 + 11.53544 * s, 1.55503905);
  k[8] = 1.163198 - 0.13576 * std::sqrt(s) + 1.933433 / std::pow(1 + 23.12967 * s, 1.68671501);
  k[9] = 0.00044365 - 0.004259 / std::pow(1 + 0.41051 * s, 148.420197);
  return k;
}

// L of an angle pattern, in double, as the factor is defined.
double lp_double(const Lp_Case& k, const std::array<double, 3>& layers) {
  const double tt = k.two_theta, th = tt / 2.0;
  const double st = std::sin(th * deg), ct = std::cos(th * deg), s2 = st * st;
  const bool xray = k.job == 0 || k.job == 2;
  double f = 1.0, a = 1.0;
  // The slit factor applies only while theta is not above psi, so it never exceeds 1 and joins 1
  // continuously at equality. Sent0 = 30 at 2theta = 20 gives sin 10 / sin 15 = 0.671.
  const double psi = k.sent0 / 2.0;
  if (k.sent0 > 0 && (k.ilo == 0 || k.ilo == 3 || k.ilo == -1) && xray && std::sin(psi * deg) >= st)
    a = st / std::sin(psi * deg);
  // L is divided by f, which makes the factor sin beta / (sin alpha + sin beta) with beta = 2theta
  // - psd. This form is meant for 2theta above psd; angles at or below it have their own expected
  // value in the PSD test.
  if (k.ilo == 1) f = 1.0 + std::sin(k.psd * deg) / std::sin((tt - k.psd) * deg);
  double l;
  const double mu = k.mu;
  if (k.ilo == 5 || k.ilo == 6) {
    double abs_f = 1.0;
    if (xray) {
      // The beam crosses each layer above twice, at a path of thickness / sin theta. The phase's
      // own layer contributes an average over its depth, and the threshold keeps the division by
      // tp away from zero. For phase 3 at 2theta = 35 the product is 0.875 * 0.717 * 1.440 =
      // 0.904.
      for (int i = 0; i < k.phase - 1; ++i) abs_f *= std::exp(-2.0 * layers[i] / st);
      const double tp = layers[k.phase - 1];
      if (tp > 1e-5) abs_f *= 0.5 * (1.0 - std::exp(-2.0 * tp / st)) / tp;
    }
    l = abs_f / (2 * s2 * ct * f);
  } else if (mu >= 1e-6 && (k.ilo == 0 || k.ilo == 3 || k.ilo == -2)) {
    double abs_f = 1.0;
    if (k.iabscor == 2) abs_f = std::exp((-1.7133 + 0.0368 * s2) * mu + (0.0927 + 0.375 * s2) * mu * mu);
    // Two forms share the coefficients: an exponential of a polynomial below muR 3, and a power
    // law from 3 on, which starts at c[6] because its denominator is 1 there. Any other iabscor
    // leaves the absorption at 1.
    if (k.iabscor == 4) {
      const auto c = coefficients_d(st);
      abs_f = mu < 3 ? std::exp(-mu * (c[2] + c[3] * mu + c[4] * mu * mu + c[5] * mu * mu * mu))
                     : c[9] + (c[6] - c[9]) / std::pow(1 + c[7] * (mu - 3), c[8]);
    }
    l = abs_f / (2 * s2 * ct * f);
  } else if (mu >= 1e-6 && k.ilo == 2) {
    l = std::exp(-mu / ct) / ct / (2 * s2 * ct);
  } else if (mu >= 1e-6 && k.ilo == 4) {
    // The exit and entry sines must differ, otherwise the quotient below becomes 0/0.
    const double a1 = std::sin((tt + k.psd) * deg), w = std::sin(k.psd * deg);
    l = (std::exp(-mu / a1) - std::exp(-mu / w)) / (1 - w / a1) / (2 * s2 * ct);
  } else if (k.ilo == -1) {
    l = 1.0;
  } else if (k.ilo == 2 || k.ilo == 4) {
    // Reached only when mu is below 1e-6, because the absorbing plate branches for ilo 2 and 4 are
    // tested first.
    l = 1.0 / (2 * s2 * ct);
  } else {
    // Takes what is left, including ilo 1 with any mu; f differs from 1 only for that geometry.
    l = 1.0 / (2 * s2 * ct * f);
  }
  if (k.job == 0 || (k.job == 2 && k.ilo != -1)) {
    // c is cos^2 2theta, from cos 2theta = 1 - 2 sin^2 theta. The slit factor a enters L only
    // through these branches. With ins other than 4, ilo 5 and ilo -1 match none of them and keep
    // L unpolarised.
    const double c = (1 - 2 * s2) * (1 - 2 * s2), p = k.rpolarz, kk = k.cthm;
    if (k.ins == 4) l *= 1 - p + c * p;
    else if (k.ilo == 0 || k.ilo == 1 || k.ilo == 6)
      l *= a * (1 + kk * c);
    else if (k.ilo == 2 || k.ilo == 4)
      l *= a * ((1 + kk * c) / (1 + kk) * p + (1 + std::sqrt(kk) * c) / (1 + std::sqrt(kk)) * (1 - p));
    else if (k.ilo == 3 || k.ilo == -2)
      l *= 1 - p + c * p;
  }
  if (k.ilo == 6) {
    // By the addition formulas numerator and denominator both reduce to 2 sin th sin psi cos psi /
    // (sin(th + psi) sin(th - psi)), so the quotient is 1 up to rounding. It needs psi above 0 and
    // theta different from psi, or it divides by zero.
    const double tau = std::tan(psi * deg);
    l *= (2 * st * tau / (s2 - tau * tau * ct * ct)) /
         ((1 / std::sin((th + psi) * deg) + 1 / std::sin((th - psi) * deg)) * std::sin(psi * deg));
  }
  return l * correction_d(k.cor, tt);
}

// Tests work on pattern 1 of the global state. The usual sequence is configure() and then lp(),
// since lp() passes only the angles and the phase and takes the rest from what configure() stored.
class ReflectionsLorentzFactor : public ::testing::Test {
 protected:
  void SetUp() override { reflections_test::start_run(1, 50, 20); }
  // Writes each setting a row carries, even when it is zero, because the loops run many rows after
  // a single SetUp and a value left over from the previous row would change the next result.
  void configure(const Lp_Case& k) {
    // Zero selects the angle formulas; the time-of-flight test below sets 1 and then 2 to reach
    // the other forms.
    pattern_control.uni(1) = 0;
    pattern_control.ilo(1) = k.ilo;
    pattern_control.job(1) = k.job;
    control_file_head.ins(1) = k.ins;
    pattern_control.mur(1) = k.mu;
    pattern_control.iabscor(1) = k.iabscor;
    pattern_control.sent0(1) = k.sent0;
    control_file_head.psd(1) = k.psd;
    pattern_control.cthm(1) = k.cthm;
    pattern_control.rpolarz(1) = k.rpolarz;
    // Table and polynomial are switched by separate flags, and at most one is set for a row. The
    // points and coefficients are filled in either way and must equal those in correction_d.
    pattern_control.cor(1) = k.cor == 1 ? 1 : 0;
    auto& rp = reflection_patterns;
    rp.correction_points(1) = 3;
    rp.correction_x(1)[0] = 10.0f;
    rp.correction_x(1)[1] = 60.0f;
    rp.correction_x(1)[2] = 120.0f;
    rp.correction_y(1)[0] = 1.0f;
    rp.correction_y(1)[1] = 1.5f;
    rp.correction_y(1)[2] = 0.5f;
    rp.correction_poly_flag(1) = k.cor == 2 ? 1 : 0;
    rp.correction_poly_count(1) = 3;
    rp.correction_poly(1)[0] = 1.2f;
    rp.correction_poly(1)[1] = 0.01f;
    rp.correction_poly(1)[2] = -1.0e-4f;
    for (int i = 0; i < 3; ++i) reflection_phases.layer_thickness(i + 1)(1) = layers[i];
  }
  float lp(const Lp_Case& k) {
    // The trigonometry is done in float, so the tolerances of the callers have to cover the
    // rounding of these inputs as well as that of the routine.
    const float th = k.two_theta / 2.0f;
    const float st = std::sin(th * 0.017453292519943295f), ct = std::cos(th * 0.017453292519943295f);
    float l = 0.0f;
    lorentz_absorption_factor(k.phase, 1, st * st, st, ct, k.two_theta, l, 1);
    return l;
  }
  // Both arrays must hold the same thicknesses: the double one feeds the reference, the float one
  // the global state.
  std::array<double, 3> layers_d{0.02, 0.05, 0.3};
  std::array<float, 3> layers{0.02f, 0.05f, 0.3f};
};

TEST_F(ReflectionsLorentzFactor, MatchesTheFormulasInDoublePrecision) {
  const Lp_Case cases[] = {
      {"bragg-brentano xray K P", 0, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 0, 37.5f, 1},
      {"bragg-brentano neutron", 0, 1, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 0, 37.5f, 1},
      {"fixed slit Sent0", 0, 0, 0, 0.0f, 0, 30.0f, 0.0f, 0.5f, 0.0f, 0, 20.0f, 1},
      {"psd omega", 1, 0, 0, 0.0f, 0, 0.0f, 12.0f, 0.3f, 0.0f, 0, 55.0f, 1},
      {"transmission plate", 2, 0, 0, 0.4f, 0, 0.0f, 0.0f, 0.8f, 0.3f, 0, 70.0f, 1},
      {"transmission plate no mu", 2, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.3f, 0, 70.0f, 1},
      {"synchrotron polarisation Ilo 3", 3, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.95f, 0, 44.0f, 1},
      {"fixed incidence", 4, 0, 0, 0.5f, 0, 0.0f, 15.0f, 0.8f, 0.5f, 0, 80.0f, 1},
      {"Ilo -1 xray", -1, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.3f, 0, 80.0f, 1},
      {"layered phase 1", 5, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 0, 35.0f, 1},
      {"layered phase 3", 5, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 0, 35.0f, 3},
      {"layered neutron", 5, 1, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 0, 35.0f, 3},
      {"bank geometry", 6, 0, 0, 0.0f, 0, 20.0f, 0.0f, 0.8f, 0.0f, 0, 60.0f, 2},
      {"cylinder Iabscor 2", 0, 1, 0, 0.6f, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0, 90.0f, 1},
      {"cylinder Iabscor 4 mu<3", 0, 1, 0, 1.7f, 4, 0.0f, 0.0f, 0.0f, 0.0f, 0, 120.0f, 1},
      {"cylinder Iabscor 4 mu>=3", -2, 1, 0, 4.5f, 4, 0.0f, 0.0f, 0.0f, 0.0f, 0, 120.0f, 1},
      {"Ins 4", 0, 0, 4, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.9f, 0, 44.0f, 1},
      {"Job 2 Ilo -1 unpolarised", -1, 2, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.3f, 0, 80.0f, 1},
      {"correction table", 0, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 1, 85.0f, 1},
      {"correction polynomial", 0, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0.8f, 0.0f, 2, 85.0f, 1},
  };
  for (const auto& k : cases) {
    configure(k);
    const double want = lp_double(k, layers_d);
    const float got = lp(k);
    // The tolerance is relative, some thirty float roundings wide, so large and small factors are
    // held to the same precision.
    EXPECT_NEAR(got, want, 4e-6 * std::fabs(want)) << k.name;
  }
}

// The position-sensitive detector with the beam coming in at omega: a
// thick plate seen at alpha = omega in and beta = 2theta - omega out
// scatters from depth z with the weight exp(-mu z (1/sin alpha + 1/sin
// beta)) over a footprint of 1/sin alpha, in all sin beta / (sin alpha +
// sin beta) of the symmetric case; where the beam cannot leave the plate
// (beta <= 0) there is no intensity at all, never a negative one.
TEST_F(ReflectionsLorentzFactor, PsdGeometryHasNoIntensityWhereTheBeamCannotLeave) {
  struct Case {
    float omega, two_theta;
  };
  // The angles lie on both sides of the limit 2theta = omega, with one row exactly on it and one
  // half a degree above, where the factor is small but positive.
  const Case cases[] = {{20.0f, 5.0f},  {20.0f, 18.64f}, {20.0f, 20.0f}, {20.0f, 20.5f},
                        {20.0f, 40.0f}, {20.0f, 150.0f}, {5.0f, 3.0f},   {5.0f, 100.0f}};
  for (const auto& c : cases) {
    const Lp_Case k{"psd", 1, 0, 0, 0.0f, 0, 0.0f, c.omega, 0.8f, 0.0f, 0, c.two_theta, 1};
    configure(k);
    const double th = c.two_theta / 2.0 * deg, s2 = std::sin(th) * std::sin(th);
    const double sa = std::sin(c.omega * deg), sb = std::sin((c.two_theta - c.omega) * deg);
    const double pol = 1.0 + 0.8 * (1.0 - 2.0 * s2) * (1.0 - 2.0 * s2);
    // At omega = 20 and 2theta = 40 the two sines are equal and the geometry factor is 1/2.
    const double want = sb > 0.0 ? sb / (sa + sb) * pol / (2.0 * s2 * std::cos(th)) : 0.0;
    // Where want is 0 the tolerance is 0 too, so the routine has to return exactly zero there.
    EXPECT_NEAR(lp(k), want, 4e-6 * want) << "omega " << c.omega << " 2theta " << c.two_theta;
  }
}

TEST_F(ReflectionsLorentzFactor, TimeOfFlightEnergyAndCorrectionForms) {
  pattern_parameters.value(9, 1) = 1.8f;  // 2 sin theta of the bank
  pattern_control.uni(1) = 1;
  reflection_patterns.correction_poly_flag(1) = 1;
  reflection_patterns.correction_poly_count(1) = 1;
  reflection_patterns.correction_poly(1)[0] = 2.5f;  // a single coefficient: the constant
  float l = 0.0f;
  // In this mode the third argument is not sin^2 theta but the length that enters to the fourth
  // power. Sine and cosine are passed as 0, so a result that divided by them would fail.
  lorentz_absorption_factor(1, 1, 1.3f, 0.0f, 0.0f, 9000.0f, l, 1);
  // Works out as 0.5 * 2.8561 * 1.8 * 2.5 = 6.426.
  EXPECT_FLOAT_EQ(l, 0.5f * 1.3f * 1.3f * 1.3f * 1.3f * 1.8f * 2.5f);
  float l2 = 0.0f;
  tof_lorentz_factor(1, 1.3f, 9000.0f, l2);
  EXPECT_FLOAT_EQ(l2, l);
  float c = 0.0f;
  pattern_intensity_correction(1, 9000.0f, c);
  EXPECT_FLOAT_EQ(c, 2.5f);
  // Energy: d^2, the correction ignored.
  pattern_control.uni(1) = 2;
  // The constant 2.5 is still switched on from above, so a result of 1.69 shows that it does not
  // enter.
  lorentz_absorption_factor(1, 1, 1.3f, 0.0f, 0.0f, 30.0f, l, 1);
  EXPECT_FLOAT_EQ(l, 1.3f * 1.3f);
}

TEST_F(ReflectionsLorentzFactor, CorrectionTableBeyondItsEndsUsesTheEndIntervals) {
  configure({"", 0, 1, 0, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1, 150.0f, 1});
  float c = 0.0f;
  pattern_intensity_correction(1, 150.0f, c);
  // The expected value is 0.5 - 0.5 = 0, which is why the tolerance is absolute rather than
  // relative.
  EXPECT_NEAR(c, 0.5f + (0.5f - 1.5f) * 30.0f / 60.0f, 1e-6f);  // last interval continued
  pattern_intensity_correction(1, 5.0f, c);
  EXPECT_NEAR(c, 1.0f - 0.5f * 5.0f / 50.0f, 1e-6f);  // first interval continued
  // One point gives no interval to interpolate in, and the correction falls back to 1.
  reflection_patterns.correction_points(1) = 1;
  pattern_intensity_correction(1, 150.0f, c);
  EXPECT_FLOAT_EQ(c, 1.0f);
}

// The accurate cylinder form against the transmission integrated over the
// cross section, below and above muR 3, over the angles it was fitted for.
TEST_F(ReflectionsLorentzFactor, AccurateCylinderAbsorptionIsTheCylinderTransmission) {
  for (float mu : {0.5f, 1.5f, 2.5f, 4.0f})
    for (float tt : {30.0f, 45.0f, 60.0f, 75.0f, 90.3f, 110.1f, 130.0f, 145.0f}) {
      const Lp_Case k{"neutron cylinder", 0, 1, 0, mu, 4, 0.0f, 0.0f, 0.0f, 0.0f, 0, tt, 1};
      configure(k);
      const float with = lp(k);
      // Only muR changes between the two calls, so their ratio cancels the Lorentz part and leaves
      // the bare absorption. The next pass restores muR through configure().
      pattern_control.mur(1) = 0.0f;
      const float without = lp(k);
      const double exact = reflections_test::cylinder_transmission(mu, tt);
      EXPECT_NEAR(with / without / exact, 1.0, 0.005) << "muR " << mu << " 2theta " << tt;
    }
}

TEST(ReflectionsCylinderCoefficients, MatchTheirFormulasAndTheTwoTermForm) {
  for (float s : {0.1f, 0.5f, 0.87f, 1.0f}) {
    // The call returns nothing; it fills the global cylinder_coefficients, which must be read
    // before another call overwrites it.
    cylinder_absorption_coefficients(s);
    const auto want = coefficients_d(s);
    // The first two coefficients are checked against formulas written here, as coefficients_d
    // leaves those entries at zero.
    EXPECT_NEAR(cylinder_coefficients[0], 1.71133 - 0.0368 * s * s, 1e-6);
    EXPECT_NEAR(cylinder_coefficients[1], -0.0927 - 0.375 * s * s, 1e-6);
    for (int i = 2; i < 10; ++i)
      EXPECT_NEAR(cylinder_coefficients[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)],
                  2e-5 * std::max(1.0, std::fabs(want[static_cast<std::size_t>(i)])))
          << "k" << i + 1 << " at S " << s;
  }
}

// y and its derivatives worked in double.
double bc_double(double p, const std::array<double, 4>& c, double q, double r, int model) {
  // r must not be 0, as both models divide by it. An unknown model gives h = 0, hence x = 0 and y
  // = 1. For p = 1.7, q = 2, r = 0.7 and model 2 with the test coefficients: f = 2.308, h = 0.313,
  // x = 0.654 and y = 0.647.
  const double f = 1.5 * q / c[1], g = 1.5 * r;
  const double h = model == 1 ? 1 / std::sqrt(1 + f * f / (2 * r * r)) : model == 2 ? 1 / (1 + f / g) : 0.0;
  const double x = (c[0] * p / 1.5) * f * h, t = 1 + c[3] * x;
  return std::sqrt(1 / (1 + 2 * x + c[2] * x * x / t));
}

TEST(ReflectionsBeckerCoppens, ValuesAndDerivativesMatchDifferences) {
  const std::array<float, 4> cf = {0.8f, 1.3f, 0.2f, 0.15f};
  const std::array<double, 4> cd = {0.8, 1.3, 0.2, 0.15};
  for (int model : {1, 2}) {
    for (double q : {0.3, 2.0}) {
      for (double r : {0.05, 0.7}) {
        float y = 0, dq = 0, dr = 0;
        becker_coppens_extinction(1.7f, cf, static_cast<float>(q), static_cast<float>(r), model, y, &dq, &dr);
        EXPECT_NEAR(y, bc_double(1.7, cd, q, r, model), 2e-6);
        // Such a small step works because the differences are taken on the double reference; in
        // float, rounding would swamp them. The smallest r, 0.05, stays well above the step, so r
        // - e remains positive.
        const double e = 1e-6;
        const double nq = (bc_double(1.7, cd, q + e, r, model) - bc_double(1.7, cd, q - e, r, model)) / (2 * e);
        const double nr = (bc_double(1.7, cd, q, r + e, model) - bc_double(1.7, cd, q, r - e, model)) / (2 * e);
        EXPECT_NEAR(dq, nq, 1e-4 * std::max(1.0, std::fabs(nq))) << "model " << model << " q " << q << " r " << r;
        EXPECT_NEAR(dr, nr, 1e-4 * std::max(1.0, std::fabs(nr))) << "model " << model << " q " << q << " r " << r;
      }
    }
  }
}

TEST(ReflectionsBeckerCoppens, ZeroMosaicAndUnknownModelAreFinite) {
  const std::array<float, 4> cf = {0.8f, 1.3f, 0.2f, 0.15f};
  const std::array<double, 4> cd = {0.8, 1.3, 0.2, 0.15};
  for (int model : {1, 2}) {
    float y = 0, dq = 0, dr = 0;
    becker_coppens_extinction(1.7f, cf, 2.0f, 0.0f, model, y, &dq, &dr);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(dq, 0.0f);
    // The derivative by r is its limit at r -> 0.
    const double e = 1e-7;
    // Differences between e and 2e stay off r = 0, where the reference formula would divide by
    // zero.
    const double nr = (bc_double(1.7, cd, 2.0, 2 * e, model) - bc_double(1.7, cd, 2.0, e, model)) / e;
    EXPECT_NEAR(dr, nr, 1e-3 * std::fabs(nr)) << "model " << model;
    // q = 0: the derivative by q is its limit, no division.
    becker_coppens_extinction(1.7f, cf, 0.0f, 0.5f, model, y, &dq, &dr);
    EXPECT_FLOAT_EQ(y, 1.0f);
    // The value at q = 0 is known to be 1, so a one-sided difference is enough.
    const double nq = (bc_double(1.7, cd, 1e-7, 0.5, model) - 1.0) / 1e-7;
    EXPECT_NEAR(dq, nq, 1e-3 * std::fabs(nq));
    EXPECT_TRUE(std::isfinite(dr));
  }
  // The derivatives start at 5 so that the zeros expected below must have been written by the
  // call.
  float y = 0, dq = 5, dr = 5;
  becker_coppens_extinction(1.7f, cf, 2.0f, 0.0f, 3, y, &dq, &dr);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(dq, 0.0f);
  EXPECT_EQ(dr, 0.0f);
  // Without derivative arguments nothing else is written.
  becker_coppens_extinction(1.7f, cf, 2.0f, 0.3f, 1, y);
  EXPECT_NEAR(y, bc_double(1.7, cd, 2.0, 0.3, 1), 2e-6);
}

}  // namespace
