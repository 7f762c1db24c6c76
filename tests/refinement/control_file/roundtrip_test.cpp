// Control files read and written back: every corpus file comes back to the
// character, a hand-written file reaches its written form after one write
// and a second write changes nothing.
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
    const std::string first =
        rewritten("nacl", replaced(replaced(replaced(hand, c.from, c.to), c.from2, c.to2), c.from3, c.to3) + c.appended);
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

}  // namespace
