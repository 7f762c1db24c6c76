// Helpers of the atom-list tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"

namespace klvr_atom_lists_test {

// An atom list holding the given atoms, in order.
inline klvr_atom_lists::Atom_Site_List_Type list_of(const std::vector<klvr_atom_lists::Atom_Site_Type>& atoms) {
  klvr_atom_lists::Atom_Site_List_Type l;
  klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(atoms.size()), l);
  for (std::size_t i = 0; i < atoms.size(); ++i) l.atoms(static_cast<int32_t>(i) + 1) = atoms[i];
  return l;
}

// The cubic cell of edge a.
inline klvr_crystal_metrics::Cell_Type cubic(float a) {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(klvr_atom_lists::Vec3f(a, a, a), klvr_atom_lists::Vec3f(90.0f, 90.0f, 90.0f),
                                         cell);
  return cell;
}

}  // namespace klvr_atom_lists_test
