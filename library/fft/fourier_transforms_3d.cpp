// The three-dimensional power-of-two transform. Each axis is transformed
// with exponent +2 pi i by passes that leave its results in bit-reversed
// order: a radix-2 pass first when the exponent of the axis is odd, then
// radix-4 passes, the span shrinking by 4. The rotation of a block depends
// on the block alone: block b of any pass of any axis turns its quarters
// 1, 2, 3 by t, t^2, t^3 with t = exp(2 pi i rev(b) / 2^(e+2)), rev(b) the
// reversal of b over e bits; so one table of rev and one of the cosines and
// sines of 2 pi r / 2^(e+2) (r < 2^e) serve every axis. One bit reversal over
// the three indices ends the transform. isign -1 is the conjugate transform
// of the conjugate data, scaled by 1/(nx ny nz).
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "library/fft/fourier_transforms_work.h"

namespace klvr_fourier_transforms {

namespace {

// The exponent j of n = 2^j, 3 <= j <= 20; 0 otherwise.
int grid_exponent(int n) {
  for (int j = 3; j <= 20; ++j)
    if (n == (1 << j)) return j;
  return 0;
}

struct Tables {
  int e = 0;                 // bits of the reversal table
  std::vector<float> c, s;   // cos, sin of 2 pi r / 2^(e+2), r = 0 ... 2^e - 1
  std::vector<int> reverse;  // reverse[b]: b reversed over e bits
};

// The tables for the largest exponent jmax: the angle at the middle is pi/4;
// each level halves the angle of the one before, taking one sine/cosine pair,
// and fills the entries between by the angle-sum formula. The reversal table
// doubles its entries level by level.
void build_tables(int jmax, Tables& t) {
  t.e = std::max(jmax - 2, 2);
  const int nw = 1 << t.e;
  t.c.assign(static_cast<std::size_t>(nw), 0.0f);
  t.s.assign(static_cast<std::size_t>(nw), 0.0f);
  t.c[0] = 1.0f;
  t.s[0] = 0.0f;
  t.c[nw / 2] = 1.0f / 1.4142135f;
  t.s[nw / 2] = 1.0f / 1.4142135f;
  float angle = 0.78539816f;
  for (int step = nw / 4; step >= 1; step /= 2) {
    angle *= 0.5f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int r = step; r < nw; r += 2 * step) {
      const float c0 = t.c[r - step], s0 = t.s[r - step];
      t.c[r] = c0 * cs - s0 * sn;
      t.s[r] = s0 * cs + c0 * sn;
    }
  }
  t.reverse.assign(static_cast<std::size_t>(nw), 0);
  for (int m = 1; m < nw; m *= 2)
    for (int i = 0; i < m; ++i) t.reverse[i + m] = t.reverse[i] + nw / (2 * m);
}

// One axis of length n = 2^j, element distance ds (complex elements), over
// all lines: positions (within a line) base + k ds + u for u < ds, lines
// every n ds elements up to total.
void transform_axis(float* w, std::size_t total, int n, int j, std::size_t ds, const Tables& t) {
  const std::size_t line = static_cast<std::size_t>(n) * ds;
  std::size_t span = static_cast<std::size_t>(n);
  if (j % 2 == 1) {
    const std::size_t h = span / 2 * ds;
    for (std::size_t o = 0; o < total; o += line) {
      for (std::size_t u = 0; u < h; ++u) {
        float* a = w + 2 * (o + u);
        float* b = a + 2 * h;
        const float ar = a[0], ai = a[1];
        a[0] = ar + b[0];
        a[1] = ai + b[1];
        b[0] = ar - b[0];
        b[1] = ai - b[1];
      }
    }
    span /= 2;
  }
  for (; span >= 4; span /= 4) {
    const std::size_t q = span / 4 * ds;
    const std::size_t blocks = static_cast<std::size_t>(n) / span;
    for (std::size_t o = 0; o < total; o += line) {
      for (std::size_t b = 0; b < blocks; ++b) {
        float c1 = 1.0f, s1 = 0.0f;
        const int kind = b == 0 ? 0 : (b == 1 ? 1 : 2);
        if (kind == 2) {
          c1 = t.c[static_cast<std::size_t>(t.reverse[b])];
          s1 = t.s[static_cast<std::size_t>(t.reverse[b])];
        }
        const float c2 = c1 * c1 - s1 * s1, s2 = 2.0f * c1 * s1;
        const float c3 = c2 * c1 - s2 * s1, s3 = c2 * s1 + s2 * c1;
        float* base = w + 2 * (o + b * span * ds);
        for (std::size_t u = 0; u < q; ++u) {
          float* p0 = base + 2 * u;
          float* p1 = p0 + 2 * q;
          float* p2 = p1 + 2 * q;
          float* p3 = p2 + 2 * q;
          float a1r = p1[0], a1i = p1[1], a2r = p2[0], a2i = p2[1], a3r = p3[0], a3i = p3[1];
          if (kind == 1) {
            // exp(i pi/4), i, exp(3 i pi/4)
            const float t1r = (a1r - a1i) / 1.4142135f, t1i = (a1r + a1i) / 1.4142135f;
            const float t3r = -(a3r + a3i) / 1.4142135f, t3i = (a3r - a3i) / 1.4142135f;
            a1r = t1r;
            a1i = t1i;
            const float t2r = -a2i;
            a2i = a2r;
            a2r = t2r;
            a3r = t3r;
            a3i = t3i;
          } else if (kind == 2) {
            float tr = c1 * a1r - s1 * a1i;
            a1i = s1 * a1r + c1 * a1i;
            a1r = tr;
            tr = c2 * a2r - s2 * a2i;
            a2i = s2 * a2r + c2 * a2i;
            a2r = tr;
            tr = c3 * a3r - s3 * a3i;
            a3i = s3 * a3r + c3 * a3i;
            a3r = tr;
          }
          const float a0r = p0[0], a0i = p0[1];
          const float sr = a0r + a2r, si = a0i + a2i, dr = a0r - a2r, di = a0i - a2i;
          const float er = a1r + a3r, ei = a1i + a3i, fr = a1r - a3r, fi = a1i - a3i;
          p0[0] = sr + er;
          p0[1] = si + ei;
          p1[0] = sr - er;
          p1[1] = si - ei;
          p2[0] = dr - fi;
          p2[1] = di + fr;
          p3[0] = dr + fi;
          p3[1] = di - fr;
        }
      }
    }
  }
}

std::vector<int> bit_reversal(int n, int j) {
  std::vector<int> r(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    int v = 0;
    for (int b = 0; b < j; ++b)
      if (i & (1 << b)) v |= 1 << (j - 1 - b);
    r[static_cast<std::size_t>(i)] = v;
  }
  return r;
}

// The transform of a map whose extents are 2^jx (tables only for isign 0).
void transform_map(View_N<cmplx, 3> a, const std::array<int, 3>& jx, int32_t isign) {
  const int nx = a.n[0], ny = a.n[1], nz = a.n[2];
  Tables t;
  build_tables(std::max({jx[0], jx[1], jx[2]}), t);
  if (isign == 0) return;

  const std::size_t total = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
  std::vector<float> w(2 * total);
  std::size_t k = 0;
  for (int iz = 1; iz <= nz; ++iz)
    for (int iy = 1; iy <= ny; ++iy)
      for (int ix = 1; ix <= nx; ++ix, ++k) {
        const cmplx v = a(ix, iy, iz);
        w[2 * k] = v.real();
        w[2 * k + 1] = v.imag();
      }
  if (isign < 0) {
    const float scale = static_cast<float>(nx) * static_cast<float>(ny) * static_cast<float>(nz);
    for (std::size_t i = 0; i < total; ++i) {
      w[2 * i] = w[2 * i] / scale;
      w[2 * i + 1] = -w[2 * i + 1] / scale;
    }
  }
  transform_axis(w.data(), total, nx, jx[0], 1, t);
  transform_axis(w.data(), total, ny, jx[1], static_cast<std::size_t>(nx), t);
  transform_axis(w.data(), total, nz, jx[2], static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), t);

  const std::vector<int> rx = bit_reversal(nx, jx[0]), ry = bit_reversal(ny, jx[1]), rz = bit_reversal(nz, jx[2]);
  const std::size_t sx = static_cast<std::size_t>(nx), sxy = sx * static_cast<std::size_t>(ny);
  for (int iz = 0; iz < nz; ++iz)
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const std::size_t i =
            static_cast<std::size_t>(ix) + sx * static_cast<std::size_t>(iy) + sxy * static_cast<std::size_t>(iz);
        const std::size_t r = static_cast<std::size_t>(rx[ix]) + sx * static_cast<std::size_t>(ry[iy]) +
                              sxy * static_cast<std::size_t>(rz[iz]);
        if (i < r) {
          std::swap(w[2 * i], w[2 * r]);
          std::swap(w[2 * i + 1], w[2 * r + 1]);
        }
      }

  k = 0;
  for (int iz = 1; iz <= nz; ++iz)
    for (int iy = 1; iy <= ny; ++iy)
      for (int ix = 1; ix <= nx; ++ix, ++k) a(ix, iy, iz) = cmplx(w[2 * k], isign < 0 ? -w[2 * k + 1] : w[2 * k + 1]);
}

}  // namespace

void fft_3d(View_N<cmplx, 3> a, int32_t isign, int32_t& flag) {
  std::array<int, 3> jx{};
  for (int d = 0; d < 3; ++d) {
    jx[d] = grid_exponent(a.n[d]);
    if (jx[d] == 0) {
      flag = 1;
      return;
    }
  }
  if (isign < -1 || isign > 1) {
    flag = 1;
    return;
  }
  flag = 0;
  const int nx = a.n[0], ny = a.n[1], nz = a.n[2];
  fft_3d_state.n = a.n;
  fft_3d_state.exponent = jx;
  fft_3d_state.span = {2LL * nx, 2LL * nx * ny, 2LL * nx * ny * nz};

  with_work_arrays([&] { transform_map(a, jx, isign); });
}

}  // namespace klvr_fourier_transforms
