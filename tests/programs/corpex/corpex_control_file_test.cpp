// The rigid-body blocks as the refinement program's control-file reader
// takes them: each block of a molecule (the non-planar chain of
// oracles/rigid_blocks.py, whose first atom alone has the index 1 that marks
// a group head) read as the atom list of a rigid-body phase.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/program_run.h"
#include "tests/refinement/control_file/atoms_test_support.h"
#include "tests/support/files.h"

namespace {

// The block under the title: its comment lines and 4 lines per atom.
std::string block_text(const std::vector<std::string>& lines, const std::string& title, int n) {
  const auto at = std::find(lines.begin(), lines.end(), title);
  EXPECT_NE(at, lines.end()) << title;
  if (at == lines.end()) return {};
  std::string text;
  for (auto it = at + 2; it != at + 4 + 4 * n; ++it) text += *it + "\n";
  return text;
}

TEST(CorpexControlFile, BlocksReadAsRigidBodyAtomLists) {
  const auto made = klvr_test::run_python("tests/programs/corpex/oracles/rigid_blocks.py", {"make", "twisted"});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto dir = program_test::fresh_dir("control_file");
  klvr_test::write_file(dir / "t.qzf", made.out);
  ASSERT_EQ(program_test::run_in(dir, CORPEX_EXE, {"t"}).status, 0);
  const auto lines = klvr_test::read_lines(dir / "t.rbdx");
  const int n = 6;
  struct Block {
    std::string title;
    int kind;
  };
  for (const Block& b : std::vector<Block>{{" => Spherical internal coordinates r,the,phi", 0},
                                           {" => Cartesian internal coordinates xc,yc,zc", 1},
                                           {" => Z-matrix type: distance - bond angle - torsion angle", 3}}) {
    const std::string text = block_text(lines, b.title, n);
    atoms_test::set_phases({{4, n, 0, 0}});
    ASSERT_EQ(atoms_test::read_lists(text), 0) << b.title << "\n" << control_file_test::last_message();
    EXPECT_EQ(tessaro::atom_state.kind[0], b.kind) << b.title;
    EXPECT_EQ(tessaro::atom_state.deg[0], 1) << b.title;
    // Every atom's fractional position and internal triple as written.
    std::istringstream rows(text);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    for (int a = 1; a <= n; ++a) {
      std::string first, codes, third, codes2;
      std::getline(rows, first);
      std::getline(rows, codes);
      std::getline(rows, third);
      std::getline(rows, codes2);
      for (int s = 1; s <= 3; ++s)
        EXPECT_FLOAT_EQ(atoms_test::value(a, s), std::stof(first.substr(11 + 9 * (s - 1), 9))) << b.title << a;
      for (int s = 9; s <= 11; ++s)
        EXPECT_FLOAT_EQ(atoms_test::value(a, s), std::stof(third.substr(2 + 9 * (s - 9), 9))) << b.title << a;
    }
  }
}

}  // namespace
