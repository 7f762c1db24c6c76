// Solution of the normal equations: listings, symmetrisation, diagonal
// test, inversion, covariance and shift damping.
#include "refinement/cycles/normal_matrix.h"

#include <algorithm>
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

// Pivots per panel of the elimination, orders from which its columns are
// shared among the threads, and the groups of columns (fixed, so that
// nothing depends on the thread count).
constexpr int panel_pivots = 32;
constexpr int parallel_columns = 96;
constexpr int column_groups = 16;

// One step of the elimination in a column (or in the right-hand side): its
// element of the pivot row pv scaled by the pivot's inverse, every other
// row r less that element times f[r - 1], the pivot column's element of
// row r at the step (f[pv - 1] is 0, and the pivot row is put back).
void eliminate_in_column(double* col, int n, int pv, double inv, const double* f) {
  const double wc = col[pv - 1] * inv;
  for (int r = 0; r < n; ++r) col[r] = col[r] - wc * f[r];
  col[pv - 1] = wc;
}

// Four doubles, one AVX register (two SSE registers in the plain build).
typedef double Lanes4 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void load4(Lanes4& v, const double* at) { std::memcpy(&v, at, sizeof v); }
[[gnu::always_inline]] inline void store4(double* at, const Lanes4& v) { std::memcpy(at, &v, sizeof v); }

// The steps v0 .. v0 + m - 1 of a panel (pivot rows rows[q], inverses
// invs[q], pivot columns f + q n) in one column of n elements, as the
// steps one after the other by eliminate_in_column give it: first each
// step's scaled element wc[q] from the pivot row as the earlier steps
// leave it; then every element less wc[q] f_q in turn, 16 elements held
// in registers over all the steps; then each pivot row put back to its
// wc and taken through the steps after its own. Every element receives
// the same products and differences in the same order.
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

void panel_in_column_plain(double* col, int n, int m, const int* rows, const double* invs, const double* f,
                           std::size_t un, double* wc) {
  panel_in_column(col, n, m, rows, invs, f, un, wc);
}

using Panel_Fn = void (*)(double*, int, int, const int*, const double*, const double*, std::size_t, double*);

#if defined(__x86_64__)
// AVX2 brings no fused multiply-add (and the project builds with
// -ffp-contract=off): the same bits as the plain build.
[[gnu::target("avx2")]] void panel_in_column_avx2(double* col, int n, int m, const int* rows, const double* invs,
                                                  const double* f, std::size_t un, double* wc) {
  panel_in_column(col, n, m, rows, invs, f, un, wc);
}
const Panel_Fn panel_in_column_best = __builtin_cpu_supports("avx2") ? panel_in_column_avx2 : panel_in_column_plain;
#else
const Panel_Fn panel_in_column_best = panel_in_column_plain;
#endif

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
  cond = 0.0f;
  const auto un = static_cast<std::size_t>(n);
  // Work room kept from call to call (no page faults per cycle).
  static thread_local std::vector<double> w, x, s;
  static thread_local std::vector<int> perm;
  static thread_local std::vector<double> f;  // the pivot columns of a panel
  static thread_local std::vector<int> panel_row;
  static thread_local std::vector<double> panel_inv;
  w.assign(un * un, 0.0);
  f.assign(un * static_cast<std::size_t>(panel_pivots), 0.0);
  panel_row.assign(static_cast<std::size_t>(panel_pivots), 0);
  panel_inv.assign(static_cast<std::size_t>(panel_pivots), 0.0);
  x.assign(un, 0.0);
  s.assign(un, 0.0);
  perm.assign(un, 0);
  auto W = [&](int r, int c) -> double& {
    return w[static_cast<std::size_t>(r - 1) + un * static_cast<std::size_t>(c - 1)];
  };
  for (int k = 1; k <= n; ++k) {
    x[static_cast<std::size_t>(k - 1)] = b(k);
    for (int c = 1; c <= n; ++c) W(k, c) = a(k, c);
  }
  float anorm = 0.0f;
  for (int k = 1; k <= n; ++k) {
    double big = 0.0, sum = 0.0;
    for (int c = 1; c <= n; ++c) {
      big = std::max(big, std::fabs(W(k, c)));
      sum += std::fabs(W(k, c));
    }
    anorm = std::max(anorm, static_cast<float>(sum));
    // A row of zeros (or with an element that is not finite) cannot be
    // scaled: the matrix is singular.
    if (!(big > 0.0) || !std::isfinite(sum)) {
      singular_pivot();
      return;
    }
    s[static_cast<std::size_t>(k - 1)] = big;
    x[static_cast<std::size_t>(k - 1)] /= big;
    for (int c = 1; c <= n; ++c) W(k, c) /= big;
    perm[static_cast<std::size_t>(k - 1)] = k;
  }
  auto P = [&](int m) -> int& { return perm[static_cast<std::size_t>(m - 1)]; };
  auto X = [&](int r) -> double& { return x[static_cast<std::size_t>(r - 1)]; };
  // The elimination a panel of pivots at a time. Within a panel, on the
  // calling thread: each pivot chosen from its column as the earlier steps
  // left it, the step applied to the panel's columns and to X. Then every
  // other column takes the panel's steps in turn, on the threads (a column
  // at a time, walked down its storage). Each element receives the same
  // products and differences in the same order as from the steps one after
  // the other over the whole matrix, so the result has their bits.
  double* const wd = w.data();
  auto column = [wd, un](int c) { return wd + un * static_cast<std::size_t>(c - 1); };
  for (int v0 = 1; v0 <= n; v0 += panel_pivots) {
    const int v1 = std::min(n, v0 + panel_pivots - 1);
    for (int v = v0; v <= v1; ++v) {
      if (v < n) {
        auto running = static_cast<float>(std::fabs(W(P(v), v)));
        int chosen = v;
        for (int m = v + 1; m <= n; ++m) {
          const auto mag = static_cast<float>(std::fabs(W(P(m), v)));
          if (mag > running) {
            running = mag;
            chosen = m;
          }
        }
        std::swap(P(v), P(chosen));
      }
      const int pv = P(v);
      const double pivot = W(pv, v);
      if (!(std::fabs(pivot) >= 1.0e-37) || !std::isfinite(pivot)) {
        singular_pivot();
        return;
      }
      const double inv = 1.0 / pivot;
      const auto q = static_cast<std::size_t>(v - v0);
      panel_row[q] = pv;
      panel_inv[q] = inv;
      double* fv = f.data() + q * un;
      const double* cv = column(v);
      for (std::size_t r = 0; r < un; ++r) fv[r] = cv[r];
      fv[pv - 1] = 0.0;
      for (int c = v0; c <= v1; ++c)
        if (c != v) eliminate_in_column(column(c), n, pv, inv, fv);
      double* pc = column(v);
      for (int r = 1; r <= n; ++r)
        if (r != pv) pc[r - 1] = -inv * fv[r - 1];
      pc[pv - 1] = inv;
      eliminate_in_column(x.data(), n, pv, inv, fv);
    }
    const int others = n - (v1 - v0 + 1);
    const int groups = n >= parallel_columns ? std::min(column_groups, others) : 1;
    const double* const fd = f.data();
    const int* const rows = panel_row.data();
    const double* const invs = panel_inv.data();
    rt::parallel_blocks(groups, [&column, fd, rows, invs, n, v0, v1, groups, un](int g) {
      double wc[panel_pivots];
      for (int c = 1 + g; c <= n; c += groups) {
        if (c >= v0 && c <= v1) continue;
        panel_in_column_best(column(c), n, v1 - v0 + 1, rows, invs, fd, un, wc);
      }
    });
  }
  for (int l = 1; l <= n; ++l) {
    b(l) = static_cast<float>(X(P(l)));
    for (int m = 1; m <= n; ++m) a(l, P(m)) = static_cast<float>(W(P(l), m) / s[static_cast<std::size_t>(P(m) - 1)]);
  }
  float ainv = 0.0f;
  for (int k = 1; k <= n; ++k) {
    float sum = 0.0f;
    for (int c = 1; c <= n; ++c) sum += std::fabs(a(k, c));
    ainv = std::max(ainv, sum);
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

// 1-norm of the correlation form D A D of the normal matrix (D = the
// inverse square roots of its diagonal), taken before the inversion, and
// that diagonal.
double correlation_norm(int n_refined, std::vector<double>& diagonal) {
  diagonal.assign(static_cast<std::size_t>(n_refined), 0.0);
  for (int i = 1; i <= n_refined; ++i) diagonal[static_cast<std::size_t>(i - 1)] = std::fabs(rjac(i, i));
  double norm = 0.0;
  for (int j = 1; j <= n_refined; ++j) {
    double sum = 0.0;
    for (int i = 1; i <= n_refined; ++i)
      sum += std::fabs(static_cast<double>(rjac(i, j))) /
             std::sqrt(diagonal[static_cast<std::size_t>(i - 1)] * diagonal[static_cast<std::size_t>(j - 1)]);
    norm = std::max(norm, sum);
  }
  return norm;
}

// The same norm of the inverse of D A D, from the inverted matrix.
double inverse_correlation_norm(int n_refined, const std::vector<double>& diagonal) {
  double norm = 0.0;
  for (int j = 1; j <= n_refined; ++j) {
    double sum = 0.0;
    for (int i = 1; i <= n_refined; ++i)
      sum += std::fabs(static_cast<double>(rjac(i, j))) *
             std::sqrt(diagonal[static_cast<std::size_t>(i - 1)] * diagonal[static_cast<std::size_t>(j - 1)]);
    norm = std::max(norm, sum);
  }
  return norm;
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
  symmetrise_normal_matrix(n_refined);
  if (normal_matrix_diagonal_test(n_refined)) return false;
  float cond = 0.0f;
  std::vector<double> diagonal;
  const double c_norm = correlation_norm(n_refined, diagonal);
  if (n_refined > 0) invert_normal_matrix(rjac.view(), rt::View1<float>(&vx(1), n_refined), n_refined, cond);
  cycle_state.condition_number = cond;
  warn_near_singular(n_refined, static_cast<float>(c_norm * inverse_correlation_norm(n_refined, diagonal)));
  const float scale = std::max(1.0f, chi2);
  for (int j = 1; j <= n_refined; ++j)
    for (int i = 1; i <= n_refined; ++i) rjac(i, j) *= scale;
  damp_shifts(n_refined, previous_shift);
  return true;
}

}  // namespace tessaro
