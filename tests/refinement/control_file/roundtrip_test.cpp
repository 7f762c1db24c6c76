// Control files read and written back: every corpus file comes back to the
// character, a hand-written file reaches its written form after one write
// and a second write changes nothing. What follows the end of a file is
// refused, but for the comments, the blank lines and the lines the writer
// closes a file with.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/control_file/control_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaro;
using namespace control_file_test;

class ControlFileRoundTrip : public Corpus_Rewrite_Test<> {};

TEST_F(ControlFileRoundTrip, CorpusFilesComeBackUnchanged) {
  const fs::path dir = klvr_test::source_path("tests/refinement/control_file/corpus");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pcr") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string text = klvr_test::read_file(e.path());
    EXPECT_EQ(rewritten(e.path().stem().string(), text), text);
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST_F(ControlFileRoundTrip, HandWrittenFileReachesItsWrittenForm) {
  const std::string hand =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/golden/nacl_hand.pcr"));
  const std::string golden =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/golden/nacl_written.pcr"));
  const std::string first = rewritten("nacl", hand);
  EXPECT_EQ(first, golden);
  EXPECT_EQ(rewritten("nacl", first), first);
}

TEST_F(ControlFileRoundTrip, WrittenLinesOfTheHead) {
  const std::string hand =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/golden/nacl_hand.pcr"));
  struct C {
    const char* name;
    std::string from, to;
    const char* written;  // a line the written file holds
    std::string from2{}, to2{};
    std::string from3{}, to3{};
    std::string appended{};  // at the end of the file
  };
  const C cases[] = {
      {"Rpa -3 is written -2", "0 0 1 0 1 0 0 0 0 3 0 0 0", "0 0 1 0 1 0 0 0 0 3 0 -3 0", "   0   1   0  -2   0   0"},
      {"wavelengths that fill their fields", "1.5406 1.5444", "12.0 12.0",
       " 12.000000 12.000000  0.50000   50.000  8.0000  0.8000  0.0000   50.00    0.0000  0.0000"},
      {"a cycle count of four digits", "15 0.1 1 1 1 1", "1000 0.1 1 1 1 1", " 1000  0.10  1.00  1.00  1.00  1.00 "},
      {"a COMM title keeps the single-pattern layout", "NaCl  X-ray", "COMM NaCl",
       "! Files => DAT-file: nacl,  PCR-file: nacl"},
      {"other titles take the multi-pattern layout", "", "",
       "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)"},
      {"a negative Cry writes no wavelength line", "0 0 0 0 0 0 0 0 1\n", "0 0 0 0 -2 0 0 0 1\n",
       "   1   0   0   0  -2   0   1", "1.5406 1.5444 0.5 50 8 0.8 0 50 0\n", "",
       // nor excluded regions and pattern blocks
       "0 20\n!\n9 !Number of refined parameters\n! Zero Code SyCos Code SySin Code Lambda Code MORE\n"
       "0.01 11.0 0 0 0 0 0 0 0\n! Background coefficients\n100 0 0 0 0 0\n21 0 0 0 0 0\n",
       "!\n9 !Number of refined parameters\n",
       // and the grid search's settings line closes the file
       "! Nconfg   Nsolu  Num_Ref  Nscalef\n     100       3       0       1\n"},
      {"the Chi2 comment survives", "! a minimal file", "! Current global Chi2 (Bragg contrib.) = 7.5",
       "! Current global Chi2 (Bragg contrib.) =      7.500    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = rewritten(
        "nacl", replaced(replaced(replaced(hand, c.from, c.to), c.from2, c.to2), c.from3, c.to3) + c.appended);
    const auto lines = klvr_test::split_lines(first);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.written)), lines.end()) << first;
    EXPECT_EQ(rewritten("nacl", first), first);
  }
}

}  // namespace

namespace {

TEST_F(ControlFileRoundTrip, NegativeVectorCountComesBackOnBothPaths) {
  // Nvk -1: the run's reader appends -k (Nvk 2), the editor's does not;
  // both write the one vector the file gave.
  const std::string text = replaced(corpus("magnetic_jbt1_cw"), "0.000   1   7   0", "0.000  -1   7   0");
  EXPECT_EQ(rewritten("magnetic_jbt1_cw", text), text);
  EXPECT_EQ(rewritten("magnetic_jbt1_cw", text, true), text);
}

}  // namespace

namespace {

// The limits and search settings that a reading leaves, for comparison
// between two readings.
struct Search_Fields {
  std::vector<int> numbers, bound_conds;
  std::vector<float> low, high, steps, negative;
  std::vector<std::string> names;
  std::vector<int> settings;
  bool operator==(const Search_Fields&) const = default;
};

Search_Fields search_fields() {
  const auto& t = tail_state;
  Search_Fields f{t.limit_param_number, t.limit_bound_cond, {}, {}, t.limit_step, t.limit_step_negative, {}, {}};
  for (std::size_t m = 0; m < t.limit_param_number.size(); ++m) {
    f.low.push_back(vlim1(t.limit_param_number[m]));
    f.high.push_back(vlim2(t.limit_param_number[m]));
    f.names.emplace_back(t.limit_name[m].view());
  }
  f.settings = {run_control.nre, run_control.nref_par, run_control.num_ref, t.ncyclm, t.nsolu, t.nscalef};
  return f;
}

// A Monte Carlo file read, written, read again: every limit and setting
// the same, the second writing identical to the first, the editor's
// writing identical too, and each limit line as the file gave it (its name
// padded to 20 characters).
TEST_F(ControlFileRoundTrip, MonteCarloLimitLinesSurviveTheRewrite) {
  const std::vector<std::string> corpus_limits = {
      "   1      0.0000      0.5000      0.0500   1  X_Na1",
      "   2      0.1000      2.0000     -0.0200   0  Biso_Na1",
  };
  const std::string corpus_text =
      replaced(replaced(corpus("pattern_loop_cry2"), "   1   0   0   0   2   0   0", "   1   0   0   2   2   0   0"),
               "! Limits for selected parameters :\n",
               "! Limits for selected parameters :\n" + corpus_limits[0] + "\n" + corpus_limits[1] + "\n");
  struct Case {
    const char* what;
    std::string code, text;
    std::vector<std::string> limit_lines;  // as the file gives them
  };
  const Case cases[] = {
      {"corpus file with two limits", "pattern_loop_cry2", corpus_text, corpus_limits},
      {"the search example",
       "pbso4",
       klvr_test::read_file(klvr_test::source_path("examples/search/pbso4.pcr")),
       {"   1      0.0000      0.5000      0.0500   1  X_Pb1", "   2      0.0000      0.5000      0.0500   1  Z_Pb1",
        "   3      0.2500      0.7500      0.0500   1  X_S1"}},
  };
  klvr_test::write_file("pbso4.int", "1 1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = rewritten(c.code, c.text);
    const Search_Fields read_first = search_fields();
    EXPECT_EQ(read_first.numbers.size(), c.limit_lines.size());
    const std::string second = rewritten(c.code, first);
    EXPECT_EQ(search_fields(), read_first);
    EXPECT_EQ(second, first);
    // The editor's path keeps the values as written (Npr, Ls2 of a search
    // job); the run reads its file as the original.
    EXPECT_EQ(rewritten(c.code, rewritten(c.code, c.text, true)), first);
    const auto written = klvr_test::split_lines(first);
    for (const std::string& l : c.limit_lines)
      EXPECT_NE(std::find(written.begin(), written.end(), l + std::string(66 - l.size(), ' ')), written.end())
          << l << "\n"
          << first;
  }
}

// A line after the end of the file is refused at its number, naming where
// the file ends, by the run and by the editor, and the file stays as it was;
// before, it was passed over and lost at the rewrite.
TEST_F(ControlFileRoundTrip, LinesAfterTheEndAreRefusedAtTheirLine) {
  const std::string file = corpus("pattern_loop_int");
  const int end = static_cast<int>(klvr_test::split_lines(file).size());
  const std::string ends_at_range =
      " The control file ends at line" + rt::fmt("(i6)", end) + ", the plot range of pattern  1: line";
  struct Case {
    const char* name;
    std::string after;  // the lines after the file's end
    int line;           // the line refused, after the end
  };
  const std::vector<Case> cases = {
      {"limit lines with Nre 0", "   4      4.0000      6.0000      0.0000   0  Cell_a\n", 1},
      {"after a comment and a blank line", "! Limits\n\n   4      4.0000      6.0000\n", 3},
      {"Iscale and Idif without Ppl 1", "! Iscale    Idif   --> Pattern#  1\n       0       0\n", 2},
      {"a second plot range", "       5.000      50.000       1\n", 1},
  };
  for (const Case& c : cases)
    for (const bool editor : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (editor ? ", editor" : ", run"));
      const std::string text = file + c.after;
      std::string out;
      EXPECT_EQ(rewrite(text, &out, editor), 100);
      EXPECT_EQ(message(0), ends_at_range + rt::fmt("(i6)", end + c.line) + " after it would not be read");
      EXPECT_EQ(last_message(), rt::trim(at_line(end + c.line)));
      EXPECT_EQ(out, text);
    }
}

// Comments and blank lines after the end are passed over (and not written
// back, as comments are not anywhere); the Iscale/Idif lines that close a
// file with Ppl 1 are read again; and a plot range given by a file whose
// Ls2 asks for none is the range of its pattern, kept by the editor as it
// stands and written by the run with the Ls2 4 of the plotted pattern.
TEST_F(ControlFileRoundTrip, WhatMayFollowTheEndIsKept) {
  const std::string file = corpus("pattern_loop_int");
  EXPECT_EQ(rewritten("trailing", file + "\n! a note of the user\n   \n"), file);

  const std::string ppl =
      replaced(corpus("background_models"), "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0",
               "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   1");
  const std::string closed = rewritten("closed", ppl);
  EXPECT_NE(closed.find("! Iscale    Idif   --> Pattern#  1\n       0       0\n"), std::string::npos) << closed;
  EXPECT_EQ(rewritten("closed", closed), closed);

  const std::string ls2_0 = replaced(replaced(file, "   0   0   1   0   4   0   1", "   0   0   1   0   0   0   1"),
                                     "       0.000       0.000       1\n", "      10.000      80.000       1\n");
  EXPECT_EQ(rewritten("unasked", ls2_0, true), ls2_0);
  EXPECT_EQ(rewritten("unasked", ls2_0), replaced(file, "       0.000       0.000", "      10.000      80.000"));
}

// Two patterns with Ls2 0 and a range each: the editor keeps both; the
// run plots the pattern the ranges name and keeps its range, and the
// other's is left out with a word.
TEST_F(ControlFileRoundTrip, UnaskedRangeOfAPatternNotPlottedIsNamed) {
  const std::string file =
      replaced(replaced(klvr_test::read_file(
                            klvr_test::source_path("tests/refinement/cycles/data/whole_profile/zno_two_patterns.pcr")),
                        "       0.000       0.000       1\n", "      10.000      80.000       1\n"),
               "       0.000       0.000       2\n", "      20.000      90.000       2\n");
  for (const char* n : {"zno_n_pv.dat", "zno_x_pv.dat"}) klvr_test::write_file(n, "1 1\n");
  const std::string editor = rewritten("zno", file, true);
  EXPECT_NE(editor.find("!  2Th1/TOF1    2Th2/TOF2  Pattern # 1\n      10.000      80.000       2\n"
                        "!  2Th1/TOF1    2Th2/TOF2  Pattern # 2\n      20.000      90.000       2\n"),
            std::string::npos)
      << editor;
  EXPECT_EQ(rewritten("zno", editor, true), editor);
  const Warnings w;
  const std::string run = rewritten("zno", file);
  EXPECT_NE(std::find(w.lines.begin(), w.lines.end(),
                      " => The plot range of pattern  1 at line   100 is not kept: the pattern is not plotted, its Ls2 "
                      "is  0"),
            w.lines.end());
  EXPECT_NE(run.find("! Limits for selected parameters :\n!  2Th1/TOF1    2Th2/TOF2  Pattern # 2\n"
                     "      20.000      90.000       2\n"),
            std::string::npos)
      << run;
  EXPECT_EQ(rewritten("zno", run), run);
}
}  // namespace
