// Console bodies of the engine's sinks.
#include "refinement/front_console/console_sinks.h"

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {
constexpr int keyboard_unit = 5;
}  // namespace

void console_message_writer(std::string_view text) {
  rt::write_record(screen_state.message_unit, prefixed_line(text, " => "));
}

// A stop through here is a failure (the normal end of the program writes
// its own line and stops with status 0), so the process ends with status 1
// and a calling script sees that the run did not complete.
void console_stop_warning(std::string_view text, std::int32_t& flag) {
  console_message_writer(text);
  if (flag != 0) rt::stop_program(1);
}

void console_read_answer(std::string& text) {
  text.assign(text.size(), ' ');
  std::string line;
  if (rt::read_record(keyboard_unit, line) == 0) rt::assign(text, line);
}

void console_value_writer(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  rt::write_record(screen_state.message_unit, value_line_console(text, ivalue, rvalue, kind));
}

void console_plot_stub(std::int32_t& /*cycle*/) {}

// No stop-request file on the console: a stop asked for by a signal is
// heard here, at every cycle.
void console_stop_request_stub(std::int32_t& /*cycle*/) { rt::end_on_stop_signal(); }

void install_console_sinks() {
  Sink_Bodies bodies;
  bodies.message_line = [](std::string_view text) { console_message_writer(text); };
  bodies.value_line = [](std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
    console_value_writer(text, ivalue, rvalue, kind);
  };
  bodies.stop_warning = [](std::string_view text, std::int32_t stop) {
    std::int32_t flag = stop;
    console_stop_warning(text, flag);
  };
  bodies.read_answer = [](std::string& answer, std::int32_t /*flag*/) { console_read_answer(answer); };
  bodies.live_plot = [](std::int32_t plot) { console_plot_stub(plot); };
  bodies.stop_request = [](std::int32_t& cycle) { console_stop_request_stub(cycle); };
  install_sink_bodies(bodies);
}

}  // namespace tessaro
