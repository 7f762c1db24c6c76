// Restraint terms: distances and angles against gemmi, their derivatives
// against finite differences, the blocks they fill, the angle step, moment
// restraints and linear restraints.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

std::vector<std::string> messages;

const float cell6[6] = {6.1f, 7.3f, 8.2f, 81.5f, 97.2f, 112.4f};
const float xyz[3][3] = {{0.1f, 0.2f, 0.3f}, {0.35f, 0.1f, 0.25f}, {0.2f, 0.3f, 0.1f}};

// One phase of three atoms A, B, C in a triclinic cell; coordinate c of
// atom a refined as parameter 3 (a - 1) + c when `refined`.
void start(bool refined, int n_refined = 9) {
  run_control = Run_Control{};
  run_control.nph = 1;
  run_control.nref_par = n_refined;
  phase_control = Phase_Control{};
  phase_control.nat(1) = 3;
  phase_state.dis.assign(limits::npht, {});
  phase_state.ang.assign(limits::npht, {});
  phase_state.mom.assign(limits::npht, {});
  reset_cycle_state();
  atom_parameters.clear();
  for (int i = 0; i < 3; ++i) {
    phase_cells(1).lengths(i + 1) = cell6[i];
    phase_cells(1).angles(i + 1) = cell6[3 + i];
  }
  for (int a = 1; a <= 3; ++a)
    for (int c = 1; c <= 3; ++c) {
      atom_parameters.value(a, c) = xyz[a - 1][c - 1];
      atom_parameters.number(a, c) = refined ? 3 * (a - 1) + c : 0;
      atom_parameters.code(a, c) = 1.0f;
    }
  rjac = rt::Array2<float>(12, 12, 0.0f);
  vx = rt::Array1<float>(12, 0.0f);
  messages.clear();
  Sink_Bodies b;
  b.message_line = [](std::string_view t) { messages.emplace_back(t); };
  install_sink_bodies(b);
}

Phase_State::Distance distance(int a, int b, int op, std::array<float, 3> t, float target, float sigma) {
  Phase_State::Distance d;
  d.atoms = {a, b};
  d.op = op;
  d.trans = t;
  d.value = target;
  d.sigma = sigma;
  return d;
}

Phase_State::Angle angle(int a, int b, int c, int opb, int opc, std::array<float, 6> t, float target, float sigma) {
  Phase_State::Angle g;
  g.atoms = {a, b, c};
  g.ops = {opb, opc};
  g.trans = t;
  g.value = target;
  g.sigma = sigma;
  return g;
}

// The restraints of the fixture: two distances and one angle.
void add_fixture_restraints() {
  phase_control.dis(1) = 2;
  phase_state.dis[0] = {distance(1, 2, 1, {1, 0, 0}, 8.0f, 1.0f), distance(1, 2, -1, {0.5f, 0.5f, 0.5f}, 1.5f, 1.0f)};
  phase_control.ang(1) = 1;
  phase_state.ang[0] = {angle(1, 2, 3, 1, -1, {0, 0, 0, 0.5f, 0.5f, 0.5f}, 45.0f, 1.0f)};
}

struct Calculated {
  float d1, d2, theta;
};

Calculated run_restraints() {
  for (int j = 1; j <= 12; ++j) {
    vx(j) = 0.0f;
    for (int i = 1; i <= 12; ++i) rjac(i, j) = 0.0f;
  }
  soft_restraints(1.0f);
  auto get = [](const std::vector<float>& v, std::size_t k) { return k < v.size() ? v[k] : 0.0f; };
  return {get(cycle_state.dis_calculated[0], 0), get(cycle_state.dis_calculated[0], 1),
          get(cycle_state.ang_calculated[0], 0)};
}

class CyclesRestraints : public ::testing::Test {
 protected:
  void TearDown() override { reset_sink_bodies(); }
};

}  // namespace

TEST_F(CyclesRestraints, DistancesAndAngleAgreeWithGemmi) {
  std::ostringstream in;
  for (float v : cell6) in << v << " ";
  for (const auto& a : xyz)
    for (float v : a) in << v << " ";
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/restraints_geometry.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  double d1 = 0, d2 = 0, theta = 0;
  out >> d1 >> d2 >> theta;
  ASSERT_TRUE(out);
  start(false);
  add_fixture_restraints();
  const Calculated c = run_restraints();
  EXPECT_NEAR(c.d1, d1, 2e-6 * d1);
  EXPECT_NEAR(c.d2, d2, 2e-6 * d2);  // image through the centre at (1/4, 1/4, 1/4)
  EXPECT_NEAR(c.theta, theta, 1e-3);
  // Nothing refined: nothing in the equations, the summaries all the same.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(vx(i), 0.0f);
  EXPECT_EQ(cycle_state.dis_count(1), 2);
  const float e1 = 8.0f - c.d1, e2 = 1.5f - c.d2;
  EXPECT_NEAR(cycle_state.dis_mean_wdev(1), (e1 * e1 + e2 * e2) / 2.0f, 1e-5f);
  EXPECT_NEAR(cycle_state.dis_rms_dev(1), std::sqrt((e1 * e1 + e2 * e2) / 2.0f), 1e-5f);
  EXPECT_EQ(cycle_state.ang_count(1), 1);
}

TEST_F(CyclesRestraints, GradientsAgreeWithFiniteDifferences) {
  // With w = 1, VX(p) = delta * g: g = VX / delta, the angle per degree.
  start(true);
  add_fixture_restraints();
  struct Kind {
    const char* name;
    int which;  // 0, 1 distances, 2 the angle
  };
  for (const Kind k : {Kind{"distance", 0}, Kind{"inversion distance", 1}, Kind{"angle", 2}}) {
    SCOPED_TRACE(k.name);
    // Only restraint `which` active.
    add_fixture_restraints();
    if (k.which < 2) {
      phase_control.ang(1) = 0;
      phase_state.dis[0] = {phase_state.dis[0][static_cast<std::size_t>(k.which)]};
      phase_control.dis(1) = 1;
    } else {
      phase_control.dis(1) = 0;
    }
    auto value = [&]() {
      run_restraints();
      return k.which < 2 ? cycle_state.dis_calculated[0][0] : cycle_state.ang_calculated[0][0];
    };
    const float v0 = value();
    const float target = k.which == 0 ? 8.0f : (k.which == 1 ? 1.5f : 45.0f);
    const float delta = target - v0;
    std::vector<float> g(10);
    for (int p = 1; p <= 9; ++p) g[static_cast<std::size_t>(p)] = vx(p) / delta;
    for (int a = 1; a <= 3; ++a)
      for (int c = 1; c <= 3; ++c) {
        const int p = 3 * (a - 1) + c;
        const float h = 1e-3f;
        const float x0 = atom_parameters.value(a, c);
        atom_parameters.value(a, c) = x0 + h;
        const float up = value();
        atom_parameters.value(a, c) = x0 - h;
        const float dn = value();
        atom_parameters.value(a, c) = x0;
        const float fd = (up - dn) / (2 * h);
        EXPECT_NEAR(g[static_cast<std::size_t>(p)], fd, 2e-3f * std::max(1.0f, std::fabs(fd)))
            << "atom " << a << " coordinate " << c;
      }
  }
}

// Each restraint adds w g g^T over every pair of the parameters it holds,
// of one atom or of two (the block between two atoms once stayed empty:
// shifts of almost twice the Newton step and esds 30 % small when both
// atoms of a distance were refined), and a parameter that two atoms share
// takes the sum of their derivatives.
TEST_F(CyclesRestraints, RestraintCouplesEveryParameterItHolds) {
  struct Case {
    const char* name;
    bool angle;
    bool shared;  // x of A and x of B one parameter
  };
  for (const Case k : {Case{"distance", false, false}, Case{"angle", true, false},
                       Case{"distance, x of A and B shared", false, true}}) {
    SCOPED_TRACE(k.name);
    start(true);
    if (k.shared) atom_parameters.number(2, 1) = 1;
    if (k.angle) {
      phase_control.ang(1) = 1;
      phase_state.ang[0] = {angle(1, 2, 3, 1, -1, {0, 0, 0, 0.5f, 0.5f, 0.5f}, 45.0f, 0.5f)};
    } else {
      phase_control.dis(1) = 1;
      phase_state.dis[0] = {distance(1, 2, 1, {1, 0, 0}, 8.0f, 0.5f)};
    }
    const auto value = [&] {
      run_restraints();
      return k.angle ? cycle_state.ang_calculated[0][0] : cycle_state.dis_calculated[0][0];
    };
    // The gradient by central differences of the calculated value, every
    // coordinate of parameter p moved together.
    std::vector<double> g(10, 0.0);
    for (int p = 1; p <= 9; ++p) {
      const float h = 1e-3f;
      const auto move = [&](float by) {
        for (int a = 1; a <= 3; ++a)
          for (int c = 1; c <= 3; ++c)
            if (atom_parameters.number(a, c) == p) atom_parameters.value(a, c) += by;
      };
      move(h);
      const float up = value();
      move(-2 * h);
      const float dn = value();
      move(h);
      g[static_cast<std::size_t>(p)] = (up - dn) / (2 * h);
    }
    const float v = value();
    // Weight chi2 / sigma^2 = 4.
    const double target = k.angle ? 45.0 : 8.0, w = 4.0;
    for (int i = 1; i <= 9; ++i) {
      const double gi = g[static_cast<std::size_t>(i)];
      EXPECT_NEAR(vx(i), w * (target - v) * gi, 3e-3 * std::fabs(w * (target - v)) * std::max(1.0, std::fabs(gi)))
          << i;
      for (int j = i; j <= 9; ++j) {
        const double want = w * gi * g[static_cast<std::size_t>(j)];
        EXPECT_NEAR(rjac(i, j), want, 5e-3 * std::max(1.0, std::fabs(want))) << i << "," << j;
      }
    }
    if (!k.angle)
      for (int i = 7; i <= 9; ++i) EXPECT_EQ(vx(i), 0.0f);  // atom C takes no part
  }
}

TEST_F(CyclesRestraints, AngleStepReachesItsTargetWithoutOvershoot) {
  // A right angle in an orthogonal cell, one coordinate of A refined.
  start(false, 1);
  phase_cells(1).lengths = {5.0f, 5.0f, 5.0f};
  phase_cells(1).angles = {90.0f, 90.0f, 90.0f};
  atom_parameters.value(1, 1) = 0.5f, atom_parameters.value(1, 2) = 0.0f, atom_parameters.value(1, 3) = 0.0f;
  for (int c = 1; c <= 3; ++c) atom_parameters.value(2, c) = 0.0f;
  atom_parameters.value(3, 1) = 0.0f, atom_parameters.value(3, 2) = 0.5f, atom_parameters.value(3, 3) = 0.0f;
  atom_parameters.number(1, 2) = 1;  // y of A moves the angle
  phase_control.ang(1) = 1;
  phase_state.ang[0] = {angle(1, 2, 3, 1, 1, {0, 0, 0, 0, 0, 0}, 80.0f, 1.0f)};
  float theta = 0.0f;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    run_restraints();
    theta = cycle_state.ang_calculated[0][0];
    if (cycle == 1) {
      EXPECT_NEAR(theta, 90.0f, 1e-4f);
    }
    atom_parameters.value(1, 2) += vx(1) / rjac(1, 1);
  }
  run_restraints();
  EXPECT_NEAR(cycle_state.ang_calculated[0][0], 80.0f, 0.05f);
}

TEST_F(CyclesRestraints, ConstraintWithMissingAtomIsSkippedWithAWarning) {
  start(true);
  phase_control.dis(1) = 2;
  phase_state.dis[0] = {distance(1, 0, 1, {0, 0, 0}, 2.0f, 1.0f), distance(1, 2, 1, {1, 0, 0}, 8.0f, 1.0f)};
  phase_control.ang(1) = 1;
  phase_state.ang[0] = {angle(1, 2, 0, 1, 1, {}, 90.0f, 1.0f)};
  run_restraints();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], " => Warning distance constraint:   1 not applied!");
  EXPECT_EQ(messages[1], " => Warning angle constraint:   1 not applied!");
  EXPECT_EQ(cycle_state.dis_count(1), 1);
  EXPECT_EQ(cycle_state.ang_count(1), 0);
  EXPECT_EQ(cycle_state.ang_mean_wdev(1), 0.0f);  // no constraint applied
  EXPECT_EQ(cycle_state.ang_rms_dev(1), 0.0f);
}

TEST_F(CyclesRestraints, MomentsOfEveryAtomWhoseLabelMatches) {
  for (const int jbt : {1, 0}) {
    SCOPED_TRACE(jbt);
    start(false, 9);
    phase_cells(1).lengths = {4.0f, 4.0f, 4.0f};
    phase_cells(1).angles = {90.0f, 90.0f, 90.0f};
    phase_control.jbt(1) = jbt;
    phase_control.mom(1) = 1;
    Phase_State::Moment m;
    m.name = "Fe";
    m.value = 6.0f;
    m.sigma = 0.5f;
    phase_state.mom[0] = {m};
    const char* labels[3] = {"Fe1", "Fe2", "Ni1"};
    for (int a = 1; a <= 3; ++a) {
      atom_texts.label[static_cast<std::size_t>(a - 1)] = labels[a - 1];
      atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
      atom_parameters.value(a, 6) = 3.0f, atom_parameters.value(a, 7) = 4.0f, atom_parameters.value(a, 8) = 0.0f;
      for (int c = 0; c < 3; ++c) {
        atom_parameters.number(a, 6 + c) = 3 * (a - 1) + c + 1;
        atom_parameters.code(a, 6 + c) = 1.0f;
      }
    }
    run_restraints();
    EXPECT_EQ(cycle_state.mom_count(1), 2);  // Fe1 and Fe2, not Ni1
    const float w = 4.0f;
    if (jbt == 1) {
      // |M| = 5, delta = 1, gradient M / |M|.
      EXPECT_NEAR(vx(1), w * 0.6f, 1e-5f);
      EXPECT_NEAR(vx(2), w * 0.8f, 1e-5f);
      EXPECT_NEAR(vx(5), w * 0.8f, 1e-5f);
      EXPECT_NEAR(rjac(1, 2), w * 0.48f, 1e-5f);
      EXPECT_NEAR(cycle_state.mom_rms_dev(1), 1.0f, 1e-6f);
    } else {
      // The moment is the value of slot 6: delta = 3.
      EXPECT_NEAR(vx(1), w * 3.0f, 1e-5f);
      EXPECT_EQ(vx(2), 0.0f);
      EXPECT_NEAR(rjac(1, 1), w, 1e-6f);
      EXPECT_NEAR(rjac(4, 4), w, 1e-6f);
      EXPECT_NEAR(cycle_state.mom_mean_wdev(1), w * 9.0f, 1e-4f);
    }
    EXPECT_EQ(vx(7), 0.0f);
  }
}

TEST_F(CyclesRestraints, LinearRestraints) {
  start(false, 3);
  valx = rt::Array1<float>(11, 0.0f, 0);  // 0 .. MaxPARAM
  valx(1) = 0.3f, valx(2) = 0.5f, valx(3) = 2.0f, valx(0) = 7.0f;
  run_control.nli = 2;
  auto& r1 = tail_state.restraints[0];
  r1 = Linear_Restraint{};
  r1.ncoeff = 2;
  r1.coeff = {1.0f, 2.0f};
  r1.param = {1, 2};
  r1.value = 2.0f;
  r1.sigma = 0.5f;
  auto& r2 = tail_state.restraints[1];
  r2 = Linear_Restraint{};
  r2.ncoeff = 2;
  r2.coeff = {1.0f, 1.0f};
  r2.param = {0, 5};  // neither refined: the sum only
  r2.value = 1.0f;
  r2.sigma = 1.0f;
  linear_restraints(2.0f);
  // C1 = 0.3 + 1.0, delta 0.7, w = 8; C2 = 7 + 0 (VALX(5) = 0), delta -6, w = 2.
  EXPECT_NEAR(r1.current, 1.3f, 1e-6f);
  EXPECT_NEAR(r2.current, 7.0f, 1e-6f);
  EXPECT_NEAR(vx(1), 8.0f * 0.7f, 1e-5f);
  EXPECT_NEAR(vx(2), 8.0f * 0.7f * 2.0f, 1e-5f);
  EXPECT_EQ(vx(3), 0.0f);
  EXPECT_NEAR(rjac(1, 1), 8.0f, 1e-6f);
  EXPECT_NEAR(rjac(1, 2), 16.0f, 1e-6f);
  EXPECT_EQ(rjac(2, 1), 0.0f);  // upper triangle only
  EXPECT_NEAR(rjac(2, 2), 32.0f, 1e-5f);
  EXPECT_NEAR(cycle_state.linear_restraint_chi2, 8.0f * 0.49f + 2.0f * 36.0f, 1e-4f);
  run_control.nli = 0;
  linear_restraints(2.0f);
  EXPECT_EQ(cycle_state.linear_restraint_chi2, 0.0f);
}
