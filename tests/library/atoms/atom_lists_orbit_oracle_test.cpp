// The expansion and the atoms of the cell against the orbits that an
// independent library (gemmi) gives for a table of groups and positions:
// every image of a position appears once, in the conventional cell and in
// the primitive cell.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/oracle.h"

namespace al = klvr_atom_lists;
namespace cs = klvr_crystallographic_symmetry;

namespace {

struct Case {
  std::string symbol;
  float x, y, z;
  std::string oracle_symbol = {};  // the oracle's name when it differs
};

constexpr float third = 1.0f / 3.0f;

const std::vector<Case> cases = {
    {"P -1", 0.11f, 0.22f, 0.33f},
    {"P -1", 0.5f, 0.0f, 0.5f},
    {"P 1 21/c 1", 0.11f, 0.22f, 0.33f},
    {"P 1 21/c 1", 0.0f, 0.5f, 0.0f},
    {"C 1 2/c 1", 0.11f, 0.22f, 0.33f},
    {"C 1 2/c 1", 0.0f, 0.3f, 0.25f},
    {"C 1 2/c 1", 0.25f, 0.25f, 0.0f},
    {"P 21 21 21", 0.11f, 0.22f, 0.33f},
    {"P n n n:1", 0.11f, 0.22f, 0.33f},
    {"P n n n:1", 0.0f, 0.0f, 0.0f},
    {"P n n n:1", 0.25f, 0.25f, 0.25f},
    {"P n n n:1", 0.0f, 0.0f, 0.3f},
    {"F d d d:1", 0.11f, 0.22f, 0.33f},
    {"F d d d:1", 0.125f, 0.125f, 0.125f},
    {"F d d d:1", 0.0f, 0.0f, 0.0f},
    {"P 4/n:1", 0.11f, 0.22f, 0.33f},
    {"P 4/n:1", 0.0f, 0.5f, 0.3f},
    {"I 41/a m d:1", 0.11f, 0.22f, 0.33f},
    {"I 41/a m d:1", 0.0f, 0.0f, 0.0f},
    {"I 41/a m d:1", 0.0f, 0.25f, 0.3f},
    {"C m c m", 0.0f, 0.3f, 0.25f},
    {"C m c m", 0.11f, 0.22f, 0.33f},
    {"R -3 m", 0.11f, 0.22f, 0.33f},
    {"R -3 m", 0.0f, 0.0f, 0.3f},
    {"R -3 m", 0.0f, 0.0f, 0.5f},
    {"R -3 m:R", 0.11f, 0.22f, 0.33f},
    {"R -3 m:R", 0.2f, 0.2f, 0.2f},
    {"P 63/m m c", 0.11f, 0.22f, 0.33f},
    {"P 63/m m c", third, 2.0f * third, 0.25f},
    {"P 61 2 2", 0.11f, 0.22f, 0.33f},
    {"P m -3 m", 0.11f, 0.22f, 0.33f},
    {"P m -3 m", 0.5f, 0.5f, 0.5f},
    {"P m -3 m", 0.0f, 0.5f, 0.5f},
    {"F m -3 m", 0.11f, 0.22f, 0.33f},
    {"F m -3 m", 0.25f, 0.25f, 0.25f},
    {"F d -3 m:1", 0.11f, 0.22f, 0.33f},
    {"F d -3 m:1", 0.0f, 0.0f, 0.0f},
    {"F d -3 m:1", 0.3f, 0.3f, 0.3f},
    {"F d -3 m:1", 0.5f, 0.5f, 0.5f},
    {"F d -3 m", 0.125f, 0.125f, 0.125f, "F d -3 m:2"},
    {"F d -3 m", 0.0f, 0.0f, 0.0f, "F d -3 m:2"},
    {"I a -3 d", 0.125f, 0.0f, 0.25f},
};

struct Orbit {
  int size = 0;       // images in the conventional cell
  int centrings = 0;  // centring translations, the null one included
  int order = 0;      // operators of the group
};

std::vector<Orbit> oracle_orbits() {
  std::string input;
  char buf[96];
  for (const Case& c : cases) {
    std::snprintf(buf, sizeof buf, "|%.9g %.9g %.9g\n", static_cast<double>(c.x), static_cast<double>(c.y),
                  static_cast<double>(c.z));
    input += (c.oracle_symbol.empty() ? c.symbol : c.oracle_symbol) + buf;
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/atoms/oracles/atoms_orbit_sizes.py", {}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Orbit> out;
  std::istringstream s(r.out);
  Orbit o;
  while (s >> o.size >> o.centrings >> o.order) out.push_back(o);
  return out;
}

}  // namespace

TEST(AtomListsOrbitOracle, ImagesMatchTheOrbits) {
  const std::vector<Orbit> orbits = oracle_orbits();
  ASSERT_EQ(orbits.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Orbit& o = orbits[i];
    SCOPED_TRACE(c.symbol + " at " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
    cs::Spg_Type g;
    cs::set_spacegroup(c.symbol, g);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    ASSERT_EQ(g.multiplicity, o.order);
    ASSERT_EQ(g.centring_count, o.centrings);

    al::Atom_Site_List_Type a;
    al::alloc_atom_site_list(1, a);
    a.atoms(1).label = "A1";
    a.atoms(1).coords = al::Vec3f(c.x, c.y, c.z);
    a.atoms(1).occupancy = 0.5f;

    // Conventional cell: every image once; each operator gives its
    // occupancy to one image, so the site-symmetry order multiplies it.
    al::Atom_Site_List_Type b;
    al::expand_atom_site_list(g, a, b, true);
    ASSERT_EQ(b.n_atoms, o.size);
    const float site_order = static_cast<float>(o.order / o.size);
    for (int k = 1; k <= b.n_atoms; ++k) EXPECT_FLOAT_EQ(b.atoms(k).occupancy, 0.5f * site_order) << "image " << k;

    // Primitive cell of a primitive group: the same images.
    if (o.centrings == 1) {
      al::expand_atom_site_list(g, a, b, false);
      EXPECT_EQ(b.n_atoms, o.size);
    }

    // Atoms of the cell: centring images merge in the primitive cell and
    // stay apart in the conventional one.
    al::Atoms_In_Cell_Type rec;
    al::alloc_atoms_in_cell(1, g.multiplicity, 1.0f, rec);
    al::fill_atoms_in_cell(6, false, false, g, a, rec);
    EXPECT_EQ(a.atoms(1).site_multiplicity, o.size / o.centrings);
    EXPECT_EQ(rec.n_atoms, o.size / o.centrings);
    al::fill_atoms_in_cell(6, false, true, g, a, rec);
    EXPECT_EQ(a.atoms(1).site_multiplicity, o.size);
    EXPECT_EQ(rec.n_atoms, o.size);
  }
}
