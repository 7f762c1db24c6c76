// A float taken to an int where the value may lie beyond the int range:
// values beyond +-2e9 stand for "beyond every index" and keep their sign,
// a value that is not a number gives nan_value. The plain conversion of such
// a value is undefined behaviour.
#pragma once

#include <cmath>

namespace rt {

inline int saturated_int(float x, int nan_value = 0) {
  if (std::isnan(x)) return nan_value;
  if (!(std::fabs(x) < 2.0e9f)) return x > 0.0f ? 2000000000 : -2000000000;
  return static_cast<int>(x);
}

}  // namespace rt
