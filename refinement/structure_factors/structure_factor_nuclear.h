// The nuclear structure-factor kernel (phase type 0 and the nuclear half of
// the nuclear-and-magnetic phases), and the kernel of phases described by
// symmetry modes, which is the nuclear kernel on mode-displaced positions.
//
// structure_factor_nuclear follows kernel_contract.h. It returns c_sq x the
// Friedel average 1/2 (|F(H)|^2 + |F(-H)|^2) (|F(H)|^2 alone for an
// integrated-intensity list with Irf = +-4 and |ipow| < 2), stores c_amp x F
// in asfa/bsfa (unless the list supplies a partial structure factor there,
// Irf 3 or -4, which is then added to F) and, when the pattern asks for it
// (Fou != 0 or NLI = -1), the phase of F in fhasen, in [0, 2 pi). Its
// derivatives are exact (chain rule through the real and imaginary parts of
// F(H) and F(-H)), for x, y, z, Biso and Occ of every atom and, for atoms
// with N_t >= 2, the betas and the object form-factor slots 19-64; each is
// multiplied by the sign of its parameter's multiplier.
#pragma once

#include <array>
#include <cstdint>

#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace sf {

// How a kernel built on the nuclear one replaces the atom positions: the
// position of atom a at positions[a - 1], and the derivative of the result
// with respect to component c of that position handed to
// add_position_derivative(a, c, G) instead of the coordinate slots.
template <class T>
struct Position_Override {
  const rt::Vec3<T>* positions = nullptr;
  void (*add_position_derivative)(int a, int c, T g) = nullptr;
};

// f (the real part, with f') and f'' of species sp of pattern p at s2 for
// the phase: 1 and 0 for a species below 1; the tabulated curve at 2000
// sin theta / lambda plus f' for the first |Nsc| species of a pattern with
// Nsc < 0 that have a table; else the four Gaussians, c and f', turned into
// the Mott-Bethe value (Z - f) 0.023934 / s2 for electrons (|Jtyp| = 4).
template <class T>
void species_scattering_factor(int p, int phase, int sp, T s2, T& f, T& fpp);

// Phase of A + iB in [0, 2 pi): 0 (A >= 0) or pi (A < 0) when
// A^2 + B^2 < 1e-5.
template <class T>
T structure_factor_phase(T a, T b);

// The nuclear kernel with an optional position override (nullptr: the
// atoms' slots 1-3). Instantiated for float and double.
template <class T>
void nuclear_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                              T s2, T& result, const Position_Override<T>* positions);

// Symmetry-mode kernel, instantiated for float and double.
template <class T>
void modes_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h, T s2,
                            T& result);

// The cell multipliers L1, L2, L3 of the enlarged cell of a modulated
// phase: per axis the lcm of the denominators of its propagation vectors
// (the first half of the list when it holds the -k partners), leaving out
// a vector that carries moments and no displacement wave. A component is integral within 1e-5 (denominator 1) or taken
// as the first n/d, n = 1..500 outer and d = 2..1000 inner, within 0.001 of
// its magnitude; a component with no such fraction counts as 1.
std::array<int, 3> modulated_cell_multipliers(int phase);

// True when the satellites of propagation vector kv (0: the main
// reflections) lie on the reciprocal lattice of the enlarged cell, where
// alone the displaced atoms scatter: each component's denominator divides
// the cell multiplier of its axis. A magnetic vector outside the enlarged
// cell scatters no nuclear intensity.
bool modulated_nuclear_part(int phase, int kv);

// Modulated kernel, instantiated for float and double.
template <class T>
void modulated_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                                T s2, T& result);

}  // namespace sf

// The kernels of the program (single precision).
void structure_factor_nuclear(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                              float s2, float& result);
void structure_factor_modes(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                            float s2, float& result);
void structure_factor_modulated(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                const rt::Vec3<float>& h, float s2, float& result);

// ---------------------------------------------------------------------------
// Symmetry modes: the positions of the atoms of a phase, expanded once per
// cycle from the reference positions (slots 1-3) and the amplitudes (phase
// parameter slot 97 + n of pattern 1) over the polarisation vectors of the
// phase.
// ---------------------------------------------------------------------------

// Per phase: 0 = the mode positions must be rebuilt before use (cleared by
// the cycle driver at the start of every cycle), 1 = built for this cycle.
inline Per_Phase<std::int32_t> mode_positions_ready{};

// The mode-derived position of atom a (the current cycle's), in the
// program's precision.
rt::Vec3<float> mode_position(int a);
// d r_c / d A_n of atom a (0 when amplitude n does not move the atom along
// c or is not refined).
float mode_position_derivative(int a, int n, int c);

}  // namespace tessaro
