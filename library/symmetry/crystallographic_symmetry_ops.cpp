// Operator arithmetic: images of positions, products and comparisons of
// operators, multiplicities and occupancies of sites, Laue-class and
// point-group numbers, comparison of groups and the character tests of the
// symbol parsers.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

// W * x + w in single precision, summed in column order.
Vec3f image(const Mat3i& w, const Vec3f& t, const Vec3f& x) {
  Vec3f y;
  for (int i = 1; i <= 3; ++i) {
    const float s =
        static_cast<float>(w(i, 1)) * x(1) + static_cast<float>(w(i, 2)) * x(2) + static_cast<float>(w(i, 3)) * x(3);
    // The translation is added last; float sums depend on their order, so regrouping the terms can
    // change the last bits of the results.
    y(i) = s + t(i);
  }
  return y;
}

// The first five characters of the left-adjusted text, blank-padded.
std::string key5(std::string_view symbol) { return rt::ftext(5, rt::adjustl(symbol)); }

// Number of distinct images of x in the group (modulo its lattice).
int distinct_images(const Vec3f& x, const Spg_Type& spg) {
  // Never reads past the stored operators, even when the multiplicity is larger.
  const int m = spg.multiplicity < max_operators ? spg.multiplicity : max_operators;
  std::vector<Vec3f> list;
  list.reserve(static_cast<std::size_t>(m > 0 ? m : 1));
  list.push_back(x);
  const std::string_view letter = spg.lattice_letter.view();
  for (int k = 2; k <= m; ++k) {
    const Vec3f y = detail::modulo_lat(applyso(spg.operators[static_cast<std::size_t>(k - 1)], x));
    bool is_new = true;
    for (const Vec3f& z : list) {
      // Images that differ by a centring vector count as one here, which is why get_multip_pos and
      // get_occ_site multiply by the centring count afterwards.
      if (lattice_trans(Vec3f(z(1) - y(1), z(2) - y(2), z(3) - y(3)), letter)) {
        is_new = false;
        break;
      }
    }
    if (is_new) list.push_back(y);
  }
  return static_cast<int>(list.size());
}

}  // namespace

Vec3f applyso(const Symop_Type& op, const Vec3f& x) { return image(op.rotation, op.translation, x); }

// The operator that applies op2 first and then op1: rotation R1 R2, translation R1 t2 + t1. The
// translation is not reduced into the cell.
Symop_Type product_symop(const Symop_Type& op1, const Symop_Type& op2) {
  Symop_Type r;
  r.rotation = detail::product(op1.rotation, op2.rotation);
  r.translation = image(op1.rotation, op1.translation, op2.translation);
  return r;
}

// Reduces the translation into [0, 1) unless reduce is given as false, which keeps the lattice
// translation of the product.
Symop_Type sym_prod(const Symop_Type& op1, const Symop_Type& op2, std::optional<bool> reduce) {
  Symop_Type r = product_symop(op1, op2);
  if (reduce.value_or(true)) r.translation = detail::modulo_lat(r.translation);
  return r;
}

bool equal_symop(const Symop_Type& op1, const Symop_Type& op2) {
  for (int i = 1; i <= 3; ++i) {
    // Translations are compared as they stand, so 0 and 1 count as different; equiv_symop is the
    // test modulo the lattice. The negated form also makes a NaN component unequal.
    if (!(std::fabs(op1.translation(i) - op2.translation(i)) <= 2.0e-4f)) return false;
  }
  return op1.rotation == op2.rotation;
}

bool equiv_symop(const Symop_Type& op1, const Symop_Type& op2, std::string_view letter) {
  const Vec3f d(op1.translation(1) - op2.translation(1), op1.translation(2) - op2.translation(2),
                op1.translation(3) - op2.translation(3));
  if (!lattice_trans(d, letter)) return false;
  return op1.rotation == op2.rotation;
}

// An empty list, or n of zero, makes op new. The comparison is equal_symop, so translations should
// be reduced alike beforehand.
bool is_new_op(const Symop_Type& op, int32_t n, rt::View1<const Symop_Type> list) {
  const int m = n < list.size() ? n : list.size();
  for (int k = 1; k <= m; ++k) {
    if (equal_symop(op, list(k))) return false;
  }
  return true;
}

// In a cubic-type matrix each column has a single nonzero entry. On hexagonal axes some columns
// have two: in -y,x-y,z the second column is (-1, -1, 0), whose absolute sum 2 gives true.
// Operator 1 is skipped.
bool is_hexa(int32_t n, rt::View1<const Mat3i> rotations) {
  const int m = n < rotations.size() ? n : rotations.size();
  for (int k = 2; k <= m; ++k) {
    const Mat3i& w = rotations(k);
    for (int j = 1; j <= 2; ++j) {
      if (std::abs(w(1, j)) + std::abs(w(2, j)) + std::abs(w(3, j)) > 1) return true;
    }
  }
  return false;
}

// Site multiplicity in the full cell: distinct images times centring vectors. The origin of P -1
// has one image and multiplicity 1, a general point has 2.
int32_t get_multip_pos(const Vec3f& x, const Spg_Type& spg) {
  if (spg.multiplicity < 2) return spg.centring_count;
  return distinct_images(x, spg) * spg.centring_count;
}

float get_occ_site(const Vec3f& x, const Spg_Type& spg) {
  // A record that was never built has no multiplicity to divide by.
  if (spg.multiplicity < 1) return 0.0f;
  const int images = spg.multiplicity < 2 ? 1 : distinct_images(x, spg);
  // Site multiplicity over general multiplicity: 1 / 2 = 0.5 for the origin of P -1.
  return static_cast<float>(images * spg.centring_count) / static_cast<float>(spg.multiplicity);
}

// Compares the operator texts as sets, so two groups with their operators in another order are
// equal, while the same group in another setting, with other operator texts, is not.
bool spgr_equal(const Spg_Type& spg1, const Spg_Type& spg2) {
  if (spg1.multiplicity <= 0 || spg2.multiplicity <= 0 || spg1.multiplicity != spg2.multiplicity) return false;
  const int m = spg1.multiplicity < max_operators ? spg1.multiplicity : max_operators;
  std::vector<std::string> a, b;
  a.reserve(static_cast<std::size_t>(m));
  b.reserve(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) {
    a.push_back(spg1.operator_symbols[static_cast<std::size_t>(k)].str());
    b.push_back(spg2.operator_symbols[static_cast<std::size_t>(k)].str());
  }
  return klvr_string_utilities::equal_sets_text(rt::View1<const std::string>(a.data(), m), m,
                                                rt::View1<const std::string>(b.data(), m), m);
}

int32_t get_laue_num(std::string_view symbol) {
  const std::string key = key5(symbol);
  for (std::size_t k = 0; k < laue_class_symbols.size(); ++k) {
    if (rt::eq_padded(key, laue_class_symbols[k])) {
      const int32_t entry = static_cast<int32_t>(k) + 1;
      // Entries 15 and 16 of the symbol table share the numbers 13 and 14, so the result lies in 1
      // to 14, or is 0 for an unknown symbol. get_laue_str still accepts all 16.
      return entry == 15 ? 13 : entry == 16 ? 14 : entry;
    }
  }
  return 0;
}

int32_t get_pointgroup_num(std::string_view symbol) {
  const std::string key = key5(symbol);
  for (std::size_t k = 0; k < point_group_symbols.size(); ++k) {
    if (rt::eq_padded(key, point_group_symbols[k])) return static_cast<int32_t>(k) + 1;
  }
  return 0;
}

namespace {
// The comparison pads with blanks, so a letter followed by blanks still matches its single
// character.
bool one_of(std::string_view c, std::string_view set) {
  for (char s : set) {
    if (rt::eq_padded(c, std::string_view(&s, 1))) return true;
  }
  return false;
}
}  // namespace

bool is_axis(std::string_view c) { return one_of(c, "123456"); }
// Empty text is refused before the search.
bool is_digit(std::string_view c) { return !c.empty() && rt::index("0123456789", c) > 0; }
// Capitals only, unlike is_xyz, so lower-case symbols must be converted before this test.
bool is_plane(std::string_view c) { return one_of(c, "ABCDMN"); }
bool is_xyz(std::string_view c) { return one_of(c, "xyzXYZ"); }

}  // namespace klvr_crystallographic_symmetry
