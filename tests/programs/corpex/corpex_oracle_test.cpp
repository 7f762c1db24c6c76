// The rigid-body blocks of two molecules against numpy and gemmi
// (oracles/rigid_blocks.py): a benzene ring and a small non-planar chain in
// fractional coordinates of a monoclinic cell, placed by XYZ_FRAME. The
// listings of molecules without a frame against numpy
// (oracles/frameless_listing.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/molecules/molecules.h"
#include "platform/runtime/ftext.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

namespace mo = klvr_molecules;

// The third lines (internal coordinates) and, for the Z-matrix block, the
// connectivity of the n atoms of the block with the given title.
mo::Molecule_Desc_Type block_molecule(const std::vector<std::string>& lines, const std::string& title, int n,
                                      char kind) {
  mo::Molecule_Desc_Type m;
  mo::set_up_molecule(m, n);
  m.coordinates_type[0] = kind;
  m.connectivity_set = true;
  const auto at = std::find(lines.begin(), lines.end(), title);
  EXPECT_NE(at, lines.end()) << title;
  if (at == lines.end()) return m;
  for (int j = 1; j <= n; ++j) {
    const std::string& first = *(at + 4 * j);
    const std::string& third = *(at + 4 * j + 2);
    m.atom_coor(j) =
        mo::Vec3f(std::stof(third.substr(2, 9)), std::stof(third.substr(11, 9)), std::stof(third.substr(20, 9)));
    if (kind == 'Z' && j > 1)
      m.atom_conn(j) =
          mo::Vec3i(std::stoi(first.substr(64, 4)), std::stoi(first.substr(68, 4)), std::stoi(first.substr(72, 4)));
  }
  return m;
}

float distance(const mo::Vec3f& a, const mo::Vec3f& b) {
  const float x = a(1) - b(1), y = a(2) - b(2), z = a(3) - b(3);
  return std::sqrt(x * x + y * y + z * z);
}

TEST(CorpexOracle, BlocksAgreeWithTheFrameOfThreeAtoms) {
  for (const std::string name : {"benzene", "twisted"}) {
    const auto made = klvr_test::run_python("tests/programs/corpex/oracles/rigid_blocks.py", {"make", name});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto dir = program_test::fresh_dir("oracle_" + name);
    klvr_test::write_file(dir / (name + ".qzf"), made.out);
    const auto run = program_test::run_in(dir, CORPEX_EXE, {name});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto checked =
        klvr_test::run_python("tests/programs/corpex/oracles/rigid_blocks.py",
                              {"check", (dir / (name + ".qzf")).string(), (dir / (name + ".rbdx")).string()});
    EXPECT_EQ(checked.status, 0) << name << "\n" << checked.out << checked.err;

    // The spherical and Z-matrix blocks converted back by the library give
    // the atoms of the Cartesian block (the Z-matrix in a frame of its own:
    // every distance between two atoms).
    const auto lines = klvr_test::read_lines(dir / (name + ".rbdx"));
    const int n = name == "benzene" ? 12 : 6;
    auto cart = block_molecule(lines, " => Cartesian internal coordinates xc,yc,zc", n, 'C');
    auto sph = block_molecule(lines, " => Spherical internal coordinates r,the,phi", n, 'S');
    auto zmat = block_molecule(lines, " => Z-matrix type: distance - bond angle - torsion angle", n, 'Z');
    mo::Molecule_Desc_Type from_sph, from_zmat;
    mo::init_err_molecules();
    mo::spherical_to_cartesian(sph, &from_sph);
    mo::zmatrix_to_cartesian(zmat, &from_zmat);
    ASSERT_FALSE(mo::err_molecules) << mo::err_molecules_mess;
    for (int i = 1; i <= n; ++i) {
      EXPECT_LT(distance(from_sph.atom_coor(i), cart.atom_coor(i)), 1e-3f) << name << " atom " << i;
      for (int j = i + 1; j <= n; ++j)
        EXPECT_NEAR(distance(from_zmat.atom_coor(i), from_zmat.atom_coor(j)),
                    distance(cart.atom_coor(i), cart.atom_coor(j)), 1e-3f)
            << name << " atoms " << i << ", " << j;
    }
  }
}

// Every row of every block carries its own atom's x, y, z: the connectivity
// search may reorder the atoms of the Z-matrix block, and the positions go
// with the labels. The molecules as the oracle makes them and with their
// atoms listed backwards (far from bonding order).
TEST(CorpexOracle, EveryRowCarriesItsOwnAtomsPosition) {
  for (const std::string name : {"benzene", "twisted"}) {
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(name + (backwards ? " backwards" : ""));
      const auto made = klvr_test::run_python("tests/programs/corpex/oracles/rigid_blocks.py", {"make", name});
      ASSERT_EQ(made.status, 0) << made.err;
      std::vector<std::string> lines = klvr_test::split_lines(made.out);
      const auto mole = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("MOLE", 0) == 0; });
      ASSERT_NE(mole, lines.end());
      const auto first = mole + 1;
      const auto last = std::find_if(first, lines.end(), [](const std::string& l) { return l.rfind("XYZ_FRAME", 0) == 0; });
      if (backwards) std::reverse(first, last);
      std::map<std::string, std::array<double, 3>> input;
      for (auto it = first; it != last; ++it) {
        std::istringstream in(*it);
        std::string label, symbol;
        std::array<double, 3> x{};
        in >> label >> symbol >> x[0] >> x[1] >> x[2];
        input[label] = x;
      }
      std::string text;
      for (const std::string& l : lines) text += l + "\n";
      const std::string code = name + (backwards ? "_back" : "");
      const auto dir = program_test::fresh_dir("rows_" + code);
      klvr_test::write_file(dir / (code + ".qzf"), text);
      const auto run = program_test::run_in(dir, CORPEX_EXE, {code});
      ASSERT_EQ(run.status, 0) << run.out;
      const auto out = klvr_test::read_lines(dir / (code + ".rbdx"));
      int rows = 0;
      for (const char* title : {" => Spherical internal coordinates r,the,phi", " => Cartesian internal coordinates xc,yc,zc",
                                " => Z-matrix type: distance - bond angle - torsion angle"}) {
        const auto at = std::find(out.begin(), out.end(), std::string(title));
        ASSERT_NE(at, out.end()) << title;
        for (std::size_t j = 1; j <= input.size(); ++j) {
          const std::string& row = *(at + 4 * static_cast<long>(j));
          const std::string label(rt::trim(row.substr(0, 4)));
          ASSERT_EQ(input.count(label), 1u) << row;
          for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::stod(row.substr(11 + 9 * static_cast<std::size_t>(c), 9)), input[label][c], 2e-5)
                << title << ": " << row;
          ++rows;
        }
      }
      EXPECT_EQ(rows, 3 * static_cast<int>(input.size()));
    }
  }
}

// Molecules in Cartesian, spherical and Z-matrix coordinates without a
// frame are listed whole in their Cartesian and Z-matrix forms, with the
// geometry of the input (they were listed as empty molecules: no name, no
// atoms). A chain away from the origin with its bonds found by distance,
// ammonia with its connectivity given.
TEST(CorpexOracle, MoleculesWithoutAFrameKeepTheirGeometry) {
  const std::string text =
      "CELL 7.1 8.3 9.2 90 104 90\n"
      "MOLE 6 chain C\n"
      "C1 C 2.10 3.30 4.00 0 0 0 1.0 1.0\n"
      "C2 C 3.62 3.30 4.00 0 0 0 1.0 1.0\n"
      "O3 O 4.15 4.63 4.00 0 0 0 1.5 1.0\n"
      "N4 N 1.55 2.55 5.18 0 0 0 1.2 1.0\n"
      "C5 C 4.70 5.20 5.20 0 0 0 1.0 0.5\n"
      "H6 H 1.70 4.20 3.40 0 0 0 2.0 1.0\n"
      "MOLE 4 ammonia C\n"
      "N1 N 0.0 0.0 0.0 0 0 0 1.0 1.0\n"
      "H1 H 1.01 0.0 0.0 1 0 0 1.5 1.0\n"
      "H2 H -0.337 0.952 0.0 1 2 0 1.5 1.0\n"
      "H3 H -0.337 -0.476 0.825 1 2 3 1.5 1.0\n"
      "MOLE 4 polar S\n"
      "C1 C 0.0 0.0 0.0 0 0 0 1.0 1.0\n"
      "C2 C 1.5 90.0 0.0 0 0 0 1.0 1.0\n"
      "O3 O 1.4 60.0 120.0 0 0 0 1.0 1.0\n"
      "N4 N 1.3 130.0 250.0 0 0 0 1.0 1.0\n"
      "MOLE 5 zmat Z\n"
      "C1 C 0.0 0.0 0.0 0 0 0 1.0 1.0\n"
      "C2 C 1.52 0.0 0.0 1 0 0 1.0 1.0\n"
      "O3 O 1.43 109.5 0.0 2 1 0 1.0 1.0\n"
      "N4 N 1.47 110.0 60.0 1 2 3 1.0 1.0\n"
      "H5 H 1.0 105.0 -120.0 3 2 1 1.0 1.0\n";
  const auto dir = program_test::fresh_dir("frameless");
  klvr_test::write_file(dir / "frameless.qzf", text);
  const auto run = program_test::run_in(dir, CORPEX_EXE, {"frameless"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
  const auto checked = klvr_test::run_python("tests/programs/corpex/oracles/frameless_listing.py",
                                             {"check", (dir / "frameless.qzf").string(), (dir / "frameless.rbdx").string()});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // Listed only: no block.
  EXPECT_EQ(klvr_test::read_file(dir / "frameless.rbdx").find("internal coordinates"), std::string::npos);
}

}  // namespace
