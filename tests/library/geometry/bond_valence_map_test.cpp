// The bond-valence-sum map: file layout, order of the values, the probe's
// species and a brute-force sum over gemmi's unit-cell sites.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

namespace {

struct Site {
  std::string label;
  std::string symbol;
  float x, y, z;
  float charge;
};

struct MapCase {
  cm::Cell_Type cell;
  cs::Spg_Type spg;
  bv::Bv_Atom_Config_Type config;
};

MapCase setup(const std::string& group, float a, float c, float gamma, const std::vector<Site>& sites) {
  MapCase s;
  cm::set_crystal_cell(al::Vec3f(a, a, c), al::Vec3f(90.0f, 90.0f, gamma), s.cell);
  cs::set_spacegroup(group, s.spg);
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(static_cast<int>(sites.size()), list);
  bv::set_up_bv_config(list, s.config);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    al::Atom_Site_Type& at = s.config.atoms(static_cast<int>(i) + 1);
    at.label = sites[i].label;
    at.element_symbol = sites[i].symbol;
    at.coords = al::Vec3f(sites[i].x, sites[i].y, sites[i].z);
    at.charge = sites[i].charge;
    at.site_multiplicity = cs::get_multip_pos(at.coords, s.spg);
    at.occupancy = static_cast<float>(at.site_multiplicity) / static_cast<float>(s.spg.multiplicity);
  }
  bv::init_err_bond_valence();
  bv::set_bv_species(s.config, s.spg.multiplicity);
  bv::set_bv_parameter_table(s.config);
  EXPECT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  return s;
}

MapCase coo() {
  return setup("F m -3 m", 4.26f, 4.26f, 90.0f, {{"Co1", "Co", 0, 0, 0, 2.0f}, {"O1", "O", 0.5f, 0.5f, 0.5f, -2.0f}});
}

std::vector<float> values_of(const std::vector<std::string>& lines) {
  std::vector<float> v;
  for (std::size_t k = 4; k < lines.size(); ++k) {
    EXPECT_LE(lines[k].size(), 96u);
    EXPECT_EQ(lines[k].size() % 12, 0u);
    for (std::size_t p = 0; p + 12 <= lines[k].size(); p += 12) v.push_back(std::stof(lines[k].substr(p, 12)));
  }
  return v;
}

}  // namespace

TEST(BondValenceMap, HeaderOrderAndSumsAgainstBruteForce) {
  MapCase s = coo();
  // The probe O1: its sites are taken out and it is an O-2 (not the CO+2
  // that comes first and contains an O).
  bv::write_bvs_map(s.config, s.spg, s.cell, "coo  ", 3, 4, 5, "O1  ", 3.0f);
  ASSERT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  const auto lines = klvr_test::read_lines("coo.map");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "BVS Calculations using Valsum Program");
  EXPECT_EQ(lines[1], " BVS ");
  EXPECT_EQ(lines[2], "      4.2600      4.2600      4.2600     90.000  90.000  90.000");
  EXPECT_EQ(lines[3], "     3     4     5     0     2     0     3     0     4");
  EXPECT_EQ(lines.size(), 4u + 8u);  // 60 values: 7 lines of 8 and one of 4
  const auto v = values_of(lines);
  ASSERT_EQ(v.size(), 60u);

  // Brute force: every Co image of the cell with the Co-O parameters.
  std::ostringstream in;
  in << "4.26 4.26 4.26 90 90 90\nF m -3 m\n3 4 5 3.0\n";
  in << "0 0 0 1 " << bv::Table_d0(2, 1) << " " << bv::Table_b0(2, 1) << "\n";
  const auto r = klvr_test::run_python("tests/library/geometry/oracles/bond_valence_map.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<double> expected;
  for (double x; out >> x;) expected.push_back(x);
  ASSERT_EQ(expected.size(), 60u);
  for (std::size_t k = 0; k < 60; ++k) EXPECT_NEAR(v[k], expected[k], 5e-5 + 5e-5 * std::fabs(expected[k])) << k;
  // The point (0, 0, 0) is a Co site: an atom on the point is no bond of
  // the probe (it had added exp(d0 / b0), above 90), only the Co at a/sqrt(2).
  EXPECT_LT(v[0], 1.0f);
}

TEST(BondValenceMap, ObliqueCellAgainstBruteForce) {
  // Hexagonal axes (gamma 120): an atom can lie within dmax of a point
  // although its fractional offset along a exceeds dmax / a; the plane
  // spacing 1/a* bounds the search.
  MapCase s = setup("P 1", 4.0f, 4.0f, 120.0f,
                    {{"Na1", "Na", 0.05f, 0.6f, 0.0f, 1.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, -1.0f}});
  bv::write_bvs_map(s.config, s.spg, s.cell, "hex", 10, 10, 1, "Cl1", 3.3f);
  ASSERT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  const auto v = values_of(klvr_test::read_lines("hex.map"));
  ASSERT_EQ(v.size(), 100u);
  std::ostringstream in;
  in << "4 4 4 90 90 120\nP 1\n10 10 1 3.3\n";
  in << "0.05 0.6 0 1 " << bv::Table_d0(2, 1) << " " << bv::Table_b0(2, 1) << "\n";
  const auto r = klvr_test::run_python("tests/library/geometry/oracles/bond_valence_map.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<double> expected;
  for (double x; out >> x;) expected.push_back(x);
  ASSERT_EQ(expected.size(), 100u);
  for (std::size_t k = 0; k < 100; ++k) EXPECT_NEAR(v[k], expected[k], 5e-5 + 5e-5 * std::fabs(expected[k])) << k;
}

TEST(BondValenceMap, SpecialPositionsOfAHexagonalGroup) {
  // Images of (1/3, 2/3, 1/4) that single precision leaves a few 1e-6
  // apart across a cell face are one atom: each contributes once.
  MapCase s = setup("P 63/m m c", 3.2f, 5.2f, 120.0f,
                    {{"Mg1", "Mg", 1.0f / 3, 2.0f / 3, 0.25f, 2.0f}, {"O1", "O", 0.0f, 0.0f, 0.0f, -2.0f}});
  bv::write_bvs_map(s.config, s.spg, s.cell, "hcp", 4, 4, 4, "O1", 3.0f);
  ASSERT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
  const auto v = values_of(klvr_test::read_lines("hcp.map"));
  ASSERT_EQ(v.size(), 64u);
  std::ostringstream in;
  in << "3.2 3.2 5.2 90 90 120\nP 63/m m c\n4 4 4 3.0\n";
  in << 1.0f / 3 << " " << 2.0f / 3 << " 0.25 1 " << bv::Table_d0(2, 1) << " " << bv::Table_b0(2, 1) << "\n";
  const auto r = klvr_test::run_python("tests/library/geometry/oracles/bond_valence_map.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<double> expected;
  for (double x; out >> x;) expected.push_back(x);
  ASSERT_EQ(expected.size(), 64u);
  for (std::size_t k = 0; k < 64; ++k) EXPECT_NEAR(v[k], expected[k], 5e-5 + 5e-5 * std::fabs(expected[k])) << k;
}

TEST(BondValenceMap, GridOrderIsZFastest) {
  MapCase s = coo();
  bv::write_bvs_map(s.config, s.spg, s.cell, "order", 2, 3, 4, "O1", 2.5f);
  const auto v = values_of(klvr_test::read_lines("order.map"));
  ASSERT_EQ(v.size(), 24u);
  // The first four values are the points (0, 0, z), z = 0, 1/4, 1/2, 3/4:
  // z = 0 is a Co site, 1/4 and 3/4 are mirror images, 1/2 is an O site
  // (six Co at a/2), the same environment as the fifth point (1/2, 0, 0).
  EXPECT_FLOAT_EQ(v[1], v[3]);
  EXPECT_LT(v[0], v[1]);  // the Co on the point is no bond
  EXPECT_NEAR(v[4], v[2], 1e-4f);
  const float co_o = 6.0f * std::exp((bv::Table_d0(2, 1) - 2.13f) / bv::Table_b0(2, 1));
  EXPECT_NEAR(v[2], co_o, 0.05f * co_o);  // plus the farther Co within 2.5 angstrom: none
}

TEST(BondValenceMap, SinglePointAndNothingToDo) {
  MapCase s = coo();
  bv::write_bvs_map(s.config, s.spg, s.cell, "one", 1, 1, 1, "O1", 3.0f);
  const auto lines = klvr_test::read_lines("one.map");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "     1     1     1     0     0     0     0     0     0");
  EXPECT_EQ(lines[4].size(), 12u);
  bv::write_bvs_map(s.config, s.spg, s.cell, "none", 0, 1, 1, "O1", 3.0f);
  EXPECT_FALSE(rt::file_exists("none.map"));
  bv::Bv_Atom_Config_Type empty;
  bv::write_bvs_map(empty, s.spg, s.cell, "none", 1, 1, 1, "O1", 3.0f);
  EXPECT_FALSE(rt::file_exists("none.map"));
}

TEST(BondValenceMap, ProbeAndAtomsWithoutSpecies) {
  MapCase s = coo();
  bv::write_bvs_map(s.config, s.spg, s.cell, "bad", 2, 2, 2, "Li1 ", 3.0f);
  EXPECT_TRUE(bv::bond_valence_error);
  EXPECT_EQ(std::string(rt::trim(bv::bond_valence_message)), "The point atom Li1 is not in the Species Table");
  EXPECT_FALSE(rt::file_exists("bad.map"));
  // A Co atom that lost its species index.
  s.config.atoms(1).calc_indices[0] = 0;
  bv::init_err_bond_valence();
  bv::write_bvs_map(s.config, s.spg, s.cell, "bad", 2, 2, 2, "O1", 3.0f);
  EXPECT_TRUE(bv::bond_valence_error);
  EXPECT_EQ(std::string(rt::trim(bv::bond_valence_message)), "The atom is not in the Species Table");
  EXPECT_FALSE(rt::file_exists("bad.map"));
  // A limit of hundreds of cells, or a cell without lengths, is refused.
  s.config.atoms(1).calc_indices[0] = 1;
  for (const float dmax : {1.0e5f, -1.0f}) {
    bv::init_err_bond_valence();
    bv::write_bvs_map(s.config, s.spg, s.cell, "bad", 2, 2, 2, "O1", dmax);
    EXPECT_TRUE(bv::bond_valence_error);
    EXPECT_EQ(std::string(rt::trim(bv::bond_valence_message)),
              " The distance limit of the bond-valence map does not suit the cell");
  }
  EXPECT_FALSE(rt::file_exists("bad.map"));
}

// A probe that labels no atom is its species: the sites of that species
// are taken out as the label's are (the probe named O or O-2 had counted
// the O sites' own exp(d0 / b0) at every O site).
TEST(BondValenceMap, AProbeNamedByItsSpecies) {
  MapCase s = coo();
  bv::write_bvs_map(s.config, s.spg, s.cell, "label", 2, 2, 2, "O1", 3.0f);
  const std::string by_label = klvr_test::read_file("label.map");
  for (const char* probe : {"O-2", "O", "o"}) {
    bv::init_err_bond_valence();
    bv::write_bvs_map(s.config, s.spg, s.cell, "species", 2, 2, 2, probe, 3.0f);
    ASSERT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;
    EXPECT_EQ(klvr_test::read_file("species.map"), by_label) << probe;
  }
}

TEST(BondValenceMap, FileIsReplaced) {
  MapCase s = coo();
  klvr_test::write_file("again.map", std::string(5000, 'x'));
  bv::write_bvs_map(s.config, s.spg, s.cell, "again", 1, 1, 2, "O1", 3.0f);
  const auto lines = klvr_test::read_lines("again.map");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "BVS Calculations using Valsum Program");
  EXPECT_FALSE(rt::file_exists("again.map.tmp"));
}
