// The same NaCl neutron pattern from simudif and from the refinement
// program: data/nacl_calc.pcr is simudif's calculation written as a
// calculation-only control file (Job 3, neutrons), run through the built
// tessarun; its calculated profile equals simudif's point by point.
//
// The conventions the two programs state differently, as the control file
// carries them:
//  - scale: tessarun's Scale is S / V, simudif's intensity scale 1 / V
//    (here S = 1e4, so the profile file's whole counts carry the digits);
//  - widths: the Thompson-Cox-Hastings profile (Npr 7) with simudif's U,
//    V, W and X; its Y is K / Ls and its Gaussian size IG is (K / Gs)^2,
//    K = lambda 180 / pi (simudif's Scherrer terms);
//  - window: Wdt 25, simudif's +-25 H of a peak whose eta is below 0.25
//    (every peak of this pattern);
//  - background: the flat level as the first polynomial coefficient;
//  - occupancies: the library's 0.020833 in both files.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "tests/programs/simudif/model/simudif_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// The calculated column of the point rows of a profile file.
std::vector<double> prf_calculated(const std::string& path) {
  std::vector<double> y;
  bool in_points = false;
  for (const std::string& line : klvr_test::read_lines(path)) {
    if (line.rfind(" 2Theta", 0) == 0) {
      in_points = true;
      continue;
    }
    if (!in_points) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string t; std::getline(ss, t, '\t');) f.push_back(t);
    if (f.size() < 5 || f[1].find_first_not_of(' ') == std::string::npos) break;
    y.push_back(std::atof(f[2].c_str()));
  }
  return y;
}

TEST(SimudifRefinementAgreement, CalculationOnlyRunGivesTheSamePattern) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "tessarun_calc";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  simudif::Simudif_State& s = simudif_test::read_state("nacl.qzf", simudif_test::nacl_qzf);
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  fs::copy_file(klvr_test::source_path("tests/programs/simudif/data/nacl_calc.pcr"), "tc.pcr");
  // The control file's data file: the reader wants it even when it only
  // calculates; simudif's own pattern file serves.
  ASSERT_TRUE(fs::exists("nacl_simfa.dat"));
  const klvr_test::ProcessResult r = klvr_test::run_process(TESSARUN_PROGRAM, {"tc"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> y = prf_calculated("tc.prf");
  fs::current_path(here);
  ASSERT_EQ(y.size(), static_cast<std::size_t>(s.pattern.npts));
  const double scale = 1.0e4, background = 20.0;
  double top = 0.0;
  for (double v : y) top = std::max(top, v);
  int compared = 0;
  for (int i = 2; i < s.pattern.npts; ++i) {
    const double want = y[static_cast<std::size_t>(i - 1)];
    if (want < 0.01 * top) continue;
    ++compared;
    // Whole counts printed (0.5), and the peak positions that single
    // precision gives each program (5e-5 degrees times the slope).
    const double slope = std::fabs(y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(i - 2)]) /
                         (2.0 * s.params.step);
    const double got = scale * s.pattern.ycalc(i) + background;
    EXPECT_NEAR(got, want, 1e-4 * want + 0.5 + 5e-5 * slope) << "2theta " << s.pattern.x(i);
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
