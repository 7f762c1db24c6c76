// The annealing search finds a known structure from a fixed seed, and
// keeps the store and the model consistent.
#include <cmath>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/global_search/global_search.h"
#include "refinement/sinks.h"
#include "refinement/state/phase_pattern_state.h"
#include "tests/refinement/global_search/search_fixture.h"
#include "tests/support/files.h"

namespace search_test {
namespace {

TEST_F(SearchRun, AnnealingFromRandomStartFindsTheSearchedAtom) {
  const std::array<double, 3> truth = {0.31, 0.17, 0.42};
  set_observations(truth);
  // The intensity reader's per-phase sum is one of |F|: the final cost
  // over all reflections must not be normalised by it.
  float sum_f = 0.0f;
  for (int r = t::run_dimensions.maxreflx - static_cast<int>(hkls.size()) + 1; r <= t::run_dimensions.maxreflx; ++r)
    sum_f += std::sqrt(t::fobs(r, 1));
  t::reflection_phases.sumf(1)(1) = sum_f;
  t::simulated_annealing(1, 3);
  EXPECT_NEAR(t::phase_pattern_state.r_bragg(1)(1), t::solution_costs[0], 0.05f * t::solution_costs[0] + 1e-3f);
  const std::array<float, 3> found = {t::atom_parameters.value(2, 1), t::atom_parameters.value(2, 2),
                                      t::atom_parameters.value(2, 3)};
  EXPECT_LT(torus_distance(found, truth), 0.01) << found[0] << " " << found[1] << " " << found[2];
  EXPECT_LT(t::solution_costs[0], 5.0f);
  // The model holds solution 1; the numbers and multipliers are unchanged.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FLOAT_EQ(t::atom_parameters.value(2, n), t::soluc(n, 1));
    EXPECT_EQ(t::atom_parameters.number(2, n), n);
    EXPECT_FLOAT_EQ(t::atom_parameters.code(2, n), 1.0f);
  }
  // Solutions are kept best first.
  EXPECT_LE(t::solution_costs[0], t::solution_costs[1]);
  EXPECT_EQ(t::search_counts.non_finite, 0);
}

TEST_F(SearchRun, CostOfTheTrueStructureIsZeroAndOfAWrongOneIsNot) {
  const std::array<double, 3> truth = {0.31, 0.17, 0.42};
  set_observations(truth);
  const int n = t::reflection_phases.nrefl_int(1)(1);
  const int last = t::run_dimensions.maxreflx, first = last - n + 1;
  t::precompute_atom_reflection_terms(1, 1, 0, last, first);
  for (int c = 0; c < 3; ++c)
    t::atom_parameters.value(2, c + 1) = static_cast<float>(truth[static_cast<std::size_t>(c)]);
  t::tail_state.nscalef = 0;
  EXPECT_LT(t::annealing_cost(1, 1, 0, last, first, t::reflection_phases.sumf(1)(1)), 1e-3f);
  t::atom_parameters.value(2, 1) = 0.1f;
  EXPECT_GT(t::annealing_cost(1, 1, 0, last, first, t::reflection_phases.sumf(1)(1)), 1.0f);
  // No observed sum: a defined, huge cost instead of a division by zero.
  EXPECT_EQ(t::annealing_cost(1, 1, 0, last, first, 0.0f), t::search_limits::no_cost);
}

TEST_F(SearchRun, SameSeedRepeatsTheFilesAndAnotherSeedDoesNot) {
  set_observations({0.31, 0.17, 0.42});
  t::tail_state.num_temps = 5;
  const auto run = [&](int seed) {
    SetUp();
    set_observations({0.31, 0.17, 0.42});
    t::tail_state.num_temps = 5;
    t::tail_state.seed_random = seed;
    t::tail_state.seed_array.fill(seed);
    t::simulated_annealing(1, 3);
    return std::make_pair(klvr_test::read_file("search_case.anl"), klvr_test::read_file("search_case.cfg"));
  };
  const auto a = run(4711), b = run(4711), c = run(815);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_NE(a.second, c.second);
}

// The listing of each temperature: the means, the deviations and the
// steps of the parameters, each a row under their names and numbers; the
// steps' mean is the <Step> of the temperature's line.
TEST_F(SearchRun, EachTemperatureListsMeansSigmasAndSteps) {
  set_observations({0.31, 0.17, 0.42});
  t::tail_state.num_temps = 3;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "annealing_listing.out", o), 0);
  t::simulated_annealing(1, 3);
  rt::close_unit(7);
  const auto lines = klvr_test::read_lines("annealing_listing.out");
  int blocks = 0;
  float step_mean = -1.0f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(" => NT:", 0) == 0) {
      const std::size_t k = lines[i].find("<Step>:");
      ASSERT_NE(k, std::string::npos);
      step_mean = std::stof(lines[i].substr(k + 7, 8));
    }
    if (lines[i] != " => Average value of parameters, sigmas and steps:") continue;
    ASSERT_LT(i + 5, lines.size());
    EXPECT_EQ(lines[i + 1], "   Atom2_x  Atom2_y  Atom2_z ");  // names of 8 of the 20 characters
    EXPECT_EQ(lines[i + 2], "          1        2        3");
    std::vector<float> steps;
    std::istringstream row(lines[i + 5]);
    for (float v; row >> v;) steps.push_back(v);
    ASSERT_EQ(steps.size(), 3u) << lines[i + 5];
    EXPECT_NEAR((steps[0] + steps[1] + steps[2]) / 3, step_mean, 2e-4f) << lines[i + 5];
    ++blocks;
  }
  EXPECT_GE(blocks, 1);
}

// A cost that is not a number must not be taken as an improvement: with
// every cost NaN, every trial is rejected and counted, and the model keeps
// its start configuration.
TEST_F(SearchRun, NonFiniteCostsAreRejectedAndCounted) {
  set_observations({0.31, 0.17, 0.42});
  t::tail_state.num_temps = 2;
  t::scattering_tables.record(2, 1).species_coefficients[8] = std::numeric_limits<float>::quiet_NaN();
  t::simulated_annealing(1, 3);
  EXPECT_EQ(t::search_counts.non_finite, t::search_counts.trials - 1);
  EXPECT_GT(t::search_counts.non_finite, 0);
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(std::isfinite(t::atom_parameters.value(2, n)));
  EXPECT_EQ(t::solution_costs[0], t::search_limits::no_cost);
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// Too few points for the table of (reflection, atom) form factors: the
// search stops with the advice to raise MaxPOINT, before any cost.
TEST_F(SearchRun, TooSmallPointLimitStopsWithItsAdvice) {
  set_observations({0.31, 0.17, 0.42});
  t::run_dimensions.maxpoint = 100;
  std::vector<std::string> boxes, values;
  t::Sink_Bodies b;
  b.stop_warning = [&](std::string_view s, std::int32_t) { boxes.emplace_back(s); };
  b.value_line = [&](std::string_view s, std::int32_t n, float, std::int32_t) {
    values.emplace_back(std::string(s) + std::to_string(n));
  };
  t::install_sink_bodies(b);
  int code = 0;
  try {
    t::simulated_annealing(1, 3);
  } catch (const rt::ProgramStopped& e) {
    code = e.code;
  }
  t::reset_sink_bodies();
  EXPECT_EQ(code, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], " To overcome this problem increase MaxPOINT above NATM x NREF in tessaro.dim");
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values[0],
            "W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =" + std::to_string(2 * hkls.size()));
  EXPECT_EQ(t::search_counts.trials, 0);
}

}  // namespace
}  // namespace search_test
