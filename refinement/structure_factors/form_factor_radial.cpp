// Radial integrals <jL> of Slater-type and hydrogen-like functions, and of
// the tabulated magnetic species.
#include <cmath>
#include <cstddef>

#include "refinement/sinks.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Fills jl with radial averages and djl with their derivatives by z, the exponent or effective
// charge. The Slater-type and hydrogen-like routines store Bessel order 2i in slot i + 1 and
// reduce each average to scaled calls of slater_bessel, while the tabulated one sums exponentials
// from the scattering record. Each routine clears both views first, so early returns and unfilled
// slots leave zeros. The float functions at the end forward to the templates in sf.
template <class T>
void clear(rt::View1<T> v) {
  for (int k = 1; k <= v.size(); ++k) v(k) = T(0);
}

// Plain repeated multiplication; n <= 0 gives 1.
template <class T>
T ipow(T x, int n) {
  T r = T(1);
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

}  // namespace

// The square of r^n exp(-z r) decays with 2z and is normalised by (2z)^(2n+3) / (2n+2)!, so order
// 0 is 1 at q = 0. With n = 0 that is (2z)^3 / 2 times 2 / (2z)^3.
template <class T>
void slater_radial_integrals(int n, int lmax, T z, T q, rt::View1<T> jl, rt::View1<T> djl) {
  clear(jl);
  clear(djl);
  const T g = ipow(T(2) * z, 2 * n + 3);
  const T norm = static_cast<T>(factorial_real(2 * n + 2));
  for (int i = 0; i <= lmax / 2; ++i) {
    const T j = g / norm * slater_bessel<T>(2 * n, 2 * i, T(2) * z, q);
    // The derivative needs its own order test: its second integral has power 2n + 1 and would
    // accept 2i = 2n + 2, for example n = 0 with i = 1, where j is already 0.
    if (i + 1 <= jl.size()) jl(i + 1) = j;
    // An order the Slater-Bessel integral does not define (2i > 2n + 1)
    // gives 0, and so does its derivative.
    if (i + 1 <= djl.size() && 2 * i <= 2 * n + 1)
      djl(i + 1) =
          static_cast<T>(2 * n + 3) / z * j - T(2) * g / norm * slater_bessel<T>(2 * n + 1, 2 * i, T(2) * z, q);
  }
}

template <class T>
void hydrogen_radial_integrals(int n, int l, int lmax, T z, T q, rt::View1<T> jl, rt::View1<T> djl) {
  clear(jl);
  clear(djl);
  const T a0 = static_cast<T>(0.52917725);
  // With l >= 0 this also stops n = 0 before the division by n below.
  if (n <= l) {
    stop_warning_box(" Invalid n in hydrogen-like radial function", 1);
    return;
  }
  const T e = T(2) * z / (static_cast<T>(n) * a0);
  if (e <= T(0)) {
    stop_warning_box("Zeff smaller or equal zero in hydrogen-like radial function", 1);
    return;
  }
  const int nr = n - l - 1;  // degree of the Laguerre polynomial
  for (int j = 0; j <= 2 * nr; ++j) {
    double s = 0.0;
    // Both k and j - k must stay within 0 .. nr, which keeps the factorial arguments non-negative.
    // For nr = 2 and j = 3, k runs from 1 to 2.
    const int k0 = j - nr > 0 ? j - nr : 0;
    const int k1 = j < nr ? j : nr;
    for (int k = k0; k <= k1; ++k)
      s += 1.0 / (factorial_real(j - k) * factorial_real(k) * factorial_real(2 * l + 1 + j - k) *
                  factorial_real(2 * l + 1 + k) * factorial_real(nr - j + k) * factorial_real(nr - k));
    const T sj = static_cast<T>(j % 2 == 0 ? s : -s);
    const int pw = 2 * l + j;
    const T ep3 = ipow(e, pw + 3);
    const T ep2 = ipow(e, pw + 2);
    for (int i = 0; i <= lmax / 2; ++i) {
      const T b0 = slater_bessel<T>(pw, 2 * i, e, q);
      if (i + 1 <= jl.size()) jl(i + 1) += sj * ep3 * b0;
      if (i + 1 <= djl.size())
        djl(i + 1) += sj * (static_cast<T>(pw + 3) * ep2 * b0 - ep3 * slater_bessel<T>(pw + 1, 2 * i, e, q));
    }
  }
  // Normalisation of the squared function. For n = 1, l = 0 the sum at q = 0 is 2 and u is 0.5,
  // giving 1.
  const T u = static_cast<T>(factorial_real(n + l) * factorial_real(nr) * 0.5 / n);
  // The sums above differentiate by e; the factor 2 / (n a0) turns that into a derivative by z.
  const T chain = u * T(2) / (static_cast<T>(n) * a0);
  for (int i = 0; i <= lmax / 2; ++i) {
    if (i + 1 <= jl.size()) jl(i + 1) *= u;
    if (i + 1 <= djl.size()) djl(i + 1) *= chain;
  }
}

template <class T>
void tabulated_radial_integrals(int p, int species, T s2, rt::View1<T> jl, rt::View1<T> djl) {
  clear(jl);
  clear(djl);
  if (species < 1 || species > limits::n_spe || p < 1 || p > limits::npatt) return;
  const auto& c = scattering_tables.record(species, p).species_coefficients;
  const int n = jl.size() < 4 ? jl.size() : 4;
  // Each order owns seven coefficients: three amplitude and exponent pairs, then a constant.
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<std::size_t>(7 * i);
    T v = static_cast<T>(c[b]) * std::exp(-static_cast<T>(c[b + 1]) * s2) +
          static_cast<T>(c[b + 2]) * std::exp(-static_cast<T>(c[b + 3]) * s2) +
          static_cast<T>(c[b + 4]) * std::exp(-static_cast<T>(c[b + 5]) * s2) + static_cast<T>(c[b + 6]);
    // Orders above the first carry a factor s2 and so vanish at s2 = 0.
    if (i > 0) v *= s2;
    jl(i + 1) = v;
  }
}

template void slater_radial_integrals<float>(int, int, float, float, rt::View1<float>, rt::View1<float>);
template void slater_radial_integrals<double>(int, int, double, double, rt::View1<double>, rt::View1<double>);
template void hydrogen_radial_integrals<float>(int, int, int, float, float, rt::View1<float>, rt::View1<float>);
template void hydrogen_radial_integrals<double>(int, int, int, double, double, rt::View1<double>, rt::View1<double>);
template void tabulated_radial_integrals<float>(int, int, float, rt::View1<float>, rt::View1<float>);
template void tabulated_radial_integrals<double>(int, int, double, rt::View1<double>, rt::View1<double>);

}  // namespace sf

void slater_radial_integrals(int n, int lmax, float z, float q, rt::View1<float> jl, rt::View1<float> djl) {
  sf::slater_radial_integrals<float>(n, lmax, z, q, jl, djl);
}
void hydrogen_radial_integrals(int n, int l, int lmax, float z, float q, rt::View1<float> jl, rt::View1<float> djl) {
  sf::hydrogen_radial_integrals<float>(n, l, lmax, z, q, jl, djl);
}
void tabulated_radial_integrals(int p, int species, float s2, rt::View1<float> jl, rt::View1<float> djl) {
  sf::tabulated_radial_integrals<float>(p, species, s2, jl, djl);
}

}  // namespace tessaro
