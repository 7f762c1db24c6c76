// X-ray scattering-factor tables: the species search over the library's
// X-ray form-factor table, f' and f'' of the nearest tube line,
// load_xray_coefficients (the single-reflection set-up), fill_af0_xray (the
// list set-up), the X-ray and electron listings of the coefficients, and
// the form factor of four Gaussians.
#include <cmath>

#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "library/structure_factors/sf_calculation_internal.h"

namespace klvr_sf_calculation {

namespace st = klvr_scattering_tables;

// Takes s itself and squares it, whereas row_factor expects s^2. At s = 0 the result is the sum of
// the four a plus c.
float xray_form_factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c) {
  const float s2 = s * s;
  float e[4];
  for (int j = 0; j < 4; ++j) e[j] = a[static_cast<std::size_t>(j)] * std::exp(-b[static_cast<std::size_t>(j)] * s2);
  return e[0] + e[1] + e[2] + e[3] + c;
}

namespace detail {

// Loads the form-factor table and leaves it loaded, because the rows returned are positions in it;
// the caller must remove it when finished. Example: atoms on rows 8, 14, 8 give atom_row {8, 14,
// 8}, species_row {8, 14} and first_atom {1, 2}. Species keep the order of their first appearance.
Species_Search search_species(const Atom_Site_List_Type& atoms) {
  st::set_xray_ff_table();
  Species_Search s;
  const int32_t na = std::max(atoms.n_atoms, 0);
  s.atom_row.assign(static_cast<std::size_t>(na), 0);
  for (int32_t i = 1; i <= na; ++i) {
    const std::string key = klvr_string_utilities::l_case(atoms.atoms(i).scattering_symbol.view());
    int32_t row = 0;
    for (int32_t r = 1; r <= st::xray_ff_table.size(); ++r) {
      if (st::xray_ff_table(r).symbol.view() == key) {
        row = r;
        break;
      }
    }
    s.atom_row[static_cast<std::size_t>(i - 1)] = row;
    if (row == 0) {
      // Only the first missing symbol is kept for the message. The search goes on, so that the
      // species that do exist are still collected for the listing.
      if (!s.failed) s.missing_key = key;
      s.failed = true;
      continue;
    }
    bool known = false;
    for (int32_t r : s.species_row) known = known || r == row;
    if (!known) {
      s.species_row.push_back(row);
      s.first_atom.push_back(i);
    }
  }
  return s;
}

void set_species_error(const Species_Search& s) {
  rt::set_error(err_sf_calc, err_sf_calc_message, "The Species " + s.missing_key + " was not found");
}

// Picks the tube line nearest to lambda; at equal distances the earlier one stays. Example: 1.2 A
// lies 0.34 from Cu (1.5406) and 0.49 from Mo (0.7093), so Cu is taken. The result is 0, with the
// error set, when no distance is below 1000, and callers must test for it.
int32_t anomalous_column(float lambda) {
  int32_t column = 0;
  float best = 1000.0f;
  for (int32_t k = 1; k <= 5; ++k) {
    const float d = std::fabs(lambda - st::xray_wavelength_table(k).kalpha[0]);
    if (d < best) {
      best = d;
      column = k;
    }
  }
  if (column == 0) {
    rt::set_error(err_sf_calc, err_sf_calc_message,
                  "The wavelength is 1000 A or more from every X-ray tube line (Cr, Fe, Cu, Mo, Ag): "
                  "anomalous dispersion cannot be set");
  }
  return column;
}

// column must be 1 to 5, since it is turned into an unsigned index from 0. The lookup goes by
// element_symbol, while the form factors go by scattering_symbol. Atoms whose element is not in
// the table keep the values they had, so afp and afpp must have been sized and set beforehand.
void set_anomalous_terms(const Atom_Site_List_Type& atoms, int32_t column) {
  st::set_anomalous_table();
  const std::size_t c = static_cast<std::size_t>(column - 1);
  for (int32_t i = 1; i <= atoms.n_atoms; ++i) {
    const std::string key = klvr_string_utilities::l_case(atoms.atoms(i).element_symbol.view());
    for (int32_t r = 1; r <= st::anomalous_table.size(); ++r) {
      const auto& row = st::anomalous_table(r);
      if (row.symbol.view() == key) {
        afp(i) = row.f_prime[c];
        afpp(i) = row.f_double_prime[c];
        break;
      }
    }
  }
  st::remove_anomalous_table();
}

void xray_listing_head(int32_t unit) {
  rt::write_record(unit, "");
  rt::write_record(unit, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS");
  rt::write_record(unit, "  ===================================================");
  rt::write_record(unit, "");
}

void xray_listing_no_lambda(int32_t unit) {
  rt::write_record(unit, "  Missed lambda, anomalous dipersion corrections not applied   ");
  rt::write_record(unit, "  The default wavelength is that of Cu-Kalpha1 spectral line  ");
}

namespace {

void species_count_line(int32_t unit, int32_t n) {
  rt::write_record(unit, "");
  rt::write_formatted(unit, "(a,i3)", rt::OutList("   Number of chemically different species: ", n));
  rt::write_record(unit, "");
}

void three_empty_lines(int32_t unit) {
  for (int k = 0; k < 3; ++k) rt::write_record(unit, "");
}

// a1 b1 a2 b2 a3 b3 a4 b4 c of a row, in the listing's order.
rt::OutList coefficient_items(const st::Xray_Ff_Entry_Type& e, std::string_view symbol) {
  rt::OutList items("     ", symbol);
  for (std::size_t m = 0; m < 4; ++m) items.add(e.a[m]).add(e.b[m]);
  items.add(e.c);
  return items;
}

}  // namespace

// One line per species, described by the first atom that has it: element symbol, f' and f'' are
// those of that atom. The form-factor table must still be loaded. After a failed search only the
// species found are listed.
void xray_listing_species(int32_t unit, const Atom_Site_List_Type& atoms, const Species_Search& s) {
  rt::write_record(unit, "");
  rt::write_record(unit, "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp ");
  species_count_line(unit, static_cast<int32_t>(s.species_row.size()));
  rt::write_record(unit,
                   "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp     "
                   "Dfpp");
  for (std::size_t k = 0; k < s.species_row.size(); ++k) {
    const int32_t i = s.first_atom[k];
    rt::OutList items = coefficient_items(st::xray_ff_table(s.species_row[k]), atoms.atoms(i).element_symbol.view());
    items.add(afp(i)).add(afpp(i));
    rt::write_formatted(unit, "(a,a,11f9.5)", items);
  }
  three_empty_lines(unit);
}

void electron_listing_head(int32_t unit) {
  rt::write_record(unit, "");
  rt::write_record(unit, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)");
  rt::write_record(unit, "  ==============================================================================");
  rt::write_record(unit, "");
}

void electron_listing_species(int32_t unit, const Atom_Site_List_Type& atoms, const Species_Search& s) {
  rt::write_record(unit, "");
  rt::write_record(unit, "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  and Atomic Number ");
  species_count_line(unit, static_cast<int32_t>(s.species_row.size()));
  rt::write_record(unit,
                   "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z");
  for (std::size_t k = 0; k < s.species_row.size(); ++k) {
    const auto& e = st::xray_ff_table(s.species_row[k]);
    rt::OutList items = coefficient_items(e, atoms.atoms(s.first_atom[k]).element_symbol.view());
    items.add(e.z);
    rt::write_formatted(unit, "(a,a,9f9.5,i7)", items);
  }
  three_empty_lines(unit);
}

float row_factor(const klvr_scattering_tables::Xray_Ff_Entry_Type& e, float fp, float s2) {
  // f' does not depend on the angle, so it joins the constant term.
  float f = e.c + fp;
  for (std::size_t m = 0; m < 4; ++m) f += e.a[m] * std::exp(-e.b[m] * s2);
  return f;
}

// The Mott-Bethe relation (z - fx) / s2. Near s2 = 0 it becomes 0 / 0 for a row whose factor there
// equals z. Expanding exp(-b s2) as 1 - b s2 turns z - fx into s2 times the sum of a b, so the
// quotient tends to that sum, which is used below the limit.
float electron_factor(float z, float fx, const float* a, const float* b, float s2) {
  if (s2 < electron_s2_limit) {
    const float sum = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    return mott_bethe_constant * sum;
  }
  return mott_bethe_constant * (z - fx) / s2;
}

}  // namespace detail

// Writes the species tables that compute_sf_list reads, one column per distinct species. afp and
// afpp must already have the length of the atom list when lambda is given, as
// setup_scattering_tables ensures.
void load_xray_coefficients(const Atom_Site_List_Type& atoms, std::optional<float> lambda, bool electrons,
                            std::optional<int32_t> unit) {
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  const int32_t na = std::max(atoms.n_atoms, 0);
  atom_species.release();
  // The zeros stay if the search fails, and compute_sf_list then gives such atoms a factor of 0.
  atom_species.resize(na, 0);
  const detail::Species_Search s = detail::search_species(atoms);
  if (s.failed) {
    detail::set_species_error(s);
    st::remove_xray_ff_table();
    return;
  }
  const int32_t n = static_cast<int32_t>(s.species_row.size());
  // Turns table rows into species numbers counted from 1: rows {8, 14, 8} become {1, 2, 1}.
  for (int32_t i = 1; i <= na; ++i) {
    for (int32_t k = 1; k <= n; ++k) {
      if (s.species_row[static_cast<std::size_t>(k - 1)] == s.atom_row[static_cast<std::size_t>(i - 1)]) {
        atom_species(i) = k;
        break;
      }
    }
  }
  // Must change together with the coefficient tables, because compute_sf_list uses it as the
  // number of their columns.
  n_species = n;
  coef_a.release();
  coef_a.resize(4, n, 0.0f);
  coef_b.release();
  coef_b.resize(4, n, 0.0f);
  coef_c.release();
  coef_c.resize(n, 0.0f);
  coef_z.release();
  coef_z.resize(n, 0.0f);
  for (int32_t k = 1; k <= n; ++k) {
    const auto& e = st::xray_ff_table(s.species_row[static_cast<std::size_t>(k - 1)]);
    for (int m = 1; m <= 4; ++m) {
      coef_a(m, k) = e.a[static_cast<std::size_t>(m - 1)];
      coef_b(m, k) = e.b[static_cast<std::size_t>(m - 1)];
    }
    coef_c(k) = e.c;
    coef_z(k) = static_cast<float>(e.z);
  }
  if (electrons) {
    if (unit.has_value()) {
      detail::electron_listing_head(*unit);
      detail::electron_listing_species(*unit, atoms, s);
    }
  } else {
    if (unit.has_value()) detail::xray_listing_head(*unit);
    if (lambda.has_value()) {
      const int32_t column = detail::anomalous_column(*lambda);
      // A refused wavelength leaves the error set but does not stop the listing; the coefficients
      // are already stored by then.
      if (column > 0) detail::set_anomalous_terms(atoms, column);
    } else if (unit.has_value()) {
      detail::xray_listing_no_lambda(*unit);
    }
    if (unit.has_value()) detail::xray_listing_species(*unit, atoms, s);
  }
  // Comes last because the listings above still read rows of this table.
  st::remove_xray_ff_table();
}

// Fills af0(i, j) for each atom and reflection of the list, straight from the table rows and
// without touching the species tables. The listing is written after an error too, and the table is
// removed on every path.
void fill_af0_xray(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, std::optional<float> lambda,
                   std::optional<int32_t> unit) {
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  const detail::Species_Search s = detail::search_species(atoms);
  if (unit.has_value()) detail::xray_listing_head(*unit);
  bool refused = false;
  if (lambda.has_value()) {
    const int32_t column = detail::anomalous_column(*lambda);
    // Remembered separately from s.failed, so that af0 is left unfilled after either error.
    refused = column == 0;
    if (!refused) detail::set_anomalous_terms(atoms, column);
  } else if (unit.has_value()) {
    detail::xray_listing_no_lambda(*unit);
  }
  if (s.failed) {
    // Tested before the loop below, because a missing species has row 0, which is not a row of the
    // table.
    detail::set_species_error(s);
  } else if (!refused) {
    const int32_t na = std::max(atoms.n_atoms, 0);
    for (int32_t j = 1; j <= reflex.n_items; ++j) {
      const float stl = reflex.items(j).stl;
      for (int32_t i = 1; i <= na; ++i) {
        const auto& e = st::xray_ff_table(s.atom_row[static_cast<std::size_t>(i - 1)]);
        // f' enters af0 here, so the anomalous terms must be set before this loop. The table is in
        // stl^2: an stl of 0.5 gives 0.25.
        af0(i, j) = detail::row_factor(e, afp(i), stl * stl);
      }
    }
  }
  if (unit.has_value()) detail::xray_listing_species(*unit, atoms, s);
  st::remove_xray_ff_table();
}

}  // namespace klvr_sf_calculation
