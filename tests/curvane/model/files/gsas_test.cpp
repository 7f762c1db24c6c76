// The GSAS reader's rules: the BANK line within seven lines, its items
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

TEST_F(CurvaneFilesGsas, TheBankLineIsLookedForInSevenLines) {
  for (int before : {6, 7}) {
    SCOPED_TRACE(before);
    fresh(15, 100);
    boxes.clear();
    std::string text;
    for (int i = 0; i < before; ++i) text += "header " + std::to_string(i) + "\n";
    const bool ok = load("g.gsa", 11, text + "BANK 1 3 1 CONST 1000 5 0 0 STD\n" + std_records(3, 1, 100));
    EXPECT_EQ(ok, before == 6) << all_boxes();
    if (!ok) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "=> Error in the input GSAS-file: BANK not found! (line 7)");
      EXPECT_EQ(boxes[0].caption, "Curvane message: GSAS data g.gsa");
    }
  }
  fresh(15, 100);
  boxes.clear();
  EXPECT_FALSE(load("g.gsa", 11, "title only\n"));
  EXPECT_EQ(boxes.at(0).text, "=> Error in the input GSAS-file: BANK not found! (line 2)");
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
