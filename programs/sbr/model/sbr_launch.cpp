// The program table and the command lines (see sbr_launch.h).
#include "programs/sbr/model/sbr_launch.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/sbr/model/sbr_settings.h"

namespace sbr {

namespace {

// Turns a command identifier, the settings and the current code into a Launch_Plan; the plan only
// describes a start, and no process is started here. plan_program_command looks at the
// configurable tools first, then at the commands whose program depends on the system or on the
// refinement setting, and last at the fixed rows. The program text passes through found_program
// and the command through launch_command. When a plan asks for a data file, its command is empty
// and refinement_with_data_file builds it once the file is known. The order of first_of is a
// priority, since the first existing file wins.
struct Program_Row {
  int id;
  std::string_view program;
  std::vector<std::string_view> first_of;  // suffixes tried in order
  bool console;
  bool refresh;
};

// The rows whose start is the same on every system.
const std::vector<Program_Row>& program_rows() {
  // Built on the first call and kept for the whole run, so references to its rows stay valid. Code
  // "a" under 40111 tries a.prf, a_1.prf, a.dat, a.xys and a.xy in that order.
  static const std::vector<Program_Row> rows = {
      {40006, "greduxa", {".red"}, false, true},
      {40007, "sievra", {}, false, false},
      {40118, "wavect", {".sat"}, true, true},
      {40103, "dossel", {".pcr"}, false, false},
      {40119, "ndossel", {".pcr"}, false, false},
      {40111, "curvix", {".prf", "_1.prf", ".dat", ".xys", ".xy"}, false, false},
      {40107, "vistel", {".qvx", "1.qvx", ".qzf"}, false, false},
      {40105, "gdensel", {".inp", ".bin"}, false, false},
      {40101, "gvalsum", {".qzf"}, false, true},
      {40110, "gnormode", {".smb"}, false, true},
      {40113, "tabryx", {}, false, false},
      {40108, "curvane", {".prf", "_1.prf", ".dat"}, false, false},
  };
  return rows;
}

// The position in this array is the index into the settings' tools, so reordering it would attach
// the commands to other tools.
constexpr std::array<int, 4> tool_ids = {40117, 40112, 40114, 40115};

// A program text that names a program alone: one word without a folder
// or quotes, looked for beside sbr and in PATH.
bool plain_name(std::string_view program) {
  return !program.empty() && program.find_first_of("/\\\" \t") == std::string_view::npos;
}

// The program to start: a plain name by the path the finder gives (the
// plan's error box when it finds none), any other text as written.
std::optional<std::string> found_program(std::string_view program, Program_Finder find, Launch_Plan& plan) {
  const std::string p(rt::trim(program));
  // Empty text is not a plain name either: it comes back as an empty string without an error, and
  // launch_command then makes an empty command of it.
  if (!plain_name(p)) return p;
  const rt::ProgramLookup found = find(p);
  if (found.found()) return found.path;
  plan.message = found.message;
  plan.error_box = true;
  return std::nullopt;
}

// The first file code + suffix that exists, or nothing.
std::optional<std::string> first_existing(std::string_view code, const std::vector<std::string_view>& suffixes) {
  // Without this test an empty code would match a file named by the suffix alone, such as ".dat".
  if (code.empty()) return std::nullopt;
  for (std::string_view suffix : suffixes) {
    std::string name = std::string(code) + std::string(suffix);
    if (rt::file_exists(name)) return name;
  }
  return std::nullopt;
}

Launch_Plan start_row(const Program_Row& row, bool console, const Toolbar_Settings& s, const Current_Selection& sel,
                      Program_Finder find) {
  Launch_Plan plan;
  plan.refresh = row.refresh;
  const std::optional<std::string> program = found_program(row.program, find, plan);
  // The plan already carries the finder's message and an empty command, and refresh keeps the
  // row's value.
  if (!program) return plan;
  const std::optional<std::string> arg = first_existing(rt::trim(sel.code), row.first_of);
  const std::optional<std::string> word = arg ? std::optional(rt::command_word(*arg)) : std::nullopt;
  plan.command = launch_command(*program, word ? &*word : nullptr, console, s.prefix);
  return plan;
}

bool windowed_build(std::string_view program) { return !program.empty() && (program[0] == 'w' || program[0] == 'W'); }

// The code as the refinement program's arguments: each name one word
// however many blanks it holds.
std::string code_argument(std::string_view program, std::string_view code) {
  const std::string c(code);
  // For code ab a windowed build gets the quoted code once; any other build gets the code twice,
  // then lprompt.
  return windowed_build(program) ? "\"" + c + "\"" : rt::command_word(c) + " " + rt::command_word(c) + " lprompt";
}

Launch_Plan plan_refinement(const Toolbar_Settings& s, const Current_Selection& sel, Program_Finder find) {
  Launch_Plan plan;
  plan.refresh = true;
  const std::string_view p = rt::trim(s.refinement);
  // No refinement program is set: nothing starts and no box is shown, but refresh stays on.
  if (p.empty()) return plan;
  const std::string c(rt::trim(sel.code));
  // Decided on the settings' text before the lookup, because the path found for a plain name no
  // longer has to begin with the program's first letter. The argument below is built from p for
  // the same reason.
  const bool windowed = windowed_build(p);
  const std::optional<std::string> program = found_program(p, find, plan);
  if (!program) return plan;
  if (c.empty()) {
    plan.command = launch_command(*program, nullptr, !windowed, s.prefix);
    return plan;
  }
  if (!rt::file_exists(c + ".pcr")) {
    plan.command = launch_command(*program, nullptr, false, s.prefix);
    return plan;
  }
  bool data_present = false;
  for (std::string_view suffix : {".dat", ".uxd", ".udf", ".csv", ".xrdml", ".int"})
    if (rt::file_exists(c + std::string(suffix))) data_present = true;
  // The control file is opened only when no data file with one of the suffixes exists.
  if (data_present || control_file_needs_no_data(c + ".pcr")) {
    const std::string arg = code_argument(p, c);
    plan.command = launch_command(*program, &arg, !windowed, s.prefix);
    return plan;
  }
  plan.ask_data_file = true;
  return plan;
}

}  // namespace

std::string launch_command(std::string_view program, const std::string* argument, bool console,
                           std::string_view prefix) {
  const std::string_view p = rt::trim(program);
  if (p.empty()) return {};
  std::string arg = argument ? *argument : std::string(" ");
  // An argument of blanks alone makes the search return npos; std::min turns that into the length
  // and the argument becomes empty.
  arg.erase(0, std::min(arg.size(), arg.find_first_not_of(' ')));
  std::string command;
  if (console) command = std::string(rt::trim(prefix)) + " ";
  command += p.find('"') != std::string_view::npos ? std::string(p) : "\"" + std::string(p) + "\"";
  command += "  " + std::string(rt::trim(arg));
  // With an empty argument this removes the two blanks put after the program. Program /opt/vistel
  // with a.qvx and no console gives "/opt/vistel"  a.qvx, the quotes being part of the command.
  return std::string(rt::trim(command));
}

bool control_file_needs_no_data(const std::string& pcr_path) {
  const auto lines = read_lines(pcr_path, 5, 512);
  // A control file that cannot be read counts as needing data, so the user is asked for a file.
  if (!lines) return false;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    // Only the first 20 characters of a line are searched; the same words further right do not
    // count.
    const std::string head = (*lines)[i].substr(0, std::min<std::size_t>(20, (*lines)[i].size()));
    if (head.find("NPATT") != std::string::npos) return true;
    if (head.find("!Job") != std::string::npos && i + 1 < lines->size()) {
      // Steps on to the line holding the number, which is therefore not searched as a heading. A
      // "!Job" on the last line read has no such line and is passed over.
      ++i;
      std::int32_t job = 0;
      // A job of 2 or -3 answers true; 0, 1, -1 or an unreadable number lets the search go on.
      if (rt::list_read((*lines)[i], rt::InList(&job)) == 0 && std::abs(job) > 1) return true;
    }
  }
  return false;
}

bool is_program_command(int id) {
  for (const Program_Row& row : program_rows())
    if (row.id == id) return true;
  for (int t : tool_ids)
    if (t == id) return true;
  // These identifiers have no row in the table because plan_program_command handles them in its
  // switch; a case added there must be added here too.
  return id == 40008 || id == 40102 || id == 40109 || id == 40104;
}

bool is_command_without_page(int id) {
  for (int c : commands_without_page)
    if (c == id) return true;
  return false;
}

Launch_Plan plan_program_command(int id, const Toolbar_Settings& s, const Current_Selection& sel, Program_Finder find) {
  const bool windows = s.opsystem == "WIND";
  for (std::size_t t = 0; t < tool_ids.size(); ++t) {
    if (tool_ids[t] != id) continue;
    Launch_Plan plan;
    // A tool beyond tool_count or with a blank command gives an empty plan: nothing starts and no
    // box appears.
    if (static_cast<int>(t) >= s.tool_count || rt::trim(s.tools[t].command).empty()) return plan;
    if (const std::optional<std::string> program = found_program(s.tools[t].command, find, plan))
      plan.command = launch_command(*program, nullptr, false, s.prefix);
    return plan;
  }
  switch (id) {
    case 40008:
    case 40102:
      // The row is a temporary that lives until start_row returns, which is enough because the
      // plan holds its own strings.
      return start_row({id, windows ? "dicvol06w" : "dicvol06", {".dic"}, !windows, true}, !windows, s, sel, find);
    case 40109:
      return start_row({id, windows ? "treor90w" : "treor90", {".inp"}, !windows, true}, !windows, s, sel, find);
    case 40104:
      return plan_refinement(s, sel, find);
    default:
      break;
  }
  for (const Program_Row& row : program_rows()) {
    if (row.id != id) continue;
    if (id == 40119) {
      // The newer editor is the one of the suite folder, or none.
      const std::string ndossel =
          (s.suite_folder.empty() ? std::string(".") + s.sep : s.suite_folder) + (windows ? "ndossel.exe" : "ndossel");
      if (!rt::file_exists(ndossel)) {
        Launch_Plan plan;
        plan.message = "Sorry, this version of Dossel is not implemented yet!";
        return plan;
      }
      // The table's row is constant and shared, so the path goes into a copy. Its program is a
      // view of the local ndossel string, which outlives the call.
      Program_Row in_suite = row;
      in_suite.program = ndossel;
      return start_row(in_suite, row.console, s, sel, find);
    }
    Launch_Plan plan = start_row(row, row.console, s, sel, find);
    // Leaves here so that the finder's message is not replaced by the one about missing files
    // below.
    if (plan.command.empty()) return plan;
    // The command stays in the plan: after the error box the program still starts, without a file.
    // An empty code gives no box.
    if ((id == 40108 || id == 40111) && !rt::trim(sel.code).empty() && !first_existing(rt::trim(sel.code), row.first_of)) {
      plan.message = id == 40108 ? "Sorry, good file for Curvane not found!" : "Sorry, good file for Curvix not found!";
      plan.error_box = true;
    }
    return plan;
  }
  // An identifier that is no program command gives a plan that does nothing.
  return {};
}

std::string refinement_with_data_file(const Toolbar_Settings& s, std::string_view code, std::string_view data_file,
                                      Program_Finder find) {
  const std::string_view p = rt::trim(s.refinement);
  const std::string c(rt::trim(code));
  std::string d(rt::trim(data_file));
  d.erase(0, std::min(d.size(), d.find_first_not_of(' ')));
  const bool windowed = windowed_build(p);
  Launch_Plan unused;
  const std::optional<std::string> program = found_program(p, find, unused);
  if (!program || program->empty()) return {};
  // Same form as code_argument, except that the data file takes the second place: code ab with
  // d.dat gives "ab" "d.dat" for a windowed build.
  const std::string arg =
      windowed ? "\"" + c + "\" \"" + d + "\"" : rt::command_word(c) + " " + rt::command_word(d) + " lprompt";
  return launch_command(*program, &arg, !windowed, s.prefix);
}

std::string cannot_start_message(std::string_view command) {
  const std::vector<std::string> words = rt::split_command_line(command);
  // When the split yields no words, front() would be undefined, so the command text itself is
  // named.
  const std::string program = words.empty() ? std::string(command) : words.front();
  return " The program " + program + " cannot be started (command: " + std::string(command) + ")";
}

}  // namespace sbr
