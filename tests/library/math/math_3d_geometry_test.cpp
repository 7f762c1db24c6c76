// Rotations, polyhedra, planes, the 3x3 inverse with failure report, the
// symmetric eigenproblem and the small integer solvers of klvr_math_3d.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "library/math/math_3d.h"
#include "platform/runtime/ftext.h"
#include "tests/library/math/math3d_oracle.h"

using namespace klvr_math_3d;
using rt::Mat3;
using rt::Vec3;

namespace {

using V3 = Vec3<float>;
using M3 = Mat3<float>;

// Trailing blanks are stripped because the message buffer is always 150 characters long; comparing
// it directly with a literal would need the padding spelled out.
std::string msg() { return std::string(rt::trim(err_math3d_mess)); }

// A 3 x n vertex list.
struct Vertices {
  // Coordinates lie flat as x, y, z per vertex, so the 3 x n view has one vertex per column. Both
  // the constructor and add() append exactly three floats, which keeps the division in n() exact.
  std::vector<float> data;
  explicit Vertices(std::initializer_list<V3> pts) {
    for (const V3& p : pts) data.insert(data.end(), {p(1), p(2), p(3)});
  }
  void add(const V3& p) { data.insert(data.end(), {p(1), p(2), p(3)}); }
  int n() const { return static_cast<int>(data.size() / 3); }
  // The view borrows the vector's storage. It is valid only while this object lives and until
  // add() makes the vector reallocate. Calls such as cube(...).view() inside an argument list are
  // fine, since the temporary lives to the end of the full expression.
  rt::View2<const float> view() const { return rt::View2<const float>(data.data(), 3, n()); }
};

// ---------------------------------------------------------------------------
// Rotations
// ---------------------------------------------------------------------------

TEST(Math3dRotations, QuarterTurnsFollowTheRightHandRule) {
  // A plain function pointer lets one loop drive all three rotations, which requires them to share
  // this signature with the angle in degrees.
  struct Case {
    rt::Vec3<float> (*rot)(const V3&, float);
    V3 from, to;
  };
  // The first three rows follow the cycle x to y about z, y to z about x, z to x about y. A
  // rotation with the opposite sense would give -1 where +1 is expected, so the sign convention is
  // fixed for each axis separately.
  const Case cases[] = {
      {rotate_oz, V3(1, 0, 0), V3(0, 1, 0)},
      {rotate_ox, V3(0, 1, 0), V3(0, 0, 1)},
      {rotate_oy, V3(0, 0, 1), V3(1, 0, 0)},
      {rotate_oz, V3(0, 0, 2), V3(0, 0, 2)},  // the axis stays
  };
  for (const Case& c : cases) {
    const V3 r = c.rot(c.from, 90.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i), c.to(i), 1e-6f);
  }
}

TEST(Math3dRotations, AgreeWithScipy) {
  const auto run = math3d_test::run_oracle("math3d_rotations.py");
  // A run without rows has ok == false, so this stops the test before the loop below could pass
  // without comparing anything.
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& row : run.rows) {
    // Columns: axis number, angle, the three input coordinates, then the three rotated ones. With
    // i from 1 to 3, row[4 + i] reads columns 5 to 7, so a change in the script's layout must be
    // mirrored here.
    ASSERT_EQ(row.size(), 8u);
    const int axis = static_cast<int>(row[0]);
    const float angle = static_cast<float>(row[1]);
    const V3 x(static_cast<float>(row[2]), static_cast<float>(row[3]), static_cast<float>(row[4]));
    // Axis 1 is x and 2 is y; any other number is taken as z.
    const V3 r = axis == 1 ? rotate_ox(x, angle) : axis == 2 ? rotate_oy(x, angle) : rotate_oz(x, angle);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i), row[4 + i], 2e-5) << "axis " << axis << " angle " << angle;
  }
}

// ---------------------------------------------------------------------------
// Polyhedron volume
// ---------------------------------------------------------------------------

Vertices cube(float side, const V3& corner) {
  // Empty braces call the initializer_list constructor with an empty list, as the type has no
  // default constructor.
  Vertices v{};
  // The three low bits of i select the offsets along x, y and z. For i = 5 (binary 101) the vertex
  // is the corner moved by side along x and z but not along y, and i = 0 to 7 gives each corner
  // once.
  for (int i = 0; i < 8; ++i)
    v.add(V3(corner(1) + side * (i & 1), corner(2) + side * ((i >> 1) & 1), corner(3) + side * ((i >> 2) & 1)));
  return v;
}

TEST(Math3dPolyhedronVolume, KnownSolids) {
  // Square faces are counted through their four triangles with divisor 6.
  EXPECT_NEAR(polyhedron_volume(8, cube(1, V3(0, 0, 0)).view(), V3(0.5f, 0.5f, 0.5f)), 1.0f, 1e-5f);
  EXPECT_FALSE(err_math3d);
  // A cube away from the origin shows that the result does not depend on position: side 2 gives 8,
  // and the corner (3, -1, 5) plus 1 on each axis gives the centre (4, 0, 6).
  EXPECT_NEAR(polyhedron_volume(8, cube(2, V3(3, -1, 5)).view(), V3(4, 0, 6)), 8.0f, 1e-4f);
  // cn need not be the centre, only inside.
  EXPECT_NEAR(polyhedron_volume(8, cube(1, V3(0, 0, 0)).view(), V3(0.2f, 0.7f, 0.4f)), 1.0f, 1e-5f);
  // Octahedron (+-1 on the axes): 4/3; its triangles through cn are skipped.
  const Vertices oct{V3(1, 0, 0), V3(-1, 0, 0), V3(0, 1, 0), V3(0, -1, 0), V3(0, 0, 1), V3(0, 0, -1)};
  // The solid splits into eight tetrahedra, one per octant, each of volume 1/6, which gives 8/6 =
  // 4/3.
  EXPECT_NEAR(polyhedron_volume(6, oct.view(), V3(0, 0, 0)), 4.0f / 3.0f, 1e-5f);
  // Tetrahedron: |det| / 6.
  const Vertices tet{V3(0, 0, 0), V3(2, 0, 0), V3(0, 3, 0), V3(0, 0, 4)};
  // The determinant is 2 * 3 * 4 = 24, hence 4. The inner point lies inside the slanted face
  // because 0.4/2 + 0.6/3 + 0.8/4 = 0.6 is below 1.
  EXPECT_NEAR(polyhedron_volume(4, tet.view(), V3(0.4f, 0.6f, 0.8f)), 4.0f, 1e-5f);
}

TEST(Math3dPolyhedronVolume, CollinearVerticesAddNothingInsteadOfNaN) {
  // Tetrahedron with an extra vertex at the middle of edge AB: the triple
  // A, B, M spans no triangle. The two faces through AB become planar
  // quadrilaterals A, M, B, C and A, M, B, D (divisor 6), so the volume stays.
  const Vertices tet{V3(0, 0, 0), V3(2, 0, 0), V3(0, 3, 0), V3(0, 0, 4), V3(1, 0, 0)};
  const float v = polyhedron_volume(5, tet.view(), V3(0.4f, 0.6f, 0.8f));
  // Normalising the zero normal of a collinear triple would yield NaN, and one NaN term makes the
  // whole sum NaN. The separate check names that cause, which the comparison below would only
  // report as a wrong value.
  EXPECT_FALSE(std::isnan(v));
  EXPECT_NEAR(v, 4.0f, 1e-5f);
}

TEST(Math3dPolyhedronVolume, FewerThanFourVerticesIsAnError) {
  const Vertices tri{V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)};
  // Failure is signalled by the flag and message, while the returned volume is 0. A caller has to
  // read err_math3d to tell this from a flat solid.
  EXPECT_EQ(polyhedron_volume(3, tri.view(), V3(0, 0, 0)), 0.0f);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(msg(), "The number of vertices for polyhedron volume is less than 4");
  EXPECT_EQ(err_math3d_mess.size(), 150u);
  // The next good call clears the state.
  polyhedron_volume(8, cube(1, V3(0, 0, 0)).view(), V3(0.5f, 0.5f, 0.5f));
  // The error state is global and outlives a call, so a successful call has to reset both the flag
  // and the text, here to 150 blanks.
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(err_math3d_mess, std::string(150, ' '));
}

// ---------------------------------------------------------------------------
// Planes and centres
// ---------------------------------------------------------------------------

TEST(Math3dPlaneFromPoints, UnnormalisedCoefficients) {
  struct Case {
    V3 p1, p2, p3;
    float a, b, c, d;
  };
  // The normal is (p2 - p1) x (p3 - p1) and d is minus its product with p1. In the second row (2,
  // 0, 0) x (0, 3, 0) = (0, 0, 6), and with p1 = (0, 0, 1) d is -6. The length 6 stays in the
  // coefficients, so they must be divided by it before use as a distance.
  const Case cases[] = {
      {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 0, 0, 1, 0},
      {V3(0, 0, 1), V3(2, 0, 1), V3(0, 3, 1), 0, 0, 6, -6},
      {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), 1, 1, 1, -1},
      {V3(0, 0, 0), V3(1, 1, 1), V3(2, 2, 2), 0, 0, 0, 0},  // collinear: no plane, no message
      {V3(1, 2, 3), V3(1, 2, 3), V3(1, 2, 3), 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    float a, b, c, d;
    get_plane_from_points(k.p1, k.p2, k.p3, a, b, c, d);
    // Exact comparison works because the inputs are small integers, whose products and differences
    // are exact in float. A result of -0 also compares equal to 0.
    EXPECT_EQ(a, k.a);
    EXPECT_EQ(b, k.b);
    EXPECT_EQ(c, k.c);
    EXPECT_EQ(d, k.d);
  }
}

TEST(Math3dCentroidCoord, CircleAndSphereCentres) {
  struct Case {
    const char* name;
    // Held by value, so each case owns the storage that its view points into during the call.
    Vertices v;
    // The centre is the point equidistant from all vertices, the mean is their plain average. For
    // the semicircle the centre is the origin, while the mean is (0, 1/3, 0); only symmetric
    // solids such as the cube have both at the same place.
    V3 centre, mean;
  };
  // The lowest corner (0, 1, 2) plus half the side 2 on each axis gives the centre (1, 2, 3).
  Vertices shifted_cube = cube(2, V3(0, 1, 2));
  const Case cases[] = {
      {"semicircle", Vertices{V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0)}, V3(0, 0, 0), V3(0, 1.0f / 3.0f, 0)},
      {"right triangle", Vertices{V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)}, V3(1, 1, 0), V3(2.0f / 3, 2.0f / 3, 0)},
      {"tilted triangle", Vertices{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}, V3(1.0f / 3, 1.0f / 3, 1.0f / 3),
       V3(1.0f / 3, 1.0f / 3, 1.0f / 3)},
      {"octahedron", Vertices{V3(1, 0, 0), V3(-1, 0, 0), V3(0, 1, 0), V3(0, -1, 0), V3(0, 0, 1), V3(0, 0, -1)},
       V3(0, 0, 0), V3(0, 0, 0)},
      {"cube", shifted_cube, V3(1, 2, 3), V3(1, 2, 3)},
      {"tetrahedron", Vertices{V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0), V3(0, 0, 2)}, V3(1, 1, 1), V3(0.5f, 0.5f, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 centre, mean;
    get_centroid_coord(c.v.n(), c.v.view(), centre, mean);
    EXPECT_FALSE(err_math3d) << msg();
    for (int i = 1; i <= 3; ++i) {
      // The centre comes from solving a linear system and gets a wider tolerance than the mean,
      // which is only a sum and a division.
      EXPECT_NEAR(centre(i), c.centre(i), 1e-5f);
      EXPECT_NEAR(mean(i), c.mean(i), 1e-6f);
    }
  }
}

TEST(Math3dCentroidCoord, FailuresLeaveZeroVectorsAndTheirMessage) {
  struct Case {
    const char* name;
    Vertices v;
    const char* message;
  };
  // For three points the checks act in sequence: normal, near-equal pair, determinant. Each row
  // has to pass the earlier ones to reach its message. "near pair" has a normal of 5e-5 * 100 =
  // 5e-3, above 1e-4, so it gets to the distance check; "near collinear" has 0.001 and no close
  // pair, so it gets to the determinant.
  const Case cases[] = {
      {"two vertices", Vertices{V3(1, 0, 0), V3(0, 1, 0)}, "Centroid calculation needs 3 vertives as minimum"},
      // Equal vertices make the normal vanish first.
      {"equal pair", Vertices{V3(1, 2, 3), V3(1, 2, 3), V3(0, 1, 0)},
       "Imposible to define a Plane with the three given points"},
      {"collinear", Vertices{V3(0, 0, 0), V3(1, 1, 1), V3(3, 3, 3)},
       "Imposible to define a Plane with the three given points"},
      // Two vertices 5e-5 apart, the third far enough for a normal above 1e-4.
      {"near pair", Vertices{V3(0, 0, 0), V3(5e-5f, 0, 0), V3(0, 100, 0)},
       "Check your points! Seems that two of them are equal"},
      {"near collinear", Vertices{V3(0, 0, 0), V3(1, 0, 0), V3(1, 0.001f, 0)},
       "Determinant is singular to calculate Centroid point"},
      // Four coplanar points: the sphere fit is singular.
      {"square", Vertices{V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)},
       "Determinant is singular to calculate Centroid point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from 9 proves that the zeros checked below were written by the failing call and not
    // left over.
    V3 centre(9, 9, 9), mean(9, 9, 9);
    get_centroid_coord(c.v.n(), c.v.view(), centre, mean);
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(centre, V3(0, 0, 0));
    EXPECT_EQ(mean, V3(0, 0, 0));
  }
  // The plane message keeps its final blank.
  const Vertices eq{V3(1, 2, 3), V3(1, 2, 3), V3(0, 1, 0)};
  V3 c, m;
  get_centroid_coord(3, eq.view(), c, m);
  EXPECT_EQ(std::string(rt::sub(err_math3d_mess, 1, 56)), "Imposible to define a Plane with the three given points ");
}

// ---------------------------------------------------------------------------
// Inverse with failure report
// ---------------------------------------------------------------------------

TEST(Math3dMatrixInverse, SingularReturnsTheAdjugate) {
  M3 b;
  int ifail = -1;
  matrix_inverse(M3::rows(1, 0, 0, 0, 2, 0, 0, 0, 0), b, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(msg(), "Singular Matrix: inversion imposible");
  // On failure the output holds the undivided adjugate: for diag(1, 2, 0) the cofactors on the
  // diagonal are 2 * 0, 1 * 0 and 1 * 2. It is therefore not an inverse, and callers must test
  // ifail first.
  EXPECT_EQ(b, M3::rows(0, 0, 0, 0, 0, 0, 0, 0, 2));
  // |det| just below 1e-20 also counts as singular.
  matrix_inverse(M3::rows(1e-7f, 0, 0, 0, 1e-7f, 0, 0, 0, 9e-7f), b, ifail);
  // The determinant is 1e-7 * 1e-7 * 9e-7 = 9e-21, although the matrix is a regular one in exact
  // arithmetic.
  EXPECT_EQ(ifail, 1);
}

TEST(Math3dMatrixInverse, RegularMatrixAndClearedState) {
  // Set beforehand, so that the false expected after the call can only come from the call itself.
  err_math3d = true;
  const M3 a = M3::rows(2, 1, 0, 1, 3, 1, 0, 1, 4);
  M3 b;
  int ifail = -1;
  matrix_inverse(a, b, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_FALSE(err_math3d);
  const M3 p = mat3_mul(a, b);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p(i, j), i == j ? 1.0f : 0.0f, 1e-6f);
  // Same values as the inverse without failure report.
  EXPECT_EQ(b, invert_sp(a));
}

// ---------------------------------------------------------------------------
// Symmetric eigenproblem
// ---------------------------------------------------------------------------

void expect_orthogonal(const M3& v) {
  // V^T V = 1 means that the columns have unit length and are mutually perpendicular. The test
  // says nothing about handedness: a matrix with determinant -1 passes too.
  const M3 p = mat3_mul(mat3_transpose(v), v);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p(i, j), i == j ? 1.0f : 0.0f, 2e-6f);
}

TEST(Math3dDiagEigen, EigenvaluesStayInDiagonalOrder) {
  V3 w;
  M3 v;
  matrix_diageigen(M3::rows(2, 1, 0, 1, 2, 0, 0, 0, 5), w, v);
  EXPECT_FALSE(err_math3d);
  // The upper 2 x 2 block has the eigenvalues 2 + 1 and 2 - 1, and the 5 is not coupled to it. The
  // expected order 3, 1, 5 is neither ascending nor descending, so callers that need a sorted list
  // must sort it themselves.
  EXPECT_NEAR(w(1), 3.0f, 1e-6f);
  EXPECT_NEAR(w(2), 1.0f, 1e-6f);
  EXPECT_NEAR(w(3), 5.0f, 1e-6f);
  EXPECT_NEAR(v(1, 1), 0.70710677f, 1e-6f);
  EXPECT_NEAR(v(2, 1), 0.70710677f, 1e-6f);
  // Exact zero, since the third axis has no off-diagonal element and so never mixes into the first
  // column.
  EXPECT_EQ(v(3, 1), 0.0f);
  expect_orthogonal(v);

  matrix_diageigen(M3::rows(3, 0, 0, 0, 1, 0, 0, 0, 2), w, v);
  // An already diagonal matrix comes back unchanged to the last bit, with the identity as
  // eigenvectors.
  EXPECT_EQ(w, V3(3, 1, 2));
  EXPECT_EQ(v, M3::identity());
}

TEST(Math3dDiagEigen, EqualDiagonalElementsAlwaysTakeTheHalfTurnStep) {
  V3 w;
  M3 v;
  matrix_diageigen(M3::identity(), w, v);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w(i), 1.0f, 1e-6f);
  EXPECT_NE(v, M3::identity());
  // Every orthogonal matrix holds eigenvectors of the identity, so the exact result is left open.
  // The tolerance admits magnitudes from about 0.41 upwards; 0.7071 is the cosine of 45 degrees.
  EXPECT_NEAR(std::abs(v(1, 1)), 0.70710677f, 0.3f);
  expect_orthogonal(v);
}

TEST(Math3dDiagEigen, ZeroMatrixDoesNotConverge) {
  V3 w(1, 1, 1);
  M3 v;
  matrix_diageigen(M3(), w, v);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(std::string(rt::sub(err_math3d_mess, 1, 44)), " Convergence not reached in diagonalization ");
  // The ones put into w before the call must be gone, so a failed diagonalisation does not leave
  // earlier eigenvalues in place.
  EXPECT_EQ(w, V3(0, 0, 0));
}

TEST(Math3dDiagEigen, OnlyTheUpperTriangleIsRead) {
  const M3 sym = M3::rows(4, 1, -2, 1, 3, 0.5f, -2, 0.5f, 1);
  M3 junk = sym;
  junk(2, 1) = 100;
  junk(3, 1) = -7;
  junk(3, 2) = 42;
  V3 w1, w2;
  M3 v1, v2;
  matrix_diageigen(sym, w1, v1);
  matrix_diageigen(junk, w2, v2);
  // Exact equality: a single read of an element below the diagonal, even in a convergence sum,
  // could change the result through the values 100, -7 and 42.
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(v1, v2);
}

TEST(Math3dDiagEigen, AgreesWithNumpy) {
  const auto run = math3d_test::run_oracle("math3d_eigen.py");
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& row : run.rows) {
    // Columns: the upper triangle row by row, then three eigenvalues in ascending order.
    ASSERT_EQ(row.size(), 9u);
    const float a11 = row[0], a12 = row[1], a13 = row[2], a22 = row[3], a23 = row[4], a33 = row[5];
    const M3 a = M3::rows(a11, a12, a13, a12, a22, a23, a13, a23, a33);
    V3 w;
    M3 v;
    matrix_diageigen(a, w, v);
    ASSERT_FALSE(err_math3d) << msg();
    // With ascending eigenvalues the largest magnitude is at one of the two ends, so the middle
    // one need not be looked at. The floor 1e-3 keeps the tolerances above zero for tiny matrices.
    const double scale = std::max({std::abs(row[6]), std::abs(row[8]), 1e-3});
    // Only this copy is sorted. The vector w keeps its order because w(j) must stay paired with
    // column j of v in the residual check below.
    std::array<float, 3> sorted = {w(1), w(2), w(3)};
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sorted[i], row[6 + i], 5e-6 * scale) << "matrix row " << a11 << " " << a12;
    expect_orthogonal(v);
    // Column i is an eigenvector of eigenvalue i.
    for (int j = 1; j <= 3; ++j) {
      const V3 col(v(1, j), v(2, j), v(3, j));
      const V3 av = mat3_vec(a, col);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(av(i), w(j) * col(i), 1e-5 * scale);
    }
  }
}

// ---------------------------------------------------------------------------
// Small integer systems
// ---------------------------------------------------------------------------

struct Expect3 {
  // A solution reads x(i) = ts(i) + fx(i) * p(ix(i)), where p holds the free parameters. The entry
  // ts(i) is the constant part.
  std::array<float, 3> ts;
  std::array<float, 3> fx;
  // Number of the parameter that variable i follows; 0 means that the variable is fixed at ts(i).
  // Two variables with the same number move together.
  std::array<int, 3> ix;
  const char* message;  // nullptr: no error
};

void check(const char* name, const V3& ts, const V3& fx, const Vec3<int>& ix, const Expect3& e, int n = 3) {
  // The error flag and message are global, so this must run straight after the solver call it
  // judges. Pass n = 2 for the two-variable solvers: their third element still holds the caller's
  // 7, while the expected one is 0.
  SCOPED_TRACE(name);
  if (e.message == nullptr) {
    EXPECT_FALSE(err_math3d) << msg();
  } else {
    EXPECT_TRUE(err_math3d);
    EXPECT_EQ(msg(), e.message);
  }
  for (int i = 1; i <= n; ++i) {
    EXPECT_FLOAT_EQ(ts(i), e.ts[i - 1]) << "ts(" << i << ")";
    EXPECT_FLOAT_EQ(fx(i), e.fx[i - 1]) << "fx(" << i << ")";
    EXPECT_EQ(ix(i), e.ix[i - 1]) << "ix(" << i << ")";
  }
}

// State the solvers leave when they report an error. With ix = 0 throughout it looks like the
// fixed solution (0, 0, 0) apart from fx = 1, so only the error flag tells the two apart.
constexpr Expect3 kInitial{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr};
Expect3 initial_with(const char* m) {
  Expect3 e = kInitial;
  e.message = m;
  return e;
}

TEST(Math3dSolve1x2, Cases) {
  struct Case {
    const char* name;
    int w1, w2;
    float t;
    Expect3 e;
  };
  // In "both", 2x + 4y = 3 takes x as parameter 1 and gives y = 0.75 - 0.5x. A free variable
  // carries its own index as parameter number, hence ix = 2 for a free y. With both coefficients
  // zero, t must be strictly below 1e-5 in magnitude.
  const Case cases[] = {
      {"both", 2, 4, 3, {{0, 0.75f}, {1, -0.5f}, {1, 1}, nullptr}},
      {"second only", 0, 4, 2, {{0, 0.5f}, {1, 0}, {1, 0}, nullptr}},
      {"first only", 2, 0, 3, {{1.5f, 0}, {0, 1}, {0, 2}, nullptr}},
      {"none, t below eps", 0, 0, 1e-6f, {{0, 0}, {1, 1}, {1, 2}, nullptr}},
      {"none, t equal to eps", 0, 0, 1e-5f, initial_with("Inconsistent solution (1x2)")},
      {"none, t negative", 0, 0, -1, initial_with("Inconsistent solution (1x2)")},
  };
  for (const Case& c : cases) {
    const Vec3<int> w(c.w1, c.w2, 0);
    // The sevens expose any output element that the solver fails to set.
    V3 ts(7, 7, 7), fx(7, 7, 7);
    Vec3<int> ix(7, 7, 7);
    resolv_sist_1x2(w.view().section(1, 2), c.t, ts.view().section(1, 2), fx.view().section(1, 2),
                    ix.view().section(1, 2));
    check(c.name, ts, fx, ix, c.e, 2);
  }
}

TEST(Math3dSolve1x3, Cases) {
  struct Case {
    const char* name;
    Vec3<int> w;
    float t;
    Expect3 e;
  };
  // "zero at x1" is 2y - 4z = 2, so y is parameter 2 and z = -0.5 + 0.5y. In "general plane" one
  // variable would depend on two others, such as x = 1 - y - z, which a single factor and
  // parameter per variable cannot express, so the solver reports an error.
  const Case cases[] = {
      {"one coefficient", Vec3<int>(0, 2, 0), 1, {{0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, nullptr}},
      {"one coefficient, first", Vec3<int>(3, 0, 0), 1.5f, {{0.5f, 0, 0}, {0, 1, 1}, {0, 2, 3}, nullptr}},
      {"zero at x3", Vec3<int>(1, 1, 0), 2, {{0, 2, 0}, {1, -1, 1}, {1, 1, 3}, nullptr}},
      {"zero at x1", Vec3<int>(0, 2, -4), 2, {{0, 0, -0.5f}, {1, 1, 0.5f}, {1, 2, 2}, nullptr}},
      {"all zero, t small", Vec3<int>(0, 0, 0), 0, {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, nullptr}},
      {"all zero, t large", Vec3<int>(0, 0, 0), 1, initial_with("Inconsistent solution (1 x 3)")},
      {"general plane", Vec3<int>(1, 1, 1), 1, initial_with("Inconsistent case ax+by+cz=t (1x3)")},
  };
  for (const Case& c : cases) {
    V3 ts(7, 7, 7), fx(7, 7, 7);
    Vec3<int> ix(7, 7, 7);
    resolv_sist_1x3(c.w, c.t, ts, fx, ix);
    check(c.name, ts, fx, ix, c.e);
  }
}

TEST(Math3dSolve2x2, Cases) {
  struct Case {
    const char* name;
    int w[4];  // row by row
    float t[2];
    Expect3 e;
  };
  // "proportional" reduces to x + 2y = 1, hence y = 0.5 - 0.5x. The limit for a zero matrix is
  // inclusive here: 1e-5 passes, whereas the 1x2 and 3x3 solvers reject it.
  const Case cases[] = {
      {"regular", {1, 1, 1, -1}, {3, 1}, {{2, 1}, {0, 0}, {0, 0}, nullptr}},
      {"zero, t at eps", {0, 0, 0, 0}, {1e-5f, 0}, {{0, 0}, {1, 1}, {1, 2}, nullptr}},
      {"zero, t above eps", {0, 0, 0, 0}, {2e-5f, 0}, initial_with("Inconsistent solution (2x2)")},
      {"zero first row", {0, 0, 2, 4}, {5, 3}, {{0, 0.75f}, {1, -0.5f}, {1, 1}, nullptr}},
      {"zero second row", {2, 0, 0, 0}, {3, 9}, {{1.5f, 0}, {0, 1}, {0, 2}, nullptr}},
      {"zero first column", {0, 2, 0, 4}, {1, 2}, {{0, 0.5f}, {1, 0}, {1, 0}, nullptr}},
      {"proportional", {1, 2, 2, 4}, {1, 2}, {{0, 0.5f}, {1, -0.5f}, {1, 1}, nullptr}},
  };
  for (const Case& c : cases) {
    // The 2x2 system occupies the upper left corner of a 3x3 matrix, and block(1, 2, 1, 2) passes
    // just that part.
    const Mat3<int> w = Mat3<int>::rows(c.w[0], c.w[1], 0, c.w[2], c.w[3], 0, 0, 0, 0);
    const V3 t(c.t[0], c.t[1], 0);
    V3 ts(7, 7, 7), fx(7, 7, 7);
    Vec3<int> ix(7, 7, 7);
    resolv_sist_2x2(w.view().block(1, 2, 1, 2), t.view().section(1, 2), ts.view().section(1, 2),
                    fx.view().section(1, 2), ix.view().section(1, 2));
    check(c.name, ts, fx, ix, c.e, 2);
  }
}

TEST(Math3dSolve2x3, Cases) {
  struct Case {
    const char* name;
    int w[6];  // row by row
    float t[2];
    Expect3 e;
  };
  // "one zero at x1" has y + z = 1 and x + 2y + z = 4. Subtracting the first leaves x + y = 3, so
  // y = 3 - x and then z = 1 - y = -2 + x. In "reduced coefficient zero" the same subtraction
  // leaves x = 2 alone, so y becomes the parameter.
  const Case cases[] = {
      {"zeros at 1 and 3", {0, 1, 1, 1, 1, 0}, {1, 2}, {{0, 2, -1}, {1, -1, 1}, {1, 1, 1}, nullptr}},
      {"zeros at 1 and 2", {0, 1, 1, 1, 0, 1}, {1, 2}, {{0, -1, 2}, {1, 1, -1}, {1, 1, 1}, nullptr}},
      {"all zero", {0, 0, 0, 0, 0, 0}, {1e-5f, -1e-5f}, {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, nullptr}},
      {"all zero, inconsistent", {0, 0, 0, 0, 0, 0}, {1, 0}, initial_with("Inconsistent solution in (2x3)")},
      {"two zero columns", {0, 2, 0, 0, 4, 0}, {1, 2}, {{0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, nullptr}},
      {"one zero column, regular rest", {1, 0, 1, 1, 0, -1}, {2, 0}, {{1, 0, 1}, {0, 1, 0}, {0, 2, 0}, nullptr}},
      // The 2x2 of columns 2 and 3 leaves one parameter, renumbered to 2.
      {"one zero column, renumbered", {0, 1, 1, 0, 2, 2}, {1, 2}, {{0, 0, 1}, {1, 1, -1}, {1, 2, 2}, nullptr}},
      {"one zero row", {0, 0, 0, 1, 1, 1}, {0, 3}, initial_with("Inconsistent case ax+by+cz=t (1x3)")},
      {"no zeros at all", {1, 1, 1, 1, 2, 3}, {0, 0}, initial_with("Inconsistent case ax+by+cz=t (1x3)")},
      {"row with two zeros", {1, 1, 0, 0, 0, 1}, {1, 3}, {{0, 1, 3}, {1, -1, 0}, {1, 1, 0}, nullptr}},
      // Row 1 with one zero, row 2 without: elimination through row 1.
      {"one zero at x1", {0, 1, 1, 1, 2, 1}, {1, 4}, {{0, 3, -2}, {1, -1, 1}, {1, 1, 1}, nullptr}},
      {"one zero at x2", {1, 0, 1, 1, 1, 2}, {1, 3}, {{0, 1, 1}, {1, 1, -1}, {1, 1, 1}, nullptr}},
      {"one zero at x3", {1, 1, 0, 1, 2, 1}, {2, 5}, {{0, 2, 1}, {1, -1, 1}, {1, 1, 1}, nullptr}},
      {"rows exchanged", {1, 2, 1, 1, 1, 0}, {5, 2}, {{0, 2, 1}, {1, -1, 1}, {1, 1, 1}, nullptr}},
      // Reduced equation fixes x1 and frees x2 (q = 0): x3 follows x2.
      {"reduced coefficient zero", {0, 1, 1, 1, 1, 1}, {1, 3}, {{2, 0, 1}, {0, 1, -1}, {0, 2, 2}, nullptr}},
  };
  for (const Case& c : cases) {
    const Mat3<int> w = Mat3<int>::rows(c.w[0], c.w[1], c.w[2], c.w[3], c.w[4], c.w[5], 0, 0, 0);
    const V3 t(c.t[0], c.t[1], 0);
    V3 ts(7, 7, 7), fx(7, 7, 7);
    Vec3<int> ix(7, 7, 7);
    resolv_sist_2x3(w.view().block(1, 2, 1, 3), t.view().section(1, 2), ts, fx, ix);
    check(c.name, ts, fx, ix, c.e);
  }
}

TEST(Math3dSolve3x3, Cases) {
  struct Case {
    const char* name;
    int w[9];  // row by row
    float t[3];
    Expect3 e;
  };
  // Most rows reach a smaller solver once zero or dependent rows are dropped: "three proportional
  // rows" comes down to x + 2y = 1 with z free. In "messages pass through" the text names 1x3, so
  // the message of the innermost solver must survive the return.
  const Case cases[] = {
      {"twofold about z minus identity",
       {-2, 0, 0, 0, -2, 0, 0, 0, 0},
       {0, 0, 0},
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 3}, nullptr}},
      {"proportional pair", {1, 1, 0, 2, 2, 0, 0, 0, 1}, {1, 5, 3}, {{0, 1, 3}, {1, -1, 0}, {1, 1, 0}, nullptr}},
      {"regular", {2, 0, 0, 0, 1, 0, 1, 0, 1}, {2, 3, 4}, {{1, 3, 3}, {0, 0, 0}, {0, 0, 0}, nullptr}},
      {"all zero, small t",
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       {1e-6f, -1e-6f, 0},
       {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, nullptr}},
      // Strict test here: t equal to eps is inconsistent.
      {"all zero, t at eps", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1e-5f}, initial_with("Inconsistent system (3 x 3)")},
      {"two zero rows", {0, 0, 0, 0, 2, 0, 0, 0, 0}, {9, 1, 9}, {{0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, nullptr}},
      {"one zero row", {0, 1, 1, 0, 0, 0, 1, 1, 0}, {1, 7, 2}, {{0, 2, -1}, {1, -1, 1}, {1, 1, 1}, nullptr}},
      // Rows 2 and 3 are multiples of row 1 (row 3 with the same magnitude).
      {"three proportional rows",
       {1, 2, 0, 2, 4, 0, -1, -2, 0},
       {1, 2, -1},
       {{0, 0.5f, 0}, {1, -0.5f, 1}, {1, 1, 3}, nullptr}},
      {"messages pass through",
       {1, 1, 1, 2, 2, 2, 3, 3, 3},
       {1, 2, 3},
       initial_with("Inconsistent case ax+by+cz=t (1x3)")},
  };
  for (const Case& c : cases) {
    const Mat3<int> w = Mat3<int>::rows(c.w[0], c.w[1], c.w[2], c.w[3], c.w[4], c.w[5], c.w[6], c.w[7], c.w[8]);
    const V3 t(c.t[0], c.t[1], c.t[2]);
    V3 ts(7, 7, 7), fx(7, 7, 7);
    Vec3<int> ix(7, 7, 7);
    resolv_sist_3x3(w, t, ts, fx, ix);
    check(c.name, ts, fx, ix, c.e);
  }
}

// The rotation parts of the cubic and hexagonal point groups (integer
// matrices in their conventional bases), by closure of generators.
std::vector<Mat3<int>> crystallographic_rotations() {
  std::vector<Mat3<int>> gens = {
      Mat3<int>::rows(0, 0, 1, 1, 0, 0, 0, 1, 0),     // 3 along [111]
      Mat3<int>::rows(0, -1, 0, 1, 0, 0, 0, 0, 1),    // 4 along z
      Mat3<int>::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1),  // inversion
      Mat3<int>::rows(1, -1, 0, 1, 0, 0, 0, 0, 1),    // 6 along z, hexagonal axes
      Mat3<int>::rows(0, 1, 0, 1, 0, 0, 0, 0, -1),    // 2 along [110], hexagonal axes
  };
  auto close = [](std::vector<Mat3<int>> g) {
    std::vector<Mat3<int>> all = {Mat3<int>::identity()};
    // The list grows while it is walked, so the loop uses an index; push_back would invalidate
    // iterators. Each element is multiplied by each generator until no new product appears. This
    // ends only because the groups are finite: a mistyped generator of infinite order would loop
    // forever.
    for (size_t i = 0; i < all.size(); ++i)
      for (const auto& h : g) {
        const Mat3<int> p = mat3_mul(all[i], h);
        if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
      }
    return all;
  };
  // The cubic and hexagonal sets are closed separately because their matrices refer to different
  // axes. Elements present in both, such as the identity, stay in the result twice, which is why
  // the caller expects the sum 48 + 24.
  std::vector<Mat3<int>> out = close({gens[0], gens[1], gens[2]});
  const std::vector<Mat3<int>> hex = close({gens[3], gens[4], gens[2]});
  out.insert(out.end(), hex.begin(), hex.end());
  return out;
}

// Rank by elimination in double precision, independent of the solvers under test. For a twofold
// axis along z, W - 1 = diag(-2, -2, 0) has rank 2.
int rank3(const Mat3<int>& a) {
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a(i + 1, j + 1);
  int rank = 0;
  for (int c = 0; c < 3 && rank < 3; ++c) {
    int piv = -1;
    // The largest remaining element of the column is the pivot. Entries are small integers, so
    // anything below 1e-9 is rounding residue and counts as zero.
    for (int r = rank; r < 3; ++r)
      if (std::abs(m[r][c]) > 1e-9 && (piv < 0 || std::abs(m[r][c]) > std::abs(m[piv][c]))) piv = r;
    // A column without a pivot leaves rank as it is, so the next column is searched from the same
    // row.
    if (piv < 0) continue;
    std::swap(m[piv], m[rank]);
    for (int r = 0; r < 3; ++r)
      if (r != rank) {
        // Taken before the inner loop, because that loop overwrites m[r][c] when k reaches c.
        const double f = m[r][c] / m[rank][c];
        for (int k = 0; k < 3; ++k) m[r][k] -= f * m[rank][k];
      }
    ++rank;
  }
  return rank;
}

TEST(Math3dSolve3x3, FixedPointsOfEverySymmetryOperator) {
  const auto ops = crystallographic_rotations();
  ASSERT_EQ(ops.size(), 48u + 24u);
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> num(-12, 12);
  for (const Mat3<int>& r : ops) {
    Mat3<int> a = r;
    // A fixed point satisfies Wx + w = x, so the solver is given W - 1 as its matrix.
    for (int i = 1; i <= 3; ++i) a(i, i) -= 1;
    // A consistent right-hand side: t = (W - 1) x0 with x0 in twelfths.
    const V3 x0(num(gen) / 12.0f, num(gen) / 12.0f, num(gen) / 12.0f);
    V3 t;
    for (int i = 1; i <= 3; ++i) t(i) = a(i, 1) * x0(1) + a(i, 2) * x0(2) + a(i, 3) * x0(3);
    V3 ts, fx;
    Vec3<int> ix;
    resolv_sist_3x3(a, t, ts, fx, ix);
    const std::string name = "W rows " + std::to_string(r(1, 1)) + std::to_string(r(1, 2)) + std::to_string(r(1, 3)) +
                             " " + std::to_string(r(2, 1)) + std::to_string(r(2, 2)) + std::to_string(r(2, 3)) + " " +
                             std::to_string(r(3, 1)) + std::to_string(r(3, 2)) + std::to_string(r(3, 3));
    SCOPED_TRACE(name);
    ASSERT_FALSE(err_math3d) << msg();
    // As many free parameters as the solution space has dimensions.
    std::set<int> params;
    for (int i = 1; i <= 3; ++i)
      if (ix(i) > 0) params.insert(ix(i));
    // Variables sharing a parameter count once through the set. The identity gives 3 parameters, a
    // mirror plane 2, a rotation axis 1 and the inversion 0.
    EXPECT_EQ(static_cast<int>(params.size()), 3 - rank3(a));
    // Every choice of the parameters solves the system; fixed variables take
    // the value of every solution, x0 among them.
    for (int trial = 0; trial < 4; ++trial) {
      // Element 0 is a filler that is never read, so the parameter numbers 1 to 3 index the array
      // directly.
      const float lam[4] = {0, num(gen) / 7.0f, num(gen) / 7.0f, num(gen) / 7.0f};
      V3 x;
      for (int i = 1; i <= 3; ++i) x(i) = ix(i) > 0 ? ts(i) + fx(i) * lam[ix(i)] : ts(i);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(a(i, 1) * x(1) + a(i, 2) * x(2) + a(i, 3) * x(3), t(i), 2e-5f);
    }
    for (int i = 1; i <= 3; ++i) {
      if (ix(i) == 0) {
        // A variable with ix = 0 has the same value in every solution, so it must equal that of
        // x0, from which t was built.
        EXPECT_NEAR(ts(i), x0(i), 1e-5f);
      }
    }
  }
}

}  // namespace
