// Reciprocal frames and node lists of lumeno against numpy and gemmi: the
// frame of two reciprocal vectors (Cholesky frame of G*), triclinic cells
// whose c* lies on the far side of the a* axis, the cell axes of several
// cells, the nodes of a plane and of the whole lattice (gemmi's d-spacings),
// the points of the reflections, and the bases and limits refused.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "programs/lumeno/model/lumn_proc.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;
using lp::Mat3f;
using lp::Vec3f;
using Cell6 = std::array<float, 6>;

// Error text handed to the hook, kept at namespace scope because capture is a free function and
// has no fixture to write to. Each call overwrites the text before it.
std::string last_error;
void capture(std::string_view text) { last_error = std::string(text); }

// Only the hook, the saved message and error_flag are reset for each test. Cells, d_min, the lists
// and the points are globals that outlive a test, so each test sets the ones it depends on and
// some put values back at their end.
struct LumnFrames : ::testing::Test {
  void SetUp() override {
    lp::error_box_hook = capture;
    last_error.clear();
    lp::error_flag = 0;
  }
};

// Builds a cell from a, b, c in A and the three angles in degrees, with the metric tensors that
// the checks read, such as GR.
lp::Cell_Type cell_of(const Cell6& c) {
  lp::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(c[0], c[1], c[2]), Vec3f(c[3], c[4], c[5]), cell);
  return cell;
}

// Nine significant digits bring a float back unchanged from text, so the Python side works on the
// same cell. The trailing space lets a caller append the next number directly.
std::string words(const Cell6& c) {
  std::ostringstream s;
  s.precision(9);
  for (float v : c) s << v << " ";
  return s.str();
}

// Splits the text at white space into one argument per number, after the mode word. Doubled spaces
// give no empty arguments.
std::vector<std::string> args_of(const std::string& mode, const std::string& text) {
  std::vector<std::string> a{mode};
  std::istringstream in(text);
  std::string w;
  while (in >> w) a.push_back(w);
  return a;
}

// Reference frame from numpy: column j holds the Cartesian components of the j-th reciprocal axis,
// read row by row. The frame depends on u1 and u2 as well as on the cell, so a comparison must
// pass the same pair as the code under test.
Mat3f numpy_frame(const Cell6& c, const Vec3f& u1, const Vec3f& u2) {
  std::ostringstream s;
  s << words(c) << u1(1) << " " << u1(2) << " " << u1(3) << " " << u2(1) << " " << u2(2) << " " << u2(3);
  const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_frames.py", args_of("frame", s.str()));
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // matrix.
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  Mat3f m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) in >> m(i, j);
  return m;
}

// From cubic through hexagonal and monoclinic to triclinic: right angles alone would leave the
// off-diagonal terms of the frame at zero and untested.
const Cell6 cells_table[] = {{5, 5, 5, 90, 90, 90},      {4, 4, 6, 90, 90, 120},   {5, 6, 7, 90, 100, 90},
                             {5, 6, 7, 80, 100, 105},    {5, 6, 7, 60, 100, 110},  {7.1f, 8.3f, 9.2f, 101, 96, 72},
                             {3.2f, 4.1f, 12.5f, 95, 115, 80}};

// M equals the Cholesky frame of G* for a* b* and other pairs, so it keeps
// the reciprocal metric (the two triclinic cells of 80/100/105 and
// 60/100/110 degrees had c* mirrored before).
TEST_F(LumnFrames, FrameAgreesWithCholeskyFrame) {
  // Besides a*, b* the pairs swap the two axes, take c* into the plane and use mixed indices, so
  // the frame cannot simply rest on the cell's own axes. With seven cells this makes 42 Python
  // runs.
  const std::pair<Vec3f, Vec3f> pairs[] = {{Vec3f(1, 0, 0), Vec3f(0, 1, 0)}, {Vec3f(0, 1, 0), Vec3f(1, 0, 0)},
                                           {Vec3f(1, 1, 0), Vec3f(0, 0, 1)}, {Vec3f(1, -1, 2), Vec3f(0, 1, 1)},
                                           {Vec3f(0, 0, 1), Vec3f(1, 0, 0)}, {Vec3f(2, 1, 0), Vec3f(-1, 0, 3)}};
  for (const Cell6& c : cells_table) {
    const lp::Cell_Type cell = cell_of(c);
    for (const auto& [u1, u2] : pairs) {
      const Mat3f m = lumn_proc::get_recip_to_cart(u1, u2, cell);
      const Mat3f want = numpy_frame(c, u1, u2);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
          EXPECT_NEAR(m(i, j), want(i, j), 2e-6f) << words(c) << " u1 " << u1(1) << u1(2) << u1(3) << " (" << i << ","
                                                  << j << ")";
      // Metric kept: M^T M = G*.
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
          // Element (i, j) of M^T M, the dot product of the images of two reciprocal axes. Turning
          // or mirroring the whole frame leaves it unchanged, so the orientation is fixed by the
          // numpy comparison and not by this one.
          float s = 0;
          for (int k = 1; k <= 3; ++k) s += m(k, i) * m(k, j);
          EXPECT_NEAR(s, cell.GR(i, j), 1e-6f) << words(c);
        }
    }
  }
}

// Values that can be worked out on paper, so this test needs no Python run.
TEST_F(LumnFrames, HandValues) {
  const lp::Cell_Type cubic = cell_of({5, 5, 5, 90, 90, 90});
  const Mat3f m = lumn_proc::get_recip_to_cart(Vec3f(1, 0, 0), Vec3f(0, 1, 0), cubic);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), i == j ? 0.2f : 0.0f, 1e-7f);
  // The call also sets the global node_spacing: 0.7 times the 0.2 1/A length of a*.
  EXPECT_NEAR(lp::node_spacing, 0.14f, 1e-7f);
  const lp::Cell_Type hex = cell_of({4, 4, 6, 90, 90, 120});
  const Mat3f h = lumn_proc::get_recip_to_cart(Vec3f(1, 0, 0), Vec3f(0, 1, 0), hex);
  // a* = b* = 1 / (4 sin 120) = 0.2887 1/A, and the angle between them is 60 degrees. With a*
  // along x, b* therefore lies at (0.1443, 0.25, 0).
  const float bstar = 1.0f / (4.0f * std::sqrt(3.0f) / 2.0f);
  EXPECT_NEAR(h(1, 2), bstar * 0.5f, 1e-6f);
  EXPECT_NEAR(h(2, 2), bstar * std::sqrt(3.0f) / 2.0f, 1e-6f);
  EXPECT_NEAR(h(3, 2), 0.0f, 1e-7f);
}

// Zero-length or parallel vectors give no frame; the node lists refuse
// them, and a resolution limit of zero or below, with the message of an
// empty estimate, error_flag -1 and the lists as they were.
TEST_F(LumnFrames, DegenerateBasesAndLimitsRefused) {
  lp::cells[0] = cell_of({4, 4, 4, 90, 90, 90});
  lp::n_cells = 1;
  // A valid list first: its 48 nodes and 121 rows are what a refused call must leave standing.
  lumn_proc::list_reflec_plane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1.0f);
  ASSERT_EQ(lp::lattice_reflections.n_items, 48);
  struct Case {
    const char* what;
    Vec3f u1, u2;
    float dmin;
  };
  // NaN needs a case of its own because it compares false with everything, so a plain test for
  // zero or below would let it pass. In the last case a 4 A axis at 1e-9 A asks for indices near
  // 4e9, beyond the 2147483647 of a 32-bit integer.
  const Case cases[] = {{"u1 zero", Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1.0f},
                        {"u2 zero", Vec3f(1, 0, 0), Vec3f(0, 0, 0), 1.0f},
                        {"parallel", Vec3f(1, 1, 0), Vec3f(-2, -2, 0), 1.0f},
                        {"dmin 0", Vec3f(1, 0, 0), Vec3f(0, 1, 0), 0.0f},
                        {"dmin negative", Vec3f(1, 0, 0), Vec3f(0, 1, 0), -1.0f},
                        {"dmin NaN", Vec3f(1, 0, 0), Vec3f(0, 1, 0), std::nanf("")},
                        {"estimate too large", Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1e-9f}};
  for (const Case& c : cases) {
    // Cleared for each case, or the -1 and the message of the case before would satisfy the
    // checks.
    lp::error_flag = 0;
    last_error.clear();
    lumn_proc::list_reflec_plane(c.u1, c.u2, c.dmin);
    EXPECT_EQ(lp::error_flag, -1) << c.what;
    EXPECT_EQ(last_error, "Number of estimated reflections was zero!") << c.what;
    EXPECT_EQ(lp::lattice_reflections.n_items, 48) << c.what;
    EXPECT_EQ(lp::lattice_xyz.rows(), 121) << c.what;
  }
  // Called directly, the frame function answers parallel vectors with a matrix of exact zeros.
  const Mat3f z = lumn_proc::get_recip_to_cart(Vec3f(1, 1, 0), Vec3f(2, 2, 0), lp::cells[0]);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(z(i, j), 0.0f);
  for (float dmin : {0.0f, -2.0f}) {
    // The whole-lattice list takes its limit from the global d_min, not from an argument, and
    // fills the same lattice_reflections as the plane list, so the 48 plane nodes must still be
    // there.
    lp::d_min = dmin;
    lp::error_flag = 0;
    lumn_proc::list_reflec_3d();
    EXPECT_EQ(lp::error_flag, -1);
    EXPECT_EQ(lp::lattice_reflections.n_items, 48);
  }
  // A limit of -2 left here would reach later tests, since the fixture does not reset d_min.
  lp::d_min = 1.0f;
}

// Counts, order, indices and positions of the nodes of a plane. Row n of lattice_xyz belongs to
// item n of lattice_reflections.
TEST_F(LumnFrames, PlaneNodes) {
  lp::cells[0] = cell_of({4, 4, 4, 90, 90, 90});
  lumn_proc::list_reflec_plane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), 1.0f);
  EXPECT_EQ(lp::error_flag, 0);
  // The table is sized by an estimate, 121 = 11 x 11, and only its first n_items rows hold nodes.
  // At 1 A the 4 A cell admits h^2 + k^2 <= 16, which is 49 points, or 48 without the origin.
  EXPECT_EQ(lp::lattice_xyz.rows(), 121);
  ASSERT_EQ(lp::lattice_reflections.n_items, 48);
  EXPECT_EQ(lp::lattice_reflections.items(1).indices, rt::Vec3<int32_t>(-4, 0, 0));
  EXPECT_EQ(lp::lattice_reflections.items(48).indices, rt::Vec3<int32_t>(4, 0, 0));
  // In this list stl holds the d-spacing in A: 4 / 4 = 1 for (4, 0, 0), which lies exactly on the
  // limit and is kept.
  EXPECT_FLOAT_EQ(lp::lattice_reflections.items(48).stl, 1.0f);
  // u1 = a* + b*, u2 = c*: node (i, j) has indices (i, i, j) at
  // (i |a* + b*|, j |c*|, 0).
  lumn_proc::list_reflec_plane(Vec3f(1, 1, 0), Vec3f(0, 0, 1), 1.0f);
  // |a* + b*| = sqrt(2) / 4 = 0.3536 and |c*| = 0.25 1/A, so node (1, 1, 2) belongs at (0.3536,
  // 0.5, 0).
  const float l1 = std::sqrt(2.0f) / 4.0f, l2 = 0.25f;
  for (int32_t n = 1; n <= lp::lattice_reflections.n_items; ++n) {
    const auto& h = lp::lattice_reflections.items(n).indices;
    EXPECT_EQ(h(1), h(2));
    EXPECT_NEAR(lp::lattice_xyz(n, 1), h(1) * l1, 1e-6f);
    EXPECT_NEAR(lp::lattice_xyz(n, 2), h(3) * l2, 1e-6f);
    EXPECT_NEAR(lp::lattice_xyz(n, 3), 0.0f, 1e-6f);
  }
  // A triclinic plane: positions are the numpy frame times the indices.
  const Cell6 tri = {5, 6, 7, 60, 100, 110};
  lp::cells[0] = cell_of(tri);
  const Vec3f u1(1, -1, 0), u2(0, 1, 2);
  lumn_proc::list_reflec_plane(u1, u2, 0.7f);
  const Mat3f m = numpy_frame(tri, u1, u2);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GT(lp::lattice_reflections.n_items, 10);
  for (int32_t n = 1; n <= lp::lattice_reflections.n_items; ++n) {
    const auto& h = lp::lattice_reflections.items(n).indices;
    EXPECT_GE(lp::lattice_reflections.items(n).stl, 0.7f);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(lp::lattice_xyz(n, i), m(i, 1) * h(1) + m(i, 2) * h(2) + m(i, 3) * h(3), 2e-5f);
  }
}

// Exactly the nodes of gemmi's enumeration, at the numpy frame's positions.
TEST_F(LumnFrames, LatticeNodesAgreeWithGemmi) {
  lp::cells[0] = cell_of({4, 4, 4, 90, 90, 90});
  lp::d_min = 2.0f;
  lumn_proc::list_reflec_3d();
  // 343 = 7 x 7 x 7 estimated rows. The nodes are the 33 integer points with h^2 + k^2 + l^2 <= 4,
  // less the origin.
  EXPECT_EQ(lp::lattice_xyz.rows(), 343);
  EXPECT_EQ(lp::lattice_reflections.n_items, 32);
  for (const Cell6& c : {Cell6{5, 6, 7, 80, 100, 105}, Cell6{5, 6, 7, 60, 100, 110}, Cell6{4, 4, 6, 90, 90, 120}}) {
    lp::cells[0] = cell_of(c);
    lp::d_min = 0.8f;
    lumn_proc::list_reflec_3d();
    // The 0.8 passed as text must stay equal to the d_min set above, or the two enumerations cover
    // different spheres.
    const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_frames.py",
                                         args_of("nodes", words(c) + " 0.8"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Sets, so that the order in which either side lists its nodes does not matter.
    std::set<std::tuple<int, int, int>> want, got;
    std::istringstream in(r.out);
    int h, k, l;
    // The d-spacing is read only to move the stream on to the next node.
    double d;
    while (in >> h >> k >> l >> d) want.insert({h, k, l});
    for (int32_t n = 1; n <= lp::lattice_reflections.n_items; ++n) {
      const auto& x = lp::lattice_reflections.items(n).indices;
      got.insert({x(1), x(2), x(3)});
    }
    EXPECT_EQ(got, want) << words(c);
    // The whole-lattice list uses the a*, b* frame: a* along x and b* in the xy plane.
    const Mat3f m = numpy_frame(c, Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    for (int32_t n = 1; n <= lp::lattice_reflections.n_items; ++n) {
      const auto& x = lp::lattice_reflections.items(n).indices;
      for (int i = 1; i <= 3; ++i)
        ASSERT_NEAR(lp::lattice_xyz(n, i), m(i, 1) * x(1) + m(i, 2) * x(2) + m(i, 3) * x(3), 2e-5f) << words(c);
    }
  }
  lp::d_min = 1.0f;
}

// list_reflec_3d also turns the reflection list into points: columns 1 to 3 the position, column 4
// the chosen modulus, column 5 a value from stl.
TEST_F(LumnFrames, ReflectionPoints) {
  lp::cells[0] = cell_of({5, 6, 7, 80, 100, 105});
  lp::d_min = 1.5f;
  klvr_reflections_utilities::init_reflist(lp::reflections, 0);
  // An arbitrary count that the call must not touch while the reflection list is empty.
  lp::n_points = 7;
  lumn_proc::list_reflec_3d();
  EXPECT_EQ(lp::n_points, 7) << "no reflections: the points stay";
  klvr_reflections_utilities::init_reflist(lp::reflections, 2);
  auto& r1 = lp::reflections.items(1);
  r1.indices = rt::Vec3<int32_t>(1, 2, -3);
  r1.stl = 0.25f;
  r1.f_obs = 20.0f;
  r1.f_calc = 12.5f;
  lp::reflections.items(2).indices = rt::Vec3<int32_t>(9, 9, 9);  // far outside any box
  lp::reflections.items(2).stl = 1.0f;
  // A box of zero size would shut out both points, yet both are expected to carry the inside flag
  // after the call.
  lp::xyz_limits.fill(0.0f);
  const Mat3f m = numpy_frame({5, 6, 7, 80, 100, 105}, Vec3f(1, 0, 0), Vec3f(0, 1, 0));
  // Kind 0 takes f_obs, kind 1 f_calc and kind 2 their difference, 20 - 12.5 = 7.5.
  for (int kind : {0, 1, 2}) {
    lp::intensity_kind = kind;
    lumn_proc::list_reflec_3d();
    ASSERT_EQ(lp::n_points, 2);
    EXPECT_EQ(lp::points(1, 4), kind == 0 ? 20.0f : kind == 1 ? 12.5f : 7.5f);
  }
  // The d-spacing from sin(theta)/lambda: 1 / (2 x 0.25) = 2 A.
  EXPECT_FLOAT_EQ(lp::points(1, 5), 2.0f);
  EXPECT_EQ(lp::point_inside(1), 1);
  EXPECT_EQ(lp::point_inside(2), 1);
  EXPECT_EQ(lp::point_hkl(1), r1.indices);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(lp::points(1, i), m(i, 1) * 1 + m(i, 2) * 2 + m(i, 3) * -3, 2e-6f);
  // The kind and the reflection list are put back for the tests that follow.
  lp::intensity_kind = 0;
  klvr_reflections_utilities::init_reflist(lp::reflections, 0);
}

// Each cell's axes in its own frame; the inverse of cell 1's matrix; the
// view copies of all three slots.
TEST_F(LumnFrames, CellAxes) {
  const Cell6 c1 = {5, 6, 7, 80, 100, 105}, c2 = {4, 4, 6, 90, 90, 120};
  lp::cells[0] = cell_of(c1);
  lp::cells[1] = cell_of(c2);
  lp::n_cells = 2;
  lumn_proc::recip_cell_3d();
  for (int p = 1; p <= 2; ++p) {
    const Mat3f m = numpy_frame(p == 1 ? c1 : c2, Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    // Column 1 of each axes matrix is the origin, and columns 2 to 4 are the ends of a*, b* and
    // c*, hence the j + 1 below.
    const auto& axes = lp::cell_axes_ref[static_cast<std::size_t>(p - 1)];
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(axes(i, 1), 0.0f);
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(axes(i, j + 1), m(i, j), 2e-6f) << p;
    }
  }
  // The spacing left behind is that of the last cell, 0.7 x 0.2887 = 0.202. Cell 1 would give
  // about 0.146.
  EXPECT_NEAR(lp::node_spacing, 0.7f * std::sqrt(lp::cells[1].GR(1, 1)), 1e-6f);
  const auto& a1 = lp::cell_axes_ref[0];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0;
      // Inverse times axes must give the identity, with the origin column skipped.
      for (int k = 1; k <= 3; ++k) s += lp::cell1_inverse_basis(i, k) * a1(k, j + 1);
      EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-5f);
    }
  // The third slot is compared too, although n_cells is 2.
  for (std::size_t p = 0; p < 3; ++p)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(lp::cell_axes_3d[p](i, j), lp::cell_axes_ref[p](i, j));
}

}  // namespace
