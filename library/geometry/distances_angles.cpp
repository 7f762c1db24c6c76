// Error state, torsions, angles, distances and rotation matrices.
#include <cmath>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"

namespace klvr_distances_angles {

using klvr_math_3d::cross_product_sp;
using klvr_math_3d::vec3_dot;
using klvr_math_3d::vec3_norm;
using klvr_math_3d::vec3_sub;

void init_err_geometry() { rt::clear_error(geometry_error, geometry_message); }

// ---------------------------------------------------------------------------
// Torsions
// ---------------------------------------------------------------------------

float torsion_from_vectors(const Vec3f& b1, const Vec3f& b2, const Vec3f& b3) {
  // The torsion is the angle between the normals of the planes (b1, b2) and (b2, b3).
  const Vec3f a = cross_product_sp(b1, b2);
  const Vec3f b = cross_product_sp(b2, b3);
  const float na = vec3_norm(a);
  const float nb = vec3_norm(b);
  // Three collinear points, or two that coincide, leave a plane undefined; returning 0 also avoids
  // dividing by a vanishing norm.
  if (na < 1.0e-5f || nb < 1.0e-5f) return 0.0f;
  const float c = vec3_dot(a, b) / na / nb;
  const float angle = klvr_math_general::acosd_sp(c);
  // Both normals are perpendicular to b2, so m lies along it and only its direction matters. Bonds
  // along x, y and z give a = z, b = x and m = y, which points along b2, hence -90.
  const Vec3f m = cross_product_sp(a, b);
  // Positive when the normal product points against the central bond: the
  // sign of this suite is the opposite of the IUPAC one.
  return vec3_dot(m, b2) < 0.0f ? angle : -angle;
}

// No cell metric enters here, so the points must be Cartesian; fractional coordinates would give a
// true angle only in a cubic cell.
float torsion_from_points(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4) {
  return torsion_from_vectors(vec3_sub(p2, p1), vec3_sub(p3, p2), vec3_sub(p4, p3));
}

// ---------------------------------------------------------------------------
// Reductions
// ---------------------------------------------------------------------------

float reduce_angle_mpi_pi(float a) {
  constexpr double six_pi = 18.84955592153876;
  constexpr double two_pi = 6.283185307179586;
  constexpr double pi = 3.141592653589793;
  // fmod keeps the sign of its first argument, so three full turns are added first to make it
  // non-negative. For a = 4 the remainder is 4 again, and the next step brings it to -2.283.
  const float r = static_cast<float>(std::fmod(static_cast<double>(a) + six_pi, two_pi));
  if (static_cast<double>(r) > pi) return static_cast<float>(static_cast<double>(r) - two_pi);
  return r;
}

rt::Array1<float> reduce_angle_mpi_pi(rt::View1<const float> a) {
  rt::Array1<float> r(a.size());
  for (int i = 1; i <= a.size(); ++i) r(i) = reduce_angle_mpi_pi(a(i));
  return r;
}

float reduce_to_unit_interval(float x) {
  // The shift makes truncation act as floor for moderate negative values: -0.25 becomes 9.75 and
  // then 0.75. A tiny negative value such as -1e-9 rounds to 10 in the sum and gives 0, not 1.
  const float y = x + 10.0f;
  return y - std::trunc(y);
}

// ---------------------------------------------------------------------------
// Angles between vectors
// ---------------------------------------------------------------------------

namespace {

// Shared by all the overloads. A null g means Cartesian components; otherwise norms and product
// are taken through the metric, as u G u, v G v and u G v.
float angle_of(rt::View1<const float> u, rt::View1<const float> v, const rt::View2<const float>* g) {
  assert(u.size() == v.size());
  const int n = u.size();
  float nu = 0.0f, nv = 0.0f, s = 0.0f;
  if (g == nullptr) {
    for (int i = 1; i <= n; ++i) {
      nu += u(i) * u(i);
      nv += v(i) * v(i);
      s += u(i) * v(i);
    }
  } else {
    const rt::View2<const float>& m = *g;
    for (int i = 1; i <= n; ++i) {
      float gu = 0.0f, gv = 0.0f;
      for (int j = 1; j <= n; ++j) {
        gu += m(i, j) * u(j);
        gv += m(i, j) * v(j);
      }
      nu += u(i) * gu;
      nv += v(i) * gv;
      // Reuses row i of G v, so one pass over the matrix serves both norms and the product.
      s += u(i) * gv;
    }
  }
  nu = std::sqrt(nu);
  nv = std::sqrt(nv);
  // nu and nv are lengths by now, not squares, and a near-zero one has no direction to measure.
  if (nu < 1.0e-5f || nv < 1.0e-5f) return 0.0f;
  return klvr_math_general::acosd_sp(s / nu / nv);
}

rt::Array1<float> to_real(rt::View1<const int32_t> u) {
  rt::Array1<float> r(u.size());
  for (int i = 1; i <= u.size(); ++i) r(i) = static_cast<float>(u(i));
  return r;
}

}  // namespace

float angle_between_vectors(rt::View1<const float> u, rt::View1<const float> v) { return angle_of(u, v, nullptr); }

float angle_between_vectors(rt::View1<const float> u, rt::View1<const float> v, rt::View2<const float> g) {
  return angle_of(u, v, &g);
}

float angle_between_vectors(rt::View1<const int32_t> u, rt::View1<const int32_t> v) {
  // The converted copies are named so that their storage outlives the views handed to angle_of.
  const rt::Array1<float> ru = to_real(u), rv = to_real(v);
  return angle_of(ru.view(), rv.view(), nullptr);
}

float angle_between_vectors(rt::View1<const int32_t> u, rt::View1<const int32_t> v, rt::View2<const float> g) {
  const rt::Array1<float> ru = to_real(u), rv = to_real(v);
  return angle_of(ru.view(), rv.view(), &g);
}

// ---------------------------------------------------------------------------
// Distances
// ---------------------------------------------------------------------------

float distance_in_cell(const Vec3f& x1, const Vec3f& x2, const Cell_Type& cell) {
  // The positions are taken as given, without a search for the nearest lattice image: x = 0.05 and
  // x = 0.95 are 0.9 of the a axis apart.
  return cart_length(cell.Cr_Orth_cel, vec3_sub(x2, x1));
}

float point_distance(const Vec3f& p1, const Vec3f& p2, std::optional<std::string_view> mode) {
  char c = 'C';
  // An empty mode becomes a blank, which matches neither system and so yields 0; only an absent
  // mode means Cartesian.
  if (mode.has_value()) c = mode->empty() ? ' ' : (*mode)[0];
  if (c == 'C' || c == 'c') return vec3_norm(vec3_sub(p2, p1));
  if (c == 'S' || c == 's') {
    using klvr_math_general::cosd_sp;
    using klvr_math_general::sind_sp;
    // The second coordinate is the polar angle from z and the third the azimuth from x, so (2, 90,
    // 0) maps to (2, 0, 0).
    auto cart = [](const Vec3f& p) {
      return Vec3f(p(1) * sind_sp(p(2)) * cosd_sp(p(3)), p(1) * sind_sp(p(2)) * sind_sp(p(3)), p(1) * cosd_sp(p(2)));
    };
    return vec3_norm(vec3_sub(cart(p2), cart(p1)));
  }
  return 0.0f;
}

// ---------------------------------------------------------------------------
// Rotation matrices
// ---------------------------------------------------------------------------

namespace {

// Every rotation builder here passes its angles through this, so they all read the mode alike; the
// product is formed in double and rounded once.
float mode_angle(float angle, std::optional<std::string_view> mode) {
  if (degrees_mode(mode)) return static_cast<float>(static_cast<double>(angle) * 0.017453292519943295);
  return angle;
}

Mat3f rot_x(float c, float s) { return Mat3f::rows(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c); }
// The minus sign sits below the diagonal, unlike in the x and z matrices, because a right-handed
// turn about y carries z towards x.
Mat3f rot_y(float c, float s) { return Mat3f::rows(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c); }
Mat3f rot_z(float c, float s) { return Mat3f::rows(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f); }

}  // namespace

Mat3f euler_rotation_matrix(float phi, float theta, float chi, std::optional<std::string_view> mode) {
  const float p = mode_angle(phi, mode), t = mode_angle(theta, mode), x = mode_angle(chi, mode);
  const float cp = std::cos(p), sp = std::sin(p);
  const float ct = std::cos(t), st = std::sin(t);
  const float cc = std::cos(x), sc = std::sin(x);
  // The product of the three rotations written out. At theta = 0 it reduces to a turn about z by
  // phi + chi, so the two angles cannot be told apart there.
  return Mat3f::rows(cp * ct * cc - sp * sc, -cp * ct * sc - sp * cc, cp * st,  //
                     sp * ct * cc + cp * sc, -sp * ct * sc + cp * cc, sp * st,  //
                     -st * cc, st * sc, ct);
}

Mat3f rotation_matrix_x(float angle, std::optional<std::string_view> mode) {
  const float a = mode_angle(angle, mode);
  return rot_x(std::cos(a), std::sin(a));
}

Mat3f rotation_matrix_y(float angle, std::optional<std::string_view> mode) {
  const float a = mode_angle(angle, mode);
  return rot_y(std::cos(a), std::sin(a));
}

Mat3f rotation_matrix_z(float angle, std::optional<std::string_view> mode) {
  const float a = mode_angle(angle, mode);
  return rot_z(std::cos(a), std::sin(a));
}

// Acting on a column vector, the z rotation comes first and the x rotation last; swapping the
// order changes the result. With the first two angles 0 the matrix equals rot_z of the third.
void xyz_rotation_matrix(const Vec3f& angles, Mat3f& m) {
  const std::string_view deg = "D";
  const float a1 = mode_angle(angles(1), deg), a2 = mode_angle(angles(2), deg), a3 = mode_angle(angles(3), deg);
  const float c1 = std::cos(a1), s1 = std::sin(a1);
  const float c2 = std::cos(a2), s2 = std::sin(a2);
  const float c3 = std::cos(a3), s3 = std::sin(a3);
  m = Mat3f::rows(c2 * c3, -c2 * s3, s2,                                     //
                  c1 * s3 + s1 * s2 * c3, c1 * c3 - s1 * s2 * s3, -s1 * c2,  //
                  s1 * s3 - c1 * s2 * c3, s1 * c3 + c1 * s2 * s3, c1 * c2);
}

}  // namespace klvr_distances_angles
