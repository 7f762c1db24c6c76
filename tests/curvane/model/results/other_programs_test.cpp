// Other programs' profile results, from small files written in the
// layouts the readers take: Debvin's four-number table, XND's profile
// with its comment lines and its reflection file, Rietan's IGOR blocks
// and Jana 2006's header, reflection list and profile.
#include <gtest/gtest.h>

#include <string>

#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

using namespace curvane;
using curvane_results_test::fmt;
using curvane_results_test::fmti;

class CurvaneOtherPrograms : public CurvaneResultsTest {};

TEST_F(CurvaneOtherPrograms, DebvinTableOfFourNumbers) {
  // The second line holds three numbers: the fourth comes from the next.
  ASSERT_TRUE(load_result("run.gra", 104, "10.0 100 98 50\n10.5 120 119\n 51\n11.0 90 91 52\n")) << all_boxes();
  EXPECT_TRUE(prof_fit_type.Debvin);
  EXPECT_EQ(Npat, 4);
  const char* titles[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Background_points"};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(data_file(p).title, titles[p - 1]);
    EXPECT_EQ(data_file(p).name, "run.gra");
    EXPECT_EQ(nombre_de_points(p), 3);
  }
  EXPECT_FLOAT_EQ(X(2, 4), 10.5f);
  EXPECT_FLOAT_EQ(Y(2, 4), 51.0f) << "the background column, not a mark height";
  EXPECT_NEAR(Y(2, 3), 1.0f + decalage_difference, 1e-4f);
  expect_refused("bad.gra", 104,
                 {{"a single point", "10.0 100 98 50\n", "! Erroneous format: NPTS = 1 !"},
                  {"empty", "", "file contains no data"},
                  {"cut in a point", "10.0 100 98 50\n10.5 120 119\n", "(line 2)"},
                  {"a word among the numbers", "10.0 100 98 50\n10.5 x 119 3\n", "(line 2)"}});
}

TEST_F(CurvaneOtherPrograms, XndProfileAndItsReflectionFile) {
  // A title, a comment that starts the points again, three data lines:
  // three points, the first and the last as the file gives them.
  const std::string profile =
      "# Garnet at 300 K\n20.9 1 1 1\n# columns\n20.0 100 99 40\n20.1 110 108 41\n20.2 105 104 42\n";
  ASSERT_TRUE(load_result("garnet.PLG", 106, profile)) << all_boxes();
  EXPECT_EQ(legend_main.text, "Garnet at 300 K");
  ASSERT_EQ(nombre_de_points(1), 3);
  EXPECT_FLOAT_EQ(X(1, 1), 20.0f);
  EXPECT_FLOAT_EQ(Y(3, 1), 105.0f);
  EXPECT_FALSE(XND_hkl_exist);
  EXPECT_EQ(data_file(4).title, "Background_points");
  EXPECT_FLOAT_EQ(Y(2, 4), 41.0f) << "the fourth column stays where the marks would be placed";
  // With its reflection file (the extension in lower case): three
  // columns, the marks from the .hkl file, phase 0 read as 1.
  fresh(15, 100);
  // Phase in column 7, h k l in 9-17, the wavelength in 20, the position
  // in 22-29.
  const auto entry = [](int phase, const char* hkl, float x) {
    return "      " + std::to_string(phase) + " " + hkl + "  1 " + fmt("%8.2f", x) + "\n";
  };
  write("mixed.hkl", "XND reflections\n  ph h  k  l   w  pos\n" + entry(0, "  1  1  1", 20.05f) + entry(1, "  2  0  0", 20.15f));
  ASSERT_TRUE(load_result("mixed.plg", 106, "# Two phases\n20.0 100 99\n20.1 110 108\n20.2 105 104\n20.3 1 1\n"))
      << all_boxes();
  EXPECT_TRUE(XND_hkl_exist);
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nombre_de_points(1), 4);
  ASSERT_EQ(nombre_de_points(4), 2);
  EXPECT_EQ(data_file(4).title, "Bragg_position");
  EXPECT_EQ(H_ref(1).i_phase, 1);
  EXPECT_EQ(H_ref(2).i_phase, 2);
  EXPECT_EQ(NPHASE, 2);
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
  EXPECT_FLOAT_EQ(X(2, 4), 20.15f);
  write("mixed.hkl", "XND reflections\n  ph h  k  l   w  pos\n" + entry(0, "  1  x  1", 20.05f));
  expect_refused("mixed.plg", 106, {{"a reflection file with a bad index", klvr_test::read_file("mixed.plg"),
                                     "Error reading h, k, l indices! (line 3)"}});
}

std::string rietan_file(const std::string& region, const std::string& begin = "BEGIN") {
  return "IGOR\nWAVES/O twoth, yobs, ycal, delta, bg\n" + begin +
         "\n10.0 100 98 2 50\nNaN NaN NaN NaN NaN\n10.5 120 118 2 50\n11.0 90 91 -1 50\nEND\n"
         "WAVES/O xphase_1\nBEGIN\n10.2 0 0\n10.8 0 0\nEND\n"
         "WAVES/B/O h_1\nBEGIN\n  1   1   1\n  2   0   0\nEND\n" +
         region + "X Display yobs vs twoth\n";
}

TEST_F(CurvaneOtherPrograms, RietanBlocks) {
  const std::string regions =
      "WAVES Excrg1\nBEGIN\n10.9 0\n10.6 0\nEND\nWAVES Excrg2\nBEGIN\n10.0 0\n10.1 0\nEND\n";
  ASSERT_TRUE(load_result("run.pat", 103, rietan_file(regions))) << all_boxes();
  EXPECT_TRUE(prof_fit_type.Rietan2000);
  EXPECT_EQ(nombre_de_points(1), 3) << "the NaN line is no point";
  EXPECT_FLOAT_EQ(X(2, 1), 10.5f);
  ASSERT_EQ(nombre_de_points(4), 2);
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
  // The reversed region exchanged; its END line ends the reading.
  ASSERT_EQ(nombre_de_regions_exclues, 1);
  EXPECT_FLOAT_EQ(ALOW(1), 10.6f);
  EXPECT_FLOAT_EQ(AHIGH(1), 10.9f);
  // A block without its BEGIN line: said, and read all the same.
  fresh(15, 100);
  boxes.clear();
  ASSERT_TRUE(load_result("nobegin.pat", 103, rietan_file("", "START")));
  EXPECT_NE(all_boxes().find("! Erroneous format!"), std::string::npos);
  EXPECT_EQ(nombre_de_points(1), 3) << "the line in BEGIN's place is passed";
  std::string stray = rietan_file("");
  stray.insert(stray.find("WAVES/O xphase_1"), "some words\n");
  std::string cut = rietan_file("");
  cut.resize(cut.find("X Display"));
  expect_refused("bad.pat", 103, {{"a line of no block", stray, "! A line of no block of the file ! (line 9)"},
                                  {"no END or X line", cut, "ends without its"},
                                  {"a bad point", rietan_file("").replace(rietan_file("").find("10.5 120"), 4, "10,x"),
                                   "(line 6)"}});
}

// A Jana 2006 file: the header twice, reflections of three indices, the
// profile of five columns (X the fifth).
std::string jana_file(bool two_waves) {
  const std::string header = std::string("2 ") + (two_waves ? "1" : "0") + " 0 1 3\n";
  std::string s = header + header;
  const float pos[] = {10.2f, 10.8f};
  int h = 1;
  for (float p : pos) {
    s += fmti("%4lld", h) + fmti("%4lld", 0) + fmti("%4lld", 0) + "    1" + fmti("%4lld", 1) + fmt("%10.4f", p) +
         fmt("%10.4f", 0.01);
    if (two_waves)
      s += fmt("%10.4f", 1.0) + fmt("%15.5E", 1.0) + fmt("%10.4f", p + 0.05f) + fmt("%10.4f", 0.01) +
           fmt("%10.4f", 1.0) + fmt("%15.5E", 1.0);
    s += "\n";
    ++h;
  }
  s += " 999\n";
  const float x[] = {10.0f, 10.5f, 11.0f, 11.5f};
  const float sig[] = {10.0f, 0.0f, 0.0f, 9.0f};
  for (int i = 0; i < 4; ++i)
    s += "1 " + std::to_string(100 + i) + " " + std::to_string(99 + i) + " " + std::to_string(sig[i]) + " " +
         std::to_string(x[i]) + "\n";
  return s + "  999.\n";
}

TEST_F(CurvaneOtherPrograms, Jana2006) {
  ASSERT_TRUE(load_result("run.prf", 102, jana_file(false))) << all_boxes();
  EXPECT_TRUE(prof_fit_type.JANA2000_2006);
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nombre_de_points(1), 4);
  EXPECT_FLOAT_EQ(X(2, 1), 10.5f) << "the fifth number";
  EXPECT_FLOAT_EQ(Y(2, 1), 101.0f);
  ASSERT_EQ(nombre_de_points(4), 2);
  EXPECT_NEAR(X(2, 4), 10.79f, 1e-4f);
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
  // The points of no deviation make one excluded region.
  ASSERT_EQ(nombre_de_regions_exclues, 1);
  EXPECT_FLOAT_EQ(ALOW(1), 10.5f);
  EXPECT_FLOAT_EQ(AHIGH(1), 11.0f);
  // Two wavelengths: two entries a reflection line, same label.
  fresh(15, 100);
  ASSERT_TRUE(load_result("two.prf", 102, jana_file(true))) << all_boxes();
  ASSERT_EQ(nombre_de_points(4), 4);
  EXPECT_EQ(H_ref(1).i_wave, 1);
  EXPECT_EQ(H_ref(2).i_wave, 2);
  EXPECT_EQ(H_ref(2).hkl, H_ref(1).hkl);
  EXPECT_NEAR(X(2, 4), 10.24f, 1e-4f);
  // A Block line first: said, the header taken from the next line.
  fresh(15, 100);
  boxes.clear();
  ASSERT_TRUE(load_result("block.prf", 102, "Block 1\n" + jana_file(false))) << all_boxes();
  EXPECT_NE(all_boxes().find("Only the first data block of the Jana PRF file will be displayed"), std::string::npos);
  std::string phases = jana_file(false);
  phases.replace(0, 9, "2 0 0 16 3");
  expect_refused("bad.prf", 102,
                 {{"sixteen phases", phases, "Max. number of phases > 15 ! (line 1)"},
                  {"a first decimal point in column 18", "0 0\n   1   0   0    1.0   1   10.2000    0.0100\n1 2\n",
                   "Error reading first line of Jana PRF file ! (line 2)"},
                  {"no end of the profile", jana_file(false).substr(0, jana_file(false).size() - 7),
                   "Error reading \"Excluded region\" line !"}});
}

}  // namespace
