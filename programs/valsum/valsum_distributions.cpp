// The distributions of bond lengths by ordered pairs of chemical species,
// read from the neighbour record of the last distance search.
#include <algorithm>
#include <string>
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/valsum/valsum.h"

namespace valsum {

namespace {

namespace da = klvr_distances_angles;
namespace mg = klvr_math_general;
namespace su = klvr_string_utilities;

// A twenty-first distinct symbol ends the listing with the overflow message before any pair is
// written.
constexpr int max_species = 20;
// The limit holds for one ordered pair, since the buffer is filled afresh for each.
constexpr int max_distances = 8000;
// Distances within this of the first of a group make one row.
constexpr float group_width = 0.001f;

}  // namespace

// Runs in two passes over the neighbour record: the first finds which species pairs occur, the
// second gathers, sorts and groups the distances of each such pair. The dmax argument is only
// printed in the heading; the distances were already limited by the search, which must have run on
// this same list because neighbours are looked up by atom number.
void bond_distributions(const klvr_atom_lists::Atom_Site_List_Type& list, float dmax, int32_t unit) {
  if (list.n_atoms <= 0) return;
  rt::write_record(unit, "");
  rt::write_record(unit, "  ---------------------------------------------");
  rt::write_formatted(unit, "(a,f6.3,a)", rt::OutList("  {--- BONDS DISTRIBUTIONS (UP TO ", dmax, " ) ---}"));
  rt::write_record(unit, "  ---------------------------------------------");

  // Species by chemical symbol, in order of first appearance.
  std::vector<std::string> species;
  // Indexed by atom number from 1, so slot 0 stays unused; the values are species numbers, also
  // from 1.
  std::vector<int> species_of(static_cast<std::size_t>(list.n_atoms) + 1, 0);
  for (int i = 1; i <= list.n_atoms; ++i) {
    const std::string symbol = su::u_case(list.atoms(i).element_symbol.view());
    auto at = std::find(species.begin(), species.end(), symbol);
    if (at == species.end()) {
      if (static_cast<int>(species.size()) == max_species) {
        rt::write_record(unit, "");
        rt::write_record(unit, "Overflow the number of different species the program can use");
        return;
      }
      species.push_back(symbol);
      at = species.end() - 1;
    }
    species_of[static_cast<std::size_t>(i)] = static_cast<int>(at - species.begin()) + 1;
  }
  const int n_species = static_cast<int>(species.size());

  const da::Atom_Neighbours_Type& table = da::atom_neighbours;
  // The smaller count keeps the loops inside both the record and species_of.
  const int n_atoms = std::min(table.n_atoms, list.n_atoms);
  const auto species_of_neighbour = [&](int j, int i) {
    return species_of[static_cast<std::size_t>(table.neighbour_atom(j, i))];
  };
  // Used only to decide whether a pair gets a block. A neighbour raises both orders, so the number
  // printed as Num is the n gathered below, not this count.
  rt::Array2<int32_t> count(n_species, n_species, 0);
  for (int i = 1; i <= n_atoms; ++i)
    for (int j = 1; j <= table.n_neighbours(i); ++j) {
      const int a = species_of[static_cast<std::size_t>(i)], b = species_of_neighbour(j, i);
      ++count(a, b);
      ++count(b, a);
    }

  rt::Array1<float> dist(max_distances, 0.0f);
  rt::Array1<int32_t> order(max_distances, 0);
  for (int a = 1; a <= n_species; ++a)
    for (int b = 1; b <= n_species; ++b) {
      if (count(a, b) == 0) continue;
      int n = 0;
      for (int i = 1; i <= n_atoms; ++i) {
        if (species_of[static_cast<std::size_t>(i)] != a) continue;
        for (int j = 1; j <= table.n_neighbours(i); ++j) {
          if (species_of_neighbour(j, i) != b) continue;
          // Ends the whole listing, not just this pair; the blocks already written stay.
          if (n == max_distances) {
            rt::write_formatted(
                unit, "(a,i6)",
                rt::OutList("Overflow the number of distances the program can handle: ", max_distances));
            rt::write_record(unit, "");
            return;
          }
          dist(++n) = table.neighbour_dist(j, i);
        }
      }
      // The distances stay where they are and are read in ascending order through order; only the
      // first n entries belong to this pair.
      mg::sort_r(dist.view(), n, order.view());
      const std::string pair = " Bond type: " + rt::ftext(2, species[static_cast<std::size_t>(a - 1)]) + " - " +
                               rt::ftext(2, species[static_cast<std::size_t>(b - 1)]) + "      Num: ";
      rt::write_record(unit, "");
      rt::write_formatted(unit, "(a,i4)", rt::OutList(pair, n));
      rt::write_record(unit, "  Num. Bonds         Distance");
      // Each row is measured from its shortest distance, not from the previous one, so a chain of
      // close values cannot stretch a row. Sorted 2.0000, 2.0006 and 2.0012 give a row of two at
      // 2.0000 and a row of one at 2.0012.
      for (int k = 1; k <= n;) {
        const float first = dist(order(k));
        int m = k + 1;
        while (m <= n && dist(order(m)) - first <= group_width) ++m;
        rt::write_formatted(unit, "(3x,i3,12x,f12.4)", rt::OutList(m - k, first));
        k = m;
      }
    }
}

}  // namespace valsum
