// G(r) against an implementation of its formula in numpy (positions from
// gemmi's space-group operations, distances from a brute-force lattice
// sum), the pair widths against the displacement tensors, and the NaCl
// peak area and mean level, which depend on no part of the formula.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <map>

#include "tests/programs/gofar/gofar_child.h"

namespace {

using namespace gofar_test;

std::map<std::string, double> oracle(const fs::path& dir, const std::string& code) {
  const std::string script = std::string(KLVR_SOURCE_DIR) + "/tests/programs/gofar/gofar_oracle.py";
  const std::string out = capture("cd '" + dir.string() + "' && " + KLVR_PYTHON + " '" + script + "' " + code +
                                  ".qzf " + code + ".prf " + code + "_pairs.lst 2>&1");
  std::map<std::string, double> v;
  std::istringstream in(out);
  std::string key;
  double x;
  while (in >> key >> x) v[key] = x;
  EXPECT_TRUE(v.count("gdiff")) << out;
  return v;
}

struct Case {
  const char* name;
  const char* fixture;
  const char* extra;  // keyword lines added to the fixture
};

TEST(GofarOracle, ProfilesAndWidthsMatchTheFormula) {
  const Case cases[] = {
      {"nacl_xrays", "nacl.qzf", ""},
      {"nacl_neutrons", "nacl.qzf", "JOBTYPE neutrons\n"},
      {"p21c_anisotropic", "p21c.qzf", ""},
      {"hexagonal", "hexagonal.qzf", ""},
      {"p4_anisotropic", "p4.qzf", ""},
      {"nacl_broad", "nacl.qzf", "BROAD 0.02\n"},
      {"nacl_deltas", "nacl.qzf", "DELTAS 1.5 0.3\n"},
      {"nacl_sratio_rcut", "nacl.qzf", "SRATIO 0.7\nRCUT 4.5\n"},
      {"nacl_damp", "nacl.qzf", "DAMP 0.05\n"},
      {"nacl_qmax", "nacl.qzf", "QMAX 25\n"},
      {"nacl_supercell", "nacl.qzf", "SUPCEL 2 2 2 N\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_dir(c.name);
    write_file(dir / (std::string(c.name) + ".qzf"), read_file(fixture(c.fixture)) + c.extra);
    const Child_Run r = run_gofar(dir, c.name);
    ASSERT_EQ(r.status, 0) << r.out;
    auto v = oracle(dir, c.name);
    EXPECT_LT(v["gdiff"], 1e-4);
    EXPECT_LT(v["fwhm"], 1e-4);
    EXPECT_EQ(v["bad_rows"], 0);
    if (v.count("nacl_area") != 0) {
      EXPECT_NEAR(v["nacl_area"], 1.0, 0.01);
      if (std::string(c.extra).empty()) {
        EXPECT_NEAR(v["mean_10_20"], 0.0, 0.05);
      }
    }
    fs::remove_all(dir);
  }
}

}  // namespace
