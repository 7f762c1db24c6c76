// The front-end shell: the code rules, the help page, the run of a
// console program and the text files.
#include "programs/front_end_shell/model/front_shell.h"

#include "library/math/string_utilities.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace front_end_shell {

// Does the front ends' work that needs no window: finding file codes and help pages, running a
// console program, and writing and reading text files. set_operating_system and
// read_suite_directory prepare a Shell_State; the code functions then split names at its
// separator, and help_file builds the suite's own page path from its system word and directory.
// Failures come back as messages or as false, for the screens to show.
void set_operating_system(Shell_State& s) {
#if defined(_WIN32)
  s.os_kind = "WIND";
  s.path_separator = '\\';
#elif defined(__APPLE__)
  s.os_kind = "MACO";
  s.path_separator = '/';
#else
  s.os_kind = "LINU";
  s.path_separator = '/';
#endif
}

void read_suite_directory(Shell_State& s) {
  const auto v = rt::get_environment_variable("TESSARO");
  s.suite_directory = v ? std::string(rt::trim(*v)) : std::string();
}

std::string after_last_separator(std::string_view text, char separator) {
  const std::size_t p = text.rfind(separator);
  return std::string(p == std::string_view::npos ? text : text.substr(p + 1));
}

void code_from_argument(std::string_view argument, Shell_State& s) {
  s.path_and_code.clear();
  s.code.clear();
  // The cut to 250 characters comes before the search for a dot, so a longer argument can lose its
  // extension and then leaves both codes blank.
  const std::string arg(rt::trim(argument.substr(0, 250)));
  // 0 stands for no dot in the file-name part. "data/si.v1.inp" gives path_and_code "data/si" and
  // code "si"; "data/si" leaves both blank.
  if (rt::file_name_dot(arg, rt::Dot::first) == 0) return;
  s.path_and_code = rt::file_code(arg, rt::Dot::first);
  s.code = after_last_separator(s.path_and_code, s.path_separator);
}

void read_command_line(Shell_State& s) {
  s.path_and_code.clear();
  s.code.clear();
  if (rt::command_argument_count() >= 1) code_from_argument(rt::get_command_argument(1), s);
}

// Unlike code_from_argument this splits at the last dot and accepts a name without one:
// "run/si.v1.inp" gives the code "si.v1", and "run/si" gives "si".
void code_from_chosen_name(std::string_view name, Shell_State& s) {
  // The dot is looked for in the file part: a folder may hold one.
  s.path_and_code = rt::file_code(rt::trim(name), rt::Dot::last);
  s.code = after_last_separator(s.path_and_code, s.path_separator);
}

std::string help_file(const Shell_State& s, std::string_view windows_stem, std::string_view page) {
  return help_file(s, windows_stem, page, rt::executable_folder());
}

std::string help_file(const Shell_State& s, std::string_view windows_stem, std::string_view page,
                      const std::string& programs_folder) {
  std::string own;
  // Without a suite directory own stays empty and rt::help_page has only the page beside the
  // programs to go by. With "/opt/t" on Linux, own is "/opt/t/Html/gvalsum.html" for gvalsum.
  if (!s.suite_directory.empty()) {
    const std::string sep(1, s.path_separator);
    own = s.os_kind == "WIND" ? s.suite_directory + sep + "Help" + sep + std::string(windows_stem) + ".chm"
                              : s.suite_directory + sep + "Html" + sep + std::string(page);
  }
  return rt::help_page(own, page, programs_folder);
}

std::string program_help_file(const Shell_State& s, std::string_view program, const std::string& programs_folder) {
  for (const Program_Help& h : program_helps)
    if (h.program == program) return help_file(s, h.windows_stem, h.page, programs_folder);
  return help_file(s, "index", "index.html", programs_folder);
}

std::string program_help_file(std::string_view program) {
  // A temporary state is filled, so the global shell is neither needed nor changed.
  Shell_State s;
  set_operating_system(s);
  read_suite_directory(s);
  return program_help_file(s, program, rt::executable_folder());
}

Console_Run run_console_program(const std::string& program, const std::string& argument,
                                const std::string& directory) {
  Console_Run r;
  const rt::ProgramLookup found = rt::find_sibling_program(program);
  if (!found.found()) {
    r.message = found.message;
    return r;
  }
  r.status = rt::execute_program(found.path, {std::string(rt::trim(argument))}, true, directory, true);
  // Status -1 is kept for a program that did not start; other non-zero values are the program's
  // own exit status and leave started true.
  r.started = r.status != -1;
  if (!r.started) r.message = "The program " + found.path + " could not be started";
  else if (r.status != 0) r.message = "The program " + program + " ended with status " + std::to_string(r.status);
  return r;
}

std::string write_text_file(const std::string& file, const std::vector<std::string>& lines) {
  int unit = 0;
  klvr_string_utilities::get_logunit(unit);
  const std::string failed = "The file " + file + " could not be written";
  if (unit < 0) return failed;
  if (rt::open_unit(unit, file, {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}) != 0)
    return failed;
  int stat = 0;
  for (const std::string& l : lines)
    if (stat == 0) stat = rt::write_record(unit, l);
  const int closed = rt::close_unit(unit);
  // The close counts too, since buffered text may fail to reach the disk only then.
  return stat == 0 && closed == 0 ? std::string() : failed;
}

bool read_text_file(const std::string& file, std::vector<std::string>& lines) {
  lines.clear();
  if (!rt::file_exists(file)) return false;
  int unit = 0;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0 || rt::open_unit(unit, file, {.status = rt::OpenStatus::old_, .action = rt::OpenAction::read}) != 0)
    return false;
  std::string l;
  int stat = 0;
  while ((stat = rt::read_record(unit, l)) == 0) lines.push_back(l);
  rt::close_unit(unit);
  // The loop ends on a negative status at the end of the file and on a positive one at a read
  // error, so only a file read to its end gives true. After an error, lines keeps what was read so
  // far.
  return stat < 0;
}

}  // namespace front_end_shell
