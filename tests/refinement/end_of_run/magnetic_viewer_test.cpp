// The moment records of the viewer files, the moment and vector routines,
// the magnetic-domain files and the symmetry-mode structures: goldens
// written by gfortran with the record layouts, moments computed in
// non-orthogonal cells against a Cartesian reference built on gemmi's
// orthogonalisation, and the rules of the records (repeated sites,
// envelopes, instruction cuts, representations across phases, twins,
// file names, selectors, irreps counted once).
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/magnetic_viewer.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using V3 = rt::Vec3<float>;

namespace {

std::string golden(const std::string& name) {
  return klvr_test::source_path("tests/refinement/end_of_run/golden/" + name);
}

void reset() {
  run_control = Run_Control{};
  phase_control = Phase_Control{};
  phase_texts = Phase_Texts{};
  atom_texts = Atom_Texts{};
  atom_parameters.clear();
  reset_atom_state();
  reset_phase_state();
  reset_phase_pattern_state();
  propagation_vectors.clear();
  magdom = {};
  phase_space_groups = {};
  phase_cells = {};
  run_identity.file_code = rt::ftext(512);
  end_of_run_writers = End_Of_Run_Writers{};
  install_magnetic_viewer();
}

void set_cell(int p, const std::array<float, 6>& c) {
  klvr_crystal_metrics::set_crystal_cell(V3(c[0], c[1], c[2]), V3(c[3], c[4], c[5]), phase_cells(p));
  phase_pattern_state.cell_parameters(p)(1) = c;
}

void atom(int k, const char* label, const char* species, V3 x, const char* comment = "", int nt = 1) {
  atom_texts.label[k - 1] = label;
  atom_texts.typ[k - 1] = species;
  atom_texts.n_t[k - 1] = nt;
  for (int c = 1; c <= 3; ++c) atom_parameters.value(k, c) = x(c);
  atom_state.atom_comment[k - 1] = comment;
}
void slots(int k, std::initializer_list<std::pair<int, float>> values) {
  for (const auto& [s, v] : values) atom_parameters.value(k, s) = v;
}

std::vector<std::string> records(int p, int k0, int mode) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(140, "moments.txt", o);
  write_moment_records(p, k0, 140, mode);
  rt::close_unit(140);
  return klvr_test::read_lines("moments.txt");
}

// The numbers of an SKP record after its two integers.
std::vector<float> skp_numbers(const std::string& line) {
  std::istringstream in(line.substr(3));
  std::vector<float> v;
  float x;
  while (in >> x) v.push_back(x);
  return {v.begin() + 2, v.begin() + std::min<std::size_t>(v.size(), 9)};
}

// Crystal components of moments in a cell from the oracle, one line each.
std::vector<std::array<float, 3>> oracle(const std::array<float, 6>& cell, const std::vector<std::string>& moments) {
  std::string in;
  for (float v : cell) in += std::to_string(v) + " ";
  in += "\n";
  for (const auto& m : moments) in += m + "\n";
  const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/moment_components.py", {}, in);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::array<float, 3>> out;
  for (const auto& l : klvr_test::split_lines(r.out)) {
    std::istringstream s(l);
    std::array<float, 3> v{};
    s >> v[0] >> v[1] >> v[2];
    out.push_back(v);
  }
  return out;
}

void expect_near3(const std::vector<float>& got, std::size_t at, const std::array<float, 3>& want, const char* what) {
  ASSERT_GE(got.size(), at + 3) << what;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[at + i], want[i], 2e-5f) << what << " component " << i + 1;
}

int code_of(const rt::Mat3<int>& r) {
  for (int c = 1; c <= 36; ++c)
    if (klvr_crystallographic_symmetry::reference_rotations[static_cast<std::size_t>(c - 1)] == r) return c;
  return 0;
}

// ---------------------------------------------------------------------------
// Moment and vector routines
// ---------------------------------------------------------------------------

TEST(EndOfRunMomentVectors, SphericalMomentsInTheCellFrame) {
  struct Case {
    float m, phi, theta, gamma;
    V3 want;
  };
  const float s40 = std::sin(40.0f * 3.14159265f / 180.0f), c40 = std::cos(40.0f * 3.14159265f / 180.0f);
  const std::vector<Case> cases{
      {2.0f, 30.0f, 40.0f, 90.0f, V3(2 * s40 * std::sqrt(3.0f) / 2, 2 * s40 * 0.5f, 2 * c40)},
      {3.0f, 77.0f, 0.0f, 120.0f, V3(0.0f, 0.0f, 3.0f)},  // along the third axis whatever phi
      // gamma = 120, phi = 60: along the second axis, of unit vector length.
      {1.0f, 120.0f, 90.0f, 120.0f, V3(0.0f, 1.0f, 0.0f)},
      {1.0f, 10.0f, 90.0f, 0.0f, V3(0.0f, 0.0f, 0.0f)},  // no frame: only the third component
      {2.0f, 10.0f, 60.0f, 180.0f, V3(0.0f, 0.0f, 1.0f)},
  };
  for (const Case& c : cases) {
    V3 out;
    moment_spherical_to_crystal_cell(c.m, c.phi, c.theta, c.gamma, out);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(out(i), c.want(i), 1e-5f) << c.phi << " " << c.gamma << " " << i;
  }
  // In a triclinic cell the general routine agrees with the Cartesian
  // reference.
  const std::array<float, 6> cell{5.0f, 6.0f, 7.0f, 80.0f, 100.0f, 110.0f};
  klvr_crystal_metrics::Cell_Type ct;
  klvr_crystal_metrics::set_crystal_cell(V3(5, 6, 7), V3(80, 100, 110), ct);
  const auto want = oracle(cell, {"sph 2 30 40", "sph 1.5 200 120", "sph 1 0 0"});
  ASSERT_EQ(want.size(), 3u);
  const float args[3][3] = {{2, 30, 40}, {1.5f, 200, 120}, {1, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    V3 out;
    moment_spherical_to_crystal(args[k][0], args[k][1], args[k][2], ct.Orth_Cr_cel, ct.lengths, out);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(out(i), want[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)], 2e-5f);
  }
}

TEST(EndOfRunMomentVectors, OperatorAndLocalFrame) {
  const auto r = rt::Mat3<float>::rows(0, -1, 0, 1, -1, 0, 0, 0, 1);
  const V3 v(0.1f, 0.2f, 0.3f), t(0.5f, 0.25f, 0.0f);
  V3 out;
  apply_operator(r, v, out, t, 0);
  EXPECT_EQ(out, V3(-0.2f, 0.1f - 0.2f, 0.3f));
  apply_operator(rt::Mat3<float>::identity(), v, out, t, 1);
  EXPECT_EQ(out, V3(0.1f + 0.5f, 0.2f + 0.25f, 0.3f));
  V3 same = v;
  apply_operator(r, same, same, t, 1);  // in place
  EXPECT_EQ(same, V3(-0.2f + 0.5f, 0.1f + 0.25f - 0.2f, 0.3f));

  V3 x(1.0f, 2.0f, 3.0f);
  to_local_frame(rt::Mat3<float>::identity(), V3(0.5f, 0.5f, 0.5f), x);
  EXPECT_EQ(x, V3(0.5f, 1.5f, 2.5f));
  // A rotation by 90 degrees about z: the transpose takes y back to x.
  x = V3(0.0f, 2.0f, 1.0f);
  to_local_frame(rt::Mat3<float>::rows(0, -1, 0, 1, 0, 0, 0, 0, 1), V3(0, 0, 0), x);
  EXPECT_EQ(x, V3(2.0f, 0.0f, 1.0f));
}

TEST(EndOfRunMomentVectors, MomentFormOfOperators) {
  struct Case {
    rt::Mat3<int> r;
    int t;
    const char* want;
  };
  const std::vector<Case> cases{
      {rt::Mat3<int>::identity(), 1, "u,v,w"},
      {rt::Mat3<int>::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), -1, "u,-v,w"},
      {rt::Mat3<int>::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), 1, "u,v,w"},      // axial vector: the inversion cancels
      {rt::Mat3<int>::rows(1, 0, 0, 0, 1, 0, 0, 0, -1), 1, "-u,-v,w"},      // mirror
      {rt::Mat3<int>::rows(1, -1, 0, 1, 0, 0, 0, 0, 1), -1, "-u+v,-u,-w"},  // hexagonal six-fold, time reversed
  };
  for (const Case& c : cases) {
    std::string text = rt::ftext(20);
    moment_operator_symbol(c.r, c.t, text);
    EXPECT_EQ(rt::trim(text), c.want);
    EXPECT_EQ(text.size(), 20u);
  }
}

// ---------------------------------------------------------------------------
// Moment records
// ---------------------------------------------------------------------------

TEST(EndOfRunMomentRecords, PerAtomSitesEnvelopesAndCuts) {
  reset();
  phase_control.nat(1) = 3;
  phase_control.jbt(1) = 1;
  set_cell(1, {5, 5, 5, 90, 90, 90});
  atom(1, "Mn1", "MMN3", V3(0, 0, 0), "# ENVELOP 0.5 0.5 0.5 1");
  atom(2, "Mn2", "MMN3", V3(0.0004f, 0, 0));
  atom(3, "Mn3", "MV3", V3(0.5f, 0.5f, 0.5f), "# SCALE2 POLY Mn3", 3);
  slots(1, {{6, 1.0f}, {7, 2.0f}, {8, -12.5f}, {12, 0.25f}});
  slots(3, {{9, 0.5f}});
  atom_state.vek[0] = 1;
  atom_state.vek[1] = -2;
  atom_state.vek[2] = 0;
  atom_state.mag[0] = atom_state.mag[1] = 1;
  atom_state.mag[2] = 3;
  // Mode -1: the second atom shares the first one's site (one MATOM, two
  // SKP); the third carries the envelope of the first; BOND cuts the
  // display text only where it is the first instruction found.
  const std::vector<std::string> own{
      "MATOM Mn1     MN      0.00000  0.00000  0.00000  SCALE 1.0 GROUP ENVELOP 0.5 0.5 0.5 1",
      "SKP           1  1  1.00000  2.00000 -12.50000    0.00000  0.00000  0.00000    0.25000  ",
      "SKP           2  1  0.00000  0.00000  0.00000    0.00000  0.00000  0.00000    0.00000  ",
      "MATOM Mn3     V       0.50000  0.50000  0.50000  SCALE 1.0 GROUP ENVELOP 0.5 0.5 0.5 1",
      "SKP           1  3  0.00000  0.00000  0.00000    0.50000  0.00000  0.00000    0.00000   SCALE2 POLY Mn3",
  };
  EXPECT_EQ(records(1, 0, -1), own);
  // Appended to another file: POLY cuts too.
  EXPECT_EQ(records(1, 0, 2).back(),
            "SKP           1  3  0.00000  0.00000  0.00000    0.50000  0.00000  0.00000    0.00000   SCALE2");
  // Mode -10: only the atoms of kind 1 or 3; a repeated site is judged
  // against every earlier atom, also one left out.
  atom_texts.n_t[0] = 0;
  const auto lines = records(1, 0, -10);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("SKP           2  1", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].substr(0, 10), "MATOM Mn3 ");
  EXPECT_NE(lines[1].find("GROUP "), std::string::npos);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 6), "GROUP ");  // no envelope seen in this block
}

TEST(EndOfRunMomentRecords, DescriptionsAgainstTheCartesianReference) {
  const std::array<float, 6> cell{5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f};
  auto load = [&](int jbt, int hel) {
    reset();
    phase_control.nat(1) = 1;
    phase_control.jbt(1) = jbt;
    phase_control.hel(1) = hel;
    set_cell(1, cell);
    atom(1, "Co1", "MCO2", V3(0.1f, 0.2f, 0.3f));
    atom_state.mag[0] = 1;
  };
  const auto want =
      oracle(cell, {"sph 2 30 40", "sph 1 120 90", "cart 1.5 0 0", "cart 0 0.8 0", "cart 0 1.5 0", "cart -0.8 0 0"});
  ASSERT_EQ(want.size(), 6u);
  // Spherical triples: Jbt -1 in a file of its own, -10 in mode -10.
  for (const auto& [jbt, mode] : std::vector<std::pair<int, int>>{{-1, -1}, {-1, 3}, {-10, -10}}) {
    load(jbt, 0);
    phase_control.nat(1) = 1;
    atom_texts.n_t[0] = 1;
    slots(1, {{6, 2.0f}, {7, 30.0f}, {8, 40.0f}, {9, 1.0f}, {10, 120.0f}, {11, 90.0f}});
    const auto n = skp_numbers(records(1, 0, mode).back());
    expect_near3(n, 0, want[0], "spherical real part");
    expect_near3(n, 3, want[1], "spherical imaginary part");
  }
  // Crystal components stay as stored, whatever the cell (Jbt -10 read in
  // mode -1 and Jbt 1).
  for (int jbt : {1, -10}) {
    load(jbt, 0);
    slots(1, {{6, 2.0f}, {7, 30.0f}, {8, 40.0f}, {9, 1.0f}, {10, 120.0f}, {11, 90.0f}});
    EXPECT_EQ(skp_numbers(records(1, 0, -1).back()), (std::vector<float>{2, 30, 40, 1, 120, 90, 0}));
  }
  // Helix: with all angles 0 the two axes are x and y; a turn of phi by 90
  // takes them to y and -x.
  for (const auto& [phi, r, i] : std::vector<std::tuple<float, int, int>>{{0.0f, 2, 3}, {90.0f, 4, 5}}) {
    load(1, 2);
    slots(1, {{6, 1.5f}, {7, 0.8f}, {8, 0.0f}, {9, phi}, {10, 0.0f}});
    const auto n = skp_numbers(records(1, 0, -1).back());
    expect_near3(n, 0, want[static_cast<std::size_t>(r)], "helix real part");
    expect_near3(n, 3, want[static_cast<std::size_t>(i)], "helix imaginary part");
  }
}

TEST(EndOfRunMomentRecords, ConicalModel) {
  auto load = [](const std::array<float, 6>& cell, int irf) {
    reset();
    phase_control.nat(1) = 2;
    phase_control.jbt(1) = 5;
    phase_control.irf(1)(1) = irf;
    set_cell(1, cell);
    propagation_vectors.value(1, 1, 1) = 0.25f;
    propagation_vectors.value(3, 1, 1) = 0.5f;
    atom(1, "Cr1", "MCR3", V3(0.2f, 0.0f, 0.4f), "# COLOR RED BOND Cr1 Cr2 0 3");
    atom(2, "Cr2", "MCR3", V3(0.6f, 0.5f, 0.0f));
    // The cone axis of the first atom (along z) holds for both atoms.
    slots(1, {{6, 2.0f}, {7, 30.0f}, {8, 0.1f}, {12, 0.05f}});
    slots(2, {{6, 2.0f}, {7, 30.0f}, {9, 90.0f}, {10, 90.0f}});
  };
  load({4, 4, 4, 90, 90, 90}, 0);
  const auto own = records(1, 0, -1);
  ASSERT_EQ(own.size(), 6u);
  // Ferromagnetic component along the axis, then the helical parts with
  // the conical phase k.x + Phase + MagPh = 0.05 + 0.2 + 0.1 + 0.05.
  EXPECT_EQ(own[1],
            "SKP           1  1  0.00000  0.00000  1.73205    0.00000  0.00000  0.00000    0.00000   COLOR  1.00 "
            "0.00 0.00 1.00");
  // The axis components that vanish keep the sign of -sin(theta) and
  // -sin(phi), as formatted output shows them.
  EXPECT_EQ(own[2], "SKP           2  1  1.00000 -0.00000 -0.00000    0.00000  1.00000 -0.00000    0.40000");
  const auto appended = records(1, 0, 4);
  for (std::size_t k : {0u, 3u}) EXPECT_EQ(appended[k], own[k]);
  EXPECT_EQ(appended[2], own[2] + "   COLOR  1.00 0.00 0.00 1.00");
  // Without the ferromagnetic term: one SKP record per atom.
  load({4, 4, 4, 90, 90, 90}, 1);
  const auto one = records(1, 0, -1);
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[1],
            "SKP           1  1  1.00000 -0.00000 -0.00000    0.00000  1.00000 -0.00000    0.40000   COLOR  1.00 "
            "0.00 0.00 1.00");
  // A monoclinic cell: the file of its own scales before the matrix, the
  // appended block after it; the appended one is the crystal components.
  const std::array<float, 6> mono{4, 5, 6, 90, 110, 90};
  load(mono, 0);
  atom_parameters.value(1, 10) = 90.0f;  // the cone axis along x
  const auto n_own = skp_numbers(records(1, 0, -1)[1]);
  const auto n_app = skp_numbers(records(1, 0, 1)[1]);
  const auto want = oracle(mono, {"cart 1.7320508 0 0"});
  ASSERT_EQ(want.size(), 1u);
  expect_near3(n_app, 0, want[0], "ferromagnetic part");
  EXPECT_GT(std::abs(n_own[2] - n_app[2]), 1e-3f);
}

TEST(EndOfRunMomentRecords, BasisFunctionsOfTheRepresentationAcrossPhases) {
  reset();
  // Phase 1 holds two representations; the atom of phase 2 with Mag 1
  // takes representation 3.
  phase_control.nat(1) = 1;
  phase_control.ireps(1) = -2;
  phase_control.nat(2) = 2;
  phase_control.isy(2) = -2;
  phase_control.n_bas(2) = 1;
  phase_control.nsym(2) = 2;
  phase_state.ci_indicator(2)[0] = 1;
  phase_state.rot_code(2)[0] = code_of(rt::Mat3<int>::identity());
  phase_state.rot_code(2)[1] = code_of(rt::Mat3<int>::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1));
  ASSERT_GT(phase_state.rot_code(2)[1], 0);
  phase_state.rot_trans(2)[1] = {0.5f, 0.0f, 0.5f};
  for (int c = 1; c <= 3; ++c) {
    phase_state.basis_r(c, 1, 3, 1) = 0.5f * c;
    phase_state.basis_i(c, 1, 3, 2) = -0.25f * c;
    phase_state.basis_r(c, 1, 1, 1) = 9.0f;  // representation of phase 1: not used
  }
  atom(2, "Fe1", "MFE3", V3(0.7f, 0.2f, 0.1f), "# COLOR BLUE");
  atom(3, "O1", "O", V3(0, 0, 0), "", 0);
  atom_state.mag[1] = 1;
  slots(2, {{6, 2.0f}, {12, 0.125f}});
  const std::vector<std::string> want{
      "MATOM Fe1_1       FE      0.70000  0.20000  0.10000  SCALE 1.0 GROUP ",
      "SKP           1  1  0.00000  0.00000  0.00000    1.00000  2.00000  3.00000    0.12500   COLOR  0.00 0.00 1.00 "
      "1.00",
      "MATOM Fe1_2       FE     -0.20000  0.20000  0.40000  SCALE 1.0 GROUP ",
      "SKP           1  1  0.50000  1.00000  1.50000    0.00000  0.00000  0.00000    0.12500   COLOR  0.00 0.00 1.00 "
      "1.00",
  };
  EXPECT_EQ(records(2, 1, -1), want);
}

// ---------------------------------------------------------------------------
// Magnetic-domain files
// ---------------------------------------------------------------------------

void load_domain_phase() {
  reset();
  run_identity.file_code = rt::ftext(512, "domain");
  run_control.nph = 1;
  phase_control.nat(1) = 2;
  phase_control.jbt(1) = 1;
  phase_control.isy(1) = -1;
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  phase_texts.name(1) = "Fe test phase";
  phase_state.sg_symbol(1) = "P 2";
  phase_state.n_symlines(1) = 2;
  phase_state.sym_lines[0].assign(2, rt::FixedText<256>{});
  phase_state.sym_lines[0][0] = "SYMM -x,y,-z";
  phase_state.sym_lines[0][1] = "MSYM -u,v,-w,0.0";
  phase_pattern_state.cell_info(1) = "# magnetic cell";
  set_cell(1, {5, 6, 7, 90, 90, 90});
  atom(1, "Fe1", "MFE3", V3(0.1f, 0.2f, 0.3f), "# COLOR RED BOND Fe1 Fe1 0 3");
  atom(2, "Fe2", "MFE2", V3(0.6f, 0.7f, 0.8f), "# ENVELOP 1 0 0 1");
  slots(1, {{6, 1.5f}, {7, -2.25f}, {8, 0.5f}, {10, 0.25f}, {12, 0.125f}});
  slots(2, {{6, 12.5f}, {7, 3.0f}, {8, 0.75f}});
  atom_state.vek[0] = 1;
  atom_state.mag[0] = 1;
  atom_state.mag[1] = 2;
  phase_control.magdom_index(1) = 1;
  magdom(1).count = 2;
  auto& set = phase_state.magdom_extra[0];
  set.trans = true;
  set.dmat[0] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  set.dmat[1] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  set.dt[1] = {0.5f, 0.0f, 0.0f};
}

TEST(EndOfRunDomainFiles, TranslatedDomainMatchesGolden) {
  load_domain_phase();
  end_of_run_writers.write_domain_viewer_files(1);
  EXPECT_EQ(klvr_test::read_lines("domain_ph1_dom2.qvx"), klvr_test::read_lines(golden("domain_ph1_dom2.qvx")));
  // The identity domain is the magnetic-phase file but for its first record.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(131, "phase.qvx", o);
  write_viewer_file(1, 0, 131, -1);
  rt::close_unit(131);
  auto own = klvr_test::read_lines("phase.qvx");
  auto dom = klvr_test::read_lines("domain_ph1_dom1.qvx");
  ASSERT_EQ(own.size(), dom.size());
  EXPECT_EQ(dom[0], "!   FILE for Vistel: Magnetic Domain # 1");
  EXPECT_EQ(std::vector<std::string>(own.begin() + 1, own.end()), std::vector<std::string>(dom.begin() + 1, dom.end()));
}

TEST(EndOfRunDomainFiles, RotatedDomainsTwinsAndNames) {
  // MAGDOM domains: the positions stay, the moments turn.
  load_domain_phase();
  phase_state.magdom_extra[0].trans = false;
  write_domain_viewer_files(1);
  const auto lines = klvr_test::read_lines("domain_ph1_dom2.qvx");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[11], "MATOM Fe1     FE      0.10000  0.20000  0.30000  SCALE 1.0 GROUP ");
  EXPECT_EQ(lines[12].substr(0, 45), "SKP           1  1 -1.50000 -2.25000 -0.50000");

  // A twin set writes nothing.
  load_domain_phase();
  run_identity.file_code = rt::ftext(512, "twin");
  phase_state.magdom_extra[0].twin = true;
  write_domain_viewer_files(1);
  EXPECT_FALSE(std::filesystem::exists("twin_ph1_dom1.qvx"));

  // Domain 12 of phase 3 with the set 2.
  load_domain_phase();
  run_identity.file_code = rt::ftext(512, "abc");
  phase_control.nat(1) = phase_control.nat(2) = 0;
  phase_control.nat(3) = 0;
  phase_control.magdom_index(3) = 2;
  magdom(2).count = 12;
  write_domain_viewer_files(3);
  const auto d12 = klvr_test::read_lines("abc_ph3_dom12.qvx");
  ASSERT_FALSE(d12.empty());
  EXPECT_EQ(d12[0], "!   FILE for Vistel: Magnetic Domain #12");
  EXPECT_EQ(d12.back(), "}");
}

// ---------------------------------------------------------------------------
// Symmetry-mode structures
// ---------------------------------------------------------------------------

void load_mode_phase(int p) {
  reset();
  run_identity.file_code = rt::ftext(512, "abc");
  for (int q = 1; q < p; ++q) phase_control.nat(q) = 0;
  phase_control.nat(p) = 2;
  phase_control.jbt(p) = 6;
  phase_texts.name(p) = "TiO test";
  klvr_crystal_metrics::set_crystal_cell(V3(4, 4, 4.2f), V3(90, 90, 90), phase_cells(p));
  auto& g = phase_space_groups(p);
  g.hm_symbol = "P 1 2 1";
  g.lattice_letter = "P";
  g.reduced_count = 2;
  g.centre_code = 1;
  g.operator_symbols[0] = "x,y,z";
  g.operator_symbols[1] = "-x+1/2,y,-z";
  phase_state.max_dst_dist(p) = 3.0f;
  phase_state.max_dst_angles(p) = 2.5f;
  phase_state.tolerance(p) = 20.0f;
  atom(1, "Ti1", "Ti", V3(0, 0, 0), "# COLOR DARKGREEN BOND Ti1 O1 1.5 2.5", 0);
  atom(2, "O1", "O", V3(0.5f, 0.5f, 0), "", 0);
  slots(1, {{4, 0.5f}, {5, 1.0f}});
  slots(2, {{4, 0.8f}, {5, 0.5f}});
  auto& st = atom_state;
  st.pol_rows = 3;
  st.pol_vectors.assign(static_cast<std::size_t>(3 * limits::npht), Pol_Vector{});
  st.n_vector_modes(p) = 3;
  auto entry = [&](int i, int nm, const char* atm, const char* irrep, float coeff, std::array<float, 3> v) {
    Pol_Vector& e = st.pol_vector(i, p);
    e.nm = nm;
    e.atm = atm;
    e.irrep = irrep;
    e.coeff = coeff;
    e.v = v;
  };
  entry(1, 1, "Ti1", "GM1+", 1.0f, {0, 0, 1});
  entry(2, 2, "O1", "GM4-", 0.5f, {1, 0, 0});
  entry(3, 1, "O1", "GM1+", -1.0f, {0, 0, 1});
  st.n_amplitudes(p) = 2;
  st.amplitude_name_at(p, 1) = "A1";
  st.amplitude_name_at(p, 2) = "A2";
  st.amplitude_flag(p, 1) = 1;
  st.amplitude_flag(p, 2) = -1;
  phase_pattern_parameters.value(p, 98, 1) = 0.1f;
  phase_pattern_parameters.number(p, 98, 1) = 1;
  phase_pattern_parameters.value(p, 99, 1) = -0.05f;
  svalx = rt::Array1<float>(3, 0.0f, 0);
}

void open_listings() {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "modes.out", o);
  rt::open_unit(8, "modes.sum", o);
}
void close_listings() {
  rt::close_unit(7);
  rt::close_unit(8);
}

TEST(EndOfRunModeStructures, SingleModesMatchGoldens) {
  load_mode_phase(1);
  open_listings();
  end_of_run_writers.write_mode_structures(1, 2);
  close_listings();
  EXPECT_EQ(klvr_test::read_lines("abc_1.qzf"), klvr_test::read_lines(golden("abc_1.qzf")));
  EXPECT_EQ(klvr_test::read_lines("abc_1_mode_1.qvx"), klvr_test::read_lines(golden("abc_1_mode_1.qvx")));
  // A negative selector: no file, but listed with its displacements.
  EXPECT_FALSE(std::filesystem::exists("abc_1_mode_2.qvx"));
  const auto out = klvr_test::read_lines("modes.out");
  const std::string o1 =
      "     Atom O1     O    0.47500     0.50000     0.00000     -0.02500   0.00000   0.00000     0.10000";
  EXPECT_NE(std::find(out.begin(), out.end(), o1), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(),
                      " => Structure corresponding to the single mode #  2 with amplitude A2 :  -0.05000"),
            out.end());
  // The atoms hold the distorted positions afterwards.
  EXPECT_FLOAT_EQ(atom_parameters.value(1, 3), 0.1f);
  EXPECT_FLOAT_EQ(atom_parameters.value(2, 1), 0.475f);
  EXPECT_FLOAT_EQ(atom_parameters.value(2, 3), -0.1f);
}

TEST(EndOfRunModeStructures, NamesDeviationsAndValsumRecords) {
  // Phase 12: its files are named with two digits; Jdi 4 drops the
  // DISTANCE and RESTRAINTS records; the deviations of the coordinates come
  // from the covariance of the refined amplitudes.
  load_mode_phase(12);
  phase_control.jdi(12) = 4;
  svalx(1) = 0.02f;
  // The covariance of the refined amplitude (multiplier 1), which the
  // deviations are propagated through; O1's B is tied to Ti1's parameter 2
  // (su 0.01) with multiplier 2 and shows twice its deviation.
  run_control.nref_par = 2;
  rjac = rt::Array2<float>(2, 2, 0.0f);
  rjac(1, 1) = 0.02f * 0.02f;
  rjac(2, 2) = 0.01f * 0.01f;
  phase_pattern_parameters.code(12, 98, 1) = 1.0f;
  for (int a : {1, 2}) {
    atom_parameters.number(a, 4) = 2;
    atom_parameters.code(a, 4) = static_cast<float>(a);
  }
  atom_state.pol_vector(2, 12).nm = 1;  // O1 moves along x and z by mode 1
  open_listings();
  write_mode_structures(12, 2);
  close_listings();
  EXPECT_TRUE(std::filesystem::exists("abc_12_mode_1.qvx"));
  const auto qzf = klvr_test::read_lines("abc_12.qzf");
  EXPECT_EQ(std::find(qzf.begin(), qzf.end(), "DISTANCE "), qzf.end());
  ASSERT_GE(qzf.size(), 9u);
  std::string text = rt::ftext(80);
  klvr_string_utilities::setnum_std(0.1f, 0.02f, text);
  const std::string& ti = qzf[7];
  EXPECT_EQ(ti.substr(46, rt::len_trim(text)), rt::trim(text)) << ti;
  klvr_string_utilities::setnum_std(0.5f + 0.1f * 0.5f, 0.5f * 0.02f, text);
  EXPECT_EQ(qzf[8].substr(18, rt::len_trim(text)), rt::trim(text)) << qzf[8];
  for (const auto& [line, b, su] : {std::tuple{7, 0.5f, 0.01f}, std::tuple{8, 0.8f, 0.02f}}) {
    klvr_string_utilities::setnum_std(b, su, text);
    EXPECT_EQ(qzf[static_cast<std::size_t>(line)].substr(60, rt::len_trim(text)), rt::trim(text)) << qzf[line];
  }
  rjac = rt::Array2<float>();
}

TEST(EndOfRunModeStructures, IrrepsCountEachModeOnce) {
  load_mode_phase(1);
  atom_state.amplitude_flag(1, 1) = 2;
  // Mode 2 is listed under GM4- and again under GM1+.
  atom_state.n_vector_modes(1) = 3;
  atom_state.pol_vector(3, 1) = Pol_Vector{2, rt::FixedText<6>("Ti1"), rt::FixedText<12>("GM1+"), 1.0f, {1, 0, 0}};
  open_listings();
  write_mode_structures(1, 2);
  close_listings();
  EXPECT_TRUE(std::filesystem::exists("abc_1_Irrep_GM1+.qvx"));
  EXPECT_TRUE(std::filesystem::exists("abc_1_Irrep_GM4-.qvx"));
  const auto sum = klvr_test::read_lines("modes.sum");
  // GM1+ takes modes 1 and 2; GM4- finds mode 2 counted already.
  std::string amp = rt::ftext(80);
  klvr_string_utilities::setnum_std(std::sqrt(0.1f * 0.1f + 0.05f * 0.05f), 0.0f, amp);
  EXPECT_NE(std::find(sum.begin(), sum.end(),
                      "   => Global Amplitude of Representation GM1+         : " + std::string(rt::trim(amp))),
            sum.end());
  EXPECT_NE(std::find(sum.begin(), sum.end(), "   => Global Amplitude of Representation GM4-         :  0.00000"),
            sum.end());
  // Selector 2 draws the arrows of the irreps.
  const auto gm1 = klvr_test::read_lines("abc_1_Irrep_GM1+.qvx");
  EXPECT_NE(std::find(gm1.begin(), gm1.end(), "arrow_disp"), gm1.end());
  // In GM4- only O1 moves: Ti1 gets no arrow.
  std::vector<std::string> matoms;
  for (const auto& l : klvr_test::read_lines("abc_1_Irrep_GM4-.qvx"))
    if (l.rfind("MATOM ", 0) == 0) matoms.push_back(l.substr(0, 12));
  EXPECT_EQ(matoms, std::vector<std::string>{"MATOM O1    "});
}

TEST(EndOfRunModeStructures, FilesThatCannotBeOpenedStillMoveTheAtoms) {
  load_mode_phase(1);
  run_identity.file_code = rt::ftext(512, "no_such_folder/abc");
  open_listings();
  write_mode_structures(1, 2);
  close_listings();
  EXPECT_FALSE(std::filesystem::exists("no_such_folder"));
  const auto out = klvr_test::read_lines("modes.out");
  EXPECT_NE(std::find(out.begin(), out.end(), " => Final Complete Structure with contribution of all modes "),
            out.end());
  EXPECT_FLOAT_EQ(atom_parameters.value(2, 1), 0.475f);
}

}  // namespace
