// Helpers shared by the control-file tests: corpus files, line edits and
// the reader's message block.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace control_file_test {

// The text of a corpus file, by its name without ".pcr".
inline std::string corpus(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/corpus/" + name + ".pcr"));
}

// The text with the first occurrence of from replaced by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

// 1-based number of the nth line of text that begins with start.
inline int line_of(const std::string& text, const std::string& start, int nth = 1) {
  const auto lines = klvr_test::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0 && --nth == 0) return static_cast<int>(i) + 1;
  ADD_FAILURE() << "no line " << start;
  return 0;
}

// Line i (from 0) of the reader's message block, and its last line.
inline std::string message(int i) {
  return std::string(rt::trim(klvr_string_utilities::findfmt_message.lines[static_cast<std::size_t>(i)].view()));
}
inline std::string last_message() {
  const int n = klvr_string_utilities::findfmt_message.count;
  return n > 0 ? message(n - 1) : "";
}

// The closing line of the message block for line n.
inline std::string at_line(int n) { return " => Please check your input file at line: " + rt::fmt("(i6)", n) + " !"; }

}  // namespace control_file_test
