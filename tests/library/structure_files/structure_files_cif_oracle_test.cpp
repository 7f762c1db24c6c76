// The CIF structure reader on fixtures of its known pitfalls (labels that
// share their first characters, a row that goes on over two lines, B
// instead of U, data_global with two blocks, HM only, Hall only, quoted
// operators only, a full list of 192 operators), compared with gemmi's
// read_small_structure and group operations and with PyCifRW's loop rows.
// Fixtures the tests make in the layouts published files use: a symbol
// whose table setting differs from the file's own complete operator list,
// lists in either item name, quoted or not, with an id column; the
// anisotropic loop before the atom loop.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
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

Oracle run_oracle(const std::string& path, const std::string& block) {
  std::vector<std::string> args{path};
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

// The file read by the library (through the entry point, so that messages
// and notes name it) agrees with gemmi in cell, group, atoms, sites,
// occupancies and displacements.
void expect_agrees_with_gemmi(const std::string& path, const std::string& block, int phase) {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file(path, cell, spg, atoms, "CIF", phase);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  const Oracle o = run_oracle(path, block);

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

TEST_P(StructureFilesCifOracle, AtomsCellAndGroupAgreeWithGemmi) {
  const Case c = GetParam();
  expect_agrees_with_gemmi(
      klvr_test::source_path(std::string("tests/library/structure_files/fixtures/") + c.fixture).string(), c.block,
      c.phase);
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

// The operators of a setting as gemmi lists them, one x,y,z text a line.
std::vector<std::string> gemmi_operators(const std::string& setting) {
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "for op in gemmi.find_spacegroup_by_name(sys.argv[1]).operations(): print(op.triplet())\n",
      {setting});
  EXPECT_EQ(r.status, 0) << r.err;
  return klvr_test::split_lines(r.out);
}

std::string cell_items(double a, double c, double beta = 90) {
  std::ostringstream t;
  t << "_cell_length_a " << a << "\n_cell_length_b " << a << "\n_cell_length_c " << c
    << "\n_cell_angle_alpha 90\n_cell_angle_beta " << beta << "\n_cell_angle_gamma 90\n";
  return t.str();
}

std::string quoted_list(const std::vector<std::string>& ops) {
  std::string t = "loop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const std::string& op : ops) t += "  '" + op + "'\n";
  return t;
}

std::string numbered_list(const std::vector<std::string>& ops) {
  std::string t = "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n";
  for (std::size_t i = 0; i < ops.size(); ++i) t += std::to_string(i + 1) + " " + ops[i] + "\n";
  return t;
}

const char* const site_header =
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n";

struct MadeCase {
  const char* name;
  std::string (*text)();
  const char* overridden;  // the symbol the note names; "" when the symbol holds
};

void PrintTo(const MadeCase& c, std::ostream* os) { *os << c.name; }

class StructureFilesCifOracleMade : public ::testing::TestWithParam<MadeCase> {};

TEST_P(StructureFilesCifOracleMade, AtomsCellAndGroupAgreeWithGemmi) {
  const MadeCase c = GetParam();
  const std::string file = std::string(c.name) + ".cif";
  klvr_test::write_file(file, c.text());
  expect_agrees_with_gemmi((std::filesystem::current_path() / file).string(), "", 1);
  if (*c.overridden != 0) {
    EXPECT_EQ(
        std::string(sf::structure_files_note)
            .rfind(std::string(" => The symbol '") + c.overridden + "' is overridden by the operator list at line ", 0),
        0u)
        << sf::structure_files_note;
    EXPECT_NE(sf::structure_files_note.find(" of "), std::string::npos);
  } else {
    EXPECT_EQ(sf::structure_files_note, "");
  }
  // No text of an error the constructor recovered from is left behind.
  EXPECT_FALSE(klvr_crystallographic_symmetry::symm_error);
  EXPECT_EQ(rt::trim(klvr_crystallographic_symmetry::symm_error_message), "");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StructureFilesCifOracleMade,
    ::testing::Values(
        // The table reads a bare 'F d 3 m' in origin choice 2; the list is in
        // origin choice 1, where silicon on 0,0,0 has 8 sites.
        MadeCase{"fd3m_origin_1",
                 [] {
                   return "data_si\n" + cell_items(5.4307, 5.4307) + "_symmetry_space_group_name_H-M 'F d 3 m'\n" +
                          quoted_list(gemmi_operators("F d -3 m:1")) + site_header + "Si Si 0 0 0 0.0050 1\n";
                 },
                 "F d 3 m"},
        // The same symbol over a list in its own setting: the symbol holds.
        MadeCase{"fd3m_origin_2",
                 [] {
                   return "data_si\n" + cell_items(5.4307, 5.4307) + "_symmetry_space_group_name_H-M 'F d 3 m'\n" +
                          numbered_list(gemmi_operators("F d -3 m:2")) + site_header +
                          "Si Si 0.125 0.125 0.125 0.0050 1\n";
                 },
                 ""},
        MadeCase{"anatase_origin_1",
                 [] {
                   return "data_anatase\n" + cell_items(3.7842, 9.5146) +
                          "_symmetry_space_group_name_H-M 'I 41/a m d'\n" +
                          numbered_list(gemmi_operators("I 41/a m d:1")) + site_header +
                          "Ti Ti 0 0 0 0.0060 1\nO O 0 0 0.2081 0.0080 1\n";
                 },
                 "I 41/a m d"},
        // Symbol and list agree; the anisotropic loop stands first.
        MadeCase{"aniso_loop_first",
                 [] {
                   return std::string("data_p21c\n") + cell_items(6.1, 7.9, 101.5) +
                          "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n" +
                          quoted_list({"x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z", "x, -y-1/2, z-1/2"}) +
                          "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                          "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                          "_atom_site_aniso_U_23\n"
                          "Cu1 0.0110(2) 0.0120(2) 0.0130(2) 0.0010(1) 0.0020(1) 0.0030(1)\n"
                          "O1 0.0210(5) 0.0220(5) 0.0230(5) -0.0010(4) 0.0040(4) -0.0020(4)\n"
                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                          "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                          "_atom_site_adp_type\n_atom_site_occupancy\n"
                          "Cu1 Cu 0 0 0 0.0120(2) Uani 1\nO1 O 0.2345(3) 0.1234(3) 0.3456(3) 0.0220(5) Uani 1\n"
                          "N1 N 0.4 0.3 0.2 0.0300(9) Uiso 0.5\n";
                 },
                 ""},
        // Rows as CIF counts them, in values: two operators and two
        // anisotropic rows a line, atom rows that share lines and go on over
        // them, the names of the atom loop on two lines.
        MadeCase{"rows_share_lines",
                 [] {
                   return std::string("data_p21c\n") + cell_items(6.1, 7.9, 101.5) +
                          "_symmetry_space_group_name_H-M 'P 1 21/c 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                          "'x, y, z' '-x, y+1/2, -z+1/2'\n'-x, -y, -z' 'x, -y-1/2, z-1/2'\n"
                          "loop_\n_atom_site_label _atom_site_type_symbol _atom_site_fract_x\n"
                          "_atom_site_fract_y _atom_site_fract_z _atom_site_U_iso_or_equiv _atom_site_occupancy\n"
                          "Cu1 Cu 0 0 0 0.0120(2) 1 O1 O 0.2345(3) 0.1234(3)\n 0.3456(3) 0.0220(5) 1\n"
                          "N1 N 0.4 0.3 0.2 0.0300(9) 0.5 C1 C 0.1 0.2 0.3 0.0100 1 H1 H\n0.15 0.25 0.35 0.02 1\n"
                          "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                          "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                          "_atom_site_aniso_U_23\n"
                          "Cu1 0.0110(2) 0.0120(2) 0.0130(2) 0.0010(1) 0.0020(1) 0.0030(1) O1 0.0210(5) 0.0220(5)\n"
                          "0.0230(5) -0.0010(4) 0.0040(4) -0.0020(4)\n";
                 },
                 ""},
        // Blank lines and comment lines between rows and within them carry
        // no meaning, and a row may begin with "?" (an occupancy not given,
        // the loop's first column here).
        MadeCase{
            "blank_lines_between_rows",
            [] {
              return std::string("data_p21c\n") + cell_items(6.1, 7.9, 101.5) +
                     "_symmetry_space_group_name_H-M 'P 1 21/c 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                     "'x, y, z'\n\n'-x, y+1/2, -z+1/2'\n\n# the centre\n'-x, -y, -z'\n\n'x, -y-1/2, z-1/2'\n\n"
                     "loop_\n_atom_site_occupancy\n_atom_site_label\n_atom_site_type_symbol\n"
                     "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n\n"
                     "1 Cu1 Cu 0 0 0 0.0120(2)\n\n1 O1 O 0.2345(3) 0.1234(3)\n\n 0.3456(3) 0.0220(5)\n"
                     "\n# the nitrogen, half a site\n\n0.5 N1 N 0.4 0.3 0.2 0.0300(9)\n? C1 C 0.1 0.2 0.3 0.0100\n\n"
                     "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                     "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                     "_atom_site_aniso_U_23\n"
                     "Cu1 0.0110(2) 0.0120(2) 0.0130(2) 0.0010(1) 0.0020(1) 0.0030(1)\n\n"
                     "O1 0.0210(5) 0.0220(5)\n\n0.0230(5) -0.0010(4) 0.0040(4) -0.0020(4)\n\n";
            },
            ""}),
    [](const ::testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

// The operator list read by cif_get_symmetry_ops agrees with gemmi's values
// of the item in the same file: one operator a line, several on a line,
// with an id column.
TEST(StructureFilesCifOperators, SeveralOnALineAgreeWithGemmi) {
  const std::string text =
      "data_ops\nloop_\n_symmetry_equiv_pos_id\n_symmetry_equiv_pos_as_xyz\n1 'x, y, z'\n"
      "2 '-x, y+1/2, -z+1/2' 3 '-x, -y, -z'\n4 \"x, -y-1/2, z-1/2\" 5 'x+1/2,y+1/2,z' 6 '-x+1/2,y,-z'\n";
  klvr_test::write_file("ops.cif", text);
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "b = gemmi.cif.read(sys.argv[1])[0]\n"
      "for v in b.find_values('_symmetry_equiv_pos_as_xyz'): print(gemmi.cif.as_string(v))\n",
      {"ops.cif"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> want = klvr_test::split_lines(r.out);
  ASSERT_EQ(want.size(), 6u) << r.out;
  std::vector<std::string> lines;
  for (const std::string& l : klvr_test::split_lines(text)) lines.push_back(rt::ftext(132, l));
  std::vector<std::string> ops(8, std::string(40, ' '));
  int first = 1, n = 0;
  sf::init_err_structure_files();
  sf::cif_get_symmetry_ops(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())), first,
                           static_cast<int>(lines.size()), n, rt::View1<std::string>(ops.data(), 8));
  EXPECT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(n, static_cast<int>(want.size()));
  for (int i = 0; i < n; ++i) EXPECT_EQ(rt::trim(ops[static_cast<std::size_t>(i)]), want[static_cast<std::size_t>(i)]);
}

// The ionic charges of the type symbols, as gemmi reads them from the same
// file: digit and sign ("Ca2+", "O2-"), a sign alone for one ("Na+",
// "Cl-"), and the words that carry none ("O", "Ow", "O2-a", "O12-", the
// sign before the digit as in "Fe+3").
TEST(StructureFilesCifCharges, TypeSymbolChargesAgreeWithGemmi) {
  const std::vector<std::string> types = {"Ca2+", "Ti4+", "O2-",  "Na+",  "Cl-",  "Cl1-", "FE3+", "H1+",
                                          "O",    "Ow",   "O2-a", "O12-", "Fe+3", "Mn3",  "Fe"};
  std::string text =
      "data_ions\n_cell_length_a 9\n_cell_length_b 9\n_cell_length_c 9\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
      "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (std::size_t i = 0; i < types.size(); ++i)
    text += "A" + std::to_string(i + 1) + " " + types[i] + " 0.0" + std::to_string(i) + " 0.1 0.2\n";
  klvr_test::write_file("ions.cif", text);
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "for s in gemmi.read_small_structure(sys.argv[1]).sites: print(s.label, s.charge)\n",
      {"ions.cif"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<float> oracle;
  std::string label;
  int charge = 0;
  while (in >> label >> charge) oracle.push_back(static_cast<float>(charge));
  ASSERT_EQ(oracle.size(), types.size()) << r.out;

  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file("ions.cif", cell, spg, atoms, "CIF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(atoms.n_atoms, static_cast<int>(types.size()));
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(atoms.atoms(static_cast<int>(i + 1)).charge, oracle[i]) << types[i];
    // The scattering type keeps the word as the file gives it.
    EXPECT_EQ(atoms.atoms(static_cast<int>(i + 1)).scattering_symbol.trimmed(), types[i].substr(0, 4)) << types[i];
  }
}

}  // namespace
