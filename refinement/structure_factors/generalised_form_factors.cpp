// Generalised form factors: free atoms with refinable anomalous terms,
// spherical shells and spheres, and the oriented objects with their cache.
#include "refinement/structure_factors/generalised_form_factors.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {
namespace sf {

namespace {

// Computes the form factor of an atom whose type word selects a special scatterer, with
// derivatives by its parameter slots. generalized_form_factor handles the anomalous, shell and
// sphere kinds directly and returns 1 for multipolar kinds. Oriented objects go through a per-atom
// cache: their parameters and rotation matrix are read at the first use in a cycle, then each
// reflection is turned into the object's frame and passed to object_form_factor. The shape
// functions switch to series or limits at small arguments so that values and derivatives stay
// continuous.
constexpr int max_objects = 100;

template <class T>
T bessel_j0(T x) {
  // Single precision uses the library routine and double the standard one, which is defined for x
  // >= 0.
  if constexpr (std::is_same_v<T, float>) return klvr_math_general::bessj0(x);
  else
    return std::cyl_bessel_j(0.0, x);
}
template <class T>
T bessel_j1(T x) {
  if constexpr (std::is_same_v<T, float>) return klvr_math_general::bessj1(x);
  else {
    // odd function; the standard one is defined for x >= 0 only
    return x < T(0) ? -std::cyl_bessel_j(1.0, -x) : std::cyl_bessel_j(1.0, x);
  }
}

// Parameters of one object as read at its first use in a cycle. set_up = 1 marks the entry as
// filled; m is the rotation built from the three angles and must be refreshed together with them.
template <class T>
struct Object_Entry {
  int set_up = 0;
  T phi = 0, theta = 0, chi = 0;
  std::array<T, 6> shape{};  // slots 19 .. 24
  std::array<T, 3> dens{};   // slots 29 .. 31
  rt::Mat3<T> m;
};

// entry is indexed by atom number minus 1. stamp is the cycle the entries belong to, and banner is
// 1 only when the latest call filled an entry.
template <class T>
struct Object_Cache {
  std::array<Object_Entry<T>, max_objects> entry{};
  int stamp = -1;
  int banner = 0;
};

// One static cache for each real type, so float and double calls fill and expire their entries
// independently.
template <class T>
Object_Cache<T>& object_cache() {
  static Object_Cache<T> c;
  return c;
}

// Product of a rotation by phi about z, theta about the new y and chi about the new z, with angles
// in radians. Three zero angles give the unit matrix. Row 3 is the object's axis in the crystal's
// Cartesian frame and does not contain chi.
template <class T>
rt::Mat3<T> euler_matrix(T phi, T theta, T chi) {
  const T s1 = std::sin(phi), c1 = std::cos(phi), s2 = std::sin(theta), c2 = std::cos(theta);
  const T s3 = std::sin(chi), c3 = std::cos(chi);
  rt::Mat3<T> m;
  m(1, 1) = c1 * c2 * c3 - s1 * s3;
  m(1, 2) = s1 * c2 * c3 + c1 * s3;
  m(1, 3) = -s2 * c3;
  m(2, 1) = -c1 * c2 * s3 - s1 * c3;
  m(2, 2) = c1 * c3 - s1 * c2 * s3;
  m(2, 3) = s2 * s3;
  m(3, 1) = c1 * s2;
  m(3, 2) = s1 * s2;
  m(3, 3) = c2;
  return m;
}

// Derivatives of the rotation by phi (k = 1), theta (2) or chi (3).
template <class T>
rt::Mat3<T> euler_matrix_derivative(int k, T phi, T theta, T chi) {
  const T s1 = std::sin(phi), c1 = std::cos(phi), s2 = std::sin(theta), c2 = std::cos(theta);
  const T s3 = std::sin(chi), c3 = std::cos(chi);
  // The branches assign only the elements that depend on the chosen angle. Column 3 for phi and
  // row 3 for chi are left alone, yet times() reads them, so the result relies on a new Mat3
  // holding zeros.
  rt::Mat3<T> m;
  if (k == 1) {
    m(1, 1) = -s1 * c2 * c3 - c1 * s3;
    m(1, 2) = c1 * c2 * c3 - s1 * s3;
    m(2, 1) = s1 * c2 * s3 - c1 * c3;
    m(2, 2) = -s1 * c3 - c1 * c2 * s3;
    m(3, 1) = -s1 * s2;
    m(3, 2) = c1 * s2;
  } else if (k == 2) {
    m(1, 1) = -c1 * s2 * c3;
    m(1, 2) = -s1 * s2 * c3;
    m(1, 3) = -c2 * c3;
    m(2, 1) = c1 * s2 * s3;
    m(2, 2) = s1 * s2 * s3;
    m(2, 3) = c2 * s3;
    m(3, 1) = c1 * c2;
    m(3, 2) = s1 * c2;
    m(3, 3) = -s2;
  } else {
    m(1, 1) = -c1 * c2 * s3 - s1 * c3;
    m(1, 2) = -s1 * c2 * s3 + c1 * c3;
    m(1, 3) = s2 * s3;
    m(2, 1) = -c1 * c2 * c3 + s1 * s3;
    m(2, 2) = -c1 * s3 - s1 * c2 * c3;
    m(2, 3) = s2 * c3;
  }
  return m;
}

// Uses the 1-based indices of the runtime types; m multiplies a column vector from the left.
template <class T>
rt::Vec3<T> times(const rt::Mat3<T>& m, const rt::Vec3<T>& v) {
  rt::Vec3<T> w;
  for (int i = 1; i <= 3; ++i) w(i) = m(i, 1) * v(1) + m(i, 2) * v(2) + m(i, 3) * v(3);
  return w;
}

// Uniform-sphere amplitude 3 (sin x - x cos x) / x^3 and its derivative;
// below x = 0.5 by their series, where the closed forms lose their digits
// to cancellation.
template <class T>
T sphere_phi(T x) {
  const T x2 = x * x;
  // At x = 0.1 the two closed-form terms differ by only about 3.3e-4, which is then divided by
  // x^3; the series gives 1 - 0.001 + 0.00000036 = 0.99900036 directly.
  if (std::abs(x) < T(0.5)) {
    const T tail = T(-1) / T(15120) + x2 * (T(1) / T(1330560) - x2 / T(172972800));
    return T(1) + x2 * (T(-1) / T(10) + x2 * (T(1) / T(280) + x2 * tail));
  }
  return T(3) * (std::sin(x) - x * std::cos(x)) / (x * x2);
}
template <class T>
T sphere_phi_prime(T x) {
  const T x2 = x * x;
  // The coefficients are those of sphere_phi differentiated term by term, for instance 4 / 280 = 1
  // / 70. Both functions must switch at the same x to stay a matching pair.
  if (std::abs(x) < T(0.5)) {
    const T tail = T(-1) / T(2520) + x2 * (T(1) / T(166320) - x2 / T(17297280));
    return x * (T(-1) / T(5) + x2 * (T(1) / T(70) + x2 * tail));
  }
  return T(3) * std::sin(x) / x2 - T(9) * (std::sin(x) - x * std::cos(x)) / (x2 * x2);
}

// The amplitude of the density (1 - r/R)^2, 60 (2x + x cos x - 3 sin x) /
// x^5, and its derivative; below x = 1.5 by their series (the closed form
// cancels to the fifth power of x).
template <class T>
T sphere2_phi(T x) {
  const T x2 = x * x;
  // The limit lies higher than for the uniform sphere because the division is by x^5 rather than
  // x^3, and more terms are carried to reach it.
  if (std::abs(x) < T(1.5))
    return T(1) +
           x2 * (T(-1) / T(21) +
                 x2 * (T(1) / T(1008) +
                       x2 * (T(-1) / T(83160) + x2 * (T(1) / T(10378368) + x2 * (T(-1) / T(1816214400) +
                                                                                 x2 * (T(1) / T(423437414400) -
                                                                                       x2 / T(126713646259200.0)))))));
  return T(60) * (T(2) * x + x * std::cos(x) - T(3) * std::sin(x)) / (x2 * x2 * x);
}
template <class T>
T sphere2_phi_prime(T x) {
  const T x2 = x * x;
  // Numerators 2, 4, 6 and so on are the powers brought down from the series of sphere2_phi, so a
  // change to one series has to be repeated in the other.
  if (std::abs(x) < T(1.5))
    return x * (T(-2) / T(21) +
                x2 * (T(4) / T(1008) +
                      x2 * (T(-6) / T(83160) +
                            x2 * (T(8) / T(10378368) +
                                  x2 * (T(-10) / T(1816214400) +
                                        x2 * (T(12) / T(423437414400) - x2 * T(14) / T(126713646259200.0)))))));
  // Quotient rule: the first term differentiates the numerator, the second the factor 1 / x^5,
  // which is -5 / x times the function itself.
  return T(60) * (T(2) - T(2) * std::cos(x) - x * std::sin(x)) / (x2 * x2 * x) - T(5) * sphere2_phi(x) / x;
}

// sin(x) / x and its derivative, continuous through x = 0 (series where
// the closed forms would cancel).
template <class T>
T sinc(T x) {
  // The first dropped term, x^4 / 120, is below 1e-18 here, under the resolution of double.
  if (std::abs(x) < T(1.0e-4)) return T(1) - x * x / T(6);
  return std::sin(x) / x;
}
template <class T>
T sinc_prime(T x) {
  const T x2 = x * x;
  // This limit is far larger than in sinc because x cos x and sin x cancel to about -x^3 / 3,
  // whereas sin(x) / x involves no subtraction.
  if (std::abs(x) < T(0.1)) return x * (T(-1) / T(3) + x2 * (T(1) / T(30) - x2 / T(840)));
  return (x * std::cos(x) - std::sin(x)) / x2;
}

// J1(x) / x (1/2 at x = 0) and its derivative -J2(x) / x.
template <class T>
T bessel_j1_over_x(T x) {
  // Keeps the limit 1/2 at x = 0 without dividing by it; the next term is of order x^4.
  if (std::abs(x) < T(1.0e-4)) return T(0.5) - x * x / T(16);
  return bessel_j1(x) / x;
}
template <class T>
T bessel_j1_over_x_prime(T x) {
  const T x2 = x * x;
  // J2(x) = x^2/8 - x^4/96 + x^6/3072 - x^8/184320 + ...
  if (std::abs(x) < T(0.5)) return -x * (T(1) / T(8) - x2 * (T(1) / T(96) - x2 * (T(1) / T(3072) - x2 / T(184320))));
  // Uses J2(x) = 2 J1(x) / x - J0(x). The two terms nearly cancel for small x, hence the series
  // above.
  return -(T(2) * bessel_j1(x) / x - bessel_j0(x)) / x;
}

// Compares the first four characters, so word must be exactly four long; a longer kind still
// matches and a shorter one does not.
bool is_kind(std::string_view kind, std::string_view word) { return kind.substr(0, 4) == word; }

// Kinds for which generalized_form_factor leaves the factor at 1 and all derivatives at 0.
bool is_multipolar(std::string_view k) {
  for (std::string_view w : {"MPOL", "DIPO", "QUAD", "HXAP", "OCTU", "DISP", "MULT"})
    if (is_kind(k, w)) return true;
  return false;
}

// A non-zero parameter number marks the slot as refined.
bool slot_refined(int a, int q) { return atom_number(a, q) != 0; }

// Writes the object's parameters to unit 7 in single precision, whichever real type is being
// computed. Slot 27 (theta) is printed before slot 26 (phi), so the argument order must follow the
// labels in the format. A kind without a branch prints nothing.
void write_object_listing(std::string_view kind, int a) {
  auto v = [a](int q) { return atom_value<float>(a, q); };
  const std::string label(atom_texts.label[static_cast<std::size_t>(a - 1)].view());
  if (is_kind(kind, "ELLI")) {
    rt::write_formatted(
        7,
        "(/' ==> ',A,'    ',3F8.5,/,'       R1=',F6.3,'   R2=',F6.3,'   R3=',F6.3,'   Exc.=',F7.3,/,"
        "'       Th.=',F6.3,'   Phi=',F6.3,'   Chi=',F6.3,/,'       D.sh1.=',F8.3,'   D.sh2=',F8.3,"
        "'   D.sh3=',F8.3)",
        rt::OutList(label, v(1), v(2), v(3), v(19), v(20), v(21), v(22), v(27), v(26), v(28), v(29), v(30), v(31)));
  } else if (is_kind(kind, "CYLI")) {
    rt::write_formatted(7,
                        "(/' ==> ',A,'    ',3F8.5,/,'         Rint.=',F7.3,'   Rext.=',F7.3,'   Height=',F7.3,/,"
                        "'         Th.=',F6.3,'   Phi=',F6.3,'   Chi=',F6.3,/,'         D.Sh1=',F8.3,'   D.sh2=',F8.3)",
                        rt::OutList(label, v(1), v(2), v(3), v(19), v(20), v(21), v(27), v(26), v(28), v(29), v(30)));
  } else if (is_kind(kind, "PARA")) {
    rt::write_formatted(7,
                        "(/' ==> ',A,'    ',3F8.5,/,'         XL1=',F6.3,'   YL1=',F6.3,'   ZL1=',F6.3,/,"
                        "'         XL2=',F6.3,'   YL2=',F6.3,'   ZL2=',F6.3,/,'         Th.=',F6.3,'   Phi=',F6.3,"
                        "'   Chi=',F6.3,/,'         D.Sh1=',F8.3,'   D.sh2=',F8.3)",
                        rt::OutList(label, v(1), v(2), v(3), v(19), v(20), v(21), v(22), v(23), v(24), v(27), v(26),
                                    v(28), v(29), v(30)));
  }
}

// Polar angles of w as the objects use them.
template <class T>
void polar_angles(const rt::Vec3<T>& w, T q, T& thw, T& phw) {
  const T len = std::sqrt(w(1) * w(1) + w(2) * w(2) + w(3) * w(3));
  // The polar angle stays 0 when q or the vector vanishes, where there is no direction to measure.
  thw = T(0);
  if (q > T(1.0e-8) && len > T(0)) {
    T c = w(3) / len;
    // Rounding can carry the cosine past 1 in size, for which acos has no value.
    c = c > T(1) ? T(1) : (c < T(-1) ? T(-1) : c);
    thw = std::acos(c);
  }
  const T pi = static_cast<T>(3.14159265358979323846);
  if (std::abs(w(1)) > T(1.0e-8)) {
    phw = std::atan(w(2) / w(1));
    // atan covers only the half plane w(1) > 0, so pi is added on the other side. For w = (-1, 1,
    // 0): -pi/4 + pi = 3 pi/4.
    if (w(1) < T(0)) phw += pi;
  } else {
    // On the polar axis both components vanish and this gives -pi/2; sin thw is 0 there, so the
    // choice does not affect a shape value.
    phw = w(2) > T(0) ? pi / T(2) : -pi / T(2);
  }
}

}  // namespace

// Clears both caches. Without it an entry keeps the parameters read at its first use until
// current_cycle changes, so values altered within a cycle go unnoticed.
void reset_object_cache() {
  object_cache<float>() = {};
  object_cache<double>() = {};
}

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

template <class T>
void box_form_factor(T& f, T q, T xl, T yl, T zl, T thw, T phw, T& dxl, T& dyl, T& dzl, T& dth, T& dph, int wantd) {
  const T eps = T(1.0e-8);
  f = T(1);
  dxl = dyl = dzl = dth = dph = T(0);
  // The result has been preset to 1 with zero derivatives, and that is what a box with a vanishing
  // edge returns.
  if (std::abs(xl) < eps || std::abs(yl) < eps || std::abs(zl) < eps) return;
  // F = 8 prod_j sin(q_j L_j) / q_j, each factor taking its limit L_j where
  // q_j vanishes (a scattering vector in a plane of the box), so that F is
  // one continuous, even function of q.
  const T st = std::sin(thw), ct = std::cos(thw), sp = std::sin(phw), cp = std::cos(phw);
  const std::array<T, 3> qv = {q * st * cp, q * st * sp, q * ct};
  // These are half edges: at q = 0 the result is 8 xl yl zl, the full volume.
  const std::array<T, 3> len = {xl, yl, zl};
  std::array<T, 3> g{}, gp{}, cs{};
  for (std::size_t j = 0; j < 3; ++j) {
    const T x = qv[j] * len[j];
    // Since g = sin(q_j L_j) / q_j, its derivative by L_j is exactly this cosine, without any
    // division by q_j.
    cs[j] = std::cos(x);
    g[j] = len[j] * sinc(x);
    gp[j] = len[j] * len[j] * sinc_prime(x);  // d g / d q_j
  }
  f = T(8) * g[0] * g[1] * g[2];
  if (wantd == 0) return;
  dxl = T(8) * cs[0] * g[1] * g[2];
  dyl = T(8) * g[0] * cs[1] * g[2];
  dzl = T(8) * g[0] * g[1] * cs[2];
  // Derivatives of the components of q by the two angles; the chain rule below joins them with gp.
  // The third component does not depend on the azimuth, so dph has two terms only.
  const std::array<T, 3> dq_th = {q * ct * cp, q * ct * sp, -q * st};
  const std::array<T, 3> dq_ph = {-q * st * sp, q * st * cp, T(0)};
  dth = T(8) * (gp[0] * dq_th[0] * g[1] * g[2] + g[0] * gp[1] * dq_th[1] * g[2] + g[0] * g[1] * gp[2] * dq_th[2]);
  dph = T(8) * (gp[0] * dq_ph[0] * g[1] * g[2] + g[0] * gp[1] * dq_ph[1] * g[2]);
}

template <class T>
void object_form_factor(std::string_view kind, T phi, T theta, T chi, T q, const std::array<T, 6>& p, T e, T d1, T d2,
                        T d3, T thw, T phw, int wantd, const rt::Vec3<T>& v, T& fr, std::array<T, 12>& b) {
  const T eps = T(1.0e-8);
  // Layout of b: 0 to 2 for phi, theta and chi, 3 to 8 for the shape slots 19 to 24, 9 to 11 for
  // the densities in slots 29 to 31. The caller copies it by position.
  b.fill(T(0));
  fr = T(1);
  T d_thw = T(0), d_phw = T(0);
  if (is_kind(kind, "ELLI")) {
    const T k43 = static_cast<T>(4.1887903);
    const T st = std::sin(thw), ct = std::cos(thw);
    // Scales q to an equivalent sphere: the semi-axes are r, r and e r, with e along the object's
    // axis. For e = 1, s is 1 and the result no longer depends on thw.
    const T s = std::sqrt(st * st + e * e * ct * ct);
    const T ds_th = s > T(0) ? st * ct * (T(1) - e * e) / s : T(0);
    const T ds_e = s > T(0) ? e * ct * ct / s : T(0);
    const std::array<T, 3> d = {d1, d2, d3};
    T sum = T(0), de_sum = T(0);
    fr = T(0);
    for (std::size_t i = 0; i < 3; ++i) {
      const T r = p[i];
      const T x = r * q * s;
      const bool tiny = std::abs(x) <= eps;
      const T ph = tiny ? T(1) : sphere_phi(x);
      // Volume times density without the common factor k43 e. One shell with r = 2, density 1 and
      // e = 1 gives 4.18879 * 8 = 33.51 at q = 0.
      sum += d[i] * r * r * r * ph;
      if (wantd == 0) continue;
      // The density of each shell enters linearly.
      b[9 + i] = k43 * e * r * r * r * ph;
      if (tiny) continue;
      const T php = sphere_phi_prime(x);
      // The radius acts through the volume, 3 r^2, and through the argument x, whose derivative by
      // r is q s.
      b[3 + i] = k43 * e * d[i] * (T(3) * r * r * ph + r * r * r * php * q * s);
      de_sum += d[i] * r * r * r * php * r * q * ds_e;
      d_thw += k43 * e * d[i] * r * r * r * php * r * q * ds_th;
    }
    fr = k43 * e * sum;
    // The axis ratio enters through the volume, which gives the plain sum, and through s, which
    // gives de_sum.
    if (wantd != 0) b[6] = k43 * sum + k43 * e * de_sum;
  } else if (is_kind(kind, "CYLI")) {
    // 2 pi H sinc(Q H cos thw) sum_i D_i R_i^2 J1(x_i) / x_i with x_i = Q R_i
    // sin thw: the closed form (4 pi / Q^2) sin(Q H cos thw) / sin(2 thw)
    // sum_i D_i R_i J1(x_i) written so that it keeps its limits along the
    // axis, across it and at Q = 0.
    const T two_pi = T(2) * static_cast<T>(3.14159265358979323846);
    const T rin = p[0], rex = p[1], h = p[2];
    const T st = std::sin(thw), ct = std::cos(thw);
    const T y = q * h * ct;
    const T sy = sinc(y);
    const T x1 = q * rin * st, x2 = q * rex * st;
    const T j1 = bessel_j1_over_x(x1), j2 = bessel_j1_over_x(x2);
    const T br = d1 * rin * rin * j1 + d2 * rex * rex * j2;
    fr = two_pi * h * sy * br;
    if (wantd != 0) {
      // The derivative of R^2 J1(x) / x by R, with x proportional to R, is simply R J0(x).
      b[3] = two_pi * h * sy * d1 * rin * bessel_j0(x1);
      b[4] = two_pi * h * sy * d2 * rex * bessel_j0(x2);
      // Same relation as for the inner radius, with its own density.
      b[5] = two_pi * std::cos(y) * br;
      // The height appears as h sinc(q h cos thw), whose derivative by h is the cosine of y.
      const T dbr = d1 * rin * rin * bessel_j1_over_x_prime(x1) * q * rin * ct +
                    d2 * rex * rex * bessel_j1_over_x_prime(x2) * q * rex * ct;
      // The angle moves both factors: y changes by -q h sin thw, and the two Bessel arguments by q
      // R cos thw.
      d_thw = two_pi * h * (-sinc_prime(y) * q * h * st * br + sy * dbr);
      b[9] = two_pi * h * sy * rin * rin * j1;
      b[10] = two_pi * h * sy * rex * rex * j2;
    }
  } else if (is_kind(kind, "PARA")) {
    T f1, f2, dx1, dy1, dz1, dt1, dp1, dx2, dy2, dz2, dt2, dp2;
    // Two boxes about the same centre, each weighted by its own density, so every derivative by an
    // edge involves only its own box.
    box_form_factor(f1, q, p[0], p[1], p[2], thw, phw, dx1, dy1, dz1, dt1, dp1, wantd);
    box_form_factor(f2, q, p[3], p[4], p[5], thw, phw, dx2, dy2, dz2, dt2, dp2, wantd);
    fr = d1 * f1 + d2 * f2;
    if (wantd != 0) {
      b[3] = d1 * dx1;
      b[4] = d1 * dy1;
      b[5] = d1 * dz1;
      b[6] = d2 * dx2;
      b[7] = d2 * dy2;
      b[8] = d2 * dz2;
      b[9] = f1;
      b[10] = f2;
      d_thw = d1 * dt1 + d2 * dt2;
      d_phw = d1 * dp1 + d2 * dp2;
    }
  } else {
    // An unknown kind keeps the factor 1 and zero derivatives set at the start.
    return;
  }
  if (wantd == 0) return;
  // Orientation: the angles of w = M(phi, theta, chi) v move with the three
  // Euler angles; |w| = |v| does not.
  const rt::Vec3<T> w = times(euler_matrix(phi, theta, chi), v);
  const T len2 = w(1) * w(1) + w(2) * w(2) + w(3) * w(3);
  const T rho2 = w(1) * w(1) + w(2) * w(2);
  const T len = std::sqrt(len2);
  // The polar derivative divides by sin thw and the azimuthal one by rho2. Close to the axis both
  // are set to 0 instead.
  const bool polar_ok = len2 > T(0) && T(1) - w(3) * w(3) / len2 > eps;
  const bool azimuth_ok = rho2 > eps;
  for (int k = 1; k <= 3; ++k) {
    const rt::Vec3<T> dw = times(euler_matrix_derivative(k, phi, theta, chi), v);
    // From cos thw = w(3) / |w| with |w| constant. For chi, dw(3) is 0, and the ellipsoid and
    // cylinder have no azimuth term, so their derivative by chi is 0.
    const T dth = polar_ok ? -dw(3) / std::sqrt(rho2) : T(0);
    const T dph = azimuth_ok ? (w(1) * dw(2) - w(2) * dw(1)) / rho2 : T(0);
    (void)len;
    b[static_cast<std::size_t>(k - 1)] = d_thw * dth + d_phw * dph;
  }
}

// ---------------------------------------------------------------------------
// The generalised form factor
// ---------------------------------------------------------------------------

template <class T>
void generalized_form_factor(int p, int phase, int species, int atom, T s2, const rt::Vec3<T>& h, T& fr, T& fi, T* dr,
                             T* di) {
  // dr and di may be null; otherwise they must hold 64 values. Slot n of the atom is element n -
  // 1, so dr[18] belongs to slot 19.
  if (dr != nullptr)
    for (int q = 0; q < 64; ++q) dr[q] = T(0);
  if (di != nullptr)
    for (int q = 0; q < 64; ++q) di[q] = T(0);
  // Equals 4 pi sqrt(s2); s2 = 0.25 gives q = 6.283.
  const T q = static_cast<T>(12.566370614359172) * std::sqrt(s2);
  const std::string_view kind = atom_texts.typ[static_cast<std::size_t>(atom - 1)].view();
  // The sign of the species number is dropped, because records are looked up by its size.
  const int k = species < 0 ? -species : species;
  const bool gate = derivatives_wanted(phase);
  auto& cache = object_cache<T>();
  cache.banner = 0;

  // The species' scattering: Gaussian sum, constant and f' (Mott form for
  // electrons).
  auto gaussian_sum = [&](const Scattering_Record& rec) {
    const auto& c = rec.species_coefficients;
    T g = static_cast<T>(c[8]);
    // Amplitudes and exponents alternate in elements 0 to 7, and element 8 is the constant.
    for (std::size_t n = 0; n < 4; ++n) g += static_cast<T>(c[2 * n]) * std::exp(-static_cast<T>(c[2 * n + 1]) * s2);
    return g;
  };

  // Default result for each kind that returns without a calculation of its own.
  fr = T(1);
  fi = T(0);
  if (is_kind(kind, "ANOM")) {
    const Scattering_Record& rec = scattering_tables.record(k, p);
    // Here the anomalous terms come from the atom's slots 19 and 20 instead of the scattering
    // record. Both enter additively, so their derivatives are 1.
    fi = atom_value<T>(atom, 20);
    fr = gaussian_sum(rec) + atom_value<T>(atom, 19);
    if (gate) {
      if (dr != nullptr && slot_refined(atom, 19)) dr[18] = T(1);
      if (di != nullptr && slot_refined(atom, 20)) di[19] = T(1);
    }
    return;
  }
  if (is_kind(kind, "SPHS")) {
    const Scattering_Record& rec = scattering_tables.record(k, p);
    // The record's f' is added before the electron conversion below, which works on the complete
    // sum.
    T fx = gaussian_sum(rec) + static_cast<T>(rec.dfp);
    const int jtyp = phase_control.job_phase(phase)(p);
    if (std::abs(jtyp) == 4) fx = static_cast<T>(0.023934) * (static_cast<T>(rec.species_coefficients[10]) - fx) / s2;
    fi = static_cast<T>(rec.dfpp);
    const T r = atom_value<T>(atom, 19), n = atom_value<T>(atom, 20);
    const T x = q * r;
    // A shell of radius 0 (or a reflection at Q = 0) is its atoms at one point.
    const bool tiny = std::abs(x) <= T(1.0e-8);
    const T sx = tiny ? T(1) : std::sin(x) / x;
    fr = fx * n * sx;
    if (gate && dr != nullptr) {
      // With x = q r, the derivative of sin(x) / x by r is (cos x - sin x / x) / r. At r = 0 it is
      // left at its limit 0, which also avoids the division.
      if (slot_refined(atom, 19) && !tiny) dr[18] = (fx * n / r) * (std::cos(x) - sx);
      if (slot_refined(atom, 20)) dr[19] = fx * sx;
    }
    return;
  }
  if (is_multipolar(kind)) return;
  if (is_kind(kind, "SPHE")) {
    const T r = atom_value<T>(atom, 19), amp = atom_value<T>(atom, 20);
    // Selects the density profile: 1 is the uniform sphere, 2 the density (1 - r/R)^2. Another
    // value leaves the factor at 1.
    const int n = static_cast<int>(atom_value<T>(atom, 21));
    const T x = q * r;
    const bool tiny = std::abs(x) <= T(1.0e-8);
    if (n == 1) {
      const T ph = tiny ? T(1) : sphere_phi(x);
      fr = amp * ph;
      if (dr != nullptr) {
        if (slot_refined(atom, 20)) dr[19] = ph;
        // Chain rule through x = q r; at x = 0 the derivative is 0 and the cleared element already
        // holds it.
        if (slot_refined(atom, 19) && !tiny) dr[18] = amp * q * sphere_phi_prime(x);
      }
    } else if (n == 2) {
      const T ph = tiny ? T(1) : sphere2_phi(x);
      fr = amp * ph;
      if (dr != nullptr) {
        if (slot_refined(atom, 19) && !tiny) dr[18] = amp * q * sphere2_phi_prime(x);
        if (slot_refined(atom, 20)) dr[19] = ph;
      }
    }
    return;
  }

  // Objects.
  const int stamp = cycle_state.current_cycle;
  // A new cycle brings new parameter values, so all entries are marked for refilling, not just
  // this atom's.
  if (stamp != cache.stamp) {
    for (auto& e : cache.entry) e.set_up = 0;
    cache.stamp = stamp;
  }
  // The limit applies to the atom's number, not to how many objects exist: an object stored as
  // atom 101 is refused even if it is the only one.
  Object_Entry<T>* ent_p =
      (atom >= 1 && atom <= max_objects) ? &cache.entry[static_cast<std::size_t>(atom - 1)] : nullptr;
  // The heading has to come before set_up is changed below; it appears when an entry is about to
  // be filled or when none is available.
  if (ent_p == nullptr || ent_p->set_up != 1) {
    rt::write_formatted(
        7, "(/,33X,A,/,/,15X,A,/,15X,A,/)",
        rt::OutList(std::string("Form factor option"),
                    std::string("Scattering of small objects of finite size and orientation"), std::string(52, '=')));
  }
  if (ent_p == nullptr) {
    window_message_writer(
        rt::fmt("(A,I3)", std::string(" => Number of objects greater than the maximum:"), max_objects));
    stop_warning_box(" Too many form factors ", 1);
    return;
  }
  Object_Entry<T>& ent = *ent_p;
  if (ent.set_up != 1) {
    cache.banner = 1;
    ent.set_up = 1;
    ent.phi = atom_value<T>(atom, 26);
    ent.theta = atom_value<T>(atom, 27);
    ent.chi = atom_value<T>(atom, 28);
    ent.shape.fill(T(0));
    ent.dens.fill(T(0));
    // Number of consecutive slots from 19 and from 29 that the kind uses. The others stay 0 after
    // the fills above, so values of a former kind cannot linger.
    int nshape = 2, ndens = 0;
    if (is_kind(kind, "CYLI")) nshape = 3, ndens = 2;
    else if (is_kind(kind, "PARA"))
      nshape = 6, ndens = 2;
    else if (is_kind(kind, "ELLI"))
      nshape = 4, ndens = 3;
    for (int s = 0; s < nshape; ++s) ent.shape[static_cast<std::size_t>(s)] = atom_value<T>(atom, 19 + s);
    for (int s = 0; s < ndens; ++s) ent.dens[static_cast<std::size_t>(s)] = atom_value<T>(atom, 29 + s);
    // Built once and reused for the reflections of the cycle, which avoids repeating the sines and
    // cosines.
    ent.m = euler_matrix(ent.phi, ent.theta, ent.chi);
    write_object_listing(kind, atom);
  }
  const auto& cell = phase_cells(phase);
  rt::Vec3<T> v;
  // Takes the reflection indices to Cartesian components before the object's rotation is applied.
  for (int i = 1; i <= 3; ++i)
    v(i) = static_cast<T>(cell.Orth_Cr_cel(i, 1)) * h(1) + static_cast<T>(cell.Orth_Cr_cel(i, 2)) * h(2) +
           static_cast<T>(cell.Orth_Cr_cel(i, 3)) * h(3);
  const rt::Vec3<T> w = times(ent.m, v);
  T thw, phw;
  polar_angles(w, q, thw, phw);
  // Zero switches off the derivative work in object_form_factor, and b then stays zero.
  const int wantd = std::abs(run_control.cry) < 2 ? run_control.nref_par : 0;
  std::array<T, 12> b{};
  // Element 3 of shape doubles as the axis ratio of an ellipsoid; for the two-box kind the same
  // element is an edge of the second box and the separate argument is ignored.
  object_form_factor<T>(kind, ent.phi, ent.theta, ent.chi, q, ent.shape, ent.shape[3], ent.dens[0], ent.dens[1],
                        ent.dens[2], thw, phw, wantd, v, fr, b);
  fi = T(0);
  if (gate && dr != nullptr) {
    // Angles go to slots 26 to 28, shape to 19 to 24 and densities to 29 to 31, as they were read
    // into the entry.
    dr[25] = b[0];
    dr[26] = b[1];
    dr[27] = b[2];
    for (std::size_t s = 0; s < 6; ++s) dr[18 + s] = b[3 + s];
    dr[28] = b[9];
    dr[29] = b[10];
    dr[30] = b[11];
  }
}

// The template bodies are defined here, so other units can link only the types instantiated below.
// A changed signature must be changed in this macro too.
#define KLVR_GFF_INSTANCES(T)                                                                                       \
  template void box_form_factor<T>(T&, T, T, T, T, T, T, T&, T&, T&, T&, T&, int);                                  \
  template void object_form_factor<T>(std::string_view, T, T, T, T, const std::array<T, 6>&, T, T, T, T, T, T, int, \
                                      const rt::Vec3<T>&, T&, std::array<T, 12>&);                                  \
  template void generalized_form_factor<T>(int, int, int, int, T, const rt::Vec3<T>&, T&, T&, T*, T*);
KLVR_GFF_INSTANCES(float)
KLVR_GFF_INSTANCES(double)
#undef KLVR_GFF_INSTANCES

}  // namespace sf

}  // namespace tessaro
