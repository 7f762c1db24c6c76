// The worker pool of parallel_blocks: threads started at the first job that
// needs them, waiting on a condition variable between jobs (they do not
// spin, so an idle pool costs nothing beside other programs).
#include "platform/runtime/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

class Pool {
 public:
  void run(int n_blocks, int helpers, const std::function<void(int)>& body) {
    std::lock_guard<std::mutex> job_lock(job_m_);
    while (static_cast<int>(threads_.size()) < helpers) {
      const int id = static_cast<int>(threads_.size());
      threads_.emplace_back([this, id] { work(id); });
    }
    errors_.assign(static_cast<std::size_t>(n_blocks), nullptr);
    {
      std::lock_guard<std::mutex> lock(m_);
      body_ = &body;
      n_blocks_ = n_blocks;
      next_.store(0);
      done_ = 0;
      helpers_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    take_blocks();
    {
      std::unique_lock<std::mutex> lock(m_);
      finished_.wait(lock, [this] { return done_ == n_blocks_ && busy_ == 0; });
      body_ = nullptr;
    }
    for (const std::exception_ptr& e : errors_)
      if (e) std::rethrow_exception(e);
  }

 private:
  void take_blocks() {
    const bool outer = inside_block;
    inside_block = true;
    int finished = 0;
    for (;;) {
      const int b = next_.fetch_add(1);
      if (b >= n_blocks_) break;
      try {
        (*body_)(b);
      } catch (...) {
        errors_[static_cast<std::size_t>(b)] = std::current_exception();
      }
      ++finished;
    }
    inside_block = outer;
    if (finished > 0) {
      std::lock_guard<std::mutex> lock(m_);
      done_ += finished;
    }
    finished_.notify_all();
  }

  void work(int id) {
    unsigned long seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [&] { return generation_ != seen && id < helpers_ && body_ != nullptr; });
        seen = generation_;
        ++busy_;
      }
      take_blocks();
      {
        std::lock_guard<std::mutex> lock(m_);
        --busy_;
      }
      finished_.notify_all();
    }
  }

  std::mutex job_m_;  // one job at a time
  std::mutex m_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  std::vector<std::exception_ptr> errors_;
  const std::function<void(int)>* body_ = nullptr;
  std::atomic<int> next_{0};
  int n_blocks_ = 0, done_ = 0, helpers_ = 0, busy_ = 0;
  unsigned long generation_ = 0;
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
