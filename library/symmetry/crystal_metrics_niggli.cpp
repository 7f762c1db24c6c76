// Niggli reduction: the reduction engine on the Niggli matrix and its front
// ends for six parameters, a cell record and three basis vectors.
//
// The engine first reduces the basis pairwise in double precision (each
// vector shortened by the nearest integer multiple of another), so that a
// cell however far from reduced needs only a few passes of the reduction
// rules; a basis that is already pairwise reduced goes to the rules
// unchanged. The rules then work in single precision with a relative
// tolerance, and every step is followed as an integer change of basis.
// The transformation returned is the first small matrix (elements -2 to 2,
// in the fixed enumeration order) that gives the reduced cell; when there
// is none, it is the change of basis followed through the reduction.
#include <cmath>
#include <utility>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_internal.h"

namespace klvr_crystal_metrics {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

namespace {

// Scratch cells of the module (one per program; not reentrant).
Cell_Type start_cell;   // the cell before reduction
Cell_Type engine_cell;  // the front ends' reduced cell

// Integer change of basis in double: rows are the current basis vectors in
// terms of the input basis.
struct Basis {
  double t[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The new basis has rows s (in terms of the current one): t := s * t.
  bool is_identity() const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (t[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
  }
  void apply(const int s[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = s[i][0] * t[0][j] + s[i][1] * t[1][j] + s[i][2] * t[2][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t[i][j] = r[i][j];
  }
};

struct Gruber {
  float A, B, C, xi, eta, zeta;
};

// The reduction rules; false when more than 100 passes are needed.
bool reduce_passes(Gruber& g, Basis& basis) {
  float& A = g.A;
  float& B = g.B;
  float& C = g.C;
  float& xi = g.xi;
  float& eta = g.eta;
  float& zeta = g.zeta;
  const float eps = 1.0e-4f * std::pow(A * B * C, 0.16666667f);
  auto approx = [eps](float x, float y) { return y - eps <= x && x - eps <= y; };
  auto sgn = [eps](float x) { return std::fabs(x) < eps ? 0 : (x < -eps ? -1 : 1); };
  int passes = 0;
  for (;;) {
    if (++passes > 100) return false;
    if (B < A - eps || (approx(A, B) && std::fabs(eta) < std::fabs(xi) - eps)) {
      std::swap(A, B);
      std::swap(xi, eta);
      static constexpr int s1[3][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
      basis.apply(s1);
    }
    if (C < B - eps || (approx(B, C) && std::fabs(zeta) < std::fabs(eta) - eps)) {
      std::swap(B, C);
      std::swap(eta, zeta);
      static constexpr int s2[3][3] = {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
      basis.apply(s2);
      continue;
    }
    {
      const int sx = sgn(xi), sy = sgn(eta), sz = sgn(zeta);
      const bool positive = sx * sy * sz > 0;
      // Sign flips of the basis vectors (i, j, k) with ijk = +1: xi takes
      // the sign j*k, eta i*k, zeta i*j. Take the first flip that gives
      // every value clear of zero the sign the rule asks for.
      const int target = positive ? 1 : -1;
      static constexpr int flips[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
      int best = 0, best_score = -1;
      for (int f = 0; f < 4; ++f) {
        const int i = flips[f][0], j = flips[f][1], k = flips[f][2];
        int score = 0;
        const int s[3] = {sx, sy, sz};
        const int p[3] = {j * k, i * k, i * j};
        bool fits = true;
        for (int n = 0; n < 3; ++n) {
          if (s[n] == 0) continue;
          if (s[n] * p[n] == target) ++score;
          else
            fits = false;
        }
        if (fits) score += 10;
        if (score > best_score) {
          best_score = score;
          best = f;
        }
      }
      const int sflip[3][3] = {{flips[best][0], 0, 0}, {0, flips[best][1], 0}, {0, 0, flips[best][2]}};
      basis.apply(sflip);
      if (positive) {
        xi = std::fabs(xi);
        eta = std::fabs(eta);
        zeta = std::fabs(zeta);
      } else {
        xi = -std::fabs(xi);
        eta = -std::fabs(eta);
        zeta = -std::fabs(zeta);
      }
    }
    if (std::fabs(xi) > B + eps || (approx(xi, B) && 2.0f * eta < zeta - eps) || (approx(xi, -B) && zeta < -eps)) {
      const float s = xi < -eps ? -1.0f : 1.0f;
      C = C + B - s * xi;
      xi = xi - 2.0f * s * B;
      eta = eta - s * zeta;
      const int is = static_cast<int>(s);
      const int st[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, -is, 1}};
      basis.apply(st);
      continue;
    }
    if (std::fabs(eta) > A + eps || (approx(eta, A) && 2.0f * xi < zeta - eps) || (approx(eta, -A) && zeta < -eps)) {
      const float s = eta < -eps ? -1.0f : 1.0f;
      C = C + A - s * eta;
      xi = xi - s * zeta;
      eta = eta - 2.0f * s * A;
      const int is = static_cast<int>(s);
      const int st[3][3] = {{1, 0, 0}, {0, 1, 0}, {-is, 0, 1}};
      basis.apply(st);
      continue;
    }
    if (std::fabs(zeta) > A + eps || (approx(zeta, A) && 2.0f * xi < eta - eps) || (approx(zeta, -A) && eta < -eps)) {
      const float s = zeta < -eps ? -1.0f : 1.0f;
      B = B + A - s * zeta;
      xi = xi - s * eta;
      zeta = zeta - 2.0f * s * A;
      const int is = static_cast<int>(s);
      const int st[3][3] = {{1, 0, 0}, {-is, 1, 0}, {0, 0, 1}};
      basis.apply(st);
      continue;
    }
    const float sum = xi + eta + zeta + A + B;
    if (sum < -eps || (std::fabs(sum) < eps && 2.0f * (A + eta) + zeta > eps)) {
      C = A + B + C + xi + eta + zeta;
      xi = 2.0f * B + xi + zeta;
      eta = 2.0f * A + eta + zeta;
      static constexpr int s7[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
      basis.apply(s7);
      continue;
    }
    return true;
  }
}

// The metric (double) of the input values: g(i, j) = a_i . a_j.
void metric_of(const Gruber& g, double m[3][3]) {
  m[0][0] = g.A;
  m[1][1] = g.B;
  m[2][2] = g.C;
  m[1][2] = m[2][1] = 0.5 * double(g.xi);
  m[0][2] = m[2][0] = 0.5 * double(g.eta);
  m[0][1] = m[1][0] = 0.5 * double(g.zeta);
}

// t * m * t^T in double.
void transformed_metric(const double t[3][3], const double m[3][3], double out[3][3]) {
  double x[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) x[i][j] = t[i][0] * m[0][j] + t[i][1] * m[1][j] + t[i][2] * m[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = x[i][0] * t[j][0] + x[i][1] * t[j][1] + x[i][2] * t[j][2];
}

// Pairwise reduction of the basis of metric m (double): every vector is
// shortened by the nearest integer multiple of every other until none
// changes. Follows the change of basis in `basis`.
void prereduce(const Gruber& g, Basis& basis) {
  double m[3][3];
  metric_of(g, m);
  for (int sweep = 0; sweep < 500; ++sweep) {
    bool changed = false;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (i == j || !(m[i][i] > 0.0)) continue;
        const double ratio = m[i][j] / m[i][i];
        if (!(std::fabs(ratio) > 0.5 + 1.0e-9)) continue;
        const double q = std::nearbyint(ratio);
        // b_j := b_j - q b_i
        int s[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        s[j][i] = -static_cast<int>(q);
        basis.apply(s);
        const double mjj = m[j][j] - 2.0 * q * m[i][j] + q * q * m[i][i];
        for (int k = 0; k < 3; ++k) {
          if (k == j) continue;
          m[j][k] = m[k][j] = m[j][k] - q * m[i][k];
        }
        m[j][j] = mjj;
        changed = true;
      }
    if (!changed) break;
  }
}

bool is_lattice_metric(const Gruber& g) {
  const float v[6] = {g.A, g.B, g.C, g.xi, g.eta, g.zeta};
  for (float x : v)
    if (!std::isfinite(x)) return false;
  if (!(g.A > 0.0f && g.B > 0.0f && g.C > 0.0f)) return false;
  double m[3][3];
  metric_of(g, m);
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  return det > 0.0;
}

Vec3f lengths_of(float A, float B, float C) { return Vec3f(std::sqrt(A), std::sqrt(B), std::sqrt(C)); }

Vec3f angles_of(const Vec3f& l, float xi, float eta, float zeta) {
  return Vec3f(mg::acosd_sp(xi / (2.0f * l(2) * l(3))), mg::acosd_sp(eta / (2.0f * l(1) * l(3))),
               mg::acosd_sp(zeta / (2.0f * l(1) * l(2))));
}

// Mismatch of the cell that t (double, integer valued) makes of the start
// cell, against the reduced cell, computed in double.
double tracked_mismatch(const double t[3][3], const Cell_Type& from, const Cell_Type& to) {
  double m[3][3], g[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = from.GD(i + 1, j + 1);
  transformed_metric(t, m, g);
  double l[3], ang[3];
  for (int i = 0; i < 3; ++i) l[i] = std::sqrt(g[i][i]);
  auto acosd = [](double x) { return std::acos(std::fmax(-1.0, std::fmin(1.0, x))) * 57.29577951308232; };
  ang[0] = acosd(g[1][2] / (l[1] * l[2]));
  ang[1] = acosd(g[0][2] / (l[0] * l[2]));
  ang[2] = acosd(g[0][1] / (l[0] * l[1]));
  double s = 0.0;
  for (int i = 0; i < 3; ++i) s += std::fabs(l[i] - to.lengths.v[i]) + std::fabs(ang[i] - to.angles.v[i]);
  return s;
}

// True when the integer matrices m and t make the same metric of gd, to the
// rounding that the single-precision gd carries through them.
bool same_metric(const Mat3f& m, const double t[3][3], const Mat3f& gd) {
  double g[3][3], mm[3][3], gm[3][3], gt[3][3];
  double gmax = 0.0, emax = 1.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      g[i][j] = gd(i + 1, j + 1);
      mm[i][j] = m(i + 1, j + 1);
      gmax = std::fmax(gmax, std::fabs(g[i][j]));
      emax = std::fmax(emax, std::fmax(std::fabs(mm[i][j]), std::fabs(t[i][j])));
    }
  transformed_metric(mm, g, gm);
  transformed_metric(t, g, gt);
  const double tol = 1.0e-5 * 9.0 * emax * emax * gmax;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(gm[i][j] - gt[i][j]) <= tol)) return false;
  return true;
}

// The engine; returns true when the matrix was reduced.
bool run_engine(rt::View2<float> n_mat, std::optional<rt::View1<float>> niggli_point, Cell_Type* cell,
                std::optional<rt::View2<float>> trans) {
  Gruber g{n_mat(1, 1), n_mat(1, 2), n_mat(1, 3), 2.0f * n_mat(2, 1), 2.0f * n_mat(2, 2), 2.0f * n_mat(2, 3)};
  if (!is_lattice_metric(g)) {
    rt::set_error(crys_error, crys_error_message, " The Niggli matrix does not describe a unit cell!");
    return false;
  }
  if (trans.has_value()) {
    const Vec3f l = lengths_of(g.A, g.B, g.C);
    set_crystal_cell(l, angles_of(l, g.xi, g.eta, g.zeta), start_cell);
  }
  // Pairwise reduction in double first: a no-op for a basis that is
  // already pairwise reduced, which then goes through the rules exactly as
  // given.
  Basis basis;
  prereduce(g, basis);
  if (!basis.is_identity()) {
    double m[3][3], gm[3][3];
    metric_of(g, m);
    transformed_metric(basis.t, m, gm);
    g = Gruber{float(gm[0][0]),       float(gm[1][1]),       float(gm[2][2]),
               float(2.0 * gm[1][2]), float(2.0 * gm[0][2]), float(2.0 * gm[0][1])};
  }
  const bool reduced = reduce_passes(g, basis);
  n_mat(1, 1) = g.A;
  n_mat(2, 1) = g.xi / 2.0f;
  n_mat(1, 2) = g.B;
  n_mat(2, 2) = g.eta / 2.0f;
  n_mat(1, 3) = g.C;
  n_mat(2, 3) = g.zeta / 2.0f;
  if (!reduced) {
    rt::set_error(crys_error, crys_error_message,
                  " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return false;
  }
  if (niggli_point.has_value()) {
    rt::View1<float> p = *niggli_point;
    p(1) = g.A / g.C;
    p(2) = g.B / g.C;
    p(3) = g.xi / g.C;
    p(4) = g.eta / g.C;
    p(5) = g.zeta / g.C;
  }
  if (cell == nullptr) return true;
  const Vec3f l = lengths_of(g.A, g.B, g.C);
  set_crystal_cell(l, angles_of(l, g.xi, g.eta, g.zeta), *cell);
  if (!trans.has_value()) return true;
  rt::View2<float> t = *trans;
  Mat3f m;
  // The first small matrix that gives the reduced cell: within 0.3 of its
  // parameters and, so that a different lattice vector of nearly the same
  // length does not pass, with the metric of the reduction's own basis.
  auto same_lattice = [&basis](const Mat3f& cand) { return same_metric(cand, basis.t, start_cell.GD); };
  if (detail::search_setting_matrix(start_cell, *cell, 0.3f, m, same_lattice)) {
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) t(i, j) = m(i, j);
    return true;
  }
  // No small matrix: the change of basis followed through the reduction.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = static_cast<float>(basis.t[i - 1][j - 1]);
  if (!(tracked_mismatch(basis.t, start_cell, *cell) < 0.3))
    rt::set_error(crys_error, crys_error_message, " The transformation to the Niggli cell was not found!");
  return true;
}

// Niggli matrix of a metric tensor: (GD11, GD22, GD33), (GD23, GD13, GD12).
void matrix_from_gd(const Mat3f& gd, rt::View2<float> n) {
  n(1, 1) = gd(1, 1);
  n(1, 2) = gd(2, 2);
  n(1, 3) = gd(3, 3);
  n(2, 1) = gd(2, 3);
  n(2, 2) = gd(1, 3);
  n(2, 3) = gd(1, 2);
}

}  // namespace

void niggli_cell_nigglimat(rt::View2<float> n_mat, std::optional<rt::View1<float>> niggli_point, Cell_Type* cell,
                           std::optional<rt::View2<float>> trans) {
  run_engine(n_mat, niggli_point, cell, cell != nullptr ? trans : std::nullopt);
}

void niggli_cell_abc(rt::View1<float> params, std::optional<rt::View1<float>> niggli_point, Cell_Type* cell,
                     std::optional<rt::View2<float>> trans) {
  float nm[6];
  rt::View2<float> n(nm, 2, 3);
  const float a = params(1), b = params(2), c = params(3);
  n(1, 1) = a * a;
  n(1, 2) = b * b;
  n(1, 3) = c * c;
  n(2, 1) = b * c * mg::cosd_sp(params(4));
  n(2, 2) = a * c * mg::cosd_sp(params(5));
  n(2, 3) = a * b * mg::cosd_sp(params(6));
  if (!run_engine(n, niggli_point, &engine_cell, trans)) return;
  if (cell != nullptr) *cell = engine_cell;
  const float ra = std::sqrt(n(1, 1)), rb = std::sqrt(n(1, 2)), rc = std::sqrt(n(1, 3));
  params(1) = ra;
  params(2) = rb;
  params(3) = rc;
  params(4) = mg::acosd_sp(n(2, 1) / (rb * rc));
  params(5) = mg::acosd_sp(n(2, 2) / (ra * rc));
  params(6) = mg::acosd_sp(n(2, 3) / (ra * rb));
}

void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        std::optional<rt::View1<float>> niggli_point, Cell_Type* cell,
                        std::optional<rt::View2<float>> trans) {
  init_err_crys();
  if (gamma + 1.0f > alpha + beta || beta + 1.0f > alpha + gamma || alpha + 1.0f > beta + gamma) {
    rt::set_error(crys_error, crys_error_message, " The provided angles cannot set a unit cell!");
    return;
  }
  set_crystal_cell(Vec3f(a, b, c), Vec3f(alpha, beta, gamma), engine_cell);
  if (crys_error) return;
  float nm[6];
  rt::View2<float> n(nm, 2, 3);
  matrix_from_gd(engine_cell.GD, n);
  if (!run_engine(n, niggli_point, &engine_cell, trans)) return;
  if (cell != nullptr) {
    *cell = engine_cell;
    return;
  }
  a = engine_cell.lengths(1);
  b = engine_cell.lengths(2);
  c = engine_cell.lengths(3);
  alpha = engine_cell.angles(1);
  beta = engine_cell.angles(2);
  gamma = engine_cell.angles(3);
}

void niggli_cell_type(Cell_Type& cell, std::optional<rt::View1<float>> niggli_point, Cell_Type* new_cell,
                      std::optional<rt::View2<float>> trans) {
  init_err_crys();
  engine_cell = cell;
  float nm[6];
  rt::View2<float> n(nm, 2, 3);
  matrix_from_gd(engine_cell.GD, n);
  if (!run_engine(n, niggli_point, &engine_cell, trans)) return;
  if (new_cell != nullptr) *new_cell = engine_cell;
  else
    cell = engine_cell;
}

void niggli_cell_vect(const Vec3f& a, const Vec3f& b, const Vec3f& c, std::optional<rt::View1<float>> niggli_point,
                      Cell_Type* cell, std::optional<rt::View2<float>> trans) {
  if (std::fabs(m3::determ_v_r(a, b, c)) < 1.0e-4f) {
    rt::set_error(crys_error, crys_error_message, " The three input vectors are nor linearly independent!");
    return;
  }
  float nm[6];
  rt::View2<float> n(nm, 2, 3);
  n(1, 1) = m3::vec3_dot(a, a);
  n(1, 2) = m3::vec3_dot(b, b);
  n(1, 3) = m3::vec3_dot(c, c);
  n(2, 1) = m3::vec3_dot(b, c);
  n(2, 2) = m3::vec3_dot(c, a);
  n(2, 3) = m3::vec3_dot(a, b);
  if (!run_engine(n, niggli_point, &engine_cell, trans)) return;
  if (cell != nullptr) *cell = engine_cell;
}

}  // namespace klvr_crystal_metrics
