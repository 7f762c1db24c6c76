// The engine's message sinks, hooks and run utilities.
//
// The engine writes every message line, value line, stop or warning and
// every prompt answer through the names below; each build of the program
// installs the bodies behind them (install_sink_bodies). Without bodies the
// engine writes records to message_unit by the window rule (" =>" prefix),
// answers are blank and the hooks do nothing. stop_warning_box with a
// non-zero stop flag always ends in rt::stop_program after its body has
// shown the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/system.h"

namespace tessaro {

struct Sink_Bodies {
  std::function<void(std::string_view text)> message_line{};
  std::function<void(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind)> value_line{};
  // Shows the text; the forwarder stops the program afterwards when stop != 0.
  std::function<void(std::string_view text, std::int32_t stop)> stop_warning{};
  std::function<void(std::string& answer, std::int32_t flag)> read_answer{};
  std::function<void(std::int32_t plot)> live_plot{};
  std::function<void(std::int32_t& cycle)> stop_request{};
};

// Installs the bodies of a build; empty members keep the defaults.
void install_sink_bodies(const Sink_Bodies& bodies);
// Back to the defaults (for tests).
void reset_sink_bodies();

// The prefix rule shared by both builds: a blank text gives two blanks, a
// text whose first or second character is "=" is written as it is (without
// trailing blanks), any other text follows the prefix (" =>" in the windowed
// build, " => " in the console build).
std::string prefixed_line(std::string_view text, std::string_view prefix);
// The value lines of message_with_values, composed as the windowed build
// writes them (general editing of width 12) and as the console build
// writes them (F16.4); kinds 1 (integer), 2 (real), 3 (integer, "and ",
// real), anything else the text alone.
std::string value_line_window(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);
std::string value_line_console(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);

// A routine the run needs whose module has not filled its hook: the stop
// box shows " Routine not available: <names> " and the run stops. This is
// the one place of that text; names is one routine's name, or the list
// the check before a run finds.
[[noreturn]] void routine_not_available(std::string_view names);
// The hook itself, or the stop above when it is still empty.
template <class F>
F& need_routine(F& hook, std::string_view name) {
  if (!hook) routine_not_available(name);
  return hook;
}

// What explains the next stop, line by line (a control-file error: the
// file, the reader's message, the line it names and that line's text):
// the windowed stop box shows it under its text, the console has written
// it already. Cleared when the box shows it.
inline std::string stop_detail;

// Why the last stop ended a run, line by line as its texts were given (no
// prefix): the lines of stop_detail, then the stop's text. Set by
// stop_warning_box as it stops; a series shows it beside the name of the
// file whose run stopped.
inline std::vector<std::string> stop_reason;

void window_message_writer(std::string_view text);
void message_with_values(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);
void stop_warning_box(std::string_view text, std::int32_t stop);
void read_answer(std::string& answer, std::int32_t flag);
void refresh_live_plot(std::int32_t plot);
void check_stop_request(std::int32_t& cycle);
// The check of a cycle whose results are still to be listed and drawn: a
// finish request raises the cycle as check_stop_request does; the box and
// the end of a stop request wait for end_on_held_stop_request, which the
// cycle calls once its results are listed and drawn (it brings the live
// plot up to the last cycle before the box). A later check forgets a stop
// it still holds.
void check_stop_request_held(std::int32_t& cycle);
void end_on_held_stop_request();
// A stop heard by check_stop_request_held waits for its end.
bool stop_request_held();

// The live plot of the cycles, redrawn at most once per interval of wall
// time (100 ms): a cycle that comes sooner after the last drawing is kept
// back, and flush_live_plot (at the end of the cycles) draws the one kept
// back last, so the last cycle is always on the plot.
void refresh_live_plot_throttled(std::int32_t cycle);
void flush_live_plot();
// The clock of the throttle in seconds (a steady clock unless a test sets
// another; an empty function returns to it).
void set_live_plot_clock(std::function<double()> seconds);
inline constexpr double live_plot_interval_s = 0.1;

// 1 starts the run clock; 2 writes the elapsed-time report to the message
// writer and to units 7 and 8; any other option does nothing. The time a
// stop/warning body takes (a box waiting for the user) is not counted.
void cpu_time(std::int32_t option);
// The clock cpu_time reads (rt::system_clock unless a test sets another).
void set_run_clock(std::function<rt::SystemClock()> clock);
// Current date ("yyyymmdd") and time ("hhmmss.sss") into texts of 10, and
// date_line.
void date_time_line(std::string& date, std::string& time);
// seed(1) == 0: seeded from the clock; else from seed(1) and seed(2).
void init_random_seed(rt::View1<const std::int32_t> seed);
// Open-error message for the file the catalogue was opening; sets io_error.
void report_open_error(std::int32_t unit);

}  // namespace tessaro
