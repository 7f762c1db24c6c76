// Solution of the normal equations: listings, symmetrisation, diagonal
// test, inversion, covariance and shift damping.
#include "refinement/cycles/normal_matrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;

void put(int unit, std::string_view f, const rt::OutList& items) { rt::write_formatted(unit, f, items); }

std::string parameter_name(int i) {
  if (i >= nampar.lbound() && i <= nampar.ubound()) return std::string(nampar(i).trimmed());
  return {};
}

// Rows of rjac with vx at their end, under a runtime format of n items.
void write_matrix_rows(int n_refined) {
  const std::string row_format = "(" + rt::fmt("(i3)", n_refined) + "g10.3,g14.3)";
  for (int i = 1; i <= n_refined; ++i) {
    rt::OutList items;
    for (int j = 1; j <= n_refined; ++j) items.add(rjac(i, j));
    items.add(vx(i));
    put(out_unit, row_format, items);
  }
}

// Pivots per panel of the elimination, the order from which the work of a
// panel is shared among the threads, the columns of a tile of the panel's
// update, the columns per task of the n x n loops and the rows per task of
// those that go along the rows. A panel's factoring is the path the
// threads wait on: 24 pivots (12 panels for 287 parameters) were faster on
// 15 threads than 32 in every pair of runs (about 5 %), 20 and 28 no better.
constexpr int panel_pivots = 24;
constexpr int parallel_columns = 96;
constexpr int tile_columns = 4;
constexpr int column_block = 16;
constexpr int row_block = 32;  // a multiple of the 8 rows side by side

// Four doubles, one AVX register (two SSE registers in the plain build).
typedef double Lanes4 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void load4(Lanes4& v, const double* at) { std::memcpy(&v, at, sizeof v); }
[[gnu::always_inline]] inline void store4(double* at, const Lanes4& v) { std::memcpy(at, &v, sizeof v); }

// The steps of a panel in one column of the elimination. Step q (pivot row
// rows[q], pivot inverse invs[q], pivot column f + q n with its pivot row
// set to 0) takes the column's element of the pivot row scaled by the
// inverse, wc = col[rows[q]] invs[q], sets every other element r to
// col[r] - wc f_q[r] and the pivot row's to wc.
//
// panel_in_column gives one column the steps 0 .. m - 1 in turn as those
// steps one after the other give it: first each step's scaled element wc[q]
// from the pivot row as the earlier steps leave it; then every element
// less wc[q] f_q in turn, 16 elements held in registers over all the
// steps; then each pivot row put back to its wc and taken through the
// steps after its own. Every element receives the same products and
// differences in the same order.
[[gnu::always_inline]] inline void panel_in_column(double* col, int n, int m, const int* rows, const double* invs,
                                                   const double* f, std::size_t un, double* wc) {
  for (int q = 0; q < m; ++q) {
    const int r = rows[q] - 1;
    double v = col[r];
    for (int e = 0; e < q; ++e) v = v - wc[e] * f[static_cast<std::size_t>(e) * un + static_cast<std::size_t>(r)];
    wc[q] = v * invs[q];
  }
  int r0 = 0;
  for (; r0 + 16 <= n; r0 += 16) {
    Lanes4 a0, a1, a2, a3;
    load4(a0, col + r0);
    load4(a1, col + r0 + 4);
    load4(a2, col + r0 + 8);
    load4(a3, col + r0 + 12);
    for (int q = 0; q < m; ++q) {
      const double* fq = f + static_cast<std::size_t>(q) * un + static_cast<std::size_t>(r0);
      const double w = wc[q];
      Lanes4 b0, b1, b2, b3;
      load4(b0, fq);
      load4(b1, fq + 4);
      load4(b2, fq + 8);
      load4(b3, fq + 12);
      a0 = a0 - w * b0;
      a1 = a1 - w * b1;
      a2 = a2 - w * b2;
      a3 = a3 - w * b3;
    }
    store4(col + r0, a0);
    store4(col + r0 + 4, a1);
    store4(col + r0 + 8, a2);
    store4(col + r0 + 12, a3);
  }
  for (int r = r0; r < n; ++r) {
    double v = col[r];
    for (int q = 0; q < m; ++q) v = v - wc[q] * f[static_cast<std::size_t>(q) * un + static_cast<std::size_t>(r)];
    col[r] = v;
  }
  for (int q = 0; q < m; ++q) {
    const int r = rows[q] - 1;
    double v = wc[q];
    for (int e = q + 1; e < m; ++e) v = v - wc[e] * f[static_cast<std::size_t>(e) * un + static_cast<std::size_t>(r)];
    col[r] = v;
  }
}

// The same steps in four columns at once, a small matrix product held in
// registers: the four columns' scaled elements side by side (one lane a
// column), then tiles of 8 rows by the 4 columns, each step's 8 elements
// of f loaded once for the four columns, then the pivot rows. Each element
// of each column receives the products and differences of panel_in_column
// in the same order.
[[gnu::always_inline]] inline void panel_in_columns4(double* const* cols, int n, int m, const int* rows,
                                                     const double* invs, const double* f, std::size_t un,
                                                     Lanes4* wc) {
  for (int q = 0; q < m; ++q) {
    const std::size_t r = static_cast<std::size_t>(rows[q] - 1);
    Lanes4 v = {cols[0][r], cols[1][r], cols[2][r], cols[3][r]};
    for (int e = 0; e < q; ++e) v = v - wc[e] * f[static_cast<std::size_t>(e) * un + r];
    wc[q] = v * invs[q];
  }
  double* const c0 = cols[0];
  double* const c1 = cols[1];
  double* const c2 = cols[2];
  double* const c3 = cols[3];
  int r0 = 0;
  for (; r0 + 8 <= n; r0 += 8) {
    Lanes4 a0, b0, a1, b1, a2, b2, a3, b3;
    load4(a0, c0 + r0);
    load4(b0, c0 + r0 + 4);
    load4(a1, c1 + r0);
    load4(b1, c1 + r0 + 4);
    load4(a2, c2 + r0);
    load4(b2, c2 + r0 + 4);
    load4(a3, c3 + r0);
    load4(b3, c3 + r0 + 4);
    for (int q = 0; q < m; ++q) {
      const double* fq = f + static_cast<std::size_t>(q) * un + static_cast<std::size_t>(r0);
      Lanes4 g, h;
      load4(g, fq);
      load4(h, fq + 4);
      const Lanes4 w = wc[q];
      a0 = a0 - w[0] * g;
      b0 = b0 - w[0] * h;
      a1 = a1 - w[1] * g;
      b1 = b1 - w[1] * h;
      a2 = a2 - w[2] * g;
      b2 = b2 - w[2] * h;
      a3 = a3 - w[3] * g;
      b3 = b3 - w[3] * h;
    }
    store4(c0 + r0, a0);
    store4(c0 + r0 + 4, b0);
    store4(c1 + r0, a1);
    store4(c1 + r0 + 4, b1);
    store4(c2 + r0, a2);
    store4(c2 + r0 + 4, b2);
    store4(c3 + r0, a3);
    store4(c3 + r0 + 4, b3);
  }
  for (int r = r0; r < n; ++r) {
    Lanes4 v = {c0[r], c1[r], c2[r], c3[r]};
    for (int q = 0; q < m; ++q) v = v - wc[q] * f[static_cast<std::size_t>(q) * un + static_cast<std::size_t>(r)];
    c0[r] = v[0];
    c1[r] = v[1];
    c2[r] = v[2];
    c3[r] = v[3];
  }
  for (int q = 0; q < m; ++q) {
    const std::size_t r = static_cast<std::size_t>(rows[q] - 1);
    Lanes4 v = wc[q];
    for (int e = q + 1; e < m; ++e) v = v - wc[e] * f[static_cast<std::size_t>(e) * un + r];
    c0[r] = v[0];
    c1[r] = v[1];
    c2[r] = v[2];
    c3[r] = v[3];
  }
}

// The n x n loops of the inversion on a column-major matrix of floats a
// (leading dimension ld), four or eight rows side by side in the lanes of a
// vector, each row's elements in column order as one row after the other
// would take them.
typedef float Floats4 __attribute__((vector_size(16)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef long long Bits4 __attribute__((vector_size(32)));
typedef int Bits8 __attribute__((vector_size(32)));

// v = |v|, lane by lane (the sign bits cleared, as fabs does).
[[gnu::always_inline]] inline void take_magnitude(Lanes4& v) {
  v = reinterpret_cast<Lanes4>(reinterpret_cast<Bits4>(v) & 0x7fffffffffffffffLL);
}
[[gnu::always_inline]] inline void take_magnitude(Floats8& v) {
  v = reinterpret_cast<Floats8>(reinterpret_cast<Bits8>(v) & 0x7fffffff);
}
// Four floats in double precision.
[[gnu::always_inline]] inline void load_widened(Lanes4& v, const float* at) {
  Floats4 f;
  std::memcpy(&f, at, sizeof f);
  v = __builtin_convertvector(f, Lanes4);
}

// Each row's largest magnitude, max(big, |a|) element after element, and
// the sum of its magnitudes, in double precision, for the rows
// k_begin <= k < k_end (0-based; each row's the same in any range).
[[gnu::always_inline]] inline void row_magnitudes(const float* a, std::size_t ld, int n, int k_begin, int k_end,
                                                  double* big, double* sum) {
  int k0 = k_begin;
  for (; k0 + 8 <= k_end; k0 += 8) {
    Lanes4 b0 = {}, b1 = {}, t0 = {}, t1 = {};
    for (int c = 0; c < n; ++c) {
      const float* ac = a + static_cast<std::size_t>(c) * ld + static_cast<std::size_t>(k0);
      Lanes4 v0, v1;
      load_widened(v0, ac);
      load_widened(v1, ac + 4);
      take_magnitude(v0);
      take_magnitude(v1);
      b0 = b0 < v0 ? v0 : b0;
      b1 = b1 < v1 ? v1 : b1;
      t0 = t0 + v0;
      t1 = t1 + v1;
    }
    store4(big + k0, b0);
    store4(big + k0 + 4, b1);
    store4(sum + k0, t0);
    store4(sum + k0 + 4, t1);
  }
  for (; k0 < k_end; ++k0) {
    double b = 0.0, t = 0.0;
    for (int c = 0; c < n; ++c) {
      const double v = std::fabs(static_cast<double>(a[static_cast<std::size_t>(c) * ld + static_cast<std::size_t>(k0)]));
      b = std::max(b, v);
      t += v;
    }
    big[k0] = b;
    sum[k0] = t;
  }
}

// Columns c0 <= c < c1 of a in double precision, each row divided by its
// largest magnitude, into the columns of w (n elements each).
[[gnu::always_inline]] inline void scaled_columns(const float* a, std::size_t ld, int n, const double* big, double* w,
                                                  int c0, int c1) {
  for (int c = c0; c < c1; ++c) {
    const float* ac = a + static_cast<std::size_t>(c) * ld;
    double* wc = w + static_cast<std::size_t>(c) * static_cast<std::size_t>(n);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
      Lanes4 b, v;
      load4(b, big + k);
      load_widened(v, ac + k);
      v = v / b;
      store4(wc + k, v);
    }
    for (; k < n; ++k) wc[k] = static_cast<double>(ac[k]) / big[k];
  }
}

// The sums of the magnitudes of the rows k_begin <= k < k_end of a in
// single precision.
[[gnu::always_inline]] inline void row_sums(const float* a, std::size_t ld, int n, int k_begin, int k_end,
                                            float* sum) {
  int k0 = k_begin;
  for (; k0 + 8 <= k_end; k0 += 8) {
    Floats8 t = {};
    for (int c = 0; c < n; ++c) {
      Floats8 v;
      std::memcpy(&v, a + static_cast<std::size_t>(c) * ld + static_cast<std::size_t>(k0), sizeof v);
      take_magnitude(v);
      t = t + v;
    }
    std::memcpy(sum + k0, &t, sizeof t);
  }
  for (; k0 < k_end; ++k0) {
    float t = 0.0f;
    for (int c = 0; c < n; ++c) t += std::fabs(a[static_cast<std::size_t>(c) * ld + static_cast<std::size_t>(k0)]);
    sum[k0] = t;
  }
}

void row_magnitudes_plain(const float* a, std::size_t ld, int n, int k_begin, int k_end, double* big, double* sum) {
  row_magnitudes(a, ld, n, k_begin, k_end, big, sum);
}
void scaled_columns_plain(const float* a, std::size_t ld, int n, const double* big, double* w, int c0, int c1) {
  scaled_columns(a, ld, n, big, w, c0, c1);
}
void row_sums_plain(const float* a, std::size_t ld, int n, int k_begin, int k_end, float* sum) {
  row_sums(a, ld, n, k_begin, k_end, sum);
}

void panel_in_column_plain(double* col, int n, int m, const int* rows, const double* invs, const double* f,
                           std::size_t un, double* wc) {
  panel_in_column(col, n, m, rows, invs, f, un, wc);
}
void panel_in_columns4_plain(double* const* cols, int n, int m, const int* rows, const double* invs, const double* f,
                             std::size_t un, Lanes4* wc) {
  panel_in_columns4(cols, n, m, rows, invs, f, un, wc);
}

// A column's sum over its rows i = 0 .. n - 1 of |a_i| / sqrt(d_i dj), or
// of |a_i| sqrt(d_i dj) (times), added in row order.
double correlation_sum_plain(const float* a, const double* d, int n, double dj, bool times) {
  double sum = 0.0;
  if (times)
    for (int i = 0; i < n; ++i) sum += std::fabs(static_cast<double>(a[i])) * std::sqrt(d[i] * dj);
  else
    for (int i = 0; i < n; ++i) sum += std::fabs(static_cast<double>(a[i])) / std::sqrt(d[i] * dj);
  return sum;
}

using Panel_Fn = void (*)(double*, int, int, const int*, const double*, const double*, std::size_t, double*);
using Panel4_Fn = void (*)(double* const*, int, int, const int*, const double*, const double*, std::size_t, Lanes4*);

using Row_Magnitudes_Fn = void (*)(const float*, std::size_t, int, int, int, double*, double*);
using Scaled_Columns_Fn = void (*)(const float*, std::size_t, int, const double*, double*, int, int);
using Row_Sums_Fn = void (*)(const float*, std::size_t, int, int, int, float*);
using Correlation_Sum_Fn = double (*)(const float*, const double*, int, double, bool);

#if defined(__x86_64__)
// AVX2 brings no fused multiply-add (and the project builds with
// -ffp-contract=off): the same bits as the plain build.
[[gnu::target("avx2")]] void panel_in_column_avx2(double* col, int n, int m, const int* rows, const double* invs,
                                                  const double* f, std::size_t un, double* wc) {
  panel_in_column(col, n, m, rows, invs, f, un, wc);
}
[[gnu::target("avx2")]] void panel_in_columns4_avx2(double* const* cols, int n, int m, const int* rows,
                                                    const double* invs, const double* f, std::size_t un, Lanes4* wc) {
  panel_in_columns4(cols, n, m, rows, invs, f, un, wc);
}
[[gnu::target("avx2")]] void row_magnitudes_avx2(const float* a, std::size_t ld, int n, int k_begin, int k_end,
                                                 double* big, double* sum) {
  row_magnitudes(a, ld, n, k_begin, k_end, big, sum);
}
[[gnu::target("avx2")]] void scaled_columns_avx2(const float* a, std::size_t ld, int n, const double* big, double* w,
                                                 int c0, int c1) {
  scaled_columns(a, ld, n, big, w, c0, c1);
}
[[gnu::target("avx2")]] void row_sums_avx2(const float* a, std::size_t ld, int n, int k_begin, int k_end, float* sum) {
  row_sums(a, ld, n, k_begin, k_end, sum);
}
// The terms four at a time (each square root, product and quotient rounded
// as one at a time), 64 of them set aside, then added in row order.
[[gnu::target("avx2")]] double correlation_sum_avx2(const float* a, const double* d, int n, double dj, bool times) {
  constexpr int chunk = 64;
  double t[chunk];
  const Lanes4 dj4 = {dj, dj, dj, dj};
  double sum = 0.0;
  for (int i0 = 0; i0 < n; i0 += chunk) {
    const int len = std::min(chunk, n - i0);
    int k = 0;
    for (; k + 4 <= len; k += 4) {
      Lanes4 dv, v;
      load4(dv, d + i0 + k);
      load_widened(v, a + i0 + k);
      take_magnitude(v);
      const Lanes4 q = __builtin_ia32_sqrtpd256(dv * dj4);
      store4(t + k, times ? v * q : v / q);
    }
    for (; k < len; ++k) {
      const double v = std::fabs(static_cast<double>(a[i0 + k])), q = std::sqrt(d[i0 + k] * dj);
      t[k] = times ? v * q : v / q;
    }
    for (int e = 0; e < len; ++e) sum += t[e];
  }
  return sum;
}
const bool use_avx2 = __builtin_cpu_supports("avx2");
const Panel_Fn panel_in_column_best = use_avx2 ? panel_in_column_avx2 : panel_in_column_plain;
const Panel4_Fn panel_in_columns4_best = use_avx2 ? panel_in_columns4_avx2 : panel_in_columns4_plain;
const Row_Magnitudes_Fn row_magnitudes_best = use_avx2 ? row_magnitudes_avx2 : row_magnitudes_plain;
const Scaled_Columns_Fn scaled_columns_best = use_avx2 ? scaled_columns_avx2 : scaled_columns_plain;
const Row_Sums_Fn row_sums_best = use_avx2 ? row_sums_avx2 : row_sums_plain;
const Correlation_Sum_Fn correlation_sum_best = use_avx2 ? correlation_sum_avx2 : correlation_sum_plain;
#else
const Panel_Fn panel_in_column_best = panel_in_column_plain;
const Panel4_Fn panel_in_columns4_best = panel_in_columns4_plain;
const Row_Magnitudes_Fn row_magnitudes_best = row_magnitudes_plain;
const Scaled_Columns_Fn scaled_columns_best = scaled_columns_plain;
const Row_Sums_Fn row_sums_best = row_sums_plain;
const Correlation_Sum_Fn correlation_sum_best = correlation_sum_plain;
#endif

// A short wait in a loop that polls a flag.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The pivot of column col among the positions v .. n (1-based; position
// r holds row perm[r - 1]): the first position whose magnitude in single
// precision is the largest, as a running maximum taking a later position
// only when it is larger. A magnitude that is not a number never becomes
// the maximum, and one at v holds it there.
int pivot_position(const double* col, const int* perm, int v, int n, std::vector<float>& room) {
  const float at_v = static_cast<float>(std::fabs(col[perm[v - 1] - 1]));
  if (std::isnan(at_v) || v == n) return v;
  const auto m = static_cast<std::size_t>(n - v);
  room.resize(m);
  float* const mag = room.data();
  // The magnitudes after v, and the largest of them with at_v in four
  // running maxima.
  float big[4] = {at_v, at_v, at_v, at_v};
  std::size_t q = 0;
  for (; q + 4 <= m; q += 4)
    for (std::size_t j = 0; j < 4; ++j) {
      const float x = static_cast<float>(std::fabs(col[perm[v + q + j] - 1]));
      mag[q + j] = x;
      big[j] = x > big[j] ? x : big[j];
    }
  for (; q < m; ++q) {
    const float x = static_cast<float>(std::fabs(col[perm[v + q] - 1]));
    mag[q] = x;
    big[0] = x > big[0] ? x : big[0];
  }
  float largest = big[0];
  for (std::size_t j = 1; j < 4; ++j) largest = big[j] > largest ? big[j] : largest;
  if (!(largest > at_v)) return v;
  return v + 1 + static_cast<int>(std::find(mag, mag + m, largest) - mag);
}

void singular_pivot() {
  put(out_unit, "(a)", rt::OutList(" ==> Singular matrix!!, fix some parameters!"));
  window_message_writer(" Singular matrix!!, fix some parameters!");
  stop_warning_box(" Singular Matrix!! ", 1);
}

}  // namespace

void invert_normal_matrix(rt::View2<float> a, rt::View1<float> b, int n, float& cond) {
  if (n < 1) {
    cond = 0.0f;
    return;
  }
  if (n == 1) {
    const float t = a(1, 1);
    // A zero (or not finite) element has no inverse: the pivot test.
    if (!(std::fabs(t) >= 1.0e-37f) || !std::isfinite(t)) {
      singular_pivot();
      return;
    }
    a(1, 1) = 1.0f / t;
    b(1) = b(1) * (1.0f / t);
    cond = 1.0f;
    return;
  }
  if (a.rs != 1) {
    // A view across the rows of its storage: the inversion of a copy.
    rt::Array2<float> copy(n, n);
    for (int c = 1; c <= n; ++c)
      for (int k = 1; k <= n; ++k) copy(k, c) = a(k, c);
    invert_normal_matrix(copy.view(), b, n, cond);
    for (int c = 1; c <= n; ++c)
      for (int k = 1; k <= n; ++k) a(k, c) = copy(k, c);
    return;
  }
  cond = 0.0f;
  const auto un = static_cast<std::size_t>(n);
  // Work room kept from call to call (no page faults per cycle), one per
  // calling thread; the tasks on the threads reach it through these
  // references.
  struct Room {
    std::vector<double> w, x, s, row_sum;
    std::vector<float> inverse_sum;
    std::vector<int> perm, position;
    // The pivot columns, rows and inverses of each panel (a panel's own
    // room, so that the factoring of the next one writes to none that the
    // threads still read, nor have read just before).
    std::vector<double> f;
    std::vector<int> panel_row;
    std::vector<double> panel_inv;
    std::vector<double*> others;  // the columns outside a panel
    std::vector<float> magnitudes;  // of a column, for its pivot
  };
  static thread_local Room room;
  std::vector<double>&w = room.w, &x = room.x, &s = room.s, &row_sum = room.row_sum, &f = room.f,
                      &panel_inv = room.panel_inv;
  std::vector<float>& inverse_sum = room.inverse_sum;
  std::vector<int>&perm = room.perm, &position = room.position, &panel_row = room.panel_row;
  std::vector<double*>& others = room.others;
  std::vector<float>& magnitudes = room.magnitudes;
  w.resize(un * un);
  const auto panels = static_cast<std::size_t>((n + panel_pivots - 1) / panel_pivots);
  f.resize(panels * un * static_cast<std::size_t>(panel_pivots));
  panel_row.assign(panels * static_cast<std::size_t>(panel_pivots), 0);
  panel_inv.assign(panels * static_cast<std::size_t>(panel_pivots), 0.0);
  x.assign(un, 0.0);
  s.assign(un, 0.0);
  row_sum.assign(un, 0.0);
  inverse_sum.assign(un, 0.0f);
  perm.assign(un, 0);
  position.assign(un, 0);
  double* const wd = w.data();
  auto column = [wd, un](int c) { return wd + un * static_cast<std::size_t>(c - 1); };
  // The columns go to the threads in fixed blocks from the order at which
  // the panels are shared.
  const bool shared = n >= parallel_columns;
  const int column_blocks = shared ? (n + column_block - 1) / column_block : 1;
  const int columns_per_block = shared ? column_block : n;
  const int row_blocks = shared ? (n + row_block - 1) / row_block : 1;
  const int rows_per_block = shared ? row_block : n;
  const float* const ad = &a(1, 1);
  const auto ld = static_cast<std::size_t>(a.cs);
  // Each row's largest magnitude and the sum of its magnitudes; below, the
  // matrix in double precision with each row scaled by its largest
  // magnitude.
  rt::parallel_blocks(row_blocks, [&](int g) {
    row_magnitudes_best(ad, ld, n, g * rows_per_block, std::min(n, (g + 1) * rows_per_block), s.data(),
                        row_sum.data());
  });
  float anorm = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const double big = s[static_cast<std::size_t>(k - 1)], sum = row_sum[static_cast<std::size_t>(k - 1)];
    anorm = std::max(anorm, static_cast<float>(sum));
    // A row of zeros (or with an element that is not finite) cannot be
    // scaled: the matrix is singular.
    if (!(big > 0.0) || !std::isfinite(sum)) {
      singular_pivot();
      return;
    }
    x[static_cast<std::size_t>(k - 1)] = b(k);
    x[static_cast<std::size_t>(k - 1)] /= big;
    perm[static_cast<std::size_t>(k - 1)] = k;
  }
  auto P = [&](int m) -> int& { return perm[static_cast<std::size_t>(m - 1)]; };
  auto X = [&](int r) -> double& { return x[static_cast<std::size_t>(r - 1)]; };
  // The elimination a panel of pivots at a time. Each column of a panel
  // takes the panel's earlier steps and its pivot is chosen from it (the
  // panel is factored); then every column outside the panel takes the
  // panel's steps (four columns at a time), each column of the panel
  // becomes its column of the inverse and takes the steps after its own,
  // and X takes all of them. Each element receives the same products and
  // differences in the same order as from the steps one after the other
  // over the whole matrix, so the result has their bits.
  //
  // A panel is factored by groups of four columns: a group takes the
  // steps of the panel's earlier groups four columns at a time, then each
  // of its columns the steps of the group's columns before it.
  //
  // The first panel is factored beside the scaling of the other columns,
  // every later one in the update for the panel before it, alongside the
  // other columns: the next panel's columns take the update's steps as
  // items (its groups of four, then its columns left over), each item run
  // once, by its own task or by the factoring when it reaches the item
  // first; the factoring waits only for an item another thread is running,
  // which ends without waiting on anything. A singular pivot found there is
  // reported once the update is over, as it would be before it: nothing is
  // written to a or b before the end.
  //
  // The factoring takes the steps of a panel's columns from the columns
  // themselves, which nothing changes once their pivot is taken until the
  // update for the panel (an element of a step's own pivot row is never
  // read: what a step leaves there is put back). The update reads them from
  // copies with the pivot row set to 0, for the panel's columns become its
  // columns of the inverse there: on the threads each group of four is
  // copied by a task of its own as soon as the factoring has taken their
  // pivots (the copies done by the end of the factoring's job); in one
  // block, by the factoring as it goes.
  const int copy_tasks = shared ? panel_pivots / tile_columns : 0;
  std::atomic<int> pivots_taken{0};
  std::atomic<bool> factoring_over{false};
  auto copy_pivot_column = [&, un](int v0, std::size_t q) {
    const int panel = (v0 - 1) / panel_pivots;
    double* const fv = f.data() + (static_cast<std::size_t>(panel) * panel_pivots + q) * un;
    std::memcpy(fv, column(v0 + static_cast<int>(q)), un * sizeof(double));
    fv[panel_row[static_cast<std::size_t>(panel) * panel_pivots + q] - 1] = 0.0;
  };
  // Copy task g of the panel from v0: the pivot columns 4g .. 4g + 3 of
  // those the factoring takes.
  auto copy_group = [&, n](int v0, int g) {
    const int m = std::min(n, v0 + panel_pivots - 1) - v0 + 1;
    for (int q = g * tile_columns; q < std::min(m, (g + 1) * tile_columns); ++q) {
      while (pivots_taken.load(std::memory_order_acquire) <= q) {
        if (factoring_over.load(std::memory_order_acquire) && pivots_taken.load(std::memory_order_acquire) <= q)
          return;  // stopped at a singular pivot
        spin_pause();
      }
      copy_pivot_column(v0, static_cast<std::size_t>(q));
    }
  };
  auto factor_panel = [&, n, un](int v0, const auto& ready) {
    const int v1 = std::min(n, v0 + panel_pivots - 1);
    const int groups = (v1 - v0 + 1) / tile_columns;
    const int panel = (v0 - 1) / panel_pivots;
    int* const prow = panel_row.data() + panel * panel_pivots;
    double* const pinv = panel_inv.data() + panel * panel_pivots;
    const double* const pf = column(v0);
    // Column v, with the panel's steps before its own: its pivot and its
    // step (the column becomes its column of the inverse in the update).
    auto take_pivot = [&](int v) {
      const auto q = static_cast<std::size_t>(v - v0);
      double* const cv = column(v);
      if (v < n) std::swap(P(v), P(pivot_position(cv, perm.data(), v, n, magnitudes)));
      const int pv = P(v);
      const double pivot = cv[pv - 1];
      if (!(std::fabs(pivot) >= 1.0e-37) || !std::isfinite(pivot)) return false;
      const double inv = 1.0 / pivot;
      prow[q] = pv;
      pinv[q] = inv;
      if (copy_tasks == 0) copy_pivot_column(v0, q);
      pivots_taken.store(static_cast<int>(q) + 1, std::memory_order_release);
      return true;
    };
    for (int k = 0; k < groups; ++k) {
      ready(k);
      const int c0 = v0 + k * tile_columns, e = k * tile_columns;
      if (k > 0) {
        double* const cols[tile_columns] = {column(c0), column(c0 + 1), column(c0 + 2), column(c0 + 3)};
        Lanes4 wc[panel_pivots];
        panel_in_columns4_best(cols, n, e, prow, pinv, pf, un, wc);
      }
      for (int j = 0; j < tile_columns; ++j) {
        if (j > 0) {
          double wc[panel_pivots];
          panel_in_column_best(column(c0 + j), n, j, prow + e, pinv + e, pf + static_cast<std::size_t>(e) * un, un,
                               wc);
        }
        if (!take_pivot(c0 + j)) return false;
      }
    }
    for (int v = v0 + groups * tile_columns; v <= v1; ++v) {
      ready(groups + (v - v0 - groups * tile_columns));
      const int q = v - v0;
      if (q > 0) {
        double wc[panel_pivots];
        panel_in_column_best(column(v), n, q, prow, pinv, pf, un, wc);
      }
      if (!take_pivot(v)) return false;
    }
    return true;
  };
  // The first panel's columns scaled and the panel factored beside the
  // scaling of the other columns (blocks of them on the threads).
  const int first_columns = shared ? std::min(n, panel_pivots) : n;
  const int scaling_tasks = 1 + (n - first_columns + column_block - 1) / column_block;
  bool first_factored = true;
  pivots_taken.store(0, std::memory_order_relaxed);
  factoring_over.store(false, std::memory_order_relaxed);
  rt::parallel_blocks(scaling_tasks + copy_tasks, [&, n](int g) {
    if (g == 0) {
      scaled_columns_best(ad, ld, n, s.data(), wd, 0, first_columns);
      first_factored = factor_panel(1, [](int) {});
      factoring_over.store(true, std::memory_order_release);
      return;
    }
    if (g >= scaling_tasks) {
      copy_group(1, g - scaling_tasks);
      return;
    }
    const int c0 = first_columns + (g - 1) * column_block;
    scaled_columns_best(ad, ld, n, s.data(), wd, c0, std::min(n, c0 + column_block));
  });
  if (!first_factored) {
    singular_pivot();
    return;
  }
  // The items of the next panel: 0 not begun, 1 running, 2 done.
  constexpr int max_items = panel_pivots / tile_columns + tile_columns;
  std::atomic<int> item_state[max_items];
  for (int v0 = 1, panel = 0; v0 <= n; v0 += panel_pivots, ++panel) {
    const int v1 = std::min(n, v0 + panel_pivots - 1);
    const int m = v1 - v0 + 1;
    // The next panel's columns (none after the last panel), then the
    // columns outside both panels.
    const int u1 = std::min(n, v1 + panel_pivots);
    const int ahead_columns = u1 - v1;
    others.clear();
    for (int c = v1 + 1; c <= u1; ++c) others.push_back(column(c));
    for (int c = 1; c <= n; ++c)
      if (c < v0 || c > u1) others.push_back(column(c));
    const int* const rows = panel_row.data() + panel * panel_pivots;
    const double* const invs = panel_inv.data() + panel * panel_pivots;
    const double* const fd = f.data() + static_cast<std::size_t>(panel) * panel_pivots * un;
    const int ahead_tiles = ahead_columns / tile_columns;
    const int ahead_items = ahead_tiles + ahead_columns % tile_columns;
    for (int k = 0; k < ahead_items; ++k) item_state[k].store(0, std::memory_order_relaxed);
    // Item k of the next panel: its tile k, then its single columns.
    auto run_item = [&, n, m](int k) {
      if (k < ahead_tiles) {
        Lanes4 wc[panel_pivots];
        panel_in_columns4_best(others.data() + static_cast<std::size_t>(k) * tile_columns, n, m, rows, invs, fd, un,
                               wc);
      } else {
        double wc[panel_pivots];
        panel_in_column_best(others[static_cast<std::size_t>(ahead_tiles * tile_columns + k - ahead_tiles)], n, m,
                             rows, invs, fd, un, wc);
      }
    };
    // Runs item k unless another thread has begun it; returns whether it ran it.
    auto claim_item = [&](int k) {
      int expected = 0;
      if (!item_state[k].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return false;
      run_item(k);
      item_state[k].store(2, std::memory_order_release);
      return true;
    };
    auto item_ready = [&](int k) {
      if (claim_item(k)) return;
      while (item_state[k].load(std::memory_order_acquire) != 2) spin_pause();
    };
    // Tasks: the factoring of the next panel, its items, the other columns
    // (tiles, then those left), the columns of this panel, and X.
    const int first_item = ahead_columns > 0 ? 1 : 0;
    const int first_other = first_item + ahead_items;
    const int n_rest = static_cast<int>(others.size()) - ahead_columns;
    const int rest_tiles = n_rest / tile_columns;
    const int rest_left = n_rest - rest_tiles * tile_columns;
    const int update_tasks = first_other + rest_tiles + rest_left + m + 1;
    // Then the copies of the next panel's pivot columns.
    const int tasks = update_tasks + (ahead_columns > 0 ? copy_tasks : 0);
    bool next_factored = true;
    pivots_taken.store(0, std::memory_order_relaxed);
    factoring_over.store(false, std::memory_order_relaxed);
    // One task a block on the threads, all of them in one block below the
    // order at which the panels are shared.
    const int blocks = shared ? tasks : 1;
    rt::parallel_blocks(blocks, [&, n, m](int g) {
      const int t1 = shared ? g + 1 : tasks;
      for (int t = shared ? g : 0; t < t1; ++t) {
        if (t < first_item) {
          next_factored = factor_panel(v1 + 1, item_ready);
          factoring_over.store(true, std::memory_order_release);
          continue;
        }
        if (t >= update_tasks) {
          copy_group(v1 + 1, t - update_tasks);
          continue;
        }
        if (t < first_other) {
          claim_item(t - first_item);
          continue;
        }
        double wc[panel_pivots];
        const int u = t - first_other;
        if (u < rest_tiles) {
          Lanes4 wc4[panel_pivots];
          panel_in_columns4_best(others.data() + ahead_columns + static_cast<std::size_t>(u) * tile_columns, n, m,
                                 rows, invs, fd, un, wc4);
        } else if (u < rest_tiles + rest_left) {
          panel_in_column_best(others[static_cast<std::size_t>(ahead_columns + rest_tiles * tile_columns + u -
                                                               rest_tiles)],
                               n, m, rows, invs, fd, un, wc);
        } else if (u < rest_tiles + rest_left + m) {
          // Column v0 + j of the panel: its column of the inverse, then
          // the steps after its own.
          const int j = u - rest_tiles - rest_left, e = j + 1;
          double* const cv = column(v0 + j);
          const double* const fv = fd + static_cast<std::size_t>(j) * un;
          const double inv = invs[j];
          for (std::size_t r = 0; r < un; ++r) cv[r] = -inv * fv[r];
          cv[rows[j] - 1] = inv;
          if (e < m)
            panel_in_column_best(cv, n, m - e, rows + e, invs + e, fd + static_cast<std::size_t>(e) * un, un, wc);
        } else {
          panel_in_column_best(x.data(), n, m, rows, invs, fd, un, wc);
        }
      }
    });
    if (!next_factored) {
      singular_pivot();
      return;
    }
  }
  // The inverse in the order of the parameters, unscaled, the sums of the
  // magnitudes of its rows in single precision, and the solution.
  for (int l = 1; l <= n; ++l) position[static_cast<std::size_t>(P(l) - 1)] = l;
  float* const out = &a(1, 1);
  rt::parallel_blocks(column_blocks, [&](int g) {
    const int c1 = std::min(n, (g + 1) * columns_per_block);
    for (int c = g * columns_per_block + 1; c <= c1; ++c) {
      const double* wm = column(position[static_cast<std::size_t>(c - 1)]);
      const double sc = s[static_cast<std::size_t>(c - 1)];
      float* oc = out + static_cast<std::size_t>(c - 1) * ld;
      for (int l = 1; l <= n; ++l) oc[l - 1] = static_cast<float>(wm[P(l) - 1] / sc);
    }
  });
  rt::parallel_blocks(row_blocks, [&](int g) {
    row_sums_best(out, ld, n, g * rows_per_block, std::min(n, (g + 1) * rows_per_block), inverse_sum.data());
  });
  float ainv = 0.0f;
  for (int l = 1; l <= n; ++l) {
    b(l) = static_cast<float>(X(P(l)));
    ainv = std::max(ainv, inverse_sum[static_cast<std::size_t>(l - 1)]);
  }
  cond = anorm * ainv;
}

void list_normal_matrix(int which, int cycle, int n_refined) {
  const char* title = which == 1 ? " => LSQ matrix and vector before applying restraints and inversion at cycle:"
                                 : " => LSQ matrix and vector before inversion at cycle:";
  put(out_unit, "(/a,i5/)", rt::OutList(title, cycle));
  if (which == 1) put(6, "(/a,i5/)", rt::OutList(title, cycle));
  write_matrix_rows(n_refined);
}

void list_normal_matrix_diagonal(int cycle, int n_refined) {
  put(out_unit, "(/a,i5/)", rt::OutList(" => Diagonal of LSQ matrix before inversion at cycle:", cycle));
  rt::OutList items;
  for (int i = 1; i <= n_refined; ++i) items.add(i).add(":").add(rjac(i, i));
  if (n_refined > 0) put(out_unit, "(8(i5,a,g12.5))", items);
}

void symmetrise_normal_matrix(int n_refined) {
  for (int i = 1; i <= n_refined; ++i)
    for (int j = i + 1; j <= n_refined; ++j) rjac(j, i) = rjac(i, j);
}

bool normal_matrix_diagonal_test(int n_refined) {
  for (int i = 1; i <= n_refined; ++i) {
    if (!(rjac(i, i) < 1.0e-30f)) continue;
    const std::string name = parameter_name(i);
    put(out_unit, "(a,i5,a,a)", rt::OutList(" ==> Singular matrix!!, problem with parameter no.:", i, " ->", name));
    message_with_values(" ==> Singular matrix!!, problem with " + name + " no.:", i, 0.0f, 1);
    stop_warning_box(" Singular Matrix!! ", 0);
    return true;
  }
  return false;
}

void damp_shifts(int n_refined, rt::View1<float> previous_shift) {
  auto sign = [](float v) { return v < 0.0f ? -1 : 1; };
  for (int i = 1; i <= n_refined; ++i) {
    const float d = vx(i);
    const float q = previous_shift(i);
    // A remembered zero is no history: the shift is kept whole.
    if (q == 0.0f || sign(d) == sign(q) || std::fabs(d) < 0.75f * std::fabs(q)) {
      previous_shift(i) = d;
    } else {
      vx(i) = 0.5f * d;
    }
  }
}

namespace {

// body(j) for the columns j = 1 .. n, in fixed blocks of `per_block`
// columns on the threads from the order at which the inversion shares its
// panels.
template <class Body>
void over_columns(int n, const Body& body, int per_block = column_block) {
  if (n < parallel_columns) {
    for (int j = 1; j <= n; ++j) body(j);
    return;
  }
  rt::parallel_blocks((n + per_block - 1) / per_block, [&](int g) {
    const int j1 = std::min(n, (g + 1) * per_block);
    for (int j = g * per_block + 1; j <= j1; ++j) body(j);
  });
}

// The columns per task of the correlation norms (each column holds a
// square root and a division per element: smaller tasks share them out
// more evenly).
constexpr int norm_columns = 4;

// The largest of the column sums; a sum that is not a number is passed
// over, as by max(norm, sum) column after column.
double largest_sum(const std::vector<double>& sums) {
  double norm = 0.0;
  for (const double sum : sums) norm = std::max(norm, sum);
  return norm;
}

// The lower triangle of rjac from the upper one and the 1-norm of the
// correlation form D A D of the symmetric matrix (D = the inverse square
// roots of its diagonal), taken before the inversion, with that diagonal.
// Column j's lower part is copied from row j (which no other column's copy
// writes) before column j is summed, row after row.
double symmetrise_and_correlation_norm(int n_refined, std::vector<double>& diagonal) {
  diagonal.assign(static_cast<std::size_t>(n_refined), 0.0);
  for (int i = 1; i <= n_refined; ++i) diagonal[static_cast<std::size_t>(i - 1)] = std::fabs(rjac(i, i));
  static thread_local std::vector<double> sums;
  sums.assign(static_cast<std::size_t>(n_refined), 0.0);
  const double* const d = diagonal.data();
  double* const column_sums = sums.data();
  over_columns(
      n_refined,
      [n_refined, d, column_sums](int j) {
        for (int i = j + 1; i <= n_refined; ++i) rjac(i, j) = rjac(j, i);
        column_sums[j - 1] = correlation_sum_best(&rjac(1, j), d, n_refined, d[j - 1], false);
      },
      norm_columns);
  return largest_sum(sums);
}

// The same norm of the inverse of D A D, from the inverted matrix.
double inverse_correlation_norm(int n_refined, const std::vector<double>& diagonal) {
  static thread_local std::vector<double> sums;
  sums.assign(static_cast<std::size_t>(n_refined), 0.0);
  const double* const d = diagonal.data();
  double* const column_sums = sums.data();
  over_columns(
      n_refined,
      [n_refined, d, column_sums](int j) {
        column_sums[j - 1] = correlation_sum_best(&rjac(1, j), d, n_refined, d[j - 1], true);
      },
      norm_columns);
  return largest_sum(sums);
}

// A matrix whose condition exceeds the resolution of single precision
// gives shifts and standard deviations without meaning: say so, naming the
// two parameters whose estimates are most strongly correlated. The
// condition judged is that of the correlation form, which does not depend
// on the units of the parameters (a cell coefficient of 0.03 beside a scale
// of 1000 is no sign of trouble).
void warn_near_singular(int n_refined, float cond) {
  const float limit = 1.0f / std::numeric_limits<float>::epsilon();
  if (!(cond > limit) || n_refined < 2) return;
  int bi = 0, bj = 0;
  double best = -1.0;
  for (int i = 1; i <= n_refined; ++i)
    for (int j = i + 1; j <= n_refined; ++j) {
      const double den = std::sqrt(std::fabs(static_cast<double>(rjac(i, i)) * static_cast<double>(rjac(j, j))));
      const double r = den > 0.0 ? std::fabs(static_cast<double>(rjac(i, j))) / den : 0.0;
      if (r > best) {
        best = r;
        bi = i;
        bj = j;
      }
    }
  const std::string first = " => WARNING: nearly singular normal matrix, condition number:";
  const std::string second = " => Most correlated parameters: " + parameter_name(bi) + " and " + parameter_name(bj) +
                             ", correlation:" + rt::fmt("(f8.4)", static_cast<float>(best));
  put(out_unit, "(a,1p,e11.3)", rt::OutList(first, cond));
  put(out_unit, "(a)", rt::OutList(second));
  message_with_values(first, 0, cond, 2);
  window_message_writer(second);
}

}  // namespace

bool solve_normal_equations(int cycle, float chi2, int n_refined, rt::View1<float> previous_shift) {
  if (run_control.mat == 2) list_normal_matrix_diagonal(cycle, n_refined);
  if (run_control.mat == 3) list_normal_matrix(2, cycle, n_refined);
  // The diagonal test looks at the diagonal only, which the copy into the
  // lower triangle leaves as it is; a failing matrix is still made
  // symmetric before the report.
  bool diagonal_passes = true;
  for (int i = 1; i <= n_refined && diagonal_passes; ++i) diagonal_passes = !(rjac(i, i) < 1.0e-30f);
  if (!diagonal_passes) {
    symmetrise_normal_matrix(n_refined);
    if (normal_matrix_diagonal_test(n_refined)) return false;
  }
  float cond = 0.0f;
  static thread_local std::vector<double> diagonal;
  const double c_norm = symmetrise_and_correlation_norm(n_refined, diagonal);
  if (n_refined > 0) invert_normal_matrix(rjac.view(), rt::View1<float>(&vx(1), n_refined), n_refined, cond);
  cycle_state.condition_number = cond;
  warn_near_singular(n_refined, static_cast<float>(c_norm * inverse_correlation_norm(n_refined, diagonal)));
  // The weights W_PAT of the patterns in use add up to 1 (as read), and the
  // normal matrix carries them: the covariance of the joint fit is its
  // inverse times their mean (two patterns of equal weight carry 1/2 each,
  // and would list every esd sqrt(2) too large).
  int in_use = 0;
  float weights = 0.0f;
  for (int p = 1; p <= run_dimensions.npatt; ++p)
    if (run_dimensions.w_pat(p) != 0) {
      ++in_use;
      weights += control_file_head.w_pat(p);
    }
  const float mean_weight = in_use > 0 && weights > 0.0f ? weights / static_cast<float>(in_use) : 1.0f;
  const float scale = std::max(1.0f, chi2) * mean_weight;
  // Times 1 changes no element.
  if (scale != 1.0f)
    over_columns(n_refined, [n_refined, scale](int j) {
      for (int i = 1; i <= n_refined; ++i) rjac(i, j) *= scale;
    });
  damp_shifts(n_refined, previous_shift);
  return true;
}

}  // namespace tessaro
