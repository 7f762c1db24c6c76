/*
 * Smooths a profile in place, either by a five-point weighted mean or by damping its higher
 * Fourier terms. The Fourier path copies the profile into a zero-padded work array, takes the
 * packed real transform, scales the terms and transforms back. The real transform runs a complex
 * one of half the length, before its separation step when going forward and after it when going
 * back.
 */
#include "library/profile_fit/smoothing_filters.h"

#include <algorithm>
#include <complex>
#include <cmath>
#include <numbers>
#include <vector>

#include "library/fft/fourier_transforms.h"

namespace klvr_profile_fit {

namespace fft = klvr_fourier_transforms;

void SavGol5_Smooth(rt::View1<float> y) {
  const int n = y.size();
  if (n < 5) return;
  // The means are collected in a copy, because writing them straight into y would feed smoothed
  // points into the next means. The weights add up to 35, so a constant stretch keeps its value.
  std::vector<float> t(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) t[static_cast<std::size_t>(i - 1)] = y(i);
  for (int i = 3; i <= n - 2; ++i)
    t[static_cast<std::size_t>(i - 1)] =
        (-3.0f * y(i - 2) + 12.0f * y(i - 1) + 17.0f * y(i) + 12.0f * y(i + 1) - 3.0f * y(i + 2)) / 35.0f;
  for (int i = 1; i <= n; ++i) y(i) = t[static_cast<std::size_t>(i - 1)];
}

void Complex_FFT(rt::View1<float> data, int nn, int isign) {
  // The library's transform runs with exponent -2 pi i, unscaled; the
  // exponent +2 pi i is the conjugate of the transform of the conjugates.
  const float sign = isign > 0 ? -1.0f : 1.0f;
  std::vector<fft::cmplx> values(static_cast<std::size_t>(std::max(nn, 0)));
  for (int k = 1; k <= nn; ++k) values[static_cast<std::size_t>(k - 1)] = {data(2 * k - 1), sign * data(2 * k)};
  fft::fft_1d(rt::View1<fft::cmplx>(values.data(), nn));
  for (int k = 1; k <= nn; ++k) {
    data(2 * k - 1) = values[static_cast<std::size_t>(k - 1)].real();
    data(2 * k) = sign * values[static_cast<std::size_t>(k - 1)].imag();
  }
}

void Real_FFT(rt::View1<float> data, int n, int isign) {
  double theta = std::numbers::pi / static_cast<double>(n / 2);
  const float c1 = 0.5f;
  float c2;
  if (isign == 1) {
    c2 = -0.5f;
    Complex_FFT(data, n / 2, 1);
  } else {
    c2 = 0.5f;
    theta = -theta;
  }
  const double s = std::sin(0.5 * theta);
  const double wpr = -2.0 * s * s, wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  // Each pass treats term i - 1 together with its mirror, term n/2 - i + 1. For n = 8 the single
  // pass pairs data(3), data(4) with data(7), data(8); the middle term in data(5), data(6) is
  // already right and is left out.
  for (int i = 2; i <= n / 4; ++i) {
    const int i1 = 2 * i - 1, i2 = i1 + 1, i3 = n + 3 - i2, i4 = i3 + 1;
    const float fr = static_cast<float>(wr), fi = static_cast<float>(wi);
    const float h1r = c1 * (data(i1) + data(i3));
    const float h1i = c1 * (data(i2) - data(i4));
    const float h2r = -c2 * (data(i2) + data(i4));
    const float h2i = c2 * (data(i1) - data(i3));
    data(i1) = h1r + fr * h2r - fi * h2i;
    data(i2) = h1i + fr * h2i + fi * h2r;
    data(i3) = h1r - fr * h2r + fi * h2i;
    data(i4) = -h1i + fr * h2i + fi * h2r;
    // The update of wi needs wr as it was before this step.
    const double old = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + old * wpi + wi;
  }
  const float h1r = data(1);
  if (isign == 1) {
    data(1) = h1r + data(2);
    data(2) = h1r - data(2);
  } else {
    data(1) = c1 * (h1r + data(2));
    data(2) = c1 * (h1r - data(2));
    Complex_FFT(data, n / 2, -1);
  }
}

int fourier_padded_size(int n, float pts) {
  // For n = 90 and pts = 32 this is 244, which gives m = 256.
  const int nmin = static_cast<int>(2.0f * static_cast<float>(n) + 2.0f * pts);
  int m = 2;
  while (m < nmin) m *= 2;
  return m;
}

void Fourier_Smooth(rt::View1<float> y, int n, float pts) {
  // The end-point rule needs a neighbour on each side.
  if (n < 3) return;
  const int m = fourier_padded_size(n, pts);
  std::vector<float> store(static_cast<std::size_t>(m), 0.0f);
  const rt::View1<float> w(store.data(), m);
  for (int i = 1; i <= n; ++i) w(i) = y(i);
  const int big_n = m / 2;
  Real_FFT(w, big_n, 1);
  const float q = pts / static_cast<float>(m);
  const float c = q * q;
  const float fn = static_cast<float>(big_n);
  // Term 0 is scaled but not damped. The 1/N put on the terms and the factor 2 at the copy back
  // cancel the N/2 of the backward transform.
  w(1) /= fn;
  float fac = 1.0f;
  for (int j = 1; j <= big_n - 1; ++j) {
    if (std::fabs(fac) > 1.0e-8f) {
      // The square is formed in 64 bits, since j * j leaves the int range from j = 46341.
      const float j2 = static_cast<float>(static_cast<long long>(j) * j);
      // With m = 256 and pts = 32 the gain is 1 - (j/8)^2: 0.75 at j = 4 and 0 from j = 8, after
      // which the other branch clears the remaining terms.
      fac = std::max(0.0f, (1.0f - c * j2) / fn);
      w(2 * j + 1) *= fac;
      w(2 * j + 2) *= fac;
    } else {
      w(2 * j + 1) = 0.0f;
      w(2 * j + 2) = 0.0f;
    }
  }
  w(2) *= std::max(0.0f, (1.0f - 0.25f * pts * pts) / fn);
  Real_FFT(w, big_n, -1);
  for (int k = 2; k <= n - 1; ++k) y(k) = 2.0f * w(k);
  y(1) = y(2);
  y(n) = y(n - 1);
}

}  // namespace klvr_profile_fit
