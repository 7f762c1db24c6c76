// Slot maps, moves and the best-solution store on small hand-made phases.
#include <cmath>
#include <limits>

#include "refinement/global_search/global_search.h"
#include "tests/refinement/global_search/search_fixture.h"

namespace search_test {
namespace {

// Fixture for a search with a single refined parameter. Each test ties that parameter to the slots
// it needs, then calls the mapping, moving or storing functions directly, without running a
// search.
class Moves : public SearchRun {
 protected:
  void SetUp() override {
    SearchRun::SetUp();
    t::phase_control.nat(1) = 3;
    t::tail_state.limit_param_number = {1};
    t::tail_state.limit_step = {0.1f};
    t::tail_state.limit_step_negative = {0};
    t::tail_state.limit_bound_cond = {0};
    t::run_control.nre = 1;
    // Clears the parameter numbers of the first three slots of three atoms, so that only slots
    // given a number by carry follow a parameter.
    for (int a = 1; a <= 3; ++a)
      for (int q = 1; q <= 3; ++q) t::atom_parameters.number(a, q) = 0;
  }
  // Ties slot q of atom a to parameter n. The slot then moves by m times the parameter's shift;
  // its present value is left alone.
  static void carry(int a, int q, int n, float m) {
    t::atom_parameters.number(a, q) = n;
    t::atom_parameters.code(a, q) = m;
  }
};

TEST_F(Moves, AtomAndPhaseSlotsFollowTheirMultipliersAndTheCursor) {
  struct Case {
    const char* what;
    bool atoms;  // three atom slots (1, 1, -1) or one phase slot
    int cursor_advance;
  };
  for (const Case& c : {Case{"three atom slots", true, 2}, Case{"one phase slot", false, 0}}) {
    SCOPED_TRACE(c.what);
    // The slots and values are global, so the second case needs a fresh set-up or it would still
    // see the atom slots of the first.
    SetUp();
    if (c.atoms) {
      carry(1, 1, 1, 1.0f);
      carry(2, 2, 1, 1.0f);
      carry(3, 3, 1, -1.0f);
      // The same number on a phase slot is not mapped: atoms come first.
      t::phase_pattern_parameters.number(1, 2, 1) = 1;
      t::phase_pattern_parameters.code(1, 2, 1) = 1.0f;
    } else {
      t::phase_pattern_parameters.number(1, 2, 1) = 1;
      t::phase_pattern_parameters.code(1, 2, 1) = 1.0f;
    }
    const auto lim = t::limited_parameters();
    const t::Slot_Maps m = t::build_slot_maps(1, 1, 0, 3, lim);
    // The sign of the count tells the kind of slot: 3 for three atom slots, -1 for one phase slot.
    EXPECT_EQ(m.count[1], c.atoms ? 3 : -1);
    int cursor = 1;
    float d = 0.25f;
    // Starts as true so that the check below proves the move itself clears the flag.
    bool shortened = true;
    t::apply_annealing_move(1, 1, 1, cursor, m, d, shortened);
    EXPECT_FALSE(shortened);
    // The cursor ends on the last slot moved: from 1 to 3 for three atom slots, still 1 for a
    // single slot.
    EXPECT_EQ(cursor, 1 + c.cursor_advance);
    if (c.atoms) {
      EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 1), 0.25f);
      EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 2), 0.25f);
      EXPECT_FLOAT_EQ(t::atom_parameters.value(3, 3), -0.25f);
      EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, 2, 1), 0.0f);
    } else {
      EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, 2, 1), 0.25f);
    }
  }
}

TEST_F(Moves, DomainMoveIsHalvedUntilTheBalancingPopulationFits) {
  struct Case {
    float d, expected;
    bool shortened;
  };
  // The balancing population is 0.2, so 0.3 is halved once to 0.15, 0.7 twice (0.35, 0.175), and
  // 0.1 fits as it is.
  for (const Case& c : {Case{0.3f, 0.15f, true}, Case{0.7f, 0.175f, true}, Case{0.1f, 0.1f, false}}) {
    SCOPED_TRACE(c.d);
    SetUp();
    t::phase_control.magdom_index(1) = 1;
    t::Magdom_Type& md = t::magdom(1);
    md = {};
    md.count = 2;
    md.pop[0][0] = 0.8f;
    md.pop[1][0] = 0.2f;  // the balancing population
    md.number[0][0] = 1.0f;
    md.code[0][0] = 1.0f;
    const t::Slot_Maps m = t::build_slot_maps(1, 1, 0, 3, t::limited_parameters());
    EXPECT_EQ(m.domain[1], 1);
    int cursor = 1;
    float d = c.d;
    bool shortened = false;
    t::apply_annealing_move(1, 1, 1, cursor, m, d, shortened);
    EXPECT_FLOAT_EQ(d, c.expected);
    EXPECT_EQ(shortened, c.shortened);
    // What one population gains the other loses, so the sum stays 1: a shift of 0.15 gives 0.95
    // and 0.05.
    EXPECT_FLOAT_EQ(md.pop[1][0], 0.2f - c.expected);
    EXPECT_FLOAT_EQ(md.pop[0][0], 0.8f + c.expected);
    EXPECT_EQ(cursor, 1);
    t::phase_control.magdom_index(1) = 0;
  }
}

TEST_F(Moves, ParameterWithoutSlotInThePhaseIsRefused) {
  // No atom slot carries number 1 here, and the maps are built for phase 1 while the name ends in
  // ph2.
  t::nampar(1) = rt::FixedText<20>("Scale_ph2");
  EXPECT_THROW(t::build_slot_maps(1, 1, 0, 3, t::limited_parameters()), rt::ProgramStopped);
}

TEST_F(Moves, StoreAtPlaceOneShiftsTheOthersAndRestoreMovesPartners) {
  t::tail_state.nsolu = 3;
  carry(1, 1, 1, 1.0f);
  carry(2, 1, 1, -1.0f);
  // Costs 1, 2, 3 go with values 0.1, 0.2, 0.3, so a cost shifted without its value would show.
  for (int j = 1; j <= 3; ++j) {
    t::solution_costs[static_cast<std::size_t>(j - 1)] = static_cast<float>(j);
    t::soluc(1, j) = 0.1f * static_cast<float>(j);
  }
  t::atom_parameters.value(1, 1) = 0.9f;
  // The new entry takes its value from the atom slot, 0.9. Old solutions 1 and 2 move down one
  // place and the third drops out.
  t::store_solution(1, 1, 1, 0, 3, 0.5f);
  EXPECT_FLOAT_EQ(t::solution_costs[0], 0.5f);
  EXPECT_FLOAT_EQ(t::solution_costs[1], 1.0f);
  EXPECT_FLOAT_EQ(t::solution_costs[2], 2.0f);
  EXPECT_FLOAT_EQ(t::soluc(1, 1), 0.9f);
  EXPECT_FLOAT_EQ(t::soluc(1, 2), 0.1f);
  EXPECT_FLOAT_EQ(t::soluc(1, 3), 0.2f);
  // Back to solution 1 from elsewhere: the partner moves by -1 x the shift.
  t::atom_parameters.value(1, 1) = 0.4f;
  t::atom_parameters.value(2, 1) = 0.6f;
  // The shift is 0.9 - 0.4 = 0.5, so the partner goes from 0.6 to 0.1.
  t::restore_best_solution(1, 1, 0, 3);
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 1), 0.9f);
  EXPECT_NEAR(t::atom_parameters.value(2, 1), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace search_test
