// Files of the plotting programs: the Grace project file and the IGOR text
// file of the one-pattern fixture, the anomalous-difference graphics file of
// two patterns and the simulated anomalous-dispersion files, against golden
// files written by gfortran from the layouts' formats; the number formats,
// spacings, markers and names that depend on the pattern; the
// non-resonant profile against the closed form of a Gaussian peak.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/plot_files.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// The clock's texts replaced by the placeholders of the golden files.
std::vector<std::string> masked(std::vector<std::string> lines) {
  // The anchors ^ and $ limit this pattern to a line that holds nothing but the clock text. A date
  // written with dashes elsewhere in a line stays as it is and would show up as a difference from
  // the golden file.
  static const std::regex pgf_date(R"(^# \d\d-\d\d-\d{4}  at \d\d:\d\d:\d\d$)");
  static const std::regex stamp(R"(Date: \d\d/\d\d/\d{4}  Time: \d\d:\d\d:\d\d\.\d{3})");
  static const std::regex date(R"(\d\d/\d\d/\d{4})");
  static const std::regex time(R"(\d\d:\d\d:\d\d\.\d)");
  for (std::string& l : lines) {
    l = std::regex_replace(l, pgf_date, "# DD-MM-YYYY  at hh:mm:ss");
    // The full stamp must go before the bare date and time. If the date were replaced first, the
    // stamp pattern would no longer match, and the one-decimal time pattern would then turn
    // 12:34:56.789 into hh:mm:ss.s89, leaving two clock digits that change from run to run.
    l = std::regex_replace(l, stamp, "Date: DD/MM/YYYY  Time: hh:mm:ss.sss");
    l = std::regex_replace(l, date, "DD/MM/YYYY");
    l = std::regex_replace(l, time, "hh:mm:ss.s");
  }
  return lines;
}

// Lines after the line equal to head, up to the next line starting with
// stop (or the end).
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& head,
                                 const std::string& stop) {
  // The stop test comes first and counts only once the head has been passed. A head such as
  // "@target G0.S1" therefore does not end its own section, although it begins with the stop text
  // "@target". The head line itself is left out, an empty stop reads to the end of the file, and a
  // head that never occurs gives an empty result.
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    if (in && !stop.empty() && l.rfind(stop, 0) == 0) break;
    if (in) out.push_back(l);
    if (l == head) in = true;
  }
  return out;
}

std::string line_starting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return l;
  return "<none>";
}

// ---------------------------------------------------------------------------
// Grace
// ---------------------------------------------------------------------------

class EndOfRunPlotGrace : public ::testing::Test {
 protected:
  void SetUp() override {
    eor_test::load_profile_fixture();
    run_identity.file_code = rt::ftext(512, "fixt");
    pattern_control.prf(1) = 7;
  }
  // Writes the project and reads it back under the name the writer is expected to choose: the bare
  // file code for one pattern, with "_n" added as soon as npatt exceeds 1. The arguments are the
  // pattern, the number of reflections, the intensity maximum and the number of points. The
  // fixture's maximum is 980.5, which is where the offset -t/4 = -245.125 used further down comes
  // from.
  std::vector<std::string> grace(int n = 1, int m = 9, float t = eor_test::fixture_ymax, int npts = 10) {
    write_grace_project(n, m, t, npts);
    std::string name = std::string(rt::trim(run_identity.file_code));
    if (run_dimensions.npatt > 1) name += "_" + std::to_string(n);
    return klvr_test::read_lines(name + ".agr");
  }
};

// Runs the writer twice, once directly and once through the table that install_plot_files fills,
// so that both the layout and the wiring of the entry are held to the same golden file.
TEST_F(EndOfRunPlotGrace, FixtureMatchesGolden) {
  EXPECT_EQ(masked(grace()), golden("plot_grace.agr"));
  // The same file through the driver's entry.
  install_plot_files();
  end_of_run_writers.write_grace_project(1, 9, eor_test::fixture_ymax, 10);
  EXPECT_EQ(masked(klvr_test::read_lines("fixt.agr")), golden("plot_grace.agr"));
  EXPECT_EQ(date_line.substr(0, 10), "    Date: ");  // refreshed by the call
}

TEST_F(EndOfRunPlotGrace, IntensityFieldAndSpacingFollowTheMaximum) {
  // Y = YC everywhere: every difference is -t/4, so t - dmin = 1.25 t.
  for (int i = 1; i <= 10; ++i) y(i, 1) = yc(i, 1) = 118.0f;
  struct Case {
    float t;
    std::string first_calc_row, y_tick;
  };
  // The maxima sit just below or exactly on powers of ten, where the format changes. 999.9 still
  // leaves four decimals, 1000 leaves three, and each further factor of ten takes one away. The y
  // tick follows the range 1.25 t: 999.9 gives about 1250 and a tick of 200, while 1000 gives
  // exactly 1250 and a tick of 1000.
  const std::vector<Case> cases{
      {999.9f, "    10.00000    118.0000", "@    yaxis  tick major     200"},
      {1000.0f, "    10.00000     118.000", "@    yaxis  tick major    1000"},
      {10000.0f, "    10.00000      118.00", "@    yaxis  tick major   10000"},
      {100000.0f, "    10.00000       118.0", "@    yaxis  tick major  100000"},
      {1000000.0f, "    10.00000        118.", "@    yaxis  tick major 1000000"},
  };
  for (const Case& c : cases) {
    const auto lines = grace(1, 9, c.t);
    const auto calc = section(lines, "@target G0.S1", "@target");
    ASSERT_FALSE(calc.empty());
    // Element 0 is the "@type xy" line that opens the set, so the first data row is element 1.
    EXPECT_EQ(calc[1], c.first_calc_row) << c.t;
    EXPECT_EQ(line_starting(lines, "@    yaxis  tick major"), c.y_tick) << c.t;
    // The x tick stays at 10 in every case because the abscissae do not change with the intensity
    // maximum.
    EXPECT_EQ(line_starting(lines, "@    xaxis  tick major"), "@    xaxis  tick major      10") << c.t;
  }
}

TEST_F(EndOfRunPlotGrace, ExcludedPointsLeaveTheSetsButCountForTheMinimum) {
  // Point 7 (13.0) and 8 (13.5) lie in 13.0 .. 13.6, bounds included.
  y(7, 1) = yc(7, 1) = 5000.0f;
  const auto lines = grace();
  for (const char* set : {"@target G0.S0", "@target G0.S1", "@target G0.S2"}) {
    const auto rows = section(lines, set, "@target");
    ASSERT_EQ(rows.size(), 9u) << set;  // "@type xy" and eight rows
    for (const auto& r : rows) EXPECT_EQ(r.find("    13.0"), std::string::npos) << set << r;
  }
  // The excluded difference is -t/4 = -245.125; the smallest kept is -255.625.
  EXPECT_EQ(line_starting(lines, "@    world ymin"), "@    world ymin        -255.62");
  for (int i = 1; i <= 10; ++i) y(i, 1) = yc(i, 1);
  EXPECT_EQ(line_starting(grace(), "@    world ymin"), "@    world ymin        -245.12");
}

TEST_F(EndOfRunPlotGrace, FileNamesOfOneAndOfSeveralPatterns) {
  run_identity.file_code = rt::ftext(512, "abc");
  grace();
  EXPECT_TRUE(rt::file_exists("abc.agr"));
  // With twelve patterns allocated, the name gains the pattern number without padding: 7 gives
  // abc_7 and 12 gives abc_12. Two points and no reflections are enough here, since only the file
  // names are examined.
  eor_test::allocate(12);
  run_identity.file_code = rt::ftext(512, "abc");
  for (int n : {7, 12}) {
    pattern_input.npts(n) = 2;
    txv(1, n) = 1.0f;
    txv(2, n) = 2.0f;
    write_grace_project(n, 0, 100.0f, 2);
  }
  EXPECT_TRUE(rt::file_exists("abc_7.agr"));
  EXPECT_TRUE(rt::file_exists("abc_12.agr"));
}

// Drives one reflection through each kind of abscissa and checks the single marker row it leaves
// in set S3. The column of heights places phase p at -(p - 1) q, where q is the whole part of
// t/16. For t = 980.5 q is 61, so phase 2 stands at -61 and phase 9 at -488; for t = 15 q is 0 and
// every phase falls on the axis.
TEST_F(EndOfRunPlotGrace, BraggMarkersByAbscissaAndPhase) {
  struct Case {
    const char* what;
    int uni, npr, phase, cos2;
    float r2, d, t;
    std::string row;  // the one S3 row, or "" for none
  };
  pattern_control.nex(1) = 1;
  pattern_parameters.value(1, 1) = 3.0f;
  pattern_parameters.value(2, 1) = 0.1f;
  pattern_parameters.value(3, 1) = 0.0f;
  pattern_blocks.zero_i(1) = 1.0f;
  pattern_blocks.dtt2_total(1) = 0.5f;
  // With the corrections set above, time of flight gives 1000 + 3 + 1 + 0.5 x 2^2 = 1006, and
  // energy gives 20 + 3 + 1 + 0.5 x 1^2 = 24.5. In 2theta the 0.1 is multiplied by cos 30 = 0.8660
  // for 63.08660, or by cos 60 = 0.5 for 63.05000 under the other displacement model. Profile 10
  // takes the stored 1000 unchanged.
  const std::vector<Case> cases{
      {"tof", 1, 9, 1, 0, 1000.0f, 2.0f, 980.5f, "    1006.000         0"},
      {"tof, stored positions", 1, 10, 2, 0, 1000.0f, 2.0f, 980.5f, "    1000.000       -61"},
      {"energy, with the zeros", 2, 0, 1, 0, 20.0f, 1.0f, 980.5f, "    24.50000         0"},
      {"2theta, cos theta", 0, 0, 9, 0, 60.0f, 1.0f, 980.5f, "    63.08660      -488"},
      {"2theta, cos 2theta", 0, 0, 1, 1, 60.0f, 1.0f, 980.5f, "    63.05000         0"},
      {"below 16 all at 0", 0, 0, 3, 0, 60.0f, 1.0f, 15.0f, "    63.08660         0"},
      {"corrected into the region", 0, 0, 1, 0, 12.9f, 1.0f, 980.5f, ""},
  };
  for (const Case& c : cases) {
    pattern_control.uni(1) = c.uni;
    pattern_control.npr(1) = c.npr;
    reflection_patterns.displacement_model(1) = c.cos2;
    // The 2theta region 15.5 .. 16.1 is chosen for the last case. The stored 12.9 lies outside it,
    // but 12.9 + 3 + 0.1 cos 6.45 is about 15.999 and lies inside, so the marker must vanish:
    // exclusion is judged on the corrected position. For the other abscissae the region is moved
    // to 5000 .. 5001, away from every marker.
    control_file_head.exc_low(1, 1) = c.uni == 0 ? 15.5f : 5000.0f;
    control_file_head.exc_high(1, 1) = c.uni == 0 ? 16.1f : 5001.0f;
    irefs(1, 1) = eor_test::pack(c.phase, 0, 1, 1, 1);
    refs_at(1, 2, 1) = c.r2;
    refs_at(1, 4, 1) = c.d;
    // S3 is the last set of the file, so the empty stop takes everything up to the end and a stray
    // extra row would change the count.
    const auto rows = section(grace(1, 1, c.t), "@target G0.S3", "");
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_EQ(rows[0], "@type xy") << c.what;
    if (c.row.empty()) {
      EXPECT_EQ(rows.size(), 1u) << c.what;
    } else {
      ASSERT_EQ(rows.size(), 2u) << c.what;
      EXPECT_EQ(rows[1], c.row) << c.what;
    }
  }
  // No reflection: the file ends with the heading of S3.
  EXPECT_EQ(grace(1, 0).back(), "@type xy");
}

TEST_F(EndOfRunPlotGrace, TitlesAxisLabelsAndWideValues) {
  struct Case {
    std::string title, line;
  };
  // Only a leading COMM in capitals is taken off the title. "COMM two" leaves " two" with its
  // blank, "comm in lower case" is kept whole, and a bare COMM prints just like an empty title.
  const std::vector<Case> titles{{"comm in lower case", "@    title \" comm in lower case \" "},
                                 {"COMM", "@    title \"  \" "},
                                 {"", "@    title \"  \" "},
                                 {"COMM two", "@    title \"  two \" "}};
  for (const Case& c : titles) {
    control_file_head.title = rt::ftext(150, c.title);
    EXPECT_EQ(line_starting(grace(), "@    title \""), c.line) << c.title;
  }
  pattern_control.uni(1) = 2;
  EXPECT_EQ(line_starting(grace(), "@    xaxis  label \""), "@    xaxis  label \"Energy(KeV)\"  ");
  pattern_control.uni(1) = 1;
  const auto tof = grace();
  EXPECT_EQ(line_starting(tof, "@    xaxis  label \""), "@    xaxis  label \"T.O.F.(micro-seconds)\"");
  EXPECT_EQ(line_starting(tof, "@    xaxis  tick major"), "@    xaxis  tick major     500");
  // A maximum too wide for F14.2 is written whole after one blank, so that
  // the world box still reads back.
  pattern_control.uni(1) = 0;
  const std::string ymax = line_starting(grace(1, 9, 1.0e12f), "@    world ymax ");
  EXPECT_EQ(ymax.find('*'), std::string::npos) << ymax;
  // The prefix "@    world ymax " is 16 characters long, so the number is parsed from there. The
  // comparison is made in single precision because the maximum is passed as a float, and 1.0e12 is
  // not exactly representable in one.
  EXPECT_FLOAT_EQ(std::stof(ymax.substr(16)), 1.0e12f);
}

// ---------------------------------------------------------------------------
// IGOR
// ---------------------------------------------------------------------------

class EndOfRunPlotIgor : public ::testing::Test {
 protected:
  void SetUp() override {
    eor_test::load_profile_fixture();
    run_identity.file_code = rt::ftext(512, "fixt");
    pattern_control.job(1) = 0;
    run_control.dum = 0;
    phase_texts.name(1) = "NaCl";
    phase_texts.name(2) = "Magnetic phase of the fixture";
    pattern_agreement(1).all.chi2 = 1.234f;
  }
  // Returns the lines of the file that the writer leaves for pattern 1 with nine reflections and
  // ten points. The number of phases is the one argument the tests vary; raising it above the two
  // of the fixture adds phases without reflections.
  std::vector<std::string> igor(int nph = 2) {
    return eor_test::written("fixt.itx", [nph] { write_igor_file(1, 9, nph, 10); });
  }
  std::vector<std::string> igor_through_driver_entry() {
    install_plot_files();
    return eor_test::written("fixt.itx", [] { end_of_run_writers.write_igor_file(1, 9, 2, 10); });
  }
};

TEST_F(EndOfRunPlotIgor, FixtureMatchesGoldenAndClosesTheUnit) {
  EXPECT_EQ(masked(igor()), golden("plot_igor.itx"));
  // The unit used for the file must be free again after the write, so a writer that returns
  // without closing it is caught here even if the text is complete.
  EXPECT_FALSE(rt::unit_connected(17));
  EXPECT_EQ(masked(igor_through_driver_entry()), golden("plot_igor.itx"));
}

TEST_F(EndOfRunPlotIgor, PatternCalculationWritesTheCalculatedWaveOnly) {
  struct Case {
    int job, dum;
    std::string waves, display, box_part;
  };
  // The job number carries two choices. Its sign selects the abscissa, with negative values giving
  // TOF, and a magnitude of 2 or 3 means a calculation without observed data, so there is no Iobs
  // or Diff wave and no offset for Diff. The case with dum = 1 also expects the note on Poisson
  // noise in the text box.
  const std::vector<Case> cases{
      {2, 0, "WAVES     TwoTheta,       Icalc", "X Display Icalc vs TwoTheta", "File:fixt   \\rPattern calculation: "},
      {3, 1, "WAVES     TwoTheta,       Icalc", "X Display Icalc vs TwoTheta",
       "\\Z12\\rRandomized with Poisson noise\\r"},
      // Time of flight: the display names the wave the file holds.
      {-2, 0, "WAVES     TOF,       Icalc", "X Display Icalc vs TOF", "File:fixt   \\rPattern calculation: "},
  };
  for (const Case& c : cases) {
    pattern_control.job(1) = c.job;
    run_control.dum = c.dum;
    const auto lines = igor();
    EXPECT_EQ(lines[1], c.waves) << c.job;
    EXPECT_EQ(lines[3], "      10.000      118.00") << c.job;
    EXPECT_EQ(line_starting(lines, "X Display"), c.display) << c.job;
    EXPECT_EQ(line_starting(lines, "X Modify offset(Diff)"), "<none>") << c.job;
    EXPECT_NE(line_starting(lines, "X TextBox").find(c.box_part), std::string::npos) << c.job;
  }
  // Job -1 is a fit on a time-of-flight abscissa: all four waves return, still under the name TOF.
  pattern_control.job(1) = -1;
  const auto tof_fit = igor();
  EXPECT_EQ(tof_fit[1], "WAVES     TOF,       Iobs,   Icalc,  Diff");
  EXPECT_EQ(line_starting(tof_fit, "X Label bottom"), "X Label bottom \"\\Z14 TOF(in micro-seconds)\"");
}

TEST_F(EndOfRunPlotIgor, NoPointInRangeDrawsEverythingAtZero) {
  // The fixture's points start at 10.0 and run in steps of 0.5, so none of the ten reaches 50 ..
  // 60 and no intensity maximum can be found. Heights and phase offsets must then be 0. The tick
  // at 11.209 is still listed although it lies outside the range.
  pattern_control.thmin(1) = 50.0f;
  pattern_control.thmax(1) = 60.0f;
  const auto lines = igor();
  const auto tik = section(lines, "WAVES     Phase1, tik1", "END");
  ASSERT_EQ(tik.size(), 6u);
  EXPECT_EQ(tik[1], "      11.209          0");
  // lo = max(Thmin, 13.0), hi = min(Thmax, 13.6), at height 0.
  EXPECT_EQ(section(lines, "WAVES Excrg1, excl1", "END")[1], "       50.00          0");
  EXPECT_EQ(line_starting(lines, "X Modify offset(tik2)"), "X Modify offset(tik2)={0,     0}");
}

TEST_F(EndOfRunPlotIgor, TwoDigitRegionsAndPhasesAndEmptyPhases) {
  pattern_control.nex(1) = 11;
  // Regions 2 to 11 run from 22.0 .. 22.5 up to 31.0 .. 31.5, beyond the data. They are there only
  // to push the region number to two digits, where a name written with a one-digit field would
  // break.
  for (int e = 2; e <= 11; ++e) {
    control_file_head.exc_low(e, 1) = 20.0f + static_cast<float>(e);
    control_file_head.exc_high(e, 1) = 20.5f + static_cast<float>(e);
  }
  const auto lines = igor(10);
  EXPECT_NE(line_starting(lines, "WAVES Excrg10, excl10"), "<none>");
  EXPECT_NE(line_starting(lines, "X Append excl11 vs Excrg11"), "<none>");
  EXPECT_NE(line_starting(lines, "X Modify mode(excl10)=7, hbFill(excl10)=4"), "<none>");
  // Phases 3 to 10 have no reflection: one empty record each.
  EXPECT_EQ(section(lines, "WAVES     Phase3, tik3", "END"), (std::vector<std::string>{"BEGIN", ""}));
  EXPECT_NE(line_starting(lines, "WAVES     Phase10, tik10"), "<none>");
  EXPECT_NE(line_starting(lines, "X Append tik10 vs Phase10"), "<none>");
  // h = 32, q = 8: phase 10 is offset by 9 x (-40).
  EXPECT_EQ(line_starting(lines, "X Modify offset(tik10)"), "X Modify offset(tik10)={0,  -360}");
}

TEST_F(EndOfRunPlotIgor, TitleBeginningWithComm) {
  // As in the Grace file, only COMM in capitals is dropped; "Comm kept" must come through
  // unchanged.
  control_file_head.title = rt::ftext(150, "COMM");
  EXPECT_EQ(line_starting(igor(), "X | Title"), "X | Title of data set: ");
  control_file_head.title = rt::ftext(150, "Comm kept");
  EXPECT_EQ(line_starting(igor(), "X | Title"), "X | Title of data set: Comm kept");
}

// ---------------------------------------------------------------------------
// Ticks where the peaks are
// ---------------------------------------------------------------------------

// Every abscissa and its corrections: reflection 1's tick in the Grace
// project (set S3) and in the IGOR file (wave tik1) stands where the
// profile file ticks it and where the cycles centre its peak, within half
// the last decimal each file writes.
TEST(EndOfRunPlotTicks, GraceAndIgorTickEachReflectionWhereItsPeakIs) {
  for (const eor_test::Tick_Case& c : eor_test::tick_cases()) {
    SCOPED_TRACE(c.what);
    eor_test::load_tick_case(c);
    run_identity.file_code = rt::ftext(512, "fixt");
    phase_texts.name(1) = "NaCl";
    phase_texts.name(2) = "Magnetic phase of the fixture";
    const double prf = eor_test::prf_tick_of_first();
    // The profile file's tick is good to four decimals, so half a unit of the last place is
    // 5.0e-5. The small surplus absorbs the error of the single-precision arithmetic.
    EXPECT_NEAR(prf, c.peak, 5.1e-5);

    write_grace_project(1, 9, eor_test::fixture_ymax, 10);
    const auto s3 = section(klvr_test::read_lines("fixt.agr"), "@target G0.S3", "");
    ASSERT_GE(s3.size(), 2u);
    // Time-of-flight positions are written with three decimals and the other abscissae with five,
    // hence the two tolerances. Comparing two written files adds the rounding of both, so the next
    // check allows grace_half + 5.0e-5 and the IGOR one 5.1e-4 + 5.0e-5 = 5.6e-4.
    const double grace_half = c.uni == 1 ? 5.1e-4 : 5.1e-6;
    // std::stod stops at the first blank after the number, so only the abscissa of the row is read
    // and the marker height is ignored.
    EXPECT_NEAR(std::stod(s3[1]), c.peak, grace_half) << s3[1];
    EXPECT_NEAR(std::stod(s3[1]), prf, grace_half + 5.0e-5) << s3[1];

    const auto igor = eor_test::written("fixt.itx", [] { write_igor_file(1, 9, 2, 10); });
    const auto tik1 = section(igor, "WAVES     Phase1, tik1", "END");
    ASSERT_GE(tik1.size(), 2u);
    EXPECT_NEAR(std::stod(tik1[1]), c.peak, 5.1e-4) << tik1[1];
    EXPECT_NEAR(std::stod(tik1[1]), prf, 5.6e-4) << tik1[1];
  }
}

// ---------------------------------------------------------------------------
// Anomalous-difference graphics file
// ---------------------------------------------------------------------------

void set_pattern(int p, const std::vector<float>& x, const std::vector<float>& yo, const std::vector<float>& ycal,
                 const std::vector<float>& b) {
  pattern_input.npts(p) = static_cast<int>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    txv(n, p) = x[i];
    y(n, p) = yo[i];
    yc(n, p) = ycal[i];
    bk(n, p) = b[i];
  }
}

// The state lives in globals that outlast a test, so everything the two-pattern writers may read
// is put back to its defaults before a fixture sets its own values. Allocation comes first, since
// the clearing and the later element writes work on the allocated arrays.
void two_pattern_state() {
  eor_test::allocate(2);
  run_control = Run_Control{};
  pattern_control = Pattern_Control{};
  phase_control = Phase_Control{};
  background_flags = Background_Flags{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  propagation_vectors.clear();
  control_file_head.title = rt::ftext(150, "Anomalous test run");
}

class EndOfRunPlotAnomalous : public ::testing::Test {
 protected:
  void SetUp() override {
    two_pattern_state();
    run_identity.file_code = rt::ftext(512, "anom");
    run_identity.data_file_name(1) = rt::ftext(512, "reffile");
    run_identity.data_file_name(2) = rt::ftext(512, "resfile");
    // The two patterns differ in count, step and last abscissa (five points to 30.0, seven to
    // 29.5), so they cannot be subtracted point by point and must first be brought to a common
    // grid.
    set_pattern(1, {20.0f, 22.5f, 25.0f, 27.5f, 30.0f}, {150, 320, 210, 480, 260}, {40, 210, 100, 370, 150},
                {100, 102, 104, 106, 108});
    set_pattern(2, {20.0f, 21.5f, 23.0f, 24.5f, 26.0f, 27.5f, 29.5f}, {140, 260, 330, 205, 250, 470, 240},
                {35, 150, 230, 95, 140, 360, 130}, {95, 96, 97, 98, 99, 100, 101});
    for (int p : {1, 2}) pattern_control.lambda1(p) = 1.5406f;
    pattern_control.rpolarz(2) = 0.5f;
    pattern_parameters.value(1, 1) = 0.01f;
    pattern_parameters.value(1, 2) = -0.02f;
  }
};

TEST_F(EndOfRunPlotAnomalous, TwoPatternsOfDifferentCountsMatchGolden) {
  write_anomalous_difference_pgf(2, 1, 7, 5);
  EXPECT_EQ(masked(klvr_test::read_lines("anom_21.pgf")), golden("plot_anomalous.pgf"));
  // Removing the file first makes sure that the second comparison reads what the installed entry
  // wrote, not the output of the direct call.
  std::remove("anom_21.pgf");
  install_plot_files();
  end_of_run_writers.write_anomalous_difference_pgf(2, 1, 7, 5);
  EXPECT_EQ(masked(klvr_test::read_lines("anom_21.pgf")), golden("plot_anomalous.pgf"));
}

TEST_F(EndOfRunPlotAnomalous, ResonantPatternWithoutCalculatedIntensityIsNotScaled) {
  // Calculated intensities that are all zero would make a scale taken from them a division by
  // zero. The file must contain no NaN, no Inf and no field filled with asterisks.
  for (int i = 1; i <= 7; ++i) yc(i, 2) = 0.0f;
  write_anomalous_difference_pgf(2, 1, 7, 5);
  const std::string text = klvr_test::read_file("anom_21.pgf");
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  EXPECT_EQ(text.find("Inf"), std::string::npos);
  EXPECT_EQ(text.find('*'), std::string::npos);
}

TEST(EndOfRunPlotAnomalousNames, PatternNumbersInTheSuffix) {
  EXPECT_EQ(anomalous_suffix(2, 1), "_21");
  EXPECT_EQ(anomalous_suffix(1, 9), "_19");
  // Two-digit numbers keep the two apart.
  EXPECT_EQ(anomalous_suffix(12, 1), "_12_1");
  EXPECT_EQ(anomalous_suffix(1, 21), "_1_21");
}

TEST(EndOfRunPlotInterpolation, GridPointsInsideAndOutsideTheCurve) {
  const std::vector<float> x{1.0f, 2.0f, 4.0f};
  struct Case {
    const char* what;
    float x0, dx;
    int m;
    std::vector<float> expected;  // the whole of y (five elements)
  };
  // The result replaces y in place, and the two 9.0 elements behind the curve show what happens
  // past its end. At 2.5 the value is 2 + (3 - 2) x 0.5 / 2 = 2.25. Grid points beyond the last
  // abscissa and elements past m become 0. A grid that starts below the first abscissa gives zeros
  // throughout, even at 1.5, which lies within the curve.
  const std::vector<Case> cases{
      {"nodes and midpoints", 1.0f, 0.5f, 5, {1.0f, 1.5f, 2.0f, 2.25f, 2.5f}},
      {"beyond the last abscissa", 3.0f, 1.0f, 3, {2.5f, 3.0f, 0.0f, 0.0f, 0.0f}},
      {"below the first abscissa", 0.5f, 1.0f, 2, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> y{1.0f, 2.0f, 3.0f, 9.0f, 9.0f};
    interpolate_to_grid(3, rt::View1<const float>(x.data(), 3), rt::View1<float>(y.data(), 5), c.x0, c.dx, c.m);
    EXPECT_EQ(y, c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Simulated anomalous-dispersion files
// ---------------------------------------------------------------------------

class EndOfRunPlotSimulated : public ::testing::Test {
 protected:
  void SetUp() override {
    two_pattern_state();
    run_identity.file_code = rt::ftext(512, "sim");
    run_identity.data_file_name(1) = rt::ftext(512, "ref_sim");
    run_identity.data_file_name(2) = rt::ftext(512, "res_sim");
    control_file_head.title = rt::ftext(150, "COMM Anomalous sim");
    run_control.nph = 2;
    // The largest observed value is 80, so the files scale intensities by 100 / 80 = 1.25. The
    // closed-form tests below use the same factor.
    set_pattern(2, {30.0f, 30.5f, 31.0f, 31.5f, 32.0f, 32.5f}, {12, 35, 80, 41, 18, 9}, {10, 30, 85, 40, 20, 8},
                {0, 0, 0, 0, 0, 0});
    set_pattern(1, {30.0f, 30.5f}, {1, 1}, {1, 1}, {0, 0});
    auto& pc = pattern_control;
    pc.thmin(2) = 30.0f;
    pc.thmax(2) = 32.5f;
    pc.step(2) = 0.5f;
    pc.lambda1(2) = 1.5406f;
    pc.lambda2(2) = 1.5444f;
    pc.nex(2) = 1;
    pc.wdt(2) = 20.0f;
    pc.npr(2) = 5;
    control_file_head.exc_low(1, 2) = 31.8f;
    control_file_head.exc_high(1, 2) = 32.0f;
    pattern_parameters.value(1, 2) = 0.015f;
    pattern_parameters.value(2, 2) = -0.002f;
    pattern_parameters.value(3, 2) = 0.003f;
    phase_control.nvk(2) = 1;
    propagation_vectors.value(1, 1, 2) = 0.5f;
    propagation_vectors.value(3, 1, 2) = 0.25f;
    // The counts are indexed by phase, then pattern, and must agree with the phases packed into
    // irefs: in pattern 2, reflections 1 and 2 belong to phase 1 and reflection 3 to phase 2.
    // Pattern 1 holds (3 1 1) and (0 1 0), which match none of them, so by default no reflection
    // has a partner.
    reflection_phases.nrefl(1)(2) = 2;
    reflection_phases.nrefl(2)(2) = 1;
    reflection_phases.nrefl(1)(1) = 1;
    reflection_phases.nrefl(2)(1) = 1;
    irefs(1, 2) = eor_test::pack(1, 0, 1, 1, 1);
    irefs(2, 2) = eor_test::pack(1, 0, 2, 0, 0);
    irefs(3, 2) = eor_test::pack(2, 0, 1, 0, 0);
    irefs(1, 1) = eor_test::pack(1, 0, 3, 1, 1);
    irefs(2, 1) = eor_test::pack(2, 0, 0, 1, 0);
    const float pos[3] = {30.6f, 31.4f, 32.1f};
    for (int j = 1; j <= 3; ++j) {
      refs_at(j, 2, 2) = pos[j - 1];
      refs_at(j, 1, 2) = 0.2f;
      refs_at(j, 3, 2) = 1.0f;
      corr(j, 2) = 1.0f;
      ff(j, 2) = 10.0f;
    }
    ihkl(3, 2) = 1;
    // Every point reached by reflections 1 .. 3.
    for (int i = 1; i <= 6; ++i) kr(i, 2) = 1 + eor_test::maxreflx * 3;
    profile_shapes = Profile_Shapes{};
  }
  // The values of curve n of the graphics file.
  static std::vector<float> curve(const std::vector<std::string>& lines, int n) {
    const std::string head = "# >>>>>>>> PATTERN #: " + rt::fmt("(i6)", n);
    std::vector<float> v;
    bool in = false;
    for (const std::string& l : lines) {
      if (l == head) in = true;
      else if (in && l.rfind("#", 0) == 0 && !v.empty())
        break;
      else if (in && l.rfind("#", 0) != 0)
        v.push_back(std::stof(l.substr(10)));
    }
    return v;
  }
};

TEST_F(EndOfRunPlotSimulated, UnmatchedReflectionsMatchGoldens) {
  install_plot_files();
  end_of_run_writers.write_anomalous_difference_prf(2, 1, 6);
  // One call writes both files. The .prf file is compared without masking, so it must not contain
  // any text from the clock.
  EXPECT_EQ(klvr_test::read_lines("sim_21.prf"), golden("plot_simulated.prf"));
  EXPECT_EQ(masked(klvr_test::read_lines("sim_21.pgf")), golden("plot_simulated.pgf"));
}

TEST_F(EndOfRunPlotSimulated, WithoutPropagationVectorsTheFileEndsWithTheRegions) {
  phase_control.nvk(2) = 0;
  write_anomalous_difference_prf(2, 1, 6);
  const auto lines = klvr_test::read_lines("sim_21.prf");
  EXPECT_EQ(lines.back(), "   31.80   32.00");
  EXPECT_EQ(lines[4], "    2    1    0    0");
}

// Reflection 2 (2 0 0 of phase 1) is matched with reflection 1 of the
// reference, whose F^2 is 40; reflections 1 and 3 have no match. With a
// Gaussian peak (eta = 0) the non-resonant curve is the closed form.
TEST_F(EndOfRunPlotSimulated, NonResonantProfileTakesTheMatchedStructureFactor) {
  // Copying the packed entry gives the same phase and indices, which is what makes the two
  // reflections a pair. The pair's F^2 of 40 differs from the 10 stored for the resonant pattern,
  // so using the wrong one would give a curve four times too low.
  irefs(1, 1) = irefs(2, 2);
  ff(1, 1) = 40.0f;
  phase_pattern_parameters.value(1, 1, 2) = 0.5f;  // scale
  struct Case {
    const char* what;
    float asylim, p1;
  };
  for (const Case& c : {Case{"symmetric", 0.0f, 0.0f}, Case{"asymmetric", 90.0f, 0.05f}}) {
    pattern_control.asylim(2) = c.asylim;
    phase_pattern_parameters.value(1, 14, 2) = c.p1;
    write_anomalous_difference_prf(2, 1, 6);
    const auto yn = curve(klvr_test::read_lines("sim_21.pgf"), 3);
    ASSERT_EQ(yn.size(), 6u) << c.what;
    const double w = 100.0 / 80.0, h = 0.2, xk = 31.4;
    // The peak is expected at 31.4 + 0.015 - 0.002 cos 15.7 + 0.003 sin 31.4, about 31.4146. The
    // symmetric profile at the grid point 31.5 then has delta = 0.0854 and a Gaussian of about
    // 2.83, which after the factors 0.5 x 40 x 1.25 gives about 70.9.
    const double x_peak = xk + 0.015 - 0.002 * std::cos(0.5 * xk * M_PI / 180.0) + 0.003 * std::sin(xk * M_PI / 180.0);
    for (int i = 1; i <= 6; ++i) {
      const double delta = 30.0 + 0.5 * (i - 1) - x_peak;
      const double gauss =
          2.0 / h * std::sqrt(std::log(2.0) / M_PI) * std::exp(-4.0 * std::log(2.0) * delta * delta / (h * h));
      // The correction is odd in delta: a positive p1 raises the low-angle side and lowers the
      // high-angle side. The floor of 1.0e-4 keeps the factor positive.
      double a = 1.0;
      if (c.p1 != 0.0f) {
        const double z = delta / h, fa = 2.0 * z * std::exp(-z * z);
        a = std::max(1.0 - c.p1 * fa / std::tan(0.5 * xk * M_PI / 180.0), 1.0e-4);
      }
      const double expected = 0.5 * 1.0 * 1.0 * 40.0 * gauss * a * w;
      // The absolute part of the tolerance matters far from the peak, where the expected value is
      // practically zero and a relative bound alone would demand exact equality.
      EXPECT_NEAR(yn[static_cast<std::size_t>(i - 1)], expected, 1.0e-5 + 2.0e-4 * expected)
          << c.what << " point " << i;
    }
  }
}

// A time-of-flight pattern: the peak sits at the position law's abscissa
// and has the shape of a Gaussian convolved with the rise and decay
// exponentials (closed form with erfc), without the asymmetry correction.
TEST_F(EndOfRunPlotSimulated, TimeOfFlightPeakTakesThePositionLawAndTheExponentials) {
  irefs(1, 1) = irefs(2, 2);
  ff(1, 1) = 40.0f;
  phase_pattern_parameters.value(1, 1, 2) = 0.5f;
  pattern_control.uni(2) = 1;
  pattern_control.npr(2) = 9;
  // The limit lies far above the abscissae and the asymmetry parameter is not zero, so a
  // correction applied by mistake would show in the curve.
  pattern_control.asylim(2) = 1.0e6f;
  phase_pattern_parameters.value(1, 14, 2) = 0.05f;  // no effect on time of flight
  pattern_parameters.value(1, 2) = 2.0f;
  pattern_blocks.zero_i(2) = 1.0f;
  pattern_blocks.dtt2_total(2) = 0.5f;
  // The position law gives 10000 + 2 + 1 + 0.5 x 2^2 = 10005, between the grid points 10000 and
  // 10010, so both the rise and the decay are sampled. The second and third pattern parameters
  // left by SetUp do not enter.
  const double h = 10.0, alpha = 0.2, beta = 0.05, x_peak = 10000.0 + 2.0 + 1.0 + 0.5 * 2.0 * 2.0;
  for (int j = 1; j <= 3; ++j) refs_at(j, 2, 2) = 10000.0f + 50.0f * static_cast<float>(j - 2);
  refs_at(2, 1, 2) = static_cast<float>(h);
  refs_at(2, 4, 2) = 2.0f;
  refs_at(2, 5, 2) = static_cast<float>(alpha);
  refs_at(2, 6, 2) = static_cast<float>(beta);
  for (int i = 1; i <= 6; ++i) txv(i, 2) = 9980.0f + 10.0f * static_cast<float>(i - 1);
  write_anomalous_difference_prf(2, 1, 6);
  const auto yn = curve(klvr_test::read_lines("sim_21.pgf"), 3);
  ASSERT_EQ(yn.size(), 6u);
  // h is the full width at half maximum, so the variance is h^2 / (8 ln 2), about 18.0 for h = 10.
  // The factor n = 0.2 x 0.05 / (2 x 0.25) = 0.02 normalises the convolved shape to unit area.
  const double s2 = h * h / (8.0 * std::log(2.0)), n = alpha * beta / (2.0 * (alpha + beta));
  for (int i = 1; i <= 6; ++i) {
    const double d = 9980.0 + 10.0 * (i - 1) - x_peak;
    const double u = alpha / 2.0 * (alpha * s2 + 2.0 * d), v = beta / 2.0 * (beta * s2 - 2.0 * d);
    const double yy = (alpha * s2 + d) / std::sqrt(2.0 * s2), z = (beta * s2 - d) / std::sqrt(2.0 * s2);
    const double omega = n * (std::exp(u) * std::erfc(yy) + std::exp(v) * std::erfc(z));
    const double expected = 0.5 * 40.0 * omega * 100.0 / 80.0;
    EXPECT_NEAR(yn[static_cast<std::size_t>(i - 1)], expected, 2.0e-6 + 1.0e-4 * expected) << "point " << i;
  }
}

TEST_F(EndOfRunPlotSimulated, NoPositiveObservedMaximumLeavesTheValuesUnscaled) {
  // A maximum of -1 would give the factor 100 / -1 and turn the signs round. The values must be
  // written as they are instead: the calculated 10 appears as 10.000, where the usual 1.25 would
  // make it 12.500.
  for (int i = 1; i <= 6; ++i) y(i, 2) = -1.0f;
  write_anomalous_difference_prf(2, 1, 6);
  const auto lines = klvr_test::read_lines("sim_21.prf");
  EXPECT_EQ(lines[5], " -1.000  -1.000  -1.000  -1.000  -1.000  -1.000");
  EXPECT_EQ(lines[6], " 10.000  30.000  85.000  40.000  20.000   8.000");
}

}  // namespace
