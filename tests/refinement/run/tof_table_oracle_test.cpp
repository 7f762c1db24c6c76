// The bundled time-of-flight example calculated with a resolution file
// whose table gives sigma^2, gamma, alpha, beta and a shift by d: every
// peak of the pattern has the position and the shape that the table's
// values interpolated at its d give with the phase's own terms, as the
// oracle evaluates the profile from its papers
// (oracles/tof_table_profile.py). The peaks are calculated over 100 FWHM on
// each side, so that the cut of their tails is below what is checked.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/refinement/run/tof_example.h"

namespace {

namespace fs = std::filesystem;
using namespace tof_example;

TEST(TofTableOracle, EveryPeakHasTheTablesPositionAndShape) {
  const fs::path dir = fresh_dir("table_oracle");
  klvr_test::write_file(dir / "caf2_tof.dat",
                        klvr_test::read_file(klvr_test::source_path("examples/tof/caf2_tof.dat")));
  klvr_test::write_file(dir / "calc.pcr", control_file(calculation_with_resolution_file("caf2_tof.irf", "100.00")));
  klvr_test::write_file(dir / "caf2_tof.irf",
                        resolution_file({" 0.5  40.0  2.0  0.10  0.020  -3.0", " 1.5  90.0  6.0  0.05  0.015   4.0",
                                         " 3.5 300.0 12.0  0.02  0.010  10.0"}));
  const klvr_test::ProcessResult r = run(dir, "calc");
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  // The example's cell, d-to-time constants and profile terms.
  klvr_test::write_file(dir / "model.json",
                        R"({"a": 5.46, "zero": 5.0, "dtt1": 6000.0, "dtt2": -2.0,
 "sig2": 2.0, "sig1": 20.0, "sig0": 1.0, "z1": 0.3, "gam2": 0.5, "gam1": 3.0, "gam0": 0.2,
 "alpha0": 0.0, "alpha1": 0.2, "beta0": 0.03, "beta1": 0.005,
 "table": [[0.5, 40.0, 2.0, 0.10, 0.020, -3.0], [1.5, 90.0, 6.0, 0.05, 0.015, 4.0],
           [3.5, 300.0, 12.0, 0.02, 0.010, 10.0]]})");
  const klvr_test::ProcessResult o =
      klvr_test::run_python("tests/refinement/run/oracles/tof_table_profile.py",
                            {(dir / "calc.prf").string(), (dir / "model.json").string()});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  std::istringstream in(o.out);
  std::string word;
  double residual = 1.0;
  int reflections = 0;
  in >> word >> residual >> word >> reflections;
  ASSERT_TRUE(in) << o.out;
  EXPECT_GT(reflections, 80);
  // Relative to the highest peak; a shift off by 0.3 microseconds, or a
  // sigma^2 off by 2 %, gives 1e-3 or more.
  EXPECT_LT(residual, 1.0e-4) << o.out;
}

}  // namespace
