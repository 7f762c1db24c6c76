// The processes of process_blocks: fork, one pipe per block for its
// result, poll over the pipes of the running blocks, waitpid at the end of
// each. A child writes one record, a status byte ('R' result, 'E' the
// block threw) and the bytes, and leaves with _exit, so that nothing of the
// caller's buffered output or exit handlers runs twice.
#include "platform/runtime/process_blocks.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/runtime/parallel.h"
#include "platform/runtime/stop.h"

namespace rt {

namespace {

bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

[[noreturn]] void run_child(int fd, int b, const std::function<std::string(int)>& body) {
  // A stop signal ends a block's process at once: it writes no file, and
  // the caller, which hears the stop, ends the others. One noted before
  // the fork is the caller's to act on.
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
  if (stop_signal_noted() != 0) ::_exit(1);
  // The caller's pool has no threads in this process: blocks run inline.
  set_worker_count(1);
  char status = 'R';
  std::string out;
  try {
    out = body(b);
  } catch (const std::exception& e) {
    status = 'E';
    out = e.what();
  } catch (...) {
    status = 'E';
    out = "the block ended with an exception";
  }
  const bool ok = write_all(fd, &status, 1) && write_all(fd, out.data(), out.size());
  ::close(fd);
  ::_exit(ok ? 0 : 3);
}

struct Running {
  int block = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string bytes;
  bool paused = false;
};

// While more blocks run than there are workers, the blocks take turns: in
// each slice as many as are too many are paused (SIGSTOP), the next ones
// in turn, so that at most the workers' count runs at any moment and every
// block gets its share of the cores. Left to the system, two of 16 blocks
// on 15 cores may share one core to the end, the round then lasting one
// and a half blocks instead of 16/15.
constexpr int turn_ms = 20;
// The longest wait between two looks at a stop asked for by a signal (the
// signal may reach another thread of the caller, which leaves the wait
// uninterrupted).
constexpr int stop_look_ms = 100;

// Waits for the process and turns its record into the outcome.
Block_Outcome finish(Running& r) {
  ::close(r.fd);
  // A block paused after it closed its end would never end.
  if (r.paused) ::kill(r.pid, SIGCONT);
  int st = 0;
  while (::waitpid(r.pid, &st, 0) < 0 && errno == EINTR) {
  }
  Block_Outcome o;
  if (WIFSIGNALED(st)) {
    o.bytes = "the process of the block ended by signal " + std::to_string(WTERMSIG(st));
    return o;
  }
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0 || r.bytes.empty()) {
    o.bytes = "the process of the block ended without its result";
    return o;
  }
  o.done = r.bytes[0] == 'R';
  o.bytes = r.bytes.substr(1);
  return o;
}

}  // namespace

std::vector<Block_Outcome> process_blocks(int n_blocks, const std::function<std::string(int)>& body,
                                          const std::function<void(int, const Block_Outcome&)>& in_order) {
  std::vector<Block_Outcome> out(static_cast<std::size_t>(std::max(n_blocks, 0)));
  if (n_blocks <= 0) return out;
  const int workers = std::max(1, worker_count());
  const int rounds = std::max(1, n_blocks / workers);
  const int at_once = (n_blocks + rounds - 1) / rounds;
  std::vector<Running> running;
  std::vector<char> ended(out.size(), 0);
  int next = 0, handed = 0;
  std::size_t turn = 0;
  auto slice_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(turn_ms);
  const auto too_many = [&] {
    return running.size() > static_cast<std::size_t>(workers) ? running.size() - static_cast<std::size_t>(workers) : 0;
  };
  // The blocks paused in this slice: too_many() of them from the turn on,
  // the others going on.
  const auto take_turns = [&] {
    const std::size_t n = running.size(), excess = too_many();
    for (std::size_t k = 0; k < n; ++k) {
      const bool pause = excess > 0 && (k + n - turn % n) % n < excess;
      Running& r = running[k];
      if (pause == r.paused) continue;
      ::kill(r.pid, pause ? SIGSTOP : SIGCONT);
      r.paused = pause;
    }
  };
  // A stop asked for by a signal: every block still running is ended (a
  // paused one too) and reaped, none left behind, and the program ends.
  // Heard before any outcome is handed on: the signal that reached the
  // whole group (the terminal's interrupt) has ended blocks too, whose
  // outcomes are no failure of theirs.
  const auto end_on_stop = [&] {
    if (stop_signal_noted() == 0) return;
    for (Running& r : running) {
      ::kill(r.pid, SIGKILL);
      finish(r);
    }
    running.clear();
    end_on_stop_signal();
  };
  // The outcomes in block order, as far as they are in.
  const auto hand_on = [&] {
    end_on_stop();
    while (handed < n_blocks && ended[static_cast<std::size_t>(handed)]) {
      if (in_order) {
        try {
          in_order(handed, out[static_cast<std::size_t>(handed)]);
        } catch (...) {
          for (Running& r : running) {
            ::kill(r.pid, SIGKILL);
            finish(r);
          }
          throw;
        }
      }
      ++handed;
    }
  };
  const auto start = [&](int b) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ::close(fds[0]);
      run_child(fds[1], b, body);
    }
    ::close(fds[1]);
    running.push_back({b, pid, fds[0], {}});
    return true;
  };
  while (next < n_blocks || !running.empty()) {
    end_on_stop();
    while (next < n_blocks && static_cast<int>(running.size()) < at_once) {
      if (!start(next)) {
        // No process to be had now: wait for a running one, or give up on
        // this block when none runs.
        if (!running.empty()) break;
        out[static_cast<std::size_t>(next)].bytes =
            std::string("the process of the block could not be started: ") + ::strerror(errno);
        ended[static_cast<std::size_t>(next)] = 1;
      }
      ++next;
    }
    hand_on();
    if (running.empty()) continue;
    // When a slice has ended, the next blocks take their turn to wait.
    const auto now = std::chrono::steady_clock::now();
    if (now >= slice_end) {
      turn += too_many();
      slice_end = now + std::chrono::milliseconds(turn_ms);
    }
    take_turns();
    std::vector<pollfd> fds;
    for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(slice_end - now).count();
    const int wait_ms = too_many() > 0 ? std::min(static_cast<int>(left), stop_look_ms) : stop_look_ms;
    if (::poll(fds.data(), fds.size(), wait_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = running.size(); k-- > 0;) {
      if (fds[k].revents == 0) continue;
      char buf[65536];
      const ssize_t n = ::read(running[k].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        running[k].bytes.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      out[static_cast<std::size_t>(running[k].block)] = finish(running[k]);
      ended[static_cast<std::size_t>(running[k].block)] = 1;
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
    }
    hand_on();
  }
  // A poll that failed for good: the remaining processes are ended.
  for (Running& r : running) {
    ::kill(r.pid, SIGKILL);
    out[static_cast<std::size_t>(r.block)] = finish(r);
    ended[static_cast<std::size_t>(r.block)] = 1;
  }
  running.clear();
  hand_on();
  return out;
}

}  // namespace rt
