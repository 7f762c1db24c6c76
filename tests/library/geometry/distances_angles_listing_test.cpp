// The distance-angle listing, the restraints file and the CIF geometry
// fragment character by character against golden files; the fragment read
// back by gemmi and PyCifRW; the rules of the restraint lists and the
// failures of the writer.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/geometry/geometry_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace da = klvr_distances_angles;
using Vec3f = rt::Vec3<float>;

namespace {

struct Site {
  std::string label;
  Vec3f xyz;
  Vec3f sigma{0, 0, 0};
};

struct Built {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
};

Built build(const Vec3f& lengths, const Vec3f& angles, const Vec3f& lsig, const Vec3f& asig, const std::string& group,
            const std::vector<Site>& sites) {
  Built b;
  klvr_crystal_metrics::set_crystal_cell(lengths, angles, b.cell, std::nullopt, lsig, asig);
  klvr_crystallographic_symmetry::set_spacegroup(group, b.spg);
  klvr_atom_lists::alloc_atom_site_list(static_cast<int>(sites.size()), b.atoms);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    auto& at = b.atoms.atoms(static_cast<int>(i) + 1);
    at.label = sites[i].label;
    at.coords = sites[i].xyz;
    at.coords_sigma = sites[i].sigma;
    at.occupancy = 1.0f;
  }
  return b;
}

// Rutile with sigmas; labels of one and three characters.
Built rutile() {
  return build(Vec3f(4.5937f, 4.5937f, 2.9587f), Vec3f(90, 90, 90), Vec3f(0.0003f, 0.0003f, 0.0002f), Vec3f(0, 0, 0),
               "P 42/m n m", {{"Ti1", Vec3f(0, 0, 0)}, {"O", Vec3f(0.3048f, 0.3048f, 0), Vec3f(0.0004f, 0.0004f, 0)}});
}

// A monoclinic structure with cell-angle sigmas and a long label.
Built monoclinic() {
  return build(Vec3f(5.12f, 7.43f, 6.05f), Vec3f(90, 103.5f, 90), Vec3f(0.001f, 0.0012f, 0.0009f), Vec3f(0, 0.02f, 0),
               "P 1 21/c 1",
               {{"Fe1", Vec3f(0.12f, 0.23f, 0.34f), Vec3f(0.0002f, 0.0003f, 0.0002f)},
                {"O1", Vec3f(0.41f, 0.07f, 0.18f), Vec3f(0.001f, 0.0012f, 0.0009f)},
                {"Oxygen22", Vec3f(0.0f, 0.5f, 0.0f)}});
}

using klvr_geometry_test::golden;

std::string on_unit(const std::string& file, const std::function<void(int)>& write, int unit = 41) {
  return klvr_geometry_test::on_unit(file, write, unit);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::vector<std::string> lines_starting(const std::string& text, const std::string& head) {
  std::vector<std::string> out;
  for (const std::string& l : klvr_test::split_lines(text))
    if (l.rfind(head, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace

TEST(DistancesAnglesListing, DistanceAngleListingMatchesGolden) {
  Built r = rutile();
  EXPECT_EQ(
      on_unit("rutile_listing.txt", [&](int u) { da::distance_angle_listing(2.1f, 2.1f, r.cell, r.spg, r.atoms, u); }),
      golden("distances_rutile_listing.txt"));
  EXPECT_FALSE(da::geometry_error);
  // Without a unit (or with unit 0) nothing is written but the record is
  // the same.
  da::distance_angle_listing(2.1f, 2.1f, r.cell, r.spg, r.atoms, 0);
  EXPECT_EQ(da::atom_neighbours.n_neighbours(1), 6);
  EXPECT_EQ(da::atom_neighbours.n_neighbours(2), 3);
}

TEST(DistancesAnglesListing, RestraintsListingFileAndCifMatchGolden) {
  for (const std::string name : {"rutile", "monoclinic"}) {
    SCOPED_TRACE(name);
    Built b = name == "rutile" ? rutile() : monoclinic();
    const float dmax = name == "rutile" ? 2.1f : 3.2f;
    const float dangl = name == "rutile" ? 2.1f : 2.9f;
    const std::string rbdx = name + ".rbdx";
    std::string cif;
    const std::string listing = on_unit(name + "_restraints_listing.txt", [&](int u) {
      cif = on_unit(
          name + "_geom.cif",
          [&](int cu) { da::write_restraints_file(dmax, dangl, b.cell, b.spg, b.atoms, u, 42, cu, rbdx); }, 43);
    });
    EXPECT_FALSE(da::geometry_error) << da::geometry_message;
    EXPECT_FALSE(rt::unit_connected(42));
    EXPECT_EQ(listing, golden("distances_" + name + "_restraints_listing.txt"));
    EXPECT_EQ(klvr_test::read_file(rbdx), golden("distances_" + name + ".rbdx"));
    EXPECT_EQ(cif, golden("distances_" + name + "_geom.cif"));
    EXPECT_FALSE(std::filesystem::exists(rbdx + ".part"));
  }
}

TEST(DistancesAnglesListing, CifFragmentParsesWithGemmiAndPyCifRW) {
  Built b = monoclinic();
  const std::string cif = on_unit(
      "fragment.cif", [&](int cu) { da::write_restraints_file(3.2f, 2.9f, b.cell, b.spg, b.atoms, 0, {}, cu); });
  klvr_test::write_file("fragment_x.cif", "data_x\n" + cif);
  // Rows of the two loops: the lines after their last tag, up to an empty
  // line or the end.
  auto rows_after = [&](const std::string& tag) {
    const std::vector<std::string> l = klvr_test::split_lines(cif);
    int n = 0;
    bool in = false;
    for (const std::string& line : l) {
      if (in && line.empty()) break;
      if (in) ++n;
      if (line == tag) in = true;
    }
    return n;
  };
  const int bonds = rows_after("   _geom_bond_publ_flag");
  const int angles = rows_after("   _geom_angle_publ_flag");
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/geometry/oracles/distances_cif_check.py", {"fragment_x.cif"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = klvr_test::split_lines(r.out);
  ASSERT_EQ(out.size(), 2u) << r.out;
  std::string first_bond, first_angle;
  {
    // The first line after the last tag of each loop.
    const std::vector<std::string> l = klvr_test::split_lines(cif);
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
      if (l[i] == "   _geom_bond_publ_flag") {
        std::istringstream w(l[i + 1]);
        std::string a, c;
        w >> a >> c >> first_bond;
      }
      if (l[i] == "   _geom_angle_publ_flag") {
        std::istringstream w(l[i + 1]);
        std::string a, c, d;
        w >> a >> c >> d >> first_angle;
      }
    }
  }
  ASSERT_FALSE(first_bond.empty());
  ASSERT_FALSE(first_angle.empty());
  for (const std::string& line : out) {
    std::istringstream w(line);
    std::string lib, d, a;
    int nops = 0, nb = 0, na = 0;
    w >> lib >> nops >> nb >> na >> d >> a;
    EXPECT_EQ(nops, b.spg.multiplicity) << lib;
    EXPECT_EQ(nb, bonds) << lib;
    EXPECT_EQ(na, angles) << lib;
    EXPECT_EQ(d, first_bond) << lib;
    EXPECT_EQ(a, first_angle) << lib;
  }
  EXPECT_GT(angles, 0);
}

// Symmetric repetitions of a distance (the same labels in either order and
// the same printed distance and sigma) give one restraint line.
TEST(DistancesAnglesListing, RepeatedDistancesAreListedOnce) {
  Built r = rutile();
  da::write_restraints_file(2.1f, 0.0f, r.cell, r.spg, r.atoms, {}, 42, {}, "rep.rbdx");
  const std::string text = klvr_test::read_file("rep.rbdx");
  // Ti-O 1.9485 (4 times around Ti, twice around O) and 1.9801: two lines.
  EXPECT_NE(text.find("=> Total number of independent distances:     2"), std::string::npos);
  EXPECT_EQ(lines_starting(text, "DFIX ").size(), 2u);
  // With dangl <= 0.001: no help lines and no angle restraints.
  EXPECT_EQ(text.find("=> Help for possible angle restraints"), std::string::npos);
  EXPECT_NE(text.find("=> Total number of possible angle restraints:     0"), std::string::npos);
  // Two different atoms whose labels share four characters and whose
  // distances print alike are taken as repetitions too.
  Built two = build(
      Vec3f(5, 5, 5), Vec3f(90, 90, 90), Vec3f(0, 0, 0), Vec3f(0, 0, 0), "P 1",
      {{"Cent", Vec3f(0.5f, 0.5f, 0.5f)}, {"Ligand1", Vec3f(0.9f, 0.5f, 0.5f)}, {"Ligand2", Vec3f(0.1f, 0.5f, 0.5f)}});
  da::write_restraints_file(2.1f, 0.0f, two.cell, two.spg, two.atoms, {}, 42, {}, "same4.rbdx");
  const std::string t2 = klvr_test::read_file("same4.rbdx");
  // Cent-Liga 2.0 twice (two atoms) and Liga-Liga 1.0 once: two lines.
  EXPECT_NE(t2.find("=> Total number of independent distances:     2"), std::string::npos) << t2;
}

TEST(DistancesAnglesListing, AnglesNotTakenIntoCifOrForCoincidentNeighbours) {
  // Around the centre: A along x, B along y (90 degrees), C close to A (a
  // narrow angle), and D and E sharing one site.
  Built b = build(Vec3f(8, 8, 8), Vec3f(90, 90, 90), Vec3f(0, 0, 0), Vec3f(0, 0, 0), "P 1",
                  {{"X", Vec3f(0.5f, 0.5f, 0.5f)},
                   {"A", Vec3f(0.75f, 0.5f, 0.5f)},
                   {"B", Vec3f(0.5f, 0.75f, 0.5f)},
                   {"C", Vec3f(0.75f, 0.55f, 0.5f)},
                   {"D", Vec3f(0.5f, 0.5f, 0.27f)},
                   {"E", Vec3f(0.5f, 0.5f, 0.27f)}});
  std::string cif;
  const std::string listing = on_unit("narrow.txt", [&](int u) {
    cif = on_unit(
        "narrow.cif",
        [&](int cu) { da::write_restraints_file(2.1f, 2.1f, b.cell, b.spg, b.atoms, u, 42, cu, "narrow.rbdx"); }, 43);
  });
  ASSERT_FALSE(da::geometry_error) << da::geometry_message;
  const std::string rbdx = klvr_test::read_file("narrow.rbdx");
  // The angle block around X: pairs of A, B, C, D, E, but none of D with E.
  EXPECT_EQ(listing.find("(  D  )-(  X  )-(  E  )"), std::string::npos);
  EXPECT_NE(listing.find("(  A  )-(  X  )-(  D  )"), std::string::npos);
  // A-X-C is about 11 degrees: restraint and AFIX lines, but no CIF line.
  EXPECT_NE(rbdx.find("X      A    C   "), std::string::npos) << rbdx;
  EXPECT_NE(rbdx.find("AFIX "), std::string::npos);
  EXPECT_EQ(cif.find("  A    X    C"), std::string::npos);
  // A-X-B, 90 degrees, is in the CIF.
  EXPECT_NE(cif.find("  A    X    B   89.9999"), std::string::npos) << cif;
}

TEST(DistancesAnglesListing, DefaultFileNameIsReplaced) {
  klvr_test::write_file("KLVR_Restraints.rbdx", "old contents\n");
  Built r = rutile();
  da::write_restraints_file(2.1f, 2.1f, r.cell, r.spg, r.atoms, {}, 42);
  const std::string text = klvr_test::read_file("KLVR_Restraints.rbdx");
  EXPECT_EQ(text.rfind(" FILE with lines for soft distance and angle constraints (restraints).", 0), 0u);
  EXPECT_EQ(text.find("old contents"), std::string::npos);
}

// Too many distances around one atom: the message, the record up to the
// atoms finished, the user's old restraints file untouched, the CIF unit
// with its header only.
TEST(DistancesAnglesListing, TooManyDistancesFails) {
  Built b = build(Vec3f(0.5f, 0.5f, 0.5f), Vec3f(90, 90, 90), Vec3f(0, 0, 0), Vec3f(0, 0, 0), "P 1",
                  {{"Tiny", Vec3f(0, 0, 0)}});
  klvr_test::write_file("full.rbdx", "previous file\n");
  const std::string cif = on_unit("full.cif", [&](int cu) {
    da::write_restraints_file(4.0f, 2.0f, b.cell, b.spg, b.atoms, {}, 42, cu, "full.rbdx");
  });
  EXPECT_TRUE(da::geometry_error);
  EXPECT_EQ(std::string(rt::trim(da::geometry_message)), " => Too many distances around atom: Tiny");
  EXPECT_EQ(da::atom_neighbours.max_neighbours, 1000);
  EXPECT_EQ(da::atom_neighbours.n_neighbours(1), 0);
  EXPECT_FALSE(rt::unit_connected(42));
  EXPECT_EQ(klvr_test::read_file("full.rbdx"), "previous file\n");
  EXPECT_FALSE(std::filesystem::exists("full.rbdx.part"));
  EXPECT_NE(cif.find("MOLECULAR GEOMETRY"), std::string::npos);
  EXPECT_EQ(cif.find("loop_\n   _geom_bond"), std::string::npos);

  da::distance_angle_listing(4.0f, 0.0f, b.cell, b.spg, b.atoms);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_EQ(std::string(rt::trim(da::geometry_message)), " => Too many distances around atom: Tiny");
}

// More distinct distances than the restraint list holds, and more bond lines
// than the CIF buffer: the lists keep their capacity and say so.
TEST(DistancesAnglesListing, FullListsAreReported) {
  std::vector<Site> sites;
  for (int i = 0; i < 40; ++i) {
    char label[8];
    std::snprintf(label, sizeof label, "A%03d", i + 1);
    const float f = static_cast<float>(i);
    sites.push_back({label, Vec3f(std::fmod(0.137f * f, 1.0f), std::fmod(0.291f * f + 0.05f, 1.0f),
                                  std::fmod(0.377f * f + 0.11f, 1.0f))});
  }
  Built b = build(Vec3f(9, 10, 11), Vec3f(90, 90, 90), Vec3f(0, 0, 0), Vec3f(0, 0, 0), "P 1", sites);
  const std::string cif = on_unit("many.cif", [&](int cu) {
    da::write_restraints_file(7.0f, 0.0f, b.cell, b.spg, b.atoms, {}, 42, cu, "many.rbdx");
  });
  EXPECT_TRUE(da::geometry_error);
  const std::string text = klvr_test::read_file("many.rbdx");
  EXPECT_NE(text.find("=> Total number of independent distances:   500"), std::string::npos);
  EXPECT_EQ(lines_starting(text, "DFIX ").size(), 500u);
  EXPECT_EQ(count_of(cif, " ?\n"), 1500);
  // The neighbour record is complete all the same.
  int total = 0;
  for (int i = 1; i <= 40; ++i) total += da::atom_neighbours.n_neighbours(i);
  EXPECT_GT(total, 1500);
}
