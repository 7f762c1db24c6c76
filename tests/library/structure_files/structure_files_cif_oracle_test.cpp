// The CIF structure reader on fixtures of its known pitfalls (labels that
// share their first characters, a row that goes on over two lines, B
// instead of U, data_global with two blocks, HM only, Hall only, quoted
// operators only, a full list of 192 operators), compared with gemmi's
// read_small_structure and group operations and with PyCifRW's loop rows.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace sf = klvr_structure_files;
namespace cm = klvr_crystal_metrics;

std::vector<std::string> working_lines(const std::string& rel) {
  std::vector<std::string> lines;
  for (const std::string& l : klvr_test::read_lines(klvr_test::source_path(rel))) lines.push_back(rt::ftext(132, l));
  return lines;
}

struct OracleAtom {
  std::string label;
  std::array<double, 3> xyz{};
  double occ = 0, uiso = 0;
  int mult = 0;
  bool aniso = false;
  std::array<double, 6> u{};
};

struct Oracle {
  std::array<double, 6> cell{};
  std::vector<OracleAtom> atoms;
  std::set<std::array<int, 12>> ops;
  std::vector<std::string> rows;
  std::string group;
};

Oracle run_oracle(const std::string& fixture, const std::string& block) {
  std::vector<std::string> args{klvr_test::source_path("tests/library/structure_files/fixtures/" + fixture)};
  if (!block.empty()) args.push_back(block);
  const auto r = klvr_test::run_python("tests/library/structure_files/oracles/structure_files_cif_oracle.py", args);
  EXPECT_EQ(r.status, 0) << r.err;
  Oracle o;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "CELL") {
      for (double& v : o.cell) w >> v;
    } else if (tag == "ATOM") {
      OracleAtom a;
      w >> a.label >> a.xyz[0] >> a.xyz[1] >> a.xyz[2] >> a.occ >> a.uiso >> a.mult;
      if (w >> a.u[0]) {
        a.aniso = true;
        for (int k = 1; k < 6; ++k) w >> a.u[static_cast<std::size_t>(k)];
      }
      o.atoms.push_back(a);
    } else if (tag == "OP") {
      std::array<int, 12> v{};
      for (int& x : v) w >> x;
      o.ops.insert(v);
    } else if (tag == "GROUP") {
      std::getline(w, o.group);
    } else if (tag == "ROW") {
      std::string l;
      w >> l;
      o.rows.push_back(l);
    }
  }
  return o;
}

std::set<std::array<int, 12>> library_ops(const sf::Spg_Type& spg) {
  std::set<std::array<int, 12>> s;
  for (int k = 0; k < spg.multiplicity; ++k) {
    const auto& op = spg.operators[static_cast<std::size_t>(k)];
    std::array<int, 12> v{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(3 * (i - 1) + (j - 1))] = op.rotation(i, j);
    for (int i = 1; i <= 3; ++i) {
      int t = static_cast<int>(std::lround(op.translation(i) * 24.0f)) % 24;
      if (t < 0) t += 24;
      v[static_cast<std::size_t>(8 + i)] = t;
    }
    s.insert(v);
  }
  return s;
}

struct Case {
  const char* fixture;
  const char* block;  // for the oracle
  int phase;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture << " block " << c.phase; }

class StructureFilesCifOracle : public ::testing::TestWithParam<Case> {};

TEST_P(StructureFilesCifOracle, AtomsCellAndGroupAgreeWithGemmi) {
  const Case c = GetParam();
  const auto lines = working_lines(std::string("tests/library/structure_files/fixtures/") + c.fixture);
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::init_err_structure_files();
  sf::cif_read_structure(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())),
                         static_cast<int>(lines.size()), cell, spg, atoms, std::nullopt, c.phase);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  const Oracle o = run_oracle(c.fixture, c.block);

  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(cell.lengths(k + 1), o.cell[static_cast<std::size_t>(k)], 1e-4);
    EXPECT_NEAR(cell.angles(k + 1), o.cell[static_cast<std::size_t>(k + 3)], 1e-4);
  }
  EXPECT_EQ(library_ops(spg), o.ops) << "gemmi group " << o.group;
  ASSERT_EQ(atoms.n_atoms, static_cast<int>(o.atoms.size()));
  ASSERT_EQ(o.rows.size(), o.atoms.size());
  for (int i = 1; i <= atoms.n_atoms; ++i) {
    const auto& a = atoms.atoms(i);
    const OracleAtom& g = o.atoms[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(g.label);
    EXPECT_EQ(std::string(a.label.trimmed()), g.label);
    EXPECT_EQ(o.rows[static_cast<std::size_t>(i - 1)], g.label);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.coords(k + 1), g.xyz[static_cast<std::size_t>(k)], 1e-5);
    EXPECT_EQ(a.site_multiplicity, g.mult);
    EXPECT_NEAR(a.occupancy * static_cast<float>(spg.multiplicity) / static_cast<float>(a.site_multiplicity), g.occ,
                1e-5);
    if (g.aniso) {
      ASSERT_EQ(std::string(a.thermal_kind.trimmed()), "aniso");
      EXPECT_EQ(std::string(a.aniso_kind.trimmed()), "beta");
      const auto u = cm::convert_betas_u(a.aniso, cell);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[static_cast<std::size_t>(k)], g.u[static_cast<std::size_t>(k)], 1e-5);
    } else if (std::string(a.thermal_kind.trimmed()) == "isotr") {
      EXPECT_NEAR(a.u_equivalent, g.uiso, 1e-5);
      EXPECT_NEAR(a.b_iso, 78.95683 * g.uiso, 1e-4);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StructureFilesCifOracle,
                         ::testing::Values(Case{"cif_aniso_labels.cif", "", 1}, Case{"cif_wrapped_row.cif", "", 1},
                                           Case{"cif_b_values.cif", "", 1}, Case{"cif_global_two.cif", "phase1", 1},
                                           Case{"cif_global_two.cif", "phase2", 2}, Case{"cif_hall_only.cif", "", 1},
                                           Case{"cif_ops_only.cif", "", 1}, Case{"cif_full_ops.cif", "", 1}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name(info.param.fixture);
                           name = name.substr(4, name.size() - 8) + "_" + std::to_string(info.param.phase);
                           return name;
                         });

}  // namespace
