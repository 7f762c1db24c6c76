#include "platform/runtime/stop.h"

#include "platform/runtime/units.h"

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
  if (handler()) {
    handler()(code, text);
    // A handler must not return; end the process all the same.
  }
  flush_all_units_for_stop();
  if (!text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(nullptr);
  std::exit(code);
}

StopHandler set_stop_handler(StopHandler h) { return std::exchange(handler(), std::move(h)); }

void throw_on_stop() {
  set_stop_handler([](int code, std::string_view text) { throw ProgramStopped(code, std::string(text)); });
}

std::optional<Stop_Caught> run_catching_stop(const std::function<void()>& body) {
  const std::vector<int> open_before = units_on_files();
  const bool held = closed_outputs_held();
  StopHandler before = set_stop_handler(
      [](int code, std::string_view text) { throw ProgramStopped(code, std::string(text)); });
  std::optional<Stop_Caught> caught;
  try {
    body();
  } catch (const ProgramStopped& e) {
    caught = Stop_Caught{e.code, e.what()};
  } catch (...) {
    set_stop_handler(std::move(before));
    throw;
  }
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
