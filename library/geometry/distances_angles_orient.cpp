// Euler and four-circle angles, the frame of three atoms, rotations between
// directions and the axis and angle of a rotation.
#include <cmath>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"

namespace klvr_distances_angles {

using klvr_math_3d::cross_product_sp;
using klvr_math_3d::mat3_vec;
using klvr_math_3d::vec3_dot;
using klvr_math_3d::vec3_norm;
using klvr_math_3d::vec3_scale;
using klvr_math_3d::vec3_sub;

namespace {

// Sum of |m^T m - I| over the nine elements within 5e-5.
bool orthogonal(const Mat3f& m) {
  float s = 0.0f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      const float p = m(1, i) * m(1, j) + m(2, i) * m(2, j) + m(3, i) * m(3, j);
      s += std::fabs(p - (i == j ? 1.0f : 0.0f));
    }
  return !(s > 5.0e-5f);
}

}  // namespace

void get_phithechi(const Mat3f& m, float& phi, float& theta, float& chi, std::optional<std::string_view> mode) {
  if (!orthogonal(m)) {
    rt::set_error(geometry_error, geometry_message, " Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
    return;
  }
  // theta from the whole third column, so that a small tilt is kept; phi
  // from its projection (0 when the z axis stays on itself); chi from what
  // remains, Ry(theta)^T Rz(phi)^T m = Rz(chi), which keeps its sign.
  const float s = std::sqrt(m(1, 3) * m(1, 3) + m(2, 3) * m(2, 3));
  float t = std::atan2(s, m(3, 3));
  float p = s > 1.0e-6f ? std::atan2(m(2, 3), m(1, 3)) : 0.0f;
  const float cp = std::cos(p), sp = std::sin(p), ct = std::cos(t), st = std::sin(t);
  // Column 1 of Rz(phi)^T m, then rows 1 and 2 of Ry(theta)^T applied to it.
  const float r11 = cp * m(1, 1) + sp * m(2, 1);
  const float r21 = -sp * m(1, 1) + cp * m(2, 1);
  const float n11 = ct * r11 - st * m(3, 1);
  float c = std::atan2(r21, n11);
  if (degrees_mode(mode)) {
    p = detail::to_degrees(p);
    t = detail::to_degrees(t);
    c = detail::to_degrees(c);
  }
  phi = p;
  theta = t;
  chi = c;
}

void get_omegachiphi(const Mat3f& m, float& omega, float& chi, float& phi, std::optional<std::string_view> mode) {
  if (!orthogonal(m)) {
    rt::set_error(geometry_error, geometry_message,
                  " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
    return;
  }
  float o, c, p;
  if (std::fabs(m(3, 3) - 1.0f) < 1.0e-5f) {
    o = 0.0f;
    c = 0.0f;
    p = std::atan2(m(1, 2), m(1, 1));
  } else if (std::fabs(m(3, 3) + 1.0f) < 1.0e-5f) {
    o = 0.0f;
    c = 3.1415927f;
    p = std::atan2(-m(1, 2), m(1, 1));
  } else {
    o = std::atan2(-m(2, 3), m(1, 3));
    c = std::atan2(std::sqrt(m(3, 1) * m(3, 1) + m(3, 2) * m(3, 2)), m(3, 3));
    p = std::atan2(-m(3, 2), -m(3, 1));
  }
  if (degrees_mode(mode)) {
    o = detail::to_degrees(o);
    c = detail::to_degrees(c);
    p = detail::to_degrees(p);
  }
  omega = o;
  chi = c;
  phi = p;
}

void euler_angles_from_three_atoms(const Vec3f& x1, const Vec3f& x2, const Vec3f& x3, const Mat3f& orth, float& phi,
                                   float& theta, float& chi, Mat3f* frame, std::optional<std::string_view> mode) {
  Vec3f a = mat3_vec(orth, vec3_sub(x1, x3));
  Vec3f b = mat3_vec(orth, vec3_sub(x2, x3));
  const float na = vec3_norm(a), nb = vec3_norm(b);
  Vec3f n;
  float nn = 0.0f;
  if (na > 0.0f && nb > 0.0f) {
    a = vec3_scale(a, 1.0f / na);
    b = vec3_scale(b, 1.0f / nb);
    n = cross_product_sp(a, b);
    nn = vec3_norm(n);
  }
  // The sine of the angle at atom 3 below 1e-5 leaves the plane, and so the
  // frame, undefined.
  if (na < 1.0e-5f || nb < 1.0e-5f || nn < 1.0e-5f) {
    if (frame != nullptr) *frame = Mat3f::identity();
    rt::set_error(geometry_error, geometry_message,
                  " Error in euler_angles_from_three_atoms ... the three atoms are collinear or coincident! ");
    return;
  }
  const Vec3f e3 = a;
  const Vec3f e2 = vec3_scale(n, 1.0f / nn);
  const Vec3f e1 = cross_product_sp(e2, e3);
  Mat3f f;
  for (int i = 1; i <= 3; ++i) {
    f(i, 1) = e1(i);
    f(i, 2) = e2(i);
    f(i, 3) = e3(i);
  }
  if (frame != nullptr) *frame = f;
  get_phithechi(f, phi, theta, chi, mode);
}

void rotation_v_onto_u(const Vec3f& v, const Vec3f& u, Mat3f& r, Vec3f* axis, float* angle) {
  if (axis != nullptr) *axis = Vec3f(0.0f, 0.0f, 0.0f);
  if (angle != nullptr) *angle = 0.0f;
  int kv = 1, ku = 1;
  for (int i = 2; i <= 3; ++i) {
    if (std::fabs(v(i)) > std::fabs(v(kv))) kv = i;
    if (std::fabs(u(i)) > std::fabs(u(ku))) ku = i;
  }
  bool parallel = false;
  if (kv == ku) {
    if (std::fabs(u(ku)) <= 1.0e-5f) {
      parallel = true;
    } else {
      const float ratio = v(kv) / u(ku);
      parallel = true;
      for (int i = 1; i <= 3; ++i)
        if (std::fabs(v(i) - u(i) * ratio) > 1.0e-5f) parallel = false;
    }
  }
  // A null vector has no direction: nothing to turn (the angle would be
  // undefined).
  if (!parallel && (std::fabs(v(kv)) <= 1.0e-5f || std::fabs(u(ku)) <= 1.0e-5f)) parallel = true;
  if (parallel) {
    r = Mat3f::identity();
    if (v(kv) * u(ku) < 0.0f) r = Mat3f::rows(-1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    return;
  }
  const Vec3f w = cross_product_sp(v, u);
  const float c = vec3_dot(v, u) / vec3_norm(v) / vec3_norm(u);
  const float a = klvr_math_general::acosd_sp(c);
  r = klvr_crystal_metrics::rot_matrix(w, a);
  if (angle != nullptr) *angle = a;
  if (axis != nullptr) *axis = w;
}

void axis_angle_of_rotation(const Mat3f& m, Vec3f& axis, float& angle) {
  float c = (m(1, 1) - 1.0f + m(2, 2) + m(3, 3)) / 2.0f;
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  angle = klvr_math_general::acosd_sp(c);
  if (std::fabs(std::fabs(angle) - 180.0f) < 0.001f) {
    const float s12 = m(1, 2) < 0.0f ? -1.0f : 1.0f;
    const float s13 = m(1, 3) < 0.0f ? -1.0f : 1.0f;
    // Rounding may leave a diagonal element just below -1.
    auto root = [](float x) { return x > 0.0f ? std::sqrt(x) : 0.0f; };
    axis = Vec3f(root(m(1, 1) + 1.0f), s12 * root(m(2, 2) + 1.0f), s13 * root(m(3, 3) + 1.0f));
  } else {
    axis = Vec3f(m(2, 3) - m(3, 2), m(3, 1) - m(1, 3), m(1, 2) - m(2, 1));
  }
}

}  // namespace klvr_distances_angles
