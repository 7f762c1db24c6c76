// Text pieces Sievra's readers share: the lines of a file, CIF items and
// the first number of a text.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace sievra {

// The lines of a stream (a carriage return before the line feed dropped),
// each cut to width characters; at most max_lines when it is positive.
std::vector<std::string> input_lines(std::istream& in, std::size_t width, int max_lines = -1);

inline std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// The value of a CIF item by its key ("wave": the radiation wavelength,
// "symmetry": the cell setting), blank when the file gives none.
std::string get_cif_item(const std::vector<std::string>& lines, std::string_view key);

// The first real number in a text (its words scanned in order).
bool read_next_real(std::string_view text, float& value);

}  // namespace sievra
