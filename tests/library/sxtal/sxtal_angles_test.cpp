// Rotation matrices, angle rules, the four-circle and normal-beam routines:
// the documented values, the error codes at their boundaries and the round
// trips between settings and phi-frame vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "library/sxtal/sxtal_angles.h"
#include "library/sxtal/sxtal_angles_internal.h"
#include "tests/library/sxtal/sxtal_test_support.h"

namespace sx = klvr_sxtal_angles;
using sxtal_test::cast;
using sxtal_test::Random;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;
using Vec3d = rt::Vec3<double>;
using Mat3d = rt::Mat3<double>;

namespace {

// The tolerance is absolute and applies to each component, so it has to be chosen for the size of
// the vectors compared.
template <class T>
void expect_vec(const rt::Vec3<T>& a, const rt::Vec3<T>& b, double tol) {
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(a(i), b(i), tol) << "component " << i;
}

// theta of z at lambda, from the definition.
double theta_of(double lam, const Vec3d& z) { return std::asin(lam * sxtal_test::norm(z) / 2) * 180 / M_PI; }

}  // namespace

// ---------------------------------------------------------------------------
// Matrices and frame changes
// ---------------------------------------------------------------------------

TEST(SxtalRotations, MatricesAtNinetyDegreesAndTheirStorage) {
  Mat3f m;
  sx::phi_matrix(90.0f, m);
  // Stored by columns: element (1, 2) is the fourth stored value.
  EXPECT_NEAR(m.m[3], 1.0f, 1e-7);
  // Element (2, 1) is the second stored value. With (1, 2) = +1 it fixes the sense of the
  // rotation: a transposed matrix would swap the two signs.
  EXPECT_NEAR(m.m[1], -1.0f, 1e-7);
  struct Case {
    void (*build)(float, Mat3f&);
    Vec3f v, expected;
  };
  // Each row turns one axis by 90 degrees, which tells a rotation from its inverse. The explicit
  // template argument picks the float version for the function pointer.
  const Case cases[] = {{sx::phi_matrix<float>, Vec3f(1, 0, 0), Vec3f(0, -1, 0)},
                        {sx::chi_matrix<float>, Vec3f(1, 0, 0), Vec3f(0, 0, -1)},
                        {sx::psi_matrix<float>, Vec3f(0, 1, 0), Vec3f(0, 0, 1)}};
  for (const Case& c : cases) {
    Mat3f r;
    // Every element is written, whatever the matrix held.
    for (float& x : r.m) x = 7.0f;
    c.build(90.0f, r);
    expect_vec(sxtal_test::mul(r, c.v), c.expected, 1e-7);
    // Expansion along the first row with cyclic columns: for j = 3 the other two are 1 and 2, so
    // no alternating signs are needed. A value of +1 excludes a reflection.
    float det = 0;
    for (int j = 1; j <= 3; ++j)
      det += r(1, j) * (r(2, j % 3 + 1) * r(3, (j + 1) % 3 + 1) - r(3, j % 3 + 1) * r(2, (j + 1) % 3 + 1));
    EXPECT_NEAR(det, 1.0f, 1e-6);
  }
}

TEST(SxtalRotations, DetectorVectorAndFourCircleVector) {
  Vec3f q;
  // At gamma = 90 and nu = 0 the diffracted direction is (1, 0, 0). Taking away the beam direction
  // (0, 1, 0) gives (1, -1, 0).
  sx::q_from_detector(1.0f, 90.0f, 0.0f, q);
  expect_vec(q, Vec3f(1, -1, 0), 1e-7);
  // |Q| = 2 sin(theta) / lambda with cos 2theta = cos gamma cos nu.
  Vec3d qd;
  sx::q_from_detector(1.3, 40.0, 25.0, qd);
  const double two_theta = std::acos(std::cos(40 * M_PI / 180) * std::cos(25 * M_PI / 180));
  EXPECT_NEAR(sxtal_test::norm(qd), 2 * std::sin(two_theta / 2) / 1.3, 1e-14);
  Vec3f z;
  // 2theta = 60 at wavelength 1 gives |z| = 2 sin(30) = 1. Omega equals theta, so with chi and phi
  // at zero the vector lies along x.
  sx::z_from_four_circle(1.0f, 60.0f, 30.0f, 0.0f, 0.0f, z);
  expect_vec(z, Vec3f(1, 0, 0), 1e-6);
  // All angles zero: the laboratory and phi frames coincide, and the
  // in-plane detector at 2theta sees |z| (cos theta, -sin theta, 0).
  Vec3d zi;
  sx::z_from_inplane_detector(1.0, 50.0, 0.0, 0.0, 0.0, zi);
  // Here |z| = 2 sin(25) = 0.845, and the expected vector is about (0.766, -0.357, 0), which is
  // also (sin 50, cos 50 - 1, 0).
  const double dstar = 2 * std::sin(25 * M_PI / 180);
  expect_vec(zi, Vec3d(dstar * std::cos(25 * M_PI / 180), -dstar * std::sin(25 * M_PI / 180), 0), 1e-14);
}

TEST(SxtalRotations, UnitVectorOfNullVectorFails) {
  Vec3f v(0, 0, 0);
  // The starting value is neither of the two results, so a routine that left `err` alone would be
  // noticed. The second call starts from -1 and shows that success resets it.
  int32_t err = 3;
  sx::unit_vector_in_place(v, err);
  EXPECT_EQ(err, -1);
  // A null vector is left as it is, not divided by its zero length.
  EXPECT_EQ(v, Vec3f(0, 0, 0));
  Vec3f w(3, 0, 4);
  sx::unit_vector_in_place(w, err);
  EXPECT_EQ(err, 0);
  expect_vec(w, Vec3f(0.6f, 0, 0.8f), 1e-7);
}

TEST(SxtalRotations, FrameChangesAndObservedVectorsInvertTheSettings) {
  Random r(3);
  for (int t = 0; t < 200; ++t) {
    const Vec3d v = r.direction();
    const double om = r.uniform(-180, 180), chi = r.uniform(-180, 180), phi = r.uniform(-180, 180);
    Vec3d lab, back;
    // The pair must undo each other for any three angles, including those outside the ranges a
    // setting routine would return.
    sx::phi_frame_to_lab(v, om, chi, phi, lab);
    sx::lab_to_phi_frame(lab, om, chi, phi, back);
    expect_vec(back, v, 1e-14);
    Vec3d rz, rzb;
    sx::rotate_about_z(v, om, rz);
    sx::rotate_about_z_back(rz, om, rzb);
    expect_vec(rzb, v, 1e-14);
  }
  // Settings of random reflections give back their vectors.
  for (int t = 0; t < 300; ++t) {
    const double lam = r.uniform(0.5, 2.0);
    const Vec3d d = r.direction();
    // This puts lam |z| / 2 between 0.025 and 0.975, and |z| stays far above the shortest length
    // accepted. The bisecting setting therefore exists for each draw, which is why its error is
    // asserted.
    const double zn = r.uniform(0.05, 1.95) / lam;
    const Vec3d z(zn * d(1), zn * d(2), zn * d(3));
    double tt, om, chi, phi;
    int32_t err;
    sx::angles_bisecting(lam, z, tt, om, chi, phi, err);
    ASSERT_EQ(err, 0);
    Vec3d back;
    sx::z_from_four_circle(lam, tt, om, chi, phi, back);
    expect_vec(back, z, 1e-12);
    double g, nu;
    // Turning only about omega cannot reach every reflection, so a refusal is legitimate and the
    // round trip is checked just for accepted settings. Omega is overwritten here, after the
    // four-circle check has used it.
    sx::angles_normal_beam(lam, z, g, om, nu, err);
    if (err == 0) {
      sx::z_from_normal_beam(lam, g, om, nu, back);
      expect_vec(back, z, 1e-12);
    }
    const double nu_fixed = r.uniform(-40, 40);
    sx::angles_fixed_nu(lam, z, nu_fixed, chi, phi, g, om, err);
    if (err == 0) {
      // The lifted-detector inverse needs the fixed nu as well, since the routine returns only the
      // other four angles.
      sx::z_from_lifted_detector(lam, chi, phi, g, om, nu_fixed, back);
      expect_vec(back, z, 1e-12);
    }
  }
}

// ---------------------------------------------------------------------------
// Angle rules
// ---------------------------------------------------------------------------

TEST(SxtalRules, TheThreeRulesAtTheirEnds) {
  // x is the input; a, b and c are the results expected from `reduce_angle_180`, `rule_b` and
  // `rule_c`.
  struct Case {
    float x, a, b, c;
  };
  // The rules differ at the ends of the range. The first keeps the sign of 180, so 540 gives 180
  // and -540 gives -180. The second takes off a single turn, so 900 gives 540. The third turns the
  // end over, so 180 gives -180 and -180 gives 180.
  const Case cases[] = {{190, -170, -170, -170},
                        {180, 180, 180, -180},
                        {-180, -180, -180, 180},
                        {540, 180, 180, -180},
                        {900, 180, 540, -180},
                        {-190, 170, 170, 170},
                        {0, 0, 0, 0},
                        {-540, -180, -180, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Exact comparison works because the inputs and whole turns of 360 are represented exactly in
    // float.
    EXPECT_EQ(sx::reduce_angle_180(c.x), c.a);
    EXPECT_EQ(sx::detail::rule_b(c.x), c.b);
    EXPECT_EQ(sx::detail::rule_c(c.x), c.c);
  }
}

// ---------------------------------------------------------------------------
// Four-circle settings
// ---------------------------------------------------------------------------

TEST(SxtalFourCircle, BisectingValuesAndErrorCodes) {
  float tt, om, chi, phi;
  int32_t err;
  // The vector lies along the third axis, so chi is 90 and phi, which has no direction to follow,
  // is 0. The sine of theta is 0.5 / 2 = 0.25, hence omega 14.4775 and 2theta twice that.
  sx::angles_bisecting(1.0f, Vec3f(0, 0, 0.5f), tt, om, chi, phi, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(chi, 90.0f);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_NEAR(om, 14.4775f, 1e-4);
  EXPECT_NEAR(tt, 28.955f, 1e-3);
  struct Case {
    float lam;
    Vec3f z;
    int32_t err;
  };
  // Lengths up to and including 1e-4 give error 1, while 1.1e-4 passes. At wavelength 1 a length
  // of 2 means a sine of exactly 1 and is still accepted; 2.001 gives error 2. The row with
  // wavelength 2 has |z| = 1.039, which shows that the limit scales with the wavelength.
  const Case cases[] = {{1.0f, Vec3f(1e-4f, 0, 0), 1},   {1.0f, Vec3f(0, 0, 0), 1},
                        {1.0f, Vec3f(1.1e-4f, 0, 0), 0}, {2.0f, Vec3f(0.6f, 0.6f, 0.6f), 2},
                        {1.0f, Vec3f(0, 2.0f, 0), 0},    {1.0f, Vec3f(0, 2.001f, 0), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z(1) + 10 * c.z(2));
    // Nonzero starting values prove that a refused reflection has its four angles set to zero.
    tt = om = chi = phi = 5.0f;
    sx::angles_bisecting(c.lam, c.z, tt, om, chi, phi, err);
    EXPECT_EQ(err, c.err);
    if (err != 0) {
      EXPECT_EQ(tt, 0.0f);
      EXPECT_EQ(om, 0.0f);
      EXPECT_EQ(chi, 0.0f);
      EXPECT_EQ(phi, 0.0f);
    }
  }
  // This helper has no error code: a null vector gives the same angles as one along the positive
  // third axis.
  sx::chi_phi_bisecting(Vec3f(0, 0, 0), chi, phi);
  EXPECT_EQ(chi, 90.0f);
  EXPECT_EQ(phi, 0.0f);
  sx::chi_phi_bisecting(Vec3f(0, 0, -1), chi, phi);
  EXPECT_EQ(chi, -90.0f);
}

TEST(SxtalFourCircle, ModesSourcesAndLimits) {
  const Mat3f id = Mat3f::identity();
  sx::Orientation_Values current;
  // The stored wavelength and UB differ from the explicit ones, 1 and the identity, so that the
  // resulting omega tells which source was used.
  current.wave = 2.0f;
  current.ub = Mat3f::rows(2, 0, 0, 0, 2, 0, 0, 0, 2);
  sx::Instrument_Values instrument;
  instrument.geom = 1;
  // Element 0 of the limits bounds 2theta; the table at the end of this test lowers its maximum to
  // force an error.
  instrument.limit_min[0] = 0.0f;
  instrument.limit_max[0] = 170.0f;
  instrument.limit_max[2] = 170.0f;
  float tt = 0, om = 0, chi = 0, phi = 0;
  int32_t err = 9;
  // Mode 2, z = (0.1, 0, 0): phi 180 and chi 180 with either chi window.
  sx::angles_four_circle(current, instrument, Vec3f(0.1f, 0, 0), tt, om, chi, phi, err, std::optional(1.0f), &id,
                         std::optional(2));
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(phi, 180.0f, 1e-5);
  EXPECT_NEAR(chi, 180.0f, 1e-5);
  sx::angles_four_circle(current, instrument, Vec3f(0.05f, 0, 0), tt, om, chi, phi, err, std::nullopt, nullptr,
                         std::optional(2));
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(phi, 180.0f, 1e-5);
  EXPECT_NEAR(chi, 180.0f, 1e-5);
  // The chi window [chimax - 360, chimax] with chimax = 200: a mode-2 chi of
  // -170 is reported as 190.
  const Vec3f z_low(0.1f * std::cos(10 * float(M_PI) / 180), 0, -0.1f * std::sin(10 * float(M_PI) / 180));
  // The bisecting setting of this vector has chi = -10 and phi = 0. Mode 2 takes the equivalent
  // one with phi turned by 180 and chi = 180 + 10, which is 190 or -170.
  sx::angles_four_circle(current, instrument, z_low, tt, om, chi, phi, err, std::optional(1.0f), &id, std::optional(2));
  EXPECT_NEAR(chi, 190.0f, 1e-4);
  // z3 = 0: omega = theta + 90 in mode 3, theta - 90 in mode 4.
  const Vec3f z0(0.2f, -0.3f, 0.0f);
  // |z| is 0.3606, so theta is about 10.39 and omega should be about 100.39 in mode 3 and -79.61
  // in mode 4.
  const float theta = static_cast<float>(theta_of(1.0, cast<double>(z0)));
  sx::angles_four_circle(current, instrument, z0, tt, om, chi, phi, err, std::optional(1.0f), &id, std::optional(3));
  EXPECT_NEAR(om, theta + 90.0f, 1e-4);
  EXPECT_EQ(chi, -90.0f);
  sx::angles_four_circle(current, instrument, z0, tt, om, chi, phi, err, std::optional(1.0f), &id, std::optional(4));
  EXPECT_NEAR(om, theta - 90.0f, 1e-4);
  EXPECT_EQ(chi, 90.0f);
  // Without the mode, lambda and UB come from the current orientation even
  // though they are given: lambda 2 and UB = 2 I double sin(theta) twice.
  sx::angles_four_circle(current, instrument, Vec3f(0.1f, 0, 0), tt, om, chi, phi, err, std::optional(1.0f), &id);
  EXPECT_EQ(err, 0);
  // The stored values give a sine of 2 * 0.2 / 2 = 0.2, so omega is 11.54. The explicit ones would
  // have given 0.05 and 2.87.
  EXPECT_NEAR(om, static_cast<float>(std::asin(0.2) * 180 / M_PI), 1e-4);
  // Errors: outside the sphere leaves the angles; outside the 2theta limits
  // sets 2theta and omega only; another mode gives 2theta and omega.
  struct Case {
    float max_tt;
    Vec3f h;
    int32_t mode, err;
    bool angles_kept, tt_set;
  };
  // With the stored wavelength and UB, h = 0.6 gives a sine of 1.2 and is outside the sphere. The
  // other two rows have a sine of 0.283 and 2theta = 32.86, which is above the limit of 20 but
  // below 170.
  const Case cases[] = {{170, Vec3f(0.6f, 0, 0), 1, 1, true, false},
                        {20, Vec3f(0.1f, 0.1f, 0), 1, 1, false, true},
                        {170, Vec3f(0.1f, 0.1f, 0), 7, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_tt);
    instrument.limit_max[0] = c.max_tt;
    // The marker must not equal a real result: 2theta is 32.86 in two rows, and the exact
    // comparison with 33 below tells the two apart.
    tt = om = chi = phi = 33.0f;
    sx::angles_four_circle(current, instrument, c.h, tt, om, chi, phi, err, std::nullopt, nullptr,
                           std::optional(c.mode));
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(chi, 33.0f);
    EXPECT_EQ(phi, 33.0f);
    EXPECT_EQ(tt == 33.0f, c.angles_kept);
    if (c.tt_set) {
      // Even when the limit is exceeded, or the mode gives no chi and phi, omega is half of
      // 2theta.
      EXPECT_NEAR(tt, 2 * om, 1e-5);
    }
  }
}

TEST(SxtalFourCircle, FrameAndReferenceVectors) {
  Mat3f t;
  for (float& x : t.m) x = 7.0f;
  Vec3f a(0, 0, 2), b(0, 0, -3);
  int32_t err = 0;
  // Parallel vectors span no plane, so the matrix keeps its markers. The first vector has already
  // been normalised in place by then: (0, 0, 2) comes back as (0, 0, 1).
  sx::frame_from_two_vectors(a, b, t, err);
  EXPECT_EQ(err, -1);
  for (float x : t.m) EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(a, Vec3f(0, 0, 1));
  Vec3f n(0, 0, 0), c(1, 0, 0);
  sx::frame_from_two_vectors(n, c, t, err);
  EXPECT_EQ(err, -1);
  Vec3f p(2, 0, 0), q(1, 1, 0);
  sx::frame_from_two_vectors(p, q, t, err);
  EXPECT_EQ(err, 0);
  // The second vector is replaced by its normalised part perpendicular to the first: (1, 1, 0)
  // without its x component is (0, 1, 0). The third column completes the right-handed frame.
  EXPECT_EQ(q, Vec3f(0, 1, 0));
  expect_vec(Vec3f(t(1, 3), t(2, 3), t(3, 3)), Vec3f(0, 0, 1), 1e-7);

  const Mat3f ub = Mat3f::rows(0.2f, 0.01f, 0.02f, 0, 0.25f, 0.03f, 0, 0, 0.3f);
  struct Case {
    Vec3f h;
    Vec3f p;
    int32_t err;
  };
  // The reference is normally c*, but b* for an h along c*, which would be parallel to it. The
  // small rows lie around the cut-offs: with |h1| + |h2| = 6e-5 the h still counts as along c*,
  // with 1.1e-4 it does not, and the last row is short enough to count as null.
  const Case cases[] = {{Vec3f(0, 0, 2), Vec3f(0, 1, 0), 0},
                        {Vec3f(1, 0, 2), Vec3f(0, 0, 1), 0},
                        {Vec3f(6e-5f, 0, 5e-5f), Vec3f(0, 1, 0), 0},
                        {Vec3f(6e-5f, 5e-5f, 5e-5f), Vec3f(0, 0, 1), 0},
                        {Vec3f(4e-5f, 0, 5e-5f), Vec3f(), -1}};
  for (const Case& k : cases) {
    Vec3f r(9, 9, 9), e(9, 9, 9);
    sx::psi_reference_vectors(k.h, ub, r, e, err);
    EXPECT_EQ(err, k.err);
    if (err == 0) {
      // The reference comes back in the phi frame, as UB times the chosen index vector, and not
      // normalised.
      expect_vec(r, sxtal_test::mul(ub, k.p), 1e-7);
      EXPECT_EQ(e, Vec3f(0, 0, 1));
    } else {
      EXPECT_EQ(r, Vec3f(9, 9, 9));
    }
  }
}

TEST(SxtalFourCircle, AzimuthOfTheSettingAtPsiRoundTrips) {
  const Mat3f ub = Mat3f::rows(0.18f, 0.02f, -0.01f, -0.03f, 0.21f, 0.04f, 0.01f, -0.02f, 0.16f);
  const Vec3f h(1, -2, 3);
  const Vec3f z = sxtal_test::mul(ub, h);
  for (float psi = -175.0f; psi <= 180.0f; psi += 7.0f) {
    for (float target : {psi, 37.0f}) {
      float tt, om, chi, phi, back = 999.0f;
      int32_t err;
      // The bisecting call gives the angles valid starting values, and `angles_at_psi` then
      // overwrites them with the setting at the wanted azimuth.
      sx::angles_bisecting(1.1f, z, tt, om, chi, phi, err);
      sx::angles_at_psi(h, z, target, ub, om, chi, phi, err);
      ASSERT_EQ(err, 0);
      sx::psi_of_setting(h, z, om, chi, phi, ub, back, err);
      ASSERT_EQ(err, 0);
      // The difference is reduced first, because an azimuth is defined up to whole turns: -175 and
      // 185 are the same answer.
      EXPECT_NEAR(sx::reduce_angle_180(back - target), 0.0f, 1e-3) << target;
    }
  }
}

TEST(SxtalFourCircle, AzimuthRefusesAVectorAlongItsReference) {
  // z given along the reference r = UB c* although h is not: the first frame
  // cannot be built, so the setting is not touched (the second frame alone
  // would be built and the first read unset).
  const Mat3f ub = Mat3f::identity();
  // Four different markers, so that an exchange of two angles would be seen as well as an
  // overwrite.
  float om = 11, chi = 22, phi = 33, psi = 44;
  int32_t err = 0;
  // Since h is not along c*, the reference chosen is c*, which is (0, 0, 1) with this UB. The z
  // passed in is parallel to it.
  sx::angles_at_psi(Vec3f(1, 0, 0), Vec3f(0, 0, 0.3f), 10.0f, ub, om, chi, phi, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(om, 11.0f);
  EXPECT_EQ(chi, 22.0f);
  EXPECT_EQ(phi, 33.0f);
  // The inverse routine builds the same frame and must refuse in the same way, leaving psi as it
  // was.
  sx::psi_of_setting(Vec3f(1, 0, 0), Vec3f(0, 0, 0.3f), om, chi, phi, ub, psi, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(psi, 44.0f);
  // A null h has no reference.
  sx::angles_at_psi(Vec3f(0, 0, 0), Vec3f(0.1f, 0, 0), 10.0f, ub, om, chi, phi, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(om, 11.0f);
}

// ---------------------------------------------------------------------------
// Normal-beam, lifted-detector and Laue settings, d-spacings
// ---------------------------------------------------------------------------

TEST(SxtalNormalBeam, ErrorCodesAtTheirBoundaries) {
  struct Case {
    float lam;
    Vec3f z;
    int32_t err;
  };
  // Error 1 is a vector too short, 2 one outside the sphere and -1 one along the omega axis, which
  // omega cannot move. For -2, z3 = 0.9 fixes cos nu at 0.436, and cos gamma would have to be
  // about 1.36.
  const Case cases[] = {{1.0f, Vec3f(1e-4f, 0, 0), 1},     {1.0f, Vec3f(0, 0, 0), 1},
                        {1.0f, Vec3f(0, -2.01f, 0), 2},    {1.0f, Vec3f(0, 0, 0.3f), -1},
                        {1.0f, Vec3f(0.05f, 0, 0.9f), -2}, {1.2f, Vec3f(0.2f, -0.05f, 0.1f), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    float g = 5, om = 5, nu = 5;
    int32_t err = 9;
    sx::angles_normal_beam(c.lam, c.z, g, om, nu, err);
    EXPECT_EQ(err, c.err);
    if (err != 0) {
      EXPECT_EQ(g, 0.0f);
      EXPECT_EQ(om, 0.0f);
      EXPECT_EQ(nu, 0.0f);
    } else {
      EXPECT_TRUE(g >= 0.0f && g <= 180.0f);
      Vec3f back;
      // The accepted row has no angles listed; going back to z checks them without fixing numbers
      // here.
      sx::z_from_normal_beam(c.lam, g, om, nu, back);
      expect_vec(back, c.z, 1e-5);
    }
    // With chi and phi at zero the tilted routine describes the same geometry, so it must return
    // the same code for each row.
    sx::angles_normal_beam_tilted(c.lam, c.z, 0.0f, 0.0f, g, om, nu, err);
    EXPECT_EQ(err, c.err);
  }
}

TEST(SxtalNormalBeam, SignedSettingSenseOffsetsAndErrors) {
  const Mat3f id = Mat3f::identity();
  int32_t sense = 0, err = 9;
  // The array is one longer than needed: the fifth element shows that the routine clears the whole
  // view it is given.
  float a[5] = {7, 7, 7, 7, 7};
  const Vec3f off(1, 2, 3);
  sx::angles_normal_beam_signed(1.0f, id, Vec3f(0.3f, -0.2f, 0.1f), sense, rt::View1<float>(a, 5), err);
  // A sense of 0 is replaced by 1 in the caller's variable, so the next call starts from 1.
  EXPECT_EQ(sense, 1);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(a[4], 0.0f);
  float b[4];
  sx::angles_normal_beam_signed(1.0f, id, Vec3f(0.3f, -0.2f, 0.1f), sense, rt::View1<float>(b, 4), err, &off);
  // The offsets are added to the first three angles, and the fourth value does not change. The
  // vector counts from 1 and the array from 0.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], a[k] + off(k + 1), 1e-5);
  EXPECT_EQ(b[3], a[3]);
  struct Case {
    Vec3f h;
    int32_t err;
  };
  // These codes are numbered differently from those of `angles_normal_beam`: 4 is too short, 1 is
  // outside the sphere, 2 is on the vertical axis or very close to it, and 3 is out of reach. In
  // the last row cos nu is 0.141 and cos gamma would be about 3.6.
  const Case cases[] = {{Vec3f(5e-7f, 0, 0), 4},
                        {Vec3f(0, -2.1f, 0), 1},
                        {Vec3f(0, 0, 0.5f), 2},
                        {Vec3f(1e-3f, 0, 0.5f), 2},
                        {Vec3f(0.1f, 0.05f, 0.99f), 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    float v[4] = {7, 7, 7, 7};
    sx::angles_normal_beam_signed(1.0f, id, c.h, sense, rt::View1<float>(v, 4), err);
    EXPECT_EQ(err, c.err);
    for (float x : v) EXPECT_EQ(x, 0.0f);
  }
}

TEST(SxtalNormalBeam, FourCircleAndNormalBeamSettingsOfTheWorkedCase) {
  // The order is gamma, omega, nu. From cos 2theta = cos(35) cos(8) = 0.8112 follows 2theta =
  // 35.79, and the four-circle omega is half of it.
  const float nb[3] = {35, 12, 8};
  float fc[4];
  sx::normal_beam_to_four_circle(rt::View1<const float>(nb, 3), rt::View1<float>(fc, 4));
  EXPECT_NEAR(fc[0], 35.7886f, 1e-4);
  EXPECT_NEAR(fc[1], 17.8943f, 1e-4);
  EXPECT_NEAR(fc[2], 13.0895f, 1e-4);
  EXPECT_NEAR(fc[3], -6.3885f, 1e-4);
  // Omega is given as 0 instead of 17.8943 and the normal-beam angles still come back, so the
  // conversion does not depend on it. The wider tolerance allows for inputs rounded to four
  // decimals.
  const float fc_given[4] = {35.7886f, 0.0f, 13.0895f, -6.3885f};
  float back[3] = {0, 0, 0};
  int32_t err = 9;
  sx::four_circle_to_normal_beam(rt::View1<const float>(fc_given, 4), rt::View1<float>(back, 3), err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(back[0], 35.0f, 2e-4);
  EXPECT_NEAR(back[1], 12.0f, 2e-4);
  EXPECT_NEAR(back[2], 8.0f, 2e-4);
  // Errors: nu beyond reach (1), then gamma beyond reach (2); the later
  // outputs stay.
  struct Case {
    float tt, chi;
    int32_t err;
    bool nu_written;
  };
  // With sin nu = 2 sin(theta) sin(chi), the first row needs 1.99 and fails before nu is stored.
  // The second has sin theta = 0.4, so sin nu = 0.8 is reachable, but cos gamma = 0.68 / 0.6 is
  // above 1.
  const Case cases[] = {{170, 90, 1, false}, {2 * 23.578178f, 90, 2, true}};
  for (const Case& c : cases) {
    const float f[4] = {c.tt, 0, c.chi, 0};
    float o[3] = {5, 5, 5};
    sx::four_circle_to_normal_beam(rt::View1<const float>(f, 4), rt::View1<float>(o, 3), err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(o[0], 5.0f);
    EXPECT_EQ(o[1], 5.0f);
    EXPECT_EQ(o[2] != 5.0f, c.nu_written);
  }
}

TEST(SxtalNormalBeam, LiftedDetectorAtTheZenith) {
  // theta = 45 (|z| = sqrt(2) / lambda) with nu = 90: gamma = omega = 90.
  const float lam = 1.0f;
  const Vec3f z(std::sqrt(2.0f) * 0.6f, std::sqrt(2.0f) * 0.8f, 0.0f);
  float chi, phi, g, om;
  int32_t err = 9;
  sx::angles_fixed_nu(lam, z, 90.0f, chi, phi, g, om, err);
  EXPECT_EQ(err, 0);
  // Gamma and omega are compared exactly, while chi is a computed angle and gets a tolerance.
  EXPECT_EQ(g, 90.0f);
  EXPECT_EQ(om, 90.0f);
  EXPECT_NEAR(chi, -45.0f, 1e-4);
  struct Case {
    Vec3f z;
    float nu;
    int32_t err;
  };
  // Error -1 is nu = 90 with theta other than 45: the zenith is reached only when 2theta is 90. In
  // the last row cos 2theta = 0.995 divided by cos(80) is about 5.7, so no gamma exists.
  const Case cases[] = {{Vec3f(0.5f, 0, 0), 90.0f, -1},
                        {Vec3f(1e-4f, 0, 0), 10.0f, 1},
                        {Vec3f(2.1f, 0, 0), 10.0f, 2},
                        {Vec3f(0.1f, 0, 0), 80.0f, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    chi = phi = g = om = 5;
    sx::angles_fixed_nu(lam, c.z, c.nu, chi, phi, g, om, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(chi, 0.0f);
    EXPECT_EQ(phi, 0.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(om, 0.0f);
  }
}

TEST(SxtalNormalBeam, AxisRotationErrors) {
  const Mat3f ub = Mat3f::identity();
  struct Case {
    float lam;
    Vec3f z, uvw;
    int32_t err;
  };
  // The null axis has its own code, -1. Codes 1 and 2 mean too short and outside the sphere, as in
  // the other routines of this group that take z.
  const Case cases[] = {{1.0f, Vec3f(0.3f, 0.1f, 0), Vec3f(0, 0, 0), -1},
                        {1.0f, Vec3f(1e-4f, 0, 0), Vec3f(0, 0, 1), 1},
                        {1.0f, Vec3f(2.5f, 0, 0), Vec3f(0, 0, 1), 2},
                        {1.0f, Vec3f(0.3f, 0.2f, 0.1f), Vec3f(1, 1, 1), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // The routine can reverse the axis it receives, so the table entry is copied first.
    Vec3f uvw = c.uvw;
    float psi = 5, chi = 5, phi = 5, g = 5, om = 5, nu = 5;
    int32_t err = 9;
    sx::angles_axis_rotation(c.lam, c.z, ub, uvw, psi, chi, phi, g, om, nu, err);
    EXPECT_EQ(err, c.err);
    if (err != 0) {
      for (float x : {psi, chi, phi, g, om, nu}) EXPECT_EQ(x, 0.0f);
    }
  }
  // An axis pointing away from z is turned round in the caller's array.
  Vec3f uvw(-1, -1, -1);
  float psi, chi, phi, g, om, nu;
  int32_t err;
  sx::angles_axis_rotation(1.0f, Vec3f(0.3f, 0.2f, 0.1f), ub, uvw, psi, chi, phi, g, om, nu, err);
  EXPECT_EQ(err, 0);
  // With the identity as UB the axis has the scalar product -0.6 with z, so all three signs are
  // changed. Callers must expect their axis to be rewritten.
  EXPECT_EQ(uvw, Vec3f(1, 1, 1));
}

TEST(SxtalNormalBeam, LaueAndDSpacings) {
  float lam = 5, g = 5, nu = 5;
  int32_t err = 0;
  // The wavelength follows from -2 z2 / |z|^2. With z2 = 0.2 it would be negative: the vector
  // points along the beam instead of against it, and no wavelength diffracts.
  sx::laue_wavelength_angles(Vec3f(0.1f, 0.2f, 0.1f), lam, g, nu, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(lam, 0.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(nu, 0.0f);
  // Straight up: nu = 90, gamma 0 (lambda = 1: 2 z2 = -|z|^2, z3 = 1).
  err = 0;
  sx::laue_wavelength_angles(Vec3f(0, -1, 1), lam, g, nu, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(lam, 1.0f);
  EXPECT_EQ(nu, 90.0f);
  EXPECT_EQ(g, 0.0f);

  const float cubic[6] = {4, 4, 4, 90, 90, 90};
  float d = 0, theta = 0;
  err = 0;
  // For a cubic cell d = 4 / sqrt(1 + 1) = 2.8284.
  sx::dspacing_from_cell(1.0f, Vec3f(1, 1, 0), rt::View1<const float>(cubic, 6), d, theta, err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(d, 2.8284f, 1e-4);
  struct Case {
    float lam;
    Vec3f h;
    float cell[6];
    int32_t err;
  };
  // Zero cell angles describe no volume and give -1, and a null h gives 1. In the last row 9 / (2
  // * 2.8284) = 1.59 is no possible sine, which gives 2.
  const Case cases[] = {{1.0f, Vec3f(1, 0, 0), {4, 4, 4, 0, 0, 0}, -1},
                        {1.0f, Vec3f(0, 0, 0), {4, 4, 4, 90, 90, 90}, 1},
                        {9.0f, Vec3f(1, 1, 0), {4, 4, 4, 90, 90, 90}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    err = 0;
    theta = 5;
    sx::dspacing_from_cell(c.lam, c.h, rt::View1<const float>(c.cell, 6), d, theta, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(theta, 0.0f);
  }
  sx::dspacing_from_vector(1.0f, Vec3f(0.25f, 0, 0), d, theta, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(d, 4.0f);
  // A vector this short has no usable spacing, so d is set to zero and not to 10000.
  sx::dspacing_from_vector(1.0f, Vec3f(1e-4f, 0, 0), d, theta, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(d, 0.0f);
  sx::dspacing_from_vector(1.0f, Vec3f(2.5f, 0, 0), d, theta, err);
  EXPECT_EQ(err, 2);
  // The spacing is valid although the reflection is out of reach: d = 1 / 2.5 is still returned
  // with error 2, and only theta is zeroed.
  EXPECT_EQ(d, 0.4f);
  EXPECT_EQ(theta, 0.0f);
}
