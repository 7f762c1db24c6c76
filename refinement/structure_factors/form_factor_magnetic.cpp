// Magnetic form factors of the special atom types: the MPOL expansion over
// <j0> .. <j6> and the dispatcher of the spin-density models, both scaled
// by the magnetic scattering amplitude per Bohr magneton.
#include <cmath>
#include <cstddef>
#include <string_view>

#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Applied once to the values and once to their derivatives, which must stay on the same scale. The
// models called by multipolar_form_factor return unscaled results, so the factor must not be put
// into them as well.
template <class T>
constexpr T magnetic_amplitude = static_cast<T>(0.2696);

// An absent array is skipped. Slots count from 1, so the loop includes size().
template <class T>
void clear(Slot_Array<T>& d) {
  if (d)
    for (int k = 1; k <= d->size(); ++k) (*d)(k) = T(0);
}

}  // namespace

// Weights the four radial integrals with atom slots 19 to 22. Where the first integral is 1 and
// the others are 0, f_re is 0.2696 times slot 19. The sum is real, so f_im and all of d2 end as
// zero.
template <class T>
void magnetic_form_factor_expansion(int p, int species, int a, T s2, T& f_re, T& f_im, Slot_Array<T> d1,
                                    Slot_Array<T> d2) {
  require_magnetic_species(a, p, species);
  T j[4] = {T(0), T(0), T(0), T(0)};
  tabulated_radial_integrals<T>(p, species, s2, rt::View1<T>(j, 4), rt::View1<T>(j, 0));
  const T c = magnetic_amplitude<T>;
  f_re = c * (atom_value<T>(a, 19) * j[0] + atom_value<T>(a, 20) * j[1] + atom_value<T>(a, 21) * j[2] +
              atom_value<T>(a, 22) * j[3]);
  f_im = T(0);
  clear(d1);
  clear(d2);
  // The value is linear in each slot, so its derivative is just the scaled integral. Slots without
  // a parameter number, or beyond the end of d1, are passed over; clear has already zeroed those
  // in the array.
  if (d1)
    for (int n = 0; n < 4; ++n)
      if (atom_number(a, 19 + n) != 0 && 19 + n <= d1->size()) (*d1)(19 + n) = c * j[n];
}

// Picks the density model by the atom's type text, then masks and scales what it returns.
template <class T>
void multipolar_form_factor(int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1,
                            Slot_Array<T> d2) {
  clear(d1);
  // When the caller gives only one array, the model gets none and that array comes back all zeros.
  clear(d2);
  // A model takes both arrays or neither.
  Slot_Array<T> m1 = d1 && d2 ? d1 : std::nullopt;
  Slot_Array<T> m2 = d1 && d2 ? d2 : std::nullopt;
  const std::string_view key = atom_texts.typ[static_cast<std::size_t>(a - 1)].view();
  bool called = true;
  if (key == "DIPO") p_orbital_form_factor<T>(p, a, s2, u, f_re, f_im, m1, m2);
  else if (key == "QUAD")
    d_orbital_form_factor<T>(p, a, s2, u, f_re, f_im, m1, m2);
  else if (key == "HXAP")
    f_orbital_form_factor<T>(p, a, s2, u, f_re, f_im, m1, m2);
  else if (key == "DISP")
    sp_hybrid_form_factor<T>(a, s2, u, f_re, f_im, m1, m2);
  else if (key == "MULT")
    multipole_form_factor<T>(a, s2, u, f_re, f_im, m1, m2);
  else
    called = false;
  // The models can fill slots whatever their parameter numbers, so this has to follow the call:
  // with atom_number(a, 23) zero, slot 23 is reset in both arrays.
  if (called)
    for (int k = 19; k <= 32; ++k) {
      if (atom_number(a, k) != 0) continue;
      if (d1 && k <= d1->size()) (*d1)(k) = T(0);
      if (d2 && k <= d2->size()) (*d2)(k) = T(0);
    }
  const T c = magnetic_amplitude<T>;
  f_re *= c;
  f_im *= c;
  if (d1)
    for (int k = 1; k <= d1->size(); ++k) (*d1)(k) *= c;
  if (d2)
    for (int k = 1; k <= d2->size(); ++k) (*d2)(k) *= c;
}

// The template bodies live in this source file, so another precision needs its own instantiation
// here to link from elsewhere.
template void magnetic_form_factor_expansion<float>(int, int, int, float, float&, float&, Slot_Array<float>,
                                                    Slot_Array<float>);
template void magnetic_form_factor_expansion<double>(int, int, int, double, double&, double&, Slot_Array<double>,
                                                     Slot_Array<double>);
template void multipolar_form_factor<float>(int, int, float, const rt::Vec3<float>&, float&, float&, Slot_Array<float>,
                                            Slot_Array<float>);
template void multipolar_form_factor<double>(int, int, double, const rt::Vec3<double>&, double&, double&,
                                             Slot_Array<double>, Slot_Array<double>);

}  // namespace sf

// Single-precision entry outside sf, with the same slots and scaling as the template.
void multipolar_form_factor(int p, int a, float s2, const rt::Vec3<float>& u, float& f_re, float& f_im,
                            sf::Slot_Array<float> d1, sf::Slot_Array<float> d2) {
  sf::multipolar_form_factor<float>(p, a, s2, u, f_re, f_im, d1, d2);
}

void magnetic_form_factor_expansion(int p, int species, int a, float s2, float& f_re, float& f_im,
                                    sf::Slot_Array<float> d1, sf::Slot_Array<float> d2) {
  sf::magnetic_form_factor_expansion<float>(p, species, a, s2, f_re, f_im, d1, d2);
}

}  // namespace tessaro
