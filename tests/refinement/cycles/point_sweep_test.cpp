// The runs of blocks of points a sweep hands to its threads, from the
// profile values of each block: every block in one run on one thread; on
// more, runs of neighbours in point order, at most four blocks each, none
// of more than one block past a third of a thread's share of the values,
// so that no thread sums a large part of the sweep while the others wait.
// Cases: blocks like the time-of-flight cell's at its least ring, whose
// first points reach thousands of reflections each (251 blocks, the first
// four holding a seventh of the values);
// windows that widen towards the end; even blocks (runs of four, as
// neighbours share their reflections); a block that alone holds more than
// a share; fewer blocks than threads; points without reflections (no
// values at all); one and two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refinement/cycles/profile_sums.h"

namespace {

// The values of the blocks of a sweep whose windows are widest at the
// first points and fall off as the fourth power of the abscissa (the
// reflections of a time-of-flight pattern per unit of time of flight, as
// per unit of d), as in the cell of 13.46 A, 4,001 points and Wdt 4: some
// 1.2 million values, the first block about 4 % of them, the first four
// 14 %.
std::vector<std::size_t> widest_first(int n) {
  std::vector<std::size_t> v;
  for (int b = 0; b < n; ++b) {
    const double t = 1.0 + 4.0 * b / n;  // 4,000 .. 20,000 in units of 4,000
    v.push_back(static_cast<std::size_t>(48000.0 / (t * t * t * t)) + 1000);
  }
  return v;
}

std::vector<std::size_t> widest_last(int n) {
  std::vector<std::size_t> v = widest_first(n);
  std::reverse(v.begin(), v.end());
  return v;
}

struct Case {
  std::string what;
  std::vector<std::size_t> values;
  int threads;
  int runs;  // the number of runs expected (0: not checked)
};

TEST(CyclesPointSweep, RunsShareTheProfileValuesOfASweepAmongTheThreads) {
  const std::vector<std::size_t> even(251, 4900);
  std::vector<std::size_t> one_heavy(251, 1000);
  one_heavy[3] = 60000;
  const Case cases[] = {
      {"widest windows first, 15 threads", widest_first(251), 15, 0},
      {"widest windows first, 8 threads", widest_first(251), 8, 0},
      {"widest windows first, 16 threads", widest_first(251), 16, 0},
      {"widest windows last, 15 threads", widest_last(251), 15, 0},
      {"widest windows first, 2 threads", widest_first(251), 2, 0},
      {"even blocks, 15 threads", even, 15, 63},
      {"even blocks, 2 threads", even, 2, 63},
      {"one block past a share", one_heavy, 15, 0},
      {"fewer blocks than threads", widest_first(10), 15, 10},
      {"no values", std::vector<std::size_t>(251, 0), 15, 63},
      {"one thread", widest_first(251), 1, 1},
      {"no blocks, one thread", {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int32_t> start = {7, 7, 7};  // whatever it held before
    tessaro::sweep_runs(c.values, c.threads, start);
    const int n = static_cast<int>(c.values.size());
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(start.front(), 0);
    EXPECT_EQ(start.back(), n);
    if (c.runs != 0) {
      EXPECT_EQ(static_cast<int>(start.size()) - 1, c.runs);
    }
    std::size_t total = 0;
    for (const std::size_t v : c.values) total += v;
    const std::size_t share = total / static_cast<std::size_t>(3 * std::max(c.threads, 1));
    for (std::size_t r = 0; r + 1 < start.size(); ++r) {
      const int b0 = start[r], b1 = start[r + 1];
      SCOPED_TRACE("run " + std::to_string(r) + ": blocks " + std::to_string(b0) + " to " + std::to_string(b1 - 1));
      if (c.threads == 1) continue;  // one run of every block
      ASSERT_LT(b0, b1);
      EXPECT_LE(b1 - b0, 4);
      std::size_t held = 0;
      for (int b = b0; b < b1; ++b) held += c.values[static_cast<std::size_t>(b)];
      if (b1 - b0 > 1) {
        EXPECT_LE(held, share);
      }
    }
  }
}

}  // namespace
