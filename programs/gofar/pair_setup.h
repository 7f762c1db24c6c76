// Pair kinds of the asymmetric unit, scattering powers and the lattice
// translations that can bring two atoms of the cell within range.
#pragma once

#include <string_view>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// The occupancy of the atom's site (1 for a full site): the occupancy as
// the atom lists keep it, the site's share of the cell's general positions,
// over that share.
float site_occupancy(const klvr_atom_lists::Atom_Site_Type& a);

// Kinds numbered row by row over the upper triangle of the asymmetric atoms,
// their labels, scattering powers, amplitudes and displacement tensors.
void PDF_INI(const Cell_Type& cell);

// Atomic number (radiation 0, X-rays; 0 for an unknown symbol) or coherent
// scattering length (radiation 1, neutrons).
float GET_B(int32_t radiation, std::string_view symbol);

// F = G N S N G of a displacement tensor S (11 22 33 12 13 23), G the direct
// metric tensor and N = diag(a*, b*, c*): d_f' F d_f / |d|^2 is the mean
// square displacement along d for a fractional difference d_f.
Tensor6 tensor_along_pairs(const Cell_Type& cell, const Tensor6& s);

// The lattice translations (3 x n, the zero translation first, then by
// increasing length) that can bring two positions of the cell, each
// coordinate in [-0.5, 0.5), to a distance between rmin and rmax.
void get_translations(const Cell_Type& cell, float rmin, float rmax, int32_t& n, rt::Array2<float>& indices);

}  // namespace gofar
