// Message sinks, hooks and run utilities of the engine.
#include "refinement/sinks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/random.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// Passes the engine's messages, value lines, stops, prompts and plot calls to the bodies held
// here, or to a plain default when a body is empty. Text and boxes raised inside a parallel block
// are sent again from the calling thread, so a body is not run in the middle of a block. A stop
// first gathers its reason, then shows its box, then ends the program, unless a held check is
// running, in which case only its text is kept. The box also moves the start of the run clock that
// cpu_time reads. The live plot has its own throttle state, which the end of a held stop flushes
// before the box appears.
Sink_Bodies bodies;

std::function<rt::SystemClock()> run_clock = [] { return rt::system_clock(); };
// Kept in clock counts, not seconds; stop_warning_box moves it forward by the length of each box
// wait.
std::int64_t clock_start = 0;
std::int64_t clock_rate = 1;

bool escapes_prefix(std::string_view text) {
  return (!text.empty() && text[0] == '=') || (text.size() > 1 && text[1] == '=');
}

std::string value_part(std::int32_t ivalue, float rvalue, std::int32_t kind, std::string_view real_format) {
  switch (kind) {
    case 1: return rt::fmt("(i8)", ivalue);
    case 2: return rt::fmt(real_format, rvalue);
    case 3: return rt::fmt("(i8)", ivalue) + "and " + rt::fmt(real_format, rvalue);
    default: return {};
  }
}

std::string value_line(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind,
                       std::string_view real_format) {
  // A text that brings its own "=" gets three blanks in place of " =>", so the columns stay
  // aligned. The cut to 132 characters comes after the values are added, so a long text can push
  // its values off the end.
  std::string line = escapes_prefix(text) ? "   " : " =>";
  line += rt::trim(text);
  line += value_part(ivalue, rvalue, kind, real_format);
  if (line.size() > 132) line.resize(132);
  return std::string(rt::trim(line));
}

// A stop request heard while its cycle's results are still to be listed
// and drawn: its box and its end wait for end_on_held_stop_request.
bool holding_stop_request = false;
// An optional, because a stop with an empty text must still count as held.
std::optional<std::string> held_stop_text;

void write_to_units_7_and_8(std::string_view record) {
  for (int unit : {7, 8})
    if (rt::unit_connected(unit)) rt::write_record(unit, record);
}

}  // namespace

// Members left empty do not overwrite, so a build can install its bodies in several calls.
// Removing a body takes reset_sink_bodies, which drops all of them.
void install_sink_bodies(const Sink_Bodies& b) {
  if (b.message_line) bodies.message_line = b.message_line;
  if (b.value_line) bodies.value_line = b.value_line;
  if (b.stop_warning) bodies.stop_warning = b.stop_warning;
  if (b.read_answer) bodies.read_answer = b.read_answer;
  if (b.live_plot) bodies.live_plot = b.live_plot;
  if (b.stop_request) bodies.stop_request = b.stop_request;
}

void reset_sink_bodies() { bodies = Sink_Bodies{}; }

std::string prefixed_line(std::string_view text, std::string_view prefix) {
  const std::string_view t = rt::trim(text);
  if (t.empty()) return "  ";
  if (escapes_prefix(text)) return std::string(t);
  // No blank is put between the two: " =>" and "Done" give " =>Done".
  return std::string(prefix) + std::string(t);
}

std::string value_line_window(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  return value_line(text, ivalue, rvalue, kind, "(g12.4)");
}

std::string value_line_console(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  return value_line(text, ivalue, rvalue, kind, "(f16.4)");
}

// Inside a block of a parallel job a message, box or stop is the job's
// calling thread's: it comes once the job is done, in block order.
void window_message_writer(std::string_view text) {
  if (rt::inside_parallel_block()) {
    // The text is copied into the closure because the caller's view may be gone by the time the
    // job is done.
    rt::on_calling_thread([t = std::string(text)] { window_message_writer(t); });
    return;
  }
  if (bodies.message_line) {
    bodies.message_line(text);
    return;
  }
  rt::write_record(screen_state.message_unit, prefixed_line(text, " =>"));
}

void message_with_values(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  if (rt::inside_parallel_block()) {
    rt::on_calling_thread(
        [t = std::string(text), ivalue, rvalue, kind] { message_with_values(t, ivalue, rvalue, kind); });
    return;
  }
  if (bodies.value_line) {
    bodies.value_line(text, ivalue, rvalue, kind);
    return;
  }
  rt::write_record(screen_state.message_unit, value_line_window(text, ivalue, rvalue, kind));
}

void stop_warning_box(std::string_view text, std::int32_t stop) {
  // Tested before anything else, so a held stop neither fills stop_reason nor reaches the body,
  // and control returns to the caller. Warnings with stop 0 are still shown at once.
  if (stop != 0 && holding_stop_request) {
    held_stop_text = std::string(text);
    return;
  }
  if (rt::inside_parallel_block()) {
    auto box = [t = std::string(text), stop] { stop_warning_box(t, stop); };
    if (stop == 0) {
      rt::on_calling_thread(box);
      return;
    }
    rt::stop_in_block(box);
  }
  if (stop != 0) {
    // The reason is gathered before the body runs, because showing the box may clear stop_detail.
    // Blank lines are dropped: "ab\n\ncd" gives the two entries "ab" and "cd", followed by the
    // stop's own text.
    stop_reason.clear();
    std::string_view detail = stop_detail;
    while (!detail.empty()) {
      const std::size_t end = std::min(detail.find('\n'), detail.size());
      if (!rt::trim(detail.substr(0, end)).empty()) stop_reason.emplace_back(detail.substr(0, end));
      // The smaller value handles a last line without a newline: for "cd", end is 2 and two
      // characters are removed, which empties the view and ends the loop.
      detail.remove_prefix(std::min(end + 1, detail.size()));
    }
    if (!rt::trim(text).empty()) stop_reason.emplace_back(text);
  }
  if (bodies.stop_warning) {
    // A box waits for the user: the run clock does not count the wait.
    const std::int64_t before = run_clock().count;
    bodies.stop_warning(text, stop);
    // Elapsed time is the count minus clock_start, so a wait of 500 counts moves the start by 500
    // and cancels out.
    clock_start += run_clock().count - before;
  } else {
    rt::write_record(screen_state.message_unit, prefixed_line(text, " =>"));
  }
  if (stop != 0) rt::stop_program(1);
}

void routine_not_available(std::string_view names) {
  stop_warning_box(" Routine not available: " + std::string(names) + " ", 1);
  std::abort();  // not reached: the stop box ends the run
}

void read_answer(std::string& answer, std::int32_t flag) {
  if (bodies.read_answer) {
    bodies.read_answer(answer, flag);
    return;
  }
  // Blanks the answer but keeps its length.
  answer.assign(answer.size(), ' ');
}

void refresh_live_plot(std::int32_t plot) {
  if (bodies.live_plot) bodies.live_plot(plot);
}

namespace {

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The drawn flag lets the first cycle after a flush or a clock change be drawn at once, whatever
// last_drawn holds.
struct Live_Plot_Throttle {
  std::function<double()> clock = steady_seconds;
  bool drawn = false;        // a drawing since the last flush
  double last_drawn = 0.0;   // its time
  std::int32_t pending = 0;  // the cycle kept back (0: none)
};
Live_Plot_Throttle throttle;

}  // namespace

void refresh_live_plot_throttled(std::int32_t cycle) {
  if (!bodies.live_plot) return;
  const double now = throttle.clock();
  if (throttle.drawn && now - throttle.last_drawn < live_plot_interval_s) {
    // Only the newest cycle is kept. With drawings 0.1 s apart, cycle 1 at 0.00 s is drawn, cycles
    // 2 at 0.04 s and 3 at 0.08 s are kept in turn, and cycle 4 at 0.12 s is drawn and clears the
    // one kept.
    throttle.pending = cycle;
    return;
  }
  throttle.drawn = true;
  throttle.last_drawn = now;
  throttle.pending = 0;
  bodies.live_plot(cycle);
}

void flush_live_plot() {
  const std::int32_t cycle = throttle.pending;
  throttle.pending = 0;
  throttle.drawn = false;
  if (cycle != 0 && bodies.live_plot) bodies.live_plot(cycle);
}

void set_live_plot_clock(std::function<double()> seconds) {
  // The whole state is reset, since a time taken from the old clock cannot be compared with the
  // new one.
  throttle = Live_Plot_Throttle{};
  if (seconds) throttle.clock = std::move(seconds);
}

void check_stop_request(std::int32_t& cycle) {
  if (bodies.stop_request) bodies.stop_request(cycle);
}

void check_stop_request_held(std::int32_t& cycle) {
  held_stop_text.reset();
  holding_stop_request = true;
  // The destructor lowers the flag even if the body throws; otherwise later stops would be held
  // instead of ending the run.
  struct Release {
    ~Release() { holding_stop_request = false; }
  } const release;
  check_stop_request(cycle);
}

bool stop_request_held() { return held_stop_text.has_value(); }

void end_on_held_stop_request() {
  if (!held_stop_text) return;
  // The text is copied out before the reset. The holding flag is already down here, so
  // stop_warning_box shows the box and stops instead of holding the text again.
  const std::string text = *held_stop_text;
  held_stop_text.reset();
  flush_live_plot();
  stop_warning_box(text, 1);
}

void set_run_clock(std::function<rt::SystemClock()> clock) {
  // The start count and rate are left as they were, so cpu_time(1) must follow before a report is
  // measured on the new clock.
  run_clock = clock ? std::move(clock) : std::function<rt::SystemClock()>([] { return rt::system_clock(); });
}

void cpu_time(std::int32_t option) {
  if (option == 1) {
    const rt::SystemClock c = run_clock();
    clock_start = c.count;
    // At least 1, so the division in the report cannot be by zero.
    clock_rate = std::max<std::int64_t>(c.rate, 1);
    return;
  }
  if (option != 2) return;
  const rt::SystemClock c = run_clock();
  // With a start of 1000, a rate of 1000 and a count of 91000 this gives 90 seconds, reported as
  // 1.5 minutes.
  const double elapsed = static_cast<double>(c.count - clock_start) / static_cast<double>(clock_rate);
  const float t = static_cast<float>(elapsed);
  const std::string seconds = "              CPU Time:" + rt::fmt("(f10.3)", t) + " seconds";
  const std::string minutes = std::string(23, ' ') + rt::fmt("(f10.3)", t / 60.0f) + " minutes";
  window_message_writer(" ");
  window_message_writer(" ");
  window_message_writer(rt::ftext(80, seconds));
  for (int unit : {7, 8}) {
    if (!rt::unit_connected(unit)) continue;
    rt::write_record(unit, "");
    rt::write_record(unit, " ");
    rt::write_record(unit, seconds);
  }
  window_message_writer(minutes);
  write_to_units_7_and_8(minutes);
}

void date_time_line(std::string& date, std::string& time) {
  const std::string d = rt::date_text();  // yyyymmdd
  const std::string t = rt::time_text();  // hhmmss.sss
  rt::assign(date, d);
  rt::assign(time, t);
  // Cut by position from the local copies, so both texts must have their full length; "142530.123"
  // becomes 14:25:30.123.
  const std::string line = "    Date: " + d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4) +
                           "  Time: " + t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 6);
  date_line = rt::ftext(70, line);
}

void init_random_seed(rt::View1<const std::int32_t> seed) {
  if (seed.size() < 1 || seed(1) == 0) {
    rt::random_seed_from_clock();
    return;
  }
  // A seed of one element gets 0 as its second word.
  const std::int32_t words[2] = {seed(1), seed.size() > 1 ? seed(2) : 0};
  rt::random_seed_put(std::span<const std::int32_t>(words, 2));
}

void report_open_error(std::int32_t unit) {
  const std::string message =
      " => Error opening file: " + std::string(rt::trim(current_file_name)) + " Unit:" + rt::fmt("(i2)", unit);
  // Only records the error; nothing is written or stopped here, so the caller has to look at
  // io_error.
  io_error_message = rt::ftext(512, message);
  io_error = true;
}

}  // namespace tessaro
