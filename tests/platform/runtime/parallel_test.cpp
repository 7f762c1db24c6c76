#include "platform/runtime/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/system.h"

namespace {

struct Worker_Count {
  explicit Worker_Count(int n) { rt::set_worker_count(n); }
  ~Worker_Count() { rt::set_worker_count(0); }
};

// Every block runs once, whatever the thread count, also with fewer
// blocks than threads and with many more; repeated jobs reuse the pool.
TEST(Parallel, EveryBlockRunsOnce) {
  for (int threads : {1, 2, 7, 16}) {
    Worker_Count wc(threads);
    EXPECT_EQ(rt::worker_count(), threads);
    for (int n : {0, 1, 3, 64, 1000}) {
      std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
      for (int repeat = 0; repeat < 3; ++repeat) rt::parallel_blocks(n, [&](int b) { hits[b].fetch_add(1); });
      for (int b = 0; b < n; ++b) ASSERT_EQ(hits[static_cast<std::size_t>(b)].load(), 3) << threads << " " << n;
    }
  }
}

// With several threads the blocks really share the work: more than one
// thread takes part when the blocks wait for each other.
TEST(Parallel, BlocksRunOnSeveralThreads) {
  Worker_Count wc(4);
  std::atomic<int> arrived{0};
  std::mutex m;
  std::set<std::thread::id> ids;
  rt::parallel_blocks(4, [&](int) {
    {
      std::lock_guard<std::mutex> lock(m);
      ids.insert(std::this_thread::get_id());
    }
    arrived.fetch_add(1);
    // Each block waits until all four have started: only four threads
    // running at once can finish this job.
    while (arrived.load() < 4) std::this_thread::yield();
  });
  EXPECT_EQ(ids.size(), 4u);
}

// Jobs that find the workers asleep (a pause longer than their spin
// between jobs) wake all of them, and a caller that waits longer than its
// own spin for a slow block is woken when it ends: in turn, jobs where
// every thread must take part, and jobs with one slow block.
TEST(Parallel, SleepingWorkersAndCallerAreWoken) {
  Worker_Count wc(6);
  for (int repeat = 0; repeat < 20; ++repeat) {
    std::this_thread::sleep_for(std::chrono::milliseconds(repeat % 3 == 0 ? 3 : 0));
    std::atomic<int> arrived{0};
    rt::parallel_blocks(6, [&](int) {
      arrived.fetch_add(1);
      while (arrived.load() < 6) std::this_thread::yield();
    });
    ASSERT_EQ(arrived.load(), 6) << repeat;
    std::atomic<int> done{0};
    rt::parallel_blocks(3, [&](int b) {
      if (b == 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      done.fetch_add(1);
    });
    ASSERT_EQ(done.load(), 3) << repeat;
  }
}

// While workers are kept awake, jobs after pauses longer than the spin
// limit still run every block, on several threads at once; nested keepers
// end one after the other and the pool sleeps and wakes as before.
TEST(Parallel, JobsRunWhileWorkersAreKeptAwake) {
  Worker_Count wc(5);
  for (int round = 0; round < 2; ++round) {
    {
      const rt::Awake_Workers outer;
      const rt::Awake_Workers inner;
      for (int repeat = 0; repeat < 5; ++repeat) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::atomic<int> arrived{0};
        rt::parallel_blocks(5, [&](int) {
          arrived.fetch_add(1);
          while (arrived.load() < 5) std::this_thread::yield();
        });
        ASSERT_EQ(arrived.load(), 5);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::atomic<int> hits{0};
    rt::parallel_blocks(100, [&](int) { hits.fetch_add(1); });
    ASSERT_EQ(hits.load(), 100);
  }
}

// Workers kept awake still go to sleep when no job comes for long (the
// program waits for the user): half a second of waiting costs no processor
// time, and the next job runs on all of them.
TEST(Parallel, WorkersKeptAwakeSleepThroughALongPause) {
  Worker_Count wc(4);
  const rt::Awake_Workers awake;
  std::atomic<int> hits{0};
  rt::parallel_blocks(64, [&](int) { hits.fetch_add(1); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double before = rt::cpu_time_dp();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(rt::cpu_time_dp() - before, 0.1);
  std::atomic<int> arrived{0};
  rt::parallel_blocks(4, [&](int) {
    arrived.fetch_add(1);
    while (arrived.load() < 4) std::this_thread::yield();
  });
  EXPECT_EQ(arrived.load(), 4);
  EXPECT_EQ(hits.load(), 64);
}

// A failing block does not stop the others; the exception of the lowest
// failing block reaches the caller, and the pool works afterwards.
TEST(Parallel, ExceptionOfLowestFailingBlockIsRethrown) {
  for (int threads : {1, 5}) {
    Worker_Count wc(threads);
    std::atomic<int> ran{0};
    try {
      rt::parallel_blocks(50, [&](int b) {
        ran.fetch_add(1);
        if (b == 31 || b == 7 || b == 44) throw std::runtime_error("block " + std::to_string(b));
      });
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "block 7");
    }
    EXPECT_EQ(ran.load(), 50);
    int sum = 0;
    std::mutex m;
    rt::parallel_blocks(10, [&](int b) {
      std::lock_guard<std::mutex> lock(m);
      sum += b;
    });
    EXPECT_EQ(sum, 45);
  }
}

// A job started inside a block runs on that block's thread.
TEST(Parallel, NestedJobRunsInline) {
  Worker_Count wc(3);
  std::atomic<int> inner{0}, foreign{0};
  rt::parallel_blocks(6, [&](int) {
    const auto me = std::this_thread::get_id();
    rt::parallel_blocks(5, [&](int) {
      inner.fetch_add(1);
      if (std::this_thread::get_id() != me) foreign.fetch_add(1);
    });
  });
  EXPECT_EQ(inner.load(), 30);
  EXPECT_EQ(foreign.load(), 0);
}

TEST(Parallel, WorkerCountFallsBackToEnvironment) {
  rt::set_worker_count(0);
  EXPECT_GE(rt::worker_count(), 1);
  rt::set_worker_count(-3);
  EXPECT_GE(rt::worker_count(), 1);
  rt::set_worker_count(0);
}

}  // namespace
