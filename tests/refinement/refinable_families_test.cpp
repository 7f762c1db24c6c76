// Where the atoms of a phase stand in the atom table, for the counts of a
// control file before they are checked.
#include "refinement/refinable_families.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;

TEST(RefinableFamiliesAtoms, PhasesStandOneAfterAnotherAndNeverPastTheTable) {
  struct Case {
    int nat1, nat2, first3, count3;
  };
  // The third phase holds 5 atoms; the table holds limits::nats. A start
  // past its end stays there (the reader's check of the counts sees it).
  const Case cases[] = {
      {2, 3, 6, 5},
      {-4, 3, 4, 5},                               // a negative count counts as none
      {limits::nats - 2, 0, limits::nats - 1, 2},  // cut at the table's end
      {2000000000, 2000000000, INT32_MAX, 0},      // their sum overflowed 32 bits
  };
  for (const Case& c : cases) {
    phase_control.nat(1) = c.nat1;
    phase_control.nat(2) = c.nat2;
    phase_control.nat(3) = 5;
    EXPECT_EQ(first_atom(1), 1) << c.nat1;
    EXPECT_EQ(first_atom(3), c.first3) << c.nat1 << " " << c.nat2;
    EXPECT_EQ(atom_count(3), c.count3) << c.nat1 << " " << c.nat2;
  }
  for (int p = 1; p <= 3; ++p) phase_control.nat(p) = 0;
}

}  // namespace
