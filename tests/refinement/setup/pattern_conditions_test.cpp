// The conditions of each pattern: job kinds, cycles, background heights in
// excluded regions, the refined wavelength, the points of calculation jobs
// and the point-count stop.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/setup/setup_stages.h"
#include "tests/refinement/setup/s1_test_support.h"

namespace setup_s1_test {
namespace {

using Lines = std::vector<std::string>;

class SetupPatternConditions : public SetupRun {};

TEST_F(SetupPatternConditions, JobKindLinesAndTheLineKept) {
  // job, cry, integrated and uni are the inputs of a case. The listing depends on their
  // combination: job 0 gives the integrated-intensity line both with the integrated flag at cry 0
  // and with cry 1 without the flag.
  struct Case {
    int job, cry;
    bool integrated;
    int uni;
    Lines kind;  // after the heading
  };
  const std::string xray = " => Global Refinement of X-ray powder diffraction data";
  const Case cases[] = {
      {0, 0, false, 0, {xray}},
      // The geometry line of the pattern (Ilo 0) comes before the abscissa.
      {0,
       0,
       false,
       2,
       {xray, " => Energy Dispersive X-ray data", "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)",
        " => Abcisa variable is Energy in Kev"}},
      {0, 0, true, 0, {" => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)"}},
      {0, 1, false, 0, {" => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)"}},
      {1, 0, false, 0, {" => Global Refinement of neutron powder data"}},
      {-1,
       0,
       false,
       1,
       {" => Global Refinement of neutron powder data", " => Neutron Time-Of-Flight data",
        " => Abcisa variable is T.O.F. in microsecs"}},
      {1,
       2,
       false,
       0,
       {" => Refinement/Calculation of Neutron integrated intensity(Laue or monochromatic) data or Flipping Ratios"}},
      {4, 1, false, 0, {" => Refinement/Calculation of Electron Diffraction integrated intensity data"}},
      {-4,
       0,
       false,
       3,
       {" => Global Refinement of Electron diffraction data",
        " => Calculation of Electron Diffraction structure factors", " => Abcisa variable is Q in recipr. Angstr"}},
      {3, 0, true, 4, {" => Abcisa variable is S in recipr. Angstr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.job) + "/" + std::to_string(c.cry));
    // Each case starts a new run, because the comparison begins at the first line of unit 7 and
    // lines left from the case before would shift it.
    start();
    t::pattern_control.job(1) = c.job;
    t::run_control.cry = c.cry;
    t::control_file_head.int_flag(1) = c.integrated;
    t::pattern_control.uni(1) = c.uni;
    t::list_pattern_conditions(1);
    Lines want = {"", " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1", ""};
    want.insert(want.end(), c.kind.begin(), c.kind.end());
    // The job-kind line keeps the last job text written.
    const Lines out = lines_of(7);
    // The lines that follow (counts, background, profile) are not checked here.
    ASSERT_GE(out.size(), want.size());
    EXPECT_EQ(Lines(out.begin(), out.begin() + static_cast<long>(want.size())), want);
    std::string last;
    // The text kept is the last line that is neither the abscissa line nor an indented one. For
    // job 0 with uni 2 that is the Energy Dispersive line, not the geometry line after it. For job
    // 3 there is just an abscissa line, so the expected text stays empty.
    for (const auto& l : c.kind)
      if (l.rfind(" => Abcisa", 0) != 0 && l.rfind("    ", 0) != 0) last = l;
    EXPECT_EQ(std::string(rt::trim(t::setup_state.job_kind_line)), last);
    // The flag follows job 0 alone; the calculation jobs and the electron jobs leave it false.
    EXPECT_EQ(t::setup_state.xray_flag(1), c.job == 0);
  }
}

// An unknown job does not stop the listing at once: the heading and the abscissa line for uni 1
// are on unit 7 before the stop. The stop itself has to leave one line on the screen.
TEST_F(SetupPatternConditions, InvalidJobStopsAfterItsLines) {
  t::pattern_control.job(1) = 5;
  t::pattern_control.uni(1) = 1;
  EXPECT_EQ(stop_text([] { t::list_pattern_conditions(1); }), " Invalid JOBTYP ");
  EXPECT_EQ(lines_of(7), (Lines{"", " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1", "",
                                " => Abcisa variable is T.O.F. in microsecs"}));
  ASSERT_EQ(screen().size(), 1u);
}

TEST_F(SetupPatternConditions, BackgroundFromFileFlag) {
  struct Case {
    int code;
    bool from_file;
  };
  // The sign matters and not in one direction: 1 reads from a file but -1 does not, while -2 and
  // -3 do and 2 and 3 do not.
  for (const Case c : {Case{1, true}, Case{-1, false}, Case{2, false}, Case{-2, true}, Case{-3, true}, Case{3, false},
                       Case{0, false}}) {
    start();
    nba(1, c.code);
    t::run_control.cry = 1;  // the heading and job kind only
    t::list_pattern_conditions(1);
    EXPECT_EQ(t::setup_state.background_from_file(1), c.from_file) << c.code;
  }
}

// The cycle count stays 7 for job 1 with cry 0 or -1, and becomes 1 for job 3 or for cry 2. The
// value of cry also decides how far the listing goes: cry 0 writes all the factors and EPS, cry -1
// leaves out the profile and lattice factors, and cry 2 ends after the anisotropic factor.
TEST_F(SetupPatternConditions, CyclesForcedToOneAndRelaxationForms) {
  struct Case {
    int job, cry, ncy;
    Lines lines;
  };
  const Case cases[] = {
      {1,
       0,
       7,
       {"", " => Number of cycles:    7", " => Relaxation factors ==>    for coordinates:  0.50",
        " => for anisotropic temperature factors:  0.60", " => for halfwidth/strain/size parameters:  0.70",
        " => for lattice constants and propagation vectors:  0.80", " => EPS-value for convergence:    0.2"}},
      {3,
       0,
       1,
       {"", " => Number of cycles:    1", " => Relaxation factors ==>    for coordinates:  0.50",
        " => for anisotropic temperature factors:  0.60", " => for halfwidth/strain/size parameters:  0.70",
        " => for lattice constants and propagation vectors:  0.80", " => EPS-value for convergence:    0.2"}},
      {1,
       2,
       1,
       {"", " => Number of cycles:    1", " => Relaxation factors ==>    for coordinates:  0.50",
        " => for anisotropic temperature factors:  0.60"}},
      {1,
       -1,
       7,
       {"", " => Number of cycles:    7", " => Relaxation factors ==>    for coordinates:  0.50",
        " => for anisotropic temperature factors:  0.60", " => EPS-value for convergence:    0.2"}},
  };
  for (const Case& c : cases) {
    start();
    t::pattern_control.job(1) = c.job;
    t::run_control.cry = c.cry;
    // Set again for every case, since list_cycles overwrites ncy when it forces a single cycle.
    t::run_control.ncy = 7;
    t::run_control.r_at = 0.5f;
    t::run_control.r_an = 0.6f;
    t::run_control.r_pr = 0.7f;
    t::run_control.r_gl = 0.8f;
    t::run_control.eps = 0.2f;
    t::list_cycles();
    EXPECT_EQ(t::run_control.ncy, c.ncy);
    EXPECT_EQ(lines_of(7), c.lines) << c.job << " " << c.cry;
  }
}

TEST_F(SetupPatternConditions, SinglePhaseClearsTheMergedListAndUnknownFormatsGoToTheSummary) {
  // With one phase the ls3 flag set on the next line has to come back as 0.
  t::run_control.nph = 1;
  t::pattern_control.ls3(1) = 1;
  t::pattern_control.uni(1) = 1;
  // The line about this value is expected on unit 8 and not on unit 7, whereas the absorption and
  // peak-base lines go to both units.
  t::control_file_head.ins(1) = 13;
  t::pattern_control.wdt(1) = 8.0f;
  t::pattern_control.iabscor(1) = 3;
  t::list_pattern_data_options(1);
  EXPECT_EQ(t::pattern_control.ls3(1), 0);
  EXPECT_EQ(lines_of(7), (Lines{" => Absorption correction type: 3", " => Base of peaks: 2.0*HW*    8.00"}));
  EXPECT_EQ(lines_of(8), (Lines{"", " => Invalid instr parameter for pattern:  1", " => Absorption correction type: 3",
                                " => Base of peaks: 2.0*HW*    8.00"}));
}

// Heights and codes of background points 1 to 4 sit in the pattern parameters 14 to 17, hence the
// offset 13 + i. A point inside an excluded region has its code set to zero, which takes the
// height out of the refinement; its value is kept.
TEST_F(SetupPatternConditions, BackgroundHeightsInExcludedRegionsAreFixed) {
  nba(1, 4);
  const float pos[] = {5.0f, 10.0f, 50.0f, 130.0f};
  for (int i = 1; i <= 4; ++i) {
    t::control_file_head.bkg_pos(i, 1) = pos[ix(i)];
    t::pattern_parameters.value(13 + i, 1) = 100.0f * i;
    // Gives the codes 21, 31, 41 and 51, none of them zero, so a code that reads zero afterwards
    // was cleared by the call.
    t::pattern_parameters.code(13 + i, 1) = 11.0f + 10.0f * i;
  }
  t::control_file_head.background_refined(1) = true;
  t::pattern_control.nex(1) = 2;
  t::control_file_head.exc_low(1, 1) = 0.0f;
  // The regions are 0 to 10 and 120 to 180. The points at 5, 10 and 130 fall in them; the point at
  // 50 falls in neither and keeps its code 41.
  t::control_file_head.exc_high(1, 1) = 10.0f;  // a point on the limit is inside
  t::control_file_head.exc_low(2, 1) = 120.0f;
  t::control_file_head.exc_high(2, 1) = 180.0f;
  t::list_background_points_and_regions(1);
  EXPECT_EQ(t::pattern_parameters.code(14, 1), 0.0f);
  EXPECT_EQ(t::pattern_parameters.code(15, 1), 0.0f);
  EXPECT_EQ(t::pattern_parameters.code(16, 1), 41.0f);
  EXPECT_EQ(t::pattern_parameters.code(17, 1), 0.0f);
  // The table shows the codes as they were read, 21, 31 and 51 included, although three of them
  // end as zero. The table therefore has to be written before the codes are cleared.
  EXPECT_EQ(lines_of(7), (Lines{
                             " => Background ==>",
                             "    Position   Intensity",
                             "        5.00      100.00       21.00",
                             "       10.00      200.00       31.00",
                             "       50.00      300.00       41.00",
                             "      130.00      400.00       51.00",
                             " ",
                             " => Background height fixed to      100.00 at point (in excluded region):         5.00",
                             " => Background height fixed to      200.00 at point (in excluded region):        10.00",
                             " => Background height fixed to      400.00 at point (in excluded region):       130.00",
                             "",
                             " => Excluded regions for Pattern#  1",
                             "    From     to",
                             "      0.0000     10.0000",
                             "    120.0000    180.0000",
                         }));
}

TEST_F(SetupPatternConditions, RefinedWavelengthNeedsCodeAndValue) {
  struct Case {
    float code, lambda;
    bool refined;
  };
  // One case meets both conditions, and each of the others breaks one of them: a code of 0.5 is
  // too small, and so is a wavelength of 0.01. In those two cases both wavelengths have to stay
  // exactly as set.
  for (const Case c : {Case{1.0f, 1.54f, true}, Case{0.5f, 1.54f, false}, Case{1.0f, 0.01f, false}}) {
    start();
    t::pattern_control.job(1) = 2;  // calculation: no data file
    t::pattern_control.thmin(1) = 10.0f;
    t::pattern_control.step(1) = 1.0f;
    t::pattern_control.thmax(1) = 20.0f;
    // The doublet ratio is 1.5444/1.5406, about 1.002467, so a refined first wavelength of 1.54
    // moves the second to about 1.5438.
    t::pattern_control.lambda1(1) = 1.5406f;
    t::pattern_control.lambda2(1) = 1.5444f;
    t::pattern_parameters.value(9, 1) = c.lambda;
    t::pattern_parameters.code(9, 1) = c.code;
    t::set_up_pattern_points(1);
    EXPECT_EQ(t::pattern_control.lambda1(1), c.refined ? c.lambda : 1.5406f);
    // the doublet moves as a whole: Lambda2/Lambda1 kept
    EXPECT_EQ(t::pattern_control.lambda2(1), c.refined ? c.lambda * (1.5444f / 1.5406f) : 1.5444f);
    const std::string out = text_of(7);
    EXPECT_EQ(out.find(" => Refined Wavelength:  1.540000    1.00") != std::string::npos, c.refined) << out;
  }
}

TEST_F(SetupPatternConditions, CalculationJobGeneratesItsGrid) {
  // The second argument is the largest number of points the run can hold. It has to be above the
  // 2801 points generated below, or the call would stop.
  start(1, 3000);
  t::pattern_control.job(1) = -3;
  t::pattern_control.thmin(1) = 10.0f;
  t::pattern_control.step(1) = 0.05f;
  t::pattern_control.thmax(1) = 150.0f;
  // Starts at 0 so that the 1 expected afterwards can come from the generated grid alone.
  t::pattern_input.const_step(1) = 0;
  t::set_up_pattern_points(1);
  // Both ends count: (150 - 10) / 0.05 gives 2800 steps and so 2801 points.
  EXPECT_EQ(t::pattern_input.npts(1), 2801);
  EXPECT_EQ(t::pattern_input.const_step(1), 1);
  // The last abscissa is the result of float arithmetic and is compared with a tolerance, while
  // x_max has to be that very element, bit for bit.
  EXPECT_FLOAT_EQ(t::txv(2801, 1), 150.0f);
  EXPECT_EQ(t::setup_state.x_max(1), t::txv(2801, 1));
  const Lines out = lines_of(7);
  EXPECT_EQ(Lines(out.begin(), out.begin() + 6),
            (Lines{" ", " =>--------------------------->", " =>------->  PATTERN number:  1",
                   " =>--------------------------->", " => Global parameters and codes ==>",
                   " => Zero-point:     0.0000    0.0000"}));
}

// Both numbers are written in five columns and push the rest of the line to the right when they
// need more. 2000 gets one leading blank, 99999 fills the field right up to the word before it,
// and 100000 takes a sixth column.
TEST_F(SetupPatternConditions, TooManyPointsStopsAfterItsLinesWideningOnlyWhatOverflows) {
  struct Case {
    int maxpoint, npts;
    Lines lines;
  };
  const Case cases[] = {
      {2000, 2801, {" => Program can handle only 2000 points", "      2801 points were input"}},
      {99999, 100000, {" => Program can handle only99999 points", "     100000 points were input"}},
      {100000, 123456, {" => Program can handle only100000 points", "     123456 points were input"}},
  };
  for (const Case& c : cases) {
    start(1, c.maxpoint);
    t::pattern_control.job(1) = 2;
    t::pattern_control.thmin(1) = 0.0f;
    t::pattern_control.step(1) = 1.0f;
    // From 0 in steps of 1, an upper end of npts - 1 gives npts points: 2800 gives 2801. The
    // largest value, 123455, is still exact in a float.
    t::pattern_control.thmax(1) = static_cast<float>(c.npts - 1);
    EXPECT_EQ(stop_text([] { t::set_up_pattern_points(1); }), " Too many data points ");
    const Lines out = lines_of(7);
    ASSERT_GE(out.size(), 2u);
    // The two lines about the limit have to be the last on unit 7; nothing may follow them once
    // the stop is raised.
    EXPECT_EQ(Lines(out.end() - 2, out.end()), c.lines);
    EXPECT_EQ(screen(), (Lines{" Too many data points NPTS>MaxPOINT!", "STOP: Too many data points "}));
  }
}

TEST_F(SetupPatternConditions, CyclesAndPointLinesMatchTheGolden) {
  t::pattern_control.job(1) = 1;
  t::run_control.ncy = 15;
  t::run_control.r_at = 0.95f;
  t::run_control.r_an = 0.9f;
  t::run_control.r_pr = 0.85f;
  t::run_control.r_gl = 0.8f;
  t::run_control.eps = 0.1f;
  t::run_control.nref_par = 12;
  t::list_cycles();
  // Writes to the same unit straight after list_cycles, so the golden section holds the lines of
  // both calls in this order.
  t::list_varied_count();
  EXPECT_EQ(lines_of(7), golden_section("cycles"));
  // A count that fits keeps the field of the fixed layout.
  start(1, 70000);
  // One point above the limit of 70000 set by start, which is enough to stop. The count is set by
  // hand because check_point_count is called directly, without a grid being built.
  t::pattern_input.npts(1) = 70001;
  (void)stop_text([] { t::check_point_count(1); });
  EXPECT_EQ(lines_of(7), golden_section("points"));
}

}  // namespace
}  // namespace setup_s1_test
