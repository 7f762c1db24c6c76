// Mixed-radix transforms of any length: the factor list, the butterfly
// passes of radix 2, 3, 4, 5 and any odd radix with their rotations, and the
// permutation that brings the digit-reversed results into natural order.
//
// After the passes, the value of frequency k of an axis stands at the
// position whose mixed-radix digits over the factor list are the digits of k
// in reverse order. The first kt and the last kt factors mirror each other,
// so their part of the reordering exchanges pairs of positions; the digits of
// the square-free middle are reordered by following the cycles of a table.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "library/fft/fourier_transforms.h"
#include "library/fft/fourier_transforms_work.h"
#include "platform/runtime/stop.h"

namespace klvr_fourier_transforms {

namespace {

// Real and imaginary parts of the elements of a flat array with a stride
// (0-based positions).
struct Flat {
  float* p;
  std::ptrdiff_t step;  // reals between two elements
  float& re(std::ptrdiff_t k) const { return p[k * step]; }
  float& im(std::ptrdiff_t k) const { return p[k * step + 1]; }
};

constexpr int max_factors = 64;

// Counts v = 0, 1, 2, ... in the radices r[0 .. k-1] (most significant
// first) and keeps rev, the number whose digits are those of v read in
// reverse order: digit i of v carries the weight r[0] ... r[i-1] in rev.
class Reversed_Counter {
 public:
  Reversed_Counter(const int* radices, int count) : r_(radices), k_(count) {
    std::ptrdiff_t w = 1;
    for (int i = 0; i < k_; ++i) {
      digit_[i] = 0;
      weight_[i] = w;
      w *= r_[i];
    }
  }
  std::ptrdiff_t rev() const { return rev_; }
  void next() {
    for (int i = k_ - 1; i >= 0; --i) {
      rev_ += weight_[i];
      if (++digit_[i] < r_[i]) return;
      rev_ -= weight_[i] * r_[i];
      digit_[i] = 0;
    }
  }

 private:
  const int* r_;
  int k_;
  std::ptrdiff_t rev_ = 0;
  std::array<int, max_factors> digit_{};
  std::array<std::ptrdiff_t, max_factors> weight_{};
};

// The rotation (c, s) advanced by the step (1 - cd, sd), with the correction
// of its modulus.
inline void advance(float& c1, float& s1, float cd, float sd) {
  const float c2 = c1 - (cd * c1 + sd * s1);
  s1 = sd * c1 - cd * s1 + s1;
  const float corr = 2.0f - (c2 * c2 + s1 * s1);
  c1 = c2 * corr;
  s1 = s1 * corr;
}

// Stores (r, i) at element k, turned by (c, s) unless plain.
inline void store(const Flat& x, std::ptrdiff_t k, float r, float i, bool plain, float c, float s) {
  x.re(k) = plain ? r : c * r - s * i;
  x.im(k) = plain ? i : s * r + c * i;
}

inline void rotate(const Flat& x, std::ptrdiff_t k, float c, float s) {
  const float r = x.re(k), i = x.im(k);
  x.re(k) = c * r - s * i;
  x.im(k) = s * r + c * i;
}

// Obtains a work array of count elements, or records the failure.
template <class T>
bool take(std::vector<T>& v, std::size_t count, int which, int32_t* status) {
  bool failed = fft_allocation_hook && fft_allocation_hook(which);
  if (!failed) {
    try {
      v.assign(count, T());
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const std::length_error&) {
      failed = true;
    }
  }
  if (!failed) {
    if (status) *status = 0;
    return true;
  }
  if (!status) work_arrays_failed();
  *status = fft_allocation_failed;
  return false;
}

struct Axis {
  Flat x;
  std::ptrdiff_t ntotal, n, nspan, inc;
  bool inverse;
  float c72, s72, s120, rad;
};

// Calls body(j, k0, c1, s1) for the groups j = first ... groups - 1 of
// every block of the span kspan: k0 is the first element of the group and
// (c1, s1) its rotation, (1, 0) for group 0, (1 - cd, sd) for group 1, then
// the recurrence.
template <class Body>
void each_group(const Axis& ax, std::ptrdiff_t kspan, std::ptrdiff_t groups, std::ptrdiff_t first, float cd, float sd,
                Body body) {
  for (std::ptrdiff_t b = 0; b < ax.ntotal; b += kspan) {
    float c1 = 1.0f, s1 = 0.0f;
    for (std::ptrdiff_t j = 0; j < groups; ++j) {
      if (j == 1) {
        c1 = 1.0f - cd;
        s1 = sd;
      } else if (j > 1) {
        advance(c1, s1, cd, sd);
      }
      if (j >= first) body(j, b + j * ax.inc, c1, s1);
    }
  }
}

// Radix 2 over the span kspan (elements kspan/2 apart), rotations inside.
void pass_2(const Axis& ax, std::ptrdiff_t kspan, float cd, float sd) {
  const Flat& x = ax.x;
  const std::ptrdiff_t half = kspan / 2;
  each_group(ax, kspan, half / ax.inc, 0, cd, sd, [&](std::ptrdiff_t j, std::ptrdiff_t k0, float c1, float s1) {
    for (std::ptrdiff_t k = k0; k < k0 + ax.inc; ++k) {
      const std::ptrdiff_t k1 = k + half;
      const float ar = x.re(k), ai = x.im(k), br = x.re(k1), bi = x.im(k1);
      x.re(k) = ar + br;
      x.im(k) = ai + bi;
      store(x, k1, ar - br, ai - bi, j == 0, c1, s1);
    }
  });
}

// Radix 4 over the span kspan, rotations inside; the inverse exchanges the
// outputs of the odd quarter periods.
void pass_4(const Axis& ax, std::ptrdiff_t kspan, float cd, float sd) {
  const Flat& x = ax.x;
  const std::ptrdiff_t q = kspan / 4;
  each_group(ax, kspan, q / ax.inc, 0, cd, sd, [&](std::ptrdiff_t j, std::ptrdiff_t k0, float c1, float s1) {
    const float c2 = c1 * c1 - s1 * s1, s2 = 2.0f * c1 * s1;
    const float c3 = c2 * c1 - s2 * s1, s3 = c2 * s1 + s2 * c1;
    for (std::ptrdiff_t k = k0; k < k0 + ax.inc; ++k) {
      const std::ptrdiff_t k1 = k + q, k2 = k1 + q, k3 = k2 + q;
      const float t0r = x.re(k) + x.re(k2), t0i = x.im(k) + x.im(k2);
      const float t1r = x.re(k) - x.re(k2), t1i = x.im(k) - x.im(k2);
      const float t2r = x.re(k1) + x.re(k3), t2i = x.im(k1) + x.im(k3);
      const float t3r = x.re(k1) - x.re(k3), t3i = x.im(k1) - x.im(k3);
      // t1 - i t3 and t1 + i t3
      float mr = t1r + t3i, mi = t1i - t3r, pr = t1r - t3i, pi = t1i + t3r;
      if (ax.inverse) {
        std::swap(mr, pr);
        std::swap(mi, pi);
      }
      x.re(k) = t0r + t2r;
      x.im(k) = t0i + t2i;
      store(x, k1, mr, mi, j == 0, c1, s1);
      store(x, k2, t0r - t2r, t0i - t2i, j == 0, c2, s2);
      store(x, k3, pr, pi, j == 0, c3, s3);
    }
  });
}

// Radix 3 over the span kspan, no rotation.
void pass_3(const Axis& ax, std::ptrdiff_t kspan) {
  const Flat& x = ax.x;
  const std::ptrdiff_t d = kspan / 3;
  for (std::ptrdiff_t b = 0; b < ax.ntotal; b += kspan) {
    for (std::ptrdiff_t k = b; k < b + d; ++k) {
      const std::ptrdiff_t k1 = k + d, k2 = k1 + d;
      const float sr = x.re(k1) + x.re(k2), si = x.im(k1) + x.im(k2);
      const float tr = x.re(k) - 0.5f * sr, ti = x.im(k) - 0.5f * si;
      const float ur = ax.s120 * (x.re(k1) - x.re(k2)), ui = ax.s120 * (x.im(k1) - x.im(k2));
      x.re(k) += sr;
      x.im(k) += si;
      x.re(k1) = tr - ui;
      x.im(k1) = ti + ur;
      x.re(k2) = tr + ui;
      x.im(k2) = ti - ur;
    }
  }
}

// Radix 5 over the span kspan, no rotation.
void pass_5(const Axis& ax, std::ptrdiff_t kspan) {
  const Flat& x = ax.x;
  const std::ptrdiff_t d = kspan / 5;
  const float c72 = ax.c72, s72 = ax.s72;
  const float c2 = c72 * c72 - s72 * s72, s2 = 2.0f * c72 * s72;
  for (std::ptrdiff_t b = 0; b < ax.ntotal; b += kspan) {
    for (std::ptrdiff_t k = b; k < b + d; ++k) {
      const std::ptrdiff_t k1 = k + d, k2 = k1 + d, k3 = k2 + d, k4 = k3 + d;
      const float ar = x.re(k), ai = x.im(k);
      const float akp = x.re(k1) + x.re(k4), akm = x.re(k1) - x.re(k4);
      const float bkp = x.im(k1) + x.im(k4), bkm = x.im(k1) - x.im(k4);
      const float ajp = x.re(k2) + x.re(k3), ajm = x.re(k2) - x.re(k3);
      const float bjp = x.im(k2) + x.im(k3), bjm = x.im(k2) - x.im(k3);
      x.re(k) = ar + akp + ajp;
      x.im(k) = ai + bkp + bjp;
      float aa = akp * c72 + ajp * c2 + ar, bb = bkp * c72 + bjp * c2 + ai;
      float ak = akm * s72 + ajm * s2, bk = bkm * s72 + bjm * s2;
      x.re(k1) = aa - bk;
      x.im(k1) = bb + ak;
      x.re(k4) = aa + bk;
      x.im(k4) = bb - ak;
      aa = akp * c2 + ajp * c72 + ar;
      bb = bkp * c2 + bjp * c72 + ai;
      ak = akm * s2 - ajm * s72;
      bk = bkm * s2 - bjm * s72;
      x.re(k2) = aa - bk;
      x.im(k2) = bb + ak;
      x.re(k3) = aa + bk;
      x.im(k3) = bb - ak;
    }
  }
}

// Any odd radix r over the span kspan, no rotation, with the table of the
// cosines and sines of the multiples of rad/r (ck, sk: index j is j rad/r).
void pass_odd(const Axis& ax, std::ptrdiff_t kspan, int r, const std::vector<float>& ck, const std::vector<float>& sk,
              std::vector<cmplx>& work) {
  const Flat& x = ax.x;
  const std::ptrdiff_t d = kspan / r;
  const int h = (r - 1) / 2;
  // work[j-1] = x_j + x_(r-j), work[r-1-j] = x_j - x_(r-j), j = 1 ... h
  float* w = reinterpret_cast<float*>(work.data());
  for (std::ptrdiff_t b = 0; b < ax.ntotal; b += kspan) {
    for (std::ptrdiff_t k = b; k < b + d; ++k) {
      const float ar = x.re(k), ai = x.im(k);
      float sr = ar, si = ai;
      for (int j = 1; j <= h; ++j) {
        const std::ptrdiff_t kj = k + j * d, kn = k + (r - j) * d;
        const float pr = x.re(kj) + x.re(kn), pi = x.im(kj) + x.im(kn);
        w[2 * (j - 1)] = pr;
        w[2 * (j - 1) + 1] = pi;
        w[2 * (r - 1 - j)] = x.re(kj) - x.re(kn);
        w[2 * (r - 1 - j) + 1] = x.im(kj) - x.im(kn);
        sr += pr;
        si += pi;
      }
      x.re(k) = sr;
      x.im(k) = si;
      for (int j = 1; j <= h; ++j) {
        float aa = ar, bb = ai, ak = 0.0f, bk = 0.0f;
        int jj = 0;
        for (int i = 1; i <= h; ++i) {
          jj += j;
          if (jj >= r) jj -= r;
          aa += w[2 * (i - 1)] * ck[jj];
          bb += w[2 * (i - 1) + 1] * ck[jj];
          ak += w[2 * (r - 1 - i)] * sk[jj];
          bk += w[2 * (r - 1 - i) + 1] * sk[jj];
        }
        const std::ptrdiff_t kj = k + j * d, kn = k + (r - j) * d;
        x.re(kj) = aa - bk;
        x.im(kj) = bb + ak;
        x.re(kn) = aa + bk;
        x.im(kn) = bb - ak;
      }
    }
  }
}

// The rotations after an odd factor r: output t of group j of every block of
// the span kspan is turned by (c1, s1)^t, (c1, s1) the rotation of group j.
void rotation_pass(const Axis& ax, std::ptrdiff_t kspan, int r, float cd, float sd) {
  const Flat& x = ax.x;
  const std::ptrdiff_t d = kspan / r;
  each_group(ax, kspan, d / ax.inc, 1, cd, sd, [&](std::ptrdiff_t, std::ptrdiff_t k0, float c1, float s1) {
    float c2 = c1, s2 = s1;
    for (int t = 1; t < r; ++t) {
      for (std::ptrdiff_t k = k0 + t * d; k < k0 + t * d + ax.inc; ++k) rotate(x, k, c2, s2);
      const float c = c1 * c2 - s1 * s2;
      s2 = s1 * c2 + c1 * s2;
      c2 = c;
    }
  });
}

// The cosines and sines of the multiples of rad/r, from one pair by the
// rotation recurrence and the symmetry about half a period.
void odd_table(int r, float rad, std::vector<float>& ck, std::vector<float>& sk) {
  const float theta = rad / static_cast<float>(r);
  const float s = std::sin(0.5f * theta);
  const float cd = 2.0f * s * s, sd = std::sin(theta);
  ck[0] = 1.0f;
  sk[0] = 0.0f;
  float c1 = 1.0f - cd, s1 = sd;
  for (int j = 1; j <= (r - 1) / 2; ++j) {
    if (j > 1) advance(c1, s1, cd, sd);
    ck[j] = c1;
    sk[j] = s1;
    ck[r - j] = c1;
    sk[r - j] = -s1;
  }
}

// Exchanges elements j1 and j2 of every line of the axis (positions along
// the axis, 0-based).
inline void exchange(const Axis& ax, std::ptrdiff_t j1, std::ptrdiff_t j2) {
  const Flat& x = ax.x;
  for (std::ptrdiff_t o = 0; o < ax.ntotal; o += ax.nspan) {
    const std::ptrdiff_t a = o + j1 * ax.inc, b = o + j2 * ax.inc;
    for (std::ptrdiff_t i = 0; i < ax.inc; ++i) {
      std::swap(x.re(a + i), x.re(b + i));
      std::swap(x.im(a + i), x.im(b + i));
    }
  }
}

// The pairwise exchanges of the mirrored square factors.
void permute_squares(const Axis& ax, const int* f, int m, int kt, std::ptrdiff_t p) {
  std::ptrdiff_t big = 1;
  for (int i = 0; i < kt; ++i) big *= f[i];
  const std::ptrdiff_t pl = p * big;
  Reversed_Counter ch(f, kt);
  for (std::ptrdiff_t h = 0; h < big; ++h) {
    Reversed_Counter cl(f + (m - kt), kt);
    const std::ptrdiff_t l2 = ch.rev();
    for (std::ptrdiff_t l = 0; l < big; ++l) {
      const std::ptrdiff_t h2 = cl.rev();
      if (h2 > h || (h2 == h && l2 > l)) {
        for (std::ptrdiff_t mu = 0; mu < p; ++mu) exchange(ax, h * pl + mu * big + l, h2 * pl + mu * big + l2);
      }
      cl.next();
    }
    ch.next();
  }
}

// The reordering of the middle digits: perm(mu) (stored at perm[mu - 1],
// mu = 1 ... p - 1) is where the values of middle digits mu go. Each cycle
// moves through the work array in runs of up to work.size() elements; a
// cycle done is marked by negating its entries.
void permute_middle(const Axis& ax, const int* g, int q, std::ptrdiff_t big, std::vector<int>& perm,
                    std::vector<cmplx>& work) {
  std::ptrdiff_t p = 1;
  for (int i = 0; i < q; ++i) p *= g[i];
  Reversed_Counter cm(g, q);
  cm.next();
  for (std::ptrdiff_t mu = 1; mu < p; ++mu) {
    perm[mu - 1] = static_cast<int>(cm.rev());
    cm.next();
  }
  const Flat& x = ax.x;
  const std::ptrdiff_t run = big * ax.inc, pl = p * big;
  const std::ptrdiff_t chunk = static_cast<std::ptrdiff_t>(work.size());
  float* w = reinterpret_cast<float*>(work.data());
  for (std::ptrdiff_t mu0 = 1; mu0 < p; ++mu0) {
    if (perm[mu0 - 1] < 0) continue;
    if (perm[mu0 - 1] != mu0) {
      for (std::ptrdiff_t o = 0; o < ax.ntotal; o += ax.nspan) {
        for (std::ptrdiff_t h = 0; h < big; ++h) {
          const std::ptrdiff_t base = o + h * pl * ax.inc;
          for (std::ptrdiff_t c0 = 0; c0 < run; c0 += chunk) {
            const std::ptrdiff_t len = std::min(chunk, run - c0);
            std::ptrdiff_t from = base + mu0 * run + c0;
            for (std::ptrdiff_t e = 0; e < len; ++e) {
              w[2 * e] = x.re(from + e);
              w[2 * e + 1] = x.im(from + e);
            }
            std::ptrdiff_t mu = mu0;
            do {
              mu = perm[mu - 1];
              const std::ptrdiff_t to = base + mu * run + c0;
              for (std::ptrdiff_t e = 0; e < len; ++e) {
                std::swap(w[2 * e], x.re(to + e));
                std::swap(w[2 * e + 1], x.im(to + e));
              }
            } while (mu != mu0);
          }
        }
      }
    }
    std::ptrdiff_t mu = mu0;
    do {
      const int next = perm[mu - 1];
      perm[mu - 1] = -next;
      mu = next;
    } while (mu != mu0);
  }
}

int factorise(int n, int* f, int& kt) {
  int m = 0;
  int k = n;
  while (k % 16 == 0) {
    f[m++] = 4;
    k /= 16;
  }
  int j = 3;
  do {
    while (k % (j * j) == 0) {
      f[m++] = j;
      k /= j * j;
    }
    j += 2;
  } while (static_cast<long long>(j) * j <= k);
  if (k <= 4) {
    kt = m;
    if (k != 1) f[m++] = k;
  } else {
    if (k % 4 == 0) {
      f[m++] = 2;
      k /= 4;
    }
    kt = m;
    for (j = 2; j <= k; j = (j == 2) ? 3 : j + 2) {
      if (k % j == 0) {
        f[m++] = j;
        k /= j;
      }
    }
  }
  for (int i = kt - 1; i >= 0; --i) f[m++] = f[i];
  return m;
}

}  // namespace

std::vector<int> fft_mixed_factors(int n, int* kt) {
  std::array<int, max_factors> f{};
  int k = 0;
  const int m = n < 2 ? 0 : factorise(n, f.data(), k);
  if (kt) *kt = k;
  return std::vector<int>(f.begin(), f.begin() + m);
}

void fft_mixed_axis(rt::View1<cmplx> a, int ntotal, int n, int nspan, bool inverse, int32_t* status) {
  if (n < 2) return;
  std::array<int, max_factors> f{};
  int kt = 0;
  const int m = factorise(n, f.data(), kt);
  const int maxfactor = *std::max_element(f.begin(), f.begin() + m);
  std::ptrdiff_t p = 1;
  for (int i = kt; i < m - kt; ++i) p *= f[i];
  const std::ptrdiff_t maxperm = (m - 2 * kt > 0) ? std::max<std::ptrdiff_t>(m + 1, p - 1) : m + 1;

  std::vector<cmplx> work;
  std::vector<float> ck, sk;
  if (!take(work, maxfactor, 1, status) || !take(ck, maxfactor, 2, status) || !take(sk, maxfactor, 3, status)) return;

  Axis ax{Flat{reinterpret_cast<float*>(a.p), 2 * static_cast<std::ptrdiff_t>(a.stride)},
          ntotal,
          n,
          nspan,
          nspan / n,
          inverse,
          0.309017f,
          0.95105654f,
          0.8660254f,
          6.2831855f};
  if (!inverse) {
    ax.s72 = -ax.s72;
    ax.s120 = -ax.s120;
    ax.rad = -ax.rad;
  }

  std::ptrdiff_t kspan = nspan;
  int last_odd = 0;
  for (int i = 0; i < m; ++i) {
    const int r = f[i];
    const float theta = ax.rad * 0.5f * (static_cast<float>(ax.inc) / static_cast<float>(kspan));
    const float s = std::sin(theta);
    const float cd = 2.0f * s * s, sd = std::sin(2.0f * theta);
    switch (r) {
      case 2: pass_2(ax, kspan, cd, sd); break;
      case 4: pass_4(ax, kspan, cd, sd); break;
      case 3: pass_3(ax, kspan); break;
      case 5: pass_5(ax, kspan); break;
      default:
        if (r != last_odd) {
          odd_table(r, ax.rad, ck, sk);
          last_odd = r;
        }
        pass_odd(ax, kspan, r, ck, sk, work);
        break;
    }
    if (r % 2 == 1 && i < m - 1) rotation_pass(ax, kspan, r, cd, sd);
    kspan /= r;
  }
  ck = {};
  sk = {};

  std::vector<int> perm;
  if (!take(perm, static_cast<std::size_t>(maxperm), 4, status)) return;
  if (kt > 0) permute_squares(ax, f.data(), m, kt, p);
  if (m - 2 * kt > 1) {
    std::ptrdiff_t big = 1;
    for (int i = 0; i < kt; ++i) big *= f[i];
    permute_middle(ax, f.data() + kt, m - 2 * kt, big, perm, work);
  }
}

void fft_mixed_nd(rt::View1<cmplx> a, rt::View1<const int> shape, std::optional<rt::View1<const int>> axes,
                  std::optional<bool> inverse, int32_t* status) {
  const int rank = shape.size();
  std::ptrdiff_t ntotal = 1;
  for (int d = 1; d <= rank; ++d) ntotal *= shape(d);
  std::vector<int> list;
  if (axes) {
    for (int i = 1; i <= std::min(axes->size(), rank); ++i)
      if ((*axes)(i) >= 1 && (*axes)(i) <= rank) list.push_back((*axes)(i));
  } else {
    for (int d = 1; d <= rank; ++d) list.push_back(d);
  }
  std::ptrdiff_t nn = 1;
  for (int ax : list) nn *= shape(ax);
  const float scale = std::sqrt(1.0f / static_cast<float>(nn));
  for (std::ptrdiff_t k = 1; k <= ntotal; ++k) a(static_cast<int>(k)) *= scale;
  const bool inv = inverse.value_or(false);
  for (int ax : list) {
    int nspan = 1;
    for (int d = 1; d <= ax; ++d) nspan *= shape(d);
    fft_mixed_axis(a, static_cast<int>(ntotal), shape(ax), nspan, inv, status);
    if (status && *status != 0) break;
  }
}

rt::Array1<cmplx> fft_mixed_1d(rt::View1<const cmplx> a, std::optional<rt::View1<const int>> axes,
                               std::optional<bool> inverse) {
  rt::Array1<cmplx> r = with_work_arrays([&] { return rt::Array1<cmplx>(a.size()); });
  for (int i = 1; i <= a.size(); ++i) r(i) = a(i);
  const int shape[1] = {a.size()};
  fft_mixed_nd(r.view(), rt::View1<const int>(shape, 1), axes, inverse, &fft_status);
  return r;
}

template <int R>
Array_N<cmplx, R> fft_mixed_rank(View_N<const cmplx, R> a, std::optional<rt::View1<const int>> axes,
                                 std::optional<bool> inverse) {
  Array_N<cmplx, R> r = with_work_arrays([&] { return Array_N<cmplx, R>(a.n); });
  const std::ptrdiff_t count = a.count();
  for (std::ptrdiff_t k = 0; k < count; ++k) r.data()[k] = a.at_linear(k);
  fft_mixed_nd(rt::View1<cmplx>(r.data(), static_cast<int>(count)), rt::View1<const int>(a.n.data(), R), axes, inverse,
               &fft_status);
  return r;
}

template Array_N<cmplx, 2> fft_mixed_rank<2>(View_N<const cmplx, 2>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);
template Array_N<cmplx, 3> fft_mixed_rank<3>(View_N<const cmplx, 3>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);
template Array_N<cmplx, 4> fft_mixed_rank<4>(View_N<const cmplx, 4>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);
template Array_N<cmplx, 5> fft_mixed_rank<5>(View_N<const cmplx, 5>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);
template Array_N<cmplx, 6> fft_mixed_rank<6>(View_N<const cmplx, 6>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);
template Array_N<cmplx, 7> fft_mixed_rank<7>(View_N<const cmplx, 7>, std::optional<rt::View1<const int>>,
                                             std::optional<bool>);

}  // namespace klvr_fourier_transforms
