// The phases the operators of a symbol-form phase give its modulations: a
// screw or glide along k gives k'.t, an operator that reverses k the phase
// of the opposite vector, one that a vector equal to its opposite cannot
// follow (1/4 on a zone boundary, the lattice's centring counted) or one
// that carries k to another arm of its star none; and what the phase keeps
// when its moments carry one phase per operator, and what the phases of
// operators listed by hand keep.
#include "refinement/modulation_symmetry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace {

using namespace tessaro;
namespace cs = klvr_crystallographic_symmetry;

class TessaroModulationSymmetry : public ::testing::Test {
 protected:
  // Phase 1 of kind jbt given by its symbol: the reduced operators of the
  // group, as the control-file reader stores them.
  void phase(const std::string& symbol, int jbt = 10) {
    init_global_state();
    phase_control.jbt(1) = jbt;
    phase_control.isy(1) = 0;
    auto& g = phase_space_groups(1);
    cs::set_spacegroup(symbol, g);
    ASSERT_GT(g.reduced_count, 0) << symbol;
    const int lo = g.hexagonal ? 25 : 1, hi = g.hexagonal ? 36 : 24;
    phase_control.nsym(1) = g.reduced_count;
    for (int s = 1; s <= g.reduced_count; ++s) {
      const auto& op = g.operators[static_cast<std::size_t>(s - 1)];
      int code = 0;
      cs::searchop(op.rotation, lo, hi, code);
      phase_state.rot_code(1)[static_cast<std::size_t>(s - 1)] = code;
      phase_state.rot_trans(1)[static_cast<std::size_t>(s - 1)] = {op.translation(1), op.translation(2),
                                                                   op.translation(3)};
    }
  }
  // The operator of the reduced set with the rotation of x,y,z text xyz.
  static int op_number(const std::string& xyz) {
    cs::Mat3i r;
    cs::Vec3f t;
    std::string text = xyz;
    cs::read_xsym(text, 1, r, rt::View1<float>(t));
    for (int s = 1; s <= phase_control.nsym(1); ++s)
      if (phase_operator_rotation(1, s) == r) return s;
    return 0;
  }
};

TEST_F(TessaroModulationSymmetry, PhaseOfEachOperator) {
  struct Row {
    const char* symbol;
    rt::Vec3<float> k;
    const char* rotation;
    bool kept, onto_star;
    float phase, needed;
  };
  const std::vector<Row> rows = {
      // The 2_1 along b keeps k along b with half of k.b; k along c sees no
      // translation along it.
      {"P 1 21 1", {0.0f, 0.3f, 0.0f}, "-x,y,-z", true, false, 0.15f, 0.15f},
      {"P 1 21 1", {0.0f, 0.0f, 0.5f}, "-x,y,-z", true, false, 0.0f, 0.0f},
      // P n m a, k along b: the 2_1 along b keeps k (k.t = 0.15), the one
      // along a reverses it (-k.t = 0.85), the one along c has no
      // translation along b.
      {"P n m a", {0.0f, 0.3f, 0.0f}, "-x,y,-z", true, false, 0.15f, 0.15f},
      {"P n m a", {0.0f, 0.3f, 0.0f}, "x,-y,-z", true, false, 0.85f, 0.85f},
      {"P n m a", {0.0f, 0.3f, 0.0f}, "-x,-y,z", true, false, 0.0f, 0.0f},
      // k = (0 0 1/2): the 2_1 along c and along a need 1/4 and 3/4, which
      // no phase of a vector equal to its opposite gives.
      {"P n m a", {0.0f, 0.0f, 0.5f}, "-x,-y,z", false, false, 0.0f, 0.25f},
      {"P n m a", {0.0f, 0.0f, 0.5f}, "x,-y,-z", false, false, 0.0f, 0.75f},
      {"P n m a", {0.0f, 0.0f, 0.5f}, "-x,y,-z", true, false, 0.0f, 0.0f},
      // The 6_3 screw in the hexagonal axes.
      {"P 63", {0.0f, 0.0f, 0.3f}, "x-y,x,z", true, false, 0.15f, 0.15f},
      // The 3-fold of a cubic group carries c* onto a*: another arm.
      {"P 42 3 2", {0.0f, 0.0f, 0.3f}, "z,x,y", false, true, 0.0f, 0.0f},
      {"P 42 3 2", {0.0f, 0.0f, 0.3f}, "-x,-y,z", true, false, 0.0f, 0.0f},
      // In the body-centred lattice (0 0 1) is no lattice vector but equal
      // to its opposite: the 4_1 along c needs 1/4.
      {"I 41", {0.0f, 0.0f, 1.0f}, "-y,x,z", false, false, 0.0f, 0.25f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.symbol) + ", " + r.rotation);
    phase(r.symbol);
    const int s = op_number(r.rotation);
    ASSERT_GT(s, 0);
    const Operator_Phase op = symbol_operator_phase(1, s, r.k);
    EXPECT_EQ(op.kept, r.kept);
    EXPECT_EQ(op.onto_star, r.onto_star);
    EXPECT_NEAR(op.phase, r.phase, 1e-6f);
    EXPECT_NEAR(op.needed, r.needed, 1e-6f);
  }
}

TEST_F(TessaroModulationSymmetry, StoredPhasesAndWhatTheyKeep) {
  // The moments by time reversal take the phases of vector 1; the waves'
  // matrix shows them too.
  phase("P 1 21 1", 15);
  phase_state.mag_sym_below(1) = 1;
  phase_control.magmat(1) = 1;
  phase_state.depmat(1) = 1;
  phase_control.nvk(1) = 2;
  const float k1[3] = {0.0f, 0.3f, 0.0f}, k2[3] = {0.0f, 0.2f, 0.0f};
  for (int c = 1; c <= 3; ++c) {
    propagation_vectors.value(c, 1, 1) = k1[c - 1];
    propagation_vectors.value(c, 2, 1) = k2[c - 1];
  }
  set_symbol_operator_phases(1);
  const int screw = op_number("-x,y,-z");
  ASSERT_GT(screw, 0);
  const auto js = static_cast<std::size_t>(screw - 1);
  EXPECT_NEAR(phase_state.mag_phase(1)[js][0], 0.15f, 1e-6f);
  EXPECT_NEAR(phase_state.dep_phase(1)[js][0], 0.15f, 1e-6f);
  // One phase per operator: the moments of vector 2 (which needs 0.1) lose
  // the screw; waves alone take each vector's own. Fe1 carries a moment on
  // every vector (Vek 0) and a wave along vector 2.
  phase_control.nat(1) = 1;
  atom_texts.n_t[0] = 1;
  atom_state.mag[0] = 1;
  atom_state.vek[0] = 0;
  atom_state.nki[0] = 1;
  atom_state.dep[0][0] = 1;
  atom_state.dvek[0][0] = 2;
  EXPECT_TRUE(operator_keeps(1, screw, 1));
  EXPECT_FALSE(operator_keeps(1, screw, 2));
  EXPECT_FALSE(operators_keep_their_images(1, 2));
  atom_state.vek[0] = 1;  // the moment along vector 1 alone
  EXPECT_TRUE(operator_keeps(1, screw, 2));
  EXPECT_TRUE(operators_keep_their_images(1, 2));
  atom_state.vek[0] = 0;
  phase_control.magmat(1) = 0;
  EXPECT_TRUE(operator_keeps(1, screw, 2));
  EXPECT_TRUE(operators_keep_their_images(1, 2));

  // Operators listed by hand keep their own phases, and keep a vector only
  // where those are the phases it needs: the moment's of vector 1 and the
  // wave's matrix of vector 2.
  phase_control.isy(1) = -1;
  phase_control.magmat(1) = 1;
  phase_state.mag_phase(1)[js][0] = 0.0f;
  set_symbol_operator_phases(1);
  EXPECT_EQ(phase_state.mag_phase(1)[js][0], 0.0f);
  EXPECT_TRUE(operators_carry_phases(1));
  EXPECT_FALSE(operator_keeps(1, screw, 1));
  EXPECT_FALSE(operators_keep_their_images(1, 1));
  phase_state.mag_phase(1)[js][0] = 1.15f;  // 0.15 up to a whole cycle
  EXPECT_TRUE(operators_keep_their_images(1, 1));
  atom_state.vek[0] = 1;
  phase_state.dep_phase(1)[js][0] = 0.1f;
  EXPECT_TRUE(operators_keep_their_images(1, 2));
  phase_state.dep_phase(1)[js][0] = 0.15f;
  EXPECT_FALSE(operators_keep_their_images(1, 2));
  // Basis functions carry their phases in their coefficients.
  phase_control.isy(1) = -2;
  EXPECT_FALSE(operators_carry_phases(1));
  EXPECT_TRUE(operators_keep_their_images(1, 2));

  // A zone-boundary vector that an operator cannot follow.
  phase("P n m a");
  phase_control.nvk(1) = 2;
  for (int c = 1; c <= 3; ++c) {
    propagation_vectors.value(c, 1, 1) = c == 3 ? 0.5f : 0.0f;
    propagation_vectors.value(c, 2, 1) = c == 2 ? 0.3f : 0.0f;
  }
  EXPECT_FALSE(operators_keep_their_images(1, 1));
  EXPECT_TRUE(operators_keep_their_images(1, 2));
}

}  // namespace
