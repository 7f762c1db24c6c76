// Entry types of the constant tables of klvr_harmonics. The tables
// themselves (the density-normalisation factors, the cubic harmonics and the
// cubic point groups) are generated into library/math/generated/harmonics_rows.h
// by tools/math/gen_harmonics_tables.py, in namespace klvr_harmonics::generated:
//
//  - density_norm_table[l][m][part - 1], l and m from 0 to 10: the
//    density-normalisation factors of the cosine (part 1) and sine (part 2)
//    real harmonics;
//  - cubic_terms, cubic_harmonics, cubic_groups: the rows below.
#pragma once

namespace klvr_harmonics::detail {

// One term coef * y(l, m, p) of a cubic harmonic; p = +1 cosine, -1 sine.
struct CubicTerm {
  int m;
  int p;
  float coef;
};
// K(l, j): j_sel 0 when j is not read, 1 for j = 1, 2 for any other j;
// terms cubic_terms[first .. first + count - 1].
struct CubicHarmonic {
  int l;
  int j_sel;
  int first;
  int count;
};
// The (l, j) pairs allowed by a cubic point group and its two report lines.
struct CubicGroup {
  const char* name;
  int ncoef;
  int pairs[11][2];
  const char* line1;
  const char* line2;
};

}  // namespace klvr_harmonics::detail
