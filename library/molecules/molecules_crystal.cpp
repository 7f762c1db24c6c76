// The molecular crystal as one atom list, and the chemical formulas of atom
// lists, molecular crystals and molecules.
#include <algorithm>
#include <vector>

#include "library/molecules/molecules.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"

namespace klvr_molecules {

namespace {

namespace tables = klvr_scattering_tables;

// One count per row of the element table, kept between calls.
std::array<int32_t, tables::element_table_rows> element_counts{};

// The formula and weight of the two-character symbols (compared with the
// upper-case table symbols, both characters).
void formula_of_symbols(const std::vector<rt::FixedText<2>>& symbols, std::string& formula, float* weight) {
  // The string keeps the length the caller gave it, so every early return below leaves a formula
  // of blanks rather than an empty string.
  formula.assign(formula.size(), ' ');
  // The counts outlive a call, so they are cleared first; otherwise atoms of the previous formula
  // would be added to this one.
  element_counts.fill(0);
  if (symbols.empty()) {
    if (weight != nullptr) *weight = 0.0f;
    return;
  }
  // The element table is loaded only once there is something to look up. Both exits after this
  // point remove it again, and a new exit has to do the same.
  tables::set_element_table();
  const int rows = tables::element_table.size();
  bool any = false;
  for (const auto& raw : symbols) {
    rt::FixedText<2> s;
    for (std::size_t k = 0; k < 2; ++k) {
      const char c = raw[k];
      s[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    for (int r = 1; r <= rows; ++r) {
      if (tables::element_table(r).symbol == s) {
        // Each entry adds one, whatever its occupancy or site multiplicity, so the result
        // describes the list as given and not the contents of a cell. Rows count from 1, the array
        // from 0.
        element_counts[static_cast<std::size_t>(r - 1)] += 1;
        any = true;
        break;
      }
    }
  }
  // A symbol that matches no row is passed over without an error. When none matches, the result is
  // the same as for an empty list: blanks and a weight of zero.
  if (!any) {
    if (weight != nullptr) *weight = 0.0f;
    tables::remove_element_table();
    return;
  }
  float total = 0.0f;
  std::string text;
  // Walking the table rather than the input gives the elements in row order, whatever the order of
  // the atoms.
  for (int r = 1; r <= rows; ++r) {
    const int32_t n = element_counts[static_cast<std::size_t>(r - 1)];
    if (n <= 0) continue;
    const auto& row = tables::element_table(r);
    std::string symbol(row.symbol.view());
    // Back from the table's upper case to the usual spelling: CL becomes Cl, while a blank second
    // character is left for the trim to remove.
    if (symbol[1] >= 'A' && symbol[1] <= 'Z') symbol[1] = static_cast<char>(symbol[1] - 'A' + 'a');
    text += rt::trim(symbol);
    // The count is written even when it is 1. Two CL entries and one O entry give the parts Cl2
    // and O1.
    text += rt::trim(rt::adjustl(rt::fmt("(i5)", n)));
    total += static_cast<float>(n) * row.atomic_weight;
  }
  rt::assign(formula, text);
  tables::remove_element_table();
  if (weight != nullptr) *weight = total;
}

}  // namespace

// Free atoms come first, then the atoms of each placed molecule in crystal order.
void molecular_crystal_to_atom_list(const Molecular_Crystal_Type& crystal, Atom_Site_List_Type& list) {
  klvr_atom_lists::free_atom_site_list(list);
  list.n_atoms = 0;
  // Counts beyond the arrays held are not followed.
  const int32_t n_free = std::min(crystal.n_free, crystal.free_atoms.size());
  const int32_t n_mol = std::min(crystal.n_mol, crystal.molecules.size());
  int32_t total = n_free;
  for (int32_t m = 1; m <= n_mol; ++m) total += std::max(crystal.molecules(m).n_atoms, 0);
  if (total <= 0) return;
  klvr_atom_lists::alloc_atom_site_list(total, list);
  for (int32_t i = 1; i <= n_free; ++i) list.atoms(i) = crystal.free_atoms(i);
  int32_t next = n_free;
  for (int32_t m = 1; m <= n_mol; ++m) {
    const Molecule_Desc_Type& molecule = crystal.molecules(m);
    if (molecule.n_atoms <= 0 || !molecule.in_crystal) continue;
    Atom_Site_List_Type part;
    // Asking for "F" brings molecules stored in Cartesian, spherical or Z-matrix form to
    // fractional coordinates of the crystal's cell. The crystal itself is not changed, as the
    // conversion works on a copy.
    molecule_to_atom_list(molecule, part, "F", &crystal.cell);
    // The atoms copied before the failure stay in the list, so callers have to test err_molecules
    // before using it.
    if (err_molecules) return;
    for (int32_t i = 1; i <= part.n_atoms; ++i) list.atoms(++next) = part.atoms(i);
  }
}

void formula_from_atom_list(const Atom_Site_List_Type& list, std::string& formula, float* weight) {
  std::vector<rt::FixedText<2>> symbols;
  // The stored element symbol is used directly here; the scattering symbol is not consulted.
  for (int32_t i = 1; i <= list.n_atoms; ++i) symbols.push_back(list.atoms(i).element_symbol);
  formula_of_symbols(symbols, formula, weight);
}

void formula_from_molecular_crystal(const Molecular_Crystal_Type& crystal, std::string& formula, float* weight) {
  std::vector<rt::FixedText<2>> symbols;
  const int32_t n_free = std::min(crystal.n_free, crystal.free_atoms.size());
  const int32_t n_mol = std::min(crystal.n_mol, crystal.molecules.size());
  for (int32_t i = 1; i <= n_free; ++i) symbols.push_back(crystal.free_atoms(i).element_symbol);
  // Molecule atoms are typed like "O2-" or "H1+": their element is the
  // symbol of the type, as for a single molecule.
  for (int32_t m = 1; m <= n_mol; ++m) {
    const Molecule_Desc_Type& molecule = crystal.molecules(m);
    for (int32_t i = 1; i <= molecule.n_atoms; ++i) {
      std::string s(2, ' ');
      tables::elem_symbol_from_label(molecule.atom_symbol(i).view(), s);
      symbols.emplace_back(s);
    }
  }
  formula_of_symbols(symbols, formula, weight);
}

void formula_from_molecule(const Molecule_Desc_Type& molecule, std::string& formula, float* weight) {
  std::vector<rt::FixedText<2>> symbols;
  for (int32_t i = 1; i <= molecule.n_atoms; ++i) {
    std::string s(2, ' ');
    tables::elem_symbol_from_label(molecule.atom_symbol(i).view(), s);
    symbols.emplace_back(s);
  }
  formula_of_symbols(symbols, formula, weight);
}

}  // namespace klvr_molecules
