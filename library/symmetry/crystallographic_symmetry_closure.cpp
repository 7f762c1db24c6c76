// Closure of a reduced generator set: the generators (already stripped of
// the identity, the pure translations and the inversion) are turned into a
// list of representative operators, one per coset of the group modulo its
// centring translations, by adding their powers and then products of the
// listed operators until a pass of products adds nothing.
//
// The work is done on Seitz matrices with integer entries. Translations are
// counted in 24ths of the cell edges, so that eighths (origin shifts of 1/8
// and 1/16 of a diagonal, quarter-screw translations combined with them)
// are held exactly besides the twelfths of the three- and six-fold screws.
#include <array>
#include <cmath>
#include <cstdint>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Translations are counted in this many parts of a cell edge.
constexpr int32_t units = detail::translation_units;

// A Seitz matrix: rotation r (row i, column j) and translation t in units;
// the fourth row (0, 0, 0, 1) is implied.
struct Seitz {
  std::array<std::array<int32_t, 3>, 3> r{};
  std::array<int32_t, 3> t{};
  static Seitz identity() {
    Seitz s;
    for (int i = 0; i < 3; ++i) s.r[i][i] = 1;
    return s;
  }
};

// Remainder in 0 .. units-1.
int32_t reduce(int32_t x) {
  const int32_t m = x % units;
  return m < 0 ? m + units : m;
}

// Nearest whole number of units, halves away from zero.
int32_t to_units(float t) { return detail::in_24ths(t); }

Seitz from_operator(const Mat3i& rotation, const Vec3f& translation) {
  Seitz s;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s.r[i][j] = rotation(i + 1, j + 1);
    s.t[i] = reduce(to_units(translation(i + 1)));
  }
  return s;
}

void to_operator(const Seitz& s, Mat3i& rotation, Vec3f& translation) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rotation(i + 1, j + 1) = s.r[i][j];
    translation(i + 1) = static_cast<float>(s.t[i]) / static_cast<float>(units);
  }
}

// Largest rotation entry a product may reach. Crystallographic rotations
// hold -1, 0 and 1; larger entries come only from generators that are no
// crystallographic rotations, whose products never close.
constexpr int64_t max_entry = 1000;

// a . b (b applied first), translations reduced into the cell. False when
// an entry of the rotation grows beyond max_entry.
bool product(const Seitz& a, const Seitz& b, Seitz& p) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int64_t v = 0;
      for (int k = 0; k < 3; ++k) v += int64_t{a.r[i][k]} * b.r[k][j];
      if (v > max_entry || v < -max_entry) return false;
      p.r[i][j] = static_cast<int32_t>(v);
    }
    int64_t v = a.t[i];
    for (int k = 0; k < 3; ++k) v += int64_t{a.r[i][k]} * b.t[k];
    p.t[i] = static_cast<int32_t>(((v % units) + units) % units);
  }
  return true;
}

Mat3i rotation_of(const Seitz& s) {
  Mat3i m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i + 1, j + 1) = s.r[i][j];
  return m;
}

constexpr int32_t half = units / 2;

// Lattice codes.
constexpr int32_t code_a = 2, code_b = 3, code_c = 4, code_i = 5, code_r = 6, code_f = 7, code_z = 8;

// Order of the powers taken of a generator, from its rotation kind.
int power_order(const Mat3i& r) {
  const int32_t kind = axes_rotation(r);
  if (kind == -3) return 6;
  if (kind == -1) return 2;
  return kind < 0 ? -kind : kind;
}

bool at_least(const std::array<int32_t, 3>& t, int32_t a, int32_t b, int32_t c) {
  return t[0] >= a && t[1] >= b && t[2] >= c;
}

void subtract(std::array<int32_t, 3>& t, int32_t a, int32_t b, int32_t c) {
  t[0] -= a;
  t[1] -= b;
  t[2] -= c;
}

// Brings a translation (components in 0 .. units-1) closer to the origin by
// one centring vector of the lattice: the vector is subtracted when every
// component of the translation is at least as large as the vector's, so
// that the result stays in the cell and is equivalent under the lattice.
// True when a vector was subtracted.
bool centring_reduction(int32_t code, std::array<int32_t, 3>& t) {
  switch (code) {
    case code_a:
      if (t[1] >= half && t[2] >= half) {
        subtract(t, 0, half, half);
        return true;
      }
      return false;
    case code_b:
      if (t[0] >= half && t[2] >= half) {
        subtract(t, half, 0, half);
        return true;
      }
      return false;
    case code_c:
      if (t[0] >= half && t[1] >= half) {
        subtract(t, half, half, 0);
        return true;
      }
      return false;
    case code_i:
      if (at_least(t, half, half, half)) {
        subtract(t, half, half, half);
        return true;
      }
      return false;
    case code_r: {
      constexpr int32_t third = units / 3, two_thirds = 2 * units / 3;
      if (t[0] >= two_thirds) {
        if (at_least(t, two_thirds, third, third)) {
          subtract(t, two_thirds, third, third);
          return true;
        }
      } else if (at_least(t, third, two_thirds, two_thirds)) {
        subtract(t, third, two_thirds, two_thirds);
        return true;
      }
      return false;
    }
    case code_f:
      if (t[1] >= half && t[2] >= half) {
        subtract(t, 0, half, half);
        return true;
      }
      if (t[1] >= half && t[0] >= half) {
        subtract(t, half, half, 0);
        return true;
      }
      if (t[1] < half && t[0] >= half && t[2] >= half) {
        subtract(t, half, 0, half);
        return true;
      }
      return false;
    default: return false;
  }
}

// Power step: a reduced translation that vanishes in the components the
// reduction touched marks the power as known.
bool power_dropped(int32_t code, const std::array<int32_t, 3>& t) {
  switch (code) {
    case code_a: return t[1] == 0 && t[2] == 0;
    case code_b: return t[0] == 0 && t[2] == 0;
    case code_c: return t[0] == 0 && t[1] == 0;
    default: return t[0] == 0 && t[1] == 0 && t[2] == 0;
  }
}

bool is(const std::array<int32_t, 3>& x, int32_t a, int32_t b, int32_t c) {
  return x[0] == a && x[1] == b && x[2] == c;
}

bool pair_is_null_or_half(int32_t u, int32_t v) { return (u == half && v == half) || (u == 0 && v == 0); }

// The current lattice's centring vectors in units, for the unconventional
// lattice Z.
struct ZVectors {
  int count = 0;
  std::array<std::array<int32_t, 3>, max_centring> v{};
};

ZVectors current_z_vectors() {
  ZVectors z;
  const int n = current_lattice_count < max_centring ? current_lattice_count : max_centring;
  for (int k = 2; k <= n; ++k) {
    for (int i = 0; i < 3; ++i) z.v[z.count][i] = reduce(to_units(current_lattice_vectors[k - 1](i + 1)));
    ++z.count;
  }
  return z;
}

// Equivalence test of the product step: x (in units, reduced) is a
// centring translation of the lattice.
bool lattice_accepts(int32_t code, const std::array<int32_t, 3>& x, const ZVectors& z) {
  switch (code) {
    case code_a: return pair_is_null_or_half(x[1], x[2]);
    case code_b: return pair_is_null_or_half(x[0], x[2]);
    case code_c: return pair_is_null_or_half(x[0], x[1]);
    case code_i: return is(x, half, half, half) || is(x, 0, 0, 0);
    case code_r: {
      constexpr int32_t third = units / 3, two_thirds = 2 * units / 3;
      return is(x, two_thirds, third, third) || is(x, third, two_thirds, two_thirds) || is(x, 0, 0, 0);
    }
    case code_f:
      return pair_is_null_or_half(x[1], x[2]) || pair_is_null_or_half(x[0], x[2]) || pair_is_null_or_half(x[0], x[1]);
    case code_z:
      if (is(x, 0, 0, 0)) return true;
      for (int k = 0; k < z.count; ++k)
        if (x == z.v[k]) return true;
      return false;
    default: return false;
  }
}

bool same_rotation(const Seitz& a, const Seitz& b) { return a.r == b.r; }
bool same_matrix(const Seitz& a, const Seitz& b) { return a.r == b.r && a.t == b.t; }

// P equals T_k, or has its rotation with a translation that the lattice
// makes equivalent (through the sum or the difference of the two).
bool equivalent(int32_t code, const Seitz& p, const Seitz& tk, const ZVectors& z) {
  if (same_matrix(p, tk)) return true;
  if (!same_rotation(p, tk)) return false;
  std::array<int32_t, 3> s{}, d{};
  for (int i = 0; i < 3; ++i) {
    s[i] = reduce(tk.t[i] + p.t[i]);
    d[i] = reduce(p.t[i] - tk.t[i]);
  }
  return lattice_accepts(code, s, z) || lattice_accepts(code, d, z);
}

}  // namespace

void close_reduced_generators(int32_t g, rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations,
                              int32_t lattice_code, int32_t& n) {
  std::array<Seitz, max_reduced_operators> table{};
  int count = 1;
  table[0] = Seitz::identity();
  if (g > max_reduced_operators - 1) {
    rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (I)");
    return;
  }
  for (int i = 1; i <= g; ++i) table[count++] = from_operator(rotations(i), translations(i));
  const ZVectors z = lattice_code == code_z ? current_z_vectors() : ZVectors{};

  // Powers of the generators.
  for (int w = 1; w <= g; ++w) {
    const Seitz gen = table[w];
    const int order = power_order(rotation_of(gen));
    Seitz p = Seitz::identity();
    for (int k = 1; k <= order - 1; ++k) {
      Seitz next;
      if (!product(p, gen, next)) {
        rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (I)");
        return;
      }
      p = next;
      // A power already listed, also up to a centring translation (a
      // generator set may hold the power itself with another translation).
      bool present = false;
      for (int m = 0; m < count && !present; ++m) present = equivalent(lattice_code, p, table[m], z);
      if (present) continue;
      std::array<int32_t, 3> t = p.t;
      if (centring_reduction(lattice_code, t) && power_dropped(lattice_code, t)) continue;
      if (count == max_reduced_operators) {
        rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (I)");
        return;
      }
      p.t = t;
      table[count++] = p;
    }
  }

  // Products T_i T_j (i <= j) of listed operators, pass after pass, until
  // nothing is added; then one pass over all ordered pairs makes sure the
  // list is closed, and any product it adds starts the passes again.
  bool added = g > 0;
  bool all_pairs = false;
  while (added) {
    added = false;
    const int start = count;
    for (int i = 0; i < start; ++i) {
      for (int j = all_pairs ? 0 : i; j < start; ++j) {
        Seitz p;
        if (!product(table[i], table[j], p)) {
          rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (II)");
          return;
        }
        centring_reduction(lattice_code, p.t);
        bool present = false;
        for (int m = 0; m < count && !present; ++m) present = equivalent(lattice_code, p, table[m], z);
        if (present) continue;
        if (count == max_reduced_operators) {
          rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (II)");
          return;
        }
        table[count++] = p;
        added = true;
      }
    }
    all_pairs = !added && !all_pairs;
    if (all_pairs) added = true;
  }

  if (rotations.size() < count || translations.size() < count) {
    rt::set_error(symm_error, symm_error_message, " Operator arrays too small for the closed list");
    return;
  }
  for (int k = 1; k <= count; ++k) to_operator(table[k - 1], rotations(k), translations(k));
  n = count;
}

}  // namespace klvr_crystallographic_symmetry
