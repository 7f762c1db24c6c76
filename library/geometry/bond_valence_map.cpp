// The bond-valence-sum map of a probe ion over a grid of the cell.
#include <cmath>
#include <string>
#include <vector>

#include "library/geometry/bond_valence.h"
#include "library/geometry/bond_valence_internal.h"
#include "library/geometry/distances_angles.h"
#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"

namespace klvr_bond_valence {

namespace {

// Lowest and highest lattice translation along one axis that can bring an
// atom within dmax of the coordinate u (reach: dmax in fractional units
// along the axis).
void translation_range(float u, float reach, int& lo, int& hi) {
  const float low = u - reach;
  lo = static_cast<int>(std::trunc(low));
  if (low <= 0.0f) --lo;
  hi = static_cast<int>(std::trunc(u + reach));
}

}  // namespace

void write_bvs_map(const Bv_Atom_Config_Type& config, const Spg_Type& spg, const Cell_Type& cell,
                   std::string_view file_code, int32_t ga, int32_t gb, int32_t gc, std::string_view probe_name,
                   float dmax) {
  if (config.n_atoms < 1 || ga < 1 || gb < 1 || gc < 1) return;
  if (!detail::tables_cover(config)) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The bond-valence parameter tables are not set for these species");
    return;
  }

  // The structure without the probe's own sites, expanded over the cell.
  Atom_Site_List_Type work;
  klvr_atom_lists::alloc_atom_site_list(config.n_atoms, work);
  const int n_copy = std::min(config.n_atoms, config.atoms.allocated() ? config.atoms.ubound() : 0);
  for (int i = 1; i <= n_copy; ++i) work.atoms(i) = config.atoms(i);
  if (n_copy < work.n_atoms) work.n_atoms = n_copy;
  const std::string probe = klvr_string_utilities::u_case(probe_name);
  const std::string_view probe_t = rt::trim(probe);
  bool probe_is_label = false;
  for (int i = 1; i <= work.n_atoms; ++i) {
    const std::string lab = klvr_string_utilities::u_case(work.atoms(i).label.view());
    if (rt::trim(lab) == probe_t) {
      work.atoms(i).active = false;
      probe_is_label = true;
    }
  }
  Atom_Site_List_Type cell_atoms;
  klvr_atom_lists::expand_atom_site_list(spg, work, cell_atoms, true);
  klvr_atom_lists::free_atom_site_list(work);

  // The probe's species: the first whose symbol (the code before its sign)
  // is the probe's element.
  std::string symbol(2, ' ');
  klvr_scattering_tables::elem_symbol_from_label(probe, symbol);
  symbol = klvr_string_utilities::u_case(symbol);
  const std::string_view sym = rt::trim(symbol);
  int pp = 0;
  for (int k = 1; k <= config.n_species && pp == 0; ++k)
    if (!sym.empty() && detail::code_symbol(config.species(k).view()) == sym) pp = k;
  if (pp == 0) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  "The point atom " + std::string(rt::trim(probe_name)) + " is not in the Species Table");
    return;
  }

  // The shortest distance that is a bond (in angstrom).
  constexpr float min_bond = 1.0e-3f;

  // map(iz, ix, iy), iz fastest; its size tested before it is taken.
  std::string refusal;
  if (!rt::memory_fits(rt::bytes_for({gc, ga, gb}, sizeof(float)),
                       " The bond-valence map of " + std::to_string(ga) + " x " + std::to_string(gb) + " x " +
                           std::to_string(gc) + " points",
                       {}, &refusal)) {
    rt::set_error(bond_valence_error, bond_valence_message, refusal);
    return;
  }
  const auto size = static_cast<std::size_t>(gc) * static_cast<std::size_t>(ga) * static_cast<std::size_t>(gb);
  std::vector<float> map(size, 0.0f);
  // How far in fractional units along each axis an atom within dmax can
  // be: dmax / L when the axis is normal to the other two, else dmax over
  // the spacing of the lattice planes across it (1 / a* < a), so that no
  // image is missed in an oblique cell.
  auto reach_of = [&](int q) {
    const float l = cell.lengths(q);
    const float r = cell.rlengths(q);
    return r * l <= 1.0f + 1.0e-5f ? dmax / l : dmax * r;
  };
  const float reach_a = reach_of(1);
  const float reach_b = reach_of(2);
  const float reach_c = reach_of(3);
  // A cell without lengths, or a limit of many cells, would search without
  // end.
  constexpr float max_reach = 20.0f;
  if (!(reach_a >= 0.0f && reach_a <= max_reach && reach_b >= 0.0f && reach_b <= max_reach && reach_c >= 0.0f &&
        reach_c <= max_reach)) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The distance limit of the bond-valence map does not suit the cell");
    return;
  }
  const int n_cell = cell_atoms.atoms.allocated() ? std::min(cell_atoms.n_atoms, cell_atoms.atoms.ubound()) : 0;
  for (int iz = 1; iz <= gc; ++iz) {
    for (int ix = 1; ix <= ga; ++ix) {
      for (int iy = 1; iy <= gb; ++iy) {
        const rt::Vec3<float> g(static_cast<float>(ix - 1) / static_cast<float>(ga),
                                static_cast<float>(iy - 1) / static_cast<float>(gb),
                                static_cast<float>(iz - 1) / static_cast<float>(gc));
        int lo_a, hi_a, lo_b, hi_b, lo_c, hi_c;
        translation_range(g(1), reach_a, lo_a, hi_a);
        translation_range(g(2), reach_b, lo_b, hi_b);
        translation_range(g(3), reach_c, lo_c, hi_c);
        float sum = 0.0f;
        for (int m = 1; m <= n_cell; ++m) {
          const Atom_Site_Type& am = cell_atoms.atoms(m);
          for (int tz = lo_c; tz <= hi_c; ++tz) {
            for (int ty = lo_b; ty <= hi_b; ++ty) {
              for (int tx = lo_a; tx <= hi_a; ++tx) {
                const rt::Vec3<float> x(am.coords(1) + static_cast<float>(tx), am.coords(2) + static_cast<float>(ty),
                                        am.coords(3) + static_cast<float>(tz));
                const float d = klvr_distances_angles::distance_in_cell(g, x, cell);
                // An atom on the grid point is the probe's own site, not a
                // bond of it (it had added exp(d0 / b0)).
                if (d > dmax || d < min_bond) continue;
                const int sp = am.calc_indices[0];
                if (sp < 1 || sp > config.n_species) {
                  rt::set_error(bond_valence_error, bond_valence_message, "The atom is not in the Species Table");
                  return;
                }
                // A probe named by its species (no atom has its label):
                // the sites of that species are the probe's own.
                if (!probe_is_label && sp == pp) continue;
                sum += am.work_values[0] * std::exp((table_d0(pp, sp) - d) / table_b0(pp, sp));
              }
            }
          }
        }
        map[static_cast<std::size_t>(iz - 1) +
            static_cast<std::size_t>(gc) * (static_cast<std::size_t>(ix - 1) +
                                            static_cast<std::size_t>(ga) * static_cast<std::size_t>(iy - 1))] = sum;
      }
    }
  }

  detail::Replacement out = detail::open_replacement(std::string(rt::trim(file_code)) + ".map");
  if (out.unit < 0) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The map file " + std::string(rt::trim(file_code)) + ".map cannot be written");
    return;
  }
  const int u = out.unit;
  int st = rt::write_record(u, "BVS Calculations using Valsum Program");
  st = st != 0 ? st : rt::write_record(u, " BVS ");
  if (st == 0)
    st = rt::write_formatted(
        u, "(3f12.4,3x,3f8.3)",
        rt::OutList(cell.lengths(1), cell.lengths(2), cell.lengths(3), cell.angles(1), cell.angles(2), cell.angles(3)));
  if (st == 0)
    st = rt::write_formatted(u, "(9i6)",
                             rt::OutList(ga, gb, gc, int32_t(0), ga - 1, int32_t(0), gb - 1, int32_t(0), gc - 1));
  for (std::size_t k = 0; k < size && st == 0; k += 8) {
    rt::OutList items;
    for (std::size_t l = k; l < std::min(size, k + 8); ++l) items.add(map[l]);
    st = rt::write_formatted(u, "(8g12.5)", items);
  }
  if (!detail::commit_replacement(out, st == 0))
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The map file " + std::string(rt::trim(file_code)) + ".map cannot be written");
}

}  // namespace klvr_bond_valence
