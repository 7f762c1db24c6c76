// Lattice equivalence of propagation vectors, the group of k and its star,
// and the image test under the group of k.
#include "library/reflections/kvector_group.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"

namespace klvr_kvector_group {

namespace {

namespace ru = klvr_reflections_utilities;
using klvr_crystallographic_symmetry::Mat3i;

// Nearest integer, halves away from zero.
int32_t nearest(float x) { return static_cast<int32_t>(std::lround(x)); }

bool even(int32_t n) { return n % 2 == 0; }

// The integer vector d (already known to be integral) belongs to the
// reciprocal lattice of the centring named by c.
bool in_lattice(const Vec3f& d, char c) {
  const int32_t h = nearest(d(1)), k = nearest(d(2)), l = nearest(d(3));
  switch (c) {
    case 'A':
    case 'a': return even(k + l);
    case 'B':
    case 'b': return even(h + l);
    case 'C':
    case 'c': return even(h + k);
    case 'I':
    case 'i': return even(h + k + l);
    case 'R':
    case 'r': return (-h + k + l) % 3 == 0;
    case 'F':
    case 'f': return even(h + k) && even(h + l) && even(k + l);
    default: return true;  // P and any other letter: primitive
  }
}

bool lattice_vector(const Vec3f& d, std::string_view letter) {
  if (!klvr_math_general::zbelongv(d.view())) return false;
  return in_lattice(d, letter.empty() ? ' ' : letter.front());
}

const Mat3i& rotation_of(const Spg_Type& spg, int32_t op) {
  return spg.operators[static_cast<std::size_t>(op - 1)].rotation;
}

}  // namespace

bool kvector_lattice_equiv(const Vec3f& k1, const Vec3f& k2, std::string_view letter) {
  const Vec3f d(k1(1) - k2(1), k1(2) - k2(2), k1(3) - k2(3));
  return lattice_vector(d, letter);
}

bool kvector_minus_equiv(const Vec3f& k, std::string_view letter) {
  const Vec3f d(k(1) + k(1), k(2) + k(2), k(3) + k(3));
  return lattice_vector(d, letter);
}

void set_kvector_group(const Vec3f& k, const Spg_Type& group, Kvector_Group_Type& gk) {
  gk = Kvector_Group_Type{};
  gk.parent_group = group;
  const Spg_Type& s = gk.parent_group;
  const std::string_view letter = s.lattice_letter.view();

  gk.n_gk_ops = 1;
  gk.op_index[0] = 1;
  gk.op_index[max_op_index - 1] = 1;
  gk.n_arms = 1;
  gk.arms[0] = k;
  gk.minus_k_equiv = true;

  const int32_t n = s.reduced_count;
  int32_t last = 0;
  if (s.centre_code == 1) {
    gk.minus_k_equiv = kvector_lattice_equiv(k, Vec3f(-k(1), -k(2), -k(3)), letter);
    last = n;
  } else {
    // Operator n + 1 is the identity combined with the inversion.
    const int32_t inv = std::clamp(n + 1, 1, klvr_crystallographic_symmetry::max_operators);
    gk.minus_k_equiv = kvector_lattice_equiv(ru::hr_r(k, rotation_of(s, inv)), k, letter);
    last = 2 * n;
  }
  // The star and its columns have room for 48 operators.
  last = std::min(last, max_star_arms);

  // Rows filled so far in each column of coset_ops.
  std::array<int32_t, max_star_arms> rows{};
  rows[0] = 1;  // row 1 of column 1 stays empty; G_k follows from row 2
  for (int32_t g = 2; g <= last; ++g) {
    const Vec3f q = ru::hr_r(k, rotation_of(s, g));
    if (kvector_lattice_equiv(q, k, letter)) {
      ++gk.n_gk_ops;
      gk.op_index[static_cast<std::size_t>(gk.n_gk_ops - 1)] = g;
      gk.coset_ops[0][static_cast<std::size_t>(gk.n_gk_ops - 1)] = g;
      rows[0] = gk.n_gk_ops;
      continue;
    }
    bool found = false;
    for (int32_t j = 1; j <= gk.n_arms; ++j) {
      if (kvector_lattice_equiv(q, gk.arms[static_cast<std::size_t>(j - 1)], letter)) {
        int32_t& r = rows[static_cast<std::size_t>(j - 1)];
        ++r;
        gk.coset_ops[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(r - 1)] = g;
        found = true;
        break;
      }
    }
    if (found) continue;
    ++gk.n_arms;
    const auto a = static_cast<std::size_t>(gk.n_arms - 1);
    gk.arms[a] = q;
    gk.op_index[static_cast<std::size_t>(max_op_index - gk.n_arms)] = g;
    gk.coset_ops[a][0] = g;
    rows[a] = 1;
  }
}

bool kvector_equivalent(const Vec3f& k1, const Vec3f& k2, const Kvector_Group_Type& gk,
                        std::optional<bool> also_minus) {
  const Spg_Type& s = gk.parent_group;
  const bool minus = also_minus.value_or(false) && s.centre_code != 2 && gk.minus_k_equiv;
  const int32_t count = std::clamp(gk.n_gk_ops, 0, max_op_index);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t g = gk.op_index[static_cast<std::size_t>(i - 1)];
    if (g < 1 || g > klvr_crystallographic_symmetry::max_operators) continue;
    const Vec3f q = ru::hr_r(k1, rotation_of(s, g));
    if (ru::hkl_equalr(k2, q)) return true;
    if (minus && ru::hkl_equalr(k2, Vec3f(-q(1), -q(2), -q(3)))) return true;
  }
  return false;
}

}  // namespace klvr_kvector_group
