// The GSAS reader's rules: the heading up to the first BANK line, its items
// kept from the line before, the data types and binning types, the data
// kind asked once a file, several banks into consecutive slots with their
// labels, the RALF normalisation and the time-of-flight switch.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/plot/treatment_dialogs.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

std::string std_records(int n, int nctr, int count) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += rt::fmt("(I2,I6)", nctr, count);
    if (i % 10 == 0 || i == n) s += "\n";
  }
  return s;
}

class CurvaneFilesGsas : public CurvaneFilesTest {};

// Instruments write headings of any length before the first bank (a title,
// "Monitor:", '#' comments: a POWGEN file's BANK line is its 14th, an
// 11-BM file's its 17th); the next BANK line within seven lines, '#' and
// blank lines not counted.
TEST_F(CurvaneFilesGsas, TheHeadingRunsToTheFirstBankLine) {
  struct Case {
    std::string what, head, between;
    bool ok;
    std::string said;
  };
  std::string comments, eight;
  for (int i = 0; i < 11; ++i) comments += "# comment " + std::to_string(i) + "\n";
  for (int i = 0; i < 8; ++i) eight += "note " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"a heading of one title", "t\n", "", true, ""},
      {"title, Monitor: and eleven comments", "PG3 run\nMonitor: 12345\n" + comments, "", true, ""},
      {"a heading of forty lines", std::string(40, '\n'), "", true, ""},
      {"comments and blanks between banks", "t\n", comments + "\n\n   \n", true, ""},
      {"six lines between banks", "t\n", eight.substr(eight.find("note 2")), true, ""},
      {"seven lines between banks", "t\n", eight.substr(eight.find("note 1")), false,
       "=> Error in the input GSAS-file: BANK not found! (line 10)"},
      {"no BANK line", "title only\n", "", false, "=> Error in the input GSAS-file: BANK not found! (line 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    boxes.clear();
    const std::string bank = "BANK 1 3 1 CONST 1000 5 0 0 STD\n" + std_records(3, 1, 100);
    const std::string text = c.what == "no BANK line" ? c.head : c.head + bank + (c.between.empty() ? "" : c.between + bank);
    EXPECT_EQ(load("g.gsa", 11, text), c.ok) << all_boxes();
    if (c.ok) {
      EXPECT_EQ(Npat, c.between.empty() ? 1 : 2);
      EXPECT_EQ(nombre_de_points(Npat), 3);
    } else {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0].text, c.said);
      EXPECT_EQ(boxes[0].caption, "Curvane message: GSAS data g.gsa");
    }
  }
}

// BINTYP CONS is the record's short spelling of CONST; free X Y E banks of
// logarithmic bins (SLOG, a time-of-flight instrument's) give their own
// abscissae.
TEST_F(CurvaneFilesGsas, ConsBinsAndFreeBanksOfAnyBinning) {
  ASSERT_TRUE(load("c.gsa", 11, "t\nBANK 1 3 1 CONS 1000 5 0 0 STD\n" + std_records(3, 1, 100))) << all_boxes();
  EXPECT_FLOAT_EQ(X(3, 1), 10.1f);
  fresh(15, 100);
  ASSERT_TRUE(load("c.gsa", 11, "t\nBANK 1 2 2 CONS 1000 5 0 0 ESD\n   100.0     10.0   120.0     11.0\n")) << all_boxes();
  EXPECT_FLOAT_EQ(X(2, 1), 10.05f);
  fresh(15, 100);
  file_hooks.gsas_data_kind = [] { two_theta_tof_closed(true, false); };
  const std::string slog = "t\nBANK 1 3 3 SLOG 99000 101000 0.004 0 FXYE\n99000.0 5 2.2\n99396.8 6 2.4\n101000.5 7 2.6\n";
  ASSERT_TRUE(load("s.gsa", 11, slog)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 3);
  EXPECT_EQ(X(2, 1), 99396.8f);
  EXPECT_EQ(X(3, 1), 101000.5f);
  EXPECT_EQ(sigY(3, 1), 2.6f);
  EXPECT_EQ(THmin, 99000.0f);
  EXPECT_EQ(THmax, 101000.5f);
  EXPECT_TRUE(data_tof);
}

// A bank of more points than the arrays hold: the file, its count and the
// limit are said.
TEST_F(CurvaneFilesGsas, ABankLargerThanMaxPointsIsSaidWithItsCount) {
  fresh(15, 100);
  boxes.clear();
  EXPECT_FALSE(load("big.gsa", 11, "t\nBANK 1 150 15 CONST 1000 5 0 0 STD\n" + std_records(150, 1, 100)));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "! The file big.gsa holds 150 points; MaxPoints is 100: please increase MaxPoints in "
                           "\"curvane.set\" !");
}

// A second bank of more points than the reflection lists hold: it is a
// pattern to plot like the first, with its own sigmas, and no slot is left
// to be taken as reflections.
TEST_F(CurvaneFilesGsas, EveryBankIsAPatternToPlot) {
  fresh(15, 100);
  MaxRefl = 2;
  file_hooks.gsas_data_kind = [] { two_theta_tof_closed(true, false); };
  const std::string text = "TOF data\nBANK 1 2 2 CONST 1000 10 0 0 FXYE\n1000 5 1.5\n1010 6 1.6\n"
                           "BANK 2 4 4 CONST 2000 20 0 0 FXYE\n2000 7 2.5\n2020 8 2.6\n2040 9 2.7\n2060 10 2.8\n";
  ASSERT_TRUE(load("two.gsa", 11, text)) << all_boxes();
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(nb_pattern_to_plot, 2);
  EXPECT_TRUE(trace_pattern(1) && trace_pattern(2));
  EXPECT_EQ(nombre_de_points(2), 4);
  EXPECT_EQ(sigY(2, 1), 1.6f);
  EXPECT_EQ(sigY(4, 2), 2.8f);
  EXPECT_EQ(TSX_format(2), TSX_format(1));
}

TEST_F(CurvaneFilesGsas, StandardDataAndTheirStart) {
  // Eight items: the data type is STD; zero counts and counters become 1.
  ASSERT_TRUE(load("g.gsa", 11, "t\nBANK 1 3 1 CONST 1000 5 0 0\n" + std_records(3, 0, 0))) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 3);
  EXPECT_FLOAT_EQ(X(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(X(3, 1), 10.1f);
  EXPECT_EQ(Y(1, 1), 1.0f);
  EXPECT_EQ(sigY(1, 1), 1.0f);
  EXPECT_FALSE(data_tof);
  EXPECT_EQ(data_file(1).title, "g.gsa");
  EXPECT_EQ(TSX_format(1), 12);

  fresh(15, 100);
  ASSERT_TRUE(load("g.gsa", 11, "t\nBANK 1 3 1 CONST 30000 5 0 0 STD\n" + std_records(3, 1, 100)));
  EXPECT_FLOAT_EQ(THmin, 300.0f);
  EXPECT_TRUE(data_tof);

  // Unknown data types and binnings.
  struct Bad {
    std::string bank, said;
  } bad[] = {{"BANK 1 3 1 CONST 1000 5 0 0 FXYA", " !! FXYA keyword not recognized by Curvane !!"},
             {"BANK 1 3 1 RALF 1000 5 0 0 STD", " => Only BINTYP=CONST is allowed for standard data"},
             {"BANK 1 3 1 LOG6 1000 5 0 0 ALT", " => Only BINTYP=RALF or CONST is allowed for ALT data"},
             {"BANK 1 x 1 CONST 1000 5 0 0 STD", "! Item 2 of the BANK line does not read ! (line 2)"}};
  for (const Bad& b : bad) {
    fresh(15, 100);
    boxes.clear();
    EXPECT_FALSE(load("g.gsa", 11, "t\n" + b.bank + "\n" + std_records(3, 1, 100)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, b.said);
  }
}

TEST_F(CurvaneFilesGsas, TwoTimeOfFlightBanksFollowTheLoadedPattern) {
  ASSERT_TRUE(load("first.dat", 1, "1000 4\n1010 9\n"));
  int asked = 0;
  file_hooks.gsas_data_kind = [&] {
    ++asked;
    two_theta_tof_closed(true, false);
  };
  const std::string text = "TOF data\nBANK 1 2 2 CONST 1000 10 0 0 FXYE\n1000 5 1\n1010 6 1\n"
                           "BANK 2 2 2 CONST 2000 20 0 0 FXYE\n2000 7 1\n2020 8 1\n";
  ASSERT_TRUE(load("tof.gsa", 11, text)) << all_boxes();
  EXPECT_EQ(asked, 1) << "once a file";
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(data_file(1).title, "first.dat");
  EXPECT_EQ(data_file(2).title, "BANK_1");
  EXPECT_EQ(data_file(3).title, "BANK_2");
  EXPECT_EQ(X(2, 3), 2020.0f) << "time of flight: the abscissae as written";
  EXPECT_EQ(THmin, 2000.0f);
  EXPECT_EQ(gsas_type, -1);
}

TEST_F(CurvaneFilesGsas, RalfBanksAreCountsPerBinWidth) {
  // Positions times 32 (F8.0), intensities and sigmas with four implied
  // decimals (F7.4, F5.4).
  const std::string rec = rt::fmt("(3(F8.0,I7,I5))", 32000.0f, 20000, 1000, 32320.0f, 30000, 2000, 32960.0f, 40000, 3000);
  ASSERT_TRUE(load("r.gsa", 11, "t\nBANK 1 3 1 RALF 32000 320 0 0 ALT\n" + rec + "\n")) << all_boxes();
  EXPECT_FLOAT_EQ(X(1, 1), 1000.0f);
  EXPECT_FLOAT_EQ(X(3, 1), 1030.0f);
  EXPECT_FLOAT_EQ(Y(1, 1), 1000.0f * 2.0f / 10.0f);
  EXPECT_FLOAT_EQ(sigY(2, 1), 1000.0f * 0.2f / 20.0f);
  EXPECT_FLOAT_EQ(Y(3, 1), 1000.0f * 4.0f / 20.0f) << "the last point by the last width";
  EXPECT_FLOAT_EQ(THmin, 1000.0f);
  EXPECT_TRUE(data_tof);
}

TEST_F(CurvaneFilesGsas, MixingTheDataKindsIsRefused) {
  ASSERT_TRUE(load("first.dat", 1, "10 4\n11 9\n"));
  file_hooks.gsas_data_kind = [] { two_theta_tof_closed(true, false); };
  boxes.clear();
  const std::string before = loaded_state();
  EXPECT_FALSE(load("tof.gsa", 11, "t\nBANK 1 2 2 CONST 1000 10 0 0 FXY\n1000 5\n1010 6\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! Time of flight data cannot be mixed with constant wavelength data !");
  EXPECT_EQ(loaded_state(), before);
}

}  // namespace
