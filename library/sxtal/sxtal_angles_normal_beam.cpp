// Settings of instruments whose detector leaves the horizontal plane:
// normal beam, a four-circle with a lifted detector, a crystal turned about
// a direct axis, the Laue condition; conversions between bisecting and
// normal-beam settings; d-spacings.
#include "library/sxtal/sxtal_angles_internal.h"

namespace klvr_sxtal_angles {

using namespace detail;

namespace {

// Steps 1 to 7 of the normal-beam setting of z.
template <class T>
void normal_beam_setting(T lambda, const Vec3<T>& z, T& gamma, T& omega, T& nu, int32_t& err) {
  // Zeroed before the tests, so every failing return leaves zeros behind.
  gamma = omega = nu = T(0);
  const T zn = norm(z);
  if (zn <= T(1e-4)) {
    err = 1;
    return;
  }
  const T sin_theta = lambda * zn / T(2);
  if (std::fabs(sin_theta) > T(1)) {
    err = 2;
    return;
  }
  err = 0;
  const T theta = asind(sin_theta);
  const T rho = std::sqrt(z(1) * z(1) + z(2) * z(2));
  // A vector along the omega axis is not moved by omega, so it cannot be brought to reflect; rho
  // is also a divisor below.
  if (rho <= T(1e-10)) {
    err = -1;
    return;
  }
  // Equals lambda * |z|^2 / (2 * rho), the share of rho that must point against the beam. Above 1
  // no omega is enough: with lambda = 1, z = (0.6, 0, 0.8) gives 0.83 and passes, while a unit
  // vector with rho = 0.4 gives 1.25 and err = -2.
  const T v = T(2) * sin_theta * sin_theta / (rho * lambda);
  if (v > T(1)) {
    err = -2;
    return;
  }
  const T beta = atan2d(z(2), -z(1));
  T om = -asind(v) - beta;
  Vec3<T> w;
  rotate_about_z(z, om, w);
  // Two omegas satisfy the condition, mirrored in the first axis. The one with positive w(1) is
  // kept because acosd below yields only non-negative gamma.
  if (w(1) <= T(0)) om -= T(2) * atan2d(-w(1), -w(2));
  omega = rule_c(om);
  nu = asind(lambda * z(3));
  // Follows from cos(2 theta) = cos(gamma) * cos(nu), so nu has to be computed first.
  gamma = acosd(cosd(T(2) * theta) / cosd(nu));
}

}  // namespace

template <class T>
void angles_normal_beam(T lambda, const Vec3<T>& z, T& gamma, T& omega, T& nu, int32_t& err) {
  normal_beam_setting(lambda, z, gamma, omega, nu, err);
}

template <class T>
void angles_normal_beam_tilted(T lambda, const Vec3<T>& z, T chi, T phi, T& gamma, T& omega, T& nu, int32_t& err) {
  Vec3<T> zt;
  // The fixed chi and phi are applied to z first; what remains is the plain problem with omega
  // alone.
  chi_phi_rotate(z, chi, phi, zt);
  normal_beam_setting(lambda, zt, gamma, omega, nu, err);
}

// Fills angles with gamma, omega, nu and theta. sense picks the side to which gamma opens, and a 0
// is changed to 1 in the caller's variable; up = -1 reverses nu. On failure the angles stay zero
// and err is 1 to 4.
template <class T>
void angles_normal_beam_signed(T lambda, const Mat3<T>& ub, const Vec3<T>& h, int32_t& sense, rt::View1<T> angles,
                               int32_t& err, const std::type_identity_t<Vec3<T>>* offsets, std::optional<int32_t> up) {
  angles.fill(T(0));
  const T upv = static_cast<T>(up.value_or(1));
  if (sense == 0) sense = 1;
  const T sn = static_cast<T>(sense);
  const Vec3<T> z = mul(ub, h);
  if (norm(z) < T(1e-6)) {
    err = 4;
    return;
  }
  const T sin_theta = lambda * norm(z) / T(2);
  if (std::fabs(sin_theta) > T(1)) {
    err = 1;
    return;
  }
  err = 0;
  const T theta = asind(sin_theta);
  const T t = z(3) * upv * lambda;
  const T rho2 = z(1) * z(1) + z(2) * z(2);
  if (!(std::fabs(t) <= T(1) && rho2 >= T(1e-5))) {
    err = 2;
    return;
  }
  const T c = std::sqrt(T(1) - t * t);
  // Cosine of gamma from the horizontal triangle with sides 1, c and lambda * rho. For lambda = 1
  // and z = (1, 0, 0), c = 1 and v = 0.5, so gamma is 60, and both omega and theta come out as 30.
  const T v = (T(1) - lambda * lambda * rho2 + c * c) / (T(2) * c);
  if (std::fabs(v) > T(1)) {
    err = 3;
    return;
  }
  // a and b are the horizontal components the scattering vector must have; omega is the angle from
  // the horizontal part of z to them.
  const T a = sn * sn * c * std::sqrt(T(1) - v * v);
  const T b = T(1) - c * v;
  angles(1) = sn * acosd(v);
  angles(2) = atan2d(sn * (z(2) * a + z(1) * b), z(1) * a - z(2) * b);
  angles(3) = asind(t);
  angles(4) = sn * theta;
  // Offsets go to gamma, omega and nu only; theta stays the true Bragg angle.
  if (offsets)
    for (int k = 1; k <= 3; ++k) angles(k) += (*offsets)(k);
}

template <class T>
void angles_fixed_nu(T lambda, const Vec3<T>& z, T nu, T& chi, T& phi, T& gamma, T& omega, int32_t& err) {
  T chi_b;
  // phi stays at its bisecting value; only chi is corrected below for the detector's lift.
  chi_phi_bisecting(z, chi_b, phi);
  const T zn = norm(z);
  auto zero = [&] { chi = phi = gamma = omega = T(0); };
  if (zn <= T(1e-4) || lambda * zn / T(2) > T(1)) {
    err = zn <= T(1e-4) ? 1 : 2;
    zero();
    return;
  }
  err = 0;
  const T theta = asind(lambda * zn / T(2));
  const T cn = cosd(nu);
  if (std::fabs(cn) > T(1e-4)) {
    // A |v| above 1 means that the lift alone already exceeds the scattering angle, so no gamma
    // can reach the reflection.
    const T v = cosd(T(2) * theta) / cn;
    if (std::fabs(v) > T(1)) {
      err = -2;
      zero();
      return;
    }
    gamma = acosd(v);
    const Vec3<T> q = detector_q(lambda, gamma, nu);
    omega = atan2d(-q(2), q(1));
    // The asind term is the elevation of q, whose length is 2 sin(theta) / lambda. With nu = 0 it
    // vanishes and chi is the bisecting value.
    chi = rule_c(chi_b - asind(lambda * q(3) / (T(2) * sind(theta))));
  } else if (theta > T(44.99) && theta < T(45.01)) {
    gamma = T(90);
    omega = T(90);
    chi = rule_c(chi_b - T(45) * sgn(nu));
  } else {
    err = -1;
    zero();
  }
}

template <class T>
void angles_axis_rotation(T lambda, const Vec3<T>& z, const Mat3<T>& ub, Vec3<T>& uvw, T& psi, T& chi, T& phi, T& gamma,
                          T& omega, T& nu, int32_t& err) {
  auto fail = [&](int32_t code) {
    err = code;
    psi = chi = phi = gamma = omega = nu = T(0);
  };
  // uvw is a direct-lattice direction, so it goes through the inverse transpose of ub to reach the
  // frame of z.
  Vec3<T> n = mul(klvr_math_3d::invert3(transpose(ub)), uvw);
  const T n2 = dot(n, n);
  if (n2 <= T(0)) return fail(-1);
  const T nn = std::sqrt(n2);
  n = Vec3<T>(n(1) / nn, n(2) / nn, n(3) / nn);
  T p = dot(n, z);
  // The axis is reversed when z points against it, so that p, the height of the reflection's
  // layer, is not negative. The caller's uvw is reversed too.
  if (p < T(0)) {
    n = Vec3<T>(-n(1), -n(2), -n(3));
    uvw = Vec3<T>(-uvw(1), -uvw(2), -uvw(3));
    p = -p;
  }
  const T zn = norm(z);
  if (zn <= T(1e-4)) return fail(1);
  if (lambda * zn / T(2) > T(1)) return fail(2);
  err = 0;
  const T theta = asind(lambda * zn / T(2));
  const T s = lambda * p;
  if (s > T(1)) return fail(-1);
  const T a = asind(s);
  // The layer height fixes gamma through sin(gamma) = lambda * p; beyond theta = 45 the
  // supplementary angle is taken.
  T g = std::fabs(theta) <= T(45) ? a : T(180) - a;
  T v = T(0);
  // At s = 1 gamma is 90 and its cosine would be a zero divisor, so nu stays 0.
  if (s < T(1)) {
    const T q = cosd(T(2) * theta) / cosd(g);
    if (std::fabs(q) > T(1)) return fail(-2);
    v = acosd(q);
  }
  T ch, ph;
  chi_phi_bisecting(n, ch, ph);
  T om = g;
  T psi0 = T(0);
  psi_of_setting(uvw, n, om, ch, ph, ub, psi0, err);
  if (err != 0) return fail(err);
  Vec3<T> y, w;
  chi_phi_rotate(z, ch, ph, y);
  // Turns the wanted scattering vector back through omega, so that it can be compared with y in
  // the same frame. The difference of their azimuths about the axis is the turn still needed.
  rotate_about_z_back(detector_q(lambda, g, v), om, w);
  const T ps = rule_c(atan2d(w(3), w(2)) + psi0 - atan2d(y(3), y(2)));
  // Working copies are used so that the outputs are set together at the end, once nothing can
  // fail.
  angles_at_psi(uvw, n, ps, ub, om, ch, ph, err);
  if (err != 0) return fail(err);
  psi = ps;
  chi = ch;
  phi = ph;
  gamma = g;
  omega = om;
  nu = v;
}

// Assumes a bisecting setting: fc(2) is not read. For two_theta = 60 and chi = 30, p = 0.5 gives
// nu = 30, q = 0.577 gives gamma = 54.7, and omega is phi + 35.3.
template <class T>
void four_circle_to_normal_beam(rt::View1<const T> fc, rt::View1<T> nb, int32_t& err) {
  err = 0;
  const T two_theta = fc(1), chi = fc(3), phi = fc(4);
  const T s = sind(two_theta / T(2));
  const T p = T(2) * sind(chi) * s;
  if (std::fabs(p) > T(1)) {
    err = 1;
    return;
  }
  const T nu = std::fabs(asind(p)) * sgn(chi);
  nb(3) = nu;
  const T q = cosd(two_theta) / cosd(nu);
  if (std::fabs(q) > T(1)) {
    err = 2;
    return;
  }
  nb(1) = acosd(q) * sgn(two_theta);
  const T sn = sind(nu);
  const T r = T(2) * s * s / std::sqrt(T(4) * s * s - sn * sn);
  if (std::fabs(r) > T(1)) {
    err = 3;
    return;
  }
  nb(2) = phi - (acosd(r) - T(90)) * sgn(two_theta);
}

// Undoes four_circle_to_normal_beam: gamma = 54.7 and nu = 30 give back two_theta = 60 and chi =
// 30. The scattering angle must not be zero, as st is a divisor.
template <class T>
void normal_beam_to_four_circle(rt::View1<const T> nb, rt::View1<T> fc) {
  const T gamma = nb(1), omega = nb(2), nu = nb(3);
  const T two_theta = acosd(cosd(gamma) * cosd(nu)) * sgn(gamma);
  const T theta = two_theta / T(2);
  const T st = sind(theta), sn = sind(nu);
  fc(1) = two_theta;
  fc(2) = theta;
  fc(3) = std::fabs(asind(sn / (T(2) * st))) * sgn(nu);
  fc(4) = (acosd(T(2) * st * st / std::sqrt(T(4) * st * st - sn * sn)) - T(90)) * sgn(gamma) + omega;
}

template <class T>
void laue_wavelength_angles(const Vec3<T>& z, T& lambda, T& gamma, T& nu, int32_t& err) {
  const T r2 = dot(z, z);
  // Only a vector with a negative second component, pointing against the beam, can reflect at a
  // positive wavelength.
  if (T(-2) * z(2) <= T(0) || r2 <= T(0)) {
    lambda = gamma = nu = T(0);
    err = 1;
    return;
  }
  lambda = T(-2) * z(2) / r2;
  const T t = lambda * z(3);
  if (std::fabs(t) > T(1)) {
    err = 1;
    gamma = nu = T(0);
    return;
  }
  if (std::fabs(t) < T(1)) {
    nu = asind(t);
    const T c = std::sqrt(T(1) - t * t);
    const T g = lambda * z(1) / c;
    if (std::fabs(g) > T(1)) {
      err = 1;
      gamma = nu = T(0);
      return;
    }
    // The diffracted direction is lambda * z plus the unit beam along the second axis. z = (0.5,
    // -0.5, 0) gives lambda = 2 and the direction (1, 0, 0), so gamma = 90.
    gamma = atan2d(g, (lambda * z(2) + T(1)) / c);
  } else {
    nu = t > T(0) ? T(90) : T(-90);
    gamma = T(0);
  }
}

template <class T>
void dspacing_from_cell(T lambda, const Vec3<T>& h, rt::View1<const T> cell, T& d, T& theta, int32_t& err) {
  const T x = h(1) / cell(1), y = h(2) / cell(2), w = h(3) / cell(3);
  const T ca = cosd(cell(4)), cb = cosd(cell(5)), cg = cosd(cell(6));
  const T det = T(1) - ca * ca - cb * cb - cg * cg + T(2) * ca * cb * cg;
  // det is the squared volume of a cell with unit edges; zero means that the axes lie in one
  // plane.
  if (det == T(0)) {
    err = -1;
    d = theta = T(0);
    return;
  }
  // This is 1/d^2 for a general cell. For a cubic edge of 5 and h = (2, 0, 0) it is 0.16, so d =
  // 2.5.
  const T q = (x * x * (T(1) - ca * ca) + y * y * (T(1) - cb * cb) + w * w * (T(1) - cg * cg) +
               T(2) * x * y * (ca * cb - cg) + T(2) * x * w * (ca * cg - cb) + T(2) * y * w * (cb * cg - ca)) /
              det;
  if (q <= T(0)) {
    // Here d returns the non-positive 1/d^2 itself, not a spacing.
    d = q;
    err = 1;
    theta = T(0);
    return;
  }
  d = T(1) / std::sqrt(q);
  if (std::fabs(lambda / (T(2) * d)) > T(1)) {
    // d remains valid with this code; only theta is missing, because the wavelength exceeds 2d.
    err = 2;
    theta = T(0);
  } else {
    theta = asind(lambda / (T(2) * d));
  }
}

// Relies on |z| = 1/d, so a length of 0.4 gives d = 2.5.
template <class T>
void dspacing_from_vector(T lambda, const Vec3<T>& z, T& d, T& theta, int32_t& err) {
  const T zn = norm(z);
  if (zn <= T(1e-4)) {
    err = 1;
    d = theta = T(0);
    return;
  }
  d = T(1) / zn;
  if (std::fabs(lambda * zn / T(2)) <= T(1)) {
    err = 0;
    theta = asind(lambda * zn / T(2));
  } else {
    err = 2;
    theta = T(0);
  }
}

// Lists the instances other sources can link to; a template added above needs an entry here.
#define KLVR_SXTAL_NORMAL_BEAM(T)                                                                                 \
  template void angles_normal_beam<T>(T, const Vec3<T>&, T&, T&, T&, int32_t&);                                   \
  template void angles_normal_beam_tilted<T>(T, const Vec3<T>&, T, T, T&, T&, T&, int32_t&);                      \
  template void angles_normal_beam_signed<T>(T, const Mat3<T>&, const Vec3<T>&, int32_t&, rt::View1<T>, int32_t&, \
                                             const Vec3<T>*, std::optional<int32_t>);                             \
  template void angles_fixed_nu<T>(T, const Vec3<T>&, T, T&, T&, T&, T&, int32_t&);                               \
  template void angles_axis_rotation<T>(T, const Vec3<T>&, const Mat3<T>&, Vec3<T>&, T&, T&, T&, T&, T&, T&,      \
                                        int32_t&);                                                                \
  template void four_circle_to_normal_beam<T>(rt::View1<const T>, rt::View1<T>, int32_t&);                        \
  template void normal_beam_to_four_circle<T>(rt::View1<const T>, rt::View1<T>);                                  \
  template void laue_wavelength_angles<T>(const Vec3<T>&, T&, T&, T&, int32_t&);                                  \
  template void dspacing_from_cell<T>(T, const Vec3<T>&, rt::View1<const T>, T&, T&, int32_t&);                   \
  template void dspacing_from_vector<T>(T, const Vec3<T>&, T&, T&, int32_t&);
KLVR_SXTAL_NORMAL_BEAM(float)
KLVR_SXTAL_NORMAL_BEAM(double)

}  // namespace klvr_sxtal_angles
