// Shared pieces of the single-crystal geometry sources: degree functions in
// the precision of the caller, the angle rules B and C, small vector
// helpers and the instantiation lists.
#pragma once

#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/sxtal/sxtal_angles.h"

namespace klvr_sxtal_angles::detail {

namespace mg = klvr_math_general;

inline float cosd(float x) { return mg::cosd_sp(x); }
inline double cosd(double x) { return mg::cosd_dp(x); }
inline float sind(float x) { return mg::sind_sp(x); }
inline double sind(double x) { return mg::sind_dp(x); }
inline float tand(float x) { return mg::tand_sp(x); }
inline double tand(double x) { return mg::tand_dp(x); }
inline float asind(float x) { return mg::asind_sp(x); }
inline double asind(double x) { return mg::asind_dp(x); }
inline float acosd(float x) { return mg::acosd_sp(x); }
inline double acosd(double x) { return mg::acosd_dp(x); }
inline float atan2d(float y, float x) { return mg::atan2d_sp(y, x); }
inline double atan2d(double y, double x) { return mg::atan2d_dp(y, x); }

// Rule B: one step of 360 each way.
template <class T>
T rule_b(T x) {
  if (x > T(180)) x -= T(360);
  if (x < T(-180)) x += T(360);
  return x;
}
// Rule C: x - 360 trunc((x + 180 s) / 360).
template <class T>
T rule_c(T x) {
  const T s = x >= T(0) ? T(1) : T(-1);
  return x - T(360) * std::trunc((x + T(180) * s) / T(360));
}

template <class T>
T sgn(T x) {
  return x >= T(0) ? T(1) : T(-1);
}

template <class T>
T dot(const Vec3<T>& a, const Vec3<T>& b) {
  return klvr_math_3d::vec3_dot(a, b);
}
template <class T>
T norm(const Vec3<T>& a) {
  return std::sqrt(dot(a, a));
}
template <class T>
Vec3<T> mul(const Mat3<T>& m, const Vec3<T>& v) {
  return klvr_math_3d::mat3_vec(m, v);
}
template <class T>
Mat3<T> mul(const Mat3<T>& a, const Mat3<T>& b) {
  return klvr_math_3d::mat3_mul(a, b);
}
template <class T>
Mat3<T> transpose(const Mat3<T>& a) {
  return klvr_math_3d::mat3_transpose(a);
}
template <class T>
Vec3<T> cross(const Vec3<T>& a, const Vec3<T>& b) {
  return klvr_math_3d::cross_product(a, b);
}

// Q(gamma, nu) for lambda.
template <class T>
Vec3<T> detector_q(T lambda, T gamma, T nu) {
  Vec3<T> q;
  q_from_detector(lambda, gamma, nu, q);
  return q;
}

}  // namespace klvr_sxtal_angles::detail
