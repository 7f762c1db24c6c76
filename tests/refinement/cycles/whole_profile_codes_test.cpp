// The calculated profile of whole calculation-only runs with each peak shape
// other than the Thompson-Cox-Hastings one, and of time-of-flight and
// energy-dispersive patterns, point by point against an independent
// transcription of the profile formulas (numpy, scipy and gemmi,
// oracles/whole_profile_codes.py) fed with the same control file.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

const std::string fixtures = "tests/refinement/cycles/data/whole_profile_codes/";

struct Point {
  double x, calculated, background, slope;
};

// The data line that follows the first line starting with `header`
// (comment lines in between skipped) replaced by `line`.
std::string replace_line_after(const std::string& text, const std::string& header, const std::string& line) {
  std::vector<std::string> lines = klvr_test::split_lines(text);
  bool seen = false;
  for (std::string& l : lines) {
    if (!seen) {
      seen = l.rfind(header, 0) == 0;
      continue;
    }
    if (l.empty() || l[0] == '!' || l[0] == '#') continue;
    l = line;
    break;
  }
  EXPECT_TRUE(seen) << header;
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// `insert` placed after the `count`-th data line following `header` (2:
// after the codes line of a values line).
std::string insert_after(const std::string& text, const std::string& header, int count, const std::string& insert) {
  std::vector<std::string> lines = klvr_test::split_lines(text);
  std::string out;
  int data_seen = -1;
  for (const std::string& l : lines) {
    out += l + "\n";
    if (data_seen < 0) {
      if (l.rfind(header, 0) == 0) data_seen = 0;
      continue;
    }
    if (data_seen < count && !(l.empty() || l[0] == '!' || l[0] == '#') && ++data_seen == count) out += insert;
  }
  EXPECT_EQ(data_seen, count) << header;
  return out;
}

// A data file of the instrument-free layout: title, range, flat counts.
void write_flat_data(const std::string& name, double first, double step, double last) {
  const int n = static_cast<int>(std::lround((last - first) / step)) + 1;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%9.4f %9.4f %10.4f\n", first, step, last);
  std::string text = "Placeholder counts for a calculation-only run\n" + std::string(buf);
  for (int i = 1; i <= n; ++i) text += std::string("     100") + (i % 10 == 0 || i == n ? "\n" : "");
  klvr_test::write_file(name, text);
}

void run_control_file(const std::string& code) {
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
}

// Per point of the pattern of the last run: the abscissa, YC (after the run
// it holds the Bragg part plus the background) and BK.
std::vector<Point> program_profile() {
  std::vector<Point> points;
  for (int i = 1; i <= pattern_input.npts(1); ++i) points.push_back({txv(i, 1), yc(i, 1), bk(i, 1), 0.0});
  return points;
}

std::vector<Point> oracle_profile(const std::string& pcr) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/refinement/cycles/oracles/whole_profile_codes.py", {pcr});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Point> points;
  std::istringstream in(r.out);
  for (Point p{}; in >> p.x >> p.calculated >> p.background >> p.slope;) {
    p.calculated += p.background;
    points.push_back(p);
  }
  return points;
}

// Every point whose YC exceeds 1 % of the largest agrees to `relative`(x) of
// its value plus the slope times `position_error`, the error of the peak
// position that single precision allows at the abscissa x; the background
// agrees to 1e-5 everywhere.
template <class Relative, class PositionError>
void expect_same_profile(const std::vector<Point>& got, const std::vector<Point>& want, Relative relative,
                         PositionError position_error) {
  ASSERT_EQ(got.size(), want.size());
  ASSERT_FALSE(want.empty());
  double ymax = 0.0;
  for (const Point& p : want) ymax = std::max(ymax, p.calculated - p.background);
  int peaks = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Point& g = got[i];
    const Point& w = want[i];
    ASSERT_NEAR(g.x, w.x, 1e-4 * std::max(1.0, std::abs(w.x)));
    EXPECT_NEAR(g.background, w.background, 1e-5 * std::abs(w.background)) << "at " << w.x;
    if (w.calculated - w.background <= 0.01 * ymax) continue;
    if (w.calculated - w.background > w.background) ++peaks;
    EXPECT_NEAR(g.calculated, w.calculated, relative(w.x) * w.calculated + std::abs(w.slope) * position_error(w.x))
        << "at " << w.x;
  }
  // The comparison covers the peaks, not just the background.
  EXPECT_GT(peaks, 50);
}

// Single precision of sin^2(theta) (a few rounding steps, 1e-6 relative)
// moves a constant-wavelength peak by 1e-6 tan(theta) radians.
double cw_position_error(double two_theta) { return 1e-6 * std::tan(two_theta * M_PI / 360.0) * 180.0 / M_PI; }

struct Code_Case {
  const char* name;
  int npr;
  const char* scale_line;   // Scale, Shape1, Bov, Str1-3, Strain-Model
  const char* extra_lines;  // the slot 41/42 line, when the code has one
  const char* right_lines;  // the right-hand widths of the split pseudo-Voigt
  // Below this 2theta the peaks carry the axial-divergence convolution and
  // are held to 2e-4 instead of 1e-4 (see the test).
  double axial_limit;
};

void PrintTo(const Code_Case& c, std::ostream* os) { *os << c.name; }

const char* const plain_scale = "  5.0000       0.30000   0.20000   0.00000   0.00000   0.00000       0";

// The CaF2 neutron fixture with the profile code, shape line and extra lines
// of `c`, and its data file, written into the scratch directory.
std::string write_cw_fixture(const Code_Case& c) {
  std::string text = klvr_test::read_file(klvr_test::source_path(fixtures + "caf2_n_cw.pcr"));
  char npr_line[128];
  std::snprintf(npr_line, sizeof npr_line, "   0 %3d    0      0      0", c.npr);
  text = replace_line_after(text, "!Irf Npr", npr_line);
  std::snprintf(npr_line, sizeof npr_line, "   3 %3d   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
                c.npr);
  text = replace_line_after(text, "!Job Npr", npr_line);
  text = replace_line_after(text, "!  Scale", c.scale_line);
  if (*c.right_lines) text = insert_after(text, "!       U", 2, c.right_lines);
  if (*c.extra_lines) text = insert_after(text, "!  Pref1", 2, c.extra_lines);
  // Files of their own for each case: CTest may run the cases side by side
  // in the one scratch directory.
  const std::string code = std::string("cw_") + c.name;
  text = replace_line_after(text, "!File names", code + ".dat");
  klvr_test::write_file(code + ".pcr", text);
  write_flat_data(code + ".dat", 15.0, 0.025, 110.0);
  return code;
}

class CyclesWholeProfileCodes : public ::testing::TestWithParam<Code_Case> {};

TEST_P(CyclesWholeProfileCodes, CalculatedProfileMatchesTheIndependentTranscription) {
  const Code_Case& c = GetParam();
  const std::string code = write_cw_fixture(c);
  run_control_file(code);
  const std::vector<Point> got = program_profile();
  // The axial-divergence profile is held to 2e-4: its single-precision
  // sum over up to 2000 sampling angles against the transcription's dense
  // integral in double precision.
  const auto relative = [&](double x) { return x <= c.axial_limit ? 2e-4 : 1e-4; };
  expect_same_profile(got, oracle_profile(code + ".pcr"), relative, cw_position_error);
}

const char* const shape_extra = "!Additional shape parameters\n   0.00300    0.00   0.05000    0.00\n";

// Peaks below 45 degrees carry the four asymmetry terms, all have zero and
// sample shifts, a Gaussian size term and a polynomial background.
INSTANTIATE_TEST_SUITE_P(
    Codes, CyclesWholeProfileCodes,
    ::testing::Values(Code_Case{"gaussian", 0, plain_scale, "", "", 0.0},
                      Code_Case{"lorentzian", 1, plain_scale, "", "", 0.0},
                      Code_Case{"lorentzian_squared", 2, plain_scale, "", "", 0.0},
                      Code_Case{"lorentzian_three_halves", 3, plain_scale, "", "", 0.0},
                      // Satellites at +/- 0.003 * 57.3 tan(theta) degrees, weights X and
                      // 0.05 tan(theta) + Y.
                      Code_Case{"three_component", 4, plain_scale, shape_extra, "", 0.0},
                      // eta = 0.3 + 0.0015 * 2theta.
                      Code_Case{"pseudo_voigt", 5, plain_scale, "", "", 0.0},
                      // m = 1.7 + 0.15 / 2theta + 500 / 2theta^2: the exponent falls between
                      // the table nodes and takes one or two steps of the recursion.
                      Code_Case{"pearson_vii", 6,
                                "  5.0000       1.70000   0.20000   0.00000   0.00000   0.00000       0", "", "", 0.0},
                      // Right-hand widths and eta of their own; the 1/tan^2 terms on the
                      // left below 90 degrees and on the right above.
                      Code_Case{"split_pseudo_voigt", 11, plain_scale,
                                "!Additional shape parameters\n   0.00200    0.00   0.00400    0.00\n",
                                "!       Ur        Vr         Wr        Etar0       Xr\n"
                                "   0.200000  -0.100000   0.080000   0.150000   0.002500\n"
                                "      0.00       0.00       0.00       0.00       0.00\n",
                                0.0},
                      // eta = 0.3 + 0.0015 * 2theta, axial divergence S_L 0.02, D_L 0.015
                      // below 45 degrees.
                      Code_Case{"pseudo_voigt_axial", 12, plain_scale,
                                "!Additional asymmetry parameters (S_L, D_L)\n   0.02000    0.00   0.01500    0.00\n",
                                "", 46.0}),
    [](const ::testing::TestParamInfo<Code_Case>& info) { return std::string(info.param.name); });

struct Tof_Case {
  const char* name;
  int npr;
  const char* gamma_line;       // Gam-2, Gam-1, Gam-0, LStr, LSiz
  const char* shape_line;       // Pref1, Pref2, alph0, beta0, alph1, beta1
  const char* crossover_lines;  // after the zero line (code 10)
  const char* thermal_lines;    // after the alph0 line (code 10)
};

void PrintTo(const Tof_Case& c, std::ostream* os) { *os << c.name; }

class CyclesWholeProfileTimeOfFlight : public ::testing::TestWithParam<Tof_Case> {};

// CaF2 with Gaussian variance and Lorentzian width polynomial in d, absorption,
// quadratic calibration with a zero, and every reflection of a point's range
// summed without a window.
TEST_P(CyclesWholeProfileTimeOfFlight, CalculatedProfileMatchesTheIndependentTranscription) {
  const Tof_Case& c = GetParam();
  std::string text = klvr_test::read_file(klvr_test::source_path(fixtures + "caf2_n_tof.pcr"));
  char line[128];
  std::snprintf(line, sizeof line, "   0 %3d    0      0      0", c.npr);
  text = replace_line_after(text, "!Irf Npr", line);
  std::snprintf(line, sizeof line, "  -3 %3d   0   0   0   0   0   0   0   0   1   0   0   0  !-> Patt#: 1", c.npr);
  text = replace_line_after(text, "!Job Npr", line);
  text = replace_line_after(text, "!    Gam-2", c.gamma_line);
  text = replace_line_after(text, "!      Pref1", c.shape_line);
  if (*c.crossover_lines) text = insert_after(text, "!    Zero", 1, c.crossover_lines);
  if (*c.thermal_lines) text = insert_after(text, "!      Pref1", 2, c.thermal_lines);
  const std::string code = std::string("tof_") + c.name;
  text = replace_line_after(text, "!File names", code + ".dat");
  klvr_test::write_file(code + ".pcr", text);
  write_flat_data(code + ".dat", 4000.0, 4.0, 20000.0);
  run_control_file(code);
  const std::vector<Point> got = program_profile();
  // Positions of 4000 to 20000 microseconds are held to a few single-precision
  // steps (2e-7 relative).
  expect_same_profile(
      got, oracle_profile(code + ".pcr"), [](double) { return 1e-4; }, [](double t) { return 2e-7 * t; });
}

const char* const tof_gamma = "     0.500     3.000     0.200     0.000     0.000";
const char* const tof_exponentials = "    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000";

INSTANTIATE_TEST_SUITE_P(
    Shapes, CyclesWholeProfileTimeOfFlight,
    ::testing::Values(
        // Back-to-back exponentials (alpha = 0.2 / d, beta = 0.03 + 0.005 / d^4)
        // convoluted with a pseudo-Voigt.
        Tof_Case{"exponentials_pseudo_voigt", 9, tof_gamma, tof_exponentials, "", ""},
        // No Lorentzian width: the Gaussian convolution alone, H from the variance.
        Tof_Case{"exponentials_gaussian", 9, "     0.000     0.000     0.000     0.000     0.000", tof_exponentials, "",
                 ""},
        // Moderator shape: alpha = 1 / (2 + lambda), beta = 1 / 30, storage share
        // from kappa = 50 meV.
        Tof_Case{"moderator_pseudo_voigt", 13, tof_gamma,
                 "    0.000000    0.000000    2.000000   30.000000    1.000000   50.000000", "", ""},
        // Thermal (1/d below 0.6) and epithermal branches of position, rise and
        // decay joined by 0.5 erfc(8 (0.6 - 1/d)).
        Tof_Case{"crossover", 10, tof_gamma, "    0.000000    0.000000    4.000000   25.000000    1.000000    5.000000",
                 "!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code\n"
                 "       -3.0000     5990.0000        2.0000        0.6000        8.0000\n"
                 "          0.00          0.00          0.00          0.00          0.00\n",
                 "!     alph0t      beta0t      alph1t      beta1t\n"
                 "    5.000000   30.000000    1.000000    2.000000\n"
                 "        0.00        0.00        0.00        0.00\n"}),
    [](const ::testing::TestParamInfo<Tof_Case>& info) { return std::string(info.param.name); });

// A time-of-flight job as the editor's templates make it: the control file's
// Dtt1 and Dtt2 are 0 (shifts only) and the resolution file (Res 5, the
// editor's own template output) holds them. The reflections are generated
// and placed with the sum of the two, so the profile is the one of a job
// whose control file holds the constants and whose resolution file holds 0.
TEST(CyclesWholeProfileTimeOfFlight, ResolutionFileConstantsAddToTheControlFile) {
  const std::string irf = klvr_test::read_file(klvr_test::source_path("tests/dossel/golden/irf_ireso5.irf"));
  ASSERT_NE(irf.find("D2TOF     7476.91000      -1.54000"), std::string::npos);
  std::string text = klvr_test::read_file(klvr_test::source_path(fixtures + "caf2_n_tof.pcr"));
  text = replace_line_after(text, "!Job Npr", "  -3   9   0   0   0   0   0   0   5   0   1   0   0   0  !-> Patt#: 1");
  text = insert_after(text, "!File names", 1, "!\n!  Resolution file for Pattern#   1\ntof_res.irf\n");
  text = replace_line_after(text, "!    TOF-min", "   2000.0000      5.0000  19000.0000");
  const auto job = [&](const std::string& code, const char* zero_line) {
    std::string t = replace_line_after(text, "!    Zero", zero_line);
    t = replace_line_after(t, "!File names", code + ".dat");
    klvr_test::write_file(code + ".pcr", t);
    write_flat_data(code + ".dat", 2000.0, 5.0, 19000.0);
  };
  // Constants in the resolution file only (the template's job) ...
  klvr_test::write_file("tof_res.irf", irf);
  job("tof_template", "     0.000    0.00     0.000    0.00     0.000    0.00   145.000    0.00   0");
  run_control_file("tof_template");
  const std::vector<Point> from_irf = program_profile();
  // ... and in the control file only.
  std::string moved = irf;
  moved.replace(moved.find("D2TOF     7476.91000      -1.54000"), 34, "D2TOF        0.00000       0.00000");
  klvr_test::write_file("tof_res.irf", moved);
  job("tof_pcr", "     0.000    0.00  7476.910    0.00    -1.540    0.00   145.000    0.00   0");
  run_control_file("tof_pcr");
  const std::vector<Point> from_pcr = program_profile();
  ASSERT_EQ(from_irf.size(), from_pcr.size());
  double top = 0.0;
  for (const Point& q : from_pcr) top = std::max(top, q.calculated - q.background);
  ASSERT_GT(top, 1.0) << "the job with the constants in the control file shows peaks";
  for (std::size_t i = 0; i < from_pcr.size(); ++i)
    EXPECT_NEAR(from_irf[i].calculated, from_pcr[i].calculated, 1e-4 * from_pcr[i].calculated)
        << "at " << from_pcr[i].x;
}

// Energy dispersive: CaF2 with X-ray form factors, pseudo-Voigt with
// eta = EtaPV + X E, widths in U E^2 + V E + W + IG, position
// Zero + Dtt1 / d + Dtt2 / d^2 and the d^2 intensity factor.
TEST(CyclesWholeProfileEnergyDispersive, CalculatedProfileMatchesTheIndependentTranscription) {
  klvr_test::write_file("caf2_x_ed.pcr", klvr_test::read_file(klvr_test::source_path(fixtures + "caf2_x_ed.pcr")));
  write_flat_data("caf2_x_ed.dat", 10.0, 0.02, 90.0);
  run_control_file("caf2_x_ed");
  const std::vector<Point> got = program_profile();
  // Energies of 10 to 90 keV are held to a few single-precision steps.
  expect_same_profile(
      got, oracle_profile("caf2_x_ed.pcr"), [](double) { return 1e-4; }, [](double e) { return 2e-7 * e; });
}

// Runs the energy-dispersive fixture as job `code` with a resolution file
// (Res 1) whose S2ENRG line holds `s2enrg` (StE1, StE2, Zero): `job_line`
// the Job line, `prf` the Prf code, `zero` and `dtt1` the control file's.
void run_ed_with_resolution_file(const std::string& code, const std::string& job_line, int prf,
                                 const std::string& zero, const std::string& dtt1, const std::string& s2enrg) {
  const std::string text = klvr_test::read_file(klvr_test::source_path(fixtures + "caf2_x_ed.pcr"));
  std::string t = replace_line_after(text, "!Job Npr", job_line);
  t = replace_line_after(t, "!Ipr Ppl",
                         "   0   0   0   0   0   0   " + std::to_string(prf) + "   0   0   0   0  !-> Patt#: 1");
  t = replace_line_after(t, "!File names", code + ".dat");
  t = insert_after(t, "!File names", 1, "!\n!  Resolution file for Pattern#   1\n" + code + ".irf\n");
  t = replace_line_after(t, "!    Zero",
                         "   " + zero + "    0.00  " + dtt1 + "    0.00   0.05000    0.00    10.000    0.00   0");
  klvr_test::write_file(code + ".pcr", t);
  klvr_test::write_file(code + ".irf",
                        "Energy dispersive\nS2ENRG " + s2enrg + "\nTWOTH 10.0\n0.0 0.0 0.0 0.0 0.0 0.0\n");
  write_flat_data(code + ".dat", 10.0, 0.02, 90.0);
  run_control_file(code);
}

// An energy-dispersive job whose resolution file (Res 1) holds a share of
// Dtt1: the reflections are placed with the sum of the two in the cycle as
// in the lists, so the profile is that of the same Dtt1 in the control file
// alone.
TEST(CyclesWholeProfileEnergyDispersive, ResolutionFileDtt1AddsToTheControlFile) {
  const auto job = [&](const std::string& code, const char* dtt1, const char* irf_dtt1) {
    run_ed_with_resolution_file(code, "   2   5   0   0   2   0   0   0   1   0   2   0   0   0  !-> Patt#: 1", 0,
                                "0.02000", dtt1, std::string(irf_dtt1) + " 0.0 0.0");
    return program_profile();
  };
  const std::vector<Point> split = job("ed_split", "70.00000", "1.12795");
  const std::vector<Point> whole = job("ed_whole", "71.12795", "0.0");
  ASSERT_EQ(split.size(), whole.size());
  double top = 0.0;
  for (const Point& q : whole) top = std::max(top, q.calculated - q.background);
  ASSERT_GT(top, 1.0) << "the job with Dtt1 in the control file shows peaks";
  for (std::size_t i = 0; i < whole.size(); ++i)
    EXPECT_NEAR(split[i].calculated, whole[i].calculated, 1e-4 * whole[i].calculated) << "at " << whole[i].x;
}

// The resolution file's zero (the third S2ENRG value) belongs to the
// position as the control file's Zero does: a job whose zero is split
// between the two files gives the profile, the ticks of the profile file
// and the listed reflections (their observed intensities taken over the
// peaks' windows) of the same zero in the control file alone.
TEST(CyclesWholeProfileEnergyDispersive, ResolutionFileZeroAddsToTheControlFile) {
  struct Result {
    std::vector<Point> profile;
    std::vector<float> ticks;
    std::vector<std::string> prf, listed;
  };
  // A refinement job (Job 0, nothing refined) so that the list's observed
  // intensities come from the counts under each peak's window.
  const auto job = [&](const std::string& code, const char* zero, const char* irf_zero) {
    run_ed_with_resolution_file(code, "   0   5   0   0   2   0   0   0   1   0   2   0   0   0  !-> Patt#: 1", 3, zero,
                                "71.12795", std::string("0.0 0.0 ") + irf_zero);
    Result r;
    r.profile = program_profile();
    for (int j = 1; j <= reflection_phases.nrefl(1)(1); ++j) r.ticks.push_back(reflection_tick_position(j, 1, 1));
    r.prf = klvr_test::read_lines(code + ".prf");
    // The reflection lines of the listing: the positions, widths and
    // intensities of the final list.
    bool in_list = false;
    for (const std::string& l : klvr_test::read_lines(code + ".out")) {
      if (l.find("Hw") != std::string::npos && l.find("Icalc") != std::string::npos) in_list = true;
      else if (in_list && l.find("-----") != std::string::npos) in_list = false;
      else if (in_list) r.listed.push_back(l);
    }
    return r;
  };
  const Result split = job("ed_zsplit", "0.02000", "0.03");
  const Result whole = job("ed_zwhole", "0.05000", "0.0");
  ASSERT_EQ(split.profile.size(), whole.profile.size());
  double top = 0.0;
  for (const Point& q : whole.profile) top = std::max(top, q.calculated - q.background);
  ASSERT_GT(top, 1.0) << "the job with the zero in the control file shows peaks";
  for (std::size_t i = 0; i < whole.profile.size(); ++i)
    EXPECT_NEAR(split.profile[i].calculated, whole.profile[i].calculated, 1e-4 * whole.profile[i].calculated)
        << "at " << whole.profile[i].x;
  ASSERT_FALSE(whole.ticks.empty());
  ASSERT_EQ(split.ticks.size(), whole.ticks.size());
  for (std::size_t j = 0; j < whole.ticks.size(); ++j) EXPECT_NEAR(split.ticks[j], whole.ticks[j], 1e-4) << j;
  ASSERT_EQ(split.prf.size(), whole.prf.size());
  for (std::size_t i = 1; i < whole.prf.size(); ++i) EXPECT_EQ(split.prf[i], whole.prf[i]) << "line " << i + 1;
  // The listed values, to the last digit but one (the two zeros' sums
  // differ in the last bit).
  ASSERT_GT(whole.listed.size(), 10u);
  ASSERT_EQ(split.listed.size(), whole.listed.size());
  for (std::size_t i = 0; i < whole.listed.size(); ++i) {
    std::istringstream a(split.listed[i]), b(whole.listed[i]);
    for (double x, y; b >> y;) {
      ASSERT_TRUE(static_cast<bool>(a >> x)) << whole.listed[i];
      EXPECT_NEAR(x, y, 2e-3 + 1e-5 * std::fabs(y)) << whole.listed[i];
    }
  }
}

}  // namespace
