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
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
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

  void run(int n_blocks, int helpers, const std::function<void(int)>& body) {
    std::lock_guard<std::mutex> job_lock(job_m_);
    while (static_cast<int>(threads_.size()) < helpers) {
      const int id = static_cast<int>(threads_.size());
      threads_.emplace_back([this, id] { work(id); });
    }
    errors_.assign(static_cast<std::size_t>(n_blocks), nullptr);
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
    for (const std::exception_ptr& e : errors_)
      if (e) std::rethrow_exception(e);
  }

 private:
  void take_blocks() {
    const bool outer = inside_block;
    inside_block = true;
    for (;;) {
      const int b = next_.fetch_add(1);
      if (b >= n_blocks_) break;
      try {
        (*body_)(b);
      } catch (...) {
        errors_[static_cast<std::size_t>(b)] = std::current_exception();
      }
    }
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
  int n_blocks_ = 0;
  std::atomic<int> helpers_{0};
  std::atomic<int> next_{0};
  std::atomic<std::uint64_t> word_{0};
  // The sleeps: jobs opened (the workers'), workers that left a job while
  // the caller slept (the caller's).
  std::atomic<int> opened_{0}, left_{0};
  std::atomic<bool> caller_waiting_{false};
};

// Never destroyed: a run may end by exit() from inside a block, and the
// waiting workers end with the process.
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

void parallel_blocks(int n_blocks, const std::function<void(int)>& body) {
  if (n_blocks <= 0) return;
  const int helpers = std::min(worker_count(), n_blocks) - 1;
  if (helpers <= 0 || inside_block) {
    std::exception_ptr first;
    const bool outer = inside_block;
    inside_block = true;
    for (int b = 0; b < n_blocks; ++b) {
      try {
        body(b);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    inside_block = outer;
    if (first) std::rethrow_exception(first);
    return;
  }
  pool().run(n_blocks, helpers, body);
}

}  // namespace rt
