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
// And the rows a point keeps and adds together, eight parameters at a time
// (groups of them in registers, the last n % 8 as one more group): the
// bits of the rows added one after the other over their listed entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "refinement/cycles/derivative_row.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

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

// The list of a stored row's entries that are not zero, four at a time
// where none of four is: a NaN is listed, -0 is not, the smallest
// subnormal is.
TEST(DerivativeRing, StoredRowListsItsEntriesThatAreNotZero) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const std::vector<std::vector<float>> rows = {
      {1.0f, nan, 2.0f, -inf, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},  // two groups of four, then one
      {0.0f, -0.0f, 0.0f, 0.0f, tiny, 1.0f, -0.0f, 2.0f, 0.0f, 3.0f, nan},
      {0.0f},
      {2.0f, 3.0f, 4.0f},
      {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 0.0f, 9.0f, 10.0f, 11.0f, 12.0f},
  };
  for (const std::vector<float>& row : rows) {
    const int n = static_cast<int>(row.size());
    tessaro::dersto.resize(n, 2, -1.0f);
    tessaro::deriv.resize(n, 0.0f);
    for (int j = 1; j <= n; ++j) tessaro::deriv(j) = row[static_cast<std::size_t>(j - 1)];
    tessaro::cycle_rows::store_reflection_row(2, n);
    tessaro::cycle_rows::room_for_row_classes(2);
    const std::int32_t* index = nullptr;
    const std::uint8_t* classes = nullptr;
    int count = 0;
    ASSERT_TRUE(tessaro::cycle_rows::row_classes(2, index, classes, count));
    std::vector<std::int32_t> expected;
    for (int j = 1; j <= n; ++j) {
      if (row[static_cast<std::size_t>(j - 1)] != 0.0f) expected.push_back(j);
      EXPECT_EQ(bits(tessaro::dersto(j, 2)), bits(row[static_cast<std::size_t>(j - 1)])) << "entry " << j;
    }
    EXPECT_EQ(std::vector<std::int32_t>(index, index + count), expected) << n << " entries";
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

TEST(DerivativeRing, KeptRowsAddTheBitsOfTheRowsOneAfterTheOther) {
  struct Kept {
    int slot;
    int layout;  // 0: classes by groups of parameters, 1: alternating, 2: a new class every 8
    float ck;
  };
  struct Kept_Case {
    const char* what;
    int n;
    std::vector<Kept> rows;  // kept in this order for one point
  };
  const Kept_Case cases[] = {
      {"fewer than eight parameters", 5, {{1, 0, 0.5f}, {2, 1, -1.25f}}},
      {"four groups at once, one left and a tail", 43, {{1, 0, 0.37f}, {2, 0, 2.5f}, {3, 0, -0.75f}}},
      {"a multiple of eight", 32, {{1, 1, 1.5f}, {2, 0, 0.125f}}},
      {"two layouts in turn", 43, {{1, 0, 0.37f}, {2, 1, 2.5f}, {3, 0, -0.75f}, {4, 1, 3.0f}}},
      {"more patterns than kept: added at once, in turn", 80, {{1, 0, 0.5f}, {5, 2, 1.5f}, {2, 0, -2.0f}}},
      {"a NaN and an underflow in the rows", 43, {{6, 0, 1.0e-20f}, {1, 0, 0.25f}}},
      // The groups go eight, four, two and one at a time, the last n % 8
      // entries as one more group.
      {"eight groups at a time, then four, two, one and a tail of seven", 287,
       {{1, 0, 0.37f}, {2, 0, -1.5f}, {3, 0, 2.0f}, {4, 0, 0.03f}, {6, 0, 0.5f}}},
      {"eight groups and a tail of seven, two layouts in turn", 71, {{1, 1, 0.37f}, {2, 0, -1.5f}, {3, 1, 2.0f}}},
      {"twelve groups and a tail of four", 100, {{1, 1, 0.8f}, {2, 1, 1.25f}}},
      {"three groups, no tail", 24, {{1, 0, 0.8f}, {6, 0, -3.0f}}},
      // Their signatures (the pattern of each group, then the classes of
      // the last n % 8) differ in their second byte, of six.
      {"two layouts in turn, signatures shorter than 8 bytes", 20, {{1, 0, 0.8f}, {2, 1, -3.0f}, {3, 0, 1.5f}}},
  };
  const float values[16] = {1.0f, -0.3f, 7.1f, 0.002f, -45.0f, 1.0e-3f, 3.25f, -1.0f,
                            0.5f, 9.0f, -0.01f, 2.0f, 0.7f, 11.0f, -6.5f, 0.25f};
  const int saved_n = tessaro::run_control.nref_par;
  for (const Kept_Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = c.n;
    tessaro::run_control.nref_par = n;
    tessaro::dersto.resize(n, 6, 0.0f);
    tessaro::deriv.resize(n, 0.0f);
    const auto class_of = [&](int layout, int j) -> std::uint8_t {
      if (layout == 1) return static_cast<std::uint8_t>(j % 2 == 0 ? 2 : 6);
      if (layout == 2) return static_cast<std::uint8_t>((j - 1) / 8 % 13);
      return static_cast<std::uint8_t>(j == 1 ? 8 : j <= 8 ? 0 : j <= 11 ? 6 : j <= 13 ? 3 : 8);
    };
    std::vector<std::vector<float>> row(7, std::vector<float>(static_cast<std::size_t>(n) + 1, 0.0f));
    for (const Kept& k : c.rows) {
      std::vector<float>& r = row[static_cast<std::size_t>(k.slot)];
      for (int j = 1; j <= n; ++j)
        r[static_cast<std::size_t>(j)] = j % 7 == 3 ? 0.0f : 0.01f * static_cast<float>(j * k.slot) - 0.31f;
      if (k.slot == 6) {
        r[9] = std::numeric_limits<float>::quiet_NaN();
        r[20] = -1.0e-30f;  // times ck: a product below the smallest float
      }
      for (int j = 1; j <= n; ++j) tessaro::deriv(j) = r[static_cast<std::size_t>(j)];
      tessaro::cycle_rows::store_reflection_row(k.slot, n);
      std::uint8_t* room = tessaro::cycle_rows::room_for_row_classes(k.slot);
      std::vector<std::uint8_t> dense(static_cast<std::size_t>(n) + 1, 0);
      int listed = 0;
      for (int j = 1; j <= n; ++j) {
        dense[static_cast<std::size_t>(j)] = class_of(k.layout, j);
        if (r[static_cast<std::size_t>(j)] != 0.0f) room[listed++] = class_of(k.layout, j);
      }
      tessaro::cycle_rows::finish_row_classes(k.slot);
      tessaro::cycle_rows::set_dense_classes(k.slot, dense.data(), n);
    }
    std::vector<float> expected(static_cast<std::size_t>(n) + 1, 0.0f);
    for (int j = 1; j <= n; ++j) tessaro::deriv(j) = 0.0f;
    for (const Kept& k : c.rows) {
      const std::vector<float>& r = row[static_cast<std::size_t>(k.slot)];
      for (int j = 1; j <= n; ++j)
        if (r[static_cast<std::size_t>(j)] != 0.0f)
          expected[static_cast<std::size_t>(j)] += r[static_cast<std::size_t>(j)] * k.ck * values[class_of(k.layout, j)];
      tessaro::cycle_rows::keep_row_term(k.slot, k.ck, values);
    }
    tessaro::cycle_rows::add_kept_row_terms();
    for (int j = 1; j <= n; ++j) {
      const float want = expected[static_cast<std::size_t>(j)], got = tessaro::deriv(j);
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << "entry " << j << ": " << got;
      else EXPECT_EQ(bits(got), bits(want)) << "entry " << j << ": " << got << " against " << want;
    }
    // Nothing is left kept: adding again changes nothing.
    const std::vector<float> once(&tessaro::deriv(1), &tessaro::deriv(1) + n);
    tessaro::cycle_rows::add_kept_row_terms();
    for (int j = 1; j <= n; ++j) EXPECT_EQ(bits(tessaro::deriv(j)), bits(once[static_cast<std::size_t>(j - 1)]));
  }
  tessaro::run_control.nref_par = saved_n;
}

}  // namespace

namespace {

// A row entry is the derivative of its quantity times the quantity's
// multiplier (the parameter moves the quantity by the multiplier times its
// shift): a slot and a global coded 0.5 and -2, sharing one number, add
// 0.5 v and -2 w. While the cycles keep the multipliers, a limit fix that
// halves a code to damp its shifts leaves the derivative as it was.
TEST(DerivativeRow, EntriesTakeTheMultiplierOfTheirQuantityAndNotALimitFixsHalving) {
  using namespace tessaro;
  deriv = rt::Array1<float>(3, 0.0f);
  const cycle_rows::Row row{1, 1, 3};
  phase_pattern_parameters.number(1, 3, 1) = 2;
  phase_pattern_parameters.code(1, 3, 1) = 0.5f;
  pattern_parameters.number(1, 1) = 2;
  pattern_parameters.code(1, 1) = -2.0f;
  row.slot(3, 4.0f);
  row.global(1, 1.5f);
  EXPECT_EQ(deriv(2), 0.5f * 4.0f - 2.0f * 1.5f);
  {
    const Kept_Chain_Multipliers kept;
    phase_pattern_parameters.code(1, 3, 1) *= 0.5f;  // a limit fix
    deriv(2) = 0.0f;
    row.slot(3, 4.0f);
    EXPECT_EQ(deriv(2), 0.5f * 4.0f);
  }
  // Outside the cycles the code is the multiplier.
  deriv(2) = 0.0f;
  row.slot(3, 4.0f);
  EXPECT_EQ(deriv(2), 0.25f * 4.0f);
  phase_pattern_parameters.clear();
  pattern_parameters.clear();
}

}  // namespace
