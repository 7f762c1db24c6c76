// G(r) of the super-cell: the distinct pair distances of every pair kind,
// their widths and multiplicities, and the sum of their Gaussian peaks.
#pragma once

#include <vector>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// The distance table of one pair kind: rows in the order found.
struct Kind_Rows {
  std::vector<float> dist;
  std::vector<float> fwhm;
  std::vector<int32_t> mult;
};

// Fills YCALC of the pattern (which must hold zeros) and pair_list.
void PDF_CALC(const Cell_Type& cell, const Cell_Atom_List& cell_atoms, int32_t n_indices, const rt::Array2<float>& LTR,
              PDF_Pairs& pair_list);

// Adds, for every kind k and row m, mult * AMP(k) times a unit-area
// Gaussian of width fwhm centred on dist into YCALC of the run's pattern.
// A width of 0 adds its whole weight at the nearest grid point.
void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP);

// (0.93943727 / h) exp(-(2.7725887 / h^2) x^2) for every offset x.
std::vector<float> GAUSS_VAL(const std::vector<float>& x, float h);

}  // namespace gofar
