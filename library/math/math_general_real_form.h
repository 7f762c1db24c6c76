// Private to the sources of klvr_math_general: the real form of a complex
// matrix, through which the Hermitian eigenproblem and the complex
// determinant are solved with the real routines.
#pragma once

#include <cstdint>

#include "library/math/math_general.h"

namespace klvr_math_general::detail {

// The real matrix of order 2n [Re(A) -Im(A); Im(A) Re(A)] of the leading
// n x n block of a.
inline rt::Array2<float> real_form(rt::View2<const cmplx> a, int32_t n) {
  rt::Array2<float> m(2 * n, 2 * n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      const float re = a(i, j).real(), im = a(i, j).imag();
      m(i, j) = re;
      m(n + i, j) = im;
      m(n + i, n + j) = re;
      m(i, n + j) = -im;
    }
  return m;
}

}  // namespace klvr_math_general::detail
