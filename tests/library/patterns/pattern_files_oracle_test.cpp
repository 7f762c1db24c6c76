// The pattern files against independent readers: pyobjcryst reads the
// XYDATA files we write and the DMC fixtures we read, xrayutilities our
// XRDML fixture, and scipy's natural cubic spline resamples the irregular
// fixture as interpolation code 1 does.
// ctest-labels: oracle
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"
#include "tests/support/oracle.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// Checks the module against software that shares no code with it: each test runs a Python script
// as a separate process and compares the numbers it prints, point by point, with a pattern in
// memory. One test writes a file for the script to read; the others give the same fixture to the
// module and to the script. The exit status is checked before any output is parsed, since a script
// that failed has no points to compare. Apart from the resampling script, they print "POINTS n"
// ahead of the points.
const std::string oracles = "tests/library/patterns/oracles/";

TEST(PatternFilesOracle, PyobjcrystReadsOurXydata) {
  pf::Diffraction_Pattern p;
  pf::allocate_diffraction_pattern(p, 200);
  p.title = "Oracle pattern";
  p.scat_var = "2theta";
  for (int i = 1; i <= p.npts; ++i) {
    // The term in i % 3 makes the steps uneven, 0.039, 0.033 and 0.039 in turn, so the abscissae
    // cannot be rebuilt from a start and a step.
    const float x = 5.0f + 0.037f * static_cast<float>(i - 1) + 0.002f * static_cast<float>(i % 3);
    p.x(i) = x;
    p.y(i) = 800.0f + 3000.0f * std::exp(-(x - 8.0f) * (x - 8.0f) / 0.1f);
    // Every 17th point has variance zero, so that a sigma of zero is written and read back too.
    p.variance(i) = i % 17 == 0 ? 0.0f : 1.3f * p.y(i);
  }
  p.xmin = p.x(1);
  p.xmax = p.x(p.npts);
  pf::write_pattern_xys("oracle.xys", p);
  ASSERT_FALSE(pf::err_pattern_files) << message();

  const auto r = klvr_test::run_python(oracles + "xydata_pyobjcryst.py", {"oracle.xys"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out.substr(r.out.find("POINTS")));
  std::string word;
  int n = 0;
  in >> word >> n;
  ASSERT_EQ(n, p.npts);
  for (int i = 1; i <= n; ++i) {
    double x = 0.0, y = 0.0, s = 0.0;
    in >> x >> y >> s;
    EXPECT_NEAR(x, p.x(i), 1e-5 * x) << i;
    EXPECT_NEAR(y, p.y(i), 1e-5 * y) << i;
    // The fixed 1e-5 is needed where sigma is zero, since a relative tolerance alone would then be
    // zero.
    EXPECT_NEAR(s, std::sqrt(p.variance(i)), 1e-5 * s + 1e-5) << i;
  }
}

// The points an oracle script prints after "POINTS n": x and y a line.
void expect_same_points(const klvr_test::ProcessResult& r, const pf::Diffraction_Pattern& p, double tol_y) {
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t at = r.out.find("POINTS");
  // This has to come before substr, which throws when the position is npos. An ASSERT here leaves
  // the helper only, not the test that called it.
  ASSERT_NE(at, std::string::npos) << r.out;
  std::istringstream in(r.out.substr(at));
  std::string word;
  int n = 0;
  in >> word >> n;
  ASSERT_EQ(n, p.npts);
  for (int i = 1; i <= n; ++i) {
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(in >> x >> y) << i;
    EXPECT_NEAR(x, p.x(i), 1e-5 * std::abs(x)) << i;
    EXPECT_NEAR(y, p.y(i), tol_y * std::abs(y) + 1e-6) << i;
  }
}

TEST(PatternFilesOracle, XrayutilitiesReadsOurXrdml) {
  pf::Diffraction_Pattern p;
  pf::read_pattern_file(fixture("scan.xrdml"), p, "PANALYTICAL");
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // Counts are whole numbers, so no relative error is allowed in y; only the fixed 1e-6 remains.
  expect_same_points(klvr_test::run_python(oracles + "xrdml_xrayutilities.py", {fixture("scan.xrdml")}), p, 0.0);
}

TEST(PatternFilesOracle, PyobjcrystReadsTheDmcLayout) {
  for (const std::string file : {"dmc_plain.dat", "dmc_sigma.dat"}) {
    SCOPED_TRACE(file);
    pf::Diffraction_Pattern p;
    pf::read_pattern_file(fixture(file), p, "DMC");
    ASSERT_FALSE(pf::err_pattern_files) << message();
    // The script is compared against npts, so the fixed 40 guards against both sides stopping
    // short at the same point.
    ASSERT_EQ(p.npts, 40);
    expect_same_points(klvr_test::run_python(oracles + "dmc_pyobjcryst.py", {fixture(file)}), p, 1e-6);
  }
}

TEST(PatternFilesOracle, ResamplingIsTheNaturalSpline) {
  pf::Diffraction_Pattern p;
  read_xysigma(fixture("xy_code1.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(p.npts, 501);
  // The script gets the grid as start, step and count: 501 points from 5 in steps of 0.02 end at
  // 15. It prints an intensity and a variance for each, as both are resampled.
  const auto r = klvr_test::run_python(oracles + "resample_scipy.py",
                                       {fixture("xy_code1.dat"), "5", "0.02", std::to_string(p.npts)});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (int k = 1; k <= p.npts; ++k) {
    double y = 0.0, v = 0.0;
    ASSERT_TRUE(in >> y >> v) << k;
    EXPECT_NEAR(p.y(k), y, 1e-4 * std::abs(y)) << k;
    EXPECT_NEAR(p.variance(k), v, 1e-4 * std::abs(v)) << k;
  }
}

}  // namespace
