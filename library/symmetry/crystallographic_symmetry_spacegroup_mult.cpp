// Group arithmetic on the operators of a space group: the multiplication
// table modulo lattice translations, and the inverse of one operator.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_crystallographic_symmetry {

// Finds products of operators by search and inverts a single operator algebraically; both report
// failures through the shared symm_error state. Each pair is composed with product_symop, and
// entry (i, j) receives the 1-based number of the listed operator that has the same rotation and
// differs by a lattice translation of the chosen letter. The table is zeroed first, so after an
// error the entries not reached stay 0. The inverse does not use the table and, unlike it, calls
// init_err_symm on entry.
void set_spg_mult_table(const Spg_Type& spg, rt::View2<int32_t> table, std::optional<bool> whole_set) {
  for (int j = 1; j <= table.cols; ++j)
    for (int i = 1; i <= table.rows; ++i) table(i, j) = 0;

  int32_t n = spg.centre_code == 1 ? spg.reduced_count : 2 * spg.reduced_count;
  std::string_view letter = spg.lattice_letter.view();
  // The whole set is compared with the primitive lattice "P", so operators that differ by a
  // centring translation remain separate entries.
  if (whole_set.has_value() && *whole_set) {
    n = spg.multiplicity;
    letter = "P";
  }
  // A complete user-given list holds no inversion images beyond its own
  // operators: never read past the operators the record holds.
  n = std::clamp(n, 0, std::min(spg.multiplicity, max_operators));
  if (table.rows < n || table.cols < n) {
    rt::set_error(symm_error, symm_error_message,
                  std::string(" The multiplication table is too small for the operators of the space group: ") +
                      std::string(rt::trim(spg.hm_symbol.view())));
    return;
  }

  for (int32_t i = 1; i <= n; ++i) {
    const Symop_Type& a = spg.operators[static_cast<std::size_t>(i - 1)];
    for (int32_t j = 1; j <= n; ++j) {
      const Symop_Type p = product_symop(a, spg.operators[static_cast<std::size_t>(j - 1)]);
      int32_t found = 0;
      for (int32_t k = 1; k <= n && found == 0; ++k) {
        const Symop_Type& c = spg.operators[static_cast<std::size_t>(k - 1)];
        const Vec3f d(p.translation.v[0] - c.translation.v[0], p.translation.v[1] - c.translation.v[1],
                      p.translation.v[2] - c.translation.v[2]);
        if (lattice_trans(d, letter) && p.rotation == c.rotation) found = k;
      }
      if (found == 0) {
        rt::set_error(symm_error, symm_error_message,
                      std::string(" Problems constructing the multiplication Table of the space group: ") +
                          std::string(rt::trim(spg.hm_symbol.view())));
        return;
      }
      table(i, j) = found;
    }
  }
}

void inverse_symm(const Mat3i& r, const Vec3f& t, Mat3i& s, Vec3f& u) {
  init_err_symm();
  // The results are cleared before r and t are read, so s and u must not be the same objects as
  // the inputs.
  s = Mat3i{};
  u = Vec3f(0.0f, 0.0f, 0.0f);
  Mat3f a, b;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) a(i, j) = static_cast<float>(r(i, j));
  int ifail = 0;
  klvr_math_3d::matrix_inverse(a, b, ifail);
  if (ifail != 0) {
    rt::set_error(symm_error, symm_error_message, "Inversion Matrix Failed");
    return;
  }
  // Rounding matters because the inverse is computed in floats: 0.9999999 must become 1, while a
  // plain cast would give 0.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) s(i, j) = static_cast<int32_t>(std::lround(b(i, j)));
  // The inverse of x' = Rx + t has translation -(R^-1)t. A twofold rotation about z with t = (0,
  // 0, 1/2) gives u = (0, 0, -1/2); the result is not brought back into the cell.
  for (int i = 1; i <= 3; ++i) {
    float v = 0.0f;
    for (int k = 1; k <= 3; ++k) v += b(i, k) * t(k);
    u(i) = -v;
  }
}

}  // namespace klvr_crystallographic_symmetry
