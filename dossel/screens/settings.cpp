// The settings file dossel.set (read at start, written at exit), the
// refinement run, the editor on run files and on the unsaved model, and
// the user tools.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dossel/screens/editor.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace fs = std::filesystem;

namespace {

// Keeps the user's settings in the shared session and starts other programs with them.
// read_settings fills the session from the file and write_settings puts it back, so the keys and
// the Text= mark must agree between the two. The refinement run, the external editor and the user
// tools all go through start_program, which hands over to the starter held here if one is set.
// Callers take -1 from it as a program that did not start.
Program_Starter program_starter;

std::string ltrim(std::string_view s) {
  const auto i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

// Takes off a carriage return as well as blanks, so a settings file with CRLF line ends reads the
// same.
std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

std::string environment(const char* name) { return rt::get_environment_variable(name).value_or(""); }

// The part after the last slash, or the whole text without one: "/data/run 1/y2o3" gives "y2o3".
std::string file_name_of(std::string_view path) {
  const auto sep = path.find_last_of('/');
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

}  // namespace

std::string settings_path() { return environment("HOME") + "/.tsxs/dossel.set"; }

// Clears the session fields first, so a second reading leaves nothing of the first. A key missing
// from an existing file leaves its field empty; for the Tessaro program, refinement_program and
// write_settings then put in the default name.
void read_settings() {
  Editor_Session& s = session;
  s.suite_dir = environment("TESSARO");
  s.os_tag = "UNIX";
  s.separator = '/';
  s.editor.clear();
  s.tessaro_program.clear();
  s.browser.clear();
  s.last_directory.clear();
  s.help_dir.clear();
  s.tool_count = 0;
  s.tools.fill(User_Tool{});
  std::ifstream in(settings_path());
  if (!in) {
    s.tessaro_program = "tessarun";
  } else {
    std::string raw;
    while (std::getline(in, raw)) {
      const std::string line = rtrim(ltrim(raw));
      if (line.empty() || line[0] == '!') continue;
      // Five characters tell the keys apart, so "LastDirectory" is matched as "LastD" and the rest
      // of the word is free. Case counts. A shorter line gives a shorter key that matches none.
      const std::string key = line.substr(0, 5);
      // The first equals sign divides the line, so later ones stay in the value: "Browser = view
      // --tab=1" gives "view --tab=1".
      const auto eq = line.find('=');
      // Values are kept whole: a folder cut at a fixed width would name
      // another folder.
      const std::string value = eq == std::string::npos ? line : ltrim(line.substr(eq + 1));
      if (key == "Edito") {
        s.editor = value;
      } else if (key == "Tessa") {
        s.tessaro_program = value;
      } else if (key == "Brows") {
        s.browser = value;
      } else if (key == "LastD") {
        s.last_directory = value;
      } else if (key == "Tools") {
        if (eq == std::string::npos) continue;
        // The eleventh tool ends the reading of the whole file. write_settings puts the tools
        // last, so in a file written by it no other key is lost.
        if (s.tool_count == 10) break;
        User_Tool& t = s.tools[static_cast<std::size_t>(s.tool_count++)];
        const std::string rest = line.substr(eq + 1);
        // "Tools Defined = xterm -e top Text= Monitor" gives the command "xterm -e top" and the
        // label "Monitor". Without the mark the command serves as label too, cut to 20 bytes.
        const auto tx = rest.find("Text=");
        if (tx != std::string::npos) {
          t.command = rtrim(ltrim(rest.substr(0, tx)));
          t.label = cut(ltrim(rest.substr(tx + 5)), 20);
        } else {
          t.command = ltrim(rest);
          t.label = cut(t.command, 20);
        }
      }
    }
  }
  s.help_dir = rtrim(s.suite_dir) + "/dossel_htman/";
}

// Changes the session as well: an empty program name becomes the default, and the last directory
// becomes the current one, replacing what was read.
void write_settings() {
  Editor_Session& s = session;
  const fs::path file = settings_path();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (rtrim(s.tessaro_program).empty()) s.tessaro_program = "tessarun";
  s.last_directory = fs::current_path(ec).string();
  // Written beside its name, then put in place.
  std::ostringstream out;
  out << "! External ASCII Editor for Dossel\n"
      << "  Editor = " << rtrim(s.editor) << "\n \n"
      << "! Executable Tessaro program\n"
      << "  Tessaro = " << rtrim(s.tessaro_program) << "\n \n"
      << "! Browser for Linux version\n"
      << "  Browser = " << rtrim(s.browser) << "\n \n"
      << "! Last Directory Worked\n"
      << "  LastDirectory = " << rtrim(s.last_directory) << "\n \n"
      << "! External Programs\n";
  for (int j = 0; j < s.tool_count; ++j)
    out << "  Tools Defined = " << rtrim(s.tools[static_cast<std::size_t>(j)].command)
        << " Text= " << rtrim(s.tools[static_cast<std::size_t>(j)].label) << "\n";
  out << " \n";
  rt::replace_file_contents(file.string(), out.str());
}

// An empty starter gives the starts back to rt::execute_program.
void set_program_starter(Program_Starter s) { program_starter = std::move(s); }

int start_program(const std::string& program, const std::vector<std::string>& args, bool wait) {
  if (program_starter) return program_starter(program, args, wait);
  return rt::execute_program(program, args, wait);
}

rt::ProgramLookup refinement_program() {
  const std::string p = rtrim(session.tessaro_program);
  // A program named with its folder is taken as it is; a bare name is
  // looked for as every program of the suite looks for another.
  if (p.find('/') != std::string::npos) return rt::ProgramLookup{p, {}};
  return rt::find_sibling_program(p.empty() ? std::string("tessarun") : p);
}

void start_refinement_run() {
  std::string name = model_code();
  if (name.empty()) {
    const auto path = gui::select_open_file("Tessaro Files (PCR)", model_folder(), "Tessaro Input File|*.pcr|");
    if (!path) return;
    name = rt::file_code(*path, rt::Dot::last);
  }
  // The run reads the control file and not the session, so unsaved changes have to reach the disk
  // first.
  if (!session.saved || model_modified) save_control_file();
  std::string data;
  std::error_code ec;
  const bool no_data =
      !fs::exists(name + ".dat", ec) && !fs::exists(name + ".int", ec) && !fs::exists(name + ".csv", ec);
  if (no_data && run_wants_data_file()) {
    const auto path =
        gui::select_open_file("Tessaro Files (DAT, INT, etc)", model_folder(), "Tessaro Data File|*.dat;*.int;*.csv|");
    // A cancelled choice leaves data empty, and the run starts with the model name as its one
    // argument.
    if (path) data = rt::file_code(*path, rt::Dot::last);
  }
  // Names without their folders, each one argument (blanks and all).
  std::vector<std::string> args{file_name_of(name)};
  if (!data.empty()) args.push_back(file_name_of(data));
  const rt::ProgramLookup found = refinement_program();
  if (!found.found()) {
    error_box(found.message);
    return;
  }
  const std::string& program = found.path;
  int started = 0;
  {
    // The block ends the wait cursor before a message or question box opens.
    gui::WaitCursor busy;
    started = start_program(program, args, true);
  }
  if (started == -1) {
    error_box("The program " + program + " could not be started");
    return;
  }
  if (question_box("Re-load PCR File?")) load_control_file();
}

// The editor works on a copy written to the current folder and removed afterwards; changes made
// there do not come back into the model.
void edit_unsaved_model() {
  const std::string file = "Unsaved.pcr";
  if (!write_model(file)) return;
  if (rtrim(session.editor).empty()) {
    gui::text_editor(file, "External Dossel Text Editor");
  } else {
    // Has to wait, because the file is removed right after the call.
    start_program(rtrim(session.editor), {file}, true);
  }
  std::error_code ec;
  fs::remove(file, ec);
}

void view_run_file(std::string_view extension) {
  const std::vector<std::string> files = matching_run_files(extension);
  const std::string file = files.empty() ? std::string() : files.front();
  if (file.empty()) return;
  // Kept from before the editor opens, since loading the changed file may put another model in its
  // place; the last test below compares against it.
  const std::string pcr = model_code() + ".pcr";
  std::error_code ec;
  // Compares the files themselves, so two spellings of one path count as the same. If either is
  // missing the answer is false.
  const bool the_model = !model_code().empty() && fs::equivalent(file, pcr, ec);
  const File_Record before = file_information(pcr);
  if (rtrim(session.editor).empty()) {
    gui::text_editor(file, "External Dossel Text Editor");
  } else {
    start_program(rtrim(session.editor), {file}, true);
  }
  // The editor's own save of the control file is no outside change: the
  // file just written is offered as the model, and not reported again.
  if (!the_model) return;
  if (const File_Record after = file_information(pcr); after != before && after[0] > 0) {
    file_changed_on_disk("The PCR File was changed in the editor", false);
    // The record is renewed only while the same model is still open; otherwise it would describe a
    // file that is not the model's.
    if (model_code() + ".pcr" == pcr) session.file_record = file_information(pcr);
  }
}

void start_tool(int id) {
  for (int j = 0; j < session.tool_count; ++j) {
    const User_Tool& t = session.tools[static_cast<std::size_t>(j)];
    // read_settings fills in command and label but no id, so a tool answers here once an id other
    // than 0 has been given to it.
    if (t.id == 0 || t.id != id) continue;
    // The command line's first word is the program, the others its
    // arguments (a word in double quotes may hold blanks); no shell.
    const std::vector<std::string> words = rt::split_command_line(rtrim(t.command));
    // The test for no words must come first, as front() needs one. The command "\"/opt/my
    // tools/plot\" -x a" starts /opt/my tools/plot with the arguments -x and a, without waiting
    // for its end.
    if (words.empty() || start_program(words.front(), {words.begin() + 1, words.end()}, false) == -1)
      error_box("The program " + rtrim(t.command) + " could not be started");
  }
}

}  // namespace dossel
