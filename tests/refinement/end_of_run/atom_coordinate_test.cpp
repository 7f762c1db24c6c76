// ctest-labels: golden oracle
// The atom-coordinate file: golden files of
// golden/make_atom_coordinate_goldens.f90 for each record kind, the
// folding, naming and duplicate rules, and the whole-cell listing compared
// with the unit-cell sites of an independent crystallographic library.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

struct Atom {
  const char* label;
  float x, y, z;
};

void load_phase(const char* symbol, std::array<float, 6> cell, int cen, int nsym, int jbt, int jdi,
                const std::vector<Atom>& atoms) {
  init_global_state();
  reset_phase_state();
  suffix_mode = false;
  run_identity.file_code = rt::ftext(512, "atm");
  run_dimensions.npatt = 1;
  run_control.nph = 1;
  phase_control.cen(1) = cen;
  phase_control.nsym(1) = nsym;
  phase_control.jbt(1) = jbt;
  phase_control.jdi(1) = jdi;
  phase_control.nat(1) = static_cast<int>(atoms.size());
  phase_state.sg_symbol(1) = symbol;
  klvr_crystallographic_symmetry::set_spacegroup(symbol, phase_space_groups(1));
  phase_pattern_state.cell_parameters(1)(1) = cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(cell[0], cell[1], cell[2]),
                                         rt::Vec3<float>(cell[3], cell[4], cell[5]), phase_cells(1));
  auto& m = atom_state.cell_transform(1);
  m = {};
  for (int i = 0; i < 3; ++i) m[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0f;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    atom_texts.label[i] = atoms[i].label;
    atom_texts.typ[i] = "FE";
    atom_texts.n_t[i] = 0;
    atom_state.in[i] = atom_state.fin[i] = 0;
    atom_state.mag[i] = atom_state.vek[i] = 0;
    atom_parameters.value(k, 1) = atoms[i].x;
    atom_parameters.value(k, 2) = atoms[i].y;
    atom_parameters.value(k, 3) = atoms[i].z;
    atom_parameters.value(k, 4) = 0.5f;
    atom_parameters.value(k, 5) = 1.0f;
  }
}

class AtomCoordinates : public ::testing::Test {
 protected:
  void SetUp() override { rt::throw_on_stop(); }
};

// The magnetic phase of the goldens: Mn1 with moment (1, 2, 3), MagPh
// 0.125 and k = (1/2, 0, 0).
void load_magnetic(int jdi) {
  load_phase("P -1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 2, 1, 1, jdi, {{"Mn1", 0.1f, 0.2f, 0.3f}});
  atom_texts.typ[0] = "MN";
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  atom_texts.n_t[0] = 1;
  atom_state.mag[0] = 1;
  atom_state.vek[0] = 1;
  atom_parameters.value(1, 6) = 1.0f;
  atom_parameters.value(1, 7) = 2.0f;
  atom_parameters.value(1, 8) = 3.0f;
  atom_parameters.value(1, 12) = 0.125f;
  phase_state.mag_code(1)[0][0] = 1;
}

TEST_F(AtomCoordinates, EachRecordKindEqualsItsGolden) {
  load_phase("P -1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 2, 1, 0, 2,
             {{"Fe1", 0.1f, 0.2f, 0.3f}, {"O1", 0.5f, 0.0f, 0.5f}});
  write_atom_coordinate_file(1, 0);
  EXPECT_EQ(klvr_test::read_lines("atm1.atm"), golden("atm_plain.atm"));

  load_magnetic(2);
  write_atom_coordinate_file(1, 0);
  EXPECT_EQ(klvr_test::read_lines("atm1.atm"), golden("atm_magnetic.atm"));
  // Writing the file leaves the phase's operators as they were.
  EXPECT_EQ(phase_control.nsym(1), 1);
  load_magnetic(-1);
  write_atom_coordinate_file(1, 0);
  EXPECT_EQ(klvr_test::read_lines("atm1.atm"), golden("atm_moments.atm"));

  load_phase("P -1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 2, 1, 15, 2, {{"Fe1", 0.1f, 0.2f, 0.3f}});
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  atom_state.cell_transform(1)[0][0] = 2.0f;
  write_atom_coordinate_file(1, 0);
  EXPECT_EQ(klvr_test::read_lines("atm1.atm"), golden("atm_modulated.atm"));
}

// The inverted image of a moment whose vector the centre reverses carries
// the conjugate coefficient with the opposite phase: the moment of cell L
// moved to -(x + L) = (0.9, 0.8, 0.7) with L = -(1, 1, 1), so Re[S exp(-2 pi
// i (k.L + 0.125))] = Re[S* exp(-2 pi i (0.6 - 0.125))].
TEST_F(AtomCoordinates, InvertedImageOfAGeneralVectorIsTheConjugate) {
  load_magnetic(-1);
  propagation_vectors.value(1, 1, 1) = 0.1f;
  propagation_vectors.value(2, 1, 1) = 0.2f;
  propagation_vectors.value(3, 1, 1) = 0.3f;
  atom_parameters.value(1, 10) = 1.0f;  // I = (0, 1, 0)
  write_atom_coordinate_file(1, 0);
  const auto lines = klvr_test::read_lines("atm1.atm");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[7], "MK_P   1     1.000    2.000    3.000    0.000    1.000    0.000  0.12500");
  EXPECT_EQ(lines[8], "ATOM Mn1      0.90000  0.80000  0.70000  0.50000  1.00000     MN  ");
  EXPECT_EQ(lines[9], "MK_P   1     1.000    2.000    3.000    0.000   -1.000    0.000  0.47500");
}

// The plain records of the whole cell (Jdi = 2) hold the unit-cell sites
// of an independent library's expansion, centred and centrosymmetric
// groups included.
TEST_F(AtomCoordinates, WholeCellEqualsTheUnitCellSitesOfAnIndependentLibrary) {
  struct Case {
    const char* symbol;
    std::array<float, 6> cell;
    int cen, nsym;
    std::vector<Atom> atoms;
    std::vector<std::string> expected;
  } cases[] = {
      {"F m -3 m",
       {5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f},
       2,
       24,
       {{"Na", 0.0f, 0.0f, 0.0f}, {"Cl", 0.5f, 0.5f, 0.5f}},
       {"match Na 4", "match Cl 4"}},
      {"P n m a",
       {5.4423f, 7.6401f, 5.3811f, 90.0f, 90.0f, 90.0f},
       2,
       4,
       {{"Ca", 0.0347f, 0.25f, 0.9931f}, {"Ti", 0.0f, 0.0f, 0.5f}, {"O2", 0.2882f, 0.0372f, 0.7113f}},
       {"match Ca 4", "match Ti 4", "match O2 8"}},
      {"C 1 c 1", {9.0f, 5.0f, 8.0f, 90.0f, 105.0f, 90.0f}, 1, 2, {{"S1", 0.11f, 0.23f, 0.37f}}, {"match S1 4"}},
      {"R -3 m",
       {4.9f, 4.9f, 13.0f, 90.0f, 90.0f, 120.0f},
       2,
       6,
       {{"Bi", 0.0f, 0.0f, 0.4f}, {"Te", 0.0f, 0.0f, 0.0f}},
       {"match Bi 6", "match Te 3"}},
  };
  for (const Case& c : cases) {
    load_phase(c.symbol, c.cell, c.cen, c.nsym, 0, 2, c.atoms);
    write_atom_coordinate_file(1, 0);
    std::vector<std::string> args{"atm1.atm", c.symbol};
    for (float v : c.cell) args.push_back(std::to_string(v));
    for (const Atom& a : c.atoms)
      for (const std::string& w : {std::string(a.label), std::to_string(a.x), std::to_string(a.y), std::to_string(a.z)})
        args.push_back(w);
    const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/unit_cell_sites.py", args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(klvr_test::split_lines(r.out), c.expected) << c.symbol;
  }
}

TEST_F(AtomCoordinates, FoldingNamingAndVectorEdgeCases) {
  // An image at 0.999995 folds to about -0.000005 and stays there.
  load_phase("P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, 0, 1, {{"Fe1", 0.999995f, 0.5f, -0.000004f}});
  write_atom_coordinate_file(1, 0);
  auto lines = klvr_test::read_lines("atm1.atm");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "Fe1_1    -0.00001 0.50000-0.00000");

  // The tenth image is named Fe1_10; a six-character label is cut to 8.
  load_phase("P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, 15, 1,
             {{"Fe1", 0.01f, 0.0f, 0.0f}, {"Fe1abc", 0.02f, 0.0f, 0.0f}});
  phase_control.jdi(1) = 2;  // modulated, not magnetic: the plain names of the whole cell
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.1f;  // ten cells along a
  atom_state.cell_transform(1)[0][0] = 10.0f;
  phase_control.cen(1) = 2;
  write_atom_coordinate_file(1, 0);
  lines = klvr_test::read_lines("atm1.atm");
  const auto has = [&](const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("Fe1_11 "));
  EXPECT_TRUE(has("Fe1abc_1 "));  // Fe1abc_11 and Fe1abc_1 alike lose their last characters
  EXPECT_FALSE(has("Fe1abc_11"));

  // A conical phase whose Irf is 0 lists the zero vector first; more than
  // nine vectors print an asterisk for the vector number.
  load_phase("P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, 5, 1, {});
  phase_control.nvk(1) = 1;
  propagation_vectors.value(3, 1, 1) = 0.2f;
  write_atom_coordinate_file(1, 0);
  lines = klvr_test::read_lines("atm1.atm");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], "VECK   2");
  EXPECT_EQ(lines[5], "Vk_1   0.00000  0.00000  0.00000");
  EXPECT_EQ(lines[6], "Vk_2   0.00000  0.00000  0.20000");
  load_phase("P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, 1, 1, {});
  phase_control.nvk(1) = 10;
  write_atom_coordinate_file(1, 0);
  lines = klvr_test::read_lines("atm1.atm");
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[14].substr(0, 5), "Vk_* ");
}

TEST_F(AtomCoordinates, OperatorRangeOfAnAtom) {
  // In = 3, Fin = 4 of P n m a: operator 1 first, then 3 and 4.
  load_phase("P n m a", {5.4423f, 7.6401f, 5.3811f, 90.0f, 90.0f, 90.0f}, 1, 4, 0, 1,
             {{"O2", 0.2882f, 0.0372f, 0.7113f}});
  atom_state.in[0] = 3;
  atom_state.fin[0] = 4;
  write_atom_coordinate_file(1, 0);
  auto lines = klvr_test::read_lines("atm1.atm");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "O2_1      0.28820 0.03720 0.71130");
  EXPECT_EQ(lines[4], "O2_2      0.71180 0.53720 0.28870");  // -x, y+1/2, -z
  EXPECT_EQ(lines[5], "O2_3      0.21180 0.96280 0.21130");  // -x+1/2, -y, z+1/2 (folded)
  // Fin below In: the atom is left out.
  atom_state.in[0] = 4;
  atom_state.fin[0] = 3;
  write_atom_coordinate_file(1, 0);
  EXPECT_EQ(klvr_test::read_lines("atm1.atm").size(), 3u);
}

TEST_F(AtomCoordinates, FileThatCannotBeOpenedStopsTheRun) {
  load_phase("P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, 0, 1, {});
  run_identity.file_code = rt::ftext(512, "no_such_folder/atm");
  std::vector<std::string> messages;
  Sink_Bodies b;
  b.stop_warning = [&](std::string_view t, int) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
  EXPECT_THROW(write_atom_coordinate_file(1, 0), rt::ProgramStopped);
  reset_sink_bodies();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("no_such_folder/atm1.atm"), std::string::npos) << messages[0];
}

}  // namespace
