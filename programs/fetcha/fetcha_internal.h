// Small helpers that the sources of Fetcha share.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/units.h"

namespace fetcha::detail {

// One line on the console.
inline void say(std::string_view text) { rt::write_record(6, text); }

// The text without leading and trailing blanks.
inline std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The nearest integer, halves away from zero.
inline int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

// Opens a file for writing on the unit, replacing an older one: text, or a
// byte stream without record markers. The iostat.
inline int open_replacing(int unit, std::string_view name, bool stream = false) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (stream) {
    opt.access = rt::OpenAccess::stream;
    opt.form = rt::OpenForm::unformatted;
  }
  return rt::open_unit(unit, name, opt);
}

}  // namespace fetcha::detail
