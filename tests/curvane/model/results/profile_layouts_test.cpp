// The refinement program's profile file in each layout, from small files
// written in the layouts' columns: what each layout loads, the phases of
// the marks, the titles, the growth of the arrays, and the refusals that
// leave what was loaded as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

using namespace curvane;
using namespace curvane_results_test;

// Loads small result files through the fixture and checks the program's global state afterwards:
// patterns, reflections, legends, dimensions and message boxes. A profile file fills patterns 1 to
// 3 with the observed, calculated and difference curves and pattern 4 with the reflection marks;
// the single-crystal list fills one or three patterns according to the plot flags. Patterns,
// points and reflections count from 1, while the vectors of the Profile count from 0. As that
// state is global, a test that loads again calls fresh first, unless it is about loading over what
// is already there.
class CurvaneProfileLayouts : public CurvaneResultsTest {};

// The phases alternate 1, 2, 1, 2 along the abscissa, so a layout that groups marks by phase gives
// another order than one that keeps the order of the file. With tab_minus, n must be at least 4 or
// marks are lost.
Profile two_phases(int n) {
  Profile p = peak_profile(n);
  p.nph = 2;
  p.marks = {{11.0f, 1, 1, 1, 1}, {11.5f, 2, 2, 0, 0}, {12.0f, 1, 2, 0, 0}, {12.5f, 2, 2, 2, 0}};
  return p;
}

// Collects the phases in loaded order from reflection 1 to the number of points of pattern 4.
std::vector<int> phases() {
  std::vector<int> v;
  for (int k = 1; k <= nombre_de_points(4); ++k) v.push_back(H_ref(k).i_phase);
  return v;
}

// One Profile is written four ways and the loaded state compared with that same Profile, so a
// disagreement between two layouts shows up as the failure of one named case.
TEST_F(CurvaneProfileLayouts, EveryLayoutLoadsTheSameFourPatterns) {
  const Profile p = two_phases(9);
  struct Case {
    const char* name;
    std::string text;
    int layout;
  };
  Profile minus = p;  // the -3 layout holds no more reflections than points
  const Case cases[] = {{"compact", compact(p), 1},
                        {"tab +3", tab_plus(p), 3},
                        {"tab -3", tab_minus(minus), -3},
                        {"IGOR", igor(p), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new start, patterns left by the previous layout could satisfy the checks of this
    // one.
    fresh(15, 100);
    ASSERT_TRUE(load_result("fit.prf", 101, c.text)) << all_boxes();
    EXPECT_EQ(TSX_PRF_format, c.layout);
    EXPECT_EQ(Npat, 4);
    EXPECT_EQ(nb_pattern_to_plot, 4);
    EXPECT_TRUE(file_type.RIETVELD && prof_fit_type.Tessaro);
    // An assertion that stops the test, because the loop below reads nine points from these
    // patterns.
    for (int s = 1; s <= 3; ++s) ASSERT_EQ(nombre_de_points(s), 9);
    for (int i = 1; i <= 9; ++i) {
      // The abscissae are multiples of 0.5, so even the three decimals of the IGOR text hold them
      // exactly; point 9 is at 10 + 0.5 * 8 = 14.
      EXPECT_NEAR(X(i, 1), 10.0f + 0.5f * static_cast<float>(i - 1), 1e-4f);
      EXPECT_EQ(X(i, 2), X(i, 1));
      EXPECT_FLOAT_EQ(Y(i, 1), p.obs[static_cast<std::size_t>(i - 1)]);
      EXPECT_FLOAT_EQ(Y(i, 2), p.calc[static_cast<std::size_t>(i - 1)]);
      // The difference curve is stored shifted by decalage_difference, so the expected value is
      // that shift plus the 1.5 between the two curves.
      EXPECT_NEAR(Y(i, 3), Y(i, 1) - Y(i, 2) + decalage_difference, 1e-3f);
    }
    // The IGOR text gives the marks phase by phase.
    std::vector<Mark> marks = p.marks;
    // The sort must be stable to keep the file order inside a phase: 11.0, 12.0, 11.5, 12.5.
    if (c.layout == 2)
      std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.phase < b.phase; });
    ASSERT_EQ(nombre_de_points(4), 4);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(X(k, 4), marks[static_cast<std::size_t>(k - 1)].x, 1e-3f);
      EXPECT_EQ(H_ref(k).i_phase, marks[static_cast<std::size_t>(k - 1)].phase);
    }
    EXPECT_EQ(NPHASE, 2);
    const char* titles[] = {"Yobs", "Ycalc", "Yobs-Ycalc", "Bragg_position"};
    for (int s = 1; s <= 4; ++s) {
      EXPECT_EQ(data_file(s).title, titles[s - 1]);
      EXPECT_EQ(data_file(s).format, 101);
    }
    // The IGOR text carries no title, wavelength or indices, so these checks are left to the other
    // layouts and its reflections get question marks for their indices.
    if (c.layout != 2) {
      EXPECT_EQ(H_ref(2).hkl, "(  2  0  0)");
      EXPECT_EQ(legend_main.text, "Fixture profile");
      EXPECT_FLOAT_EQ(longueur_d_onde(1), 1.5406f);
    } else {
      EXPECT_EQ(H_ref(2).hkl, "(  ?  ?  ?)");
    }
    EXPECT_EQ(legend_X.text, legend_2theta);
    EXPECT_EQ(legend_Y.text, legend_intensity);
    EXPECT_FALSE(sigma(1));
  }
}

TEST_F(CurvaneProfileLayouts, LayoutDetailsFromTheirHeaders) {
  // Line 2 of seven fields: Dtt1 above 10 is time of flight.
  Profile p = two_phases(6);
  // The value 10.5 is past the limit; exactly 10.0, tried next, must still load as 2theta, which
  // fixes the comparison as strict.
  p.glb8 = 10.5f;
  ASSERT_TRUE(load_result("tof.prf", 101, tab_plus(p))) << all_boxes();
  EXPECT_TRUE(data_tof);
  EXPECT_EQ(legend_X.text, legend_tof);
  EXPECT_FLOAT_EQ(p1(1), 10.5f);
  p.glb8 = 10.0f;
  fresh(15, 100);
  ASSERT_TRUE(load_result("tt.prf", 101, tab_plus(p)));
  EXPECT_TRUE(data_2theta && !data_tof);
  // Line 2 of eight fields: the space code 2 is energy.
  p.space = 2;
  // A shift other than zero shows that the energy abscissa is corrected too: 10 - 0.25 = 9.75.
  p.glb1 = 0.25f;
  fresh(15, 100);
  ASSERT_TRUE(load_result("e.prf", 101, tab_plus(p)));
  EXPECT_TRUE(data_energy && !data_2theta);
  EXPECT_NEAR(X(1, 1), 10.0f - 0.25f, 1e-5f);
  EXPECT_EQ(legend_X.text, legend_energy);
  // A header line of 46 characters with trailing blanks is still +3.
  p = two_phases(6);
  std::string text = tab_plus(p);
  text.replace(text.find(head_46), head_46.size(), head_46 + "   ");
  fresh(15, 100);
  ASSERT_TRUE(load_result("blank.prf", 101, text));
  EXPECT_EQ(TSX_PRF_format, 3);
}

TEST_F(CurvaneProfileLayouts, MergedLayoutWithAsManyOrMoreReflectionsThanPoints) {
  // Five points and four marks: lines one to four of the profile carry a reflection and the fifth
  // holds just its point, which must not be dropped.
  Profile p = peak_profile(5);
  for (int k = 0; k < 4; ++k) p.marks.push_back({10.2f + 0.5f * static_cast<float>(k), 1, k, 0, 0});
  ASSERT_TRUE(load_result("r4.prf", 101, tab_minus(p))) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 5);  // the last point from a profile-only line
  EXPECT_FLOAT_EQ(Y(5, 1), p.obs[4]);
  EXPECT_EQ(nombre_de_points(4), 4);
  // More reflections than points: the count line says 7, five lines carry
  // a reflection.
  std::string text = tab_minus(p);
  // Rebuilds the third line of the file as tab_head wrote it: four reflections in the single
  // phase, a zero, and no excluded region. The replacement has the same width, so the other
  // columns stay in place.
  const std::string counts = fmti("%6lld", 4) + fmti("%6lld", 0) + fmti("%6lld", 0);
  text.replace(text.find(counts), counts.size(), fmti("%6lld", 7) + fmti("%6lld", 0) + fmti("%6lld", 0));
  // Start of the last line, found by skipping the final newline; it serves the failure message
  // alone.
  const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
  // Inserted before the final newline, the fields land on the fifth point line and complete it.
  // The loaded number must then be the five reflections found, not the seven announced.
  text.insert(text.size() - 1, "\t" + fmt("%12.4f", 12.2f) + "\t       0\t(  4  0  0)\t  0");
  fresh(15, 100);
  ASSERT_TRUE(load_result("r7.prf", 101, text)) << all_boxes() << text.substr(last);
  EXPECT_EQ(nombre_de_points(1), 5);
  EXPECT_EQ(nombre_de_points(4), 5);
  EXPECT_EQ(H_ref(5).hkl, "(  4  0  0)");
}

TEST_F(CurvaneProfileLayouts, CompactLayoutOfTenPhases) {
  Profile p = peak_profile(20);
  p.nph = 10;
  // Odd phases get wave 2 and even ones wave 1. The second index is negative, which exercises the
  // offset of 128 in the packed code.
  for (int k = 1; k <= 10; ++k) p.marks.push_back({10.0f + 0.8f * static_cast<float>(k), k, k, -k, 1, k % 2 + 1});
  p.excluded = {{5.0f, 10.2f}};
  ASSERT_TRUE(load_result("ten.prf", 101, compact(p))) << all_boxes();
  EXPECT_EQ(NPHASE, 10);
  ASSERT_EQ(nombre_de_points(4), 10);
  // Phases 9 and 10 come from negative codes and sit on the second line of counts, so this order
  // covers both the sign rule and the split after eight phases.
  EXPECT_EQ(phases(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(H_ref(9).hkl, "(  9 -9  1)");
  EXPECT_EQ(H_ref(10).i_wave, 1);
  EXPECT_EQ(H_ref(9).i_wave, 2);
  EXPECT_LT(H_ref(10).code, 0);
  EXPECT_EQ(nombre_de_regions_exclues, 1);
  EXPECT_FLOAT_EQ(AHIGH(1), 10.2f);
}

TEST_F(CurvaneProfileLayouts, ZeroShiftCorrectsTheProfileButNotTheCompactMarks) {
  Profile p = two_phases(6);
  // From the same Profile, the first mark at 11.0 stays at 11.0 in the compact layout and moves to
  // 10.9 in the +3 layout, while the first point goes from 10 to 9.9 in both.
  p.glb1 = 0.1f;
  ASSERT_TRUE(load_result("z.prf", 101, compact(p)));
  EXPECT_NEAR(X(1, 1), 9.9f, 1e-5f);
  EXPECT_NEAR(X(1, 4), 11.0f, 1e-5f);
  fresh(15, 100);
  ASSERT_TRUE(load_result("z3.prf", 101, tab_plus(p)));
  EXPECT_NEAR(X(1, 1), 9.9f, 1e-5f);
  EXPECT_NEAR(X(1, 4), 10.9f, 1e-5f);
}

TEST_F(CurvaneProfileLayouts, TitleCutBeforeTheCellWhenAsked) {
  Profile p = two_phases(6);
  // The two blanks before CELL must go with the cut, as the expected title is just "NaCl".
  p.title = "NaCl  CELL:    5.64000   5.64000   5.64000   SPGR: F m -3 m";
  exclude_CELL_from_title = true;
  ASSERT_TRUE(load_result("cell.prf", 101, tab_plus(p)));
  EXPECT_EQ(legend_main.text, "NaCl");
  exclude_CELL_from_title = false;
  fresh(15, 100);
  // Loads the file written above again without rewriting it, so the flag is the sole difference
  // and the full title must come back.
  ASSERT_TRUE(load_result("cell.prf", 101));
  EXPECT_EQ(legend_main.text, p.title);
}

TEST_F(CurvaneProfileLayouts, IgorFileWithoutPhasesAndWithReversedRegion) {
  Profile p = peak_profile(6);
  // Without phases the file has no mark block, yet pattern 4 must still exist, with no points.
  p.nph = 0;
  // The limits are written high first; they must be stored in ascending order, 11 then 12.
  p.excluded = {{12.0f, 11.0f}};
  ASSERT_TRUE(load_result("igor.prf", 101, igor(p))) << all_boxes();
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nombre_de_points(1), 6);
  EXPECT_EQ(nombre_de_points(4), 0);
  ASSERT_EQ(nombre_de_regions_exclues, 1);
  EXPECT_FLOAT_EQ(ALOW(1), 11.0f);
  EXPECT_FLOAT_EQ(AHIGH(1), 12.0f);
}

TEST_F(CurvaneProfileLayouts, MorePointsThanTheArraysHoldRaiseMaxPoints) {
  // The fixture starts with room for 100 points; the arrays must grow to the 250 of the file, and
  // reading point 250 shows that its tail was loaded.
  Profile p = two_phases(250);
  ASSERT_TRUE(load_result("big.prf", 101, tab_plus(p))) << all_boxes();
  EXPECT_EQ(MaxPoints, 250);
  EXPECT_EQ(nombre_de_points(1), 250);
  EXPECT_FLOAT_EQ(Y(250, 1), p.obs[249]);
  // The compact layout too, and more reflections than MaxRefl (10 here).
  fresh(15, 100);
  p = peak_profile(300);
  // The index starts at 0, so reflection 25 is (24 0 0).
  for (int k = 0; k < 25; ++k) p.marks.push_back({10.0f + static_cast<float>(k), 1, k, 0, 0});
  ASSERT_TRUE(load_result("big1.prf", 101, compact(p))) << all_boxes();
  EXPECT_EQ(MaxPoints, 300);
  EXPECT_GE(MaxRefl, 25);
  EXPECT_EQ(nombre_de_points(4), 25);
  EXPECT_EQ(H_ref(25).hkl, "( 24  0  0)");
}

// Two patterns are in place and no fresh call comes between: the count must end at 4, not 6, with
// slot 1 taken over by the observed curve.
TEST_F(CurvaneProfileLayouts, ResultOnTopOfLoadedPatternsReplacesThem) {
  ASSERT_TRUE(load_one_pattern());
  ASSERT_TRUE(load("second.dat", 1, "1 1\n2 2\n3 3\n"));
  ASSERT_EQ(Npat, 2);
  ASSERT_TRUE(load_result("fit.prf", 101, tab_plus(two_phases(6)))) << all_boxes();
  EXPECT_EQ(Npat, 4);
  EXPECT_EQ(nb_pattern_to_plot, 4);
  EXPECT_EQ(data_file(1).title, "Yobs");
  EXPECT_EQ(nombre_de_points(1), 6);
}

// A file cut short, of another layout or with values that do not read:
// refused with the file and the line named, the pattern loaded before
// kept.
TEST_F(CurvaneProfileLayouts, RefusedFilesNameTheLineAndKeepWhatWasLoaded) {
  const Profile p = two_phases(9);
  const std::string plus = tab_plus(p), minus = tab_minus(p), small = compact(p), ig = igor(p);
  // Keeps the lines before the given one whole, then the first keep characters of that line. A
  // keep of 0 ends the text just after a newline, so the reader should name the line before.
  const auto cut = [](const std::string& s, int line, int keep) {
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = s.find('\n', at) + 1;
    return s.substr(0, at + static_cast<std::size_t>(keep));
  };
  // Replaces the first occurrence only. The text sought must be present, since replace throws when
  // given the position npos.
  const auto swap = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  expect_refused("bad.prf", 101, {
      {"empty", "", "file contains no data"},
      {"title only", "A title\n", "ends at line 1"},
      {"tab cut after the header", cut(plus, 5, 0), "ends at line 4"},
      {"tab cut in a point line", cut(plus, 8, 20), "ends at line 8"},
      {"tab cut in a reflection line", cut(plus, 15, 30), "ends at line 15"},
      {"merged cut in a point line", cut(minus, 6, 40), "ends at line 6"},
      {"compact cut after line 4", cut(small, 5, 0), "ends at line 4"},
      {"compact cut in the observed values", cut(small, 6, 12), "ends at line 6"},
      {"compact without its regions line", cut(small, 11, 0), "ends at line 10"},
      {"IGOR cut in its profile", cut(ig, 6, 14), "ends at line 6"},
      {"IGOR without its X line", igor(p, false), "without its \"X\" line"},
      {"header of another length", swap(plus, head_46, head_46 + "\tmore"), "neither 46 nor 52"},
      {"second line of six fields", swap(plus, fmt("%12.5f", 0.0) + "\n", "\n"), "(line 2)"},
      {"a value that is not a number", swap(plus, fmt("%8.2f", p.obs[3]), "     NaN"), "(line 5)"},
      {"seventeen phases", swap(small, "  2      9", " 17      9"), "NPHASE = 17"},
      {"a wrong layout: a pattern file", "Title\n10.0 0.5 20.0\n1 2 3 4 5\n", "(line 2)"},
  });

}

TEST_F(CurvaneProfileLayouts, MaxPatternsBelowFourRefusesTheFile) {
  // Three slots cannot hold the four patterns of a profile file, so the load must stop with Npat
  // still 0.
  fresh(3, 100);
  EXPECT_FALSE(load_result("fit.prf", 101, tab_plus(two_phases(6))));
  EXPECT_NE(all_boxes().find("[Curvane warning!] !! Max_Patterns has to be greater than 4 in Curvane.set !!"),
            std::string::npos);
  EXPECT_EQ(Npat, 0);
}

TEST_F(CurvaneProfileLayouts, FormatsOutsideTheResultsAreRefused) {
  ASSERT_TRUE(load_one_pattern());
  const std::string before = loaded_state();
  // The text itself is a valid +3 file, so the refusal can come only from the format number.
  EXPECT_FALSE(load_result("fit.prf", 99, tab_plus(two_phases(6))));
  EXPECT_EQ(loaded_state(), before);
  EXPECT_NE(all_boxes().find("! Format 99 is not a result format !"), std::string::npos);
}

// ------------------------------------------------------------ single crystal

std::string crystal_file() {
  std::string s = "Single-crystal job\n Sinthet/lamb    F2obs ...\n";
  // Neither the first column nor the observed values are in order, so sorting has a visible
  // effect. Row 2 has the smallest observed value and is the one with extra text after its
  // indices.
  const float rows[][3] = {{0.30f, 50.0f, 48.0f}, {0.10f, 20.0f, 21.0f}, {0.20f, 80.0f, 79.0f}};
  int h = 1;
  for (const auto& r : rows) {
    s += fmt("%12.5f", r[0]) + fmt("%12.3f", r[1]) + fmt("%12.3f", r[2]) + fmt("%12.3f", 1.0) + fmt("%12.3f", 1.0) +
         fmti("%4lld", h) + fmti("%4lld", 0) + fmti("%4lld", 0) + (h == 2 ? " domain 2" : "") + "\n";
    ++h;
  }
  return s;
}

TEST_F(CurvaneProfileLayouts, SingleCrystalPlotKinds) {
  // Flipping ratios: X numbers the reflections.
  F2calc_F2obs_plot = sintheta_plot = false;
  Flipping_ratio_plot = true;
  sort_X_values = false;
  int asked = 0;
  // Takes the place of the plot-type dialog: true accepts the choice and the counter shows that it
  // is asked once a load.
  results_hooks.select_plot_type = [&asked] {
    ++asked;
    return true;
  };
  ASSERT_TRUE(load_result("xtal.prf", 101, crystal_file())) << all_boxes();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(X_space, -2);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(X(i, 1), static_cast<float>(i));
  EXPECT_EQ(data_file(1).title, "R+/-_obs");
  EXPECT_EQ(legend_Y.text, "Flipping ratio I+/I-");
  EXPECT_EQ(H_ref(2).hkl, "(  2  0  0) domain 2");
  // F2calc against F2obs, sorted by the observed value: the texts follow.
  fresh(15, 100);
  Flipping_ratio_plot = false;
  // Sorting by the observed value gives 20, 50, 80, so row 2 comes first. Its calculated value 21
  // and its label must move with it.
  F2calc_F2obs_plot = sort_X_values = true;
  ASSERT_TRUE(load_result("xtal.prf", 101));
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(X_space, -1);
  EXPECT_EQ(data_file(1).title, "F2calc");
  EXPECT_FLOAT_EQ(X(1, 1), 20.0f);
  EXPECT_FLOAT_EQ(Y(1, 1), 21.0f);
  EXPECT_EQ(H_ref(1).hkl, "(  2  0  0) domain 2");
  EXPECT_FLOAT_EQ(X(3, 1), 80.0f);
  sort_X_values = false;
  // Cancelling the dialog loads nothing and says nothing.
  fresh(15, 100);
  ASSERT_TRUE(load_one_pattern());
  const std::string before = loaded_state();
  // Emptied just before the load, so that a box found afterwards can only come from the cancelled
  // reading.
  boxes.clear();
  // A false return stands for Cancel: the loaded pattern keeps its checksum and TSX_Xtal must not
  // stay set.
  results_hooks.select_plot_type = [] { return false; };
  EXPECT_FALSE(load_result("xtal.prf", 101));
  EXPECT_TRUE(boxes.empty()) << all_boxes();
  EXPECT_EQ(loaded_state(), before);
  EXPECT_FALSE(TSX_Xtal);
}

// ------------------------------------------------------------ folder listing

TEST_F(CurvaneProfileLayouts, FolderListingOfProfileFiles) {
  int toggles = 0;
  results_hooks.toggle_prf_buttons = [&toggles] { ++toggles; };
  const std::string text = tab_plus(two_phases(6));
  write("one/only.prf", text);
  ASSERT_TRUE(load_result("one/only.prf", 101));
  EXPECT_EQ(nb_prf_in_folder, 1);
  EXPECT_EQ(toggles, 0);
  // Written out of alphabetical order and with one file of another extension: the list must be
  // sorted and hold just the three .prf names.
  for (const char* name : {"three/c.prf", "three/a.prf", "three/b.prf", "three/notes.txt"}) write(name, text);
  fresh(15, 100);
  ASSERT_TRUE(load_result("three/b.prf", 101));
  EXPECT_EQ(prf_file_name, (std::vector<std::string>{"a.prf", "b.prf", "c.prf"}));
  // The index counts from 1 in the sorted list, where b.prf is second.
  EXPECT_EQ(index_prf, 2);
  EXPECT_TRUE(multi_prf_in_folder);
  EXPECT_EQ(toggles, 1);
  // From the command line the folder is not listed.
  fresh(15, 100);
  // Emptied by hand, so that finding it empty after the load shows that the folder was not listed.
  prf_file_name.clear();
  run_Curvane_by_command_line = true;
  ASSERT_TRUE(load_result("three/a.prf", 101));
  EXPECT_TRUE(prf_file_name.empty());
}

}  // namespace
