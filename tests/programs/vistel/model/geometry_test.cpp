// Quaternions, the element tables, the cell and box, and the cell
// positions of an atom, against gemmi where it has the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "programs/vistel/model/vistel_model.h"
#include "tests/support/oracle.h"

using namespace vistel;

// Component 0 is the scalar part, the cosine of half the angle. The axis of length 2 has to be
// normalised: q[3] is sin 45 = 0.7071, where the raw axis would give 1.414.
TEST(Quaternions, TheEdgeCases) {
  const Quaternion q = quat_from_axis_angle(90.0f, {0, 0, 2});
  EXPECT_NEAR(q[0], std::cos(M_PI / 4), 1e-6);
  EXPECT_NEAR(q[3], std::sin(M_PI / 4), 1e-6);
  // A zero axis has no direction to normalise, and the result must be exactly the identity.
  EXPECT_EQ(quat_from_axis_angle(90.0f, {0, 0, 0}), identity_quaternion);
  // Both outputs start with values other than the expected ones, so the checks show that the
  // identity really writes a zero angle and a zero axis.
  float angle = 1.0f;
  std::array<float, 3> axis{1, 1, 1};
  quat_to_axis_angle(identity_quaternion, angle, axis);
  EXPECT_FLOAT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, (std::array<float, 3>{0, 0, 0}));
  quat_to_axis_angle({0, 1, 0, 0}, angle, axis);
  EXPECT_FLOAT_EQ(angle, 180.0f);
  EXPECT_NEAR(axis[0], 1.0f, 1e-6f);
  const Quaternion a = quat_from_axis_angle(30, {1, 0, 0}), b = quat_from_axis_angle(50, {0, 1, 0});
  EXPECT_EQ(quat_product(a, identity_quaternion), a);
  EXPECT_NE(quat_product(a, b), quat_product(b, a));
}

// Products and matrices against numpy's own quaternion arithmetic.
TEST(Quaternions, ProductAndMatrixAgainstNumpy) {
  // Neither axis has unit length and one angle is negative, so the product also depends on
  // normalisation and on the sign of the half angle.
  const Quaternion a = quat_from_axis_angle(37, {1, 2, 3}), b = quat_from_axis_angle(-112, {0.3f, -1, 0.2f});
  const Quaternion p = quat_product(a, b);
  const auto m = quat_to_matrix(p);
  std::ostringstream code;
  code.precision(9);
  // mul and rot are written out from the definitions, with rot(q, v) as q v q*, where the
  // conjugate serves as the inverse because q has unit length. The output is the 4 components of
  // the product, then the images of the x, y and z axes one after another, 9 numbers that are the
  // matrix's columns.
  code << "import numpy as np\n"
       << "a=np.array([" << a[0] << "," << a[1] << "," << a[2] << "," << a[3] << "])\n"
       << "b=np.array([" << b[0] << "," << b[1] << "," << b[2] << "," << b[3] << "])\n"
       << "def mul(p,q):\n w1,v1=p[0],p[1:]; w2,v2=q[0],q[1:]\n"
       << " return np.concatenate([[w1*w2-v1@v2], w1*v2+w2*v1+np.cross(v1,v2)])\n"
       << "def rot(q,v):\n qv=np.concatenate([[0],v]); c=q*np.array([1,-1,-1,-1])\n return mul(mul(q,qv),c)[1:]\n"
       << "p=mul(a,b)\nR=np.array([rot(p,e) for e in np.eye(3)]).T\n"
       << "print(' '.join('%.7f'%x for x in p), ' '.join('%.7f'%x for x in R.T.flatten()))\n";
  const klvr_test::ProcessResult r = klvr_test::run_python_code(code.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (int i = 0; i < 4; ++i) {
    double v;
    in >> v;
    EXPECT_NEAR(p[i], v, 1e-5);
  }
  // The matrix is stored by columns with a stride of 4, so row 2 of column 1 is m[6]. Columns form
  // the outer loop to match the order Python prints; only the 3 x 3 rotation part is compared.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      double v;
      in >> v;
      EXPECT_NEAR(m[4 * col + row], v, 1e-5) << row << " " << col;
    }
}

TEST(ElementTables, TheEdgeCases) {
  struct Case {
    const char* symbol;
    Colour colour;
    float radius;
  };
  // Colour and radius fall back separately: an unknown symbol gets this grey and a radius of 1.0,
  // while Ne and Ar are grey with radii of their own.
  const Colour grey{0.5f, 0.5f, 0.5f, 1.0f};
  // Symbols are two characters, padded with a blank. The second letter may be of either case (Fe,
  // FE), the first may not be small (fe falls back), and Hx must not be taken for H.
  const Case cases[] = {
      {"O ", {0.80f, 0.10f, 0.10f, 1}, 1.26f}, {"Fe", {0.62f, 0.31f, 0.01f, 1}, 0.75f},
      {"FE", {0.62f, 0.31f, 0.01f, 1}, 0.75f}, {"Rb", {0.55f, 0.05f, 0.59f, 1}, 1.70f},
      {"RB", {0.55f, 0.05f, 0.59f, 1}, 1.70f}, {"Ne", grey, 0.38f},
      {"Ar", grey, 0.71f},                     {"D ", grey, 1.0f},
      {"Xx", grey, 1.0f},                      {"fe", grey, 1.0f},
      {"  ", grey, 1.0f},                      {"H ", {0.80f, 0.80f, 0.80f, 1}, 0.37f},
      {"Hx", grey, 1.0f},                      {"Rn", {0.35f, 0.35f, 0.59f, 1}, 1.20f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(element_colour(c.symbol), c.colour);
    EXPECT_FLOAT_EQ(element_radius(c.symbol), c.radius);
  }
}

TEST(CellAndBox, MultipleCellsAndTheBox) {
  // The steps below share the one model, so their order matters: the checks without a cell have to
  // come before set_cell.
  reset_model();
  set_default_box();
  EXPECT_EQ(multiple_cell_origins(*model().box_limits), (std::vector<std::array<int, 3>>{{0, 0, 0}}));
  // Only cells lying whole within the limits count: from -1.5 to 2.5 these start at -1, 0 and 1.
  // The range 0.5 to 0.9 below holds none, so the list is empty.
  EXPECT_EQ(multiple_cell_origins({-1.5f, 2.5f, 0, 1, 0, 1}).size(), 3u);
  EXPECT_EQ(multiple_cell_origins({-1.5f, 2.5f, 0, 1, 0, 1}).front()[0], -1);
  EXPECT_TRUE(multiple_cell_origins({0.5f, 0.9f, 0, 1, 0, 1}).empty());
  // The default box reaches a little past the cell: 1.15 and -0.15 are still in, 1.16 is out.
  EXPECT_TRUE(point_in_box(Vec3f(1.15f, -0.15f, 0.5f)));
  EXPECT_FALSE(point_in_box(Vec3f(1.16f, 0.5f, 0.5f)));
  // No cell: fractional is Cartesian.
  EXPECT_EQ(frac_to_cart(Vec3f(0.1f, 2, 3)), Vec3f(0.1f, 2, 3));
  set_cell(Vec3f(5, 5, 5), Vec3f(90, 90, 90));
  // For a cube of edge 5 the extent is 1.3 edges and the centre half an edge along each axis.
  EXPECT_NEAR(model().view_extent, 6.5, 1e-5);
  for (float c : model().view_centre) EXPECT_NEAR(c, 2.5f, 1e-5f);
  EXPECT_TRUE(model().cell_changed);
  EXPECT_EQ(cell_edge_segments().size(), 12u);
  // A symbol the library refuses: P 1, the flag raised.
  model().symmetry_changed = false;
  // The flag was cleared just before, so finding it raised afterwards is the effect of this call.
  set_space_group_symbol("Q 9 9");
  EXPECT_EQ(model().space_group->multiplicity, 1);
  EXPECT_TRUE(model().symmetry_changed);
}

TEST(CellPositions, TheEdgeCases) {
  struct Case {
    const char* group;
    Vec3f position;
    bool molecule;
    int multiplicity;
    Vec3f first;
  };
  // Only the full origin is nudged; a single zero coordinate stays 0. Under P -1 the point (0,
  // 0.5, 0.5) inverts to (0, -0.5, -0.5), which wraps back onto itself and counts once. Positions
  // are wrapped into the cell, 1.25 to 0.25 and -0.5 to 0.5, except for a molecule, which keeps
  // its coordinates and gets no images even in F m -3 m.
  const Case cases[] = {
      {"P 1", Vec3f(0, 0, 0), false, 1, Vec3f(0.0001f, 0.0001f, 0.0001f)},
      {"P 1", Vec3f(0, 0.5f, 0.5f), false, 1, Vec3f(0, 0.5f, 0.5f)},
      {"P -1", Vec3f(0, 0.5f, 0.5f), false, 1, Vec3f(0, 0.5f, 0.5f)},
      {"P -1", Vec3f(0.1f, 0.2f, 0.3f), false, 2, Vec3f(0.1f, 0.2f, 0.3f)},
      {"P 1", Vec3f(1.25f, -0.5f, 2), false, 1, Vec3f(0.25f, 0.5f, 0)},
      {"F m -3 m", Vec3f(1.25f, -0.5f, 2), true, 1, Vec3f(1.25f, -0.5f, 2)},
      // An image just across a face of the cell is the same position.
      {"P -1", Vec3f(0.99998f, 0.5f, 0.5f), false, 1, Vec3f(0.99998f, 0.5f, 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.position(1)));
    Spg_Type g;
    set_spacegroup(c.group, g);
    Viewer_Atom_Type a;
    make_viewer_atom("A", "C ", c.position, 0.5f, 1.0f, Colour{}, g, c.molecule, a);
    EXPECT_EQ(a.multiplicity, c.multiplicity);
    // The tolerance is far below the nudge of 0.0001, so a nudged zero and an untouched one are
    // told apart.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(a.cell_positions[0](i), c.first(i), 1e-6f);
  }
}

// The cell positions are the distinct sites of the atom's orbit under
// gemmi's operators, each once (as many as the Wyckoff multiplicity of the
// tables), the origin nudged to 0.0001; frac_to_cart is gemmi's
// orthogonalisation. Special positions count each site once: Na
// at the origin of F m -3 m has 4 cell positions.
TEST(CellPositions, AgainstGemmi) {
  struct Case {
    const char* group;
    std::array<float, 6> cell;
    Vec3f position;
    int sites;  // the Wyckoff multiplicity of the position
  };
  // General and special positions stand side by side: in R -3 m, y = 0.3 gives the full 36 sites,
  // and y = 0.2, twice x, gives half of them.
  const Case cases[] = {
      {"F m -3 m", {5.640193f, 5.640193f, 5.640193f, 90, 90, 90}, Vec3f(0.5f, 0.5f, 0.5f), 4},
      {"F m -3 m", {5.640193f, 5.640193f, 5.640193f, 90, 90, 90}, Vec3f(0.0f, 0.0f, 0.0f), 4},
      {"F m -3 m", {5.640193f, 5.640193f, 5.640193f, 90, 90, 90}, Vec3f(0.25f, 0.25f, 0.25f), 8},
      {"F m -3 m", {5.640193f, 5.640193f, 5.640193f, 90, 90, 90}, Vec3f(0.0f, 0.0f, 0.3f), 24},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, Vec3f(0.13f, 0.27f, 0.41f), 4},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, Vec3f(0.5f, 0.0f, 0.0f), 2},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, Vec3f(0.0f, 0.0f, 0.0f), 2},
      {"R -3 m", {4.9f, 4.9f, 13.6f, 90, 90, 120}, Vec3f(0.1f, 0.2f, 0.35f), 18},  // (x, 2x, z) lies on a mirror
      {"R -3 m", {4.9f, 4.9f, 13.6f, 90, 90, 120}, Vec3f(0.1f, 0.3f, 0.35f), 36},
      {"R -3 m", {4.9f, 4.9f, 13.6f, 90, 90, 120}, Vec3f(0.0f, 0.0f, 0.25f), 6},
      {"P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, Vec3f(1.0f / 3, 2.0f / 3, 0.25f), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The reset makes the new atom atoms[0], and the group is set before the atom is added so that
    // its images come from that group.
    reset_model();
    set_space_group_symbol(c.group);
    set_cell(Vec3f(c.cell[0], c.cell[1], c.cell[2]), Vec3f(c.cell[3], c.cell[4], c.cell[5]));
    add_atom("A", "C ", c.position, 0.5f, 1.0f, false, std::nullopt);
    const Viewer_Atom_Type& a = model().atoms[0];
    std::ostringstream code;
    code.precision(9);
    // Images are wrapped into the cell and dropped when they fall within 1e-4 of one already kept,
    // measured around the cell so that 0.99999 and 0 coincide. The count is printed first, then
    // the sites, then the Cartesian point, and the reads below follow that order.
    code << "import gemmi\n"
         << "g=gemmi.SpaceGroup('" << c.group << "')\n"
         << "p=[" << c.position(1) << "," << c.position(2) << "," << c.position(3) << "]\n"
         << "out=[]\n"
         << "for op in g.operations():\n"
         << "  q=[x % 1.0 for x in op.apply_to_xyz(p)]\n"
         << "  if not any(sum(min(abs(a-b),1-abs(a-b)) for a,b in zip(q,o))<1e-4 for o in out): out.append(q)\n"
         << "print(len(out))\n"
         << "for o in out: print(*o)\n"
         << "u=gemmi.UnitCell(" << c.cell[0] << "," << c.cell[1] << "," << c.cell[2] << "," << c.cell[3] << ","
         << c.cell[4] << "," << c.cell[5] << ")\n"
         << "v=u.orthogonalize(gemmi.Fractional(0.3,0.7,0.9))\nprint(v.x,v.y,v.z)\n";
    const klvr_test::ProcessResult r = klvr_test::run_python_code(code.str());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    int n = 0;
    in >> n;
    // The first check holds gemmi's count to the table's, the second holds the model's to gemmi's.
    EXPECT_EQ(n, c.sites);
    EXPECT_EQ(a.multiplicity, n);
    for (int i = 0; i < n; ++i) {
      float x, y, z;
      in >> x >> y >> z;
      // The two lists may be in different orders, so each of gemmi's sites is searched for among
      // all cell positions.
      const bool found = std::any_of(a.cell_positions.begin(), a.cell_positions.end(), [&](const Vec3f& p) {
        // Distance around the cell: 0.9999 and 0 are 0.0001 apart. The origin's nudge adds up to
        // 0.0003 over three coordinates, which the limit of 4e-4 just admits.
        auto d = [](float u, float v) {
          const float e = std::fabs(u - v);
          return std::min(e, 1.0f - e);
        };
        // The origin's nudge moves a coordinate 0 to 0.0001.
        return d(p(1), x) + d(p(2), y) + d(p(3), z) < 4e-4f;
      });
      EXPECT_TRUE(found) << x << " " << y << " " << z;
    }
    float cx, cy, cz;
    in >> cx >> cy >> cz;
    // An oblique cell tests the mixed terms: with beta = 103.5, x is 0.3 * 5.1 + 0.9 * 7.3 *
    // cos(beta), about -0.004, where a right angle would give 1.53.
    const Vec3f mine = frac_to_cart(Vec3f(0.3f, 0.7f, 0.9f));
    EXPECT_NEAR(mine(1), cx, 1e-4f);
    EXPECT_NEAR(mine(2), cy, 1e-4f);
    EXPECT_NEAR(mine(3), cz, 1e-4f);
  }
}
