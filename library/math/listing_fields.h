// The values a fixed listing field shows with digits, as a reader's refusal
// names them. The test itself is rt::fixed_field_holds; this gives its
// bounds as text, so that the message says what the file may hold.
#pragma once

#include <cmath>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_math_general {

// "-99.9999 to 999.9999" for Fw.d = F8.4: the lowest and the highest value
// written to d places that the field holds.
inline std::string fixed_field_range(int w, int d) {
  const double step = std::pow(10.0, -d);
  const double highest = std::pow(10.0, w - d - 1) - step;
  const double lowest = -(std::pow(10.0, w - d - 2) - step);
  const std::string format = "(f" + std::to_string(w) + "." + std::to_string(d) + ")";
  return std::string(rt::trim(rt::adjustl(rt::fmt(format, lowest)))) + " to " +
         std::string(rt::trim(rt::adjustl(rt::fmt(format, highest))));
}

}  // namespace klvr_math_general
