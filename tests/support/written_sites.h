// Sites as the suite's keyword-file writer puts them (each coordinate
// rounded to its uncertainty: 0.16987 with 0.0003 is "0.1699(3)"), for the
// tests of the programs that read such a file. Include only in tests that
// link the library's atoms.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace klvr_test {

struct Written_Site {
  std::string label, element;
  float x, y, z;
  float sx, sy, sz;  // a zero uncertainty: a fixed coordinate
  float occupancy;   // in the library's convention (the share of the general position)
};

// The atom block the writer makes of the sites, written through the file
// `scratch` (B 0.5, sigma 0.02).
inline std::string written_atom_block(const std::vector<Written_Site>& sites, const std::filesystem::path& scratch) {
  klvr_atom_lists::Atom_Site_List_Type atoms;
  atoms.atoms.resize(static_cast<int32_t>(sites.size()));
  int i = 0;
  for (const Written_Site& c : sites) {
    auto& a = atoms.atoms(++i);
    a.label = c.label;
    a.element_symbol = c.element;
    a.scattering_symbol = c.element;
    a.coords = {c.x, c.y, c.z};
    a.coords_sigma = {c.sx, c.sy, c.sz};
    a.b_iso = 0.5f;
    a.b_iso_sigma = 0.02f;
    a.occupancy = c.occupancy;
  }
  atoms.n_atoms = i;
  const int unit = 91;
  rt::open_unit(unit, scratch.string(), {rt::OpenStatus::replace, rt::OpenAction::write});
  klvr_atom_lists::qzf_write_atoms(atoms, unit);
  rt::close_unit(unit);
  return read_file(scratch);
}

}  // namespace klvr_test
