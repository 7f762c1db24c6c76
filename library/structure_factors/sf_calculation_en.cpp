// Electron and neutron scattering tables: fill_af0_electrons (Mott-Bethe
// factors from the X-ray coefficients) and load_neutron_lengths (Fermi
// lengths of the element table, keyed by the chemical symbol), with the
// neutron listing.
#include <cmath>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "library/structure_factors/sf_calculation_internal.h"

namespace klvr_sf_calculation {

namespace st = klvr_scattering_tables;

// Fills the scattering data of electrons and neutrons for an atom list, with an optional listing
// of each. The electron routine matches the atoms to X-ray table rows, then turns the X-ray factor
// at each s^2 into an electron factor in AF0. The neutron routine stores one Fermi length per atom
// in AFP. Both write into arrays that must already be allocated, report an unknown species through
// the error state, and unload the table they used on every return path.
void fill_af0_electrons(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, std::optional<int32_t> unit) {
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  const detail::Species_Search s = detail::search_species(atoms);
  if (unit.has_value()) detail::electron_listing_head(*unit);
  if (s.failed) {
    detail::set_species_error(s);
  } else {
    const int32_t na = std::max(atoms.n_atoms, 0);
    for (int32_t j = 1; j <= reflex.n_items; ++j) {
      const float stl = reflex.items(j).stl;
      const float s2 = stl * stl;
      for (int32_t i = 1; i <= na; ++i) {
        const auto& e = st::xray_ff_table(s.atom_row[static_cast<std::size_t>(i - 1)]);
        // Whatever AFP holds is added to the X-ray factor before the conversion; with AFP zeroed,
        // fx is the plain f0.
        const float fx = detail::row_factor(e, afp(i), s2);
        af0(i, j) = detail::electron_factor(static_cast<float>(e.z), fx, e.a.data(), e.b.data(), s2);
      }
    }
  }
  if (unit.has_value()) detail::electron_listing_species(*unit, atoms, s);
  st::remove_xray_ff_table();
}

// Looks up atoms one at a time and stops at the first without a length. AFP then already holds the
// lengths of the atoms before it, and no listing is written.
void load_neutron_lengths(const Atom_Site_List_Type& atoms, std::optional<int32_t> unit) {
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  std::vector<std::string> keys;
  std::vector<float> lengths;
  st::set_element_table();
  for (int32_t i = 1; i <= atoms.n_atoms; ++i) {
    const std::string key = rt::ftext(4, klvr_string_utilities::u_case(atoms.atoms(i).element_symbol.view()));
    float b = 0.0f;
    st::elem_scatt_length(key, b);
    // The magnitude is tested because Fermi lengths can be negative: -0.37 passes, while the 0 set
    // before the lookup is refused. The negated comparison also refuses a NaN.
    if (!(std::fabs(b) >= 0.0001f)) {
      rt::set_error(err_sf_calc, err_sf_calc_message, "The Fermi Length of Species " + key + " was not found");
      st::remove_element_table();
      return;
    }
    afp(i) = b;
    // Collects distinct symbols for the listing in order of first appearance: atoms Fe, O, Fe give
    // two keys.
    bool known = false;
    for (const std::string& k : keys) known = known || k == key;
    if (!known) {
      keys.push_back(key);
      lengths.push_back(b);
    }
  }
  if (unit.has_value()) {
    const int32_t u = *unit;
    rt::write_record(u, "");
    rt::write_record(u, "  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS");
    rt::write_record(u, "  ===================================================");
    rt::write_record(u, "");
    rt::write_record(u, "  FERMI LENGTHS ");
    rt::write_formatted(u, "(a,i3)",
                        rt::OutList("   Number of chemically different species: ", static_cast<int32_t>(keys.size())));
    rt::write_record(u, "");
    rt::write_record(u, "   Atom     Fermi Length [10^(-12) cm]");
    for (std::size_t k = 0; k < keys.size(); ++k)
      rt::write_formatted(u, "(a,a,f15.6)", rt::OutList("     ", keys[k], lengths[k]));
    for (int k = 0; k < 3; ++k) rt::write_record(u, "");
  }
  st::remove_element_table();
}

}  // namespace klvr_sf_calculation
