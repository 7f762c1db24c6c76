// The curves derived from the pattern on screen, each stored as the
// supplementary curve: the conventional smoothing (repeated six-neighbour
// weighted means), the low-pass Fourier filtering and the first
// derivative of the cubic spline through the points. A pattern of fewer
// than 6 points is refused with a message naming it.
#pragma once

#include "platform/runtime/array.h"

namespace curvane {

// The count asked ("iterations", 0 .. 100); nothing for Cancel or 0, an
// unsmoothed copy for a negative count. click_on_ok on OK.
void calcul_smoothing();
// The window asked ("points in window", 0 .. 1000, the last one shown);
// nothing for Cancel or a window not above 0, nor when the padded length
// is too big for the work array. click_on_ok on OK.
void calcul_fourier_filtering();
// The derivative at the first n - 1 points as "derivative_curve".
void calcul_derivative();

// The FFT low-pass filter of y(1 .. n) with a window of pts points in an
// array of nmax values (see the filtering); false, with a message and y
// unchanged, when the padded length exceeds nmax. The values come back
// halved.
bool smooft(rt::View1<float> y, int n, float pts, int nmax);

}  // namespace curvane
