// Four-circle settings of a reflection and the azimuth psi, the rotation of
// the crystal about the scattering vector.
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/sxtal/sxtal_angles_internal.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_sxtal_angles {

using namespace detail;

// Loops rather than taking one step, so several turns are removed: 900 becomes 180. Both 180 and
// -180 are kept as they are.
template <class T>
T reduce_angle_180(T angle) {
  while (angle > T(180)) angle -= T(360);
  while (angle < T(-180)) angle += T(360);
  return angle;
}

// phi is the azimuth of z and chi its elevation above the plane of the first two axes. On the
// third axis the azimuth is undefined, so phi is set to 0 and chi to 90 or -90; a zero vector
// gives 90.
template <class T>
void chi_phi_bisecting(const Vec3<T>& z, T& chi, T& phi) {
  if (z(1) != T(0) || z(2) != T(0)) {
    phi = atan2d(z(2), z(1));
    chi = atan2d(z(3), std::sqrt(z(1) * z(1) + z(2) * z(2)));
  } else {
    phi = T(0);
    chi = z(3) >= T(0) ? T(90) : T(-90);
  }
}

// Bragg's law with |z| = 1/d: lambda = 1 and |z| = 1 give sin_theta = 0.5, theta = 30 and
// two_theta = 60. On failure all four angles are zeroed, including the chi and phi already
// computed; err is 1 for a vanishing vector and 2 for one out of reach.
template <class T>
void angles_bisecting(T lambda, const Vec3<T>& z, T& two_theta, T& omega, T& chi, T& phi, int32_t& err) {
  chi_phi_bisecting(z, chi, phi);
  const T zn = norm(z);
  const T sin_theta = lambda * zn / T(2);
  if (zn <= T(1e-4) || std::fabs(sin_theta) > T(1)) {
    err = zn <= T(1e-4) ? 1 : 2;
    two_theta = omega = chi = phi = T(0);
    return;
  }
  err = 0;
  const T theta = asind(sin_theta);
  omega = theta;
  two_theta = T(2) * theta;
}

template <class T>
void angles_four_circle(const Orientation_Values& current, const Instrument_Values& instrument, const Vec3<T>& h,
                        T& two_theta, T& omega, T& chi, T& phi, int32_t& err,
                        std::optional<std::type_identity_t<T>> lambda, const std::type_identity_t<Mat3<T>>* ub,
                        std::optional<int32_t> mode) {
  T wave, tt_min, tt_max, chi_max;
  Mat3<T> m;
  int32_t geom;
  // lambda and ub are used only when mode comes with them. Otherwise wavelength, matrix and limits
  // come from the stored values, though a mode given alone still replaces the instrument's
  // geometry.
  if (lambda && ub && mode) {
    wave = *lambda;
    m = *ub;
    geom = *mode;
    tt_min = T(0);
    tt_max = T(180);
    chi_max = geom == 2 ? T(200) : T(170);
  } else {
    wave = static_cast<T>(current.wave);
    for (int k = 0; k < 9; ++k) m.m[k] = static_cast<T>(current.ub.m[k]);
    tt_min = static_cast<T>(instrument.limit_min[0]);
    tt_max = static_cast<T>(instrument.limit_max[0]);
    chi_max = static_cast<T>(instrument.limit_max[2]);
    geom = mode ? *mode : instrument.geom;
  }
  const Vec3<T> z = mul(m, h);
  const T rho = std::sqrt(z(1) * z(1) + z(2) * z(2));
  const T sin_theta = wave * norm(z) / T(2);
  if (std::fabs(sin_theta) > T(1)) {
    err = 1;
    return;
  }
  err = 0;
  const T theta = asind(sin_theta);
  omega = theta;
  two_theta = T(2) * theta;
  // On this failure omega and two_theta have already been written while chi and phi keep the
  // caller's values, so err must be tested before the angles are used.
  if (two_theta < tt_min || two_theta > tt_max) {
    err = 1;
    return;
  }
  switch (geom) {
    case 1:
    case 2:
      if (geom == 1) {
        phi = atan2d(z(2), z(1));
        chi = atan2d(z(3), rho);
      } else {
        // The equivalent setting with chi on the other side: phi turned by 180 and chi replaced by
        // 180 - chi.
        phi = atan2d(z(2), z(1)) + T(180);
        chi = T(180) - atan2d(z(3), rho);
      }
      phi = rule_b(phi);
      chi = rule_b(chi);
      // Lets chi run past 180 where the limit allows. With chi_max = 200, an elevation of -10
      // gives 190, rule_b makes it -170, and as that is below -160 it returns to 190.
      if (chi_max > T(180) && chi < chi_max - T(360) && chi >= T(-180)) chi += T(360);
      break;
    case 3:
      // In geometries 3 and 4 chi is fixed at -90 or 90, so omega has to take up the elevation of
      // z as well as theta.
      chi = T(-90);
      phi = -atan2d(z(1), z(2));
      omega = theta + T(90) + atan2d(z(3), rho);
      break;
    case 4:
      chi = T(90);
      phi = atan2d(z(1), -z(2));
      omega = theta + atan2d(-rho, z(3));
      break;
    default: break;
  }
}

// Builds an orthonormal frame whose columns are a, the part of b perpendicular to a, and the
// normal to both. a and b are overwritten with the first two columns. Parallel vectors define no
// plane: err is -1 and t is left untouched.
template <class T>
void frame_from_two_vectors(Vec3<T>& a, Vec3<T>& b, Mat3<T>& t, int32_t& err) {
  // Steps one and two go on after a failure; the third decides.
  unit_vector_in_place(a, err);
  Vec3<T> t3 = cross(a, b);
  unit_vector_in_place(t3, err);
  const Vec3<T> t2 = cross(t3, a);
  const T t22 = dot(t2, t2);
  if (t22 <= T(0)) {
    b = t2;
    err = -1;
    return;
  }
  const T n = std::sqrt(t22);
  b = Vec3<T>(t2(1) / n, t2(2) / n, t2(3) / n);
  err = 0;
  for (int i = 1; i <= 3; ++i) {
    t(i, 1) = a(i);
    t(i, 2) = b(i);
    t(i, 3) = t3(i);
  }
}

template <class T>
void psi_reference_vectors(const Vec3<T>& h, const Mat3<T>& ub, Vec3<T>& r, Vec3<T>& e, int32_t& err) {
  if (std::fabs(h(1)) + std::fabs(h(2)) + std::fabs(h(3)) < T(1e-4)) {
    err = -1;
    return;
  }
  err = 0;
  // The reference is the index direction (0,0,1), unless h is parallel to it: h = (0,0,2) gives a
  // zero cross product and (0,1,0) is taken instead. Without the switch no frame could be built
  // for such reflections.
  Vec3<T> p(T(0), T(0), T(1));
  const Vec3<T> hp = cross(h, p);
  if (std::fabs(hp(1)) + std::fabs(hp(2)) + std::fabs(hp(3)) <= T(1e-4)) p = Vec3<T>(T(0), T(1), T(0));
  r = mul(ub, p);
  e = Vec3<T>(T(0), T(0), T(1));
}

namespace {

// Steps shared by the azimuth routines: the laboratory vector u of z at the
// setting, and the frames T1 of (z, reference) and T2 of (u, vertical).
// Both frames must be built: a frame left unbuilt would carry stale values.
template <class T>
bool psi_frames(const Vec3<T>& h, const Vec3<T>& z, T omega, T chi, T phi, const Mat3<T>& ub, Mat3<T>& t1, Mat3<T>& t2,
                Vec3<T>& u, int32_t& err) {
  phi_frame_to_lab(z, omega, chi, phi, u);
  Vec3<T> r, e;
  psi_reference_vectors(h, ub, r, e, err);
  if (err != 0) return false;
  // Copies, because frame_from_two_vectors overwrites its arguments and angles_at_psi still needs
  // u.
  Vec3<T> zc = z, uc = u;
  frame_from_two_vectors(zc, r, t1, err);
  if (err != 0) return false;
  frame_from_two_vectors(uc, e, t2, err);
  return err == 0;
}

}  // namespace

// The incoming omega, chi and phi must be a setting of z; they fix the laboratory direction that
// psi turns about. They are replaced by the angles at psi, or left alone if err is not 0.
template <class T>
void angles_at_psi(const Vec3<T>& h, const Vec3<T>& z, T psi, const Mat3<T>& ub, T& omega, T& chi, T& phi,
                   int32_t& err) {
  Mat3<T> t1, t2, p;
  Vec3<T> u;
  if (!psi_frames(h, z, omega, chi, phi, ub, t1, t2, u, err)) return;
  psi_matrix(psi, p);
  // Takes the crystal frame to the laboratory frame with a turn of psi in between, so at psi = 0
  // the reference vector lies in the plane of u and the vertical. The angles are then read from
  // the elements of this product.
  const Mat3<T> r = mul(mul(t2, p), transpose(t1));
  if (std::fabs(r(3, 3)) < T(1)) {
    omega = atan2d(-r(2, 3), r(1, 3));
    chi = atan2d(std::sqrt(r(1, 3) * r(1, 3) + r(2, 3) * r(2, 3)), r(3, 3));
    phi = atan2d(-r(3, 2), -r(3, 1));
  } else {
    // At chi = 0 or 180 the omega and phi axes coincide and only their combined turn is
    // determined. omega is therefore fixed from u, and phi takes the rest with the sign that chi
    // gives it.
    omega = atan2d(-u(2), u(1)) + T(90);
    const T s = r(3, 3) < T(0) ? T(-1) : T(1);
    chi = r(3, 3) > T(0) ? T(0) : T(180);
    phi = rule_c((atan2d(r(1, 2), r(2, 2)) - omega) * s);
  }
}

template <class T>
void psi_of_setting(const Vec3<T>& h, const Vec3<T>& z, T omega, T chi, T phi, const Mat3<T>& ub, T& psi,
                    int32_t& err) {
  Mat3<T> t1, t2, om, x, ph;
  Vec3<T> u;
  if (!psi_frames(h, z, omega, chi, phi, ub, t1, t2, u, err)) return;
  // omega and phi turn about the same kind of axis, so phi_matrix serves for both.
  phi_matrix(omega, om);
  chi_matrix(chi, x);
  phi_matrix(phi, ph);
  // The inverse of angles_at_psi: stripping both frames from the setting's rotation leaves a pure
  // turn about the first axis, whose angle is read from its second row.
  const Mat3<T> m = mul(mul(transpose(t2), mul(mul(om, x), ph)), t1);
  psi = atan2d(-m(2, 3), m(2, 2));
}

void psi_scan_settings(const Vec3f& z, float alpha, float start, float end, int32_t n, rt::View2<const float> limits,
                       rt::View1<float> psi, rt::View1<float> omega, rt::View1<float> chi, rt::View1<float> phi,
                       rt::View1<bool> inside, Mat3f* r0) {
  namespace da = klvr_distances_angles;
  psi.fill(0.0f);
  omega.fill(0.0f);
  chi.fill(0.0f);
  phi.fill(0.0f);
  inside.fill(false);
  // One step would make n - 1 zero in the division below. The arrays are already cleared, so the
  // caller sees no setting marked inside.
  if (n < 2) {
    rt::write_record(6,
                     rt::trim(" Error in psi_scan_settings: at least two steps are needed, n =" + rt::fmt("(i6)", n)));
    return;
  }
  assert(psi.size() >= n && omega.size() >= n && chi.size() >= n && phi.size() >= n && inside.size() >= n);
  // Both ends are included: 0 to 180 with n = 19 gives steps of 10.
  const float step = (end - start) / static_cast<float>(n - 1);
  const Vec3f w(0.0f, sind(alpha), cosd(alpha));
  Mat3f rot0;
  da::rotation_v_onto_u(z, w, rot0);
  if (r0) *r0 = rot0;
  for (int32_t i = 1; i <= n; ++i) {
    const float a = start + static_cast<float>(i - 1) * step;
    const Mat3f m = mul(klvr_crystal_metrics::rot_matrix(w, a), rot0);
    float om = 0.0f, ch = 0.0f, ph = 0.0f;
    // The geometry module only sets its error state: clear it so that the
    // state read below is this call's.
    da::init_err_geometry();
    da::get_omegachiphi(m, om, ch, ph, "D");
    if (da::geometry_error) {
      rt::write_record(6, rt::trim(da::geometry_message));
      // A failed step keeps its zeros and inside = false, and the scan goes on.
      continue;
    }
    float v[3] = {om, ch, ph};
    bool ok = klvr_math_general::in_limits_sp(3, limits, rt::View1<const float>(v, 3));
    if (!ok) {
      // The same crystal orientation is also reached with omega and phi turned by 180 and chi
      // reversed: (100, 40, -30) becomes (-80, -40, 150). It is tried only when the first setting
      // breaks a limit.
      float e[3] = {reduce_angle_180(om + 180.0f), reduce_angle_180(-ch), reduce_angle_180(ph + 180.0f)};
      if (klvr_math_general::in_limits_sp(3, limits, rt::View1<const float>(e, 3))) {
        v[0] = e[0];
        v[1] = e[1];
        v[2] = e[2];
        ok = true;
      }
    }
    // Angles are stored even when neither setting is within the limits; psi then stays 0, so
    // inside is what tells a usable entry.
    omega(i) = v[0];
    chi(i) = v[1];
    phi(i) = v[2];
    if (ok) {
      psi(i) = a;
      inside(i) = true;
    }
  }
}

// The template bodies live in this source, so other sources can link only to the instances listed
// here. A changed signature must be changed here too.
#define KLVR_SXTAL_FOUR_CIRCLE(T)                                                                                      \
  template T reduce_angle_180<T>(T);                                                                                   \
  template void angles_bisecting<T>(T, const Vec3<T>&, T&, T&, T&, T&, int32_t&);                                      \
  template void chi_phi_bisecting<T>(const Vec3<T>&, T&, T&);                                                          \
  template void angles_four_circle<T>(const Orientation_Values&, const Instrument_Values&, const Vec3<T>&, T&, T&, T&, \
                                      T&, int32_t&, std::optional<T>, const Mat3<T>*, std::optional<int32_t>);         \
  template void frame_from_two_vectors<T>(Vec3<T>&, Vec3<T>&, Mat3<T>&, int32_t&);                                     \
  template void psi_reference_vectors<T>(const Vec3<T>&, const Mat3<T>&, Vec3<T>&, Vec3<T>&, int32_t&);                \
  template void angles_at_psi<T>(const Vec3<T>&, const Vec3<T>&, T, const Mat3<T>&, T&, T&, T&, int32_t&);             \
  template void psi_of_setting<T>(const Vec3<T>&, const Vec3<T>&, T, T, T, const Mat3<T>&, T&, int32_t&);
KLVR_SXTAL_FOUR_CIRCLE(float)
KLVR_SXTAL_FOUR_CIRCLE(double)

}  // namespace klvr_sxtal_angles
