// The ordered addition of the kept terms of a run of points to the normal
// equations: a symmetric rank-k update of RJAC (upper triangle) and VX by
// the weighted derivative rows, in fixed tiles of rows and columns and
// fixed blocks of points.
//
// Every element receives its terms one point after the other, each term
// formed as in the point tail (t = d_j w, then d_l t; a zero t adds
// nothing), so RJAC and VX hold the same bits as after a sweep on one
// thread whatever the tiling and the number of threads. A tile is 16 rows
// of RJAC, which are contiguous in each of its columns: the sums of 16
// rows by 6 columns stay in vector registers over a block of points (16 by
// 2 in the plain build, the AVX2 build chosen at run time), then 4 columns
// and one column at a time for the columns left, the tile's own triangle 4
// columns at a time (2 in the plain build), while the rows of a block of
// points stay in cache. Each column of a point's row is read once per tile
// of rows: tiles of 16 read the rows half as often as tiles of 8 (on one
// thread the addition of the 92-atom job's rows, 287 parameters, took
// 10.5 ms with 8, 6.2 ms with 16). A part sums its elements in room of its
// own thread, read from RJAC once and written back once: in RJAC itself
// its columns share cache lines with the parts of the tiles above and
// below, which other threads write at the same time (the 92-atom job's
// addition on 15 threads 1.1 -> 0.85-0.95 ms, on one 7.4 -> 6.1 ms).
//
// Where a block's rows are all finite, the zero terms are added as well:
// a zero t times a finite entry is +-0, and adding +-0 leaves a sum as it
// is unless the sum is -0, which a sum begun at +0 never is (RJAC is set
// to +0 at the start of a cycle and only receives additions). A block
// with a row that is not finite (a zero weight times an infinite entry is
// NaN) skips every zero term, element by element. VX always skips them
// (a residual may be NaN), in a tile of all its rows by a select.
#include <algorithm>
#include <cstddef>
#include <cstdint>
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
  typedef std::int32_t Mask __attribute__((vector_size(sizeof(float) * W)));  // of a comparison
};

template <class V>
[[gnu::always_inline]] inline void load(V& v, const float* at) {
  std::memcpy(&v, at, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void store(float* at, const V& v) {
  std::memcpy(at, &v, sizeof v);
}

constexpr int tile_rows = Point_Rows::tile_rows, point_block = Point_Rows::point_block;

// The block of points q0 <= q < q1 against one tile of rows: the weights
// t (tile_rows a point, zero beyond the tile's rows), whether any is not
// zero, and whether every row of the block is finite.
struct Block {
  int q0, q1;
  bool any, finite;
};

Block tile_weights(const Point_Rows& pr, int j0, int rows, int q0, int q1, float* t) {
  Block b{q0, q1, false, true};
  for (int q = q0; q < q1; ++q) {
    const float* row = pr.d.data() + static_cast<std::size_t>(q) * static_cast<std::size_t>(pr.n);
    const float w = pr.w[static_cast<std::size_t>(q)];
    float* tq = t + static_cast<std::size_t>(q - q0) * tile_rows;
    for (int r = 0; r < tile_rows; ++r) {
      tq[r] = r < rows ? row[j0 - 1 + r] * w : 0.0f;
      b.any = b.any || tq[r] != 0.0f;
    }
    b.finite = b.finite && pr.finite[static_cast<std::size_t>(q)] != 0;
  }
  return b;
}

// The same for a tile of all its rows, which also adds the block's terms
// to VX(j0 .. j0 + 7): each lane as the point tail adds them, a zero term
// skipped (kept out by a select, not added).
template <int W, bool with_v = true>
[[gnu::always_inline]] inline Block full_tile_weights(const Point_Rows& pr, int j0, int q0, int q1, float* t,
                                                      float* v) {
  using Lanes = typename Vec<W>::Type;
  using Mask = typename Vec<W>::Mask;
  constexpr int V = tile_rows / W;
  Block b{q0, q1, false, true};
  Lanes s[V];
  Mask any = {};
  if constexpr (with_v) {
#pragma GCC unroll 4
    for (int u = 0; u < V; ++u) load(s[u], v + u * W);
  }
  const auto n = static_cast<std::size_t>(pr.n);
  const float* row = pr.d.data() + static_cast<std::size_t>(q0) * n + static_cast<std::size_t>(j0 - 1);
  for (int q = q0; q < q1; ++q, row += n, t += tile_rows) {
    const float w = pr.w[static_cast<std::size_t>(q)], r = pr.r[static_cast<std::size_t>(q)];
#pragma GCC unroll 4
    for (int u = 0; u < V; ++u) {
      Lanes x;
      load(x, row + u * W);
      const Lanes tq = x * w;
      store(t + u * W, tq);
      const Mask nonzero = tq != 0.0f;
      any |= nonzero;
      if constexpr (with_v) s[u] = nonzero ? s[u] + r * tq : s[u];
    }
    b.finite = b.finite && pr.finite[static_cast<std::size_t>(q)] != 0;
  }
  if constexpr (with_v) {
#pragma GCC unroll 4
    for (int u = 0; u < V; ++u) store(v + u * W, s[u]);
  }
  for (int e = 0; e < W; ++e) b.any = b.any || any[e] != 0;
  return b;
}

// Element (j, l) of RJAC plus the terms of the block's points, r the row's
// place in its tile, a zero term skipped.
float element_sum(const Point_Rows& pr, float sum, int l, int r, const Block& b, const float* t) {
  for (int q = b.q0; q < b.q1; ++q) {
    const float tr = t[static_cast<std::size_t>(q - b.q0) * tile_rows + static_cast<std::size_t>(r)];
    if (tr == 0.0f) continue;
    sum += pr.d[static_cast<std::size_t>(q) * static_cast<std::size_t>(pr.n) + static_cast<std::size_t>(l - 1)] * tr;
  }
  return sum;
}

// Columns l .. l + C - 1 of the tile's 8 rows at a[c] (c < C, each 8
// contiguous floats) plus the terms of a block whose rows are finite.
template <int W, int C>
[[gnu::always_inline]] inline void add_columns(float* const* a, const float* d, std::size_t n, int l, const Block& b,
                                               const float* t) {
  using Lanes = typename Vec<W>::Type;
  constexpr int V = tile_rows / W;
  Lanes s[C][V];
#pragma GCC unroll 16
  for (int c = 0; c < C; ++c)
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) load(s[c][v], a[c] + v * W);
  const float* dq = d + static_cast<std::size_t>(b.q0) * n + static_cast<std::size_t>(l - 1);
  const float* tq = t;
  for (int q = b.q0; q < b.q1; ++q, dq += n, tq += tile_rows) {
    Lanes tv[V];
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) load(tv[v], tq + v * W);
#pragma GCC unroll 16
    for (int c = 0; c < C; ++c) {
      const float e = dq[c];
#pragma GCC unroll 4
      for (int v = 0; v < V; ++v) s[c][v] += tv[v] * e;
    }
  }
#pragma GCC unroll 16
  for (int c = 0; c < C; ++c)
#pragma GCC unroll 4
    for (int v = 0; v < V; ++v) store(a[c] + v * W, s[c][v]);
}

// The addition with tiles of 8 rows by C columns: tile's rows, columns
// l_lo .. l_hi. The part that starts at the tile's first column also takes
// VX and the tile's own triangle; a part further right (l_lo past the
// tile's columns, which only a tile of all its rows has) takes its columns
// alone. Each element gets its terms point after point whatever the parts.
template <int W, int C>
[[gnu::always_inline]] inline void add_tile_part(const Point_Rows& pr, int tile, int l_lo, int l_hi) {
  const int n = pr.n, count = pr.count;
  alignas(32) float t[static_cast<std::size_t>(point_block) * tile_rows];
  const float* residual = pr.r.data();
  const float* d = pr.d.data();
  const auto nn = static_cast<std::size_t>(n);
  const int j0 = tile * tile_rows + 1;
  const int rows = std::min(tile_rows, n - j0 + 1);
  const bool own = l_lo == j0;
  // The part's elements of RJAC and VX summed in room of this thread (a
  // column of the part is tile_rows floats), read before the first block
  // of points and written after the last: the parts on the other threads
  // write the neighbouring elements, and a column's 16 rows of RJAC share
  // their cache lines with the tiles above and below. Each element gets
  // the same terms in the same order as it would in RJAC itself; in the
  // tile's own triangle the rows below the diagonal are never written.
  const int part_width = l_hi - l_lo + 1;
  static thread_local std::vector<float> room;
  room.assign(static_cast<std::size_t>(part_width) * tile_rows, 0.0f);
  auto sums = [&](int l) { return room.data() + static_cast<std::size_t>(l - l_lo) * tile_rows; };
  // Rows of column l that the part holds: the triangle's in the tile's
  // own columns.
  auto rows_of = [&](int l) { return own && l < j0 + rows ? l - j0 + 1 : rows; };
  for (int l = l_lo; l <= l_hi; ++l)
    for (int r = 0; r < rows_of(l); ++r) sums(l)[r] = rjac(j0 + r, l);
  alignas(32) float v_sums[tile_rows] = {};
  if (own)
    for (int r = 0; r < rows; ++r) v_sums[r] = vx(j0 + r);
  for (int q0 = 0; q0 < count; q0 += point_block) {
    const int q1 = std::min(count, q0 + point_block);
    Block b;
    if (rows == tile_rows) {
      b = own ? full_tile_weights<W>(pr, j0, q0, q1, t, v_sums) : full_tile_weights<W, false>(pr, j0, q0, q1, t, nullptr);
      if (!b.any) continue;
    } else {
      b = tile_weights(pr, j0, rows, q0, q1, t);
      if (!b.any) continue;
      for (int r = 0; r < rows; ++r) {
        float v = v_sums[r];
        for (int q = b.q0; q < b.q1; ++q) {
          const float tr = t[static_cast<std::size_t>(q - b.q0) * tile_rows + static_cast<std::size_t>(r)];
          if (tr != 0.0f) v += residual[q] * tr;
        }
        v_sums[r] = v;
      }
    }
    if (!b.finite) {
      for (int r = 0; r < rows; ++r)
        for (int l = std::max(l_lo, j0 + r); l <= l_hi; ++l) sums(l)[r] = element_sum(pr, sums(l)[r], l, r, b, t);
      continue;
    }
    float* a[C > tile_rows ? C : tile_rows];
    int l = l_lo;
    if (own) {
      // The tile's own triangle: T columns at a time in a tile of all its
      // rows (T dividing the tile's 16, at most 8 registers of sums), else
      // a column at a time (the row of a point ends with the tile's last
      // column).
      for (int c = 0; c < rows; ++c) a[c] = sums(j0 + c);
      constexpr int T = tile_rows % C == 0 ? C : 4;
      static_assert(tile_rows % T == 0);
      if (rows == tile_rows)
        for (int c = 0; c < tile_rows; c += T) add_columns<W, T>(a + c, d, nn, j0 + c, b, t);
      else
        for (int c = 0; c < rows; ++c) add_columns<W, 1>(a + c, d, nn, j0 + c, b, t);
      l = j0 + tile_rows;
    }
    // The columns right of the tile (a tile that reaches them has all
    // its rows), C at a time, then 4, then one at a time.
    for (; l + C - 1 <= l_hi; l += C) {
      for (int c = 0; c < C; ++c) a[c] = sums(l + c);
      add_columns<W, C>(a, d, nn, l, b, t);
    }
    for (; l + 3 <= l_hi; l += 4) {
      for (int c = 0; c < 4; ++c) a[c] = sums(l + c);
      add_columns<W, 4>(a, d, nn, l, b, t);
    }
    for (; l <= l_hi; ++l) {
      a[0] = sums(l);
      add_columns<W, 1>(a, d, nn, l, b, t);
    }
  }
  for (int l = l_lo; l <= l_hi; ++l)
    for (int r = 0; r < rows_of(l); ++r) rjac(j0 + r, l) = sums(l)[r];
  if (own)
    for (int r = 0; r < rows; ++r) vx(j0 + r) = v_sums[r];
}

template <int W, int C>
void add_rows_tiled(const Point_Rows& pr, int first_tile, int stride) {
  const int tiles = (pr.n + tile_rows - 1) / tile_rows;
  for (int tile = first_tile; tile < tiles; tile += stride) add_tile_part<W, C>(pr, tile, tile * tile_rows + 1, pr.n);
}

void add_rows_plain(const Point_Rows& pr, int first_tile, int stride) { add_rows_tiled<4, 2>(pr, first_tile, stride); }
void add_part_plain(const Point_Rows& pr, int tile, int l_lo, int l_hi) { add_tile_part<4, 2>(pr, tile, l_lo, l_hi); }

using Add_Rows_Fn = void (*)(const Point_Rows&, int, int);
using Add_Part_Fn = void (*)(const Point_Rows&, int, int, int);

#if defined(__x86_64__)
// Eight lanes. AVX2 brings no fused multiply-add (and the project builds
// with -ffp-contract=off): every element gets the same products and sums.
[[gnu::target("avx2")]] void add_rows_avx2(const Point_Rows& pr, int first_tile, int stride) {
  add_rows_tiled<8, 6>(pr, first_tile, stride);
}
[[gnu::target("avx2")]] void add_part_avx2(const Point_Rows& pr, int tile, int l_lo, int l_hi) {
  add_tile_part<8, 6>(pr, tile, l_lo, l_hi);
}
const Add_Rows_Fn add_rows_best = __builtin_cpu_supports("avx2") ? add_rows_avx2 : add_rows_plain;
const Add_Part_Fn add_part_best = __builtin_cpu_supports("avx2") ? add_part_avx2 : add_part_plain;
#else
const Add_Rows_Fn add_rows_best = add_rows_plain;
const Add_Part_Fn add_part_best = add_part_plain;
#endif

}  // namespace

void Point_Rows::add_rows(int first_tile, int stride) const { add_rows_best(*this, first_tile, stride); }

void Point_Rows::add_rows_part(int tile, int l_lo, int l_hi) const { add_part_best(*this, tile, l_lo, l_hi); }

void Point_Rows::parts(int part_columns, std::vector<Part>& out) const {
  out.clear();
  part_columns = std::max(part_columns, static_cast<int>(tile_rows));  // the first part holds the tile's triangle
  const int tiles = (n + tile_rows - 1) / tile_rows;
  for (int tile = 0; tile < tiles; ++tile)
    for (int l = tile * tile_rows + 1; l <= n; l += part_columns) out.push_back({tile, l, std::min(n, l + part_columns - 1)});
}

bool Point_Rows::copy_row(float* out, const float* in, int n) {
  // An entry is not finite where its exponent is all ones: adding one to
  // the exponent then carries into the sign bit, which no finite entry's
  // sum reaches.
  typedef std::uint32_t Bits __attribute__((vector_size(16)));
  constexpr std::uint32_t exponent = 0x7f800000u, one = 0x00800000u;
  Bits any = {};
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    Bits u;
    std::memcpy(&u, in + j, sizeof u);
    std::memcpy(out + j, &u, sizeof u);
    any |= (u & exponent) + one;
  }
  std::uint32_t all = any[0] | any[1] | any[2] | any[3];
  for (; j < n; ++j) {
    std::uint32_t u;
    std::memcpy(&u, in + j, sizeof u);
    std::memcpy(out + j, &u, sizeof u);
    all |= (u & exponent) + one;
  }
  return (all & 0x80000000u) == 0;
}

}  // namespace tessaro
