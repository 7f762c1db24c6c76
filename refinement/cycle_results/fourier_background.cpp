// Background by Fourier filtering: the residual that the calculated profile
// and the current background leave is low-pass filtered in the Fourier
// domain of the zero-padded data and its smooth part added to the
// background; and the smoother itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/math/math_general.h"
#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace {

// Radix-2 complex transform in place of the nn complex values held as
// consecutive (real, imaginary) pairs in d(1 .. 2 nn); nn a power of two.
// Bit-reversal reordering, then the butterflies with the twiddle factors by
// the trigonometric recurrence in double precision.
void complex_transform(rt::View1<float> d, int nn, int sign) {
  const int n = 2 * nn;
  int j = 1;
  for (int i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(d(j), d(i));
      std::swap(d(j + 1), d(i + 1));
    }
    int m = nn;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  int mmax = 2;
  while (n > mmax) {
    const int istep = 2 * mmax;
    const double theta = sign * (6.28318530717959 / mmax);
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (int m = 1; m < mmax; m += 2) {
      const float fr = static_cast<float>(wr), fi = static_cast<float>(wi);
      for (int i = m; i <= n; i += istep) {
        const int k = i + mmax;
        const float tr = fr * d(k) - fi * d(k + 1);
        const float ti = fr * d(k + 1) + fi * d(k);
        d(k) = d(i) - tr;
        d(k + 1) = d(i + 1) - ti;
        d(i) += tr;
        d(i + 1) += ti;
      }
      wtemp = wr;
      wr = wtemp * wpr - wi * wpi + wr;
      wi = wi * wpr + wtemp * wpi + wi;
    }
    mmax = istep;
  }
}

// Transform of the n real values d(1 .. n) (n a power of two, at least 2):
// forward (sign 1) packs the zero-frequency term in d(1), the term at the
// highest frequency in d(2) and the pairs of frequencies 1 .. n/2 - 1
// after them; the inverse (sign -1) returns n/2 times the data.
void real_transform(rt::View1<float> d, int n, int sign) {
  double theta = 3.141592653589793 / static_cast<double>(n / 2);
  const float c1 = 0.5f;
  float c2 = 0.0f;
  if (sign == 1) {
    c2 = -0.5f;
    complex_transform(d, n / 2, 1);
  } else {
    c2 = 0.5f;
    theta = -theta;
  }
  double wtemp = std::sin(0.5 * theta);
  const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  for (int i = 2; i <= n / 4; ++i) {
    const int i1 = 2 * i - 1, i2 = i1 + 1, i3 = n + 3 - i2, i4 = i3 + 1;
    const float fr = static_cast<float>(wr), fi = static_cast<float>(wi);
    const float h1r = c1 * (d(i1) + d(i3)), h1i = c1 * (d(i2) - d(i4));
    const float h2r = -c2 * (d(i2) + d(i4)), h2i = c2 * (d(i1) - d(i3));
    d(i1) = h1r + fr * h2r - fi * h2i;
    d(i2) = h1i + fr * h2i + fi * h2r;
    d(i3) = h1r - fr * h2r + fi * h2i;
    d(i4) = -h1i + fr * h2i + fi * h2r;
    wtemp = wr;
    wr = wtemp * wpr - wi * wpi + wr;
    wi = wi * wpr + wtemp * wpi + wi;
  }
  const float h1r = d(1);
  if (sign == 1) {
    d(1) = h1r + d(2);
    d(2) = h1r - d(2);
  } else {
    d(1) = c1 * (h1r + d(2));
    d(2) = c1 * (h1r - d(2));
    complex_transform(d, n / 2, -1);
  }
}

// Truncation toward zero of a point index computed in single precision,
// kept inside the integer range.
int index_of(float x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(x, -2.0e9f, 2.0e9f));
}

}  // namespace

void fourier_smooth(rt::View1<float> y, int n, float pts, int capacity) {
  capacity = std::min(capacity, y.size());
  // A negative width must not shorten the transform below the data.
  const float t = std::max(std::trunc(static_cast<float>(n) + 2.0f * pts), static_cast<float>(n));
  int m = 2;
  while (static_cast<float>(m) < t && m <= capacity) m *= 2;
  if (m > capacity) {
    stop_warning_box("=> Too many points for Fourier filtering!", 1);
    return;
  }
  for (int i = std::max(n, 0) + 1; i <= m; ++i) y(i) = 0.0f;
  real_transform(y, m, 1);
  const int h = m / 2;
  const float fh = static_cast<float>(h);
  const float c = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  y(1) = y(1) / fh;
  float f = 1.0f;
  for (int k = 1; k <= h - 1; ++k) {
    if (std::fabs(f) <= 1.0e-8f) {
      y(2 * k + 1) = 0.0f;
      y(2 * k + 2) = 0.0f;
    } else {
      const float fk = static_cast<float>(k);
      f = std::max(0.0f, (1.0f - fk * fk * c) / fh);
      y(2 * k + 1) *= f;
      y(2 * k + 2) *= f;
    }
  }
  y(2) = y(2) * std::max(0.0f, (1.0f - 0.25f * pts * pts) / fh);
  real_transform(y, m, -1);
}

void fourier_filter_background(int k, int work_length) {
  const int npts = std::min(pattern_input.npts(k), y.rows());
  if (npts <= 0) return;
  // The work array holds the residuals and as many zeros after them even
  // when the length given is shorter (the smoother then stops the run).
  std::vector<float> work(static_cast<std::size_t>(std::max(work_length, 2 * npts)), 0.0f);
  const rt::View1<float> w(work.data(), static_cast<int>(work.size()));
  for (int i = 1; i <= npts; ++i) w(i) = y(i, k) - yc(i, k) - bk(i, k);

  // Excluded regions leave no residual.
  const int regions = std::clamp(pattern_control.nex(k), 0, limits::iexcl);
  const float thmin = pattern_control.thmin(k), step = pattern_control.step(k);
  const bool constant_step = pattern_input.const_step(k) == 1;
  for (int j = 1; j <= regions; ++j) {
    const float lo = control_file_head.exc_low(j, k), hi = control_file_head.exc_high(j, k);
    if (!(thmin < hi)) continue;
    int i1 = 0, i2 = 0;
    if (constant_step) {
      i1 = index_of((lo - thmin) / step + 1.5f);
      i2 = index_of((hi - thmin) / step + 1.5f);
    } else {
      const rt::View1<const float> x(&txv(1, k), npts);
      i1 = klvr_math_general::locate_r(x, npts, lo);
      i2 = klvr_math_general::locate_r(x, npts, hi);
    }
    i1 = std::max(i1, 1);
    i2 = std::min(i2, npts);
    for (int i = i1; i <= i2; ++i) w(i) = 0.0f;
    if (i2 == npts) break;
  }

  const float window = pattern_blocks.fourier_window(k);
  fourier_smooth(w, 2 * npts, window, work_length);
  // The smoother has unit gain: its output is the smooth part itself.
  for (int i = 1; i <= npts; ++i) bk(i, k) += w(i);
}

}  // namespace tessaro
