// The exports of diffractometer software: GSAS raw files of both kinds
// and three data types, UXD in its four sections and separators, XRDML,
// CSV, UDF and JCP, over fixtures of known numbers, and their bad inputs.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"
#include "tests/support/files.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

using Reader = std::function<void(int, pf::Diffraction_Pattern&)>;

// Reads the export formats of diffractometer software and compares the points with formulas in the
// point number, counted from 1. A Reader hides the format behind one call on a unit and a pattern,
// so one helper and one table of bad inputs serve them all. read starts from a default pattern and
// returns it by value, while the outcome stays in the module's error state, which has to be
// checked before the next read. Where a test needs to see what a reader does to fields already
// set, it calls read_with on its own pattern.
pf::Diffraction_Pattern read(const Reader& reader, const std::string& file) {
  pf::Diffraction_Pattern p;
  read_with([&](int u) { reader(u, p); }, file);
  return p;
}

// Called without a bank, the reader takes the file as constant wavelength and divides the header's
// start and step by 100. The lambda settles on the call with two arguments, since the function
// also takes a bank.
const Reader gsas = [](int u, pf::Diffraction_Pattern& p) { pf::read_pattern_gsas(u, p); };
Reader gsas_tof(std::string bank) {
  // The bank is captured by value because the returned Reader outlives the parameter; a reference
  // would dangle.
  return [bank](int u, pf::Diffraction_Pattern& p) { pf::read_pattern_gsas(u, p, bank); };
}

void expect_points(const pf::Diffraction_Pattern& p, const std::function<float(int)>& x,
                   const std::function<float(int)>& y, const std::function<float(int)>& v) {
  // Runs to the pattern's own npts, so a pattern without points passes unchecked: npts needs its
  // own expectation beside this call.
  for (int i = 1; i <= p.npts; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_FLOAT_EQ(p.x(i), x(i));
    EXPECT_FLOAT_EQ(p.y(i), y(i));
    EXPECT_FLOAT_EQ(p.variance(i), v(i));
  }
}

TEST(PatternFilesGsas, ConstantWavelengthStd) {
  const pf::Diffraction_Pattern p = read(gsas, fixture("gsas_std.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "GSAS constant wavelength");
  EXPECT_EQ(p.npts, 20);
  EXPECT_TRUE(p.constant_step);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.step, 0.05f);
  EXPECT_FLOAT_EQ(p.xmax, 10.0f + 19.0f * 0.05f);
  // Counters blank, 1 and 4 in turn.
  const auto c = [](int i) { return (i - 1) % 3 == 2 ? 4.0f : 1.0f; };
  expect_points(
      p, [](int i) { return 10.0f + static_cast<float>(i - 1) * 0.05f; }, [](int i) { return 992.0f + 8.0f * i; },
      [&](int i) { return (992.0f + 8.0f * i) / c(i); });
}

TEST(PatternFilesGsas, TofBanksEsdAltAndSixWords) {
  // The character after TOF selects the bank, here the third.
  pf::Diffraction_Pattern p = read(gsas_tof("TOF3"), fixture("gsas_tof.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 12);
  EXPECT_FLOAT_EQ(p.xmin, 3000.0f);  // no divisor for time of flight
  EXPECT_FLOAT_EQ(p.step, 6.0f);
  expect_points(
      p, [](int i) { return 3000.0f + 6.0f * (i - 1); }, [](int i) { return 29.0f + i; },
      [](int i) { return 29.0f + i; });
  // A blank bank digit is bank 1.
  p = read(gsas_tof("TOF "), fixture("gsas_tof.dat"));
  EXPECT_FLOAT_EQ(p.xmin, 1000.0f);

  p = read(gsas, fixture("gsas_esd.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 8);
  // The variance is the square of the esd in the file: 2.0 gives 4 and 2.5 gives 6.25.
  expect_points(
      p, [](int i) { return 20.0f + 0.1f * (i - 1); }, [](int i) { return 199.0f + i; },
      [](int i) { return i % 2 == 1 ? 4.0f : 6.25f; });

  p = read(gsas, fixture("gsas_alt_const.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_TRUE(p.constant_step);
  EXPECT_FLOAT_EQ(p.xmin, 100.0f);  // BCOEF as read
  EXPECT_FLOAT_EQ(p.step, 1.0f);
  EXPECT_FLOAT_EQ(p.xmax, 600.0f);
  // The abscissae come from the data and lie 100 apart; xmin and step are taken from the header,
  // so x cannot be worked out from them here.
  expect_points(
      p, [](int i) { return 100.0f * i; }, [](int i) { return 10.0f * i; }, [](int i) { return 1.0f * i * i; });

  // RALF: each intensity over its bin width times 1000; the last point lost.
  p = read(gsas, fixture("gsas_alt_ralf.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_FALSE(p.constant_step);
  EXPECT_EQ(p.npts, 4);
  EXPECT_FLOAT_EQ(p.xmin, 1.0f);
  EXPECT_FLOAT_EQ(p.step, 2.0f);
  EXPECT_FLOAT_EQ(p.xmax, 8.0f);
  // The abscissae 1, 2, 4, 8 double and the bins widen with them, yet y is level at 2000 because
  // each intensity is divided by its own width. The esd is scaled by the same factor before it is
  // squared: 500 squared is 250000.
  expect_points(
      p, [](int i) { return std::pow(2.0f, static_cast<float>(i - 1)); }, [](int) { return 2000.0f; },
      [](int) { return 250000.0f; });

  // An instrument's heading of thirteen lines: the BANK line is the
  // fourteenth, the title the first line.
  std::string heading = "POWGEN-like bank\n";
  for (int k = 2; k <= 13; ++k) heading += "# heading line " + std::to_string(k) + "\n";
  // The header's 2000 and 10 become a start of 20 and a step of 0.1. Values and esds alternate in
  // the data line, each right-aligned in eight columns.
  p = read(gsas,
           scratch("gsas_long_heading.dat",
                   heading + "BANK 1 3 1 CONST 2000 10 0 0 ESD\n  200.00    2.00  201.00    2.50  202.00    2.00\n"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "POWGEN-like bank");
  EXPECT_EQ(p.npts, 3);
  expect_points(
      p, [](int i) { return 20.0f + 0.1f * (i - 1); }, [](int i) { return 199.0f + i; },
      [](int i) { return i % 2 == 1 ? 4.0f : 6.25f; });

  // A title line that is a BANK line of six words: STD data.
  p = read(gsas, fixture("gsas_six.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "BANK 1 10 1 CONST 2000 10");
  EXPECT_EQ(p.npts, 10);
  expect_points(
      p, [](int i) { return 20.0f + 0.1f * (i - 1); }, [](int i) { return 5.0f * i; }, [](int i) { return 5.0f * i; });
}

TEST(PatternFilesUxd, SectionsAndSeparators) {
  pf::Diffraction_Pattern p = read(pf::read_pattern_uxd, fixture("uxd_counts.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 100);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.xmax, 10.0f + 99.0f * 0.02f);
  EXPECT_FLOAT_EQ(p.wavelengths[0], 1.5406f);
  EXPECT_FLOAT_EQ(p.wavelengths[1], 1.54439f);
  // The third element is no wavelength but the ratio of the second line's intensity to the
  // first's.
  EXPECT_FLOAT_EQ(p.wavelengths[2], 0.5f);
  expect_points(
      p, [](int i) { return 10.0f + 0.02f * (i - 1); }, [](int i) { return 293.0f + 7.0f * i; },
      [](int i) { return 293.0f + 7.0f * i; });

  // Rates after an angle and ";": the abscissae from the header, the
  // variances rate / step time.
  p = read(pf::read_pattern_uxd, fixture("uxd_2thetacps.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 5);
  // A rate is N / t, so its variance is N / t^2, the rate over the step time. Here 4i against 2i
  // means a time of 2: point 3 has rate 12 and variance 6.
  expect_points(
      p, [](int i) { return 10.0f + 0.02f * (i - 1); }, [](int i) { return 4.0f * i; }, [](int i) { return 2.0f * i; });

  // Rates split at tabs, no count (room by the 160 rule).
  p = read(pf::read_pattern_uxd, fixture("uxd_cps_tab.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // Without a count in the header, npts has to come down from the room allocated to the eight
  // values read.
  EXPECT_EQ(p.npts, 8);
  expect_points(
      p, [](int i) { return 10.0f + 0.02f * (i - 1); }, [](int i) { return 10.0f * i; },
      [](int i) { return 5.0f * i; });

  // Counts after an angle and ","; the lines with "=" after the keyword.
  p = read(pf::read_pattern_uxd, fixture("uxd_2thetacounts.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 6);
  // Counts are their own variance; the step time plays no part, unlike for the rates above.
  expect_points(
      p, [](int i) { return 10.0f + 0.02f * (i - 1); }, [](int i) { return 49.0f + i; },
      [](int i) { return 49.0f + i; });
}

TEST(PatternFilesXrdml, TwoThetaScanAfterAnotherAxis) {
  const pf::Diffraction_Pattern p = read(pf::read_pattern_xrdml, fixture("scan.xrdml"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_FLOAT_EQ(p.wavelengths[0], 1.540598f);
  EXPECT_FLOAT_EQ(p.wavelengths[1], 1.544426f);
  EXPECT_FLOAT_EQ(p.wavelengths[2], 0.5f);
  EXPECT_EQ(p.npts, 101);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.xmax, 30.0f);
  // The step is derived from the range and the number of intensities: (30 - 10) / 100 = 0.2.
  EXPECT_FLOAT_EQ(p.step, 0.2f);
  // The values rise and fall, 120, 157, 144 and so on, so a point shifted by one place would show.
  const auto y = [](int i) { return static_cast<float>(120 + (37 * (i - 1)) % 50); };
  expect_points(
      p, [](int i) { return 10.0f + 0.2f * (i - 1); }, y, y);
}

// A scan of 100,000 intensities stands on one line of more than 500,000
// characters: the line is read whole, not cut where its closing tag is lost.
TEST(PatternFilesXrdml, OneLineOfAHundredThousandIntensities) {
  std::string text = klvr_test::read_file(fixture("scan.xrdml"));
  const std::string open = "<intensities unit=\"counts\">";
  // a is just past the opening tag and b at the closing one, so only the numbers between them are
  // replaced; wavelengths and positions stay those of the fixture.
  const std::size_t a = text.find(open) + open.size(), b = text.find("</intensities>");
  std::string counts;
  // Each number has six digits and all but the first a blank before it, which makes 699,999
  // characters.
  for (int i = 1; i <= 100000; ++i) counts += (i > 1 ? " " : "") + std::to_string(100000 + i % 977);
  text.replace(a, b - a, counts);
  ASSERT_GT(counts.size(), 500000u);
  const pf::Diffraction_Pattern p = read(pf::read_pattern_xrdml, scratch("long.xrdml", text));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  ASSERT_EQ(p.npts, 100000);
  EXPECT_FLOAT_EQ(p.y(1), 100001.0f);
  // 100000 % 977 is 346, so the last value is 100346; it would be missing or wrong if the line
  // were cut.
  EXPECT_FLOAT_EQ(p.y(100000), static_cast<float>(100000 + 100000 % 977));
  // The end position still comes from the header, so many more points give a smaller step and not
  // a longer range.
  EXPECT_FLOAT_EQ(p.xmax, 30.0f);
}

TEST(PatternFilesExports, CsvUdfJcp) {
  const auto y = [](int i) { return static_cast<float>(100 + (7 * (i - 1)) % 300); };
  pf::Diffraction_Pattern p;
  // Set beforehand to show that the reader clears the flag; a default pattern has it false already
  // and would prove nothing.
  p.constant_step = true;
  read_with([&](int u) { pf::read_pattern_csv(u, p); }, fixture("scan.csv"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), ",CSV export fixture");  // from column 8, the comma with it
  EXPECT_EQ(p.npts, 3501);
  EXPECT_FALSE(p.constant_step);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.xmax, 80.0f);
  EXPECT_FLOAT_EQ(p.step, 0.02f);
  EXPECT_FLOAT_EQ(p.wavelengths[0], 1.5406f);
  EXPECT_FLOAT_EQ(p.wavelengths[2], 0.5f);
  for (int i = 1; i <= p.npts; i += 250) {
    EXPECT_NEAR(p.x(i), 10.0f + 0.02f * (i - 1), 1.0e-4f);
    EXPECT_FLOAT_EQ(p.y(i), y(i));
    EXPECT_FLOAT_EQ(p.variance(i), y(i));
  }
  // One data line fewer: one point fewer.
  std::string text = klvr_test::read_file(fixture("scan.csv"));
  // The text ends in a newline, so the search starts one character before it and finds the end of
  // the line above. In "a\nb\n" it finds index 1, and erasing from 2 leaves "a\n".
  text.erase(text.rfind('\n', text.size() - 2) + 1);
  p = read(pf::read_pattern_csv, scratch("short.csv", text));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // The count follows the data lines really read and not the number announced in the header.
  EXPECT_EQ(p.npts, 3500);

  p = read(pf::read_pattern_udf, fixture("scan.udf"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "UDF export fixture");
  // Adding 1.2 and not 1 before truncating keeps the last point when the quotient comes out
  // slightly low: 3499.99 + 1.2 still gives 3501.
  EXPECT_EQ(p.npts, 3501);  // trunc(3500 + 1.2): 437 lines of 8 and one of 5
  EXPECT_TRUE(p.constant_step);
  EXPECT_FLOAT_EQ(p.wavelengths[0], 1.5406f);
  EXPECT_FLOAT_EQ(p.wavelengths[1], 1.54443f);
  EXPECT_FLOAT_EQ(p.wavelengths[2], 0.5f);
  // Points 3496 and 3501 are the last of the full lines and the last of the short one, where an
  // error in splitting the lines would show.
  EXPECT_FLOAT_EQ(p.y(3496), y(3496));
  EXPECT_FLOAT_EQ(p.y(3501), y(3501));
  EXPECT_FLOAT_EQ(p.x(3501), 10.0f + 3500.0f * 0.02f);
  EXPECT_FLOAT_EQ(p.variance(3501), y(3501));

  // 12 points on three lines; "## LASTX=" without a blank sets nothing.
  p.xmax = -1.0f;
  // p still holds the UDF result, with constant_step true, so the checks below show which fields
  // this reader sets and which it leaves alone.
  read_with([&](int u) { pf::read_pattern_jcp(u, p); }, fixture("scan.jcp"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 12);
  EXPECT_FALSE(p.constant_step);
  EXPECT_EQ(p.xmax, -1.0f);
  EXPECT_FLOAT_EQ(p.xmin, 20.0f);
  EXPECT_FLOAT_EQ(p.wavelengths[2], 0.5f);
  for (int i = 1; i <= 12; ++i) {
    const int line = (i - 1) / 5;
    const int k = (i - 1) % 5;
    EXPECT_FLOAT_EQ(p.x(i), 20.0f + 0.02f * 5.0f * line + 0.02f * k) << i;
    EXPECT_FLOAT_EQ(p.y(i), 989.0f + 11.0f * i) << i;
  }
}

TEST(PatternFilesVendors, BadInputNamesFileAndLine) {
  const std::string instr = " Error in Intensity file, check your instr parameter!";
  const std::string uxd_head = "_START=10\n_STEPSIZE=0.02\n";
  const std::string xr_head =
      "<kAlpha1 unit=\"Angstrom\">1.54</kAlpha1>\n<kAlpha2 unit=\"Angstrom\">1.544</kAlpha2>\n"
      "skipped\n<ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n"
      "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>\n"
      "<endPosition>20</endPosition>\n";
  // The same text is expected for malformed intensities as for a file that really ends, so only
  // the line number tells these cases apart.
  const std::string xrdml_end = " Error reading a profile XRDML-DATA file: end of file";
  const std::string csv_head = "Data angle range,10,20\nNo. of points,3\n";
  const std::string jcp_head = "title\n## FIRSTX=1\n## DELTAX=1\n## NPOINTS=6\n## XYDATA= X++<Y..Y>\n";
  const std::string jcp = " Error reading a profile JCP-DATA file";
  struct Case {
    std::string what;
    Reader reader;
    std::string text, message;
    // The line at which reading stopped, counted from 1. When the file ends too early it is one
    // past the last line: nine lines without a BANK give 10. A fault in the header is reported at
    // the header line, before any data are read.
    int line;
    int points = -1;  // the points the pattern holds afterwards, when checked
  };
  // Some cases hold numbers that are valid one by one. A start of 0 and a step of 3E38 put the
  // third point at 6E38, above the largest float of about 3.4E38, and a range from -3E38 to 3E38
  // overflows the same way. A count of 5000000 is refused at the BANK line because so short a file
  // cannot hold it. A scan of one intensity leaves no interval from which to derive a step.
  const std::vector<Case> cases = {
      {"GSAS no BANK line in the file", gsas, "t\n2\n3\n4\n5\n6\n7\n8\n9\n",
       " => Error in the input GSAS-file: BANK not found!", 10},
      // A data type the reader has no records for reads no points.
      {"GSAS FXYE data", gsas_tof("TOF1"), "t\nBANK 1 2 1 CONST 100 1 0 0 FXYE\n  100.0  5.0  2.0\n  101.0  6.0  2.0\n",
       " => Only DATTYP=STD, ESD or ALT is allowed", 2, 0},
      {"GSAS another data type", gsas, "t\nBANK 1 2 1 SLOG 100 1 0 0 FXY\n",
       " => Only DATTYP=STD, ESD or ALT is allowed", 2, 0},
      {"GSAS bank not found", gsas_tof("TOF4"), "t\nBANK 1 2 1 CONST 100 1\n1 2\nBANK 2 2 1 CONST 100 1\n3 4\n",
       " Error in Intensity file, BANK number:  4 not found!", 6},
      {"GSAS BANK words that are not numbers", gsas, "t\nBANK one 2 1 CONST 100 1\n", instr, 2},
      {"GSAS npts 0", gsas, "t\nBANK 1 0 1 CONST 100 1\n", instr, 2},
      {"GSAS more points than the file holds", gsas, "t\nBANK 1 5000000 1 CONST 100 1\n",
       " Error in Intensity file, the number of points exceeds the size of the file!", 2},
      {"GSAS ESD with RALF", gsas, "t\nBANK 1 2 1 RALF 100 1 0 0 ESD\n",
       " => Only BINTYP=CONST is allowed for ESD data", 2},
      {"GSAS ALT with another binning", gsas, "t\nBANK 1 2 1 LOG6 100 1 0 0 ALT\n",
       " =>  Only BINTYP=RALF or CONST is allowed for ALT data", 2},
      {"GSAS STD with RALF", gsas, "t\nBANK 1 2 1 RALF 100 1 0 0 STD\n",
       " => Only BINTYP=CONST is allowed for STD data", 2},
      {"GSAS block shorter than its count", gsas, "t\nBANK 1 12 2 CONST 100 1\n 1   100\n", instr, 4},
      {"GSAS a word in the data", gsas, "t\nBANK 1 2 1 CONST 100 1\n 1   abc\n", instr, 3},
      {"GSAS RALF bins not increasing", gsas,
       "t\nBANK 1 3 1 RALF 32 32 0 0 ALT\n      64    2.0  0.5      32    4.0  1.0      96    4.0  1.0\n", instr, 3},
      {"GSAS abscissae beyond the largest real", gsas_tof("TOF1"),
       "t\nBANK 1 3 1 CONST 0 3E38 0 0 STD\n       1       2       3\n", instr, 2},
      {"UXD end in the header", pf::read_pattern_uxd, uxd_head,
       " Error on Socabim UXD Intensity file, check your mode parameter!", 3},
      {"UXD no count and no step", pf::read_pattern_uxd, "_START=10\n_COUNTS\n1 2 3\n",
       " Error in Intensity file, Number of points negative or zero!", 2},
      {"UXD no data after the keyword", pf::read_pattern_uxd, uxd_head + "_COUNTS\n\n",
       " Error on Socabim UXD Intensity file, check your instr parameter!", 5},
      {"UXD more intensities than its count", pf::read_pattern_uxd, uxd_head + "_STEPCOUNT=5\n_COUNTS\n1 2 3\n4 5 6\n",
       " Error on Socabim UXD Intensity file, more intensities than the number of points!", 6},
      {"UXD a word in the data", pf::read_pattern_uxd, uxd_head + "_COUNTS\n1 2 3\n4 x 6\n",
       " Error on Socabim UXD Intensity file, check your instr parameter!", 5},
      {"UXD a header value not a number", pf::read_pattern_uxd, "_START=ten\n",
       " Error on Socabim UXD Intensity file, check your instr parameter!", 1},
      {"XRDML ratio right after the second wavelength", pf::read_pattern_xrdml,
       "<kAlpha1 unit=\"Angstrom\">1.54</kAlpha1>\n<kAlpha2 unit=\"Angstrom\">1.544</kAlpha2>\n"
       "<ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\nx\n",
       xrdml_end, 5},
      {"XRDML intensities in another unit", pf::read_pattern_xrdml,
       xr_head + "<intensities unit=\"cps\">1 2 3</intensities>\n", xrdml_end, 9},
      {"XRDML end position missing", pf::read_pattern_xrdml, xr_head.substr(0, xr_head.rfind("<endPosition>")),
       xrdml_end, 7},
      {"XRDML a word among the intensities", pf::read_pattern_xrdml,
       xr_head + "<intensities unit=\"counts\">1 2 x 4</intensities>\n", xrdml_end, 8},
      {"XRDML no closing tag on the line", pf::read_pattern_xrdml, xr_head + "<intensities unit=\"counts\">1 2 3\n",
       xrdml_end, 8},
      {"XRDML a range beyond the largest real", pf::read_pattern_xrdml,
       xr_head.substr(0, xr_head.find("<startPosition>")) +
           "<startPosition>-3E38</startPosition>\n<endPosition>3E38</endPosition>\n<intensities "
           "unit=\"counts\">1 2 3</intensities>\n",
       xrdml_end, 8},
      {"XRDML a scan of one intensity", pf::read_pattern_xrdml,
       xr_head + "<intensities unit=\"counts\">5</intensities>\n",
       " Error reading a profile XRDML-DATA file: a scan of one intensity", 8},
      {"CSV end in the header", pf::read_pattern_csv, csv_head, " Error reading a profile CSV-DATA file: end of file",
       3},
      {"CSV end after [Scan points]", pf::read_pattern_csv, csv_head + "[Scan points]\n",
       " Error reading a profile CSV-DATA file: end of file", 4},
      {"CSV npts 0", pf::read_pattern_csv, "No. of points,0\n[Scan points]\nAngle,Intensity\n",
       " Error in (Csv)Intensity file, Number of points negative or zero!", 3},
      {"CSV no point", pf::read_pattern_csv, csv_head + "[Scan points]\nAngle,Intensity\nx,y\n",
       " Error in (Csv)Intensity file, Number of points negative or zero!", 5},
      {"UDF end in the header", pf::read_pattern_udf, "t\nScanStepSize,0.02 ,\n",
       " Error reading a profile UDF-DATA file: end of file", 3},
      {"UDF step 0", pf::read_pattern_udf, "t\nDataAngleRange,1.0,2.0 ,\nScanStepSize,0 ,\nRawScan\n",
       " Error reading a profile UDF-DATA file", 3},
      {"UDF no step", pf::read_pattern_udf, "t\nRawScan\n", " Error reading a profile UDF-DATA file: end of file", 2},
      {"UDF end in the data", pf::read_pattern_udf,
       "t\nDataAngleRange,1.0,2.0 ,\nScanStepSize,0.1 ,\nRawScan\n       1,       2,       3,       4,       5,       "
       "6,       7,       8\n",
       " Error reading a profile UDF-DATA file: end of file", 6},
      {"JCP end before END", pf::read_pattern_jcp, jcp_head + "    1.000          1.000\n",
       " Error reading a profile JCP-DATA file: end of file", 7},
      {"JCP npts 0", pf::read_pattern_jcp, "t\n## NPOINTS=0\n", jcp, 2},
      {"JCP data before a count", pf::read_pattern_jcp, "t\n## XYDATA= X++<Y..Y>\n", jcp, 2},
      {"JCP a word in the data", pf::read_pattern_jcp, jcp_head + "    1.000        abc\n", jcp, 6},
      {"JCP block shorter than its count", pf::read_pattern_jcp, jcp_head + "    1.000          1.000\n## END=\n", jcp,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    // The scratch file is rewritten for each case under one name, and that name is what the error
    // location has to repeat. A new pattern each time keeps the points of one case out of the
    // next.
    read_with([&](int u) { c.reader(u, p); }, scratch("bad.dat", c.text));
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), std::string(rt::trim(c.message)));
    EXPECT_EQ(pf::err_pattern_files_where, where("bad.dat", c.line));
    // Whatever the failure, npts must not exceed what is allocated, or a loop up to npts would run
    // past the arrays. It matters most when the header's count is larger than the data that
    // follow.
    EXPECT_LE(p.npts, p.y.size());
    if (c.points >= 0) {
      EXPECT_EQ(p.npts, c.points);
    }
  }
}

}  // namespace
