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

bool same_rotation(const Seitz& a, const Seitz& b) { return a.r == b.r; }

// d (in units, reduced into the cell) is a translation of the lattice: the
// null vector or one of its centring vectors.
bool lattice_vector(int32_t code, const std::array<int32_t, 3>& d, const ZVectors& z) {
  if (is(d, 0, 0, 0)) return true;
  constexpr int32_t third = units / 3, two_thirds = 2 * units / 3;
  switch (code) {
    case code_a: return is(d, 0, half, half);
    case code_b: return is(d, half, 0, half);
    case code_c: return is(d, half, half, 0);
    case code_i: return is(d, half, half, half);
    case code_r: return is(d, two_thirds, third, third) || is(d, third, two_thirds, two_thirds);
    case code_f: return is(d, 0, half, half) || is(d, half, 0, half) || is(d, half, half, 0);
    case code_z:
      for (int k = 0; k < z.count; ++k)
        if (d == z.v[k]) return true;
      return false;
    default: return false;
  }
}

// How an operator stands to the listed ones. A group holds each rotation
// once up to the translations of its lattice: an operator with a listed
// rotation whose translation differs from the listed one by anything else
// makes a pure translation that the lattice does not have, and the
// operators then close into no group of that lattice.
enum class Standing { is_new, listed, no_closure };

Standing standing(int32_t code, const Seitz& p, const std::array<Seitz, max_reduced_operators>& table, int count,
                  const ZVectors& z) {
  for (int m = 0; m < count; ++m) {
    if (!same_rotation(p, table[static_cast<std::size_t>(m)])) continue;
    std::array<int32_t, 3> d{};
    for (int i = 0; i < 3; ++i) d[i] = reduce(p.t[i] - table[static_cast<std::size_t>(m)].t[i]);
    return lattice_vector(code, d, z) ? Standing::listed : Standing::no_closure;
  }
  return Standing::is_new;
}

// The centring vectors of the lattice besides the null vector, in units.
ZVectors centring_of(int32_t code, const ZVectors& z) {
  constexpr int32_t third = units / 3, two_thirds = 2 * units / 3;
  ZVectors c;
  auto put = [&c](int32_t x, int32_t y, int32_t w) { c.v[static_cast<std::size_t>(c.count++)] = {x, y, w}; };
  switch (code) {
    case code_a: put(0, half, half); break;
    case code_b: put(half, 0, half); break;
    case code_c: put(half, half, 0); break;
    case code_i: put(half, half, half); break;
    case code_r:
      put(two_thirds, third, third);
      put(third, two_thirds, two_thirds);
      break;
    case code_f:
      put(0, half, half);
      put(half, 0, half);
      put(half, half, 0);
      break;
    case code_z: return z;
    default: break;
  }
  return c;
}

// The rotation takes the lattice into itself (each centring vector to one
// of the lattice's): a threefold rotation of an A lattice does not, and
// conjugating the centring by it makes translations the lattice lacks.
bool keeps_lattice(int32_t code, const Seitz& s, const ZVectors& z) {
  const ZVectors c = centring_of(code, z);
  for (int k = 0; k < c.count; ++k) {
    std::array<int32_t, 3> image{};
    for (int i = 0; i < 3; ++i) {
      int64_t v = 0;
      for (int j = 0; j < 3; ++j) v += int64_t{s.r[i][j]} * c.v[static_cast<std::size_t>(k)][j];
      image[i] = static_cast<int32_t>(((v % units) + units) % units);
    }
    if (!lattice_vector(code, image, z)) return false;
  }
  return true;
}

void no_closure() { rt::set_error(symm_error, symm_error_message, detail::no_closure_message); }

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
  const ZVectors z = lattice_code == code_z ? current_z_vectors() : ZVectors{};
  // A generator repeated (also up to a lattice translation, "P 2 2 2 2")
  // is listed once.
  for (int i = 1; i <= g; ++i) {
    const Seitz gen = from_operator(rotations(i), translations(i));
    if (!keeps_lattice(lattice_code, gen, z)) return no_closure();
    const Standing s = standing(lattice_code, gen, table, count, z);
    if (s == Standing::no_closure) return no_closure();
    if (s == Standing::is_new) table[static_cast<std::size_t>(count++)] = gen;
  }
  const int generators = count - 1;

  // Powers of the generators.
  for (int w = 1; w <= generators; ++w) {
    const Seitz gen = table[static_cast<std::size_t>(w)];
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
      const Standing s = standing(lattice_code, p, table, count, z);
      if (s == Standing::no_closure) return no_closure();
      if (s == Standing::listed) continue;
      std::array<int32_t, 3> t = p.t;
      if (centring_reduction(lattice_code, t) && power_dropped(lattice_code, t)) continue;
      if (count == max_reduced_operators) {
        rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (I)");
        return;
      }
      p.t = t;
      table[static_cast<std::size_t>(count++)] = p;
    }
  }

  // Products T_i T_j (i <= j) of listed operators, pass after pass, until
  // nothing is added; then one pass over all ordered pairs makes sure the
  // list is closed, and any product it adds starts the passes again.
  bool added = generators > 0;
  bool all_pairs = false;
  while (added) {
    added = false;
    const int start = count;
    for (int i = 0; i < start; ++i) {
      for (int j = all_pairs ? 0 : i; j < start; ++j) {
        Seitz p;
        if (!product(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)], p)) {
          rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (II)");
          return;
        }
        centring_reduction(lattice_code, p.t);
        const Standing s = standing(lattice_code, p, table, count, z);
        if (s == Standing::no_closure) return no_closure();
        if (s == Standing::listed) continue;
        if (count == max_reduced_operators) {
          rt::set_error(symm_error, symm_error_message, " Dimension of Table exceeded (II)");
          return;
        }
        table[static_cast<std::size_t>(count++)] = p;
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
  for (int k = 1; k <= count; ++k) to_operator(table[static_cast<std::size_t>(k - 1)], rotations(k), translations(k));
  n = count;
}

namespace detail {

void separate_inversion(rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, int32_t lattice_code, int32_t& n,
                        int32_t& centre_code, Vec3f& centre_origin) {
  const Mat3i inversion = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1);
  auto negated = [](const Mat3i& m) {
    Mat3i r;
    for (int k = 0; k < 9; ++k) r.m[k] = -m.m[k];
    return r;
  };
  const int32_t closed = n;
  const ZVectors z = lattice_code == code_z ? current_z_vectors() : ZVectors{};
  int inv = 0;
  for (int k = 1; k <= closed && inv == 0; ++k)
    if (rotations(k) == inversion) inv = k;
  if (inv == 0) {
    // The inversion through the centre c takes (R | t) to (R | 2c - R 2c
    // - t), which must be the operator itself: 2t = (1 - R) 2c up to the
    // lattice ("-P 4v" does not close: its fourfold screw and the screw's
    // image through the origin differ by (0, 1/2, 0)).
    if (centre_code == 1) return;
    std::array<int32_t, 3> c2{};
    for (int i = 0; i < 3; ++i) c2[i] = centre_code == 0 ? reduce(to_units(2.0f * centre_origin(i + 1))) : 0;
    for (int k = 1; k <= closed; ++k) {
      const Seitz s = from_operator(rotations(k), translations(k));
      std::array<int32_t, 3> d{};
      for (int i = 0; i < 3; ++i) {
        int64_t v = 2 * int64_t{s.t[i]} - c2[i];
        for (int j = 0; j < 3; ++j) v += int64_t{s.r[i][j]} * c2[j];
        d[i] = static_cast<int32_t>(((v % units) + units) % units);
      }
      if (!lattice_vector(lattice_code, d, z)) return no_closure();
    }
    return;
  }
  n = closed / 2;
  bool transversal = true;
  for (int k = 1; k <= n && transversal; ++k)
    for (int j = 1; j < k && transversal; ++j)
      if (rotations(j) == negated(rotations(k))) transversal = false;
  if (!transversal) {
    std::array<Mat3i, max_reduced_operators> r_first{}, r_second{};
    std::array<Vec3f, max_reduced_operators> t_first{}, t_second{};
    int nf = 0, ns = 0;
    for (int k = 1; k <= closed; ++k) {
      bool partnered = false;
      for (int j = 0; j < nf && !partnered; ++j) partnered = r_first[j] == negated(rotations(k));
      if (partnered) {
        r_second[ns] = rotations(k);
        t_second[ns++] = translations(k);
      } else {
        r_first[nf] = rotations(k);
        t_first[nf++] = translations(k);
      }
    }
    for (int k = 0; k < nf; ++k) {
      rotations(k + 1) = r_first[k];
      translations(k + 1) = t_first[k];
    }
    for (int k = 0; k < ns; ++k) {
      rotations(nf + k + 1) = r_second[k];
      translations(nf + k + 1) = t_second[k];
    }
    for (int k = 1; k <= closed; ++k)
      if (rotations(k) == inversion) inv = k;
  }
  std::array<int32_t, 3> t{};
  for (int i = 0; i < 3; ++i) t[i] = reduce(to_units(translations(inv)(i + 1)));
  if (centre_code == 1) {
    if (is(t, 0, 0, 0)) {
      centre_code = 2;
    } else {
      centre_code = 0;
      for (int k = 1; k <= 3; ++k) centre_origin(k) = 0.5f * translations(inv)(k);
    }
    return;
  }
  // The group's own inversion, through twice its centre: the one found
  // differs from it by a lattice translation, or there is a translation
  // the lattice lacks.
  std::array<int32_t, 3> d{};
  for (int i = 0; i < 3; ++i)
    d[i] = reduce(t[i] - (centre_code == 0 ? reduce(to_units(2.0f * centre_origin(i + 1))) : 0));
  if (!lattice_vector(lattice_code, d, z)) no_closure();
}

}  // namespace detail

}  // namespace klvr_crystallographic_symmetry
