// Form factor of a magnetisation density given as multipoles up to order
// 4, each order with its own normalised Slater-type radial function.
#include <array>
#include <cmath>
#include <cstddef>

#include "refinement/state/atom_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// <j_l> of the normalised density zeta^(n+3)/(n+2)! r^n exp(-zeta r), and
// its derivative by zeta.
template <class T>
void slater_order(int n, int l, T zeta, T q, T& r, T& dr) {
  const T c = std::pow(zeta, static_cast<T>(n + 3)) / static_cast<T>(factorial_real(n + 2));
  r = c * slater_bessel<T>(n, l, zeta, q);
  dr = static_cast<T>(n + 3) * r / zeta - c * slater_bessel<T>(n + 1, l, zeta, q);
}

}  // namespace

template <class T>
void multipole_form_factor(int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1, Slot_Array<T> d2) {
  const T four_pi = static_cast<T>(12.566371);
  const T a0 = static_cast<T>(0.52917725);
  f_re = f_im = T(0);
  for (int k = 19; k <= 50; ++k) {
    if (d1 && k <= d1->size()) (*d1)(k) = T(0);
    if (d2 && k <= d2->size()) (*d2)(k) = T(0);
  }
  const T q = four_pi * std::sqrt(s2);
  std::array<int, 6> pw{};
  const int rec = atom_state.spc[static_cast<std::size_t>(a - 1)];
  if (rec >= 1 && rec <= limits::n_ff_objects) pw = atom_state.ff_object[static_cast<std::size_t>(rec - 1)].ns;

  // Orders 4, 3, 2, 1: first population slot, exponent slot, power, the
  // sign of i^l and whether the term is real.
  struct Order {
    int l, first, zed, power;
    T sign;
    bool real;
  };
  const std::array<Order, 4> orders = {Order{4, 41, 50, pw[5], T(1), true}, Order{3, 33, 40, pw[4], T(-1), false},
                                       Order{2, 27, 32, pw[3], T(-1), true}, Order{1, 23, 26, pw[2], T(1), false}};
  for (const Order& o : orders) {
    const T zeta = atom_value<T>(a, o.zed) / a0;
    // A negative exponent switches the term off; a zero one has no
    // normalisable function either.
    if (!(zeta > T(0))) continue;
    T r = T(0), dr = T(0);
    slater_order<T>(o.power, o.l, zeta, q, r, dr);
    T s = T(0);
    Slot_Array<T>& d = o.real ? d1 : d2;
    for (int m = -o.l; m <= o.l; ++m) {
      const T y = density_harmonic<T>(o.l, m < 0 ? -m : m, m < 0 ? -1 : 1, u);
      const int slot = o.first + m + o.l;
      s += atom_value<T>(a, slot) * y;
      if (d) (*d)(slot) += o.sign * y * r;
    }
    if (o.real) f_re += o.sign * r * s;
    else
      f_im += o.sign * r * s;
    if (d) (*d)(o.zed) += o.sign * s * dr / a0;
  }
  // The two monopoles: B(00+) (power ns2, exponent slot 22) and A(00+)
  // (power ns1, exponent slot 20).
  const T d00 = density_harmonic<T>(0, 0, 1, u);
  const std::array<std::array<int, 3>, 2> mono = {{{21, 22, pw[1]}, {19, 20, pw[0]}}};
  for (const auto& m : mono) {
    const T zeta = atom_value<T>(a, m[1]) / a0;
    if (!(zeta > T(0))) continue;
    T r = T(0), dr = T(0);
    slater_order<T>(m[2], 0, zeta, q, r, dr);
    const T pop = atom_value<T>(a, m[0]);
    f_re += pop * d00 * r;
    if (d1) {
      (*d1)(m[0]) += d00 * r;
      (*d1)(m[1]) += pop * d00 * dr / a0;
    }
  }
  f_re *= four_pi;
  f_im *= four_pi;
  for (int k = 19; k <= 50; ++k) {
    if (d1 && k <= d1->size()) (*d1)(k) *= four_pi;
    if (d2 && k <= d2->size()) (*d2)(k) *= four_pi;
  }
}

template void multipole_form_factor<float>(int, float, const rt::Vec3<float>&, float&, float&, Slot_Array<float>,
                                           Slot_Array<float>);
template void multipole_form_factor<double>(int, double, const rt::Vec3<double>&, double&, double&, Slot_Array<double>,
                                            Slot_Array<double>);

}  // namespace sf
}  // namespace tessaro
