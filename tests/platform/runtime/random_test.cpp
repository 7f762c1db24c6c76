#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

std::vector<float> draws(int n) {
  std::vector<float> u(static_cast<std::size_t>(n));
  for (float& x : u) x = rt::random_number();
  return u;
}

TEST(Random, SeedSizeAndRoundTrip) {
  ASSERT_EQ(rt::random_seed_size(), 8);
  const std::vector<std::int32_t> seed = {1, -1, 0, 2147483647, -2147483647 - 1, 12345, 0, 7};
  rt::random_seed_put(seed);
  EXPECT_EQ(rt::random_seed_get(), seed);
  rt::random_seed_put(std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(rt::random_seed_get(), std::vector<std::int32_t>(8, 0));
}

TEST(Random, SameSeedSameSequenceAndGetResumes) {
  const std::vector<std::int32_t> seed = {42, 0, 0, 0, 0, 0, 0, 0};
  rt::random_seed_put(seed);
  const auto a = draws(50);
  rt::random_seed_put(seed);
  std::vector<float> b(50);
  rt::random_numbers(b);  // the same stream as successive single draws
  EXPECT_EQ(a, b);

  // A seed taken in the middle continues the stream from there.
  rt::random_seed_put(seed);
  draws(17);
  const auto mid = rt::random_seed_get();
  const auto rest = draws(10);
  rt::random_seed_put(mid);
  EXPECT_EQ(draws(10), rest);
  EXPECT_EQ(std::vector<float>(a.begin() + 17, a.begin() + 27), rest);
}

TEST(Random, DefaultSeedIsFixedAndDocumented) {
  rt::random_seed_default();
  const auto a = draws(5);
  rt::random_seed_put(std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(draws(5), a) << "the default seed is eight zeros";
  // The sequence every unseeded program sees; it must not change between
  // builds or machines, or results of stochastic runs would not reproduce.
  EXPECT_EQ(a[0], 0x1.d568cp-5f);
  EXPECT_EQ(a[1], 0x1.251e7ap-1f);
  EXPECT_EQ(a[2], 0x1.572d4p-1f);
}

TEST(Random, SmallAndNeighbouringSeedsGiveUnrelatedStreams) {
  // All zeros is not stuck; seeds one bit apart share no leading draws.
  std::set<float> firsts;
  for (int k = 0; k < 8; ++k) {
    std::vector<std::int32_t> seed(8, 0);
    seed[static_cast<std::size_t>(k)] = 1;
    rt::random_seed_put(seed);
    const auto u = draws(100);
    std::set<float> distinct(u.begin(), u.end());
    EXPECT_GT(distinct.size(), 95u) << k;
    firsts.insert(u[0]);
  }
  rt::random_seed_put(std::vector<std::int32_t>(8, 0));
  const auto z = draws(100);
  EXPECT_GT(std::set<float>(z.begin(), z.end()).size(), 95u);
  firsts.insert(z[0]);
  EXPECT_EQ(firsts.size(), 9u);
}

TEST(Random, ShortSeedIsPaddedWithZeros) {
  const std::vector<std::int32_t> s2 = {5, 6};
  rt::random_seed_put(s2);
  EXPECT_EQ(rt::random_seed_get(), (std::vector<std::int32_t>{5, 6, 0, 0, 0, 0, 0, 0}));
}

TEST(Random, RangeAndUniformity) {
  // 10^6 draws in [0, 1); chi-square over 100 equal bins, 99 degrees of
  // freedom: at significance 0.001 the critical value is 148.23
  // (scipy.stats.chi2.ppf(0.999, 99)). Deterministic for the fixed seed.
  rt::random_seed_put(std::vector<std::int32_t>{2024, 12, 21, 0, 0, 0, 0, 0});
  constexpr int n = 1000000, bins = 100;
  std::vector<int> count(bins, 0);
  float lo = 1, hi = 0;
  for (int i = 0; i < n; ++i) {
    const float u = rt::random_number();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    ++count[static_cast<std::size_t>(u * bins)];
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1.0f - 1e-4f);
  const double expect = double(n) / bins;
  double chi2 = 0;
  for (int c : count) chi2 += (c - expect) * (c - expect) / expect;
  EXPECT_LT(chi2, 148.23);
  EXPECT_GT(chi2, 50.0) << "too even to be random";

  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const double u = rt::random_number_dp();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    sum += u;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.005);
}

TEST(Random, ClockSeedsDiffer) {
  rt::random_seed_from_clock();
  const auto a = rt::random_seed_get();
  rt::random_seed_from_clock();
  EXPECT_NE(rt::random_seed_get(), a);
}

}  // namespace
