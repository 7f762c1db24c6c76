/*
 * Ends in this code meet in stop_program, where an installed handler takes over before the default
 * path of flush, message and exit. Signals take one of two routes: noted in a flag that
 * end_on_stop_signal turns into a stop later, or ended on the spot by end_now. run_catching_stop
 * swaps in a throwing handler for the length of one body, then puts the former one back and clears
 * up after a stop.
 */
#include "platform/runtime/stop.h"

#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "platform/runtime/units_commit.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace rt {

namespace {
StopHandler& handler() {
  static StopHandler h;
  return h;
}
}  // namespace

[[noreturn]] void stop_program(int code, std::string_view text) {
  // Inside a block of parallel_blocks the stop is the calling thread's.
  stop_in_block([code, t = std::string(text)] { stop_program(code, t); });
  if (handler()) {
    handler()(code, text);
    // A handler must not return; end the process all the same.
  }
  flush_all_units_for_stop();
  if (!text.empty()) {
    // Written by length, since a string_view need not end in a NUL.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(nullptr);
  std::exit(code);
}

namespace {

// A type that a signal handler may write; 0 means none, as no signal has that number.
volatile sig_atomic_t noted_signal = 0;

std::function<void(int)>& stop_signal_action() {
  static std::function<void(int)> a;
  return a;
}

extern "C" void end_now(int signal_number) {
  // _exit runs no atexit handlers and flushes no stdio buffers, neither of which is allowed inside
  // a signal handler.
  settle_temporaries_on_signal();
  ::_exit(128 + signal_number);
}

}  // namespace

bool note_stop_signal(int signal_number) noexcept {
  if (noted_signal != 0) return false;
  noted_signal = signal_number;
  return true;
}

int stop_signal_noted() noexcept { return noted_signal; }

std::string stop_signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal_number);
  }
}

void set_stop_signal_action(std::function<void(int)> action) { stop_signal_action() = std::move(action); }

void end_on_stop_signal() {
  const int s = noted_signal;
  if (s == 0) return;
  if (stop_signal_action()) stop_signal_action()(s);
  // Reached also when the action returns; SIGTERM (15) gives status 143.
  stop_program(128 + s);
}

void end_at_once_on_stop_signals() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal set to be ignored, as under nohup, stays ignored.
    if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = end_now;
    ::sigemptyset(&action.sa_mask);
    // All three are blocked while end_now runs, so a second one cannot interrupt its settling of
    // the temporaries.
    for (int t : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&action.sa_mask, t);
    ::sigaction(s, &action, nullptr);
  }
}

StopHandler set_stop_handler(StopHandler h) { return std::exchange(handler(), std::move(h)); }

void throw_on_stop() {
  set_stop_handler([](int code, std::string_view text) { throw ProgramStopped(code, std::string(text)); });
}

std::optional<Stop_Caught> run_catching_stop(const std::function<void()>& body) {
  // The binary search below needs this list in ascending order.
  const std::vector<int> open_before = units_on_files();
  const bool held = closed_outputs_held();
  StopHandler before =
      set_stop_handler([](int code, std::string_view text) { throw ProgramStopped(code, std::string(text)); });
  std::optional<Stop_Caught> caught;
  try {
    body();
  } catch (const ProgramStopped& e) {
    caught = Stop_Caught{e.code, e.what()};
  } catch (...) {
    set_stop_handler(std::move(before));
    throw;
  }
  // Restored before the clearing up, so that a stop raised there goes to the caller's handler.
  set_stop_handler(std::move(before));
  if (!caught) return caught;
  flush_all_units_for_stop();
  // What the stopped body opened is closed (a file half read would be read
  // on from where it stopped), and the holding of outputs is as before.
  hold_closed_outputs(held);
  for (int unit : units_on_files())
    if (!std::binary_search(open_before.begin(), open_before.end(), unit)) close_unit(unit);
  return caught;
}

}  // namespace rt
