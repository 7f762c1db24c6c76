/*
 * Turns raw text into the pieces the readers need, without reporting errors: a failed search
 * yields an empty string or false. Lines are first collected from a stream, and the CIF lookup
 * then works on that list, so it can look past the line where an item was found. The number scan
 * works on a single text and leaves its output untouched on failure.
 */
#include "programs/sievra/model/sievra_lines.h"

#include <cmath>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace sievra {

std::vector<std::string> input_lines(std::istream& in, std::size_t width, int max_lines) {
  std::vector<std::string> lines;
  std::string line;
  while ((max_lines <= 0 || static_cast<int>(lines.size()) < max_lines) && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(cut(line, width));
  }
  return lines;
}

std::string get_cif_item(const std::vector<std::string>& lines, std::string_view key) {
  const std::string k = klvr_string_utilities::l_case(key);
  std::string_view item;
  if (k == "wave")
    item = "_diffrn_radiation_wavelength";
  else if (k == "symmetry")
    item = "_symmetry_cell_setting";
  else
    return {};
  // The index outlives the loop: it stays on the item's line for the loop case below, or equals
  // the line count when nothing matched, which skips that case.
  std::size_t i = 0;
  std::string value;
  for (; i < lines.size(); ++i) {
    const std::string line = rt::adjustl(lines[i]);
    if (line.compare(0, item.size(), item) != 0) continue;
    value = cut(rt::adjustl(std::string_view(line).substr(item.size())), 64);
    value = std::string(rt::trim(value));
    // An unknown value, "?", counts as none.
    if (!value.empty() && value[0] == '?') value.clear();
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    break;
  }
  if (!value.empty() || k == "symmetry") return value;
  // The wavelength in a loop: the item "_id" follows, then the values.
  if (i + 1 < lines.size()) {
    const std::string next = klvr_string_utilities::l_case(rt::adjustl(cut(lines[i + 1], 64)));
    if (next.compare(0, 31, "_diffrn_radiation_wavelength_id") == 0 && i + 2 < lines.size()) {
      std::string word(64, ' ');
      if (rt::list_read(lines[i + 2], rt::InList(&word)) == 0) return std::string(rt::trim(word));
    }
  }
  return {};
}

bool read_next_real(std::string_view text, float& value) {
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t b = text.find_first_not_of(" ,\t", p);
    if (b == std::string_view::npos) break;
    const std::size_t e = text.find_first_of(" ,\t", b);
    const std::string_view word = text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
    float v = 0.0f;
    // Words that are no finite number are passed over: "= 1.5406 A" gives 1.5406.
    if (rt::list_read(word, rt::InList(&v)) == 0 && std::isfinite(v)) {
      value = v;
      return true;
    }
    p = e == std::string_view::npos ? text.size() : e;
  }
  return false;
}

}  // namespace sievra
