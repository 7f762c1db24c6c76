// The worker pool of parallel_blocks: threads started at the first job that
// needs them. Between jobs a worker looks for the next one for a tenth of a
// millisecond, then sleeps (an idle pool costs nothing beside other
// programs). The sleeps are waits on a counter of opened jobs (a futex),
// which one call wakes all at once: behind a mutex and a condition
// variable, each woken worker would take the mutex in turn, and the last
// would start a wake-up latency per worker after the first.
#include "platform/runtime/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace rt {

namespace {

int environment_count() {
  if (const char* s = std::getenv("OMP_NUM_THREADS")) {
    // The variable may list counts per nesting level ("4,2"): the first one.
    char* end = nullptr;
    const long n = std::strtol(s, &end, 10);
    if (end != s && n >= 1) return n > 1024 ? 1024 : static_cast<int>(n);
  }
  const unsigned h = std::thread::hardware_concurrency();
  return h == 0 ? 1 : static_cast<int>(h);
}

std::atomic<int> forced_count{0};

thread_local bool inside_block = false;

// What the blocks of the outermost job leave to its calling thread: the
// actions of on_calling_thread with the block that asked for each, and the
// lowest block that ended for a stop (the later ones need not run).
struct Deferred {
  std::mutex m;
  std::vector<std::pair<int, std::function<void()>>> actions;
  std::atomic<int> stopped{INT_MAX};
};
// The job and block this thread runs (none outside a block). A job started
// inside a block runs on that thread as part of the block: it keeps both.
thread_local Deferred* deferred_of_job = nullptr;
thread_local int block_of_job = -1;

// A block's end for a stop: its actions hold the stop.
struct Block_Stopped {};

// Runs body(b) as block b of the job, at place `place` of the job's order:
// false when a block before it has stopped (body is not run). The block's
// exception goes to error.
bool run_block(Deferred& d, int b, int place, const std::function<void(int)>& body, std::exception_ptr& error) {
  if (place > d.stopped.load(std::memory_order_relaxed)) return false;
  block_of_job = place;
  try {
    body(b);
  } catch (const Block_Stopped&) {
    error = std::current_exception();
    int seen = d.stopped.load();
    while (place < seen && !d.stopped.compare_exchange_weak(seen, place)) {
    }
  } catch (...) {
    error = std::current_exception();
  }
  block_of_job = -1;
  return true;
}

int place_of(const std::int32_t* order, int b) { return order != nullptr ? order[b] : b; }

// On the calling thread once every block is done (errors by place): the
// actions of the blocks up to the first that failed (all when none did) in
// the job's order,
// then that block's exception. A stop's action ends the program.
void settle_job(Deferred& d, const std::vector<std::exception_ptr>& errors) {
  int failed = static_cast<int>(errors.size());
  for (int b = 0; b < failed; ++b)
    if (errors[static_cast<std::size_t>(b)]) failed = b;
  std::stable_sort(d.actions.begin(), d.actions.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
  for (auto& [b, action] : d.actions) {
    if (b > failed) break;
    action();
  }
  if (failed == static_cast<int>(errors.size())) return;
  const std::exception_ptr& e = errors[static_cast<std::size_t>(failed)];
  try {
    std::rethrow_exception(e);
  } catch (const Block_Stopped&) {
    // The stop's action did not end the program: end it here.
    std::abort();
  }
}

// A job's state in one word, so that a worker joins a job only while it is
// open and the caller closes it only when no worker is inside: the job's
// number (bits 33 up), whether it is open (bit 32) and the workers inside
// it (bits 0 to 31).
constexpr int number_shift = 33;
constexpr std::uint64_t open_bit = std::uint64_t{1} << 32;
constexpr std::uint64_t inside_mask = open_bit - 1;

std::uint64_t job_number(std::uint64_t word) { return word >> number_shift; }

// How long a worker waits for the next job, and the caller for the end of
// its job, before it sleeps on a condition variable: the jobs of a cycle
// come in quick succession (one panel of the solution after the other), and
// a thread woken from sleep takes far longer to start than that.
constexpr auto spin_limit = std::chrono::microseconds(100);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The Awake_Workers alive.
std::atomic<int> awake_spans{0};

// How long the threads stay awake while an Awake_Workers lives: far longer
// than the serial parts between the jobs of a cycle (a few milliseconds),
// so that those find every worker awake; but a pause that long (a box that
// waits for the user, a slow drawing) puts them to sleep, and a program
// that waits uses no processor.
constexpr auto awake_limit = std::chrono::milliseconds(50);

// Calls ready() until it returns true or the spin limit is over; returns
// its last answer. While an Awake_Workers lives the limit is awake_limit:
// past the spin limit, each look comes after giving way to any other
// runnable thread.
template <class Ready>
bool spin_until(const Ready& ready) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    for (int k = 0; k < 64; ++k) {
      if (ready()) return true;
      pause();
    }
    const auto looked = std::chrono::steady_clock::now() - start;
    if (looked > spin_limit) {
      if (awake_spans.load(std::memory_order_relaxed) == 0 || looked > awake_limit) return ready();
      std::this_thread::yield();
    }
  }
}

class Pool {
 public:
  // Wakes the sleeping workers without a job: they look for one again.
  void wake() {
    opened_.fetch_add(1);
    opened_.notify_all();
  }

  // Runs the job; the blocks' exceptions are left in errors.
  void run(int n_blocks, int helpers, const std::function<void(int)>& body, const std::int32_t* order,
           Deferred& deferred, std::vector<std::exception_ptr>& errors) {
    std::lock_guard<std::mutex> job_lock(job_m_);
    while (static_cast<int>(threads_.size()) < helpers) {
      const int id = static_cast<int>(threads_.size());
      threads_.emplace_back([this, id] { work(id); });
    }
    errors_.assign(static_cast<std::size_t>(n_blocks), nullptr);
    deferred_ = &deferred;
    order_ = order;
    body_ = &body;
    n_blocks_ = n_blocks;
    helpers_.store(helpers, std::memory_order_relaxed);
    next_.store(0, std::memory_order_relaxed);
    // Open the job (no worker inside), then wake the sleepers.
    const std::uint64_t number = job_number(word_.load(std::memory_order_relaxed)) + 1;
    word_.store((number << number_shift) | open_bit);
    opened_.fetch_add(1);
    opened_.notify_all();
    take_blocks();
    // Every block is taken; close the job once no worker is inside it (the
    // blocks a worker took are then done).
    auto close = [this] {
      std::uint64_t w = word_.load();
      return (w & inside_mask) == 0 && word_.compare_exchange_strong(w, w & ~open_bit);
    };
    if (!spin_until(close)) {
      caller_waiting_.store(true);
      for (;;) {
        const int seen = left_.load();
        if (close()) break;
        left_.wait(seen);
      }
      caller_waiting_.store(false);
    }
    body_ = nullptr;
    deferred_ = nullptr;
    errors.swap(errors_);
  }

 private:
  void take_blocks() {
    const bool outer = inside_block;
    inside_block = true;
    deferred_of_job = deferred_;
    for (;;) {
      const int b = next_.fetch_add(1);
      if (b >= n_blocks_) break;
      const int place = place_of(order_, b);
      run_block(*deferred_, b, place, *body_, errors_[static_cast<std::size_t>(place)]);
    }
    deferred_of_job = nullptr;
    inside_block = outer;
  }

  void work(int id) {
    std::uint64_t seen = 0;  // the last job looked at
    auto new_job = [this, &seen] {
      const std::uint64_t w = word_.load();
      return (w & open_bit) != 0 && job_number(w) != seen;
    };
    for (;;) {
      if (!spin_until(new_job)) {
        // The count read before the last look: a job opened after it has
        // changed it, and the wait returns at once.
        const int opened = opened_.load();
        if (!new_job()) opened_.wait(opened);
        continue;
      }
      std::uint64_t w = word_.load();
      if ((w & open_bit) == 0 || job_number(w) == seen) continue;
      if (id >= helpers_.load(std::memory_order_relaxed)) {
        // Not needed for this job (or the job has changed since: the word
        // is read again before joining the next one).
        seen = job_number(w);
        continue;
      }
      // Join the job while it is still the open one.
      if (!word_.compare_exchange_strong(w, w + 1)) continue;
      seen = job_number(w);
      take_blocks();
      word_.fetch_sub(1);
      if (caller_waiting_.load()) {
        left_.fetch_add(1);
        left_.notify_all();
      }
    }
  }

  std::mutex job_m_;  // one job at a time
  std::vector<std::thread> threads_;
  std::vector<std::exception_ptr> errors_;
  const std::function<void(int)>* body_ = nullptr;
  Deferred* deferred_ = nullptr;
  const std::int32_t* order_ = nullptr;
  int n_blocks_ = 0;
  std::atomic<int> helpers_{0};
  std::atomic<int> next_{0};
  std::atomic<std::uint64_t> word_{0};
  // The sleeps: jobs opened (the workers'), workers that left a job while
  // the caller slept (the caller's).
  std::atomic<int> opened_{0}, left_{0};
  std::atomic<bool> caller_waiting_{false};
};

// Never destroyed: the waiting workers end with the process.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

int worker_count() {
  const int f = forced_count.load();
  if (f >= 1) return f;
  static const int from_environment = environment_count();
  return from_environment;
}

void set_worker_count(int n) { forced_count.store(n >= 1 ? n : 0); }

Awake_Workers::Awake_Workers() {
  awake_spans.fetch_add(1);
  pool().wake();
}

Awake_Workers::~Awake_Workers() { awake_spans.fetch_sub(1); }

void parallel_blocks(int n_blocks, const std::function<void(int)>& body, const std::int32_t* order) {
  if (n_blocks <= 0) return;
  if (inside_block) {
    // Part of the block running here: the blocks in order, on this thread;
    // a stop ends them (it ends the outer block too).
    std::exception_ptr first;
    for (int b = 0; b < n_blocks; ++b) {
      try {
        body(b);
      } catch (const Block_Stopped&) {
        throw;
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
    return;
  }
  Deferred deferred;
  std::vector<std::exception_ptr> errors;
  const int helpers = std::min(worker_count(), n_blocks) - 1;
  if (helpers <= 0) {
    errors.assign(static_cast<std::size_t>(n_blocks), nullptr);
    inside_block = true;
    deferred_of_job = &deferred;
    for (int b = 0; b < n_blocks; ++b) {
      const int place = place_of(order, b);
      run_block(deferred, b, place, body, errors[static_cast<std::size_t>(place)]);
    }
    deferred_of_job = nullptr;
    inside_block = false;
  } else {
    pool().run(n_blocks, helpers, body, order, deferred, errors);
  }
  settle_job(deferred, errors);
}

bool inside_parallel_block() { return deferred_of_job != nullptr; }

void on_calling_thread(std::function<void()> action) {
  Deferred* d = deferred_of_job;
  if (d == nullptr) {
    action();
    return;
  }
  std::lock_guard<std::mutex> lock(d->m);
  d->actions.emplace_back(block_of_job, std::move(action));
}

void stop_in_block(std::function<void()> stop) {
  if (deferred_of_job == nullptr) return;
  on_calling_thread(std::move(stop));
  throw Block_Stopped{};
}

}  // namespace rt
