// The smoothing filters: the five-point quadratic Savitzky-Golay
// smoothing and the low-pass smoothing in Fourier space, with the two
// transforms it rests on (the library's complex transform and the
// transform of a real sequence packed into half as many complex values). Pure
// computations in single precision on 1-based views of any spacing; the
// twiddle factors are carried in double precision.
#pragma once

#include "platform/runtime/array.h"

namespace klvr_profile_fit {

// y(i) for i = 3 .. n-2 replaced by (-3, 12, 17, 12, -3)/35 of the
// unsmoothed values; the first and last two points, and profiles of fewer
// than five points, stay as they are.
void SavGol5_Smooth(rt::View1<float> y);

// Low-pass filter of y(1 .. n) with a window of pts points: zero padding to
// m (the smallest power of two not below 2n + 2 pts, at least 2), the real
// transform of its first N = m/2 values, the gains max(0, 1 - (pts j/m)^2)
// (and max(0, 1 - pts^2/4) at N/2), back, the end points copied from their
// neighbours. Profiles of fewer than three points are returned unchanged.
void Fourier_Smooth(rt::View1<float> y, int n, float pts);
// The sizes Fourier_Smooth works on: m and N = m/2.
int fourier_padded_size(int n, float pts);

// Transform of N real values (N a power of two, at least 2), in place.
// isign +1: data(1) the term of index 0, data(2) the term of index N/2,
// data(2k+1), data(2k+2) real and imaginary parts of the term k (1 .. N/2-1),
// term k = sum over j of x(j) exp(+2 pi i j k / N). isign -1 on that layout
// gives N/2 times the values transformed.
void Real_FFT(rt::View1<float> data, int n, int isign);
// Transform of nn complex values (nn a power of two, 2 .. 2^20) stored as
// (re, im) pairs in data(1 .. 2 nn), in place, unscaled: sums with
// exp(isign 2 pi i j k / nn), through the library's one-dimensional
// transform. Other lengths leave data as it is.
void Complex_FFT(rt::View1<float> data, int nn, int isign);

}  // namespace klvr_profile_fit
