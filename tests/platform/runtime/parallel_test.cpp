#include "platform/runtime/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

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

// What the blocks hand over runs on the calling thread once the job is
// done, in the blocks' order (each block's in its order, a job started
// inside a block counting as that block's), on any thread count; with an
// order, block b comes at place order[b].
TEST(Parallel, HandedOverWorkComesOnTheCallingThreadInTheBlocksOrder) {
  constexpr int n = 64;
  std::vector<std::int32_t> reversed(n);
  for (int b = 0; b < n; ++b) reversed[static_cast<std::size_t>(b)] = n - 1 - b;
  for (int threads : {1, 4, 16})
    for (const bool in_reverse : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (in_reverse ? " reversed" : ""));
      Worker_Count wc(threads);
      const auto caller = std::this_thread::get_id();
      std::vector<int> seen;
      std::atomic<int> outside{0};
      EXPECT_FALSE(rt::inside_parallel_block());
      rt::parallel_blocks(
          n,
          [&](int b) {
            if (!rt::inside_parallel_block()) outside.fetch_add(1);
            auto note = [&seen, caller](int v) {
              return [&seen, caller, v] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                EXPECT_FALSE(rt::inside_parallel_block());
                seen.push_back(v);
              };
            };
            rt::on_calling_thread(note(10 * b));
            if (b % 3 == 0) rt::parallel_blocks(2, [&](int j) { rt::on_calling_thread(note(10 * b + 1 + j)); });
          },
          in_reverse ? reversed.data() : nullptr);
      EXPECT_EQ(outside.load(), 0);
      std::vector<int> expected;
      for (int q = 0; q < n; ++q) {
        const int b = in_reverse ? n - 1 - q : q;
        expected.push_back(10 * b);
        if (b % 3 == 0) expected.insert(expected.end(), {10 * b + 1, 10 * b + 2});
      }
      EXPECT_EQ(seen, expected);
      // Outside a job the action runs at once.
      int now = 0;
      rt::on_calling_thread([&now] { now = 1; });
      EXPECT_EQ(now, 1);
    }
}

// A stop inside blocks ends the program on the calling thread, at the first
// block (in the job's order) that stops, after what the blocks before it
// and the block itself handed over; nothing of the later blocks comes, and
// an ordinary exception of an earlier block wins over the stop. The pool
// works afterwards.
TEST(Parallel, AStopInABlockEndsTheProgramOnTheCallingThreadAtTheFirstStop) {
  rt::throw_on_stop();
  struct Restore {
    ~Restore() { rt::set_stop_handler({}); }
  } const restore;
  constexpr int n = 60;
  std::vector<std::int32_t> reversed(n);
  for (int b = 0; b < n; ++b) reversed[static_cast<std::size_t>(b)] = n - 1 - b;
  struct Case {
    bool in_reverse;
    int thrower;  // a block that throws an ordinary exception (-1: none)
    std::string text;
    int handed;  // blocks whose note comes
  };
  const Case cases[] = {
      {false, -1, "block 13", 14},
      {true, -1, "block 41", 19},
      {false, 5, "thrown by 5", 6},
      {false, 50, "block 13", 14},
  };
  for (int threads : {1, 4, 16})
    for (const Case& c : cases)
      for (int repeat = 0; repeat < 3; ++repeat) {
        SCOPED_TRACE(std::to_string(threads) + " " + c.text);
        Worker_Count wc(threads);
        const auto caller = std::this_thread::get_id();
        std::vector<int> notes;
        std::string stopped, thrown;
        try {
          rt::parallel_blocks(
              n,
              [&](int b) {
                rt::on_calling_thread([&notes, b] { notes.push_back(b); });
                if (b == c.thrower) throw std::runtime_error("thrown by " + std::to_string(b));
                if (b == 13 || b == 41 || b == 30) {
                  rt::on_calling_thread([&, caller] { EXPECT_EQ(std::this_thread::get_id(), caller); });
                  rt::stop_program(1, "block " + std::to_string(b));
                }
              },
              c.in_reverse ? reversed.data() : nullptr);
        } catch (const rt::ProgramStopped& e) {
          EXPECT_EQ(e.code, 1);
          stopped = e.what();
        } catch (const std::runtime_error& e) {
          thrown = e.what();
        }
        EXPECT_EQ(stopped.empty() ? thrown : stopped, c.text);
        ASSERT_EQ(static_cast<int>(notes.size()), c.handed);
        for (int q = 0; q < c.handed; ++q) EXPECT_EQ(notes[static_cast<std::size_t>(q)], c.in_reverse ? n - 1 - q : q);
        std::atomic<int> ran{0};
        rt::parallel_blocks(10, [&](int) { ran.fetch_add(1); });
        EXPECT_EQ(ran.load(), 10);
      }
}

// Lines written inside blocks reach the file in block order, whole, on any
// thread count.
TEST(Parallel, LinesWrittenInBlocksComeInBlockOrder) {
  const std::string file = (std::filesystem::current_path() / "parallel_lines.txt").string();
  for (int threads : {1, 8}) {
    Worker_Count wc(threads);
    ASSERT_EQ(rt::open_unit(41, file, {rt::OpenStatus::replace}), 0);
    rt::parallel_blocks(40, [](int b) {
      rt::write_partial(41, "block ");
      rt::write_record(41, std::to_string(b) + " " + std::string(static_cast<std::size_t>(b) * 100, 'x'));
    });
    rt::close_unit(41);
    std::string expected;
    for (int b = 0; b < 40; ++b)
      expected += "block " + std::to_string(b) + " " + std::string(static_cast<std::size_t>(b) * 100, 'x') + "\n";
    EXPECT_EQ(klvr_test::read_file(file), expected) << threads;
  }
  std::filesystem::remove(file);
}

TEST(Parallel, WorkerCountFallsBackToEnvironment) {
  rt::set_worker_count(0);
  EXPECT_GE(rt::worker_count(), 1);
  rt::set_worker_count(-3);
  EXPECT_GE(rt::worker_count(), 1);
  rt::set_worker_count(0);
}

}  // namespace
