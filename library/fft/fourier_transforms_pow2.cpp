// The power-of-two transform of one dimension (split radix, decimation in
// frequency, on the real and imaginary parts kept apart) and the two
// numerical convolutions built on it.
#include <cmath>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "library/fft/fourier_transforms_work.h"
#include "platform/runtime/ftext.h"

namespace klvr_fourier_transforms {

namespace {

// The exponent l of n = 2^l, 1 <= l <= 20; 0 for any other length.
int power_of_two(int n) {
  for (int l = 1; l <= 20; ++l)
    if (n == (1 << l)) return l;
  return 0;
}

bool is_inverse(const std::optional<std::string_view>& option) { return option && rt::eq_padded(*option, "INV"); }

// The transform of the parts x, y (positions 1 ... n, element 0 unused) of
// length n = 2^l.
void split_radix(std::vector<float>& xv, std::vector<float>& yv, int n, int l) {
  float* x = xv.data();
  float* y = yv.data();
  // The rotations of a stage are formed once per j, as the stage needs
  // them; the butterflies of one L-shaped block then run over j in storage
  // order. Every butterfly of a stage touches its own four elements, so
  // the order of the butterflies does not change the results.
  std::vector<float> cc1(static_cast<std::size_t>(n / 4) + 1), ss1(cc1.size()), cc3(cc1.size()), ss3(cc1.size());
  int n2 = 2 * n;
  for (int stage = 1; stage < l; ++stage) {
    n2 /= 2;
    const int n4 = n2 / 4;
    const float e = 6.2831855f / static_cast<float>(n2);
    for (int j = 1; j <= n4; ++j) {
      const float a = static_cast<float>(j - 1) * e;
      const float a3 = 3.0f * a;
      cc1[j] = std::cos(a);
      ss1[j] = std::sin(a);
      cc3[j] = std::cos(a3);
      ss3[j] = std::sin(a3);
    }
    // Blocks start at is + t id (is = 0, then 2 id - n2 with id four times
    // larger, while below n); butterfly j of a block starts at its j.
    int is = 0, id = 2 * n2;
    while (is < n) {
      for (int b0 = is; b0 < n; b0 += id) {
        for (int j = 1; j <= n4; ++j) {
          const int i0 = b0 + j, i1 = i0 + n4, i2 = i1 + n4, i3 = i2 + n4;
          float r1 = x[i0] - x[i2];
          x[i0] += x[i2];
          float r2 = x[i1] - x[i3];
          x[i1] += x[i3];
          float s1 = y[i0] - y[i2];
          y[i0] += y[i2];
          float s2 = y[i1] - y[i3];
          y[i1] += y[i3];
          const float s3 = r1 - s2;
          r1 = r1 + s2;
          s2 = r2 - s1;
          r2 = r2 + s1;
          x[i2] = r1 * cc1[j] - s2 * ss1[j];
          y[i2] = -s2 * cc1[j] - r1 * ss1[j];
          x[i3] = s3 * cc3[j] + r2 * ss3[j];
          y[i3] = r2 * cc3[j] - s3 * ss3[j];
        }
      }
      is = 2 * id - n2;
      id = 4 * id;
    }
  }
  int is = 1, id = 4;
  while (is < n) {
    for (int i0 = is; i0 <= n; i0 += id) {
      const int i1 = i0 + 1;
      const float r1 = x[i0];
      x[i0] = r1 + x[i1];
      x[i1] = r1 - x[i1];
      const float t1 = y[i0];
      y[i0] = t1 + y[i1];
      y[i1] = t1 - y[i1];
    }
    is = 2 * id - 1;
    id = 4 * id;
  }
  int j = 1;
  for (int i = 1; i < n; ++i) {
    if (i < j) {
      std::swap(x[i], x[j]);
      std::swap(y[i], y[j]);
    }
    int k = n / 2;
    while (k < j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

// The transform of a of length n = 2^l, 1 <= l <= 20, written back into a.
void transform(rt::View1<cmplx> a, int l, bool inverse) {
  const int n = a.size();
  std::vector<float> x(static_cast<std::size_t>(n) + 1), y(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    x[i] = a(i).real();
    y[i] = inverse ? -a(i).imag() : a(i).imag();
  }
  split_radix(x, y, n, l);
  if (inverse) {
    const float fn = static_cast<float>(n);
    for (int i = 1; i <= n; ++i) {
      x[i] = x[i] / fn;
      y[i] = y[i] / -fn;
    }
  }
  for (int i = 1; i <= n; ++i) a(i) = cmplx(x[i], y[i]);
}

// The convolution C of f (shifted by half a period) and g sampled at x(k)
// = xmin + (k - 1) step, k = 1 ... m: forward transforms, product, inverse.
std::vector<cmplx> convolve_samples(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                    rt::View1<const float> pg, int m, float xmin, float step) {
  const int l = power_of_two(m);
  std::vector<cmplx> fs(static_cast<std::size_t>(m)), gs(static_cast<std::size_t>(m));
  const int h = m / 2;
  for (int k = 1; k <= m; ++k) {
    const float x = xmin + static_cast<float>(k - 1) * step;
    const float fv = f(x, pf);
    const float gv = g(x, pg);
    fs[static_cast<std::size_t>(k <= h ? h + k - 1 : k - h - 1)] = cmplx(fv, 0.0f);
    gs[static_cast<std::size_t>(k - 1)] = cmplx(gv, 0.0f);
  }
  rt::View1<cmplx> fv(fs.data(), m), gv(gs.data(), m);
  transform(fv, l, false);
  transform(gv, l, false);
  for (int k = 0; k < m; ++k) {
    const float ar = fs[k].real(), ai = fs[k].imag(), br = gs[k].real(), bi = gs[k].imag();
    fs[k] = cmplx(ar * br - ai * bi, ar * bi + ai * br);
  }
  transform(fv, l, true);
  return fs;
}

rt::Array1<float> convolution(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                              rt::View1<const float> pg, const sampling_interval& interval) {
  const int n = interval.point_count;
  const float step = (interval.high - interval.low) / static_cast<float>(n - 1);
  rt::Array1<float> result(n, 0.0f);
  const std::vector<cmplx> c = convolve_samples(f, pf, g, pg, n, interval.low, step);
  result(1) = c[0].real();
  for (int i = 2; i <= n; ++i) result(i) = 0.5f * (c[i - 1].real() + c[i - 2].real());
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += result(i);
  const float area = step * sum;
  for (int i = 1; i <= n; ++i) result(i) = result(i) / area;
  return result;
}

rt::Array1<float> convolution_peaks(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                    rt::View1<const float> pg, float wdt, int np) {
  int m = 1 << 20;
  for (int i = 1; i <= 20; ++i) {
    if ((1 << i) >= np) {
      m = 1 << i;
      break;
    }
  }
  const float half = pf(1) * wdt;
  const float xmin = -half;
  const float step = 2.0f * half / static_cast<float>(m - 1);
  rt::Array1<float> result(np, 0.0f);
  const std::vector<cmplx> c = convolve_samples(f, pf, g, pg, m, xmin, step);

  std::vector<cmplx> pv(static_cast<std::size_t>(m) + 1);  // P(1) ... P(m)
  pv[1] = c[0];
  for (int k = 1; k <= m - 1; ++k)
    pv[k + 1] = cmplx(0.5f * (c[k - 1].real() + c[k].real()), 0.5f * (c[k - 1].imag() + c[k].imag()));
  float sum = 0.0f;
  for (int k = 1; k <= m; ++k) sum += pv[k].real();
  const float area = step * sum;
  for (int k = 1; k <= m; ++k) {
    const std::complex<double> q(static_cast<double>(pv[k].real()), static_cast<double>(pv[k].imag()));
    const std::complex<double> d = q / static_cast<double>(area);
    pv[k] = cmplx(static_cast<float>(d.real()), static_cast<float>(d.imag()));
  }

  if (np == m) {
    for (int k = 1; k <= m; ++k) result(k) = pv[k].real();
    return result;
  }
  if (np > 1) {
    const float step_out = 2.0f * half / static_cast<float>(np - 1);
    int j = 1;
    for (int i = 0; i <= np - 2; ++i) {
      const float xo = xmin + static_cast<float>(i) * step_out;
      while (j < m - 1 && xmin + static_cast<float>(j - 1) * step < xo) ++j;
      const float xj = xmin + static_cast<float>(j - 1) * step;
      result(i + 1) = pv[j].real() + (xo - xj) * (pv[j + 1].real() - pv[j].real()) / step;
    }
  }
  result(np) = pv[m].real();
  return result;
}

}  // namespace

void fft_1d(rt::View1<cmplx> a, std::optional<std::string_view> option, int32_t* flag) {
  const int l = power_of_two(a.size());
  if (l == 0) {
    if (flag) *flag = 1;
    return;
  }
  if (flag) *flag = 0;
  with_work_arrays([&] { transform(a, l, is_inverse(option)); });
}

rt::Array1<cmplx> fft_1d_function(rt::View1<const cmplx> a, std::optional<std::string_view> option) {
  const int l = power_of_two(a.size());
  if (l == 0) return {};
  return with_work_arrays([&] {
    rt::Array1<cmplx> r(a.size());
    for (int i = 1; i <= a.size(); ++i) r(i) = a(i);
    transform(r.view(), l, is_inverse(option));
    return r;
  });
}

rt::Array1<float> fft_convolution(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                  rt::View1<const float> pg, const sampling_interval& interval) {
  if (power_of_two(interval.point_count) == 0) return {};
  return with_work_arrays([&] { return convolution(f, pf, g, pg, interval); });
}

rt::Array1<float> fft_convolution_peaks(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                        rt::View1<const float> pg, float wdt, int np) {
  if (np < 1) return {};
  return with_work_arrays([&] { return convolution_peaks(f, pf, g, pg, wdt, np); });
}

}  // namespace klvr_fourier_transforms
