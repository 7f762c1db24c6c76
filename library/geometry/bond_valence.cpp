// Bond-valence configuration, species, built-in table, parameter tables
// and user pairs.
#include "library/geometry/bond_valence.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/geometry/bond_valence_internal.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "library/tables/table_rows.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_bond_valence {

namespace {

// Reduces a list of atoms to its distinct charged species and fills symmetric species-by-species
// tables of d0, b0 and reference number for them. set_bv_species stores each atom's species index
// in calc_indices[0], and the table routines use the same numbering, so the tables must be built
// again after the species change. Failures reach the shared error flag and message through fail,
// and the routine then returns early, keeping whatever it had already written. The tables, the
// built-in rows and the error state live at namespace scope and serve one configuration at a time.
void fail(std::string_view text) { rt::set_error(bond_valence_error, bond_valence_message, text); }

// Species index of a 4-character code (0 when absent).
int species_of_code(const Bv_Atom_Config_Type& config, std::string_view code) {
  // The whole padded code is compared, so a search text must carry its trailing blank, as "O-2 "
  // does.
  for (int k = 1; k <= config.n_species; ++k)
    if (config.species(k).view() == code) return k;
  return 0;
}

}  // namespace

void init_err_bond_valence() { rt::clear_error(bond_valence_error, bond_valence_message); }

namespace detail {

// A charge of 0.4 becomes 0, which set_bv_species rejects, while 0.5 becomes 1.
int32_t nearest_charge(float charge) { return static_cast<int32_t>(std::lround(charge)); }

std::string species_code(std::string_view chem_symbol, int32_t q) {
  std::string sym = klvr_string_utilities::u_case(rt::ftext(2, chem_symbol));
  // Two columns leave a blank before a positive digit, and the sign goes there: 3 gives " 3", then
  // "+3", while -2 already fills both. The charge must stay within 9 in magnitude, since 10 would
  // lose its first digit and read "+0".
  std::string charge = rt::fmt("(i2)", q);
  if (q >= 1) charge[0] = '+';
  return rt::ftext(4, klvr_string_utilities::pack_string(sym + charge));
}

std::string_view code_symbol(std::string_view code) {
  // A code holds one sign at most, so the order of the two searches does not matter; a text
  // without a sign comes back whole, less its blanks.
  std::size_t s = code.find('+');
  if (s == std::string_view::npos) s = code.find('-');
  return s == std::string_view::npos ? rt::trim(code) : code.substr(0, s);
}

Replacement open_replacement(std::string_view name, bool stream) {
  Replacement r;
  klvr_geometry_detail::open_replacement(r, std::string(rt::trim(name)), stream);
  return r;
}

// A false ok is handed on as an I/O error status, so that the shared routine discards the
// temporary file.
bool commit_replacement(Replacement& r, bool ok) {
  return klvr_geometry_detail::commit_replacement(r, ok ? 0 : rt::ioerr_system) == 0;
}

// Only sizes are compared, and larger tables pass; the caller must have built them for the same
// species in the same order.
bool tables_cover(const Bv_Atom_Config_Type& config) {
  const int n = config.n_species;
  return table_d0.rows() >= n && table_d0.cols() >= n && table_b0.rows() >= n && table_b0.cols() >= n &&
         table_ref.rows() >= n && table_ref.cols() >= n;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Configuration and species
// ---------------------------------------------------------------------------

void set_up_bv_config(const Atom_Site_List_Type& list, Bv_Atom_Config_Type& config) {
  config.n_atoms = list.n_atoms;
  config.n_species = 0;
  config.n_anions = 0;
  config.n_cations = 0;
  config.tolerance = 20.0f;
  config.total_atoms = 0.0f;
  if (!config.atoms.allocated() && config.n_atoms > 0) config.atoms.resize(config.n_atoms);
  // A reused array may be shorter than the list, so the reset stops at whichever ends first.
  const int n = std::min(config.n_atoms, config.atoms.allocated() ? config.atoms.ubound() : 0);
  for (int i = 1; i <= n; ++i) klvr_atom_lists::init_atom_site(config.atoms(i));
}

void set_bv_species(Bv_Atom_Config_Type& config, std::optional<int32_t> general_mult, std::optional<float> tolerance) {
  // With no atoms nothing changes, not even the tolerance, and no error is set.
  if (config.n_atoms <= 0) return;
  // The caller sizes atoms for n_atoms (set_up_bv_config); never read past it.
  const int n_atoms = std::min(config.n_atoms, config.atoms.allocated() ? config.atoms.ubound() : 0);
  std::vector<std::string> cations, anions;
  if (tolerance.has_value()) config.tolerance = *tolerance;

  // Weights: the chemical occupancy of each site.
  config.total_atoms = 0.0f;
  const bool with_mult = general_mult.has_value() && *general_mult >= 1;
  for (int i = 1; i <= n_atoms; ++i) {
    Atom_Site_Type& a = config.atoms(i);
    if (with_mult) {
      // With M = 8, a site multiplicity of 4 and a stored occupancy of 0.5, f is 2 and the weight
      // 1.0, a full site. The floor of 1 avoids a division by zero for a site whose multiplicity
      // is unset.
      const float f = static_cast<float>(*general_mult) / static_cast<float>(std::max(a.site_multiplicity, 1));
      a.work_values[0] = f * a.occupancy;
      a.work_values[1] = f * a.occupancy_sigma;
    } else {
      a.work_values[0] = a.occupancy;
      a.work_values[1] = a.occupancy_sigma;
    }
    // The site in that example adds 4 x 1.0 = 4 atoms to the cell.
    config.total_atoms += static_cast<float>(a.site_multiplicity) * a.work_values[0];
  }

  // Species in atom order, at most bv_max_species of them.
  for (int i = 1; i <= n_atoms; ++i) {
    const Atom_Site_Type& a = config.atoms(i);
    const int32_t q = detail::nearest_charge(a.charge);
    // This return and the next come before the counts and species are replaced, so those keep
    // their former values, whereas the weights and total_atoms are already new.
    if (q == 0) {
      fail(" The Atom " + a.label.str() + "has not charge");
      return;
    }
    // A species code has room for a single charge digit.
    if (q < -9 || q > 9) {
      fail(" The Atom " + a.label.str() + "has a charge beyond 9 in magnitude");
      return;
    }
    const std::string code = detail::species_code(a.element_symbol.view(), q);
    std::vector<std::string>& list = q < 1 ? anions : cations;
    bool known = false;
    for (const std::string& c : list) known = known || c == code;
    if (known) continue;
    list.push_back(code);
    // Leaving here also skips the charge checks of the remaining atoms; those of a species already
    // listed still get their index in the last loop.
    if (static_cast<int>(cations.size() + anions.size()) == bv_max_species) break;
  }

  config.n_anions = static_cast<int32_t>(anions.size());
  config.n_cations = static_cast<int32_t>(cations.size());
  config.n_species = config.n_anions + config.n_cations;
  // Sorting makes the numbering independent of the order of the atoms. It has to come before any
  // index is stored in an atom.
  if (!cations.empty()) klvr_math_general::sort_strings(rt::View1<std::string>(cations.data(), config.n_cations));
  if (!anions.empty()) klvr_math_general::sort_strings(rt::View1<std::string>(anions.data(), config.n_anions));

  config.species.release();
  config.species.resize(config.n_species);
  for (int k = 1; k <= config.n_cations; ++k) config.species(k) = cations[static_cast<std::size_t>(k - 1)];
  for (int k = 1; k <= config.n_anions; ++k)
    config.species(config.n_cations + k) = anions[static_cast<std::size_t>(k - 1)];
  config.radius.release();
  // The zero stays for an anion that is not among the built-in keys; no error is raised for it
  // here.
  config.radius.resize(config.n_species, 0.0f);

  for (int k = 1; k <= config.n_cations; ++k) {
    const std::string_view code = config.species(k).view();
    const std::size_t plus = code.find('+');
    // The single digit after the sign is the charge: "FE+3" gives 3.
    const int32_t charge = code[plus + 1] - '0';
    float r = 0.0f;
    klvr_scattering_tables::elem_ionic_radius(code.substr(0, plus), charge, r);
    // A radius below 0.01, including the starting 0 if the lookup leaves it alone, is replaced by
    // 0.8 angstrom.
    config.radius(k) = r < 0.01f ? 0.8f : r;
  }
  for (int k = 1; k <= config.n_anions; ++k) {
    const int s = config.n_cations + k;
    for (int l = 0; l < bv_n_anion_keys; ++l) {
      if (config.species(s) == bv_anion_keys[static_cast<std::size_t>(l)]) {
        config.radius(s) = bv_anion_radii[static_cast<std::size_t>(l)];
        break;
      }
    }
  }

  // Species index of every atom; an atom of no species keeps its index.
  for (int i = 1; i <= n_atoms; ++i) {
    Atom_Site_Type& a = config.atoms(i);
    const int32_t q = detail::nearest_charge(a.charge);
    // Such charges can only remain when the species limit ended the search before these atoms were
    // examined.
    if (q == 0 || q < -9 || q > 9) continue;
    const int k = species_of_code(config, detail::species_code(a.element_symbol.view(), q));
    if (k > 0) a.calc_indices[0] = k;
  }
}

void free_bv_config(Bv_Atom_Config_Type& config) {
  config.atoms.release();
  config.n_atoms = 0;
  config.n_species = 0;
  config.n_anions = 0;
  config.n_cations = 0;
}

// ---------------------------------------------------------------------------
// Parameter tables
// ---------------------------------------------------------------------------

void set_bv_builtin_table() { klvr_table_rows::load_rows(bv_par_table, generated::bv_par_table); }

void free_bv_builtin_table() { klvr_table_rows::release_rows(bv_par_table); }

namespace {

// Both halves are written, so a reader such as the cost functions can look a pair up from either
// atom.
void set_pair(int i, int j, float d0, float b0, int32_t ref) {
  table_d0(i, j) = d0;
  table_d0(j, i) = d0;
  table_b0(i, j) = b0;
  table_b0(j, i) = b0;
  table_ref(i, j) = ref;
  table_ref(j, i) = ref;
}

}  // namespace

void set_bv_parameter_table(const Bv_Atom_Config_Type& config, std::optional<int32_t> n_lines,
                            std::optional<rt::View1<const std::string>> lines) {
  const int n = config.n_species;
  // Tested before the release, so tables from an earlier build survive this failure.
  if (n <= 0) {
    fail(" The number of different species was zero on Table_d0");
    return;
  }
  table_d0.release();
  table_b0.release();
  table_ref.release();
  table_d0.resize(n, n, 0.0f);
  // Pairs that are never set keep these defaults; b0 must not be zero because valences divide by
  // it.
  table_b0.resize(n, n, 0.37f);
  table_ref.resize(n, n, 0);
  set_bv_builtin_table();
  const bool user = n_lines.has_value() && lines.has_value();

  for (int i = 1; i <= config.n_cations; ++i) {
    int row = 0;
    for (int r = 1; r <= bv_par_table.ubound(); ++r) {
      if (bv_par_table(r).key == config.species(i)) {
        row = r;
        break;
      }
    }
    if (row > 0) {
      const Bv_Par_Type& entry = bv_par_table(row);
      // Anions are matched by key because species order is not column order: "F-1 " sorts before
      // "O-2 " among the species, but "O-2 " is the first column.
      for (int a = config.n_cations + 1; a <= n; ++a) {
        int col = -1;
        for (int l = 0; l < bv_n_anion_keys; ++l) {
          if (bv_anion_keys[static_cast<std::size_t>(l)] == config.species(a)) {
            col = l;
            break;
          }
        }
        // On this return the tables are partly filled and the built-in rows stay loaded.
        if (col < 0) {
          fail(" Anion not found on the internal list: " + config.species(a).str());
          return;
        }
        const auto c = static_cast<std::size_t>(col);
        set_pair(i, a, entry.d0[c], entry.b0[c], entry.refnum[c]);
      }
    } else if (user) {
      // Every user line is applied, not only those of cation i. A second cation without a row runs
      // them again, which stores the same values.
      set_bv_user_pairs(config, *n_lines, *lines);
      if (bond_valence_error) return;
    } else {
      fail(" Cation not found on the internal list: " + config.species(i).str());
      return;
    }
  }
  free_bv_builtin_table();
}

void set_bv_user_pairs(const Bv_Atom_Config_Type& config, int32_t n_lines, rt::View1<const std::string> lines) {
  if (!detail::tables_cover(config)) {
    fail(" The bond-valence parameter tables are not set for these species");
    return;
  }
  // The stated count may exceed the lines supplied; the smaller number is used.
  const int n = std::min(n_lines, lines.size());
  for (int l = 1; l <= n; ++l) {
    std::vector<std::string> words(5, std::string(10, ' '));
    int count = 0;
    klvr_string_utilities::getword(lines(l), rt::View1<std::string>(words.data(), 5), count);
    if (count <= 0) continue;
    if (count < 3) {
      fail("Cation-Anion d0 and B0 parameters must be provided");
      return;
    }
    // Upper case lets "Fe+3" find "FE+3"; only the first four characters of a word count.
    const int k1 = species_of_code(config, klvr_string_utilities::u_case(rt::sub(words[0], 1, 4)));
    const int k2 = species_of_code(config, klvr_string_utilities::u_case(rt::sub(words[1], 1, 4)));
    if (k1 == 0 || k2 == 0) {
      fail("The given Cation or Anion cannot be found in the atom list");
      return;
    }
    // Cations have the lower indices, so the smaller index is the cation in whichever order the
    // codes came. With 2 cations, indices 4 and 1 give i = 1 and j = 4, while 3 and 4 are both
    // anions and fail below.
    const int i = std::min(k1, k2);
    const int j = std::max(k1, k2);
    if (i > config.n_cations) {
      fail("A given cation is not found in the atom list");
      return;
    }
    float d0 = 0.0f;
    float b0 = 0.37f;
    // The numbers are checked before the tables are touched, so a bad line stores nothing, but the
    // lines before it remain applied.
    if (const std::string why = bv_pair_parameters(lines(l), d0, b0); !why.empty()) {
      fail(" Bad d0 or B0 in the bond-valence pair line: " + std::string(rt::trim(lines(l))) + ": " + why);
      return;
    }
    set_pair(i, j, d0, b0, 0);
  }
}

std::string bv_pair_parameters(std::string_view line, float& d0, float& b0) {
  d0 = 0.0f;
  b0 = 0.37f;
  std::vector<std::string> words(5, std::string(10, ' '));
  int count = 0;
  klvr_string_utilities::getword(line, rt::View1<std::string>(words.data(), 5), count);
  if (count < 3) return "it needs the cation, the anion and d0";
  // A word without a digit ("." and "-.") is no number, as are NaN, an
  // infinity and a value beyond single precision.
  auto number = [](const std::string& word, float& v) {
    // Reading in double precision lets a value such as 1e39 be compared with the single-precision
    // limit before the cast narrows it.
    double x = 0.0;
    const std::string_view w = rt::trim(word);
    if (w.find_first_of("0123456789") == std::string_view::npos || rt::list_read(w, rt::InList(&x)) != 0 ||
        !std::isfinite(x) ||
        std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()))
      return false;
    v = static_cast<float>(x);
    return true;
  };
  float v = 0.0f;
  if (!number(words[2], v) || !(v > 0.0f && v <= bv_d0_max))
    return "its d0 " + std::string(rt::trim(words[2])) + " is no number above 0 and at most " +
           rt::fmt("(f3.1)", bv_d0_max) + " A";
  // Stored before B0 is examined: "Fe+3 O-2 1.759 2.0" returns a message with d0 at 1.759 and b0
  // still 0.37.
  d0 = v;
  if (count >= 4) {
    if (!number(words[3], v) || !(v >= bv_b0_min && v <= bv_b0_max))
      return "its B0 " + std::string(rt::trim(words[3])) + " is no number from " +
             rt::fmt("(f3.1)", bv_b0_min) + " to " + rt::fmt("(f3.1)", bv_b0_max) + " A";
    b0 = v;
  }
  return {};
}

}  // namespace klvr_bond_valence
