// The merge of an atom list with the peaks of a density map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/library/atoms/atom_lists_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_atom_lists_test::cubic;
using klvr_atom_lists_test::list_of;
using klvr_symmetry_test::group;

// The element symbol is the first two characters of the label, so "Fe1" gives "Fe" but "O1" gives
// "O1" with its digit. The tests compare this symbol with the result to tell whether a merge
// replaced it by a peak number.
al::Atom_Site_Type atom(const std::string& label, float x, float y, float z) {
  al::Atom_Site_Type a;
  a.label = label;
  a.element_symbol = label.substr(0, 2);
  a.coords = al::Vec3f(x, y, z);
  a.occupancy = 1.0f;
  return a;
}

// Peaks as the 4 x n array of the map programs.
struct Peaks {
  // Four values per peak, x, y, z and density, one peak after the other.
  std::vector<float> data;
  void add(float x, float y, float z, float rho) { data.insert(data.end(), {x, y, z, rho}); }
  int n() const { return static_cast<int>(data.size() / 4); }
  // The view points into data, so it has to be taken after the last add: a later insert can move
  // the storage and leave the view dangling.
  rt::View2<const float> view() const { return rt::View2<const float>(data.data(), 4, n()); }
};

}  // namespace

TEST(AtomListsPeaks, PeaksWithoutAtoms) {
  const cs::Spg_Type g = group("P -1");
  Peaks p;
  p.add(0.1f, 0.2f, 0.3f, 9.5f);
  p.add(0.0f, 0.0f, 0.0f, 4.0f);
  p.add(0.5f, 0.5f, 0.0f, 2.5f);
  al::Atom_Site_List_Type none, b;
  al::atom_site_list_from_peaks(cubic(5.0f), none, p.n(), p.view(), g, b);
  ASSERT_EQ(b.n_atoms, 3);
  const std::vector<std::string> labels = {"Pk_1", "Pk_2", "Pk_3"};
  // Under the inversion (0.1, 0.2, 0.3) has a second image, which gives 2. The origin and (0.5,
  // 0.5, 0) fall on themselves up to a lattice translation, which gives 1.
  const std::vector<int> mult = {2, 1, 1};
  for (int i = 1; i <= 3; ++i) {
    const al::Atom_Site_Type& a = b.atoms(i);
    EXPECT_EQ(a.label.trimmed(), labels[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(a.element_symbol.view(), "**");
    // The density travels in the occupancy. With i counted from 1, index 4 * i - 1 is the last
    // value of peak i: data[7] = 4.0 for peak 2.
    EXPECT_EQ(a.occupancy, p.data[static_cast<std::size_t>(4 * i - 1)]);
    EXPECT_EQ(a.site_multiplicity, mult[static_cast<std::size_t>(i - 1)]);
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.info.trimmed(), "None");
  }
  EXPECT_EQ(b.atoms(1).coords, al::Vec3f(0.1f, 0.2f, 0.3f));
}

TEST(AtomListsPeaks, MatchedAtomsComeFirst) {
  const cs::Spg_Type g = group("P -1");
  // Atom 2 lies 0.1 angstrom from the inversion image of peak 1.
  al::Atom_Site_List_Type a = list_of({atom("Fe1", 0.5f, 0.5f, 0.5f), atom("O1", 0.82f, 0.8f, 0.8f)});
  Peaks p;
  p.add(0.2f, 0.2f, 0.2f, 7.0f);
  p.add(0.3f, 0.1f, 0.6f, 3.0f);
  al::Atom_Site_List_Type b;
  al::atom_site_list_from_peaks(cubic(5.0f), a, p.n(), p.view(), g, b);
  ASSERT_EQ(b.n_atoms, 3);
  // The matched atom moves ahead of Fe1 and its symbol becomes the peak number, right-aligned in
  // two characters. Its coordinates stay those of the atom, not those of the peak.
  EXPECT_EQ(b.atoms(1).label.trimmed(), "O1");
  EXPECT_EQ(b.atoms(1).element_symbol.view(), " 1");
  EXPECT_EQ(b.atoms(1).coords, a.atoms(2).coords);
  EXPECT_EQ(b.atoms(2).label.trimmed(), "Fe1");
  EXPECT_EQ(b.atoms(2).element_symbol.view(), "Fe");
  // The number in a peak label is the position in the merged list, not the number of the peak:
  // this is peak 2, as its density of 3.0 shows.
  EXPECT_EQ(b.atoms(3).label.trimmed(), "Pk_3");
  EXPECT_EQ(b.atoms(3).occupancy, 3.0f);

  // With no peaks the result is a copy of the list.
  al::atom_site_list_from_peaks(cubic(5.0f), a, 0, rt::View2<const float>(), g, b);
  ASSERT_EQ(b.n_atoms, 2);
  EXPECT_EQ(b.atoms(1).label.trimmed(), "Fe1");
  EXPECT_EQ(b.atoms(2).label.trimmed(), "O1");
  EXPECT_EQ(b.atoms(2).element_symbol.view(), "O1");

  // The list merged into itself.
  al::atom_site_list_from_peaks(cubic(5.0f), a, p.n(), p.view(), g, a);
  ASSERT_EQ(a.n_atoms, 3);
  EXPECT_EQ(a.atoms(1).label.trimmed(), "O1");
  EXPECT_EQ(a.atoms(3).label.trimmed(), "Pk_3");
}

TEST(AtomListsPeaks, DistanceLimitAndLatticeTranslations) {
  const cs::Spg_Type g = group("P 1");
  const cm::Cell_Type cell = cubic(10.0f);
  struct Case {
    // Fractional x values. As y and z agree, the distance is the difference in x times the 10
    // angstrom edge, after whole translations are removed: 0.001 against 0.999 leaves 0.002, or
    // 0.02 angstrom.
    float atom_x, peak_x;
    bool match;
  };
  const std::vector<Case> cases = {
      {0.500f, 0.524f, true},   // 0.24 angstrom
      {0.500f, 0.526f, false},  // 0.26 angstrom
      {0.001f, 0.999f, true},   // 0.02 angstrom across the cell face
      {0.990f, 0.010f, true},   // the other way round
      {1.001f, -0.001f, true},  // coordinates outside the cell
      {0.001f, 0.499f, false},
  };
  for (const Case& c : cases) {
    al::Atom_Site_List_Type a = list_of({atom("Zn1", c.atom_x, 0.3f, 0.3f)});
    Peaks p;
    p.add(c.peak_x, 0.3f, 0.3f, 1.0f);
    al::Atom_Site_List_Type b;
    al::atom_site_list_from_peaks(cell, a, p.n(), p.view(), g, b);
    // A matched peak is absorbed by its atom and leaves one entry; an unmatched one is appended as
    // a second. The first two cases put the limit between 0.24 and 0.26 angstrom.
    EXPECT_EQ(b.n_atoms, c.match ? 1 : 2) << c.atom_x << " " << c.peak_x;
    EXPECT_EQ(b.atoms(1).element_symbol.view(), c.match ? " 1" : "Zn") << c.atom_x << " " << c.peak_x;
  }

  // In a hexagonal cell (0.98, 0.98, 0) lies 0.1 angstrom from the origin
  // through the translation (1, 1, 0).
  cm::Cell_Type mono;
  cm::set_crystal_cell(al::Vec3f(5.0f, 5.0f, 5.0f), al::Vec3f(90.0f, 90.0f, 120.0f), mono);
  al::Atom_Site_List_Type a = list_of({atom("Ni1", 0.0f, 0.0f, 0.0f)});
  Peaks p;
  // The remainder is (-0.02, -0.02, 0). With axes at 120 degrees the cross term cancels one of the
  // two squares, so the length is 0.02 * 5 = 0.1 angstrom, within the limit.
  p.add(0.98f, 0.98f, 0.0f, 1.0f);
  al::Atom_Site_List_Type b;
  al::atom_site_list_from_peaks(mono, a, p.n(), p.view(), g, b);
  EXPECT_EQ(b.n_atoms, 1);
}

TEST(AtomListsPeaks, HighestPeakNumberWins) {
  const cs::Spg_Type g = group("P 1");
  const cm::Cell_Type cell = cubic(5.0f);
  al::Atom_Site_List_Type a = list_of({atom("Co1", 0.5f, 0.5f, 0.5f)});
  Peaks p;
  p.add(0.1f, 0.1f, 0.1f, 1.0f);
  p.add(0.51f, 0.5f, 0.5f, 2.0f);
  p.add(0.2f, 0.1f, 0.1f, 3.0f);
  p.add(0.3f, 0.1f, 0.1f, 4.0f);
  // Peaks 2 and 5 both lie 0.01 * 5 = 0.05 angstrom from the atom, so distance does not decide
  // between them; the later peak takes it.
  p.add(0.5f, 0.49f, 0.5f, 5.0f);
  al::Atom_Site_List_Type b;
  al::atom_site_list_from_peaks(cell, a, p.n(), p.view(), g, b);
  ASSERT_EQ(b.n_atoms, 5);
  EXPECT_EQ(b.atoms(1).element_symbol.view(), " 5");
  // Peak 2 is held by no atom, so it joins as a peak atom like 1, 3 and 4.
  const std::vector<std::string> labels = {"Co1", "Pk_2", "Pk_3", "Pk_4", "Pk_5"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.atoms(i).label.trimmed(), labels[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(b.atoms(3).occupancy, 2.0f);
  EXPECT_EQ(b.atoms(5).occupancy, 4.0f);

  // Peak numbers of three digits do not fit the symbol.
  Peaks many;
  // Every peak sits on the atom. Number 100 holds it and the other 99 join as peak atoms, which
  // makes 100 entries.
  for (int i = 0; i < 100; ++i) many.add(0.5f, 0.5f, 0.5f, 1.0f);
  al::atom_site_list_from_peaks(cell, a, many.n(), many.view(), g, b);
  ASSERT_EQ(b.n_atoms, 100);
  EXPECT_EQ(b.atoms(1).element_symbol.view(), "**");
  EXPECT_EQ(b.atoms(100).label.trimmed(), "Pk_100");

  // Positions from 10000 on are written as asterisks.
  Peaks lots;
  // The x values repeat after 1000 peaks, so each position occurs ten times. The count of 10000
  // shows that coinciding peaks are not merged with one another.
  for (int i = 0; i < 10000; ++i) lots.add(0.001f * static_cast<float>(i % 1000), 0.25f, 0.75f, 1.0f);
  al::Atom_Site_List_Type none;
  al::atom_site_list_from_peaks(cell, none, lots.n(), lots.view(), g, b);
  ASSERT_EQ(b.n_atoms, 10000);
  EXPECT_EQ(b.atoms(9999).label.trimmed(), "Pk_9999");
  EXPECT_EQ(b.atoms(10000).label.trimmed(), "Pk_****");
}
