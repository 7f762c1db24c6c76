// Helpers shared by the fuzz drivers: the input split into pieces at NUL
// bytes ('\0' separates the format text, the records, the mask...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string> split(const std::uint8_t* data, std::size_t size, char sep = '\0') {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == sep) parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

}  // namespace fuzz
