// G(r) over a box of lattice translations from the atoms of the asymmetric
// unit, and the recalculation of G(r) on the pair table of an earlier
// calculation. The caller clears YCALC of the run's pattern before each
// call (allocate_pdf_pattern zeroes it): every routine adds its peaks to
// what it finds there.
#pragma once

#include "programs/gofar/pdf_state.h"

namespace gofar {

// Pairs every ordered pair (i, j) of asym_atoms, i = j included, under the
// translations of the box -h .. h (stored in NA, NB, NC of pair_list), each
// with the site multiplicity of atom i as its weight, and normalises by
// natm, the sum of the multiplicities. A translation is pruned along an
// axis when its fractional component exceeds (rmax + 1) times that axis's
// reciprocal length, the largest component a vector of that length can
// have in any cell. A second call releases PAIR_IJ and RECALC of the first.
void PDF_CALC_PRIME(const Cell_Type& cell, PDF_Pairs& pair_list);

// G(r) again from the current positions, on PAIR_IJ, RECALC and the
// translation lists of an earlier calculation: every pair i <= j of the
// atoms whose kind is flagged in RECALC, weighted 1 (i = j) or 2, under
// every translation of NA x NB x NC; normalised by the atom count. Each
// kind's arrays of pair_list are replaced by the new rows (of the new
// length). With a record of PDF_CALC_PRIME the atoms are asym_atoms, with
// one of PDF_CALC the super-cell atoms. A pair whose kind is 0 stops the
// program with "Error: problem with indexing (pair_index = 0)".
void PDF_RECALC(const Cell_Type& cell, const Atom_Site_List_Type& cell_atoms, PDF_Pairs& pair_list);
void PDF_RECALC(const Cell_Type& cell, const Cell_Atom_List& cell_atoms, PDF_Pairs& pair_list);

// PDF_RECALC with an argument for derivatives, which are not calculated:
// deriv is released and left so.
void PDF_CALC_WITH_DERIVATIVES(const Cell_Type& cell, const Atom_Site_List_Type& cell_atoms, PDF_Pairs& pair_list,
                               rt::Array1<float>& deriv);

}  // namespace gofar
