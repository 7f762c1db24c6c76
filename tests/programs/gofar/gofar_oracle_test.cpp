// G(r) against an implementation of its formula in numpy (positions from
// gemmi's space-group operations, distances from a brute-force lattice
// sum), the pair widths against the displacement tensors, and the NaCl
// peak area and mean level, which depend on no part of the formula; G(r)
// of partly occupied sites, terminated at Q_max and not, against a numpy
// sum of Gaussian pair peaks convolved with the sine kernel.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/programs/gofar/gofar_child.h"

namespace {

using namespace gofar_test;

// The "name value" pairs a script prints, run in dir on the run's files.
std::map<std::string, double> script_values(const fs::path& dir, const char* script, const std::string& args) {
  const std::string path = std::string(KLVR_SOURCE_DIR) + "/tests/programs/gofar/" + script;
  const std::string out = capture("cd '" + dir.string() + "' && " + KLVR_PYTHON + " '" + path + "' " + args + " 2>&1");
  std::map<std::string, double> v;
  std::istringstream in(out);
  std::string key;
  double x;
  while (in >> key >> x) v[key] = x;
  if (v.empty()) ADD_FAILURE() << out;
  return v;
}

std::map<std::string, double> oracle(const fs::path& dir, const std::string& code) {
  auto v = script_values(dir, "gofar_oracle.py", code + ".qzf " + code + ".prf " + code + "_pairs.lst");
  EXPECT_TRUE(v.count("gdiff"));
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

// Sites shared by two elements, and the termination at Q_max: both ends of
// the grid once rang with the jumps of a zero-padded transform (0.28 at
// r = 20 for NaCl, 0.29 for fcc Ni at Q_max 200), and occupancies were
// scaled so that atom 1 was full (Cu0.75Au0.25 counted 8 atoms a cell).
TEST(GofarOracle, TerminatedAndPartlyOccupiedProfilesMatchTheSineKernel) {
  const std::string nacl = read_file(fixture("nacl.qzf")) + "PDF_R 0.5 0.01 20.0\n";
  const std::string ni = "TITLE fcc Ni\nCELL 3.524 3.524 3.524 90 90 90\nSPGR F m -3 m\n"
                         "ATOM Ni1 Ni 0 0 0 0.4 1.0\nJOBTYPE N\nPDF_R 1.0 0.01 15.0\n";
  const std::string cuau = "TITLE Cu3Au disordered\nCELL 3.75 3.75 3.75 90 90 90\nSPGR F m -3 m\n"
                           "ATOM Cu1 Cu 0 0 0 0.6 0.75\nATOM Au1 Au 0 0 0 0.6 0.25\nPDF_R 0.5 0.01 20.0\n";
  const std::string casrtio3 = "TITLE Ca0.5Sr0.5TiO3\nCELL 3.85 3.85 3.85 90 90 90\nSPGR P m -3 m\n"
                               "ATOM Ca1 Ca 0 0 0 0.5 0.5\nATOM Sr1 Sr 0 0 0 0.5 0.5\n"
                               "ATOM Ti1 Ti 0.5 0.5 0.5 0.4\nATOM O1 O 0.5 0.5 0 0.6 1.0\nPDF_R 0.5 0.01 12.0\n";
  struct Case {
    const char* name;
    std::string text;
    double density;
  };
  const Case cases[] = {
      {"nacl", nacl, 0.044587},
      {"nacl_q25", nacl + "QMAX 25\n", 0.044587},
      {"ni", ni, 0.091401},
      {"ni_q200", ni + "QMAX 200\n", 0.091401},
      {"ni_q12", ni + "QMAX 12\n", 0.091401},  // the kernel reaching farthest
      {"cuau", cuau, 0.075852},
      {"cuau_q25", cuau + "QMAX 25\n", 0.075852},
      {"casrtio3", casrtio3, 0.087617},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_dir(c.name);
    write_file(dir / (std::string(c.name) + ".qzf"), c.text);
    const Child_Run r = run_gofar(dir, c.name);
    ASSERT_EQ(r.status, 0) << r.out;
    auto v = script_values(dir, "termination_oracle.py", std::string(c.name) + ".qzf " + c.name + ".prf");
    ASSERT_TRUE(v.count("gmax"));
    EXPECT_LT(v["gmax"], 0.05);
    EXPECT_NEAR(v["density"], c.density, 1e-6);
    char line[64];
    std::snprintf(line, sizeof line, "Number density of the compound is %9.6f", c.density);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    fs::remove_all(dir);
  }
}

}  // namespace
