// Ending the program. Every place where the code of the suite stops the
// program goes through stop_program, so that a test can intercept it.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// Thrown by the test handler; carries the stop code and text.
struct ProgramStopped : std::runtime_error {
  int code;
  ProgramStopped(int c, const std::string& text) : std::runtime_error(text), code(c) {}
};

using StopHandler = std::function<void(int code, std::string_view text)>;

// Flush every unit, write the text (when not empty) to standard error and
// end the process with the code; or call the installed handler, which must
// not return (the test handler throws ProgramStopped).
[[noreturn]] void stop_program(int code = 0, std::string_view text = {});

// A stop asked for from outside (SIGINT, SIGTERM, SIGHUP): the signal's
// handler only notes it, and the program ends at its next safe point (a
// cycle, a wait for the processes of its blocks, the end of a run), where
// its outputs are whole: end_on_stop_signal runs the program's action,
// which writes the line of the stop and ends it (without one, stop_program
// with status 128 + the signal).
// For signal handlers: notes the signal; false when one was noted already
// (a second signal, which the handler acts on at once).
bool note_stop_signal(int signal_number) noexcept;
// The signal noted, or 0.
int stop_signal_noted() noexcept;
// "SIGINT", "SIGTERM", "SIGHUP", or "signal <n>".
std::string stop_signal_name(int signal_number);
// The program's way to end on a noted signal; it must not return.
void set_stop_signal_action(std::function<void(int signal_number)> action);
// At a safe point: ends the program when a signal was noted.
void end_on_stop_signal();
// Installs a handler for SIGINT, SIGTERM and SIGHUP that ends the program
// at once, its temporaries removed (the old files stay) and with status
// 128 + the signal, on the signals whose handling is still the system's
// default; a program with handlers of its own keeps them.
void end_at_once_on_stop_signals();

// Install a handler (an empty one restores the default); returns the old one.
StopHandler set_stop_handler(StopHandler h);
// The handler tests install: throws ProgramStopped.
void throw_on_stop();

// Runs body with a stop turned into a return (one piece of work among
// several, such as one run of a series): the stop's code and text, or
// nothing when body ended by itself. The outputs the stopped body left
// beside their files are removed or committed as a stop would do
// (flush_all_units_for_stop), the units it opened are closed, and the
// holding of closed outputs and the stop handler are as before.
struct Stop_Caught {
  int code = 0;
  std::string text;
};
std::optional<Stop_Caught> run_catching_stop(const std::function<void()>& body);

}  // namespace rt
