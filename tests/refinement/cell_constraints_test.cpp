// Cell constraints by Laue class: values and codewords with and without a
// counter, the unique axis of monoclinic settings, and the phase's record.
#include "refinement/cell_constraints.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;
using Six = std::array<float, 6>;

// The six slots from cell_a on hold the codewords of a, b, c, alpha, beta and gamma in that order.
// The cell values travel separately, in working_cell.
void load(int phase, int pattern, const Six& codes) {
  for (int k = 0; k < 6; ++k) phase_pattern_parameters.code(phase, slots::cell_a + k, pattern) = codes[k];
}
Six codes_of(int phase, int pattern) {
  Six c;
  for (int k = 0; k < 6; ++k) c[k] = phase_pattern_parameters.code(phase, slots::cell_a + k, pattern);
  return c;
}

TEST(TessaroCellConstraints, CodewordsPerLaueClass) {
  struct Case {
    int laue;
    const char* setting;
    Six values, codes;
    Six expect_values, expect_codes;
  };
  // Within each set all six numbers differ, so a result shows its source: 5 in place of b = 6
  // comes from a, and 21 in place of 31 is the codeword of a. An angle fixed by symmetry gets
  // codeword 0, except gamma of Laue 8 and 12, which is held at 120 but carries the 21 of a.
  const Six v = {5.0f, 6.0f, 7.0f, 80.0f, 85.0f, 95.0f};
  const Six c = {21.0f, 31.0f, 41.0f, 51.0f, 61.0f, 71.0f};
  const std::vector<Case> cases = {
      {1, "", v, c, v, c},
      {2, "b", v, c, {5, 6, 7, 90, 85, 90}, {21, 31, 41, 0, 61, 0}},
      {2, "-b", v, c, {5, 6, 7, 90, 85, 90}, {21, 31, 41, 0, 61, 0}},
      {2, "c", v, c, {5, 6, 7, 90, 90, 95}, {21, 31, 41, 0, 0, 71}},
      {2, "a", v, c, {5, 6, 7, 80, 90, 90}, {21, 31, 41, 51, 0, 0}},
      {2, "1", v, c, v, c},
      {3, "", v, c, {5, 6, 7, 90, 90, 90}, {21, 31, 41, 0, 0, 0}},
      {4, "", v, c, {5, 5, 7, 90, 90, 90}, {21, 21, 41, 0, 0, 0}},
      {5, "", v, c, {5, 5, 7, 90, 90, 90}, {21, 21, 41, 0, 0, 0}},
      {6, "", v, c, {5, 5, 5, 80, 80, 80}, {21, 21, 21, 51, 51, 51}},
      {7, "", v, c, {5, 5, 5, 80, 80, 80}, {21, 21, 21, 51, 51, 51}},
      {8, "", v, c, {5, 5, 7, 90, 90, 120}, {21, 21, 41, 0, 0, 21}},
      {12, "", v, c, {5, 5, 7, 90, 90, 120}, {21, 21, 41, 0, 0, 21}},
      {13, "", v, c, {5, 5, 5, 90, 90, 90}, {21, 21, 21, 0, 0, 0}},
      {14, "", v, c, {5, 5, 5, 90, 90, 90}, {21, 21, 21, 0, 0, 0}},
      {0, "", v, c, v, c},
  };
  for (const auto& k : cases) {
    // The call changes working_cell and the codewords in place, so both are loaded again for each
    // row. These codewords already carry a parameter number, which is why the counter stays at 7.
    phase_control.laue(2) = k.laue;
    phase_space_groups(2).setting_code = k.setting;
    working_cell = k.values;
    load(2, 3, k.codes);
    std::int32_t counter = 7;
    cell_constraints_by_system(2, 3, &counter);
    EXPECT_EQ(working_cell, k.expect_values) << "Laue " << k.laue << " " << k.setting;
    EXPECT_EQ(codes_of(2, 3), k.expect_codes) << "Laue " << k.laue << " " << k.setting;
    EXPECT_EQ(counter, 7);
  }
}

TEST(TessaroCellConstraints, CounterNumbersNewCodewords) {
  phase_control.laue(1) = 7;
  working_cell = {5.0f, 5.0f, 5.0f, 80.0f, 80.0f, 80.0f};
  // A codeword of 1 has no parameter number yet. The counter steps from 4 to 5 and a gets 10 * 5 +
  // 1 = 51, then to 6 and alpha gets 61; the tied lengths and angles share these two.
  load(1, 1, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  std::int32_t counter = 4;
  cell_constraints_by_system(1, 1, &counter);
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(codes_of(1, 1), (Six{51, 51, 51, 61, 61, 61}));
  // Hexagonal: gamma takes the codeword of a.
  phase_control.laue(1) = 10;
  load(1, 1, {21.0f, 0.0f, 31.0f, 0.0f, 0.0f, 0.0f});
  cell_constraints_by_system(1, 1, &counter);
  EXPECT_EQ(codes_of(1, 1), (Six{21, 21, 31, 0, 0, 21}));
}

TEST(TessaroCellConstraints, PhaseRecordAndMetric) {
  phase_cell_set.fill(false);
  phase_control.laue(3) = 12;
  // b = 4.1 and gamma = 100 do not fit Laue 12: the record and the metric must be built after the
  // constraints have made them 4 and 120.
  working_cell = {4.0f, 4.1f, 6.0f, 90.0f, 90.0f, 100.0f};
  cell_constraints_by_system(3, 1);
  ASSERT_TRUE(phase_cell_set(3));
  EXPECT_EQ(phase_cells(3).lengths(2), 4.0f);
  EXPECT_EQ(phase_cells(3).angles(3), 120.0f);
  // 1/d^2 of a hexagonal cell: 4/3 (h^2 + k^2 + hk) / a^2 + l^2 / c^2.
  EXPECT_NEAR(working_metric(1, 1), 4.0f / (3.0f * 16.0f), 1e-6);
  // The off-diagonal element holds the whole coefficient of hk, 4 / 48 = 0.0833, not the half that
  // a symmetric matrix product would need.
  EXPECT_NEAR(working_metric(1, 2), 4.0f / (3.0f * 16.0f), 1e-6);
  EXPECT_NEAR(working_metric(3, 3), 1.0f / 36.0f, 1e-6);
  EXPECT_NEAR(working_metric(1, 3), 0.0f, 1e-7);
  // A second pattern updates the metric but not the phase's record.
  working_cell = {5.0f, 5.0f, 6.0f, 90.0f, 90.0f, 120.0f};
  cell_constraints_by_system(3, 2);
  EXPECT_EQ(phase_cells(3).lengths(1), 4.0f);
  EXPECT_NEAR(working_metric(1, 1), 4.0f / (3.0f * 25.0f), 1e-6);
  // Laue 0 changes nothing but still builds the cell.
  phase_control.laue(4) = 0;
  working_cell = {3.0f, 4.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  cell_constraints_by_system(4, 1);
  EXPECT_TRUE(phase_cell_set(4));
  EXPECT_EQ(phase_cells(4).lengths(3), 5.0f);
}

}  // namespace
