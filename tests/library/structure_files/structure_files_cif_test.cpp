// CIF item readers, the structure reader's failures and bounds, and the
// locators of data blocks and control-file phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "tests/library/structure_files/structure_files_test_support.h"
#include "tests/support/files.h"

namespace {

namespace sf = klvr_structure_files;

using klvr_structure_files_test::Lines;

TEST(StructureFilesCifItems, CellValuesSigmasAndDefaults) {
  const Lines l(
      "data_x\n"
      "_CELL_LENGTH_A 5.4321(12)\n"
      "_cell_length_b 6.1 6.2\n"
      "_cell_length_c 7.0 # comment\n"
      "_cell_angle_alpha 90\n"
      "_cell_angle_beta 100.5(2)\n"
      "some text _cell_angle_gamma 120\n");
  std::array<float, 6> c{}, s{};
  int first = 1;
  sf::cif_get_cell(l.view(), first, l.n(), rt::View1<float>(c.data(), 6), rt::View1<float>(s.data(), 6));
  EXPECT_FLOAT_EQ(c[0], 5.4321f);
  EXPECT_NEAR(s[0], 0.0012f, 1e-7);
  EXPECT_FLOAT_EQ(c[1], 1.0f);  // two numbers: default, and refused
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "The _cell_length_b of the cell is no number (6.1 6.2) at line 3");
  sf::init_err_structure_files();
  EXPECT_FLOAT_EQ(c[2], 7.0f);  // a comment behind the value
  EXPECT_FLOAT_EQ(c[3], 90.0f);
  EXPECT_FLOAT_EQ(s[3], 0.0f);
  EXPECT_FLOAT_EQ(c[4], 100.5f);
  EXPECT_NEAR(s[4], 0.2f, 1e-6);
  EXPECT_FLOAT_EQ(c[5], 90.0f);  // gamma behind other words is not the data name
  EXPECT_EQ(first, 1);           // left at its entry value
  first = 4;
  sf::cif_get_cell(l.view(), first, 2, rt::View1<float>(c.data(), 6));  // empty range
  EXPECT_FLOAT_EQ(c[0], 1.0f);
}

TEST(StructureFilesCifItems, FormulaForms) {
  struct Row {
    const char* text;
    int n;
    std::vector<std::pair<std::string, float>> expect;
  };
  const std::vector<Row> rows = {
      {"_chemical_formula_sum 'Fe2 O3'", 2, {{"Fe", 2.0f}, {"O", 3.0f}}},
      {"_chemical_formula_sum Fe2 O3", 0, {}},
      {"_chemical_formula_sum \"Fe2 O3\"", 0, {}},
      {"_chemical_formula_sum\n'C12 H22 O11'", 3, {{"C", 12.0f}, {"H", 22.0f}, {"O", 11.0f}}},
      {"_chemical_formula_sum 'Na0.5 Cl'", 2, {{"Na", 0.5f}, {"Cl", 1.0f}}},
      {"_chemical_formula_sum ?", 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const Lines l(r.text);
    std::vector<std::string> sym(15, std::string(2, ' '));
    std::vector<float> cnt(15, -1.0f);
    int first = 1, n = -1;
    sf::cif_get_formula(l.view(), first, l.n(), n, rt::View1<std::string>(sym.data(), 15),
                        rt::View1<float>(cnt.data(), 15));
    EXPECT_EQ(n, r.n);
    for (std::size_t i = 0; i < r.expect.size(); ++i) {
      EXPECT_EQ(std::string(rt::trim(sym[i])), r.expect[i].first);
      EXPECT_FLOAT_EQ(cnt[i], r.expect[i].second);
    }
  }
  // More words than the caller's arrays: stopped at the bound, reported.
  const Lines l("x\n_chemical_formula_sum 'C1 H2 O3 N4'");
  std::vector<std::string> sym(2, std::string(2, ' '));
  int first = 1, n = 0;
  sf::init_err_structure_files();
  sf::cif_get_formula(l.view(), first, l.n(), n, rt::View1<std::string>(sym.data(), 2));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many elements in the formula at line 2");
}

TEST(StructureFilesCifItems, SpaceGroupSymbols) {
  struct Row {
    const char* text;
    const char* hm;
  };
  for (const Row& r :
       {Row{"_symmetry_space_group_name_H-M 'P 21/c'", "P 21/c"}, Row{"_symmetry_space_group_name_H-M P 21/c", ""},
        Row{"_symmetry_space_group_name_H-M 'F d -3 m S'", "F d -3 m"},
        Row{"_symmetry_space_group_name_H-M 'F d -3 m Z1'", "F d -3 m :1"},
        Row{"_symmetry_space_group_name_H-M 'R -3 m R'", "R -3 m :R"},
        Row{"_symmetry_space_group_name_H-M 'R -3 m H'", "R -3 m H"},
        Row{"_symmetry_space_group_name_H-M 'R -3 c HS'", "R -3 c"},
        Row{"_symmetry_space_group_name_H-M 'R -3 RS'", "R -3 :R"},
        Row{"_symmetry_space_group_name_H-M\n'P n m a'", "P n m a"}, Row{"_symmetry_space_group_name_H-M ?", ""},
        // A value of one word needs no quotes in CIF (it had been passed
        // over); "." is inapplicable; a setting after a colon is kept (it
        // had become "R -3 m::R"); the next line's data name is no value.
        Row{"_symmetry_space_group_name_H-M P21/c # a comment", "P21/c"},
        Row{"_symmetry_space_group_name_H-M .", ""}, Row{"_symmetry_space_group_name_H-M 'R -3 m:R'", "R -3 m:R"},
        Row{"_symmetry_space_group_name_H-M\nloop_", ""}, Row{"_symmetry_space_group_name_H-M\n_cell_length_a 5", ""}}) {
    SCOPED_TRACE(r.text);
    const Lines l(r.text);
    std::string s(20, ' ');
    int first = 1;
    sf::cif_get_hm_symbol(l.view(), first, l.n(), s);
    EXPECT_EQ(rt::trim(s), r.hm);
  }
  for (const Row& r :
       {Row{"_symmetry_space_group_name_Hall ?", ""}, Row{"_symmetry_space_group_name_Hall '-P 2ybc'", "-P 2ybc"},
        Row{"_symmetry_space_group_name_Hall -P 2ybc", ""}}) {
    const Lines l(r.text);
    std::string s(16, ' ');
    int first = 1;
    sf::cif_get_hall_symbol(l.view(), first, l.n(), s);
    EXPECT_EQ(rt::trim(s), r.hm);
  }
}

// The list reads on over blank lines and comment lines, and a row whose id
// is "?" is a row (a blank line had ended the list, the operators after it
// lost, and a row led by "?" was passed over); the next data name ends it.
TEST(StructureFilesCifItems, OperatorListReadsOnOverBlankLinesToTheNextItem) {
  const Lines quoted(
      "loop_\n_symmetry_equiv_pos_id\n\n_symmetry_equiv_pos_as_xyz\n\n1 'x,y,z'\n# comment\n2 \"-x,-y,-z\"\n\n3 "
      "'x,-y,z'\n  \n? '-x,y,-z'\n_symmetry_cell_setting monoclinic\n");
  std::vector<std::string> ops(4, std::string(40, ' '));
  int first = 1, n = 0;
  sf::cif_get_symmetry_ops(quoted.view(), first, quoted.n(), n, rt::View1<std::string>(ops.data(), 4));
  ASSERT_EQ(n, 4);
  EXPECT_EQ(rt::trim(ops[0]), "x,y,z");
  EXPECT_EQ(rt::trim(ops[1]), "-x,-y,-z");
  EXPECT_EQ(rt::trim(ops[2]), "x,-y,z");
  EXPECT_EQ(rt::trim(ops[3]), "-x,y,-z");
  EXPECT_EQ(first, 13);  // the next data name

  const Lines unquoted("_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n");
  first = 1;
  sf::cif_get_symmetry_ops(unquoted.view(), first, unquoted.n(), n, rt::View1<std::string>(ops.data(), 4));
  EXPECT_EQ(n, 0);

  // Without a blank line the next data name ends the list: its quoted value
  // is no operator.
  const Lines next("_symmetry_equiv_pos_as_xyz\n'x,y,z'\n_space_group_name_H-M_alt 'P 1'\n");
  first = 1;
  sf::cif_get_symmetry_ops(next.view(), first, next.n(), n, rt::View1<std::string>(ops.data(), 4));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(first, 3);

  // Another data name of the header after the item: the rows still count.
  const Lines after("loop_\n_symmetry_equiv_pos_as_xyz\n_symmetry_equiv_pos_id\n'x,y,z' 1\n'-x,-y,-z' 2\n");
  first = 1;
  sf::cif_get_symmetry_ops(after.view(), first, after.n(), n, rt::View1<std::string>(ops.data(), 4));
  EXPECT_EQ(n, 2);

  const Lines many("_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,z'\n'x,-y,z'\n");
  sf::init_err_structure_files();
  first = 1;
  sf::cif_get_symmetry_ops(many.view(), first, many.n(), n, rt::View1<std::string>(ops.data(), 2));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many symmetry operators in this file at line 4");
}

// Several operators on a line are several rows (the text between the
// line's first and last quote had been taken as one operator).
TEST(StructureFilesCifItems, OperatorsSeveralOnALine) {
  struct Case {
    const char* text;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {"loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z' '-x,-y,-z'\n'x,-y,z'\n", {"x,y,z", "-x,-y,-z", "x,-y,z"}},
      {"loop_\n_symmetry_equiv_pos_id\n_symmetry_equiv_pos_as_xyz\n1 'x,y,z' 2 \"-x, -y, -z\"\n",
       {"x,y,z", "-x, -y, -z"}},
      {"loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z' 'x+1/2, y+1/2, z' # centred\n", {"x,y,z", "x+1/2, y+1/2, z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Lines l(c.text);
    std::vector<std::string> ops(4, std::string(40, ' '));
    int first = 1, n = 0;
    sf::cif_get_symmetry_ops(l.view(), first, l.n(), n, rt::View1<std::string>(ops.data(), 4));
    ASSERT_EQ(n, static_cast<int>(c.ops.size()));
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(rt::trim(ops[static_cast<std::size_t>(i)]), c.ops[static_cast<std::size_t>(i)]);
  }
}

TEST(StructureFilesCifItems, TitleNameWavelengthZ) {
  const Lines l(
      "_publ_section_title\n;\nA layered oxide\n;\n_chemical_name_common 'iron oxide'\n"
      "_diffrn_radiation_wavelength 1.5406\n_cell_formula_units_Z 4\n");
  std::string t(40, ' '), name(20, ' ');
  int first = 1;
  sf::cif_get_title(l.view(), first, l.n(), t);
  EXPECT_EQ(rt::trim(t), "A layered oxide");
  first = 1;
  sf::cif_get_chemname(l.view(), first, l.n(), name);
  EXPECT_EQ(rt::trim(name), "iron oxide");
  float w = 0;
  int z = 0;
  first = 1;
  sf::cif_get_wavelength(l.view(), first, l.n(), w);
  EXPECT_FLOAT_EQ(w, 1.5406f);
  first = 1;
  sf::cif_get_z(l.view(), first, l.n(), z);
  EXPECT_EQ(z, 4);
  const Lines none("data_x\n");
  first = 1;
  sf::cif_get_wavelength(none.view(), first, none.n(), w);
  EXPECT_FLOAT_EQ(w, 0.71073f);
}

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

Read read_cif(const std::string& text, std::optional<int> phase = std::nullopt) {
  const Lines l(text);
  Read r;
  sf::init_err_structure_files();
  sf::cif_read_structure(l.view(), l.n(), r.cell, r.spg, r.atoms, std::nullopt, phase);
  return r;
}

// The structure of a CIF file through the entry point.
Read read_cif_file(const std::string& name, sf::File_Lines_Type* lines = nullptr) {
  Read r;
  sf::read_structure_file(name, r.cell, r.spg, r.atoms, "CIF", std::nullopt, nullptr, lines);
  return r;
}

const char* const small_block =
    "_cell_length_a 5.0\n_cell_length_b 5.0\n_cell_length_c 5.0\n_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    "_atom_site_U_iso_or_equiv\nC1 0.1 0.2 0.3 0.0127(3)\n\n";

TEST(StructureFilesCifRead, IsotropicUAndItsB) {
  const Read r = read_cif(std::string("data_a\n") + small_block);
  ASSERT_FALSE(sf::structure_files_error);
  ASSERT_EQ(r.atoms.n_atoms, 1);
  const auto& a = r.atoms.atoms(1);
  EXPECT_FLOAT_EQ(a.u_equivalent, 0.0127f);
  EXPECT_NEAR(a.b_iso, 1.0028f, 1e-4);
  EXPECT_NEAR(a.b_iso_sigma, 0.0237f, 1e-4);
  EXPECT_EQ(rt::trim(a.element_symbol.view()), "C");
}

TEST(StructureFilesCifRead, AnisotropicBWithoutU) {
  const auto text =
      klvr_test::read_file(klvr_test::source_path("tests/library/structure_files/fixtures/cif_b_values.cif"));
  const Read r = read_cif(text);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(r.atoms.n_atoms, 2);
  const auto& s = r.atoms.atoms(2);
  ASSERT_EQ(rt::trim(s.thermal_kind.view()), "aniso");
  const auto u = klvr_crystal_metrics::convert_betas_u(s.aniso, r.cell);
  const std::array<float, 6> b = {0.70f, 0.60f, 0.65f, 0.00f, 0.05f, 0.00f};
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(u[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)] / 78.95683f, 1e-6);
  EXPECT_NEAR(r.atoms.atoms(1).b_iso, 0.80f, 1e-6);
  EXPECT_NEAR(r.atoms.atoms(1).u_equivalent, 0.80f / 78.95683f, 1e-7);
}

TEST(StructureFilesCifRead, BlocksAndTheirFailures) {
  // No data_ line: one block from line 1.
  EXPECT_EQ(read_cif(small_block).atoms.n_atoms, 1);
  // Phase 3 of a file of two blocks: nothing found.
  const Read r3 = read_cif(std::string("data_a\n") + small_block + "data_b\n" + small_block, 3);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " Error reading atoms");
  EXPECT_FLOAT_EQ(r3.cell.lengths(1), 1.0f);

  std::string many;
  for (int i = 1; i <= 21; ++i) many += "data_b" + std::to_string(i) + "\n" + small_block;
  const Read r21 = read_cif(many);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many phases in this file at line 261");
  EXPECT_EQ(r21.atoms.n_atoms, 0);

  read_cif(
      "data_x\n_cell_length_a 5\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nC1 0 0 0\n");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => No Space Group/No Symmetry information in this file");
}

// Each cell item written as what is no number (unknown "?", inapplicable
// ".", "-.", NaN, an infinity, a value beyond single precision, a word, two
// numbers, none) is refused with the item, the value, its line and the
// file, through every reader of a CIF; a "?" had given a = 1 A at status 0.
// A value on the line after its name, with its standard deviation or a
// comment behind it, is read as written.
TEST(StructureFilesCifRead, CellValuesThatAreNoNumberAreRefusedWithTheirLine) {
  const std::array<std::pair<const char*, const char*>, 6> items = {{{"_cell_length_a", "4.5937"},
                                                                     {"_cell_length_b", "4.5937"},
                                                                     {"_cell_length_c", "2.9587"},
                                                                     {"_cell_angle_alpha", "90"},
                                                                     {"_cell_angle_beta", "90"},
                                                                     {"_cell_angle_gamma", "90"}}};
  auto rutile = [&](int changed, const std::string& value) {
    std::string text = "data_rutile\n";
    for (int k = 0; k < 6; ++k)
      text += std::string(items[static_cast<std::size_t>(k)].first) + " " +
              (k == changed ? value : std::string(items[static_cast<std::size_t>(k)].second)) + "\n";
    return text +
           "_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nTi Ti 0 0 0\nO O 0.3048 0.3048 0\n";
  };
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  for (int k = 0; k < 6; ++k) {
    const std::string item = items[static_cast<std::size_t>(k)].first;
    const std::string at_line = " at line " + std::to_string(k + 2) + " of cell.cif";
    for (const char* bad : {".", "-.", "?", "nan", "NaN", "inf", "-Infinity", "1e999", "1e39", "abc", "4.59 4.60",
                            "4.59(2) x", "'4.59'x"}) {
      SCOPED_TRACE(item + " " + bad);
      klvr_test::write_file("cell.cif", rutile(k, bad));
      sf::read_structure_file("cell.cif", cell, spg, atoms, "CIF");
      EXPECT_TRUE(sf::structure_files_error);
      const std::string shown = std::string(bad) == "'4.59'x" ? "4.59'x" : bad;
      EXPECT_EQ(rt::trim(sf::structure_files_message), "The " + item + " of the cell is no number (" +
                                                           shown + ")" + at_line);
    }
    SCOPED_TRACE(item);
    klvr_test::write_file("cell.cif", rutile(k, ""));  // nothing, the next item below it
    sf::read_structure_file("cell.cif", cell, spg, atoms, "CIF");
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(rt::trim(sf::structure_files_message), "The " + item + " of the cell has no value" + at_line);
    for (const char* good : {"\n  4.25", "4.25(3)", "4.25 # a comment", "'4.25'"}) {
      klvr_test::write_file("cell.cif", rutile(k, good));
      sf::read_structure_file("cell.cif", cell, spg, atoms, "CIF");
      ASSERT_FALSE(sf::structure_files_error) << good << ": " << sf::structure_files_message;
      const float read = k < 3 ? cell.lengths(k + 1) : cell.angles(k - 2);
      EXPECT_FLOAT_EQ(read, 4.25f) << good;
      EXPECT_EQ(spg.multiplicity, 16);
    }
  }
  // An item absent keeps its default, as before.
  klvr_test::write_file("cell.cif", rutile(-1, "").replace(rutile(-1, "").find("_cell_angle_beta 90\n"), 20, ""));
  sf::read_structure_file("cell.cif", cell, spg, atoms, "CIF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  EXPECT_FLOAT_EQ(cell.angles(2), 90.0f);
}

// Each space-group item written as what names no group ("?", ".", "-.",
// NaN, an infinity, a number beyond single precision, a word, two numbers,
// nothing) is refused with its line and the file, in a file without an
// operator list; a symbol of one word without quotes, or without the
// table's blanks, is read as the group it names.
TEST(StructureFilesCifRead, SpaceGroupItemsThatNameNoGroupAreRefusedWithTheirLine) {
  const std::string head =
      "data_g\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nNa1 0 0 0\n";
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms_read;
  for (const char* item : {"_symmetry_space_group_name_H-M", "_symmetry_space_group_name_Hall"}) {
    const std::string no_group = " => No Space Group/No Symmetry information in this file: " + std::string(item) +
                                 " at line 8 of g.cif names no group";
    const std::string cannot = "' at line 8 of g.cif cannot be built: ";
    const std::string neither = "Neither a table symbol, with or without blanks, nor a Hall symbol";
    const std::pair<std::string, std::string> cases[] = {
        {"?", no_group},
        {".", no_group},
        {"", no_group},
        {"P 21/c", no_group},  // two words without quotes
        {"'?'", " => The space group '?" + cannot + neither},
        {"'.'", " => The space group '." + cannot + neither},
        {"'-.'", " => The space group '-." + cannot + neither},
        {"'nan'", " => The space group 'nan" + cannot + neither},
        {"inf", " => The space group 'inf" + cannot + neither},
        {"'1e999'", " => The space group '1e999" + cannot + neither},
        {"'abc'", " => The space group 'abc" + cannot + neither},
        {"'225 226'", " => The space group '225 226" + cannot + neither},
        // A number is no Hall symbol: the Hall item reads none in it.
        {"'999'", " => The space group '999" + cannot +
                      (std::string(item).find("Hall") != std::string::npos ? neither
                                                                           : "Number of Space Group out of limits")},
    };
    for (const auto& [value, message] : cases) {
      SCOPED_TRACE(std::string(item) + " " + value);
      klvr_test::write_file("g.cif", head + item + " " + value + "\n" + atoms);
      sf::init_err_structure_files();
      sf::read_structure_file("g.cif", cell, spg, atoms_read, "CIF");
      EXPECT_TRUE(sf::structure_files_error);
      EXPECT_EQ(rt::trim(sf::structure_files_message), rt::trim(message));
    }
  }
  for (const char* value : {"Fm-3m", "'Fm-3m'", "'F m -3 m'", "'225'", "fm-3m"}) {
    SCOPED_TRACE(value);
    klvr_test::write_file("g.cif", head + "_symmetry_space_group_name_H-M " + value + "\n" + atoms);
    sf::init_err_structure_files();
    sf::read_structure_file("g.cif", cell, spg, atoms_read, "CIF");
    ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
    EXPECT_EQ(spg.number, 225);
    EXPECT_EQ(spg.multiplicity, 192);
  }
  klvr_test::write_file("g.cif", head + "_symmetry_space_group_name_Hall '-F 4 2 3'\n" + atoms);
  sf::init_err_structure_files();
  sf::read_structure_file("g.cif", cell, spg, atoms_read, "CIF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  EXPECT_EQ(spg.multiplicity, 192);
}

// A group given only by its operators is named by the table's setting
// that holds them (gemmi: C 1 2/c 1 for these eight; the table writes it in
// capitals, as the Hall writer names a tabulated group), its operators kept in
// the file's order; it had been "unknown".
TEST(StructureFilesCifRead, AGroupGivenByItsOperatorsIsNamed) {
  const Read r = read_cif(
      "data_c\n_cell_length_a 9.7\n_cell_length_b 8.9\n_cell_length_c 5.3\n_cell_angle_beta 105\n"
      "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,y,-z+1/2'\n'-x,-y,-z'\n'x,-y,z+1/2'\n'x+1/2,y+1/2,z'\n"
      "'-x+1/2,y+1/2,-z+1/2'\n'-x+1/2,-y+1/2,-z'\n'x+1/2,-y+1/2,z+1/2'\nloop_\n_atom_site_label\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nFe1 0 0.1 0.25\n");
  ASSERT_FALSE(sf::structure_files_error) << rt::trim(sf::structure_files_message);
  EXPECT_EQ(r.spg.hm_symbol.trimmed(), "C 1 2/C 1");  // the table's form
  EXPECT_EQ(rt::trim(rt::adjustl(r.spg.hall_symbol.view())), "-C 2yc");
  EXPECT_EQ(r.spg.number, 15);
  EXPECT_EQ(r.spg.multiplicity, 8);
  EXPECT_EQ(rt::trim(r.spg.operator_symbols[1].view()), "-x,y,-z+1/2");
  EXPECT_EQ(r.atoms.atoms(1).site_multiplicity, 4);
}

TEST(StructureFilesCifRead, ThroughTheEntryPointMessagesNameTheFile) {
  std::string many;
  for (int i = 1; i <= 21; ++i) many += "data_b" + std::to_string(i) + "\n" + small_block;
  klvr_test::write_file("many.cif", many);
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file("many.cif", cell, spg, atoms, "CIF");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many phases in this file at line 261 of many.cif");
  sf::read_structure_file("many.cif", cell, spg, atoms, "cif", 20);
  EXPECT_TRUE(sf::structure_files_error);
  klvr_test::write_file("one.cif", std::string("data_a\n") + small_block);
  sf::read_structure_file("one.cif", cell, spg, atoms, "Cif");
  EXPECT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  EXPECT_EQ(atoms.n_atoms, 1);
}

// A file without an atom-site loop (reflections only) is refused with a
// message that says so and names the file.
TEST(StructureFilesCifRead, FileWithoutAtomLoopNamesTheFile) {
  klvr_test::write_file("reflections.cif",
                        "data_r\n_cell_length_a 5\n_symmetry_space_group_name_H-M 'P 1'\n"
                        "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                        "1 0 0\n0 1 0\n");
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_structure_file("reflections.cif", cell, spg, atoms, "cif");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " Error reading atoms: no atom-site loop in reflections.cif");
  EXPECT_EQ(atoms.n_atoms, 0);
}

TEST(StructureFilesCifRead, BoundsOfRowsAndOperators) {
  std::string wide =
      "data_w\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  for (int i = 5; i <= 16; ++i) wide += "_atom_site_extra_" + std::to_string(i) + "\n";
  wide += "C1 0 0 0 1 2 3 4 5 6 7 8 9 10 11 12\n";
  read_cif(wide);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many columns in the atom loop (at most 15) at line 19");

  std::string ops = "data_o\nloop_\n_symmetry_equiv_pos_as_xyz\n";
  for (int i = 1; i <= 193; ++i) ops += "'x,y,z'\n";
  ops += "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n";
  read_cif(ops);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many symmetry operators in this file at line 196");

  read_cif(
      "data_t\nloop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,z+33333333333333'\n\nloop_\n_atom_site_label\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Symmetry operator not usable: -x,-y,z+33333333333333");

  read_cif(
      "data_u\n_symmetry_space_group_name_H-M 'Q 99'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(std::string(sf::structure_files_message).rfind(" => The space group 'Q 99' at line 2 cannot be built:", 0), 0u)
      << sf::structure_files_message;
  // A symbol written without its blanks is the table's symbol it spells
  // ('P42/mnm' had been read as a Hall symbol of a group of 2 operators);
  // a symbol that is neither a table symbol nor a Hall symbol is refused
  // with its line.
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nTi1 0 0 0\n";
  const Read compact = read_cif("data_v\n_cell_length_a 4.59\n_symmetry_space_group_name_H-M 'P42/mnm'\n" + atoms);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  EXPECT_EQ(compact.spg.number, 136);
  EXPECT_EQ(compact.spg.multiplicity, 16);
  EXPECT_EQ(compact.atoms.atoms(1).site_multiplicity, 2);
  read_cif("data_w\n_cell_length_a 4.59\n_symmetry_space_group_name_H-M 'P42/mnmx'\n" + atoms);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message),
            " => The space group 'P42/mnmx' at line 3 cannot be built: Neither a table symbol, with or without blanks, nor "
            "a Hall symbol");
}

TEST(StructureFilesCifRead, RowsOverLinesCommentsAndSpecialPositions) {
  const Read r = read_cif(
      "data_s\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_symmetry_space_group_name_H-M 'P m m m'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_occupancy\n"
      "Fe1 Fe3+ 0.5 0.5\n 0.5 1\n# a comment row\nO1 O2- 0 0 0.25 0\n"
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
      "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
      "O1 0.01 0.01 0.01 0 0 0\n"
      "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n"
      "Fe1 O1 1.9\nFe1 O1 2.0\nFe1 O1 2.1\n");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(r.atoms.n_atoms, 2);
  EXPECT_EQ(rt::trim(r.atoms.atoms(1).element_symbol.view()), "Fe");
  EXPECT_EQ(rt::trim(r.atoms.atoms(1).scattering_symbol.view()), "Fe3+");
  EXPECT_EQ(rt::trim(r.atoms.atoms(2).element_symbol.view()), "O");
  EXPECT_FLOAT_EQ(r.atoms.atoms(1).occupancy, 1.0f / 8.0f);
  EXPECT_FLOAT_EQ(r.atoms.atoms(2).occupancy, 0.0f);  // an empty site stays empty
  // The rows of the next loop never reach the atoms.
  EXPECT_EQ(rt::trim(r.atoms.atoms(1).thermal_kind.view()), "isotr");
  EXPECT_EQ(rt::trim(r.atoms.atoms(2).thermal_kind.view()), "aniso");
}

// Occupancies in the library's convention: the given occupancy times the
// site's share of the general position (1/8 on the special site of P m m m,
// 1 on a general one); 0 and tiny occupancies are kept, an occupancy that
// is not given counts as a full site.
TEST(StructureFilesCifRead, OccupanciesGivenZeroAndUnknown) {
  const Read r = read_cif(
      "data_o\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_symmetry_space_group_name_H-M 'P m m m'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "_atom_site_occupancy\n"
      "Va1 0.5 0.5 0.5 0\nVa2 0.1 0.2 0.3 0.0(0)\nLi1 0.1 0.2 0.3 0.000001\nNa1 0 0 0 ?\nK1 0.1 0.2 0.3 .\n"
      "Cs1 0.1 0.2 0.3 0.5(1)\n");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(r.atoms.n_atoms, 6);
  const float want[6] = {0.0f, 0.0f, 0.000001f, 1.0f / 8.0f, 1.0f, 0.5f};
  for (int i = 1; i <= 6; ++i)
    EXPECT_FLOAT_EQ(r.atoms.atoms(i).occupancy, want[i - 1]) << rt::trim(r.atoms.atoms(i).label.view());
  EXPECT_FLOAT_EQ(r.atoms.atoms(4).occupancy_sigma, 0.0f);
}

// A word or a value that is no finite number in an atom row is refused
// with the atom, the item and the line (a coordinate "abc" had been read as
// 0, an occupancy "abc", "nan", "inf" or "1e999" as a full site); "?" and
// "." stand for an unknown occupancy or displacement, never a coordinate.
TEST(StructureFilesCifRead, AWordInAnAtomRowIsRefusedAtItsLine) {
  const std::string head =
      "data_w\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_symmetry_space_group_name_H-M 'P m m m'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "_atom_site_occupancy\n_atom_site_U_iso_or_equiv\nTi1 0 0 0 1 0.01\n";
  struct Case {
    const char* row;
    const char* message;
  };
  const Case cases[] = {
      {"O1 0.1 abc 0.3 1 0.01", "The _atom_site_fract_y of atom O1 is no number (abc) at line 14"},
      {"O1 0.1 ? 0.3 1 0.01", "The _atom_site_fract_y of atom O1 is no number (?) at line 14"},
      {"O1 0.1 0.2 0.3 abc 0.01", "The _atom_site_occupancy of atom O1 is no number (abc) at line 14"},
      {"O1 0.1 0.2 0.3 nan 0.01", "The _atom_site_occupancy of atom O1 is no number (nan) at line 14"},
      {"O1 0.1 0.2 0.3 inf 0.01", "The _atom_site_occupancy of atom O1 is no number (inf) at line 14"},
      {"O1 0.1 0.2 0.3 1e999 0.01", "The _atom_site_occupancy of atom O1 is no number (1e999) at line 14"},
      {"O1 0.1 0.2 0.3 1 abc", "The _atom_site_U_iso_or_equiv of atom O1 is no number (abc) at line 14"},
      // "." is an unknown value, never a coordinate (rutile's O1 y had been
      // read as 0, Ti with four bonds of 1.40 A).
      {"O1 0.30 . 0 1 0.01", "The _atom_site_fract_y of atom O1 is no number (.) at line 14"},
      {"O1 . 0.30 0 1 0.01", "The _atom_site_fract_x of atom O1 is no number (.) at line 14"},
      // A finite U whose B is not: B had been written as Infinity.
      {"O1 0.1 0.2 0.3 1 1e38",
       "The _atom_site_U_iso_or_equiv of atom O1 gives a B that is no finite number (1e38) at line 14"},
      {"O1 0.1 0.2 0.3 1 3.4e38(4)",
       "The _atom_site_U_iso_or_equiv of atom O1 gives a B that is no finite number (3.4e38(4)) at line 14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    read_cif(head + c.row + "\n");
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(rt::trim(sf::structure_files_message), c.message);
  }
  const Read r = read_cif(head + "O1 0.1 0.2 0.3 . ?\n");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(r.atoms.n_atoms, 2);
  EXPECT_FLOAT_EQ(r.atoms.atoms(2).occupancy, 1.0f);
  EXPECT_FLOAT_EQ(r.atoms.atoms(2).b_iso, 0.0f);

  // The anisotropic loop under the same rules, in the U and the B form.
  const std::string aniso_u =
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
      "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
  const std::string aniso_b =
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\n_atom_site_aniso_B_22\n_atom_site_aniso_B_33\n"
      "_atom_site_aniso_B_12\n_atom_site_aniso_B_13\n_atom_site_aniso_B_23\n";
  const Case aniso[] = {
      {"Ti1 0.01 abc 0.01 0 0 0", "The _atom_site_aniso_U_22 of atom Ti1 is no number (abc) at line 22"},
      {"Ti1 0.01 0.01 0.01 nan 0 0", "The _atom_site_aniso_U_12 of atom Ti1 is no number (nan) at line 22"},
      {"Ti1 0.01 0.01 1e38 0 0 0",
       "The _atom_site_aniso_U_33 of atom Ti1 gives a B that is no finite number (1e38) at line 22"},
  };
  for (const Case& c : aniso) {
    SCOPED_TRACE(c.row);
    read_cif(head + aniso_u + c.row + "\n");
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(rt::trim(sf::structure_files_message), c.message);
  }
  read_cif(head + aniso_b + "Ti1 0.8 0.8 word 0 0 0\n");
  EXPECT_EQ(rt::trim(sf::structure_files_message),
            "The _atom_site_aniso_B_33 of atom Ti1 is no number (word) at line 22");
  // Finite U that no beta holds on a cell of 0.01 A.
  const Read tiny = read_cif(
      "data_t\n_cell_length_a 0.01\n_cell_length_b 0.01\n_cell_length_c 0.01\n"
      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nTi1 0 0 0\n" +
      aniso_u + "Ti1 3e36 3e36 3e36 0 0 0\n");
  EXPECT_EQ(rt::trim(sf::structure_files_message),
            "The anisotropic displacements of atom Ti1 give betas that are no finite numbers");
  EXPECT_EQ(tiny.atoms.n_atoms, 1);
}

// A row that the end of its loop leaves short of values is refused at the
// line it begins on (it had been dropped without a word), in either loop,
// whatever ends the loop; a row wrapped over lines, with a comment line
// inside it, is one row. A loop of names without a row gives no atom.
TEST(StructureFilesCifRead, RowsCutShortAndLoopsWithoutRows) {
  const std::string head =
      "data_r\n_cell_length_a 4.6\n_cell_length_b 4.6\n_cell_length_c 2.96\n"
      "_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
      "_atom_site_occupancy\nTi1 Ti 0 0 0 0.006 1\n";
  const std::string aniso =
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
      "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
  struct Case {
    std::string tail, message;
  };
  const Case cases[] = {
      {"O1 O 0.3048 0.30\n", "The last row of the atom-site loop is incomplete (4 of its 7 values) at line 15"},
      {"O1 O 0.3048\n 0.30\n\n", "The last row of the atom-site loop is incomplete (4 of its 7 values) at line 15"},
      {"O1 O 0.3048 0.3048\n" + aniso + "Ti1 0.01 0.01 0.01 0 0 0\n",
       "The last row of the atom-site loop is incomplete (4 of its 7 values) at line 15"},
      {"O1 O 0.3048 0.3048 0 0.007 1\n" + aniso + "Ti1 0.01 0.01 0.01 0 0 0\nO1 0.01 0.01\n",
       "The last row of the anisotropic loop is incomplete (3 of its 7 values) at line 25"},
      {"O1 O 0.3048 0.3048\n# a comment inside the row\n 0 0.007 1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const Read r = read_cif(head + c.tail);
    EXPECT_EQ(rt::trim(sf::structure_files_message), c.message);
    if (c.message.empty()) {
      ASSERT_EQ(r.atoms.n_atoms, 2);
      EXPECT_FLOAT_EQ(r.atoms.atoms(2).occupancy, 0.25f);  // 4f of the 16 general sites
      EXPECT_NEAR(r.atoms.atoms(2).b_iso, 0.007f * 78.95683f, 1e-5);
    } else {
      EXPECT_TRUE(sf::structure_files_error);
    }
  }

  klvr_test::write_file("names_only.cif",
                        "data_n\n_cell_length_a 4\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nloop_\n_refln_index_h\n1\n");
  const Read names_only = read_cif_file("names_only.cif");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "The atom-site loop at line 5 of names_only.cif gives no atom");
  EXPECT_EQ(names_only.atoms.n_atoms, 0);
}

// A row that stands after a line that ended its loop (a data name with its
// value, a save frame) belongs to no loop: it is refused at its line, as
// gemmi refuses the file there (the reader had dropped the atom at status
// 0). The same lines after the last row, or values that a loop or a name
// takes, leave the atoms read.
TEST(StructureFilesCifRead, ARowLeftBehindByItsLoopIsRefused) {
  const std::string rutile = klvr_test::read_file(klvr_test::source_path(
      "tests/library/structure_files/fixtures/qzf_rutile.cif"));
  const std::size_t o_row = rutile.find("O O 0.3048");
  ASSERT_NE(o_row, std::string::npos);
  struct Case {
    std::string between, after, message;  // message empty: both atoms read
  };
  const Case cases[] = {
      {"save_s\n_x 1\nsave_\n", "", "The value O belongs to no data name nor loop (its loop has ended before it) at line 21 of stray.cif"},
      {"_x 1\n", "", "The value O belongs to no data name nor loop (its loop has ended before it) at line 19 of stray.cif"},
      {"_x\n1\n", "", "The value O belongs to no data name nor loop (its loop has ended before it) at line 20 of stray.cif"},
      {"_x\n;\na text field\n;\n", "",
       "The value O belongs to no data name nor loop (its loop has ended before it) at line 22 of stray.cif"},
      {"# a comment\n\n", "save_s\n_x 1\nsave_\n_y 2\nloop_\n_z\n1\n2 3\n", ""},
      {"", "_x\n;\na text field\n;\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between + c.after);
    klvr_test::write_file("stray.cif", rutile.substr(0, o_row) + c.between + rutile.substr(o_row) + c.after);
    const Read r = read_cif_file("stray.cif");
    EXPECT_EQ(rt::trim(sf::structure_files_message), c.message);
    EXPECT_EQ(sf::structure_files_error, !c.message.empty());
    if (c.message.empty()) EXPECT_EQ(r.atoms.n_atoms, 2);
  }
}

// A loop's values fill its rows in order, whatever lines they stand on: a
// line may hold several rows (the second had been dropped, a line of three
// refused as too many items), a row may go on over lines and the next row
// begin on its last line, the names may share a line; comments, quotes and
// tabs as elsewhere. Values left over at the end are a cut row, refused at
// the line its first value stands on.
TEST(StructureFilesCifRead, RowsAreCountedInValuesNotLines) {
  const std::string head =
      "data_n\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
      "_symmetry_space_group_name_H-M 'P 1'\nloop_\n";
  const std::string names =
      "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  const std::string aniso =
      "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
      "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> labels;  // in order; empty when refused
    std::string message;
  };
  const Case cases[] = {
      {"two rows on one line", names + "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5\n", {"Na1", "Cl1"}, ""},
      {"three rows on one line",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5 K1 K 0.25 0.25 0.25\n",
       {"Na1", "Cl1", "K1"},
       ""},
      {"names on one line",
       "_atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
       "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5\n",
       {"Na1", "Cl1"},
       ""},
      {"a row over two lines, the next begun on its last",
       names + "Na1 Na 0 0\n 0 Cl1 Cl 0.5\n0.5 0.5\nK1 K 0.25 0.25 0.25\n",
       {"Na1", "Cl1", "K1"},
       ""},
      {"comments, quotes and tabs",
       names + "Na1\tNa 0 0 0 # sodium\n'Cl 1' Cl 0.5 0.5 0.5 K1 K\n# a comment line\n0.25 0.25 0.25\n",
       {"Na1", "Cl 1", "K1"},
       ""},
      // A blank line carries no meaning: the rows after it are the loop's
      // (they had been lost without a word), and a row led by "?" is a row
      // (it had been passed over).
      {"rows after blank lines",
       names + "Na1 Na 0 0 0\n\n   \nCl1 Cl 0.5 0.5 0.5\n\n# sodium chloride\n\nK1 K 0.25 0.25 0.25\n",
       {"Na1", "Cl1", "K1"},
       ""},
      {"a blank line within a row", names + "Na1 Na 0\n\n0 0\nCl1 Cl 0.5 0.5 0.5\n", {"Na1", "Cl1"}, ""},
      {"a save frame after the rows", names + "Na1 Na 0 0 0\n\nsave_frame\n_x 1\nsave_\n", {"Na1"}, ""},
      {"a row led by ?", names + "Na1 Na 0 0 0\n? Cl 0.5 0.5 0.5\n\nK1 K 0.25 0.25 0.25\n", {"Na1", "?", "K1"}, ""},
      {"anisotropic rows after a blank line",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5\n" + aniso + "Na1 0.01 0.01 0.01 0 0 0\n\nCl1 0.02 0.02 0.02 0 0 0\n",
       {"Na1", "Cl1"},
       ""},
      {"anisotropic rows on one line",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5\n" + aniso + "Na1 0.01 0.01 0.01 0 0 0 Cl1 0.02 0.02 0.02 0 0 0\n",
       {"Na1", "Cl1"},
       ""},
      {"a cut last row after a whole one",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5\n",
       {},
       "The last row of the atom-site loop is incomplete (3 of its 5 values) at line 12"},
      {"a cut last row on its own line",
       names + "Na1 Na 0 0 0 Cl1 Cl\n0.5 0.5 0.5 K1 0.25\n",
       {},
       "The last row of the atom-site loop is incomplete (2 of its 5 values) at line 13"},
      {"a cut anisotropic row",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5 0.5 0.5\n" + aniso + "Na1 0.01 0.01 0.01 0 0 0 Cl1 0.02\n",
       {},
       "The last row of the anisotropic loop is incomplete (2 of its 7 values) at line 21"},
      {"a cut last row after a blank line",
       names + "Na1 Na 0 0 0\n\nCl1 Cl 0.5\n\n",
       {},
       "The last row of the atom-site loop is incomplete (3 of its 5 values) at line 14"},
      {"a word in the second row of a line",
       names + "Na1 Na 0 0 0 Cl1 Cl 0.5 abc 0.5\n",
       {},
       "The _atom_site_fract_y of atom Cl1 is no number (abc) at line 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_cif(head + c.body);
    EXPECT_EQ(rt::trim(sf::structure_files_message), c.message);
    if (!c.message.empty()) {
      EXPECT_TRUE(sf::structure_files_error);
      continue;
    }
    ASSERT_FALSE(sf::structure_files_error);
    ASSERT_EQ(r.atoms.n_atoms, static_cast<int>(c.labels.size()));
    const float x[3] = {0.0f, 0.5f, 0.25f};
    for (int i = 1; i <= r.atoms.n_atoms; ++i) {
      const auto& a = r.atoms.atoms(i);
      EXPECT_EQ(a.label.trimmed(), c.labels[static_cast<std::size_t>(i - 1)]);
      for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(a.coords(k), x[i - 1]);
    }
    if (c.body.find("_atom_site_aniso_label") != std::string::npos) {
      const auto u = klvr_crystal_metrics::convert_betas_u(r.atoms.atoms(2).aniso, r.cell);
      EXPECT_EQ(r.atoms.atoms(2).thermal_kind.trimmed(), "aniso");
      EXPECT_NEAR(u[0], 0.02f, 1e-7);
      EXPECT_NEAR(u[5], 0.0f, 1e-7);
    }
  }
}

// Tabs are white space in CIF: a file whose items and rows are separated
// by tabs reads as the same file with blanks, through the entry point (the
// lines handed back hold blanks) and from lines handed in.
TEST(StructureFilesCifRead, TabsAreWhiteSpace) {
  const std::string blanks =
      "data_t\n_cell_length_a 5.6402\n_cell_length_b 5.6402\n_cell_length_c 5.6402\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
      "Na1 Na+ 0 0 0 0.0100\nCl1 Cl- 0.5 0.5 0.5 0.0120\n";
  std::string tabs = blanks;
  std::replace(tabs.begin(), tabs.end(), ' ', '\t');
  tabs.replace(tabs.find("'F\tm\t-3\tm'"), 10, "'F m -3 m'");  // quoted: its blanks are its own
  tabs.replace(tabs.find("Cl1"), 0, "\t");                     // a row that begins with a tab
  ASSERT_NE(tabs.find("Na1\tNa+\t0"), std::string::npos);
  klvr_test::write_file("tabs.cif", tabs);
  sf::File_Lines_Type lines;
  const Read file = read_cif_file("tabs.cif", &lines);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  const Read plain = read_cif(blanks);
  const Read direct = read_cif(tabs);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  for (const sf::Atom_Site_List_Type* list : {&file.atoms, &direct.atoms}) {
    ASSERT_EQ(list->n_atoms, 2);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(list->atoms(i).label.view(), plain.atoms.atoms(i).label.view());
      EXPECT_EQ(list->atoms(i).coords, plain.atoms.atoms(i).coords);
      EXPECT_FLOAT_EQ(list->atoms(i).b_iso, plain.atoms.atoms(i).b_iso);
      EXPECT_FLOAT_EQ(list->atoms(i).charge, plain.atoms.atoms(i).charge);
    }
  }
  EXPECT_FLOAT_EQ(file.cell.lengths(1), 5.6402f);
  EXPECT_EQ(file.spg.multiplicity, 192);
  EXPECT_EQ(direct.spg.multiplicity, 192);
  EXPECT_EQ(lines.lines(2).find('\t'), std::string::npos);
}

TEST(StructureFilesCifLocate, BlocksPhasesAndExtensions) {
  klvr_test::write_file("two.Cif",
                        "data_global\n_x 1\n  data_phase1\n_a 1\n# data_not\nDATA_upper\ndata_phase2\n_b 2\n");
  std::vector<std::string> names(4, std::string(20, ' '));
  rt::Array2<int32_t> ranges(2, 4);
  int n = 0;
  sf::locate_file_phases("two.Cif", n, rt::View1<std::string>(names.data(), 4), ranges);
  EXPECT_FALSE(sf::structure_files_error);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rt::trim(names[0]), "phase1");
  EXPECT_EQ(rt::trim(names[1]), "phase2");
  EXPECT_EQ(ranges(1, 1), 3);
  EXPECT_EQ(ranges(2, 1), 6);
  EXPECT_EQ(ranges(1, 2), 7);
  EXPECT_EQ(ranges(2, 2), 8);

  sf::cif_locate_blocks("two.Cif", n, rt::View1<std::string>(names.data(), 1), ranges);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "Too many data blocks in two.Cif at line 7");

  sf::locate_file_phases("noext", n, rt::View1<std::string>(names.data(), 4), ranges);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "No extension was found in the name of the file!");
  sf::locate_file_phases("dir.v1/file", n, rt::View1<std::string>(names.data(), 4), ranges);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "Extension for this file not valid!");
  sf::locate_file_phases("missing.cif", n, rt::View1<std::string>(names.data(), 4), ranges);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "No lines were readen for missing.cif !!");
}

}  // namespace
