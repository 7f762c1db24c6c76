// Contact tables of a whole cell, the distance listing through the
// operators, the neighbour record filled and refreshed without listing, and
// point lists.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/geometry/geometry_test_support.h"
#include "tests/support/files.h"

namespace da = klvr_distances_angles;
namespace al = klvr_atom_lists;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

// One atom for the helpers below: a label and fractional coordinates. The label matters beyond
// display, as the part before an underscore serves as the species in the keys of p1_dist.
struct Site {
  std::string label;
  Vec3f xyz;
};

// What the geometry calls need together. Tests of p1_dist leave atoms empty, because that routine
// takes its atoms from an Atoms_In_Cell_Type instead.
struct Built {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  al::Atom_Site_List_Type atoms;
};

// Fills cell, group and atom list through the library's own setters, so the derived data, such as
// the multiplicity and the orthogonalising matrix, come from the same code that callers use. An
// empty sites vector gives a list of no atoms.
Built build(const Vec3f& lengths, const Vec3f& angles, const std::string& group, const std::vector<Site>& sites) {
  Built b;
  klvr_crystal_metrics::set_crystal_cell(lengths, angles, b.cell);
  klvr_crystallographic_symmetry::set_spacegroup(group, b.spg);
  al::alloc_atom_site_list(static_cast<int>(sites.size()), b.atoms);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    // The library arrays count from 1 and the vector from 0, hence the shift by one here and in
    // the other helpers.
    auto& at = b.atoms.atoms(static_cast<int>(i) + 1);
    at.label = sites[i].label;
    at.coords = sites[i].xyz;
  }
  return b;
}

// Atoms of a cell: n positions with room for m contacts each (m >= n).
al::Atoms_In_Cell_Type cell_atoms(const std::vector<Site>& sites, int m, float dmax) {
  al::Atoms_In_Cell_Type r;
  al::alloc_atoms_in_cell(1, m, dmax, r);
  // The count is set after the allocation and holds the sites really present, while m is only the
  // room. The loop below writes one entry per site, so m must not be smaller than the number of
  // sites.
  r.n_atoms = static_cast<int>(sites.size());
  for (std::size_t i = 0; i < sites.size(); ++i) {
    r.labels(static_cast<int>(i) + 1) = sites[i].label;
    r.xyz(static_cast<int>(i) + 1) = sites[i].xyz;
  }
  return r;
}

using klvr_geometry_test::golden;

// Fixes the last argument of the shared helper, so a test gives only a file name and a writer. The
// writer receives the unit to write to, and the text written comes back as a string.
std::string on_unit(const std::string& file, const std::function<void(int)>& write) {
  return klvr_geometry_test::on_unit(file, write, 44);
}

}  // namespace

// --- P1_dist -----------------------------------------------------------------

TEST(DistancesAnglesP1Dist, ListingAndMatrixMatchGolden) {
  Built b = build(Vec3f(3, 3, 4), Vec3f(90, 90, 90), "I 4/m m m", {});
  al::Atoms_In_Cell_Type r =
      cell_atoms({{"Fe_1", Vec3f(0, 0, 0)}, {"O_1", Vec3f(0, 0, 0.5f)}, {"O_2", Vec3f(0.5f, 0, 0)}}, 40, 3.0f);
  // One call does both jobs: it writes the listing to the unit and fills r, which the loop below
  // then examines. The error flag is asserted first, so a failure shows its message and not a long
  // text difference.
  const std::string text = on_unit("p1.txt", [&](int u) { da::p1_dist(3.0f, b.cell, b.spg, r, u); });
  ASSERT_FALSE(da::geometry_error) << da::geometry_message;
  EXPECT_EQ(text, golden("distances_p1_dist.txt"));
  // Contacts of Fe_1: 2 O_1 at 2.0, 4 O_2 at 1.5, 8 body-centre images of
  // the three atoms ... all within 3.0 and stored with their translations.
  EXPECT_GT(r.n_neighbours(1), 0);
  // The record is indexed by contact first and atom second. Each distance is recomputed from the
  // neighbour's position plus its stored translation: O_2 at (0.5,0,0) with translation (-1,0,0)
  // lies at (-0.5,0,0), which is 1.5 from Fe_1 in a cell with a = 3.
  for (int c = 1; c <= r.n_neighbours(1); ++c) {
    const int k = r.neighbour_index(c, 1);
    const Vec3f& v = r.neighbour_translation(c, 1);
    const Vec3f p(r.xyz(k)(1) + v(1), r.xyz(k)(2) + v(2), r.xyz(k)(3) + v(3));
    EXPECT_NEAR(da::distance_in_cell(r.xyz(1), p, b.cell), r.neighbour_distance(c, 1), 1e-5f);
  }
}

TEST(DistancesAnglesP1Dist, DistinctDistancesFollowThePairKeys) {
  // Along each edge Fe and O alternate at 0.5 x 4 = 2.0, while equal species are 2.83 apart across
  // the face. A radius of 2.1 therefore keeps only Fe-O contacts, four per atom.
  Built b = build(Vec3f(4, 4, 4), Vec3f(90, 90, 90), "P 1", {});
  // Two Fe and two O: the Fe-O contact at 2.0 comes four times per pair of
  // species, once counted with underscored labels.
  al::Atoms_In_Cell_Type r = cell_atoms({{"Fe_1", Vec3f(0, 0, 0)},
                                         {"O_1", Vec3f(0.5f, 0, 0)},
                                         {"Fe_2", Vec3f(0.5f, 0.5f, 0)},
                                         {"O_2", Vec3f(0, 0.5f, 0)}},
                                        60, 2.1f);
  da::p1_dist(2.1f, b.cell, b.spg, r);
  ASSERT_FALSE(da::geometry_error) << da::geometry_message;
  // Sixteen contacts fall together into one entry: the numbers after the underscore are dropped,
  // and a contact seen from O counts under the same key as one seen from Fe.
  EXPECT_EQ(r.n_distinct_distances, 1);
  // The key has a fixed width of 20 characters: the first species padded to four, then the second,
  // then blanks. A comparison with a shorter string would fail.
  EXPECT_EQ(std::string(r.distinct_distance_keys(1).view()), "Fe  O" + std::string(15, ' '));
  EXPECT_FLOAT_EQ(r.distinct_distances(1), 2.0f);
  // Without underscores every contact adds a distinct distance.
  al::Atoms_In_Cell_Type s = cell_atoms(
      {{"Fe1", Vec3f(0, 0, 0)}, {"O1", Vec3f(0.5f, 0, 0)}, {"Fe2", Vec3f(0.5f, 0.5f, 0)}, {"O2", Vec3f(0, 0.5f, 0)}},
      60, 2.1f);
  da::p1_dist(2.1f, b.cell, b.spg, s);
  int contacts = 0;
  for (int i = 1; i <= 4; ++i) contacts += s.n_neighbours(i);
  // Four atoms with four contacts each give 16, and the distinct list below is just as long, so
  // without underscores neither equal distances nor reversed pairs are merged.
  EXPECT_EQ(contacts, 16);
  EXPECT_EQ(s.n_distinct_distances, 16);
}

TEST(DistancesAnglesP1Dist, LimitsAndRoom) {
  Built b = build(Vec3f(1.2f, 1.2f, 1.2f), Vec3f(90, 90, 90), "P 1", {});
  // Limit 3 nint(0.74048 (dmax/1.1)^3): 12 for dmax 2.0 (18 contacts
  // there), 45 for dmax 3.0.
  struct Case {
    float dmax;
    int limit;
  };
  // For 2.0 the formula gives 0.74048 x 6.01 = 4.45, rounded to 4, times 3 = 12. The 18 contacts
  // are 6 at 1.2 and 12 at 1.70. For 3.0 it gives 15.02, rounded to 15, times 3 = 45, against 80
  // lattice points in range.
  for (const Case& c : {Case{2.0f, 12}, Case{3.0f, 45}}) {
    // Room for 200 contacts lies well above both limits, so it is the limit and not the size of
    // the arrays that ends the search.
    al::Atoms_In_Cell_Type r = cell_atoms({{"X", Vec3f(0, 0, 0)}}, 200, c.dmax);
    // The value -7 cannot come from a count, so finding it again after the call proves that the
    // counters were not written.
    r.n_neighbours(1) = -7;
    r.n_distinct_distances = -7;
    da::p1_dist(c.dmax, b.cell, b.spg, r);
    EXPECT_TRUE(da::geometry_error);
    EXPECT_EQ(std::string(rt::trim(da::geometry_message)), "Too many connected atoms! in sub. P1_dist");
    EXPECT_EQ(r.n_neighbours(1), -7);  // not stored
    EXPECT_EQ(r.n_distinct_distances, -7);
    // After this error the arrays hold partial data while the counters keep their old values. A
    // caller must look at the error flag before using either.
    EXPECT_GT(r.neighbour_distance(c.limit, 1), 0.0f);  // the first limit contacts are kept
    EXPECT_EQ(r.neighbour_distance(c.limit + 1, 1), 0.0f);
  }
  // A record with room for fewer contacts than the limit: a message, never
  // a write past its arrays.
  al::Atoms_In_Cell_Type small = cell_atoms({{"X", Vec3f(0, 0, 0)}}, 1, 3.0f);
  // Guards the premise of this case: with fewer rows than the limit of 45 for a radius of 3.0, the
  // arrays run out of room before the limit is reached.
  ASSERT_LT(small.neighbour_index.rows(), 45);
  da::p1_dist(3.0f, b.cell, b.spg, small);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_NE(rt::trim(da::geometry_message).find("No room for more contacts"), std::string::npos);
  // A clean call clears the state.
  al::Atoms_In_Cell_Type empty = cell_atoms({}, 4, 3.0f);
  // A stale count shows that the call resets it even when there are no atoms. The matrix heading
  // is still written then, but no distance block.
  empty.n_distinct_distances = 9;
  const std::string text = on_unit("p1_empty.txt", [&](int u) { da::p1_dist(3.0f, b.cell, b.spg, empty, u); });
  EXPECT_FALSE(da::geometry_error);
  EXPECT_EQ(empty.n_distinct_distances, 0);
  EXPECT_EQ(text.find("Distances less than"), std::string::npos);
  EXPECT_NE(text.find(" Neighbouring matrix"), std::string::npos);
}

// --- Distances through the operators ------------------------------------------

TEST(DistancesAnglesSymmetryListing, MatchesGolden) {
  // P n n n:1 (inversion centre off the origin, so the operators combined
  // with it are listed and searched) and P -1 (one inversion operator, in
  // the right half of its line).
  Built pnnn = build(Vec3f(6, 7, 8), Vec3f(90, 90, 90), "P n n n:1", {{"A", Vec3f(0.1f, 0.2f, 0.3f)}});
  const std::string t1 =
      on_unit("pnnn.txt", [&](int u) { da::symmetry_distance_listing(u, 4.0f, pnnn.cell, pnnn.spg, pnnn.atoms); });
  EXPECT_EQ(t1, golden("distances_symmetry_pnnn.txt"));
  // This is the contact of A with its image through the inversion centre at (1/4,1/4,1/4). The
  // image is (0.4,0.3,0.2), the differences are 1.8, 0.7 and 0.8, and the root of 4.37 is 2.0905.
  // It is missing if only the operators without inversion are searched.
  EXPECT_NE(t1.find("   2.0905"), std::string::npos);
  Built p1 = build(Vec3f(4.1f, 5.3f, 3.2f), Vec3f(75, 82, 101), "P -1",
                   {{"Carbon12", Vec3f(0.2f, 0.3f, 0.1f)}, {"N1", Vec3f(0.7f, 0.6f, 0.45f)}});
  const std::string t2 =
      on_unit("p-1.txt", [&](int u) { da::symmetry_distance_listing(u, 3.3f, p1.cell, p1.spg, p1.atoms); });
  EXPECT_EQ(t2, golden("distances_symmetry_p-1.txt"));
  // Nothing for an empty list but the operator block.
  al::Atom_Site_List_Type none;
  const std::string t3 =
      on_unit("none.txt", [&](int u) { da::symmetry_distance_listing(u, 3.3f, p1.cell, p1.spg, none); });
  // The line is 80 characters wide: 35 blanks, 22 characters of text and 23 trailing blanks.
  // Changing the padding breaks this comparison even though the visible text stays the same.
  EXPECT_EQ(t3, " => Symmetry operators combined with inversion centre:\n" + std::string(35, ' ') +
                    " => SYMM( 2): -x,-y,-z" + std::string(80 - 35 - 22, ' ') + "\n");
}

TEST(DistancesAnglesDistanceListing, EmptyListWritesOnlyTheOperators) {
  Built b = build(Vec3f(4, 4, 4), Vec3f(90, 90, 90), "P n n n:1", {});
  const std::string text =
      on_unit("empty.txt", [&](int u) { da::distance_angle_listing(3.0f, 3.0f, b.cell, b.spg, b.atoms, u); });
  // Searching backwards from position 0 can only match at the start, so this is a test for a
  // prefix. Here the block opens with an empty line, unlike the output of
  // symmetry_distance_listing above.
  EXPECT_EQ(text.rfind("\n => Symmetry operators combined with inversion centre:\n", 0), 0u);
  EXPECT_EQ(text.find("Distances"), std::string::npos);
  // The listing works on the shared record da::atom_neighbours, so its atom count must follow the
  // empty list and not an earlier call.
  EXPECT_EQ(da::atom_neighbours.n_atoms, 0);
  // An acentric group: nothing at all.
  Built c = build(Vec3f(4, 4, 4), Vec3f(90, 90, 90), "P 21 21 21", {});
  // Without an inversion centre there are no combined operators to show, so even the heading and
  // the leading line break are left out.
  EXPECT_EQ(on_unit("empty2.txt", [&](int u) { da::distance_angle_listing(3.0f, 3.0f, c.cell, c.spg, c.atoms, u); }),
            "");
}

// --- Neighbour record without listing -------------------------------------------

TEST(DistancesAnglesRecord, AllocationCapacity) {
  int32_t m = 0;
  da::alloc_atom_neighbours(2, 4, 3.0f, m);
  // The capacity comes back in m as well as in the record; 2 x 4 = 8 is smaller than 421 and has
  // no effect here. Rows of the arrays are contacts and columns are atoms.
  EXPECT_EQ(m, 421);  // trunc((3/0.4)^3)
  EXPECT_EQ(da::atom_neighbours.max_neighbours, 421);
  EXPECT_EQ(da::atom_neighbours.neighbour_dist.rows(), 421);
  EXPECT_EQ(da::atom_neighbours.neighbour_trans.cols(), 2);
  da::alloc_atom_neighbours(200, 4, 3.0f, m);
  // With 200 atoms and multiplicity 4 the product 800 exceeds 421, so the larger of the two sizes
  // is taken.
  EXPECT_EQ(m, 800);
  // A negative atom count is treated as zero and gives empty arrays, not an error.
  da::alloc_atom_neighbours(-3, 4, 3.0f, m);
  EXPECT_EQ(da::atom_neighbours.n_neighbours.size(), 0);
  da::free_atom_neighbours();
  // The second call finds nothing allocated and must leave the record in the same empty state.
  da::free_atom_neighbours();
  EXPECT_EQ(da::atom_neighbours.n_atoms, 0);
  EXPECT_EQ(da::atom_neighbours.max_neighbours, 0);
  EXPECT_FALSE(da::atom_neighbours.neighbour_dist.allocated());
}

TEST(DistancesAnglesRecord, UpdateEqualsAFreshSearch) {
  Built b = build(Vec3f(5.12f, 7.43f, 6.05f), Vec3f(90, 103.5f, 90), "P 1 21/c 1",
                  {{"Fe1", Vec3f(0.12f, 0.23f, 0.34f)},
                   {"O1", Vec3f(0.41f, 0.07f, 0.18f)},
                   {"O2", Vec3f(0.0f, 0.5f, 0.0f)},
                   {"Far", Vec3f(0.62f, 0.73f, 0.84f)}});
  const float dmax = 2.9f;
  int32_t m = 0;
  // The order matters: the allocation sets m and sizes the shared record, the error state is
  // cleared, and only then can the search fill the record.
  da::alloc_atom_neighbours(b.atoms.n_atoms, b.spg.multiplicity, dmax, m);
  da::init_err_geometry();
  da::set_atom_neighbours(m, dmax, b.cell, b.spg, b.atoms);
  ASSERT_FALSE(da::geometry_error);
  // Copies are kept because the update and the second search both write to the same shared record.
  const da::Atom_Neighbours_Type before = da::atom_neighbours;
  for (int i = 1; i <= 4; ++i)
    for (int c = 1; c <= before.n_neighbours(i); ++c) EXPECT_EQ(before.neighbour_op(c, i) > 0, true);

  // Only atom 2 moves, but it also appears as a neighbour of other atoms. The comparison therefore
  // covers all four atoms, and the update has to correct their entries too.
  b.atoms.atoms(2).coords = Vec3f(0.37f, 0.1f, 0.22f);
  da::update_atom_neighbours(2, m, dmax, b.cell, b.spg, b.atoms);
  ASSERT_FALSE(da::geometry_error);
  const da::Atom_Neighbours_Type updated = da::atom_neighbours;
  da::set_atom_neighbours(m, dmax, b.cell, b.spg, b.atoms);
  const da::Atom_Neighbours_Type fresh = da::atom_neighbours;
  for (int i = 1; i <= 4; ++i) {
    // An assertion, since with unequal counts the loop below would compare entries that do not
    // belong together.
    ASSERT_EQ(updated.n_neighbours(i), fresh.n_neighbours(i)) << "atom " << i;
    for (int c = 1; c <= fresh.n_neighbours(i); ++c) {
      EXPECT_EQ(updated.neighbour_atom(c, i), fresh.neighbour_atom(c, i));
      EXPECT_EQ(updated.neighbour_op(c, i), fresh.neighbour_op(c, i));
      // Exact equality is asked for: the update has to reach the very same float as a full search,
      // in the same order of contacts.
      EXPECT_EQ(updated.neighbour_dist(c, i), fresh.neighbour_dist(c, i));
      // The translations are the caller's to refresh.
      EXPECT_EQ(updated.neighbour_trans(c, i), before.neighbour_trans(c, i));
    }
  }
}

TEST(DistancesAnglesRecord, CapacitiesFailWithAMessage) {
  Built b = build(Vec3f(0.5f, 0.5f, 0.5f), Vec3f(90, 90, 90), "P 1", {{"Tiny", Vec3f(0, 0, 0)}});
  int32_t m = 0;
  // The capacity is about (4/0.4)^3 = 1000, but a sphere with a radius of 8 cell edges holds over
  // 2000 lattice points, so the record overflows.
  da::alloc_atom_neighbours(1, 1, 4.0f, m);
  da::init_err_geometry();
  da::set_atom_neighbours(m, 4.0f, b.cell, b.spg, b.atoms);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_EQ(std::string(rt::trim(da::geometry_message)), " => Too many distances around atom: Tiny");
  EXPECT_EQ(da::atom_neighbours.n_neighbours(1), 0);
  // A scratch list smaller than the images of one partner.
  da::alloc_atom_neighbours(1, 100, 1.1f, m);
  da::init_err_geometry();
  da::set_atom_neighbours(m, 1.1f, b.cell, b.spg, b.atoms);
  EXPECT_FALSE(da::geometry_error);
  // The radius is 2.2 cell edges, so shells with n^2 up to 4 count: 6 + 12 + 8 + 6 = 32. They fit,
  // because m is 1 x 100 here, larger than trunc((1.1/0.4)^3) = 20.
  EXPECT_EQ(da::atom_neighbours.n_neighbours(1), 32);
  // The record still has room for 100 contacts; only the capacity passed in shrinks to 3. The call
  // must respect that argument as well as the size of the arrays.
  da::set_atom_neighbours(3, 1.1f, b.cell, b.spg, b.atoms);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_EQ(da::atom_neighbours.n_neighbours(1), 0);
  // A record sized for fewer atoms than the list.
  Built two = build(Vec3f(5, 5, 5), Vec3f(90, 90, 90), "P 1", {{"A", Vec3f(0, 0, 0)}, {"B", Vec3f(0.3f, 0, 0)}});
  da::alloc_atom_neighbours(1, 1, 2.0f, m);
  da::init_err_geometry();
  da::set_atom_neighbours(m, 2.0f, two.cell, two.spg, two.atoms);
  EXPECT_TRUE(da::geometry_error);
  // The flag is cleared between the two calls; otherwise the error of the search would let the
  // check on the update pass by itself.
  da::init_err_geometry();
  da::update_atom_neighbours(2, m, 2.0f, two.cell, two.spg, two.atoms);
  EXPECT_TRUE(da::geometry_error);
}

// --- Point lists ---------------------------------------------------------------

namespace {

// Builds a list with exactly enough room, or with more when room is given. An empty list needs
// room above zero, because allocating zero points returns status 1 and fails the check below.
da::Point_List points(const std::vector<Site>& sites, int room = 0) {
  da::Point_List l;
  int32_t status = -1;
  da::alloc_point_list(room > 0 ? room : static_cast<int>(sites.size()), l, status);
  EXPECT_EQ(status, 0);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    l.names(static_cast<int>(i) + 1) = sites[i].label;
    l.x(static_cast<int>(i) + 1) = sites[i].xyz;
  }
  // Must come after the allocation, which resets the count to zero.
  l.n_points = static_cast<int>(sites.size());
  return l;
}

// Names are stored with padding, so they are trimmed first; coordinates are compared within float
// rounding.
void expect_point(const da::Point_List& l, int i, const std::string& name, const Vec3f& x) {
  EXPECT_EQ(l.names(i).trimmed(), name) << "point " << i;
  for (int q = 1; q <= 3; ++q) EXPECT_NEAR(l.x(i)(q), x(q), 1e-6f) << name;
}

}  // namespace

TEST(DistancesAnglesPoints, AllocationAndRelease) {
  da::Point_List l;
  // A marker value: a refused allocation has to leave the list as it was, the count included.
  l.n_points = 5;
  int32_t status = -1;
  da::alloc_point_list(0, l, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(l.n_points, 5);
  EXPECT_FALSE(l.x.allocated());
  da::alloc_point_list(3, l, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(l.n_points, 0);
  EXPECT_EQ(l.names.size(), 3);
  l.p(2) = 7;
  da::alloc_point_list(10, l, status);  // allocated arrays keep their size, all cleared
  // Asking for 10 does not enlarge an allocated list. To get more room a caller has to free it
  // first.
  EXPECT_EQ(l.p.size(), 3);
  EXPECT_EQ(l.p(2), 0);
  l.n_points = 2;
  da::free_point_list(l);
  EXPECT_FALSE(l.names.allocated());
  // Release drops the arrays but not the count, so n_points says nothing about a list that has
  // been freed.
  EXPECT_EQ(l.n_points, 2);
}

TEST(DistancesAnglesPoints, Orbits) {
  Built b = build(Vec3f(5, 5, 5), Vec3f(90, 90, 90), "P -1", {});
  da::Point_List l =
      points({{"A", Vec3f(0.1f, 0.2f, 0.3f)}, {"B", Vec3f(0.9f, 0.8f, 0.7f)}, {"C", Vec3f(0.5f, 0.5f, 0.5f)}});
  da::set_point_list_orbits(b.spg, l);
  // B equals -A shifted by one cell, (0.9,0.8,0.7), so both share number 1. C is the next new
  // orbit and gets 2, not its position 3: orbits are numbered in order of first appearance.
  EXPECT_EQ(l.p(1), 1);
  EXPECT_EQ(l.p(2), 1);
  EXPECT_EQ(l.p(3), 2);
  // Centring: I-centred images carry the same number.
  Built i = build(Vec3f(5, 5, 5), Vec3f(90, 90, 90), "I 2 2 2", {});
  da::Point_List m =
      points({{"A", Vec3f(0.1f, 0.2f, 0.3f)}, {"B", Vec3f(0.6f, 0.3f, 0.2f)}, {"C", Vec3f(0.1f, 0.2f, 0.4f)}});
  da::set_point_list_orbits(i.spg, m);
  EXPECT_EQ(m.p(1), 1);
  EXPECT_EQ(m.p(2), 1);  // (1/2,1/2,1/2) + (x,-y,-z) of A
  EXPECT_EQ(m.p(3), 2);
}

TEST(DistancesAnglesPoints, TransformToANewCell) {
  int32_t ifail = -1;
  da::Point_List out = points({}, 20);
  // The name receives its image number even if there is only one image.
  da::transform_point_list(Mat3f::identity(), Vec3f(0, 0, 0), points({{"Fe1", Vec3f(0.1f, 0.2f, 0.3f)}}), out, ifail);
  EXPECT_EQ(ifail, 0);
  ASSERT_EQ(out.n_points, 1);
  expect_point(out, 1, "Fe1_1", Vec3f(0.1f, 0.2f, 0.3f));

  // Doubling a halves x, and two old cells fit into the new one: 0.2/2 = 0.1 and (0.2 + 1)/2 =
  // 0.6. The output of the previous call is replaced, not extended.
  da::transform_point_list(Mat3f::rows(2, 0, 0, 0, 1, 0, 0, 0, 1), Vec3f(0, 0, 0), points({{"O", Vec3f(0.2f, 0, 0)}}),
                           out, ifail);
  ASSERT_EQ(out.n_points, 2);
  expect_point(out, 1, "O_1", Vec3f(0.1f, 0, 0));
  expect_point(out, 2, "O_2", Vec3f(0.6f, 0, 0));

  // The shift of origin moves x from 0.1 to 0.6; the cell volume is unchanged, so no point is
  // added.
  da::transform_point_list(Mat3f::identity(), Vec3f(0.5f, 0, 0), points({{"P", Vec3f(0.1f, 0, 0)}}), out, ifail);
  ASSERT_EQ(out.n_points, 1);
  expect_point(out, 1, "P_1", Vec3f(0.6f, 0, 0));

  // A 5 x 5 x 4 supercell: 100 points, numbered with 1, 2 and 3 digits; the
  // list grows beyond the room it was given, and a long name is cut so that
  // its number fits.
  da::Point_List small = points({}, 3);
  da::transform_point_list(Mat3f::rows(5, 0, 0, 0, 5, 0, 0, 0, 4), Vec3f(0, 0, 0),
                           points({{"LongName123", Vec3f(0.25f, 0.25f, 0.25f)}}), small, ifail);
  ASSERT_EQ(small.n_points, 100);
  // Names hold 12 characters. The suffix _9 leaves ten for the name, _10 leaves nine and _100
  // leaves eight, so the number survives and the name is cut.
  EXPECT_EQ(small.names(9).trimmed(), "LongName12_9");
  EXPECT_EQ(small.names(10).trimmed(), "LongName1_10");
  EXPECT_EQ(small.names(100).trimmed(), "LongName_100");

  // An empty list gives none; a singular matrix leaves the output alone.
  da::transform_point_list(Mat3f::identity(), Vec3f(0, 0, 0), points({}, 1), out, ifail);
  EXPECT_EQ(out.n_points, 0);
  out.n_points = 4;
  // The second row is twice the first, so the determinant is zero and there is no inverse. The
  // failure shows in ifail and also in the flag of the matrix module, checked below.
  da::transform_point_list(Mat3f::rows(1, 0, 0, 2, 0, 0, 0, 0, 1), Vec3f(0, 0, 0), points({{"A", Vec3f(0, 0, 0)}}), out,
                           ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_EQ(out.n_points, 4);
  EXPECT_TRUE(klvr_math_3d::err_math3d);
}
