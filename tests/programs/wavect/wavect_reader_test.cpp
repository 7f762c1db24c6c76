// The input reader: keywords, defaults, list order, conversion to S and
// its tolerance, and the refusals with file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/wavect/wavect_run.h"
#include "tests/support/number_words.h"

namespace {

using wavect_test::Captured;
using wavect_test::contains;
using wavect_test::read_input;

// read_input gives true on a refusal, so ASSERT_FALSE means the input was accepted. The results
// sit in variables of namespace wavect, not in a returned object, so each check must follow the
// read it belongs to.
TEST(WavectReader, DefaultsFromCellAndListAlone) {
  Captured cap;
  ASSERT_FALSE(read_input("CELL 5 6 7 90 90 90\n2THETA_LIST 2\n20.0\n30.0\n", cap));
  // With no CWTOL or TOFTOL line the run is constant wavelength, at 1.0 with a tolerance of 0.3
  // degrees 2theta.
  EXPECT_FLOAT_EQ(wavect::wavelength, 1.0f);
  EXPECT_FLOAT_EQ(wavect::tolerance, 0.3f);
  EXPECT_TRUE(wavect::cw_mode);
  EXPECT_FALSE(wavect::tof_mode);
  EXPECT_EQ(wavect::lattice_code, 1);
  EXPECT_EQ(wavect::solutions_kept, 10);
  EXPECT_EQ(wavect::harmonic_order, 0);
  EXPECT_FALSE(wavect::commensurate_only);
  EXPECT_EQ(wavect::output_mode, wavect::Output_Mode::short_output);
  EXPECT_EQ(wavect::k_range, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(wavect::k_div, (std::array<int32_t, 3>{200, 200, 200}));
  EXPECT_EQ(wavect::n_obs, 2);
  // Expected R is the sum of the relative tolerances in per cent; the
  // accepted limit twice that.
  const float e = 100.0f * (wavect::tolerance_s(1) / wavect::s_obs(1) + wavect::tolerance_s(2) / wavect::s_obs(2));
  // By hand, with wavelength 1 and 0.3 degrees: 2theta 20 gives S = 2 sin 10 = 0.3473 with a
  // tolerance of 0.005156, 2theta 30 gives 0.5176 with 0.005058. The ratios 1.485 and 0.977 per
  // cent add up to about 2.46, and the accepted limit is about 4.92.
  EXPECT_FLOAT_EQ(wavect::expected_r, e);
  EXPECT_FLOAT_EQ(wavect::accepted_r_limit, 2.0f * e);
  EXPECT_TRUE(contains(cap.console, " => The expected maximum R-factor for a solution is: "));
  EXPECT_TRUE(contains(cap.listing, " => Writing partial results ..."));
}

TEST(WavectReader, KeywordsInLowerCaseAndIndentedTitleInUpperCase) {
  Captured cap;
  ASSERT_FALSE(
      read_input("   title  Mixed Case\n  cell 5 6 7 90 90 90\nspgr i m m m\nnsol 3\nlong-output\n"
                 "k_commensurate\nharmonic 2\nd*_list 1\n0.3\n",
                 cap));
  // Two blanks follow the keyword and one is still there, so the text starts just after the first
  // blank behind TITLE. The comparison keeps that leading blank; rt::trim takes off the trailing
  // ones.
  EXPECT_EQ(std::string(rt::trim(wavect::title)), " MIXED CASE");
  // The title is held at a fixed width of 132 characters whatever its text, which is why the check
  // above has to trim it.
  EXPECT_EQ(wavect::title.size(), 132u);
  EXPECT_EQ(wavect::lattice_code, 4);
  EXPECT_EQ(wavect::solutions_kept, 3);
  EXPECT_EQ(wavect::output_mode, wavect::Output_Mode::long_output);
  EXPECT_TRUE(wavect::commensurate_only);
  EXPECT_EQ(wavect::harmonic_order, 2);
  // Only commensurate vectors: no k range in the echo.
  EXPECT_FALSE(contains(cap.listing, "Propagation vector to be searched between"));
}

// The first letter of the symbol picks the code: P 1, R 2, F 3, I 4, C 5, A 6, B 7. The rest of
// the symbol, such as "-3 m", plays no part.
TEST(WavectReader, LatticeLettersAndTheOthersLeaveTheCode) {
  const std::vector<std::pair<std::string, int>> cases = {{"P", 1},       {"R -3 m", 2}, {"F m -3 m", 3},
                                                          {"I 4", 4},     {"C 2/m", 5},  {"A m m 2", 6},
                                                          {"B 1 1 2", 7}, {"X 1", 5},    {"", 5}};
  for (const auto& [symbol, code] : cases) {
    Captured cap;
    // SPGR C first sets the code to 5. An unknown letter or an empty symbol must then leave 5
    // standing; had it fallen back to the default, the code would be 1.
    ASSERT_FALSE(read_input("SPGR C\nSPGR " + symbol + "\nCELL 5 5 5 90 90 90\nD*_LIST 1\n0.3\n", cap)) << symbol;
    EXPECT_EQ(wavect::lattice_code, code) << symbol;
  }
}

// A keyword has to match as a whole word. CELLS is passed over without a message of its own, and
// the reading fails because no cell was given.
TEST(WavectReader, CellsIsNoCellLine) {
  Captured cap;
  EXPECT_TRUE(read_input("CELLS 5 6 7 90 90 90\n2THETA_LIST 1\n20.0\n", cap));
  EXPECT_TRUE(contains(cap.console, " => No unit cell parameters have been provided!"));
}

// The number after the wavelength or dtt1 is optional, and each mode has its own default
// tolerance: 0.3 degrees for CWTOL, 20 microseconds for TOFTOL. A comma separates numbers as a
// blank does, and words after the second number are ignored.
TEST(WavectReader, ToleranceLinesWithOneNumber) {
  struct Case {
    std::string line;
    float value, tolerance;
    bool cw;
  };
  for (const Case& c : std::vector<Case>{{"CWTOL 1.5406", 1.5406f, 0.3f, true},
                                         {"CWTOL 1.5406, 0.1", 1.5406f, 0.1f, true},
                                         {"TOFTOL 6000", 6000.0f, 20.0f, false},
                                         {"TOFTOL 6000 5 extra words", 6000.0f, 5.0f, false}}) {
    Captured cap;
    // D*_LIST serves here because a d* value can be converted in both modes, so one list fits the
    // four lines.
    ASSERT_FALSE(read_input(c.line + "\nCELL 5 6 7 90 90 90\nD*_LIST 1\n0.3\n", cap)) << c.line;
    // The first number lands in wavelength or in dtt1, depending on the keyword.
    EXPECT_FLOAT_EQ(c.cw ? wavect::wavelength : wavect::dtt1, c.value) << c.line;
    EXPECT_FLOAT_EQ(wavect::tolerance, c.tolerance) << c.line;
    // The two mode flags are opposites: the last tolerance line sets one and clears the other.
    EXPECT_EQ(wavect::cw_mode, c.cw);
    EXPECT_EQ(wavect::tof_mode, !c.cw);
    EXPECT_EQ(contains(cap.listing, " => TOF tolerance (micro-seconds):"), !c.cw);
    EXPECT_EQ(contains(cap.listing, "     Wavelength="), c.cw);
  }
}

// A list is turned round as a whole or left alone, never sorted. For TOF 9000 and 12000 with dtt1
// = 6000, S is 0.667 and 0.5, so the order is reversed to 12000, 9000. Q values 2, 1, 3 stay as
// they are, since the first is below the last.
TEST(WavectReader, ListOrderMakesSGrow) {
  struct Case {
    std::string list;
    std::vector<float> observed;
  };
  const std::vector<Case> cases = {
      {"2THETA_LIST 3\n40\n30\n20\n", {20, 30, 40}},  // descending 2theta reversed
      {"2THETA_LIST 3\n20\n30\n40\n", {20, 30, 40}},  // ascending kept
      {"D_LIST 3\n2\n3\n4\n", {4, 3, 2}},             // ascending d reversed
      {"TOF_LIST 2\n9000\n12000\n", {12000, 9000}},   // ascending TOF reversed
      {"Q_LIST 3\n2\n1\n3\n", {2, 1, 3}},             // only first against last
  };
  for (const Case& c : cases) {
    Captured cap;
    // One set of opening lines serves the five lists: TOFTOL supplies the dtt1 that TOF_LIST
    // needs, and the CWTOL after it makes constant wavelength the mode last set before the list.
    ASSERT_FALSE(read_input("CWTOL 1.5406\nTOFTOL 6000\nCWTOL 1.5406\nCELL 5 6 7 90 90 90\n" + c.list, cap)) << c.list;
    ASSERT_EQ(wavect::n_obs, static_cast<int>(c.observed.size()));
    // observed(i) counts from 1 and holds the values in the units of the list, not S; the expected
    // vector counts from 0, hence i - 1.
    for (int i = 1; i <= wavect::n_obs; ++i) EXPECT_FLOAT_EQ(wavect::observed(i), c.observed[i - 1]) << c.list;
  }
}

TEST(WavectReader, ConversionToSAndItsTolerance) {
  struct Case {
    std::string lines;
    // The expected S, its tolerance in S, and the position worked back from S in the units of the
    // mode: degrees 2theta or microseconds.
    float s, tol_s, shown;
  };
  // S is 1/d, the same as d*, and Q/(2 pi). For 2theta 30 at 1.5406, S = 2 sin 15 / 1.5406 =
  // 0.33600, and 0.3 degrees become cos 15 * 0.005236 / 1.5406 = 0.0032829. For time of flight S =
  // dtt1/TOF = 6000/12000 = 0.5, and 20 microseconds become 0.5 * 20/12000 = 0.00083333. The
  // different list kinds must therefore meet in the same numbers.
  const std::vector<Case> cases = {
      {"CWTOL 1.5406 0.3\n2THETA_LIST 1\n30.0\n", 0.33600f, 0.0032829f, 30.0f},
      {"CWTOL 1.5406 0.3\nD*_LIST 1\n0.33600\n", 0.33600f, 0.0032829f, 30.0f},
      {"CWTOL 1.5406 0.3\nQ_LIST 1\n2.1111503\n", 0.33600f, 0.0032829f, 30.0f},
      {"CWTOL 1.5406 0.3\nD_LIST 1\n2.9762\n", 0.33600f, 0.0032829f, 30.0f},
      {"TOFTOL 6000 20\nTOF_LIST 1\n12000\n", 0.5f, 0.00083333f, 12000.0f},
      {"TOFTOL 6000 20\nD*_LIST 1\n0.5\n", 0.5f, 0.00083333f, 12000.0f},
      {"TOFTOL 6000 20\nD_LIST 1\n2.0\n", 0.5f, 0.00083333f, 12000.0f},
      // A CWTOL line after the list does not change it; the echo shows it.
      {"CWTOL 1.5406 0.3\n2THETA_LIST 1\n30.0\nCWTOL 2.0 0.5\n", 0.33600f, 0.0032829f, 30.0f},
  };
  for (const Case& c : cases) {
    Captured cap;
    ASSERT_FALSE(read_input("CELL 5 6 7 90 90 90\n" + c.lines, cap)) << c.lines;
    EXPECT_NEAR(wavect::s_obs(1), c.s, 2e-5f) << c.lines;
    EXPECT_NEAR(wavect::tolerance_s(1), c.tol_s, 2e-7f) << c.lines;
    // At this wavelength a shift of 2e-5 in S moves 2theta by about 0.0018 degrees, so this bound
    // goes with the one on S.
    EXPECT_NEAR(wavect::position_shown(1), c.shown, 2e-3f) << c.lines;
  }
  // Each capture of the loop ended with its pass, so the last case is read once more to look at
  // its listing.
  Captured cap;
  ASSERT_FALSE(read_input("CELL 5 6 7 90 90 90\nCWTOL 1.5406 0.3\n2THETA_LIST 1\n30.0\nCWTOL 2.0 0.5\n", cap));
  EXPECT_TRUE(contains(cap.listing, "     Wavelength= 2.00000"));
  EXPECT_TRUE(contains(cap.listing, " => Angular tolerance (degrees 2theta):  0.5000"));
}

// The count is 1, not 4: a later list drops the earlier values instead of adding to them. Kind 2
// is D*_LIST, whose values are already S, so 0.25 comes through unchanged.
TEST(WavectReader, SecondListReplacesTheFirst) {
  Captured cap;
  ASSERT_FALSE(read_input("CELL 5 6 7 90 90 90\n2THETA_LIST 3\n10\n20\n30\nD*_LIST 1\n0.25\n", cap));
  EXPECT_EQ(wavect::n_obs, 1);
  EXPECT_EQ(wavect::list_kind, 2);
  EXPECT_FLOAT_EQ(wavect::s_obs(1), 0.25f);
}

// A word that is no number is forgiven for NSOL, unlike for HARMONIC, where it stops the reading.
// A readable NSOL of 0 is refused too.
TEST(WavectReader, UnreadableNsolGivesTen) {
  Captured cap;
  ASSERT_FALSE(read_input("NSOL many\nCELL 5 6 7 90 90 90\nD*_LIST 1\n0.3\n", cap));
  EXPECT_EQ(wavect::solutions_kept, 10);
}

// Every refusal: its message, and the file and line where one is named.
TEST(WavectReader, RefusalsNameTheirMessageAndLine) {
  struct Case {
    std::string text, message;
    int line;  // 0: no line named
  };
  const std::string cell = "CELL 5 6 7 90 90 90\n";
  // Some of the limits behind these cases: d* = 1.5 at 1.5406 would need sin theta = 1.155; a
  // 2theta of 200 is beyond 180; angles 10, 10 and 100 cannot meet in a cell, as 10 + 10 is less
  // than 100. A tolerance too large for a finite R-factor is reported at its CWTOL line, although
  // the list that shows it comes later.
  const std::vector<Case> cases = {
      {"2THETA_LIST 1\n20\n", " => No unit cell parameters have been provided!", 0},
      {"TITLE x\n", " => No unit cell parameters have been provided!", 0},
      {cell, " => No list of satellite peak positions has been provided!", 0},
      {"CELL 5 6 7 90 90\nD*_LIST 1\n0.3\n", " => Error reading the cell parameters", 1},
      {"CELL 5 6 7 90 90 NaN\nD*_LIST 1\n0.3\n", " => Error reading the cell parameters", 1},
      {cell + "HARMONIC two\nD*_LIST 1\n0.3\n", " => Error reading the HARMONIC value", 2},
      {cell + "2THETA_LIST\n", " => Error reading the number of observation in 2THETA_LIST", 2},
      {cell + "D*_LIST x\n", " => Error reading the number of observation in D*_LIST", 2},
      {cell + "Q_LIST\n", " => Error reading the number of observation in Q_LIST", 2},
      {cell + "D_LIST\n", " => Error reading the number of observation in D_LIST", 2},
      {cell + "TOF_LIST\n", " => Error reading the number of observation in TOF_LIST", 2},
      {cell + "K_RANGE 0 1 0 1 0\nD*_LIST 1\n0.3\n", " => Error reading the k-vectors range values", 2},
      // Beyond a hundred reciprocal-lattice vectors (1e38 overflowed the
      // parents' index bounds).
      {cell + "K_RANGE 0 -1e38 0 0 0 1\nD*_LIST 1\n0.3\n", " => Error reading the k-vectors range values", 2},
      {cell + "K_RANGE 0 0 0 0 0 100.5\nD*_LIST 1\n0.3\n", " => Error reading the k-vectors range values", 2},
      {cell + "K_DIV 10 10\n", " => Error reading number of divisions of k-vector ranges", 2},
      {cell + "K_DIV 10 0 10\n", " => Error reading number of divisions of k-vector ranges", 2},
      {cell + "K_DIV 10 10 -3\n", " => Error reading number of divisions of k-vector ranges", 2},
      {cell + "K_DIV 20 99999999 20\n", " => Error reading number of divisions of k-vector ranges", 2},
      {cell + "D*_LIST 81\n", " => The number of observations in D*_LIST must be from 1 to 80", 2},
      {cell + "D*_LIST 0\n", " => The number of observations in D*_LIST must be from 1 to 80", 2},
      {cell + "D*_LIST 3\n0.1\n0.2\n", " => The file ends before the 3 values of D*_LIST", 4},
      {cell + "D*_LIST 3\n0.1\nabc\n0.3\n", " => Error reading a value of D*_LIST", 4},
      {cell + "D*_LIST 2\n0.1\n\n", " => Error reading a value of D*_LIST", 4},
      {cell + "CWTOL 1.5406\nD*_LIST 1\n1.5\n", " => A value of D*_LIST gives no position", 4},
      {cell + "2THETA_LIST 2\n200\n20\n", " => A value of 2THETA_LIST gives no position", 3},
      {cell + "D_LIST 2\n0\n2\n", " => A value of D_LIST gives no position", 3},
      {cell + "TOF_LIST 1\n1000\n", " => A value of TOF_LIST gives no position", 3},
      {cell + "CWTOL one\n", " => Error reading the wavelength in CWTOL", 2},
      {cell + "TOFTOL\n", " => Error reading dtt1 in TOFTOL", 2},
      {cell + "NSOL 0\n", " => The number of solutions (NSOL) must be at least 1", 2},
      // A tolerance is a width.
      {cell + "CWTOL 1.5406 -9999\n2THETA_LIST 1\n20\n", " => The tolerance in CWTOL must be positive", 2},
      {cell + "TOFTOL 7476.9 0\nTOF_LIST 1\n10000\n", " => The tolerance in TOFTOL must be positive", 2},
      {"CELL 5 6 7 90 90 200\nD*_LIST 1\n0.3\n", " => The cell parameters do not describe a cell", 1},
      {"CELL 5 6 0 90 90 90\nD*_LIST 1\n0.3\n", " => The cell parameters do not describe a cell", 1},
      {"CELL 5 6 7 10 10 100\nD*_LIST 1\n0.3\n", " => The cell parameters do not describe a cell", 1},
      {"CELL 1e38 6 7 90 90 90\nD*_LIST 1\n0.3\n", " => The cell parameters do not describe a cell", 1},
      // Values whose reciprocals or squares leave the real range: an edge of
      // 1e-45 divided by zero in the metric, a d* of 1e-45 made the expected
      // R-factor infinite.
      {"CELL 1e-45 6 7 90 90 90\nD*_LIST 1\n0.3\n", " => The cell parameters do not describe a cell", 1},
      {cell + "D*_LIST 2\n1e-45\n0.3\n", " => A value of D*_LIST gives no position", 3},
      {cell + "D_LIST 2\n1e38\n2\n", " => A value of D_LIST gives no position", 3},
      {cell + "CWTOL 1.5406 1e38\n2THETA_LIST 2\n20\n30\n", " => The tolerance gives no finite expected R-factor", 2},
  };
  for (const Case& c : cases) {
    Captured cap;
    EXPECT_TRUE(read_input(c.text, cap)) << c.text;
    // This must be an ASSERT: the next check takes console[0], which does not exist if nothing was
    // printed.
    ASSERT_FALSE(cap.console.empty()) << c.text;
    // rfind from position 0 that returns 0 means the line starts with the message; what follows it
    // is left open.
    EXPECT_EQ(cap.console[0].rfind(c.message, 0), 0u) << c.text << "\n" << cap.console[0];
    // A refusal tied to an input line prints exactly two console lines, the message and the place;
    // one about something absent from the whole file prints the message alone.
    if (c.line > 0) {
      ASSERT_EQ(cap.console.size(), 2u) << c.text;
      EXPECT_EQ(cap.console[1], " => Please check the input file input.sat at line: " + std::to_string(c.line));
    } else {
      EXPECT_EQ(cap.console.size(), 1u) << c.text;
    }
    // Nothing reaches the listing on a failure.
    EXPECT_TRUE(cap.listing.empty()) << c.text;
  }
}

// Every word of the suite's table of numbers as the cell's b: a word that
// is no number (NaN, Inf, 1e999, "1e", ...) stops the reading at its line;
// a number is read as it is written (the free-form reader takes "4.5-3" in
// the Fortran form, 4.5e-3, no cell edge).
TEST(WavectReader, EveryWordOfTheNumberTableAsACellEdge) {
  for (const auto& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    Captured cap;
    const bool refused = read_input("CELL 5 " + std::string(w.word) + " 7 90 90 90\nD*_LIST 1\n0.1\n", cap);
    // This word is taken before w.value is looked at, so its outcome rests on the reader's Fortran
    // form and not on what the table holds for it. It is read as a number, so the message is about
    // the cell and not about reading.
    if (w.word == "4.5-3") {
      // A cell of b = 0.0045 A is none: refused at its line.
      EXPECT_TRUE(refused);
      ASSERT_EQ(cap.console.size(), 2u);
      EXPECT_EQ(cap.console[0].rfind(" => The cell parameters do not describe a cell", 0), 0u) << cap.console[0];
      EXPECT_EQ(cap.console[1], " => Please check the input file input.sat at line: 1");
    } else if (!w.value) {
      // Here the word itself cannot be read, which gives the reading message instead of the one
      // about an impossible cell.
      EXPECT_TRUE(refused);
      ASSERT_EQ(cap.console.size(), 2u);
      EXPECT_EQ(cap.console[0].rfind(" => Error reading the cell parameters", 0), 0u) << cap.console[0];
      EXPECT_EQ(cap.console[1], " => Please check the input file input.sat at line: 1");
    } else if (*w.value > 0.0 && *w.value < 100.0) {
      EXPECT_FALSE(refused);
      // cell counts from 0 in the order of the CELL line, so b is element 1.
      EXPECT_FLOAT_EQ(wavect::cell[1], static_cast<float>(*w.value));
    }
  }
}

TEST(WavectReader, MissingAndEmptyFiles) {
  {
    Captured cap;
    // The name is set by hand and the reader called directly, because read_input would supply a
    // file.
    wavect::input_file_name = "no_such_file.sat";
    EXPECT_TRUE(wavect::read_satellite_input());
    // The capture has to be finished before its console lines are compared.
    cap.finish();
    EXPECT_EQ(cap.console, std::vector<std::string>{" => Warning! ... File not found! "});
  }
  Captured cap;
  // An empty file exists and opens, so it gets its own message with the file name. Comparing the
  // whole vector also shows that no line number is printed.
  EXPECT_TRUE(read_input("", cap));
  EXPECT_EQ(cap.console, std::vector<std::string>{" => The file input.sat contains nothing"});
}

// Tabs are white space in the input: before the first word, between words
// and after the last, the input reads as with blanks (CWTOL<TAB>1.54060
// 0.0500 and K_DIV<TAB>... had been passed over, the defaults used).
TEST(WavectReader, TabsReadAsBlanks) {
  // The values differ from the defaults (1.0, 0.3, 200 divisions, lattice code 1), so a line
  // passed over because of its tab would show in the checks below.
  Captured cap;
  ASSERT_FALSE(read_input("\tCWTOL\t1.54060\t0.0500\t\nK_DIV\t20 20\t20\nSPGR\tI m m m\n"
                          "  \tCELL 5\t6 7 90 90 90\n2THETA_LIST\t2\n\t20.0\n30.0\t\n",
                          cap));
  EXPECT_FLOAT_EQ(wavect::wavelength, 1.5406f);
  EXPECT_FLOAT_EQ(wavect::tolerance, 0.05f);
  EXPECT_EQ(wavect::k_div, (std::array<int32_t, 3>{20, 20, 20}));
  EXPECT_EQ(wavect::lattice_code, 4);
  EXPECT_EQ(wavect::n_obs, 2);
}

}  // namespace
