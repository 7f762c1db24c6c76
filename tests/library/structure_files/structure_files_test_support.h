// Helpers of the structure-file tests: the lines of a file held in memory.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ftext.h"
#include "tests/support/files.h"

namespace klvr_structure_files_test {

// The given texts as 132-character lines.
inline rt::Array1<std::string> make_lines(std::initializer_list<std::string_view> texts) {
  rt::Array1<std::string> lines(static_cast<int>(texts.size()), std::string(132, ' '));
  int i = 0;
  for (std::string_view t : texts) rt::assign(lines(++i), t);
  return lines;
}

// The lines of a text as 132-character lines.
struct Lines {
  std::vector<std::string> v;
  explicit Lines(const std::string& text) {
    for (const std::string& l : klvr_test::split_lines(text)) v.push_back(rt::ftext(132, l));
  }
  rt::View1<const std::string> view() const { return {v.data(), static_cast<int>(v.size())}; }
  int n() const { return static_cast<int>(v.size()); }
};

}  // namespace klvr_structure_files_test
