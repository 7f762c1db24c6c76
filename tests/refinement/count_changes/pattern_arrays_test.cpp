// The dynamic pattern arrays growing and shrinking by one pattern: the
// columns each array keeps, Y's two-column floor, WGHT and Code_ph moving
// with their pattern, the byte count, and refused allocations that leave
// everything as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/count_changes/count_changes.h"
#include "refinement/count_changes/pattern_arrays.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/count_changes/count_changes_test_support.h"

namespace {

using namespace tessaro;
using namespace count_changes_test;

constexpr int reflections = 5, points = 3;

// The thirty column arrays with the columns one pattern takes.
template <class F>
void each_array(F f) {
  f("SPEC_REF", spec_ref, 1);
  f("IREFS", irefs, 1);
  f("extraSXinfo", extrasxinfo, 1);
  f("MLT", mlt, 1);
  f("ICOD", icod, 1);
  f("IHKL", ihkl, 1);
  for (auto* a :
       {&ff, &fhasen, &halfl, &halfg, &gam, &ggi, &cci, &alfi, &beti, &sl_i, &dl_i, &asfa, &bsfa, &fobs, &sigm, &corr})
    f("reflection reals", *a, 1);
  f("REFS", refs, 6);
  for (auto* a : {&txv, &y, &var, &yc, &bk}) f("point reals", *a, 1);
  f("KR", kr, 1);
  f("IWW", iww, 1);
}

// Element (i, j) of every array, WGHT and Code_ph coded by its column.
int code(int column, int row) { return 100 * column + row; }
void fill_arrays() {
  each_array([](const char*, auto& a, int) {
    for (int j = 1; j <= a.cols(); ++j)
      for (int i = 1; i <= a.rows(); ++i) stamp(a(i, j), code(j, i));
  });
  for (int j = 1; j <= code_ph.cols(); ++j)
    for (int i = 1; i <= code_ph.rows(); ++i) code_ph(i, j) = static_cast<std::int8_t>(j);
  for (int p = wght.lbound(); p <= wght.ubound(); ++p) wght(p).a = static_cast<float>(p);
}

// Checks that every array has the columns of its pattern count (Y at
// least two after a change, y_floor) and that its column j holds old column
// from(j) (0: not checked).
void expect_columns(int patterns, const std::function<int(int)>& from, bool y_floor = true) {
  each_array([&](const char* name, auto& a, int per_pattern) {
    SCOPED_TRACE(name);
    const bool is_y = &a == static_cast<void*>(&y);
    const int columns = std::max(patterns * per_pattern, is_y && y_floor ? 2 : 0);
    ASSERT_EQ(a.cols(), columns);
    for (int j = 1; j <= columns; ++j) {
      const int p = (j - 1) / per_pattern + 1;
      const int old_pattern = from(p);
      if (old_pattern == 0) continue;
      const int old_column = (old_pattern - 1) * per_pattern + (j - 1) % per_pattern + 1;
      for (int i = 1; i <= a.rows(); ++i) ASSERT_TRUE(holds(a(i, j), code(old_column, i))) << "column " << j;
    }
  });
}

// One pattern column of the reflection arrays and of the point arrays
// besides Y, and the columns Y gains or loses.
std::int64_t column_bytes(int y_columns) { return 121LL * reflections + 24LL * points + 4LL * points * y_columns; }

TEST(PatternArrays, ShrinkKeepsTheOtherColumnsInOrder) {
  struct C {
    const char* name;
    int npatt, k;
    std::vector<int> kept;  // old pattern of each new one
    int y_lost;
  };
  const C cases[] = {
      {"pattern 2 of 4", 4, 2, {1, 3, 4}, 1},
      {"the last of 4", 4, 4, {1, 2, 3}, 1},
      {"pattern 1 of 3", 3, 1, {2, 3}, 1},
      // Y keeps its two columns; the remaining pattern's moves to column 1.
      {"pattern 1 of 2", 2, 1, {2}, 0},
      {"pattern 2 of 2", 2, 2, {1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    allocate_arrays(c.npatt, reflections, points);
    fill_arrays();
    const std::int64_t bytes = run_dimensions.allocated_bytes;
    Messages messages;
    EXPECT_TRUE(decrease_patterns(c.k));
    EXPECT_TRUE(messages.lines.empty());
    EXPECT_EQ(run_dimensions.npatt, c.npatt);
    expect_columns(c.npatt - 1, [&](int p) { return p <= static_cast<int>(c.kept.size()) ? c.kept[p - 1] : 0; });
    EXPECT_EQ(bytes - run_dimensions.allocated_bytes, column_bytes(c.y_lost));
    // WGHT and Code_ph go with their pattern.
    ASSERT_EQ(wght.size(), c.npatt - 1);
    for (int p = 1; p < c.npatt; ++p) {
      EXPECT_EQ(wght(p).a, static_cast<float>(c.kept[p - 1]));
      EXPECT_EQ(code_ph(reflections, p), c.kept[p - 1]);
    }
    EXPECT_EQ(code_ph.cols(), limits::npatt);
  }
  deallocate_refinement_arrays();
}

TEST(PatternArrays, GrowKeepsEveryColumnAndAddsOne) {
  struct C {
    int npatt;
    int y_gained;
  };
  // Y has NPATT columns as the arrays are allocated: none or one pattern
  // give it fewer than two, which the growth makes two.
  for (const C c : {C{0, 2}, C{1, 1}, C{2, 1}, C{49, 1}}) {
    SCOPED_TRACE(c.npatt);
    allocate_arrays(c.npatt, reflections, points);
    fill_arrays();
    const std::int64_t bytes = run_dimensions.allocated_bytes;
    EXPECT_TRUE(increase_patterns());
    expect_columns(c.npatt + 1, [&](int p) { return p <= c.npatt ? p : 0; });
    EXPECT_EQ(run_dimensions.allocated_bytes - bytes, column_bytes(c.y_gained));
    EXPECT_EQ(wght.size(), c.npatt + 1);
    EXPECT_EQ(run_dimensions.npatt, c.npatt);
  }
  // Y of two columns at one pattern (the annealing layout) keeps both.
  allocate_arrays(1, reflections, points);
  allocate_annealing_arrays();
  fill_arrays();
  const std::int64_t bytes = run_dimensions.allocated_bytes;
  EXPECT_TRUE(increase_patterns());
  ASSERT_EQ(y.cols(), 2);
  EXPECT_EQ(y(points, 2), static_cast<float>(code(2, points)));
  EXPECT_EQ(run_dimensions.allocated_bytes - bytes, column_bytes(0));
  deallocate_refinement_arrays();
}

// Released after a resize, the arrays take off what they hold then: the
// count returns to what it was before they were allocated.
TEST(PatternArrays, ReleaseAfterResizeGivesTheWholeCountBack) {
  for (const int grow : {1, 3, -1, -2}) {
    SCOPED_TRACE(grow);
    deallocate_refinement_arrays();
    const std::int64_t before = run_dimensions.allocated_bytes;
    allocate_arrays(3, reflections, points);
    for (int k = 0; k < std::abs(grow); ++k) {
      ASSERT_TRUE(grow > 0 ? increase_patterns() : decrease_patterns(1));
      run_dimensions.npatt += grow > 0 ? 1 : -1;
    }
    deallocate_refinement_arrays();
    EXPECT_EQ(run_dimensions.allocated_bytes, before);
  }
}

// The pattern to plot follows its pattern when one before it is deleted;
// deleting it plots the first pattern.
TEST(PatternArrays, DeletingAPatternRenumbersThePatternToPlot) {
  struct C {
    int npatt, plot, deleted, after;
  };
  for (const C c : {C{3, 3, 2, 2}, C{3, 2, 2, 1}, C{3, 1, 2, 1}, C{3, 3, 1, 2}, C{2, 2, 2, 1}}) {
    SCOPED_TRACE(std::to_string(c.plot) + " of " + std::to_string(c.npatt) + ", pattern " + std::to_string(c.deleted) +
                 " deleted");
    allocate_arrays(c.npatt, reflections, points);
    tail_state.plot_pattern = c.plot;
    ASSERT_TRUE(delete_pattern(c.deleted));
    EXPECT_EQ(tail_state.plot_pattern, c.after);
  }
  deallocate_refinement_arrays();
}

TEST(PatternArrays, CountsAtTheLimitsAreRefused) {
  for (const auto& [npatt, grow, message] :
       {std::tuple{50, true, " => Error increasing the number of Patterns. You have the maximum possible!"},
        std::tuple{1, false, " => Error decreasing the number of Patterns. You have 0 Patterns to delete!"},
        std::tuple{0, false, " => Error decreasing the number of Patterns. You have 0 Patterns to delete!"},
        std::tuple{3, false,
                   " => Error decreasing the number of Patterns. There is no Pattern 4 among the 3 of the run!"}}) {
    SCOPED_TRACE(message);
    allocate_arrays(npatt, reflections, points);
    fill_arrays();
    const std::int64_t bytes = run_dimensions.allocated_bytes;
    Messages messages;
    EXPECT_FALSE(grow ? increase_patterns() : decrease_patterns(4));
    EXPECT_EQ(messages.lines, std::vector<std::string>{message});
    expect_columns(
        npatt, [](int p) { return p; }, false);
    EXPECT_EQ(run_dimensions.allocated_bytes, bytes);
  }
  deallocate_refinement_arrays();
}

// A refused allocation of any one new array: one message, false, and every
// array with its shape, contents and byte count as on entry; the copy and
// the deletion of a pattern leave the static fields alone too.
TEST(PatternArrays, RefusedAllocationLeavesEverythingAsItWas) {
  static std::string refused;
  count_changes::refuse_allocation = [](std::string_view name) { return name == refused; };
  for (const char* name : {"SPEC_REF", "extraSXinfo", "REFS", "Y", "IWW", "WGHT"}) {
    refused = name;
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(std::string(name) + " in operation " + std::to_string(op));
      allocate_arrays(3, reflections, points);
      fill_arrays();
      stamp_table(pattern_table);
      const std::int64_t bytes = run_dimensions.allocated_bytes;
      Messages messages;
      const bool done = op == 0   ? increase_patterns()
                        : op == 1 ? decrease_patterns(2)
                        : op == 2 ? copy_pattern(1)
                                  : delete_pattern(1);
      EXPECT_FALSE(done);
      EXPECT_EQ(messages.lines, std::vector<std::string>{" => Error Allocating the incremented Pattern Arrays"});
      expect_columns(3, [](int p) { return p; });
      EXPECT_EQ(wght.size(), 3);
      EXPECT_EQ(code_ph(1, 2), 2);
      EXPECT_EQ(run_dimensions.allocated_bytes, bytes);
      const auto wrong = check_table(pattern_table, [](int s) { return s; });
      EXPECT_TRUE(wrong.empty()) << first_of(wrong);
    }
  }
  count_changes::refuse_allocation = nullptr;
  deallocate_refinement_arrays();
}

TEST(PatternArrays, CopyThenDeleteGivesTheArraysAndTheCountBack) {
  allocate_arrays(2, reflections, points);
  fill_arrays();
  const std::int64_t bytes = run_dimensions.allocated_bytes;
  ASSERT_TRUE(copy_pattern(1));
  // The copy's column of every array, WGHT and Code_ph is the source's.
  expect_columns(3, [](int p) { return p == 3 ? 1 : p; });
  EXPECT_EQ(wght(3).a, 1.0f);
  EXPECT_EQ(code_ph(reflections, 3), 1);
  EXPECT_EQ(run_dimensions.allocated_bytes - bytes, column_bytes(1));
  run_dimensions.npatt = 3;
  ASSERT_TRUE(delete_pattern(3));
  expect_columns(2, [](int p) { return p; });
  EXPECT_EQ(run_dimensions.allocated_bytes, bytes);
  deallocate_refinement_arrays();
}

}  // namespace
