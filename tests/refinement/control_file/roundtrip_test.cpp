// Control files read and written back: every corpus file comes back to the
// character, a hand-written file reaches its written form after one write
// and a second write changes nothing.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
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
       "!\n9 !Number of refined parameters\n"},
      {"the Chi2 comment survives", "! a minimal file", "! Current global Chi2 (Bragg contrib.) = 7.5",
       "! Current global Chi2 (Bragg contrib.) =      7.500    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first =
        rewritten("nacl", replaced(replaced(replaced(hand, c.from, c.to), c.from2, c.to2), c.from3, c.to3));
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
