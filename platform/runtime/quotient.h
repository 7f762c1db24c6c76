// The quotient a / b as IEEE arithmetic gives it (an infinity of the
// right sign, or NaN for 0 / 0), without dividing by zero: where the model
// means the infinite or undefined quotient, the float-divide-by-zero
// sanitizer then has nothing to report.
#pragma once

#include <cmath>
#include <limits>

namespace rt {

template <class T>
T quotient(T a, T b) {
  if (b != T(0)) return a / b;
  if (a == T(0) || std::isnan(a)) return std::numeric_limits<T>::quiet_NaN();
  return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
}

}  // namespace rt
