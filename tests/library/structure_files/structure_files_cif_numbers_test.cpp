// The CIF structure reader against the words of the suite's table of
// numbers: cell lengths and the atom rows' coordinates, occupancies and
// displacements.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"
#include "tests/support/number_words.h"

namespace {

namespace sf = klvr_structure_files;

// Every word of the suite's table of numbers as a cell length, an atom's x,
// occupancy and Uiso: a word that is no number is refused with the item,
// the word and its line ("1e" had been read as 1, "4.5.3" as 4.53, ".e5"
// as 0); "?" and "." are CIF's unknown values where the item may be
// unknown (an occupancy is that of a full site, a Uiso 0); a number is
// read as it is written.
TEST(StructureFilesCifRead, EveryWordOfTheNumberTable) {
  auto rutile = [](const std::string& a, const std::string& x, const std::string& occ, const std::string& u) {
    return "data_rutile\n_cell_length_a " + a +
           "\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
           "_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 42/m n m'\nloop_\n_atom_site_label\n"
           "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
           "_atom_site_occupancy\n_atom_site_U_iso_or_equiv\nTi Ti 0 0 0 1 0.01\nO O " +
           x + " 0.3048 0 " + occ + " " + u + "\n";
  };
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  // The occupancy the reader gives a file's 1 (scaled by the site's share
  // of the general position).
  klvr_test::write_file("table.cif", rutile("4.5937", "0.3048", "1", "0.01"));
  sf::read_structure_file("table.cif", cell, spg, atoms, "CIF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  const float full = atoms.atoms(2).occupancy;
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    const bool unknown = word == "?" || word == ".";
    struct Place {
      const char* item;
      std::string text;
      int line;
      bool may_be_unknown;
    };
    const Place places[] = {
        {"_cell_length_a", rutile(word, "0.3048", "1", "0.01"), 2, false},
        {"_atom_site_fract_x", rutile("4.5937", word, "1", "0.01"), 18, false},
        {"_atom_site_occupancy", rutile("4.5937", "0.3048", word, "0.01"), 18, true},
        {"_atom_site_U_iso_or_equiv", rutile("4.5937", "0.3048", "1", word), 18, true},
    };
    for (const Place& p : places) {
      SCOPED_TRACE(p.item);
      klvr_test::write_file("table.cif", p.text);
      sf::read_structure_file("table.cif", cell, spg, atoms, "CIF");
      if (!w.value && !(unknown && p.may_be_unknown)) {
        EXPECT_TRUE(sf::structure_files_error);
        const std::string m(rt::trim(sf::structure_files_message));
        EXPECT_NE(m.find(std::string(p.item)), std::string::npos) << m;
        EXPECT_NE(m.find("(" + word + ")"), std::string::npos) << m;
        EXPECT_NE(m.find(" at line " + std::to_string(p.line) + " of table.cif"), std::string::npos) << m;
        continue;
      }
      if (std::string_view(p.item) == "_cell_length_a" && *w.value <= 0.0) continue;  // no cell, said apart
      ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
      ASSERT_EQ(atoms.n_atoms, 2);
      const auto& o = atoms.atoms(2);
      if (std::string_view(p.item) == "_cell_length_a") EXPECT_FLOAT_EQ(cell.lengths(1), float(*w.value));
      if (std::string_view(p.item) == "_atom_site_fract_x") EXPECT_FLOAT_EQ(o.coords(1), float(*w.value));
      if (std::string_view(p.item) == "_atom_site_occupancy" && w.value)
        EXPECT_FLOAT_EQ(o.occupancy, float(*w.value) * full);
      if (std::string_view(p.item) == "_atom_site_U_iso_or_equiv")
        EXPECT_FLOAT_EQ(o.u_equivalent, w.value ? float(*w.value) : 0.0f);
    }
  }
}

}  // namespace
