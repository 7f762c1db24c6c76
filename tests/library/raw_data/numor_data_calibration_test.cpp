// Detector calibration files of the four multi-detector instruments, in
// files of the tests' making.
#include <string>

#include <gtest/gtest.h>

#include "library/raw_data/numor_data.h"
#include "tests/library/raw_data/numor_fixtures.h"

namespace {

namespace nd = klvr_numor_data;
using klvr_numor_test::message;

// Values are written by std::to_string with six decimals, so 1.0f becomes the eight characters
// "1.000000". The lead text takes the place of the separating blank before the first value of a
// line. With n = 0 the result is empty.
std::string numbers(int n, float first, float step, int per_line, const std::string& lead = "") {
  std::string s;
  for (int k = 0; k < n; ++k) {
    s += (k % per_line == 0 ? lead : " ") + std::to_string(first + step * static_cast<float>(k));
    // The second condition closes a short last line: 128 values six a line give 21 full lines and
    // one of two.
    if (k % per_line == per_line - 1 || k + 1 == n) s += "\n";
  }
  return s;
}

// A TZ5 file: 128 positions six a line, the zone lines, and per detector
// 21 lines of six efficiencies and a closing line of two.
std::string tz5_file(const std::string& zones, const std::string& lead = "") {
  std::string s =
      "TZ5 calibration\nangles\n" + numbers(128, 0.0f, 1.25f, 6, lead) + "zones\n" + zones + "efficiencies\n";
  // Detector 2 alone gets distinct values, 1 to 126 and then 127 128, so that its storage order
  // shows; the others are a flat 0.5.
  for (int d = 1; d <= 128; ++d)
    s += numbers(126, d == 2 ? 1.0f : 0.5f, d == 2 ? 1.0f : 0.0f, 6) + (d == 2 ? "127 128\n" : "0.5 0.5\n");
  return s;
}

TEST(NumorDataCalibration, Vk3) {
  std::string eff = numbers(25, 1.0f, 0.0f, 25);
  // Both texts are eight characters long, so the blank before the second value stays in place and
  // the line still holds 25 values.
  eff.replace(0, 8, "-1.00000");
  klvr_test::write_file("vk3.cal", "VK3 calibration\n" + numbers(25, 0.0f, -6.0f, 25) + eff);
  nd::Detector_Calibration_Type cal;
  nd::read_calibration_file("vk3.cal", "vk3", cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_EQ(cal.instrument.trimmed(), "VK3");
  EXPECT_EQ(cal.n_detectors, 25);
  EXPECT_FLOAT_EQ(cal.positions(25), -144.0f);
  // The negative efficiency of detector 1 switches its cell off. Indices run cell first, then
  // detector.
  EXPECT_FALSE(cal.active(1, 1));
  for (int d = 2; d <= 25; ++d) EXPECT_TRUE(cal.active(1, d)) << d;

  klvr_test::write_file("vk3_two_lines.cal", "VK3 calibration\n" + numbers(25, 0.0f, -6.0f, 25));
  nd::read_calibration_file("vk3_two_lines.cal", "VK3", cal);
  EXPECT_EQ(message(), " Problems reading Efficiency values for Detectors of VK3 Instrument");
  EXPECT_EQ(nd::err_numor_data_where, " File: vk3_two_lines.cal  line: 3");
}

TEST(NumorDataCalibration, Tz5ZonesAndReversedEvenDetectors) {
  // A zone line serves two detectors, the second counted on from 128. Here detector 1 is active in
  // cells 1 to 100, and detector 2 in stored cells 150 - 128 = 22 to 128.
  std::string zones = "1 100 150 256\n";
  for (int k = 2; k <= 64; ++k) zones += "1 128 129 256\n";
  // The positions with a leading blank on their lines.
  klvr_test::write_file("tz5.cal", tz5_file(zones, " "));
  nd::Detector_Calibration_Type cal;
  nd::read_calibration_file("tz5.cal", "tZ5", cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_FLOAT_EQ(cal.positions(128), 127 * 1.25f);
  EXPECT_TRUE(cal.active(100, 1));
  EXPECT_FALSE(cal.active(101, 1));
  // Reversal maps stored cell c to 129 - c, so the stored range 22 to 128 becomes 1 to 107.
  EXPECT_TRUE(cal.active(107, 2));
  EXPECT_FALSE(cal.active(108, 2));
  // Detector 2 stored in reverse: cell c holds value 129 - c.
  EXPECT_FLOAT_EQ(cal.efficiency(1, 2), 128.0f);
  EXPECT_FLOAT_EQ(cal.efficiency(128, 2), 1.0f);
  EXPECT_FLOAT_EQ(cal.efficiency(1, 3), 0.5f);

  // "zones" only on the last line: every cell stays inactive, no error.
  std::string s = tz5_file("");
  // The keyword is taken out of its usual place and put back as the last line, without a newline.
  // Since cal is reused, the inactive cell below also shows that the zones of the previous load
  // are gone.
  s.replace(s.find("zones\n"), 6, "");
  klvr_test::write_file("tz5_zones_last.cal", s + "zones");
  nd::read_calibration_tz5("tz5_zones_last.cal", cal);
  EXPECT_FALSE(nd::err_numor_data) << message();
  EXPECT_FALSE(cal.active(1, 1));

  // A leading blank in the name: no reader.
  nd::read_calibration_file("tz5.cal", " TZ5", cal);
  // The message keeps the name as given, hence the two blanks before TZ5.
  EXPECT_EQ(message(), " Problems reading Calibration File for  TZ5 Instrument");
}

TEST(NumorDataCalibration, U7) {
  // Comment lines, indented or not, and blank lines may stand among the angles.
  std::string s = "U7 calibration\nangles\n# comment\n\n";
  for (int d = 1; d <= 9; ++d) s += std::to_string(d) + " " + std::to_string(0.01f * d) + "\n   # indented comment\n";
  // An angle line beyond the nine detectors does not fail the load. Efficiency lines give
  // detector, cell, value, the reverse of the index order in cal; cells not listed keep efficiency
  // 1.
  s += "1 99.0\neffic\n1 10 -1.0\n9 64 0.8\n";
  klvr_test::write_file("u7.cal", s);
  nd::Detector_Calibration_Type cal;
  nd::read_calibration_file("u7.cal", "u7", cal);
  ASSERT_FALSE(nd::err_numor_data) << message();
  EXPECT_FLOAT_EQ(cal.positions(9), 0.09f);
  EXPECT_FALSE(cal.active(10, 1));
  EXPECT_TRUE(cal.active(11, 1));
  EXPECT_FLOAT_EQ(cal.efficiency(64, 9), 0.8f);
  EXPECT_FLOAT_EQ(cal.efficiency(1, 1), 1.0f);
}

TEST(NumorDataCalibration, Rx6FreeFormat) {
  const std::string one_a_line = "RX6 calibration\n" + numbers(1600, 0.0f, 0.1f, 1) + numbers(1600, 1.0f, 0.0f, 1);
  // Neither 37 nor 101 divides 1600, so both tables end in a short line (9 and 85 values), and the
  // efficiencies start on a line of their own.
  const std::string long_lines = "RX6 calibration\n" + numbers(1600, 0.0f, 0.1f, 37) + numbers(1600, 1.0f, 0.0f, 101);
  klvr_test::write_file("rx6_a.cal", one_a_line);
  klvr_test::write_file("rx6_b.cal", long_lines);
  nd::Detector_Calibration_Type a, b;
  nd::read_calibration_file("rx6_a.cal", "RX6", a);
  ASSERT_FALSE(nd::err_numor_data) << message();
  nd::read_calibration_file("rx6_b.cal", "RX6", b);
  ASSERT_FALSE(nd::err_numor_data) << message();
  // Exact equality is right here, because both files hold the same digits for each value.
  for (int c = 1; c <= 1600; ++c) ASSERT_EQ(a.positions(c), b.positions(c));
  EXPECT_FLOAT_EQ(a.positions(1600), 159.9f);
}

TEST(NumorDataCalibration, Refusals) {
  // 257 is one past the last cell of a detector pair, 2 * 128 = 256.
  std::string bad_zone = "1 100 150 257\n";
  std::string zones;
  for (int k = 1; k <= 64; ++k) zones += "1 128 129 256\n";
  std::string long_angles = tz5_file(zones);
  // The offset 7 is the length of "angles\n", so a line of seven values comes first where six are
  // the rule.
  long_angles.insert(long_angles.find("angles\n") + 7, "1 2 3 4 5 6 7\n");
  std::string past_128 = tz5_file(zones);
  // Twelve extra values lead detector 1's table: 12 + 19 * 6 = 126, and the next line of six goes
  // past 128 cells.
  past_128.insert(past_128.find("efficiencies\n") + 13, "1 1 1 1 1 1\n1 1 1 1 1 1\n");
  std::string u7_angles = "angles\n";
  for (int d = 1; d <= 9; ++d) u7_angles += std::to_string(d) + " 0.1\n";
  // Cell 65 and, below, detector 10 are each one past the U7 limits of 64 cells and 9 detectors.
  const std::string u7_cell = u7_angles + "effic\n1 65 1.0\n";
  const std::string u7_det = u7_angles + "effic\n10 1 1.0\n";
  std::string tz5_blank = tz5_file(zones);
  // Unlike the U7 angles, the TZ5 zone lines admit no blank line.
  tz5_blank.insert(tz5_blank.find("zones\n") + 6, "\n");
  klvr_test::write_file("bad_zone.cal", tz5_file(bad_zone));
  klvr_test::write_file("long_angles.cal", long_angles);
  klvr_test::write_file("past_128.cal", past_128);
  klvr_test::write_file("u7_cell.cal", u7_cell);
  klvr_test::write_file("u7_det.cal", u7_det);
  klvr_test::write_file("tz5_blank.cal", tz5_blank);
  klvr_test::write_file("empty.cal", "");
  klvr_test::write_file("rx6_short.cal", "title\n" + numbers(1600, 0.0f, 0.1f, 10) + "1.0 2.0 abc\n");
  // No step above writes missing.cal, so that case covers a file that cannot be opened. The last
  // two cases name instruments without a calibration reader, and the message repeats the name in
  // the case it was given.
  struct Case {
    std::string file, instrument, message;
  } cases[] = {
      {"bad_zone.cal", "TZ5", " Problems reading active zones for Detectors in TZ5 Instrument"},
      {"tz5_blank.cal", "TZ5", " Problems reading active zones for Detectors in TZ5 Instrument"},
      {"long_angles.cal", "TZ5", " Problems reading Angles positions for Detectors in TZ5 Instrument"},
      {"past_128.cal", "TZ5", " Problems reading Efficiencies values for Detectors in TZ5 Instrument"},
      {"u7_cell.cal", "U7", " Problems reading Efficiencies values for Detectors in U7 Instrument"},
      {"u7_det.cal", "U7", " Problems reading Efficiencies values for Detectors in U7 Instrument"},
      {"empty.cal", "RX6", " Problems reading Calibration File for RX6 Instrument"},
      {"missing.cal", "U7", " Problems reading Calibration File for U7 Instrument"},
      {"rx6_short.cal", "RX6", " Problem reading efficiencies of RX6 detector"},
      {"u7_cell.cal", "QM7", " Problems reading Calibration File for QM7 Instrument"},
      {"u7_cell.cal", "u7x", " Problems reading Calibration File for u7x Instrument"},
  };
  for (const auto& c : cases) {
    nd::Detector_Calibration_Type cal;
    nd::read_calibration_file(c.file, c.instrument, cal);
    EXPECT_TRUE(nd::err_numor_data) << c.file;
    EXPECT_EQ(message(), c.message) << c.file;
    // With no reader chosen for these two names, the location text is not required to name the
    // file.
    if (c.instrument != "QM7" && c.instrument != "u7x") {
      EXPECT_NE(nd::err_numor_data_where.find(c.file), std::string::npos) << c.file;
    }
  }
}

}  // namespace
