// Constant tables of klvr_harmonics (generated into
// library/math/generated/harmonics_tables.cpp by
// tools/math/gen_harmonics_tables.py).
#pragma once

namespace klvr_harmonics {

// density_norm_table[l][m][part - 1], l and m from 0 to 10: the
// density-normalisation factors of the cosine (part 1) and sine (part 2)
// real harmonics.
extern const double density_norm_table[11][11][2];

namespace detail {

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

extern const CubicTerm cubic_terms[];
extern const CubicHarmonic cubic_harmonics[];
extern const int n_cubic_harmonics;
extern const CubicGroup cubic_groups[];
extern const int n_cubic_groups;

}  // namespace detail

}  // namespace klvr_harmonics
