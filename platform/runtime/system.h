// Process services: command line, environment, child programs, clocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The command line, recorded once by init_command_line (called from each
// program's main; tests may set it to anything). Before either call the
// process's own command line is used.
void init_command_line(int argc, const char* const* argv);
void set_command_line(std::vector<std::string> args);  // args[0] is the program
int command_argument_count();                          // arguments after the program name
std::string get_command_argument(int i);               // 0 the program, "" past the end

// Absent for a name no variable can have (empty, holding "=" or a NUL).
std::optional<std::string> get_environment_variable(std::string_view name);

// The suite's settings folder of this user, HOME/.tsxs (the programs'
// .set files and curvane.dir, the last folder shared by the plotting
// programs). Empty when HOME is unset or blank. With create the folder is
// made when it is missing (an existing one is left as it is).
std::string user_settings_folder(bool create = false);

// Run a program with its arguments, no shell involved: nothing in the
// arguments is interpreted. The program is searched in PATH when its name
// holds no "/"; args are the arguments after the program name (the child's
// argv[0] is program). The child inherits the environment and the standard
// streams, and no other descriptor; everything written so far is flushed
// first. When wait is true returns the exit status (or 128 + signal);
// otherwise 0 when it started (the child is reaped when it ends). -1 when
// it could not start, or when the program or an argument holds a NUL (it
// cannot be passed as it is). A directory given becomes the child's current
// directory (-1 when it cannot); a program named by a relative path is
// still found from this process's current directory. With null_input the
// child reads the null device instead of this process's standard input (a
// console program waiting for a key at its end then ends at once).
int execute_program(const std::string& program, const std::vector<std::string>& args, bool wait = true,
                    const std::string& directory = {}, bool null_input = false);
// As execute_program without waiting, but the exit status of a child that
// ends within the milliseconds given is returned (an opener that fails at
// once can be told from one that works); still_running when it has not
// ended by then (it is reaped when it ends); -1 when it could not start.
inline constexpr int still_running = -2;
int execute_program_for(const std::string& program, const std::vector<std::string>& args, int milliseconds,
                        bool null_input = false);

// A command line split into words at blanks (spaces and tabs) outside
// double quotes; the quotes themselves are dropped, so "a b" is one word
// and "" an empty one.
std::vector<std::string> split_command_line(std::string_view line);
// One word of a command line as split_command_line gives it back: in
// double quotes when it is empty or holds a blank or a tab (a file name
// such as "my job.pcr"), else as it is.
std::string command_word(std::string_view word);
// Starts a command line without a shell: its words (split_command_line),
// the first the program, the others its arguments; then as
// execute_program. A line of no words starts nothing and gives -1.
int execute_command_line(std::string_view line, bool wait = true, const std::string& directory = {},
                         bool null_input = false);

// Where another program of the suite is found: beside the running
// executable first, then in the folders of PATH (an empty entry is the
// current folder). path is empty when neither place holds an executable
// file of that name; message then names the program and both places.
struct ProgramLookup {
  std::string path;
  std::string message;
  bool found() const { return !path.empty(); }
};
ProgramLookup find_sibling_program(const std::string& name);
// The same search with the executable's folder and PATH given.
ProgramLookup find_sibling_program(const std::string& name, const std::string& beside, const std::string& path);
// Whether a program can be started: a name with a "/" an executable file
// there, another one found in the folders of PATH.
bool program_available(const std::string& program);
// The folder of the running executable; empty when the system does not tell.
std::string executable_folder();

// Processor time used by the process, seconds.
float cpu_time();
double cpu_time_dp();

struct DateTime {
  int year, month, day, hour, minute, second, millisecond;
  int utc_offset_minutes;
};
DateTime date_and_time();
// The local date-time of an instant given in seconds and nanoseconds since
// the epoch (milliseconds truncated), with the zone's UTC difference then.
DateTime local_date_time(std::int64_t seconds, long nanoseconds);
// "CCYYMMDD", "hhmmss.sss", "+hhmm" as the language's date_and_time gives them
// (local time; the zone is the offset from UTC, "-hhmm" west of it).
std::string date_text();
std::string time_text();
std::string zone_text();

// A monotonic clock: ticks, ticks per second, largest tick value
// (microseconds: rate 1000000, max the largest 64-bit integer).
struct SystemClock {
  std::int64_t count, rate, max;
};
SystemClock system_clock();

}  // namespace rt
