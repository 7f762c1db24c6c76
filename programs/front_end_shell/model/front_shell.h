// The front-end shell that gvalsum, gnormode and greduxa share: the file
// code taken from the command line or a chosen file name, the operating
// system's word and separator, the suite directory (TESSARO) that holds
// the help pages, the search and run of a console program of the suite on
// a code, and the plain text files the front ends write.
//
// Texts are held trimmed (a blank text is an empty one) and cut to the
// lengths of the fields they stand for. Nothing here shows a window: the
// screens put the messages it returns into boxes.
#pragma once

#include <array>

#include <string>
#include <string_view>
#include <vector>

namespace front_end_shell {

struct Shell_State {
  // The current input file with its directory and without its extension;
  // empty when there is none.
  std::string path_and_code;
  // path_and_code after its last separator: every input and result file is
  // named from it in the current directory.
  std::string code;
  std::string working_directory;
  // TESSARO at start; empty when unset.
  std::string suite_directory;
  std::string os_kind = "LINU";  // "WIND", "LINU" or "MACO"
  char path_separator = '/';
  // Set when a check of the dialog failed (cleared by each read and by New).
  bool input_rejected = false;
};

// The shell's state of the running program.
inline Shell_State shell;

// The system's word and separator, and TESSARO.
void set_operating_system(Shell_State& s);
void read_suite_directory(Shell_State& s);

// The argument rule of gvalsum and gnormode: only a text whose file-name
// part holds a "." counts; path_and_code is its text before the first "."
// of that part (rt::file_code), code that text after its last separator.
// path_and_code and code are blank otherwise.
void code_from_argument(std::string_view argument, Shell_State& s);
// The first command-line argument (250 characters) by that rule.
void read_command_line(Shell_State& s);
// A name chosen in a file dialog: path_and_code is the name before its last
// "." (the whole name without one), code as above.
void code_from_chosen_name(std::string_view name, Shell_State& s);
// The text after the last separator (the whole text without one).
std::string after_last_separator(std::string_view text, char separator);

// The help page of a program ("gvalsum.html"): the suite directory's own
// page when it is there (on Windows its Help folder and "<stem>.chm",
// elsewhere its Html folder and the page given), else the suite's page of
// that name beside the programs' folder (rt::help_page; the running
// executable's by default).
std::string help_file(const Shell_State& s, std::string_view windows_stem, std::string_view page);
std::string help_file(const Shell_State& s, std::string_view windows_stem, std::string_view page,
                      const std::string& programs_folder);

// The Help of each windowed program that opens one page: its Windows help
// stem and the suite's page (docs/programs/<program>.md made into HTML).
struct Program_Help {
  std::string_view program, windows_stem, page;
};
inline constexpr std::array<Program_Help, 10> program_helps{{
    {"gvalsum", "valsum", "gvalsum.html"},
    {"greduxa", "reduxa", "greduxa.html"},
    {"gnormode", "normode", "gnormode.html"},
    {"sievra", "sievra", "sievra.html"},
    {"vistel", "vistel", "vistel.html"},
    {"gdensel", "fourier", "gdensel.html"},
    {"simudif", "simudif", "simudif.html"},
    {"lumeno", "lumeno", "lumeno.html"},
    {"orbitra", "orbitra", "orbitra.html"},
    {"wtessarun", "wtessarun", "wtessarun.html"},
}};
// The help page of a program of that table (help_file); the suite's index
// for a program not in it.
std::string program_help_file(const Shell_State& s, std::string_view program, const std::string& programs_folder);
// The same for the running program: the system and the suite directory
// read from the environment, the pages beside the running executable.
std::string program_help_file(std::string_view program);

// A console program of the suite run on one argument (whole, however long
// its path), waited for, its
// standard input the null device (a closing prompt ends at once). The
// program is looked for beside this executable, then in PATH. message is
// empty when the program ran and ended with status 0; otherwise it names
// the program and what went wrong. A directory given is the program's
// current directory for the run.
struct Console_Run {
  bool started = false;
  int status = -1;
  std::string message;
};
Console_Run run_console_program(const std::string& program, const std::string& argument,
                                const std::string& directory = {});

// Writes the lines as a text file, replacing an older one (beside it and
// renamed over it when the program writes its outputs so). Empty on
// success, else a message naming the file.
std::string write_text_file(const std::string& file, const std::vector<std::string>& lines);
// The lines of a text file (without their line ends); false when it cannot
// be read.
bool read_text_file(const std::string& file, std::vector<std::string>& lines);

}  // namespace front_end_shell
