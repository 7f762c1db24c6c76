// The scroll file without a window: line counting over every kind of line
// end, the unterminated last line, moving by lines both ways across the
// read buffer, and the widest line.
#include "panelo/scroll_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace panelo;

// Writes the bytes to a file in the current directory and has CreateScrollFile count it. The
// stream is binary, so CR and LF reach the disk as given, and the caller ends the returned state
// with FinishFile.
scrolldata open_named(const std::string& name, std::string_view bytes) {
  {
    // The inner block closes the stream, so the bytes are on disk before the count reads them.
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  scrolldata s;
  s.file_name = name;
  EXPECT_TRUE(CreateScrollFile(nullptr, s));
  return s;
}

TEST(ScrollFile, CountsLinesOfEveryLineEnd) {
  struct Case {
    const char* bytes;
    int lines, columns;
  };
  // A CR LF pair is one line end, and a lone CR or a lone LF is one too. "a\n\rb" thus has three
  // lines: "a", an empty one and "b".
  const std::vector<Case> cases = {
      {"", 0, 0},          {"a\r\nb", 2, 1},      {"a\nbb\nccc\n", 3, 3}, {"a\rb\r", 2, 1},
      {"\r\n\r\n", 2, 0},  {"abc", 1, 3},         {"a\n\rb", 3, 1},       {"a\r\r\nb\n", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    scrolldata s = open_named("count.txt", c.bytes);
    EXPECT_EQ(s.lines, c.lines);
    EXPECT_EQ(s.columns, c.columns);
    FinishFile(s);
  }
}

TEST(ScrollFile, MovesByLinesAcrossTheBuffer) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    // Zero to six dots vary the line lengths and the line end changes from line to line, so an
    // offset wrong by one byte gives a text that differs.
    lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '.'));
    text += lines.back() + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
  }
  scrolldata s = open_named("move.txt", text);
  ASSERT_EQ(s.lines, 3000);
  std::string line;
  for (int target : {2999, 10, 1500, 1499, 0, 2000, 25, 2998}) {
    SetFileLine(nullptr, s, target);
    EXPECT_EQ(s.current_line, target);
    ASSERT_TRUE(ReadALine(nullptr, s, line));
    EXPECT_EQ(line, lines[static_cast<std::size_t>(target)]);
  }
  // Stepping back from the end, line by line.
  SetFileLine(nullptr, s, 3000);
  EXPECT_FALSE(ReadALine(nullptr, s, line));
  for (int i = 2999; i >= 2990; --i) {
    EXPECT_EQ(RetreatALine(nullptr, s), 0);
    // ReadALine moves past the line it reads, so the position is kept and set again before the
    // next step back.
    const int at = s.current_line;
    ReadALine(nullptr, s, line);
    EXPECT_EQ(line, lines[static_cast<std::size_t>(i)]);
    SetFileLine(nullptr, s, at);
  }
  SetFileLine(nullptr, s, 0);
  EXPECT_EQ(RetreatALine(nullptr, s), -1);
  FinishFile(s);
}

TEST(ScrollFile, ACountIsRedoneOnlyWhenTheFileChanged) {
  scrolldata s = open_named("stamp.txt", "a\r\nb\r\n");
  EXPECT_TRUE(EnsureFile(nullptr, s));
  EXPECT_EQ(UpdateFileStats(nullptr, s), 0);
  {
    std::ofstream f("stamp.txt", std::ios::binary | std::ios::app);
    f << "c\r\n";
  }
  EXPECT_EQ(UpdateFileStats(nullptr, s), 1);
  EXPECT_EQ(s.lines, 3);
  FinishFile(s);
  EXPECT_TRUE(std::ifstream("stamp.txt").good()) << "a named file is kept";
}

}  // namespace
