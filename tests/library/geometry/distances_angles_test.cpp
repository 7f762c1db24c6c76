// Torsions, angles, reductions, distances, rotation matrices and the
// orientation angles: the documented values and the degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystal_metrics.h"

namespace da = klvr_distances_angles;
using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

namespace {

// Cosine and sine of 60 degrees in float, used to place the last atom of a chain at 60 degrees
// about the z axis.
const float c60 = std::cos(60.0f * 3.14159265f / 180.0f);
const float s60 = std::sin(60.0f * 3.14159265f / 180.0f);

// Compares element by element and names the one that differs. With tol = 0 the values must be
// equal, which the tests use where both sides come from the same arithmetic or from exact numbers.
void expect_matrix(const Mat3f& m, const Mat3f& ref, float tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), ref(i, j), tol) << "element " << i << "," << j;
}

// Plain row-by-column product, written out so that the reference matrices do not depend on the
// routines under test. For mul(a, b) applied to a column vector, b acts first.
Mat3f mul(const Mat3f& a, const Mat3f& b) {
  Mat3f c;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) c(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
  return c;
}

}  // namespace

TEST(DistancesAnglesTorsion, SignIsOppositeToIupac) {
  // The central bond runs along z from p2 to p3 and p1 lies along x, so the torsion is simply the
  // azimuth of the fourth point. Looking from p2 to p3, the point at +60 is reached clockwise,
  // which IUPAC counts as +60; the routine returns -60.
  const Vec3f p1(1, 0, 0), p2(0, 0, 0), p3(0, 0, 1);
  EXPECT_NEAR(da::torsion_from_points(p1, p2, p3, Vec3f(c60, s60, 1)), -60.0f, 1e-4f);
  EXPECT_NEAR(da::torsion_from_points(p1, p2, p3, Vec3f(c60, -s60, 1)), 60.0f, 1e-4f);
  // The vector form gives the same value.
  EXPECT_EQ(da::torsion_from_vectors(Vec3f(-1, 0, 0), Vec3f(0, 0, 1), Vec3f(c60, s60, 0)),
            da::torsion_from_points(p1, p2, p3, Vec3f(c60, s60, 1)));
}

TEST(DistancesAnglesTorsion, PlanarAndDegenerateChains) {
  const Vec3f p1(1, 0, 0), p2(0, 0, 0), p3(0, 0, 1);
  EXPECT_EQ(da::torsion_from_points(p1, p2, p3, Vec3f(1, 0, 1)), 0.0f);      // cis
  // The range is therefore closed at -180 and open at +180; code that compares torsions must
  // expect this sign for a flat trans chain.
  EXPECT_EQ(da::torsion_from_points(p1, p2, p3, Vec3f(-1, 0, 1)), -180.0f);  // trans: never +180
  // Three points on one line: no plane.
  EXPECT_EQ(da::torsion_from_points(Vec3f(0, 0, -1), p2, p3, Vec3f(c60, s60, 1)), 0.0f);
  // A torsion that is not defined also returns 0, the same value as a cis chain, and no error is
  // raised by the return value. A caller that must tell the two apart has to check the bonds
  // itself.
  EXPECT_EQ(da::torsion_from_points(p1, p2, p2, Vec3f(c60, s60, 1)), 0.0f);  // null bond
}

TEST(DistancesAnglesReduce, AngleToMinusPiPi) {
  struct Case {
    float in, out;
  };
  // Inputs beyond half a turn move by 2 pi: 3.5 - 6.2831853 = -2.7831853. The float 3.1415927 lies
  // slightly above pi, so it wraps to the negative end.
  const Case cases[] = {{3.5f, -2.7831852f},       {-3.5f, 2.7831852f},       {7.0f, 0.7168147f},
                        {3.1415927f, -3.1415925f}, {-3.1415927f, 3.1415925f}, {0.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(da::reduce_angle_mpi_pi(c.in), c.out) << c.in;
  // Below -6 pi the remainder stays negative.
  EXPECT_NEAR(da::reduce_angle_mpi_pi(-25.0f), -25.0f + 6.0f * 3.14159265f, 1e-5f);
  // The result is about -6.15, well outside -pi to pi. The range does not hold for inputs this far
  // below zero, so such angles need reducing beforehand.
  EXPECT_LT(da::reduce_angle_mpi_pi(-25.0f), -6.0f);
  const rt::Array1<float> in{3.5f, -3.5f, 7.0f};
  // The array form works element by element and must agree exactly with the scalar form.
  const rt::Array1<float> out = da::reduce_angle_mpi_pi(in.view());
  ASSERT_EQ(out.size(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(out(i), da::reduce_angle_mpi_pi(in(i)));
}

TEST(DistancesAnglesReduce, UnitInterval) {
  EXPECT_FLOAT_EQ(da::reduce_to_unit_interval(-0.25f), 0.75f);
  EXPECT_FLOAT_EQ(da::reduce_to_unit_interval(1.0f), 0.0f);
  // Here too a strongly negative input keeps its sign: -10.5 gives -0.5 and not 0.5, whereas -0.25
  // is lifted to 0.75. The upper end 1.0 maps to 0.
  EXPECT_FLOAT_EQ(da::reduce_to_unit_interval(-10.5f), -0.5f);
  EXPECT_FLOAT_EQ(da::reduce_to_unit_interval(2.25f), 0.25f);
}

TEST(DistancesAnglesVectors, AngleBetweenVectors) {
  // The lengths 2 and 3 show that the vectors need not be normalised. The null vector has no
  // direction, and its angle is returned as 0.
  const Vec3f x(1, 0, 0), y2(0, 2, 0), mx(-3, 0, 0), zero(0, 0, 0);
  EXPECT_FLOAT_EQ(da::angle_between_vectors(x, y2), 90.0f);
  EXPECT_FLOAT_EQ(da::angle_between_vectors(x, mx), 180.0f);
  EXPECT_EQ(da::angle_between_vectors(zero, x), 0.0f);
  const Mat3f id = Mat3f::identity();
  const Vec3f u(0.3f, -1.2f, 2.0f), v(1.5f, 0.4f, -0.7f);
  // With the identity as metric the general form must reduce to the plain one, down to the last
  // bit.
  EXPECT_EQ(da::angle_between_vectors(u, v, id), da::angle_between_vectors(u, v));
  // Integer form, with a hexagonal metric: [100] and [010] at 120 degrees.
  const rt::Vec3<int32_t> a(1, 0, 0), b(0, 1, 0);
  EXPECT_FLOAT_EQ(da::angle_between_vectors(a, b), 90.0f);
  // The metric holds the scalar products of the axes: a.b = -0.5 with unit lengths gives
  // acos(-0.5) = 120, where the form without a metric gave 90 for the same indices.
  const Mat3f g = Mat3f::rows(1.0f, -0.5f, 0.0f, -0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(da::angle_between_vectors(a, b, g), 120.0f, 1e-4f);
  // Vectors of another length than 3.
  const rt::Array1<float> p{1.0f, 0.0f, 0.0f, 0.0f}, q{0.0f, 0.0f, 0.0f, 1.0f};
  // Views of run-time length are accepted as well; both arguments have four elements here.
  EXPECT_FLOAT_EQ(da::angle_between_vectors(p.view(), q.view()), 90.0f);
}

TEST(DistancesAnglesDistances, PointAndCellDistances) {
  // Read as spherical, both points have radius 1 and directions a right angle apart, so the
  // distance is sqrt(2). Read as Cartesian, they differ only in the third component, by 90.
  const Vec3f p1(1, 90, 0), p2(1, 90, 90);
  EXPECT_NEAR(da::point_distance(p1, p2, "S"), std::sqrt(2.0f), 1e-6f);
  EXPECT_NEAR(da::point_distance(p1, p2, "spherical"), std::sqrt(2.0f), 1e-6f);
  // A mode that is not recognised gives 0 without any other sign, which looks the same as two
  // equal points.
  EXPECT_EQ(da::point_distance(p1, p2, "x"), 0.0f);
  EXPECT_EQ(da::point_distance(p1, p2, ""), 0.0f);
  EXPECT_FLOAT_EQ(da::point_distance(p1, p2), 90.0f);
  EXPECT_FLOAT_EQ(da::point_distance(p1, p2, "c"), 90.0f);

  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 5, 6), Vec3f(90, 90, 90), cell);
  // Fractional differences of one half become 2, 2.5 and 3 along the right-angled axes, and
  // sqrt(19.25) is about 4.387.
  EXPECT_NEAR(da::distance_in_cell(Vec3f(0, 0, 0), Vec3f(0.5f, 0.5f, 0.5f), cell), std::sqrt(4.0f + 6.25f + 9.0f),
              1e-5f);
}

TEST(DistancesAnglesRotations, AxisMatrices) {
  // The matrices act on column vectors in the right-handed sense: a turn of 90 about x carries y
  // to z. The mode is recognised in either case and also as a full word.
  expect_matrix(da::rotation_matrix_x(90.0f, "d"), Mat3f::rows(1, 0, 0, 0, 0, -1, 0, 1, 0), 1e-6f);
  expect_matrix(da::rotation_matrix_y(90.0f, "D"), Mat3f::rows(0, 0, 1, 0, 1, 0, -1, 0, 0), 1e-6f);
  expect_matrix(da::rotation_matrix_z(90.0f, "Degrees"), Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), 1e-6f);
  // Any other mode: radians.
  const float c = std::cos(90.0f), s = std::sin(90.0f);
  // The same 90 is now taken as radians. The zero tolerance works because the expected values come
  // from the same float cosine and sine.
  expect_matrix(da::rotation_matrix_x(90.0f, "r"), Mat3f::rows(1, 0, 0, 0, c, -s, 0, s, c), 0.0f);
  expect_matrix(da::rotation_matrix_z(90.0f), Mat3f::rows(c, -s, 0, s, c, 0, 0, 0, 1), 0.0f);
}

TEST(DistancesAnglesRotations, EulerAndXyzMatrices) {
  expect_matrix(da::euler_rotation_matrix(0, 0, 0), Mat3f::identity(), 0.0f);
  // The third column is where the z axis goes: (cos phi sin theta, sin phi sin theta, cos theta),
  // which is (0,1,0) for phi = theta = 90.
  const Mat3f e = da::euler_rotation_matrix(90, 90, 0, "D");
  EXPECT_NEAR(e(1, 3), 0.0f, 1e-6f);
  EXPECT_NEAR(e(2, 3), 1.0f, 1e-6f);
  EXPECT_NEAR(e(3, 3), 0.0f, 1e-6f);
  // Rz(phi) Ry(theta) Rz(chi) and Rx Ry Rz as products of the axis matrices.
  const float phi = 30, theta = 40, chi = 50;
  expect_matrix(
      da::euler_rotation_matrix(phi, theta, chi, "D"),
      mul(mul(da::rotation_matrix_z(phi, "D"), da::rotation_matrix_y(theta, "D")), da::rotation_matrix_z(chi, "D")),
      2e-7f);
  Mat3f m;
  // This routine takes its three angles in degrees without a mode argument. In the product Rx Ry
  // Rz the turn about z acts first.
  da::xyz_rotation_matrix(Vec3f(10, -25, 70), m);
  expect_matrix(
      m, mul(mul(da::rotation_matrix_x(10, "D"), da::rotation_matrix_y(-25, "D")), da::rotation_matrix_z(70, "D")),
      2e-7f);
}

TEST(DistancesAnglesOrientation, PhiTheChi) {
  struct Case {
    float phi, theta, chi;     // angles of the matrix
    float rphi, rtheta, rchi;  // angles returned
  };
  // At theta = 0 only the sum phi + chi is fixed, so 20 and 30 come back as chi = 50 with phi = 0.
  // At theta = 180 only chi - phi is fixed: 25 - 10 = 15.
  const Case cases[] = {
      {30, 40, 50, 30, 40, 50},  {-20, 100, 170, -20, 100, 170},
      {20, 0, 30, 0, 0, 50},      // a pure z rotation goes into chi
      {0, 0, -30, 0, 0, -30},     // ... with its sign
      {10, 180, 25, 0, 180, 15},  // theta = pi: chi = acos(-m11)
  };
  for (const Case& c : cases) {
    float p = 0, t = 0, x = 0;
    // The error state is shared by the whole module, so it is cleared before each case.
    da::init_err_geometry();
    da::get_phithechi(da::euler_rotation_matrix(c.phi, c.theta, c.chi, "D"), p, t, x, "D");
    EXPECT_FALSE(da::geometry_error);
    EXPECT_NEAR(p, c.rphi, 2e-3f) << c.phi << " " << c.theta << " " << c.chi;
    EXPECT_NEAR(t, c.rtheta, 2e-3f);
    EXPECT_NEAR(x, c.rchi, 2e-3f);
  }
  // Radians without a mode.
  float p = 0, t = 0, x = 0;
  // Both the builder and the extraction default to radians, so the angles pass through unchanged.
  da::get_phithechi(da::euler_rotation_matrix(0.5f, 1.0f, -2.0f), p, t, x);
  EXPECT_NEAR(p, 0.5f, 1e-5f);
  EXPECT_NEAR(t, 1.0f, 1e-5f);
  EXPECT_NEAR(x, -2.0f, 1e-5f);
}

// The angles rebuild the matrix for every tilt, the small ones near the z
// axis and a turn about z alone included.
TEST(DistancesAnglesOrientation, PhiTheChiRebuildsMatrix) {
  // The values crowd near 0 and 180, where sin(theta) is small and phi and chi become hard to
  // separate from the matrix elements.
  const float thetas[] = {0.0f, 1e-4f, 0.01f, 0.2f, 0.26f, 1.0f, 45.0f, 90.0f, 135.0f, 179.8f, 179.99f, 180.0f};
  const float pairs[][2] = {{0, -30}, {25, 40}, {-150, 170}, {100, -100}};
  for (float th : thetas)
    for (const auto& pc : pairs) {
      const Mat3f m = da::euler_rotation_matrix(pc[0], th, pc[1], "D");
      float p = 0, t = 0, x = 0;
      da::init_err_geometry();
      da::get_phithechi(m, p, t, x, "D");
      ASSERT_FALSE(da::geometry_error);
      // The rebuilt matrix is compared, not phi and chi: at the two poles different pairs describe
      // the same rotation. Theta is unique from 0 to 180 and is checked directly.
      expect_matrix(da::euler_rotation_matrix(p, t, x, "D"), m, 1e-6f);
      EXPECT_NEAR(t, th, 1e-3f) << pc[0] << " " << th << " " << pc[1];
    }
}

TEST(DistancesAnglesOrientation, NotOrthogonalLeavesOutputs) {
  Mat3f m = da::euler_rotation_matrix(30, 40, 50, "D");
  // Scaling keeps the columns perpendicular but makes them 1.001 long, so the matrix times its
  // transpose has 1.002 on the diagonal. A deviation of that size must already be refused.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) *= 1.001f;
  // Marker values that show the angles are left alone when the matrix is refused. Callers see the
  // failure only through geometry_error.
  float p = 7, t = 8, x = 9;
  da::init_err_geometry();
  da::get_phithechi(m, p, t, x, "D");
  EXPECT_TRUE(da::geometry_error);
  const std::string msg = " Error in Get_PhiTheChi ... the input matrix is not orthogonal! ";
  EXPECT_EQ(msg.size(), 64u);
  // The message has a fixed length of 150 characters, padded with blanks, so it is compared either
  // with its padding, as here, or trimmed, as below.
  EXPECT_EQ(da::geometry_message, msg + std::string(150 - 64, ' '));
  EXPECT_EQ(p, 7);
  EXPECT_EQ(t, 8);
  EXPECT_EQ(x, 9);
  // Clearing comes first, because the flag left by the previous call would satisfy the next check
  // by itself.
  da::init_err_geometry();
  da::get_omegachiphi(m, p, t, x);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_EQ(std::string(rt::trim(da::geometry_message)),
            " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!");
  EXPECT_EQ(p, 7);
  da::init_err_geometry();
  EXPECT_FALSE(da::geometry_error);
  // A cleared message is 150 blanks and not an empty string, so testing it with empty() would not
  // tell whether an error is set.
  EXPECT_EQ(da::geometry_message, std::string(150, ' '));
}

TEST(DistancesAnglesOrientation, OmegaChiPhi) {
  // Omega Chi Phi with Omega and Phi turning the other way round than Rz.
  auto build = [](float o, float c, float p) {
    const Mat3f om =
        mul(mul(da::rotation_matrix_z(-o, "D"), da::rotation_matrix_y(c, "D")), da::rotation_matrix_z(-p, "D"));
    return om;
  };
  struct Case {
    float o, c, p, ro, rc, rp;
  };
  // In the second case chi = 0 leaves only the sum of the other two angles fixed; it is returned
  // in phi, 10 + 25 = 35, with omega 0.
  const Case cases[] = {{30, 40, 50, 30, 40, 50}, {10, 0, 25, 0, 0, 35}, {0, 180, 25, 0, 180, 155}};
  for (const Case& k : cases) {
    float o = 0, c = 0, p = 0;
    da::init_err_geometry();
    da::get_omegachiphi(build(k.o, k.c, k.p), o, c, p, "d");
    EXPECT_FALSE(da::geometry_error);
    EXPECT_NEAR(o, k.ro, 2e-3f) << k.o << " " << k.c << " " << k.p;
    EXPECT_NEAR(c, k.rc, 2e-3f);
    EXPECT_NEAR(p, k.rp, 2e-3f);
  }
}

TEST(DistancesAnglesOrientation, FrameOfThreeAtoms) {
  const Mat3f orth = Mat3f::identity();
  float p = 1, t = 1, x = 1;
  Mat3f f;
  da::init_err_geometry();
  // Atom 3 is the origin, atom 1 gives the z axis and atom 2 lies along x, so the frame is the
  // identity. The angles start at 1 to show that the zeros are really written.
  da::euler_angles_from_three_atoms(Vec3f(0, 0, 1), Vec3f(1, 0, 0), Vec3f(0, 0, 0), orth, p, t, x, &f);
  EXPECT_FALSE(da::geometry_error);
  expect_matrix(f, Mat3f::identity(), 0.0f);
  EXPECT_EQ(p, 0.0f);
  EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(x, 0.0f);
  // A general triple in an oblique cell: the frame is orthonormal, its third
  // column points from atom 3 to atom 1, and the angles rebuild it.
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(5, 6, 7), Vec3f(80, 95, 105), cell);
  const Vec3f x1(0.3f, 0.1f, 0.2f), x2(0.1f, 0.4f, 0.15f), x3(0.05f, 0.05f, 0.05f);
  // The atoms are given in fractional coordinates, and Cr_Orth_cel turns them into Cartesian ones
  // before the frame is built. In an oblique cell the frame would not be orthonormal without that
  // step.
  da::euler_angles_from_three_atoms(x1, x2, x3, cell.Cr_Orth_cel, p, t, x, &f, "D");
  EXPECT_FALSE(da::geometry_error);
  expect_matrix(da::euler_rotation_matrix(p, t, x, "D"), f, 2e-6f);
}

TEST(DistancesAnglesOrientation, CollinearAtomsSetTheError) {
  const Mat3f orth = Mat3f::identity();
  float p = 5, t = 6, x = 7;
  // Filled with 2 to show what happens on failure: the angles keep their old values, but the frame
  // is overwritten with the identity.
  Mat3f f = Mat3f::rows(2, 2, 2, 2, 2, 2, 2, 2, 2);
  da::init_err_geometry();
  da::euler_angles_from_three_atoms(Vec3f(0, 0, 1), Vec3f(0, 0, 2), Vec3f(0, 0, 0), orth, p, t, x, &f);
  EXPECT_TRUE(da::geometry_error);
  EXPECT_NE(rt::trim(da::geometry_message).find("collinear"), std::string::npos);
  EXPECT_EQ(p, 5);
  EXPECT_EQ(t, 6);
  EXPECT_EQ(x, 7);
  expect_matrix(f, Mat3f::identity(), 0.0f);
  da::init_err_geometry();
  // Atoms 1 and 3 coincide, so there is no direction for the third axis. The frame pointer is left
  // out, which is allowed.
  da::euler_angles_from_three_atoms(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 0), orth, p, t, x);
  EXPECT_TRUE(da::geometry_error);
}

TEST(DistancesAnglesOrientation, RotationOfVOntoU) {
  Mat3f r;
  Vec3f axis(9, 9, 9);
  float angle = 9;
  // The vector to be turned comes first and the target second. The axis is a unit vector along v x
  // u and the angle is in degrees, with no mode to choose.
  da::rotation_v_onto_u(Vec3f(1, 0, 0), Vec3f(0, 1, 0), r, &axis, &angle);
  expect_matrix(r, Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), 1e-6f);
  EXPECT_FLOAT_EQ(angle, 90.0f);
  EXPECT_EQ(axis, Vec3f(0, 0, 1));
  // Antiparallel: minus the identity, outputs zero.
  da::rotation_v_onto_u(Vec3f(2, 0, 0), Vec3f(-1, 0, 0), r, &axis, &angle);
  // Minus the identity does carry v onto the direction of u, but its determinant is -1, so for
  // opposite vectors r is an inversion and not a rotation.
  expect_matrix(r, Mat3f::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), 0.0f);
  EXPECT_EQ(axis, Vec3f(0, 0, 0));
  EXPECT_EQ(angle, 0.0f);
  // Null vectors: nothing to turn, whatever component of the other is
  // largest.
  da::rotation_v_onto_u(Vec3f(0, 0, 0), Vec3f(1, 0, 0), r, &axis, &angle);
  expect_matrix(r, Mat3f::identity(), 0.0f);
  da::rotation_v_onto_u(Vec3f(0, 0, 0), Vec3f(0, 0, 3), r, &axis, &angle);
  expect_matrix(r, Mat3f::identity(), 0.0f);
  EXPECT_EQ(angle, 0.0f);
  // Dividing by the length of a null vector would give NaN, which is what this check rules out.
  EXPECT_FALSE(std::isnan(r(1, 1)));
  // A general pair: R v is along u.
  const Vec3f v(1, 2, 3), u(-2, 0.5f, 1);
  da::rotation_v_onto_u(v, u, r);
  // A rotation keeps the length of v, so only directions can agree: each side is divided by its
  // own length, sqrt(1+4+9) and sqrt(4+0.25+1).
  const float nv = std::sqrt(14.0f), nu = std::sqrt(5.25f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR((r(i, 1) * v(1) + r(i, 2) * v(2) + r(i, 3) * v(3)) / nv, u(i) / nu, 1e-5f);
}

TEST(DistancesAnglesOrientation, AxisAndAngle) {
  Vec3f axis;
  float angle = -1;
  da::axis_angle_of_rotation(Mat3f::identity(), axis, angle);
  EXPECT_EQ(angle, 0.0f);
  // No turn means no axis, and a null vector is returned. Test for it before normalising.
  EXPECT_EQ(axis, Vec3f(0, 0, 0));
  da::axis_angle_of_rotation(Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), axis, angle);
  EXPECT_FLOAT_EQ(angle, 90.0f);
  // The axis is not normalised and points against the right-handed sense: its third component
  // equals m(1,2) - m(2,1) = -1 - 1 = -2 for a turn of +90 about z.
  EXPECT_EQ(axis, Vec3f(0, 0, -2));
  da::axis_angle_of_rotation(Mat3f::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), axis, angle);
  EXPECT_FLOAT_EQ(angle, 180.0f);
  EXPECT_EQ(axis(1), 0.0f);
  EXPECT_EQ(axis(2), 0.0f);
  // In a half turn the matrix is symmetric, so those differences vanish and the axis has to come
  // from the diagonal: sqrt(1 + m(3,3)) = sqrt(2). Its length thus varies from case to case.
  EXPECT_FLOAT_EQ(axis(3), 1.4142135f);
  // A half turn whose diagonal is rounded just below -1 keeps a real axis.
  da::axis_angle_of_rotation(Mat3f::rows(-1.0000001f, 0, 0, 0, -1, 0, 0, 0, 1), axis, angle);
  // Here 1 + m(1,1) is slightly negative through rounding, and its plain square root would be NaN.
  EXPECT_FALSE(std::isnan(axis(1)));
}
