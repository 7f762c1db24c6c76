// Symmetry constraints of the control file on a small phase: VARY, FIX,
// FIX_, SAME and DLIM from the phase name and the command lines, shared
// sites, Biso turned into betas, +-k completion, and the switch by Aut.
#include "refinement/symmetry_constraints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;
namespace cs = klvr_crystallographic_symmetry;
namespace cm = klvr_crystal_metrics;

struct Atom {
  const char* label;
  const char* typ;
  float x, y, z, biso;
  int n_t;
};

class TessaroSymmetryConstraints : public ::testing::Test {
 protected:
  std::vector<std::string> lines;
  void SetUp() override {
    init_global_state();
    install_sink_bodies({.message_line = [this](std::string_view t) { lines.push_back(prefixed_line(t, " =>")); }});
    run_dimensions.npatt = 1;
    run_control.nph = 1;
    run_control.aut = true;
    run_control.cry = 0;
    phase_control.jbt(1) = 0;
    phase_control.laue(1) = 3;
    cs::set_spacegroup("P n m a", phase_space_groups(1));
    const float cell[6] = {5.5f, 7.8f, 5.4f, 90.0f, 90.0f, 90.0f};
    for (int k = 0; k < 6; ++k) phase_pattern_parameters.value(1, slots::cell_a + k, 1) = cell[k];
    cm::set_crystal_cell(cm::Vec3f(5.5f, 7.8f, 5.4f), cm::Vec3f(90.0f, 90.0f, 90.0f), phase_cells(1), "A");
    const std::vector<Atom> atoms = {
        {"Ca1", "CA", 0.03f, 0.25f, 0.99f, 0.5f, 0}, {"Ti1", "TI", 0.0f, 0.0f, 0.5f, 0.3f, 0},
        {"O1", "O", 0.49f, 0.25f, 0.05f, 0.6f, 2},   {"O2", "O", 0.29f, 0.04f, 0.71f, 0.7f, 0},
        {"O3", "O", 0.29f, 0.04f, 0.71f, 0.7f, 0},   {"O4", "O", 0.49f, 0.25f, 0.05f, 0.8f, -2},
    };
    phase_control.nat(1) = static_cast<int>(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const int a = static_cast<int>(i) + 1;
      atom_texts.label[i] = atoms[i].label;
      atom_texts.typ[i] = atoms[i].typ;
      atom_texts.n_t[i] = atoms[i].n_t;
      atom_parameters.value(a, 1) = atoms[i].x;
      atom_parameters.value(a, 2) = atoms[i].y;
      atom_parameters.value(a, 3) = atoms[i].z;
      atom_parameters.value(a, slots::atom_biso) = atoms[i].biso;
    }
    atom_parameters.value(3, slots::atom_beta11) = 0.004f;
  }
  void TearDown() override { reset_sink_bodies(); }
  static std::array<float, 3> xyz_codes(int atom) {
    return {atom_parameters.code(atom, 1), atom_parameters.code(atom, 2), atom_parameters.code(atom, 3)};
  }
  static float code(int atom, int slot) { return atom_parameters.code(atom, slot); }
  static void commands(std::vector<std::string> l) {
    phase_control.n_command_lines(1) = static_cast<int>(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) phase_texts.command_lines[0][i] = l[i];
  }
};

TEST_F(TessaroSymmetryConstraints, PhaseNameVaryAndFix) {
  phase_texts.name(1) = "CaTiO3 VARY xyz 0.5 cell FIX b";
  atom_parameters.code(1, slots::atom_biso) = 71.0f;
  symmetry_constraints();
  // Cell: refined, Laue mmm fixes the angles; a took the first new number
  // (7 was the highest in use).
  std::array<float, 6> cell;
  for (int k = 0; k < 6; ++k) cell[k] = phase_pattern_parameters.code(1, slots::cell_a + k, 1);
  EXPECT_EQ(cell, (std::array<float, 6>{81.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
  // Ca1 on the mirror x,1/4,z: x and z refined with multiplier 0.5, y fixed.
  EXPECT_EQ(xyz_codes(1), (std::array<float, 3>{90.5f, 0.0f, 110.5f}));
  // Ti1 on an inversion centre: fixed.
  EXPECT_EQ(xyz_codes(2), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(xyz_codes(3), (std::array<float, 3>{150.5f, 0.0f, 170.5f}));
  EXPECT_EQ(xyz_codes(4), (std::array<float, 3>{180.5f, 190.5f, 200.5f}));
  // O3 shares the site of O2: its codewords, not new ones.
  EXPECT_EQ(xyz_codes(5), xyz_codes(4));
  // FIX b: Biso and betas fixed everywhere.
  for (int a = 1; a <= 6; ++a) {
    EXPECT_EQ(code(a, slots::atom_biso), 0.0f) << a;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(code(a, slots::atom_beta11 + k), 0.0f) << a;
  }
  // O4 had its betas derived from Biso: 0.8 / 4 times the reciprocal metric.
  EXPECT_EQ(atom_texts.n_t[5], 2);
  EXPECT_EQ(atom_parameters.value(6, slots::atom_biso), 0.0f);
  EXPECT_NEAR(atom_parameters.value(6, slots::atom_beta11), 0.2f / (5.5f * 5.5f), 1e-7);
  EXPECT_NEAR(atom_parameters.value(6, slots::atom_beta11 + 1), 0.2f / (7.8f * 7.8f), 1e-7);
  EXPECT_NEAR(atom_parameters.value(6, slots::atom_beta11 + 3), 0.0f, 1e-9);
  EXPECT_TRUE(lines.empty());
}

TEST_F(TessaroSymmetryConstraints, CommandLines) {
  phase_texts.name(1) = "CaTiO3 DLIM 1 1.5";
  commands({"VARY xyz_O2 b_Ti1", "FIX_SP CA", "SAME     O -0.8 TI 0.4", "  FIX y_O2 xyz_Ca1", "DLIM x", "NOTHING b"});
  atom_parameters.code(1, 1) = 11.0f;  // Ca1: fixed by FIX_ later
  symmetry_constraints();
  EXPECT_EQ(phase_parameters.dlim(1)(1), 1.5f);
  EXPECT_EQ(lines, (std::vector<std::string>{" => Values of n_pat and dlim:   1   1.500",
                                             " => Values of n_pat and dlim:   0   0.000",
                                             " => W A R N I N G: Dlim not applied!"}));
  // SAME gave numbers 2 and 3 at once; the stored line lost its minus sign.
  EXPECT_EQ(phase_texts.command_lines[0][2].trimmed(), "SAME     O  0.8 TI 0.4");
  for (int a : {3, 4}) {
    EXPECT_EQ(atom_parameters.code(a, slots::atom_biso), 21.0f) << a;
    EXPECT_EQ(atom_parameters.value(a, slots::atom_biso), 0.8f) << a;
  }
  // Atoms on the site of an earlier one copy its codewords and skip SAME:
  // O3 takes O2's Biso codeword but keeps its value; O4 (betas from Biso)
  // follows O1's betas and keeps Biso 0.
  EXPECT_EQ(atom_parameters.code(5, slots::atom_biso), 21.0f);
  EXPECT_EQ(atom_parameters.value(5, slots::atom_biso), 0.7f);
  EXPECT_EQ(atom_parameters.code(6, slots::atom_biso), 0.0f);
  EXPECT_EQ(atom_parameters.value(6, slots::atom_biso), 0.0f);
  EXPECT_EQ(atom_parameters.code(2, slots::atom_biso), 31.0f);
  EXPECT_EQ(atom_parameters.value(2, slots::atom_biso), 0.3f);
  // FIX_ CA: every codeword of Ca1 is 0.
  for (int s = 1; s <= limits::nat_p; ++s) EXPECT_EQ(code(1, s), 0.0f) << s;
  // O2 varies x and z (FIX y_O2 wins for y); O3 copies O2.
  const auto o2 = xyz_codes(4);
  EXPECT_NE(o2[0], 0.0f);
  EXPECT_EQ(o2[1], 0.0f);
  EXPECT_NE(o2[2], 0.0f);
  EXPECT_EQ(xyz_codes(5), o2);
  // Nobody else varies its coordinates.
  EXPECT_EQ(xyz_codes(3), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(TessaroSymmetryConstraints, AutOffAndMinusK) {
  run_control.aut = false;
  phase_texts.name(1) = "CaTiO3 VARY xyz DLIM 1 2.0";
  phase_control.pm_k(1) = 'Y';
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(3, 1, 1) = 0.1f;
  propagation_vectors.code(3, 1, 1) = -1.0f;
  symmetry_constraints();
  // Only the DLIM of the name and the -k completion take effect.
  EXPECT_EQ(phase_parameters.dlim(1)(1), 2.0f);
  EXPECT_EQ(xyz_codes(1), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(phase_control.nvk(1), 2);
  EXPECT_EQ(propagation_vectors.value(1, 2, 1), -0.5f);
  EXPECT_EQ(propagation_vectors.value(3, 2, 1), -0.1f);
  EXPECT_EQ(propagation_vectors.code(3, 1, 1), -1.0f);  // no number without Aut
  EXPECT_EQ(propagation_vectors.code(3, 2, 1), 1.0f);
  // With Aut the lone multiplier gets a number first, sign kept.
  SetUp();
  phase_control.pm_k(1) = 'Y';
  phase_control.nvk(1) = 1;
  propagation_vectors.code(3, 1, 1) = -1.0f;
  symmetry_constraints();
  EXPECT_EQ(propagation_vectors.code(3, 1, 1), -11.0f);
  EXPECT_EQ(propagation_vectors.code(3, 2, 1), 11.0f);
}

TEST_F(TessaroSymmetryConstraints, ProfileMatchingPhaseGetsCellOnly) {
  phase_control.jbt(1) = 2;
  phase_texts.name(1) = "VARY xyz cell";
  symmetry_constraints();
  EXPECT_EQ(phase_pattern_parameters.code(1, slots::cell_a, 1), 11.0f);
  EXPECT_EQ(xyz_codes(4), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

}  // namespace

namespace {

TEST(TessaroBisoToBetas, ReciprocalMetricAndCodes) {
  using namespace tessaro;
  namespace cm = klvr_crystal_metrics;
  cm::set_crystal_cell(cm::Vec3f(4.0f, 5.0f, 6.0f), cm::Vec3f(90.0f, 100.0f, 90.0f), phase_cells(5), "A");
  std::array<float, 6> b{}, c{};
  biso_to_betas(5, 0.8f, 41.0f, b, c);
  const auto& g = phase_cells(5).GR;
  const std::array<float, 6> expect = {0.2f * g(1, 1), 0.2f * g(2, 2), 0.2f * g(3, 3),
                                       0.2f * g(1, 2), 0.2f * g(1, 3), 0.2f * g(2, 3)};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[k], expect[k], 1e-7f) << k;
  EXPECT_GT(b[4], 0.0f);  // beta* < 90 when beta > 90
  EXPECT_EQ(c, (std::array<float, 6>{41.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
}

}  // namespace
