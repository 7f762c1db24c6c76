// Small writing helpers shared by the sources of the sequence, pattern and
// background stages of the run set-up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro::setup_output {

inline constexpr int out = 7, sum = 8;

// A line of the set-up's listings. A value that its fixed field cannot hold
// (an input without a plain range, echoed) is written by its exponent in
// the same columns, never as stars.
inline void put(int unit, std::string_view f, const rt::OutList& items) { rt::write_fitted(unit, f, items); }
// One text line, trailing blanks removed; a blank text gives a line of one
// blank.
inline void line(int unit, std::string_view text) {
  std::string_view t = rt::trim(text);
  if (t.empty() && !text.empty()) t = " ";
  rt::write_formatted(unit, "(a)", rt::OutList(t));
}
inline void both(std::string_view text) {
  line(out, text);
  line(sum, text);
}

// Iw for a value; a value that does not fit w columns is written with just
// the digits it needs, never as asterisks.
inline std::string int_field(int w, long long v) {
  const std::string digits = std::to_string(v);
  const int need = static_cast<int>(digits.size());
  return need >= w ? digits : std::string(static_cast<std::size_t>(w - need), ' ') + digits;
}

}  // namespace tessaro::setup_output
