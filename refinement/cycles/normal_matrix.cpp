// Solution of the normal equations: listings, symmetrisation, diagonal
// test, inversion, covariance and shift damping.
#include "refinement/cycles/normal_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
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
  w.assign(un * un, 0.0);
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
  for (int v = 1; v <= n; ++v) {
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
    W(pv, v) = inv;
    X(pv) = X(pv) * inv;
    for (int c = 1; c <= n; ++c)
      if (c != v) W(pv, c) *= inv;
    for (int m = 1; m <= n; ++m) {
      if (m == v) continue;
      const int r = P(m);
      const double f = W(r, v);
      W(r, v) = -W(pv, v) * f;
      X(r) = X(r) - X(pv) * f;
      for (int c = 1; c <= n; ++c)
        if (c != v) W(r, c) = W(r, c) - W(pv, c) * f;
    }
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
