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
//    widths;
//  - data whose true widths are all but zero at low angle (U V W = 0.0018
//    0.0006 -0.00006), so that the free minimum of U, V, W lies outside
//    physics, refined from U V W = 0.004 -0.0093 0.0069 in three stages of
//    40 cycles, each from the control file the one before wrote: after
//    every cycle (the listing), in the control file and in the summary the
//    square of the Gaussian FWHM is > 0 at every measured point and at the
//    Kalpha2 position of the last one; the runs hold the widths, say so and
//    claim no convergence.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

struct Listings {
  std::string out, sum;
};

using Edits = std::vector<std::pair<std::string, std::string>>;

std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// A fresh folder with the data of the true model (its U V W changed by
// true_uvw when given) and the start, the cycles at Eps 0.01 from these
// U, V, W (further edits of the start after them).
fs::path prepare(const std::string& name, const std::string& uvw, const std::string& cycles,
                 const std::string& true_uvw = "", const Edits& more = {}) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string fixtures = "tests/refinement/run/fixtures/";
  const fs::path model = dir / "pbso4_x7_true.pcr";
  std::string truth = klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7_true.pcr"));
  if (!true_uvw.empty()) truth = edited(truth, {{"   0.025000  -0.020000   0.010000", true_uvw}});
  klvr_test::write_file(model.string(), truth);
  const auto g =
      klvr_test::run_python("bench/make_fcj_pattern.py", {model.string(), (dir / "pbso4_x7.dat").string(), "--seed", "7"});
  EXPECT_EQ(g.status, 0) << g.out << g.err;
  Edits edits = {{"!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n" + cycles + "  0.01"},
                 {"   0.026200  -0.021000   0.010500", uvw}};
  edits.insert(edits.end(), more.begin(), more.end());
  klvr_test::write_file((dir / "pbso4_x7.pcr").string(),
                        edited(klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7.pcr")), edits));
  return dir;
}

Listings run_in(const fs::path& dir) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"pbso4_x7"});
  fs::current_path(back);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return {klvr_test::read_file((dir / "pbso4_x7.out").string()), klvr_test::read_file((dir / "pbso4_x7.sum").string())};
}

Listings run_from(const std::string& name, const std::string& uvw, const std::string& cycles = " 50") {
  return run_in(prepare(name, uvw, cycles));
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
  // The smallest square at the Kalpha2 position of the last point.
  EXPECT_NE(r.out.find(": shifts halved ( 1): the square of the Gaussian FWHM of phase no.    1 in pattern  1 "
                       "would be <= 0 at 2theta:  161.686"),
            std::string::npos);
  EXPECT_EQ(r.out.find("Fixing to HG"), std::string::npos);
  EXPECT_NE(r.out.find("Convergence reached"), std::string::npos);
  expect_true_widths(r);
}

TEST(RunWidths, AFixedWidthGivesNoFalseDerivativeAndTheWidthsAreRefinedBack) {
  const Listings r = run_from("unphysical_start", "   0.003000  -0.009300   0.006900");
  EXPECT_NE(r.out.find(" => At the start the square of the Gaussian FWHM of phase no.    1 in pattern  1 is <= 0 "
                       "from 2theta:  101.775 to  123.725"),
            std::string::npos);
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

// U, V, W after the text `head` (the value first, then its standard
// deviation, or for the listing the shift and the deviation), every time
// it occurs.
std::vector<std::array<double, 3>> widths_after(const std::string& text, const std::string& head) {
  std::vector<std::array<double, 3>> all;
  for (std::size_t k = text.find(head); k != std::string::npos; k = text.find(head, k + 1)) {
    std::istringstream in(text.substr(k + head.size(), 400));
    std::array<double, 3> uvw{};
    std::string rest;
    for (double& v : uvw) {
      in >> v;
      std::getline(in, rest);
    }
    EXPECT_TRUE(in) << text.substr(k, 200);
    all.push_back(uvw);
  }
  return all;
}

// The square of the Gaussian FWHM > 0 at every measured point (10 to 160
// degrees by 0.025) and at the Kalpha2 position of the last one.
void expect_physical(const std::array<double, 3>& uvw, const std::string& where) {
  std::vector<double> angles;
  for (int i = 0; i <= 6000; ++i) angles.push_back(10.0 + 0.025 * i);
  angles.push_back(2.0 * std::asin(1.544390 / 1.540560 * std::sin(80.0 * M_PI / 180.0)) * 180.0 / M_PI);
  for (const double two_theta : angles) {
    const double t = std::tan(two_theta * M_PI / 360.0);
    const double h2 = (uvw[0] * t + uvw[1]) * t + uvw[2];
    if (!(h2 > 0.0)) {
      ADD_FAILURE() << where << ": U V W " << uvw[0] << " " << uvw[1] << " " << uvw[2] << " give " << h2 << " at "
                    << two_theta;
      return;
    }
  }
}

TEST(RunWidths, ThreeStagesTowardsAMinimumOutsidePhysicsHoldTheWidthsAndWriteNoneOutside) {
  const fs::path dir = prepare("three_stages", "   0.004000  -0.009300   0.006900", " 40",
                               "   0.001800   0.000600  -0.000060", {{"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"}});
  const std::string held_note =
      " => The last cycle held the Gaussian widths at their last physical values: no convergence";
  for (int stage = 1; stage <= 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const Listings r = run_in(dir);
    const std::string pcr = klvr_test::read_file((dir / "pbso4_x7.pcr").string());
    const auto cycles = widths_after(r.out, " => Halfwidth parameters: \n");
    EXPECT_EQ(cycles.size(), 40u);  // one listing a cycle
    for (std::size_t c = 0; c < cycles.size(); ++c) expect_physical(cycles[c], "listing " + std::to_string(c + 1));
    // The control file's line after the U V W header: its first three.
    const std::size_t at = pcr.find("Size-Model\n");
    ASSERT_NE(at, std::string::npos);
    std::istringstream line(pcr.substr(at + 11, 40));
    std::array<double, 3> written{};
    line >> written[0] >> written[1] >> written[2];
    expect_physical(written, "control file");
    const auto summary = widths_after(r.sum, " => Halfwidth parameters :");
    ASSERT_EQ(summary.size(), 1u);
    expect_physical(summary[0], "summary");
    EXPECT_NE(r.out.find("held: their shift points out of physics"), std::string::npos);
    EXPECT_NE(r.out.find(held_note), std::string::npos);
    EXPECT_NE(r.sum.find(held_note), std::string::npos);
    EXPECT_EQ(r.out.find("Convergence reached"), std::string::npos);
    EXPECT_EQ(r.out.find("Fixing to HG"), std::string::npos);
  }
}

}  // namespace
