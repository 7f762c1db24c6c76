// Polarised neutrons and the form factors of atoms with their own model of
// the magnetisation density: the flipping-ratio kernel, the extinction of
// the two spin states, the MPOL <jl> expansion, the spin-density models
// (single-shell p, d and f orbitals, the sp-hybrid orbital, the multipole
// expansion) and the radial integrals they are built on.
//
// Every routine is a template on its real type T (float in the program,
// double in the tests), reading the same float state blocks. The float
// instances call the library's single-precision harmonics and Slater
// integral; the double instances use the double forms below, so that their
// derivatives can be checked against central differences.
//
// Derivative arrays are indexed by the atom's parameter slot (1 .. 64); an
// absent array (std::nullopt) means no derivatives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace sf {

template <class T>
using Slot_Array = std::optional<rt::View1<T>>;

// ---------------------------------------------------------------------------
// Mathematical support in the kernel's real type
// ---------------------------------------------------------------------------

// n! as a double (0 for n < 0 is never asked for; n <= 170).
double factorial_real(int n);

// Integral over r from 0 to infinity of r^(n+2) exp(-alpha r) j_l(k r);
// 0 when n < -1, l < 0 or l > n + 1. The float instance is the library's.
template <class T>
T slater_bessel(int n, int l, T alpha, T k);

// Real spherical harmonic y(l, m, +) (p > 0) or y(l, m, -) (p <= 0) in the
// direction of u, with the Condon-Shortley sign; 0 for |u|^2 <= 1e-5 or m
// outside 0 .. l. The float instance is the library's.
template <class T>
T real_harmonic(int l, int m, int p, const rt::Vec3<T>& u);

// The same times its density-normalisation factor (0 unless
// 0 <= m <= l <= 10).
template <class T>
T density_harmonic(int l, int m, int p, const rt::Vec3<T>& u);

// Real Gaunt coefficient of two components of a shell of momentum l
// (1 .. 3) and one even multipole L (2 .. 2l): component k of the shell is
// (l, l, +), (l, l, -), (l, l-1, +), ..., (l, 1, -), (l, 0, +) for k = 0 ..
// 2l; component c of the multipole is (L, 0, +) for c = 0, then (L, M, +),
// (L, M, -) for M = 1 .. L. Integrated once, at first use.
double shell_gaunt(int l, int big_l, int c, int i, int j);

// The phase in degrees of slot `slot` of atom a reduced to its remainder
// modulo 360 (the sign of the value kept: 370 -> 10, -370 -> -10), stored
// back into the slot and returned.
template <class T>
T reduce_phase_slot(int a, int slot);

// Stops the run with " No magnetic form-factor species for atom <label> in
// pattern <p>" unless species is one of the pattern's (1 .. 16): the
// tabulated radial integrals of a special atom need one.
void require_magnetic_species(int a, int p, int species);

// ---------------------------------------------------------------------------
// Radial integrals
// ---------------------------------------------------------------------------

// <j0>, <j2>, ..., <j_lmax> of the normalised density of r^n exp(-z r) into
// jl(1 .. lmax/2 + 1), their derivatives by z into djl; both cleared first.
template <class T>
void slater_radial_integrals(int n, int lmax, T z, T q, rt::View1<T> jl, rt::View1<T> djl);

// The same for the hydrogen-like function R_nl of charge z (derivatives by
// z). Stops through the stop box for n <= l or a charge <= 0.
template <class T>
void hydrogen_radial_integrals(int n, int l, int lmax, T z, T q, rt::View1<T> jl, rt::View1<T> djl);

// <j0>, <j2>, <j4>, <j6> of magnetic species `species` of pattern p at s2
// from its coefficient sets into jl (zeros beyond the fourth element); djl
// all zero. A species outside 1 .. 16 gives zeros.
template <class T>
void tabulated_radial_integrals(int p, int species, T s2, rt::View1<T> jl, rt::View1<T> djl);

// ---------------------------------------------------------------------------
// Form factors of the density models (before the factor 0.2696)
// ---------------------------------------------------------------------------

// Single-shell orbitals: "DIPO" (l = 1), "QUAD" (l = 2), "HXAP" (l = 3).
// f_im is always 0; der_re receives the derivatives of f_re by slot, der_im
// nothing. The phases of the atom are reduced modulo 360 in its slots.
template <class T>
void shell_orbital_form_factor(int l, int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im,
                               Slot_Array<T> der_re = std::nullopt, Slot_Array<T> der_im = std::nullopt);
template <class T>
void p_orbital_form_factor(int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im,
                           Slot_Array<T> der_re = std::nullopt, Slot_Array<T> der_im = std::nullopt) {
  shell_orbital_form_factor<T>(1, p, a, s2, u, f_re, f_im, der_re, der_im);
}
template <class T>
void d_orbital_form_factor(int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im,
                           Slot_Array<T> der_re = std::nullopt, Slot_Array<T> der_im = std::nullopt) {
  shell_orbital_form_factor<T>(2, p, a, s2, u, f_re, f_im, der_re, der_im);
}
template <class T>
void f_orbital_form_factor(int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im,
                           Slot_Array<T> der_re = std::nullopt, Slot_Array<T> der_im = std::nullopt) {
  shell_orbital_form_factor<T>(3, p, a, s2, u, f_re, f_im, der_re, der_im);
}

// "DISP": one sp-hybrid orbital.
template <class T>
void sp_hybrid_form_factor(int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1 = std::nullopt,
                           Slot_Array<T> d2 = std::nullopt);

// "MULT": multipoles up to order 4, each order with its Slater function.
template <class T>
void multipole_form_factor(int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1 = std::nullopt,
                           Slot_Array<T> d2 = std::nullopt);

// ---------------------------------------------------------------------------
// Magnetic form factors of the special atom types (with the factor 0.2696)
// ---------------------------------------------------------------------------

// "MPOL": 0.2696 (p19 <j0> + p20 <j2> + p21 <j4> + p22 <j6>) of magnetic
// species `species` (positive) of pattern p.
template <class T>
void magnetic_form_factor_expansion(int p, int species, int a, T s2, T& f_re, T& f_im, Slot_Array<T> d1 = std::nullopt,
                                    Slot_Array<T> d2 = std::nullopt);

// The density model chosen by the atom's keyword, direction u in the
// atom's local frame. The arrays are cleared; f_re and f_im are not.
template <class T>
void multipolar_form_factor(int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> d1 = std::nullopt,
                            Slot_Array<T> d2 = std::nullopt);

// ---------------------------------------------------------------------------
// Polarised neutrons
// ---------------------------------------------------------------------------

// Extinction factors of the + (y1), - (y2) and spin-flip (y3) intensities,
// their derivatives by Ext1 .. Ext6 (g1, g2, g3), by the magnetic
// structure factor (gf: dy1/dFM_r, dy1/dFM_i, dy2/..., dy3/...) and, when
// gn is given, by the nuclear one in the same order.
template <class T>
void polarised_extinction(int p, int i, int phase, const rt::Vec3<T>& h, T s2, T fn_r, T fn_i, T fm_r, T fm_i, T& y1,
                          T& y2, T& y3, std::array<T, 6>& g1, std::array<T, 6>& g2, std::array<T, 6>& g3,
                          std::array<T, 6>& gf, std::array<T, 6>* gn = nullptr);

// The flipping ratio R = I+/I- of reflection i (the kernel contract's
// arguments; result R). Leaves GGI, CCI, ASFA, BSFA, the magnetic part in
// BK and, when Fou != 0, FHASEN. The beam polarisations are those of
// tail_state; the nuclear structure factors come from REFS columns 5 and 6
// when reflection_phases.nuclear_given says the file gave them. R = 1
// without derivatives when I- is 0. R is differentiated by every refined
// scale, extinction and form-factor term, and by every refined position,
// Biso, occupancy and beta through the nuclear and magnetic structure
// factors of the reflection.
template <class T>
void flipping_ratio(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h, T s2,
                    T& result);

}  // namespace sf

// The documented single-precision routines.
void structure_factor_multipolar(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                 const rt::Vec3<float>& h, float s2, float& result);
void slater_radial_integrals(int n, int lmax, float z, float q, rt::View1<float> jl, rt::View1<float> djl);
void hydrogen_radial_integrals(int n, int l, int lmax, float z, float q, rt::View1<float> jl, rt::View1<float> djl);
void tabulated_radial_integrals(int p, int species, float s2, rt::View1<float> jl, rt::View1<float> djl);
void multipolar_form_factor(int p, int a, float s2, const rt::Vec3<float>& u, float& f_re, float& f_im,
                            sf::Slot_Array<float> d1 = std::nullopt, sf::Slot_Array<float> d2 = std::nullopt);
void magnetic_form_factor_expansion(int p, int species, int a, float s2, float& f_re, float& f_im,
                                    sf::Slot_Array<float> d1 = std::nullopt, sf::Slot_Array<float> d2 = std::nullopt);

}  // namespace tessaro
