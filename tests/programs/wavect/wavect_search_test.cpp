// The search: special vectors by lattice, candidates, the best list and its
// tie rules, the grid and the output modes, the fields of the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/programs/wavect/wavect_run.h"

namespace {

using wavect_test::Captured;
using wavect_test::contains;

// Reads the input and runs the search in-process.
void run_search(const std::string& text, Captured& cap) {
  klvr_test::write_file("input.sat", text);
  wavect::input_file_name = "input.sat";
  ASSERT_FALSE(wavect::read_satellite_input());
  wavect::search_propagation_vector();
  cap.finish();
}

int count_starting(const std::vector<std::string>& lines, const std::string& head) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(head, 0) == 0;
  return n;
}

std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& head) {
  std::vector<std::string> v;
  for (const auto& l : lines)
    if (l.rfind(head, 0) == 0) v.push_back(l);
  return v;
}

// Satellites of k = (1/2, 0, 0) on a cubic cell of 5 A: (1/2 0 0), (1/2 1 0),
// (3/2 1 0), given as d*.
const std::string cubic_half = "CELL 5 5 5 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 3\n0.1\n0.2236068\n0.3605551\n";

// One observation and a tolerance of 30 degrees: every vector indexes it.
const std::string everything = "CELL 5 6 7 90 90 90\nCWTOL 1.0 30\nD*_LIST 1\n0.3\n";

TEST(WavectSearch, SpecialVectorsTestedByLattice) {
  struct Case {
    std::string spgr;
    int tested;
    bool beyond_half;
  };
  for (const Case& c : std::vector<Case>{{"P", 76, false}, {"C", 90, true}}) {
    Captured cap;
    run_search("SPGR " + c.spgr + "\nK_COMMENSURATE\n" + everything, cap);
    EXPECT_EQ(count_starting(cap.console, "     Solution:"), c.tested) << c.spgr;
    EXPECT_EQ(contains(cap.console, " k =( 1.0000 0.0000 0.0000)"), c.beyond_half) << c.spgr;
    EXPECT_EQ(contains(cap.console, " k =( 1.5000 0.0000 0.0000)"), c.beyond_half) << c.spgr;
    EXPECT_EQ(contains(cap.console, " k =( 0.3333 0.6667 0.0000)"), c.beyond_half) << c.spgr;
    // Only commensurate vectors: no grid, no advice line.
    EXPECT_FALSE(contains(cap.console, "continuing with general k-vectors"));
    EXPECT_FALSE(contains(cap.listing, "Try these solutions before others"));
  }
}

TEST(WavectSearch, ParentsFollowTheCentring) {
  struct Case {
    std::string spgr;
    int parents;
  };
  // Bounds 2.25 + 1/2 on P (special vectors to 1/2), 2.25 + 3/2 on the
  // centred lattices (to 3/2): boxes of 5 and 7 on each axis.
  for (const Case& c :
       std::vector<Case>{{"P", 125}, {"I", 171}, {"F", 91}, {"C", 175}, {"A", 175}, {"B", 175}, {"R", 115}}) {
    Captured cap;
    run_search("SPGR " + c.spgr + "\nK_COMMENSURATE\nCELL 5 5 5 90 90 90\nD*_LIST 1\n0.45\n", cap);
    EXPECT_TRUE(contains(
        cap.listing, c.spgr == "P" ? " => Calculated H,K,L(MAX) =  2  2  2" : " => Calculated H,K,L(MAX) =  3  3  3"))
        << c.spgr;
    EXPECT_TRUE(contains(cap.listing, " => Total number of generated parent reflections: " +
                                          rt::format_text("(i8)", rt::OutList(c.parents))))
        << c.spgr;
  }
}

TEST(WavectSearch, BoundsCoverSatellitesWhoseParentIsBeyondSMax) {
  // Bounds from a S_max plus the largest k component tested (grid range 0
  // to 1, special vectors to 1/2 on P), on hexagonal axes as on others.
  Captured cap;
  run_search("CELL 4 4 6 90 90 120\nK_DIV 2 2 2\nD*_LIST 1\n0.55\n", cap);
  EXPECT_TRUE(contains(cap.listing, " => Calculated H,K,L(MAX) =  3  3  4"));
  wavect::cell = {4, 4, 6, 90, 90, 120};
  EXPECT_EQ(wavect::parent_index_bounds(0.55f, {0.5f, 0.5f, 0.5f}), (std::array<int32_t, 3>{2, 2, 3}));
  // The satellite (0 0 3) - (0 0 0.137) at S = 0.4693 on c = 6.1 A: its
  // parent l = 3 is beyond c S_max = 2.86, and the satellite is indexed.
  Captured one;
  run_search(
      "K_RANGE 0 0 0 0 0.137 0.137\nCELL 4.2 4.2 6.1 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 2\n0.0224590\n"
      "0.4693443\n",
      one);
  EXPECT_TRUE(contains(one.listing, " => Calculated H,K,L(MAX) =  2  2  3"));
  EXPECT_TRUE(contains(one.listing, "     0  0  3   1      0.4693      0.4693"));
}

TEST(WavectSearch, FirstTwentyFourCandidatesAreKept) {
  wavect::n_obs = 1;
  wavect::s_obs.resize(1, 0.5f);
  wavect::tolerance_s.resize(1, 0.01f);
  wavect::candidate_count.resize(1, 0);
  wavect::candidates.resize(wavect::max_candidates, 1, 0);
  wavect::s_cal.resize(30);
  // 30 positions within the tolerance; the closest ones come last.
  for (int j = 1; j <= 30; ++j) wavect::s_cal(j) = 0.5f + 0.0003f * static_cast<float>(31 - j);
  ASSERT_TRUE(wavect::index_satellites(1, 30));
  EXPECT_EQ(wavect::candidate_count(1), 24);
  for (int c = 1; c <= 24; ++c) EXPECT_EQ(wavect::candidates(c, 1), c);
  EXPECT_FLOAT_EQ(wavect::satellite_r_factor(1), 100.0f * std::fabs(0.5f - wavect::s_cal(24)) / 0.5f);
  // Nothing within the tolerance, or no positions at all.
  EXPECT_FALSE(wavect::index_satellites(1, 0));
  wavect::tolerance_s(1) = 0.0001f;
  EXPECT_FALSE(wavect::index_satellites(1, 30));
  EXPECT_EQ(wavect::candidate_count(1), 0);
}

TEST(WavectSearch, EqualRSpecialsKeepTheirOrderGridTakesTheTop) {
  // (1/2 0 0), (0 1/2 0), (0 0 1/2) index the cubic data with one R; the
  // grid has the single point (0, 0, 1/2), found later with the same R.
  Captured cap;
  run_search("K_RANGE 0 0 0 0 0.5 0.5\n" + cubic_half, cap);
  const auto rows = starting(cap.listing, "    0.");
  ASSERT_GE(rows.size(), 4u);
  const std::string r = rows[0].substr(36);
  EXPECT_EQ(rows[0].substr(0, 36), "    0.000000    0.000000    0.500000");
  EXPECT_EQ(rows[1].substr(0, 36), "    0.500000    0.000000    0.000000");
  EXPECT_EQ(rows[2].substr(0, 36), "    0.000000    0.500000    0.000000");
  EXPECT_EQ(rows[3].substr(0, 36), "    0.000000    0.000000    0.500000");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(rows[i].substr(36), r);
  // On equal R the probable special is the later one of the table.
  EXPECT_TRUE(contains(cap.listing, " => A probable solution is the special kvector ks =(  0.0000  0.0000  0.5000)"));
  // The grid's solution numbers continue those of the special vectors; the
  // axes of equal bounds have 0 steps.
  EXPECT_TRUE(contains(cap.console, "     Solution:       3 k =( 0.0000 0.0000 0.5000)"));
  EXPECT_TRUE(contains(cap.listing, "     I from    0 to        0  for (Kxmin, Kxmax) = (  0.0000  0.0000)"));
  EXPECT_TRUE(contains(cap.listing, "     K from    0 to        0  for (Kzmin, Kzmax) = (  0.5000  0.5000)"));
  EXPECT_TRUE(contains(cap.listing, " =>  Total number of points in the grid :           1"));
}

TEST(WavectSearch, OneSolutionKept) {
  Captured cap;
  run_search("NSOL 1\nK_COMMENSURATE\n" + cubic_half, cap);
  EXPECT_EQ(starting(cap.listing, "    0.").size(), 1u);
  EXPECT_EQ(starting(cap.listing, "    0.")[0].substr(0, 36), "    0.500000    0.000000    0.000000");
  EXPECT_TRUE(contains(cap.listing, " => List of the best  1 solutions for  3 satellites"));
}

TEST(WavectSearch, CommensurateOnlyWithoutSpecialSolution) {
  Captured cap;
  run_search("K_COMMENSURATE\nCELL 5 5 5 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 2\n0.0274\n0.1727\n", cap);
  for (const auto* lines : {&cap.console, &cap.listing}) {
    EXPECT_TRUE(contains(*lines, " => No solutions found! for commensurate special k-vectors"));
    EXPECT_TRUE(contains(*lines, "    Remove the keyword K_COMMENSURATE in the input file and give k_range & k_ndiv!"));
    EXPECT_FALSE(contains(*lines, "List of the best"));
  }
}

TEST(WavectSearch, NoSolutionWithinTheTolerance) {
  Captured cap;
  run_search("K_DIV 4 4 4\nCELL 5 5 5 90 90 90\nCWTOL 1.0 0.01\nD*_LIST 3\n0.0274\n0.0391\n0.0517\n", cap);
  const std::string line = " => No solution found within the given tolerance: Error <      0.0100";
  EXPECT_TRUE(contains(cap.console, line));
  EXPECT_EQ(cap.listing.back(), line);
}

TEST(WavectSearch, AcceptedVectorsAtOrAboveThirtyListNothing) {
  // Every special vector indexes the one observation within the accepted
  // limit (above 300 here), but none comes below the starting R of 30: no
  // vector heads the list, so there are no rows and no satellite table.
  Captured cap;
  run_search("K_COMMENSURATE\n" + everything, cap);
  EXPECT_GT(count_starting(cap.listing, "     Solution: "), 0);
  EXPECT_EQ(cap.listing.back(), " => No solution found within the given tolerance: Error <     30.0000");
  EXPECT_FALSE(contains(cap.listing, "List of satellites"));
}

TEST(WavectSearch, OutputModesThinTheGridLines) {
  struct Case {
    std::string mode;
    int progress_lines, solution_lines;
  };
  // 1000 grid points, every one a solution; 76 special solutions before.
  for (const Case& c : std::vector<Case>{{"SHORT-OUTPUT", 10, 10}, {"LONG-OUTPUT", 1000, 1000}, {"NO-OUTPUT", 0, 0}}) {
    Captured cap;
    run_search(c.mode + "\nK_DIV 9 9 9\n" + everything, cap);
    const auto progress = starting(cap.console, "  ");
    int k9 = 0;
    for (const auto& l : cap.console) k9 += l.find("%  S:") != std::string::npos;
    EXPECT_EQ(k9, c.progress_lines) << c.mode;
    const auto solutions = starting(cap.listing, "  Solution: ");
    EXPECT_EQ(static_cast<int>(solutions.size()), c.solution_lines) << c.mode;
    if (c.mode == "SHORT-OUTPUT") {
      // The 99th solution of each hundred, numbered after the specials.
      EXPECT_EQ(solutions[0].substr(0, 20), "  Solution:      175");
      EXPECT_EQ(solutions[1].substr(0, 20), "  Solution:      275");
    }
  }
}

TEST(WavectSearch, ListingFieldsOverflowToAsterisks) {
  Captured cap;
  const std::string title(140, 'T');
  run_search("TITLE " + title +
                 "\nNSOL 100\nLONG-OUTPUT\nK_RANGE -12 -12 1.5 1.5 0 0\n"
                 "CELL 50 6 7 90 90 90\nCWTOL 1.0 30\nD*_LIST 1\n0.3\n",
             cap);
  // The title fills its 132 characters (the line reader cut the rest).
  EXPECT_TRUE(contains(cap.listing, " => Title: " + std::string(126, 'T')));
  EXPECT_TRUE(contains(cap.listing, " => Number of solutions to be retained: **"));
  EXPECT_TRUE(contains(cap.listing, " => List of the best ** solutions for  1 satellites"));
  EXPECT_TRUE(contains(cap.listing, "   k =(******* 1.5000 0.0000)    R-Factor: "));
}

}  // namespace
