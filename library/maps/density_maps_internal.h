// Pieces shared by the sources of klvr_density_maps: the grid index, the
// periodic reduction of grid indices and the check of the caller's arrays.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace klvr_density_maps::detail {

// Element (i, j, k), 1-based, of a column-major grid of extents n1, n2.
inline std::size_t grid_index(int32_t i, int32_t j, int32_t k, int32_t n1, int32_t n2) {
  return static_cast<std::size_t>(i - 1) +
         static_cast<std::size_t>(n1) *
             (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(n2) * static_cast<std::size_t>(k - 1));
}

// Any grid index brought into 1..n periodically (0 is n, n+1 is 1).
inline int32_t wrap_index(int32_t i, int32_t n) {
  const int32_t r = (i - 1) % n;
  return (r < 0 ? r + n : r) + 1;
}

// Number of points of a grid, 0 when an extent is not positive.
inline std::size_t grid_size(int32_t n1, int32_t n2, int32_t n3) {
  if (n1 <= 0 || n2 <= 0 || n3 <= 0) return 0;
  return static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) * static_cast<std::size_t>(n3);
}

// Raises the error state with "<routine>: <what>" and returns true when
// fault is true: the routines call it on their caller's arrays before
// writing anything.
bool array_fault(bool fault, std::string_view routine, std::string_view what);

// The nearest integer, halves away from zero (a value beyond the int32
// range, or NaN, gives the nearest end of the range, or 0).
inline int32_t nint(float a) {
  const float r = std::round(a);
  if (!(r == r)) return 0;
  if (r >= 2147483520.0f) return INT32_MAX;
  if (r <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace klvr_density_maps::detail
