// Whether a value fills a fixed output field with digits rather than stars.
// A reader that echoes an input value in a listing's field refuses a value
// the field cannot hold (with the file and line), instead of letting the
// listing say "********" for it.
#pragma once

#include <cmath>

namespace rt {

// Fw.d: w - d - 1 places before the point, one fewer for a minus sign; the
// value as rounded to d places must fit them.
inline bool fixed_field_holds(double v, int w, int d) {
  if (!std::isfinite(v)) return false;
  const int before = w - d - 1 - (v < 0.0 ? 1 : 0);
  if (before < 0) return false;
  return std::fabs(v) < std::pow(10.0, before) - 0.5 * std::pow(10.0, -d);
}

// Iw: w digits, one fewer for a minus sign.
inline bool integer_field_holds(long long v, int w) {
  const int digits = w - (v < 0 ? 1 : 0);
  if (digits <= 0) return false;
  const long long m = v < 0 ? -v : v;
  long long limit = 1;
  for (int k = 0; k < digits && limit <= m; ++k) limit *= 10;
  return m < limit;
}

}  // namespace rt
