// Orbitra's model: the three routes to a group, the operator grid with and
// without "Full List", the generator list, and the text reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "programs/orbitra/model/orbitra_model.h"
#include "tests/support/files.h"

namespace {

using orbitra::state;

// A copy: the next build replaces the current group.
orbitra::Spg_Type built(std::string_view text) {
  // These are non-fatal checks, so after a failed build the caller still gets whatever group the
  // shared state holds, and its own expectations then run on that group.
  const orbitra::Build_Outcome o = orbitra::build_from_symbol(text);
  EXPECT_TRUE(o.error.empty()) << text << ": " << o.error;
  EXPECT_TRUE(o.show);
  return state().current_group;
}

TEST(OrbitraGroups, NumberSymbolAndHallSymbolBuildTheSameGroup) {
  // The three texts take different routes: a table number, a Hermann-Mauguin symbol and a Hall
  // symbol. The blanks around the last one must not matter, since the Hall symbol is expected back
  // without them.
  for (const char* text : {"62", "P n m a", "  -P 2ac 2n  "}) {
    const orbitra::Group_Display d = orbitra::group_display(built(text), true);
    EXPECT_EQ(d.number, 62) << text;
    EXPECT_EQ(d.hall, "-P 2ac 2n") << text;
    EXPECT_EQ(d.multiplicity, 8) << text;
    // The lattice is primitive, so the full list has no centring copies and its row count equals
    // the multiplicity.
    EXPECT_EQ(d.rows.size(), 8u) << text;
    EXPECT_EQ(d.system, "Orthorhombic");
  }
}

TEST(OrbitraGroups, ABlankFieldDoesNothingAndABadSymbolKeepsTheShownGroup) {
  built("62");
  // A blank text and a refused one both leave show false; only the error text tells them apart.
  const orbitra::Build_Outcome blank = orbitra::build_from_symbol("   ");
  EXPECT_FALSE(blank.show);
  EXPECT_TRUE(blank.error.empty());
  const orbitra::Build_Outcome bad = orbitra::build_from_symbol("Q 9 z");
  EXPECT_FALSE(bad.show);
  EXPECT_FALSE(bad.error.empty());
}

// Every symbol the library refuses is said with a reason, and the group
// shown before is no longer the current one (P 9 9 9 and P 21/q had been
// refused without a word, the previous group's data left under them).
TEST(OrbitraGroups, EveryRefusedSymbolIsSaidAndClearsTheGroup) {
  for (const char* text : {"P 9 9 9", "P 21/q", "XYZ", "999", "Q 9 z", "P 1 2 3 4 5"}) {
    SCOPED_TRACE(text);
    // A valid group is built again before each refusal, so the cleared state checked below comes
    // from this symbol and not from the previous round.
    built("62");
    const orbitra::Build_Outcome bad = orbitra::build_from_symbol(text);
    EXPECT_FALSE(bad.show);
    EXPECT_TRUE(bad.clear);
    EXPECT_NE(bad.error.find(text), std::string::npos) << bad.error;
    // The message must exceed the symbol by more than 20 characters, so echoing the symbol alone
    // does not pass: for "999" it needs at least 24.
    EXPECT_GT(bad.error.size(), std::string(text).size() + 20) << bad.error;
    EXPECT_FALSE(state().built);
    EXPECT_EQ(state().current_group.number, 0);
  }
}

TEST(OrbitraGrid, FullListShowsEveryOperatorAndShortGroupsFillFiveRows) {
  const orbitra::Spg_Type g = built("I 4 2 2");
  // Eight operators without centring; the body centring doubles them to the 16 rows of the full
  // list, while the reduced display keeps 8.
  ASSERT_EQ(g.reduced_count, 8);
  const orbitra::Group_Display full = orbitra::group_display(g, true);
  const orbitra::Group_Display reduced = orbitra::group_display(g, false);
  EXPECT_EQ(full.rows.size(), 16u);
  EXPECT_EQ(reduced.rows.size(), 8u);
  // Labels are right-aligned in three characters, and the operator text is padded with blanks to
  // 40.
  EXPECT_EQ(full.rows[0].label, "  1");
  EXPECT_EQ(full.rows[15].label, " 16");
  EXPECT_EQ(full.rows[0].text.size(), 40u);

  const orbitra::Group_Display two = orbitra::group_display(built("P 1 21 1"), false);
  // The group has two operators, so rows 0 and 1 are real and rows 2 to 4 are empty, disabled
  // filler.
  ASSERT_EQ(two.rows.size(), 5u);
  EXPECT_TRUE(two.rows[1].enabled);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(two.rows[i].label, "");
    EXPECT_EQ(two.rows[i].text, "");
    EXPECT_FALSE(two.rows[i].enabled);
  }
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(two.setting_line.rfind("Setting: ", 0), 0u);
  EXPECT_LE(two.setting_line.size(), 60u);
}

TEST(OrbitraGenerators, SplittingAtSemicolons) {
  struct Case {
    const char* text;
    std::vector<std::string> list;
  };
  // Blanks before the last piece are dropped, but those around earlier pieces stay: "a ; b;c"
  // keeps "a " and " b". A closing semicolon adds no empty piece, and of eleven pieces the first
  // ten are kept.
  const Case cases[] = {
      {"x+1/2,-y+1/2,-z; -x,y+1/2,-z+1/2", {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2"}},
      {"  -x,-y,-z", {"-x,-y,-z"}},
      {"-x,-y,-z;", {"-x,-y,-z"}},
      {"a ; b;c", {"a ", " b", "c"}},
      {"1;2;3;4;5;6;7;8;9;10;11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(orbitra::split_generators(c.text), c.list) << c.text;
}

// The steps share one state and must run in this order: what a blank text shows depends on whether
// the last build from generators succeeded.
TEST(OrbitraGenerators, TwoGeneratorsElevenGeneratorsAndRecoveryAfterAFailure) {
  orbitra::Build_Outcome o = orbitra::build_from_generators("x+1/2,-y+1/2,-z; -x,y+1/2,-z+1/2");
  ASSERT_TRUE(o.error.empty()) << o.error;
  EXPECT_TRUE(o.show);
  // The two generators, their product and the identity make four operators. The centre code is 1
  // here, where there is no inversion, and 2 below, where the inversion is at the origin.
  EXPECT_EQ(state().current_group.multiplicity, 4);
  EXPECT_EQ(state().current_group.centre_code, 1);

  // The eleventh text is never read: were it, the build would fail.
  o = orbitra::build_from_generators("-x,-y,-z;-x,-y,-z;-x,-y,-z;-x,-y,-z;-x,-y,-z;-x,-y,-z;-x,-y,-z;-x,-y,-z;"
                                     "-x,-y,-z;-x,-y,-z;not an operator");
  EXPECT_TRUE(o.error.empty()) << o.error;
  // Ten copies of the inversion add just one operator to the identity, so repeated generators do
  // no harm.
  EXPECT_EQ(state().current_group.multiplicity, 2);
  EXPECT_EQ(state().current_group.centre_code, 2);

  o = orbitra::build_from_generators("x,y;q");
  EXPECT_FALSE(o.error.empty());
  EXPECT_FALSE(o.show);
  // The failure is remembered in the state, which is why the blank text that follows gives its
  // hint in info but does not ask for the group to be shown.
  EXPECT_TRUE(state().generator_failure);
  o = orbitra::build_from_generators("   ");
  EXPECT_EQ(o.info, "You need introduce generators separed by \";\" !");
  EXPECT_FALSE(o.show);  // the last build from generators failed

  o = orbitra::build_from_generators("-x,y+1/2,-z");
  EXPECT_TRUE(o.show);
  // A successful build resets the flag, so the blank text below shows the group again.
  EXPECT_FALSE(state().generator_failure);
  EXPECT_EQ(state().current_group.multiplicity, 2);
  EXPECT_EQ(state().current_group.centre_code, 1);
  o = orbitra::build_from_generators("");
  EXPECT_TRUE(o.show);  // the group is shown again
}

TEST(OrbitraReports, OrbitsOfTypedPositions) {
  const orbitra::Spg_Type pnma = built("P n m a");
  // The marker proves that a refused position leaves the caller's text as it was. Two coordinates
  // are too few, and words or an empty field are refused as well.
  std::string text = "unchanged";
  for (const char* bad : {"Enter coordinate in this field", "0.1 0.2", ""}) {
    EXPECT_FALSE(orbitra::orbit_report(pnma, bad, text)) << bad;
    EXPECT_EQ(text, "unchanged");
  }
  ASSERT_TRUE(orbitra::orbit_report(pnma, "0.1 0.25 0.3", text));
  // With y = 1/4 the atom lies on the mirror plane, so the eight operators give four distinct
  // positions. Coordinates are brought into the cell: -x = -0.1 is printed as 0.900000.
  EXPECT_EQ(text,
            "  Equivalent positions of the atom provided in Orbit of an Atom\r\n"
            "  =============================================================\r\n\r\n"
            "  1:   0.100000  0.250000  0.300000\r\n"
            "  2:   0.600000  0.250000  0.200000\r\n"
            "  3:   0.900000  0.750000  0.700000\r\n"
            "  4:   0.400000  0.750000  0.800000\r\n");
  std::string commas;
  ASSERT_TRUE(orbitra::orbit_report(pnma, "0.1,0.25,0.3", commas));
  EXPECT_EQ(commas, text);

  // The origin in P 1 21/c 1 (general multiplicity 4): its two distinct
  // images only.
  ASSERT_TRUE(orbitra::orbit_report(built("P 1 21/c 1"), "0 0 0", text));
  // The last empty line ends the heading; skipping its four characters leaves just the numbered
  // positions.
  EXPECT_EQ(text.substr(text.rfind("\r\n\r\n") + 4),
            "  1:   0.000000  0.000000  0.000000\r\n"
            "  2:   0.000000  0.500000  0.500000\r\n");
}

TEST(OrbitraReports, OperatorsAndWyckoffPositionsInTheirColumns) {
  const orbitra::Spg_Type pnma = built("P n m a");
  const std::string ops = orbitra::operators_report(pnma, false);
  std::string plain = ops;
  std::erase(plain, '\r');
  const std::vector<std::string> lines = klvr_test::split_lines(plain);
  ASSERT_EQ(lines.size(), 4u);  // the reduced set
  // The prefix takes 20 characters and the operator is padded to 21, so the symbol starts at
  // offset 41.
  EXPECT_EQ(lines[0].substr(0, 41), "Symm. Operator   1: x,y,z                ");
  EXPECT_EQ(lines[1].substr(41), "Symbol: 2 (1/2,0,0) x,1/4,1/4");
  EXPECT_EQ(ops.find("\r\n") != std::string::npos, true);
  // This report ends without a line break, unlike the Wyckoff report, whose last check expects
  // one.
  EXPECT_NE(ops.substr(ops.size() - 2), "\r\n");

  const orbitra::Spg_Type i422 = built("I 4 2 2");
  EXPECT_EQ(klvr_test::split_lines(orbitra::operators_report(i422, false)).size(), 8u);
  EXPECT_EQ(klvr_test::split_lines(orbitra::operators_report(i422, true)).size(), 16u);

  const std::string w = orbitra::wyckoff_report(pnma);
  std::string wplain = w;
  std::erase(wplain, '\r');
  const std::vector<std::string> wl = klvr_test::split_lines(wplain);
  ASSERT_GE(wl.size(), 4u);
  EXPECT_EQ(wl[0], "Special Wyckoff Positions for P n m a");
  EXPECT_EQ(wl[1], "    Multp    Site           Representative Coordinates (centring translations excluded)");
  // The last orbit first: 4c with four positions on two lines.
  EXPECT_EQ(wl[2].substr(0, 29), "      4       c              ");
  // The first 29 characters hold the multiplicity and the site letter; the coordinates begin after
  // them. A continuation line leaves those 29 blank, as the next check shows.
  EXPECT_EQ(wl[2].substr(29, 20).rfind("x,1/4,z", 0), 0u);
  EXPECT_EQ(wl[3].substr(0, 29), std::string(29, ' '));
  EXPECT_GT(wl[3].size(), 29u);
  EXPECT_EQ(w.substr(w.size() - 2), "\r\n");
}

// Lines without carriage returns.
std::vector<std::string> report_lines(std::string text) {
  std::erase(text, '\r');
  return klvr_test::split_lines(text);
}

TEST(OrbitraReports, LongOperatorsAndPositionsStandWholeWithABlankBetweenColumns) {
  // R -3 c: operators of 21 and 22 characters; the symbols then start one
  // column after the longest, in one column for all.
  const std::vector<std::string> ops = report_lines(orbitra::operators_report(built("R -3 c"), true));
  // Twelve operators times the three centring translations of the hexagonal cell.
  ASSERT_EQ(ops.size(), 36u);
  // The longest operator has 22 characters, so the symbols start at offset 20 + 22 + 1 = 43. This
  // one has 21 and is followed by two blanks.
  EXPECT_EQ(ops[14], "Symm. Operator  15: -x+y+2/3,-x+1/3,z+1/3  Symbol: 3- (0,0,1/3) 1/3,0,z");
  EXPECT_EQ(ops[0], "Symm. Operator   1: x,y,z                  Symbol: 1");
  const std::size_t column = ops[0].find("Symbol: ");
  for (const std::string& l : ops) EXPECT_EQ(l.find("Symbol: "), column) << l;
  EXPECT_NE(ops[26].find(": -x+y+1/3,-x+2/3,z+2/3 "), std::string::npos) << ops[26];
  // A group of short operators keeps its symbols at column 42.
  EXPECT_EQ(report_lines(orbitra::operators_report(built("P n m a"), false))[1].find("Symbol: "), 41u);

  // I a -3 d, 32e: positions of 20 characters, each followed by a blank.
  const std::vector<std::string> w = report_lines(orbitra::wyckoff_report(built("I a -3 d")));
  // After the 29 blank characters each position takes 21 columns: one of 20 characters gets a
  // single blank, one of 18 gets three. The whole line is compared, so a cut or shifted position
  // fails.
  const auto row = std::find(w.begin(), w.end(),
                             "                             -x+3/4,-x+3/4,-x+3/4 x+1/4,-x+1/4,x+3/4   -x+1/4,x+3/4,x+1/4");
  EXPECT_NE(row, w.end());
}

TEST(OrbitraReports, AGroupWithoutWyckoffPositionsSaysWhyInOneLine) {
  struct Case {
    const char* group;  // a symbol, or generators after "gen:"
    const char* text;
  };
  // The reasons differ: the first two groups have only general positions, the third is a setting
  // absent from the tables, and the last has no setting identified at all.
  const Case cases[] = {
      {"P 1", "No special Wyckoff positions in P 1: every position is general"},
      {"P 21 21 21", "No special Wyckoff positions in P 21 21 21: every position is general"},
      {"-P 2c 2ab", "No Wyckoff positions for the setting P b n m (-P 2c 2ab): the tables hold none for it; "
                    "its standard setting P n m a has them"},
      {"gen:-x,y+1/2,-z", "No Wyckoff positions: a group built from generators is not identified with a setting "
                          "of the tables"},
  };
  for (const Case& c : cases) {
    const std::string_view g = c.group;
    if (g.starts_with("gen:")) {
      ASSERT_TRUE(orbitra::build_from_generators(g.substr(4)).show) << g;
    } else {
      built(g);
    }
    // The group is read from the shared state because both routes leave their result there.
    EXPECT_EQ(orbitra::wyckoff_report(state().current_group), c.text) << g;
  }
}

TEST(OrbitraReports, ReflectionConditionsLeaveNoFileBehind) {
  const std::string text = orbitra::extinctions_report(built("P n m a"));
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // The path is relative, so the check looks in the directory the test runs in.
  EXPECT_FALSE(std::filesystem::exists("search_extin_xyx.tmp"));
}

}  // namespace
