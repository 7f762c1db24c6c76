// Molecule blocks of keyword files: the blocks with their XYZ_FRAME lines,
// and a keyword file read as a molecular crystal.
#include <gtest/gtest.h>

#include <cmath>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"
#include "tests/support/files.h"

namespace {

namespace km = klvr_molecules;
namespace sf = klvr_structure_files;
using km::Mat3f;
using km::Vec3f;

// Pads the lines to 132 characters, the fixed-length form in which these tests hand text to the
// block reader.
std::vector<std::string> to_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& l : klvr_test::split_lines(text)) lines.push_back(rt::ftext(132, l));
  return lines;
}

// Reads blocks into a crystal whose cell is set beforehand, because the text holds no cell and
// frame points are fractions of it. With edges of 10 and right angles, a step of 0.1 is a length
// of 1.
km::Molecular_Crystal_Type crystal_of(const std::string& text) {
  km::Molecular_Crystal_Type crystal;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90), crystal.cell);
  // Kept in a named vector because the view passed to the reader points into it.
  const std::vector<std::string> lines = to_lines(text);
  sf::init_err_structure_files();
  km::read_molecule_blocks(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())),
                           static_cast<int32_t>(lines.size()), crystal);
  return crystal;
}

// Checks that the stored angles and the stored matrix describe the same rotation, using the
// molecule's own kind of angles. The tolerance leaves room for single-precision rounding through
// sines and cosines.
void expect_rebuilds(const km::Molecule_Desc_Type& m) {
  Mat3f rebuilt;
  km::orientation_matrix_from_angles(m.angles_type.view(), m.orient_angles(1), m.orient_angles(2), m.orient_angles(3),
                                     rebuilt);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(rebuilt(i, j), m.euler_matrix(i, j), 1e-5f) << i << j;
}

TEST(MoleculesBlocks, FramesBelongToTheBlockBeforeThem) {
  const std::string text =
      "MOLE 1 a C\nC C 0 0 0\n"
      "XYZ_FRAME 0.5 0.5 0.65  0.6039230 0.44 0.5  0.5 0.5 0.5\n"
      "MOLEX 1 b C\n0.1 0.2 0.3 5 6 7 P NONE\n0 0 0 0 0 0\nO O 0 0 0\n"
      "MOLE 1 c C\nN N 0 0 0\nxyz_frame 1 2 3 4 5 6 7 8\n";
  const km::Molecular_Crystal_Type c = crystal_of(text);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  // Stops here on a wrong count, since molecules 1 to 3 are indexed below.
  ASSERT_EQ(c.n_mol, 3);
  // Molecule a: a frame turned about z by -30 degrees (theta 0).
  const km::Molecule_Desc_Type& a = c.molecules(1);
  EXPECT_TRUE(a.in_crystal && a.euler_matrix_set);
  EXPECT_EQ(a.centre, Vec3f(0.5f, 0.5f, 0.5f));
  // The third frame point is the centre. The first lies 0.15 above it and gives the z axis; the
  // second is off by (0.103923, -0.06, 0), a length of 1.2 in this cell, with direction (0.866,
  // -0.5, 0). These directions are the third and first columns of the matrix.
  const Mat3f rz = Mat3f::rows(0.8660254f, 0.5f, 0, -0.5f, 0.8660254f, 0, 0, 0, 1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(a.euler_matrix(i, j), rz(i, j), 1e-5f);
  expect_rebuilds(a);
  // Molecule b keeps its block's placement; c's frame line has eight numbers.
  EXPECT_EQ(c.molecules(2).centre, Vec3f(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(c.molecules(2).orient_angles, Vec3f(5, 6, 7));
  // A frame needs nine numbers. The short line is passed over without an error, and the molecule
  // simply stays outside the crystal.
  EXPECT_FALSE(c.molecules(3).in_crystal);
}

TEST(MoleculesBlocks, FrameAnglesAreOfTheMoleculesKindAndRebuildItsMatrix) {
  for (const char* kind : {"Euler", "Polar"}) {
    // The frame must replace the angles 5 6 7 while the kind stays as given. Seen from the centre,
    // the two directions are (0, 0.12, 0.16) and (0.1, 0.05, 0); their product is 0.006, not zero,
    // so they are not perpendicular and the matrix cannot simply take both as its axes.
    const std::string text = std::string("MOLEX 1 b C\n0.1 0.2 0.3 5 6 7 ") + kind +
                             " NONE\n0 0 0 0 0 0\nO O 0 0 0\n"
                             "XYZ_FRAME 0.3 0.42 0.46  0.4 0.35 0.3  0.3 0.3 0.3\n";
    const km::Molecular_Crystal_Type c = crystal_of(text);
    ASSERT_EQ(c.n_mol, 1);
    expect_rebuilds(c.molecules(1));
  }
}

TEST(MoleculesBlocks, FailedBlockKeepsTheMoleculesBefore) {
  sf::structure_files_error = true;  // a successful read clears an earlier flag
  km::Molecular_Crystal_Type ok = crystal_of("MOLE 1 a C\nC C 0 0 0\n");
  EXPECT_FALSE(sf::structure_files_error);
  EXPECT_EQ(ok.n_mol, 1);

  // The second block has the unknown coordinate type Q. It is not counted, and the first molecule
  // remains usable although the error flag is set.
  const km::Molecular_Crystal_Type bad = crystal_of("MOLE 1 a C\nC C 0 0 0\nMOLE 1 b Q\nC C\n");
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(sf::structure_files_message, rt::ftext(150, "Coordinates Type for Molecule Unknown! "));
  EXPECT_EQ(bad.n_mol, 1);

  km::Molecular_Crystal_Type none = crystal_of("TITLE x\n! MOLE in a comment\n");
  EXPECT_EQ(none.n_mol, 0);
  // With no blocks the array is never allocated, so code must look at n_mol before it indexes
  // molecules.
  EXPECT_FALSE(none.molecules.allocated());
}

TEST(MoleculesBlocks, KeywordFileGivesAtomsWhereTheFramePutsThem) {
  km::Molecular_Crystal_Type crystal;
  km::read_molecular_crystal_file(
      klvr_test::source_path("tests/library/molecules/fixtures/blocks_two_molex.qzf").string(), crystal);
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  ASSERT_EQ(crystal.n_free, 1);
  ASSERT_EQ(crystal.n_mol, 2);
  EXPECT_EQ(rt::trim(crystal.free_atoms(1).label.view()), "Na1");
  EXPECT_EQ(rt::trim(crystal.molecules(2).molecule_name.view()), "second");
  EXPECT_EQ(crystal.molecules(2).centre, Vec3f(0.3f, 0.3f, 0.3f));
  expect_rebuilds(crystal.molecules(2));

  // Reading reports through the structure file flag and the conversion through the molecules flag,
  // so the second one is cleared separately before it is tested.
  km::init_err_molecules();
  km::Atom_Site_List_Type list;
  km::molecular_crystal_to_atom_list(crystal, list);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  // One free atom, two atoms of the first molecule and three of the second, listed in that order.
  ASSERT_EQ(list.n_atoms, 6);
  // First molecule: no rotation, C at the centre and O 1.2 along x.
  const Vec3f expected[] = {Vec3f(0.1f, 0.1f, 0.1f), Vec3f(0.25f, 0.25f, 0.25f), Vec3f(0.37f, 0.25f, 0.25f),
                            Vec3f(0.3f, 0.3f, 0.3f), Vec3f(0.3f, 0.42f, 0.46f),  Vec3f(0.4f, 0.35f, 0.3f)};
  // The atom list counts from 1 and the expected array from 0. The step of 1.2 along x appears as
  // 0.12 of the cell edge, from 0.25 to 0.37.
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(list.atoms(i).coords(j), expected[i - 1](j), 2e-6f) << i << ' ' << j;
  EXPECT_EQ(list.atoms(3).occupancy, 0.5f);
  EXPECT_EQ(rt::trim(list.atoms(3).element_symbol.view()), "O");
}

TEST(MoleculesBlocks, MissingFileIsReported) {
  km::Molecular_Crystal_Type crystal;
  // Preset to 3 to show that a failed read resets the count, so a crystal used before does not
  // seem to keep its molecules.
  crystal.n_mol = 3;
  km::read_molecular_crystal_file("no_such_file.qzf", crystal);
  EXPECT_TRUE(sf::structure_files_error);
  EXPECT_EQ(rt::trim(sf::structure_files_message), "The file no_such_file.qzf contains nothing");
  EXPECT_EQ(crystal.n_mol, 0);
}

}  // namespace
