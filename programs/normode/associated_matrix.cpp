// The associated matrix of an extension step: a null vector of the
// homogeneous system U A_v - B_v U = 0 over the earlier generators, reduced
// in single-precision complex arithmetic.
#include <cmath>

#include "programs/normode/irreps.h"

namespace normode {

namespace {
// One 24th of a turn in radians (pi/12): a phase of 6 is a quarter turn.
constexpr float pi12 = 0.2617994f;
using C = std::complex<float>;

// Each part is tested separately, so a rounding residue in one does not survive beside a true
// value in the other.
C cleaned(C z) {
  float re = z.real(), im = z.imag();
  if (std::fabs(re) < 1.0e-6f) re = 0.0f;
  if (std::fabs(im) < 1.0e-6f) im = 0.0f;
  return {re, im};
}

C polar24(float modulus, float phase) { return {modulus * std::cos(phase * pi12), modulus * std::sin(phase * pi12)}; }

// Coefficients of the system: at most 45 equations by 9 unknowns.
struct System {
  // pivot_col holds valid entries only below n_pivots.
  int rows = 0, cols = 0;
  std::array<std::array<C, 9>, max_assoc_unknowns> a{};
  std::array<double, max_assoc_unknowns> scale{};
  std::array<int, 9> pivot_col{};
  int n_pivots = 0;
};

// Scaled partial pivoting downwards, then elimination upwards, which leaves each pivot 1 and alone
// in its column.
void complex_row_echelon(System& s) {
  for (int i = 0; i < s.rows; ++i) {
    double big = 0.0;
    for (int u = 0; u < s.cols; ++u) big = std::max(big, double(std::abs(s.a[i][u])));
    // A zero row gets scale 1, which avoids a division by zero.
    s.scale[i] = big > 0.0 ? 1.0 / big : 1.0;
  }
  int k = 0;
  for (int u = 0; u < s.cols && k < s.rows; ++u) {
    double best = -1.0;
    int bi = k;
    for (int i = k; i < s.rows; ++i) {
      const double v = double(std::abs(s.a[i][u])) * s.scale[i];
      if (v > best) {
        best = v;
        bi = i;
      }
    }
    // No usable pivot: the unknown stays free, and row k is tried with the next column.
    if (best < 1.0e-6) continue;
    s.pivot_col[k] = u;
    std::swap(s.a[k], s.a[bi]);
    std::swap(s.scale[k], s.scale[bi]);
    const C inv = C(1.0f, 0.0f) / s.a[k][u];
    for (int l = 0; l < s.cols; ++l) s.a[k][l] *= inv;
    for (int i = k + 1; i < s.rows; ++i) {
      // Copied first, because the loop overwrites this element.
      const C f = s.a[i][u];
      for (int l = 0; l < s.cols; ++l) s.a[i][l] = cleaned(s.a[i][l] - f * s.a[k][l]);
    }
    ++k;
  }
  s.n_pivots = k;
  for (int kk = k - 1; kk >= 0; --kk) {
    const int u = s.pivot_col[kk];
    for (int i = 0; i < kk; ++i) {
      const C f = s.a[i][u];
      for (int l = 0; l < s.cols; ++l) s.a[i][l] = cleaned(s.a[i][l] - f * s.a[kk][l]);
    }
  }
}

// The vector of the first free unknown (set to -1); false when every
// unknown has a pivot.
bool complex_null_space(const System& s, std::array<C, 9>& x) {
  std::array<bool, 9> pivoted{};
  for (int k = 0; k < s.n_pivots; ++k) pivoted[s.pivot_col[k]] = true;
  int f = -1;
  for (int u = 0; u < s.cols; ++u)
    if (!pivoted[u]) {
      f = u;
      break;
    }
  if (f < 0) return false;
  x.fill(C(0.0f, 0.0f));
  x[f] = C(-1.0f, 0.0f);
  // With the free unknown at -1 and other free ones at 0, pivot row k reads x - a[k][f] = 0, so
  // the coefficient itself is the solution.
  for (int k = 0; k < s.n_pivots; ++k) x[s.pivot_col[k]] = s.a[k][f];
  return true;
}
}  // namespace

// Writes the equations for all generators, solves them for U, scales U, then forms U^p to find its
// first non-zero element and phase.
bool associated_matrix(int n_v, int d, int r, const std::array<int, 8>& gen_pos, const std::array<int, 48>& conj_index2,
                       int cur, std::array<std::array<float, 3>, 3>& assoc_mod,
                       std::array<std::array<float, 3>, 3>& assoc_phase, int& o1, int& o2, float& cor, int p,
                       const std::array<float, 48>& conj_phase2) {
  // Five generators of dimension 3 just fit (45 equations); six would need 54.
  if (d < 1 || d > 3 || n_v * d * d > max_assoc_unknowns) {
    rt::set_error(err_normode, err_normode_mess, " => Associated matrix with more than 45 unknowns");
    return false;
  }
  Zak_Work& z = zak;
  System s;
  s.rows = n_v * d * d;
  s.cols = d * d;
  for (int v = 1; v <= n_v; ++v) {
    const int e = gen_pos[v], ep = conj_index2[e - 1];
    const float c = conj_phase2[e - 1];
    std::array<std::array<C, 3>, 3> av{}, bv{};
    for (int a = 1; a <= d; ++a)
      for (int b = 1; b <= d; ++b) {
        // Adding 24 before the remainder keeps small negative sums positive; 20 + 8 + 24 = 52
        // gives 4.
        av[a - 1][b - 1] =
            cleaned(polar24(z.mmod(a, b, r, ep, cur), std::fmod(z.mph(a, b, r, ep, cur) + c + 24.0f, 24.0f)));
        bv[a - 1][b - 1] = cleaned(polar24(z.mmod(a, b, r, e, cur), z.mph(a, b, r, e, cur)));
      }
    for (int a = 1; a <= d; ++a)
      for (int b = 1; b <= d; ++b) {
        // One row per generator v and element (a, b); U(a, b) is unknown (a-1)*d + b-1. The terms
        // are accumulated because U(a, b) itself receives both A(b, b) and -B(a, a).
        auto& row = s.a[(v - 1) * d * d + (a - 1) * d + b - 1];
        for (int l = 1; l <= d; ++l) {
          row[(a - 1) * d + l - 1] += av[l - 1][b - 1];
          row[(l - 1) * d + b - 1] -= bv[a - 1][l - 1];
        }
      }
  }
  complex_row_echelon(s);
  std::array<C, 9> x{};
  if (!complex_null_space(s, x)) {
    rt::set_error(err_normode, err_normode_mess, " => No associated matrix for a self-conjugate irrep");
    return false;
  }
  double norm = 0.0;
  // The first d unknowns are the first row of U, which is scaled to length 1; a vanishing row
  // leaves U unscaled.
  for (int l = 0; l < d; ++l) norm += double(std::norm(x[l]));
  double len = std::sqrt(norm);
  if (len < 1.0e-6) len = 1.0;
  std::array<std::array<C, 3>, 3> u{}, power{};
  for (int a = 1; a <= d; ++a)
    for (int b = 1; b <= d; ++b) u[a - 1][b - 1] = x[(a - 1) * d + b - 1] / float(len);
  power = u;
  // p - 1 multiplications; for p = 1 the power is U itself.
  for (int m = 2; m <= p; ++m) {
    std::array<std::array<C, 3>, 3> next{};
    for (int a = 0; a < d; ++a)
      for (int b = 0; b < d; ++b)
        for (int l = 0; l < d; ++l) next[a][b] += power[a][l] * u[l][b];
    power = next;
  }
  o1 = o2 = 1;
  bool found = false;
  // Searched row by row; (1, 1) stands if all elements are zero.
  for (int a = 1; a <= d && !found; ++a)
    for (int b = 1; b <= d && !found; ++b)
      if (std::abs(power[a - 1][b - 1]) != 0.0f) {
        o1 = a;
        o2 = b;
        found = true;
      }
  float m = 0.0f;
  cor = 0.0f;
  complex_modulus_phase(power[o1 - 1][o2 - 1], m, cor);
  for (int a = 1; a <= d; ++a)
    for (int b = 1; b <= d; ++b)
      complex_modulus_phase(u[a - 1][b - 1], assoc_mod[a - 1][b - 1], assoc_phase[a - 1][b - 1]);
  return true;
}

}  // namespace normode
