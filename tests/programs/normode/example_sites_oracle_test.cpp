// The bundled example's sites as its title names them: cctbx's Wyckoff
// table gives each ATOM of examples/gnormode/pnma.smb its letter and
// multiplicity, gemmi's operations its orbit, and normode's run on the
// file finds as many atoms of each site in the cell.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/normode/normode_run_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

TEST(NormodeExample, TheTitleNamesTheWyckoffPositionsOfItsSites) {
  const std::string smb = klvr_test::read_file(klvr_test::source_path("examples/gnormode/pnma.smb"));
  klvr_test::write_file("pnma.smb", smb);
  const auto r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "from cctbx import sgtbx\n"
      "lines = open(sys.argv[1]).read().splitlines()\n"
      "symbol = [l[4:].strip() for l in lines if l.upper().startswith('SPGR')][0]\n"
      "info = sgtbx.space_group_info(symbol)\n"
      "cell = info.any_compatible_unit_cell(volume=1000)\n"
      "ops = gemmi.SpaceGroup(symbol).operations()\n"
      "for l in lines:\n"
      "    if not l.upper().startswith('ATOM'): continue\n"
      "    xyz = [float(v) for v in l.split()[3:6]]\n"
      "    p = info.wyckoff_table().mapping(cell, xyz).position()\n"
      "    orbit = {tuple(round(v % 1, 4) % 1 for v in op.apply_to_xyz(xyz)) for op in ops}\n"
      "    print('%d%s %d' % (p.multiplicity(), p.letter(), len(orbit)))\n",
      {"pnma.smb"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> positions;
  std::vector<int> orbits;
  std::string position;
  int orbit = 0;
  while (in >> position >> orbit) {
    positions.push_back(position);
    orbits.push_back(orbit);
  }
  ASSERT_EQ(positions.size(), 2u) << r.out;
  const std::string title = klvr_test::split_lines(smb).front();
  EXPECT_NE(title.find("on " + positions[0] + " and " + positions[1]), std::string::npos)
      << title << " / the sites are on " << positions[0] << " and " << positions[1];

  ASSERT_EQ(normode_test::run_normode("pnma.smb"), 0);
  ASSERT_EQ(normode::run.n_sites, 2);
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(normode::run.sites[std::size_t(s)].natoms, orbits[std::size_t(s - 1)]) << s;
    EXPECT_EQ(std::to_string(orbits[std::size_t(s - 1)]), positions[std::size_t(s - 1)].substr(0, 1)) << s;
  }
}

}  // namespace
