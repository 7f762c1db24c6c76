// A reflection's row added into a point's row over the entries that are
// not zero only: the result has the bits of the addition over every entry
// (factor reset, then the rules' factors, then DERIV(j) += row(j) ck f(j)),
// also where zero times a factor is not zero (ck infinite or NaN, a factor
// infinite at an entry the row has zero) and where an earlier reflection
// left a factor that is not finite. The cases run one after the other on
// one thread, as the points of a sweep. And the row added by factor classes,
// whose runs of consecutive numbers of one class go four lanes at a time:
// the bits of the entry-by-entry addition for runs shorter than, as long
// as and longer than the lanes, broken by a zero entry or a change of class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "refinement/cycles/derivative_row.h"
#include "refinement/refinement_arrays.h"

namespace {

using tessaro::cycle_rows::Point_Factors;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::uint32_t bits(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

struct Reflection {
  int slot;
  std::vector<float> row;  // entries 1 .. n
  float reset, ck;
  std::vector<std::pair<int, float>> factors;  // (number, factor) in the rules' order
};

struct Case {
  const char* what;
  std::vector<Reflection> reflections;  // added one after the other into the same point row
};

TEST(DerivativeRing, ListedEntriesAddTheBitsOfTheWholeRow) {
  constexpr int n = 8;
  const std::vector<float> mixed{0.0f, 1.5f, 0.0f, -2.25f, 0.0f, 3.0f, -0.0f, 0.75f};
  const std::vector<float> with_nan{0.5f, 0.0f, nan, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f};
  const Case cases[] = {
      {"plain factors", {{1, mixed, 1.0f, 0.5f, {{2, 0.25f}, {3, -4.0f}, {8, 2.0f}}}}},
      {"a number written twice keeps the last", {{2, mixed, 1.0f, 2.0f, {{4, 3.0f}, {4, -1.0f}}}}},
      {"every factor zero", {{1, mixed, 0.0f, 1.0f, {}}}},
      {"a NaN in the row", {{3, with_nan, 1.0f, 1.0f, {{2, 5.0f}}}}},
      {"an infinite factor at a zero entry", {{1, mixed, 1.0f, 1.0f, {{3, inf}, {5, 2.0f}}}}},
      // The factor of entry 3 left infinite by the case above is no factor
      // of this point.
      {"a factor an earlier point left infinite", {{2, mixed, 1.0f, 0.5f, {{2, 3.0f}}}}},
      {"an infinite factor overwritten", {{1, mixed, 1.0f, 1.0f, {{3, inf}, {3, 1.0f}}}}},
      {"a NaN factor at a listed entry", {{2, mixed, 1.0f, 1.0f, {{2, nan}}}}},
      {"ck infinite", {{1, mixed, 1.0f, inf, {{2, 2.0f}}}}},
      {"ck NaN", {{2, mixed, 1.0f, nan, {}}}},
      {"an earlier reflection's infinite factor stays its own",
       {{1, mixed, 1.0f, 1.0f, {{5, inf}}}, {2, mixed, 1.0f, 0.5f, {{2, 3.0f}}}}},
      {"two reflections, one with a NaN", {{1, mixed, 1.0f, 0.25f, {{6, -2.0f}}}, {3, with_nan, 1.0f, 2.0f, {}}}},
  };
  tessaro::dersto.resize(n, 4, 0.0f);
  tessaro::deriv.resize(n, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> expected(n + 1, 0.0f);
    for (int j = 1; j <= n; ++j) tessaro::deriv(j) = 0.0f;
    // Rows stored first, then added: a point sum reads rows the reflection
    // quantities stored before it.
    for (const Reflection& r : c.reflections) {
      for (int j = 1; j <= n; ++j) tessaro::deriv(j) = r.row[static_cast<std::size_t>(j - 1)];
      tessaro::cycle_rows::store_reflection_row(r.slot, n);
    }
    for (int j = 1; j <= n; ++j) tessaro::deriv(j) = 0.0f;
    for (const Reflection& r : c.reflections) {
      std::vector<float> f(n + 1, r.reset);
      for (const auto& [k, v] : r.factors) f[static_cast<std::size_t>(k)] = v;
      for (int j = 1; j <= n; ++j)
        expected[static_cast<std::size_t>(j)] += r.row[static_cast<std::size_t>(j - 1)] * r.ck * f[static_cast<std::size_t>(j)];
      Point_Factors pf(1, 1, n, r.slot);
      pf.reset(r.reset);
      for (const auto& [k, v] : r.factors) pf.number(k, v);
      pf.apply(r.ck);
    }
    for (int j = 1; j <= n; ++j) {
      const float want = expected[static_cast<std::size_t>(j)], got = tessaro::deriv(j);
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << "entry " << j << ": " << got;
      else EXPECT_EQ(bits(got), bits(want)) << "entry " << j << ": " << got << " against " << want;
    }
  }
}

TEST(DerivativeRing, RunsOfOneClassAddTheBitsOfTheEntryByEntrySum) {
  constexpr int n = 23;
  struct Class_Case {
    const char* what;
    std::vector<std::uint8_t> cls;  // class of entries 1 .. n (entries whose row is zero are not listed)
    std::vector<int> zeros;         // entries whose row is zero
  };
  const Class_Case cases[] = {
      {"one class throughout", std::vector<std::uint8_t>(n, 0), {}},
      {"runs of 1, 3, 4, 5 and 10",
       {0, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}},
      {"a run broken by zero entries", std::vector<std::uint8_t>(n, 2), {1, 6, 7, 15, 23}},
      {"classes alternating", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {4}},
  };
  const float values[3] = {1.0f, -0.3f, 7.1f};
  const float ck = 0.37f;
  tessaro::dersto.resize(n, 4, 0.0f);
  tessaro::deriv.resize(n, 0.0f);
  for (const Class_Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> row(n + 1, 0.0f);
    for (int j = 1; j <= n; ++j) row[static_cast<std::size_t>(j)] = 0.1f * static_cast<float>(j) - 1.05f;
    for (int z : c.zeros) row[static_cast<std::size_t>(z)] = 0.0f;
    for (int j = 1; j <= n; ++j) tessaro::deriv(j) = row[static_cast<std::size_t>(j)];
    tessaro::cycle_rows::store_reflection_row(2, n);
    std::uint8_t* room = tessaro::cycle_rows::room_for_row_classes(2);
    int listed = 0;
    for (int j = 1; j <= n; ++j)
      if (row[static_cast<std::size_t>(j)] != 0.0f) room[listed++] = c.cls[static_cast<std::size_t>(j - 1)];
    tessaro::cycle_rows::finish_row_classes(2);
    // A point row that already holds terms of an earlier reflection.
    std::vector<float> expected(n + 1, 0.0f);
    for (int j = 1; j <= n; ++j) {
      tessaro::deriv(j) = 0.01f * static_cast<float>(j * j);
      expected[static_cast<std::size_t>(j)] = tessaro::deriv(j);
      if (row[static_cast<std::size_t>(j)] != 0.0f)
        expected[static_cast<std::size_t>(j)] += row[static_cast<std::size_t>(j)] * ck * values[c.cls[static_cast<std::size_t>(j - 1)]];
    }
    tessaro::cycle_rows::add_row_by_classes(2, ck, values);
    for (int j = 1; j <= n; ++j)
      EXPECT_EQ(bits(tessaro::deriv(j)), bits(expected[static_cast<std::size_t>(j)])) << "entry " << j;
  }
}

}  // namespace
