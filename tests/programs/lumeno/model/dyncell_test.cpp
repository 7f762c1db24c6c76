// The dynamic cell without a window: trackbar positions to values with and
// without the Fine boxes, what each crystal system moves and ties, its
// constraints and free controls as tables, and cell 1 rebuilt in the
// view's orientation against a reciprocal cell computed by gemmi.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/math/math_3d.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_dyncell.h"
#include "programs/lumeno/model/lumn_init.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;
namespace dc = lumn_dyncell;
using lp::Vec3f;

struct LumnDynCell : ::testing::Test {
  void SetUp() override { lumn_init::init_global_parameters(); }
  void start(std::array<float, 6> v, const char* system) {
    lp::dyncell_values = v;
    lp::dyncell_base = v;
    lp::dyncell_scale.fill(100.0f);
    rt::assign(lp::dyncell_system, system);
  }
};

TEST_F(LumnDynCell, TrackbarPositionsAndFineBoxes) {
  start({10, 10, 10, 90, 90, 90}, "Triclinic");
  dc::trackbar_move(1, 50);
  EXPECT_FLOAT_EQ(lp::dyncell_values[0], 15.0f);
  dc::trackbar_move(1, -50);
  EXPECT_FLOAT_EQ(lp::dyncell_values[0], 5.0f);
  dc::trackbar_move(1, 0);
  EXPECT_EQ(dc::fine_box(1, true), "10%");
  dc::trackbar_move(1, 50);
  EXPECT_FLOAT_EQ(lp::dyncell_values[0], 10.5f);
  // Ticked again: the trackbar counts from the value reached.
  dc::fine_box(1, false);
  dc::trackbar_move(1, 50);
  EXPECT_FLOAT_EQ(lp::dyncell_values[0], 15.75f);
  // alpha 90, Fine, +50: 112.5 for a triclinic cell only.
  EXPECT_EQ(dc::fine_box(4, true), "20%");
  dc::trackbar_move(4, 50);
  EXPECT_FLOAT_EQ(lp::dyncell_values[3], 112.5f);
  EXPECT_EQ(dc::fine_box(4, false), "100%");
  rt::assign(lp::dyncell_system, "Monoclinic");
  lp::dyncell_values[3] = lp::dyncell_base[3] = 90.0f;
  EXPECT_TRUE(dc::trackbar_move(4, 50).empty());
  EXPECT_FLOAT_EQ(lp::dyncell_values[3], 90.0f);
  EXPECT_EQ(dc::trackbar_move(5, 10), (std::vector<int>{5}));
  EXPECT_FLOAT_EQ(lp::dyncell_values[4], 99.0f);
  // A system that is none of the seven moves nothing.
  rt::assign(lp::dyncell_system, "Unknown");
  EXPECT_TRUE(dc::trackbar_move(1, 50).empty());
}

TEST_F(LumnDynCell, SystemsMoveTieAndConstrain) {
  struct Case {
    const char* system;
    int trackbar, position;
    std::vector<int> changed;
    std::array<float, 6> constrained;  // of (5, 6, 7, 80, 100, 110)
    std::array<bool, 6> free_fields;
  };
  const Case cases[] = {
      {"Tetragonal", 1, 20, {1, 2}, {5, 5, 7, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
      {"Tetragonal", 2, 20, {}, {5, 5, 7, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
      {"Cubic", 1, 20, {1, 2, 3}, {5, 5, 5, 90, 90, 90}, {1, 0, 0, 0, 0, 0}},
      {"Cubic", 3, 20, {}, {5, 5, 5, 90, 90, 90}, {1, 0, 0, 0, 0, 0}},
      {"Hexagonal", 1, -10, {1, 2}, {5, 5, 7, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
      {"Trigonal", 3, 10, {3}, {5, 5, 7, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
      {"Monoclinic", 5, 10, {5}, {5, 6, 7, 90, 100, 90}, {1, 1, 1, 0, 1, 0}},
      {"Orthorhombic", 2, 10, {2}, {5, 6, 7, 90, 90, 90}, {1, 1, 1, 0, 0, 0}},
      {"Triclinic", 6, 10, {6}, {5, 6, 7, 80, 100, 110}, {1, 1, 1, 1, 1, 1}},
      // The unique angle of a- and c-unique cells stays free (every
      // monoclinic cell was made b-unique: P 1 1 21 with gamma 105 became
      // orthogonal at the first move).
      {"Monoclinic a", 4, 10, {4}, {5, 6, 7, 80, 90, 90}, {1, 1, 1, 1, 0, 0}},
      {"Monoclinic a", 5, 10, {}, {5, 6, 7, 80, 90, 90}, {1, 1, 1, 1, 0, 0}},
      {"Monoclinic c", 6, 10, {6}, {5, 6, 7, 90, 90, 110}, {1, 1, 1, 0, 0, 1}},
      // Rhombohedral axes: a = b = c and alpha = beta = gamma move together
      // (5 5 5 70 70 70 became 5.15 5.15 5.00 90 90 120).
      {"Rhombohedral", 1, 10, {1, 2, 3}, {5, 5, 5, 80, 80, 80}, {1, 0, 0, 1, 0, 0}},
      {"Rhombohedral", 4, 10, {4, 5, 6}, {5, 5, 5, 80, 80, 80}, {1, 0, 0, 1, 0, 0}},
      {"Rhombohedral", 2, 10, {}, {5, 5, 5, 80, 80, 80}, {1, 0, 0, 1, 0, 0}},
  };
  for (const Case& k : cases) {
    start({5, 6, 7, 80, 100, 110}, k.system);
    EXPECT_EQ(dc::trackbar_move(k.trackbar, k.position), k.changed) << k.system << " trackbar " << k.trackbar;
    for (int q : k.changed)
      if (q != k.trackbar) {
        EXPECT_EQ(lp::dyncell_values[static_cast<std::size_t>(q - 1)],
                  lp::dyncell_values[static_cast<std::size_t>(k.trackbar - 1)])
            << k.system;
      }
    std::array<float, 6> v{5, 6, 7, 80, 100, 110};
    dc::constrain(v, k.system);
    EXPECT_EQ(v, k.constrained) << k.system;
    const dc::Free_Controls f = dc::free_controls(k.system);
    EXPECT_TRUE(f.known);
    EXPECT_EQ(f.field, k.free_fields) << k.system;
    EXPECT_EQ(f.trackbar, k.free_fields) << k.system;
  }
  EXPECT_FALSE(dc::free_controls("Unknown").known);
}

// The system the dynamic cell takes from the group and cell 1.
TEST_F(LumnDynCell, SystemOfTheGroupAndCell) {
  struct Case {
    const char* symbol;
    std::array<float, 6> cell;
    const char* system;
  };
  const Case cases[] = {
      {"P 1 21 1", {5, 6, 7, 90, 100, 90}, "Monoclinic"},
      {"P 1 1 21", {5, 6, 7, 90, 90, 105}, "Monoclinic c"},
      {"P 21 1 1", {5, 6, 7, 100, 90, 90}, "Monoclinic a"},
      {"P 1 1 21", {5, 6, 7, 90, 90, 90}, "Monoclinic c"},  // unique axis from the symbol
      {"P 21/c", {5, 6, 7, 90, 90, 90}, "Monoclinic"},
      {"R -3 m", {5, 5, 14, 90, 90, 120}, "Trigonal"},
      {"R -3 m:r", {5, 5, 5, 70, 70, 70}, "Rhombohedral"},
      {"P 31", {5, 5, 7, 90, 90, 120}, "Trigonal"},
      {"P 63/m m c", {5, 5, 7, 90, 90, 120}, "Hexagonal"},
      {"F m -3 m", {5, 5, 5, 90, 90, 90}, "Cubic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    lp::Spg_Type g;
    klvr_crystallographic_symmetry::set_spacegroup(c.symbol, g);
    ASSERT_FALSE(klvr_crystallographic_symmetry::symm_error);
    lp::Cell_Type cell;
    klvr_crystal_metrics::set_crystal_cell(Vec3f(c.cell[0], c.cell[1], c.cell[2]), Vec3f(c.cell[3], c.cell[4], c.cell[5]),
                                           cell);
    EXPECT_EQ(dc::system_of(g, cell), c.system);
  }
}

// A number typed into a field is taken once it is one inside the field's
// range; anything else changes nothing and names the field.
TEST_F(LumnDynCell, TypedValues) {
  struct Case {
    const char* system;
    int p;
    const char* text;
    const char* refusal;
    std::array<float, 6> values;  // from (5, 6, 7, 80, 100, 110)
  };
  const std::array<float, 6> start_values{5, 6, 7, 80, 100, 110};
  const Case cases[] = {
      {"Triclinic", 1, "4.0", "", {4, 6, 7, 80, 100, 110}},
      {"Triclinic", 1, " 4.", "", {4, 6, 7, 80, 100, 110}},
      {"Triclinic", 1, "", "a: a number is expected", start_values},
      {"Triclinic", 1, "4.0x", "a: a number is expected", start_values},
      {"Triclinic", 1, "0", "a: 0 is outside the range 0 to 1000 A", start_values},
      {"Triclinic", 2, "-3", "b: -3 is outside the range 0 to 1000 A", start_values},
      {"Triclinic", 6, "180", "gamma: 180 is outside the range 0 to 180 degrees", start_values},
      {"Triclinic", 6, "15", "gamma: 15 leaves no cell (its angles give no volume)", start_values},
      {"Cubic", 1, "4.5", "", {4.5f, 4.5f, 4.5f, 90, 90, 90}},
      {"Rhombohedral", 4, "75", "", {5, 5, 5, 75, 75, 75}},
      {"Monoclinic", 4, "85", "", start_values},  // alpha is fixed: nothing, no word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.p) + " '" + c.text + "'");
    start(start_values, c.system);
    const dc::Typed_Value v = dc::type_value(c.p, c.text);
    EXPECT_EQ(v.refusal, c.refusal);
    EXPECT_EQ(v.taken, std::string_view(c.refusal).empty() && std::string_view(c.system) != "Monoclinic");
    std::array<float, 6> want = c.values;
    if (v.taken) dc::constrain(want, c.system);
    // Taken values are those typed; the system's constraints act when the
    // cell is rebuilt.
    for (std::size_t k = 0; k < 6; ++k)
      if (v.taken) {
        EXPECT_FLOAT_EQ(lp::dyncell_values[k], want[k]) << k;
      } else {
        EXPECT_FLOAT_EQ(lp::dyncell_values[k], start_values[k]) << k;
      }
    if (v.taken) EXPECT_FLOAT_EQ(lp::dyncell_base[static_cast<std::size_t>(c.p - 1)], want[static_cast<std::size_t>(c.p - 1)]);
  }
}

TEST_F(LumnDynCell, NewCellKeepsTheViewsOrientation) {
  klvr_crystal_metrics::set_crystal_cell(Vec3f(10, 10, 10), Vec3f(90, 90, 90), lp::cells[0]);
  lp::n_cells = 1;
  lumn_proc::recip_cell_3d();
  // The view turned by 30 degrees about y: the drawn axes and view_rotation.
  auto& a = lp::cell_axes_3d[0];
  for (int j = 1; j <= 4; ++j) {
    const Vec3f v = klvr_math_3d::rotate_oy(Vec3f(a(1, j), a(2, j), a(3, j)), 30.0f);
    for (int i = 1; i <= 3; ++i) a(i, j) = v(i);
  }
  const Vec3f e1 = klvr_math_3d::rotate_oy(Vec3f(1, 0, 0), 30.0f), e2 = klvr_math_3d::rotate_oy(Vec3f(0, 1, 0), 30.0f),
              e3 = klvr_math_3d::rotate_oy(Vec3f(0, 0, 1), 30.0f);
  for (int i = 1; i <= 3; ++i) {
    lp::view_rotation(i, 1) = e1(i);
    lp::view_rotation(i, 2) = e2(i);
    lp::view_rotation(i, 3) = e3(i);
  }
  start({15, 11, 9, 80, 100, 110}, "Triclinic");
  dc::apply_to_cell1();
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 15.0f);
  // c* of the new cell in the frame a* along x, b* in the x-y plane, turned
  // by 30 degrees about y, from gemmi's reciprocal cell.
  const std::string code =
      "import gemmi, numpy as np\n"
      "from scipy.spatial.transform import Rotation\n"
      "r = gemmi.UnitCell(15, 11, 9, 80, 100, 110).reciprocal()\n"
      "ca, cb, cg = [np.cos(np.radians(x)) for x in (r.alpha, r.beta, r.gamma)]\n"
      "sg = np.sin(np.radians(r.gamma))\n"
      "cx = r.c * cb; cy = r.c * (ca - cb * cg) / sg; cz = np.sqrt(r.c**2 - cx**2 - cy**2)\n"
      "v = Rotation.from_euler('y', 30, degrees=True).apply([cx, cy, cz])\n"
      "print(' '.join(repr(float(x)) for x in v))\n";
  const auto res = klvr_test::run_python_code(code);
  ASSERT_EQ(res.status, 0) << res.err;
  std::istringstream s(res.out);
  double want[3];
  s >> want[0] >> want[1] >> want[2];
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(lp::cell_axes_3d[0](i, 4), want[i - 1], 1e-5) << "c* component " << i;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lp::cell_axes_ref[0](i, 4), lp::cell_axes_3d[0](i, 4));
  // The system's constraints are imposed on the values first.
  start({12, 11, 9, 80, 100, 110}, "Cubic");
  dc::apply_to_cell1();
  EXPECT_EQ(lp::dyncell_values, (std::array<float, 6>{12, 12, 12, 90, 90, 90}));
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(3), 12.0f);
}

}  // namespace
