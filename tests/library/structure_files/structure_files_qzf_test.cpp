// Keyword-file item readers and the reader of one phase of a keyword file:
// ATOM lines, anisotropic lines, cell, wavelength, range, transformation,
// space-group text, phase markers and the completion of the atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/ftext.h"
#include "tests/library/structure_files/structure_files_test_support.h"
#include "tests/support/number_words.h"

namespace sf = klvr_structure_files;
namespace cm = klvr_crystal_metrics;
namespace al = klvr_atom_lists;

namespace {

using klvr_structure_files_test::make_lines;

// The module's message is a blank-padded text of fixed width. Only the trailing blanks go, so
// expected texts below that begin with a blank must keep it.
std::string message() { return std::string(rt::trim(sf::structure_files_message)); }

// Starts from a fresh atom, so fields the line does not give show what the reader leaves in them.
// The error flag and message are module state and must be checked before the next reader runs.
sf::Atom_Site_Type read_atom(std::string_view text) {
  std::string line = rt::ftext(132, text);
  sf::Atom_Site_Type atom;
  sf::qzf_read_atom_line(line, atom);
  return atom;
}

}  // namespace

TEST(StructureFilesQzfItems, AtomLineFields) {
  sf::Atom_Site_Type a = read_atom("ATOM O1 O 0.1 0.2 0.3");
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(a.label.trimmed(), "O1");
  // The element symbol has two characters, so a one-letter element is compared with its padding
  // blank.
  EXPECT_EQ(a.element_symbol.str(), "O ");
  EXPECT_EQ(a.scattering_symbol.trimmed(), "O");
  EXPECT_FLOAT_EQ(a.coords(1), 0.1f);
  EXPECT_FLOAT_EQ(a.coords(2), 0.2f);
  EXPECT_FLOAT_EQ(a.coords(3), 0.3f);
  // Numbers missing from the line are 0 at this level. An occupancy of 0 is only a marker here:
  // the phase reader later replaces it by the site's share of the group.
  EXPECT_EQ(a.b_iso, 0.0f);
  EXPECT_EQ(a.occupancy, 0.0f);
  EXPECT_EQ(a.charge, 0.0f);

  // The keyword may be in any case. A bracketed sigma counts in the last written digit, so 0.5(1)
  // gives 0.1. The charge 3 comes from the species, and the text after "#" goes to info with its
  // leading blank.
  a = read_atom("atom Fe1 Fe3+ 0.5(1) 0.25 0 0.8 1.0 # site A");
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_FLOAT_EQ(a.coords_sigma(1), 0.1f);
  EXPECT_EQ(a.coords_sigma(2), 0.0f);
  EXPECT_FLOAT_EQ(a.b_iso, 0.8f);
  EXPECT_FLOAT_EQ(a.occupancy, 1.0f);
  EXPECT_EQ(a.charge, 3.0f);
  EXPECT_EQ(a.element_symbol.str(), "Fe");
  EXPECT_EQ(a.scattering_symbol.trimmed(), "Fe3+");
  EXPECT_EQ(a.info.trimmed(), " site A");

  // The numbers after the coordinates are Biso, occupancy, moment and charge, in that order. The
  // species Ca holds no charge, so the 2 can only come from the last number.
  a = read_atom("ATOM Ca1 Ca 0 0 0 0.5 1 0 2");
  EXPECT_EQ(a.moment, 0.0f);
  EXPECT_EQ(a.charge, 2.0f);

  // Labels are cut after five characters without an error, so longer names that agree in the first
  // five end up with the same label.
  a = read_atom("ATOM Longlabel1 O 0 0 0");
  EXPECT_EQ(a.label.trimmed(), "Longl");
}

TEST(StructureFilesQzfItems, ChargeFromSpecies) {
  struct Case {
    const char* species;
    float charge;
    const char* chem;
  };
  // The digit may stand before or after the sign (3+ or +3). A sign without a digit gives charge
  // 0, not 1. The element comes out with a capital and a small letter, however the species is
  // written: FE3+ gives Fe.
  for (const Case& c : {Case{"Fe3+", 3, "Fe"}, Case{"O2-", -2, "O "}, Case{"Fe+3", 3, "Fe"}, Case{"O+", 0, "O "},
                        Case{"Na", 0, "Na"}, Case{"cu", 0, "Cu"}, Case{"FE3+", 3, "Fe"}, Case{"Cl1-", -1, "Cl"}}) {
    const sf::Atom_Site_Type a = read_atom(std::string("ATOM X1 ") + c.species + " 0 0 0");
    EXPECT_EQ(a.charge, c.charge) << c.species;
    EXPECT_EQ(a.element_symbol.str(), c.chem) << c.species;
  }
}

TEST(StructureFilesQzfItems, AtomLineFailures) {
  read_atom("ATOM O1 O 0.1");
  EXPECT_TRUE(sf::structure_files_error);
  // Compared at the full width of 150, so the padding of the message is checked too.
  EXPECT_EQ(sf::structure_files_message, rt::ftext(150, "Error reading Coordinates of atom:O1                  "));
  // With no number at all after the species the message speaks of parameters; with one or two it
  // speaks of coordinates.
  read_atom("ATOM O1 O");
  EXPECT_EQ(message(), "Error reading parameters of atom:O1");
  read_atom("ATO O1 O 0 0 0");
  EXPECT_EQ(message(), " Error reading the ATOM keyword");
}

TEST(StructureFilesQzfItems, AnisotropicLine) {
  sf::Atom_Site_Type a = read_atom("ATOM O1 O 0 0 0");
  // The caller names the kind it expects as the last argument. The line itself may be indented and
  // in another case. 0.01(2) has its last digit in the hundredths, so its sigma is 0.02.
  sf::qzf_read_aniso_line(rt::ftext(132, "  u_ij 0.01 0.01(2) 0.02 0 0 0"), a, "u_ij");
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(a.thermal_kind.str(), "aniso");
  EXPECT_EQ(a.aniso_kind.str(), "u_ij");
  EXPECT_FLOAT_EQ(a.aniso[2], 0.02f);
  EXPECT_FLOAT_EQ(a.aniso_sigma[1], 0.02f);

  a = read_atom("ATOM O1 O 0 0 0");
  // Five values instead of six. The kind is already stored when the line fails, but thermal_kind
  // stays "isotr", so aniso_kind alone does not tell whether the tensor was read.
  sf::qzf_read_aniso_line(rt::ftext(132, "B_IJ 1 1 1 0 0"), a, "b_ij");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(sf::structure_files_message,
            rt::ftext(150, "  Error reading the anisotropic thermal parameters of atom:O1"));
  EXPECT_EQ(a.aniso_kind.str(), "b_ij");
  EXPECT_EQ(a.thermal_kind.str(), "isotr");
}

TEST(StructureFilesQzfItems, CellLine) {
  float v[6] = {};
  std::string line = rt::ftext(132, "cell 5 6 7 90 100 90");
  sf::qzf_get_cell_line(line, v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(v[4], 100.0f);
  // The line must hold exactly six numbers: a seventh is refused just as a missing one is.
  line = rt::ftext(132, "cell 5 6 7 90 100 90 1");
  sf::qzf_get_cell_line(line, v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_EQ(message(), " Error reading the Cell Parameters");
  line = rt::ftext(132, "cel 5 6 7 90 100 90");
  sf::qzf_get_cell_line(line, v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_EQ(message(), " Error reading the CELL keyword");
}

TEST(StructureFilesQzfItems, RangeItems) {
  // One set of lines serves all readers below. Each reader looks for its keyword between the first
  // and last line it is given, so a narrower range stands for a file without that line. The first
  // line starts with "!", so its cell is not taken.
  const auto lines =
      make_lines({"! comment cell 1 2 3 4 5 6", "Cell 4.0(1) 5.0 6.0(2) 90 95.5(3) 90", "wave 1.5406 1.5444",
                  "trans 0 1 0 -1 0 0 0 0 1 0.5 0 0", "rngsl 0.8", "spacegroup 14"});
  float w1 = 0, w2 = 0, ratio = -1;
  // Two different wavelengths on the line give an intensity ratio of 0.5.
  sf::qzf_get_wavelength(lines, 1, 6, w1, w2, ratio);
  EXPECT_FLOAT_EQ(w1, 1.5406f);
  EXPECT_FLOAT_EQ(w2, 1.5444f);
  EXPECT_FLOAT_EQ(ratio, 0.5f);
  sf::qzf_get_wavelength(lines, 4, 6, w1, w2, ratio);
  EXPECT_FLOAT_EQ(w1, 1.54056f);
  EXPECT_FLOAT_EQ(w2, 1.54056f);
  EXPECT_EQ(ratio, 0.0f);

  float smin = -1, smax = -1;
  // A single value is the upper limit and the lower one becomes 0. Without the line, as in the
  // second call, the upper limit is 1.
  sf::qzf_get_sintl_range(lines, 1, 6, smin, smax);
  EXPECT_EQ(smin, 0.0f);
  EXPECT_FLOAT_EQ(smax, 0.8f);
  sf::qzf_get_sintl_range(lines, 1, 2, smin, smax);
  EXPECT_EQ(smax, 1.0f);

  rt::Mat3<float> m;
  rt::Vec3<float> o;
  // Nine matrix elements row by row, then three for the origin: the rows are (0 1 0), (-1 0 0) and
  // (0 0 1), so m(1, 2) is 1 and m(2, 1) is -1.
  sf::qzf_get_transformation(lines, 1, 6, m, o);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(m(1, 2), 1.0f);
  EXPECT_EQ(m(2, 1), -1.0f);
  EXPECT_EQ(m(3, 3), 1.0f);
  EXPECT_EQ(m(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(o(1), 0.5f);
  // Here a missing line is an error, unlike for the wavelength and the range, which have defaults.
  sf::qzf_get_transformation(lines, 1, 3, m, o);
  EXPECT_EQ(message(), " Bad matrix/origin setting...");

  // Filled with "?" so that the comparison below shows the whole string was overwritten, padding
  // included.
  std::string symbol(20, '?');
  sf::qzf_get_spacegroup_symbol(lines, 1, 6, symbol);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(symbol, rt::ftext(20, "14"));
  sf::qzf_get_spacegroup_symbol(lines, 1, 5, symbol);
  EXPECT_EQ(message(), " Problems reading the Space Group symbol/number");

  float c[6] = {};
  // This reader takes plain numbers only, so it refuses the very line that qzf_get_cell accepts
  // further down, sigmas included.
  sf::qzf_get_cell_values(lines, 1, 6, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_EQ(message(), " Bad Cell Parameters...");  // the values carry sigmas
  const auto plain = make_lines({"CELL 4 5 6 90 95.5 90"});
  sf::qzf_get_cell_values(plain, 1, 1, c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_FLOAT_EQ(c[4], 95.5f);

  cm::Cell_Type cell;
  sf::qzf_get_cell(lines, 1, 6, cell);
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_FLOAT_EQ(cell.lengths(2), 5.0f);
  EXPECT_FLOAT_EQ(cell.lengths_sigma(3), 0.2f);
  EXPECT_FLOAT_EQ(cell.angles_sigma(2), 0.3f);
  EXPECT_GT(cell.volume, 100.0f);
  // Kept to show that a failed search leaves the volume of the earlier cell in place. A caller
  // that ignores the error flag would go on with the old cell.
  cm::Cell_Type untouched = cell;
  sf::qzf_get_cell(lines, 3, 6, cell);
  EXPECT_EQ(message(), " Bad Cell Parameters...");
  EXPECT_EQ(cell.volume, untouched.volume);
}

TEST(StructureFilesQzfItems, SpacegroupSymbolWithSubgroup) {
  const auto lines = make_lines({"SPGR P 21/c", "SUBG P -1"});
  std::string symbol(20, ' ');
  sf::qzf_get_spacegroup_symbol(lines, 1, 2, symbol);
  EXPECT_EQ(rt::trim(symbol), "P 21/c");
  // The last argument asks for the subgroup: the SUBG line then wins over the SPGR line, which the
  // call without it returns.
  sf::qzf_get_spacegroup_symbol(lines, 1, 2, symbol, true);
  EXPECT_EQ(rt::trim(symbol), "P -1");
}

TEST(StructureFilesQzfItems, AtomLoop) {
  const auto lines =
      make_lines({"ATOM O1 O 0.1 0.2 0.3", "  u_ij 0.01 0.01 0.02 0 0 0", "  ATOM O9 O 0 0 0", "ATOM O2 O 0.4 0.5 0.6",
                  "U_IJ 0.01 0.01 0.02 0 0", "ATOM O3 O 0.7 0.8 0.9", "BETA 0.001 0.002 0.003 0 0 0"});
  sf::Atom_Site_List_Type list;
  // Room for five atoms, more than the lines hold, so the list size plays no part in where the
  // loop stops.
  al::alloc_atom_site_list(5, list);
  sf::qzf_get_atoms(lines, 1, 6, list);
  // O2's five-value line stops the loop at its line (the atom had been
  // dropped without a word, the atoms after it read). The indented O9 is
  // an atom.
  ASSERT_EQ(list.n_atoms, 2);
  EXPECT_EQ(list.atoms(1).label.trimmed(), "O1");
  EXPECT_EQ(list.atoms(2).label.trimmed(), "O9");
  EXPECT_EQ(list.atoms(1).thermal_kind.str(), "aniso");
  EXPECT_EQ(list.atoms(1).aniso_kind.str(), "u_ij");
  EXPECT_FLOAT_EQ(list.atoms(1).aniso[2], 0.02f);
  EXPECT_TRUE(sf::structure_files_error);
  // The line in the message is that of the anisotropic values (5), not that of the atom they
  // belong to (4).
  EXPECT_EQ(message(), "  Error reading the anisotropic thermal parameters of atom:O2 at line 5");
  // Without O2: the anisotropic line after the last line of the range
  // still belongs to O3.
  const auto good = make_lines(
      {"ATOM O1 O 0.1 0.2 0.3", "  ATOM O9 O 0 0 0", "ATOM O3 O 0.7 0.8 0.9", "BETA 0.001 0.002 0.003 0 0 0"});
  // The list is used again without a new allocation. The count restarts, since three atoms come
  // out and not five.
  sf::qzf_get_atoms(good, 1, 3, list);
  ASSERT_EQ(list.n_atoms, 3);
  EXPECT_EQ(list.atoms(3).label.trimmed(), "O3");
  EXPECT_EQ(list.atoms(3).aniso_kind.str(), "beta");
  EXPECT_FALSE(sf::structure_files_error);
}

// A word or a value that is no finite number among an atom's numbers is
// refused with the atom and the line, wherever the atom stands (an earlier
// one had been left out without a word, a word for the occupancy had
// given the site's share, 0.5 here).
TEST(StructureFilesQzfItems, AtomLineWithAWordIsRefusedAtItsLine) {
  struct Case {
    const char* atom;
    const char* message;
  };
  // The second case has too few coordinates and a word. The word is reported, so that check comes
  // before the count, and only a line of proper numbers such as "0.1 0.2" gets the message about
  // coordinates.
  const Case cases[] = {
      {"ATOM Si1 Si+4 0.4262 abc 0.25 0.30", "The value abc of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.4262 abc", "The value abc of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 abc", "The value abc of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 nan", "The value nan of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 inf", "The value inf of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 1e999", "The value 1e999 of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2", "Error reading Coordinates of atom:Si1 at line 3"},
      // "." (or "-.") is no number either: it had been read as 0.
      {"ATOM Si1 Si+4 . 0.2 0.3", "The value . of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 .", "The value . of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 . 1", "The value . of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 .(2)", "The value .(2) of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 0.2 0.3 0.5 1 -.", "The value -. of atom Si1 is no number at line 3"},
      {"ATOM Si1 Si+4 0.1 ? 0.3", "The value ? of atom Si1 is no number at line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atom);
    const auto lines = make_lines({"cell 5 6 7 90 100 90", "spgr P -1", c.atom, "ATOM O1 O 0.1 0.2 0.3 0.5 1"});
    cm::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(message(), c.message);
  }
  // The information text after "#" is no value.
  const auto lines = make_lines({"cell 5 6 7 90 100 90", "spgr P -1", "ATOM Si1 Si+4 0.1 0.2 0.3 0.5 0.75 # site A"});
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
  EXPECT_FALSE(sf::structure_files_error) << message();
  ASSERT_EQ(atoms.n_atoms, 1);
  // An occupancy written in the file is kept as it stands; only a missing one or a 0 is filled in
  // from the multiplicity.
  EXPECT_FLOAT_EQ(atoms.atoms(1).occupancy, 0.75f);
}

// A "." among the numbers of any keyword is no number, as a word is: the
// cell names it with its line, an anisotropic line of five numbers and a
// "." is refused, a "." wavelength is not read as 0.
TEST(StructureFilesQzfItems, ADotIsNoNumberInAnyKeyword) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  // The second case puts the cell after the group to show that the reported line follows the
  // keyword's place. The last has a comment after the six cell values, which is accepted, and an
  // empty message that stands for success.
  const Case cases[] = {
      {{"cell 5 . 7 90 100 90", "spgr P -1", "ATOM O1 O 0.1 0.2 0.3"},
       "The value . of the CELL keyword is no number at line 1"},
      {{"spgr P -1", "cell 5 6 7 90 100 ?", "ATOM O1 O 0.1 0.2 0.3"},
       "The value ? of the CELL keyword is no number at line 2"},
      {{"cell 5 6 7 90 100 90", "spgr P -1", "ATOM O1 O 0.1 0.2 0.3", "U_IJ 0.01 . 0.02 0 0 0"},
       "  Error reading the anisotropic thermal parameters of atom:O1 at line 4"},
      {{"cell 5 6 7 90 100 90 ! monoclinic", "spgr P -1", "ATOM O1 O 0.1 0.2 0.3", "U_IJ 0.01 0.01 0.02 0 0 0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Lines are blank-padded to 132 characters, and rt::assign fills each one in place. The array
    // counts from 1 and the vector from 0.
    rt::Array1<std::string> lines(static_cast<int>(c.lines.size()), std::string(132, ' '));
    for (int i = 1; i <= lines.size(); ++i) rt::assign(lines(i), c.lines[static_cast<std::size_t>(i - 1)]);
    cm::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_EQ(message(), c.message);
    // Wrapped in a string_view so that the characters are compared; two plain char pointers would
    // compare addresses.
    EXPECT_EQ(sf::structure_files_error, std::string_view(c.message) != "");
  }
  float l1 = 0.0f, l2 = 0.0f, ratio = 0.0f;
  sf::qzf_get_wavelength(make_lines({"wave 1.5406 ."}), 1, 1, l1, l2, ratio);
  EXPECT_FLOAT_EQ(l2, 1.5406f);  // one value read, not a second of 0
  EXPECT_FLOAT_EQ(ratio, 0.0f);
  rt::Mat3<float> m;
  rt::Vec3<float> o;
  // The nine matrix elements are good and the "." is the first origin value, so a fault in the
  // last three numbers refuses the whole line.
  sf::qzf_get_transformation(make_lines({"trans 1 0 0 0 1 0 0 0 1 . 0 0"}), 1, 1, m, o);
  EXPECT_EQ(message(), " Bad matrix/origin setting...");
}

// Every word of the suite's table of numbers as a cell edge and as an
// atom's y: a word that is no number is refused with the word and, for
// the cell, its line ("1e" had been read as 1, "4.5.3" as 4.53, ".e5" as
// 0, and "+2" refused); a number is read as it is written.
TEST(StructureFilesQzfItems, EveryWordOfTheNumberTable) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    for (const bool in_cell : {true, false}) {
      const std::vector<std::string> text = {in_cell ? "cell 5 " + word + " 7 90 100 90" : "cell 5 6 7 90 100 90",
                                             "spgr P -1", in_cell ? "ATOM O1 O 0.1 0.2 0.3" : "ATOM O1 O 0.1 " + word + " 0.3"};
      rt::Array1<std::string> lines(3, std::string(132, ' '));
      for (int i = 1; i <= 3; ++i) rt::assign(lines(i), text[static_cast<std::size_t>(i - 1)]);
      cm::Cell_Type cell;
      sf::Spg_Type spg;
      sf::Atom_Site_List_Type atoms;
      sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
      // No value in the table means that the word is no number.
      if (!w.value) {
        EXPECT_TRUE(sf::structure_files_error);
        EXPECT_EQ(message(), in_cell ? "The value " + word + " of the CELL keyword is no number at line 1"
                                     : "The value " + word + " of atom O1 is no number at line 3");
        continue;
      }
      // A value beyond the listings' fields, or no cell, is refused apart.
      if (std::fabs(*w.value) > 1000.0 || (in_cell && *w.value <= 0.0)) continue;
      ASSERT_FALSE(sf::structure_files_error) << message();
      if (in_cell) {
        // The table's value is narrowed to float before the comparison because the library keeps
        // floats.
        EXPECT_FLOAT_EQ(cell.lengths(2), float(*w.value));
      } else {
        ASSERT_EQ(atoms.n_atoms, 1);
        EXPECT_FLOAT_EQ(atoms.atoms(1).coords(2), float(*w.value));
      }
    }
  }
}

TEST(StructureFilesQzfItems, AtomLoopStopsAtTheListSize) {
  const auto lines = make_lines({"ATOM O1 O 0.1 0.2 0.3", "ATOM O2 O 0.4 0.5 0.6", "ATOM O3 O 0.7 0.8 0.9"});
  sf::Atom_Site_List_Type list;
  // The list size is a hard limit: the loop does not enlarge the list. The two atoms that fit are
  // kept, and the error names the first line that did not.
  al::alloc_atom_site_list(2, list);
  sf::qzf_get_atoms(lines, 1, 3, list);
  EXPECT_EQ(list.n_atoms, 2);
  EXPECT_EQ(list.atoms.size(), 2);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(message(), "Too many atoms for the atom list (2) at line 3");
  // A list that was not allocated has no room at all; it must come back with a count of 0.
  sf::Atom_Site_List_Type none;
  sf::qzf_get_atoms(lines, 1, 3, none);
  EXPECT_EQ(none.n_atoms, 0);
}

TEST(StructureFilesQzfItems, PointList) {
  const auto lines = make_lines({"ATOM Fe1_site_a_long Fe 0.1 0.2 0.3", "U_IJ 0.01 0.01 0.02 0 0 0", "ATOM O9 O 0.5",
                                 "  ATOM O8 O 0 0 0", "atom O2 O 0.4 0.5 0.6"});
  klvr_distances_angles::Point_List points;
  int32_t status = 0;
  klvr_distances_angles::alloc_point_list(3, points, status);
  ASSERT_EQ(status, 0);
  // The error state is shared by the readers, so it is cleared before this one starts.
  sf::init_err_structure_files();
  // O9 has one coordinate only and gives no point, while the U_IJ line is passed over. That leaves
  // Fe1, O8 and O2 of the five lines.
  sf::qzf_get_point_list(lines, 1, 5, points);
  // Fatal because the names and coordinates below are taken by point number.
  ASSERT_EQ(points.n_points, 3);  // the indented O8 too
  // The name is the label the atom reader gives, within 12 characters.
  EXPECT_EQ(points.names(1).str(), rt::ftext(12, read_atom("ATOM Fe1_site_a_long Fe 0.1 0.2 0.3").label.trimmed()));
  EXPECT_EQ(points.names(2).trimmed(), "O8");
  EXPECT_EQ(points.names(3).trimmed(), "O2");
  EXPECT_FLOAT_EQ(points.x(3)(2), 0.5f);
  EXPECT_EQ(points.p(1), 0);
  EXPECT_EQ(points.p(2), 0);

  klvr_distances_angles::Point_List small;
  klvr_distances_angles::alloc_point_list(1, small, status);
  sf::qzf_get_point_list(lines, 1, 5, small);
  EXPECT_EQ(small.n_points, 1);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(message(), "Too many points for the point list (1) at line 4");
}

// ---------------------------------------------------------------------------
// One phase of a keyword file
// ---------------------------------------------------------------------------

TEST(StructureFilesQzfPhase, MultiplicitiesOccupanciesAndBetas) {
  // P -1 has two operators, x and -x. O1 lies on the inversion centre and has multiplicity 1, the
  // others are general with 2. O3 gives its occupancy; the others leave it out.
  const auto lines =
      make_lines({"cell 5 6 7 90 100 90", "spgr P -1", "ATOM O1 O 0 0 0", "ATOM O2 O 0.1 0.2 0.3",
                  "ATOM O3 O 0.1 0.2 0.3 0 0.25", "  ATOM O4 O 0.1 0.2 0.3", "ATOM O5 O 0.3 0.2 0.1 0.7",
                  "U_IJ 0.01 0.02 0.03 0.001 0.002 0.003", "ATOM O6 O 0.3 0.2 0.1", "B_IJ 0.8 0.9 1.0 0.1 0.2 0.3"});
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
  ASSERT_FALSE(sf::structure_files_error) << message();
  // The indented ATOM line is read as every other.
  EXPECT_EQ(atoms.atoms.size(), 6);
  ASSERT_EQ(atoms.n_atoms, 6);
  EXPECT_EQ(atoms.atoms(4).label.trimmed(), "O4");
  EXPECT_EQ(atoms.atoms(4).site_multiplicity, 2);
  EXPECT_EQ(atoms.atoms(1).site_multiplicity, 1);
  // No occupancy in the file, so it is multiplicity over group order: 1 / 2 = 0.5 here and 2 / 2 =
  // 1 for O2.
  EXPECT_FLOAT_EQ(atoms.atoms(1).occupancy, 0.5f);
  EXPECT_EQ(atoms.atoms(2).site_multiplicity, 2);
  EXPECT_FLOAT_EQ(atoms.atoms(2).occupancy, 1.0f);
  // Written as 0.25 and kept, not multiplied by the site's share.
  EXPECT_FLOAT_EQ(atoms.atoms(3).occupancy, 0.25f);
  EXPECT_EQ(atoms.atoms(2).b_iso, 0.0f);
  EXPECT_FLOAT_EQ(atoms.atoms(5).b_iso, 0.7f);

  const sf::Atom_Site_Type& u = atoms.atoms(5);
  EXPECT_EQ(u.aniso_kind.str(), "beta");
  // Whatever kind the file uses, the finished atoms hold betas. The conversion needs the
  // reciprocal cell, so the cell must be known before the atoms are completed.
  const cm::Tensor6 betas = cm::convert_u_betas({0.01f, 0.02f, 0.03f, 0.001f, 0.002f, 0.003f}, cell);
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(u.aniso[static_cast<std::size_t>(k)], betas[static_cast<std::size_t>(k)]);
  // beta_11 = 2 pi^2 a*^2 U_11
  const float astar = cell.rlengths(1);
  EXPECT_NEAR(u.aniso[0], 2.0 * M_PI * M_PI * astar * astar * 0.01, 1e-7);
  const sf::Atom_Site_Type& b = atoms.atoms(6);
  EXPECT_EQ(b.aniso_kind.str(), "beta");
  // For B values the factor is 2 pi^2 / 8 pi^2 = 1/4, hence beta_11 = a*^2 B_11 / 4.
  EXPECT_NEAR(b.aniso[0], 0.25 * astar * astar * 0.8, 1e-7);
}

// A title (or any line) that holds "cell" or "spgr" inside its text is not
// the CELL or SPGR line, wherever it stands.
TEST(StructureFilesQzfPhase, KeywordsInsideATitleAreNotKeywords) {
  for (const char* title : {"TITLE NaCl supercell test", "TITLE NaCl cell", "Title NaCl spgr note"}) {
    SCOPED_TRACE(title);
    const auto lines = make_lines({title, "CELL 5.64 5.64 5.64 90 90 90", "SPGR F m -3 m",
                                   "ATOM Na1 Na 0 0 0 0.8", "ATOM Cl1 Cl 0.5 0.5 0.5 0.9"});
    cm::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    ASSERT_FALSE(sf::structure_files_error) << message();
    EXPECT_FLOAT_EQ(cell.lengths(1), 5.64f);
    // F m -3 m has 48 point operators times 4 lattice centrings, which is 192. This also shows
    // that the SPGR line was used and not the title.
    EXPECT_EQ(spg.multiplicity, 192);
    EXPECT_EQ(atoms.n_atoms, 2);
  }
}

TEST(StructureFilesQzfPhase, Failures) {
  // Shared by all blocks below, so each starts with what the previous one left, and the reader has
  // to reset what it reports.
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  {
    // Five cell numbers. The list is sized from the ATOM lines before the cell is read, so it has
    // room for two atoms although none is filled and the labels stay blank.
    const auto lines = make_lines({"cell 5 6 7 90 100", "spgr P -1", "ATOM O1 O 0 0 0", "ATOM O2 O 0 0 0"});
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_EQ(message(), " Bad Cell Parameters...");
    EXPECT_EQ(atoms.atoms.size(), 2);
    EXPECT_TRUE(atoms.atoms(1).label.trimmed().empty());
  }
  {
    const auto lines = make_lines({"cell 5 6 7 90 100 90", "ATOM O1 O 0 0 0"});
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_EQ(message(), " Problems reading the Space Group symbol/number");
    // The cell is read before the group, so it is already set when the symbol is missing.
    EXPECT_FLOAT_EQ(cell.lengths(3), 7.0f);
  }
  {
    // An atom fails: the reading stops at its line, the good ones before
    // it kept without completion.
    const auto lines = make_lines(
        {"cell 5 6 7 90 100 90", "spgr P -1", "ATOM O1 O 0.1 0.2 0.3 0 0.3", "ATOM O2 O 0.1 0.2", "ATOM O3 O 0.1"});
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(message(), "Error reading Coordinates of atom:O2 at line 4");
    ASSERT_EQ(atoms.n_atoms, 1);
    // The general position would have 2 after completion. The 1 shows that this step did not run,
    // and so the occupancy is still the 0.3 of the file.
    EXPECT_EQ(atoms.atoms(1).site_multiplicity, 1);
    EXPECT_FLOAT_EQ(atoms.atoms(1).occupancy, 0.3f);
  }
  {
    // An earlier failure is not cleared by a later good atom (the failed
    // atom had been simply missing).
    const auto lines = make_lines({"cell 5 6 7 90 100 90", "spgr P -1", "ATOM O2 O 0.1 0.2", "ATOM O1 O 0.1 0.2 0.3"});
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(atoms.n_atoms, 0);
  }
  {
    // A symbol the space-group module refuses is reported, not passed over.
    const auto lines = make_lines({"cell 5 6 7 90 100 90", "spgr Q 7/z", "ATOM O1 O 0.1 0.2 0.3"});
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_TRUE(sf::structure_files_error);
    // rfind with position 0 tests only the start of the message. The reason after the colon is
    // left open.
    EXPECT_EQ(message().rfind("Space group Q 7/z not understood at line 2:", 0), 0u) << message();
  }
}

// The group symbol of a keyword file written as what names no group ("."
// and "-." had been read as the number 0, a symbol without the table's
// blanks as a Hall symbol of another group): each refused with its line,
// or read as what it says.
TEST(StructureFilesQzfPhase, GroupSymbolsThatNameNoGroupAreRefusedAtTheirLine) {
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  const std::string neither = ": Neither a table symbol, with or without blanks, nor a Hall symbol";
  // "231" is a whole number and so gets the message about limits, while "62 63" is no single
  // number and is treated as a symbol. An empty symbol has a message of its own.
  const std::pair<std::string, std::string> refused[] = {
      {".", "Space group . not understood at line 2" + neither},
      {"-.", "Space group -. not understood at line 2" + neither},
      {"?", "Space group ? not understood at line 2" + neither},
      {"nan", "Space group nan not understood at line 2" + neither},
      {"inf", "Space group inf not understood at line 2" + neither},
      {"1e999", "Space group 1e999 not understood at line 2" + neither},
      {"abc", "Space group abc not understood at line 2" + neither},
      {"62 63", "Space group 62 63 not understood at line 2" + neither},
      {"231", "Space group 231 not understood at line 2: Number of Space Group out of limits"},
      {"", " Problems reading the Space Group symbol/number: no symbol at line 2"},
  };
  for (const auto& [symbol, text] : refused) {
    SCOPED_TRACE(symbol);
    const auto lines = make_lines({"cell 5 6 7 90 90 90", "spgr " + symbol, "ATOM O1 O 0.1 0.2 0.3"});
    // Cleared before each symbol so that a message from the previous one cannot satisfy the check.
    sf::init_err_structure_files();
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(message(), text);
  }
  // A group may be given by number, by its table symbol with or without blanks and in any case, or
  // by a Hall symbol such as -P 2ybc. All ways must lead to the same number.
  for (const auto& [symbol, number] : {std::pair<std::string, int>{"62", 62}, {"Pnma", 62}, {"pnma", 62},
                                       {"P 21/c", 14}, {"P21/c", 14}, {"-P 2ybc", 14}}) {
    SCOPED_TRACE(symbol);
    const auto lines = make_lines({"cell 5 6 7 90 90 90", "spgr " + symbol, "ATOM O1 O 0.1 0.2 0.3"});
    sf::init_err_structure_files();
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    ASSERT_FALSE(sf::structure_files_error) << message();
    EXPECT_EQ(spg.number, number);
  }
}

TEST(StructureFilesQzfPhase, ValuesTheListingsCannotHold) {
  // Coordinates are listed in F8.4, Biso in F10.4: what those fields show is
  // read, anything else is refused at its line, even with good atoms after.
  struct Case {
    std::string_view atom, failure;
  };
  // The limits are the widest numbers that fit: -99.9999 and 999.9999 both fill 8 characters,
  // -9999.9999 and 99999.9999 both fill 10. An empty failure means the line is read.
  const Case cases[] = {
      {"ATOM O1 O -99.9999 999.9999 0.5 99999.99", ""},
      {"ATOM O1 O 0.1 0.2 0.3 -9999.999", ""},
      {"ATOM O1 O 2147483648 0 0",
       "The coordinate x/a of atom O1 lies outside -99.9999 to 999.9999 (its listing field) at line 3"},
      {"ATOM O1 O 0 -9999 0",
       "The coordinate y/b of atom O1 lies outside -99.9999 to 999.9999 (its listing field) at line 3"},
      {"ATOM O1 O 0 0 1000",
       "The coordinate z/c of atom O1 lies outside -99.9999 to 999.9999 (its listing field) at line 3"},
      {"ATOM O1 O 0 0 0 1e38",
       "The Biso of atom O1 lies outside -9999.9999 to 99999.9999 (its listing field) at line 3"},
      {"ATOM O1 O 0 0 0 -10000",
       "The Biso of atom O1 lies outside -9999.9999 to 99999.9999 (its listing field) at line 3"},
  };
  for (const Case& c : cases) {
    const auto lines = make_lines({"cell 5 6 7 90 100 90", "spgr P -1", c.atom, "ATOM O2 O 0.1 0.2 0.3"});
    cm::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_EQ(sf::structure_files_error, !c.failure.empty()) << c.atom;
    EXPECT_EQ(message(), c.failure) << c.atom;
    // The refused atom comes first, so nothing is kept, although O2 after it is good.
    EXPECT_EQ(atoms.n_atoms, c.failure.empty() ? 2 : 0) << c.atom;
  }
  // The cell listing writes the edges in F12.4.
  for (const Case& c : {Case{"cell 9999999 6 7 90 100 90", ""},
                        Case{"cell 5 6 2147483648 90 100 90",
                             " The cell edge c lies beyond 9999999.9999 A (its listing field) at line 2"}}) {
    const auto lines = make_lines({"title x", c.atom, "spgr P -1", "ATOM O1 O 0.1 0.2 0.3"});
    cm::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
    EXPECT_EQ(message(), rt::trim(c.failure)) << c.atom;
    // The item reader alone gives the same result, so the limit also holds for callers that read
    // no whole phase.
    sf::qzf_get_cell(lines, 1, lines.size(), cell);
    EXPECT_EQ(message(), rt::trim(c.failure)) << c.atom;
  }
}

// The symbol is the whole rest of its line: text beyond 20 characters is
// part of it (it had been cut off, and a symbol that runs past 20
// characters read as another group), so this line names no group.
TEST(StructureFilesQzfPhase, SymbolReadWholeNotCutAfterTwentyCharacters) {
  const auto lines = make_lines({"cell 5 6 7 90 90 90", "spgr P 21 21 21            extra text"});
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_NE(message().find("P 21 21 21            extra text"), std::string::npos) << message();
}

TEST(StructureFilesQzfPhase, PhaseMarkers) {
  const auto lines =
      make_lines({"cell 1 1 1 90 90 90", "phase_1", "cell 4 4 4 90 90 90", "spgr P m -3 m", "ATOM A1 Cu 0 0 0",
                  "Phase_2", "cell 5 5 5 90 90 90", "spgr F m -3 m", "ATOM B1 Na 0 0 0", "ATOM B2 Cl 0.5 0.5 0.5"});
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms);
  ASSERT_FALSE(sf::structure_files_error);
  EXPECT_FLOAT_EQ(cell.lengths(1), 4.0f);
  ASSERT_EQ(atoms.n_atoms, 1);
  // The list is sized by the ATOM lines of the whole file (3), n_atoms by those of the phase read
  // (1). Loops over the atoms must therefore end at n_atoms, not at the size.
  EXPECT_EQ(atoms.atoms.size(), 3);

  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms, "A", 2);
  ASSERT_FALSE(sf::structure_files_error);
  EXPECT_FLOAT_EQ(cell.lengths(1), 5.0f);
  ASSERT_EQ(atoms.n_atoms, 2);
  EXPECT_EQ(atoms.atoms(2).label.trimmed(), "B2");
  // The site 1/2 1/2 1/2 of F m -3 m repeats only through the four centrings, so its multiplicity
  // is 4.
  EXPECT_EQ(atoms.atoms(2).site_multiplicity, 4);

  // Phase 3 is only the last line.
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms, "A", 3);
  EXPECT_EQ(message(), " Bad Cell Parameters...");

  // Both ends of the allowed range are checked, and the number is refused by itself, whatever the
  // lines hold.
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms, "A", 21);
  EXPECT_EQ(message(), "Phase number 21 outside 1 to 20");
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms, "A", 0);
  EXPECT_EQ(message(), "Phase number 0 outside 1 to 20");
}

TEST(StructureFilesQzfPhase, TwentyFirstPhaseMarker) {
  rt::Array1<std::string> lines(21 * 3, std::string(132, ' '));
  for (int k = 1; k <= 21; ++k) {
    rt::assign(lines(3 * k - 2), "PHASE_" + std::to_string(k) + " phase");
    rt::assign(lines(3 * k - 1), "cell 4 4 4 90 90 90");
    rt::assign(lines(3 * k), "spgr P 1");
  }
  cm::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
  // Only the first 60 lines are passed, so the reader sees exactly twenty markers, the most it
  // takes.
  sf::read_qzf_structure(lines, 60, cell, spg, atoms, std::nullopt, 20);
  EXPECT_FALSE(sf::structure_files_error) << message();
  // Phase 20 is asked for again and is itself unchanged. The extra marker alone makes the reading
  // fail, so the markers are counted over all lines and not just up to the phase wanted.
  sf::read_qzf_structure(lines, lines.size(), cell, spg, atoms, std::nullopt, 20);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(message(), "Too many phases (more than 20) at line 61");
}
