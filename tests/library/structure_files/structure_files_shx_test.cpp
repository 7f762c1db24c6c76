// The SHELX instruction-file reader and writer: codes of occupancies,
// coordinates and riding U, lattice codes, malformed and misleading lines,
// bounds; the writer's lattice code, operators, species and atom lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "tests/library/structure_files/structure_files_test_support.h"
#include "tests/support/files.h"

namespace {

namespace sf = klvr_structure_files;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

using klvr_structure_files_test::Lines;

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

// Makes no check of its own, because several tests expect the read to fail. The caller looks at
// the shared error flag, which holds the result of the latest read only.
Read read_shx(const std::string& text) {
  // Must outlive the read, which works on a view taken from this object.
  const Lines l(text);
  Read r;
  sf::init_err_structure_files();
  sf::read_shx_structure(l.view(), l.n(), r.cell, r.spg, r.atoms);
  return r;
}

Read read_fixture() {
  return read_shx(
      klvr_test::read_file(klvr_test::source_path("tests/library/structure_files/fixtures/shx_fixture.ins")));
}

// Returns a pointer into the list of r, valid only while r lives, or null when no label matches.
// With repeated labels the first one wins.
const sf::Atom_Site_Type* find(const Read& r, std::string_view label) {
  for (int i = 1; i <= r.atoms.n_atoms; ++i)
    if (rt::trim(r.atoms.atoms(i).label.view()) == label) return &r.atoms.atoms(i);
  return nullptr;
}

TEST(StructureFilesShxRead, FixtureCodesAndRidingU) {
  const Read r = read_fixture();
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  // The title holds the word "cell": the CELL line is still the one read.
  EXPECT_FLOAT_EQ(r.cell.lengths(1), 10.2f);
  EXPECT_FLOAT_EQ(r.cell.angles(2), 95.5f);
  EXPECT_FLOAT_EQ(r.cell.angles_sigma(2), 0.005f);
  EXPECT_EQ(r.spg.multiplicity, 4);
  // The peak after END is no atom.
  ASSERT_EQ(r.atoms.n_atoms, 8);
  EXPECT_EQ(find(r, "Q1"), nullptr);

  struct Row {
    const char* label;
    const char* element;
    float occ;
  };
  for (const Row& w : {Row{"FE1", "Fe", 1.0f}, Row{"O1", "O", 0.7f}, Row{"O2", "O", 0.3f}, Row{"C1", "C", 1.0f},
                       Row{"H1A", "H", 1.0f}, Row{"C3", "C", 0.5f}}) {
    SCOPED_TRACE(w.label);
    const auto* a = find(r, w.label);
    // Stops here on a missing atom, since the next lines dereference the pointer. The loop also
    // covers C3, so c3 below needs no check of its own.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(rt::trim(a->element_symbol.view()), w.element);
    EXPECT_NEAR(a->occupancy, w.occ, 1e-6);
  }
  const auto* c3 = find(r, "C3");
  EXPECT_FLOAT_EQ(c3->coords(1), 0.25f);
  EXPECT_FLOAT_EQ(c3->coords(2), 0.0f);
  // A negative fixed code is not reduced on reading and stays -10.25.
  EXPECT_FLOAT_EQ(c3->coords(3), -10.25f);

  // Riding U after an isotropic parent: 1.2 x 0.050.
  EXPECT_NEAR(find(r, "H1A")->u_equivalent, 0.060f, 1e-6);
  // B follows the resolved U, not the riding code: 78.95683 x 0.060 is about 4.737.
  EXPECT_NEAR(find(r, "H1A")->b_iso, 78.95683f * 0.060f, 1e-5);
  // After an anisotropic parent: 1.5 x its equivalent U.
  const auto* c2 = find(r, "C2");
  EXPECT_EQ(rt::trim(c2->aniso_kind.view()), "beta");
  // The expected U is derived from the stored betas, so the riding hydrogen H2 is tested against
  // its parent as it was read, not against a number typed in here.
  const float uc2 = cm::u_equiv(r.cell, cm::convert_betas_u(c2->aniso, r.cell));
  EXPECT_NEAR(c2->u_equivalent, uc2, 1e-6);
  EXPECT_NEAR(find(r, "H2")->u_equivalent, 1.5f * uc2, 1e-6);

  // U33 U23 U13 U12 on the continuation line.
  const auto u = cm::convert_betas_u(find(r, "FE1")->aniso, r.cell);
  const std::array<float, 6> expect = {0.0110f, 0.0120f, 0.0130f, 0.0030f, 0.0020f, 0.0010f};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[static_cast<std::size_t>(k)], expect[static_cast<std::size_t>(k)], 1e-6);
}

TEST(StructureFilesShxRead, LatticeCodes) {
  struct Row {
    const char* latt;
    int centrings;
    int centre_code;  // 1 acentric, 2 centre at the origin
  };
  // The size of the code selects the lattice and its sign the centre: 5 is A-centred with a centre
  // (2 centrings, code 2), -4 is F-centred without one (4 centrings, code 1). Codes 0, 9 and -9
  // fall back to primitive and acentric. A line with two numbers, or no LATT line at all, counts
  // as LATT 1.
  for (const Row& w :
       {Row{"LATT -4", 4, 1}, Row{"LATT 5", 2, 2}, Row{"LATT 0", 1, 1}, Row{"LATT 9", 1, 1}, Row{"LATT -9", 1, 1},
        Row{"LATT 1 2", 1, 2}, Row{"REM none", 1, 2}, Row{"LATT -7", 2, 1}, Row{"LATT 3", 3, 2}}) {
    SCOPED_TRACE(w.latt);
    const Read r = read_shx(std::string("CELL 1.0 5 5 5 90 90 90\n") + w.latt + "\nSFAC C\nFVAR 1\nC1 1 0.1 0.2 0.3\n");
    ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
    EXPECT_EQ(r.spg.centring_count, w.centrings);
    EXPECT_EQ(r.spg.centre_code, w.centre_code);
    // The atom has only three coordinates after its species number, and it must be read whatever
    // the LATT line holds.
    EXPECT_EQ(r.atoms.n_atoms, 1);
  }
}

TEST(StructureFilesShxRead, LinesThatAreNoAtoms) {
  // CELL with six numbers: zero cell. No FVAR: the search starts at SFAC,
  // and the UNIT line (second word a number) is an instruction, not an atom.
  const Read r = read_shx(
      "CELL 5 5 5 90 90 90\nLATT -1\nSFAC C O\nUNIT 4 8 2 1\n"
      "C1 1 0.1 0.2 0.3 11 0.02\n"
      "O1 9 0.1 0.2 0.3 11 0.02\n"     // SFAC number beyond the species
      "O2 0 0.1 0.2 0.3 11 0.02\n"     // and below them
      "O5 1e13 0.1 0.2 0.3 11 0.02\n"  // far beyond any integer (found by fuzzing)
      "O6 nan 0.1 0.2 0.3 11 0.02\n"
      "O3 2 0.1 x 0.3 11 0.02\n"                          // not a number
      "O4 2 0.1 0.2 0.3 11 0.01 0.02 =\n 0.03 0.0 0.0\n"  // three continuation numbers
      "CARBON6 1 0.5 0.5 0.5 11 0.03\n"
      "HKLF 4\nEND\n");
  // The wavelength comes first on a CELL line, so a full line has seven numbers. With six, nothing
  // is taken over and the lengths stay zero.
  EXPECT_FLOAT_EQ(r.cell.lengths(1), 0.0f);
  // Eight lines look like atoms and two of them qualify. O4 fails on its count: six values on its
  // first line and three on the next make nine, where 3 to 6 or 10 are accepted.
  ASSERT_EQ(r.atoms.n_atoms, 2);
  EXPECT_EQ(rt::trim(r.atoms.atoms(1).label.view()), "C1");
  EXPECT_EQ(rt::trim(r.atoms.atoms(2).label.view()), "CARB");  // cut to four characters

  // A hydrogen as first atom keeps its code.
  const Read h = read_shx("CELL 1 5 5 5 90 90 90\nSFAC H C\nFVAR 1\nH1 1 0.1 0.1 0.1 11 -1.2\n");
  ASSERT_EQ(h.atoms.n_atoms, 1);
  // A riding code needs an earlier atom to take its U from. There is none here, so -1.2 is kept as
  // a plain number.
  EXPECT_FLOAT_EQ(h.atoms.atoms(1).u_equivalent, -1.2f);
  // Free variable beyond those given and the ones on a multiple of ten stand.
  const Read f = read_shx("CELL 1 5 5 5 90 90 90\nSFAC C\nFVAR 1 0.7\nC1 1 0 0 0 31\nC2 1 0 0 0 10\nC3 1 0 0 0 -15\n");
  ASSERT_EQ(f.atoms.n_atoms, 3);
  // Code 31 asks for free variable 3, but FVAR gives only two values, so the code itself is kept
  // as the occupancy.
  EXPECT_FLOAT_EQ(f.atoms.atoms(1).occupancy, 31.0f);
  EXPECT_FLOAT_EQ(f.atoms.atoms(2).occupancy, 10.0f);
  EXPECT_FLOAT_EQ(f.atoms.atoms(3).occupancy, -15.0f);
}

TEST(StructureFilesShxRead, LinesThatCannotBeAtomsAreReportedWithFileAndLine) {
  // Each file holds one bad atom among good ones: the message names its
  // line, the good atoms are kept and no atom is made of the bad one.
  struct Row {
    const char* atoms;
    const char* message;
    const char* labels;  // the atoms read, in order
  };
  const char* const head = "CELL 1 5 6 7 90 90 90\nSFAC C O\nFVAR 1\n";
  for (const Row& w : {
           // The line after "=" starts with a label in the first column, not with a blank as
           // continuation lines do, so C2 must survive as an atom of its own.
           Row{"C1 1 0.1 0.2 0.3 11 0.01 0.02 0.03 =\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "its continuation line is missing at line 4", "C2"},
           Row{"C1 1 0.1 0.2 0.3 11 0.01 0.02 0.03 =\n\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "its continuation line is missing at line 4", "C2"},
           // "=" on the last line of the file.
           Row{"C1 1 0.1 0.2 0.3 11 0.02\nC2 1 0.1 0.2 0.3 11 0.01 0.02 0.03 =\n",
               "its continuation line is missing at line 5", "C1"},
           Row{"ab cd ef gh ij kl mn op qr st uv\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "its species number cd is no number at line 4", "C2"},
           Row{"C1 1 0.1 0.2 0.3 11 0.01 0.02 =\n 0.03 0.0 0.0\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "9 values after the label and species, 3 to 6 or 10 expected at line 4", "C2"},
           Row{"C1 1 0.1 0.2\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "2 values after the label and species, 3 to 6 or 10 expected at line 4", "C2"},
           Row{"C1 1 0.1 0.2 0.3 11 0.01 0.02 0.03 =\n 0.0 x 0.0\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "word 11 is no number at line 4", "C2"},
           Row{"O1 9 0.1 0.2 0.3 11 0.02\nC2 1 0.2 0.3 0.4 11 0.02\n",
               "species number 9 names no SFAC species at line 4", "C2"},
       }) {
    SCOPED_TRACE(w.atoms);
    klvr_test::write_file("bad.ins", std::string(head) + w.atoms);
    Read r;
    // Goes through the general entry point, not read_shx, because the message must also end with
    // the file name.
    sf::read_structure_file("bad.ins", r.cell, r.spg, r.atoms, "shx");
    EXPECT_TRUE(sf::structure_files_error);
    EXPECT_EQ(rt::trim(sf::structure_files_message), std::string(" => Not an atom line: ") + w.message + " of bad.ins");
    // Joining the labels checks number, order and identity of the kept atoms in one comparison,
    // including that nothing was made of the bad line.
    std::string labels;
    for (int i = 1; i <= r.atoms.n_atoms; ++i)
      labels += (i > 1 ? " " : "") + std::string(r.atoms.atoms(i).label.trimmed());
    EXPECT_EQ(labels, w.labels);
  }
}

TEST(StructureFilesShxRead, TooManyOperators) {
  std::string t = "CELL 1 5 5 5 90 90 90\nLATT -1\n";
  // All the lines are the same operator, so the limit applies to the number of texts, not to the
  // number of distinct operators.
  for (int i = 1; i <= 193; ++i) t += "SYMM X,Y,Z\n";
  read_shx(t);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Too many symmetry operators in this file at line 195");
  // 192 SYMM lines and the inversion of LATT 1: one text too many.
  t = "CELL 1 5 5 5 90 90 90\nLATT 1\n";
  for (int i = 1; i <= 192; ++i) t += "SYMM X,Y,Z\n";
  read_shx(t);
  EXPECT_TRUE(sf::structure_files_error);
}

TEST(StructureFilesShxRead, OperatorTranslationsBeyondTheCell) {
  // Whole cell translations are taken off before the group is built.
  const Read far = read_shx("CELL 1 5 6 7 90 100 90\nLATT 1\nSYMM -X,Y+5/2,-Z+2\nSFAC C\nFVAR 1\nC1 1 .1 .2 .3\n");
  const Read near = read_shx("CELL 1 5 6 7 90 100 90\nLATT 1\nSYMM -X,Y+1/2,-Z\nSFAC C\nFVAR 1\nC1 1 .1 .2 .3\n");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  // The loop indexes both operator arrays up to this count, so a difference has to end the test
  // here.
  ASSERT_EQ(far.spg.multiplicity, near.spg.multiplicity);
  for (int k = 0; k < near.spg.multiplicity; ++k) {
    // Compared exactly and in order, with no tolerance: Y+5/2 loses two whole cells and becomes
    // Y+1/2, and -Z+2 becomes -Z, so both texts must give identical operators.
    EXPECT_EQ(far.spg.operators[static_cast<std::size_t>(k)].rotation,
              near.spg.operators[static_cast<std::size_t>(k)].rotation);
    EXPECT_EQ(far.spg.operators[static_cast<std::size_t>(k)].translation,
              near.spg.operators[static_cast<std::size_t>(k)].translation);
  }
  // A translation of no use at all (found by fuzzing): refused, reported.
  read_shx("CELL 1 5 6 7 90 100 90\nLATT -2\nSYMM -X,Y,-Z      33333333333333\nSFAC C\nC1 1 .1 .2 .3\n");
  EXPECT_TRUE(sf::structure_files_error);
  // The message quotes the operator text as it stood on the line, inner blanks included.
  EXPECT_EQ(rt::trim(sf::structure_files_message), " => Symmetry operator not usable: -X,Y,-Z      33333333333333");
}

TEST(StructureFilesShxRead, ItemReaders) {
  const Lines l(
      "TITL  Some title\nCELL 1.5406 5 6 7 90 91 92\nZERR 2 0.1 0.2 0.3 0.01 0.02 0.03\nLATT -3\n"
      "SYMM -Y,X-Y,Z\nSYMM -X+Y,-X,Z\nSFAC Si O\nUNIT 3 6\nFVAR 0.5 0.25\n");
  // One start line is handed from call to call, and the readers can change it. The calls therefore
  // follow the order of the lines in the text.
  int first = 1;
  // The result buffers are filled with blanks to a fixed width beforehand, which is why the
  // results are trimmed before they are compared.
  std::string title(20, ' ');
  sf::shx_get_title(l.view(), first, l.n(), title);
  EXPECT_EQ(rt::trim(title), "Some title");
  std::array<float, 6> c{}, s{};
  float w = 0;
  int z = 0;
  sf::shx_get_cell(l.view(), first, l.n(), rt::View1<float>(c.data(), 6), rt::View1<float>(s.data(), 6), &w, &z);
  EXPECT_FLOAT_EQ(w, 1.5406f);
  // The views count from 1 and the arrays from 0, so the sixth cell value, gamma, is c[5]. The
  // wavelength goes to w and is not among the six.
  EXPECT_FLOAT_EQ(c[5], 92.0f);
  EXPECT_FLOAT_EQ(s[5], 0.03f);
  // Z is the first number of the ZERR line; the six standard deviations follow it.
  EXPECT_EQ(z, 2);
  int latt = 0;
  sf::shx_get_latt(l.view(), first, l.n(), latt);
  EXPECT_EQ(latt, -3);
  std::vector<std::string> ops(4, std::string(60, ' '));
  int n = 0;
  sf::shx_get_symmetry_ops(l.view(), first, l.n(), n, rt::View1<std::string>(ops.data(), 4));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(rt::trim(ops[1]), "-X+Y,-X,Z");
  std::vector<std::string> sp(15, std::string(2, ' '));
  std::array<float, 15> contents{};
  sf::shx_get_species(l.view(), first, l.n(), n, rt::View1<std::string>(sp.data(), 15),
                      rt::View1<float>(contents.data(), 15));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(rt::trim(sp[1]), "O");
  // UNIT numbers belong to the SFAC species by position, so the second one, 6, is that of O.
  EXPECT_FLOAT_EQ(contents[1], 6.0f);
  std::array<float, 15> fv{};
  sf::shx_get_fvar(l.view(), first, l.n(), n, rt::View1<float>(fv.data(), 15));
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(fv[1], 0.25f);
  // Only n values were given, and the slots after them are still zero.
  EXPECT_FLOAT_EQ(fv[2], 0.0f);

  // No SYMM line at all: the search goes back to the first line.
  const Lines none("CELL 1 5 5 5 90 90 90\nSFAC C\n");
  first = 2;
  sf::shx_get_symmetry_ops(none.view(), first, none.n(), n, rt::View1<std::string>(ops.data(), 4));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(first, 1);
}

// Returns the raw lines of the file, not a structure read back, so the tests can check columns and
// spacing. Every call writes the same file again, and the orthogonal cell is used for all groups,
// whatever their symmetry.
std::vector<std::string> write_and_read(const char* symbol, int job, const sf::Atom_Site_List_Type& atoms,
                                        std::string_view title = "T") {
  sf::Cell_Type cell;
  cm::set_crystal_cell(cm::Vec3f(5.3977f, 6.9596f, 8.4796f), cm::Vec3f(90.0f, 90.0f, 90.0f), cell);
  sf::Spg_Type spg;
  cs::set_spacegroup(symbol, spg);
  EXPECT_FALSE(cs::symm_error) << symbol;
  sf::write_shx_file("w.ins", job, title, 1.54056f, 4, cell, spg, atoms);
  return klvr_test::read_lines("w.ins");
}

TEST(StructureFilesShxWrite, LinesByGroupAndJob) {
  sf::Atom_Site_List_Type none;
  auto l = write_and_read("I 4", 0, none, "");
  EXPECT_EQ(l[0], "TITL ");
  EXPECT_EQ(l[1], "CELL  1.54056  5.3977  6.9596  8.4796 90.000 90.000 90.000");
  EXPECT_EQ(l[2], "ZERR   4       0.0000  0.0000  0.0000  0.000  0.000  0.000");
  // Size 2 stands for the body-centred lattice, and the minus sign for a group without a centre at
  // the origin.
  EXPECT_EQ(l[3], "LATT -2");
  EXPECT_EQ(l[4].substr(0, 5), "SYMM ");
  // Five characters of "SYMM " and an operator field of 40, padded with blanks.
  EXPECT_EQ(l[4].size(), 45u);
  EXPECT_EQ(l.back(), "END ");
  EXPECT_EQ(l[l.size() - 2], "HKLF 4");
  // The line before HKLF depends on the job: PATT for 0 and TREF for 1, while 2 writes a
  // refinement block that starts with L.S.
  EXPECT_EQ(l[l.size() - 3], "PATT ");

  l = write_and_read("C 2/m", 1, none);
  EXPECT_EQ(l[3], "LATT  7");
  EXPECT_EQ(l[l.size() - 3], "TREF ");
  l = write_and_read("P 1", 2, none);
  EXPECT_EQ(l[3], "LATT -1");
  // SFAC follows LATT directly, since P 1 has only the identity and so no SYMM line. With no
  // atoms, the species and contents lines hold just their keywords.
  EXPECT_EQ(l[4], "SFAC ");
  EXPECT_EQ(l[5], "UNIT ");
  EXPECT_EQ(l[6], "L.S. 10");
  EXPECT_EQ(l[9], "FMAP 2");
  EXPECT_EQ(l[10], "HKLF 4");

  sf::Atom_Site_List_Type atoms;
  klvr_atom_lists::alloc_atom_site_list(3, atoms);
  atoms.atoms(1).label = "Fe1234";
  atoms.atoms(1).element_symbol = "Fe";
  atoms.atoms(1).coords = cm::Vec3f(0.1f, 0.2f, 0.3f);
  atoms.atoms(1).occupancy = 0.5f;
  atoms.atoms(2).label = "O1";
  atoms.atoms(2).element_symbol = "O";
  atoms.atoms(2).occupancy = 0.25f;
  atoms.atoms(3).label = "Fe2";
  atoms.atoms(3).element_symbol = "Fe";
  atoms.atoms(3).occupancy = 1.0f;
  l = write_and_read("P -1", 2, atoms);
  EXPECT_EQ(l[3], "LATT  1");
  // Species are numbered in the order in which they first appear, so the second iron atom uses
  // number 1 again.
  EXPECT_EQ(l[4], "SFAC Fe O");
  // Occupancies are summed per species and multiplied by the two operators of P -1: iron gives
  // (0.5 + 1.0) x 2 = 3 and oxygen 0.25 x 2 = 0.50. Whole numbers are printed without decimals.
  EXPECT_EQ(l[5], "UNIT 3 0.50");
  // The label is cut to four characters, so Fe1234 becomes Fe12. Ten is added to the occupancy to
  // mark it as fixed: 0.5 is written as 10.50000.
  EXPECT_EQ(l[10], "Fe12  1    0.10000    0.20000    0.30000   10.50000");
  EXPECT_EQ(l[11], "O1    2    0.00000    0.00000    0.00000   10.25000");
  EXPECT_EQ(l[12], "Fe2   1    0.00000    0.00000    0.00000   11.00000");
}

TEST(StructureFilesShxWrite, FileOpenOnAnotherUnitIsRewrittenAndClosed) {
  // The old text has more lines than the new file, so anything left of it would show up as a wrong
  // last line.
  klvr_test::write_file("open.ins", "old content\nmore\nmore\nmore\nmore\nmore\nmore\nmore\nmore\nmore\nmore\nmore\n");
  // Keeps the file connected to unit 20, read-only, while the writer is called; 0 means that the
  // open succeeded.
  ASSERT_EQ(rt::open_old_readonly(20, "open.ins"), 0);
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  cs::set_spacegroup("P 1", spg);
  sf::Atom_Site_List_Type none;
  sf::write_shx_file("open.ins", 0, "x", 1.0f, 1, cell, spg, none);
  // The writer has to release the unit that held the file, and the next line checks that its own
  // unit is closed as well: -1 means that no unit is connected to the file.
  EXPECT_FALSE(rt::unit_connected(20));
  EXPECT_EQ(rt::unit_of_file("open.ins"), -1);
  const auto l = klvr_test::read_lines("open.ins");
  EXPECT_EQ(l[0], "TITL x");
  EXPECT_EQ(l.back(), "END ");
}

}  // namespace
