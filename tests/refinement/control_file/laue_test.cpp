// The Laue and monochromatic single-crystal block: intensity-file names and
// their line count, the spectrum, absorption and detector-efficiency lines,
// the keywords that free or fix the hidden codes, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "library/math/string_utilities.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;

// Refinement code of slot s in pattern 1, the pattern these tests look at.
float c(int s) { return pattern_parameters.code(s, 1); }

class ControlFileLaue : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"data1.dat", "data2.dat", "data3.int"}) klvr_test::write_file(n, "1 1\n");
  }
};

// The tests swap keywords by replacing this exact text, so it must match the line in the
// laue_chebychev corpus file character for character. The same holds for fix_line.
constexpr const char* vary_line = "VARY flux_10 abs_3 eff_20 multiphase";
constexpr const char* fix_line = "FIX flux_5";

// Checks which slots the counted keywords reach. The flux coefficients take slots 41 to 300, and
// the absorption coefficients of the two sets start at 17 and 29, twelve slots each.
TEST_F(ControlFileLaue, KeywordsFreeAndFixHiddenCodes) {
  const std::string base = corpus("laue_chebychev");
  ASSERT_EQ(rewrite(base), 0) << last_message();
  EXPECT_EQ(pattern_blocks.laue_sets(1), 2);
  EXPECT_TRUE(pattern_blocks.multiphase(1));
  for (int s = 1; s <= 11; ++s) EXPECT_EQ(c(s), 1.0f) << s;
  EXPECT_EQ(c(12), 0.0f);
  // VARY flux_10 reaches slots 41 to 50, then FIX flux_5 clears from the fifth coefficient, slot
  // 41 + 4 = 45, to the end. Four stay free.
  for (int s = 41; s <= 44; ++s) EXPECT_EQ(c(s), 1.0f) << s;
  for (int s = 45; s <= 300; ++s) EXPECT_EQ(c(s), 0.0f) << s;
  // VARY abs_3 frees the first three coefficients of both sets: 17 to 19 and 29 to 31.
  for (int s : {17, 18, 19, 29, 30, 31}) EXPECT_EQ(c(s), 1.0f) << s;
  // The first slot past each freed run and the last slot of each set, which catch a count running
  // one too far or spilling into the next set.
  for (int s : {20, 28, 32, 40}) EXPECT_EQ(c(s), 0.0f) << s;
  EXPECT_EQ(c(13), 11.0f);  // codes of the exponential term as read

  ASSERT_EQ(rewrite(replaced(replaced(base, vary_line, "VARY flux_300"), fix_line, "FIX abs_2")), 0);
  // A VARY flux count of 300 is above the 260 coefficients but is not refused: it frees all of
  // them, 41 to 300.
  for (int s = 41; s <= 300; ++s) EXPECT_EQ(c(s), 1.0f) << s;
  // The multiphase word went with the replaced VARY line, so the flag must drop back to false and
  // not linger from the read before.
  EXPECT_FALSE(pattern_blocks.multiphase(1));

  // FIX abs_2 clears from the second coefficient on in both sets, so of the three that VARY abs_3
  // frees the first one stays free, at 17 and 29.
  ASSERT_EQ(rewrite(replaced(replaced(base, vary_line, "VARY abs_3"), fix_line, "FIX abs_2")), 0);
  EXPECT_EQ(c(17), 1.0f);
  EXPECT_EQ(c(18), 0.0f);
  EXPECT_EQ(c(29), 1.0f);
  EXPECT_EQ(c(30), 0.0f);
}

// A count of 0, or one past the 12 absorption coefficients, is an error with status 100. The first
// message states the count and its allowed range.
TEST_F(ControlFileLaue, CountsOutsideTheCoefficientsAreRefused) {
  const std::string base = corpus("laue_chebychev");
  struct Case {
    const char* vary;
    const char* fix;
    const char* first;
  };
  const Case cases[] = {
      {"VARY abs_13", fix_line, " VARY abs_ count:    13  (allowed: 1 to  12)"},
      {vary_line, "FIX flux_0", " FIX flux_ count:     0  (allowed: 1 to 260)"},
      {vary_line, "FIX abs_0", " FIX abs_ count:     0  (allowed: 1 to  12)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first);
    const std::string t = replaced(replaced(base, vary_line, k.vary), fix_line, k.fix);
    EXPECT_EQ(rewrite(t), 100);
    EXPECT_EQ(message(0), k.first);
  }
  // A histogram longer than its 260 slots.
  const std::string h = corpus("laue_histogram");
  // 261 points is one more than the 260 slots, the smallest count that must fail.
  const std::string t = replaced(h, "         1         5         2", "         1       261         2");
  EXPECT_EQ(rewrite(t), 100);
  EXPECT_EQ(message(2), " Too many histogram points for pattern   1");
  EXPECT_EQ(last_message(), at_line(line_of(t, "         1       261")));
}

// A SinTheta/L range whose minimum lies above its maximum is refused at its
// line, naming both limits (it had set the generation running over the
// whole lattice below the minimum, for minutes, to end at a singular
// matrix).
TEST_F(ControlFileLaue, RangeWhoseMinimumLiesAboveItsMaximumIsRefused) {
  const std::string base = corpus("laue_chebychev");
  const std::string range = "          0.05000          0.80000";
  struct Case {
    const char* smin;
    const char* shown;
  };
  // The large limits check how the message prints them as well as the refusal: 180 appears with
  // decimals, while 1e38 and 2147483648, one past the largest 32-bit signed integer, appear in
  // exponent form.
  for (const Case& k : {Case{"180.00000", "180.000"}, Case{"    1e38", "0.100000E+39"},
                        Case{"2147483648", "0.214748E+10"}}) {
    SCOPED_TRACE(k.smin);
    const std::string t = replaced(base, range, std::string("       ") + k.smin + "          0.80000");
    EXPECT_EQ(rewrite(t), 100);
    EXPECT_EQ(message(0), std::string(" SinTheta/L(min) = ") + k.shown +
                              ", SinTheta/L(max) = 0.800000: the minimum lies above the maximum -> Pattern#  1");
    // The search key holds neither limit, so it finds the same line whatever minimum was put in.
    EXPECT_EQ(last_message(), at_line(line_of(t, "         2         1         1         1")));
  }
}

TEST_F(ControlFileLaue, NamesAndLineCounts) {
  const std::string base = corpus("laue_chebychev");
  // A comment between the names, blanks around a name: both taken, and a
  // broken line further on is named right.
  std::string t = replaced(base, "     data3.int\n     data2.dat\n", "     data3.int   \n! a comment\n  data2.dat  \n");
  // The comment added above moves this line down by one. A reader that counted names instead of
  // lines would report a number one too low.
  t = replaced(t, "        0.50000        3.00000        1.00000", "        0.50000        3.0x000        1.00000");
  EXPECT_NE(rewrite(t), 0);
  // Two, not three: the comment line is not taken for a file name.
  EXPECT_EQ(pattern_blocks.laue_intensity_files(1).size(), 2u);
  EXPECT_EQ(pattern_blocks.laue_intensity_files(1)[1].trimmed(), "data2.dat");
  EXPECT_EQ(last_message(), at_line(line_of(t, "        0.50000        3.0x000")));

  struct Case {
    const char* what;
    std::string text;
    const char* first;
    std::string line;  // start of the line named
  };
  const std::string missing = replaced(base, "     data2.dat\n", "     nofile.int\n");
  // Cut just before the second name, so the file ends while the list of names is still incomplete.
  std::string ends = corpus("laue_monochromatic");
  ends = ends.substr(0, ends.find("     data2.dat\n"));
  // With the keyword misspelt the search for it runs to the end of the file, so the error names
  // the line after the last one.
  const std::string no_histogram_word =
      replaced(corpus("laue_incident_from_file"), "W_HISTOGRAM  data2.dat", "HISTOGRAM  data2.dat");
  const std::string no_histogram_file =
      replaced(corpus("laue_incident_from_file"), "W_HISTOGRAM  data2.dat", "W_HISTOGRAM  nofile.dat");
  const Case cases[] = {
      {"missing intensity file", missing, " The LAUE reflection file: nofile.int does not exist! -> Pattern#  1",
       "     nofile.int"},
      {"end of file among the names", ends, " Error reading the names of Laue reflections files of pattern   1", ""},
      {"no W_HISTOGRAM line", no_histogram_word,
       " Error reading the name of Flux vs. wavelength histogram file of pattern   1", ""},
      {"missing histogram file", no_histogram_file,
       " The F(L) histogram file: nofile.dat does not exist! -> Pattern#  1", "W_HISTOGRAM  nofile.dat"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(rewrite(k.text), 100);
    EXPECT_EQ(message(0), k.first);
    // An empty start means the reader ran off the end, so the line expected is the number of lines
    // plus one. Otherwise it is the line that begins with the given text.
    const int n =
        k.line.empty() ? static_cast<int>(klvr_test::split_lines(k.text).size()) + 1 : line_of(k.text, k.line);
    EXPECT_EQ(last_message(), at_line(n));
  }
}

TEST_F(ControlFileLaue, SpectrumValues) {
  ASSERT_EQ(rewrite(corpus("laue_histogram")), 0) << last_message();
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_min(1), 3.0f);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_max(1), 1.5f);
  // Slot 42 is the second flux coefficient. Its 31 is not the 1 that VARY sets, so it shows a code
  // from the file being kept.
  EXPECT_EQ(c(42), 31.0f);
  ASSERT_EQ(rewrite(corpus("laue_incident_from_file")), 0) << last_message();
  EXPECT_EQ(pattern_blocks.histogram_file(1).trimmed(), "data2.dat");
  // A step of 0 becomes 0.01 and is written so.
  std::string out;
  ASSERT_EQ(
      rewrite(replaced(corpus("laue_monochromatic"), "0.80000          0.01000", "0.80000          0.00000"), &out), 0);
  EXPECT_FLOAT_EQ(pattern_blocks.sinthl_step(1), 0.01f);
  // The corpus file already has 0.01000 as its step, so filling in the default must give back the
  // unedited text, character for character.
  EXPECT_EQ(out, corpus("laue_monochromatic"));
}

}  // namespace
