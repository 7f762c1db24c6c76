// Widths that stay physical: the cycle benchmark's X-ray job (PbSO4, Cu Ka1
// + Ka2, 6001 points, the axial-divergence profile), its data from the
// generator of that profile at U V W = 0.025 -0.020 0.010, refined for at
// most 50 cycles at Eps 0.01 from two starts:
//  - W = 0.0069, V = -0.0093, U = 0.05, physical over the whole range: the
//    first shifts would take the square of the Gaussian width below zero
//    at high angles; they are halved (and listed), no width is ever fixed,
//    and the run ends at the true widths, H^2 > 0 from 10 to 159 degrees,
//    with finite, non-zero standard deviations of U, V and W;
//  - the same with U = 0.003, unphysical from the start (H^2 < 0 from about
//    101 to 124 degrees): the widths are fixed and listed as before; a
//    fixed width depends on no parameter, so U, V and W are refined from
//    the other reflections and reach the true widths with honest standard
//    deviations (a false derivative through 1/H_G once froze them at the
//    start with standard deviations of 0.00000);
//  - that start refined for one cycle only: the run does not claim
//    convergence but says, in .out and .sum, that its last cycle fixed
//    widths.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

struct Listings {
  std::string out, sum;
};

Listings run_from(const std::string& name, const std::string& uvw, const std::string& cycles = " 50") {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string fixtures = "tests/refinement/run/fixtures/";
  const fs::path model = dir / "pbso4_x7_true.pcr";
  klvr_test::write_file(model.string(), klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7_true.pcr")));
  const auto g =
      klvr_test::run_python("bench/make_fcj_pattern.py", {model.string(), (dir / "pbso4_x7.dat").string(), "--seed", "7"});
  EXPECT_EQ(g.status, 0) << g.out << g.err;
  // The start: the cycles at Eps 0.01 from these U, V, W.
  std::string pcr = klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7.pcr"));
  const std::pair<std::string, std::string> edits[] = {
      {"!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n" + cycles + "  0.01"},
      {"   0.026200  -0.021000   0.010500", uvw}};
  for (const auto& [from, to] : edits) {
    const std::size_t at = pcr.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) pcr.replace(at, from.size(), to);
  }
  klvr_test::write_file((dir / "pbso4_x7.pcr").string(), pcr);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"pbso4_x7"});
  fs::current_path(back);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return {klvr_test::read_file((dir / "pbso4_x7.out").string()), klvr_test::read_file((dir / "pbso4_x7.sum").string())};
}

// The summary's U, V, W: near the true widths, H^2 > 0 from 10 to 159
// degrees, finite standard deviations neither zero nor vast.
void expect_true_widths(const Listings& r) {
  const std::size_t k = r.sum.find(" => Halfwidth parameters :");
  ASSERT_NE(k, std::string::npos) << r.sum;
  std::istringstream in(r.sum.substr(k + std::string(" => Halfwidth parameters :").size()));
  double uvw[3], sd[3];
  for (int j = 0; j < 3; ++j) in >> uvw[j] >> sd[j];
  ASSERT_TRUE(in) << r.sum.substr(k, 200);
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(std::isfinite(sd[j]) && sd[j] > 0.0) << j << " " << sd[j];
    EXPECT_LT(sd[j], 0.01) << j;
  }
  EXPECT_NEAR(uvw[0], 0.025, 0.002);
  EXPECT_NEAR(uvw[1], -0.020, 0.002);
  EXPECT_NEAR(uvw[2], 0.010, 0.001);
  for (double two_theta = 10.0; two_theta <= 159.0; two_theta += 0.5) {
    const double t = std::tan(two_theta * M_PI / 360.0);
    EXPECT_GT((uvw[0] * t + uvw[1]) * t + uvw[2], 0.0) << two_theta;
  }
}

TEST(RunWidths, ShiftsAreHalvedBeforeTheGaussianWidthLeavesPhysics) {
  const Listings r = run_from("physical_start", "   0.050000  -0.009300   0.006900");
  EXPECT_NE(r.out.find(": shifts halved ( 1): the square of the Gaussian FWHM of phase no.    1 in pattern  1"),
            std::string::npos);
  EXPECT_EQ(r.out.find("Fixing to HG"), std::string::npos);
  EXPECT_NE(r.out.find("Convergence reached"), std::string::npos);
  expect_true_widths(r);
}

TEST(RunWidths, AFixedWidthGivesNoFalseDerivativeAndTheWidthsAreRefinedBack) {
  const Listings r = run_from("unphysical_start", "   0.003000  -0.009300   0.006900");
  EXPECT_NE(r.out.find(" -> Fixing to HG=1.0e-10"), std::string::npos);
  EXPECT_NE(r.out.find("Convergence reached"), std::string::npos);
  expect_true_widths(r);
}

TEST(RunWidths, ARunThatEndsWithFixedWidthsDoesNotClaimConvergence) {
  const Listings r = run_from("unphysical_one_cycle", "   0.003000  -0.009300   0.006900", "  1");
  EXPECT_NE(r.out.find(" -> Fixing to HG=1.0e-10"), std::string::npos);
  EXPECT_EQ(r.out.find("Convergence reached"), std::string::npos);
  const std::string notice = " => The last cycle fixed negative FWHM at 1.0e-10: no convergence at such widths";
  EXPECT_NE(r.out.find(notice), std::string::npos);
  EXPECT_NE(r.sum.find(notice), std::string::npos);
}

}  // namespace
