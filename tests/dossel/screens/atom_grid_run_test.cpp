// ctest-labels: oracle
// NaCl edited in the atom grid (Biso of Cl fixed, x of Na ticked on the
// special position 4a) and saved: the written codewords of Na follow the
// site constraints of cctbx, and the refinement program runs the file to
// the cell of the original's run.
#include <sstream>

#include "tests/dossel/screens/atom_grids_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace atom_grids_test;

double cell_a(const fs::path& pcr) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("#Cell Info") != std::string::npos) return std::stod(lines[i + 1]);
  return 0.0;
}

// The codeword line after the atom line of label.
std::vector<double> codes_of(const fs::path& pcr, const std::string& label) {
  const auto lines = klvr_test::read_lines(pcr);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind(label + " ", 0) == 0) {
      std::istringstream in(lines[i + 1]);
      std::vector<double> c;
      for (double v; in >> v;) c.push_back(v);
      return c;
    }
  return {};
}

#ifdef TESSARUN_PROGRAM
TEST_F(Atom_Grids, TickedCoordinatesOnASpecialPositionFollowItsSiteConstraints) {
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / f);
  ASSERT_TRUE(start(home_, {"nacl"}));
  Nuclear_Atoms g = fill_nuclear_atoms(1);
  ASSERT_EQ(g.atoms[0].label, "Na1");
  ASSERT_EQ(g.atoms[1].label, "Cl1");
  g.atoms[1].slot[4].code = 0.0f;  // Biso of Cl: box cleared
  g.atoms[0].slot[1].code = 1.0f;  // x of Na: box ticked
  ASSERT_EQ(store_nuclear_atoms(1, g), "");
  saved("edited.pcr");
  const std::vector<double> na = codes_of(home_ / "edited.pcr", "Na1");
  ASSERT_EQ(na.size(), 5u);
  EXPECT_EQ(codes_of(home_ / "edited.pcr", "Cl1")[3], 0.0);

  // cctbx: the free coordinates of the site; each coordinate with a
  // parameter number of its own must be one of them.
  std::ostringstream codes;
  for (int k = 0; k < 3; ++k) codes << na[static_cast<std::size_t>(k)] << " ";
  const std::string check = R"(
import sys
from cctbx import crystal, sgtbx
codes = [float(v) for v in sys.stdin.read().split()]
sym = crystal.symmetry(unit_cell=(5.64, 5.64, 5.64, 90, 90, 90), space_group_symbol="F m -3 m")
site = sgtbx.site_symmetry(sym.unit_cell(), sym.space_group(), (0.0, 0.0, 0.0))
free = site.site_constraints().n_independent_params()
numbers = set(int(abs(c) / 10 + 1e-6) for c in codes if abs(c) > 1e-3)
print("free", free, "refined", len(numbers))
sys.exit(0 if len(numbers) == free else 1)
)";
  const auto r = klvr_test::run_python_code(check, {}, codes.str());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("free 0 refined 0"), std::string::npos) << r.out;

  // The run of the edited file ends as the original's does.
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"edited"}), 0);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  EXPECT_NEAR(cell_a(home_ / "edited.pcr"), cell_a(home_ / "nacl.pcr"), 2e-4);
  EXPECT_NEAR(cell_a(home_ / "edited.pcr"), 5.6402, 2e-4);
}
#endif

}  // namespace
