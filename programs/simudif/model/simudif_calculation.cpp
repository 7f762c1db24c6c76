// The Pattern Calculation: the atoms to diffract (the asymmetric unit in
// its group, or every atom of an N1 x N2 x N3 supercell in P 1, displaced
// at random inside a box around its ideal position), the unique
// reflections up to the sin(theta)/lambda limit, their structure factors
// for neutrons or X-rays (the structure-factor module of lumeno), the
// profile and the two output files.
//
// A supercell atom keeps the chemical occupancy of its input site (the
// library's occupancy times the general multiplicity over the site's), so
// a partly occupied site stays partly occupied; a supercell with a box of
// side 0 gives the pattern of the plain calculation.
#include <cmath>
#include <complex>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/random.h"
#include "library/structure_factors/sf_calculation.h"
#include "programs/simudif/model/simudif_state.h"

namespace simudif {

namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;
namespace al = klvr_atom_lists;
namespace ru = klvr_reflections_utilities;
namespace sfc = klvr_sf_calculation;
namespace mg = klvr_math_general;

std::vector<Cell_Atom> expand_cell_atoms(const Atom_Site_List_Type& atoms, const Spg_Type& spg) {
  std::vector<Cell_Atom> out;
  std::vector<cs::Vec3f> orbit(192);
  for (int32_t i = 1; i <= atoms.n_atoms; ++i) {
    const auto& a = atoms.atoms(i);
    int32_t m = 0;
    cs::get_orbit(a.coords, spg, m, rt::View1<cs::Vec3f>(orbit.data(), 192));
    const float occ = m > 0 ? a.occupancy * static_cast<float>(spg.multiplicity) / static_cast<float>(m) : 0.0f;
    for (int32_t j = 0; j < m; ++j) {
      Cell_Atom c;
      c.symbol = std::string(a.element_symbol.trimmed());
      for (int k = 0; k < 3; ++k) c.x[k] = orbit[static_cast<std::size_t>(j)](k + 1);
      c.biso = a.b_iso;
      c.occupancy = occ;
      out.push_back(c);
    }
  }
  return out;
}

void generate_supercell_atoms(const std::vector<Cell_Atom>& cell_atoms, int32_t n1, int32_t n2, int32_t n3,
                              const float half[3], Atom_Site_List_Type& list) {
  int32_t count = 0;
  for (int32_t i = 0; i < n1; ++i)
    for (int32_t j = 0; j < n2; ++j)
      for (int32_t k = 0; k < n3; ++k)
        for (const Cell_Atom& c : cell_atoms) {
          ++count;
          const float r1 = rt::random_number(), r2 = rt::random_number(), r3 = rt::random_number();
          const float dx = (2.0f * r1 - 1.0f) * half[0];
          const float dy = (2.0f * r2 - 1.0f) * half[1];
          const float dz = (2.0f * r3 - 1.0f) * half[2];
          al::Atom_Site_Type& a = list.atoms(count);
          a.label = c.symbol + "_" + rt::fmt("(3i2.2)", i, j, k);
          a.element_symbol = c.symbol.substr(0, 2);
          a.scattering_symbol = c.symbol;
          a.coords(1) = (static_cast<float>(i) + dx + c.x[0]) / static_cast<float>(n1);
          a.coords(2) = (static_cast<float>(j) + dy + c.x[1]) / static_cast<float>(n2);
          a.coords(3) = (static_cast<float>(k) + dz + c.x[2]) / static_cast<float>(n3);
          a.occupancy = c.occupancy;
          a.b_iso = c.biso;
        }
  list.n_atoms = count;
}

namespace {

// The checks of the numbers that would make the calculation meaningless
// (a zero step, an empty range, zero sizes or wavelength, no cell, no
// group) and of the memory the grid and the supercell ask for.
std::string check_calculation(const Simudif_State& s) {
  const Calc_Parameters& p = s.params;
  if (!(p.step > 0.0f) || !(p.thmax > p.thmin) || !(p.thmin >= 0.0f))
    return "The 2Theta range needs Thmin >= 0, Thmax > Thmin and a positive step!";
  if (!(p.lambda > 0.0f)) return "The wavelength must be positive!";
  if (!(p.lorentzian_size > 0.0f) || !(p.gaussian_size > 0.0f))
    return "The Lorentzian and Gaussian sizes must be positive!";
  if (!(s.cell.volume > 0.0f)) return "Problems reading cell parameters!";
  if (s.spg.multiplicity < 1) return "The space group '" + std::string(s.spg.hm_symbol.trimmed()) + "' is not valid!";
  const float points = (p.thmax - p.thmin) / p.step + 1.02f;
  std::string m;
  if (!(points < 2.0e9f) ||
      !rt::memory_fits(rt::bytes_for({static_cast<int64_t>(points)}, 8 * sizeof(float)), "The 2Theta grid", "", &m))
    return m.empty() ? "The 2Theta grid is too large for the memory!" : m;
  if (s.supercell) {
    if (s.n1 < 1 || s.n2 < 1 || s.n3 < 1) return "Problem reading the Cellmult dimensions!";
    if (!rt::memory_fits(rt::bytes_for({s.n1, s.n2, s.n3, s.spg.multiplicity, s.atoms.n_atoms},
                                       sizeof(al::Atom_Site_Type)),
                         "The supercell", "", &m))
      return m;
  }
  return "";
}

}  // namespace

std::string calculate_powder_pattern(Simudif_State& s) {
  s.flag = 1;
  if (std::string m = check_calculation(s); !m.empty()) return m;
  const Cell_Type* cell = &s.cell;
  const Spg_Type* grp = &s.spg;
  int32_t factor = 1;
  if (s.supercell) {
    const float h = 0.5f * s.box;
    const float half[3] = {h / s.cell.lengths(1), h / s.cell.lengths(2), h / s.cell.lengths(3)};
    cm::set_crystal_cell(cs::Vec3f{s.cell.lengths(1) * static_cast<float>(s.n1),
                                   s.cell.lengths(2) * static_cast<float>(s.n2),
                                   s.cell.lengths(3) * static_cast<float>(s.n3)},
                         s.cell.angles, s.super_cell);
    const std::vector<Cell_Atom> cell_atoms = expand_cell_atoms(s.atoms, s.spg);
    cs::set_spacegroup("P 1", s.super_spg);
    bool failed = false;
    al::alloc_atom_site_list(s.n1 * s.n2 * s.n3 * static_cast<int32_t>(cell_atoms.size()), s.calc_atoms, &failed);
    if (failed) return "Error allocating the atom list";
    rt::random_seed_from_clock();
    generate_supercell_atoms(cell_atoms, s.n1, s.n2, s.n3, half, s.calc_atoms);
    cell = &s.super_cell;
    grp = &s.super_spg;
  } else {
    bool failed = false;
    al::alloc_atom_site_list(s.atoms.n_atoms, s.calc_atoms, &failed);
    if (failed) return "Error allocating the atom list";
    for (int32_t i = 1; i <= s.atoms.n_atoms; ++i) s.calc_atoms.atoms(i) = s.atoms.atoms(i);
    s.calc_atoms.n_atoms = s.atoms.n_atoms;
    factor = 2 * s.spg.reduced_count;
  }

  // Reflections: the estimate sizes the list; a list that fills it is
  // generated again with twice the room, so none is lost. The count of a
  // large supercell is checked against the memory first.
  const float smax = s.params.stlmax;
  const double expected = 8.4 * std::pow(static_cast<double>(smax), 3) * 4.18879 * static_cast<double>(cell->volume);
  std::string refused;
  if (!(expected < 2.0e9) ||
      !rt::memory_fits(rt::bytes_for({static_cast<int64_t>(expected)}, sizeof(ru::Reflist_Item_Type)),
                       "The reflection list", "", &refused))
    return refused.empty() ? "The reflection list of this cell is too large for the memory!" : refused;
  int32_t capacity = std::max(ru::get_maxnumref(smax, cell->volume, std::nullopt, factor), 16);
  for (;;) {
    int32_t n = capacity;
    ru::hkl_uni_refllist(*cell, *grp, true, 0.0f, smax, "s", n, s.reflections);
    if (n < capacity || capacity > (1 << 29)) break;
    capacity *= 2;
  }

  if (s.params.radiation == 1) sfc::setup_scattering_tables(s.calc_atoms, "NUC");
  else sfc::setup_scattering_tables(s.calc_atoms, "XRA", s.params.lambda);
  if (sfc::err_sf_calc) return std::string(rt::trim(sfc::err_sf_calc_message)).substr(0, 150);
  const char* letter = s.params.radiation == 1 ? "N" : "X";
  for (int32_t i = 1; i <= s.reflections.n_items; ++i) {
    ru::Reflist_Item_Type& r = s.reflections.items(i);
    float sf2 = 0.0f;
    std::complex<float> f;
    sfc::compute_sf_list("P", letter, r.indices, r.stl * r.stl, s.calc_atoms, *grp, sf2, std::nullopt, &f);
    r.f_calc = std::sqrt(sf2);
    r.f_real = f.real();
    r.f_imag = f.imag();
    r.phase = mg::atan2d_sp(f.imag(), f.real());
  }
  if (sfc::err_sf_calc) return std::string(rt::trim(sfc::err_sf_calc_message)).substr(0, 150);
  // Intensities per cell the structure was given in: a supercell of N of
  // them has structure factors N times the cell's on the cell's reflections
  // and a volume N times larger, so the same crystal gives the same pattern.
  s.params.scale = cell->rvolume * (s.cell.volume * cell->rvolume);

  calculate_profile(s.params, s.reflections, s.pattern);
  if (std::string m = write_pattern_file(s, s.output_file); !m.empty()) return m;
  if (std::string m = write_listing(s, std::string(rt::trim(s.code)) + ".powder"); !m.empty()) return m;
  s.flag = 0;
  return "";
}

}  // namespace simudif
