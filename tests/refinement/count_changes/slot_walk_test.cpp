// Every per-pattern, per-phase and per-atom field of the state stamped
// with slot-coded values, one count change applied, and every slot of
// every field checked against the slot whose value it must hold now.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "refinement/count_changes/count_changes.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/setup_state.h"
#include "tests/refinement/count_changes/count_changes_test_support.h"

namespace {

using namespace tessaro;
using namespace count_changes_test;

// The fields that are sized on use, given room so that the walk reaches
// them.
void size_tables_on_use() {
  atom_state.pol_rows = 3;
  // The vector length has to agree with the extents set beside it: 3 rows for each of the npht
  // phases.
  atom_state.pol_vectors.assign(static_cast<std::size_t>(3 * limits::npht), Pol_Vector{});
  auto& m = phase_model_state;
  m.special_rows = 2;
  m.special_phases = limits::npht;
  m.special_patterns = limits::npatt;
  // Two rows for every pair of phase and pattern, at the largest counts, so that slots beyond
  // those in use exist as well.
  m.special_reflections.assign(static_cast<std::size_t>(2 * limits::npht * limits::npatt), Special_Reflection{});
  setup_state.profile_points = 2;
  setup_state.profile_count = 1;
  setup_state.profiles.assign(static_cast<std::size_t>(2 * limits::npatt), 0.0f);
}

enum class Op { copy, remove };

// npatt is the number of patterns before the change, and index is the pattern to copy or delete,
// which may lie outside 1..npatt in a refused case.
struct Pattern_Case {
  const char* name;
  int npatt;
  Op op;
  int index;
  const char* message;  // "" when the change is made
};

TEST(SlotWalk, PatternChangesMoveEveryPerPatternField) {
  // The cases sit on both sides of the limits: 49 patterns still leave slot 50 for a copy while 50
  // leave none, and of two patterns one can go while a single one must stay.
  const Pattern_Case cases[] = {
      {"copy the one pattern", 1, Op::copy, 1, ""},
      {"copy pattern 2 of 3", 3, Op::copy, 2, ""},
      {"copy into slot 50", 49, Op::copy, 49, ""},
      {"delete pattern 1 of 2", 2, Op::remove, 1, ""},
      {"delete pattern 2 of 4", 4, Op::remove, 2, ""},
      {"delete the last pattern", 4, Op::remove, 4, ""},
      {"delete pattern 1 of 50", 50, Op::remove, 1, ""},
      {"no copy at 50 patterns", 50, Op::copy, 1,
       " => Error copying the Pattern. You already have the maximum number of patterns allowed!"},
      {"the only pattern stays", 1, Op::remove, 1,
       " => Error decreasing the number of Patterns. You have 0 Patterns to delete!"},
      {"no pattern 0", 3, Op::remove, 0,
       " => Error deleting the Pattern. There is no Pattern 0 among the 3 of the run!"},
      {"no pattern 4 to copy", 3, Op::copy, 4,
       " => Error copying the Pattern. There is no Pattern 4 among the 3 of the run!"},
  };
  size_tables_on_use();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    allocate_arrays(c.npatt);
    stamp_table(pattern_table);
    Messages messages;
    const bool done = c.op == Op::copy ? copy_pattern(c.index) : delete_pattern(c.index);
    const bool refused = std::string(c.message) != "";
    EXPECT_EQ(done, !refused);
    EXPECT_EQ(messages.lines, refused ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // The change moves the fields but leaves the count alone, so updating npatt is up to the
    // caller.
    EXPECT_EQ(run_dimensions.npatt, c.npatt);
    const int n = c.npatt, k = c.index;
    // from(s) names the old slot whose stamp slot s must hold now. The identity stays in force for
    // a refused change, which therefore must not have touched any slot.
    std::function<int(int)> from = [](int s) { return s; };
    // Copying pattern 2 of 3 puts the stamp of slot 2 into slot 4, and all other slots keep their
    // own.
    if (!refused && c.op == Op::copy) from = [=](int s) { return s == n + 1 ? k : s; };
    // Deleting pattern 2 of 4 makes slots 2 and 3 hold old 3 and 4. Slot 4 is expected to keep its
    // old value rather than be cleared, as are the slots above it.
    if (!refused && c.op == Op::remove) from = [=](int s) { return s >= k && s < n ? s + 1 : s; };
    const auto wrong = check_table(pattern_table, from);
    EXPECT_TRUE(wrong.empty()) << first_of(wrong);
  }
  deallocate_refinement_arrays();
}

// The atoms of the phases lie one phase after another in the atom rows, so nat fixes where each
// phase starts.
struct Phase_Case {
  const char* name;
  std::vector<int> nat;  // Nph is its size
  Op op;
  int index;
  const char* message;
};

TEST(SlotWalk, PhaseChangesMoveEveryPerPhaseAndPerAtomField) {
  std::vector<int> sixteen(16, 1);
  // Unequal counts around the deleted phases make a wrong row offset or an unshifted nat show up.
  sixteen[0] = 3, sixteen[1] = 5, sixteen[2] = 2, sixteen[3] = 4, sixteen[15] = 7;
  // The atom limit is met exactly and passed by one: 815 atoms and a copy of 15 make 830, while
  // 815 and a copy of 16 make 831 and are refused.
  const Phase_Case cases[] = {
      {"delete phase 2 of 5", {3, 4, 2, 5, 1}, Op::remove, 2, ""},
      {"delete phase 1 of 16", sixteen, Op::remove, 1, ""},
      {"delete phase 2 of 16", sixteen, Op::remove, 2, ""},
      {"delete the last phase", {3, 5, 2, 4}, Op::remove, 4, ""},
      {"delete a phase without atoms", {2, 0, 3}, Op::remove, 2, ""},
      {"delete a phase ending at the last atom slot", {800, 30}, Op::remove, 2, ""},
      {"copy phase 2: overlapping rows", {5, 7, 4}, Op::copy, 2, ""},
      {"copy the last phase", {5, 7, 4}, Op::copy, 3, ""},
      {"copy into slot 16", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, Op::copy, 3, ""},
      {"copy to exactly 830 atoms", {800, 15}, Op::copy, 2, ""},
      {"copy a phase without atoms", {2, 0, 3}, Op::copy, 2, ""},
      {"copy with every atom slot in use", {830, 0}, Op::copy, 2, ""},
      {"no copy beyond 830 atoms",
       {799, 16},
       Op::copy,
       2,
       " => Error copying the Phase. The maximum number of atoms allowed was superada!"},
      {"no copy at 16 phases", sixteen, Op::copy, 1,
       " => Error copying the Phase. You already have the maximum number of phases allowed!"},
      {"no phase to delete", {}, Op::remove, 1, " => Error deleting Phase. None phase is defined at the moment!"},
      {"no phase 3 of 2",
       {4, 4},
       Op::remove,
       3,
       " => Error deleting Phase. There is no Phase 3 among the 2 of the run!"},
      {"no phase 0 to copy",
       {4, 4},
       Op::copy,
       0,
       " => Error copying the Phase. There is no Phase 0 among the 2 of the run!"},
  };
  size_tables_on_use();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int nph = static_cast<int>(c.nat.size());
    stamp_table(phase_table);
    stamp_table(atom_table);
    // The counts are set after the stamping, which would otherwise overwrite nat, a field of the
    // phase table.
    run_control.nph = nph;
    for (int p = 1; p <= nph; ++p) phase_control.nat(p) = c.nat[static_cast<std::size_t>(p - 1)];
    // nat holds real counts instead of stamps, so its old values are kept here for the comparison
    // at the end of the loop.
    const Per_Phase<std::int32_t> nat_before = phase_control.nat;
    Messages messages;
    const bool done = c.op == Op::copy ? copy_phase(c.index) : delete_phase(c.index);
    const bool refused = std::string(c.message) != "";
    EXPECT_EQ(done, !refused);
    EXPECT_EQ(messages.lines, refused ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(run_control.nph, nph);

    const int k = c.index;
    // Number of atoms before phase k. A refused case may have an index such as 0, or 1 with no
    // phases, for which neither this sum nor the lookup of moved would stay inside nat.
    const int first = refused ? 0 : std::accumulate(c.nat.begin(), c.nat.begin() + (k - 1), 0);
    const int total = std::accumulate(c.nat.begin(), c.nat.end(), 0);
    const int moved = refused ? 0 : c.nat[static_cast<std::size_t>(k - 1)];
    std::function<int(int)> phase_from = [](int s) { return s; };
    std::function<int(int)> atom_from = [](int a) { return a; };
    if (!refused && c.op == Op::copy) {
      phase_from = [=](int s) { return s == nph + 1 ? k : s; };
      // The rule covers every row after total, not just the copied ones. For {5, 7, 4} and phase
      // 2, first is 5 and total 16: rows 17 to 23 hold old rows 6 to 12, and row 28 holds old row
      // 17. That is the value from before the copy, so a move that reads rows it has already
      // overwritten fails.
      atom_from = [=](int a) { return a <= total ? a : first + (a - total); };
    }
    if (!refused && c.op == Op::remove) {
      // The last used slot, nph, keeps its old value, as in the pattern deletion.
      phase_from = [=](int s) { return s >= k && s < nph ? s + 1 : s; };
      // The rows left free at the end hold nothing in particular.
      atom_from = [=](int a) { return a <= first ? a : a <= limits::nats - moved ? a + moved : 0; };
    }
    const void* nat_storage = &phase_control.nat(1);
    // The address of its first element picks nat out of the table, since a comparison with stamps
    // would fail for it.
    const auto wrong_phases = check_table(phase_table, phase_from, [=](const void* b) { return b == nat_storage; });
    EXPECT_TRUE(wrong_phases.empty()) << first_of(wrong_phases);
    const auto wrong_atoms = check_table(atom_table, atom_from);
    EXPECT_TRUE(wrong_atoms.empty()) << first_of(wrong_atoms);
    // nat must follow the same slot mapping as the stamped fields: {3, 4, 2, 5, 1} without phase 2
    // becomes 3, 2, 5, 1, 1, with slot 5 unchanged.
    for (int s = 1; s <= limits::npht; ++s) EXPECT_EQ(phase_control.nat(s), nat_before(phase_from(s))) << s;
  }
}

}  // namespace
