/*
 * Builds command lines and argument vectors for outside programs and hands them to process_hooks,
 * which does the real starting. A program run from the table goes through program_command_line to
 * the spawn hook, while an edit goes from editor_start through a lookup to the start_program hook,
 * or to a quoted line when that hook is unset. The kind letter of a table row, or the editor's
 * name, decides whether a terminal is put in front. Buffer files are made in the data folder and
 * can then be passed to the same edit path.
 */
#include "curvane/model/shell/process_helpers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

void start(const std::string& line, std::string_view directory = {}) {
  if (process_hooks.spawn) process_hooks.spawn(line, directory);
}

// The first letter of the kind text of a row of the program table.
char kind_of(int row) {
  // Rows count from 1; a row outside the table gives a blank kind, which matches neither 'D' nor
  // 'W', so the program is run directly and not waited for.
  if (row < 1 || row > version.size()) return ' ';
  const std::string_view v = rt::trim(version(row));
  return v.empty() ? ' ' : v.front();
}

std::string folder_of_data() {
  std::string dir(rt::trim(data_directory));
  // One trailing slash is dropped because callers add their own: "/data/" gives "/data". The size
  // test keeps the root "/" from becoming empty and so turning into ".".
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.empty() ? std::string(".") : dir;
}

}  // namespace

std::string quoted(std::string_view name) { return "\"" + std::string(rt::trim(name)) + "\""; }

std::string terminal_program() {
  return rt::find_sibling_program("x-terminal-emulator").found() ? "x-terminal-emulator" : "xterm";
}

std::string calculator_program() {
  // getenv returns null when PATH is unset, hence the empty string passed in its place below.
  const char* path = std::getenv("PATH");
  for (const char* name : calculator_programs)
    if (const rt::ProgramLookup found = rt::find_sibling_program(name, {}, path ? path : ""); found.found())
      return found.path;
  return {};
}

std::string console_prefix() { return terminal_program() + " -e"; }

std::string program_command_line(int row, std::string_view program, std::string_view file) {
  std::string line = quoted(program);
  if (!rt::trim(file).empty()) line += " " + quoted(file);
  // For a 'D' row with nano and a.txt, the line becomes: xterm -e "nano" "a.txt". The prefix stays
  // outside the quotes so that it splits into two words.
  if (kind_of(row) == 'D') line = console_prefix() + " " + line;
  return line;
}

bool editor_is_desktop_opener() { return rt::trim(my_editor) == "xdg-open"; }

bool console_editor_name(std::string_view program) {
  const std::string name(rt::file_name_part(rt::trim(program)));
  for (const char* e : {"vi", "vim", "nvim", "nvi", "elvis", "view", "vis", "ex", "ed", "nano", "pico", "joe", "jed",
                        "jove", "mcedit", "micro", "ne", "kak", "hx", "helix", "mg", "zile", "le", "dte", "tilde"})
    if (name == e) return true;
  return false;
}

Program_Start editor_start(std::string_view file) {
  const std::string editor(rt::trim(my_editor));
  std::vector<std::string> words;
  std::error_code ec;
  // An existing file is taken whole, so a path holding blanks is not cut into words. The
  // error_code overload keeps a failed file test from throwing.
  if (std::filesystem::is_regular_file(editor, ec)) words.push_back(editor);
  else
    words = rt::split_command_line(editor);
  // A blank setting yields no words; one is added so that front() and begin() + 1 below stay
  // valid.
  if (words.empty()) words.push_back(editor);
  const char kind = kind_of(num_edit);
  const bool console = kind == 'D' || console_editor_name(words.front());
  Program_Start s;
  s.editor = words.front();
  // With the setting "nano -w" and xterm as terminal, program is xterm and args are -e, nano, -w,
  // then the file.
  if (console) {
    s.program = terminal_program();
    s.args.push_back("-e");
    s.args.insert(s.args.end(), words.begin(), words.end());
  } else {
    s.program = words.front();
    s.args.assign(words.begin() + 1, words.end());
    // The desktop opener hands the file to another program and returns, so waiting for it would
    // not tell when editing ends.
    s.wait = kind == 'W' && !editor_is_desktop_opener();
  }
  s.args.emplace_back(rt::trim(file));
  return s;
}

std::string editor_refusal(const Program_Start& start) {
  // The two names differ when editor_start put a terminal in front, which is how a console editor
  // is recognised here without a flag of its own.
  const bool terminal = start.program != start.editor;
  return "! The editor \"" + start.editor + "\" cannot be started" +
         (terminal ? " (through the terminal \"" + start.program + "\")" : std::string()) +
         ": install it, or name another editor (VISUAL, EDITOR or curvane.set) !";
}

std::string missing_console_editor(const Program_Start& start) {
  // A terminal would only say in its own window that the editor is missing.
  if (start.program == start.editor || rt::program_available(start.editor)) return "";
  return "! The editor \"" + start.editor +
         "\" is not installed: install it, or name another editor (VISUAL, EDITOR or curvane.set) !";
}

void edition_fichier(std::string_view file) {
  // The default editor is the desktop's opener, which a bare system may
  // lack: said by its name and package rather than as a start that failed.
  if (editor_is_desktop_opener()) {
    if (!rt::program_available("xdg-open")) {
      message_box("! The editor \"xdg-open\" is not installed (package xdg-utils): install it, or name another "
                  "editor in curvane.set !",
                  message_caption);
      return;
    }
  }
  Program_Start s = editor_start(file);
  // editor_start may ask to wait for a 'W' editor; this command overrides that, whatever the row
  // says.
  s.wait = false;
  if (const std::string why = missing_console_editor(s); !why.empty()) {
    message_box(why, message_caption);
    return;
  }
  if (process_hooks.start_program) {
    if (process_hooks.start_program(s) == -1) message_box(editor_refusal(s), message_caption);
    return;
  }
  // Without the argument-vector start (a caller that only spawns lines),
  // the same words as a line, each in quotes.
  std::string line = curvane::quoted(s.program);
  // Quoting each argument separately keeps one with blanks as a single word when the line is split
  // again.
  for (const std::string& a : s.args) line += " " + curvane::quoted(a);
  start(line);
}

void execute(int row, std::string_view program, const std::array<std::string, 3>& /*arguments*/,
             std::string_view file, std::string_view directory) {
  start(program_command_line(row, program, file), directory);
}

void open_dos_window() { start(terminal_program(), folder_of_data()); }

Buffer_File create_buffer_file_of(std::string_view pattern) {
  const std::string trimmed(rt::trim(pattern));
  const std::string folder = folder_of_data();
  Buffer_File b;
  // The leading "*." is cut off: "*.dat" gives data_dat.buf, and a pattern of two characters or
  // fewer gives data_.buf.
  b.name = folder + "/data_" + (trimmed.size() > 2 ? trimmed.substr(2) : std::string()) + ".buf";
  int error = 0;
  // Listed before the buffer is created, so that with "*.buf" a new buffer does not list itself.
  const std::vector<rt::ListedFile> files = rt::list_files(folder + "/" + trimmed, &error);
  {
    // The inner block closes the stream, and so flushes it, before the file is deleted or opened
    // in an editor.
    std::ofstream out(b.name, std::ios::binary | std::ios::trunc);
    for (const rt::ListedFile& f : files)
      if (!f.directory && out << f.name << '\n') ++b.count;
  }
  if (b.count == 0) {
    b.message = " no data file with " + trimmed + " extension in the current folder !";
    rt::delete_file(b.name);
  } else {
    b.message = " data.buf buffer file has been created (" + rt::fmt("(I4)", b.count) +
                " with files extension = " + trimmed + ").";
  }
  return b;
}

void create_buffer_file() {
  const std::optional<std::string> pattern =
      process_hooks.get_extension_box ? process_hooks.get_extension_box() : std::nullopt;
  if (!pattern) return;
  const Buffer_File b = create_buffer_file_of(*pattern);
  message_box(b.message, "Curvane");
  if (message_box("Edit buffer file ?", "", box_yes_no | box_icon_question) == answer_yes) edition_fichier(b.name);
}

}  // namespace curvane
