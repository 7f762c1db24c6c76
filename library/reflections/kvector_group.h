// The group of a propagation vector k in a space group: the operators that
// keep k up to a reciprocal-lattice vector of the group's centred lattice
// (G_k), the star of k (one arm per distinct image k.R, with the operators
// that give it: the coset decomposition of the group over G_k), whether -k
// is equivalent to k, and the report of the whole (kvector_group_report.cpp).
//
// Only the rotation of an operator acts on k: its image is the row vector
// k.R (hr_r). Operators are referred to by their number, the 1-based
// position in the operator list of the space group.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace klvr_kvector_group {

using Vec3f = klvr_crystallographic_symmetry::Vec3f;
using Spg_Type = klvr_crystallographic_symmetry::Spg_Type;

inline constexpr int max_star_arms = 48;   // arms of a star; operators examined
inline constexpr int max_coset_rows = 48;  // operators listed for one arm
inline constexpr int max_op_index = 192;   // entries of op_index

// The group and star of one propagation vector, rebuilt as a whole by
// set_kvector_group.
struct Kvector_Group_Type {
  Spg_Type parent_group;       // copy of the group in which k is studied
  int32_t n_gk_ops = 0;        // operators of G_k, the identity included
  bool minus_k_equiv = false;  // -k differs from k by a lattice vector of the group
  // Operator numbers, filled from both ends: op_index[i - 1], i = 1 ..
  // n_gk_ops, the operators of G_k in the order found (the identity first);
  // op_index[192 - j] the operator that produced arm j, j = 1 .. n_arms
  // (op_index[191] = 1); all other entries 0.
  std::array<int32_t, max_op_index> op_index{};
  // coset_ops[j - 1][r - 1] is row r of column j (column-major, as a 48 x 48
  // array of (row, arm)): the operators that carry k onto arm j, the one
  // that produced the arm in row 1, then the others in the order found. In
  // column 1 rows 2 .. n_gk_ops hold G_k without the identity and row 1
  // stays 0. A column ends at its first 0 after row 1.
  std::array<std::array<int32_t, max_coset_rows>, max_star_arms> coset_ops{};
  int32_t n_arms = 0;                       // arms of the star
  std::array<Vec3f, max_star_arms> arms{};  // arms[0] is k; arm j > 1 is k.R unreduced
};

// True when k1 - k2 is an integer vector (within epsg) that belongs to the
// reciprocal lattice of the centring named by the first character of letter
// (P A B C I R F in either case; any other character, or an empty text,
// counts as primitive).
bool kvector_lattice_equiv(const Vec3f& k1, const Vec3f& k2, std::string_view letter);

// True when -k is equivalent to k in the lattice named by letter (2k tested
// as above).
bool kvector_minus_equiv(const Vec3f& k, std::string_view letter);

// Builds the group of k in group. The examined operators are 2 .. n (no
// inversion) or 2 .. 2n (centric), n the group's reduced count, never
// beyond operator 48, the largest number the star and its columns can hold.
void set_kvector_group(const Vec3f& k, const Spg_Type& group, Kvector_Group_Type& gk);

// True when k2 equals k1.R (every component within 2e-4, no lattice vector
// allowed for) for an operator R of G_k; with also_minus true, a group whose
// centre code is not 2 and -k equivalent to k, also when k2 equals -(k1.R).
bool kvector_equivalent(const Vec3f& k1, const Vec3f& k2, const Kvector_Group_Type& gk,
                        std::optional<bool> also_minus = std::nullopt);

// The report of gk: the vector, -k equivalence, the star with the coset
// operators, the operators of G_k and, for a group without inversion in
// which -k is not equivalent to k, a closing note. unit: 6 when absent.
void write_kvector_group(const Kvector_Group_Type& gk, std::optional<int32_t> unit = std::nullopt);

}  // namespace klvr_kvector_group
