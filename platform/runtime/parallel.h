// Work shared among the cores: a fixed number of blocks run by a pool of
// worker threads that lives as long as the program.
//
// The caller splits its job into blocks whose results do not depend on
// which thread runs them (each block writes only its own outputs); the
// pool hands the blocks out in any order. A job that must give the same
// numbers whatever the thread count fixes its blocks by its own size, never
// by the thread count, and adds the blocks' results in block order.
//
// Thread count: every hardware thread, or the OMP_NUM_THREADS variable
// when it holds a positive whole number (read once, at the first use);
// set_worker_count overrides both (tests and benchmarks).
#pragma once

#include <functional>

namespace rt {

// Threads a parallel job may use (at least 1).
int worker_count();
// Fixes the thread count (n >= 1), or returns to the environment's (n = 0).
void set_worker_count(int n);

// Runs body(b) for b = 0 .. n_blocks - 1, on the calling thread and up to
// worker_count() - 1 workers, and returns when every block is done. A block
// that throws does not stop the others; once all are done, the exception
// of the lowest-numbered failing block is rethrown on the calling thread.
// Called from inside a block, the blocks run on the calling thread.
void parallel_blocks(int n_blocks, const std::function<void(int)>& body);

// While one lives, the pool's threads do not sleep between jobs (nor the
// caller at the end of one) unless the next job keeps them waiting for more
// than 50 ms: they keep looking, giving way to any other runnable thread,
// and its start wakes those asleep. For a run of jobs with short serial
// parts between them, which would otherwise each begin with the long start
// of threads woken from sleep; a longer pause (the program waiting for the
// user) finds them asleep.
class Awake_Workers {
 public:
  Awake_Workers();
  ~Awake_Workers();
  Awake_Workers(const Awake_Workers&) = delete;
  Awake_Workers& operator=(const Awake_Workers&) = delete;
};

}  // namespace rt
