// What a click lists by the kind of plot, the popup's entries, the
// reflection stepping and the two reflection lists.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/mouse/readouts.h"
#include "curvane/model/mouse/reflection_lists.h"
#include "tests/curvane/model/mouse/mouse_fixture.h"

using namespace curvane;

namespace {

// The flags that choose the kind of plot start switched off, so each test turns on the kind it
// needs and does not inherit one from the test before.
class CurvaneReadouts : public MouseModelTest {
 protected:
  void SetUp() override {
    MouseModelTest::SetUp();
    TSX_Xtal = F2calc_F2obs_plot = sintheta_plot = Flipping_ratio_plot = false;
    fichier_pgf_comm = hkl_indices = false;
    nombre_de_regions_exclues = 0;
    X_space = 1;
    data_2theta = true;
    nb_pattern_to_plot = 1;
    num_file_on_screen = 1;
  }
  // A refinement profile: curves 1-3 and the marks of curve 4 at x with
  // their (hkl) and phase.
  void profile(const std::vector<float>& x, const std::vector<std::string>& hkl, const std::vector<int>& phase) {
    // The three vectors must have the same length, as phase and hkl are read at each index of x.
    // Marks sit at height 50 and the profile curves at 100, so a click at 50 lands on the marks.
    Npat = 4;
    prof_fit_type.Tessaro = true;
    for (int i = 1; i <= 3; ++i) set_curve(i, {10.0f, 42.0f}, {100.0f, 100.0f});
    set_curve(4, x, std::vector<float>(x.size(), 50.0f));
    // H_ref counts from 1 like the points of a curve, the vectors from 0: entry k describes mark k
    // + 1.
    for (std::size_t k = 0; k < x.size(); ++k)
      H_ref(static_cast<int>(k) + 1) = {.i_phase = phase[k], .i_wave = 1, .hkl = hkl[k]};
  }
  // The result is an empty string for an empty file and also for one that cannot be opened.
  static std::string read(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

// Marks 2 and 3 share the abscissa 31.7, so one click has to return both, told apart by their
// indices and phases. The popup entries are the same lines without the blanks at their ends.
TEST_F(CurvaneReadouts, ADoubletUnderTheClickGivesTwoLinesAndTwoEntries) {
  profile({20.0f, 31.7f, 31.7f, 40.0f}, {"(1 1 1)", "(2 0 0)", "(1 1 0)", "(2 2 0)"}, {1, 1, 2, 1});
  const readout_click_t r = click_readout(px(31.7f), py(50.0f));
  ASSERT_TRUE(r.reflection_marks);
  EXPECT_EQ(r.hits, 2);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"      2      31.7000   (2 0 0)  1      1",
                                               "      3      31.7000   (1 1 0)  2      1"}));
  EXPECT_EQ(r.popup, (std::vector<std::string>{"2      31.7000   (2 0 0)  1      1", "3      31.7000   (1 1 0)  2      1"}));
  EXPECT_TRUE(click_on_tic);
  // Npat is 4, so the supplementary curve is number 5. Its points are the hits alone, counted from
  // 1, which makes mark 3 its second point.
  EXPECT_EQ(nombre_de_points(5), 2);  // the hits highlighted in the supplementary curve
  EXPECT_FLOAT_EQ(X(2, 5), 31.7f);

  // Marks in an excluded region are skipped; far from the marks, nothing.
  nombre_de_regions_exclues = 1;
  // The region 31 to 32 covers the doublet, so the click that gave two hits before now gives none.
  ALOW(1) = 31.0f, AHIGH(1) = 32.0f;
  EXPECT_EQ(click_readout(px(31.7f), py(50.0f)).hits, 0);
  nombre_de_regions_exclues = 0;
  EXPECT_EQ(click_readout(px(25.0f), py(50.0f)).hits, 0);
}

// The popup holds at most 24 entries. With 30 lines, 23 are shown and the last entry counts the
// remaining 7; with 24 lines no counting entry is needed and all are shown.
TEST_F(CurvaneReadouts, ManyHitsShowTwentyThreeEntriesAndTheRest) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 30; ++k) lines.push_back("  line " + std::to_string(k) + "  ");
  const std::vector<std::string> popup = popup_of(lines);
  ASSERT_EQ(popup.size(), 24u);
  EXPECT_EQ(popup[22], "line 23");
  EXPECT_EQ(popup[23], "... 7 more");
  lines.resize(24);
  EXPECT_EQ(popup_of(lines).back(), "line 24");  // 24 fit
}

// For this kind of plot the peaks are the points of curve 5, and Profile_parameter holds one set
// of values per peak in the same order. The intensity printed is the first value of the set,
// 1234.50, not the curve's ordinate of 500.
TEST_F(CurvaneReadouts, FittedPeaksGiveTheirWidthsOrAsterisks) {
  Npat = 5;
  file_type.PKR = true;
  for (int i = 1; i <= 4; ++i) set_curve(i, {10.0f, 42.0f}, {0.0f, 0.0f});
  set_curve(5, {30.0f, 35.0f}, {500.0f, 500.0f});
  Profile_parameter = {{1234.5f, 0.1f, 0.5f}, {99.0f, 0.2f, 1.2f}};
  // Widths checked against scipy's brentq on the same two equations.
  EXPECT_EQ(fitted_peak_line(1), "      1    30.0000      1234.50  0.1000  0.5000  0.0753  0.0422  0.0802  0.0663  0.1269");
  // The third value, 1.2, gives no widths where 0.5 did. Asterisks take their place and the line
  // ends after them, while the values given are still printed.
  EXPECT_EQ(fitted_peak_line(2), "      2    35.0000        99.00  0.2000  1.2000  ******  ******");
  const readout_click_t r = click_readout(px(35.0f), py(500.0f));
  EXPECT_TRUE(r.pkr_window);
  ASSERT_EQ(r.hits, 1);
  EXPECT_EQ(r.lines[0], fitted_peak_line(2));
}

// Both points stand at x = 30 and differ in height, 100 against 900. Clicking at 900 therefore
// hits one point when the ordinate counts and two when it does not.
TEST_F(CurvaneReadouts, F2PlotNeedsBothCoordinatesSinThetaPlotOnlyX) {
  Npat = 2;
  TSX_Xtal = F2calc_F2obs_plot = true;
  set_curve(1, {30.0f, 30.0f}, {100.0f, 900.0f});
  set_curve(2, {30.0f, 30.0f}, {110.0f, 880.0f});
  H_ref(1) = {.i_phase = 1, .hkl = "(1 0 0)"};
  H_ref(2) = {.i_phase = 1, .hkl = "(2 0 0)"};
  readout_click_t f2 = click_readout(px(30.0f), py(900.0f));
  EXPECT_TRUE(f2.full_redraw);
  ASSERT_EQ(f2.hits, 1);
  EXPECT_EQ(f2.lines[0], "      2      30.0000     900.0000   (2 0 0)  1    ");
  F2calc_F2obs_plot = false;
  sintheta_plot = true;
  const readout_click_t stl = click_readout(px(30.0f), py(900.0f));
  ASSERT_EQ(stl.hits, 2);
  // Here the line carries the ordinates of both curves at the point, 100 from curve 1 and 110 from
  // curve 2, where the other plot's line gave a single ordinate.
  EXPECT_EQ(stl.lines[0], "      1      30.0000     100.0000     110.0000   (1 0 0)  1    ");
}

TEST_F(CurvaneReadouts, MicrostructureClickListsHarmonicsThenTheBase) {
  Npat = 1;
  file_type.MIC = hkl_indices = true;
  set_curve(1, {0.25f, 0.5f, 1.0f}, {3.0f, 4.0f, 5.0f});
  first_X = 0.0f, last_X = 1.28f;
  // px reads first_X and coef_gr_X, so the scale has to be worked out again for the new window
  // before any click is placed.
  coef_gr_X = 0.75f / 1.28f;
  H_ref(1) = {.hkl = "(1 0 0)", .h = 1};
  H_ref(2) = {.hkl = "(2 0 0)", .h = 2};
  H_ref(3) = {.hkl = "(4 0 0)", .h = 4};
  // The click hits h = 2. Of the others, h = 4 is twice that and is listed as n = 2; h = 1 goes
  // into it twice and is listed as 1/n = 2.
  const readout_click_t r = click_readout(px(0.5f), py(500.0f));
  ASSERT_EQ(r.hits, 1);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "      2       0.5000       4.0000     (2 0 0)",
                         "      3       1.0000       5.0000     (4 0 0)      << n = 2",
                         "      1       0.2500       3.0000     (1 0 0)      << 1/n = 2",
                     }));
  EXPECT_EQ(r.popup.size(), 1u);  // harmonics get no entry
  // The supplementary curve takes the related reflections too, three points in all, although the
  // click counts one hit.
  EXPECT_EQ(nombre_de_points(2), 3);
}

TEST_F(CurvaneReadouts, SteppingListsEachPositionOnceAndStopsAtTheEnds) {
  profile({15.0f, 20.0f, 31.7f, 31.7f, 40.0f, 45.0f}, {"(1 0 0)", "(1 1 1)", "(2 0 0)", "(1 1 0)", "(2 2 0)", "(3 1 1)"},
          {1, 1, 1, 2, 1, 1});
  // 45 lies outside the frame's 10 ... 42.
  std::vector<std::vector<std::string>> seen;
  // The steps go to 15, 20, the pair at 31.7, then 40. Since the pair takes one step, the fourth
  // result begins with mark 5, and the fifth finds nothing more in view.
  for (int k = 0; k < 5; ++k) seen.push_back(affichage_reflexion_suivante().lines);
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[0][0].substr(0, 20), "      1      15.0000");
  EXPECT_EQ(seen[2].size(), 2u);  // the two reflections at 31.7
  EXPECT_EQ(seen[3][0].substr(0, 7), "      5");
  EXPECT_TRUE(seen[4].empty());   // past the last one in view: no line
  EXPECT_FLOAT_EQ(X(1, 5), 45.0f);  // the index went to the last point
  EXPECT_TRUE(click_on_tic);
  EXPECT_EQ(data_file(5).title, "selected_(hkl)");

  // The stepping takes its present place from this abscissa. Setting it to 31.7 makes the step
  // back leave both marks of the pair behind and land on mark 2 at 20.
  X(1, 5) = 31.7f;  // back from the doublet
  const step_t back = affichage_reflexion_precedente();
  ASSERT_EQ(back.lines.size(), 1u);
  EXPECT_EQ(back.lines[0].substr(0, 7), "      2");
  affichage_reflexion_precedente();
  // The step before reached 15, the first mark. With nothing in front of it the position stays
  // there instead of running off the list.
  EXPECT_TRUE(affichage_reflexion_precedente().lines.empty());
  EXPECT_FLOAT_EQ(X(1, 5), 15.0f);
}

// Of the five marks, 20 falls in the excluded region and 45 outside the view. The others keep
// their own numbers 1, 3 and 4 and are not counted afresh.
TEST_F(CurvaneReadouts, BraggListFollowsTheViewAndExcludedRegions) {
  profile({15.0f, 20.0f, 31.7f, 31.7f, 45.0f}, {"(1 0 0)", "(1 1 1)", "(2 0 0)", "(1 1 0)", "(3 1 1)"},
          {1, 1, 1, 2, 1});
  nombre_de_regions_exclues = 1;
  ALOW(1) = 19.0f, AHIGH(1) = 21.0f;
  const std::string title = liste_hkl("");
  EXPECT_EQ(title, " number  Bragg position     ( h k l)             phase    kx  ky  kz");
  EXPECT_EQ(read(bragg_hkl_name), "      1      15.0000   (1 0 0)                   1\n"
                                  "      3      31.7000   (2 0 0)                   1\n"
                                  "      4      31.7000   (1 1 0)                   2\n");
  first_X = 16.0f, last_X = 18.0f;  // a zoom leaving none
  // A call that finds no reflection still rewrites the file, so the rows of the earlier list do
  // not remain.
  liste_hkl("");
  EXPECT_EQ(read(bragg_hkl_name), "");
}

TEST_F(CurvaneReadouts, PositionsListByWavelengthAndKind) {
  // Peak-search results of a 2theta pattern at 1.5406 A: "i/d" head.
  MaxPoints = 1100;  // room for 1001 peaks
  // The arrays must be sized for the new MaxPoints before the curves are filled.
  allocate_arrays();
  Npat = 2;
  peak_search = true;
  std::vector<float> x(1001, 30.0f), y(1001, 500.0f);
  set_curve(1, {10.0f, 42.0f}, {1.0f, 1.0f});
  // At 2theta = 30 the angle theta is 15 degrees with sine 0.258819, so d = 1.5406 / (2 x
  // 0.258819) = 2.97621 and Q = 2 pi / d = 2.11114.
  longueur_d_onde(1) = 1.5406f;
  set_curve(2, x, y);
  const positions_list_t r = display_liste_reflexions("");
  EXPECT_EQ(r.message, "! Position list is stored in the \"reflections_positions.lst\" file");
  std::istringstream in(read(reflections_positions_name));
  std::string head, rule, first, line, last;
  std::getline(in, head), std::getline(in, rule), std::getline(in, first);
  while (std::getline(in, line)) last = line;
  EXPECT_NE(head.find("i/d (A-1)        intensity"), std::string::npos);
  EXPECT_EQ(rule, std::string(110, '-'));
  // d, Q, sin(theta)/lambda and 1/d as Python computes them at 1.5406 A.
  EXPECT_EQ(first, "   1         30.00000          2.97621          2.11114          0.16800          0.33600        500.00000");
  EXPECT_EQ(last.substr(0, 4), " ***");  // number 1001

  // Time of flight: number, position and intensity only.
  longueur_d_onde(1) = 0.0f;
  // Shortening the count is enough to list one peak; the points already stored in curve 2 stay as
  // they are. The zero wavelength above removes the columns that are derived from it.
  nombre_de_points(2) = 1;
  display_liste_reflexions("");
  EXPECT_EQ(read(reflections_positions_name), " number  2Theta(deg.)        intensity\n" + std::string(110, '-') +
                                                  "\n   1         30.00000        500.00000\n");

  prof_fit_type.Rietan2000 = true;
  EXPECT_EQ(display_liste_reflexions("").refusal, "! Option not available with Rietan2000 data !");
}
