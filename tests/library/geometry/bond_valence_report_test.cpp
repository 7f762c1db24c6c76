// The bond-valence report: sums of known structures with the built-in
// table, the listing and the summary file against golden files, and the
// rules of the bond test on hand-made neighbour records.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "tests/library/geometry/geometry_test_support.h"
#include "tests/support/files.h"

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace da = klvr_distances_angles;

namespace {

constexpr int lun = 47;

struct Site {
  std::string label;
  std::string symbol;
  float x, y, z;
  float charge;
  float chem_occ = 1.0f;
};

struct Structure {
  cm::Cell_Type cell;
  cs::Spg_Type spg;
  al::Atom_Site_List_Type atoms;
};

// Occupancies are stored per general position, as the structure readers
// leave them: chemical occupancy x site multiplicity / general multiplicity.
Structure structure(const std::string& group, al::Vec3f lengths, al::Vec3f angles, const std::vector<Site>& sites) {
  Structure s;
  cm::set_crystal_cell(lengths, angles, s.cell);
  cs::set_spacegroup(group, s.spg);
  EXPECT_FALSE(cs::symm_error) << group;
  al::alloc_atom_site_list(static_cast<int>(sites.size()), s.atoms);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    al::Atom_Site_Type& a = s.atoms.atoms(static_cast<int>(i) + 1);
    a.label = sites[i].label;
    a.element_symbol = sites[i].symbol;
    a.coords = al::Vec3f(sites[i].x, sites[i].y, sites[i].z);
    a.charge = sites[i].charge;
    a.site_multiplicity = cs::get_multip_pos(a.coords, s.spg);
    a.occupancy = sites[i].chem_occ * static_cast<float>(a.site_multiplicity) / static_cast<float>(s.spg.multiplicity);
  }
  return s;
}

bv::Bv_Atom_Config_Type configure(const Structure& s, float dmax = 3.2f) {
  bv::Bv_Atom_Config_Type c;
  bv::set_up_bv_config(s.atoms, c);
  for (int i = 1; i <= s.atoms.n_atoms; ++i) c.atoms(i) = s.atoms.atoms(i);
  bv::init_err_bond_valence();
  bv::set_bv_species(c, s.spg.multiplicity);
  EXPECT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  bv::set_bv_parameter_table(c);
  EXPECT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  da::distance_angle_listing(dmax, 0.0f, s.cell, s.spg, s.atoms);
  EXPECT_FALSE(da::geometry_error) << da::geometry_message;
  return c;
}

// Runs calc_bvs with the listing on `listing`; returns the listing text.
std::string report(const bv::Bv_Atom_Config_Type& c, const std::string& listing,
                   std::optional<std::string_view> code = std::nullopt) {
  EXPECT_EQ(rt::open_unit(lun, listing, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  bv::calc_bvs(c, lun, std::nullopt, std::nullopt, code);
  EXPECT_EQ(rt::close_unit(lun), 0);
  return klvr_test::read_file(listing);
}

// The BVS column of the summary line of each atom (columns 59-70).
std::vector<float> sums_of(const std::string& summary_file) {
  std::vector<float> v;
  const auto lines = klvr_test::read_lines(summary_file);
  for (std::size_t k = 3; k < lines.size(); ++k)
    if (lines[k].size() >= 70 && lines[k].rfind("    ", 0) == 0) v.push_back(std::stof(lines[k].substr(58, 12)));
  return v;
}

using klvr_geometry_test::golden;

Structure rutile() {
  return structure("P 42/m n m", {4.5937f, 4.5937f, 2.9587f}, {90, 90, 90},
                   {{"Ti1", "Ti", 0, 0, 0, 4.0f}, {"O1", "O", 0.3048f, 0.3048f, 0, -2.0f}});
}

Structure rock_salt(float a, const std::string& m, const std::string& x, float q, float occ_m = 1.0f) {
  return structure("F m -3 m", {a, a, a}, {90, 90, 90},
                   {{m + "1", m, 0, 0, 0, q, occ_m}, {x + "1", x, 0.5f, 0.5f, 0.5f, -q}});
}

}  // namespace

TEST(BondValenceReport, SumsOfKnownStructures) {
  struct Case {
    const char* name;
    Structure s;
    std::vector<float> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"rutile", rutile(), {4.069f, 2.034f}});
  cases.push_back({"nacl", rock_salt(5.6402f, "Na", "Cl", 1.0f), {0.981f, 0.981f}});
  cases.push_back({"mgo", rock_salt(4.2112f, "Mg", "O", 2.0f), {1.967f, 1.967f}});
  // A partly occupied first atom: the weights are the chemical occupancies
  // (Cl sees 0.9 of its Na neighbours).
  cases.push_back({"na09cl", rock_salt(5.6402f, "Na", "Cl", 1.0f, 0.9f), {0.981f, 0.883f}});
  for (Case& k : cases) {
    const auto c = configure(k.s);
    report(c, std::string(k.name) + ".lst", k.name);
    EXPECT_FALSE(bv::bond_valence_error) << k.name;
    const auto v = sums_of(std::string(k.name) + "_sum.bvs");
    ASSERT_EQ(v.size(), k.expected.size()) << k.name;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], k.expected[i], 0.005f) << k.name << " atom " << i + 1;
  }
}

TEST(BondValenceReport, ListingAndSummaryMatchGoldens) {
  const auto c = configure(rutile());
  EXPECT_EQ(report(c, "rutile.lst", "rutile"), golden("bond_valence_rutile.lst"));
  EXPECT_EQ(klvr_test::read_file("rutile_sum.bvs"), golden("bond_valence_rutile_sum.bvs"));
  // Without a code the summary is summary.bvs, replaced.
  klvr_test::write_file("summary.bvs", "old contents\n");
  const auto n = configure(rock_salt(5.6402f, "Na", "Cl", 1.0f, 0.9f));
  EXPECT_EQ(report(n, "na09cl.lst"), golden("bond_valence_na09cl.lst"));
  EXPECT_EQ(klvr_test::read_file("summary.bvs"), golden("bond_valence_na09cl_summary.bvs"));
}

namespace {

// A configuration and a neighbour record by hand: atoms (label, symbol,
// charge), bonds (i, j, d, sd) stored for atom i.
struct Bond {
  int i, j;
  float d, sd;
};

struct HandAtom {
  std::string label;
  std::string symbol;
  float charge;
  float chem_occ = 1.0f;
};

bv::Bv_Atom_Config_Type by_hand(const std::vector<HandAtom>& sites, const std::vector<Bond>& bonds, float tolerance) {
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(static_cast<int>(sites.size()), list);
  bv::Bv_Atom_Config_Type c;
  bv::set_up_bv_config(list, c);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    al::Atom_Site_Type& a = c.atoms(static_cast<int>(i) + 1);
    a.label = sites[i].label;
    a.element_symbol = sites[i].symbol;
    a.charge = sites[i].charge;
    a.occupancy = sites[i].chem_occ;
  }
  bv::init_err_bond_valence();
  bv::set_bv_species(c, std::nullopt, tolerance);
  bv::set_bv_parameter_table(c);
  EXPECT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  int maxc = 0;
  da::alloc_atom_neighbours(static_cast<int>(sites.size()), 8, 3.0f, maxc);
  for (const Bond& b : bonds) {
    const int k = ++da::atom_neighbours.n_neighbours(b.i);
    da::atom_neighbours.neighbour_atom(k, b.i) = b.j;
    da::atom_neighbours.neighbour_dist(k, b.i) = b.d;
    da::atom_neighbours.neighbour_dist_std(k, b.i) = b.sd;
  }
  return c;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(BondValenceReport, BondTestAndPolyhedronShape) {
  // Species MG+2, O-1 (no parameter for Mg-O(-1)), O-2; radius(Mg) +
  // radius(O) times 1.2 is the bond limit.
  auto c = by_hand({{"Mg1_long", "Mg", 2.0f}, {"O1", "O", -2.0f}, {"Ox1", "O", -1.0f}, {"Mg2", "Mg", 2.0f}}, {}, 0.0f);
  const float limit = (c.radius(1) + c.radius(3)) * 1.2f;  // tolerance 0 counts as 20 per cent
  const float d0 = bv::Table_d0(1, 3);
  for (int k = 0; k < 6; ++k) {
    const int n = ++da::atom_neighbours.n_neighbours(1);
    da::atom_neighbours.neighbour_atom(n, 1) = 2;
    da::atom_neighbours.neighbour_dist(n, 1) = d0 + 0.1f;
    da::atom_neighbours.neighbour_dist_std(n, 1) = 0.001f;
  }
  auto add = [](int i, int j, float d) {
    const int n = ++da::atom_neighbours.n_neighbours(i);
    da::atom_neighbours.neighbour_atom(n, i) = j;
    da::atom_neighbours.neighbour_dist(n, i) = d;
  };
  add(1, 4, 2.0f);                          // like charge: never a bond
  add(2, 1, limit);                         // exactly at the limit: a bond
  add(2, 4, std::nextafter(limit, 10.0f));  // beyond: none
  add(3, 1, 2.0f);                          // no parameter: exp(-d/b0)
  const std::string text = report(c, "shape.lst", "shape");
  // Six equal bonds of weight 1: no distortion, no equal-valence deviation.
  EXPECT_TRUE(contains(text, " Coordination number:     6      Eff.Coor. number:  6.00  for atom: Mg1_")) << text;
  EXPECT_TRUE(contains(text, "Distortion:     0.000 xE-04"));
  // Standard deviations: 0.001 per bond; s = exp(-0.1/0.37) = 0.763, its
  // sigma 0.763 x 0.001 / 0.37; the mean and the sum combine them.
  EXPECT_TRUE(contains(text, " (Mg1_)-(O1  ) :  1.7930(  10)   0.763(  2)\n")) << text;
  EXPECT_TRUE(contains(text, " Average distance  :  1.7930(   4)  Distortion:"));
  EXPECT_TRUE(contains(text, "                                         Sums:    4.579(  5)\n"));
  EXPECT_TRUE(contains(text, " Deviation from the Equal Valence Rule    (r2):   0.000"));
  EXPECT_TRUE(contains(text, "   Type  1: MG+2 with type  2: O-1  d0= 0.000    B0= 0.370   => Reference: Unknown\n"));
  EXPECT_TRUE(contains(text, " Coordination number:     1      Eff.Coor. number:  1.00  for atom: O1  "));
  EXPECT_NEAR(std::exp(-2.0f / 0.37f), 0.0045f, 0.0001f);
  EXPECT_TRUE(contains(text, " (Ox1 )-(Mg1_) :  2.0000(   0)   0.004(  0)\n")) << text;
  EXPECT_TRUE(contains(text, " (O1  )-(Mg1_) :")) << text;
  EXPECT_FALSE(contains(text, " (O1  )-(Mg2 ) :")) << text;
  EXPECT_FALSE(contains(text, " (Mg1_)-(Mg2 ) :")) << text;
  // Mg2 has no bonds: the warning names it whole.
  EXPECT_TRUE(contains(text, "  => Warning!! atom: Mg2                  is non-coordinated\n"));
  EXPECT_TRUE(contains(text, "     Increase the tolerance factor for ionic radii\n"));
  const auto sum_lines = klvr_test::read_lines("shape_sum.bvs");
  ASSERT_EQ(sum_lines.size(), 3u + 3u + 4u);  // Mg2 has no summary line
  EXPECT_EQ(sum_lines[1], "  Title: Summary of Bond-Valence calculations for file: shape.qzf");
}

TEST(BondValenceReport, PredictedDistanceOfARegularPolyhedron) {
  // Six bonds of valence 1/3 to O: BVS = 2 = |q|, so dpred is the bond length.
  auto c = by_hand({{"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}}, {}, 20.0f);
  const float d = bv::Table_d0(1, 2) + 0.37f * std::log(3.0f);
  for (int k = 0; k < 6; ++k) {
    const int n = ++da::atom_neighbours.n_neighbours(1);
    da::atom_neighbours.neighbour_atom(n, 1) = 2;
    da::atom_neighbours.neighbour_dist(n, 1) = d;
  }
  const std::string text = report(c, "regular.lst");
  EXPECT_TRUE(
      contains(text, rt::fmt("(a,f8.4,a,f6.3)", " Predicted distance:", d, "        Single bond-valence S=", 0.333f)))
      << text;
  EXPECT_TRUE(contains(text, "                                         Sums:    2.000(  0)"));
}

TEST(BondValenceReport, RecordsThatDoNotDescribeTheConfigurationAreRefused) {
  auto c = by_hand({{"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}}, {}, 20.0f);
  da::free_atom_neighbours();
  report(c, "refused.lst", "refused");
  EXPECT_TRUE(bv::bond_valence_error);
  EXPECT_FALSE(rt::file_exists("refused_sum.bvs"));
}

TEST(BondValenceReport, UserLinesAreAppliedAndAnnounced) {
  auto c = by_hand({{"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}}, {{1, 2, 2.0f, 0.0f}}, 20.0f);
  std::vector<std::string> lines = {rt::ftext(80, "Mg+2 O-2 2.0 0.5"), rt::ftext(80, "Mg+2")};
  EXPECT_EQ(rt::open_unit(lun, "user.lst", rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  bv::calc_bvs(c, lun, 2, rt::View1<const std::string>(lines.data(), 2), "user");
  EXPECT_EQ(rt::close_unit(lun), 0);
  // The second line fails; the first stays applied and the report is written.
  EXPECT_TRUE(bv::bond_valence_error);
  const std::string text = klvr_test::read_file("user.lst");
  EXPECT_TRUE(contains(text, "   (read from external conditions)\n"));
  EXPECT_TRUE(contains(text, " d0= 2.000    B0= 0.500   => Reference: Unknown\n"));
  EXPECT_TRUE(contains(text, " (Mg1 )-(O1  ) :  2.0000(   0)   1.000(  0)\n"));
}

// A cell far too small for its atoms (an edge of 1 A, as a cell line that
// lost a digit gives) has sums and deviations too wide for their columns:
// they are written by their exponent there, and no field is stars.
TEST(BondValenceReport, SumsTooWideForTheirColumnsAreWrittenByTheirExponent) {
  const auto c = configure(structure("F m -3 m", {5.6402f, 1.0f, 5.6402f}, {90, 90, 90},
                                     {{"Na1", "Na", 0, 0, 0, 1.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, -1.0f}}));
  const std::string text = report(c, "tiny.lst", "tiny");
  for (const std::string& l : klvr_test::split_lines(text + klvr_test::read_file("tiny_sum.bvs"))) {
    const std::size_t star = l.find("**");
    // The banner's frame is all stars.
    if (star != std::string::npos) EXPECT_EQ(l.find_first_not_of("* "), std::string::npos) << l;
  }
  EXPECT_NE(text.find("E+0"), std::string::npos);
}
