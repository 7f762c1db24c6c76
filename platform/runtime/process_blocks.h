// Work shared among the cores where each block needs its own copy of the
// program's memory: every block runs in a process of its own, started from
// the caller (fork) at the call. A block sees the program's state as it
// was when the call began and may change it freely: its changes stay in
// its process and end with it. What the block returns, as bytes, comes
// back to the caller.
//
// The blocks run in as few rounds as worker_count() (parallel.h) makes
// whole: with w workers and n blocks, r = n / w rounds (at least one) of
// ceil(n / r) blocks started at once. That is w when w divides n (or n
// when it is at most w); otherwise the blocks beyond the whole rounds take
// turns with those of the rounds (fewer than 2w started, at most w going
// on at any moment, the others paused for a slice of 20 ms in turn)
// instead of running in a round of their own, where the other cores would
// wait for them: 16 blocks on 15 workers end in the time of 16/15 of a
// block, not of two.
// They start in block order; the results come back in block order whatever
// the thread count, so a job whose blocks are fixed by its own size gives
// the same results on any.
//
// A stop asked for by a signal (stop.h) is heard during the wait: every
// block's process is ended and reaped, then the program ends by
// end_on_stop_signal. A block's process ends at once on such a signal.
//
// A block must not write to files or standard streams (its buffered
// output is dropped with its process) nor wait for input; it hands back
// what the caller must write.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt {

struct Block_Outcome {
  bool done = false;  // the block returned: bytes holds its result
  std::string bytes;  // the result, or, when not done, why not
};

// Runs body(b) for b = 0 .. n_blocks - 1, each in its own process, and
// returns when every block has ended; outcome b at [b]. A block that
// throws gives done = false with the exception's text; a process that
// ends without a result (a crash, a signal) gives done = false naming it.
// With in_order, each outcome is handed to it as soon as it and those of
// every block before it are in, in block order, on the calling thread (so
// that a caller can show the first results while the later blocks run).
// When in_order throws, the blocks still running are ended and the
// exception goes on to the caller. Blocks that start after an outcome was
// handed on see what in_order changed: it must leave alone what the
// blocks read.
std::vector<Block_Outcome> process_blocks(int n_blocks, const std::function<std::string(int)>& body,
                                          const std::function<void(int, const Block_Outcome&)>& in_order = {});

}  // namespace rt
