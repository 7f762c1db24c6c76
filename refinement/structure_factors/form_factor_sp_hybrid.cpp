// Form factor of one sp-hybrid orbital: monopoles of the s and p parts,
// quadrupoles of the p-p products and dipoles of the s-p products (the
// imaginary part).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Computes the complex form factor of one orbital mixing an s and three p functions, and
// optionally its derivatives by the atom's slots 19 to 28. The amplitudes are normalised first,
// then radial integrals come from either the Slater-type or the hydrogen-like model, and the
// angular part combines real harmonics of the scattering direction. Monopole and quadrupole terms
// make the real part, s-p dipole terms the imaginary part. Derivatives are first taken by the
// normalised coefficients and then carried back to the stored amplitudes, so the normalisation has
// to precede everything else.
template <class T>
T ipow(T x, int n) {
  T r = T(1);
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// <j1> of the product R_n0 R_n1 of two hydrogen-like functions with one
// principal number n and exponents zs, zp (inverse angstrom), with its
// derivatives by zs and zp.
template <class T>
void hydrogen_dipole_integral(int n, T zs, T zp, T q, T& j1, T& dzs, T& dzp) {
  // The polynomials of the two functions are multiplied out and collected by the total power v of
  // r. The s polynomial has degree n - 1 and the p polynomial n - 2, hence v ends at 2n - 3; n
  // must be at least 2.
  j1 = dzs = dzp = T(0);
  const T t = static_cast<T>(
      8.0 * std::sqrt(factorial_real(n + 1) * factorial_real(n) * factorial_real(n - 1) * factorial_real(n - 2)) / n);
  const T e = zs + zp;
  for (int v = 0; v <= 2 * n - 3; ++v) {
    T s = T(0), ds = T(0), dp = T(0);
    // Index k is the power taken from the p polynomial and v - k the one from the s polynomial.
    // For n = 3 and v = 2, k is 0 or 1; for v = 3 only k = 1 remains.
    const int k0 = v - n + 1 > 0 ? v - n + 1 : 0;
    const int k1 = n - 2 < v ? n - 2 : v;
    for (int k = k0; k <= k1; ++k) {
      const double den = factorial_real(v - k) * factorial_real(v - k + 1) * factorial_real(n - 1 - v + k) *
                         factorial_real(k) * factorial_real(k + 3) * factorial_real(n - 2 - k);
      // The half powers come from the normalisations; the p function has one more power of zp from
      // its leading factor r. Both exponents must be positive, since they are raised to half
      // powers and divided by below.
      const T es = static_cast<T>(1.5 + v - k), ep = static_cast<T>(2.5 + k);
      const T term = ipow(T(-2), v) * std::pow(zs, es) * std::pow(zp, ep) / static_cast<T>(den);
      s += term;
      ds += es / zs * term;
      dp += ep / zp * term;
    }
    const T i1 = slater_bessel<T>(v + 1, 1, e, q), i2 = slater_bessel<T>(v + 2, 1, e, q);
    j1 += s * i1;
    // Each exponent acts twice: through the power in the coefficient, giving ds or dp, and through
    // exp(-(zs + zp) r), which brings down -r and raises the integral from v + 1 to v + 2.
    dzs += ds * i1 - s * i2;
    dzp += dp * i1 - s * i2;
  }
  j1 *= t;
  dzs *= t;
  dzp *= t;
}

}  // namespace

template <class T>
void sp_hybrid_form_factor(int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1, Slot_Array<T> d2) {
  const T four_pi = static_cast<T>(12.566371);
  const T two_pi = static_cast<T>(6.2831855);
  const T to_rad = static_cast<T>(0.017453292);
  const T a0 = static_cast<T>(0.52917725);
  // Square of the constant harmonic, 1 / (4 pi). Multiplied by four_pi it gives 1, so f_re equals
  // the occupancy at q = 0.
  const T t1 = static_cast<T>(0.28209478) * static_cast<T>(0.28209478);
  const T k21 = static_cast<T>(0.4370194), k20 = static_cast<T>(0.2523133), k20b = static_cast<T>(0.12615664),
          k22 = static_cast<T>(0.2185097), kd = static_cast<T>(0.56418955);

  // Phases are stored in degrees. The first p coefficient has none and is the reference for the
  // other three.
  const T pb = reduce_phase_slot<T>(a, 22) * to_rad;
  const T pc = reduce_phase_slot<T>(a, 24) * to_rad;
  const T pd = reduce_phase_slot<T>(a, 26) * to_rad;
  f_re = f_im = T(0);
  const T occ = atom_value<T>(a, 19);
  const std::array<T, 4> raw = {atom_value<T>(a, 20), atom_value<T>(a, 21), atom_value<T>(a, 23), atom_value<T>(a, 25)};
  const T norm = std::sqrt(raw[0] * raw[0] + raw[1] * raw[1] + raw[2] * raw[2] + raw[3] * raw[3]);
  // Checked before the divisions by norm. All derivative slots are cleared here, whereas the
  // normal path writes only slots 19 to 28.
  if (norm <= static_cast<T>(1.0e-5)) {
    stop_warning_box("Zero norm of an orbital, nothing is calculated", 0);
    if (d1)
      for (int k = 1; k <= d1->size(); ++k) (*d1)(k) = T(0);
    if (d2)
      for (int k = 1; k <= d2->size(); ++k) (*d2)(k) = T(0);
    return;
  }
  const T ca = raw[0] / norm, cb = raw[1] / norm, cc = raw[2] / norm, cd = raw[3] / norm;
  const T zp = atom_value<T>(a, 27), zs = atom_value<T>(a, 28);

  // Radial integrals.
  int np = 0, ns = 0, model = 0;
  const int rec = atom_state.spc[static_cast<std::size_t>(a - 1)];
  // Records count from 1. Outside the range np, ns and model stay 0, which selects the
  // hydrogen-like branch, and its n check then raises the warning.
  if (rec >= 1 && rec <= limits::n_ff_objects) {
    const auto& o = atom_state.ff_object[static_cast<std::size_t>(rec - 1)];
    np = std::abs(o.ns[0]);
    ns = std::abs(o.ns[1]);
    model = o.ns[2];
  }
  const T q = T(2) * std::sqrt(s2) * two_pi;
  std::array<T, 2> jp{}, djp{};
  std::array<T, 1> js{}, djs{};
  T j1 = T(0), dj1s = T(0), dj1p = T(0);
  // The sign of the third integer picks the radial model: negative for Slater-type, otherwise
  // hydrogen-like.
  if (model < 0) {
    slater_radial_integrals<T>(np, 2, zp, q, rt::View1<T>(jp.data(), 2), rt::View1<T>(djp.data(), 2));
    slater_radial_integrals<T>(ns, 0, zs, q, rt::View1<T>(js.data(), 1), rt::View1<T>(djs.data(), 1));
    // Each factor is the square root of the normalisation of a squared function, because the
    // dipole integral contains one s and one p function.
    const T nrm_s = std::pow(T(2) * zs, static_cast<T>(ns) + static_cast<T>(1.5)) /
                    static_cast<T>(std::sqrt(factorial_real(2 * ns + 2)));
    const T nrm_p = std::pow(T(2) * zp, static_cast<T>(np) + static_cast<T>(1.5)) /
                    static_cast<T>(std::sqrt(factorial_real(2 * np + 2)));
    const T kk = nrm_s * nrm_p;
    j1 = kk * slater_bessel<T>(ns + np, 1, zs + zp, q);
    const T next = kk * slater_bessel<T>(ns + np + 1, 1, zs + zp, q);
    // The power zs^(ns + 1.5) gives the first term and the exponential the second. The derivative
    // is set to 0 for exponents up to 1e-4 instead of dividing by them.
    dj1s = zs > static_cast<T>(1.0e-4) ? (static_cast<T>(ns) + static_cast<T>(1.5)) / zs * j1 - next : T(0);
    dj1p = zp > static_cast<T>(1.0e-4) ? (static_cast<T>(np) + static_cast<T>(1.5)) / zp * j1 - next : T(0);
  } else {
    hydrogen_radial_integrals<T>(np, 1, 2, zp, q, rt::View1<T>(jp.data(), 2), rt::View1<T>(djp.data(), 2));
    hydrogen_radial_integrals<T>(ns, 0, 0, zs, q, rt::View1<T>(js.data(), 1), rt::View1<T>(djs.data(), 1));
    const int n = ns;
    if (n < 2) {
      stop_warning_box(" Invalid n in hydrogen-like radial function ", 1);
      return;
    }
    // Effective charges become decay constants in inverse angstrom; the derivatives are divided by
    // the same n a0 below.
    const T es = zs / (static_cast<T>(n) * a0), ep = zp / (static_cast<T>(n) * a0);
    if (es <= T(0) || ep <= T(0)) {
      stop_warning_box("Zeff smaller or equal zero in hydrogen-like radial function", 1);
      return;
    }
    T de_s = T(0), de_p = T(0);
    hydrogen_dipole_integral<T>(n, es, ep, q, j1, de_s, de_p);
    dj1s = de_s / (static_cast<T>(n) * a0);
    dj1p = de_p / (static_cast<T>(n) * a0);
  }

  // Harmonics of u.
  const T y22m = real_harmonic<T>(2, 2, -1, u), y21m = real_harmonic<T>(2, 1, -1, u),
          y20 = real_harmonic<T>(2, 0, 1, u), y21p = real_harmonic<T>(2, 1, 1, u), y22p = real_harmonic<T>(2, 2, 1, u);
  const T y11m = real_harmonic<T>(1, 1, -1, u), y10 = real_harmonic<T>(1, 0, 1, u), y11p = real_harmonic<T>(1, 1, 1, u);

  const T cbp = std::cos(pb), cbc = std::cos(pb - pc), ccp = std::cos(pc), cdp = std::cos(pd), cbd = std::cos(pb - pd),
          ccd = std::cos(pc - pd);
  const T sbp = std::sin(pb), sbc = std::sin(pb - pc), scp = std::sin(pc), sdp = std::sin(pd), sbd = std::sin(pb - pd),
          scd = std::sin(pc - pd);

  // Cross terms between two p coefficients carry the cosine of their phase difference; the squares
  // carry no phase.
  const T s2q = k21 * ca * cb * cbp * y22m + k21 * cb * cc * cbc * y21m +
                (k20 * cc * cc - k20b * (ca * ca + cb * cb)) * y20 + k21 * ca * cc * ccp * y21p +
                k22 * (ca * ca - cb * cb) * y22p;
  const T s1 = kd * ca * cd * cdp * y11p + kd * cb * cd * cbd * y11m + kd * cc * cd * ccd * y10;
  const T pmono = (ca * ca + cb * cb + cc * cc) * t1;
  const T smono = cd * cd * t1;
  // The quadrupole enters with a minus sign because i^2 = -1, and the dipole with one factor i,
  // which puts it in f_im.
  const T bracket = smono * js[0] + pmono * jp[0] - s2q * jp[1];
  const T w = four_pi * occ;
  f_re = w * bracket;
  f_im = w * j1 * s1;
  if (!d1 && !d2) return;

  // Partial derivatives by the normalised coefficients (a, b, c, d).
  const std::array<T, 4> ds2 = {
      k21 * cb * cbp * y22m - T(2) * k20b * ca * y20 + k21 * cc * ccp * y21p + T(2) * k22 * ca * y22p,
      k21 * ca * cbp * y22m + k21 * cc * cbc * y21m - T(2) * k20b * cb * y20 - T(2) * k22 * cb * y22p,
      k21 * cb * cbc * y21m + T(2) * k20 * cc * y20 + k21 * ca * ccp * y21p, T(0)};
  const std::array<T, 4> ds1 = {kd * cd * cdp * y11p, kd * cd * cbd * y11m, kd * cd * ccd * y10,
                                kd * (ca * cdp * y11p + cb * cbd * y11m + cc * ccd * y10)};
  const std::array<T, 4> coef = {ca, cb, cc, cd};
  std::array<T, 4> gre{}, gim{};
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The first three coefficients belong to the p function and the last to the s function, so
    // their monopoles use different radial integrals.
    const T mono = i < 3 ? T(2) * coef[k] * t1 * jp[0] : T(2) * coef[k] * t1 * js[0];
    gre[k] = w * (mono - ds2[k] * jp[1]);
    gim[k] = w * j1 * ds1[k];
  }
  // Phases b, c, d (radians).
  const std::array<T, 3> ps2 = {-k21 * ca * cb * sbp * y22m - k21 * cb * cc * sbc * y21m,
                                k21 * cb * cc * sbc * y21m - k21 * ca * cc * scp * y21p, T(0)};
  const std::array<T, 3> ps1 = {-kd * cb * cd * sbd * y11m, -kd * cc * cd * scd * y10,
                                -kd * ca * cd * sdp * y11p + kd * cb * cd * sbd * y11m + kd * cc * cd * scd * y10};
  const std::array<int, 4> amp_slot = {20, 21, 23, 25};
  const std::array<int, 3> phase_slot = {22, 24, 26};
  auto put = [](Slot_Array<T>& d, int slot, T v) {
    if (d) (*d)(slot) = v;
  };
  // Taken without the occupancy rather than as f_re / occ, so it also holds for zero occupancy.
  put(d1, 19, four_pi * bracket);
  put(d2, 19, four_pi * j1 * s1);
  for (int k = 0; k < 4; ++k) {
    T re = T(0), im = T(0);
    for (int j = 0; j < 4; ++j) {
      // Derivative of normalised coefficient j by stored amplitude k, (delta - c_k c_j) / norm.
      // For amplitudes 3, 0, 0, 4 the norm is 5; the first by itself gives (1 - 0.36) / 5 = 0.128,
      // and the last by the first gives -0.48 / 5 = -0.096.
      const T jac =
          ((k == j ? T(1) : T(0)) - coef[static_cast<std::size_t>(k)] * coef[static_cast<std::size_t>(j)]) / norm;
      re += jac * gre[static_cast<std::size_t>(j)];
      im += jac * gim[static_cast<std::size_t>(j)];
    }
    put(d1, amp_slot[static_cast<std::size_t>(k)], re);
    put(d2, amp_slot[static_cast<std::size_t>(k)], im);
  }
  for (int k = 0; k < 3; ++k) {
    // The factor to_rad makes the derivative one per degree, matching the unit of the slot.
    put(d1, phase_slot[static_cast<std::size_t>(k)], -w * jp[1] * ps2[static_cast<std::size_t>(k)] * to_rad);
    put(d2, phase_slot[static_cast<std::size_t>(k)], w * j1 * ps1[static_cast<std::size_t>(k)] * to_rad);
  }
  put(d1, 27, w * (pmono * djp[0] - s2q * djp[1]));
  put(d2, 27, w * s1 * dj1p);
  put(d1, 28, w * smono * djs[0]);
  put(d2, 28, w * s1 * dj1s);
}

template void sp_hybrid_form_factor<float>(int, float, const rt::Vec3<float>&, float&, float&, Slot_Array<float>,
                                           Slot_Array<float>);
template void sp_hybrid_form_factor<double>(int, double, const rt::Vec3<double>&, double&, double&, Slot_Array<double>,
                                            Slot_Array<double>);

}  // namespace sf
}  // namespace tessaro
