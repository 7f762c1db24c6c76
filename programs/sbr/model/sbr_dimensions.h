// The refinement program's dimensions file tessaro.dim as the launcher
// reads and rewrites it: four limits by line position, each between "="
// and "!", and "shorten" searched from line 5 on. Rewriting changes only
// the values' columns; comments and extra lines stay as they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sbr {

// The refinement program's own limits when no file gives them (kept equal
// to them: a test reads both).
inline constexpr std::array<std::int32_t, 4> standard_limits = {70000, 20000, 500, 4096};
inline constexpr float standard_shorten = 0.7f;
inline constexpr std::size_t dimensions_max_lines = 34;

struct Dimensions_Lines {
  std::vector<std::string> lines;  // at most 34, of 512 characters
  std::array<std::int32_t, 4> limits = standard_limits;
  float shorten = standard_shorten;
};

// The default file: five lines, "=" in column 11 and "!" in column 23.
std::vector<std::string> default_dimension_lines();

// Reads the file; a missing or too short file gives the default file.
// error names the file when it exists but cannot be read (the defaults
// are then shown).
Dimensions_Lines read_dimensions(const std::string& path, std::string* error = nullptr);
// The lines with the values put into their columns (trailing blanks off).
std::vector<std::string> dimension_lines_with(const Dimensions_Lines& d);
// Rewrites the file (beside it, then renamed): "" or the message.
std::string write_dimensions(const std::string& path, const Dimensions_Lines& d);

}  // namespace sbr
