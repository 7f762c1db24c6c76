// The report of the group of a propagation vector and its star.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/reflections/kvector_group.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_kvector_group {

namespace {

namespace ru = klvr_reflections_utilities;
namespace cs = klvr_crystallographic_symmetry;

// Prints a group and star already built by set_kvector_group, without changing them. A first pass
// goes through the arms, giving for each the operator that produced it and then the rest of its
// coset column, with images computed afresh from the first arm. A second pass lists the operators
// of G_k from the front of op_index. Formatted and plain records go to the same unit, in the order
// of the calls.
template <class... Ts>
void emit(int32_t unit, std::string_view format, const Ts&... items) {
  rt::write_formatted(unit, format, rt::OutList(items...));
}

void line(int32_t unit, std::string_view text) { rt::write_record(unit, text); }

bool valid_op(int32_t g) { return g >= 1 && g <= cs::max_operators; }

// A number out of range gives an empty text, so the report prints a blank symbol instead of
// reading outside the list.
std::string_view symbol_of(const Spg_Type& s, int32_t g) {
  if (!valid_op(g)) return {};
  return s.operator_symbols[static_cast<std::size_t>(g - 1)].trimmed();
}

// Does no range check of its own: g must have passed valid_op.
Vec3f image(const Vec3f& k, const Spg_Type& s, int32_t g) {
  return ru::hr_r(k, s.operators[static_cast<std::size_t>(g - 1)].rotation);
}

}  // namespace

void write_kvector_group(const Kvector_Group_Type& gk, std::optional<int32_t> unit) {
  const int32_t u = unit.value_or(6);
  const Spg_Type& s = gk.parent_group;
  const std::string_view letter = s.lattice_letter.view();
  const Vec3f& kv = gk.arms[0];
  const Vec3f minus_k(-kv(1), -kv(2), -kv(3));

  // Width of the operator symbols, so that the arrows of the coset lines
  // stand in one column.
  std::size_t width = 0;
  const int32_t mult = std::min(s.multiplicity, cs::max_operators);
  for (int32_t g = 1; g <= mult; ++g) width = std::max(width, symbol_of(s, g).size());

  line(u, "");
  line(u, "      PROPAGATION VECTOR GROUP INFORMATION");
  line(u, "      ====================================");
  line(u, "");
  emit(u, "(a,3f8.4,a)", " => The input propagation vector is: K=(", kv(1), kv(2), kv(3), " )");
  line(u, gk.minus_k_equiv ? " => K .. IS .. equivalent to -K " : " => K .. IS NOT .. equivalent to -K ");
  line(u, " => The operators following the k-vectors constitute the co-set decomposition G[Gk]");
  line(u, "    The list of equivalent k-vectors are also given on the right of operators.     ");
  emit(u, "(a,i3,a)", " => The star of K is formed by the following ", gk.n_arms, " vectors:");
  line(u, "");

  const int32_t arms = std::clamp(gk.n_arms, 0, max_star_arms);
  for (int32_t j = 1; j <= arms; ++j) {
    const Vec3f& a = gk.arms[static_cast<std::size_t>(j - 1)];
    // Producers are stored from the back of op_index: arm 1 at index 191, arm 2 at 190.
    const int32_t producer = gk.op_index[static_cast<std::size_t>(max_op_index - j)];
    const std::string_view lead = kvector_lattice_equiv(minus_k, a, letter) ? "  Eqv. -K: " : "           ";
    // Names are kept four characters long, "k_9 " and "k_10", so the columns stay aligned.
    const std::string name = j <= 9 ? "k_" + rt::fmt("(i1)", j) + " " : "k_" + rt::fmt("(i2)", j);
    line(u, "");
    emit(u, "(a,a,a,3f8.4,a,i3,a,a)", lead, name, " = (", a(1), a(2), a(3), " )    Op: (", producer, ") ",
         symbol_of(s, producer));
    const auto& column = gk.coset_ops[static_cast<std::size_t>(j - 1)];
    // Row 1 is skipped because it holds the producer printed just above or, in column 1, the 0
    // that would end the loop at once.
    for (int32_t r = 2; r <= max_coset_rows; ++r) {
      const int32_t g = column[static_cast<std::size_t>(r - 1)];
      if (g == 0) break;
      if (!valid_op(g)) continue;
      // Computed from k itself, so it can differ from the arm in the heading by a lattice vector.
      const Vec3f q = image(kv, s, g);
      const std::string_view sym = symbol_of(s, g);
      // The larger of the two sizes guards against a symbol longer than those measured up to mult.
      std::string field(std::max(width, sym.size()), ' ');
      field.replace(0, sym.size(), sym);
      emit(u, "(a,a,i3,a,a,a,3f8.4,a)", std::string(49, ' '), "Op: (", g, ") ", field, "  -> ( ", q(1), q(2), q(3),
           " )");
    }
  }

  line(u, "");
  line(u, " => G_k has the following symmetry operators: ");
  line(u, "");
  const int32_t count = std::clamp(gk.n_gk_ops, 0, max_op_index);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t g = gk.op_index[static_cast<std::size_t>(i - 1)];
    emit(u, "(a,i3,a,i3,a,a)", "    ", i, " SYMM(", g, ") = ", symbol_of(s, g));
  }

  if (!gk.minus_k_equiv && s.centre_code == 1) {
    line(u, "");
    line(u, " => The original space group is non-centrosymmetric and K is not equivalent to -K");
    line(u, "    If the vector k=-K does not appear within the arm of the K-vector, the propagation");
    line(u, "    vector k=-K should be included in applications where final vector components have ");
    line(u, "    to be real values.   ");
    line(u, "");
  }
}

}  // namespace klvr_kvector_group
