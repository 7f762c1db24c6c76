// Orientation matrices against scipy, internal coordinates against gemmi,
// and the placing of atoms from internal coordinates.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "library/molecules/molecules.h"
#include "tests/library/molecules/molecules_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace km = klvr_molecules;
using km::Mat3f;
using km::Vec3f;

constexpr const char* oracle_script = "tests/library/molecules/oracles/molecules_geometry_oracle.py";

// One inner vector for each line of the oracle's answer, in the order of the input, so that row k
// belongs to set k.
std::vector<std::vector<double>> oracle_rows(const std::string& mode, const std::string& input) {
  return klvr_molecules_test::oracle_number_rows(oracle_script, mode, input);
}

TEST(MoleculesGeometry, OrientationMatricesMatchScipyZyz) {
  // The fixed seed gives the same angles on each run, so a failure can be repeated.
  std::mt19937 gen(1234);
  std::uniform_real_distribution<float> any(-180.0f, 180.0f), tilt(0.0f, 180.0f);
  std::vector<Vec3f> sets;
  std::ostringstream input;
  input.precision(9);
  for (int k = 0; k < 1000; ++k) {
    Vec3f a(any(gen), tilt(gen), any(gen));
    // Sets 0 and 1 have a tilt of 0, sets 2 and 3 one of 180. There the first and last rotations
    // share one line, and only a combination of the two angles fixes the matrix.
    if (k < 4) a(2) = k < 2 ? 0.0f : 180.0f;  // the poles
    sets.push_back(a);
    input << a(1) << ' ' << a(2) << ' ' << a(3) << '\n';
  }
  const auto rows = oracle_rows("zyz", input.str());
  ASSERT_EQ(rows.size(), sets.size());
  double worst_p = 0.0, worst_e = 0.0;
  for (std::size_t k = 0; k < sets.size(); ++k) {
    const Vec3f& a = sets[k];
    Mat3f p, e;
    km::orientation_matrix_from_angles("P", a(1), a(2), a(3), p);
    // Euler angles name the same rotation with phi - 90 and chi + 90.
    km::orientation_matrix_from_angles("E", a(1) - 90.0f, a(2), a(3) + 90.0f, e);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        // The nine numbers come row by row: element (2, 3) is number 3 * 1 + 2 = 5, counted from
        // 0.
        const double ref = rows[k][static_cast<std::size_t>(3 * (i - 1) + (j - 1))];
        worst_p = std::max(worst_p, std::fabs(p(i, j) - ref));
        worst_e = std::max(worst_e, std::fabs(e(i, j) - ref));
      }
  }
  // The largest deviation over all matrices is tested once, so a failure gives one figure instead
  // of thousands of messages.
  EXPECT_LT(worst_p, 2e-7);
  // The shifted angles are rounded once more in single precision.
  EXPECT_LT(worst_e, 2e-7 + 4e-6);
}

TEST(MoleculesGeometry, OrientationMatrixModes) {
  struct Case {
    const char* mode;
    Vec3f angles;
    Mat3f expected;
  };
  // A tilt of 90 tells the modes apart. Polar turns about y and takes the z axis to (1, 0, 0);
  // Euler turns about x and takes it to (0, 1, 0).
  const Case cases[] = {
      {"E", Vec3f(0, 0, 0), Mat3f::identity()},
      {"P", Vec3f(0, 0, 0), Mat3f::identity()},
      {"P", Vec3f(0, 90, 0), Mat3f::rows(0, 0, 1, 0, 1, 0, -1, 0, 0)},
      {"e", Vec3f(0, 90, 0), Mat3f::rows(0, 0, 1, 0, 1, 0, -1, 0, 0)},  // lower case is polar
      {"E", Vec3f(0, 90, 0), Mat3f::rows(1, 0, 0, 0, 0, 1, 0, -1, 0)},
  };
  for (const Case& c : cases) {
    Mat3f m;
    km::orientation_matrix_from_angles(c.mode, c.angles(1), c.angles(2), c.angles(3), m);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), c.expected(i, j), 1e-6f) << c.mode << ' ' << i << j;
  }
}

TEST(MoleculesGeometry, PositionFromInternalAndBack) {
  // The new atom is measured from p1: the distance to p1, the angle at p1 towards p2, and the
  // torsion about the line p1-p2 relative to p3. With an angle of 90 the atom stays in the plane x
  // = 0.
  const Vec3f p1(0, 0, 0), p2(1, 0, 0), p3(1, 1, 0);
  struct Case {
    float torsion;
    Vec3f expected;
    float back;  // torsion given back
  };
  // Torsion 0 puts the atom on the side of p3, at y = 1.5, and 180 on the far side. Torsions
  // handed back lie above -180 and up to 180, so 270 returns as -90 and -180 as 180.
  const Case cases[] = {
      {0.0f, Vec3f(0, 1.5f, 0), 0.0f},      {180.0f, Vec3f(0, -1.5f, 0), 180.0f},  {90.0f, Vec3f(0, 0, 1.5f), 90.0f},
      {-90.0f, Vec3f(0, 0, -1.5f), -90.0f}, {270.0f, Vec3f(0, 0, -1.5f), -90.0f},  // beyond 180: the place of -90
      {-270.0f, Vec3f(0, 0, 1.5f), 90.0f},  {-180.0f, Vec3f(0, -1.5f, 0), 180.0f},
  };
  for (const Case& c : cases) {
    Vec3f x;
    km::position_from_internal(Vec3f(1.5f, 90.0f, c.torsion), x, p1, p2, p3);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(x(i), c.expected(i), 1e-6f) << c.torsion;
    Vec3f internal;
    // Takes the point just computed, so the pair is checked as inverse operations apart from the
    // range of the torsion.
    km::internal_from_positions(internal, x, p1, p2, p3);
    EXPECT_NEAR(internal(1), 1.5f, 1e-6f);
    EXPECT_NEAR(internal(2), 90.0f, 1e-4f);
    EXPECT_NEAR(internal(3), c.back, 1e-4f) << c.torsion;
  }
}

TEST(MoleculesGeometry, TorsionNearMinus180IsReportedAs180) {
  const Vec3f b(0, 0, 0), c(1, 0, 0), d(1, 1, 0);
  // Trans arrangement slightly out of plane: -179.9995 is 180, -179.5
  // stays (single precision resolves no finer near 180).
  for (const auto& [tilt, expected] : {std::pair{0.0005f, 180.0f}, std::pair{0.5f, -179.5f}}) {
    const float r = tilt * 3.14159265f / 180.0f;
    // The atom is turned out of the plane towards negative z, which makes the torsion tilt - 180:
    // a tilt of 0.5 gives -179.5.
    const Vec3f a(0, -std::cos(r), -std::sin(r));
    Vec3f internal;
    km::internal_from_positions(internal, a, b, c, d);
    EXPECT_NEAR(internal(3), expected, 2e-3f) << tilt;
    if (expected == 180.0f) {
      // Near -180 the value is replaced by 180 itself, so equality must be exact and not just
      // within the tolerance above.
      EXPECT_EQ(internal(3), 180.0f);
    }
  }
}

// Compares distance, angle and torsion for one known molecule and 200 random quadruples. The
// torsions of the two programs have opposite signs, which the comparison has to undo.
TEST(MoleculesGeometry, InternalCoordinatesMatchGemmi) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<float> u(-3.0f, 3.0f);
  std::vector<std::array<Vec3f, 4>> sets;
  // Ethane H-C-C-H in the staggered form: ours -60, gemmi +60.
  sets.push_back({Vec3f(-0.363f, 1.027f, 0.0f), Vec3f(0, 0, 0), Vec3f(1.54f, 0, 0), Vec3f(1.903f, 0.5135f, 0.8894f)});
  for (int k = 0; k < 200; ++k)
    sets.push_back({Vec3f(u(gen), u(gen), u(gen)), Vec3f(u(gen), u(gen), u(gen)), Vec3f(u(gen), u(gen), u(gen)),
                    Vec3f(u(gen), u(gen), u(gen))});
  std::ostringstream input;
  input.precision(9);
  for (const auto& s : sets) {
    // Twelve numbers on one line, so each line is one complete quadruple for the oracle.
    for (const Vec3f& p : s) input << p(1) << ' ' << p(2) << ' ' << p(3) << ' ';
    input << '\n';
  }
  const auto rows = oracle_rows("geometry", input.str());
  ASSERT_EQ(rows.size(), sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) {
    Vec3f internal;
    km::internal_from_positions(internal, sets[k][0], sets[k][1], sets[k][2], sets[k][3]);
    // The tolerance grows with the distance, as single-precision rounding does: for a distance of
    // 5 it is about 1e-4.
    EXPECT_NEAR(internal(1), rows[k][0], 2e-5 * rows[k][0] + 1e-6) << k;
    EXPECT_NEAR(internal(2), rows[k][1], 2e-3) << k;
    double ref = -rows[k][2];
    // Follows the rule that torsions next to -180 are reported as 180. If gemmi gives 179.9995,
    // the negated -179.9995 becomes 180.0005, within tolerance of 180; without the shift the two
    // would differ by 360.
    if (ref <= -179.999) ref += 360.0;
    EXPECT_NEAR(internal(3), ref, 5e-3) << k;
  }
  Vec3f ethane;
  km::internal_from_positions(ethane, sets[0][0], sets[0][1], sets[0][2], sets[0][3]);
  // States both signs outright for ethane, so that the negation in the loop rests on a known case.
  EXPECT_NEAR(ethane(3), -60.0f, 0.1f);
  EXPECT_NEAR(rows[0][2], 60.0, 0.1);
}

}  // namespace
