// Three-dimensional vectors and 3x3 matrices: cross, dyadic and
// cross-matrix products, determinants and inverses, lengths in a basis,
// Cartesian / cylindrical / spherical conversions (math_3d.cpp); rotations,
// polyhedra, planes, the symmetric 3x3 eigenproblem and the solvers of small
// integer systems that locate the fixed points of symmetry operators
// (math_3d_geometry.cpp).
//
// 3-vectors are rt::Vec3, 3x3 matrices rt::Mat3 (column-major, element
// (i, j) is row i, column j, indices from 1). Lists of vertices are 3 x n
// views whose column j is vertex j. Families that differ only in the element
// type are one template; the documented names are thin wrappers.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"

namespace klvr_math_3d {

// ---------------------------------------------------------------------------
// Module state (shared by every routine of the module)
// ---------------------------------------------------------------------------

// Error flag: set by the geometry routines and solvers that fail.
inline bool err_math3d = false;
// Message of the last failure, 150 characters, blank-padded.
inline std::string err_math3d_mess = std::string(150, ' ');
// Zero threshold of the coordinate conversions and of the solvers.
inline float eps = 1.0e-5f;

// Flag false, message all blanks.
void init_err_math3d();
// eps := neweps (no check of sign or size).
void set_eps(float neweps);
// eps := 1.0e-5.
void set_eps_default();

// ---------------------------------------------------------------------------
// Small helpers on rt::Vec3 / rt::Mat3 (the library's own 3-D arithmetic)
// ---------------------------------------------------------------------------

template <class T>
inline rt::Vec3<T> vec3_add(const rt::Vec3<T>& a, const rt::Vec3<T>& b) {
  return {a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]};
}
template <class T>
inline rt::Vec3<T> vec3_sub(const rt::Vec3<T>& a, const rt::Vec3<T>& b) {
  return {a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]};
}
template <class T>
inline rt::Vec3<T> vec3_scale(const rt::Vec3<T>& a, T s) {
  return {a.v[0] * s, a.v[1] * s, a.v[2] * s};
}
// a(1)*b(1) + a(2)*b(2) + a(3)*b(3), summed in that order.
template <class T>
inline T vec3_dot(const rt::Vec3<T>& a, const rt::Vec3<T>& b) {
  return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2];
}
// sqrt(a . a) in the type of a.
template <class T>
inline T vec3_norm(const rt::Vec3<T>& a) {
  return std::sqrt(vec3_dot(a, a));
}
// The direction v/|v| of a finite vector that is not zero, in single
// precision; false (u untouched) for a zero or non-finite v. Where the sum
// of the squares stays in the normal range the components are divided by
// its root as they are; otherwise (an axis of 1e20 or 1e-30, whose squares
// over- or underflow) v is first divided by its largest component.
inline bool unit_vector(const rt::Vec3<float>& v, rt::Vec3<float>& u) {
  if (!std::isfinite(v(1)) || !std::isfinite(v(2)) || !std::isfinite(v(3))) return false;
  rt::Vec3<float> w = v;
  float s = w(1) * w(1) + w(2) * w(2) + w(3) * w(3);
  if (!(s >= std::numeric_limits<float>::min() && s <= std::numeric_limits<float>::max())) {
    const float m = std::max({std::fabs(v(1)), std::fabs(v(2)), std::fabs(v(3))});
    if (m == 0.0f) return false;
    w = rt::Vec3<float>(v(1) / m, v(2) / m, v(3) / m);
    s = w(1) * w(1) + w(2) * w(2) + w(3) * w(3);
  }
  const float len = std::sqrt(s);
  u = rt::Vec3<float>(w(1) / len, w(2) / len, w(3) / len);
  return true;
}
// m * v: w(i) = m(i,1)*v(1) + m(i,2)*v(2) + m(i,3)*v(3).
template <class T>
inline rt::Vec3<T> mat3_vec(const rt::Mat3<T>& m, const rt::Vec3<T>& v) {
  const T* a = m.m;
  return {a[0] * v.v[0] + a[3] * v.v[1] + a[6] * v.v[2], a[1] * v.v[0] + a[4] * v.v[1] + a[7] * v.v[2],
          a[2] * v.v[0] + a[5] * v.v[1] + a[8] * v.v[2]};
}
// a * b.
template <class T>
inline rt::Mat3<T> mat3_mul(const rt::Mat3<T>& a, const rt::Mat3<T>& b) {
  rt::Mat3<T> c;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) c(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
  return c;
}
template <class T>
inline rt::Mat3<T> mat3_transpose(const rt::Mat3<T>& a) {
  rt::Mat3<T> t;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = a(j, i);
  return t;
}

// ---------------------------------------------------------------------------
// Vector products: one template each, members for integer, single, double,
// complex single and complex double (complex members never conjugate).
// ---------------------------------------------------------------------------

// u x v = (uy*vz - uz*vy, uz*vx - ux*vz, ux*vy - uy*vx).
template <class T>
inline rt::Vec3<T> cross_product(const rt::Vec3<T>& u, const rt::Vec3<T>& v) {
  return {u.v[1] * v.v[2] - u.v[2] * v.v[1], u.v[2] * v.v[0] - u.v[0] * v.v[2], u.v[0] * v.v[1] - u.v[1] * v.v[0]};
}
// T(i, j) = u(i) * v(j).
template <class T>
inline rt::Mat3<T> tensor_product(const rt::Vec3<T>& u, const rt::Vec3<T>& v) {
  rt::Mat3<T> t;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = u(i) * v(j);
  return t;
}
// M with M*w = w x v: rows (0, vz, -vy), (-vz, 0, vx), (vy, -vx, 0).
template <class T>
inline rt::Mat3<T> mat_cross(const rt::Vec3<T>& v) {
  const T z = T();
  return rt::Mat3<T>::rows(z, v(3), -v(2), -v(3), z, v(1), v(2), -v(1), z);
}

using cmpl_sp = std::complex<float>;
using cmpl_dp = std::complex<double>;

inline rt::Vec3<int32_t> cross_product_in(const rt::Vec3<int32_t>& u, const rt::Vec3<int32_t>& v) {
  return cross_product(u, v);
}
inline rt::Vec3<float> cross_product_sp(const rt::Vec3<float>& u, const rt::Vec3<float>& v) {
  return cross_product(u, v);
}
inline rt::Vec3<double> cross_product_dp(const rt::Vec3<double>& u, const rt::Vec3<double>& v) {
  return cross_product(u, v);
}
inline rt::Vec3<cmpl_sp> cross_product_cmpl_sp(const rt::Vec3<cmpl_sp>& u, const rt::Vec3<cmpl_sp>& v) {
  return cross_product(u, v);
}
inline rt::Vec3<cmpl_dp> cross_product_cmpl_dp(const rt::Vec3<cmpl_dp>& u, const rt::Vec3<cmpl_dp>& v) {
  return cross_product(u, v);
}

inline rt::Mat3<int32_t> tensor_product_in(const rt::Vec3<int32_t>& u, const rt::Vec3<int32_t>& v) {
  return tensor_product(u, v);
}
inline rt::Mat3<float> tensor_product_sp(const rt::Vec3<float>& u, const rt::Vec3<float>& v) {
  return tensor_product(u, v);
}
inline rt::Mat3<double> tensor_product_dp(const rt::Vec3<double>& u, const rt::Vec3<double>& v) {
  return tensor_product(u, v);
}
inline rt::Mat3<cmpl_sp> tensor_product_cmpl_sp(const rt::Vec3<cmpl_sp>& u, const rt::Vec3<cmpl_sp>& v) {
  return tensor_product(u, v);
}
inline rt::Mat3<cmpl_dp> tensor_product_cmpl_dp(const rt::Vec3<cmpl_dp>& u, const rt::Vec3<cmpl_dp>& v) {
  return tensor_product(u, v);
}

inline rt::Mat3<int32_t> mat_cross_in(const rt::Vec3<int32_t>& v) { return mat_cross(v); }
inline rt::Mat3<float> mat_cross_sp(const rt::Vec3<float>& v) { return mat_cross(v); }
inline rt::Mat3<double> mat_cross_dp(const rt::Vec3<double>& v) { return mat_cross(v); }
inline rt::Mat3<cmpl_sp> mat_cross_cmpl_sp(const rt::Vec3<cmpl_sp>& v) { return mat_cross(v); }
inline rt::Mat3<cmpl_dp> mat_cross_cmpl_dp(const rt::Vec3<cmpl_dp>& v) { return mat_cross(v); }

// ---------------------------------------------------------------------------
// Determinants, inverses, length in a basis
// ---------------------------------------------------------------------------

// Integer determinant of a (integer arithmetic).
inline int32_t determ_a_i(const rt::Mat3<int32_t>& a) {
  return a(1, 1) * (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) + a(1, 3) * (a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)) -
         a(1, 2) * (a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3));
}
// Single-precision determinant, expanded along the first column.
inline float determ_a_r(const rt::Mat3<float>& a) {
  return a(1, 1) * (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) +
         (a(2, 1) * (a(3, 2) * a(1, 3) - a(3, 3) * a(1, 2)) + a(3, 1) * (a(2, 3) * a(1, 2) - a(2, 2) * a(1, 3)));
}
// a . (b x c), the determinant of the matrix with rows a, b, c.
template <class T>
inline T determ_v(const rt::Vec3<T>& a, const rt::Vec3<T>& b, const rt::Vec3<T>& c) {
  return (b(2) * c(3) - c(2) * b(3)) * a(1) + (b(3) * c(1) - c(3) * b(1)) * a(2) + (b(1) * c(2) - c(1) * b(2)) * a(3);
}
inline int32_t determ_v_i(const rt::Vec3<int32_t>& a, const rt::Vec3<int32_t>& b, const rt::Vec3<int32_t>& c) {
  return determ_v(a, b, c);
}
inline float determ_v_r(const rt::Vec3<float>& a, const rt::Vec3<float>& b, const rt::Vec3<float>& c) {
  return determ_v(a, b, c);
}

// Cofactors C(i, j) = (-1)^(i+j) * minor(i, j) of a, and
// det = a(1,1)*C(1,1) + a(1,2)*C(1,2) + a(1,3)*C(1,3).
template <class T>
inline rt::Mat3<T> cofactors3(const rt::Mat3<T>& a, T& det) {
  rt::Mat3<T> c;
  c(1, 1) = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
  c(1, 2) = -(a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1));
  c(1, 3) = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
  c(2, 1) = -(a(1, 2) * a(3, 3) - a(1, 3) * a(3, 2));
  c(2, 2) = a(1, 1) * a(3, 3) - a(1, 3) * a(3, 1);
  c(2, 3) = -(a(1, 1) * a(3, 2) - a(1, 2) * a(3, 1));
  c(3, 1) = a(1, 2) * a(2, 3) - a(1, 3) * a(2, 2);
  c(3, 2) = -(a(1, 1) * a(2, 3) - a(1, 3) * a(2, 1));
  c(3, 3) = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  det = a(1, 1) * c(1, 1) + a(1, 2) * c(1, 2) + a(1, 3) * c(1, 3);
  return c;
}

// Inverse of a, or the zero matrix when |det| is not above the smallest
// positive normal number of T. The error state is not touched.
template <class T>
inline rt::Mat3<T> invert3(const rt::Mat3<T>& a) {
  T det;
  const rt::Mat3<T> c = cofactors3(a, det);
  rt::Mat3<T> b;
  if (std::abs(det) > std::numeric_limits<T>::min()) {
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) b(i, j) = c(j, i) / det;
  }
  return b;
}
inline rt::Mat3<float> invert_sp(const rt::Mat3<float>& a) { return invert3(a); }
inline rt::Mat3<double> invert_dp(const rt::Mat3<double>& a) { return invert3(a); }

// Cartesian length of the vector whose components in the basis of the
// columns of a are v: |a*v|, single precision.
inline float veclength(const rt::Mat3<float>& a, const rt::Vec3<float>& v) {
  const rt::Vec3<float> w = mat3_vec(a, v);
  return std::sqrt(w(1) * w(1) + w(2) * w(2) + w(3) * w(3));
}

// ---------------------------------------------------------------------------
// Coordinate conversions. mode: only its first character is read; "D" or
// "d" means degrees, anything else (or nothing) radians.
// Cylindrical (rho, phi, zeta): distance from z, azimuth from +x to +y, z.
// Spherical (r, theta, phi): distance from the origin, polar angle from +z
// (0 to pi), the same azimuth.
// ---------------------------------------------------------------------------

template <class T>
void get_cart_from_cylin(T rho, T phi, T zeta, rt::Vec3<T>& xo, std::string_view mode);
template <class T>
void get_cylindr_coord(const rt::Vec3<T>& xo, T& rho, T& phi, T& zeta, std::string_view mode);
template <class T>
void get_cart_from_spher(T r, T theta, T phi, rt::Vec3<T>& xo, std::string_view mode);
template <class T>
void get_spheric_coord(const rt::Vec3<T>& xo, T& r, T& theta, T& phi, std::string_view mode);

inline void get_cart_from_cylin_sp(float rho, float phi, float zeta, rt::Vec3<float>& xo, std::string_view mode = {}) {
  get_cart_from_cylin(rho, phi, zeta, xo, mode);
}
inline void get_cart_from_cylin_dp(double rho, double phi, double zeta, rt::Vec3<double>& xo,
                                   std::string_view mode = {}) {
  get_cart_from_cylin(rho, phi, zeta, xo, mode);
}
inline void get_cylindr_coord_sp(const rt::Vec3<float>& xo, float& rho, float& phi, float& zeta,
                                 std::string_view mode = {}) {
  get_cylindr_coord(xo, rho, phi, zeta, mode);
}
inline void get_cylindr_coord_dp(const rt::Vec3<double>& xo, double& rho, double& phi, double& zeta,
                                 std::string_view mode = {}) {
  get_cylindr_coord(xo, rho, phi, zeta, mode);
}
inline void get_cart_from_spher_sp(float r, float theta, float phi, rt::Vec3<float>& xo, std::string_view mode = {}) {
  get_cart_from_spher(r, theta, phi, xo, mode);
}
inline void get_cart_from_spher_dp(double r, double theta, double phi, rt::Vec3<double>& xo,
                                   std::string_view mode = {}) {
  get_cart_from_spher(r, theta, phi, xo, mode);
}
inline void get_spheric_coord_sp(const rt::Vec3<float>& xo, float& r, float& theta, float& phi,
                                 std::string_view mode = {}) {
  get_spheric_coord(xo, r, theta, phi, mode);
}
inline void get_spheric_coord_dp(const rt::Vec3<double>& xo, double& r, double& theta, double& phi,
                                 std::string_view mode = {}) {
  get_spheric_coord(xo, r, theta, phi, mode);
}

// ---------------------------------------------------------------------------
// Geometry (single precision)
// ---------------------------------------------------------------------------

// x rotated about the x, y or z axis by angle degrees (positive: +y to +z,
// +z to +x, +x to +y respectively).
rt::Vec3<float> rotate_ox(const rt::Vec3<float>& x, float angle);
rt::Vec3<float> rotate_oy(const rt::Vec3<float>& x, float angle);
rt::Vec3<float> rotate_oz(const rt::Vec3<float>& x, float angle);

// Volume of the convex polyhedron with the nv vertices in the columns of
// vert (3 x nv), cn a point inside it. nv < 4 is an error (volume 0).
float polyhedron_volume(int nv, rt::View2<const float> vert, const rt::Vec3<float>& cn);

// centre: centre of the circle (nv = 3) or of the least-squares sphere
// (nv > 3) through the vertices; mean: their arithmetic mean. Error state.
void get_centroid_coord(int nv, rt::View2<const float> vert, rt::Vec3<float>& centre, rt::Vec3<float>& mean);

// Plane a*x + b*y + c*z + d = 0 through p1, p2, p3; (a, b, c) is the
// unnormalised (p2 - p1) x (p3 - p1). Collinear points give all zeros.
void get_plane_from_points(const rt::Vec3<float>& p1, const rt::Vec3<float>& p2, const rt::Vec3<float>& p3, float& a,
                           float& b, float& c, float& d);

// b := inverse of a, ifail := 0; when |det| < 1e-20, b := adjugate of a,
// ifail := 1 and the error state is set.
void matrix_inverse(const rt::Mat3<float>& a, rt::Mat3<float>& b, int& ifail);

// Eigenvalues and eigenvectors (columns) of the symmetric matrix a (its
// upper triangle is read) by cyclic Jacobi sweeps with plane reflections.
// Not sorted: eigenvalue i belongs to column i.
void matrix_diageigen(const rt::Mat3<float>& a, rt::Vec3<float>& eigenvalues, rt::Mat3<float>& eigenvectors);

// ---------------------------------------------------------------------------
// Small systems w*x = t with integer coefficients. Every solution is
// x(i) = ts(i) + fx(i)*lambda(ix(i)) when ix(i) > 0, ts(i) when ix(i) = 0.
// ts, fx and ix hold one element per variable (2 or 3).
// ---------------------------------------------------------------------------

void resolv_sist_1x2(rt::View1<const int32_t> w, float t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix);
void resolv_sist_1x3(rt::View1<const int32_t> w, float t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix);
// w: 2 x 2; t: 2 elements.
void resolv_sist_2x2(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix);
// w: 2 x 3; t: 2 elements.
void resolv_sist_2x3(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix);
// w: 3 x 3; t: 3 elements.
void resolv_sist_3x3(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix);

}  // namespace klvr_math_3d
