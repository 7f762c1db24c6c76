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

#include <cstdint>
#include <functional>

namespace rt {

// Threads a parallel job may use (at least 1).
int worker_count();
// Fixes the thread count (n >= 1), or returns to the environment's (n = 0).
void set_worker_count(int n);

// Runs body(b) for b = 0 .. n_blocks - 1, on the calling thread and up to
// worker_count() - 1 workers, and returns when every block is done. A block
// that throws does not stop the others; once all are done, the exception
// of the first failing block is rethrown on the calling thread. The blocks'
// order is that of their numbers, or, with `order`, block b comes at place
// order[b] (a permutation of 0 .. n_blocks - 1: a job that hands its blocks
// out in another order than the work's own).
// Called from inside a block, the blocks run on the calling thread as part
// of that block.
//
// Nothing that shows, writes or ends the program runs inside a block: the
// blocks hand it to the calling thread (on_calling_thread), which does it
// once the job is done, block after block in the blocks' order (each
// block's in its order), as on one thread. A stop inside a block
// (stop_in_block) ends the block; the blocks after the first one that
// stopped may not run, and
// the calling thread does what the blocks up to it handed over, the last
// of which is the stop. So a job ends the same way whatever the thread
// count, and the program ends on the calling thread by its normal path.
void parallel_blocks(int n_blocks, const std::function<void(int)>& body, const std::int32_t* order = nullptr);

// Whether this thread runs a block of parallel_blocks (of any thread count,
// one included).
bool inside_parallel_block();
// Inside a block: keeps the action for the job's calling thread (see
// parallel_blocks). Elsewhere: runs it at once.
void on_calling_thread(std::function<void()> action);
// Inside a block: keeps the stop (an action that ends the program) for the
// calling thread and ends the block by an exception of its own, which no
// code inside a block may catch. Elsewhere: returns at once (the caller
// stops as usual).
void stop_in_block(std::function<void()> stop);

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
