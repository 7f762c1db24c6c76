// Process services: command line, environment, child programs, clocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The command line, recorded once by init_command_line (called from each
// program's main; tests may set it to anything).
void init_command_line(int argc, const char* const* argv);
void set_command_line(std::vector<std::string> args);  // args[0] is the program
int command_argument_count();                 // arguments after the program name
std::string get_command_argument(int i);      // 0 the program, "" past the end

std::optional<std::string> get_environment_variable(std::string_view name);

// Run a program with its arguments, no shell involved: nothing in the
// arguments is interpreted. When wait is true returns the exit status (or
// 128 + signal); otherwise 0 when it started. -1 when it could not start.
int execute_program(const std::string& program, const std::vector<std::string>& args, bool wait = true);

// Processor time used by the process, seconds.
float cpu_time();
double cpu_time_dp();

struct DateTime {
  int year, month, day, hour, minute, second, millisecond;
  int utc_offset_minutes;
};
DateTime date_and_time();
// "CCYYMMDD", "hhmmss.sss", "+hhmm" as the language's date_and_time gives them.
std::string date_text();
std::string time_text();
std::string zone_text();

// A monotonic clock: ticks, ticks per second, largest tick value.
struct SystemClock { std::int64_t count, rate, max; };
SystemClock system_clock();

}  // namespace rt
