// Keyword lookup in lines held in memory, lines of files, file names.
#include "library/math/string_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace su = klvr_string_utilities;

namespace {

std::string mess() { return std::string(rt::trim(su::err_string_mess)); }

class KeyLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> text = {
        "! cell 9 9 9",                 // 1
        "   ",                          // 2
        "# cell 8 8 8",                 // 3
        "  CELL 5.4 5.4 5.4 90 90 90",  // 4
        "Title  Sample 1 at 300K",      // 5
        "atom Fe1 0.125 0.25 0.5",      // 6
        "cellpar 1 2 3",                // 7
        "_cell_length_a 10.2345(12)",   // 8
        "cell 1 2 ! note",              // 9
        "atom O1 x",                    // 10
        "end cell",                     // 11
        "cell",                         // 12
    };
    for (const auto& t : text) lines.push_back(rt::ftext(256, t));
  }
  rt::View1<const std::string> v() const {
    return rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size()));
  }
  std::vector<std::string> lines;
};

TEST_F(KeyLookup, ReadKeyValueSkipsCommentsAndContinues) {
  float r[8];
  int32_t k[8];
  int count = -1;
  int first = 1;
  su::read_key_value(v(), first, 11, "cell", rt::View1<float>(r, 8), rt::View1<int32_t>(k, 8), count, '#');
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(first, 4);
  ASSERT_EQ(count, 6);
  EXPECT_FLOAT_EQ(r[0], 5.4f);
  EXPECT_FLOAT_EQ(r[5], 90.0f);
  EXPECT_EQ(k[3], 90);

  // Without the comment character the "#" line is an ordinary line, but
  // its first word is "#", not the keyword.
  first = 1;
  su::read_key_value(v(), first, 11, "cell", rt::View1<float>(r, 8), rt::View1<int32_t>(k, 8), count);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(count, 6);

  // Again from the next line: a partial match inside cellpar.
  first = 5;
  su::read_key_value(v(), first, 11, "cel", rt::View1<float>(r, 8), rt::View1<int32_t>(k, 8), count);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(count, 3);
  EXPECT_FLOAT_EQ(r[2], 3.0f);

  // A trailing comment: the numbers in front are read, first unchanged.
  first = 9;
  su::read_key_value(v(), first, 11, "cell", rt::View1<float>(r, 8), rt::View1<int32_t>(k, 8), count);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), "The variable cannot be computed as a number in GETNUM");
  EXPECT_EQ(first, 9);
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(r[1], 2.0f);
  EXPECT_FLOAT_EQ(r[2], 0.0f);
}

TEST_F(KeyLookup, KeyWithTrailingBlankMatchesWholeWordOrLineEnd) {
  std::string s(40, ' ');
  int first = 5;
  su::read_key_str(v(), first, 11, "cell ", s);
  EXPECT_EQ(first, 9);  // not cellpar (7) nor _cell_length_a (8)
  EXPECT_EQ(std::string(rt::trim(s)), "1 2 ! note");
  first = 10;
  su::read_key_str(v(), first, 12, "cell ", s);
  EXPECT_EQ(first, 12);  // at the end of the line's text, not "end cell"
  EXPECT_EQ(std::string(rt::trim(s)), "");
}

// The keyword is the line's first word: the same letters inside a title,
// a file name or a trailing note are not it.
TEST(KeyLookupFirstWord, LettersFurtherOnAreNotTheKeyword) {
  std::vector<std::string> lines;
  for (const char* t : {"TITLE NaCl supercell test", "Title NaCl spgr note", "  ! CELL 1 1 1",
                        "Spgr F m -3 m", "\tCell 5.64 5.64 5.64 90 90 90", "atom Na1 Na 0 0 0 ! cell"})
    lines.push_back(rt::ftext(80, t));
  const rt::View1<const std::string> v(lines.data(), static_cast<int>(lines.size()));
  struct Case {
    const char* key;
    int line;  // 0: not found
    const char* rest;
  };
  const std::vector<Case> cases = {
      {"cell", 5, "5.64 5.64 5.64 90 90 90"},
      {"spgr", 4, "F m -3 m"},
      {"title", 1, "NaCl supercell test"},
      {"test", 0, ""},
      {"na1", 0, ""},
      {"supercell", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string s(40, ' ');
    int first = 1;
    su::read_key_str(v, first, 6, c.key, s);
    EXPECT_EQ(first, c.line == 0 ? 1 : c.line);
    EXPECT_EQ(std::string(rt::trim(s)), c.rest);
  }
}

TEST_F(KeyLookup, NotFoundChangesNothingButOutputs) {
  struct Case {
    int first, last;
    std::string key;
  };
  const std::vector<Case> cases = {
      {1, 11, "absent"},
      {1, 2, "cell"},    // only in a "!" line
      {6, 5, "atom"},    // first beyond last
      {13, 50, "cell"},  // first beyond the array
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    int first = c.first;
    std::string s = rt::ftext(20, "old");
    su::err_string = true;
    su::read_key_str(v(), first, c.last, c.key, s);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(s, std::string(20, ' '));
    float r[3] = {7, 7, 7};
    int32_t k[3] = {7, 7, 7};
    int count = 9;
    su::read_key_value(v(), first, c.last, c.key, rt::View1<float>(r, 3), rt::View1<int32_t>(k, 3), count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(k[2], 0);
    EXPECT_TRUE(su::err_string);  // the error state is left alone
    EXPECT_EQ(first, c.first);
  }
  // A last line beyond the array's size is cut to it.
  int first = 1;
  std::string s(20, ' ');
  su::read_key_str(v(), first, 1000, "end", s);
  EXPECT_EQ(first, 11);
}

TEST_F(KeyLookup, ReadKeyStrAndStrval) {
  std::string s(40, ' ');
  int first = 1;
  su::read_key_str(v(), first, 11, "title", s);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(s, rt::ftext(40, "Sample 1 at 300K"));

  float r[4];
  int32_t k[4];
  int count = -1;
  first = 1;
  su::init_err_string();
  su::read_key_strval(v(), first, 11, "ATOM", s, rt::View1<float>(r, 4), rt::View1<int32_t>(k, 4), &count);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(s, rt::ftext(40, "Fe1"));
  ASSERT_EQ(count, 3);
  EXPECT_FLOAT_EQ(r[0], 0.125f);
  EXPECT_FLOAT_EQ(r[2], 0.5f);
  EXPECT_FALSE(su::err_string);

  // Numbers that cannot be read: count 0, the arrays zero, getnum's error.
  first = 7;
  su::read_key_strval(v(), first, 11, "atom", s, rt::View1<float>(r, 4), rt::View1<int32_t>(k, 4), &count);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(s, rt::ftext(40, "O1"));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_TRUE(su::err_string);

  // Without the number outputs the string is the whole rest.
  first = 1;
  su::read_key_strval(v(), first, 11, "atom", s);
  EXPECT_EQ(s, rt::ftext(40, "Fe1 0.125 0.25 0.5"));

  // A string shorter than the rest still gets all the numbers behind the word.
  std::string shorts(3, ' ');
  first = 1;
  su::read_key_strval(v(), first, 11, "atom", shorts, rt::View1<float>(r, 4), rt::View1<int32_t>(k, 4), &count);
  EXPECT_EQ(shorts, "Fe1");
  EXPECT_EQ(count, 3);
}

TEST_F(KeyLookup, ReadKeyValuestd) {
  float val[3], sig[3];
  int count = 0;
  int first = 1;
  su::read_key_valuestd(v(), first, 11, "_CELL_LENGTH_A", rt::View1<float>(val, 3), rt::View1<float>(sig, 3), count);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(first, 8);
  ASSERT_EQ(count, 1);
  EXPECT_FLOAT_EQ(val[0], 10.2345f);
  EXPECT_FLOAT_EQ(sig[0], 0.0012f);

  // Bad items: the message of the value(sigma) reader, first unchanged.
  first = 9;
  su::read_key_valuestd(v(), first, 11, "cell", rt::View1<float>(val, 3), rt::View1<float>(sig, 3), count);
  EXPECT_EQ(mess(), "Bad format");
  EXPECT_EQ(first, 9);
  EXPECT_EQ(count, 2);
  // Nothing behind the keyword.
  first = 10;
  su::read_key_valuestd(v(), first, 12, "cell", rt::View1<float>(val, 3), rt::View1<float>(sig, 3), count);
  EXPECT_EQ(mess(), "Blank line");
  EXPECT_EQ(first, 10);
}

using klvr_test::write_file;

TEST(FileLines, NumberLines) {
  rt::close_all_units();
  write_file("three.txt", "a\n  END of data\nb\n");
  int n = -1;
  su::number_lines("three.txt", n, "end");
  EXPECT_EQ(n, 1);
  su::number_lines("three.txt    ", n);
  EXPECT_EQ(n, 3);
  su::number_lines("three.txt", n, "   ");
  EXPECT_EQ(n, 0);
  su::number_lines("missing_file.txt", n);
  EXPECT_EQ(n, 0);
  // Blank and comment lines count; the file is closed again.
  write_file("blanks.txt", "\n! c\n\nx\n");
  su::number_lines("blanks.txt", n, "END");
  EXPECT_EQ(n, 4);
  int u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
}

TEST(FileLines, ConnectedFileIsRewoundAfterwards) {
  rt::close_all_units();
  write_file("conn.txt", "first\nsecond\nthird\n");
  ASSERT_EQ(rt::open_old_readonly(3, "conn.txt"), 0);
  std::string rec;
  ASSERT_EQ(rt::read_record(3, rec), 0);
  ASSERT_EQ(rt::read_record(3, rec), 0);
  int n = 0;
  su::number_lines("conn.txt", n);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(rt::unit_connected(3));
  ASSERT_EQ(rt::read_record(3, rec), 0);
  EXPECT_EQ(rec, "first");

  std::vector<std::string> lines(2, std::string(10, ' '));
  su::reading_lines("conn.txt", 2, rt::View1<std::string>(lines.data(), 2));
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(lines[1], rt::ftext(10, "second"));
  ASSERT_EQ(rt::read_record(3, rec), 0);
  EXPECT_EQ(rec, "first");
  rt::close_unit(3);
}

TEST(FileLines, ReadingLines) {
  rt::close_all_units();
  write_file("body.txt", "  keep leading\n! comment\n\nlong line here\n");
  std::vector<std::string> lines(5, std::string(8, '#'));
  su::err_string = true;
  su::reading_lines("body.txt", 4, rt::View1<std::string>(lines.data(), 5));
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(lines[0], "  keep l");
  EXPECT_EQ(lines[1], "! commen");
  EXPECT_EQ(lines[2], "        ");
  EXPECT_EQ(lines[3], "long lin");
  EXPECT_EQ(lines[4], std::string(8, '#'));  // beyond the number asked for

  // More lines asked for than the file holds: the rest are blank.
  su::reading_lines("body.txt", 5, rt::View1<std::string>(lines.data(), 5));
  EXPECT_EQ(lines[4], "        ");

  su::reading_lines("no_such_file.txt", 2, rt::View1<std::string>(lines.data(), 5));
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(mess(), "Not exist the file");
  int u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);  // nothing left open
}

TEST(FileNames, ExtensionDirnameBasename) {
  struct Ext {
    std::string name;
    std::optional<bool> dotted;
    std::string ext;
  };
  const std::vector<Ext> exts = {
      {"C:\\data\\run.01\\x.dat", std::nullopt, ".dat"},
      {"C:\\data\\run.01\\x.dat", true, ".dat"},
      {"C:\\data\\run.01\\x.dat", false, "dat"},
      {"C:\\data.d\\file", std::nullopt, ".d\\file"},
      {"noext", std::nullopt, ""},
      {"name.   ", false, ""},
  };
  for (const Ext& e : exts) {
    SCOPED_TRACE(e.name);
    std::string ext = rt::ftext(12, "zzz");
    su::get_extension(e.name, ext, e.dotted);
    EXPECT_EQ(ext, rt::ftext(12, e.ext));
  }

  std::string d(20, ' ');
  su::get_dirname("C:\\data\\x.dat", d);
  EXPECT_EQ(d, rt::ftext(20, "C:\\data"));
  su::get_dirname("x.dat", d);
  EXPECT_EQ(d, rt::ftext(20, "x.dat"));

  std::string b(20, ' ');
  su::get_basename("C:\\data\\x.dat", "\\", b);
  EXPECT_EQ(b, rt::ftext(20, "x.dat"));
  su::get_basename("/home/u/run/x.pcr", "/ ", b);
  EXPECT_EQ(b, rt::ftext(20, "x.pcr"));
  su::get_basename("x.pcr", "/", b);
  EXPECT_EQ(b, rt::ftext(20, "x.pcr"));
  su::get_basename("C:\\data\\x.dat", "\\x", b);
  EXPECT_EQ(b, rt::ftext(20, "x.dat"));  // starts with the separator's second character
  su::get_basename("dir/", "/", b);
  EXPECT_EQ(b, std::string(20, ' '));
}

}  // namespace

// A tab is white space wherever a blank is: before the first word, between
// words and after the last. Every splitter and the keyword search read a
// line with tabs as the same line with blanks.
TEST(TabsAsBlanks, EveryPlacementReadsAsWithBlanks) {
  const std::vector<std::string> written = {
      "DMAX\t3.2 4",      "\tDMAX 3.2 4",   "DMAX 3.2\t4",   "DMAX 3.2 4\t",
      "\t \tDMAX\t\t3.2 \t4", "  \tDMAX 3.2 4", "DMAX\t3.2(1)\t4",
  };
  for (const std::string& w : written) {
    SCOPED_TRACE(w);
    std::string blanked = w;
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    const std::vector<std::string> pair = {rt::ftext(80, w), rt::ftext(80, blanked)};
    std::vector<float> values[2], sigmas[2];
    std::vector<std::string> words[2], rest[2], first_words[2];
    int found[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const rt::View1<const std::string> v(&pair[static_cast<std::size_t>(k)], 1);
      // The keyword search and the numbers behind it.
      std::array<float, 4> r{}, s{};
      int n = 0, first = 1;
      su::read_key_valuestd(v, first, 1, "dmax", rt::View1<float>(r.data(), 4), rt::View1<float>(s.data(), 4), n);
      found[k] = n;
      values[k].assign(r.begin(), r.end());
      sigmas[k].assign(s.begin(), s.end());
      std::string text(40, ' ');
      first = 1;
      su::read_key_str(v, first, 1, "dmax", text);
      rest[k].push_back(std::string(rt::trim(text)));
      // Words and the first word.
      std::vector<std::string> wv(5, std::string(10, ' '));
      int count = 0;
      su::getword(pair[static_cast<std::size_t>(k)], rt::View1<std::string>(wv.data(), 5), count);
      words[k].assign(wv.begin(), wv.begin() + count);
      std::string line = pair[static_cast<std::size_t>(k)], word(10, ' ');
      int len = 0;
      su::cutst(line, nullptr, &word, &len);
      first_words[k] = {word.substr(0, static_cast<std::size_t>(len)), std::string(rt::trim(line))};
    }
    EXPECT_EQ(found[0], 2);
    EXPECT_EQ(found[0], found[1]);
    EXPECT_EQ(values[0], values[1]);
    EXPECT_EQ(sigmas[0], sigmas[1]);
    EXPECT_EQ(rest[0], rest[1]);
    EXPECT_EQ(words[0], words[1]);
    EXPECT_EQ(words[0].size(), 3u);
    EXPECT_EQ(first_words[0], first_words[1]);
    EXPECT_EQ(first_words[0][0], "DMAX");
  }
  // getnum and getnum_std alone, a tab-only line is a blank line.
  std::array<float, 3> r{}, s{};
  std::array<int32_t, 3> i{};
  int n = 0;
  su::getnum("\t1\t2.5\t", rt::View1<float>(r.data(), 3), rt::View1<int32_t>(i.data(), 3), n);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(su::err_string);
  EXPECT_FLOAT_EQ(r[1], 2.5f);
  su::getnum_std("\t\t", rt::View1<float>(r.data(), 3), rt::View1<float>(s.data(), 3), n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(mess(), "Blank line");
}
