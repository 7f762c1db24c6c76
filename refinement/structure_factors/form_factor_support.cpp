// Harmonics, the Slater-Bessel integral and the Gaunt coefficients of the
// orbital shells in the kernels' real types.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "library/math/generated/harmonics_rows.h"
#include "library/math/harmonics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/sinks.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Supplies the angular and radial building blocks of the orbital form factors. The float versions
// forward to the library, while the double versions evaluate the same quantities here from a
// Legendre recurrence and a Slater-Bessel recurrence. Products of three harmonics are integrated
// numerically into one table, built on the first request and only read afterwards through
// shell_gaunt. Arguments outside the defined orders give 0 in the double versions and in
// shell_gaunt.
constexpr double pi_d = 3.14159265358979323846;

// P_l^m(x) with the factor (-1)^m, for 0 <= m <= l and |x| <= 1.
double legendre(int l, int m, double x) {
  // Starts from the closed form at l = m and climbs in l at fixed m. For l = 2, m = 0 one step
  // gives (3 x x - 1) / 2.
  double pmm = 1.0;
  if (m > 0) {
    const double s = std::sqrt((1.0 - x) * (1.0 + x));
    double f = 1.0;
    for (int i = 1; i <= m; ++i) {
      pmm *= -f * s;
      f += 2.0;
    }
  }
  if (l == m) return pmm;
  double pm1 = x * (2.0 * m + 1.0) * pmm;
  if (l == m + 1) return pm1;
  double pl = 0.0;
  for (int k = m + 2; k <= l; ++k) {
    pl = (x * (2.0 * k - 1.0) * pm1 - (k + m - 1.0) * pmm) / (k - m);
    pmm = pm1;
    pm1 = pl;
  }
  return pl;
}

double harmonic_norm(int l, int m) {
  double g = 2.0 * l + 1.0;
  if (m > 0) {
    // Divides by (l + m)! / (l - m)! one factor at a time, so no large factorial is formed. For l
    // = 1, m = 1: 3 / (1 * 2) = 1.5, and sqrt(1.5 / (2 pi)) = 0.4886.
    for (int i = l - m + 1; i <= l + m; ++i) g /= static_cast<double>(i);
    return std::sqrt(g / (2.0 * pi_d));
  }
  return std::sqrt(g / (4.0 * pi_d));
}

// Real harmonic at a unit direction (no checks).
double harmonic_unit(int l, int m, int p, double x, double y, double z) {
  // Rounding can push z slightly beyond 1, which would make the square root in legendre fail.
  if (z > 1.0) z = 1.0;
  if (z < -1.0) z = -1.0;
  // At the poles x and y hold nothing but rounding noise, so the azimuth is fixed at 0.
  const double phi = (std::abs(1.0 - z) < 1.0e-12 || std::abs(1.0 + z) < 1.0e-12) ? 0.0 : std::atan2(y, x);
  const double azim = p > 0 ? std::cos(m * phi) : std::sin(m * phi);
  return azim * legendre(l, m, z) * harmonic_norm(l, m);
}

// (l, m, sign) of component k of a shell of momentum l.
void shell_component(int l, int k, int& m, int& p) {
  if (k == 2 * l) {
    m = 0;
    p = 1;
    return;
  }
  // Shell components run from m = l downwards, cosine before sine, with m = 0 last. For l = 2, k =
  // 3 is m = 1, sine.
  m = l - k / 2;
  p = k % 2 == 0 ? 1 : -1;
}
void multipole_component(int c, int& m, int& p) {
  if (c == 0) {
    m = 0;
    p = 1;
    return;
  }
  // Multipole components run the other way, m = 0 first and then upwards: c = 3 is m = 2, cosine.
  m = (c + 1) / 2;
  p = c % 2 == 1 ? 1 : -1;
}

// Gaunt coefficients G[l - 1][L/2 - 1][c][i][j], integrated by a product
// rule exact for the degrees involved (Gauss-Legendre in cos theta, equal
// steps in phi).
struct Gaunt_Table {
  std::array<std::array<std::array<std::array<std::array<double, 7>, 7>, 13>, 3>, 3> g{};
  Gaunt_Table() {
    // Sixteen Gauss-Legendre nodes are exact to degree 31 and 32 equal steps integrate azimuthal
    // frequencies below 32. The largest product here, 3 + 3 + 6, has degree 12.
    constexpr int nt = 16, np = 32;
    std::array<double, nt> xs{}, ws{};
    for (int i = 0; i < nt; ++i) {
      // Starting guess for root i of the Legendre polynomial, refined by Newton steps.
      double x = std::cos(pi_d * (i + 0.75) / (nt + 0.5));
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = x;
        for (int k = 2; k <= nt; ++k) {
          const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        const double dp = nt * (x * p1 - p0) / (x * x - 1.0);
        const double dx = p1 / dp;
        x -= dx;
        if (std::abs(dx) < 1e-16) {
          ws[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * dp * dp);
          break;
        }
        // The weight is stored on every pass, so it is present even if the step never falls below
        // the limit.
        ws[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * dp * dp);
      }
      xs[static_cast<std::size_t>(i)] = x;
    }
    for (int l = 1; l <= 3; ++l)
      for (int big = 2; big <= 2 * l; big += 2)
        for (int c = 0; c <= 2 * big; ++c)
          for (int i = 0; i <= 2 * l; ++i)
            for (int j = i; j <= 2 * l; ++j) {
              int mi = 0, pi_ = 0, mj = 0, pj = 0, mc = 0, pc = 0;
              shell_component(l, i, mi, pi_);
              shell_component(l, j, mj, pj);
              multipole_component(c, mc, pc);
              double sum = 0.0;
              for (int a = 0; a < nt; ++a) {
                const double z = xs[static_cast<std::size_t>(a)];
                const double r = std::sqrt(1.0 - z * z);
                for (int b = 0; b < np; ++b) {
                  const double phi = 2.0 * pi_d * b / np;
                  const double x = r * std::cos(phi), y = r * std::sin(phi);
                  sum += ws[static_cast<std::size_t>(a)] * harmonic_unit(l, mi, pi_, x, y, z) *
                         harmonic_unit(l, mj, pj, x, y, z) * harmonic_unit(big, mc, pc, x, y, z);
                }
              }
              sum *= 2.0 * pi_d / np;
              // Integrals that vanish by symmetry come out as rounding noise; they are made
              // exactly 0.
              if (std::abs(sum) < 1e-12) sum = 0.0;
              auto& t = g[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(big / 2 - 1)]
                         [static_cast<std::size_t>(c)];
              // The integral is symmetric in i and j, so only j >= i is integrated and then
              // mirrored.
              t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = sum;
              t[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = sum;
            }
  }
};

const Gaunt_Table& gaunt_table() {
  // Constructed once, on the first call.
  static const Gaunt_Table table;
  return table;
}

}  // namespace

// Any n below 2 gives 1, negative values included.
double factorial_real(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= static_cast<double>(i);
  return f;
}

// Reports what tabulated_radial_integrals passes over silently: for a species outside 1 .. n_spe
// that routine just returns zeros.
void require_magnetic_species(int a, int p, int species) {
  if (species >= 1 && species <= limits::n_spe) return;
  stop_warning_box(" No magnetic form-factor species for atom " +
                       std::string(rt::trim(atom_texts.label[static_cast<std::size_t>(a - 1)].view())) +
                       " in pattern " + rt::fmt("(i0)", p),
                   1);
}

// Indices i and j follow the order of shell_component, c that of multipole_component. Only even
// big_l from 2 to 2l is tabulated, so the monopole is not available here.
double shell_gaunt(int l, int big_l, int c, int i, int j) {
  if (l < 1 || l > 3 || big_l < 2 || big_l > 2 * l || big_l % 2 != 0 || c < 0 || c > 2 * big_l || i < 0 || i > 2 * l ||
      j < 0 || j > 2 * l)
    return 0.0;
  return gaunt_table().g[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(big_l / 2 - 1)]
                        [static_cast<std::size_t>(c)][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}

template <>
float slater_bessel<float>(int n, int l, float alpha, float k) {
  return klvr_harmonics::slater_bessel_integral(n, l, alpha, k);
}

// The same recurrence as the library's, in double.
template <>
double slater_bessel<double>(int n, int l, double alpha, double k) {
  // The integral is over r^(n+2) exp(-alpha r) j_l(k r), defined here for l <= n + 1.
  if (n < -1 || l < 0 || l > n + 1) return 0.0;
  const double f = factorial_real(l);
  const double g = k * k + alpha * alpha;
  double t = 1.0;
  for (int i = 0; i < l; ++i) t *= 2.0 * k / g;
  if (n == l - 1) return f * t / g;
  // With n = l = 0, alpha = 2, k = 0 this is 2 * 2 / 16 = 0.25, that is 2 / alpha^3.
  const double il = (2.0 * l + 2.0) * f * t * alpha / g / g;
  if (n == l) return il;
  // Holds the two lowest powers, n = l - 1 and n = l; each pass raises the power by one, pass i
  // reaching n = i - 1.
  double a = f * t / g, b = il, d = 2.0 * l + 2.0, e = 1.0;
  for (int i = l + 2; i <= n + 1; ++i) {
    const double c = (b * alpha * 2.0 * i - d * e * a) / g;
    d += 1.0;
    e += 1.0;
    a = b;
    b = c;
  }
  return b;
}

template <>
float real_harmonic<float>(int l, int m, int p, const rt::Vec3<float>& u) {
  return klvr_harmonics::real_harmonic_unitvec(l, m, p, u);
}

template <>
double real_harmonic<double>(int l, int m, int p, const rt::Vec3<double>& u) {
  double x = u(1), y = u(2), z = u(3);
  const double q = x * x + y * y + z * z;
  // A vector shorter than about 0.003 has no usable direction and gives 0 even for l = 0. Longer
  // ones are normalised, so their length does not matter.
  if (q <= 1.0e-5) return 0.0;
  if (m < 0 || m > l) return 0.0;
  const double r = std::sqrt(q);
  return harmonic_unit(l, m, p, x / r, y / r, z / r);
}

template <>
float density_harmonic<float>(int l, int m, int p, const rt::Vec3<float>& u) {
  return klvr_harmonics::density_harmonic_unitvec(l, m, p, u);
}

template <>
double density_harmonic<double>(int l, int m, int p, const rt::Vec3<double>& u) {
  // The bound l <= 10 protects the lookup in the normalisation table.
  if (!(m >= 0 && m <= l && l <= 10)) return 0.0;
  const int part = p > 0 ? 0 : 1;
  return real_harmonic<double>(l, m, p, u) *
         klvr_harmonics::generated::density_norm_table[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)]
                                                      [static_cast<std::size_t>(part)];
}

}  // namespace sf

}  // namespace tessaro
