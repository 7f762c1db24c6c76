// The three-dimensional transform: refused extents and signs, the sign 0,
// the delta map, round trips with mixed extents, and maps seen through views
// with strides.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "platform/runtime/stop.h"
#include "tests/library/fft/fft_test_data.h"

namespace ft = klvr_fourier_transforms;
using cf = std::complex<float>;

namespace {

using fft_test::random_data;

// Covers three outcomes: extents below 8 or not a power of two give flag 1, signs other than -1, 0
// and 1 also give flag 1, and sign 0 gives flag 0. The map has to come back bit for bit in every
// case.
TEST(Fft3d, RefusedExtentsAndSignsLeaveTheMap) {
  struct Case {
    std::array<int, 3> n;
    int isign;
    int flag;
  };
  const Case cases[] = {{{4, 8, 8}, -1, 1}, {{8, 12, 8}, 1, 1}, {{8, 8, 2}, -1, 1}, {{8, 8, 8}, 2, 1},
                        {{8, 8, 8}, -3, 1}, {{8, 8, 8}, 0, 0},  {{32, 8, 16}, 0, 0}};
  for (const Case& c : cases) {
    std::vector<cf> x = random_data(static_cast<std::size_t>(c.n[0] * c.n[1] * c.n[2]), 1u);
    const std::vector<cf> before = x;
    // Starts at -1, a value that no case expects, so a call that leaves the flag unwritten fails
    // the comparison.
    int32_t flag = -1;
    ft::fft_3d(ft::View_N<cf, 3>(x.data(), c.n), c.isign, flag);
    EXPECT_EQ(flag, c.flag) << c.n[0] << " " << c.n[1] << " " << c.n[2] << " isign " << c.isign;
    EXPECT_EQ(x, before);
  }
  // An extent above 2^20, seen through a view that never needs the storage.
  cf one(1.0f, 2.0f);
  // Starts at 0 because the expected answer is 1; the call has to write it.
  int32_t flag = 0;
  ft::fft_3d(ft::View_N<cf, 3>(&one, {8, 8, 1 << 21}, {0, 0, 0}), -1, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(one, cf(1.0f, 2.0f));
}

TEST(Fft3d, AMapTooLargeForAWorkCopyStopsTheProgramAndLeavesTheMap) {
  cf one(1.0f, 2.0f);
  int32_t flag = -1;
  rt::throw_on_stop();
  // Each extent is 2^20, so none is above the limit tested before, but the product is 2^60
  // elements. With all strides zero, every index lands on the single element, which shows that
  // nothing was written before the stop.
  EXPECT_THROW(ft::fft_3d(ft::View_N<cf, 3>(&one, {1 << 20, 1 << 20, 1 << 20}, {0, 0, 0}), -1, flag),
               rt::ProgramStopped);
  // The stop handler is shared by the whole program, so it is put back for the tests that follow.
  rt::set_stop_handler(nullptr);
  EXPECT_EQ(one, cf(1.0f, 2.0f));
}

TEST(Fft3d, DeltaAtTheOriginAndRoundTripsWithMixedExtents) {
  const std::array<int, 3> n{8, 16, 32};
  const std::size_t total = 8 * 16 * 32;
  std::vector<cf> d(total);
  d[0] = 1.0f;
  int32_t flag = -1;
  ft::fft_3d(ft::View_N<cf, 3>(d.data(), n), -1, flag);
  EXPECT_EQ(flag, 0);
  // Sign -1 carries the factor 1/n. Here n is 4096, a power of two, so 1/4096 is exact in single
  // precision and equality can be demanded.
  for (std::size_t k = 0; k < total; ++k) EXPECT_EQ(d[k], cf(1.0f / static_cast<float>(total), 0.0f)) << k;
  EXPECT_EQ(ft::fft_3d_state.n, n);
  EXPECT_EQ(ft::fft_3d_state.exponent, (std::array<int, 3>{3, 4, 5}));

  // The three orders of the extents have the same product, 4096, so one data size serves them all.
  // Sign 1 followed by sign -1 restores the input without a further factor.
  for (const auto& ext : {n, std::array<int, 3>{32, 8, 16}, std::array<int, 3>{16, 32, 8}}) {
    const std::vector<cf> x = random_data(total, 2u);
    std::vector<cf> y = x;
    ft::fft_3d(ft::View_N<cf, 3>(y.data(), ext), 1, flag);
    ft::fft_3d(ft::View_N<cf, 3>(y.data(), ext), -1, flag);
    for (std::size_t k = 0; k < total; ++k) EXPECT_LT(std::abs(y[k] - x[k]), 1e-5f) << k;
  }
}

TEST(Fft3d, AMapInsideALargerArrayIsTransformedThroughItsStrides) {
  // An 8 x 8 x 8 map stored with the third index fastest, inside an array
  // of 10 x 9 x 8 whose margins must not change.
  const std::array<int, 3> n{8, 8, 8};
  std::vector<cf> big = random_data(10 * 9 * 8, 3u);
  const std::vector<cf> before = big;
  // The reference copy has the first index fastest. Element (1, 2, 3) stands at 1 + 16 + 192 = 209
  // here and at 3 + 20 + 90 = 113 in the larger array.
  std::vector<cf> map(512);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 8; ++k) map[i + 8 * j + 64 * k] = big[k + 10 * j + 90 * i];
  int32_t flag = -1;
  ft::fft_3d(ft::View_N<cf, 3>(map.data(), n), -1, flag);
  ft::fft_3d(ft::View_N<cf, 3>(big.data(), n, {90, 10, 1}), -1, flag);
  EXPECT_EQ(flag, 0);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j)
      for (int k = 0; k < 10; ++k) {
        // The plane i = 8 starts at 720, which is the size of the array, so the size check further
        // down keeps those indices from being read.
        const std::size_t at = static_cast<std::size_t>(k + 10 * j + 90 * i);
        if (i < 8 && j < 8 && k < 8) {
          EXPECT_EQ(big[at], map[i + 8 * j + 64 * k]);
        } else if (at < big.size()) {
          EXPECT_EQ(big[at], before[at]);
        }
      }
}

}  // namespace
