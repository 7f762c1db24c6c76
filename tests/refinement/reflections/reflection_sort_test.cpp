// Ordering of the reflection lists: the runs of one phase and of all
// phases, the arrays carried with the keys by their conditions, ties, and
// the order of the pairwise-exchange sort the lists have always had.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/refinement/reflections/reflections_test_support.h"

using namespace tessaro;

namespace {

class ReflectionsSort : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 40, 10);
    run_control.nph = 2;
    reflection_phases.nrefl(1)(1) = 3;
    reflection_phases.nrefl(2)(1) = 2;
    phase_state.npr(1)(1) = 7;
    phase_state.npr(2)(1) = 7;
    const float pos[5] = {30.0f, 10.0f, 20.0f, 25.0f, 5.0f};
    for (int i = 1; i <= 5; ++i) fill_row(i, pos[i - 1]);
  }
  // Every carried and kept array of row i gets a value tied to its key.
  static void fill_row(int i, float x) {
    const int t = static_cast<int>(x);
    refs_at(i, 2, 1) = x;
    for (int row : {1, 3, 4, 5, 6}) refs_at(i, row, 1) = x + 0.1f * static_cast<float>(row);
    irefs(i, 1) = 1000 + t;
    mlt(i, 1) = t;
    ihkl(i, 1) = t + 1;
    icod(i, 1) = t + 2;
    spec_ref(i, 1) = static_cast<Logical_Byte>((t / 10) % 2);
    for (auto* a : {&gam, &halfl, &halfg, &cci, &ggi, &alfi, &beti, &sl_i, &dl_i, &ff, &corr, &asfa, &bsfa, &fobs,
                    &sigm, &fhasen})
      (*a)(i, 1) = x;
    code_ph(i, 1) = static_cast<std::int8_t>(t);
  }
  static std::vector<float> column(rt::Array2<float>& a, int first, int n) {
    std::vector<float> v;
    for (int i = first; i < first + n; ++i) v.push_back(a(i, 1));
    return v;
  }
  static std::vector<float> keys(int first, int n) {
    std::vector<float> v;
    for (int i = first; i < first + n; ++i) v.push_back(refs_at(i, 2, 1));
    return v;
  }
};

using V = std::vector<float>;

TEST_F(ReflectionsSort, OnePhaseRunMovesEveryCarriedArray) {
  pattern_control.res(1) = 1;
  pattern_control.uni(1) = 0;
  sort_reflections(1, 40, 1);
  EXPECT_EQ(keys(1, 5), (V{10, 20, 30, 25, 5}));  // phase 2 untouched
  for (int i = 1; i <= 3; ++i) {
    const float x = refs_at(i, 2, 1);
    const int t = static_cast<int>(x);
    for (int row : {1, 3, 4, 5, 6}) EXPECT_FLOAT_EQ(refs_at(i, row, 1), x + 0.1f * static_cast<float>(row));
    EXPECT_EQ(irefs(i, 1), 1000 + t);
    EXPECT_EQ(mlt(i, 1), t);
    EXPECT_EQ(ihkl(i, 1), t + 1);
    EXPECT_EQ(icod(i, 1), t + 2);
    EXPECT_EQ(spec_ref(i, 1), (t / 10) % 2);
    for (auto* a : {&gam, &halfl, &halfg, &cci, &ggi, &sl_i, &dl_i, &ff, &corr, &asfa, &bsfa})
      EXPECT_FLOAT_EQ((*a)(i, 1), x);
  }
  // Time-of-flight columns are not carried for an angle pattern, nor the
  // observed values ever.
  for (auto* a : {&alfi, &beti, &fobs, &sigm, &fhasen}) EXPECT_EQ(column(*a, 1, 3), (V{30, 10, 20}));
  EXPECT_EQ(code_ph(1, 1), 30);
}

TEST_F(ReflectionsSort, ConditionalArraysFollowProfileCodeResolutionAndKind) {
  struct Case {
    int npr, res, uni;
    bool widths, instrumental, tof;
  };
  // The widths and the special-reflection flag move for every code, the
  // instrumental values whenever a resolution file gives them (with code 5
  // they once stayed behind, and the cycles read them at other reflections).
  for (const Case& c : {Case{5, 1, 0, true, true, false}, Case{5, 0, 0, true, false, false},
                        Case{7, 0, 0, true, false, false}, Case{8, 1, 1, true, true, true},
                        Case{7, 1, 2, true, true, false}}) {
    SetUp();
    phase_state.npr(1)(1) = c.npr;
    pattern_control.res(1) = c.res;
    pattern_control.uni(1) = c.uni;
    sort_reflections(1, 40, 1);
    const V sorted{10, 20, 30}, kept{30, 10, 20};
    SCOPED_TRACE(c.npr * 100 + c.res * 10 + c.uni);
    EXPECT_EQ(column(gam, 1, 3), sorted);
    EXPECT_EQ(column(halfl, 1, 3), c.widths ? sorted : kept);
    EXPECT_EQ(column(halfg, 1, 3), c.widths ? sorted : kept);
    EXPECT_EQ(spec_ref(2, 1), c.widths ? 0 : 1);
    EXPECT_EQ(column(cci, 1, 3), c.instrumental ? sorted : kept);
    EXPECT_EQ(column(alfi, 1, 3), c.instrumental && c.tof ? sorted : kept);
    // SL_I holds the asymmetry of a constant-wavelength pattern and the
    // table's peak shift of a time-of-flight one: it follows either way.
    EXPECT_EQ(column(sl_i, 1, 3), c.instrumental ? sorted : kept);
    EXPECT_EQ(column(dl_i, 1, 3), c.instrumental && !c.tof ? sorted : kept);
  }
}

TEST_F(ReflectionsSort, AllPhasesTogetherInterleaveAndKeepTies) {
  fill_row(4, 10.0f);  // a phase-2 reflection at the position of one of phase 1
  refs_at(4, 1, 1) = 99.0f;
  phase_state.npr(1)(1) = 1;  // ignored by the code 1000
  sort_reflections(1, 40, 1000);
  EXPECT_EQ(keys(1, 5), (V{5, 10, 10, 20, 30}));
  EXPECT_EQ(irefs(1, 1), 1005);  // the phase-2 reflection below all comes first
  EXPECT_FLOAT_EQ(halfl(1, 1), 5.0f);
  EXPECT_FLOAT_EQ(refs_at(2, 1, 1), 10.1f);  // phase 1's 10 keeps its place before phase 2's
  EXPECT_FLOAT_EQ(refs_at(3, 1, 1), 99.0f);
  EXPECT_EQ(code_ph(1, 1), 30);
  EXPECT_FLOAT_EQ(fhasen(1, 1), 30.0f);
  // Runs of one and of none change nothing.
  reflection_phases.nrefl(1)(1) = 1;
  reflection_phases.nrefl(2)(1) = 0;
  const V before = keys(1, 5);
  sort_reflections(1, 40, 1);
  sort_reflections(1, 40, 2);
  EXPECT_EQ(keys(1, 5), before);
}

// The pairwise-exchange order: odd-even transposition passes until a pass
// makes no exchange.
std::vector<int> transposition_order(const std::vector<float>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<int> perm(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = i;
  for (int pass = 0; pass < n + 1; ++pass) {
    bool any = false;
    for (int start : {0, 1})
      for (int j = start; j + 1 < n; j += 2) {
        auto& a = perm[static_cast<std::size_t>(j)];
        auto& b = perm[static_cast<std::size_t>(j + 1)];
        if (x[static_cast<std::size_t>(b)] - x[static_cast<std::size_t>(a)] < 0.0f) {
          std::swap(a, b);
          any = true;
        }
      }
    if (!any) break;
  }
  return perm;
}

TEST_F(ReflectionsSort, SameOrderAsTheTranspositionSortWithTies) {
  std::mt19937 gen(12345);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + static_cast<int>(gen() % 38);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (auto& v : x) v = static_cast<float>(gen() % 12);  // many ties
    reflection_phases.nrefl(1)(1) = n;
    reflection_phases.nrefl(2)(1) = 0;
    for (int i = 1; i <= n; ++i) {
      refs_at(i, 2, 1) = x[static_cast<std::size_t>(i - 1)];
      irefs(i, 1) = i;
    }
    sort_reflections(1, 40, 1);
    const auto want = transposition_order(x);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(irefs(i, 1), want[static_cast<std::size_t>(i - 1)] + 1) << trial;
  }
}

}  // namespace
