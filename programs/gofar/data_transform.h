// The Fourier transform of data measured on a grid of Q into G(r) on the
// grid of the run's pattern:
//   G(r) = (2/pi) dQ sum_i Q_i F(Q_i) sin(Q_i r) L(Q_i, r),
// a rectangle rule over every row of S (column 1 Q, uniform and ascending,
// column 2 F, used as given), dQ taken from the first two rows. L is 1, or
// with MODIF the modification 3 (sin x - x cos x) / x^3 at x = Q Delta(r),
// Delta(r) = (1 - a exp(-4 ln 2 (r - r0)^2 / w)) 2 pi / Q_last, which is 1
// in the limit x = 0. The result goes to Y of the pattern; with use_qmax
// and qmax below 0.1, qmax becomes the last Q. Data with fewer than two
// rows or columns (or a last Q of 0 with MODIF) give a message and leave Y.
#pragma once

#include "programs/gofar/pdf_state.h"

namespace gofar {

void FT_DATA(const rt::Array2<float>& S);
// The same values, the products formed row by column.
void FT_DATA_MATRIX(const rt::Array2<float>& S_1);

// W(i, j) = U(i) V(j).
rt::Array2<float> OUTER_PRODUCT(rt::View1<const float> U, rt::View1<const float> V);

// The modification 3 (sin x - x cos x) / x^3, 1 at x = 0.
float modification_value(float x);

}  // namespace gofar
