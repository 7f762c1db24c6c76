// The free-format pattern reader: text lines, the two forms of the range
// line, the intensities, and the failures with their file and line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"
#include "tests/support/number_words.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// n counts from 100 up, ten a line.
std::string counts(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(100 + i) + ((i + 1) % 10 == 0 || i + 1 == n ? "\n" : " ");
  return s;
}

TEST(PatternFilesFree, TextLinesTsampAndRangeLineTitle) {
  pf::Diffraction_Pattern p;
  read_free(fixture("free_text_lines.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), " Range-line title");  // one of the two blanks stays
  EXPECT_FLOAT_EQ(p.tsample, 295.5f);
  EXPECT_EQ(p.tsetting, 0.0f);
  EXPECT_EQ(p.npts, 21);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.step, 0.05f);
  EXPECT_FLOAT_EQ(p.xmax, 11.0f);
  EXPECT_FLOAT_EQ(p.x(21), 10.0f + 20 * 0.05f);
  EXPECT_EQ(p.y(1), 100.0f);
  EXPECT_EQ(p.y(21), 160.0f);
  EXPECT_EQ(p.variance(13), p.y(13));
  EXPECT_EQ(p.ymin, 100.0f);
  EXPECT_EQ(p.ymax, 160.0f);
}

TEST(PatternFilesFree, BankLine) {
  pf::Diffraction_Pattern p;
  read_free(fixture("free_bank.dat"), p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "Time-of-flight bank in the free format");
  EXPECT_EQ(p.npts, 12);
  EXPECT_FLOAT_EQ(p.xmin, 1000.0f);
  EXPECT_FLOAT_EQ(p.step, 2.5f);
  EXPECT_FLOAT_EQ(p.xmax, 1027.5f);
  EXPECT_EQ(p.y(12), 61.0f);
}

TEST(PatternFilesFree, RangeLineTitlesAndTemperatures) {
  struct Case {
    std::string head;  // lines before the counts
    std::string title;
    float tsample;
    int npts;
  };
  const std::vector<Case> cases = {
      // The third word's text "5" also stands inside "0.5": the title is
      // what follows the third word itself.
      {"0.5 0.05 5 My sample\n", "My sample", 0.0f, 91},
      {"10.00 0.05 100.00 My sample\n", "My sample", 0.0f, 1801},
      {"First text\n1 0.5 10\n", "First text", 0.0f, 19},
      {"T TSAMP 12.5 K\n1 0.5 10\n", "T TSAMP 12.5 K", 12.5f, 19},
      {"TSAMP warm\n1 0.5 10 \n", "TSAMP warm", 0.0f, 19},
      {"1 0.5 10\n", "", 0.0f, 19},
      // Titles that begin with a number, a sign or a point; a range line
      // of commas, and one with a fourth number.
      {"300 K, NaCl\n-5 C run\n.5 mm slit\n1 0.5 10\n", "300 K, NaCl", 0.0f, 19},
      {"2023 run 5\n1,0.5,10\n", "2023 run 5", 0.0f, 19},
      {"20.0000 0.0200 120.0000 5001\n", "5001", 0.0f, 5001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    pf::Diffraction_Pattern p;
    read_free(scratch("title.dat", c.head + counts(c.npts + 3)), p);
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(p.title.trimmed(), c.title);
    EXPECT_EQ(p.tsample, c.tsample);
    EXPECT_EQ(p.npts, c.npts);
    EXPECT_EQ(p.y(p.npts), 100.0f + static_cast<float>(c.npts - 1));  // more values are left unread
  }
}

TEST(PatternFilesFree, BadInputNamesFileAndLine) {
  const std::string range = " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";
  const std::string values = " Error in Intensity file, Number of intensities values is wrong!!";
  const std::string bank_no_count = "BANK  1  x" + std::string(60, ' ') + "\n";
  struct Case {
    std::string what, text, message;
    int line;  // 0: no place
  };
  const std::vector<Case> cases = {
      {"empty file", "", " End of file *.dat", 1},
      {"end of file before the range", "title\n! c\n", " End of file *.dat", 3},
      {"eight text lines", "1\n2\n3\n! c\n4\n5\n6\n7\n8\n1 0.5 10\n",
       " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !", 9},
      {"step 0", "t\n1 0 10\n" + counts(30), " Error in Intensity file, Step value was zero!", 2},
      {"step 1e-6", "t\n1 1e-6 10\n" + counts(30), " Error in Intensity file, Step value was zero!", 2},
      {"x_end below x_ini", "t\n10 0.5 1\n" + counts(30), range, 2},
      {"ten points", "t\n1 1 10\n" + counts(30), range, 2},
      {"infinite x_end", "t\n1 0.5 1e39\n" + counts(30), range, 2},
      // A range line of NaN or infinities is refused, not taken as a title.
      {"a NaN step", "t\n1 nan 10\n" + counts(30), range, 2},
      {"an infinite x_ini", "t\n-inf 0.5 10\n" + counts(30), range, 2},
      {"bank count unreadable", "t\n" + bank_no_count + counts(30), range, 2},
      {"count beyond the file", "t\n1 0.000002 1000000\n1 2 3\n",
       " Error in Intensity file, the number of points exceeds the size of the file!", 2},
      {"too few intensities", "t\n1 0.5 10\n" + counts(15), values, 5},
      {"a non-number", "t\n1 0.5 10\n1 2 3\n4 x 6\n" + counts(20), values, 4},
      {"a slash ends the list", "t\n1 0.5 10\n1 2 3 /\n" + counts(20), values, 3},
      {"a NaN", "t\n1 0.5 10\n" + counts(10) + "1 NaN 3\n" + counts(10), values, 4},
      {"an infinity", "t\n1 0.5 10\n" + counts(10) + counts(5) + "1 1e39 3 4 5\n", values, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    read_free(scratch("bad.dat", c.text), p);
    EXPECT_TRUE(pf::err_pattern_files);
    EXPECT_EQ(message(), rt::trim(c.message));
    EXPECT_EQ(pf::err_pattern_files_where, c.line > 0 ? where("bad.dat", c.line) : "");
  }
}

// Every word of the suite's table of numbers as an intensity: a word that
// is no number, or no finite one, is refused naming the file and its line;
// a number is read as written (the free-form list reads "4.5-3" in the
// Fortran form, 4.5e-3).
TEST(PatternFilesFree, EveryWordOfTheNumberTableAsAnIntensity) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    pf::Diffraction_Pattern p;
    read_free(scratch("word.dat", "t\n1 0.5 10\n" + counts(10) + "1 " + word + " 3\n" + counts(6)), p);
    const std::optional<double> read = klvr_test::list_value(w);
    if (!read) {
      EXPECT_TRUE(pf::err_pattern_files);
      EXPECT_EQ(message(), " Error in Intensity file, Number of intensities values is wrong!!");
      EXPECT_EQ(pf::err_pattern_files_where, where("word.dat", 4));
      continue;
    }
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_FLOAT_EQ(p.y(12), static_cast<float>(*read));
  }
}

TEST(PatternFilesFree, BankCountReadAndRangeStored) {
  // A bank line that gives no count leaves npts 0.
  pf::Diffraction_Pattern p;
  p.npts = 9;
  read_free(scratch("bank0.dat", "BANK\n1 2 3\n"), p);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(p.npts, 0);
  // Eleven points are enough.
  read_free(scratch("eleven.dat", "1 1 11\n" + counts(11)), p);
  EXPECT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 11);
}

}  // namespace
