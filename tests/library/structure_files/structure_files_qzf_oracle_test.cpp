// Keyword files read through the entry point against the same structures
// written as CIF and read by an independent library (gemmi): cell, the whole
// operator set, site multiplicities, occupancies in the library convention,
// B values and betas (2 pi^2 a*_i a*_j U_ij, computed here).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace sf = klvr_structure_files;

namespace {

// One SITE record of the script. The six u values stand in the order 11, 22, 33, 12, 13, 23, which
// the index tables of the beta check rely on; occ is the plain site occupancy, not yet scaled by
// the multiplicity.
struct Site {
  std::string label;
  std::array<double, 3> xyz{};
  double occ = 0;
  int mult = 0;
  double u_iso = 0;
  bool aniso = false;
  std::array<double, 6> u{};
};

struct Oracle {
  std::array<double, 6> cell{};
  std::array<double, 3> rcell{};
  int mult = 0;
  std::set<std::array<int, 12>> ops;
  std::vector<Site> sites;
};

const std::string fixtures = "tests/library/structure_files/fixtures/";

// The script prints one record per line, led by a tag that picks the branch; a line with another
// tag is passed over. A failed run is only an EXPECT, so what was parsed so far is still returned
// and the comparisons then fail on it.
Oracle run_oracle(const std::string& cif) {
  const klvr_test::ProcessResult r = klvr_test::run_python(
      "tests/library/structure_files/oracles/structure_files_qzf_gemmi.py", {klvr_test::source_path(fixtures + cif)});
  EXPECT_EQ(r.status, 0) << r.err;
  Oracle o;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "CELL") {
      for (double& v : o.cell) in >> v;
    } else if (tag == "RCELL") {
      for (double& v : o.rcell) in >> v;
    } else if (tag == "MULT") {
      in >> o.mult;
    } else if (tag == "OP") {
      std::array<int, 12> op{};
      for (int& v : op) in >> v;
      o.ops.insert(op);
    } else if (tag == "SITE") {
      Site s;
      int flag = 0;
      in >> s.label >> s.xyz[0] >> s.xyz[1] >> s.xyz[2] >> s.occ >> s.mult >> s.u_iso >> flag;
      // The six values are read whatever the flag says, since isotropic sites are told apart by
      // the flag alone.
      for (double& v : s.u) in >> v;
      s.aniso = flag != 0;
      o.sites.push_back(s);
    }
  }
  return o;
}

// The group's operators as rotation rows and translations in 24ths.
std::set<std::array<int, 12>> our_ops(const sf::Spg_Type& spg) {
  std::set<std::array<int, 12>> ops;
  // The operators are counted from 0, the rows and columns inside an operator from 1, hence the
  // shifts below.
  for (int k = 0; k < spg.multiplicity; ++k) {
    const auto& op = spg.operators[static_cast<std::size_t>(k)];
    std::array<int, 12> v{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(3 * (i - 1) + j - 1)] = op.rotation(i, j);
    for (int i = 1; i <= 3; ++i) {
      // Rounding to 24ths turns float translations into exact integers: 1/3 gives 8, and -1/4
      // gives -6, which the next line wraps to 18. Without the wrap, equal operators could differ
      // by a whole cell.
      const int t = static_cast<int>(std::lround(24.0 * op.translation(i)));
      v[static_cast<std::size_t>(8 + i)] = ((t % 24) + 24) % 24;
    }
    ops.insert(v);
  }
  return ops;
}

struct Case {
  const char* qzf;
  int phase;
  const char* cif;
};

}  // namespace

TEST(StructureFilesQzfOracle, StructuresAgreeWithGemmi) {
  // B = 8 pi^2 U, and beta_ij = 2 pi^2 a*_i a*_j U_ij.
  constexpr double eight_pi2 = 78.95683520871486;
  constexpr double two_pi2 = 19.739208802178716;
  for (const Case& c :
       {Case{"qzf_rutile.qzf", 1, "qzf_rutile.cif"}, Case{"qzf_p21c.qzf", 1, "qzf_p21c.cif"},
        Case{"qzf_two_phase.qzf", 1, "qzf_two_phase_1.cif"}, Case{"qzf_two_phase.qzf", 2, "qzf_two_phase_2.cif"}}) {
    SCOPED_TRACE(std::string(c.qzf) + " phase " + std::to_string(c.phase));
    sf::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::read_structure_file(klvr_test::source_path(fixtures + c.qzf).string(), cell, spg, atoms, "QZF", c.phase);
    ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
    const Oracle o = run_oracle(c.cif);

    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(cell.lengths(i), o.cell[static_cast<std::size_t>(i - 1)], 1e-4);
      EXPECT_NEAR(cell.angles(i), o.cell[static_cast<std::size_t>(i + 2)], 1e-4);
      EXPECT_NEAR(cell.rlengths(i), o.rcell[static_cast<std::size_t>(i - 1)], 1e-6);
    }
    EXPECT_EQ(spg.multiplicity, o.mult);
    // Compared as sets, so the two libraries may list their operators in different orders.
    EXPECT_EQ(our_ops(spg), o.ops);

    // Fatal on purpose: the loop below indexes the sites by the atom's number, so both lists need
    // the same length and order.
    ASSERT_EQ(atoms.n_atoms, static_cast<int>(o.sites.size()));
    for (int k = 1; k <= atoms.n_atoms; ++k) {
      const sf::Atom_Site_Type& a = atoms.atoms(k);
      const Site& s = o.sites[static_cast<std::size_t>(k - 1)];
      SCOPED_TRACE(s.label);
      EXPECT_EQ(a.label.trimmed(), s.label);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(a.coords(i), s.xyz[static_cast<std::size_t>(i - 1)], 1e-5);
      EXPECT_EQ(a.site_multiplicity, s.mult);
      // The library's occupancy carries the site's share of the group: a full site of multiplicity
      // 2 in a group of 16 operators gives 1 * 2 / 16 = 0.125.
      EXPECT_NEAR(a.occupancy, s.occ * s.mult / o.mult, 1e-5);
      if (s.aniso) {
        EXPECT_EQ(a.thermal_kind.str(), "aniso");
        EXPECT_EQ(a.aniso_kind.str(), "beta");
        // Tensor index pairs for 11, 22, 33, 12, 13, 23; the off-diagonal terms carry no factor 2.
        const int ii[6] = {0, 1, 2, 0, 0, 1};
        const int jj[6] = {0, 1, 2, 1, 2, 2};
        for (int m = 0; m < 6; ++m) {
          const double beta = two_pi2 * o.rcell[static_cast<std::size_t>(ii[m])] *
                              o.rcell[static_cast<std::size_t>(jj[m])] * s.u[static_cast<std::size_t>(m)];
          EXPECT_NEAR(a.aniso[static_cast<std::size_t>(m)], beta, 2e-7) << "beta " << m + 1;
        }
      } else {
        EXPECT_EQ(a.thermal_kind.str(), "isotr");
        EXPECT_NEAR(a.b_iso, eight_pi2 * s.u_iso, 1e-4);
      }
    }
  }
}
