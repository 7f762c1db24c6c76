// The tail of the control file: limits and search settings, single
// crystal, linear restraints, plot-range and scale lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

class ControlFileTail : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_dimensions.npatt = 2;
    deallocate_refinement_arrays();
    run_dimensions.maxparam = 500;
    run_dimensions.maxreflx = 10;
    run_dimensions.maxpoint = 10;
    run_dimensions.maxoverl = 10;
    allocate_refinement_arrays();
  }
  void SetUp() override {
    init_global_state();
    run_dimensions.npatt = 1;
    run_control.nph = 1;
  }
  static int read(const std::string& text) {
    return read_fragment(text, [] { read_control_file_tail(); });
  }
  static std::string write(int iscale = 100, int idif = 100) {
    return written([=](int u) { write_control_file_tail(u, iscale, idif); });
  }
  // Reads text and writes it back; the writing must reproduce it.
  static void round_trip(const std::string& text) {
    ASSERT_EQ(read(text), 0) << last_message();
    EXPECT_EQ(write(), text);
  }
};

const std::string limits_text =
    "! Limits for selected parameters (+ steps & BoundCond for SA):\n"
    "   3      0.0000      1.0000      0.0500   1  X_Fe1               \n"
    " 123     -2.5000      2.5000     -0.0010   0  Scale               \n";

TEST_F(ControlFileTail, AnnealingTailReadsBackAsWritten) {
  run_control.cry = 3;
  run_control.nre = 2;
  run_control.nref_par = 7;
  const std::string settings =
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
      "   5.000   0.900  -0.500       80       30        1        12345\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
      "     200       1      40       1       0\n"
      "! ISwap     Var-Real/Imag\n"
      "       0       2\n"
      "! Coefficients for Real/Imag switch\n"
      "       3       4\n";
  phase_control.isy(1) = -2;
  round_trip(limits_text + settings);
  const auto& t = tail_state;
  EXPECT_EQ(run_control.nref_par, 123);  // the highest limited parameter
  EXPECT_FLOAT_EQ(t.accept, 0.5f);
  EXPECT_TRUE(t.accept_negative);
  EXPECT_EQ(t.seed_array[6], 12345);
  EXPECT_FLOAT_EQ(t.limit_step[1], 0.001f);
  EXPECT_EQ(ili(3), 1);
  EXPECT_FLOAT_EQ(vlim1(123), -2.5f);
  EXPECT_EQ(run_control.num_ref, 40);
  EXPECT_EQ(t.real_imag_coefficients[1], 4);
}

// The grid forms of the searches (Cry -2 and -3) read and write the
// settings lines of Cry 2 and 3; the lines after them stay in place.
TEST_F(ControlFileTail, GridFormsReadTheSettingsOfTheirSearch) {
  const std::string restraint =
      "!  Set of  1 linear restraints:\n"
      "!  Identifier, number of coeff., value, sigma / List of coeff & Parameters \n"
      "R1        1        0.500000        0.010000          -> Current calculated value:         0.000000\n"
      "  1.0000  3\n";
  struct Case {
    int cry;
    std::string text;
    int ncyclm;
  };
  const Case cases[] = {
      {-2,
       "! Limits for selected parameters :\n"
       "   3      0.0000      1.0000      0.0500   1  X_Fe1               \n"
       "! Nconfg   Nsolu  Num_Ref  Nscalef\n"
       "     500       4      30       1\n",
       500},
      {-3,
       "! Limits for selected parameters (+ steps & BoundCond for SA):\n"
       "   3      0.0000      1.0000      0.0500   1  X_Fe1               \n"
       "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
       "   5.000   0.900   0.500       80       30        1        12345\n"
       "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
       "     200       4      30       1       2\n"
       "! ISwap     Var-Real/Imag\n"
       "       0       0\n",
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cry);
    SetUp();
    run_control.cry = c.cry;
    run_control.nre = 1;
    run_control.nli = 1;
    run_control.nref_par = 7;
    round_trip(c.text + restraint);
    EXPECT_EQ(tail_state.ncyclm, c.ncyclm);
    EXPECT_EQ(tail_state.nsolu, 4);
    EXPECT_EQ(run_control.num_ref, 30);
    EXPECT_EQ(run_control.nref_par, 3);  // the highest limited parameter
    EXPECT_EQ(tail_state.restraints[0].param[0], 3);
  }
  // Their settings are refused as those of Cry 2 and 3.
  SetUp();
  run_control.cry = -2;
  run_control.nre = 1;
  EXPECT_NE(read("   1 0 1 0.1 1 X\n 0 3 0 1\n"), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
  EXPECT_NE(messages().find("Nconfg =           0: a search needs at least one configuration"), std::string::npos)
      << messages();
  SetUp();
  run_control.cry = -3;
  run_control.nre = 1;
  EXPECT_NE(read("   1 0 1 0.1 1 X\n -20 0.9 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n"), 0);
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
  EXPECT_NE(messages().find("T_ini = -20.000: the starting temperature of the annealing must be above 0"),
            std::string::npos)
      << messages();
}

TEST_F(ControlFileTail, AnnealingOnProfilePointsReadsTheSprFile) {
  run_control.cry = 3;
  pattern_control.ipr(1) = -1;
  control_file_head.spr_file_name(1) = rt::ftext(512, "pts");
  klvr_test::write_file("pts.spr",
                        "! points\n 1 25\n! a\n! b\n 1 1 1 2 10.0 1.0 9.0 0.5 20.0\n"
                        "                            0.5000      0.5000\n");
  const std::string settings = " 1 0.9 0.5 10 3 0\n 1 1 0 1 1\n 0 0\n";
  ASSERT_EQ(read(settings), 0) << last_message();
  EXPECT_EQ(run_control.num_ref, 25);  // Num_Ref 0 takes the file's count
  EXPECT_EQ(npoi, 1);
  // A missing file stops the reading with its message.
  SetUp();
  run_control.cry = 3;
  pattern_control.ipr(1) = -2;
  control_file_head.spr_file_name(1) = rt::ftext(512, "none");
  EXPECT_EQ(read(settings), 100);
  EXPECT_EQ(message(0), " Error reading the profile intensity file: none.spr");
}

TEST_F(ControlFileTail, StepsAndSeeds) {
  // A tiny negative step is written -0.0010; no seed gives the short line.
  run_control.cry = 3;
  run_control.nre = 1;
  ASSERT_EQ(read(" 1 0.0 1.0 -0.0002 2 Name\n 1 0.9 0.5 10 3 0\n 1 1 1 1 1\n 0 0\n"), 0) << last_message();
  const auto lines = klvr_test::split_lines(write());
  EXPECT_EQ(lines[1], "   1      0.0000      1.0000     -0.0010   2  Name                ");
  EXPECT_EQ(lines[2], "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf");
  EXPECT_EQ(lines[3], "   1.000   0.900   0.500       10        3        0");
}

// Every kind of run writes its limit lines back as they were read: the
// step (a negative one negative again), the BoundCond and the name, also
// after the run set-up has named the parameters its own way in nampar.
TEST_F(ControlFileTail, LimitLinesComeBackWholeForEveryRun) {
  const std::string lines =
      "   1      0.0000      0.5000      0.0500   1  X_Pb1               \n"
      "   7      0.5000      1.5000     -0.2000   3  B_O1                \n";
  const std::string annealing =
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf\n   1.000   0.900   0.500       10        3        0\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n       1       1       1       1       1\n"
      "! ISwap     Var-Real/Imag\n       0       0\n";
  struct Case {
    int cry;
    const char* header;
    std::string settings;
  };
  const Case cases[] = {
      {0, "! Limits for selected parameters :\n", ""},
      {1, "! Limits for selected parameters :\n", ""},
      {2, "! Limits for selected parameters :\n",
       "! Nconfg   Nsolu  Num_Ref  Nscalef\n     100       2       0       1\n"},
      {-2, "! Limits for selected parameters :\n",
       "! Nconfg   Nsolu  Num_Ref  Nscalef\n     100       2       0       1\n"},
      {3, "! Limits for selected parameters (+ steps & BoundCond for SA):\n", annealing},
      {-3, "! Limits for selected parameters (+ steps & BoundCond for SA):\n", annealing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cry);
    SetUp();
    run_control.cry = c.cry;
    run_control.nre = 2;
    const std::string text = c.header + lines + c.settings;
    ASSERT_EQ(read(text), 0) << last_message();
    EXPECT_EQ(write(), text);
    // The set-up's names, right-adjusted in eight characters, stay out of
    // the file.
    nampar(1) = rt::FixedText<20>("   X_Pb1");
    nampar(7) = rt::FixedText<20>("   Biso_O1");
    EXPECT_EQ(write(), text);
    EXPECT_FLOAT_EQ(tail_state.limit_step[1], 0.2f);
    EXPECT_EQ(tail_state.limit_bound_cond[1], 3);
  }
}

// A boundary condition the set-up's listing cannot show in its I5 is
// refused at its line; the widest it shows reads and comes back.
TEST_F(ControlFileTail, BoundaryConditionsTheListingCannotShowAreRefused) {
  const int cases[] = {99999, -9999, 100000, -10000, 2147483647};
  for (int bound : cases) {
    SCOPED_TRACE(bound);
    SetUp();
    run_control.nre = 1;
    const std::string line = "   2      0.0000      0.5000      0.0500 " + std::to_string(bound) + "  Z_Pb1\n";
    const int status = read("! Limits\n" + line);
    if (bound > 99999 || bound < -9999) {
      EXPECT_EQ(status, 100);
      EXPECT_EQ(message(0), " The boundary condition BoundCond of parameter    2 = " + std::to_string(bound) +
                                " lies outside -9999 to 99999, the range of its listing");
      EXPECT_EQ(last_message(), rt::trim(at_line(2)));
      continue;
    }
    ASSERT_EQ(status, 0) << last_message();
    const std::string out = write();
    SetUp();
    run_control.nre = 1;
    ASSERT_EQ(read(out), 0) << last_message() << out;
    EXPECT_EQ(tail_state.limit_bound_cond[0], bound) << out;
    EXPECT_FLOAT_EQ(tail_state.limit_step[0], 0.05f) << out;
  }
}

// The limits and the step are listed in F10.4: beyond it they are refused
// at their line, named; at its edges they read.
TEST_F(ControlFileTail, LimitsAndStepsTheListingCannotShowAreRefused) {
  struct Case {
    const char* low;
    const char* high;
    const char* step;
    const char* refused;  // the message's start, or none
  };
  const Case cases[] = {
      {"-9999.99", "99999.9", "-9999.99", nullptr},
      {"-10000", "0.5", "0.05", " The low limit of parameter    2 = -10000.0 lies outside -9999.9999 to 99999.9999"},
      {"0.0", "2147483648", "0.05", " The high limit of parameter    2 = 0.214748E+10 lies outside"},
      {"0.0", "0.5", "-1e38", " The step of parameter    2 = 0.100000E+39 lies outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low + std::string(" ") + c.high + " " + c.step);
    SetUp();
    run_control.nre = 1;
    const int status = read("! Limits\n   2 " + std::string(c.low) + " " + c.high + " " + c.step + "   1  Z_Pb1\n");
    if (c.refused == nullptr) {
      EXPECT_EQ(status, 0) << last_message();
      continue;
    }
    EXPECT_EQ(status, 100);
    EXPECT_EQ(message(0).rfind(c.refused, 0), 0u) << message(0);
    EXPECT_EQ(last_message(), rt::trim(at_line(2)));
  }
}

// The run set-up holds the angles of rigid bodies in radians; the file
// gets back the degrees that were read, the search's steps in degrees too.
TEST_F(ControlFileTail, AngleLimitsTurnedIntoRadiansAreWrittenInDegrees) {
  run_control.cry = 3;
  run_control.nre = 1;
  const std::string text =
      "! Limits for selected parameters (+ steps & BoundCond for SA):\n"
      "   9      0.0000    180.0000     10.0000   1  PhiIn_1             \n"
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf\n   1.000   0.900   0.500       10        3        0\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n       1       1       1       1       1\n"
      "! ISwap     Var-Real/Imag\n       0       0\n";
  ASSERT_EQ(read(text), 0) << last_message();
  constexpr float degree = 0.017453292519943295f;
  vlim2(9) *= degree;
  tail_state.limit_step[0] *= degree;
  tail_state.limit_in_radians = {true};
  EXPECT_EQ(write(), text);
  tail_state.limit_step[0] = 2.5f * degree;  // the step the search ended with
  EXPECT_EQ(klvr_test::split_lines(write()).at(1),
            "   9      0.0000    180.0000      2.5000   1  PhiIn_1             ");
}

TEST_F(ControlFileTail, RefusedCountsNameTheirLine) {
  struct Case {
    const char* what;
    int cry, nre, nli, isy;
    std::string text;
    int line;
  };
  std::string many;
  for (int i = 0; i < 31; ++i) many += "R" + std::to_string(i) + " 1 0.0 1.0\n 1.0 5\n";
  const Case cases[] = {
      {"parameter number 0", 0, 2, 0, 0, "! Limits\n 1 0 1 0 0 A\n 0 0 1 0 0 B\n", 3},
      {"parameter number past MaxPARAM", 0, 1, 0, 0, "501 0 1 0 0 A\n", 1},
      {"Var-Real/Imag 13", 3, 0, 0, -2, "1 1 1 1 1 1 1\n1 1 1 1 1\n0 13\n", 3},
      {"annealing Nsolu 11", 3, 0, 0, 0, "1 1 1 1 1 1 1\n! NCyclM   Nsolu\n1 11 0 1 0\n0 0\n", 3},
      {"Monte Carlo Nsolu 11", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n 100 11 0 1\n", 2},
      {"Monte Carlo Nconfg 0", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n 0 3 0 1\n", 2},
      {"Monte Carlo Nconfg -1", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n -1 3 0 1\n", 2},
      {"Monte Carlo Nconfg -2147483648", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n -2147483648 3 0 1\n", 2},
      // What the search settings' listing shows: Nconfg in I7, Num_Ref in I4.
      {"Monte Carlo Nconfg 10000000", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n 10000000 3 0 1\n", 2},
      {"Monte Carlo Num_Ref 10000", 2, 0, 0, 0, "! Nconfg   Nsolu  Num_Ref  Nscalef\n 100 3 10000 1\n", 2},
      {"annealing NCyclM 0", 3, 0, 0, 0, "1 1 1 1 1 1 1\n! NCyclM   Nsolu\n0 1 0 1 0\n0 0\n", 3},
      {"annealing Nsolu 0", 3, 0, 0, 0, "1 1 1 1 1 1 1\n1 0 0 1 0\n0 0\n", 2},
      {"Monte Carlo Nsolu -2", 2, 0, 0, 0, "100 -2 0 1\n", 1},
      {"eleven coefficients", 0, 0, 1, 0, "! restraint\nR1 11 0.0 1.0\n", 2},
      {"no coefficient", 0, 0, 1, 0, "R1 0 0.0 1.0\n 0.0 0\n", 1},
      {"31 restraints", 0, 0, 31, 0, many, 61},
      {"coefficient touching its number", 0, 0, 1, 0, "R1 2 0.0 1.0\n  1.0000 12 -1.0000123\n", 2},
      {"restraint file ends", 0, 0, 2, 0, "R1 1 0.0 1.0\n 1.0 5\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    run_control.cry = c.cry;
    run_control.nre = c.nre;
    run_control.nli = c.nli;
    phase_control.isy(1) = c.isy;
    EXPECT_NE(read(c.text), 0);
    EXPECT_EQ(last_message(), rt::trim(at_line(c.line)));
  }
}

// Search settings the search cannot use are refused at their line, the
// setting, its value and the reason named: limits reversed (in both
// searches, whatever the parameter), a temperature not above 0, a cooling
// factor not in (0, 1], and a step of 0 where the search moves by the
// steps of the limit lines (NAlgor 1 or 2).
TEST_F(ControlFileTail, SearchSettingsTheSearchCannotUseAreRefusedByName) {
  const std::string ok_annealing = " 8.0 0.9 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n";
  struct Case {
    const char* what;
    int cry;
    std::string text, message;
    int line;
  };
  const Case cases[] = {
      {"Monte Carlo, coordinate", 2, "   1      0.5000      0.0000      0.0500   1  X_Pb1\n 100 3 0 1\n",
       " The low limit    0.5000 of parameter    1 (X_Pb1) is above its high limit    0.0000: the search draws its "
       "values between them",
       1},
      {"annealing, moment", 3, "   1      3.0000     -3.0000      0.1000   0  Mx_Fe1\n" + ok_annealing,
       " The low limit    3.0000 of parameter    1 (Mx_Fe1) is above its high limit   -3.0000: the search draws its "
       "values between them",
       1},
      {"annealing, angle", 3, "   1    180.0000      0.0000     10.0000   1  THETA\n" + ok_annealing,
       " The low limit  180.0000 of parameter    1 (THETA) is above its high limit    0.0000: the search draws its "
       "values between them",
       1},
      {"Anneal 0", 3, "   1 0 1 0.1 1 X\n 8.0 0.0 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n",
       " Anneal = 0.000: the factor of each next temperature must be above 0 and at most 1", 2},
      {"Anneal -0.5", 3, "   1 0 1 0.1 1 X\n 8.0 -0.5 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n",
       " Anneal = -0.500: the factor of each next temperature must be above 0 and at most 1", 2},
      {"Anneal 1.2", 3, "   1 0 1 0.1 1 X\n 8.0 1.2 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n",
       " Anneal = 1.200: the factor of each next temperature must be above 0 and at most 1", 2},
      {"T_ini -20", 3, "   1 0 1 0.1 1 X\n -20 0.9 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n",
       " T_ini = -20.000: the starting temperature of the annealing must be above 0", 2},
      {"zero step, NAlgor 1", 3, "   1 0 1 0.1 1 X\n   2 0 1 0.0 1 Y_S1\n 8.0 0.9 0.5 10 3 0 7\n 100 3 0 1 1\n 0 0\n",
       " The step of parameter    2 (Y_S1) is 0: with NAlgor = 1 each parameter moves by the step of its limit line",
       2},
      {"zero step, NAlgor 2", 3, "   1 0 1 0.0 1 X\n 8.0 0.9 0.5 10 3 0 7\n 100 3 0 1 2\n 0 0\n",
       " The step of parameter    1 (X) is 0: with NAlgor = 2 each parameter moves by the step of its limit line", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    run_control.cry = c.cry;
    run_control.nre = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) -
                      (c.cry == 2 ? 1 : 3);
    EXPECT_NE(read(c.text), 0);
    EXPECT_EQ(last_message(), rt::trim(at_line(c.line)));
    EXPECT_NE(messages().find(std::string(rt::trim(c.message))), std::string::npos) << messages();
  }
  // The same settings pass where they can be used: a step of 0 with
  // NAlgor 0 (steps from the limits), Anneal 1 (one temperature kept),
  // reversed limits outside a search.
  SetUp();
  run_control.cry = 3;
  run_control.nre = 1;
  EXPECT_EQ(read("   1 0 1 0.0 1 X\n 8.0 1.0 0.5 10 3 0 7\n 100 3 0 1 0\n 0 0\n"), 0) << last_message();
  SetUp();
  run_control.cry = 0;
  run_control.nre = 1;
  EXPECT_EQ(read("   1 1 0 0.0 1 X\n"), 0) << last_message();
}

TEST_F(ControlFileTail, RestraintNumbersStandApartFromTheirCoefficients) {
  run_control.nli = 2;
  auto& r = tail_state.restraints;
  r[0].name = "Sum_occ";
  r[0].ncoeff = 3;
  r[0].value = 1.0f;
  r[0].sigma = 0.01f;
  r[0].coeff = {1.0f, -1.0f, 0.5f};
  r[0].param = {12, 123, 7};
  r[1].name = "Diff";
  r[1].ncoeff = 1;
  r[1].coeff = {-12.5f};
  r[1].param = {321};
  const std::string out = write();
  const auto lines = klvr_test::split_lines(out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "! Limits for selected parameters :");
  EXPECT_EQ(lines[1], "!  Set of  2 linear restraints:");
  EXPECT_EQ(lines[3],
            "Sum_occ   3        1.000000        0.010000          -> Current calculated value:         0.000000");
  EXPECT_EQ(lines[4], "  1.0000 12  -1.0000 123   0.5000  7");
  EXPECT_EQ(lines[6], " -12.5000 321");
  // Read back, every pair keeps its coefficient and its number.
  SetUp();
  run_control.nli = 2;
  ASSERT_EQ(read(out), 0) << last_message();
  EXPECT_EQ(tail_state.restraints[0].param[1], 123);
  EXPECT_FLOAT_EQ(tail_state.restraints[0].coeff[1], -1.0f);
  EXPECT_EQ(tail_state.restraints[0].param[2], 7);
  EXPECT_EQ(tail_state.restraints[1].param[0], 321);
  EXPECT_EQ(write(), out);
}

TEST_F(ControlFileTail, SingleCrystalLines) {
  const std::string sa_header = "! Limits for selected parameters (+ steps & BoundCond for SA):\n";
  run_control.cry = 4;
  // No UB matrix: none is written and the flag is written 0.
  round_trip(sa_header +
             "! Parameters for Single X-tal calculations\n! Lambda   itypd    ipow    Polarp    Polarm  UB_mat\n"
             "  0.7107       1       0   0.00000   0.00000    0\n");
  EXPECT_FALSE(tail_state.ub_given);
  round_trip(sa_header +
             "! Parameters for Single X-tal calculations\n! Lambda   itypd    ipow    Polarp    Polarm  UB_mat\n"
             "  1.5406       0       1   0.50000   0.25000    1\n! UB_matrix\n"
             "    0.100000    0.000000    0.000000\n    0.000000    0.200000    0.000000\n"
             "    0.000000    0.000000   -0.300000\n");
  EXPECT_TRUE(tail_state.ub_given);
  EXPECT_FLOAT_EQ(tail_state.ub[2][2], -0.3f);
}

TEST_F(ControlFileTail, CellLimitsComeBackOnlyWhenTheSetUpSavedThem) {
  run_control.nre = 1;
  control_file_head.pattern_use_flag(1) = 1;
  ASSERT_EQ(read(" 4 4.0 6.0 0 0 Cell_a\n"), 0);
  phase_pattern_parameters.number(1, slots::cell_a, 1) = 4;
  // Read then written with no set-up between: the limits as read.
  EXPECT_EQ(klvr_test::split_lines(write()).at(1),
            "   4      4.0000      6.0000      0.0000   0  Cell_a              ");
  // The set-up converted them and saved the values read.
  vlim1(4) = 0.04f;
  vlim2(4) = 0.06f;
  tail_state.saved_cell_limits[0](1)[0] = {4.0f, 6.0f};
  tail_state.cell_limits_saved = true;
  EXPECT_EQ(klvr_test::split_lines(write()).at(1),
            "   4      4.0000      6.0000      0.0000   0  Cell_a              ");
}

TEST_F(ControlFileTail, PlotRangeAndScaleLines) {
  run_dimensions.npatt = 2;
  run_control.rpa = 2;
  pattern_control.ppl(2) = 1;
  const std::string text =
      "!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n      10.000      90.000       0\n"
      "!  2Th1/TOF1    2Th2/TOF2  Pattern # 2\n    1000.000   20000.000       0\n";
  ASSERT_EQ(read_fragment(text, [] { read_plot_range_lines(); }), 0) << last_message();
  EXPECT_FLOAT_EQ(tail_state.th2_tof2(2), 20000.0f);
  EXPECT_EQ(tail_state.plot_pattern, 1);  // 0 is pattern 1
  EXPECT_EQ(pattern_control.ls2(1), 4);
  EXPECT_EQ(su::findfmt_line_count, 4);
  const std::string out = write(80, -3);
  EXPECT_EQ(out, "! Limits for selected parameters :\n" +
                     replaced(replaced(text, "       0\n", "       1\n"), "20000.000       0", "20000.000       1") +
                     "! Iscale    Idif   --> Pattern#  2\n      80      -3\n");
  // Ls2 = 4 asks for its pattern's range also when Rpa is not 2.
  SetUp();
  run_dimensions.npatt = 2;
  pattern_control.ls2(2) = -4;
  ASSERT_EQ(read_fragment("! range\n  5.0 50.0 2\n", [] { read_plot_range_lines(); }), 0) << last_message();
  EXPECT_FLOAT_EQ(tail_state.th1_tof1(2), 5.0f);
  EXPECT_EQ(pattern_control.ls2(2), -4);
  // A file with no range section: the plot rule makes Ls2 of pattern 1
  // 4, and its range section is written.
  SetUp();
  ASSERT_EQ(read_fragment("", [] { read_plot_range_lines(); }), 0);
  EXPECT_EQ(pattern_control.ls2(1), 4);
  EXPECT_EQ(write(),
            "! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n"
            "       0.000       0.000       1\n");
  SetUp();
  run_dimensions.npatt = 2;
  pattern_control.ls2(2) = -4;
  // The end of the file leaves the ranges; a pattern that is not in the
  // file is refused naming its line.
  ASSERT_EQ(read_fragment("! nothing\n", [] { read_plot_range_lines(); }), 0);
  EXPECT_EQ(read_fragment("!\n  5.0 50.0 7\n", [] { read_plot_range_lines(); }), 100);
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
  // A line that is not of the range's form is refused at its line, its
  // values left unread.
  for (const char* bad : {"nan nan 1", "5.0 inf 1", "5.0 50.0", "5.0 50.0 1.5", "5.0 50.0 1 2", "5.0 x 1"}) {
    SCOPED_TRACE(bad);
    SetUp();
    pattern_control.ls2(1) = 4;
    EXPECT_EQ(read_fragment(std::string("!\n") + bad + "\n", [] { read_plot_range_lines(); }), 100);
    EXPECT_EQ(last_message(), rt::trim(at_line(2)));
    EXPECT_EQ(tail_state.th1_tof1(1), 0.0f);
  }
}

}  // namespace
