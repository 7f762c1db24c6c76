// Text helpers of GDensel's files: left adjustment, the numbers of a line
// (the library's getnum), and text files read whole or written beside
// their name and renamed over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdensel {

std::string left_adjusted(std::string_view s);  // leading and trailing blanks removed

// The numbers of a text, from the left until a word that is no number.
struct Numbers {
  std::array<float, 32> r{};
  std::array<int32_t, 32> i{};  // the integer parts
  int n = 0;
};
Numbers numbers_of(std::string_view text);

// The lines of a file; false when it cannot be opened.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);
// Lines written beside a file and renamed over it: "" or a message naming
// the file (an existing file is then as it was).
std::string write_text_lines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace gdensel
