// Generalised form factors of atoms whose scattering type names a special
// kind: free atoms with their own anomalous terms (ANOM), spherical shells
// (SPHS), spheres of given profile (SPHE), small oriented objects (ELLI,
// CYLI, PARA) and symmetry-adapted harmonics on a sphere (SASH); and the
// straight-line interpolation of the tabulated form factors of a pattern.
//
// Every routine is a template on its real type T (float in the program,
// double in the tests); the state blocks stay float. Derivative arrays are
// indexed by the atom's parameter slot: slot q at [q - 1], 64 entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

#include "platform/runtime/array.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {
namespace sf {

// The form factor of one box with half-edges xl, yl, zl along the object's
// axes, for a scattering vector of modulus q at the polar angles thw, phw
// of the object's frame; with wantd != 0 its derivatives by xl, yl, zl,
// thw and phw (zero otherwise): 8 prod_j sin(q_j L_j) / q_j, each factor
// L_j where q_j vanishes (a scattering vector in a plane of the box). A
// vanishing edge gives 1 with zero derivatives.
template <class T>
void box_form_factor(T& f, T q, T xl, T yl, T zl, T thw, T phw, T& dxl, T& dyl, T& dzl, T& dth, T& dph, int wantd);

// The shape routine of the object kinds ("ELLI", "CYLI", "PARA"; any other
// kind gives fr = 1 and a zero block). p holds slots 19 .. 24, e the
// eccentricity, d1 .. d3 the densities (slots 29 .. 31), thw and phw the
// polar angles of w = M(phi, theta, chi) v, v the scattering vector in the
// crystal's Cartesian frame. b receives, when wantd != 0, the derivatives
// by phi, theta, chi, slots 19 .. 24 and the densities 29 .. 31 (b[0] ..
// b[11]); it is zeroed on entry.
template <class T>
void object_form_factor(std::string_view kind, T phi, T theta, T chi, T q, const std::array<T, 6>& p, T e, T d1, T d2,
                        T d3, T thw, T phw, int wantd, const rt::Vec3<T>& v, T& fr, std::array<T, 12>& b);

// The generalised form factor fr + i fi of atom `atom` (global index) of
// phase `phase` in pattern p for the reflection h (indices after the
// symmetry operation) at s2 = (sin(theta)/lambda)^2. species is the atom's
// species index, negated or not. dr and di (64 entries, may be null) are
// zeroed and receive the derivatives by slot.
template <class T>
void generalized_form_factor(int p, int phase, int species, int atom, T s2, const rt::Vec3<T>& h, T& fr, T& fi, T* dr,
                             T* di);

// The form factor of a SASH atom, with the same arguments.
template <class T>
void symmetry_adapted_harmonics(int p, int phase, int species, int atom, T s2, const rt::Vec3<T>& h, T& fr, T& fi,
                                T* dr, T* di);

// Clears the object cache (every object set up again at its next call).
void reset_object_cache();

// ---------------------------------------------------------------------------
// Magnetisation density maps
// ---------------------------------------------------------------------------

// The two maps of a phase on Na x Nb x Nc points over one cell, faces
// included: point (i, j, k) at ((i-1)/(Na-1), (j-1)/(Nb-1), (k-1)/(Nc-1)),
// stored with i fastest.
struct Density_Map {
  int na = 0, nb = 0, nc = 0;
  std::vector<float> atoms;  // the densities of the atoms
  std::vector<float> cell;   // the cell built from them by the operators
  std::size_t idx(int i, int j, int k) const {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(na) * (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(nb) * (k - 1));
  }
};

// trunc(5 x length) along each axis, kept within 32 .. 61.
std::array<int, 3> density_grid_size(const klvr_crystal_metrics::Cell_Type& cell);
// Adds the densities of the orbital and multipolar atoms offset+1 ..
// offset+nat of the phase to map.atoms (no cut-off radius).
void add_atom_densities(int phase, int offset, int nat, Density_Map& map);
// Adds every image of map.atoms under the operators of the group to
// map.cell (translations in whole grid steps) and copies the near faces to
// the far ones.
void expand_density_by_symmetry(const klvr_crystallographic_symmetry::Spg_Type& group, Density_Map& map);
// The job code, "_dens_" and the phase number.
std::string density_map_name(int phase);
// Builds the map of the phase and writes <name>.bin and <name>.vts.
void magnetization_density_map(int phase, int offset, int nat, std::optional<std::array<int, 3>> dims = std::nullopt);

}  // namespace sf

}  // namespace tessaro
