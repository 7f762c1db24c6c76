/*
 * Starts outside programs and the editor, and brings the results of some programs back as the
 * plotted pattern. run_progr splits the configured command into folder and name, prepares what
 * that program needs, collects its arguments, then either waits and loads a result or spawns it
 * and returns. The route depends on the start of the program's name, its kind letter and the
 * tessaro_progr flag. Most state is program-wide: data_directory is the folder programs run in and
 * file pickers may move it, while Lecture_ok carries the outcome of a reading back to the callers.
 */
#include "curvane/model/tools/user_programs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "curvane/model/tools/run_command.h"
#include "curvane/model/tools/run_console.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/run_tessaro.h"
#include "curvane/model/tools/sg_info.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

using namespace cvq_ext;

namespace {

// substr shortens the count when s is the shorter, so a short name compares unequal instead of
// throwing. The test is case-sensitive.
bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

int run_waiting(const std::string& line) { return run_and_wait(line, rt::trim(data_directory)); }

void spawn(const std::string& line, std::string_view directory) {
  if (process_hooks.spawn) process_hooks.spawn(line, directory);
}

// Unlike run_waiting, which passes data_directory on as it stands, this puts the current folder in
// place of an empty one, because the result is written into a configuration file.
std::string working_directory() {
  const std::string d(rt::trim(data_directory));
  return d.empty() ? std::filesystem::current_path().string() + "/" : d;
}

// The pending file read as the current pattern, the plot redrawn when read.
void load_pattern(const std::string& file, int format, bool menus = true) {
  // The pending and current names and formats are set before lecture_fichier reads; a failed
  // reading therefore leaves the new name current, but the zoom, the toolbar and the plot as they
  // were.
  tmp_file_name = file;
  tmp_file_format = format;
  current_file_name = file;
  Num_file_format = format;
  if (command_hooks.reinitialisation) command_hooks.reinitialisation();
  lecture_fichier();
  if (menus && command_hooks.modification_menus) command_hooks.modification_menus();
  if (!Lecture_ok) return;
  zoom = focus = false;
  powder_toolbar_enabled = true;
  dessin();
}

// CURVANE's folder; empty when it is not set (curvane_path_name then
// holds the start-up's message).
std::string program_folder() { return curvane_getenv ? std::string(rt::trim(curvane_path_name)) : std::string(); }

}  // namespace

bool rewrite_expo_configuration(std::string_view directory, std::string_view name, std::string_view working) {
  const bool v2004 = starts(name, "expo2004");
  const std::string cfg = std::string(directory) + (v2004 ? "expo2004.cfg" : "sirware.cfg");
  std::vector<std::string> lines;
  {
    std::ifstream in(cfg);
    if (!in) return true;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
  }
  std::vector<std::string> out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t n = k + 1;
    if (v2004 && n == 4) out.emplace_back(working);
    else if (!v2004 && n == 2) out.emplace_back(working);
    else if (!v2004 && n == 3) out.emplace_back("expo.in");
    else if (!v2004 && n == 4) out.emplace_back("expo.out");
    else out.push_back(lines[k]);
  }
  // Written beside, then put in place.
  std::vector<std::string> trimmed;
  for (const auto& l : out) trimmed.emplace_back(rt::trim(l));
  return rt::replace_file_lines(cfg, trimmed);
}

// The first two characters of the folder serve as its drive: "C:/expo/" with "expo2004" gives
// "C:", "cd C:/expo/" and "expo2004". run_progr uses just the third entry, as the file to start.
std::array<std::string, 3> expo_script_lines(std::string_view directory, std::string_view name) {
  return {std::string(directory.substr(0, 2)), "cd " + std::string(directory),
          starts(name, "expo2004") ? "expo2004" : "expo"};
}

bool load_summed_pattern(std::string_view file, bool qortavx) {
  std::ifstream in{std::string(file)};
  std::string name, second;
  if (!in || !std::getline(in, name)) {
    ier = 1;
    gestion_des_erreurs(file, in ? "end of file before the data file's name" : "the file cannot be opened");
    return false;
  }
  if (!name.empty() && name.back() == '\r') name.pop_back();
  // Format 7 holds for qortavx, whose file is read for the name alone; otherwise the second line
  // has to supply the number, and a missing or unreadable one is an error.
  int format = 7;
  if (!qortavx) {
    if (!std::getline(in, second) || rt::list_read(second, rt::InList(&format)) != 0) {
      ier = 1;
      gestion_des_erreurs(file, "no format number on its second line");
      return false;
    }
  }
  load_pattern(std::string(rt::trim(name)), format);
  return Lecture_ok;
}

void run_progr(int i) {
  if (i < 1 || i > nb_user_progr) return;
  const std::string command(rt::trim(user_progr(i)));
  // Either separator counts, and the folder keeps its last one: "/opt/expo/expo2004" splits into
  // "/opt/expo/" and "expo2004", so the two can simply be joined again. A bare name gives an empty
  // folder.
  const auto cut = command.find_last_of("/\\");
  program_directory = cut == std::string::npos ? std::string() : command.substr(0, cut + 1);
  program_name = cut == std::string::npos ? command : command.substr(cut + 1);
  const bool curvane_defined = !program_folder().empty();

  // Hands qortavx the name of the current pattern through a file in Curvane's folder. The file is
  // emptied even with no pattern loaded, so a name from an earlier run cannot remain. The stream
  // closes with this block, which puts the text on disk before the program starts.
  if (starts(program_name, "qortavx") && curvane_defined) {
    const std::string q17 = program_folder() + "/q17_kvx.tmp";
    std::ofstream o(q17, std::ios::trunc);
    if (!o) {
      ier = 1;
      gestion_des_erreurs(q17, "the file cannot be created");
      return;
    }
    if (Npat > 0) o << rt::trim(current_file_name) << '\n';
  }

  // EXPO reads its working folder from its own configuration, so that is rewritten before the
  // start. It is spawned and not waited for, and no result is loaded. Names beginning with
  // "expo2009" skip this and take the general route below.
  if (starts(program_name, "expo") && !starts(program_name, "expo2009")) {
    rewrite_expo_configuration(program_directory, program_name, working_directory());
    if (program_directory.empty()) return;
    // The folder script: the program started from its own folder.
    const auto lines = expo_script_lines(program_directory, program_name);
    spawn(curvane::quoted(program_directory + lines[2]), program_directory);
    return;
  }

  // version and nb_dos_arg hold the user programs after the first max_program_entries places, so
  // program i is found at max_program_entries + i. When version is too short for that, the letter
  // stays blank and no arguments are asked.
  const int entry = max_program_entries + i;
  command_line = curvane::quoted(command);
  // Cleared on each run, since the first argument later decides which result file is loaded; one
  // left from the previous program would load the wrong pattern.
  dos_argument = {};
  const std::string kind = entry <= version.size() ? std::string(rt::trim(rt::adjustl(version(entry)))) : "";
  const char letter = kind.empty() ? ' ' : kind[0];
  bool console = false;
  if (letter == 'W' || letter == 'D') {
    windows_program = letter == 'W' ? 1 : 0;
    // The dialogs are titled with the quoted command; the arguments, bare
    // names in the working folder the dialogs leave, follow it quoted.
    std::string asked = command_line;
    get_dos_arguments(entry, asked, dos_argument);
    // Cancelling the dialogs abandons a console program, whereas a 'W' program still starts,
    // without arguments.
    if (!click_on_ok && letter == 'D') return;
    if (click_on_ok) {
      // The count is held to 0 to 3 because dos_argument has three places.
      const int count = entry <= nb_dos_arg.size() ? std::clamp(nb_dos_arg(entry), 0, 3) : 0;
      if (count > 0) command_line += " ";
      for (int j = 0; j < count; ++j) command_line += " " + curvane::quoted(dos_argument[static_cast<std::size_t>(j)]);
    }
    if (letter == 'D') {
      if (starts(klvr_string_utilities::u_case(rt::trim(user_progr_name(i))), "MCMAILLE")) {
        // The check answers through Lecture_ok; a failure stops the run before execute_dos_progr
        // is called.
        test_mcmaille_files();
        if (!Lecture_ok) return;
      }
      execute_dos_progr(command_line, batch_file_name);
      // From here command_line is the command for the script and no longer the program's own, so
      // the branches below can launch both kinds alike.
      command_line = dos_script_command(batch_file_name);
      console = true;
    }
  }

  const std::string first(rt::trim(dos_argument[0]));
  // A result named from the first argument, in the working folder.
  const auto in_working = [](const std::string& name) {
    const std::string dir(rt::trim(data_directory));
    // A name holding a '/' is taken as already having a folder and is kept; "run1" in "/data"
    // becomes "/data/run1".
    return dir.empty() || name.find('/') != std::string::npos ? name : with_final_separator(dir) + name;
  };
  // The order of these tests matters: a program flagged in tessaro_progr takes this branch
  // whatever its name. Branches that load a result must wait first, since the file is read
  // straight after.
  if (i <= tessaro_progr.size() && tessaro_progr(i) != 0) {
    run_waiting(command_line);
    if (windows_program == 1) {
      get_dernier_fichier_pcr();
      if (Lecture_ok) trace_dernier_fichier_prf();
    } else if (!first.empty() && click_on_ok) {
      // The extension of the first argument is dropped before the profile is looked for:
      // "sample.pcr" is searched as "sample" with ".PRF".
      const auto dot = first.rfind('.');
      current_file_name = tessaro_result_file(in_working(dot == std::string::npos ? first : first.substr(0, dot)), ".PRF");
      trace_dernier_fichier_prf();
    }
  } else if (starts(program_name, "qortavx") || starts(program_name, "z_plinq")) {
    run_waiting(command_line);
    if (curvane_defined) load_summed_pattern(program_folder() + "/sum_dat.tmp", starts(program_name, "qortavx"));
  } else if (starts(program_name, "inel")) {
    run_waiting(command_line);
    if (!first.empty()) load_pattern(in_working(first + ".uxd"), 9);
  } else if (starts(program_name, "vorfin")) {
    run_waiting(command_line);
    if (!first.empty()) {
      // The dot is kept or added, then "txt" follows: both "peaks.dat" and "peaks" give
      // "peaks.txt". The final false leaves the menus unrefreshed.
      const auto dot = first.rfind('.');
      load_pattern(in_working((dot == std::string::npos ? first + "." : first.substr(0, dot + 1)) + "txt"), 2, false);
    }
  } else {
    // A console program not waited for runs in a terminal of its own.
    spawn(console ? console_prefix() + " " + command_line : command_line, rt::trim(data_directory));
  }
}

void select_exe_file_to_run(std::string_view kind) {
  struct Kind {
    std::string_view kind, description, pattern, title, log;
  };
  constexpr Kind kinds[] = {
      {"exe", "executable file", "*.exe", "Select an .EXE file to run", "> Selected and launch .EXE file:"},
      {"bat", "script file", "*.bat", "Select a script .bat file to run", "> Selected and launch .bat file:"},
      {"cmd", "Curvane command file", "*.cmd", "Select a Curvane .CMD command file to run",
       "> Selected and run Curvane command file .CMD:"}};
  // A kind that matches no row falls out of the loop and nothing happens.
  for (const Kind& k : kinds) {
    if (k.kind != kind) continue;
    file_filter = {std::string(k.description), std::string(k.pattern)};
    if (!command_hooks.select_open_file) return;
    const auto chosen = command_hooks.select_open_file(scroll_name.selected, k.title);
    if (!chosen) return;
    scroll_name.selected = *chosen;
    const std::filesystem::path p(*chosen);
    // The working folder moves to the chosen file's before the launch, because spawn below starts
    // the program there.
    if (p.has_parent_path()) data_directory = with_final_separator(p.parent_path().string());
    // A command file runs in a new Curvane: the one beside this program
    // (or on PATH) when found, else the name for the system to find.
    const rt::ProgramLookup self = rt::find_sibling_program("curvane");
    const std::string program = self.found() ? curvane::quoted(self.path) : std::string("curvane");
    spawn(kind == "cmd" ? program + " " + curvane::quoted(*chosen) : curvane::quoted(*chosen), rt::trim(data_directory));
    log_line(std::string(k.log));
    log_line(std::string(10, ' ') + *chosen);
    return;
  }
}

void edit_file(std::string_view pattern) {
  struct Kind {
    std::string_view pattern, description, patterns, title;
    // Points at the program-wide name where the dialog for this kind starts, so each kind reopens
    // at its own last file.
    std::string* remembered;
  };
  const Kind kinds[] = {
      {"*.pcr", "PCR files", "*.PCR;*.new", "Select Tessaro input file to edit", &file_name.PCR},
      {"*.dic", "DICVOL input files", "*.DIC;*.DIC04;*.in", "Select DICVOL input file to edit", &file_name.DIC},
      {"*.inp", "TREOR input files", "*.INP", "Select TREOR input file to edit", &file_name.TREOR},
      {"*.ito", "ITO input files", "*.ito", "Select ITO input file to edit", &file_name.ITO},
      {"*.pik", "Profile fitting input files", "*.PIK; *NEW", "Select Profile Fitting input file to edit",
       &file_name.PIK},
      {"*.sat", "Cellmult input files", "*.SAT; *.PIC", "Select Cellmult input file to edit", &file_name.SAT},
      {"*.*", "All files", "*.*", "Select a file to edit", &current_file_name}};
  for (const Kind& k : kinds) {
    if (k.pattern != pattern) continue;
    file_filter = {std::string(k.description), std::string(k.patterns)};
    if (!command_hooks.select_open_file) return;
    const auto chosen = command_hooks.select_open_file(*k.remembered, k.title);
    if (!chosen) return;
    const std::filesystem::path p(*chosen);
    // With an editor set as a ".lnk" shortcut, the working folder and the short name stay
    // unchanged.
    if (my_editor.find(".lnk") == std::string::npos) {
      if (p.has_parent_path()) data_directory = with_final_separator(p.parent_path().string());
      fichier_reduit = p.filename().string();
    }
    // The extension of the chosen file, not the pattern asked for, decides which name is
    // remembered: a ".pcr" picked under "*.*" updates file_name.PCR and is read too. Lower case
    // lets "A.PCR" match; other extensions, such as ".new", update no name.
    const std::string ext = klvr_string_utilities::l_case(p.extension().string());
    if (ext == ".pcr") {
      file_name.PCR = *chosen;
      // Each call scans the file anew for one item, and the editor opens whatever they return, so
      // a control file still lacking an item can be completed there.
      read_pcr_file(*chosen, "CELL");
      read_pcr_file(*chosen, "WAVE");
      read_pcr_file(*chosen, "SPACE_GROUP");
    } else if (ext == ".dic") file_name.DIC = *chosen;
    else if (ext == ".inp") file_name.TREOR = *chosen;
    else if (ext == ".ito") file_name.ITO = *chosen;
    else if (ext == ".pik") file_name.PIK = *chosen;
    else if (ext == ".sat") file_name.SAT = *chosen;
    edition_fichier(*chosen);
    return;
  }
}

void edit_user_file(int i) {
  if (i < 1 || i > user_file_extension.size() || rt::trim(user_file_extension(i)).empty()) return;
  if (!run_hooks.open_file) return;
  Open_Request request;
  request.title = "Select a file to edit";
  request.filter_name = rt::trim(user_file_name(i));
  request.pattern = rt::trim(user_file_extension(i));
  request.directory = rt::trim(data_directory);
  request.name = last_user_file;
  request.must_exist = false;
  const auto chosen = run_hooks.open_file(request);
  if (!chosen) return;
  // Stored just after a choice is made, so cancelling keeps the former starting point.
  last_user_file = *chosen;
  if (my_editor.find(".lnk") == std::string::npos) {
    const Name_Directory split = get_name_directory(*chosen);
    if (!split.dir.empty()) data_directory = with_final_separator(split.dir);
    fichier_reduit = split.name;
  }
  edition_fichier(*chosen);
}

bool edit_curvane_set() {
  const std::string setup(rt::trim(curvane_file_setup));
  // The file has to exist before the editor opens on it; false tells the caller that neither the
  // editor nor the restart message appeared.
  if (setup.empty() || !rt::file_exists(setup)) return false;
  edition_fichier(setup);
  message_box(" Restart Curvane to take into account changes in the " + setup, "Curvane message: ");
  return true;
}

std::string curvane_help_file() {
  return program_folder().empty() ? std::string("curvane.hlp") : program_folder() + "/curvane.hlp";
}

}  // namespace curvane
