// The ordered addition of the kept terms of a run of points to the normal
// equations: a symmetric rank-k update of RJAC (upper triangle) and VX by
// the weighted derivative rows, in fixed tiles of rows and columns and
// fixed blocks of points.
//
// Every element receives its terms one point after the other, each term
// formed as in the point tail (t = d_j w, then d_l t; a zero t adds
// nothing), so RJAC and VX hold the same bits as after a sweep on one
// thread whatever the tiling and the number of threads; the tiles only
// keep a 4 x 8 block of sums in registers (4 x 16 in the AVX2 build,
// chosen at run time), then a 4 x 4 (4 x 8) block of the columns left,
// while the rows of a block of points stay in cache.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

namespace {

// W floats, one vector register (the compiler's generic vectors: four
// lanes in the plain build, eight in the AVX2 build).
template <int W>
struct Vec {
  typedef float Type __attribute__((vector_size(sizeof(float) * W)));
};

template <class V>
[[gnu::always_inline]] inline void load(V& v, const float* at) {
  std::memcpy(&v, at, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void store(float* at, const V& v) {
  std::memcpy(at, &v, sizeof v);
}

// The weights t of one tile's rows for the points q0 <= q < q1; false when
// all are zero.
bool tile_weights(const Point_Rows& pr, int j0, int rows, int q0, int q1, float* t) {
  bool any = false;
  for (int q = q0; q < q1; ++q) {
    const float* row = pr.d.data() + static_cast<std::size_t>(q) * static_cast<std::size_t>(pr.n);
    const float w = pr.w[static_cast<std::size_t>(q)];
    float* tq = t + static_cast<std::size_t>(q - q0) * Point_Rows::tile_rows;
    for (int r = 0; r < Point_Rows::tile_rows; ++r) {
      tq[r] = r < rows ? row[j0 - 1 + r] * w : 0.0f;
      any = any || tq[r] != 0.0f;
    }
  }
  return any;
}

// Element (j, l) of RJAC plus the terms of the points q0 <= q < q1, r the
// row's place in its tile.
float element_sum(const Point_Rows& pr, float sum, int l, int r, int q0, int q1, const float* t) {
  for (int q = q0; q < q1; ++q) {
    const float tr = t[static_cast<std::size_t>(q - q0) * Point_Rows::tile_rows + static_cast<std::size_t>(r)];
    if (tr == 0.0f) continue;
    sum += pr.d[static_cast<std::size_t>(q) * static_cast<std::size_t>(pr.n) + static_cast<std::size_t>(l - 1)] * tr;
  }
  return sum;
}

// The addition with tiles of 4 rows by 2 W columns.
template <int W>
[[gnu::always_inline]] inline void add_rows_tiled(const Point_Rows& pr, int first_tile, int stride) {
  using Lanes = typename Vec<W>::Type;
  constexpr int tile_rows = Point_Rows::tile_rows, point_block = Point_Rows::point_block;
  constexpr int cols = 2 * W;  // two vectors of columns per tile row
  const int n = pr.n, count = pr.count;
  const int tiles = (n + tile_rows - 1) / tile_rows;
  float t[static_cast<std::size_t>(point_block) * tile_rows];
  const float* residual = pr.r.data();
  const float* d = pr.d.data();
  for (int tile = first_tile; tile < tiles; tile += stride) {
    const int j0 = tile * tile_rows + 1;
    const int rows = std::min(tile_rows, n - j0 + 1);
    for (int q0 = 0; q0 < count; q0 += point_block) {
      const int q1 = std::min(count, q0 + point_block);
      if (!tile_weights(pr, j0, rows, q0, q1, t)) continue;
      for (int r = 0; r < rows; ++r) {
        const int j = j0 + r;
        float v = vx(j);
        for (int q = q0; q < q1; ++q) {
          const float tr = t[static_cast<std::size_t>(q - q0) * tile_rows + static_cast<std::size_t>(r)];
          if (tr != 0.0f) v += residual[q] * tr;
        }
        vx(j) = v;
        // The tile's own triangle.
        for (int l = j; l < j0 + rows; ++l) rjac(j, l) = element_sum(pr, rjac(j, l), l, r, q0, q1, t);
      }
      // The columns right of the tile, 2 W at a time.
      int l0 = j0 + rows;
      for (; l0 + cols - 1 <= n; l0 += cols) {
        Lanes lo[tile_rows] = {}, hi[tile_rows] = {};
        float buffer[cols];
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < cols; ++c) buffer[c] = rjac(j0 + r, l0 + c);
          load(lo[r], buffer);
          load(hi[r], buffer + W);
        }
        for (int q = q0; q < q1; ++q) {
          const float* row = d + static_cast<std::size_t>(q) * static_cast<std::size_t>(n) + (l0 - 1);
          const float* tq = t + static_cast<std::size_t>(q - q0) * tile_rows;
          Lanes a, b;
          load(a, row);
          load(b, row + W);
          for (int r = 0; r < tile_rows; ++r) {
            const float tr = tq[r];
            if (tr == 0.0f) continue;
            lo[r] += a * tr;
            hi[r] += b * tr;
          }
        }
        for (int r = 0; r < rows; ++r) {
          store(buffer, lo[r]);
          store(buffer + W, hi[r]);
          for (int c = 0; c < cols; ++c) rjac(j0 + r, l0 + c) = buffer[c];
        }
      }
      // Then W columns, should as many be left.
      if (l0 + W - 1 <= n) {
        Lanes s[tile_rows] = {};
        float buffer[W];
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < W; ++c) buffer[c] = rjac(j0 + r, l0 + c);
          load(s[r], buffer);
        }
        for (int q = q0; q < q1; ++q) {
          const float* tq = t + static_cast<std::size_t>(q - q0) * tile_rows;
          Lanes a;
          load(a, d + static_cast<std::size_t>(q) * static_cast<std::size_t>(n) + (l0 - 1));
          for (int r = 0; r < tile_rows; ++r) {
            const float tr = tq[r];
            if (tr == 0.0f) continue;
            s[r] += a * tr;
          }
        }
        for (int r = 0; r < rows; ++r) {
          store(buffer, s[r]);
          for (int c = 0; c < W; ++c) rjac(j0 + r, l0 + c) = buffer[c];
        }
        l0 += W;
      }
      // The last columns, fewer than W.
      for (int r = 0; r < rows; ++r)
        for (int l = l0; l <= n; ++l) rjac(j0 + r, l) = element_sum(pr, rjac(j0 + r, l), l, r, q0, q1, t);
    }
  }
}

void add_rows_plain(const Point_Rows& pr, int first_tile, int stride) { add_rows_tiled<4>(pr, first_tile, stride); }

using Add_Rows_Fn = void (*)(const Point_Rows&, int, int);

#if defined(__x86_64__)
// Eight lanes. AVX2 brings no fused multiply-add (and the project builds
// with -ffp-contract=off): every element gets the same products and sums.
[[gnu::target("avx2")]] void add_rows_avx2(const Point_Rows& pr, int first_tile, int stride) {
  add_rows_tiled<8>(pr, first_tile, stride);
}
const Add_Rows_Fn add_rows_best = __builtin_cpu_supports("avx2") ? add_rows_avx2 : add_rows_plain;
#else
const Add_Rows_Fn add_rows_best = add_rows_plain;
#endif

}  // namespace

void Point_Rows::add_rows(int first_tile, int stride) const { add_rows_best(*this, first_tile, stride); }

}  // namespace tessaro
