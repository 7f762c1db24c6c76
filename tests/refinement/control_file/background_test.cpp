// The background part of a pattern block: models and their coefficient
// counts, the look-aheads of the optional coefficients and of the profile
// codes, the "back_" and "add_back" keywords, and the refusals.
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

// Removes the n lines that follow the line beginning with start.
std::string without_lines_after(std::string text, const std::string& start, int n) {
  std::size_t k = text.find("\n" + start);
  EXPECT_NE(k, std::string::npos) << start;
  k = text.find('\n', k + 1) + 1;
  std::size_t e = k;
  for (int i = 0; i < n; ++i) e = text.find('\n', e) + 1;
  text.erase(k, e - k);
  return text;
}

float v(int s, int d) { return pattern_parameters.value(s, d); }
float c(int s, int d) { return pattern_parameters.code(s, d); }

class ControlFileBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"data1.dat", "data2.dat", "res1.irf", "res2.irf"}) klvr_test::write_file(n, "1 1\n");
    resolution_file_reader = [](int) {};
  }
  void TearDown() override { resolution_file_reader = nullptr; }
};

TEST_F(ControlFileBackground, ModelsReadTheirCoefficients) {
  ASSERT_EQ(rewrite(corpus("background_models")), 0) << last_message();
  EXPECT_FLOAT_EQ(pattern_blocks.fourier_window(1), 25.0f);  // -2
  EXPECT_FLOAT_EQ(v(25, 2), 11.0f);                          // -3: 12 coefficients
  EXPECT_FLOAT_EQ(v(14, 3), 1.0f);                           // 1: V14 of 0 becomes 1
  EXPECT_FLOAT_EQ(v(17, 3), 0.125f);
  EXPECT_FLOAT_EQ(v(31, 4), 0.0f);   // -4 as written: 18 coefficients
  EXPECT_FLOAT_EQ(v(31, 5), 17.0f);  // -5: 24
  EXPECT_FLOAT_EQ(v(37, 5), 0.0f);
  EXPECT_EQ(signed_nba(4), -4);
}

TEST_F(ControlFileBackground, OptionalCoefficientsAndLookAheads) {
  const std::string base = corpus("background_models");
  // Pattern 4 (-4) with its 12 mandatory coefficients and then a comment:
  // the comment is consumed, V26 .. V31 keep 0 and all 18 are written.
  auto lines = klvr_test::split_lines(base);
  const int h4 = line_of(base, "!   Background coefficients/codes  for Pattern#  4");
  lines.erase(lines.begin() + (h4 + 4), lines.begin() + (h4 + 6));
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  std::string out;
  ASSERT_EQ(rewrite(t, &out), 0) << last_message();
  EXPECT_FLOAT_EQ(v(26, 4), 0.0f);
  EXPECT_EQ(out, base);
  // -5 with 18 coefficients: the second look-ahead meets the "!" line.
  auto lines5 = klvr_test::split_lines(base);
  const int v26 = line_of(base, "      12.000      13.000      14.000      15.000");
  lines5.erase(lines5.begin() + (v26 + 1), lines5.begin() + (v26 + 3));
  std::string t5;
  for (const auto& l : lines5) t5 += l + "\n";
  t5 += "!\n";
  ASSERT_EQ(rewrite(t5), 0) << last_message();
  EXPECT_FLOAT_EQ(v(31, 5), 17.0f);
  EXPECT_FLOAT_EQ(v(32, 5), 0.0f);
  // A broken line after the look-aheads of patterns 4 and 5 is named right.
  std::string broken = base;
  const std::size_t last = broken.rfind("        0.00", broken.find("!  Data for PHASE"));
  broken.replace(last, 12, "        x.00");
  EXPECT_NE(rewrite(broken), 0);
  EXPECT_EQ(last_message(), at_line(static_cast<int>(klvr_test::split_lines(broken.substr(0, last)).size())));
}

TEST_F(ControlFileBackground, LookAheadAtTheEndOfTheFile) {
  // The file ends right after the profile scale codes (the look-ahead for
  // the "Codes" line) or after the 12 coefficients of a -4 model.
  std::string t = corpus("instrument_tof_res5");
  t = t.substr(0, t.find("!\n!   Background coefficients"));
  EXPECT_EQ(rewrite(t), -1);
  EXPECT_EQ(last_message(), at_line(static_cast<int>(klvr_test::split_lines(t).size()) + 1));
  std::string t4 = corpus("background_models");
  t4 = t4.substr(0, t4.find("       0.000       0.000       0.000       0.000       0.000       0.000"));
  EXPECT_EQ(rewrite(t4), -1);
  EXPECT_EQ(last_message(), at_line(static_cast<int>(klvr_test::split_lines(t4).size()) + 1));
}

TEST_F(ControlFileBackground, ProfilesAndTheirCodes) {
  const std::string base = corpus("instrument_energy");
  ASSERT_EQ(rewrite(base), 0) << last_message();
  EXPECT_EQ(pattern_blocks.n_background_profiles(1), 3);
  EXPECT_EQ(pattern_blocks.background_profile_codes[0][2].trimmed(), "prof3");
  EXPECT_FLOAT_EQ(v(293, 1), 3.0f);
  EXPECT_FLOAT_EQ(v(32, 1), 1.0f);  // Debye-like: V32 of 0 becomes 1
  // Without the codes line the codes stay blank and none is written.
  std::string out;
  const std::string no_codes = without_lines_after(base, "          0.0000     11.0000      0.0000", 2);
  ASSERT_EQ(rewrite(no_codes, &out), 0) << last_message();
  EXPECT_EQ(pattern_blocks.background_profile_codes[0][0].trimmed(), "");
  EXPECT_EQ(out, no_codes);
  // Too many profiles.
  const std::string eleven =
      replaced(base, "   3      1.0000      2.0000      3.0000", "  11      1.0000      2.0000      3.0000");
  EXPECT_EQ(rewrite(eleven), 100);
  EXPECT_EQ(message(0), " Too many profiles contributing to background of pattern#   1");
  EXPECT_EQ(last_message(), at_line(line_of(eleven, "  11      1.0000")));
  EXPECT_FLOAT_EQ(v(291, 1), 0.0f);
}

TEST_F(ControlFileBackground, BackAndAddBackKeywords) {
  const std::string base = corpus("instrument_energy");
  const std::string vary =
      replaced(base, "      30.000    8.00     1\n", "      30.000    8.00     1\n!\nVARY back_3 add_back\n");
  ASSERT_EQ(rewrite(vary), 0) << last_message();
  EXPECT_EQ(c(14, 1), 1.0f);
  EXPECT_EQ(c(16, 1), 1.0f);
  EXPECT_EQ(c(17, 1), 0.0f);
  EXPECT_EQ(c(291, 1), 1.0f);
  EXPECT_EQ(c(292, 1), 11.0f);  // a code already set stays
  const std::string fix = replaced(base, "      30.000    8.00     1\n",
                                   "      30.000    8.00     1\n!\nVARY back_6\nFIX back_2 add_back\n");
  ASSERT_EQ(rewrite(fix), 0) << last_message();
  EXPECT_EQ(c(15, 1), 0.0f);
  EXPECT_EQ(c(16, 1), 1.0f);
  EXPECT_EQ(c(19, 1), 1.0f);
  EXPECT_EQ(c(292, 1), 0.0f);
  // No number after back_: nothing changes.
  ASSERT_EQ(rewrite(replaced(base, "      30.000    8.00     1\n", "      30.000    8.00     1\n!\nVARY back_ zero\n")),
            0);
  EXPECT_EQ(c(14, 1), 0.0f);
  // More coefficients than a model holds.
  EXPECT_EQ(rewrite(replaced(base, "      30.000    8.00     1\n", "      30.000    8.00     1\n!\nVARY back_25\n")),
            100);
  EXPECT_EQ(message(0), " Number of background coefficients after back_:     25");
  EXPECT_EQ(last_message(), " VARY back_25");
}

}  // namespace
