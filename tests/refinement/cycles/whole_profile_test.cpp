// The calculated profile of whole calculation-only runs, point by point,
// against an independent transcription of the profile formulas (numpy and
// gemmi, oracles/whole_profile.py) fed with the same control file.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

const std::string fixtures = "tests/refinement/cycles/data/whole_profile/";

struct Point {
  double x, calculated, background, slope;
};

void copy_fixture(const std::string& name) {
  klvr_test::write_file(name, klvr_test::read_file(klvr_test::source_path(fixtures + name)));
}

// Runs the control file `code` of the fixtures with its data files in the
// scratch directory.
void run_fixture(const std::string& code, const std::vector<std::string>& data_files) {
  copy_fixture(code + ".pcr");
  for (const std::string& f : data_files) copy_fixture(f);
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

// Per point of pattern p of the last run: the abscissa, YC (after the run it
// holds the Bragg part plus the background, as the final output leaves it)
// and BK.
std::vector<Point> program_profile(int p) {
  std::vector<Point> points;
  for (int i = 1; i <= pattern_input.npts(p); ++i) points.push_back({txv(i, p), yc(i, p), bk(i, p), 0.0});
  return points;
}

// The oracle's Bragg part, background and slope for the single-pattern
// control file `code` of the fixtures; `calculated` is the sum of the first
// two.
std::vector<Point> oracle_profile(const std::string& code) {
  copy_fixture(code + ".pcr");
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/refinement/cycles/oracles/whole_profile.py", {code + ".pcr"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Point> points;
  std::istringstream in(r.out);
  for (Point p{}; in >> p.x >> p.calculated >> p.background >> p.slope;) {
    p.calculated += p.background;
    points.push_back(p);
  }
  return points;
}

struct Profile_Case {
  const char* code;
  // Relative tolerance of the points up to `axial_limit` (2theta), where the
  // peaks carry the axial-divergence convolution; 1e-4 above it.
  double axial_tolerance;
  double axial_limit;
};

// Every point whose YC exceeds 1 % of the largest agrees to 1e-4 of its
// value, plus the slope times the position error that single precision
// allows (1e-6 relative in sin^2(theta), a few rounding steps).  The
// axial-divergence profile is a Gauss-Legendre sum over a square-root
// singularity at the peak; in single precision the sample angles next to it
// move by their rounding, which moves the sum by up to 1e-3 of its value on
// the flanks (the double-precision sum is itself 3e-3 from the exact
// integral), so those points get that tolerance instead.  The integrated
// intensity of every peak group, which the rounding leaves alone, is held
// to 2e-5 throughout, and the background to 1e-5 at every point.
void expect_same_profile(const std::vector<Point>& got, const std::vector<Point>& want, const Profile_Case& c) {
  ASSERT_EQ(got.size(), want.size());
  double ymax = 0.0;
  for (const Point& p : want) ymax = std::max(ymax, p.calculated);
  int compared = 0, peaks = 0;
  double group_got = 0.0, group_want = 0.0, group_start = 0.0;
  auto close_group = [&](double x) {
    if (group_want > 0.0) {
      EXPECT_NEAR(group_got, group_want, 2e-5 * group_want) << "peaks from " << group_start << " to " << x;
    }
    group_got = group_want = 0.0;
  };
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Point& g = got[i];
    const Point& w = want[i];
    ASSERT_NEAR(g.x, w.x, 1e-4);
    EXPECT_NEAR(g.background, w.background, 1e-5 * std::abs(w.background)) << "at " << w.x;
    if (w.calculated <= 0.01 * ymax) {
      close_group(w.x);
      continue;
    }
    if (group_want == 0.0) group_start = w.x;
    group_got += g.calculated - g.background;
    group_want += w.calculated - w.background;
    ++compared;
    if (w.calculated > 2.0 * w.background) ++peaks;
    const double position_error = 1e-6 * std::tan(w.x * M_PI / 360.0) * 180.0 / M_PI;
    const double relative = w.x <= c.axial_limit ? c.axial_tolerance : 1e-4;
    EXPECT_NEAR(g.calculated, w.calculated, relative * w.calculated + std::abs(w.slope) * position_error)
        << "at 2theta " << w.x;
  }
  close_group(want.back().x);
  // The comparison covers the peaks, not just the background.
  EXPECT_GT(peaks, 200);
  EXPECT_GT(compared, peaks);
}

class CyclesWholeProfile : public ::testing::TestWithParam<Profile_Case> {};

TEST_P(CyclesWholeProfile, CalculatedProfileMatchesTheIndependentTranscription) {
  const Profile_Case c = GetParam();
  run_fixture(c.code, {std::string(c.code) + ".dat"});
  expect_same_profile(program_profile(1), oracle_profile(c.code), c);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CyclesWholeProfile,
                         ::testing::Values(
                             // X-rays with f' and f'', two wavelengths, Thompson-Cox-Hastings
                             // pseudo-Voigt with axial divergence below 60 degrees, texture along
                             // the unique axis, zero and sample shifts, polynomial background.
                             Profile_Case{"rutile_x_tch", 2e-3, 61.0},
                             // Neutrons, hexagonal and non-centrosymmetric, one wavelength,
                             // pseudo-Voigt with the four asymmetry terms below 50 degrees,
                             // texture along a*, shifts, background.
                             Profile_Case{"zno_n_pv", 1e-4, 0.0},
                             // The same phase with X-rays, f' and f'', other widths, shifts,
                             // texture and asymmetry.
                             Profile_Case{"zno_x_pv", 1e-4, 0.0}),
                         [](const ::testing::TestParamInfo<Profile_Case>& info) {
                           return std::string(info.param.code);
                         });

// Both patterns of one control file, each with its own radiation, scattering
// factors and profile parameters, are calculated as their single-pattern
// files are.
TEST(CyclesWholeProfileTwoPatterns, EachPatternMatchesItsSinglePatternTranscription) {
  run_fixture("zno_two_patterns", {"zno_n_pv.dat", "zno_x_pv.dat"});
  ASSERT_EQ(run_dimensions.npatt, 2);
  const std::vector<Point> neutrons = program_profile(1), xrays = program_profile(2);
  expect_same_profile(neutrons, oracle_profile("zno_n_pv"), {"zno_n_pv", 1e-4, 0.0});
  expect_same_profile(xrays, oracle_profile("zno_x_pv"), {"zno_x_pv", 1e-4, 0.0});
}

}  // namespace
