// The points of measured data: electron-diffraction planes laid into space
// (nodes, colour values, the rows of the u1 and u2 ends, the box test before
// the view rotation, the console line) and the scattering vectors of
// reflections measured with diffractometer angles, as a table of hand
// values per geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "library/geometry/distances_angles.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;
using lp::Mat3f;
using lp::Vec3f;

// One row of the hand table: seven settings, the detector distance, and the vector expected in
// columns 1 to 3 of the points.
struct Angles {
  const char* what;
  int geometry;
  std::array<float, 7> a;  // positions 1-7
  float distance;
  Vec3f want;
};

// Replaces the whole list. Each entry is first reset to its default, so vector components written
// behind the seven settings by an earlier case cannot pass the next check.
void set_reflections(std::initializer_list<std::array<float, 7>> list) {
  lp::ang_reflections.resize(static_cast<int32_t>(list.size()));
  int32_t i = 0;
  for (const auto& a : list) {
    ++i;
    lp::ang_reflections(i) = lp::Angle_Refl_Type{};
    for (std::size_t k = 0; k < 7; ++k) lp::ang_reflections(i).a[k] = a[k];
  }
}

TEST(LumnPoints, ScatteringVectorsByGeometry) {
  lp::wavelength = 1.5406f;
  lp::xyz_limits.fill(0.0f);
  // 2 sin(30) / wavelength = 1 / 1.5406, about 0.649.
  const float s = 1.0f / 1.5406f;  // |w| at 2 theta = 60
  // The wanted vectors are (scattered direction - incident direction) / wavelength, with the
  // incident beam along +y. A detector turned by 60 degrees sees (-sin 60, cos 60, 0); less (0, 1,
  // 0) this is (-0.866, -0.5, 0). Offset 100 at distance 100 is a 45 degree deflection towards +z.
  const Angles cases[] = {
      {"bisecting omega 30", 0, {0, 0, 30, 0, 0, 0, 0}, 0, Vec3f(-s, 0, 0)},
      {"bisecting omega 30 chi 90", 0, {0, 0, 30, 90, 0, 0, 0}, 0, Vec3f(0, 0, -s)},
      {"4C+0D two theta 60 omega 30", 1, {60, 0, 30, 0, 0, 0, 0}, 0, Vec3f(-s, 0, 0)},
      {"4C+2D at the detector centre", 2, {60, 0, 30, 0, 0, 0, 0}, 100.0f, Vec3f(-s, 0, 0)},
      {"4C+2D spot beside the centre", 2, {0, 0, 0, 0, 0, 0, 100.0f}, 100.0f,
       Vec3f(0, (std::sqrt(0.5f) - 1.0f) / 1.5406f, std::sqrt(0.5f) / 1.5406f)},
      {"NB+0D detector in the plane, crystal at rest", 3, {60, 0, 0, 0, 0, 0, 0}, 0,
       Vec3f(-std::sqrt(3.0f) / 2 / 1.5406f, -0.5f / 1.5406f, 0)},
      {"NB+0D detector lifted 90 degrees", 3, {0, 90, 0, 0, 0, 0, 0}, 0, Vec3f(0, -1.0f / 1.5406f, 1.0f / 1.5406f)},
      {"NB+0D crystal turned by omega 90", 3, {60, 0, 90, 0, 0, 0, 0}, 0,
       Vec3f(-0.5f / 1.5406f, std::sqrt(3.0f) / 2 / 1.5406f, 0)},
      {"4C+0D detector at 0", 1, {0, 0, 10, 20, 30, 0, 0}, 0, Vec3f(0, 0, 0)},
  };
  for (const Angles& c : cases) {
    // reflec_ang_3d takes no arguments, so geometry, distance and list must all be in the globals
    // before the call.
    lp::dif_geometry = c.geometry;
    lp::det_distance = c.distance;
    set_reflections({c.a});
    lumn_proc::reflec_ang_3d();
    ASSERT_EQ(lp::n_points, 1) << c.what;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(lp::points(1, i), c.want(i), 1e-5f) << c.what << " " << i;
      // The same vector is stored behind the settings, at 0-based positions 7 to 9, and must match
      // exactly.
      EXPECT_EQ(lp::ang_reflections(1).a[static_cast<std::size_t>(6 + i)], lp::points(1, i)) << c.what;
    }
    EXPECT_EQ(lp::points(1, 4), 100.0f);
    // Column 5 holds d = 1 / |w|; the undeflected beam has |w| = 0 and therefore an infinite d.
    const float len = std::hypot(c.want(1), c.want(2), c.want(3));
    if (len > 0) {
      EXPECT_NEAR(lp::points(1, 5), 1.0f / len, 1e-4f) << c.what;
    } else {
      EXPECT_TRUE(std::isinf(lp::points(1, 5))) << c.what;
    }
  }
  // A spot without direction is skipped; the others keep their order.
  lp::dif_geometry = 2;
  lp::det_distance = 0.0f;
  // The middle entry has both spot offsets 0 at distance 0, so three reflections leave two points.
  set_reflections({{60, 0, 30, 0, 0, 1.0f, 0}, {60, 0, 30, 0, 0, 0, 0}, {60, 0, 30, 0, 0, 0, 1.0f}});
  lumn_proc::reflec_ang_3d();
  EXPECT_EQ(lp::n_points, 2);
  // These globals outlive the test, so the list and the geometry are not left set for the next
  // one.
  lp::ang_reflections.release();
  lp::dif_geometry = -1;
}

TEST(LumnPoints, ElectronDiffractionPlanes) {
  auto& planes = lp::ed_planes;
  planes = {};
  // The pairs with i*i + j*j <= 16, without the origin, give 48 nodes. The starting rows 7 and 7
  // are stale values that the call has to replace.
  planes[0] = {0.25f, 0.25f, 90.0f, 0.0f, {}, {}, 'P', true, 7, 7};
  planes[1] = {0.25f, 0.25f, 90.0f, 90.0f, {}, {}, 'P', true, 0, 0};
  planes[2] = {0.25f, 0.25f, 90.0f, 0.0f, {}, {}, 'P', false, 3, 3};
  planes[3] = {1.5f, 0.5f, 60.0f, 30.0f, {}, {}, 'P', true, 0, 0};
  planes[39].u1_point = 9;  // beyond the count: reset as well
  lp::xyz_limits.fill(0.0f);
  const auto lines = lumn_test::console_lines([&] { lumn_proc::gen_cartesian_ed(planes, 4, 1.0f); });
  ASSERT_EQ(lines.size(), 1u);
  // Plane 4 (u1 1.5 beyond 1/dmin, u2 0.5 at 60 degrees): its nodes within
  // 1/A counted directly.
  int plane4 = 0;
  // The ranges are wide enough: |y| <= 1 needs |j| <= 2, and then |i| <= 1. Only i = 0 with j =
  // -2, -1, 1, 2 remains, so the total is 100.
  for (int i = -2; i <= 2; ++i)
    for (int j = -3; j <= 3; ++j) {
      if (i == 0 && j == 0) continue;
      const float x = i * 1.5f + j * 0.5f * 0.5f, y = j * 0.5f * std::sqrt(3.0f) / 2;
      if (x * x + y * y <= 1.0f) ++plane4;
    }
  EXPECT_EQ(lp::n_points, 48 + 48 + plane4);
  // The count is right-aligned in six columns: 100 gets three blanks.
  EXPECT_EQ(lines[0], " => D_min=   1.000   N_refobs=" + std::string(6 - std::to_string(lp::n_points).size(), ' ') +
                          std::to_string(lp::n_points));
  // Rows follow plane order, 48 to a plane, and column 4 is ten times the plane number.
  for (int32_t r = 1; r <= 48; ++r) {
    EXPECT_EQ(lp::points(r, 3), 0.0f) << "plane 1 in the x-y plane";
    EXPECT_EQ(lp::points(r, 4), 10.0f);
    EXPECT_NEAR(lp::points(48 + r, 2), 0.0f, 1e-7f) << "plane 2 turned into the x-z plane";
    EXPECT_EQ(lp::points(48 + r, 4), 20.0f);
  }
  // The ends of u1 and u2.
  EXPECT_NEAR(lp::points(planes[0].u1_point, 1), 0.25f, 1e-7f);
  EXPECT_NEAR(lp::points(planes[0].u2_point, 2), 0.25f, 1e-7f);
  EXPECT_NEAR(lp::points(planes[1].u2_point, 3), 0.25f, 1e-7f) << "b2 along +z at 90 degrees";
  EXPECT_EQ(planes[2].u1_point, 0) << "not selected";
  EXPECT_EQ(planes[2].u2_point, 0);
  // Row 0 means that the end of the vector is not among the nodes: 1.5 exceeds the limit of 1.
  EXPECT_EQ(planes[3].u1_point, 0) << "u1 beyond the limit";
  EXPECT_GT(planes[3].u2_point, 96);
  EXPECT_EQ(planes[39].u1_point, 0);
  // The value is 40 although plane 3 was left out: it follows the position in the table, not the
  // number of planes drawn.
  EXPECT_EQ(lp::points(planes[3].u2_point, 4), 40.0f);
  EXPECT_NEAR(lp::points(1, 5), 1.0f, 1e-6f) << "(-4, 0) at d = 1";
}

// The box test is made on the unrotated points: a rotation of the view
// hides nothing more.
TEST(LumnPoints, BoxBeforeRotation) {
  auto& planes = lp::ed_planes;
  planes = {};
  planes[0] = {0.25f, 0.25f, 90.0f, 30.0f, {}, {}, 'P', true, 0, 0};
  // Only x cuts: nodes lie at x = 0.25 i, so i = 1 is inside and i = 2 outside. The y and z limits
  // of 1 exclude nothing.
  lp::xyz_limits(1, 1) = -0.5f;
  lp::xyz_limits(1, 2) = 0.3f;
  for (int a = 2; a <= 3; ++a) {
    lp::xyz_limits(a, 1) = -1.0f;
    lp::xyz_limits(a, 2) = 1.0f;
  }
  lumn_test::console_lines([&] { lumn_proc::gen_cartesian_ed(planes, 1, 1.0f); });
  // Both tables are kept here because the second call fills the same globals again. Hidden nodes
  // keep their rows and are only flagged 0.
  const rt::Array1<std::uint8_t> unrotated = lp::point_inside;
  const rt::Array2<float> at_rest = lp::points;
  int hidden = 0;
  for (int32_t r = 1; r <= lp::n_points; ++r) hidden += unrotated(r) == 0;
  // Without a hidden node the comparison below would prove nothing.
  EXPECT_GT(hidden, 0);
  // Node (2, 0) at x = 0.5 is hidden; turned by 70 degrees it comes to x = 0.17, within the
  // limits, yet must stay hidden.
  const Mat3f rot = klvr_distances_angles::rotation_matrix_z(70.0f, "D");
  lumn_test::console_lines([&] { lumn_proc::gen_cartesian_ed(planes, 1, 1.0f, rot); });
  for (int32_t r = 1; r <= lp::n_points; ++r) {
    EXPECT_EQ(lp::point_inside(r), unrotated(r));
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(lp::points(r, i),
                  rot(i, 1) * at_rest(r, 1) + rot(i, 2) * at_rest(r, 2) + rot(i, 3) * at_rest(r, 3), 1e-6f);
  }
  // The limits are global too, so the box is cleared before anything else uses them.
  lp::xyz_limits.fill(0.0f);
  // No plane selected: empty tables and a count of 0.
  planes[0].selected = false;
  const auto lines = lumn_test::console_lines([&] { lumn_proc::gen_cartesian_ed(planes, 1, 1.0f); });
  EXPECT_EQ(lp::n_points, 0);
  EXPECT_EQ(lines[0], " => D_min=   1.000   N_refobs=     0");
}

}  // namespace
