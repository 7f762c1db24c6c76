// The Monte Carlo search ranks a known structure first from a fixed seed;
// its trials move constrained partners; the best solutions are written as
// phase blocks that give the stored values back.
#include <cmath>

#include <filesystem>
#include <sstream>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/global_search/global_search.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"
#include "tests/refinement/global_search/search_fixture.h"
#include "tests/support/files.h"

namespace search_test {
namespace {

class MonteCarlo : public SearchRun {
 protected:
  void SetUp() override {
    SearchRun::SetUp();
    t::run_control.cry = 2;
    t::tail_state.ncyclm = 40000;  // Nconfg
    t::phase_texts.name(1) = rt::FixedText<164>("Two atoms in P 1");
    t::phase_state.sg_symbol(1) = rt::FixedText<20>("P 1");
    t::atom_texts.label[0] = rt::FixedText<6>("O1");
    t::atom_texts.typ[0] = rt::FixedText<4>("O");
    t::atom_texts.label[1] = rt::FixedText<6>("Ca1");
    t::atom_texts.typ[1] = rt::FixedText<4>("CA");
    for (int k = 1; k <= 9; ++k) std::filesystem::remove("search_case.so" + std::to_string(k));
  }
};

const std::array<double, 3> truth = {0.31, 0.17, 0.42};

std::array<float, 3> searched_atom() {
  return {t::atom_parameters.value(2, 1), t::atom_parameters.value(2, 2), t::atom_parameters.value(2, 3)};
}

TEST_F(MonteCarlo, RandomTrialsRankTheSearchedAtomFirst) {
  set_observations(truth);
  t::run_control.num_ref = 0;
  t::monte_carlo_search(1);
  const auto found = searched_atom();
  EXPECT_LT(torus_distance(found, truth), 0.02) << found[0] << " " << found[1] << " " << found[2];
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FLOAT_EQ(t::atom_parameters.value(2, n), t::soluc(n, 1));
    EXPECT_EQ(t::atom_parameters.number(2, n), n);
    EXPECT_FLOAT_EQ(t::atom_parameters.code(2, n), 1.0f);
  }
  EXPECT_LE(t::solution_costs[0], t::solution_costs[1]);
  EXPECT_LE(t::solution_costs[1], t::solution_costs[2]);
  // Num_Ref 0 searches all reflections and is left at their count; the
  // counter ends one past the trials.
  EXPECT_EQ(t::run_control.num_ref, static_cast<int>(hkls.size()));
  EXPECT_EQ(t::cycle_state.current_cycle, 40001);
  EXPECT_EQ(t::search_counts.trials, 40000);
}

// A trial moves every slot that shares a drawn number by its multiplier,
// and leaves the domain populations and the unlimited slots alone.
TEST_F(MonteCarlo, TrialMovesConstrainedPartnersByTheirMultipliers) {
  set_observations(truth);
  struct Partner {
    int slot;
    float multiplier;
  };
  for (const Partner& c : {Partner{1, -1.0f}, Partner{2, 0.5f}, Partner{3, 1.0f}}) {
    t::atom_parameters.number(1, c.slot) = c.slot;
    t::atom_parameters.code(1, c.slot) = c.multiplier;
  }
  for (int draw = 0; draw < 5; ++draw) {
    std::array<float, 3> before{}, partner{};
    for (int s = 1; s <= 3; ++s) {
      before[static_cast<std::size_t>(s - 1)] = t::atom_parameters.value(1, s);
      partner[static_cast<std::size_t>(s - 1)] = t::atom_parameters.value(2, s);
    }
    t::draw_trial_configuration(1, 1, 0, 2);
    // Atom 1 comes first in the slot order: it takes the drawn values and
    // atom 2 follows with multiplier 1.
    for (int s = 1; s <= 3; ++s) {
      const float v = t::atom_parameters.value(1, s);
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 1.0f);
      EXPECT_NEAR(t::atom_parameters.value(2, s) - partner[static_cast<std::size_t>(s - 1)],
                  v - before[static_cast<std::size_t>(s - 1)], 1e-5f);
    }
    EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 4), 0.0f);
  }
}

TEST_F(MonteCarlo, GridSearchSamplesAsTheMonteCarloSearchDoes) {
  set_observations(truth);
  t::tail_state.ncyclm = 500;
  t::monte_carlo_search(1);
  const auto a = searched_atom();
  const std::string so1 = klvr_test::read_file("search_case.so1");
  SetUp();
  set_observations(truth);
  t::tail_state.ncyclm = 500;
  t::run_control.cry = -2;
  t::monte_carlo_search(1);
  EXPECT_EQ(searched_atom(), a);
  EXPECT_EQ(klvr_test::read_file("search_case.so1"), so1);
}

// A magnetic phase: each trial is scored by its own moments. Every stored
// solution's cost is the RF2 of a plain calculation of its configuration,
// for the moment components (Jbt 1) and the spherical moments (Jbt -1),
// in the Monte Carlo and in the annealing.
TEST_F(MonteCarlo, MagneticTrialsAreScoredByTheirOwnMoments) {
  struct Case {
    int cry, jbt;
    std::array<float, 3> truth, low, high;
  };
  const Case cases[] = {{2, 1, {2.0f, 0.0f, 3.0f}, {-3.0f, -3.0f, -3.0f}, {3.0f, 3.0f, 3.0f}},
                        {2, -1, {2.5f, 30.0f, 60.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 360.0f, 180.0f}},
                        {3, 1, {2.0f, 0.0f, 3.0f}, {-3.0f, -3.0f, -3.0f}, {3.0f, 3.0f, 3.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Cry " + std::to_string(c.cry) + " Jbt " + std::to_string(c.jbt));
    SetUp();
    set_observations(truth);
    t::run_control.cry = c.cry;
    t::phase_control.jbt(1) = c.jbt;
    t::phase_control.magmat(1) = 1;
    t::phase_state.mag_code(1)[0][0] = 1;
    t::phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(5, 5, 5), rt::Vec3<float>(90, 90, 90), t::phase_cells(1));
    t::scattering_tables.record(3, 1).species_coefficients = {};
    t::scattering_tables.record(3, 1).species_coefficients[6] = 1.0f;
    for (int a : {1, 2}) {
      t::atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
      t::atom_state.mag[static_cast<std::size_t>(a - 1)] = 1;
      t::scattering_tables.magnetic(a, 1) = 3;
    }
    t::atom_parameters.value(1, 6) = 2.0f;  // fixed moment of atom 1
    for (int q = 1; q <= 3; ++q) {
      t::atom_parameters.value(2, q) = 0.2f * static_cast<float>(q);
      t::atom_parameters.number(2, q) = 0;
      t::atom_parameters.number(2, 5 + q) = q;
      t::atom_parameters.code(2, 5 + q) = 1.0f;
      t::vlim1(q) = c.low[static_cast<std::size_t>(q - 1)];
      t::vlim2(q) = c.high[static_cast<std::size_t>(q - 1)];
    }
    t::tail_state.nscalef = 0;
    t::tail_state.ncyclm = c.cry == 2 ? 300 : 20;
    t::tail_state.num_temps = 10;
    const int n = t::reflection_phases.nrefl_int(1)(1);
    const int last = t::run_dimensions.maxreflx, first = last - n + 1;
    // The plain calculation of a configuration: the full magnetic kernel.
    const auto calculated = [&](int r) {
      const int m = t::irefs(r, 1);
      const rt::Vec3<float> h(static_cast<float>(((m >> 16) & 255) - 128),
                              static_cast<float>(((m >> 8) & 255) - 128), static_cast<float>((m & 255) - 128));
      const float s = t::refs_at(r, 4, 1);
      t::sf::mag::first_call_flag(1) = 0;
      float full = 0.0f;
      t::structure_factor_magnetic<float>(1, r, 1, 1, 2, 0, 1, h, s * s, full);
      return full;
    };
    const auto set_moment = [](const std::array<float, 3>& v) {
      for (int q = 0; q < 3; ++q) t::atom_parameters.value(2, 6 + q) = v[static_cast<std::size_t>(q)];
    };
    set_moment(c.truth);
    double observed = 0;
    for (int r = first; r <= last; ++r) {
      t::fobs(r, 1) = calculated(r);
      t::sigm(r, 1) = 0.01f * t::fobs(r, 1) + 0.1f;
      observed += t::fobs(r, 1);
    }
    t::reflection_phases.sumf(1)(1) = static_cast<float>(observed);
    set_moment({0.5f, 0.5f, 0.5f});  // the start the file gives
    if (c.cry == 2) t::monte_carlo_search(1);
    else
      t::simulated_annealing(1, 3);
    int checked = 0;
    for (int j = 1; j <= t::tail_state.nsolu; ++j) {
      const float cost = t::solution_costs[static_cast<std::size_t>(j - 1)];
      if (!(cost < 1e20f)) continue;
      set_moment({t::soluc(1, j), t::soluc(2, j), t::soluc(3, j)});
      double diff = 0;
      for (int r = first; r <= last; ++r) diff += std::abs(t::fobs(r, 1) - calculated(r));
      const double plain = 100 * diff / observed;
      EXPECT_NEAR(cost, plain, 1e-3 * plain + 1e-3) << "solution " << j;
      ++checked;
    }
    EXPECT_GE(checked, 2);
  }
}

// Two phases of 300 and 200 reflections with Num_Ref 250: the first is
// searched on 250, the second on all its 200, and Num_Ref ends at 200.
TEST_F(MonteCarlo, NumRefIsClampedPhaseByPhase) {
  set_observations(truth);
  t::reflection_phases.nrefl_int(1)(1) = 300;
  t::reflection_phases.nrefl_int(2)(1) = 200;
  t::run_control.nph = 2;
  t::phase_control.irf(2)(1) = 0;  // not searched, clamps all the same
  t::phase_control.irf(1)(1) = 0;
  t::run_control.num_ref = 250;
  t::tail_state.ncyclm = 1;
  t::monte_carlo_search(1);
  EXPECT_EQ(t::run_control.num_ref, 200);
}

// The phase blocks of the best solutions: Nsolu 3 gives .so3 .. .so1,
// Nsolu 10 nine files; the atom lines give the stored values back with
// their codewords, and the model ends at solution 1.
TEST_F(MonteCarlo, BestSolutionFilesHoldTheStoredSolutions) {
  set_observations(truth);
  t::tail_state.ncyclm = 300;
  t::atom_parameters.number(1, 4) = 12;
  t::atom_parameters.code(1, 4) = -1.0f;
  t::monte_carlo_search(1);
  EXPECT_TRUE(std::filesystem::exists("search_case.so3"));
  EXPECT_FALSE(std::filesystem::exists("search_case.so4"));
  for (int k = 1; k <= 3; ++k) {
    const auto lines = klvr_test::read_lines("search_case.so" + std::to_string(k));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "!");
    EXPECT_EQ(lines[1],
              rt::format_text("(a,i3,a,f8.2)", rt::OutList(std::string("!  Data for PHASE number: "), 1,
                                                           std::string("  ==> Current R_Bragg: "),
                                                           t::solution_costs[static_cast<std::size_t>(k - 1)])));
    EXPECT_EQ(lines[2], rt::ftext(164, "Two atoms in P 1"));
    EXPECT_EQ(lines[4], "!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth     ATZ   Nvk Npr More");
    EXPECT_EQ(lines[5], "   2   0   0 0.0 0.0 0.0   0   4   0   0   0        0.00   0   0   0");
    EXPECT_EQ(lines[7], "P 1                      <--Space group symbol");
    EXPECT_EQ(lines[8], "!Atom   Typ       X        Y        Z     Biso      Occ     In Fin N_t  /Codes");
    EXPECT_EQ(lines[9], "O1     O       0.00000  0.00000  0.00000  0.00000  1.00000   0   0   0");
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind("Ca1", 0) != 0) ++at;
    ASSERT_LT(at + 1, lines.size()) << "no line of the searched atom in .so" << k;
    std::istringstream in(lines[at].substr(12));
    float x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    EXPECT_NEAR(x, t::soluc(1, k), 5e-6f);
    EXPECT_NEAR(y, t::soluc(2, k), 5e-6f);
    EXPECT_NEAR(z, t::soluc(3, k), 5e-6f);
    EXPECT_EQ(lines[at + 1], "                 11.00    21.00    31.00     0.00     0.00");
    // The fixed atom with number 12 and multiplier -1 on Biso.
    EXPECT_EQ(lines[at - 1].substr(0, 13 + 36), "                  0.00     0.00     0.00  -121.00");
  }
  for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(t::atom_parameters.value(2, n), t::soluc(n, 1));
  EXPECT_EQ(t::atom_parameters.number(1, 4), 12);
  EXPECT_FLOAT_EQ(t::atom_parameters.code(1, 4), -1.0f);

  SetUp();
  set_observations(truth);
  t::tail_state.ncyclm = 50;
  t::tail_state.nsolu = 10;
  t::monte_carlo_search(1);
  EXPECT_TRUE(std::filesystem::exists("search_case.so9"));
  EXPECT_FALSE(std::filesystem::exists("search_case.so10"));
  for (int k = 1; k <= 9; ++k) std::filesystem::remove("search_case.so" + std::to_string(k));
}

// A clock-seeded search lists its Seed_Random; given back, it repeats the
// search to the byte.
TEST_F(MonteCarlo, ClockSeedIsListedAndRepeatsTheSearch) {
  const auto run = [&](int seed) {
    SetUp();
    set_observations(truth);
    t::tail_state.ncyclm = 400;
    t::tail_state.seed_random = seed;
    t::tail_state.seed_array.fill(seed);
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    EXPECT_EQ(rt::open_unit(7, "search_case.out", o), 0);
    t::monte_carlo_search(1);
    rt::close_unit(7);
    return klvr_test::read_file("search_case.so1");
  };
  const std::string first = run(0);
  const int listed = t::search_counts.seed;
  EXPECT_GT(listed, 0);
  const std::string out = klvr_test::read_file("search_case.out");
  EXPECT_NE(out.find(" => Seed_Random of this search:" + rt::format_text("(i11)", rt::OutList(listed))),
            std::string::npos);
  EXPECT_EQ(run(listed), first);
  EXPECT_NE(run(listed + 1), first);
  std::filesystem::remove("search_case.out");
  for (int k = 1; k <= 3; ++k) std::filesystem::remove("search_case.so" + std::to_string(k));
}

}  // namespace
}  // namespace search_test
