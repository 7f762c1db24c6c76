// The bond distributions and the distortion of the coordination polyhedra
// on hand-made neighbour records: the grouping of the distances, the
// species by chemical symbol, the order of the pairs, and the choice of the
// vertices around an atom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/geometry/bond_valence.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "programs/valsum/valsum.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace da = klvr_distances_angles;

using program_test::contains;
using program_test::count;

struct Site {
  std::string label, symbol;
  float x, y, z, charge;
};

// Neighbour k of atom i at distance d (identity operator, no translation).
struct Bond {
  int i, k;
  float d;
};

constexpr float a = 10.0f;  // cubic P 1 cell

al::Atom_Site_List_Type atom_list(const std::vector<Site>& sites) {
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(static_cast<int>(sites.size()), list);
  for (std::size_t n = 0; n < sites.size(); ++n) {
    al::Atom_Site_Type& at = list.atoms(static_cast<int>(n) + 1);
    at.label = sites[n].label;
    at.element_symbol = sites[n].symbol;
    at.coords = al::Vec3f(sites[n].x, sites[n].y, sites[n].z);
    at.charge = sites[n].charge;
    at.occupancy = 1.0f;
  }
  return list;
}

void set_neighbours(int n_atoms, const std::vector<Bond>& bonds) {
  int max_coor = 0;
  da::alloc_atom_neighbours(n_atoms, 1, 4.0f, max_coor);
  da::Atom_Neighbours_Type& t = da::atom_neighbours;
  t.n_atoms = n_atoms;
  for (const Bond& b : bonds) {
    const int j = ++t.n_neighbours(b.i);
    t.neighbour_atom(j, b.i) = b.k;
    t.neighbour_op(j, b.i) = 1;
    t.neighbour_dist(j, b.i) = b.d;
  }
}

// What a routine writes on a unit, as lines.
template <class F>
std::vector<std::string> written(const std::string& name, F&& write) {
  const auto dir = program_test::fresh_dir("analysis");
  const auto file = (dir / name).string();
  constexpr int unit = 41;
  EXPECT_EQ(rt::open_unit(unit, file, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_lines(file);
}

// The rows of the pair with the given heading: the heading line, then the
// rows up to the next empty line.
std::vector<std::string> pair_block(const std::vector<std::string>& lines, const std::string& heading) {
  std::vector<std::string> block;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].rfind(heading, 0) == 0) {
      for (std::size_t m = k; m < lines.size() && !lines[m].empty(); ++m) block.push_back(lines[m]);
      break;
    }
  return block;
}

TEST(ValsumDistributions, GroupsAgainstTheFirstDistanceOfTheGroup) {
  // Fe1 and Fe2 differ in charge but are one species; the record holds
  // the bonds from the iron atoms only, so O - FE is counted but empty.
  const auto list = atom_list({{"Fe1", "Fe", 0, 0, 0, 2}, {"Fe2", "Fe", 0.5f, 0, 0, 3}, {"O1", "O", 0.2f, 0, 0, -2}});
  set_neighbours(3, {{1, 3, 1.9500f}, {1, 3, 1.9508f}, {2, 3, 1.9512f}, {2, 3, 2.1000f}});
  const auto lines = written("groups.lst", [&](int u) { valsum::bond_distributions(list, 3.2f, u); });
  EXPECT_TRUE(contains(lines, "  {--- BONDS DISTRIBUTIONS (UP TO  3.200 ) ---}"));
  EXPECT_EQ(pair_block(lines, " Bond type: FE - O "),
            (std::vector<std::string>{" Bond type: FE - O       Num:    4", "  Num. Bonds         Distance",
                                      "     2                  1.9500", "     1                  1.9512",
                                      "     1                  2.1000"}));
  EXPECT_EQ(pair_block(lines, " Bond type: O  - FE"),
            (std::vector<std::string>{" Bond type: O  - FE      Num:    0", "  Num. Bonds         Distance"}));
  EXPECT_FALSE(contains(lines, "FE - FE"));
  EXPECT_FALSE(contains(lines, "O  - O "));
}

TEST(ValsumDistributions, PairsInAtomListOrder) {
  const auto list =
      atom_list({{"Si1", "Si", 0, 0, 0, 4}, {"O1", "O", 0.16f, 0, 0, -2}, {"O2", "O", 0.1f, 0.2f, 0, -2}});
  set_neighbours(3, {{1, 2, 1.61f}, {1, 1, 3.1f}, {2, 1, 1.61f}, {2, 3, 2.6f}, {3, 2, 2.6f}, {3, 1, 1.62f}});
  const auto lines = written("order.lst", [&](int u) { valsum::bond_distributions(list, 3.2f, u); });
  std::vector<std::string> headings;
  for (const auto& l : lines)
    if (l.rfind(" Bond type: ", 0) == 0) headings.push_back(l);
  EXPECT_EQ(headings,
            (std::vector<std::string>{" Bond type: SI - SI      Num:    1", " Bond type: SI - O       Num:    1",
                                      " Bond type: O  - SI      Num:    2", " Bond type: O  - O       Num:    2"}));
  // One bond: one row of 1; two equal distances: one row of 2.
  EXPECT_EQ(pair_block(lines, " Bond type: SI - SI").back(), "     1                  3.1000");
  EXPECT_EQ(pair_block(lines, " Bond type: O  - O ").back(), "     2                  2.6000");
  EXPECT_EQ(pair_block(lines, " Bond type: O  - SI").size(), 4u);
}

TEST(ValsumDistributions, TwentyOneSpeciesListNoPair) {
  const char* symbols[] = {"H",  "Li", "Be", "B",  "C", "N",  "O",  "F",  "Na", "Mg", "Al",
                           "Si", "P",  "S",  "Cl", "K", "Ca", "Ti", "Fe", "Cu", "Zn"};
  std::vector<Site> sites;
  for (const char* s : symbols) sites.push_back({std::string(s) + "1", s, 0, 0, 0, 1});
  const auto list = atom_list(sites);
  set_neighbours(21, {{1, 2, 2.0f}});
  const auto lines = written("overflow.lst", [&](int u) { valsum::bond_distributions(list, 3.2f, u); });
  EXPECT_TRUE(contains(lines, "Overflow the number of different species the program can use"));
  EXPECT_FALSE(contains(lines, " Bond type: "));
}

// The configuration of a list with its species and radii (P 1).
bv::Bv_Atom_Config_Type configured(const al::Atom_Site_List_Type& list) {
  bv::Bv_Atom_Config_Type c;
  bv::set_up_bv_config(list, c);
  for (int i = 1; i <= list.n_atoms; ++i) c.atoms(i) = list.atoms(i);
  bv::init_err_bond_valence();
  bv::set_bv_species(c, 1, 20.0f);
  EXPECT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  return c;
}

struct P1Group {
  cm::Cell_Type cell;
  cs::Spg_Type spg;
  P1Group() {
    cm::set_crystal_cell(cm::Vec3f(a, a, a), cm::Vec3f(90, 90, 90), cell);
    cs::set_spacegroup("P 1", spg);
  }
};

// The lines of the polyhedra section after the central atom `label`, up to
// the next central atom.
std::vector<std::string> atom_block(const std::vector<std::string>& lines, const std::string& label) {
  std::vector<std::string> block;
  bool in = false;
  for (const auto& l : lines) {
    if (l.rfind(" Central Atom", 0) == 0) in = l.find(": " + label + " ") != std::string::npos;
    if (in) block.push_back(l);
  }
  return block;
}

TEST(ValsumPolyhedra, VerticesByOppositeSignAndEnlargedRadii) {
  const P1Group g;
  // Mg1 with three oxygens in the plane z = 0.51 and a Mg neighbour;
  // Mg2 with only Mg neighbours; Mg3 with two neighbours; Mg4 with an
  // oxygen at the enlarged radius sum and one just beyond it.
  const auto list = atom_list({{"Mg1", "Mg", 0.5f, 0.5f, 0.5f, 2},
                               {"Mg2", "Mg", 0.1f, 0.1f, 0.1f, 2},
                               {"Mg3", "Mg", 0.8f, 0.8f, 0.8f, 2},
                               {"Mg4", "Mg", 0.5f, 0.5f, 0.2f, 2},
                               {"O1", "O", 0.7f, 0.5f, 0.51f, -2},
                               {"O2", "O", 0.4f, 0.6732f, 0.51f, -2},
                               {"O3", "O", 0.4f, 0.3268f, 0.51f, -2},
                               {"O4", "O", 0.5f, 0.5f, 0.4f, -2}});
  const auto c = configured(list);
  const float limit = (c.radius(c.atoms(4).calc_indices[0]) + c.radius(c.atoms(5).calc_indices[0])) * 1.2f;
  set_neighbours(8, {{1, 5, 2.0f},
                     {1, 6, 2.0f},
                     {1, 2, 1.0f},
                     {1, 7, 2.0f},
                     {2, 1, 2.0f},
                     {2, 3, 2.0f},
                     {2, 4, 2.0f},
                     {3, 5, 2.0f},
                     {3, 6, 2.0f},
                     {4, 5, 2.0f},
                     {4, 6, 2.0f},
                     {4, 7, 2.0f},
                     {4, 8, limit},
                     {4, 3, 1.5f},
                     {4, 1, std::nextafter(limit, 10.0f)}});
  const auto lines = written("polyhedra.lst", [&](int u) { valsum::polyhedra_distortion(c, g.spg, g.cell, u); });
  EXPECT_TRUE(contains(lines, "  ---- Distortion for Coordination Polyhedra ----"));

  // Three vertices: no volume, no ideal volume, the centroid in their plane.
  const auto three = atom_block(lines, "Mg1");
  EXPECT_TRUE(contains(three, " Atoms around for which distances are calculated:   4"));
  EXPECT_TRUE(contains(three, " Coordination number:   3"));
  EXPECT_TRUE(contains(three, " Polyhedron volume:    0.000"));
  EXPECT_TRUE(contains(three, " Centroid   coordinates:     0.5000    0.5000    0.5100"));
  EXPECT_TRUE(contains(three, " Volume of the idealized Polyhedron:      0.000"));
  EXPECT_TRUE(contains(three, " Volume   discrepancy factor (v%)  :      0.000"));
  EXPECT_EQ(count(three, "Mg2 "), 0);

  // Neighbours of the same sign only: the header lines, no vertex, the
  // centroid's failure from column 10 and no indices.
  const auto none = atom_block(lines, "Mg2");
  EXPECT_TRUE(contains(none, " Coordination number:   0"));
  EXPECT_TRUE(contains(none, " Polyhedron volume:    0.000"));
  EXPECT_TRUE(contains(none, "         =>Centroid calculation needs 3 vertives as minimum"));
  EXPECT_FALSE(contains(none, " Centroid   coordinates:"));

  EXPECT_TRUE(atom_block(lines, "Mg3").empty());
  for (const char* anion : {"O1", "O2", "O3", "O4"}) EXPECT_TRUE(atom_block(lines, anion).empty()) << anion;

  const auto edge = atom_block(lines, "Mg4");
  EXPECT_TRUE(contains(edge, " Coordination number:   4"));
  EXPECT_EQ(count(edge, "   O4  "), 1);
  EXPECT_EQ(count(edge, "   Mg"), 0);
}

}  // namespace
