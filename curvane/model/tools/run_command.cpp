/*
 * Runs Tessaro on a chosen control file and then shows what it produced. The steps hand on their
 * results through shared state: file_name, data_directory, the pattern count and Lecture_ok, which
 * tells whether the last reading worked. The job's folder and code also go through the
 * last-directory file, written before the run and read back after it to find the profile. Dialogs
 * and program starts pass through hooks, and an unset dialog hook counts as a cancelled dialog.
 */
#include "curvane/model/tools/run_command.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/launcher.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_console.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/run_tessaro.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

// A row outside the table or a blank entry gives a blank, so such a program is started directly.
char kind_letter(int row) {
  if (row < 1 || row > version.size()) return ' ';
  const std::string_view v = rt::trim(rt::adjustl(version(row)));
  return v.empty() ? ' ' : v.front();
}

std::string in_data_directory(std::string_view name) {
  const std::string dir(rt::trim(data_directory));
  return dir.empty() ? std::string(name) : with_final_separator(dir) + std::string(name);
}

void start(const std::string& line) {
  if (process_hooks.spawn) process_hooks.spawn(line, rt::trim(data_directory));
}

// The working folder from the last-directory file, when TESSARO is set.
void working_directory_from_tessaro_dir() {
  // Without the variable the user is only told; the run goes on in the present data_directory.
  if (!tessaro_getenv) {
    message_box("No TESSARO environment variable has been defined:", message_caption, box_icon_information);
    return;
  }
  if (const auto dir = read_tessaro_dir(tessaro_dir_file())) data_directory = dir->directory;
}

// A run's command line started and waited for: directly, or through the
// console script when the program's kind is "D".
void start_and_wait(int row, std::string line) {
  // The line is rebuilt in place: the chosen files are appended, the result goes into the script,
  // and the line becomes the one that runs that script.
  if (kind_letter(row) == 'D') {
    std::array<std::string, 3> arguments;
    get_dos_arguments(row, line, arguments);
    std::string script;
    execute_dos_progr(line, script);
    line = dos_script_command(script);
  }
  // Only a negative result is reported; a result of 1, say, gives no message.
  if (run_and_wait(line, rt::trim(data_directory)) < 0)
    message_box("The program cannot be started: " + line, message_caption, box_icon_exclamation);
}

}  // namespace

// What must outlive the reset is copied to locals by the caller and put back afterwards.
void reset_program() {
  if (command_hooks.reinitialisation)
    command_hooks.reinitialisation();
  else
    reset_state();
}

std::string suite_program(std::string_view name) {
  const std::string n(rt::trim(name));
  if (n.find('/') != std::string::npos) return n;
  const rt::ProgramLookup found = rt::find_sibling_program(n);
  return found.found() ? found.path : n;
}

void run_tessaro_command() {
  const std::string pcr = file_name.PCR, directory = data_directory;
  const bool history = PCR_history;
  reset_program();
  file_name.PCR = pcr;
  data_directory = directory;
  PCR_history = history;
  run_tessaro();
}

void run_tessaro() {
  working_directory_from_tessaro_dir();
  if (follow_sbr_folder) get_sbr_working_directory();

  const auto chosen = run_hooks.open_file
                          ? run_hooks.open_file({"Select Tessaro input file", "PCR files", "*.PCR;*.NEW",
                                                 data_directory, file_name.PCR})
                          : std::nullopt;
  if (!chosen) return;
  const Name_Directory split = get_name_directory(*chosen);
  if (!split.dir.empty()) data_directory = split.dir;
  std::string name = split.name;

  // The extension is compared in lower case; the names keep their case,
  // which a case-sensitive file system needs.
  const std::string lower = l_case(name);
  const std::size_t L = name.size();
  if (lower.ends_with("new")) {
    const std::string pcr = tessaro_job_code(name) + ".pcr";
    rt::copy_file(in_data_directory(name), in_data_directory(pcr), true);
    file_name.NEW = name;
    name = pcr;
    message_box("Tessaro input file .NEW is copied to .PCR file before launching Tessaro", message_caption,
                box_icon_information);
  } else if (!lower.ends_with("pcr")) {
    // The last three characters are swapped for the new extension: "job.dat" has length 7, the
    // stem is "job." and the name becomes "job.pcr".
    const std::string stem = name.substr(0, L >= 3 ? std::min<std::size_t>(L - 3, 207) : 0);
    message_box("Incorrect Tessaro input file: the corresponding " + stem + "PCR file will be used!", message_caption,
                box_icon_exclamation);
    name = stem + "pcr";
  }
  file_name.PCR = name;
  const std::string code = tessaro_job_code(name);

  const Pcr_Head head = read_pcr_head(in_data_directory(name));
  if (!head.ok) return;
  multi_pattern = head.multi_pattern;
  multi_NPAT = head.npatt;

  std::string data_file;
  if (needs_data_file(head)) {
    // The search by job code comes first; the user is asked only when it finds nothing, and
    // cancelling that dialog ends the run.
    data_file = find_tessaro_data_file(code, data_directory);
    if (data_file.empty()) {
      const auto data = run_hooks.open_file
                            ? run_hooks.open_file({"Select Tessaro data file", "data files",
                                                   "*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml ",
                                                   data_directory, last_data_file})
                            : std::nullopt;
      if (!data) return;
      const Name_Directory d = get_name_directory(*data);
      // The program gets the bare name of the data file, so the working folder has to follow the
      // file chosen.
      if (!d.dir.empty()) data_directory = d.dir;
      data_file = last_data_file = d.name;
    }
  }

  if (tessaro_getenv) {
    const std::string dir_file = tessaro_dir_file();
    // get_dernier_fichier_pcr depends on this entry after the run, so a failed write stops here,
    // before the program is started.
    if (!dir_file.empty() && !write_tessaro_dir(dir_file, without_final_separator(data_directory), code)) return;
  }
  // Done before the start, so the history receives the control file as it went into the run.
  if (PCR_history) append_pcr_history(in_data_directory(name), in_data_directory(code + "_pcr_history.lst"));

  // This has to wait for the program's end, because the profile read below is one of its results.
  start_and_wait(num_tsx_console, tessaro_command_line(suite_program(Tsx_console), code, data_file));

  if (plot_prf) {
    if (!tessaro_getenv) {
      message_box("No TESSARO environment variable defined : PRF file cannot be displayed !", message_caption,
                  box_icon_exclamation);
    } else {
      get_dernier_fichier_pcr();
      // A failed reading skips the editor as well, but Vistel is still tried when draw_qvx asks
      // for it.
      if (!Lecture_ok) {
        if (draw_qvx) launch_vistel("auto");
        return;
      }
      trace_dernier_fichier_prf();
      if (!Lecture_ok) {
        if (draw_qvx) launch_vistel("auto");
        return;
      }
    }
  }
  if (edit_pcr || edit_new) {
    std::string file = file_name.PCR;
    // The .new file takes precedence when both edit settings are on.
    if (edit_new) file = file_name.NEW = tessaro_job_code(file_name.PCR) + ".new";
    if (rt::trim(file).empty()) return;
    edition_fichier(file);
  } else if (edit_dossel) {
    start(program_command_line(num_dossel, suite_program(dossel), file_name.PCR));
  }
  if (draw_qvx) launch_vistel("auto");
}

void get_dernier_fichier_pcr() {
  Lecture_ok = false;
  const auto dir = read_tessaro_dir(tessaro_dir_file());
  if (!dir) return;
  last_job_code = dir->code;
  file_name.PCR = dir->directory + dir->code + ".pcr";
  // With several patterns the first one's profile is meant: 2 patterns ask for the ending
  // "_1.PRF", a single pattern for ".PRF".
  current_file_name =
      tessaro_result_file(dir->directory + dir->code, multi_pattern && multi_NPAT > 1 ? "_1.PRF" : ".PRF");
  Lecture_ok = true;
}

// The names and the pattern data are carried over the reset in locals, since the reading and the
// plot work on them. When the profile file does not exist, nothing happens and Lecture_ok keeps
// its value.
void trace_dernier_fichier_prf() {
  if (rt::file_exists(current_file_name)) {
    const std::string profile = current_file_name, pcr = file_name.PCR;
    const int npat = multi_NPAT;
    const bool multi = multi_pattern;
    reset_program();
    current_file_name = profile;
    file_name.PCR = pcr;
    multi_NPAT = npat;
    multi_pattern = multi;
    Num_file_format = 101;
    index_prf = 1;
    // Cleared so that the plot is drawn only if the reader sets it again.
    Lecture_ok = false;
    if (run_hooks.lecture_rietveld_file) run_hooks.lecture_rietveld_file();
    if (Lecture_ok) {
      zoom = focus = false;
      dessin();
    }
    if (command_hooks.modification_menus) command_hooks.modification_menus();
  }
}

void launch_vistel(std::string_view mode) {
  if (tessaro_getenv) {
    if (const auto dir = read_tessaro_dir(tessaro_dir_file())) {
      data_directory = dir->directory;
      last_job_code = dir->code;
    }
  }
  const std::string vistel = "\"" + suite_program("vistel") + "\"";
  std::string name = file_name.QVX;
  // Folder "/w" and job code "job" give "/w/job1.qvx".
  if (rt::trim(name).empty()) name = with_final_separator(rt::trim(data_directory)) + last_job_code + "1.qvx";
  if (mode == "auto") {
    // In "auto" mode a missing structure file means no start; in the other mode Vistel then opens
    // without one.
    if (rt::file_exists(name)) start(vistel + " " + quoted(name));
    return;
  }
  if (!rt::file_exists(name)) {
    start(vistel);
    return;
  }
  const auto chosen = run_hooks.open_file
                          ? run_hooks.open_file({"Select Vistel file", "QVX files for Vistel", "*.QVX",
                                                 data_directory, name})
                          : std::nullopt;
  if (chosen) start(vistel + " " + quoted(*chosen));
}

}  // namespace curvane
