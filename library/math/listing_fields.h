// Fixed listing fields: the values a field shows with digits, as a reader's
// refusal names them (the test itself is rt::fixed_field_holds), and the
// field of a computed value, which a value too wide for it fills by its
// exponent instead of with stars.
#pragma once

#include <cmath>
#include <string>

#include "platform/runtime/field_limits.h"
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

// The format item of a computed value in a field of w columns with d places:
// "fw.d", or for a finite value Fw.d cannot hold (it wrote stars)
// "esw.(w-8)", the same columns by the exponent (a blank, the sign, the
// digits and E+nn). What Fw.d holds is written as before.
inline std::string computed_field(float v, int w, int d) {
  if (std::isfinite(v) && !rt::fixed_field_holds(v, w, d))
    return "es" + std::to_string(w) + "." + std::to_string(w - 8);
  return "f" + std::to_string(w) + "." + std::to_string(d);
}

}  // namespace klvr_math_general
