// Helpers of the single-crystal geometry tests: random numbers, rotations
// and UB matrices, output written on a unit, golden files.
#pragma once

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "library/sxtal/sxtal_angles.h"
#include "library/symmetry/crystal_metrics.h"
#include "tests/library/geometry/geometry_test_support.h"
#include "tests/support/files.h"

namespace sxtal_test {

// Supplies geometry tests with repeatable random input and with small vector and matrix
// operations. Random takes every number from one seeded generator, so the sequence of calls
// decides the values: rotation draws its axis through direction and then its angle, and an extra
// draw anywhere changes everything after it. The free functions work on vectors and matrices
// indexed from 1, and cast moves them between precisions.
template <class T>
using Vec3 = rt::Vec3<T>;
template <class T>
using Mat3 = rt::Mat3<T>;

struct Random {
  std::mt19937_64 g;
  explicit Random(uint64_t seed) : g(seed) {}
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g); }
  // A direction uniform on the sphere.
  Vec3<double> direction() {
    for (;;) {
      const Vec3<double> v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
      const double n = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
      // Points outside the unit ball are redrawn, as the cube's corners would otherwise favour the
      // diagonals: (0.9, 0.9, 0) has length 1.27 and is dropped. The lower bound avoids dividing
      // by a tiny length.
      if (n > 0.1 && n <= 1.0) return Vec3<double>(v(1) / n, v(2) / n, v(3) / n);
    }
  }
  // A random rotation (axis-angle).
  Mat3<double> rotation() {
    const Vec3<double> n = direction();
    const double a = uniform(-M_PI, M_PI), c = std::cos(a), s = std::sin(a);
    Mat3<double> r;
    const double k[3] = {n(1), n(2), n(3)};
    // The symmetric part, c I + (1 - c) k k^T, comes first; the lines below add s times the
    // cross-product matrix of k. For k = (0, 0, 1) and 90 degrees, r(2, 1) = 1, so x turns to y.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r(i + 1, j + 1) = (1 - c) * k[i] * k[j] + (i == j ? c : 0.0);
    r(1, 2) -= s * k[2];
    r(2, 1) += s * k[2];
    r(1, 3) += s * k[1];
    r(3, 1) -= s * k[1];
    r(2, 3) -= s * k[0];
    r(3, 2) += s * k[0];
    return r;
  }
};

template <class T, class U>
Vec3<T> cast(const Vec3<U>& v) {
  return Vec3<T>(static_cast<T>(v(1)), static_cast<T>(v(2)), static_cast<T>(v(3)));
}
template <class T, class U>
Mat3<T> cast(const Mat3<U>& m) {
  Mat3<T> r;
  for (int k = 0; k < 9; ++k) r.m[k] = static_cast<T>(m.m[k]);
  return r;
}
template <class T>
Vec3<T> mul(const Mat3<T>& m, const Vec3<T>& v) {
  Vec3<T> w;
  for (int i = 1; i <= 3; ++i) w(i) = m(i, 1) * v(1) + m(i, 2) * v(2) + m(i, 3) * v(3);
  return w;
}
template <class T>
T norm(const Vec3<T>& v) {
  return std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
}

// What a routine writes on a unit opened on a scratch file.
using klvr_geometry_test::on_unit;

inline klvr_crystal_metrics::Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, b, c), rt::Vec3<float>(al, be, ga), cell);
  return cell;
}

inline std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/sxtal/golden/" + name));
}

}  // namespace sxtal_test
