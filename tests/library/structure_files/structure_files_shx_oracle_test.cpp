// SHELX files against gemmi: the group of the SYMM and centring texts, the
// written file of a structure read back (round trip, golden .ins), and a
// group whose inversion centre is off the origin.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace sf = klvr_structure_files;
namespace cs = klvr_crystallographic_symmetry;

using OpSet = std::set<std::array<int, 12>>;

struct GemmiGroup {
  OpSet ops;
  std::string name;
};

GemmiGroup gemmi_group(const std::vector<std::string>& texts) {
  const auto r = klvr_test::run_python("tests/library/structure_files/oracles/structure_files_shx_group.py", texts);
  EXPECT_EQ(r.status, 0) << r.err;
  GemmiGroup g;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "OP") {
      std::array<int, 12> v{};
      for (int& x : v) w >> x;
      g.ops.insert(v);
    } else if (tag == "GROUP") {
      w >> std::ws;
      std::getline(w, g.name);
    }
  }
  return g;
}

OpSet library_ops(const sf::Spg_Type& spg) {
  OpSet s;
  for (int k = 0; k < spg.multiplicity; ++k) {
    const auto& op = spg.operators[static_cast<std::size_t>(k)];
    std::array<int, 12> v{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(3 * (i - 1) + (j - 1))] = op.rotation(i, j);
    for (int i = 1; i <= 3; ++i) {
      int t = static_cast<int>(std::lround(op.translation(i) * 24.0f)) % 24;
      v[static_cast<std::size_t>(8 + i)] = t < 0 ? t + 24 : t;
    }
    s.insert(v);
  }
  return s;
}

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

Read read_lines(const std::vector<std::string>& text) {
  std::vector<std::string> lines;
  for (const std::string& l : text) lines.push_back(rt::ftext(132, l));
  Read r;
  sf::init_err_structure_files();
  sf::read_shx_structure(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())),
                         static_cast<int>(lines.size()), r.cell, r.spg, r.atoms);
  EXPECT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  return r;
}

const char* const fixture = "tests/library/structure_files/fixtures/shx_fixture.ins";

TEST(StructureFilesShxOracle, GroupOfSymmAndCentringTexts) {
  const Read r = read_lines(klvr_test::read_lines(klvr_test::source_path(fixture)));
  const GemmiGroup g = gemmi_group({"-X, Y, -Z", "X+1/2,Y+1/2,Z+1/2"});
  EXPECT_EQ(g.name, "I 1 2 1");
  EXPECT_EQ(library_ops(r.spg), g.ops);
}

TEST(StructureFilesShxOracle, RoundTripAndGoldenFile) {
  const Read r = read_lines(klvr_test::read_lines(klvr_test::source_path(fixture)));
  sf::write_shx_file("round.ins", 2, "Iron complex", 0.71073f, 4, r.cell, r.spg, r.atoms);
  EXPECT_EQ(klvr_test::read_file("round.ins"),
            klvr_test::read_file(klvr_test::source_path("tests/library/structure_files/golden/shx_round_trip.ins")));
  const Read b = read_lines(klvr_test::read_lines("round.ins"));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(b.cell.lengths(k), r.cell.lengths(k), 1e-4);
    EXPECT_NEAR(b.cell.angles(k), r.cell.angles(k), 1e-3);
  }
  EXPECT_EQ(library_ops(b.spg), library_ops(r.spg));
  ASSERT_EQ(b.atoms.n_atoms, r.atoms.n_atoms);
  for (int i = 1; i <= r.atoms.n_atoms; ++i) {
    const auto& x = r.atoms.atoms(i);
    const auto& y = b.atoms.atoms(i);
    SCOPED_TRACE(x.label.str());
    EXPECT_EQ(x.label, y.label);
    EXPECT_EQ(x.element_symbol, y.element_symbol);
    EXPECT_EQ(x.site_multiplicity, y.site_multiplicity);
    EXPECT_NEAR(x.occupancy, y.occupancy, 1e-5);
    // Coordinates written as fixed (code 10) come back reduced.
    for (int k = 1; k <= 3; ++k) {
      const float c = x.coords(k) >= 10.0f ? x.coords(k) - 10.0f : x.coords(k);
      EXPECT_NEAR(y.coords(k), c, 1e-5);
    }
  }
}

TEST(StructureFilesShxOracle, CentreOffTheOriginWrittenAsOperators) {
  sf::Spg_Type spg;
  cs::set_spacegroup("P n n n:1", spg);
  ASSERT_FALSE(cs::symm_error);
  ASSERT_EQ(spg.centre_code, 0);
  sf::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(klvr_crystal_metrics::Vec3f(6, 7, 8), klvr_crystal_metrics::Vec3f(90, 90, 90),
                                         cell);
  sf::Atom_Site_List_Type none;
  sf::write_shx_file("pnnn.ins", 0, "Pnnn", 1.0f, 8, cell, spg, none);
  const auto lines = klvr_test::read_lines("pnnn.ins");
  EXPECT_EQ(lines[3], "LATT -1");
  std::vector<std::string> symm;
  for (const std::string& l : lines)
    if (l.rfind("SYMM ", 0) == 0) symm.push_back(std::string(rt::trim(l.substr(5))));
  EXPECT_EQ(symm.size(), 7u);
  for (const std::string& l : lines) EXPECT_EQ(l.find("ERROR"), std::string::npos);
  const GemmiGroup g = gemmi_group(symm);
  EXPECT_EQ(g.name, "P n n n:1");
  const Read b = read_lines(lines);
  EXPECT_EQ(library_ops(b.spg), g.ops);
  EXPECT_EQ(library_ops(b.spg), library_ops(spg));
}

}  // namespace
