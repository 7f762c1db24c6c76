// Space group from generators: the generators are sorted into centring
// translations, inversions and the rest, which the closure turns into the
// reduced operator list; and the completion of unconventional centring
// vectors.
#include <array>
#include <cstdint>
#include <string>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Translations are compared in 24ths of the cell edges.
constexpr int32_t units = detail::translation_units;
constexpr int32_t half = units / 2;
constexpr int32_t third = units / 3;

using Units3 = std::array<int32_t, 3>;

int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

Units3 in_units(const Vec3f& t) { return {detail::in_24ths(t(1)), detail::in_24ths(t(2)), detail::in_24ths(t(3))}; }

int32_t reduce(int32_t x) {
  const int32_t m = x % units;
  return m < 0 ? m + units : m;
}

bool is_zero(const Units3& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

Vec3f from_units(const Units3& t) {
  const float u = static_cast<float>(units);
  return Vec3f(static_cast<float>(t[0]) / u, static_cast<float>(t[1]) / u, static_cast<float>(t[2]) / u);
}

Mat3i scaled_identity(int32_t s) { return Mat3i::rows(s, 0, 0, 0, s, 0, 0, 0, s); }

Mat3i negated(const Mat3i& m) {
  Mat3i r;
  for (int k = 0; k < 9; ++k) r.m[k] = -m.m[k];
  return r;
}

// Removing a generator: rotation and translation zero.
void remove(Mat3i& rotation, Vec3f& translation) {
  rotation = Mat3i();
  translation = Vec3f(0.0f, 0.0f, 0.0f);
}

// The standard centring translations in 24ths and the flag each one sets.
enum Flag { flag_a, flag_b, flag_c, flag_i, flag_r, flag_z, flag_count };
struct Reference {
  Units3 t;
  Flag flag;
};
constexpr std::array<Reference, 6> references = {{{{0, half, half}, flag_a},
                                                  {{half, 0, half}, flag_b},
                                                  {{half, half, 0}, flag_c},
                                                  {{half, half, half}, flag_i},
                                                  {{2 * third, third, third}, flag_r},
                                                  {{third, 2 * third, 2 * third}, flag_r}}};

// Capacity of the list of centring vectors (besides the null vector).
constexpr int max_found_vectors = max_centring - 1;

// Smallest multiple of a vector that is a lattice translation, less one
// (from the reciprocals of its components).
int32_t multiplicity_bound(const Vec3f& v) {
  constexpr float eps = 0.0002f;
  float r[3];
  for (int k = 0; k < 3; ++k) r[k] = std::fabs(v(k + 1)) > eps ? 1.0f / v(k + 1) : 0.0f;
  float m = r[0];
  if (r[1] > m) m = r[1];
  if (r[2] > m) m = r[2];
  return nint(m) - 1;
}

}  // namespace

void get_centring_vectors(int32_t& n, rt::View1<Vec3f> list) {
  constexpr float eps3 = 0.0006f;
  const int capacity = list.size();
  if (n <= 0) return;
  // Appends v unless it is the origin or present; false when the list is full.
  auto append = [&](const Vec3f& v) {
    if (std::fabs(v(1)) + std::fabs(v(2)) + std::fabs(v(3)) < eps3) return true;
    for (int k = 1; k <= n; ++k) {
      const Vec3f& w = list(k);
      if (std::fabs(v(1) - w(1)) + std::fabs(v(2) - w(2)) + std::fabs(v(3) - w(3)) < eps3) return true;
    }
    ++n;
    list(n) = v;
    return n < capacity;
  };
  auto combination = [](int i, const Vec3f& a, int j, const Vec3f& b, int k, const Vec3f& c) {
    Vec3f v;
    for (int q = 1; q <= 3; ++q)
      v(q) = static_cast<float>(i) * a(q) + static_cast<float>(j) * b(q) + static_cast<float>(k) * c(q);
    return v;
  };

  if (n == 1) {
    const Vec3f v1 = list(1);
    const int32_t m1 = multiplicity_bound(v1);
    for (int s = 2; s <= m1 && s <= capacity; ++s) {
      list(s) = detail::modulo_lat(combination(s, v1, 0, v1, 0, v1));
    }
    n = m1 > 1 ? m1 : 1;
    if (n > capacity) n = capacity;
    return;
  }

  const Vec3f v1 = list(1), v2 = list(2);
  const int32_t m1 = multiplicity_bound(v1), m2 = multiplicity_bound(v2);
  if (m1 < 0 || m2 < 0) return;
  if (n == 2) {
    for (int i = 0; i <= m1; ++i)
      for (int j = 0; j <= m2; ++j)
        if (!append(detail::modulo_lat(combination(i, v1, j, v2, 0, v2)))) return;
    return;
  }
  const Vec3f v3 = list(3);
  const int32_t m3 = multiplicity_bound(v3);
  if (m3 < 0) return;
  for (int i = 0; i <= m1; ++i)
    for (int j = 0; j <= m2; ++j)
      for (int k = 0; k <= m3; ++k)
        if (!append(detail::modulo_lat(combination(i, v1, j, v2, k, v3)))) return;
}

void get_so_from_gener(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t& n,
                       rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                       Vec3f& centre_origin, int32_t& generator_count, std::string& lattice_letter) {
  crystal_system = 0;
  centre_code = 1;
  lattice_number = 0;
  lattice_symbol.assign(2, ' ');
  centre_origin = Vec3f(0.0f, 0.0f, 0.0f);
  lattice_letter.assign(lattice_letter.size(), ' ');
  const int32_t given = n;
  if (given > rotations.size() || given > translations.size()) {
    rt::set_error(symm_error, symm_error_message, " More generators than operator slots");
    return;
  }
  const Mat3i zero, identity = scaled_identity(1), inversion = scaled_identity(-1);
  auto takes_part = [&](const Mat3i& r) { return !(r == zero || r == identity || r == inversion); };

  // Pairs with the same or the opposite rotation: the same rotation gives
  // the pure translation between the two (their difference), the opposite
  // one the inversion that links them.
  for (int i = 1; i <= given; ++i) {
    for (int m = i + 1; m <= given; ++m) {
      if (!takes_part(rotations(i)) || !takes_part(rotations(m))) continue;
      const Units3 a = in_units(translations(i)), b = in_units(translations(m));
      Units3 d{}, s{};
      for (int k = 0; k < 3; ++k) {
        d[k] = reduce(a[k] - b[k]);
        s[k] = reduce(a[k] + b[k]);
      }
      if (rotations(m) == rotations(i)) {
        if (is_zero(d)) {
          remove(rotations(m), translations(m));
        } else {
          rotations(m) = identity;
          translations(m) = from_units(d);
        }
      } else if (rotations(m) == negated(rotations(i))) {
        rotations(m) = inversion;
        translations(m) = is_zero(d) ? Vec3f(0.0f, 0.0f, 0.0f) : from_units(s);
      }
    }
  }

  // Pure translations: the centring vectors, reduced into the cell; whole
  // cell translations and repeated vectors add nothing.
  std::array<bool, flag_count> flags{};
  std::array<Vec3f, max_found_vectors> found{};
  std::array<Units3, max_found_vectors> found_units{};
  int32_t found_count = 0;
  for (int m = 1; m <= given; ++m) {
    if (!(rotations(m) == identity)) continue;
    Units3 t = in_units(translations(m));
    for (auto& c : t) c = reduce(c);
    remove(rotations(m), translations(m));
    if (is_zero(t)) continue;
    bool repeated = false;
    for (int k = 0; k < found_count; ++k) repeated = repeated || found_units[k] == t;
    if (repeated) continue;
    if (found_count == max_found_vectors) {
      rt::set_error(symm_error, symm_error_message, " Too many centring translations among the generators");
      return;
    }
    found_units[found_count] = t;
    found[found_count++] = from_units(t);
    bool matched = false;
    for (const Reference& r : references) {
      if (r.t == t) {
        flags[r.flag] = true;
        matched = true;
        break;
      }
    }
    if (!matched) flags[flag_z] = true;
  }

  // Lattice type. Two of A, B, C make F; a set of translations that no
  // single conventional lattice holds is an unconventional one.
  const int abc = int(flags[flag_a]) + int(flags[flag_b]) + int(flags[flag_c]);
  const int kinds = abc + int(flags[flag_i]) + int(flags[flag_r]);
  char letter = 'P';
  if (flags[flag_z] || (kinds > 1 && !(abc == kinds))) {
    letter = 'Z';
  } else if (abc >= 2) {
    letter = 'F';
  } else if (flags[flag_r]) {
    letter = 'R';
  } else if (flags[flag_i]) {
    letter = 'I';
  } else if (flags[flag_c]) {
    letter = 'C';
  } else if (flags[flag_b]) {
    letter = 'B';
  } else if (flags[flag_a]) {
    letter = 'A';
  }
  lattice_number = static_cast<int32_t>(lattice_letters.find(letter)) + 1;
  if (letter == 'Z') {
    get_centring_vectors(found_count, rt::View1<Vec3f>(found.data(), max_found_vectors));
  }
  if (lattice_letter.empty()) {
    rt::set_error(symm_error, symm_error_message, " Lattice Type couldn't be determined");
    return;
  }
  lattice_letter[0] = letter;
  latsym(std::string(1, letter), found_count, rt::View1<const Vec3f>(found.data(), found_count));

  // Inversions: the last one decides.
  for (int m = 1; m <= given; ++m) {
    if (!(rotations(m) == inversion)) continue;
    if (is_zero(in_units(translations(m)))) {
      centre_code = 2;
    } else {
      centre_code = 0;
      for (int k = 1; k <= 3; ++k) centre_origin(k) = 0.5f * translations(m)(k);
    }
    remove(rotations(m), translations(m));
  }

  // Compaction.
  int32_t kept = 0;
  for (int m = 1; m <= given; ++m) {
    if (rotations(m) == zero) continue;
    ++kept;
    if (kept != m) {
      rotations(kept) = rotations(m);
      translations(kept) = translations(m);
    }
  }
  generator_count = kept;

  int32_t closed = 0;
  close_reduced_generators(kept, rotations, translations, lattice_number, closed);
  if (symm_error) return;
  n = closed;

  detail::separate_inversion(rotations, translations, lattice_number, n, centre_code, centre_origin);
  if (symm_error) return;

  std::string system_letter(1, ' ');
  get_crystal_system_r_op(n, rt::View1<const Mat3i>(rotations.p, n, rotations.stride), crystal_system, system_letter);
  lattice_symbol[0] = system_letter[0];
  lattice_symbol[1] = lattice_letters[static_cast<std::size_t>(lattice_number - 1)];
}

}  // namespace klvr_crystallographic_symmetry
