// The positions written by the group set-up against a numpy construction
// of the same groups (orientation Rz Ry Rz, internal coordinates by KIND,
// satellites, three-point groups, TLS groups, Z-matrix chains), on cubic,
// monoclinic and triclinic cells; labels and masses.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/rigid_bodies/zchain_molecules.h"
#include "tests/support/files.h"
#include "tests/refinement/rigid_bodies/rigid_fixture.h"
#include "tests/support/oracle.h"

namespace {

using rigid_test::Line;
namespace t = tessaro;

// Slot numbers in the pairs count from 1, as in the tables below, so {6, -1.0} lands in l.slot[5].
// A slot that is not listed keeps the value Line gives it, except slot 5.
Line line(const std::string& label, std::vector<std::pair<int, double>> slots, int kind = 0) {
  Line l;
  l.label = label;
  l.kind = kind;
  // Index 4 is slot 5. It is filled before the loop, so a list that names slot 5 still overrides
  // the 1.0.
  l.slot[4] = 1.0;
  for (auto [s, v] : slots) l.slot[static_cast<std::size_t>(s - 1)] = v;
  return l;
}

struct Cell {
  double a, b, c, al, be, ga;
};

const Cell cells[] = {{5.0, 5.0, 5.0, 90, 90, 90}, {7.0, 9.0, 11.0, 90, 105, 90}, {6.1, 7.3, 8.2, 78, 95, 104}};

// Groups of options 1 (KIND 0, 1, 2), 2 (one and two reference atoms), 5,
// 3 and a Z-matrix chain, with a plain atom between them.
std::vector<Line> groups() {
  // The order fixes the atom numbers the tests use: O is atom 4, K1 is 7, R1 to R3 are 15 to 17
  // and the chain is 18 to 22. Slot 16 of S1 (2.0) and P1 (2.03) points at atoms by these numbers
  // too, so a line put in front shifts them all. Slots 6 to 8 of Z2 to Z5 count from the chain's
  // own first atom instead: Z2 refers to 1, which is Z1.
  return {
      line("C1", {{6, -1.0},
                  {7, 0.4},
                  {8, 0.7},
                  {9, 1.2},
                  {10, 0.8},
                  {11, 0.3},
                  {12, 0.21},
                  {13, 0.13},
                  {14, 0.32},
                  {15, 0.5}}),
      line("C2", {{9, 1.4}, {10, 1.1}, {11, 2.0}}),
      line("C3", {{9, 1.5}, {10, 2.1}, {11, -0.9}}),
      line("O", {{1, 0.11}, {2, 0.23}, {3, 0.37}}),
      line("N1",
           {{6, 1.0},
            {7, 1.1},
            {8, -0.4},
            {9, 0.3},
            {10, -0.2},
            {11, 0.5},
            {12, 0.62},
            {13, 0.41},
            {14, 0.15},
            {15, 0.2}},
           1),
      line("N2", {{9, -0.8}, {10, 0.9}, {11, 0.4}}, 1),
      line("K1",
           {{6, 0.0}, {7, 2.1}, {8, 1.3}, {9, 0.6}, {10, 0.4}, {11, -0.3}, {12, 0.3}, {13, 0.7}, {14, 0.9}, {15, -1.0}},
           2),
      line("K2", {{9, 1.2}, {10, 2.5}, {11, 0.7}}, 2),
      line("S1", {{6, 2.01}, {9, 0.9}, {10, 0.6}, {11, 0.5}, {15, 0.35}, {16, 2.0}}, 2),
      line("S2", {{9, 1.3}, {10, -0.7}, {11, 0.8}}, 2),
      line("P1", {{6, -2.01}, {9, 1.1}, {10, 0.9}, {11, 1.7}, {15, -0.6}, {16, 2.03}}),
      line("P2", {{9, 1.6}, {10, 2.2}, {11, 0.4}}),
      line("T1", {{6, 5.0},
                  {7, 0.3},
                  {8, 0.9},
                  {9, 1.1},
                  {10, 0.5},
                  {11, 0.2},
                  {12, 0.71},
                  {13, 0.83},
                  {14, 0.57},
                  {15, 0.1}}),
      line("T2", {{9, 1.5}, {10, 1.9}, {11, 2.8}}),
      line("R1", {{1, 0.41},
                  {2, 0.52},
                  {3, 0.18},
                  {6, -3.0},
                  {9, 0.55},
                  {10, 0.61},
                  {11, 0.22},
                  {12, 0.38},
                  {13, 0.47},
                  {14, 0.29}}),
      line("R2", {{1, 0.33}, {2, 0.61}, {3, 0.27}}),
      line("R3", {{1, 0.47}, {2, 0.40}, {3, 0.31}}),
      line("Z1", {{6, 4.0}, {7, 0.6}, {8, 1.2}, {12, 0.15}, {13, 0.25}, {14, 0.65}, {15, 0.4}}),
      line("Z2", {{6, 1}, {9, 1.52}}),
      line("Z3", {{6, 2}, {7, 1}, {9, 1.43}, {10, 1.91}}),
      line("Z4", {{6, 3}, {7, 2}, {8, 1}, {9, 1.39}, {10, 2.05}, {11, 1.05}}),
      line("Z5", {{6, 4}, {7, 3}, {8, 2}, {9, 1.21}, {10, 1.95}, {11, -2.6}}),
  };
}

class GroupPositions : public rigid_test::RigidRun {};

// The same lines go to the set-up and, as text on standard input, to the Python script. The
// comparison comes after both the set-up and the chain builder, because the atoms of the Z-matrix
// chain are among those compared.
TEST_F(GroupPositions, SetUpMatchesNumpyOnCubicMonoclinicAndTriclinicCells) {
  for (const Cell& c : cells) {
    SCOPED_TRACE("cell " + std::to_string(c.a) + " " + std::to_string(c.ga));
    // The framework calls SetUp once for a test, so the second and third cells need their own
    // call. The set-up rewrites slots of the groups, and state from one cell must not reach the
    // next.
    SetUp();
    set_cell(1, c.a, c.b, c.c, c.al, c.be, c.ga);
    const std::vector<Line> lines = groups();
    set_lines(lines);
    std::ostringstream in;
    // The default of six significant digits would be close to the 1e-5 tolerance; ten keep the
    // text from adding to the difference.
    in.precision(10);
    in << "cell " << c.a << ' ' << c.b << ' ' << c.c << ' ' << c.al << ' ' << c.be << ' ' << c.ga << '\n';
    for (const Line& l : lines) {
      in << "atom " << l.label << ' ' << l.kind;
      // All slots are written in order, the unset ones too, so the script can find a slot by its
      // place in the row.
      for (double v : l.slot) in << ' ' << v;
      in << '\n';
    }
    t::rigid_body_state.ort_written = true;
    const int nat = static_cast<int>(lines.size());
    t::set_up_rigid_body_groups(1, 1, nat, 0);
    // Z1 to Z5 must be found as one chain before its molecule is built.
    ASSERT_EQ(t::rigid_body_state.zchain_count(1), 1);
    t::build_zchain_molecules(1);
    const auto r = klvr_test::run_python("tests/refinement/rigid_bodies/oracles/group_positions.py", {}, in.str());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto pos = kernel_test::oracle_rows(r.out, "pos");
    const auto cart = kernel_test::oracle_rows(r.out, "cart");
    // 22 lines less the plain atom O make 21 rows. Without this check a script that printed
    // nothing would pass, as the loop below would not run.
    ASSERT_EQ(pos.size(), static_cast<std::size_t>(nat - 1));  // all but the plain atom
    for (std::size_t n = 0; n < pos.size(); ++n) {
      // Field 1 of a row is the atom number, counted from 1, and the coordinates follow in fields
      // 2 to 4, hence k + 1 below. The cart row is taken at the same n, so the script has to list
      // both kinds in the same atom order.
      const int a = std::stoi(pos[n][1]);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(t::atom_parameters.value(a, k), std::stod(pos[n][static_cast<std::size_t>(k + 1)]), 1e-5)
            << lines[static_cast<std::size_t>(a - 1)].label << " x" << k;
        // The Cartesian tolerance is wider because these are lengths: 1e-5 of a cell edge of 9 is
        // already 9e-5.
        EXPECT_NEAR(t::rigid_body_state.atom_cart(a)(k), std::stod(cart[n][static_cast<std::size_t>(k + 1)]), 1e-4)
            << lines[static_cast<std::size_t>(a - 1)].label << " c" << k;
      }
    }
    // The three-point group is a standard group from now on, P6 keeping
    // the sign that lists it; its positions stay where they were given.
    EXPECT_EQ(t::atom_parameters.value(15, 6), -1.0f);
    // Atoms 16 and 17 are R2 and R3. Their coordinates are saved before the second set-up, which
    // now sees P6 = -1 and has to reach the same positions from the parameters the first one
    // derived.
    const float x16 = t::atom_parameters.value(16, 1), y17 = t::atom_parameters.value(17, 2);
    rebuild();
    t::set_up_rigid_body_groups(1, 1, nat, 0);
    EXPECT_NEAR(t::atom_parameters.value(16, 1), x16, 1e-5);
    EXPECT_NEAR(t::atom_parameters.value(17, 2), y17, 1e-5);
    // Option 0 is rewritten as a standard group.
    EXPECT_EQ(t::atom_parameters.value(7, 6), 1.0f);
  }
}

TEST_F(GroupPositions, ChainRoundTripsThroughCartesianToZmatrix) {
  set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
  t::Rigid_Molecule_Type m;
  t::init_rigid_molecule(m, 5);
  // Each row holds distance, bond angle and torsion, the angles in degrees. The comparison is of
  // plain numbers, so a torsion has to be given in the turn the conversion returns: -148 and 212
  // are the same angle but would not match.
  const double z[5][3] = {{0, 0, 0}, {1.52, 0, 0}, {1.43, 109.4, 0}, {1.39, 117.5, 60.0}, {1.21, 111.7, -148.0}};
  // References count from 1 and point to earlier atoms. For the last row, {4, 3, 2}, the distance
  // 1.21 is to atom 4, the angle 111.7 is at atom 4 towards atom 3, and the torsion -148 is
  // completed by atom 2.
  const int conn[5][3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}};
  for (int i = 0; i < 5; ++i) {
    m.i_coor[static_cast<std::size_t>(i)] =
        rt::Vec3<float>(static_cast<float>(z[i][0]), static_cast<float>(z[i][1]), static_cast<float>(z[i][2]));
    m.conn[static_cast<std::size_t>(i)] = {conn[i][0], conn[i][1], conn[i][2]};
    m.at_name[static_cast<std::size_t>(i)] = rt::FixedText<6>("C" + std::to_string(i + 1));
  }
  m.euler = rt::Mat3<float>::identity();
  m.coor_type = 'Z';
  t::molecule_zmatrix_to_cartesian(m);
  EXPECT_EQ(m.coor_type, 'C');
  // The flag is global and is cleared first, so that the assertion after the call speaks of this
  // conversion alone.
  t::rigid_molecule_error = false;
  // Marking the molecule as connected keeps the references given above. The values can be compared
  // with z only if they are measured against the same atoms.
  m.connected = true;
  t::Cartesian_to_Zmatrix(m, t::phase_cells(1));
  ASSERT_FALSE(t::rigid_molecule_error) << t::rigid_molecule_error_message;
  // Entries that have no reference must come back as 0, such as the angle and torsion of the
  // second atom. The tolerance allows for single-precision coordinates and for angles in degrees.
  for (int i = 1; i < 5; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(m.i_coor[static_cast<std::size_t>(i)](k + 1), z[i][k], 2e-3) << i << " " << k;
}

// Uij of a plain atom are those of a CIF: the betas equal cctbx's
// u_cif_as_beta on the oblique cell, and slot 15 reads 0 afterwards.
TEST_F(GroupPositions, UijOfPlainAtomsBecomeBetasAsInACif) {
  set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
  // The order is U11, U22, U33, U12, U13, U23, for slots 9 to 14. The cell and these six numbers
  // are repeated as literals in the Python code below, and both places have to change together.
  const double u[6] = {0.021, 0.017, 0.025, 0.003, -0.004, 0.002};
  set_lines({line("O", {{1, 0.1},
                        {2, 0.2},
                        {3, 0.3},
                        {9, u[0]},
                        {10, u[1]},
                        {11, u[2]},
                        {12, u[3]},
                        {13, u[4]},
                        {14, u[5]},
                        {15, 1.0}})});
  t::rigid_body_state.ort_written = true;
  t::set_up_rigid_body_groups(1, 1, 1, 0);
  EXPECT_EQ(t::atom_parameters.value(1, 15), 0.0f);
  EXPECT_EQ(t::run_control.dum, 1);
  const auto r = klvr_test::run_python_code(
      "from cctbx import adptbx, uctbx\n"
      "uc = uctbx.unit_cell((7, 9, 11, 90, 105, 90))\n"
      "print(*adptbx.u_cif_as_beta(uc, (0.021, 0.017, 0.025, 0.003, -0.004, 0.002)))\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (int q = 0; q < 6; ++q) {
    double b = 0;
    in >> b;
    // The first beta is 2 pi^2 a*^2 U11: a* = 1 / (7 sin 105) = 0.1479, which gives about 0.00907.
    // The tolerance takes the absolute value because U13, and with it its beta, is negative; the
    // small constant covers rounding near zero.
    EXPECT_NEAR(t::atom_parameters.value(1, 9 + q), b, 1e-6 * std::abs(b) + 1e-9) << q;
  }
  // A second set-up sees betas and leaves them.
  const float b11 = t::atom_parameters.value(1, 9);
  rebuild();
  t::set_up_rigid_body_groups(1, 1, 1, 0);
  // Equality is exact because nothing may be recomputed. A second conversion would multiply
  // 0.00907 by 0.432 again and leave about 0.0039.
  EXPECT_EQ(t::atom_parameters.value(1, 9), b11);
}

// The value-only set-up gives a three-point group, which it cannot build,
// the full set-up first.
TEST_F(GroupPositions, ValueSetUpBuildsThreePointGroupsThroughTheFullSetUp) {
  set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
  set_lines({line("R1", {{1, 0.41},
                         {2, 0.52},
                         {3, 0.18},
                         {6, 3.0},
                         {9, 0.55},
                         {10, 0.61},
                         {11, 0.22},
                         {12, 0.38},
                         {13, 0.47},
                         {14, 0.29}}),
             line("R2", {{1, 0.33}, {2, 0.61}, {3, 0.27}})});
  t::rigid_body_state.ort_written = true;
  t::set_up_rigid_body_groups_value(1, 2, 0);
  // P6 goes from 3 to 1 here and from -3 to -1 in the first test, so the sign survives the
  // rewriting.
  EXPECT_EQ(t::atom_parameters.value(1, 6), 1.0f);
  EXPECT_NEAR(t::atom_parameters.value(2, 1), 0.33f, 1e-5);
  EXPECT_TRUE(t::rigid_body_state.built_full(1));
}

// The placement before the first cycle puts every group atom where the
// full set-up (and the chain builder) puts it, without a listing, and
// leaves the groups to be built by the first structure-factor call.
TEST_F(GroupPositions, PlacementBeforeTheFirstCycleIsThatOfTheSetUp) {
  set_cell(1, 6.1, 7.3, 8.2, 78, 95, 104);
  const std::vector<Line> lines = groups();
  const int nat = static_cast<int>(lines.size());
  set_lines(lines);
  t::rigid_body_state.ort_written = true;
  t::set_up_rigid_body_groups(1, 1, nat, 0);
  t::build_zchain_molecules(1);
  // The expected positions are copied out now, since the second run below writes to the same
  // parameters.
  std::vector<std::array<float, 3>> want;
  for (int a = 1; a <= nat; ++a)
    want.push_back({t::atom_parameters.value(a, 1), t::atom_parameters.value(a, 2), t::atom_parameters.value(a, 3)});
  SetUp();
  set_cell(1, 6.1, 7.3, 8.2, 78, 95, 104);
  // The lines are set afresh because the full set-up has rewritten them. With P6 of R1 already at
  // -1, the placement would not meet a three-point group at all.
  set_lines(lines);
  t::rigid_body_state.ort_written = true;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  // Units 7 and 8 are opened on emptied files so that anything the placement writes is caught.
  // They are closed before the files are read, so no text is still held in a buffer.
  ASSERT_EQ(rt::open_unit(7, "place.out", o), 0);
  ASSERT_EQ(rt::open_unit(8, "place.sum", o), 0);
  t::place_rigid_body_atoms(1, nat, 0);
  rt::close_unit(7);
  rt::close_unit(8);
  EXPECT_EQ(klvr_test::read_file("place.out"), "");
  EXPECT_EQ(klvr_test::read_file("place.sum"), "");
  // A value of 0 means that the groups still count as not built, although their atoms are already
  // placed.
  EXPECT_EQ(t::rigid_body_state.ready(1), 0);
  for (int a = 1; a <= nat; ++a)
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(t::atom_parameters.value(a, k), want[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(k - 1)],
                  1e-5)
          << lines[static_cast<std::size_t>(a - 1)].label << " x" << k;
}

// Bonds of the connectivity search: two atoms named "H" are never bonded,
// the window's ends are inside it. A chain 2-3-4-5 (atom 1 far away) shows
// the bond 2-3 in the third reference of atom 5: the lower neighbour 2 of
// its second reference 3 when bonded, else the lowest free number, 1.
TEST(MoleculeConnectivity, BondWindowAndHydrogenPairs) {
  // The pair "H" and "H2" at 1.0 is bonded, so the exclusion goes by the exact name and not by the
  // element.
  struct Case {
    const char* name2;
    const char* name3;
    float distance;
    bool bonded;
  } cases[] = {{"H", "H", 1.0f, false},  {"H", "H2", 1.0f, true},    {"C2", "C3", 0.6f, true},
               {"C2", "C3", 3.0f, true}, {"C2", "C3", 0.59f, false}, {"C2", "C3", 3.01f, false}};
  for (const Case& c : cases) {
    tessaro::Rigid_Molecule_Type m;
    tessaro::init_rigid_molecule(m, 5);
    const char* names[5] = {"X1", c.name2, c.name3, "C4", "C5"};
    for (int i = 0; i < 5; ++i) m.at_name[static_cast<std::size_t>(i)] = rt::FixedText<6>(names[i]);
    const float d = c.distance;
    // Only the pair 2-3 changes between cases. Atom 1 is 50 away from the line of the others, 3-4
    // and 4-5 are 2.9 apart and so bonded, 2-4 is at least 0.59 + 2.9 = 3.49, and 3-5 is 2.9 times
    // the root of 2, about 4.10, both beyond 3.0.
    m.i_coor[0] = rt::Vec3<float>(0.0f, 50.0f, 0.0f);
    m.i_coor[1] = rt::Vec3<float>(0.0f, 0.0f, 0.0f);
    m.i_coor[2] = rt::Vec3<float>(d, 0.0f, 0.0f);
    m.i_coor[3] = rt::Vec3<float>(d + 2.9f, 0.0f, 0.0f);
    m.i_coor[4] = rt::Vec3<float>(d + 2.9f, 2.9f, 0.0f);
    tessaro::rigid_molecule_error = false;
    tessaro::Connectivity(m);
    EXPECT_FALSE(tessaro::rigid_molecule_error);
    const std::array<int, 3> want = {4, 3, c.bonded ? 2 : 1};
    EXPECT_EQ(m.conn[4], want) << c.name2 << "-" << c.name3 << " at " << d;
  }
}

TEST(MoleculeConnectivity, ErrorFlagLeftSetStopsTheConversionUnlessConnected) {
  tessaro::Rigid_Molecule_Type m;
  tessaro::init_rigid_molecule(m, 3);
  m.i_coor[1] = rt::Vec3<float>(1.5f, 0.0f, 0.0f);
  m.i_coor[2] = rt::Vec3<float>(2.0f, 1.2f, 0.0f);
  m.euler = rt::Mat3<float>::identity();
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(10, 10, 10), rt::Vec3<float>(90, 90, 90), cell, "A");
  tessaro::rigid_molecule_error = true;
  // The conversion works on a copy, so the second half starts from the same unconverted molecule.
  tessaro::Rigid_Molecule_Type a = m;
  tessaro::Cartesian_to_Zmatrix(a, cell);
  EXPECT_EQ(rt::trim(tessaro::rigid_molecule_error_message),
            "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
  EXPECT_EQ(a.coor_type, m.coor_type);
  tessaro::Rigid_Molecule_Type b = m;
  b.connected = true;
  // Atom 3 is measured from atom 2. The offset is (0.5, 1.2), so its distance is 1.3, where a
  // distance from atom 1 would be about 2.33.
  b.conn[2] = {2, 1, 0};
  tessaro::Cartesian_to_Zmatrix(b, cell);
  EXPECT_EQ(b.coor_type, 'Z');
  EXPECT_NEAR(b.i_coor[1](1), 1.5f, 1e-6);
  EXPECT_NEAR(b.i_coor[2](1), std::sqrt(0.25f + 1.44f), 1e-5);
  // The flag outlives the test and would stop a later conversion in the same process.
  tessaro::rigid_molecule_error = false;
}

// The prefix is two characters wide and padded with blanks, and a label without digits has the
// number 0. "O1A" is refused for the letter after its digit, yet its prefix and number are still
// filled in.
TEST(GroupLabels, SplitTable) {
  struct Case {
    const char* label;
    const char* prefix;
    int number;
    bool ok;
  } cases[] = {{"C12   ", "C ", 12, true}, {"RB3   ", "RB", 3, true},  {"Ca    ", "Ca", 0, true},
               {"12    ", "  ", 12, true}, {"O1A   ", "O ", 1, false}, {"CA1", "CA", 1, true}};
  for (const Case& c : cases) {
    const tessaro::Group_Label g = tessaro::split_group_label(c.label);
    EXPECT_EQ(g.prefix.view(), c.prefix) << c.label;
    EXPECT_EQ(g.number, c.number) << c.label;
    EXPECT_EQ(g.ok, c.ok) << c.label;
  }
}

// The symbol is changed in place, so the tests pass string variables. The count nf starts at 5 to
// show that a successful lookup sets it to 0; an unknown symbol sets it to 1.
TEST(GroupLabels, MassLookupUpperCasesTheSymbol) {
  std::string s = "o ";
  float m = -1;
  int nf = 5;
  tessaro::atomic_mass_of_symbol(s, m, nf);
  EXPECT_EQ(s, "O ");
  EXPECT_EQ(nf, 0);
  EXPECT_FLOAT_EQ(m, 16.0f);
  std::string fe = "Fe";
  tessaro::atomic_mass_of_symbol(fe, m, nf);
  EXPECT_FLOAT_EQ(m, 55.85f);
  std::string q = "Qq";
  // The mass is reset so that the last check can tell an untouched value from the 55.85 left by
  // iron.
  m = -1;
  tessaro::atomic_mass_of_symbol(q, m, nf);
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(m, -1.0f);
}

}  // namespace
