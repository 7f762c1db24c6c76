// The job summary, pattern and phase stages of the set-up that the
// full-listing fixtures do not reach: the numerical peak-shape file, the
// temperature file, local frames from atoms, the domain-file header, the
// run-record records, the search settings, the radiation, time-of-flight
// and integrated-intensity lines. Expected lines are written from the
// edit descriptors of the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/setup_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/setup/s2_test_support.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using s2_test::finish;
using s2_test::has_line;
using s2_test::has_text;
using s2_test::ix;
using s2_test::start_run;
using Lines = std::vector<std::string>;

// Runs f and returns the stop text ("" when the program did not stop).
template <class F>
std::string stop_text(F f) {
  // The text comes from the last line on the screen, not from the exception. A stop that wrote
  // nothing gives "?", which keeps it apart from the empty string of a normal return. Other
  // exceptions pass through and fail the test.
  try {
    f();
  } catch (const rt::ProgramStopped&) {
    return s2_test::screen.empty() ? std::string("?") : s2_test::screen.back();
  }
  return {};
}

// ---------------------------------------------------------------------------
// Numerical peak shapes
// ---------------------------------------------------------------------------

void begin_shape_run(const std::string& text) {
  // The reading is kept for a whole run, so it has to be forgotten here. Otherwise a case would
  // find the tables of the case before and would not look at its own file.
  start_run(2);
  reset_setup_state();
  // Both patterns ask for the numerical shape, so that one reading has to fill the tables of both.
  pattern_control.npr(1) = 8;
  pattern_control.npr(2) = 8;
  // The file name is made from the file code, which is why the text below goes to shape.shp.
  run_identity.file_code = rt::ftext(512, "shape");
  klvr_test::write_file("shape.shp", text);
}

TEST(SetupPatternStagesShapeFile, ReadsCountsValuesAndPairsOnceForEveryPattern) {
  // The profile values go on over a second record.
  begin_shape_run("title\n3 2 10.0\n 50.0\n-1.0 0.1 0.2 0.3 0.4\n0.0 1.0 2.0 3.0 4.0\n1.0 0.5 0.6 0.7 0.8\n");
  read_numerical_profile_file();
  const auto& f = numerical_profile_file;
  ASSERT_TRUE(f.read);
  EXPECT_EQ(f.n_points, 3);
  EXPECT_EQ(f.n_profiles, 2);
  // The header record holds the 3 points, the 2 profiles and the first profile value, 10. The
  // second value, 50, is on the record after it, so reading goes on until both are found.
  EXPECT_EQ(f.profile_values, (std::vector<float>{10.0f, 50.0f}));
  // Each following record holds an abscissa and then one pair per profile: in "-1.0 0.1 0.2 0.3
  // 0.4", the pair 0.1 0.2 belongs to profile 1 and 0.3 0.4 to profile 2.
  EXPECT_EQ(f.abscissa, (std::vector<float>{-1.0f, 0.0f, 1.0f}));
  // The first member of the pair of profile 2 at point 2: the record "0.0 1.0 2.0 3.0 4.0" gives
  // 3.0. The next check takes the second member at point 3, which is 0.8.
  EXPECT_FLOAT_EQ(f.first(2, 2), 3.0f);
  EXPECT_FLOAT_EQ(numerical_profile_file.pair(2, 3, 2), 0.8f);
  for (int p : {1, 2}) {
    const Numerical_Profile& t = numerical_profiles(p);
    ASSERT_EQ(t.n_t, 3);
    ASSERT_EQ(t.n_pos, 2);
    // The pattern tables hold the first member of each pair, indexed by point and then profile:
    // (3, 2) is 0.7, not the 0.8 beside it.
    EXPECT_FLOAT_EQ(t.value(1, 1), 0.1f);
    EXPECT_FLOAT_EQ(t.value(3, 2), 0.7f);
  }
  // A second pattern asking for it does not read the file again.
  klvr_test::write_file("shape.shp", "title\n151 1 0\n");
  EXPECT_EQ(stop_text([] { read_numerical_profile_file(); }), "");
  EXPECT_EQ(numerical_profile_file.n_points, 3);
  finish();
}

TEST(SetupPatternStagesShapeFile, LimitsAndDamagedFilesStop) {
  // Builds a complete file of n points and np profiles, so that a stop in the cases using it comes
  // from the counts and not from lacking data.
  auto file_of = [](int n, int np) {
    std::string t = "title\n" + std::to_string(n) + " " + std::to_string(np);
    for (int b = 0; b < np; ++b) t += " 1.0";
    t += "\n";
    for (int i = 0; i < n; ++i) {
      t += std::to_string(i);
      for (int b = 0; b < np; ++b) t += " 1.0 0.0";
      t += "\n";
    }
    return t;
  };
  // The limits are tested on both sides: 150 points and 25 profiles pass, 151 and 26 stop. In the
  // damaged files the record number counts from the title. With 3 points announced and 2 given,
  // the title is record 1, the header 2, the points 3 and 4, and the one that cannot be read is 5.
  struct Case {
    std::string text, stop;
  } cases[] = {
      {file_of(150, 1), ""},
      {file_of(151, 1), " => Too many points in numerical profile!"},
      {file_of(2, 25), ""},
      {file_of(2, 26), " => Number of profiles in numerical profile file not in 1 .. 25: 26"},
      {"title\n3 1 1.0\n0 1 0\n1 1 0\n", " => Error reading the numerical profile file: shape.shp (record 5)"},
      {"title\n", " => Error reading the numerical profile file: shape.shp (record 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 16));
    begin_shape_run(c.text);
    EXPECT_EQ(stop_text([] { read_numerical_profile_file(); }), c.stop);
    // Reading may have ended in a stop halfway through the file; closing its unit here lets the
    // next case write and open the file anew.
    rt::close_unit(24);
    finish();
  }
}

// ---------------------------------------------------------------------------
// Sample temperature
// ---------------------------------------------------------------------------

TEST(SetupPatternStagesTemperature, FirstLineNamingFileAndExtensionWithTsampCounts) {
  // The line has to hold the data file name with its extension, at any place, and a number after
  // TSAMP; text after the number does no harm. The first line that qualifies by name and TSAMP
  // decides: with "TSAMP abc" on it, the good value 12 on the next line is not used.
  struct Case {
    const char* text;
    bool found;
    float t;
    const char* shown;
  } cases[] = {
      {"run1.dat TSAMP 295.5\n", true, 295.5f, "  295.50"},
      {"run1 TSAMP 10\nrun1.dat T=4\n", false, 0.0f, ""},            // name without extension
      {"run1.dat TSAMP abc\nrun1.dat TSAMP 12\n", false, 0.0f, ""},  // first candidate unreadable
      {"other TSAMP 5\nxx run1.dat yy TSAMP 77.25 K\n", true, 77.25f, "   77.25"},
      {"", false, 0.0f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start_run(2);
    use_temperature_file = true;
    temperature_file = rt::ftext(512, "temps.txt");
    klvr_test::write_file("temps.txt", c.text);
    // Both patterns name the same data file, so pattern 2 can find its line only if the search
    // does not go on from where pattern 1 ended.
    for (int p : {1, 2}) {
      run_identity.data_file_name(p) = rt::ftext(512, "run1");
      run_identity.data_file_ext(p) = rt::ftext(6, ".dat");
      // A value that none of the files holds. On a failed look-up it has to be still there, which
      // shows that nothing was stored before the stop.
      pattern_input.tsamp(p) = -1.0f;
      // A temperature that cannot be read refuses the run, naming the data
      // file, the pattern and the temperature file: no run is recorded
      // with a temperature it does not have.
      const std::string stop = stop_text([&] { read_sample_temperature(p); });
      EXPECT_EQ(stop, c.found ? std::string()
                              : " => The temperature of run1.dat cannot be read from temps.txt: no line naming it "
                                    "holds TSAMP and a number (pattern " +
                                    std::to_string(p) + ")");
      // Every pattern searches from the start of the file.
      EXPECT_FLOAT_EQ(pattern_input.tsamp(p), c.found ? c.t : -1.0f);
    }
    const Lines out = finish();
    EXPECT_TRUE(has_line(out, " => Trying to read temperature in the external file: temps.txt"));
    // The value is shown with two decimals in eight columns, so 295.5 appears as "  295.50".
    const std::string result = c.found ? " => The temperature of pattern   2 is " + std::string(c.shown)
                                       : std::string(" => Unable to read the temperature of pattern   2:  temps.txt");
    EXPECT_TRUE(has_line(out, result));
  }
  // The switch is global and would make later tests look for a temperature file if it stayed on.
  use_temperature_file = false;
}

TEST(SetupPatternStagesTemperature, MissingFileOrLookUpOff) {
  // No data file name is set in this run, which leaves the two blanks after "of" in the stop text.
  start_run();
  use_temperature_file = true;
  temperature_file = rt::ftext(512, "no_such_temps.txt");
  pattern_input.tsamp(1) = 3.0f;
  EXPECT_EQ(stop_text([] { read_sample_temperature(1); }),
            " => The temperature of  cannot be read from no_such_temps.txt: no line naming it holds TSAMP and a "
            "number (pattern 1)");
  // With the look-up off the call writes nothing and leaves the temperature at 3. The two lines
  // counted below therefore both come from the first call.
  use_temperature_file = false;
  read_sample_temperature(1);
  const Lines out = finish();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], " => Unable to read the temperature of pattern   1:  no_such_temps.txt");
  EXPECT_FLOAT_EQ(pattern_input.tsamp(1), 3.0f);
}

// ---------------------------------------------------------------------------
// Local frames from atoms
// ---------------------------------------------------------------------------

// An orthorhombic phase: O1 at the origin, Fe1 on c, O2 in the ab plane.
void frame_phase() {
  // With axes of 4, 6 and 8 at right angles the vectors are easy to check: O1 to Fe1 is (0, 0, 4)
  // and O1 to O2 is (2, 1.5, 0).
  start_run();
  s2_test::add_phase(1, "P m m m", 4.0f, 6.0f, 8.0f, 90.0f, 90.0f, 90.0f,
                     {{"O1", "O", 0.0f, 0.0f, 0.0f, 0.5f, 1.0f},
                      {"Fe1", "FE", 0.0f, 0.0f, 0.5f, 0.5f, 1.0f},
                      {"O2", "O", 0.5f, 0.25f, 0.0f, 0.5f, 1.0f}});
}

TEST(SetupPatternStagesLocalFrame, AxesFromTwoAtomPairs) {
  frame_phase();
  // The text gives the axis for the first vector (3), the axis for the vector derived from both
  // (1), and then the two atom pairs. The first vector is kept in direction; the second one just
  // fixes the plane.
  rt::Mat3<float> r;
  atom_frame_rotation(0, 1, "3 1 O1 Fe1 O1 O2", r);
  // d1 along c (column 3); w = d1 x (2, 1.5, 0) normalised (column 2 =
  // 6 - 3 - 1); u = w x d1 (column 1).
  const float want[3][3] = {{0.8f, -0.6f, 0.0f}, {0.6f, 0.8f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(r(i, j), want[i - 1][j - 1], 1e-6f) << i << "," << j;
  // A usable text leaves no trace in the listing; a line here would mean the fallback was taken.
  EXPECT_TRUE(finish().empty());
}

TEST(SetupPatternStagesLocalFrame, UnusableTextsGiveTheUnitMatrixAndAWarning) {
  // The texts fail in turn because the same axis is named twice, axis 4 does not exist, the first
  // pair is one atom and has no length, both pairs are parallel, the axis is not a number, and the
  // text is empty.
  for (const char* text :
       {"1 1 O1 Fe1 O1 O2", "4 1 O1 Fe1 O1 O2", "3 1 O1 O1 O1 O2", "3 1 O1 Fe1 O1 Fe1", "x 1 O1 Fe1 O1 O2", ""}) {
    SCOPED_TRACE(text);
    frame_phase();
    rt::Mat3<float> r;
    // Puts a wrong value off the diagonal, so the check fails if the fallback leaves the matrix as
    // it was passed in.
    r(1, 2) = 5.0f;
    atom_frame_rotation(0, 1, text, r);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(r(i, j), i == j ? 1.0f : 0.0f);
    const Lines out = finish();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], "  => WARNING! The given atom information cannot be used for calculating the rotation matrix");
    EXPECT_EQ(out[2],
              "     The input line is:" + std::string(text) + " -> The rotation matrix is fixed to be the unit matrix");
    EXPECT_EQ(out[3], "");
  }
}

TEST(SetupPatternStagesLocalFrame, MultipleCellListingByConvention) {
  start_run();
  run_control.nph = 1;
  // A value of -2 gives the listing, headed by the transposed convention. The second call, with 1,
  // adds nothing, so the five lines expected are those of the first.
  phase_control.jdi(1) = -2;
  // Each row holds three matrix elements and then the translation, which the listing shows with
  // five decimals after the three matrix elements.
  atom_state.cell_transform(1) = {{{2.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.25f}, {0.0f, 0.0f, -1.0f, 0.0f}}};
  list_multiple_cell(1);
  phase_control.jdi(1) = 1;
  list_multiple_cell(1);
  const Lines out = finish();
  const Lines want = {" => Transformation Matrix for Multiple Cell coordinate calculations:",
                      "    Transpose of International Tables convention :   (a',b',c')t = M . (a, b, c)t",
                      "   2.0   0.0   0.0 0.50000", "   0.0   1.0   0.0 0.25000", "   0.0   0.0  -1.0 0.00000"};
  EXPECT_EQ(out, want);
}

// ---------------------------------------------------------------------------
// The magnetic-domain file
// ---------------------------------------------------------------------------

void domain_phase(bool chiral) {
  // Sets up two domains whose second population and code are filled in whether or not chirality is
  // on. The plain header can thus show that it leaves the second values out, and the chiral one
  // that it writes them.
  start_run();
  run_identity.file_code = rt::ftext(512, "dom");
  run_control.nph = 1;
  phase_control.magdom_index(1) = 1;
  Magdom_Type& md = magdom(1);
  md.count = 2;
  md.two_components = chiral;
  // Each pair holds the population of the domain and that of its chirality partner; the codes
  // below are paired in the same way.
  md.pop[0] = {0.6f, 0.1f};
  md.pop[1] = {0.4f, 0.2f};
  md.code[0] = {0.0f, 31.0f};
  md.code[1] = {21.0f, 0.0f};
  auto& ex = phase_state.magdom_extra[0];
  ex.dmat[0] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The stored order 0 1 0, -1 0 0, 0 0 1 gives the columns, so the listed rows are 0 -1 0, then 1
  // 0 0, then 0 0 1.
  ex.dmat[1] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // column by column
  // The translation is listed with the first row of the matrix, and only in the chiral header; the
  // plain header leaves it out although it is set here too.
  ex.dt[0] = {0.5f, 0.0f, 0.0f};
}

TEST(SetupPatternStagesDomainFile, HeaderWithoutChirality) {
  domain_phase(false);
  // The unit stays open after the call because the header is the start of the file; it has to be
  // closed before the lines can be read back.
  write_domain_file_header(1, 1);
  EXPECT_TRUE(rt::unit_connected(magnetic_domain_unit));
  rt::close_unit(magnetic_domain_unit);
  const std::string rule = "  " + std::string(85, '=');
  const Lines want = {" => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase: 1",
                      " => Calculations displayed only for the first cycle",
                      "      Matrix of Magnetic Domain #: 1 -> Population:       0.6000  Code:      0.0000",
                      "                       1   0   0",
                      "                       0   1   0",
                      "                       0   0   1",
                      "      Matrix of Magnetic Domain #: 2 -> Population:       0.4000  Code:     21.0000",
                      "                       0  -1   0",
                      "                       1   0   0",
                      "                       0   0   1",
                      "   ",
                      rule,
                      "  = h      k      l      F2mag                  F2-for each domain                    =",
                      rule,
                      std::string(31, ' ') + "      D: 1      D: 2"};
  EXPECT_EQ(klvr_test::read_lines("dom_mdom.hkl"), want);
  finish();
}

TEST(SetupPatternStagesDomainFile, ChiralityAndANewRunReplacesTheFile) {
  domain_phase(true);
  write_domain_file_header(1, 1);
  // The first header is put on disk while the unit stays connected, so the second call meets both
  // an open unit and a file that already has content.
  rt::flush_unit(magnetic_domain_unit);
  // The next run writes the header of the same phase again into a new file.
  write_domain_file_header(1, 1);
  rt::close_unit(magnetic_domain_unit);
  const Lines got = klvr_test::read_lines("dom_mdom.hkl");
  // One header with chirality is 16 lines, one more than the plain header because of the chirality
  // line. Had the second call appended to the file, there would be 32.
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got[2], "  => Chirality domains are included for this phase");
  EXPECT_EQ(got[3],
            "      Matrix of Magnetic Domain #: 1 -> Populations:       0.6000      0.1000  Codes:      0.0000"
            "     31.0000");
  EXPECT_EQ(got[4], "                       1   0   0  0.5000");
  EXPECT_EQ(got[13], "  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain =");
  EXPECT_EQ(got[15], std::string(31, ' ') + "      D: 1      D: 2     Ch: 1     Ch: 2");
  finish();
  // A Laue pattern keeps the file on unit 30, where the Laue writer adds its lines.
  pattern_control.uni(1) = 10;
  EXPECT_EQ(domain_file_unit(1), 30);
}

// ---------------------------------------------------------------------------
// Job summary
// ---------------------------------------------------------------------------

TEST(SetupJobListings, TitleAndDataFileLines) {
  start_run();
  // The four characters COMM are dropped and the rest is kept with its leading blanks. "COM NaCl"
  // does not begin with all four and comes back whole.
  control_file_head.title = rt::ftext(150, "COMM  NaCl test");
  EXPECT_EQ(job_title_text(), "  NaCl test");
  control_file_head.title = rt::ftext(150, "COM NaCl");
  EXPECT_EQ(job_title_text(), "COM NaCl");
  control_file_head.w_pat(1) = 0.5f;
  struct Case {
    const char *code, *ext, *line;
  } cases[] = {
      {"nacl", ".dat", " => DAT file code: nacl.dat             -> Relative contribution: 0.5000"},
      {"", "", nullptr},
      // A long code is overwritten from column 40 on.
      {"a_rather_long_data_file_code", ".xy",
       " => DAT file code: a_rather_long_data_f -> Relative contribution: 0.5000"},
  };
  // The label takes 19 columns, which leaves 20 for the name and extension before the arrow
  // overwrites from column 40. The long code is thus cut after "a_rather_long_data_f", and its
  // extension is lost.
  for (const auto& c : cases) {
    run_identity.data_file_name(1) = rt::ftext(512, c.code);
    run_identity.data_file_ext(1) = rt::ftext(6, c.ext);
    // An empty code leaves one blank after the label.
    const std::string want =
        c.line ? c.line : " => DAT file code:" + std::string(21, ' ') + " -> Relative contribution: 0.5000";
    EXPECT_EQ(std::string(rt::trim(data_file_code_line(1))), want);
  }
  finish();
}

TEST(SetupJobListings, LinearRestraints) {
  start_run();
  run_control.nli = 1;
  // The list of restraints counts from zero, while the parameter numbers inside one are the
  // numbers shown in the listing, such as Par(  5).
  Linear_Restraint& r = tail_state.restraints[0];
  r.name = "occsum";
  // Tells how many of the coefficient and parameter places are in use; the listing writes that
  // many terms.
  r.ncoeff = 2;
  r.coeff[0] = 1.0f;
  r.param[0] = 5;
  r.coeff[1] = -0.5f;
  r.param[1] = 12;
  r.value = 1.0f;
  r.sigma = 0.01f;
  list_linear_restraints();
  const Lines want = {"",
                      " ==>  GLOBAL LINEAR RESTRAINTS",
                      "",
                      " =>  A set of  1 linear restraints have been provided:",
                      "    Restraint named: occsum   with   2 coefficients",
                      "  1.0000 * Par(  5) + -0.5000 * Par( 12) ->   1.00000+/-   0.01000"};
  EXPECT_EQ(finish(), want);
}

// The scheme line depends on iwg, and for 1 and 2 also on cry, which separates the points of a
// profile from integrated reflections. Scheme 4 is announced with the same words as 0.
TEST(SetupJobListings, WeightingSchemeByIwgAndKind) {
  struct Case {
    int iwg, cry;
    const char* first;
  } cases[] = {
      {0, 0, " => Conventional weights: w=1.0/Variance(yobs)"},
      {4, 0, " => Conventional weights: w=1.0/Variance(yobs)"},
      {1, 0, " => Maximum Likelihood weighting scheme ( w=1/(calculated variance) )"},
      {1, 1, " => Same weights for all reflections will be applied, using average variance"},
      // A profile's points get unit variances and the modified weights.
      {2, 0, " => Modified weights: w=1.0/(1.0+(0.2*(yobs+2ycal)/3)^2) (unit variances)"},
      {2, 1, " => Modified weights: w(H)=1.0/(Variance(GobsH)+(0.1*(GobsH+2GcalH)/3)^2)"},
      {3, 0, " => SHELX-like weights: w = 1 / [ variance(yobs) + (a*P)^2 + b*P + d ]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    start_run();
    pattern_control.iwg(1) = c.iwg;
    run_control.cry = c.cry;
    list_pattern_title_and_counts(1);
    const Lines out = finish();
    // The scheme is the sixth line of the listing, so the length is asserted before it is reached
    // by index.
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[5], c.first);
  }
  start_run();
  pattern_control.iwg(1) = 3;
  // Six different values show which ones are listed: the first, second, fourth and sixth. The WGHT
  // line leaves out 0.3 and 0.5.
  control_file_head.weighting(1) = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  list_pattern_title_and_counts(1);
  EXPECT_EQ(finish().back(),
            std::string("    WGHT                            ") + "   0.1000   0.2000   0.4000   0.6000");
}

TEST(SetupJobListings, RunRecordOptionRecords) {
  start_run(2);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  // The run record is written to unit 2, which has to be open before the options are listed and
  // closed before the file is read back.
  rt::open_unit(2, "job.rpa", o);
  run_control.rpa = 1;
  run_control.cry = 1;  // no per-pattern output options
  run_control.nph = 3;
  run_control.pcr = 0;
  control_file_head.title = rt::ftext(150, "COMMTitle");
  run_identity.file_code = rt::ftext(512, "job");
  run_identity.data_file_name(1) = rt::ftext(512, "a.dat");
  run_identity.data_file_name(2) = rt::ftext(512, "b.dat");
  // Pattern 2 alone gets a value other than zero, so its record can be told from that of pattern
  // 1: records 13 and 14 are one per pattern, and the 2 leads the second.
  pattern_control.ipr(2) = 2;
  for (int p : {1, 2}) pattern_control.ioc(p) = pattern_control.prf(p) = 0;
  list_input_output_options();
  rt::close_unit(2);
  const Lines got = klvr_test::read_lines("job.rpa");
  ASSERT_EQ(got.size(), 26u);
  EXPECT_EQ(got[0], "TITL Title");
  EXPECT_EQ(got[1], "FILES => PCR-file : job");
  // The names are written at their full length of 512 characters, blanks included, one directly
  // after the other.
  EXPECT_EQ(got[2], "FILES => DAT-files: " + rt::ftext(512, "a.dat") + rt::ftext(512, "b.dat"));
  EXPECT_EQ(got[5], "GLB1     3       0       0       0       1");
  EXPECT_EQ(got[7], "GLB1     1       5       0       0       0       0");
  EXPECT_EQ(got[13], "OUT1    0     0     0     0     0     0     0     0     0     0");
  EXPECT_EQ(got[14], "OUT1    2     0     0     0     0     0     0     0     0     0");
  EXPECT_EQ(got[19], "OUT1    0     0     0     1     0     0");
  // The same values again in the second family.
  EXPECT_EQ(got[22], "OUT2    2     0     0     0     0     0");
  // With cry at 1 the listing itself ends after its heading; the options go to the run record
  // alone.
  EXPECT_EQ(finish(), (Lines{"", " ==> INPUT/OUTPUT OPTIONS:", ""}));
}

TEST(SetupJobListings, SearchSettingsScaleLines) {
  start_run();
  // With cry 2 no line about the scale factor is expected although nscalef is 0, while cry 3 with
  // the same nscalef has to say that it is fixed.
  run_control.cry = 2;
  tail_state.nscalef = 0;
  list_search_settings();
  Lines out = finish();
  EXPECT_FALSE(has_text(out, "scale factor"));
  start_run();
  run_control.cry = 3;
  tail_state.nscalef = 0;
  // Gives the number of coefficients listed, here the two set below, 3 and 14.
  tail_state.var_real_imag = 2;
  tail_state.real_imag_coefficients[0] = 3;
  tail_state.real_imag_coefficients[1] = 14;
  list_search_settings();
  out = finish();
  EXPECT_TRUE(has_line(out, "  => SIMULATED ANNELING PARAMETERS"));
  EXPECT_TRUE(has_line(out, " => Coefficients allowed to switch Real/Imaginary:   3  14"));
  EXPECT_TRUE(has_line(out, "     The scale factor is fixed (or in the parameter set)"));
  EXPECT_TRUE(has_line(out, "     The Corana Algorithm is selected (variable steps)"));
}

// ---------------------------------------------------------------------------
// Radiation, time of flight, ranges
// ---------------------------------------------------------------------------

TEST(SetupPatternStagesRadiation, PolarisationAndAbsorptionLines) {
  // Polarisation is listed for ins 4 and not for 0, although rpolarz is 0.25 in every case. The AC
  // line depends on iabscor and is absent for type 3 even with mur above zero.
  struct Case {
    int ins, iabscor;
    float mur;
    bool polar;
    const char* ac;
  } cases[] = {
      {4, 2, 0.0f, true, nullptr},
      {0, 2, 0.5f, false, " => AC : Cylinder Debye-Scherrer (Hewat formula)"},
      {0, 1, 0.5f, false, " => AC : Transmission geometry (STOE)"},
      {0, 3, 0.5f, false, nullptr},
  };
  for (const auto& c : cases) {
    start_run();
    control_file_head.ins(1) = c.ins;
    pattern_control.iabscor(1) = c.iabscor;
    pattern_control.mur(1) = c.mur;
    pattern_control.rpolarz(1) = 0.25f;
    list_radiation_lines(1);
    // finish(8) collects the summary on unit 8; unit 7, which the call also writes to, has to be
    // closed separately.
    rt::close_unit(7);
    const Lines sum = finish(8);
    EXPECT_EQ(has_line(sum, " => Polarization=   0.2500"), c.polar);
    EXPECT_EQ(has_text(sum, " => AC :"), c.ac != nullptr);
    if (c.ac) {
      EXPECT_TRUE(has_line(sum, c.ac));
    }
  }
  start_run();
  // A geometry of 4 has no line of its own, and the call has to leave the listing empty rather
  // than name another geometry.
  pattern_control.ilo(1) = 4;
  list_geometry_lines(1);
  EXPECT_TRUE(finish().empty());
}

// An input echoed in a fixed field that cannot hold it (an AsyLim of
// -9999 in F8.3) keeps its columns by its exponent, never stars.
TEST(SetupPatternStagesRadiation, AValueTooWideForItsFieldIsWrittenByItsExponent) {
  start_run();
  // Written with three decimals the value needs nine columns, one more than the field has. In
  // exponent form it rounds to -1.E+04 and fits in eight.
  pattern_control.asylim(1) = -9999.0f;
  list_radiation_lines(1);
  rt::close_unit(8);
  const Lines out = finish(7);
  EXPECT_TRUE(has_line(out, " => Asymmetry correction for angles lower than  -1.E+04 degrees"));
  EXPECT_FALSE(has_text(out, "****"));
}

TEST(SetupPatternStagesTof, ConstantLinesByProfileAndAbscissa) {
  // The count depends on both values: with uni 1 there are 8 lines for profile 10 and 3 for
  // profile 9. With uni 2 there are 3 even for profile 10, and with uni 0 none, so constants left
  // in the pattern do not show.
  struct Case {
    int uni, npr;
    std::size_t lines;
  } cases[] = {{1, 10, 8}, {1, 9, 3}, {2, 10, 3}, {0, 10, 0}};
  for (const auto& c : cases) {
    start_run();
    pattern_control.uni(1) = c.uni;
    pattern_control.npr(1) = c.npr;
    pattern_blocks.dtt1_total(1) = 7000.5f;
    list_tof_constants(1);
    const Lines out = finish();
    EXPECT_EQ(out.size(), c.lines) << c.uni << " " << c.npr;
  }
}

TEST(SetupPatternStagesRanges, ProfileFileCodeReductionAndRange) {
  start_run();
  pattern_control.uni(1) = 2;
  pattern_control.prf(1) = 1;
  // The reduction by this factor is reported on unit 7 alone, and the number of points is listed
  // as it stands, 1234, not divided again.
  pattern_control.ste(1) = 2;
  pattern_control.thmin(1) = 5.0f;
  pattern_control.thmax(1) = 60.0f;
  pattern_input.const_step(1) = 0;
  pattern_input.npts(1) = 1234;
  list_point_reduction_and_ranges(1);
  // Points without a constant step change a prf of 1 to -3; the call alters the setting and does
  // not just list it.
  EXPECT_EQ(pattern_control.prf(1), -3);
  rt::close_unit(7);
  const Lines out = klvr_test::read_lines("s2.out");
  const Lines want = {" => The number of data points has been reduced by a factor of  2",
                      " ==> Energy range, and number of points:", "   Emin:       5.000000  Emax:      60.000000",
                      "    No. of points:   1234"};
  EXPECT_EQ(out, want);
  // The summary holds the same lines as the listing but for the first, the one about the
  // reduction.
  EXPECT_EQ(finish(8), Lines(want.begin() + 1, want.end()));
  // Prf = 2 and constant steps are left alone.
  start_run();
  pattern_control.prf(1) = 2;
  pattern_input.const_step(1) = 0;
  list_point_reduction_and_ranges(1);
  EXPECT_EQ(pattern_control.prf(1), 2);
  finish();
}

// ---------------------------------------------------------------------------
// Integrated-intensity patterns
// ---------------------------------------------------------------------------

TEST(SetupPatternStagesLaue, FixedHistogramSkipsCommentsAndUnreadableLines) {
  start_run();
  pattern_control.uni(1) = 10;
  pattern_blocks.inc_spect(1) = 2;
  pattern_blocks.histogram_file(1) = "hist.dat";
  // Two heading lines, a comment and a line without numbers stand among the data. They have to be
  // skipped without ending the reading, as the point at 2.5 comes after the bad line.
  klvr_test::write_file("hist.dat", "TITLE spectrum\nXYDATA\n! comment\n0.8 10\n1.0 20\nbad line\n2.5 5\n");
  list_integrated_intensity_setup(1);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_min(1), 0.8f);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_max(1), 2.5f);
  // The normalising wavelength is the middle of the range, (0.8 + 2.5) / 2 = 1.65, and not the
  // mean of the three points.
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_norm(1), 1.65f);
  EXPECT_EQ(laue_histogram_flux(1), (std::vector<float>{10.0f, 20.0f, 5.0f}));
  const Lines out = finish();
  EXPECT_TRUE(has_line(out, "    The histogram is stored in file: hist.dat"));
  EXPECT_TRUE(has_line(
      out, "    It contains     3 points between Lambda_min =   0.80000 and lambda_max =   2.50000 angstroms"));
  // A missing histogram file stops the run.
  start_run();
  pattern_blocks.inc_spect(1) = 2;
  pattern_blocks.histogram_file(1) = "missing.dat";
  EXPECT_EQ(stop_text([] { list_integrated_intensity_setup(1); }),
            " => The histogram file of the incident spectrum cannot be opened: missing.dat");
  finish();
}

TEST(SetupPatternStagesLaue, RefinableHistogramAndPolarisationLine) {
  // The two jobs differ in one expected line: the polarisation coefficient is announced for job 0
  // and not for job 1.
  for (int job : {0, 1}) {
    start_run();
    pattern_control.job(1) = job;
    pattern_blocks.inc_spect(1) = 5;
    pattern_blocks.det_eff(1) = 1;
    // The range comes from the ends of this list, 0.5 and 3, and their middle gives the
    // normalising wavelength of 1.75.
    pattern_blocks.spectrum_wavelengths(1) = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
    list_integrated_intensity_setup(1);
    EXPECT_FLOAT_EQ(pattern_blocks.lambda_max(1), 3.0f);
    EXPECT_FLOAT_EQ(pattern_blocks.lambda_norm(1), 1.75f);
    const Lines out = finish();
    // Counts the lines of 45 characters that begin with 0.5 in a field of 15, which is the form of
    // a histogram row. One such line means the first wavelength is listed once.
    int rows = 0;
    for (const auto& l : out)
      if (l.size() == 45 && l.substr(0, 15) == rt::fmt("(f15.5)", 0.5f)) ++rows;
    EXPECT_TRUE(has_line(out, "        3.00000        0.00000           0.00"));
    EXPECT_EQ(has_line(out, " -> The First coefficient is the synchrotron polarisation: rho"), job == 0);
    EXPECT_EQ(rows, 1);
  }
}

// ---------------------------------------------------------------------------
// Anode column of a phase
// ---------------------------------------------------------------------------

TEST(SetupPatternStagesAnode, IntegratedXrayPhaseUsesItsWavelengthWhileSetUp) {
  struct Case {
    int jtyp, irf;
    float lambda;
    int column;
  } cases[] = {{0, 4, 1.5406f, 3}, {2, -4, 0.40f, 5}, {1, 4, 1.5406f, 2}, {0, 0, 0.40f, 2}};
  for (const auto& c : cases) {
    start_run();
    s2_test::add_nacl();
    phase_control.job_phase(1)(1) = c.jtyp;
    phase_control.irf(1)(1) = c.irf;
    reflection_phases.lambda(1)(1) = c.lambda;
    scattering_tables.anode_index(1) = 2;
    // The column is changed just for the set-up of the phase. set_initial_magnetic_form_factors
    // has to come after it, since that call puts the pattern's column back.
    set_phase_anode_index(1, 1);
    EXPECT_EQ(scattering_tables.anode_index(1), c.column);
    set_initial_magnetic_form_factors(1, 1);
    EXPECT_EQ(scattering_tables.anode_index(1), 2);  // the pattern's own column again
    EXPECT_TRUE(finish().empty());                   // ordinary species list nothing
  }
}

}  // namespace

namespace {

TEST(SetupPatternStagesAnode, InitialFormFactorsOfMultipoleAtomsTenPerLine) {
  start_run();
  s2_test::add_phase(1, "P 1", 5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f,
                     {{"Fe1", "MPOL", 0.0f, 0.0f, 0.0f, 0.5f, 1.0f},
                      {"O1", "O", 0.5f, 0.5f, 0.5f, 0.5f, 1.0f},
                      {"Fe2", "MPOL", 0.5f, 0.0f, 0.0f, 0.5f, 1.0f}});
  // Species 1: <j0> = 1 and <j2> = s^2 (the constant terms only).
  auto& c = scattering_tables.record(1, 1).species_coefficients;
  c[6] = 1.0f;
  c[13] = 1.0f;
  // Atoms 1 and 3 are marked as magnetic; O1 between them is not, and it must not get a block in
  // the listing.
  scattering_tables.magnetic(1, 1) = -1;
  scattering_tables.magnetic(3, 1) = -1;
  atom_parameters.value(1, 19) = 1.0f;  // Fe1: 0.2696 <j0>
  atom_parameters.value(3, 20) = 1.0f;  // Fe2: 0.2696 <j2>
  set_initial_magnetic_form_factors(1, 1);
  const Lines out = finish();
  // Each atom takes 14 lines: four of heading and then ten rows of ten values. The block of Fe2
  // begins at index 14, so its values run from 18 to 27.
  ASSERT_EQ(out.size(), 2u * 14u);
  const std::string heading =
      "    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 (step=0.01):";
  EXPECT_EQ(out[1], " => Initial magnetic form-factor for atom: Fe1     MPOL");
  EXPECT_EQ(out[2], heading);
  std::string constant;
  for (int i = 0; i < 10; ++i) constant += "     0.26960";
  for (int k = 4; k < 14; ++k) EXPECT_EQ(out[static_cast<std::size_t>(k)], constant);
  EXPECT_EQ(out[15], " => Initial magnetic form-factor for atom: Fe2     MPOL");
  // 0.2696 (0.01 j)^2: j = 1, 2, 3 on the first line, j = 100 last.
  EXPECT_EQ(out[18].substr(0, 36), "     0.00003     0.00011     0.00024");
  // The fields are 12 characters wide, so the tenth value of a row starts at 9 * 12 = 108. Here it
  // is the value at 1.00, where s^2 is 1 and the full 0.2696 remains.
  EXPECT_EQ(out[27].substr(108), "     0.26960");
}

TEST(SetupPatternStagesAnode, InitialFormFactorOfAnOrbitalIsListedAlongX) {
  start_run();
  s2_test::add_phase(1, "P 1", 5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f, {{"Fe1", "DIPO", 0.0f, 0.0f, 0.0f, 0.5f, 1.0f}});
  // <j0> = 1 and <j2> = s^2 from the tabulated integrals (radial code 0).
  auto& c = scattering_tables.record(1, 1).species_coefficients;
  // Clears the coefficients of the species first, so the two constants set below are the only
  // terms in the integrals.
  c.fill(0.0f);
  c[6] = 1.0f;
  c[13] = 1.0f;
  scattering_tables.magnetic(1, 1) = -1;
  atom_state.ff_object_count = 1;
  atom_state.spc[0] = 1;
  atom_state.ff_object[0] = Ff_Object{};
  atom_state.ff_object[0].ns = {3, 0, 0, 0, 0, 0};
  // All the parameters from 19 to 64 are zeroed before two are set, so no other orbital term can
  // add to the density.
  for (int q = 19; q <= 64; ++q) atom_parameters.value(1, q) = 0.0f;
  atom_parameters.value(1, 19) = 1.0f;  // Occ
  atom_parameters.value(1, 20) = 1.0f;  // A(11+): the p orbital along x
  set_initial_magnetic_form_factors(1, 1);
  const Lines out = finish();
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[1], " => Initial magnetic form-factor for atom: Fe1     DIPO");
  // The density |p_x|^2 seen along x: <j0> - 2 <j2> (across the orbital it
  // would be <j0> + <j2>).
  for (int j = 1; j <= 100; ++j) {
    const double s = 0.01 * j;
    // Finds value j in the rows of ten below the four heading lines: j = 57 is in row 4 + 5 = 9,
    // at character 12 * 6 = 72.
    const std::string& row = out[static_cast<std::size_t>(4 + (j - 1) / 10)];
    const std::string field = row.substr(static_cast<std::size_t>(12 * ((j - 1) % 10)), 12);
    // The listing has five decimals, so rounding alone can make a difference of 0.5e-5. The factor
    // changes sign on the way: it is near 1 at s = 0.01 and reaches -1 at s = 1, where the value
    // is -0.2696.
    EXPECT_NEAR(std::stod(field), 0.2696 * (1.0 - 2.0 * s * s), 1.5e-5) << "sin(theta)/lambda " << s;
  }
}

}  // namespace
