// Rigid-body entries: heads, members and single-atom groups read and
// written back, conversions between coordinate systems (checked against
// numpy) and angle units.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/refinement/control_file/atoms_test_support.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;
using namespace atoms_test;
using namespace control_file_test;

// One head C1 with the triple t, DEG and KIND.
std::string head(const std::string& t, int deg, int kind, const std::string& orientation = "0 0") {
  return "C1 C 0 0 0 0 1 0 " + orientation + " 0\n0 0 0 0 0 0 0 0\n" + t + " 0 0 0 0 0 " + std::to_string(deg) + " " +
         std::to_string(kind) + "\n0 0 0 0 0 0 0\n";
}

TEST(ControlFileRigidBodies, EntriesReadAndWriteBack) {
  const std::string text = fixture("atoms_rigid.pcr");
  set_phases({{4, 5, 0, 0}});
  ASSERT_EQ(read_lists(text), 0) << last_message();
  // C1 a head, C2 its member, O a single-atom group, N1 a second head.
  EXPECT_FLOAT_EQ(value(1, 7), 45.0f);
  EXPECT_FLOAT_EQ(code(1, 15), 91.0f);
  EXPECT_EQ(atom_state.deg[1], 1);
  EXPECT_FLOAT_EQ(value(2, 11), 120.0f);
  EXPECT_FLOAT_EQ(code(2, 9), 111.0f);
  EXPECT_EQ(atom_texts.n_t[2], 2);
  EXPECT_EQ(atom_state.kind[2], 0);
  EXPECT_EQ(atom_state.kind[3], 1);
  EXPECT_EQ(atom_state.spc[3], 3);
  EXPECT_EQ(written(write_atom_lists), text);
  // After a run's set-up has turned the angles to radians they are written
  // in degrees again; read and written directly they are left alone.
  for (int s : {7, 8, 15, 10, 11}) atom_parameters.value(1, s) /= 57.29577951308232f;
  for (int s : {10, 11}) atom_parameters.value(2, s) /= 57.29577951308232f;
  atom_state.rigid_angles_in_radians(1) = true;
  EXPECT_EQ(written(write_atom_lists), text);
  EXPECT_FALSE(atom_state.rigid_angles_in_radians(1));
}

TEST(ControlFileRigidBodies, ConversionsAgreeWithNumpy) {
  struct Case {
    int kind;
    int deg;
    std::string triple;
  };
  std::vector<Case> cases;
  for (int deg : {1, 0, -1}) {
    const bool d = deg > 0;
    const std::string sph = d ? "1.5 60 30" : "1.5 1.0471976 0.5235988";
    const std::string cyl = d ? "1.2 135 -0.7" : "1.2 2.3561945 -0.7";
    for (const Case& c : std::vector<Case>{{-1, deg, sph},
                                           {-2, deg, sph},
                                           {-10, deg, "0.3 -0.4 1.2"},
                                           {-12, deg, "-0.3 -0.4 1.2"},
                                           {-20, deg, cyl},
                                           {-21, deg, cyl}})
      cases.push_back(c);
  }
  std::string input;
  for (const Case& c : cases) input += std::to_string(c.kind) + " " + std::to_string(c.deg) + " " + c.triple + "\n";
  const auto r = klvr_test::run_python("tests/refinement/control_file/oracles/rigid_body_coordinates.py", {}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto expected = klvr_test::split_lines(r.out);
  ASSERT_EQ(expected.size(), cases.size()) << r.out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    set_phases({{4, 1, 0, 0}});
    ASSERT_EQ(read_lists(head(c.triple, c.deg, c.kind)), 0) << last_message();
    std::istringstream e(expected[i]);
    for (int s = 9; s <= 11; ++s) {
      double x = 0;
      e >> x;
      EXPECT_NEAR(value(1, s), x, 2e-6 * std::max(1.0, std::fabs(x))) << c.kind << " " << c.deg << " slot " << s;
    }
    EXPECT_EQ(atom_state.deg[0], std::abs(c.deg));
    const int target = c.kind == -1 || c.kind == -21 ? 1 : c.kind == -2 || c.kind == -12 ? 2 : 0;
    EXPECT_EQ(atom_state.kind[0], target) << c.kind;
  }
}

TEST(ControlFileRigidBodies, AngleUnitsAndInheritedKind) {
  // Radians asked for: the orientation angles end in degrees, DEG 1.
  set_phases({{4, 1, 0, 0}});
  ASSERT_EQ(read_lists(head("1 0.5 0.25", -1, 0, "1.5707964 0")), 0) << last_message();
  EXPECT_NEAR(value(1, 7), 90.0f, 1e-4f);
  EXPECT_NEAR(value(1, 10), 28.647890f, 1e-4f);
  EXPECT_EQ(atom_state.deg[0], 1);
  // A member takes DEG and KIND of its head, whatever its own lines say,
  // and converts its triple as the head asked.
  set_phases({{4, 2, 0, 0}});
  const std::string member = "C2 C 0 0 0 0 1 4 0 0\n0 0 0 0 0 0 0 0\n1 90 0 0 0 0 0 0 0 2\n0 0 0 0 0 0 0\n";
  ASSERT_EQ(read_lists(head("1 90 90", 1, -1) + member), 0) << last_message();
  EXPECT_EQ(atom_state.deg[1], 1);
  EXPECT_EQ(atom_state.kind[1], 1);
  EXPECT_NEAR(value(2, 9), 1.0f, 1e-6f);
  EXPECT_NEAR(value(2, 11), 0.0f, 1e-6f);
  // The member's P6 of 4 selects the Z-matrix header.
  const std::string out = written(write_atom_lists);
  EXPECT_EQ(klvr_test::split_lines(out)[1],
            "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND");
}

TEST(ControlFileRigidBodies, SingleAtomGroupComesBackTheSame) {
  set_phases({{4, 1, 0, 0}});
  ASSERT_EQ(read_lists("O O 0.1 0.2 0.3 0.4 1 9 9 9 5\n0 0 0 0 0 0 0 0\n1 2 3 4 5 6 7 8 1 3\n0 0 0 0 0 0 0\n"), 0)
      << last_message();
  EXPECT_EQ(atom_texts.n_t[0], 2);
  EXPECT_EQ(atom_state.deg[0], 0);
  EXPECT_EQ(atom_state.kind[0], 0);
  const std::string out = written(write_atom_lists);
  EXPECT_NE(out.find("  0.30000  0.40000  1.00000                     0 0 0   5  \n"), std::string::npos) << out;
  set_phases({{4, 1, 0, 0}});
  ASSERT_EQ(read_lists(out), 0) << last_message();
  EXPECT_FLOAT_EQ(value(1, 14), 6.0f);
  EXPECT_EQ(written(write_atom_lists), out);
}

TEST(ControlFileRigidBodies, LayerAxisOriginAndRefusals) {
  // X0 .. Z0 of a head along the layer axis: a length, written as read.
  set_phases({{4, 1, 0, 3}});
  phase_cells(1).lengths = klvr_crystal_metrics::Vec3f(4.0f, 4.0f, 30.0f);
  ASSERT_EQ(read_lists("C1 C 0 0 0 0 1 0 0 0\n0 0 0 0 0 0 0 0\n1 0 0 0 0 15 0 0 0 1\n0 0 0 0 0 0 0\n"), 0);
  EXPECT_NE(written(write_atom_lists).find(" 15.00000"), std::string::npos);
  divide_layer_coordinates(1);
  EXPECT_FLOAT_EQ(value(1, 14), 0.5f);
  EXPECT_NE(written(write_atom_lists).find(" 15.00000"), std::string::npos);
  // A member before any head.
  set_phases({{4, 1, 0, 0}});
  EXPECT_EQ(read_lists("! rigid\nC2 C 0 0 0 0 1 0 0 0\n"), 100);
  EXPECT_EQ(message(0), " Rigid-body atom C2 comes before any group head");
  EXPECT_EQ(last_message(), at_line(2));
  // A broken third line of a head.
  set_phases({{4, 1, 0, 0}});
  EXPECT_NE(read_lists("C1 C 0 0 0 0 1 0 0 0\n0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 1.5 0\n"), 0);
  EXPECT_EQ(last_message(), at_line(3));
}

}  // namespace
