// The constant-wavelength point sum fed by the per-reflection quantities:
// the derivatives of the calculated profile against central differences of
// the profile itself (one reflection of a profile-matched cubic phase,
// NaCl 200 with Cu K-alpha1), per profile code and parameter kind, and the
// paths of a point without reflections, of a strongly asymmetric peak and
// of a width fixed at 1e-10; and the point sum over listed candidates,
// which keeps what it forms from a reflection for the rest of its sweep,
// against the general path sweep after sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "refinement/cycles/profile_sums.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/cycles/cycle_fixture.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

constexpr int npts = 201;
constexpr float x0 = 31.2f, step = 0.005f;

enum Param { cell_a = 1, scale, u_width, zero, y_width, eta0, x_mix, u_right, eta_right, x_right };

class CyclesProfileSum : public ::testing::Test {
 protected:
  void SetUp() override {
    cycle_fixture::one_reflection_pattern(0, npts, x0, step, 100.0f);
    cycle_fixture::cw_profile();
    // Right-hand side of the split pseudo-Voigt.
    pp(46) = 0.03f;
    pp(47) = -0.01f;
    pp(48) = 0.015f;
    pp(49) = 0.6f;
  }
  void TearDown() override { reset_sink_bodies(); }

  static float& pp(int slot) { return cycle_fixture::pp(slot); }
  static float& parameter(Param k) {
    switch (k) {
      case cell_a: return pp(6);
      case scale: return pp(1);
      case u_width: return pp(3);
      case zero: return pattern_parameters.value(1, 1);
      case y_width: return pp(16);
      case eta0: return pp(17);
      case x_mix: return pp(15);
      case u_right: return pp(46);
      case eta_right: return pp(49);
      case x_right: return pp(50);
    }
    return pp(1);
  }
  static void number_parameters() {
    run_control.nref_par = 10;
    phase_pattern_parameters.number(1, 6, 1) = cell_a;
    phase_pattern_parameters.number(1, 1, 1) = scale;
    phase_pattern_parameters.number(1, 3, 1) = u_width;
    pattern_parameters.number(1, 1) = zero;
    phase_pattern_parameters.number(1, 16, 1) = y_width;
    phase_pattern_parameters.number(1, 17, 1) = eta0;
    phase_pattern_parameters.number(1, 15, 1) = x_mix;
    phase_pattern_parameters.number(1, 46, 1) = u_right;
    phase_pattern_parameters.number(1, 49, 1) = eta_right;
    phase_pattern_parameters.number(1, 50, 1) = x_right;
    klvr_test::unit_multipliers_where_numbered();
  }
  // The fixture afresh with the axial-divergence shape below AsyLim and
  // the parameters numbered.
  void axial_divergence_below_asylim() {
    SetUp();
    phase_state.npr(1)(1) = 7;
    pattern_control.asylim(1) = 180.0f;
    pp(14) = 0.02f;
    number_parameters();
  }
  // The profile at every point; with derivatives, the derivative of
  // parameter k at each point.
  std::vector<double> profile(std::vector<double>* derivatives = nullptr, Param k = scale) {
    bool gn = false, ln = false;
    reflection_quantities_cw(1, 1, gn, ln);
    std::vector<double> out;
    for (int i = 1; i <= npts; ++i) {
      int ii = i;
      profile_sum_cw(ii, 1, txv(i, 1));
      out.push_back(yc(i, 1));
      if (derivatives) derivatives->push_back(deriv(k));
    }
    return out;
  }
};

struct Rule_Case {
  int code;
  bool asym;
  Param k;
  double step;  // of the central difference
};

// The library's position derivative of the axial-divergence shape leaves
// out how the divergence weighting moves with the peak (about 2 %), so the
// asymmetric cases carry a wider tolerance; a factor 2 still shows.
double tolerance(const Rule_Case& c) { return c.asym ? 6e-2 : 2e-2; }

TEST_F(CyclesProfileSum, DerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {5, false, cell_a, 2e-6},  {5, false, scale, 1e-2},    {5, false, u_width, 2e-3},    {5, false, zero, 2e-3},
      {5, false, eta0, 1e-2},    {7, false, cell_a, 2e-6},   {7, true, cell_a, 1e-5},      {7, false, u_width, 2e-3},
      {7, false, y_width, 2e-3}, {7, true, zero, 2e-3},      {7, false, scale, 1e-2},      {12, false, cell_a, 2e-6},
      {12, true, cell_a, 1e-5},  {12, true, zero, 2e-3},     {12, false, u_width, 2e-3},   {12, false, eta0, 1e-2},
      {0, false, cell_a, 2e-6},  {1, false, u_width, 2e-3},  {6, false, cell_a, 2e-6},     {6, false, eta0, 1e-2},
      {6, false, y_width, 2e-3}, {6, false, u_width, 2e-3},  {11, false, cell_a, 2e-6},    {11, false, u_width, 2e-3},
      {11, false, eta0, 1e-2},   {11, false, zero, 2e-3},    {4, false, eta0, 1e-2},       {4, false, y_width, 2e-3},
      {4, false, cell_a, 2e-6},  {4, false, u_width, 2e-3},  {4, false, zero, 2e-3},       {5, false, x_mix, 2e-4},
      {11, false, x_mix, 2e-4},  {11, false, u_right, 2e-3}, {11, false, eta_right, 1e-2}, {11, false, x_right, 2e-4},
      {11, false, scale, 1e-2},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + (c.asym ? " asym" : "") + " parameter " + std::to_string(c.k));
    phase_state.npr(1)(1) = c.code;
    pattern_control.asylim(1) = c.asym ? 180.0f : 0.0f;
    number_parameters();
    std::vector<double> analytic;
    profile(&analytic, c.k);
    // The differences of the profile alone (no normal equations needed).
    run_control.nref_par = 0;
    const cycle_fixture::Difference d =
        cycle_fixture::central_difference(parameter(c.k), c.step, analytic, [this] { return profile(); });
    ASSERT_GT(d.largest, 0.0);
    EXPECT_LT(d.worst / d.largest, tolerance(c)) << "worst " << d.worst << " of " << d.largest;
  }
}

TEST_F(CyclesProfileSum, PointWithoutReflectionsGetsOnlyBackground) {
  phase_state.npr(1)(1) = 5;
  number_parameters();
  bool gn = false, ln = false;
  reflection_quantities_cw(1, 1, gn, ln);
  sweep_state.sweep_first(1) = 0;
  yc(100, 1) = 5.0f;
  int i = 100;
  profile_sum_cw(i, 1, txv(100, 1));
  EXPECT_EQ(yc(100, 1), 0.0f);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(deriv(j), 0.0f);
}

TEST_F(CyclesProfileSum, AsymmetryFactorKeepsContributionPositive) {
  phase_state.npr(1)(1) = 5;
  pattern_control.asylim(1) = 180.0f;
  pp(14) = 50.0f;  // Asym1, far beyond what the factor can take
  const std::vector<double> y = profile();
  for (double v : y) EXPECT_GT(v, 0.0);
}

TEST_F(CyclesProfileSum, NegativeGaussianWidthIsReplacedAndFlagged) {
  phase_state.npr(1)(1) = 5;
  pp(5) = -1.0f;
  bool gn = false, ln = false;
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_TRUE(gn);
  EXPECT_FALSE(ln);
  EXPECT_FLOAT_EQ(halfg(1, 1), 1.0e-10f);
}

// A width fixed at 1e-10 (its square, or the Lorentzian width, below zero)
// depends on no parameter: the parameters of that width get no derivative
// at any point, those of the other width and the scale keep theirs
// (Thompson-Cox-Hastings shape).
TEST_F(CyclesProfileSum, AFixedWidthPassesNoDerivativeToItsParameters) {
  struct Fixed_Case {
    const char* what;
    int slot;  // made negative
    std::vector<Param> none, some;
  };
  const Fixed_Case cases[] = {
      {"Gaussian (W < 0)", 5, {u_width}, {scale, y_width, x_mix}},
      {"Lorentzian (Y < 0)", 16, {y_width, x_mix}, {scale, u_width}},
  };
  for (const Fixed_Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    phase_state.npr(1)(1) = 7;
    pp(15) = 0.01f;  // X
    pp(c.slot) = -1.0f;
    number_parameters();
    bool gn = false, ln = false;
    reflection_quantities_cw(1, 1, gn, ln);
    ASSERT_TRUE(c.slot == 5 ? gn : ln);
    ASSERT_FALSE(c.slot == 5 ? ln : gn);
    std::vector<double> largest(11, 0.0);
    for (int i = 1; i <= npts; ++i) {
      int ii = i;
      profile_sum_cw(ii, 1, txv(i, 1));
      for (int k = 1; k <= 10; ++k) largest[k] = std::max(largest[k], std::fabs(static_cast<double>(deriv(k))));
    }
    for (Param k : c.none) EXPECT_EQ(largest[k], 0.0) << "parameter " << k;
    for (Param k : c.some) EXPECT_GT(largest[k], 0.0) << "parameter " << k;
  }
}

// The values of a sweep over listed candidates against those of the
// general path (each point's calculated value and its ten derivatives):
// the same bits, and a peak that shows.
void expect_same_bits(const std::vector<float>& general, const std::vector<float>& kept) {
  ASSERT_EQ(general.size(), kept.size());
  std::size_t differ = 0;
  for (std::size_t q = 0; q < general.size(); ++q)
    if (std::memcmp(&general[q], &kept[q], sizeof(float)) != 0) ++differ;
  EXPECT_EQ(differ, 0u) << "values of " << general.size() << " differ";
  float largest = 0.0f;
  for (std::size_t q = 0; q < general.size(); q += 11) largest = std::max(largest, general[q]);
  EXPECT_GT(largest, 0.0f);
}

// The axial-divergence shape below AsyLim over listed candidates: the
// point sum keeps what it forms from the reflection for the rest of the
// sweep. Every point gives the bits of the general path (calculated value
// and derivative row), and a new sweep follows what changed since the last
// one: a reflection quantity kept from the sweep before would show.
TEST_F(CyclesProfileSum, ListedCandidatesGiveTheGeneralBitsSweepAfterSweep) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"scale", [] { pp(1) *= 1.5f; }},
      {"S/L", [] { pp(41) += 0.01f; }},
      {"zero shift", [] { pattern_parameters.value(1, 1) += 0.01f; }},
      {"W", [] { pp(5) *= 2.0f; }},
      {"Asym1", [] { pp(14) += 0.05f; }},
  };
  const std::int32_t list[] = {1};
  auto sweep = [&](bool listed) {
    bool gn = false, ln = false;
    reflection_quantities_cw(1, 1, gn, ln);
    if (listed) ++listed_sweeps;
    std::vector<float> out;
    for (int i = 1; i <= npts; ++i) {
      sweep_candidates = listed ? Sweep_Candidates{list, 1} : Sweep_Candidates{};
      int ii = i;
      profile_sum_cw(ii, 1, txv(i, 1));
      out.push_back(yc(i, 1));
      for (int k = 1; k <= 10; ++k) out.push_back(deriv(k));
    }
    sweep_candidates = {};
    return out;
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    axial_divergence_below_asylim();
    sweep(true);
    c.apply();
    const std::vector<float> general = sweep(false);
    const std::vector<float> kept = sweep(true);
    expect_same_bits(general, kept);
  }
}

// Over listed candidates the pairs of a reflection are formed for the
// points its peak reaches from the first point that tries it, and taken at
// a point only for that point's own abscissa: a point summed at another
// abscissa, points taken in reverse or a sweep that starts inside the peak
// give the general path's bits all the same (a value formed for another
// point or abscissa would show).
TEST_F(CyclesProfileSum, ListedPairsAreTakenOnlyAtThePointTheyWereFormedFor) {
  struct Case {
    const char* what;
    int first;        // the first point summed
    bool reverse;     // the points from the last down
    int shift_every;  // every n-th point summed a third of a step away (0: none)
  };
  const Case cases[] = {
      {"in order", 1, false, 0},
      {"other abscissas", 1, false, 3},
      {"reverse", 1, true, 0},
      {"from inside the peak", npts / 2, false, 0},
      {"from inside the peak, other abscissas", npts / 2, false, 2},
  };
  const std::int32_t list[] = {1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    axial_divergence_below_asylim();
    auto sweep = [&](bool listed) {
      bool gn = false, ln = false;
      reflection_quantities_cw(1, 1, gn, ln);
      if (listed) ++listed_sweeps;
      std::vector<float> out;
      for (int n = c.first; n <= npts; ++n) {
        const int i = c.reverse ? npts + c.first - n : n;
        const bool shifted = c.shift_every > 0 && i % c.shift_every == 0;
        const float x = shifted ? txv(i, 1) + step / 3.0f : txv(i, 1);
        sweep_candidates = listed ? Sweep_Candidates{list, 1} : Sweep_Candidates{};
        int ii = i;
        profile_sum_cw(ii, 1, x);
        out.push_back(yc(i, 1));
        for (int k = 1; k <= 10; ++k) out.push_back(deriv(k));
      }
      sweep_candidates = {};
      return out;
    };
    const std::vector<float> general = sweep(false);
    const std::vector<float> kept = sweep(true);
    expect_same_bits(general, kept);
  }
}

}  // namespace
