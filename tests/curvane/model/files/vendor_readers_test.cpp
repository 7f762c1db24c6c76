// The diffractometer-software readers: XRDML single and multi-scan, UDF,
// JCP, CSV, the old Philips blocks, UXD single and multi-scan with the
// counts question, and DQL; their rules, limits and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/vendor_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/model/files/files_fixture.h"

namespace {

using namespace curvane;

class CurvaneVendorReaders : public CurvaneFilesTest {
 protected:
  void SetUp() override {
    CurvaneFilesTest::SetUp();
    uxd_type = data_CPS = false;
    format_correct = true;
  }
};

std::string counts_line(int first, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(first + i);
  return s;
}

std::string xrdml_head() {
  return "<?xml version=\"1.0\"?>\n<xrdMeasurements status=\"Completed\">\n <xrdMeasurement>\n"
         "  <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n";
}
std::string xrdml_scan(float start, float end, const std::string& values, const std::string& time = "2.5") {
  return "  <scan>\n   <startPosition>" + std::to_string(start) + "</startPosition>\n   <endPosition>" +
         std::to_string(end) + "</endPosition>\n   <commonCountingTime unit=\"seconds\">" + time +
         "</commonCountingTime>\n   <intensities unit=\"counts\">" + values + "</intensities>\n  </scan>\n";
}
std::string xrdml_tail() { return " </xrdMeasurement>\n</xrdMeasurements>\n"; }

TEST_F(CurvaneVendorReaders, XrdmlScans) {
  fresh(15, 600);
  ASSERT_TRUE(load("s.xrdml", 13, xrdml_head() + xrdml_scan(10, 20, counts_line(1, 501)) + xrdml_tail()))
      << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 501);
  EXPECT_FLOAT_EQ(step, 0.02f);
  EXPECT_FLOAT_EQ(X(1, 1), 10.0f);
  EXPECT_NEAR(X(501, 1), 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Moniteur(1), 2.5f);
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.540598f);
  EXPECT_FALSE(XRDML_buffers);

  // Intensities over three lines, the first two ending with "!".
  fresh(15, 100);
  const std::string split = xrdml_head() + "  <startPosition>5</startPosition>\n  <endPosition>5.5</endPosition>\n"
                            "  <commonCountingTime unit=\"seconds\">1</commonCountingTime>\n"
                            "  <intensities unit=\"counts\">1 2 !\n3 4 !\n5 6</intensities>\n" + xrdml_tail();
  ASSERT_TRUE(load("split.xrdml", 13, split)) << all_boxes();
  ASSERT_EQ(nombre_de_points(1), 6);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(Y(i, 1), float(i));
  EXPECT_FLOAT_EQ(X(6, 1), 5.5f);

  // The single reader on a multi-scan file takes its first scan; the
  // multi-scan reader takes all three and replaces what was loaded.
  const std::string three = xrdml_head() + xrdml_scan(10, 11, "1 2 3") + xrdml_scan(12, 13, "4 5") +
                            xrdml_scan(14, 15, "6 7 8 9") + xrdml_tail();
  fresh(15, 100);
  ASSERT_TRUE(load("three.xrdml", 13, three));
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(nombre_de_points(1), 3);
  ASSERT_TRUE(load("before.dat", 1, "1 1\n2 2\n"));
  ASSERT_TRUE(load("three.xrdml", 58)) << all_boxes();
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_EQ(nombre_de_points(3), 4);
  EXPECT_FLOAT_EQ(X(2, 2), 13.0f);
  EXPECT_FLOAT_EQ(Y(4, 3), 9.0f);
  EXPECT_FLOAT_EQ(sigY(2, 2), std::sqrt(5.0f));
  EXPECT_EQ(data_file(3).title, "scan_#3");
}

// With ten slots a file of twelve scans loads nine: the last slot stays
// for a calculated pattern and no empty pattern is counted; a file of
// exactly nine scans loads without the warning.
TEST_F(CurvaneVendorReaders, XrdmlScansPastThePatternLimit) {
  for (int scans : {12, 9}) {
    SCOPED_TRACE(scans);
    fresh(10, 50);
    boxes.clear();
    format_correct = true;
    std::string text = xrdml_head();
    for (int k = 1; k <= scans; ++k) text += xrdml_scan(float(k), float(k) + 1, counts_line(k, 3));
    ASSERT_TRUE(load("many.xrdml", 58, text + xrdml_tail())) << all_boxes();
    EXPECT_EQ(Npat, 9);
    EXPECT_EQ(nb_pattern_to_plot, 9);
    EXPECT_FLOAT_EQ(Y(1, 9), 9.0f);
    if (scans == 12) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "!! Max_Patterns =  10in Curvane.set !!");
      EXPECT_EQ(boxes[0].caption, "Curvane warning:");
      EXPECT_FALSE(format_correct);
    } else {
      EXPECT_TRUE(boxes.empty()) << all_boxes();
    }
  }
}

TEST_F(CurvaneVendorReaders, KeywordExports) {
  // UDF: 5 to 80 by 0.02 is 3751 points, 468 lines of eight and one of 7.
  fresh(5, 4000);
  std::string udf = "SampleIdent,quartz ,/\nDataAngleRange,   5.0000,  80.0000,/\nScanStepSize,   0.020,/\nRawScan\n";
  for (int i = 1; i <= 3751; ++i) udf += "     " + std::to_string(100 + i % 900) + (i % 8 == 0 ? ",\n" : ",");
  ASSERT_TRUE(load("s.udf", 13, udf + "\n")) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 3751);
  EXPECT_EQ(legend_main.text, "quartz");
  EXPECT_NEAR(X(3751, 1), 80.0f, 1e-3f);

  // More points than MaxPoints: told, and loaded with those that fit.
  fresh(5, 3000);
  ASSERT_TRUE(load("s.udf", 13)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 3000);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! The file s.udf holds 3751 points; MaxPoints is 3000: please increase MaxPoints in \"curvane.set\" !");

  // JCP: twelve points in three lines; a field without a point has three
  // implied decimals.
  fresh(5, 100);
  std::string jcp = "## FIRSTX=10.000\n## LASTX= 10.220\n## DELTAX=0.020\n## NPOINTS=12\n## XYDATA= X++<Y..Y>\n";
  jcp += "   10.000      123456    200.000    300.000    400.000    500.000\n";
  jcp += "   10.100     600.000    700.000    800.000    900.000   1000.000\n";
  jcp += "   10.200    1100.000   1200.000\n## END=\n";
  ASSERT_TRUE(load("s.jcp", 13, jcp)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 12);
  EXPECT_FLOAT_EQ(Y(1, 1), 123.456f);
  EXPECT_FLOAT_EQ(Y(12, 1), 1200.0f);
  EXPECT_FLOAT_EQ(X(12, 1), 10.22f);

  // CSV: three points with sigmas 10, 11, 12.
  fresh(5, 100);
  ASSERT_TRUE(load("s.csv", 13, "No. of points,3\n[Scan points]\nAngle,Intensity\n10.00,100\n10.02,121\n10.04,144\n"));
  ASSERT_EQ(nombre_de_points(1), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(sigY(i, 1), 9.0f + float(i));
}

TEST_F(CurvaneVendorReaders, OldPhilipsBlocks) {
  // N = 3 from 100 to 200 tenths: 4 points by 10 / 2.5.
  ASSERT_TRUE(load("run1", 13, "3\n1\n500\n100\n200\n10\n20\n30\n40\n")) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 4);
  EXPECT_FLOAT_EQ(X(2, 1), 14.0f);
  EXPECT_FLOAT_EQ(X(4, 1), 22.0f);
  EXPECT_FLOAT_EQ(Moniteur(1), 500.0f);
  EXPECT_FALSE(file_type.Old_Philips_multi);

  // Two blocks numbered 1 and 2 after a pattern loaded before: slots 2
  // and 3, only they titled as scans, each with its sigmas.
  fresh(15, 100);
  ASSERT_TRUE(load("first.dat", 1, "1 4\n2 9\n"));
  ASSERT_TRUE(load("run2", 13, "1\n1\n500\n100\n200\n16\n25\n2\n2\n600\n100\n300\n36\n49\n64\n")) << all_boxes();
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_TRUE(file_type.Old_Philips_multi);
  EXPECT_EQ(data_file(1).title, "first.dat");
  EXPECT_EQ(data_file(2).title, "scan_#1");
  EXPECT_EQ(data_file(3).title, "scan_#2");
  EXPECT_EQ(nombre_de_points(3), 3);
  ASSERT_TRUE(sigma_arrays);
  EXPECT_FLOAT_EQ(sigY(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(sigY(2, 2), 5.0f);
  EXPECT_FLOAT_EQ(sigY(3, 3), 8.0f);
}

std::string uxd(const std::string& head, const std::string& kind, const std::string& data) {
  return "_FILEVERSION=1\n_START=10.0\n_STEPSIZE=0.5\n" + head + kind + "\n" + data;
}

// The conversion between counts and counts per second, by the kind of the
// file and the user's choice.
TEST_F(CurvaneVendorReaders, UxdCountsOrCountsPerSecond) {
  struct Case {
    std::string kind;
    bool cps;
    float value, y, s;
  } cases[] = {
      {"_COUNTS", false, 400, 400, 20}, {"_COUNTS", true, 400, 200, 10},
      {"_CPS", false, 50, 100, 10},     {"_CPS", true, 50, 50, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + (c.cps ? " shown per second" : " shown as counts"));
    fresh(15, 100);
    uxd_type = false;
    int asked = 0;
    file_hooks.uxd_counts_per_second = [&]() -> std::optional<bool> {
      ++asked;
      return c.cps;
    };
    const std::string v = std::to_string(int(c.value));
    ASSERT_TRUE(load("a.uxd", 9, uxd("_STEPTIME=2\n", c.kind, v + " " + v + "\n"))) << all_boxes();
    ASSERT_TRUE(load("a.uxd", 9)) << all_boxes();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(nombre_de_points(1), 2);
    EXPECT_FLOAT_EQ(Y(1, 1), c.y);
    EXPECT_FLOAT_EQ(sigY(1, 1), c.s);
    EXPECT_FLOAT_EQ(Moniteur(1), 2.0f);
  }
  // Counts per second need a step time, though an earlier file had one.
  boxes.clear();
  EXPECT_FALSE(load("c.uxd", 9, uxd("", "_COUNTS", "400\n")));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, " \"STEP_TIME\" item not defined in the .UXD file !");
  EXPECT_EQ(Npat, 2);
  // Cancel refuses the file.
  uxd_type = false;
  file_hooks.uxd_counts_per_second = [] { return std::optional<bool>(); };
  EXPECT_FALSE(load("a.uxd", 9));
  EXPECT_EQ(Npat, 2);
}

TEST_F(CurvaneVendorReaders, UxdLayouts) {
  struct Case {
    std::string what, text;
    int points;
    float y_last;
  } cases[] = {
      {"eight counts a line", uxd("", "_COUNTS", counts_line(1, 8) + "\n" + counts_line(9, 8) + "\n"), 16, 16},
      {"2theta;count", uxd("", "_2THETACOUNTS", "10.000;123\n10.500;124\n11.000;125\n"), 3, 125},
      {"2theta and count blank-separated", uxd("", "_2THETACOUNTS", "10.0 5\n10.5 6\n"), 2, 6},
      {"comma pairs", uxd("", "_COUNTS", "1,2\n3,4\n"), 4, 4},
      {"a kind line with = and the line after it", uxd("", "_COUNTS=", "heading\n1 2\n"), 2, 2},
      {"a line of a TAB alone among the counts", uxd("", "_COUNTS", "1 2\n\t\n3\n"), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    ASSERT_TRUE(load("l.uxd", 9, c.text)) << all_boxes();
    ASSERT_EQ(nombre_de_points(1), c.points);
    EXPECT_FLOAT_EQ(Y(c.points, 1), c.y_last);
    EXPECT_FLOAT_EQ(X(2, 1), 10.5f);
  }
  // _DRIVE: a 2theta scan or a single-crystal omega scan.
  fresh(15, 100);
  ASSERT_TRUE(load("o.uxd", 9, uxd("_DRIVE='OMEGA'\n", "_COUNTS", "1 2\n")));
  EXPECT_EQ(X_space, 6);
  EXPECT_TRUE(data_single_crystal);
  EXPECT_EQ(legend_X.text, legend_omega);
  fresh(15, 100);
  ASSERT_TRUE(load("c.uxd", 9, uxd("_DRIVE=COUPLED\n", "_COUNTS", "1 2\n")));
  EXPECT_EQ(X_space, 1);
  EXPECT_EQ(legend_X.text, legend_2theta);

  // Exactly MaxPoints values are read; one more is refused.
  fresh(15, 16);
  ASSERT_TRUE(load("m.uxd", 9, uxd("", "_COUNTS", counts_line(1, 8) + "\n" + counts_line(9, 8) + "\n")));
  EXPECT_FALSE(load("m2.uxd", 9, uxd("", "_COUNTS", counts_line(1, 8) + "\n" + counts_line(9, 8) + "\n1\n")));
  EXPECT_NE(all_boxes().find("! The file m2.uxd holds more than 16 points; MaxPoints is 16"), std::string::npos) << all_boxes();
  EXPECT_EQ(Npat, 1);

  // The single reader on a file of several ranges: its first, and a word.
  fresh(15, 100);
  boxes.clear();
  ASSERT_TRUE(load("r.uxd", 9, uxd("", "_COUNTS", "1 2 3\n; range 2\n_COUNTS\n4 5\n")));
  EXPECT_EQ(nombre_de_points(1), 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ! Only the first scan of this multiple scan file can be displayed  !");
}

TEST_F(CurvaneVendorReaders, UxdRanges) {
  const std::string text = "_FILEVERSION=1\n_SAMPLE=quartz\n_WL1=1.5406\n; range 1\n_STEPTIME=1\n_START=10\n_STEPSIZE=0.1\n"
                           "_COUNTS\n1 2 3\n; range 2\n_STEPTIME=4\n_START=20\n_STEPSIZE=0.2\n_COUNTS\n4 5\n"
                           "; range 3\n_START=30\n_COUNTS\n6 7 8 9\n\n";
  ASSERT_TRUE(load("before.dat", 1, "1 1\n2 2\n"));
  ASSERT_TRUE(load("ranges.uxd", 56, text)) << all_boxes();
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_EQ(data_file(1).title, "scan_#1");
  EXPECT_FLOAT_EQ(X(2, 2), 20.2f);
  // The step time, the step and the wavelength carry over to the next
  // range.
  EXPECT_FLOAT_EQ(Moniteur(3), 4.0f);
  EXPECT_FLOAT_EQ(step_size(3), 0.2f);
  EXPECT_FLOAT_EQ(longueur_d_onde(3), 1.5406f);
  EXPECT_FLOAT_EQ(X(4, 3), 30.6f);
  EXPECT_FLOAT_EQ(Xmax(3), 30.6f);
  EXPECT_FLOAT_EQ(Ymin(3), 6.0f);
  EXPECT_FLOAT_EQ(sigY(2, 3), std::sqrt(7.0f));
  EXPECT_EQ(legend_main.text, "quartz");
}

// A scan with fewer counts than its _STEPCOUNT declares is refused, saying
// where the file ends, by the reader of one scan and of every scan; a data
// line that does not read is refused at its line.
TEST_F(CurvaneVendorReaders, UxdScansCutShortOrUnreadable) {
  const std::string scan2 = "; range 2\n_START=20\n_STEPSIZE=0.5\n_STEPCOUNT=4\n_COUNTS\n";
  struct Case {
    std::string what;
    int format;
    std::string text, said;
  } cases[] = {
      {"one scan, cut", 9, uxd("_STEPCOUNT=6\n", "_COUNTS", "1 2 3\n4\n"),
       "! The file ends at line 8, before its last point !"},
      {"one scan, cut after a blank line", 9, uxd("_STEPCOUNT=6\n", "_COUNTS", "1 2 3\n4\n\n"),
       "! The file ends at line 9, before its last point !"},
      {"the first of two scans, cut", 9, uxd("_STEPCOUNT=6\n", "_COUNTS", "1 2 3\n" + scan2 + "1 2 3 4\n"),
       "! The file ends at line 7, before its last point !"},
      {"every scan, the second cut", 56, uxd("_STEPCOUNT=3\n", "_COUNTS", "1 2 3\n" + scan2 + "5 6\n"),
       "! The file ends at line 13, before its last point !"},
      {"every scan, the first cut", 56, uxd("_STEPCOUNT=4\n", "_COUNTS", "1 2 3\n" + scan2 + "5 6 7 8\n"),
       "! The file ends at line 7, before its last point !"},
      {"a word at the start", 9, uxd("_STEPCOUNT=3\n", "_COUNTS", "x 2\n3\n"), "(line 6)"},
      {"a word in the middle", 9, uxd("", "_COUNTS", "1 2\n3 x\n4\n"), "(line 6)"},
      {"a word on the last line", 56, uxd("", "_COUNTS", "1 2\n" + scan2 + "5 6\n7 1O\n"), "(line 12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    ASSERT_TRUE(load("good.dat", 1, "10 4\n11 9\n"));
    const std::string before = loaded_state();
    boxes.clear();
    EXPECT_FALSE(load("cut.uxd", c.format, c.text));
    const std::string said = all_boxes();
    EXPECT_NE(said.find("cut.uxd"), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(loaded_state(), before);
  }
  // Whole scans of their declared counts read.
  fresh(15, 100);
  ASSERT_TRUE(load("whole.uxd", 56, uxd("_STEPCOUNT=3\n", "_COUNTS", "1 2 3\n" + scan2 + "5 6\n7 8\n")))
      << all_boxes();
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(nombre_de_points(2), 4);
}

TEST_F(CurvaneVendorReaders, Dql) {
  ASSERT_TRUE(load("d.dql", 9, "[Measurement]\nAlpha1=1.5406\n[Data]\nAngle,Counts,x\n10.00,1234,0\n10.02,1300,0\n"));
  EXPECT_FLOAT_EQ(X(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(Y(1, 1), 1234.0f);
  EXPECT_NEAR(sigY(1, 1), 35.13f, 0.005f);
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5406f);
  boxes.clear();
  EXPECT_FALSE(load("e.dql", 9, "[Data]\nAngle,Counts\n10.00,1234,0\n\n10.04,1,0\n"));
  EXPECT_NE(all_boxes().find("(line 4)"), std::string::npos) << all_boxes();
  EXPECT_EQ(Npat, 1);
}

}  // namespace
