// The module state's set-up: setup_scattering_tables for single
// reflections, alloc_sf_tables / build_sf_tables / alloc_sf_tables_otf for
// a reflection list, and the radiation code they read.
#include <algorithm>
#include <cmath>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "library/structure_factors/sf_calculation_internal.h"

namespace klvr_sf_calculation {

namespace detail {

// An absent radiation counts as X-rays. A present text is adjusted to the left before it is taken
// to three characters, so " nuc" still gives "NUC". The callers compare the result with XRA, ELE
// and NUC exactly, and any other code loads no factors.
std::string radiation_code(std::optional<std::string_view> radiation) {
  if (!radiation.has_value()) return "XRA";
  return klvr_string_utilities::u_case(rt::ftext(3, rt::adjustl(*radiation)));
}

bool same_code(std::string_view text, std::string_view code) { return rt::trim(text) == code; }

}  // namespace detail

using detail::reallocate;

// The number of operators the sums run over. With centre_code 0 both halves of the operator set
// are summed explicitly, so reduced_count is doubled. With centre_code 2 the inversion is left to
// a factor 2 on the scattering factors. Example: reduced_count 4 and multiplicity 8 give 8 for
// code 0 and 4 for code 2. A multiplicity of 0 sets no limit, and the clamp keeps the count within
// max_operators.
int32_t n_reduced_operators(const Spg_Type& grp) {
  int32_t n = grp.centre_code == 0 ? 2 * grp.reduced_count : grp.reduced_count;
  if (grp.multiplicity > 0) n = std::min(n, grp.multiplicity);
  return std::clamp(n, 0, klvr_crystallographic_symmetry::max_operators);
}

void setup_scattering_tables(const Atom_Site_List_Type& atoms, std::optional<std::string_view> radiation,
                             std::optional<float> lambda, std::optional<int32_t> unit) {
  const std::string code = detail::radiation_code(radiation);
  // Cleared first, so that the test before tables_ready judges this call and not an earlier one.
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  const int32_t na = std::max(atoms.n_atoms, 0);
  if (!reallocate(afp, na, 0.0f)) {
    rt::set_error(err_sf_calc, err_sf_calc_message, "Error on memory for AFP");
    return;
  }
  // The zeros matter: set_anomalous_terms writes only the atoms whose element it finds, and the
  // others must contribute no f' or f''.
  if (!reallocate(afpp, na, 0.0f)) {
    rt::set_error(err_sf_calc, err_sf_calc_message, "Error on memory for AFPP");
    return;
  }
  if (code == "XRA") {
    load_xray_coefficients(atoms, lambda, false, unit);
  } else if (code == "ELE") {
    load_xray_coefficients(atoms, std::nullopt, true, unit);
  } else if (code == "NUC") {
    load_neutron_lengths(atoms, unit);
  }
  if (!err_sf_calc) tables_ready = true;
}

// Sizes all eight tables before build_sf_tables writes into them. Atoms index the rows of the
// factor tables, operators those of hr and htr, and reflections the columns. Negative counts
// become 0.
void alloc_sf_tables(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                     std::optional<std::string_view> radiation, std::optional<float> lambda,
                     std::optional<int32_t> unit) {
  const int32_t m = n_reduced_operators(grp);
  const int32_t na = std::max(atoms.n_atoms, 0);
  const int32_t nr = std::max(reflex.n_items, 0);
  rt::clear_error(err_sf_calc, err_sf_calc_message);
  // Returns true in every case, so that "!reallocate(...) && fail(...)" records the message and
  // leaves in one condition; fail is not evaluated when the allocation succeeds.
  auto fail = [](std::string_view text) {
    rt::set_error(err_sf_calc, err_sf_calc_message, text);
    return true;
  };
  if (!reallocate(af0, na, nr, 0.0f) && fail("Error on memory for AF0")) return;
  if (!reallocate(afp, na, 0.0f) && fail("Error on memory for AFP")) return;
  if (!reallocate(afpp, na, 0.0f) && fail("Error on memory for AFPP")) return;
  if (!reallocate(hr, m, nr, Vec3i()) && fail("Error on memory for HR")) return;
  if (!reallocate(htr, m, nr, 0.0f) && fail("Error on memory for HTR")) return;
  if (!reallocate(otf, na, nr, 0.0f) && fail("Error on memory for OTF")) return;
  if (!reallocate(aj, na, nr, 0.0f) && fail("Error in Memory for Aj(h)")) return;
  if (!reallocate(bj, na, nr, 0.0f) && fail("Error in Memory for Bj(h)")) return;
  build_sf_tables(reflex, atoms, grp, radiation, lambda, unit);
  if (!err_sf_calc) tables_ready = true;
}

// Fills tables that must already have their sizes. The multiplicity factors go into the tables
// themselves, which is why compute_sf_from_tables applies none.
void build_sf_tables(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                     std::optional<std::string_view> radiation, std::optional<float> lambda,
                     std::optional<int32_t> unit) {
  const std::string code = detail::radiation_code(radiation);
  fill_hr_htr(reflex, grp);
  // Scaling by the inversion first, then by the lattice points; it runs
  // also after a failed factor routine.
  const bool centric = grp.centre_code == 2;
  const int32_t lattice_points = grp.centring_count;
  auto times = [](float* p, std::size_t n, float factor) {
    for (std::size_t i = 0; i < n; ++i) p[i] *= factor;
  };
  const std::size_t n_af0 = static_cast<std::size_t>(af0.rows()) * static_cast<std::size_t>(af0.cols());
  const std::size_t n_at = static_cast<std::size_t>(afp.size());
  if (code == "XRA") {
    fill_af0_xray(reflex, atoms, lambda, unit);
    if (centric) {
      // afp is not scaled for X-rays because fill_af0_xray has already added f' into af0. Example:
      // centre_code 2 with two lattice points multiplies af0 and afpp by 2 * 2 = 4.
      times(af0.data(), n_af0, 2.0f);
      times(afpp.data(), static_cast<std::size_t>(afpp.size()), 2.0f);
    }
    if (lattice_points > 1) {
      times(af0.data(), n_af0, static_cast<float>(lattice_points));
      times(afpp.data(), static_cast<std::size_t>(afpp.size()), static_cast<float>(lattice_points));
    }
  } else if (code == "ELE") {
    fill_af0_electrons(reflex, atoms, unit);
    if (centric) {
      times(af0.data(), n_af0, 2.0f);
      afpp.fill(0.0f);
    }
    if (lattice_points > 1) {
      times(af0.data(), n_af0, static_cast<float>(lattice_points));
      afpp.fill(0.0f);
    }
  } else if (code == "NUC") {
    load_neutron_lengths(atoms, unit);
    // The neutron factor of an atom is read from afp, so this table takes the scaling and af0
    // plays no part.
    if (centric) times(afp.data(), n_at, 2.0f);
    if (lattice_points > 1) times(afp.data(), n_at, static_cast<float>(lattice_points));
  }
}

void alloc_sf_tables_otf(const Reflist_Type& reflex, const Atom_Site_List_Type& atoms, const Spg_Type& grp,
                         std::optional<std::string_view> radiation, std::optional<float> lambda,
                         std::optional<int32_t> unit) {
  alloc_sf_tables(reflex, atoms, grp, radiation, lambda, unit);
  // All eight tables were obtained unless an allocation failed (the only
  // errors that name a table).
  if (err_sf_calc && rt::index(err_sf_calc_message, "emory for") > 0) return;
  fill_otf(reflex, atoms);
}

}  // namespace klvr_sf_calculation
