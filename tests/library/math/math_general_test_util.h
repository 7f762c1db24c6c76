// Helpers shared by the tests of the general mathematics: matrices written
// row by row, views of std::vectors, the padded error text and the check
// that a singular value decomposition gives the matrix back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace math_general_test {

// A matrix from its rows, as written on paper.
template <class T>
rt::Array2<T> rows(int r, int c, std::initializer_list<T> v) {
  rt::Array2<T> a(r, c);
  auto it = v.begin();
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= c; ++j) a(i, j) = *it++;
  return a;
}

// A read-only and a writable view of a whole vector.
template <class T>
rt::View1<const T> cv(const std::vector<T>& v) {
  return rt::View1<const T>(v.data(), static_cast<int>(v.size()));
}
template <class T>
rt::View1<T> mv(std::vector<T>& v) {
  return rt::View1<T>(v.data(), static_cast<int>(v.size()));
}

// An error message as the module holds it: 150 characters, blank-padded.
inline std::string mess(const std::string& s) { return rt::ftext(150, s); }

// a0 = u diag(w) v^T to within tol, summed in double.
template <class T>
void expect_reconstructs(const rt::Array2<T>& a0, const rt::Array2<T>& u, const rt::Array1<T>& w,
                         const rt::Array2<T>& v, double tol) {
  for (int i = 1; i <= a0.rows(); ++i)
    for (int j = 1; j <= a0.cols(); ++j) {
      double s = 0;
      for (int k = 1; k <= a0.cols(); ++k) s += double(u(i, k)) * double(w(k)) * double(v(j, k));
      EXPECT_NEAR(s, a0(i, j), tol) << i << "," << j;
    }
}

}  // namespace math_general_test
