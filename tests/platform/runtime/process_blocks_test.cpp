// Blocks in processes of their own: the results in block order on any
// thread count, each block on the caller's memory as it was at the call
// (its changes its own), and the blocks that fail named with their cause.
#include "platform/runtime/process_blocks.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/parallel.h"

namespace {

int shared_value = 0;

TEST(ProcessBlocks, ResultsInBlockOrderEachOnTheCallersMemory) {
  for (const int threads : {1, 3, 15}) {
    rt::set_worker_count(threads);
    shared_value = 7;
    // Each block adds to the value it sees: it sees 7, whatever the
    // others did, and the caller keeps 7.
    const auto out = rt::process_blocks(20, [](int b) {
      shared_value += b;
      return std::to_string(shared_value) + std::string(b * 5000, 'x');
    });
    rt::set_worker_count(0);
    ASSERT_EQ(out.size(), 20u);
    for (int b = 0; b < 20; ++b) {
      const auto& o = out[static_cast<std::size_t>(b)];
      EXPECT_TRUE(o.done) << b;
      // Results larger than a pipe's buffer come back whole.
      EXPECT_EQ(o.bytes, std::to_string(7 + b) + std::string(b * 5000, 'x')) << threads << " threads, block " << b;
    }
    EXPECT_EQ(shared_value, 7);
  }
  EXPECT_TRUE(rt::process_blocks(0, [](int) { return std::string("never"); }).empty());
}

TEST(ProcessBlocks, ThrowingAndDyingBlocksAreNamedAndTheOthersKept) {
  rt::set_worker_count(4);
  const auto out = rt::process_blocks(5, [](int b) -> std::string {
    if (b == 1) throw std::runtime_error("no solution");
    if (b == 2) ::raise(SIGKILL);  // no core file
    if (b == 3) std::_Exit(0);     // no result
    return "ok " + std::to_string(b);
  });
  rt::set_worker_count(0);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_TRUE(out[0].done);
  EXPECT_EQ(out[0].bytes, "ok 0");
  EXPECT_FALSE(out[1].done);
  EXPECT_EQ(out[1].bytes, "no solution");
  EXPECT_FALSE(out[2].done);
  EXPECT_EQ(out[2].bytes, "the process of the block ended by signal 9");
  EXPECT_FALSE(out[3].done);
  EXPECT_EQ(out[3].bytes, "the process of the block ended without its result");
  EXPECT_TRUE(out[4].done);
  EXPECT_EQ(out[4].bytes, "ok 4");
}

// The outcomes go on in block order as soon as those before are in (the
// later blocks end first here); an in_order that throws ends the blocks
// still running (they would wait for ever) and the exception comes back.
TEST(ProcessBlocks, OutcomesHandedOnInBlockOrderAndAThrowEndsTheRest) {
  rt::set_worker_count(6);
  std::vector<int> order;
  rt::process_blocks(
      6,
      [](int b) {
        ::usleep(static_cast<useconds_t>((6 - b) * 30000));
        return std::to_string(b);
      },
      [&](int b, const rt::Block_Outcome& o) {
        EXPECT_EQ(o.bytes, std::to_string(b));
        order.push_back(b);
      });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  rt::set_worker_count(3);
  const auto wait_for_ever = [](int b) -> std::string {
    if (b >= 1) ::pause();
    return "first";
  };
  EXPECT_THROW(rt::process_blocks(4, wait_for_ever,
                                  [](int, const rt::Block_Outcome&) { throw std::runtime_error("stop the run"); }),
               std::runtime_error);
  rt::set_worker_count(0);
}

// How many blocks run at once: whole rounds of the workers, the blocks
// beyond them sharing the cores rather than running in a round of their
// own. The blocks of the first round wait for each other (for at most a
// minute, which only a fault would use up), so the most seen at once is
// what the rule gives; one of them dies, and the others still come back in
// block order with it named among them.
TEST(ProcessBlocks, BlocksBeyondWholeRoundsRunAtOnceWithTheRounds) {
  struct Counts {
    std::atomic<int> started, running, most;
  };
  void* mem = ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* counts = new (mem) Counts{};
  struct Case {
    int workers, blocks, at_once;
  };
  for (const Case c : {Case{1, 3, 1}, Case{4, 8, 4}, Case{4, 9, 5}, Case{3, 4, 4}, Case{15, 16, 16}, Case{16, 5, 5}}) {
    counts->started = 0;
    counts->running = 0;
    counts->most = 0;
    rt::set_worker_count(c.workers);
    const int dying = c.blocks / 2;
    std::vector<int> order;
    const auto out = rt::process_blocks(
        c.blocks,
        [&](int b) {
          counts->started.fetch_add(1);
          const int now = counts->running.fetch_add(1) + 1;
          for (int m = counts->most.load(); m < now && !counts->most.compare_exchange_weak(m, now);) {
          }
          const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          while (counts->started.load() < c.at_once && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          counts->running.fetch_sub(1);
          if (b == dying && c.workers > 1) ::raise(SIGKILL);
          return std::to_string(b);
        },
        [&](int b, const rt::Block_Outcome&) { order.push_back(b); });
    rt::set_worker_count(0);
    const std::string name = std::to_string(c.blocks) + " blocks on " + std::to_string(c.workers) + " workers";
    EXPECT_EQ(counts->most.load(), c.at_once) << name;
    ASSERT_EQ(static_cast<int>(out.size()), c.blocks) << name;
    for (int b = 0; b < c.blocks; ++b) {
      const auto& o = out[static_cast<std::size_t>(b)];
      if (b == dying && c.workers > 1) {
        EXPECT_FALSE(o.done) << name;
        EXPECT_EQ(o.bytes, "the process of the block ended by signal 9") << name;
      } else {
        EXPECT_TRUE(o.done) << name << ", block " << b;
        EXPECT_EQ(o.bytes, std::to_string(b)) << name;
      }
      EXPECT_EQ(order[static_cast<std::size_t>(b)], b) << name;
    }
  }
  ::munmap(mem, sizeof(Counts));
}

}  // namespace
