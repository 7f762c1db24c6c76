// Coordinate conversions of molecules: the worked cases, the errors of the
// conversion frame, and round trips on small molecules placed in a
// triclinic cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/molecules/molecules.h"
#include "library/symmetry/crystal_metrics.h"

namespace {

namespace km = klvr_molecules;
using km::Mat3f;
using km::Molecule_Desc_Type;
using km::Vec3f;
using km::Vec3i;

// One atom as a test writes it: three coordinates in the kind of the molecule (x, y, z, or
// distance, bond angle, torsion, and so on), then the 1-based numbers of its reference atoms,
// where 0 means none.
struct AtomRow {
  double x, y, z;
  int n1, n2, n3;
};

// Builds a molecule from rows, with atoms numbered from 1 while the rows count from 0. The names
// A1, A2 and so on matter, since the error messages name the atom at fault. With conn_set false
// the conversion has to work out the connectivity itself. Nothing here places the molecule in a
// crystal; tests that need that set in_crystal and the orientation afterwards.
Molecule_Desc_Type make(const std::vector<AtomRow>& rows, const char* kind = "C", bool conn_set = true) {
  Molecule_Desc_Type m;
  km::set_up_molecule(m, static_cast<int32_t>(rows.size()));
  m.molecule_name = "test";
  m.coordinates_type = kind;
  m.connectivity_set = conn_set;
  for (int k = 1; k <= m.n_atoms; ++k) {
    const AtomRow& r = rows[k - 1];
    m.atom_name(k) = ("A" + std::to_string(k)).c_str();
    m.atom_coor(k) = Vec3f(float(r.x), float(r.y), float(r.z));
    m.atom_conn(k) = Vec3i(r.n1, r.n2, r.n3);
    m.atom_biso(k) = 0.5f + 0.1f * float(k);
    m.atom_occ(k) = 1.0f;
  }
  return m;
}

void expect_vec(const Vec3f& v, double x, double y, double z, double tol, const std::string& what = {}) {
  // With a tolerance of 0 the expected doubles are first rounded to float, so 1.3 matches a stored
  // 1.3f, which it would not do as a double.
  if (tol == 0) {  // exact, to the float of the value written
    EXPECT_EQ(v, Vec3f(float(x), float(y), float(z))) << what;
    return;
  }
  EXPECT_NEAR(v(1), x, tol) << what;
  EXPECT_NEAR(v(2), y, tol) << what;
  EXPECT_NEAR(v(3), z, tol) << what;
}

// Widens to double before subtracting, so that the check adds no float rounding of its own.
double dist(const Vec3f& a, const Vec3f& b) {
  double s = 0;
  for (int i = 1; i <= 3; ++i) s += (double(a(i)) - b(i)) * (double(a(i)) - b(i));
  return std::sqrt(s);
}

// The signed triple product of the vectors from atom o to atoms a, b and c. Its sign flips when
// the molecule is mirrored and stays under any rotation, which makes it the test of handedness
// that distances cannot give.
double triple(const Molecule_Desc_Type& m, int o, int a, int b, int c) {
  double u[3], v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = m.atom_coor(a)(i + 1) - m.atom_coor(o)(i + 1);
    v[i] = m.atom_coor(b)(i + 1) - m.atom_coor(o)(i + 1);
    w[i] = m.atom_coor(c)(i + 1) - m.atom_coor(o)(i + 1);
  }
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// With edges of 10 and right angles, a fractional step of 0.1 is a Cartesian step of 1 along the
// same axis, so expected values can be worked out by hand.
km::Cell_Type cubic10() {
  km::Cell_Type c;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90), c);
  return c;
}

// No two edges are equal and no angle is 90, so a mixed-up axis or a transposed cell matrix would
// show in the results.
km::Cell_Type triclinic() {
  km::Cell_Type c;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(7.1f, 8.3f, 9.6f), Vec3f(81, 96, 104), c);
  return c;
}

// Trims the stored message so that padding does not enter the comparisons.
std::string msg() { return std::string(rt::trim(km::err_molecules_mess)); }

// ---------------------------------------------------------------------------
// Worked cases
// ---------------------------------------------------------------------------

TEST(MoleculesConversions, ZmatrixToCartesianPlacesAtoms) {
  // Atom 3 on atom 2 (angle 90), on atom 1 (60), and atom 4 on 1, 2, 3.
  struct Case {
    // Distance, bond angle and torsion, followed by the atoms they are measured from.
    AtomRow a3;
    AtomRow a4;
    Vec3f want3, want4;
    // The references atom 3 must hold afterwards; they differ from the input where a row leaves
    // some of them at 0.
    Vec3i conn3;
  };
  // In the first case atom 3 is 1 from atom 2 at (1, 0, 0), at 90 degrees to atom 1, so it lands
  // on (1, 1, 0). In the fifth, atom 4 is 2 from atom 1 at 60 degrees: x = 2 cos 60 = 1, and the
  // remaining 2 sin 60 = 1.732 is split by the torsion of 60 into y = 0.866 and z = 1.5. The last
  // two cases give atom 4 a reference of 0, and its row is expected back unchanged, with no error.
  const Case cases[] = {
      {{1, 90, 0, 2, 1, 0}, {1, 90, 90, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 0, 1), Vec3i(2, 1, 0)},
      {{1, 90, 0, 2, 1, 0}, {1, 90, -90, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 0, -1), Vec3i(2, 1, 0)},
      {{1, 90, 0, 0, 0, 0}, {1, 90, 0, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 1, 0), Vec3i(2, 1, 0)},
      {{1, 90, 0, 2, 1, 0}, {1, 90, 180, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, -1, 0), Vec3i(2, 1, 0)},
      {{1, 90, 0, 2, 1, 0}, {2, 60, 60, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(1, 0.8660254f, 1.5f), Vec3i(2, 1, 0)},
      // A torsion of 270 is -90, not the mirror image +90.
      {{1, 90, 0, 2, 1, 0}, {1, 90, 270, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 0, -1), Vec3i(2, 1, 0)},
      {{1, 90, 0, 2, 1, 0}, {1, 90, -270, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 0, 1), Vec3i(2, 1, 0)},
      // A bond angle of -90 places atom 4 as 90 does.
      {{1, 90, 0, 2, 1, 0}, {1, -90, 90, 1, 2, 3}, Vec3f(1, 1, 0), Vec3f(0, 0, 1), Vec3i(2, 1, 0)},
      {{2, 60, 0, 1, 0, 0},
       {1.5, 109.5, 60, 0, 2, 3},
       Vec3f(1, 1.7320508f, 0),
       Vec3f(1.5f, 109.5f, 60),
       Vec3i(1, 2, 0)},
      {{1, 120, 0, 2, 1, 0},
       {1.5, 109.5, 60, 1, 2, 0},
       Vec3f(1.5f, 0.8660254f, 0),
       Vec3f(1.5f, 109.5f, 60),
       Vec3i(2, 1, 0)},
  };
  for (const Case& c : cases) {
    // The rows of atoms 1 and 2 hold numbers that must be ignored: atom 1 goes to the origin
    // whatever its 5, 5, 5 says, and of atom 2 only the distance 1 counts. Their references 3 and
    // 2 must be rewritten to 0, 0, 0 and 1, 0, 0.
    Molecule_Desc_Type m = make({{5, 5, 5, 3, 3, 3}, {1, 7, 7, 2, 2, 2}, c.a3, c.a4}, "Z");
    km::init_err_molecules();
    km::zmatrix_to_cartesian(m);
    ASSERT_FALSE(km::err_molecules) << msg();
    EXPECT_EQ(m.coordinates_type.view(), "C");
    expect_vec(m.atom_coor(1), 0, 0, 0, 0);
    expect_vec(m.atom_coor(2), 1, 0, 0, 0);
    expect_vec(m.atom_coor(3), c.want3(1), c.want3(2), c.want3(3), 1e-6);
    expect_vec(m.atom_coor(4), c.want4(1), c.want4(2), c.want4(3), 2e-6, std::to_string(c.a4.z));
    EXPECT_EQ(m.atom_conn(1), Vec3i(0, 0, 0));
    EXPECT_EQ(m.atom_conn(2), Vec3i(1, 0, 0));
    EXPECT_EQ(m.atom_conn(3), c.conn3);
  }
}

// Molecules too short to have an angle or a torsion still convert: a lone atom goes to the origin
// in spite of its distance of 0.4, and a second one lies on the x axis at 1.3.
TEST(MoleculesConversions, ZmatrixOfOneAndTwoAtoms) {
  for (int n : {1, 2}) {
    Molecule_Desc_Type m = make({{0.4, 1, 1, 0, 0, 0}, {1.3, 5, 6, 0, 0, 0}}, "Z");
    if (n == 1) {
      Molecule_Desc_Type one = make({{0.4, 1, 1, 0, 0, 0}}, "Z");
      m = one;
    }
    Molecule_Desc_Type out;
    km::init_err_molecules();
    km::zmatrix_to_cartesian(m, &out);
    ASSERT_FALSE(km::err_molecules);
    ASSERT_EQ(out.n_atoms, n);
    expect_vec(out.atom_coor(1), 0, 0, 0, 0);
    if (n == 2) expect_vec(out.atom_coor(2), 1.3, 0, 0, 0);
  }
}

TEST(MoleculesConversions, ZmatrixCollinearReferences) {
  // Acetylene: the last H lies on the line of its references.
  Molecule_Desc_Type m =
      make({{0, 0, 0, 0, 0, 0}, {1.2, 0, 0, 1, 0, 0}, {1.06, 180, 0, 2, 1, 0}, {1.06, 180, 0, 1, 2, 3}}, "Z");
  km::init_err_molecules();
  km::zmatrix_to_cartesian(m);
  ASSERT_FALSE(km::err_molecules) << msg();
  // Atom 3 continues the line past atom 2, at 1.2 + 1.06 = 2.26, and atom 4 lies on the other side
  // of atom 1. The torsion has no meaning here, but an angle of 180 fixes the place without it.
  expect_vec(m.atom_coor(3), 2.26, 0, 0, 1e-6);
  expect_vec(m.atom_coor(4), -1.06, 0, 0, 1e-6);
  // An atom off that line has no place: refused, naming the atom.
  Molecule_Desc_Type bad =
      make({{0, 0, 0, 0, 0, 0}, {1.2, 0, 0, 1, 0, 0}, {1.06, 180, 0, 2, 1, 0}, {1.06, 120, 0, 1, 2, 3}}, "Z");
  // Kept to show that a refused conversion in place leaves the row of the atom as it was, to the
  // last bit.
  const Molecule_Desc_Type before = bad;
  km::init_err_molecules();
  km::zmatrix_to_cartesian(bad);
  EXPECT_TRUE(km::err_molecules);
  EXPECT_EQ(msg(), "Error in Zmatrix_to_Cartesian: collinear reference atoms for atom: A4");
  EXPECT_EQ(bad.coordinates_type.view(), "Z");
  expect_vec(bad.atom_coor(4), 1.06, 120, 0, 0);
  EXPECT_EQ(before.atom_coor(4), bad.atom_coor(4));
  // A reference beyond the molecule is refused as well.
  Molecule_Desc_Type far =
      make({{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 90, 0, 2, 1, 0}, {1, 90, 0, 1, 2, 9}}, "Z");
  // Atom 4 refers to atom 9 in a molecule of four atoms.
  km::init_err_molecules();
  km::zmatrix_to_cartesian(far);
  EXPECT_EQ(msg(), "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: A4");
}

TEST(MoleculesConversions, CartesianToZmatrixRows) {
  // Atom 3 is (0.5, 1, 0) away from atom 2, a distance of sqrt(1.25) = 1.1180. The cosine of its
  // angle to atom 1 is -0.5 / 1.1180 = -0.447, which gives 116.5651 degrees.
  Molecule_Desc_Type m = make({{0, 0, 0, 0, 0, 0}, {1.5, 0, 0, 0, 0, 0}, {2, 1, 0, 2, 1, 0}, {3, 1, 1, 3, 2, 1}});
  Molecule_Desc_Type out;
  km::init_err_molecules();
  km::cartesian_to_zmatrix(m, &out);
  ASSERT_FALSE(km::err_molecules) << msg();
  EXPECT_EQ(m.coordinates_type.view(), "C");
  expect_vec(out.atom_coor(2), 1.5, 0, 0, 1e-6);
  expect_vec(out.atom_coor(3), 1.1180, 116.5651, 0, 1e-4);
  expect_vec(out.atom_coor(4), 1.4142, 108.4349, -131.8103, 1e-4);
  EXPECT_EQ(out.atom_conn(3), Vec3i(2, 1, 0));
  EXPECT_EQ(out.atom_conn(4), Vec3i(3, 2, 1));
  // Hung on atom 1 instead, atom 3 is at sqrt(5) = 2.2361 with an angle of atan(1/2) = 26.5651.
  // The missing second reference must be filled in as atom 2. The earlier call wrote to out, so m
  // is still Cartesian and can be converted again.
  m.atom_conn(3) = Vec3i(1, 0, 0);
  km::cartesian_to_zmatrix(m, &out);
  expect_vec(out.atom_coor(3), 2.2361, 26.5651, 0, 1e-4);
  EXPECT_EQ(out.atom_conn(3), Vec3i(1, 2, 0));
  // Torsion signs; a planar trans chain gives 180, never -180.
  struct T {
    AtomRow a4;
    double torsion;
  };
  // Atoms 1 to 3 stay the same and only atom 4 moves around the bond 2-3: out of the plane for
  // -90, away from atom 1 for 180, and towards its side for 0.
  for (const T& t : {T{{1.5, 1, 1, 3, 2, 1}, -90}, T{{2.5, 1, 0, 3, 2, 1}, 180}, T{{0.5, 1, 0, 3, 2, 1}, 0}}) {
    Molecule_Desc_Type c = make({{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1.5, 1, 0, 2, 1, 0}, t.a4});
    km::cartesian_to_zmatrix(c);
    EXPECT_NEAR(c.atom_coor(4)(3), t.torsion, 1e-3);
  }
}

TEST(MoleculesConversions, CartesianToZmatrixPlacement) {
  const km::Cell_Type cell = cubic10();
  // Identity orientation: the new matrix is the frame of the atoms.
  for (bool shifted : {false, true}) {
    // Shifting all the atoms by 1 along x takes atom 1 off the origin. The Z-matrix frame starts
    // at atom 1, so the centre has to move with it, and turning that move into fractions needs the
    // cell.
    const double x0 = shifted ? 1 : 0;
    Molecule_Desc_Type m = make({{x0, 0, 0, 0, 0, 0}, {x0, 1.5, 0, 1, 0, 0}, {x0 - 1, 2, 0, 2, 1, 0}});
    m.in_crystal = true;
    m.euler_matrix_set = true;
    m.euler_matrix = Mat3f::identity();
    m.angles_type = "P";
    m.centre = Vec3f(0.5f, 0.5f, 0.5f);
    Molecule_Desc_Type out;
    km::init_err_molecules();
    km::cartesian_to_zmatrix(m, &out, shifted ? &cell : nullptr);
    ASSERT_FALSE(km::err_molecules) << msg();
    // The columns are the new axes seen in the old frame. The new x runs from atom 1 to atom 2,
    // which is the old y, giving (0, 1, 0); the new y points to the side of atom 3, which is the
    // old -x, giving (-1, 0, 0).
    const Mat3f want = Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(out.euler_matrix(i, j), want(i, j), 1e-6);
    // That matrix is a turn of 90 degrees about z, and with the second angle at 0 it is expected
    // wholly in the third angle.
    expect_vec(out.orient_angles, 0, 0, 90, 1e-4);
    // The centre follows atom 1: E C1 = (1, 0, 0) from the old centre.
    expect_vec(out.centre, shifted ? 0.6 : 0.5, 0.5, 0.5, 1e-6);
    // The same molecule without a cell is refused. out still holds the result of the call before,
    // so finding no atoms in it shows that a failure empties the output.
    if (shifted) {
      km::cartesian_to_zmatrix(m, &out);
      EXPECT_EQ(msg(), "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided");
      EXPECT_EQ(out.n_atoms, 0);
    }
  }
}

TEST(MoleculesConversions, CartesianToZmatrixErrors) {
  struct Case {
    const char* kind;
    int n;
    const char* message;
  };
  // The kind is matched by case, so "c" is not Cartesian. An empty molecule has its own message,
  // distinct from the one for fewer than three atoms.
  const Case cases[] = {
      {"c", 3, "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates"},
      {"Z", 3, "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates"},
      {"C", 0, "Error in Cartesian_to_Zmatrix: Not atoms are defined"},
      {"C", 2, "Error in Cartesian_to_Zmatrix: You need at least three atoms"},
  };
  for (const Case& c : cases) {
    std::vector<AtomRow> rows = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 1, 0, 2, 1, 0}};
    rows.resize(c.n);
    Molecule_Desc_Type m = make(rows, c.kind);
    Molecule_Desc_Type out = make(rows, "C");
    // Gives the output three atoms beforehand, so that the sizes of 0 checked below can only come
    // from the failed call.
    km::set_up_molecule(out, 3);
    km::init_err_molecules();
    km::cartesian_to_zmatrix(m, &out);
    EXPECT_TRUE(km::err_molecules);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(out.n_atoms, 0);
    EXPECT_EQ(out.atom_coor.size(), 0);
  }
  // Atom 4 lacks its third reference, and without it there is no torsion to compute. Converting in
  // place must then leave the molecule Cartesian.
  Molecule_Desc_Type m = make({{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 1, 0, 2, 1, 0}, {2, 1, 1, 3, 2, 0}});
  km::init_err_molecules();
  km::cartesian_to_zmatrix(m);
  EXPECT_EQ(msg(), "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: A4");
  EXPECT_EQ(m.coordinates_type.view(), "C");
  // Atoms 1 and 2 at one point define no direction.
  Molecule_Desc_Type same = make({{1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0}, {1, 2, 1, 2, 1, 0}});
  km::init_err_molecules();
  km::cartesian_to_zmatrix(same);
  EXPECT_EQ(msg(), "Error in Cartesian_to_Zmatrix: the first two atoms are at the same point");
  EXPECT_EQ(same.coordinates_type.view(), "C");
  // A flag left set is taken as a failed connectivity when one is worked out.
  Molecule_Desc_Type fresh = make({{0, 0, 0, 0, 0, 0}, {1.5, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}}, "C", false);
  rt::set_error(km::err_molecules, km::err_molecules_mess, "earlier");
  km::cartesian_to_zmatrix(fresh);
  EXPECT_EQ(msg(), "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
  EXPECT_EQ(fresh.coordinates_type.view(), "C");
  // A placed molecule needs a cell once atom 1 is off the origin by more
  // than sqrt(1e-5).
  for (double d : {0.003, 0.004}) {
    Molecule_Desc_Type p = make({{d, 0, 0, 0, 0, 0}, {1.5, 0, 0, 1, 0, 0}, {2, 1, 0, 2, 1, 0}});
    p.in_crystal = true;
    p.angles_type = "P";
    km::init_err_molecules();
    km::cartesian_to_zmatrix(p);
    EXPECT_EQ(km::err_molecules, d > 0.0035) << d;
  }
}

TEST(MoleculesConversions, CartesianToFractionalCases) {
  const km::Cell_Type cell = cubic10();
  struct Case {
    const char* type;
    Vec3f angles;
    Vec3f want;
  };
  // Without rotation the result is the centre plus a tenth of the coordinates: 0.25 + 0.1, 0.5 +
  // 0.2, 0.75 + 0.3. The 1.05 is not wrapped back into the cell. "P" with 90 first turns (1, 2, 3)
  // into (-2, 1, 3), giving 0.05, 0.6, 1.05; "E" with 90 second turns it into (1, 3, -2), giving
  // 0.35, 0.8, 0.55.
  const Case cases[] = {
      {"P", Vec3f(0, 0, 0), Vec3f(0.35f, 0.7f, 1.05f)},
      {"E", Vec3f(0, 0, 0), Vec3f(0.35f, 0.7f, 1.05f)},
      {"P", Vec3f(90, 0, 0), Vec3f(0.05f, 0.6f, 1.05f)},
      {"E", Vec3f(0, 90, 0), Vec3f(0.35f, 0.8f, 0.55f)},
  };
  for (const Case& c : cases) {
    Molecule_Desc_Type m = make({{1, 2, 3, 0, 0, 0}});
    m.in_crystal = true;
    m.angles_type = c.type;
    m.orient_angles = c.angles;
    m.centre = Vec3f(0.25f, 0.5f, 0.75f);
    Molecule_Desc_Type out;
    km::init_err_molecules();
    km::cartesian_to_fractional(m, cell, &out);
    ASSERT_FALSE(km::err_molecules);
    expect_vec(out.atom_coor(1), c.want(1), c.want(2), c.want(3), 1e-6, c.type);
    // The matrix worked out from the angles is kept in the result and marked as set, while the
    // input, having a separate output, stays as it was.
    EXPECT_TRUE(out.euler_matrix_set);
    EXPECT_FALSE(m.euler_matrix_set);
  }
}

TEST(MoleculesConversions, FractionalToCartesianCases) {
  const km::Cell_Type cell = cubic10();
  Molecule_Desc_Type m = make({{0.6, 0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.5, 0, 0, 0}}, "F");
  m.in_crystal = true;
  m.centre = Vec3f(0.5f, 0.5f, 0.5f);
  m.euler_matrix_set = true;
  m.euler_matrix = Mat3f::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
  Molecule_Desc_Type out;
  km::fractional_to_cartesian(m, cell, &out);
  // Atom 1 is 0.1 from the centre along a, which is (1, 0, 0) in the crystal frame. Going back to
  // the molecule applies the transpose of the matrix, so the result is its first row, (0, -1, 0).
  expect_vec(out.atom_coor(1), 0, -1, 0, 1e-6);
  expect_vec(out.atom_coor(2), 0, 0, 0, 1e-6);
  EXPECT_EQ(m.coordinates_type.view(), "F");
  // Not placed: the frame of atoms 1, 2, 3; the error state is cleared.
  Molecule_Desc_Type f = make({{0.1, 0.1, 0.1, 0, 0, 0}, {0.2, 0.1, 0.1, 0, 0, 0}, {0.1, 0.3, 0.1, 0, 0, 0}}, "F");
  f.centre = Vec3f(0.1f, 0.2f, 0.3f);
  rt::set_error(km::err_molecules, km::err_molecules_mess, "earlier");
  km::fractional_to_cartesian(f, cell);
  EXPECT_FALSE(km::err_molecules);
  expect_vec(f.atom_coor(1), 0, 0, 0, 0);
  expect_vec(f.atom_coor(2), 1, 0, 0, 1e-6);
  expect_vec(f.atom_coor(3), 0, 2, 0, 1e-6);
  expect_vec(f.centre, 0.1, 0.2, 0.3, 0);
}

TEST(MoleculesConversions, FractionalToCartesianCollinearAndCoincident) {
  const km::Cell_Type cell = cubic10();
  // CO2 on a line, then a later atom off it: the plane comes from that atom.
  Molecule_Desc_Type co2 =
      make({{0.5, 0.5, 0.5, 0, 0, 0}, {0.616, 0.5, 0.5, 0, 0, 0}, {0.384, 0.5, 0.5, 0, 0, 0}}, "F");
  km::fractional_to_cartesian(co2, cell);
  ASSERT_FALSE(km::err_molecules) << msg();
  expect_vec(co2.atom_coor(2), 1.16, 0, 0, 1e-5);
  expect_vec(co2.atom_coor(3), -1.16, 0, 0, 1e-5);
  Molecule_Desc_Type four = make(
      {{0.5, 0.5, 0.5, 0, 0, 0}, {0.6, 0.5, 0.5, 0, 0, 0}, {0.7, 0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.3, 0, 0, 0}}, "F");
  km::fractional_to_cartesian(four, cell);
  ASSERT_FALSE(km::err_molecules);
  // Atom 4 lies 2 from atom 1 along -c. Being the first atom off the line it sets the xy plane, on
  // the side of positive y, so it comes out at (0, 2, 0).
  expect_vec(four.atom_coor(4), 0, 2, 0, 1e-5);
  // Three atoms on a line have a cross product of zero, and scaling that to unit length would
  // spread NaN through every coordinate.
  for (int k = 1; k <= 4; ++k)
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::isfinite(four.atom_coor(k)(i)));
  // Atoms 1 and 2 at one point: no frame.
  Molecule_Desc_Type same = make({{0.5, 0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.5, 0, 0, 0}, {0.7, 0.5, 0.5, 0, 0, 0}}, "F");
  Molecule_Desc_Type out;
  km::fractional_to_cartesian(same, cell, &out);
  EXPECT_TRUE(km::err_molecules);
  // The message names the step that sets up the frame, not the conversion that was called.
  EXPECT_EQ(msg(), "Error in Fix_Orient_Cartesian: the atoms defining origin and X axis are at the same point");
  EXPECT_EQ(out.n_atoms, 0);
  EXPECT_EQ(same.coordinates_type.view(), "F");
}

TEST(MoleculesConversions, SphericalCases) {
  struct Case {
    Vec3f c, s;
  };
  // The spherical values are the distance, the angle from +z and the angle in the xy plane from
  // +x. Where the last is undefined, at the origin and on the z axis, it must be 0, and the -x
  // direction must give 180 rather than -180.
  const Case cases[] = {
      {Vec3f(0, 0, 0), Vec3f(0, 0, 0)},   {Vec3f(0, 0, 2), Vec3f(2, 0, 0)},     {Vec3f(0, 0, -2), Vec3f(2, 180, 0)},
      {Vec3f(0, 3, 0), Vec3f(3, 90, 90)}, {Vec3f(-1, 0, 0), Vec3f(1, 90, 180)}, {Vec3f(0, -1, 0), Vec3f(1, 90, -90)},
  };
  for (const Case& c : cases) {
    Molecule_Desc_Type m = make({{c.c(1), c.c(2), c.c(3), 0, 0, 0}});
    km::cartesian_to_spherical(m);
    EXPECT_EQ(m.coordinates_type.view(), "S");
    expect_vec(m.atom_coor(1), c.s(1), c.s(2), c.s(3), 1e-5);
  }
  // A negative distance is accepted and simply points the other way: -2 at (90, 0) is (-2, 0, 0).
  // For the first atom z = 1.54 cos 109.47 = -0.5133, and the 1.452 left in the plane is split by
  // the angle of 120 into x and y.
  Molecule_Desc_Type s = make({{1.54, 109.47, 120, 0, 0, 0}, {-2, 90, 0, 0, 0, 0}, {1.5, 0, 0, 0, 0, 0}}, "S");
  Molecule_Desc_Type out;
  km::spherical_to_cartesian(s, &out);
  EXPECT_EQ(s.coordinates_type.view(), "S");
  expect_vec(out.atom_coor(1), -0.7259684, 1.257414, -0.5133024, 1e-6);
  expect_vec(out.atom_coor(2), -2, 0, 0, 1e-6);
  expect_vec(out.atom_coor(3), 0, 0, 1.5, 0);
}

TEST(MoleculesConversions, FrameChecksAndMessages) {
  const km::Cell_Type cell = cubic10();
  using Fn = void (*)(Molecule_Desc_Type&, Molecule_Desc_Type*, const km::Cell_Type&);
  struct Case {
    const char* name;
    // One signature for all the conversions, so that a table can hold them. The lambdas capture
    // nothing and so turn into plain function pointers; those whose conversion takes no cell
    // ignore the last argument.
    Fn fn;
    const char* bad_kind;
    const char* good_kind;
    const char* kind_text;
    const char* atoms_text;
  };
  // The texts are compared letter by letter, and the wording for the same error differs between
  // conversions, so each row carries its own.
  const Case cases[] = {
      {"Zmatrix_to_Cartesian", [](auto& m, auto* o, const auto&) { km::zmatrix_to_cartesian(m, o); }, "z", "Z",
       "the input molecule is not a Z-matrix", "Not atoms are defined"},
      {"Cartesian_to_Fractional", [](auto& m, auto* o, const auto& c) { km::cartesian_to_fractional(m, c, o); }, "c",
       "C", "the input molecule is not in Cartesian coordinates", "No atoms are defined on molecule variable"},
      {"Cartesian_to_Spherical", [](auto& m, auto* o, const auto&) { km::cartesian_to_spherical(m, o); }, "F", "C",
       "the input molecule is not in Cartesian coordinates", "No atoms are defined"},
      {"Spherical_to_Cartesian", [](auto& m, auto* o, const auto&) { km::spherical_to_cartesian(m, o); }, "s", "S",
       "the input molecule is not in Spherical coordinates", "No atoms are defined"},
      {"Fractional_to_Cartesian", [](auto& m, auto* o, const auto& c) { km::fractional_to_cartesian(m, c, o); }, "f",
       "F", "the input molecule is not in fractional coordinates", "No atoms are defined"},
      {"Zmatrix_to_Fractional", [](auto& m, auto* o, const auto& c) { km::zmatrix_to_fractional(m, c, o); }, "C", "Z",
       "the input molecule is not in Zmatrix coordinates", "No atoms found"},
      {"Spherical_to_Fractional", [](auto& m, auto* o, const auto& c) { km::spherical_to_fractional(m, c, o); }, "C",
       "S", "the input molecule is not in Spherical coordinates", "No atoms are defined"},
      {"Zmatrix_to_Spherical", [](auto& m, auto* o, const auto&) { km::zmatrix_to_spherical(m, o); }, "z", "Z",
       "the input molecule is not in Zmatrix coordinates", "No atoms found"},
      {"Fractional_to_Spherical", [](auto& m, auto* o, const auto& c) { km::fractional_to_spherical(m, c, o); }, "f",
       "F", "the input molecule is not in Fractional coordinates", "No atoms are defined"},
      {"Fractional_to_Zmatrix", [](auto& m, auto* o, const auto& c) { km::fractional_to_zmatrix(m, c, o); }, "S", "F",
       "the input molecule is not in Fractional coordinates", "No atoms are defined"},
      {"Spherical_to_ZMatrix", [](auto& m, auto* o, const auto& c) { km::spherical_to_zmatrix(m, o, &c); }, "s", "S",
       "the input molecule is not in Spherical coordinates", "No atoms are defined"},
  };
  for (const Case& c : cases) {
    const std::string pre = std::string("Error in ") + c.name + ": ";
    Molecule_Desc_Type out = make({{1, 1, 1, 0, 0, 0}}, "C");
    // This molecule is wrong in two ways, by kind and by having no atoms. The message about the
    // kind is expected, so the kind has to be checked first.
    Molecule_Desc_Type wrong = make({}, c.bad_kind);
    km::init_err_molecules();
    c.fn(wrong, &out, cell);
    EXPECT_TRUE(km::err_molecules);
    EXPECT_EQ(msg(), pre + c.kind_text);
    EXPECT_EQ(out.n_atoms, 0);
    EXPECT_EQ(out.atom_name.size(), 0);
    Molecule_Desc_Type empty = make({}, c.good_kind);
    km::init_err_molecules();
    // Passing no output checks that the error is also reported when converting in place.
    c.fn(empty, nullptr, cell);
    EXPECT_EQ(msg(), pre + c.atoms_text);
  }
}

TEST(MoleculesConversions, CompositeSteps) {
  const km::Cell_Type cell = cubic10();
  const std::vector<AtomRow> z = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 90, 0, 2, 1, 0}};
  // Not placed: the Z-matrix is not replaced by a Cartesian record.
  Molecule_Desc_Type m = make(z, "Z");
  km::init_err_molecules();
  km::zmatrix_to_fractional(m, cell);
  // The numeral tells which half failed: (I) is the step to Cartesian coordinates, (II) the step
  // from there to the final kind. The first half succeeds here, yet its result must not be left
  // behind in m.
  EXPECT_EQ(msg(), "Error in Zmatrix_to_Fractional: Intermediate procedure fail (II)!");
  EXPECT_EQ(m.coordinates_type.view(), "Z");
  expect_vec(m.atom_coor(3), 1, 90, 0, 0);
  Molecule_Desc_Type s = make({{1, 90, 0, 0, 0, 0}}, "S");
  km::init_err_molecules();
  km::spherical_to_fractional(s, cell);
  EXPECT_EQ(msg(), "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!");
  EXPECT_EQ(s.coordinates_type.view(), "S");
  // A flag left set fails at step (I), except on the unplaced fractional road.
  Molecule_Desc_Type zs = make(z, "Z");
  rt::set_error(km::err_molecules, km::err_molecules_mess, "earlier");
  // The input is sound and unplaced atoms need no cell here, so only the flag left over from
  // before can cause this failure. Callers have to clear the error state before such a call.
  km::zmatrix_to_spherical(zs);
  EXPECT_EQ(msg(), "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!");
  EXPECT_EQ(zs.coordinates_type.view(), "Z");
  Molecule_Desc_Type fr = make({{0.1, 0.1, 0.1, 0, 0, 0}, {0.2, 0.1, 0.1, 0, 0, 0}, {0.1, 0.3, 0.1, 0, 0, 0}}, "F");
  rt::set_error(km::err_molecules, km::err_molecules_mess, "earlier");
  // The first half is the conversion from fractional coordinates, which clears the error state for
  // an unplaced molecule, so the old flag no longer stands when the second half starts.
  km::fractional_to_zmatrix(fr, cell);
  EXPECT_FALSE(km::err_molecules) << msg();
  EXPECT_EQ(fr.coordinates_type.view(), "Z");
  expect_vec(fr.atom_coor(2), 1, 0, 0, 1e-6);
  // Placed, two atoms: step (II) cannot make a Z-matrix.
  Molecule_Desc_Type two = make({{0.1, 0.1, 0.1, 0, 0, 0}, {0.2, 0.1, 0.1, 0, 0, 0}}, "F");
  two.in_crystal = true;
  Molecule_Desc_Type out;
  km::init_err_molecules();
  // Two atoms are enough for fractional to Cartesian, but the Z-matrix step asks for three.
  km::fractional_to_zmatrix(two, cell, &out);
  EXPECT_EQ(msg(), "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!");
  EXPECT_EQ(out.n_atoms, 0);
  Molecule_Desc_Type sp = make({{1, 90, 0, 0, 0, 0}, {1, 90, 90, 0, 0, 0}}, "S");
  km::init_err_molecules();
  // Fails for the same reason, this time reached from spherical coordinates and converting in
  // place.
  km::spherical_to_zmatrix(sp);
  EXPECT_EQ(msg(), "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!");
}

// ---------------------------------------------------------------------------
// Round trips
// ---------------------------------------------------------------------------

struct Sample {
  const char* name;
  std::vector<AtomRow> atoms;
  // The atom numbers count from 1. Samples that are planar or linear use 0, because their triple
  // product is zero up to rounding and its sign would mean nothing.
  int chiral[4];  // atoms o, a, b, c of a triple product, or o = 0
};

// Small molecules chosen for their shapes: bent, staggered with either sign of torsion, planar,
// chiral and linear. Each row refers only to atoms before it, as a Z-matrix built from atom 1
// onwards requires.
std::vector<Sample> samples() {
  std::vector<Sample> s;
  const double d2r = M_PI / 180;
  s.push_back({"water", {{0, 0, 0, 0, 0, 0}, {0.9572, 0, 0, 1, 0, 0}, {-0.24, 0.9266, 0.05, 1, 2, 0}}, {0}});
  // The two signs give mirror-image numberings of ethane, so a torsion with its sign lost would
  // turn one into the other.
  for (double tor : {60.0, -60.0}) {
    std::vector<AtomRow> e = {{0, 0, 0, 0, 0, 0}, {1.54, 0, 0, 1, 0, 0}};
    // 70.5 is 180 - 109.5. Measured from the outward direction of the C-C bond, it gives each
    // hydrogen an H-C-C angle of 109.5.
    const double ca = std::cos(70.5 * d2r), sa = std::sin(70.5 * d2r);
    e.push_back({-1.09 * ca, 1.09 * sa, 0, 1, 2, 0});
    e.push_back({1.54 + 1.09 * ca, 1.09 * sa * std::cos(tor * d2r), 1.09 * sa * std::sin(tor * d2r), 2, 1, 3});
    // Atoms 3 and 4 are the first hydrogens on carbons 1 and 2; this adds the others at 120 and
    // 240 degrees around the bond. Atoms 5 and 7 go on carbon 1, atoms 6 and 8 on carbon 2, the
    // latter turned by tor as well.
    for (int k = 1; k <= 2; ++k) {
      const double p = k * 120 * d2r;
      e.push_back({-1.09 * ca, 1.09 * sa * std::cos(p), 1.09 * sa * std::sin(p), 1, 2, 3});
      e.push_back(
          {1.54 + 1.09 * ca, 1.09 * sa * std::cos(p + tor * d2r), 1.09 * sa * std::sin(p + tor * d2r), 2, 1, 4});
    }
    s.push_back({tor > 0 ? "ethane+60" : "ethane-60", e, {1, 2, 3, 5}});
  }
  {
    std::vector<AtomRow> b;
    for (int k = 0; k < 6; ++k)
      b.push_back({1.39 * std::cos(k * 60 * d2r), 1.39 * std::sin(k * 60 * d2r), 0.0, 0, 0, 0});
    // The first three ring atoms have fewer than three atoms before them, so their references are
    // filled in by hand.
    b[1] = {b[1].x, b[1].y, 0, 1, 0, 0};
    b[2] = {b[2].x, b[2].y, 0, 2, 1, 0};
    // k counts from 0, so this is atom k + 1 referring to the three before it: for k = 3, atom 4
    // refers to 3, 2 and 1.
    for (int k = 3; k < 6; ++k) b[k] = {b[k].x, b[k].y, 0, k, k - 1, k - 2};
    for (int k = 0; k < 6; ++k) {
      const int c = k + 1;
      // Each hydrogen hangs on carbon c and takes two more carbons for its angle and torsion,
      // usually the two before c: for c = 4 they are 3 and 2. Carbons 1 and 2 lack those, so 1
      // takes 2 and 3, and 2 takes 1 and 3.
      const int n2 = c == 1 ? 2 : c - 1, n3 = c == 1 ? 3 : (c == 2 ? 3 : c - 2);
      b.push_back({2.47 * std::cos(k * 60 * d2r), 2.47 * std::sin(k * 60 * d2r), 0.0, c, n2, n3});
    }
    s.push_back({"benzene", b, {0}});
  }
  {
    // The tetrahedral directions: -t is the cosine and q the sine of the angle to the first bond,
    // and r is q sin 120. Each direction has unit length, for instance q²/4 + r² + t² = 2/9 + 6/9
    // + 1/9 = 1, so the factors in front are the bond lengths.
    const double t = 1.0 / 3, q = std::sqrt(8.0) / 3, r = std::sqrt(2.0 / 3);
    std::vector<AtomRow> c = {{0, 0, 0, 0, 0, 0},
                              {0, 0, 1.09, 1, 0, 0},
                              {1.94 * q, 0, -1.94 * t, 1, 2, 0},
                              {-1.77 * q / 2, 1.77 * r, -1.77 * t, 1, 2, 3},
                              {-1.35 * q / 2, -1.35 * r, -1.35 * t, 1, 2, 3}};
    // About its centre: atom 1 away from the origin.
    double g[3] = {0, 0, 0};
    // The plain mean of the five atoms, not weighted by mass. It has to be complete before any
    // atom is moved, hence the second loop.
    for (const AtomRow& a : c) {
      g[0] += a.x / 5;
      g[1] += a.y / 5;
      g[2] += a.z / 5;
    }
    for (AtomRow& a : c) {
      a.x -= g[0];
      a.y -= g[1];
      a.z -= g[2];
    }
    s.push_back({"CHBrClF", c, {1, 2, 3, 4}});
  }
  // All four atoms are on the x axis, so the torsion of atom 4 is undefined and the round trip has
  // to cope with that.
  s.push_back(
      {"acetylene", {{0, 0, 0, 0, 0, 0}, {1.2, 0, 0, 1, 0, 0}, {2.26, 0, 0, 2, 1, 0}, {-1.06, 0, 0, 1, 2, 3}}, {0}});
  return s;
}

// Compares all pairs, which leaves out where the molecule lies and how it is turned, since a
// conversion through a Z-matrix moves it to the frame of its first atoms. A mirror image would
// pass too; triple covers that.
void expect_same_distances(const Molecule_Desc_Type& a, const Molecule_Desc_Type& b, const char* what) {
  ASSERT_EQ(a.n_atoms, b.n_atoms);
  for (int i = 1; i <= a.n_atoms; ++i)
    for (int j = i + 1; j <= a.n_atoms; ++j)
      EXPECT_NEAR(dist(a.atom_coor(i), a.atom_coor(j)), dist(b.atom_coor(i), b.atom_coor(j)), 1e-5)
          << what << " " << i << "-" << j;
}

// The difference brought into -180 to 180, so that two torsions on either side of the seam count
// as close: 179.99 and -179.99 differ by 359.98, which becomes -0.02.
double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

TEST(MoleculesConversions, RoundTripsKeepGeometry) {
  for (const Sample& s : samples()) {
    const Molecule_Desc_Type c = make(s.atoms);
    Molecule_Desc_Type z, c2, z2;
    km::init_err_molecules();
    // The conversion takes a reference it may write to because it can work in place. With &z given
    // the result goes there, and c has to stay untouched as the reference for the checks below.
    km::cartesian_to_zmatrix(const_cast<Molecule_Desc_Type&>(c), &z);
    ASSERT_FALSE(km::err_molecules) << s.name << ": " << msg();
    km::zmatrix_to_cartesian(z, &c2);
    ASSERT_FALSE(km::err_molecules) << s.name << ": " << msg();
    expect_same_distances(c, c2, s.name);
    if (s.chiral[0] != 0) {
      const double t1 = triple(c, s.chiral[0], s.chiral[1], s.chiral[2], s.chiral[3]);
      const double t2 = triple(c2, s.chiral[0], s.chiral[1], s.chiral[2], s.chiral[3]);
      // Only the sign is compared: a positive product means that both have the same handedness.
      EXPECT_GT(t1 * t2, 0) << s.name;
    }
    // A second pass must reproduce the first Z-matrix, references included. Torsions are compared
    // through angle_diff, as 180 and -180 are the same place.
    km::cartesian_to_zmatrix(c2, &z2);
    ASSERT_FALSE(km::err_molecules) << s.name;
    for (int k = 1; k <= z.n_atoms; ++k) {
      EXPECT_NEAR(z2.atom_coor(k)(1), z.atom_coor(k)(1), 2e-5) << s.name << " " << k;
      EXPECT_NEAR(z2.atom_coor(k)(2), z.atom_coor(k)(2), 2e-5) << s.name << " " << k;
      EXPECT_NEAR(angle_diff(z2.atom_coor(k)(3), z.atom_coor(k)(3)), 0, 2e-5) << s.name << " " << k;
      EXPECT_EQ(z2.atom_conn(k), z.atom_conn(k));
    }
  }
}

// Fractional coordinates reached directly from Cartesian ones are the yardstick; the ways through
// a Z-matrix and through spherical coordinates must end at the same points of the cell.
TEST(MoleculesConversions, PlacedRoadsAgree) {
  const km::Cell_Type cell = triclinic();
  for (const char* kind : {"P", "E"})
    for (const Sample& s : samples()) {
      Molecule_Desc_Type c = make(s.atoms);
      c.in_crystal = true;
      c.angles_type = kind;
      c.orient_angles = Vec3f(30, 50, -70);
      c.centre = Vec3f(0.3f, 0.4f, 0.6f);
      const std::string what = std::string(s.name) + " " + kind;
      Molecule_Desc_Type f, z, zf, sph, sf;
      km::init_err_molecules();
      km::cartesian_to_fractional(c, cell, &f);
      // The cell is needed because CHBrClF has atom 1 off the origin. The new frame changes the
      // centre and the orientation together with the coordinates, and only if all three agree do
      // the fractions below come out the same.
      km::cartesian_to_zmatrix(c, &z, &cell);
      ASSERT_FALSE(km::err_molecules) << what << ": " << msg();
      // The stored angles, of the molecule's kind, rebuild the stored matrix.
      Mat3f rebuilt;
      km::orientation_matrix_from_angles(z.angles_type.view(), z.orient_angles(1), z.orient_angles(2),
                                         z.orient_angles(3), rebuilt);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(rebuilt(i, j), z.euler_matrix(i, j), 1e-5) << what;
      // Uses the matrix stored in z, which the conversion to a Z-matrix has brought into line with
      // the frame of the first atoms.
      km::zmatrix_to_fractional(z, cell, &zf);
      km::cartesian_to_spherical(c, &sph);
      km::spherical_to_fractional(sph, cell, &sf);
      ASSERT_FALSE(km::err_molecules) << what << ": " << msg();
      for (int k = 1; k <= c.n_atoms; ++k) {
        const Vec3f& x = f.atom_coor(k);
        expect_vec(zf.atom_coor(k), x(1), x(2), x(3), 2e-6, what + " Z " + std::to_string(k));
        expect_vec(sf.atom_coor(k), x(1), x(2), x(3), 1e-6, what + " S " + std::to_string(k));
      }
      // The stored angles alone place the Z-matrix just as well.
      Molecule_Desc_Type z_angles = z, zf2;
      // With the flag off, the matrix must be rebuilt from the angles, so this fails if the angles
      // were not updated along with it.
      z_angles.euler_matrix_set = false;
      km::zmatrix_to_fractional(z_angles, cell, &zf2);
      for (int k = 1; k <= c.n_atoms; ++k) {
        const Vec3f& x = f.atom_coor(k);
        expect_vec(zf2.atom_coor(k), x(1), x(2), x(3), 1e-5, what + " angles " + std::to_string(k));
      }
      // Fractional to Cartesian and back is the identity.
      Molecule_Desc_Type fc, fcf;
      // f carries the orientation matrix from its own conversion, so the way back returns to the
      // original molecular frame instead of the frame of atoms 1, 2 and 3. That is why fc can be
      // compared with c coordinate by coordinate and not just by distances.
      km::fractional_to_cartesian(f, cell, &fc);
      km::cartesian_to_fractional(fc, cell, &fcf);
      for (int k = 1; k <= c.n_atoms; ++k) {
        const Vec3f& x = f.atom_coor(k);
        expect_vec(fcf.atom_coor(k), x(1), x(2), x(3), 1e-6, what + " FCF");
        expect_vec(fc.atom_coor(k), c.atom_coor(k)(1), c.atom_coor(k)(2), c.atom_coor(k)(3), 1e-5, what + " FC");
      }
    }
}

}  // namespace
