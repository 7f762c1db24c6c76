// ctest-labels: oracle
// The group symbols of the structure files (keyword, CIF and control
// files), against gemmi: every standard symbol with all, none and each
// subset of its blanks names its table group in each reader; a Hall symbol
// with a repeated term gives a group (and the site multiplicities of that
// group), one whose translations do not close is refused at its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/library/structure_files/structure_files_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"

namespace sf = klvr_structure_files;

namespace {

using klvr_structure_files_test::Lines;

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

rt::Array1<std::string> lines_of(const std::vector<std::string>& texts) {
  rt::Array1<std::string> lines(static_cast<int>(texts.size()), std::string(132, ' '));
  int i = 0;
  for (const std::string& t : texts) rt::assign(lines(++i), t);
  return lines;
}

Read read_qzf(const std::string& symbol) {
  const auto lines = lines_of({"cell 5 6 7 90 90 90", "spgr " + symbol, "ATOM O1 O 0.1 0.2 0.3"});
  Read r;
  sf::init_err_structure_files();
  sf::read_qzf_structure(lines, lines.size(), r.cell, r.spg, r.atoms);
  return r;
}

Read read_cif(const std::string& symbol, const std::string& item = "_symmetry_space_group_name_H-M") {
  const Lines l("data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                "_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
                item + " '" + symbol +
                "'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\nO1 O 0.1 0.2 0.3\n");
  Read r;
  sf::init_err_structure_files();
  sf::cif_read_structure(l.view(), l.n(), r.cell, r.spg, r.atoms);
  return r;
}

Read read_pcr(const std::string& symbol) {
  const auto lines = lines_of({"COMM test", "!Job Npr Nph Nba", "   0   5   1   0   0", "!  Data for PHASE number:   1",
                               "Test phase", "!  a  b  c  alpha  beta  gamma", "  5 6 7 90 90 90",
                               symbol + " <--Space group symbol"});
  Read r;
  sf::init_err_structure_files();
  sf::read_pcr_structure(lines, lines.size(), r.cell, r.spg, r.atoms, std::nullopt, 1);
  return r;
}

std::string message() { return std::string(rt::trim(sf::structure_files_message)); }

TEST(StructureFilesSymbolsOracle, EveryStandardSymbolWithEachSubsetOfItsBlanksInEachReader) {
  std::string input;
  int blocks = 0;
  int i = 0;
  for (const auto& [text, key] : klvr_symmetry_test::standard_symbol_forms()) {
    ++i;
    const std::pair<const char*, Read> reads[] = {{"qzf", read_qzf(text)}, {"cif", read_cif(text)}, {"pcr", read_pcr(text)}};
    for (const auto& [reader, r] : reads) {
      const std::string id = std::string(reader) + std::to_string(i);
      if (r.spg.multiplicity < 1) {
        ADD_FAILURE() << reader << " [" << text << "] not built";
        continue;
      }
      input += klvr_symmetry_test::oracle_block(id, "name", key, r.spg);
      ++blocks;
    }
  }
  klvr_symmetry_test::expect_spacegroup_checker_agrees(input, blocks);
}

// The site multiplicities and occupancies follow the group: a repeated term
// had doubled operators (P 2 2 2 2 of 6 operators put an atom on a twofold
// axis at 1/6 in place of 1/4).
TEST(StructureFilesSymbolsOracle, HallSymbolsWithRepeatedTermsOrTranslationsThatDoNotClose) {
  for (const char* hall : {"P 2 2 2 2", "P 2 2 2"}) {
    SCOPED_TRACE(hall);
    const auto lines = lines_of({"cell 5 6 7 90 90 90", std::string("spgr ") + hall, "ATOM Sr1 Sr 0 0 0.3"});
    Read r;
    sf::init_err_structure_files();
    sf::read_qzf_structure(lines, lines.size(), r.cell, r.spg, r.atoms);
    ASSERT_FALSE(sf::structure_files_error) << message();
    EXPECT_EQ(r.spg.multiplicity, 4);
    ASSERT_EQ(r.atoms.n_atoms, 1);
    EXPECT_NEAR(r.atoms.atoms(1).occupancy, 0.5f, 1e-6f);
  }
  const Read cif = read_cif("-P 2y 2y", "_symmetry_space_group_name_Hall");
  EXPECT_EQ(cif.spg.multiplicity, 4) << message();
  // Refused at the symbol's line.
  read_qzf("P 3d");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_NE(message().find("at line 2"), std::string::npos) << message();
  EXPECT_NE(message().find("do not close on the lattice"), std::string::npos) << message();
  read_pcr("F 2 2 2a");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_NE(message().find("at line 8"), std::string::npos) << message();
  read_cif("P 3d", "_symmetry_space_group_name_Hall");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_NE(message().find("line 8"), std::string::npos) << message();
}

// Symbols of 12 to 40 characters in every reader: the group of the whole
// symbol (gemmi's reading of the Hall symbol) or a refusal saying the
// symbol is longer than the reader takes; never the group of a cut symbol
// (P 2ac 2ac -1ac cut at 12 characters is P 2ac 2ac -1, group 55 for 59).
// A CIF Hall item is a Hall symbol: 'P 42 2' is P 42 2 2 (93), not the
// table's P 42 2 (89).
TEST(StructureFilesSymbolsOracle, LongSymbolsAndEveryCifSymmetryItem) {
  struct Case {
    std::string symbol;
    bool built;  // else refused
  };
  const std::vector<Case> cases = {
      {"P 2ac 2ac -1ac", true},
      {"P 4ab 2ab -1ab", true},
      {"I 4bw 2bw -1bw", true},
      {"F 4d 2 3 -1ad", true},
      {"I 4bw -1bw (1 0 0)", true},
      {"P 2ac 2ac -1ac 2ac 2ac", false},
      {"P 2ac 2ac -1ac 2ac 2ac -1ac", false},
      {"P 21 21 21            extra text", false},
      {"P 2ac 2ac -1ac " + std::string(25, 'x'), false},
  };
  std::string input;
  int blocks = 0;
  for (const Case& c : cases) {
    const std::pair<const char*, Read> reads[] = {{"qzf", read_qzf(c.symbol)},
                                                  {"cif-hm", read_cif(c.symbol)},
                                                  {"cif-hall", read_cif(c.symbol, "_symmetry_space_group_name_Hall")},
                                                  {"pcr", read_pcr(c.symbol)}};
    for (const auto& [reader, r] : reads) {
      SCOPED_TRACE(std::string(reader) + " [" + c.symbol + "]");
      if (!c.built) {
        EXPECT_TRUE(sf::structure_files_error || r.spg.multiplicity < 1);
        EXPECT_LT(r.spg.multiplicity, 1);
        continue;
      }
      ASSERT_GE(r.spg.multiplicity, 1) << message();
      input += klvr_symmetry_test::oracle_block(std::string(reader) + std::to_string(blocks), "hall", c.symbol, r.spg);
      ++blocks;
    }
  }
  // The Hall item of a CIF, as gemmi reads the Hall symbol.
  for (const char* hall : {"P 42 2", "P 43 2", "P 32 1", "P 2ac 2ab", "-P 4 2 3", "P 61 2"}) {
    const Read r = read_cif(hall, "_symmetry_space_group_name_Hall");
    if (r.spg.multiplicity < 1) {
      ADD_FAILURE() << hall << ": " << message();
      continue;
    }
    input += klvr_symmetry_test::oracle_block("hall" + std::to_string(blocks), "hall", hall, r.spg);
    ++blocks;
  }
  klvr_symmetry_test::expect_spacegroup_checker_agrees(input, blocks);
  // The number item is not one the reader takes: without a symbol or an
  // operator list the block is refused.
  const Lines l("data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_Int_Tables_number 62\nloop_\n"
                "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nO1 0.1 0.2 0.3\n");
  Read r;
  sf::init_err_structure_files();
  sf::cif_read_structure(l.view(), l.n(), r.cell, r.spg, r.atoms);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_LT(r.spg.multiplicity, 1);
}

}  // namespace
