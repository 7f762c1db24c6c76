// Curvane's ways to the outside programs: a file opened in the editor of
// the settings, a program of the program table run on a file, a console
// opened in the data folder, and the buffer file listing the data files of
// one extension. Programs are started without waiting and without a
// shell: the command line is split at blanks outside double quotes, and
// every name the user or the settings give is one quoted word. Console
// programs run in a terminal window ("x-terminal-emulator -e", else
// "xterm -e"). The start itself is the window layer's (process_hooks).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace curvane {

struct Program_Start {
  std::string program;
  std::vector<std::string> args;
  bool wait = false;
  std::string editor;  // the editor's name, for the box when it cannot start
};

struct Process_Hooks {
  // Starts a command line, no wait, in the directory (current when
  // empty); the window layer reports a program that cannot start.
  std::function<void(std::string_view line, std::string_view directory)> spawn;
  // The extension dialog "Enter files extension:": the pattern "*.ext",
  // nothing when not confirmed.
  std::function<std::optional<std::string>()> get_extension_box;
  // Starts a program on its arguments (no shell); -1 when it cannot start.
  std::function<int(const Program_Start& start)> start_program;
};
inline Process_Hooks process_hooks;

// A name trimmed and put in double quotes.
std::string quoted(std::string_view name);
// The terminal that runs console programs and its prefix ("<terminal> -e").
std::string terminal_program();
std::string console_prefix();
// The desktop's calculator: the first of calculator_programs found in the
// folders of PATH (its path), empty when none is.
inline constexpr const char* calculator_programs[] = {"gnome-calculator", "galculator", "xcalc"};
std::string calculator_program();
// The command line of a program (quoted) on a file (quoted, when given),
// through the terminal when the kind text of the program's row begins
// with "D".
std::string program_command_line(int row, std::string_view program, std::string_view file = {});

// The start of the editor of the settings on a file, as an argument
// vector (no shell, the file one argument whatever it holds): the editor's
// own words (a name that is an existing file is one word, else its line
// split at blanks outside quotes), the file last. A console editor (its
// row's kind "D", or a terminal editor by name: vi, nano, ...) runs in a
// terminal window (terminal_program() -e ...); a windowed one of the
// settings ("W") is waited for.
Program_Start editor_start(std::string_view file);
// A terminal editor by its program's name (its last path part).
bool console_editor_name(std::string_view program);
// The box of an editor that cannot start: "! The editor "name" cannot be
// started (...) !".
std::string editor_refusal(const Program_Start& start);
// A console editor is looked up before its terminal is started: the box
// of one that is not installed (empty when it is, or the editor is no
// console one).
std::string missing_console_editor(const Program_Start& start);
// The file opened in the editor of the settings (row num_edit); an editor
// that cannot start is said in a box naming it.
void edition_fichier(std::string_view file);
// Whether the editor of the settings is the desktop's opener (xdg-open,
// the default when neither VISUAL nor EDITOR names one).
bool editor_is_desktop_opener();
// The program of a row of the program table run on a file (optional); the
// console arguments are asked by the tools of a later part and left out.
// It starts in the folder given (Curvane's own when none).
void execute(int row, std::string_view program, const std::array<std::string, 3>& arguments = {},
             std::string_view file = {}, std::string_view directory = {});
// A terminal in the data folder.
void open_dos_window();
// The names of the data folder's files of one extension, one a line, in
// "data_<ext>.buf" (sorted by name); the count; the message said and the
// edit offered. A folder without such files: the empty buffer removed.
struct Buffer_File {
  std::string name, message;
  int count = 0;
};
Buffer_File create_buffer_file_of(std::string_view pattern);
void create_buffer_file();

}  // namespace curvane
