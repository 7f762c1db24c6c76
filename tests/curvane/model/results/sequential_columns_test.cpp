// The sequential microstructure file (one point a data file, the size or
// strain of the chosen reflection) and the TAB-separated multicolumn
// table (one pattern a block of lines with their Y in one column), each
// with the files refused and what was loaded kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/microstructure.h"
#include "curvane/model/shell/commands.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

using namespace curvane;
using curvane_results_test::fmt;

// Checks two readers called directly: one extracts a size or strain curve from a sequential file,
// the other splits a TAB-separated table into patterns. Both take the file name from global state
// and report through Lecture_ok, so a test writes the file, sets the name, calls the reader and
// inspects the patterns. The sequential reader also depends on a chosen reflection and a mode,
// which a test sets directly or through the dialog hook. Successive sequential readings add curves
// to those in place.
class CurvaneSequentialColumns : public CurvaneResultsTest {};

// Stands just before the reflections in each block. The size and strain are the tenth and eleventh
// words of a reflection line, and the three indices follow.
const std::string seq_header =
    "!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo  App-size "
    "Max-strain    h     k     l     twtet";

// A series of n data files, three reflections each; reflection r of file
// j has the size 100 j + r and the strain 10 j + r; the blocks separated
// by other lines; one line of 20 words.
std::string seq_file(int n) {
  std::string s = "Sequential run\nNumber of data files:  " + std::to_string(n) + "\n";
  for (int j = 1; j <= n; ++j) {
    s += "  Data file " + std::to_string(j) + "\n  some other line\n" + seq_header + "\n";
    for (int r = 1; r <= 3; ++r) {
      // Fourteen words, the least the reader accepts. File 4, reflection 2 gives size 402 and
      // strain 42, so a value read from the wrong block or line is recognisable.
      s += "  0.35 1 2 3 4 5 6 7 8 " + std::to_string(100 * j + r) + " " + std::to_string(10 * j + r) + " " +
           std::to_string(r) + " 0 0";
      if (r == 2) s += " 30.1 0.1 0.5 1000 990 3.0 extra";
      s += "\n";
    }
    // This blank line ends the reflection list; the reader refuses a list without it.
    s += "\n";
  }
  return s;
}

TEST_F(CurvaneSequentialColumns, SequentialStrainOfTheThirdReflection) {
  write("series.seq", seq_file(5));
  scroll_name.TSXSEQ_mic = "series.seq";
  std::string phase_asked;
  // Plays the user: it notes the phase it is given, picks a reflection and a quantity, and
  // confirms through click_on_ok.
  results_hooks.mic_hkl_list_dialog_box = [&phase_asked](std::string_view phase) {
    phase_asked = phase;
    TSXSEQ.selected_hkl = 3;
    TSXSEQ.mode = "Max_strain";
    click_on_ok = true;
  };
  lecture_seq_mic("?");
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(phase_asked, "?");
  // The fixture started with 15 patterns of 100 points, so both dimensions were raised by this
  // reading.
  EXPECT_EQ(MaxCourbes, 1000);
  EXPECT_EQ(MaxPoints, 1000);
  EXPECT_EQ(TSXSEQ.nb_ref, 3);
  EXPECT_EQ(Npat, 1);
  ASSERT_EQ(nombre_de_points(1), 5);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_FLOAT_EQ(X(j, 1), static_cast<float>(j));
    // Strain of reflection 3: 13, 23, 33, 43, 53 for the five data files.
    EXPECT_FLOAT_EQ(Y(j, 1), static_cast<float>(10 * j + 3));
  }
  EXPECT_EQ(data_file(1).title, "(   3   0   0)");
  EXPECT_EQ(legend_main.text, "(   3   0   0)");
  EXPECT_EQ(legend_Y.text, "strain (%% x10000)");
  EXPECT_TRUE(file_type.TSXSEQ_mic);
  EXPECT_FALSE(SEQ_file_order);
  // A second curve, the size of the second reflection: pattern 2, the
  // main title cleared.
  results_hooks.mic_hkl_list_dialog_box = [](std::string_view) {
    TSXSEQ.selected_hkl = 2;
    TSXSEQ.mode = "Size";
    click_on_ok = true;
  };
  lecture_seq_mic("?");
  ASSERT_TRUE(Lecture_ok);
  EXPECT_EQ(Npat, 2);
  EXPECT_FLOAT_EQ(Y(4, 2), 402.0f);
  EXPECT_EQ(legend_main.text, "");
  EXPECT_EQ(legend_Y.text, "size (\u00c5)");
  // Cancelled: no third curve.
  results_hooks.mic_hkl_list_dialog_box = [](std::string_view) { click_on_ok = false; };
  lecture_seq_mic("?");
  EXPECT_EQ(Npat, 2);
}

TEST_F(CurvaneSequentialColumns, SeriesOfOneFileAndFilesRefused) {
  write("one.seq", seq_file(1));
  scroll_name.TSXSEQ_mic = "one.seq";
  // No dialog hook is installed in this test, so the mode is set directly.
  TSXSEQ.mode = "Size";
  lecture_seq_mic("?");
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 1);
  EXPECT_FLOAT_EQ(X(1, 1), 1.0f);
  EXPECT_EQ(legend_X.text, "File order");
  EXPECT_TRUE(SEQ_file_order);

  const std::string five = seq_file(5);
  // The first text stops 200 characters into block 4, after the strain of its first reflection,
  // which leaves eleven words. The last asks for 1001 data files, one more than the 1000 points
  // the reader makes room for.
  expect_refused_by("bad.seq", {
      {"cut in the fourth block", five.substr(0, five.find("  Data file 4") + 200), "fewer than 14 words"},
      {"no count line", "Sequential run\nfiles: 5\n" + five.substr(five.find("  Data file 1")),
       "holds no \"Number of data files:\" ! (line 2)"},
      {"a size that is not a number", [&] {
         std::string s = five;
         // The pair 101 and 11 belongs to file 1, reflection 1, the reflection selected below, so
         // the bad size is one the reader has to use.
         s.replace(s.find(" 101 11 "), 8, " big 11 ");
         return s;
       }(), "! The size is not a number !"},
      {"a reflection list without its end", seq_header + "\n  0.35 1 2 3 4 5 6 7 8 9 10 1 0 0\n",
       "without its blank line"},
      {"more data files than MaxPoints", "S\nNumber of data files: 1001\n" + five.substr(five.find("  Data file 1")),
       "! NPTS = 1001."},
  }, [](const Refused& c) {
    // The selection is set again for each case. The last argument is false because the reader is
    // called directly, without the dispatcher that adds the general box.
    write("bad.seq", c.text);
    scroll_name.TSXSEQ_mic = "bad.seq";
    TSXSEQ.selected_hkl = 1;
    TSXSEQ.mode = "Size";
    lecture_seq_mic("?");
    return Lecture_ok;
  }, false);
  // No data file: said in its own box.
  fresh(15, 100);
  boxes.clear();
  // A count of zero has a message of its own, so this case stays out of the table above.
  write("zero.seq", "S\nNumber of data files: 0\n" + five.substr(five.find("  Data file 1")));
  scroll_name.TSXSEQ_mic = "zero.seq";
  lecture_seq_mic("?");
  EXPECT_NE(all_boxes().find("[Curvane] Number of data files = 0 !"), std::string::npos) << all_boxes();
}

// ------------------------------------------------------------ multicolumn

TEST_F(CurvaneSequentialColumns, MulticolumnTables) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> titles;
    std::vector<int> points;
  };
  // A new pattern starts when the filled Y column changes. Lines filling Y1, then Y2, then Y1
  // again give three patterns, two of them titled Y1, while a table with all fields filled stays
  // on its first Y column and gives one.
  const Case cases[] = {
      {"every field filled: one pattern", "X\tY1\tY2\n1\t10\t20\n2\t11\t21\n3\t12\t22\n", {"Y1"}, {3}},
      {"blocks of empty fields", "X\tY1\tY2\n1\t10\t\n2\t11\t\n1\t\t20\n2\t\t21\n", {"Y1", "Y2"}, {2, 2}},
      {"a return to an earlier column", "X\tY1\tY2\n1\t10\t\n1\t\t20\n2\t12\t\n", {"Y1", "Y2", "Y1"}, {1, 1, 1}},
      {"a header of \"! \"", "! X\tY1\n1\t10\n2\t11\n", {"Y1"}, {2}},
      {"X TAB number in three columns", "X\tY1\tY2\n1\t10\t\n5\t50\n", {"Y1", "Y2"}, {1, 1}},
      {"a first value in a sigma column", "X\tY1\tSIG(Y1)\n1\t\t0.5\n", {"SIG(Y1)"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    write("t.xyy", c.text);
    current_file_name = "t.xyy";
    lecture_fichier_xyy();
    ASSERT_TRUE(Lecture_ok) << all_boxes();
    ASSERT_EQ(Npat, static_cast<int>(c.titles.size()));
    for (int p = 1; p <= Npat; ++p) {
      EXPECT_EQ(data_file(p).title, c.titles[static_cast<std::size_t>(p - 1)]);
      EXPECT_EQ(nombre_de_points(p), c.points[static_cast<std::size_t>(p - 1)]);
    }
    EXPECT_EQ(legend_X.text, "X");
    // The dimensions in force (15 patterns) and 1000 points at least.
    EXPECT_EQ(MaxPoints, 1000);
    EXPECT_EQ(MaxCourbes, 15);
    EXPECT_EQ(current_file_name, "t.xyy");
  }
  // Relies on the sigma case being the last of the table, as its pattern is the one still loaded
  // after the loop.
  EXPECT_FLOAT_EQ(Y(1, 1), 0.5f) << "the sigma column made the Y of its pattern";
}

// The arrays sized for the file: its longest pattern and its patterns
// with room for a calculated curve, never below the dimensions in force.
TEST_F(CurvaneSequentialColumns, MulticolumnFilesOfManyPointsAndColumns) {
  struct Case {
    int courbes, points;    // in force
    int patterns, longest;  // in the file
    int max_courbes, max_points;
  };
  // Expected points are the largest of those in force, the longest pattern and 1000; expected
  // patterns the larger of those in force and the file's number plus 2. Twenty patterns thus need
  // 22 slots, while two patterns leave the 15 as they are.
  for (const Case& c : std::vector<Case>{{15, 50000, 2, 3000, 15, 50000},
                                         {15, 100, 2, 1001, 15, 1001},
                                         {15, 100, 20, 1500, 22, 1500},
                                         {1000, 1000, 3, 12, 1000, 1000}}) {
    SCOPED_TRACE(std::to_string(c.patterns) + " patterns of " + std::to_string(c.longest) + " points");
    fresh(c.courbes, c.points);
    std::string text = "X";
    for (int p = 1; p <= c.patterns; ++p) text += "\tY" + std::to_string(p);
    text += "\n";
    for (int p = 1; p <= c.patterns; ++p) {
      // The first pattern takes the longest length and the others 5 + p points, so pattern 20 has
      // 25.
      const int n = p == 1 ? c.longest : 5 + p;
      // A line of pattern p has p TABs before its value and the remaining ones after it, so its
      // TAB count equals that of the header.
      for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + std::string(static_cast<std::size_t>(p), '\t') + std::to_string(10 * p + i) +
                std::string(static_cast<std::size_t>(c.patterns - p), '\t') + "\n";
    }
    write("m.xyy", text);
    current_file_name = "m.xyy";
    lecture_fichier_xyy();
    ASSERT_TRUE(Lecture_ok) << all_boxes();
    EXPECT_TRUE(all_boxes().empty()) << all_boxes();
    ASSERT_EQ(Npat, c.patterns);
    EXPECT_EQ(nombre_de_points(1), c.longest);
    EXPECT_EQ(Y(c.longest, 1), static_cast<float>(10 + c.longest));
    EXPECT_EQ(nombre_de_points(Npat), 5 + Npat);
    EXPECT_EQ(data_file(Npat).title, "Y" + std::to_string(Npat));
    EXPECT_EQ(MaxCourbes, c.max_courbes);
    EXPECT_EQ(MaxPoints, c.max_points);
  }
}

TEST_F(CurvaneSequentialColumns, MulticolumnSigmasAndErrorBars) {
  // Starts at -1, so a menu item that is not touched cannot pass for one that is checked.
  int checked = -1;
  command_hooks.menu_item_state = [&checked](int id, int state) {
    if (id == 213) checked = state;
  };
  // The sigma column attaches to the Y1 before it. The third line fills Y2 and so opens a second
  // pattern, which has no sigma.
  write("s.xyy", "X\tY1\tSIG(Y1)\tY2\n1\t10\t0.5\t\n2\t11\t0.7\t\n1\t\t\t30\n");
  current_file_name = "s.xyy";
  lecture_fichier_xyy();
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(Npat, 2);
  EXPECT_TRUE(sigma(1));
  EXPECT_FALSE(sigma(2));
  EXPECT_FLOAT_EQ(sigY(2, 1), 0.7f);
  EXPECT_TRUE(trace_sigma);
  EXPECT_EQ(checked, 8) << "\"&Error bars\" checked";
  // The hook refers to a local variable of this test, so it must be removed before the function
  // returns.
  command_hooks = {};
}

TEST_F(CurvaneSequentialColumns, MulticolumnFilesRefusedKeepWhatWasLoaded) {
  expect_refused_by("t.xyy", {
      {"only its header", "X\tY1\tY2\n", "t.xyy file contains no data !!"},
      {"empty", "", "t.xyy file contains no data !!"},
      {"a header without TAB", "X Y1 Y2\n1 2 3\n", "holds no TAB character ! (line 1)"},
      {"an X that is not a number", "X\tY1\n1\t10\nabc\t11\n", "The X field is blank or not a number ! (line 3)"},
      {"a Y that is not a number", "X\tY1\n1\tten\n", "The Y field is blank or not a number ! (line 2)"},
      {"more TABs than the header", "X\tY1\n1\t10\t3\n", "more TAB characters than the header ! (line 2)"},
      {"a blank sigma", "X\tY1\tSIG(Y1)\n1\t10\t\n", "The sigma field is blank or not a number ! (line 2)"},
  }, [](const Refused& c) {
    write("t.xyy", c.text);
    current_file_name = "t.xyy";
    lecture_fichier_xyy();
    return Lecture_ok;
  }, false);
}

}  // namespace
