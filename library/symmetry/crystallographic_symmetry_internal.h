// Helpers shared by the sources of the symmetry module; not part of its
// interface.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"

namespace klvr_crystallographic_symmetry::detail {

// Each component reduced into [0, 1) by modulo_lat.
inline Vec3f modulo_lat(const Vec3f& v) {
  const rt::Array1<float> r = klvr_math_general::modulo_lat(v);
  return Vec3f(r(1), r(2), r(3));
}

// The integer matrix product a * b.
inline Mat3i product(const Mat3i& a, const Mat3i& b) {
  Mat3i c;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) c(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
  return c;
}

// The asymmetric unit of a table row, whose bounds are in 24ths, into g.
inline void set_asym_unit(Spg_Type& g, const klvr_symmetry_tables::Spgr_Entry_Type& e) {
  for (int k = 0; k < 3; ++k) {
    g.asym_unit[0].v[k] = static_cast<float>(e.asu[static_cast<std::size_t>(k)]) / 24.0f;
    g.asym_unit[1].v[k] = static_cast<float>(e.asu[static_cast<std::size_t>(k + 3)]) / 24.0f;
  }
}

// Translation units of the decoders: 24ths of the cell edges.
inline constexpr int32_t translation_units = 24;

// A translation component in 24ths, rounded half away from zero. A value
// too large for an integer is first taken into the cell (a lattice
// translation changes no coset); one that is no number counts as none.
inline int32_t in_24ths(float t) {
  if (!std::isfinite(t)) return 0;
  if (std::fabs(t) > 1.0e6f) t -= std::floor(t);
  return static_cast<int32_t>(std::lround(static_cast<float>(translation_units) * t));
}

// The closure's refusal of operators whose translations make a pure
// translation the lattice does not have.
inline constexpr std::string_view no_closure_message =
    " Translations that do not close on the lattice: the symmetry operators form no group";

// After the closure of n operators of the lattice (code 1 .. 8): an
// inversion among them is the group's centre. The first half of the list
// is then made a set of representatives of the cosets of the inversion (an
// operator whose inversion partner is already among the first ones moves
// behind them) and n becomes that half; a group found acentric takes the
// centre code and origin of that inversion, a centric one must hold its
// own inversion there, up to a lattice translation, or the operators form
// no group (error state set, no_closure_message). No inversion: nothing
// changes.
void separate_inversion(rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, int32_t lattice_code, int32_t& n,
                        int32_t& centre_code, Vec3f& centre_origin);

}  // namespace klvr_crystallographic_symmetry::detail
