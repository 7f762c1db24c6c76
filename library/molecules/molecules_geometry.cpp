// Orientation matrix from three angles; an atom placed from its internal
// coordinates and the internal coordinates of four points.
#include <cmath>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/molecules/molecules.h"

namespace klvr_molecules {

using klvr_math_general::acosd_sp;
using klvr_math_general::cosd_sp;
using klvr_math_general::sind_sp;

// The matrix is the product of a rotation by phi about z, by theta about y and by chi about z,
// with angles in degrees. In mode E the shifts of +90 and -90 cancel when theta is 0, so three
// zero angles still give the identity.
void orientation_matrix_from_angles(std::string_view mode, float a1, float a2, float a3, Mat3f& m) {
  float phi = a1, theta = a2, chi = a3;
  if (!mode.empty() && mode[0] == 'E') {
    phi = a1 + 90.0f;
    chi = a3 - 90.0f;
  }
  const float cp = cosd_sp(phi), sp = sind_sp(phi);
  const float ct = cosd_sp(theta), st = sind_sp(theta);
  const float cc = cosd_sp(chi), sc = sind_sp(chi);
  m(1, 1) = cp * ct * cc - sp * sc;
  m(1, 2) = -cp * ct * sc - sp * cc;
  m(1, 3) = cp * st;
  m(2, 1) = sp * ct * cc + cp * sc;
  m(2, 2) = cp * cc - sp * ct * sc;
  m(2, 3) = sp * st;
  m(3, 1) = -cc * st;
  m(3, 2) = sc * st;
  m(3, 3) = ct;
}

// Places x at distance d from p1, with angle theta at p1 between x and p2 and torsion phi along x,
// p1, p2, p3. The three points must not lie on one line, or the normal n has no direction.
void position_from_internal(const Vec3f& internal, Vec3f& x, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3) {
  using namespace klvr_math_3d;
  const float d = internal(1), theta = internal(2);
  // A torsion of 270 is -90: reduced into (-180, 180] so that its sign
  // picks the side.
  float phi = internal(3);
  if (std::isfinite(phi)) {
    phi = std::fmod(phi, 360.0f);
    if (phi > 180.0f) phi -= 360.0f;
    if (phi <= -180.0f) phi += 360.0f;
  }
  const float ct = cosd_sp(theta);
  const float st = std::sqrt(std::fabs(1.0f - ct * ct));
  const float cp = cosd_sp(phi);
  const float r1 = d * ct;
  const float r2 = d * st * cp;
  // The root gives only the size of d sin(theta) sin(phi), so the sign is taken from phi
  // afterwards. The absolute value keeps rounding from putting a negative number under the root.
  float r3 = d * std::sqrt(std::fabs(st * st - cp * cp * st * st));
  if (phi < 0.0f) r3 = -r3;
  const Vec3f a = vec3_sub(p2, p1);
  const Vec3f u1 = vec3_scale(a, 1.0f / vec3_norm(a));
  const Vec3f n = cross_product_sp(a, vec3_sub(p3, p2));
  const Vec3f u3 = vec3_scale(n, 1.0f / vec3_norm(n));
  // u2 points to the side of p3, so a torsion of 0 puts x on that side.
  const Vec3f u2 = cross_product_sp(u3, u1);
  for (int i = 1; i <= 3; ++i) x(i) = p1(i) + r1 * u1(i) + r2 * u2(i) + r3 * u3(i);
}

// Inverse of position_from_internal, with a as the placed atom and b, c, d as p1, p2, p3. Both a
// and c must differ from b, as the angle divides by their distances.
void internal_from_positions(Vec3f& internal, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d) {
  using namespace klvr_math_3d;
  const Vec3f p = vec3_sub(a, b);
  const Vec3f q = vec3_sub(c, b);
  const float np = vec3_norm(p), nq = vec3_norm(q);
  internal(1) = np;
  internal(2) = acosd_sp(vec3_dot(p, q) / np / nq);
  float t = klvr_distances_angles::torsion_from_points(a, b, c, d);
  // -180 and 180 are the same torsion; values within 0.001 of -180 are reported as 180.
  if (std::fabs(t + 180.0f) <= 0.001f) t = 180.0f;
  internal(3) = t;
}

}  // namespace klvr_molecules
