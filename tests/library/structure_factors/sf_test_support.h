// Fixtures of the structure-factor tests: structures of our own making built
// into the library's records, a listing captured from a unit, and the gemmi
// oracle's structure factors for a structure and its reflections.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "library/structure_factors/sf_calculation.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace sf_test {

namespace sfc = klvr_sf_calculation;
namespace sym = klvr_crystallographic_symmetry;
namespace refl = klvr_reflections_utilities;
using klvr_atom_lists::Atom_Site_List_Type;
using klvr_crystal_metrics::Cell_Type;

struct Site {
  const char* element;     // chemical symbol
  const char* scattering;  // scattering symbol
  float x, y, z;
  int site_multiplicity;  // number of positions in the cell
  float b_iso;
  std::array<float, 6> betas{};  // all zero: isotropic
};

struct Structure {
  const char* name;
  std::array<float, 6> cell;
  const char* group;
  std::vector<Site> sites;
};

// The structures the tests share (NaCl, rutile, an acentric orthorhombic
// structure with anisotropic atoms and hydrogen, NiAs, chalcopyrite,
// diamond in origin choice 1).
inline std::vector<Structure> structures() {
  return {
      {"NaCl", {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m",
       {{"Na", "Na", 0, 0, 0, 4, 1.2f}, {"Cl", "Cl", 0.5f, 0.5f, 0.5f, 4, 1.0f}}},
      {"rutile", {4.594f, 4.594f, 2.959f, 90, 90, 90}, "P 42/m n m",
       {{"Ti", "Ti", 0, 0, 0, 2, 0.4f}, {"O", "O", 0.3048f, 0.3048f, 0, 4, 0.6f}}},
      {"P212121", {5.2f, 7.1f, 9.3f, 90, 90, 90}, "P 21 21 21",
       {{"C", "C", 0.12f, 0.23f, 0.34f, 4, 0.0f, {0.012f, 0.008f, 0.005f, 0.001f, -0.0008f, 0.0006f}},
        {"O", "O", 0.41f, 0.07f, 0.19f, 4, 0.0f, {0.009f, 0.011f, 0.004f, -0.0015f, 0.0005f, -0.0007f}},
        {"N", "N", 0.77f, 0.58f, 0.91f, 4, 2.1f},
        {"H", "H", 0.63f, 0.31f, 0.52f, 4, 3.0f}}},
      {"NiAs", {3.619f, 3.619f, 5.034f, 90, 90, 120}, "P 63/m m c",
       {{"Ni", "Ni", 0, 0, 0, 2, 0.5f}, {"As", "As", 1.0f / 3, 2.0f / 3, 0.25f, 2, 0.45f}}},
      {"chalcopyrite", {5.289f, 5.289f, 10.423f, 90, 90, 90}, "I -4 2 d",
       {{"Cu", "Cu", 0, 0, 0, 4, 0.8f}, {"Fe", "Fe", 0, 0, 0.5f, 4, 0.6f}, {"S", "S", 0.2574f, 0.25f, 0.125f, 8, 0.7f}}},
      // The inversion centre off the origin (centre code 0): the inversion
      // images are operators of their own.
      {"diamond", {3.567f, 3.567f, 3.567f, 90, 90, 90}, "F d -3 m:1", {{"C", "C", 0, 0, 0, 8, 0.3f}}},
  };
}

struct Built {
  Cell_Type cell;
  sym::Spg_Type group;
  Atom_Site_List_Type atoms;
  refl::Reflist_Type reflections;
};

// The records of a structure, its atoms with occupancy = site multiplicity /
// general multiplicity (the atom lists' convention), and every reflection
// present up to sin(theta)/lambda = smax.
inline Built build(const Structure& s, float smax = 1.0f) {
  Built b;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(s.cell[0], s.cell[1], s.cell[2]),
                                         rt::Vec3<float>(s.cell[3], s.cell[4], s.cell[5]), b.cell);
  sym::set_spacegroup(s.group, b.group);
  EXPECT_FALSE(sym::symm_error) << s.name << ": " << sym::symm_error_message;
  klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(s.sites.size()), b.atoms);
  for (std::size_t k = 0; k < s.sites.size(); ++k) {
    auto& at = b.atoms.atoms(static_cast<int32_t>(k + 1));
    const Site& site = s.sites[k];
    at.element_symbol = site.element;
    at.scattering_symbol = site.scattering;
    at.coords = rt::Vec3<float>(site.x, site.y, site.z);
    at.occupancy = static_cast<float>(site.site_multiplicity) / static_cast<float>(b.group.multiplicity);
    at.b_iso = site.b_iso;
    at.aniso = site.betas;
    bool aniso = false;
    for (float v : site.betas) aniso = aniso || v != 0.0f;
    at.thermal_kind = aniso ? "aniso" : "isotr";
  }
  if (smax > 0.0f) {
    int32_t n = 0;
    refl::hkl_gen_sxtal_list(b.cell, b.group, 0.0f, smax, n, b.reflections);
  }
  return b;
}

// What a routine writes on a unit, as lines.
template <class F>
std::vector<std::string> listing(F&& write) {
  const int unit = 71;
  const std::string name = "listing.txt";
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(unit, name, opt), 0);
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_lines(name);
}

// gemmi's F of every reflection of b (radiation "X", "N", "E" or "EG"; an
// ion label per atom or "-").
inline std::vector<std::complex<double>> gemmi_sf(const Built& b, const std::string& radiation,
                                                  const std::vector<std::string>& ions = {}) {
  std::ostringstream in;
  in.precision(9);
  in << "radiation " << radiation << "\n";
  in << "cell " << b.cell.lengths(1) << " " << b.cell.lengths(2) << " " << b.cell.lengths(3) << " "
     << b.cell.angles(1) << " " << b.cell.angles(2) << " " << b.cell.angles(3) << "\n";
  in << "hall " << rt::trim(b.group.hall_symbol.view()) << "\n";
  for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) {
    const auto& at = b.atoms.atoms(i);
    in << "atom " << rt::trim(at.element_symbol.view()) << " "
       << (ions.empty() ? std::string("-") : ions[static_cast<std::size_t>(i - 1)]) << " " << at.coords(1) << " "
       << at.coords(2) << " " << at.coords(3) << " " << at.occupancy << " " << at.b_iso;
    for (float v : at.aniso) in << " " << (at.thermal_kind.view() == "aniso" ? v : 0.0f);
    in << "\n";
  }
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
    const auto& h = b.reflections.items(j).indices;
    in << "hkl " << h(1) << " " << h(2) << " " << h(3) << "\n";
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/structure_factors/oracles/sf_gemmi.py", {}, in.str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::complex<double>> out;
  std::istringstream is(r.out);
  double re = 0, im = 0;
  while (is >> re >> im) out.emplace_back(re, im);
  EXPECT_EQ(out.size(), static_cast<std::size_t>(b.reflections.n_items)) << r.err;
  return out;
}

}  // namespace sf_test
