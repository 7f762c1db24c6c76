// The molecule-block readers (from lines and from a unit) and the
// free-atom reader.
#include <gtest/gtest.h>

#include "library/molecules/molecules.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

namespace km = klvr_molecules;
using km::Vec3f;
using km::Vec3i;

std::vector<std::string> to_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& l : klvr_test::split_lines(text)) lines.push_back(rt::ftext(132, l));
  return lines;
}

struct Read {
  km::Molecule_Desc_Type mol;
  int32_t line_no = 0;
  std::string message;  // empty after success
};

Read read_lines(const std::string& text, int32_t first = 1) {
  const std::vector<std::string> lines = to_lines(text);
  Read r;
  r.line_no = first;
  km::molecule_from_lines(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())), r.line_no,
                          static_cast<int32_t>(lines.size()), r.mol);
  r.message = km::err_molecules ? std::string(km::err_molecules_mess) : std::string();
  return r;
}

std::string padded(std::string_view s) { return rt::ftext(150, s); }

TEST(MoleculesReaders, BlockTableMessagesAndLineNumbers) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;  // "" for success
    int32_t line_no;
  };
  const Case cases[] = {
      {"three Cartesian atoms", "title\nMOLE 3 water C ! comment\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\nnext\n", "", 5},
      {"no block", "title\n! MOLE in a comment\n\n", "Not found Molecule", 4},
      {"five words", "MOLE 3 water C extra\n",
       "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! ", 1},
      {"count not a number", "MOLE three water C\n",
       "Error reading the number of atoms in a molecule: MOLE three water C", 1},
      {"count zero", "MOLE 0 water C ! c\n", "Error reading the number of atoms in a molecule: MOLE 0 water C", 1},
      {"unknown kind", "MOLE 1 water Xyz\nO 0 0 0\n", "Coordinates Type for Molecule Unknown! ", 1},
      {"atoms run out", "MOLE 3 water C\nO 0 0 0\nH 1 0 0\n", "Error reading Molecule information! ", 4},
      {"more than eight numbers", "MOLE 1 w C\nO O 1 2 3 0 0 0 0.5 1 9\n", "Error reading the atoms in the molecule: w",
       2},
      {"eleven numbers", "MOLE 1 w C\nO O 1 2 3 0 0 0 0.5 1 9 9 9\n", "Error reading the atoms in the molecule: w", 2},
      {"VARY alone", "MOLE 1 w C\nO O1 VARY\n", "Error reading Molecule information (II)! ", 2},
      {"VARY without codes", "MOLE 1 w C\nO O 1 2 3 vary\n",
       "Error reading the refinement codes of atoms in the molecule: w", 3},
      {"codes of four numbers", "MOLE 1 w C\nO O 1 2 3 VARY\n1 1 1 1\n",
       "Error reading the refinement codes of atoms in the molecule: w", 3},
      {"Z connectivity of atom 3", "MOLE 3 w Z\nO O\nH H 0.96\nH H 0.96 104.5 0 1 0\n",
       "The Z-matrix connectivity is wrong: 0.96 104.5 0 1 0", 4},
      {"Z forward reference", "MOLE 2 w Z\nO O\nH H 0.96 0 0 2\n", "The Z-matrix connectivity is wrong: 0.96 0 0 2", 3},
      {"MOLEX position words", "MOLEX 1 w C\n0.1 0.2 0.3 10 20 30 P\n",
       "Error reading the position and angles of the molecule: w", 2},
      {"MOLEX angle not a number", "MOLEX 1 w C\n0.1 0.2 0.3 10 x 30 P NONE\n",
       "Error reading the position and angles of the molecule: w", 2},
      {"MOLEX blank codes", "MOLEX 1 w C\n0.1 0.2 0.3 10 20 30 P NONE\n\n",
       "Error reading the position and angles of the molecule: w", 3},
      {"T line", "MOLEX 1 w C\n0.1 0.2 0.3 10 20 30 P T\n0 0 0 0 0 0\n1 2 3\n",
       "Error reading the tensor T of the molecule: w", 4},
      {"T codes", "MOLEX 1 w C\n0.1 0.2 0.3 10 20 30 P T\n0 0 0 0 0 0\n1 2 3 4 5 6\n1\n",
       "Error reading the codes of tensor T of the molecule: w", 5},
      {"L line", "MOLEX 1 w C\n0.1 0.2 0.3 10 20 30 P TL\n0 0 0 0 0 0\n1 2 3 4 5 6\n0 0 0 0 0 0\n1\n",
       "Error reading the tensor L of the molecule: w", 6},
      {"L codes", "MOLEX 1 w C\n0 0 0 0 0 0 P NL\n0 0 0 0 0 0\n1 2 3 4 5 6\n\n",
       "Error reading the codes of the tensor L of the molecule: w", 5},
      {"S line", "MOLEX 1 w C\n0 0 0 0 0 0 P NNS\n0 0 0 0 0 0\n1 2 3 4 5 6 7 8\n",
       "Error reading the tensor S of the molecule: w", 4},
      {"S codes", "MOLEX 1 w C\n0 0 0 0 0 0 P NNS\n0 0 0 0 0 0\n1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9 10\n",
       "Error reading the code of tensor S of the molecule: w", 5},
      {"MOLEX runs out", "MOLEX 1 w C\n0 0 0 0 0 0 P NONE\n", "Error reading Molecule information! ", 3},
      // Values the listing and the rigid-body blocks cannot hold (stars).
      {"widest Biso and occupancy", "MOLE 1 w C\nO O 0 0 0 0 0 0 999.999 -99.999\n", "", 2},
      {"Biso beyond F9.5", "MOLE 2 w C\nO O 0 0 0 0 0 0 1e38 1\nH H 1 0 0\n",
       "The Biso of atom O of molecule w lies outside -99.99999 to 999.99999 (its listing field) at line 2", 2},
      {"occupancy beyond F9.5", "MOLE 2 w C\nO O 0 0 0\nH H 1 0 0 1 0 0 1.5 -9999\n",
       "The occupancy of atom H of molecule w lies outside -99.99999 to 999.99999 (its listing field) at line 3", 3},
      {"N2 beyond the atoms", "MOLE 2 w C\nO O 0 0 0\nH H 1 0 0 1 2147483648 0\n",
       "The N2 of atom H of molecule w is no atom number of the molecule (0 to 2) at line 3", 3},
      {"negative N3", "MOLE 1 w Z\nO O 0 0 0 0 0 -1\n",
       "The N3 of atom O of molecule w is no atom number of the molecule (0 to 1) at line 2", 2},
  };
  for (const Case& c : cases) {
    const Read r = read_lines(c.text);
    if (*c.message == '\0') {
      EXPECT_EQ(r.message, "") << c.name;
    } else {
      EXPECT_EQ(r.message, padded(c.message)) << c.name;
    }
    EXPECT_EQ(r.line_no, c.line_no) << c.name;
  }
}

TEST(MoleculesReaders, MoleBlockDefaultsAndConnectivityFlag) {
  Read r = read_lines("MOLE 3 water cartesian\nO O 0 0 0\nH H 0.96 0 0\nH H -0.24 0.93 0\n");
  ASSERT_EQ(r.message, "");
  const km::Molecule_Desc_Type& m = r.mol;
  EXPECT_EQ(m.n_atoms, 3);
  EXPECT_EQ(rt::trim(m.molecule_name.view()), "water");
  EXPECT_EQ(m.coordinates_type.view(), "C");
  EXPECT_FALSE(m.in_crystal || m.euler_matrix_set);
  EXPECT_EQ(m.angles_type.view(), " ");
  EXPECT_EQ(m.tls_type.view(), "   ");
  EXPECT_FALSE(m.connectivity_set);  // atom 3 with N1 = 0
  EXPECT_EQ(rt::trim(m.atom_name(2).view()), "H");
  EXPECT_FLOAT_EQ(m.atom_coor(2)(1), 0.96f);
  EXPECT_EQ(m.atom_biso(3), 0.5f);
  EXPECT_EQ(m.atom_occ(3), 1.0f);
  EXPECT_EQ(m.atom_coor_mult(3), Vec3f());

  r = read_lines("Molecule 2 h2 C\nH 0 0 0\nH 0.74 0 0\n");
  ASSERT_EQ(r.message, "");
  EXPECT_TRUE(r.mol.connectivity_set);
}

TEST(MoleculesReaders, AtomLineCountsDefaultsAndVary) {
  struct Case {
    const char* line;
    Vec3f coor;
    Vec3i conn;
    float biso, occ;
  };
  const Case cases[] = {
      {"C1 C", Vec3f(), Vec3i(), 0.5f, 1.0f},
      {"C1 C 1.5", Vec3f(1.5f, 0, 0), Vec3i(), 0.5f, 1.0f},
      {"C1 C 1 2 3 1", Vec3f(1, 2, 3), Vec3i(1, 0, 0), 0.5f, 1.0f},
      {"C1 C 1 2 3 x 4", Vec3f(1, 2, 3), Vec3i(), 0.5f, 1.0f},  // numbers end at the word
      {"C1 C 1 2 3 0 0 0 2.5", Vec3f(1, 2, 3), Vec3i(), 2.5f, 1.0f},
      {"C1 C 1 2 3 0 0 0 2.5 0.25", Vec3f(1, 2, 3), Vec3i(), 2.5f, 0.25f},
  };
  for (const Case& c : cases) {
    const Read r = read_lines(std::string("MOLE 1 m F\n") + c.line + "\n");
    ASSERT_EQ(r.message, "") << c.line;
    EXPECT_EQ(r.mol.atom_coor(1), c.coor) << c.line;
    EXPECT_EQ(r.mol.atom_conn(1), c.conn) << c.line;
    EXPECT_EQ(r.mol.atom_biso(1), c.biso) << c.line;
    EXPECT_EQ(r.mol.atom_occ(1), c.occ) << c.line;
  }
  const Read v = read_lines("MOLE 2 m F\nC1 C 1 2 3 vary\n! a comment\n0.5 0.25 1\nC2 C 1 1 1 VARY\n1 1 1 2 3\n");
  ASSERT_EQ(v.message, "");
  EXPECT_EQ(v.mol.atom_coor_mult(1), Vec3f(0.5f, 0.25f, 1));
  EXPECT_EQ(v.mol.atom_biso_mult(2), 2.0f);
  EXPECT_EQ(v.mol.atom_occ_mult(2), 3.0f);
  EXPECT_EQ(v.line_no, 6);
  // A blank line in place of an atom line is an atom at the origin.
  const Read b = read_lines("MOLE 2 m C\nO 1 1 1\n\n");
  ASSERT_EQ(b.message, "");
  EXPECT_EQ(b.mol.atom_name(2).view(), "      ");
  EXPECT_EQ(b.mol.atom_occ(2), 1.0f);
}

TEST(MoleculesReaders, MolexBlockPlacementAndTensors) {
  const Read r = read_lines(
      "MOLEX 2 benz Z\n"
      "0.1 0.2 0.3 10 20 30 Euler TLS\n"
      "1 1 1 0 1 0\n"
      "1 2 3 4 5 6\n0 0 0 0 0 1\n"
      "7 8 9 10 11 12\n0 0 0 0 1 0\n"
      "1 2 3 4 5 6 7 8 9\n0 0 0 0 0 0 0 0 1\n"
      "C1 C\n"
      "C2 C 1.39 0 0 0 0 0 1.5 0.5\n");
  ASSERT_EQ(r.message, "");
  const km::Molecule_Desc_Type& m = r.mol;
  EXPECT_TRUE(m.in_crystal && m.euler_matrix_set && m.connectivity_set);
  EXPECT_EQ(m.angles_type.view(), "E");
  EXPECT_EQ(m.tls_type.view(), "TLS");
  EXPECT_EQ(m.centre, Vec3f(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(m.orient_mult, Vec3f(0, 1, 0));
  EXPECT_EQ(m.t_tensor[5], 6.0f);
  EXPECT_EQ(m.l_tensor[0], 7.0f);
  EXPECT_EQ(m.s_tensor(1, 2), 2.0f);  // row by row
  EXPECT_EQ(m.s_tensor(2, 1), 4.0f);
  EXPECT_EQ(m.s_mult(3, 3), 1.0f);
  EXPECT_EQ(m.atom_conn(2), Vec3i(1, 0, 0));  // second Z atom refers to atom 1
  km::Mat3f e;
  km::orientation_matrix_from_angles("E", 10, 20, 30, e);
  EXPECT_EQ(m.euler_matrix, e);

  const Read p = read_lines("MOLEX 1 m C\n0 0 0 0 90 0 polar NONE\n0 0 0 0 0 0\nC C\n");
  ASSERT_EQ(p.message, "");
  EXPECT_EQ(p.mol.angles_type.view(), "P");
  EXPECT_EQ(p.mol.tls_type.view(), "NON");
  EXPECT_NEAR(p.mol.euler_matrix(1, 3), 1.0f, 1e-6f);
}

TEST(MoleculesReaders, ZMatrixTorsionsAreFoldedOnce) {
  for (const auto& [written, stored] : {std::pair{270.0f, -90.0f}, std::pair{600.0f, 240.0f}, std::pair{180.0f, 180.0f},
                                        std::pair{-180.0f, -180.0f}, std::pair{-200.0f, 160.0f}}) {
    const std::string text =
        "MOLE 4 m Z\nC C\nC C 1.5\nC C 1.5 110 0 2 1\nC C 1.5 110 " + std::to_string(written) + " 3 2 1\n";
    const Read r = read_lines(text);
    ASSERT_EQ(r.message, "") << written;
    EXPECT_FLOAT_EQ(r.mol.atom_coor(4)(3), stored) << written;
  }
}

TEST(MoleculesReaders, SecondBlockAndSearchStart) {
  const std::string text = "MOLE 1 a C\nO 0 0 0\nxyz_frame 0 0 0\nMOLE 1 b C\nN 1 1 1\n";
  Read r = read_lines(text);
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.line_no, 2);
  r = read_lines(text, 3);
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(rt::trim(r.mol.molecule_name.view()), "b");
  EXPECT_EQ(r.line_no, 5);
  r = read_lines(text, 9);  // past the last line
  EXPECT_EQ(r.message, padded("Not found Molecule"));
  EXPECT_EQ(r.line_no, 9);
  // A huge count cannot be held by the lines left.
  r = read_lines("MOLE 2000000000 big C\nO 0 0 0\n");
  EXPECT_EQ(r.message, padded("Error reading Molecule information! "));
  EXPECT_EQ(r.mol.n_atoms, 0);
}

TEST(MoleculesReaders, FromUnitFoldsAndStopsAfterTheBlock) {
  klvr_test::write_file("unit_block.qzf", "Title\nmole 3 m z\nC C\nC C 1.5\nC C 1.5 110 270 2 1\nafter\n");
  ASSERT_EQ(rt::open_old_readonly(31, "unit_block.qzf"), 0);
  km::Molecule_Desc_Type m;
  km::molecule_from_unit(31, m);
  EXPECT_FALSE(km::err_molecules) << km::err_molecules_mess;
  EXPECT_EQ(m.coordinates_type.view(), "Z");
  EXPECT_EQ(m.atom_coor(3)(3), -90.0f);
  std::string next;
  ASSERT_EQ(rt::read_record(31, next), 0);
  EXPECT_EQ(next, "after");
  km::molecule_from_unit(31, m);
  EXPECT_EQ(km::err_molecules_mess, padded("Molecule not found in file! "));
  rt::close_unit(31);

  klvr_test::write_file("unit_big.qzf", "MOLE 2000000000 m C\nO O\n");
  ASSERT_EQ(rt::open_old_readonly(31, "unit_big.qzf"), 0);
  km::molecule_from_unit(31, m);
  EXPECT_EQ(km::err_molecules_mess, padded("Error reading the number of atoms in a molecule: MOLE 2000000000 m C"));
  EXPECT_EQ(m.n_atoms, 0);
  rt::close_unit(31);

  // The refusal of a value names the line, counted from the lines read
  // before the call.
  klvr_test::write_file("unit_value.qzf",
                        "Title\nCELL 10 10 10 90 90 90\nMOLE 2 m C\nO O 0 0 0\nH H 1 0 0 0 0 0 1e38\n");
  ASSERT_EQ(rt::open_old_readonly(31, "unit_value.qzf"), 0);
  ASSERT_EQ(rt::read_record(31, next), 0);
  int32_t line_no = 1;
  km::molecule_from_unit(31, m, &line_no);
  EXPECT_EQ(km::err_molecules_mess,
            padded("The Biso of atom H of molecule m lies outside -99.99999 to 999.99999 (its listing field) at line 5 "
                   "of unit_value.qzf"));
  EXPECT_EQ(line_no, 5);
  rt::close_unit(31);

  klvr_test::write_file("unit_bad.qzf", "MOLE 3 m C extra\n");
  ASSERT_EQ(rt::open_old_readonly(31, "unit_bad.qzf"), 0);
  km::molecule_from_unit(31, m);
  EXPECT_EQ(km::err_molecules_mess,
            padded("Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "));
  rt::close_unit(31);
}

struct Free_Read {
  int32_t count = -1;
  std::string message;
  rt::Array1<km::Atom_Site_Type> atoms;
};

Free_Read read_free(const std::string& text, int room = 4) {
  klvr_test::write_file("free_atoms.txt", text);
  Free_Read r;
  r.atoms.resize(room);
  EXPECT_EQ(rt::open_old_readonly(32, "free_atoms.txt"), 0);
  km::free_atoms_from_unit(32, r.atoms.view(), r.count);
  rt::close_unit(32);
  r.message = km::err_molecules ? km::err_molecules_mess : std::string();
  return r;
}

TEST(MoleculesReaders, FreeAtoms) {
  Free_Read r = read_free("title\nATOMS 2\nFe1 FE3+ 0.1 0.2 0.3 0.5 0.75\nO1 O 0.5 0.5 vary\n1 1 1\n");
  ASSERT_EQ(r.message, "");
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(rt::trim(r.atoms(1).label.view()), "Fe1");
  EXPECT_EQ(r.atoms(1).element_symbol.view(), "FE");
  EXPECT_EQ(r.atoms(1).coords, Vec3f(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(r.atoms(1).b_iso, 0.5f);
  EXPECT_EQ(r.atoms(1).occupancy, 0.75f);
  EXPECT_EQ(r.atoms(2).coords, Vec3f());  // two numbers are not used
  EXPECT_EQ(r.atoms(2).b_iso, 0.0f);
  EXPECT_EQ(r.atoms(2).occupancy, 1.0f);
  EXPECT_EQ(r.atoms(2).coords_multiplier, Vec3f(1, 1, 1));

  struct Case {
    const char* text;
    const char* message;
    int32_t count;
  };
  const Case cases[] = {
      {"nothing\n", "Atoms Information not found in file! ", 0},
      {"ATOM\n", "Number of Free atoms not found in file! ", 0},
      {"ATOM 2 3\n", "Number of Free atoms not found in file! ", 0},
      {"ATOM 0\n", "", 0},
      {"ATOM -2\nX\n", "", -2},
      {"ATOM 2\nC C 0 0 0\n", "Free atoms Information was incomplete ", 2},
      {"ATOM 1\nC C 0 0 0 VARY\n", "Error reading the refinement codes of free atoms ", 1},
      {"ATOM 1\nC C 0 0 0 VARY\n1 1 1 1\n", "Error reading the refinement codes of free atoms  ", 1},
      {"ATOM 5\n", "Number of Free atoms larger than the room given for them! ", 5},
  };
  for (const Case& c : cases) {
    r = read_free(c.text);
    EXPECT_EQ(r.message, *c.message ? padded(c.message) : std::string()) << c.text;
    EXPECT_EQ(r.count, c.count) << c.text;
  }
}

}  // namespace
