// The points of the three-dimensional view from measured data: the nodes of
// electron-diffraction planes laid into space by their reference angles,
// and the scattering vectors of reflections measured with diffractometer
// angles.
#include <cmath>
#include <cstdint>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "programs/lumeno/model/lumn_proc.h"

namespace lumn_proc {

namespace {

namespace da = klvr_distances_angles;
namespace mg = klvr_math_general;
using namespace lumn_param;

// Inside the drawing box; a coordinate that is not a number passes.
bool inside_box(const Vec3f& p) {
  for (int a = 1; a <= 3; ++a)
    if (p(a) < xyz_limits(a, 1) || p(a) > xyz_limits(a, 2)) return false;
  return true;
}

void reserve_points(int32_t n) {
  points.release();
  point_inside.release();
  point_hkl.release();
  points.resize(n, 5, 0.0f);
  point_inside.resize(n, 0);
  point_hkl.resize(n, rt::Vec3<int32_t>());
}

void set_point(int32_t row, const Vec3f& p, float colour, float d) {
  for (int c = 1; c <= 3; ++c) points(row, c) = p(c);
  point_inside(row) = inside_box(p) ? 1 : 0;
  points(row, 4) = colour;
  points(row, 5) = d;
}

void rotate_points(int32_t n, const Mat3f& r) {
  for (int32_t i = 1; i <= n; ++i) {
    const Vec3f p = klvr_math_3d::mat3_vec(r, Vec3f(points(i, 1), points(i, 2), points(i, 3)));
    for (int c = 1; c <= 3; ++c) points(i, c) = p(c);
  }
}

// -m .. m along a basis vector; -1 when the range is no finite number (a
// modulus of 0 or below, dmin of 0 or below), the plane then adds nothing.
int64_t node_range(float smax, float modulus) {
  const float q = smax / modulus;
  if (!(modulus > 0.0f) || !std::isfinite(q) || !(q >= 0.0f) || q > 1.0e6f) return -1;
  return std::lround(q) + 1;
}

bool has_nodes(const ED_Plane_Type& p, float smax) {
  return p.selected && node_range(smax, p.u1_modulus) >= 0 && node_range(smax, p.u2_modulus) >= 0;
}

}  // namespace

void gen_cartesian_ed(std::array<ED_Plane_Type, max_ed_planes>& planes, int32_t nplanes, float dmin,
                      const std::optional<Mat3f>& r) {
  for (ED_Plane_Type& p : planes) p.u1_point = p.u2_point = 0;
  const float smax = 1.0f / dmin;
  const int32_t np = std::min(std::max(nplanes, 0), max_ed_planes);
  int64_t n = 0;
  for (int32_t k = 1; k <= np; ++k) {
    const ED_Plane_Type& p = planes[static_cast<std::size_t>(k - 1)];
    if (!has_nodes(p, smax)) continue;
    n += (2 * node_range(smax, p.u1_modulus) + 1) * (2 * node_range(smax, p.u2_modulus) + 1);
  }
  reserve_points(static_cast<int32_t>(n));
  int32_t count = 0;
  for (int32_t k = 1; k <= np; ++k) {
    ED_Plane_Type& p = planes[static_cast<std::size_t>(k - 1)];
    if (!has_nodes(p, smax)) continue;
    const int64_t m1 = node_range(smax, p.u1_modulus), m2 = node_range(smax, p.u2_modulus);
    const Vec3f b1(p.u1_modulus, 0.0f, 0.0f);
    const Vec3f b2(p.u2_modulus * mg::cosd_sp(p.angle), p.u2_modulus * mg::sind_sp(p.angle), 0.0f);
    const Mat3f rk = da::rotation_matrix_x(p.reference_angle, "D");
    for (int64_t i = -m1; i <= m1; ++i)
      for (int64_t j = -m2; j <= m2; ++j) {
        if (i == 0 && j == 0) continue;
        const float fi = static_cast<float>(i), fj = static_cast<float>(j);
        const Vec3f q3(fi * b1(1) + fj * b2(1), fi * b1(2) + fj * b2(2), fi * b1(3) + fj * b2(3));
        const float q = q3(1) * q3(1) + q3(2) * q3(2) + q3(3) * q3(3);
        if (q > smax * smax) continue;
        ++count;
        if (i == 0 && j == 1) p.u2_point = count;
        if (i == 1 && j == 0) p.u1_point = count;
        set_point(count, klvr_math_3d::mat3_vec(rk, q3), 10.0f * static_cast<float>(k), 1.0f / std::sqrt(q));
      }
  }
  if (r.has_value()) rotate_points(count, *r);
  n_points = count;
  rt::write_formatted(6, "(a,f8.3,a,i6)", rt::OutList(" => D_min=", dmin, "   N_refobs=", n_points));
}

void reflec_ang_3d(const std::optional<Mat3f>& r) {
  const int32_t k = ang_reflections.size();
  const int32_t g = dif_geometry;
  const Vec3f k0(0.0f, 1.0f, 0.0f);
  reserve_points(k);
  int32_t count = 0;
  for (int32_t i = 1; i <= k; ++i) {
    auto& a = ang_reflections(i).a;
    if (g >= 0 && g <= 5) {
      Vec3f u0 = k0;
      if (g == 2 || g == 4 || g == 5) {
        const float len = std::sqrt(a[5] * a[5] + det_distance * det_distance + a[6] * a[6]);
        // A spot at the detector's centre with no distance has no
        // direction: no vector, no point.
        if (!(len > 0.0f)) continue;
        u0 = Vec3f(a[5] / len, det_distance / len, a[6] / len);
      }
      Mat3f rd, u;
      if (g == 0) {
        rd = da::rotation_matrix_z(2.0f * a[2], "D");
      } else if (g == 1 || g == 2) {
        rd = da::rotation_matrix_z(a[0], "D");
      } else {
        // Normal beam: the detector arm turned by a1 about the vertical z
        // and lifted by a2 out of the horizontal plane (towards +z), the
        // crystal turned by a3 (omega) about z.
        rd = klvr_math_3d::mat3_mul(da::rotation_matrix_z(a[0], "D"), da::rotation_matrix_x(a[1], "D"));
      }
      if (g <= 2)
        u = klvr_math_3d::mat3_mul(klvr_math_3d::mat3_mul(da::rotation_matrix_z(a[2], "D"), da::rotation_matrix_y(a[3], "D")),
                    da::rotation_matrix_z(a[4], "D"));
      else
        u = da::rotation_matrix_z(a[2], "D");
      const Vec3f v = klvr_math_3d::mat3_vec(rd, u0);
      const Vec3f w((v(1) - k0(1)) / wavelength, (v(2) - k0(2)) / wavelength, (v(3) - k0(3)) / wavelength);
      Vec3f rv;
      for (int c = 1; c <= 3; ++c) rv(c) = u(1, c) * w(1) + u(2, c) * w(2) + u(3, c) * w(3);
      a[7] = rv(1);
      a[8] = rv(2);
      a[9] = rv(3);
    }
    ++count;
    const Vec3f p(a[7], a[8], a[9]);
    set_point(count, p, 100.0f, 1.0f / std::sqrt(p(1) * p(1) + p(2) * p(2) + p(3) * p(3)));
  }
  if (r.has_value()) rotate_points(count, *r);
  n_points = count;
}

}  // namespace lumn_proc
