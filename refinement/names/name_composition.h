// Composition of a name into its field, shared by the naming operations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/ftext.h"

namespace tessaro::name_detail {

inline constexpr std::string_view overflow_mark = " ..?";

// A number at its natural width.
inline std::string num(int v) { return std::to_string(v); }

// Blanks the field and writes the composition from its first character.
// A composition longer than the field keeps its first characters and ends
// in the overflow mark, unless cut_silently, when it is cut at the field.
inline void put_name(std::string& field, std::string_view composition, bool cut_silently = false) {
  std::fill(field.begin(), field.end(), ' ');
  const std::size_t n = field.size();
  if (composition.size() <= n || cut_silently) {
    field.replace(0, std::min(n, composition.size()), composition.substr(0, std::min(n, composition.size())));
    return;
  }
  const std::size_t keep = n > overflow_mark.size() ? n - overflow_mark.size() : 0;
  std::string marked(composition.substr(0, keep));
  marked += overflow_mark;
  field.replace(0, n, std::string_view(marked).substr(0, n));
}

inline void blank(std::string& field) { std::fill(field.begin(), field.end(), ' '); }

inline bool phase_in_range(int p) { return p >= 1 && p <= 16; }
inline bool pattern_in_range(int t) { return t >= 1 && t <= 50; }

}  // namespace tessaro::name_detail
