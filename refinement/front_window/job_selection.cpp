/*
 * Turns the user's choice of a control file into the job state kept in run_identity, and starts
 * runs on it. select_control_file goes through the dialogs: it splits the picked path, reads the
 * Job from the head of the file, then names the data file after the code, finds it by its
 * extension or asks for it. scan_command_line_head does the head scan for a file_code that is
 * already set. run_with_banner hands over to the series or makes a single run through window_run,
 * which frames the replaceable run routine with the live plot's start and end. The job has to be
 * chosen first, since the run receives no file names as arguments.
 */
#include "refinement/front_window/job_selection.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/live_plot.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/front_window/window_sinks.h"
#include "refinement/run/run_refinement.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr std::string_view data_filter = "Data files|*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|";

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The extension of a file name from its last "." (at most six characters)
// and the name before it.
void split_extension(std::string& name, std::string& ext) {
  // Work on a copy, because name itself is overwritten below. The extension keeps its dot:
  // "lab.xrdml" gives ".xrdml", just six characters, and "lab". Without a dot both strings stay as
  // they were, so the caller has to blank ext beforehand.
  const std::string n = trimmed(name);
  const std::size_t dot = n.rfind('.');
  if (dot == std::string::npos) return;
  rt::assign(ext, n.substr(dot, 6));
  rt::assign(name, n.substr(0, dot));
}

void engine_run(std::int32_t source, std::optional<std::int32_t> reader) { run_refinement(source, reader); }

// A function-local static is built at its first use, so set_window_run can be called at any time,
// before the first run too.
Window_Run& run_routine() {
  static Window_Run run = engine_run;
  return run;
}

}  // namespace

// An empty function puts the engine's run back; the stored target is thus never empty, and calling
// it cannot throw std::bad_function_call.
void set_window_run(Window_Run run) { run_routine() = run ? std::move(run) : Window_Run(engine_run); }

void window_run(std::int32_t source, std::optional<std::int32_t> reader) {
  live_plot_run_starts();
  // Every run the window makes draws its shown pattern at each cycle.
  struct Drawn_Each_Cycle {
    // The flag is tied to the scope, so it drops even when the run throws, a case in which
    // live_plot_run_ended is skipped. After a normal return it is still set while
    // live_plot_run_ended draws.
    Drawn_Each_Cycle() { screen_state.live_plot_each_cycle = true; }
    ~Drawn_Each_Cycle() { screen_state.live_plot_each_cycle = false; }
  } const drawn;
  run_routine()(source, reader);
  live_plot_run_ended();
}

// dir is written before the name is cut out of p, so path must not view the string passed as dir.
// With "/" as separator, "/data/run.pcr" has its last one at index 5 and gives "/data/" and
// "run.pcr".
void split_path(std::string_view path, std::string& name, std::string& dir) {
  const std::string_view sep = rt::trim(run_identity.path_separator);
  const std::string_view p = rt::trim(path);
  const std::size_t last = sep.empty() ? std::string_view::npos : p.rfind(sep[0]);
  if (last == std::string_view::npos) {
    rt::assign(dir, "");
    rt::assign(name, p);
    return;
  }
  rt::assign(dir, p.substr(0, last + 1));
  rt::assign(name, p.substr(last + 1));
}

bool find_data_file_by_code() {
  const std::string code = trimmed(run_identity.file_code);
  struct Suffix {
    const char* file;
    const char* ext;
  };
  static constexpr Suffix suffixes[] = {{".dat", ".dat"}, {".uxd", ".uxd"}, {".int", ".int"},    {"1.int", ".int"},
                                        {".udf", ".udf"}, {".csv", ".csv"}, {".xrdml", ".xrdml"}};
  // The order of the table decides when several files exist: with both x.dat and x.csv present,
  // x.dat is taken.
  for (const Suffix& s : suffixes) {
    if (!rt::file_exists(code + s.file)) continue;
    rt::assign(run_identity.data_file_name(1), code);
    rt::assign(run_identity.data_file_ext(1), s.ext);
    return true;
  }
  return false;
}

bool choose_data_file() {
  const auto chosen = gui::select_open_file("Select data file", "", data_filter);
  if (!chosen) {
    rt::assign(run_identity.data_file_name(1), "");
    rt::assign(run_identity.data_file_ext(1), "");
    return false;
  }
  split_path(*chosen, run_identity.data_file_name(1), run_identity.work_dir);
  // Blanked first, since split_extension leaves ext alone when the name has no dot, and the
  // extension of an earlier choice would remain.
  rt::assign(run_identity.data_file_ext(1), "");
  split_extension(run_identity.data_file_name(1), run_identity.data_file_ext(1));
  return true;
}

void scan_command_line_head(Job_Choice& job) {
  const std::string name = trimmed(run_identity.file_code) + ".pcr";
  std::ifstream f(name);
  if (!f) {
    error_message_box("! Error opening the " + name + " file !");
    return;
  }
  std::string line;
  for (int i = 0; i < 10 && std::getline(f, line); ++i) {
    if (line.find("NPATT") != std::string::npos) {
      job.skip_data_file = true;
      return;
    }
    if (line.find("!Job") == std::string::npos) continue;
    // The Job is read from the line right after "!Job". A file ending here leaves the job
    // unchanged; otherwise the extra line counts towards the ten as well.
    if (!std::getline(f, line)) return;
    ++i;
    std::int32_t value = job.job_value;
    // list_read returns 0 on success; a line that cannot be read keeps the earlier job_value,
    // which the test below then uses.
    if (rt::list_read(rt::trim(line), rt::InList(&value)) == 0) job.job_value = value;
    if (job.job_value == 2 || job.job_value == -2 || job.job_value == 3 || job.job_value == -3) {
      rt::assign(run_identity.data_file_name(1), rt::trim(run_identity.file_code));
      job.skip_data_file = true;
      return;
    }
  }
}

bool select_control_file(Job_Choice& job) {
  screen_state.run_mode = 0;
  rt::assign(run_identity.data_file_name(1), "");
  rt::assign(run_identity.file_code, rt::trim(run_identity.work_dir));
  const auto chosen =
      gui::select_open_file("Select input PCR file", rt::trim(run_identity.file_code), "PCR files|*.pcr;*.new|");
  if (!chosen) return true;
  split_path(*chosen, run_identity.file_code, run_identity.work_dir);

  std::string code = trimmed(run_identity.file_code);
  // Only "new" or "NEW" in the extension triggers the copy. For "x.new" the dot is at index 1, so
  // the first two characters "x." plus "pcr" give the target "x.pcr", and everything after this
  // works on that name.
  if (const std::size_t dot = code.rfind('.'); dot != std::string::npos) {
    const std::string after = code.substr(dot + 1);
    if (after.find("new") != std::string::npos || after.find("NEW") != std::string::npos) {
      const std::string pcr = code.substr(0, dot + 1) + "pcr";
      if (!copy_file_over(code, pcr)) error_message_box("! Error copying " + code + " onto " + pcr + " !");
      code = pcr;
      rt::assign(run_identity.file_code, code);
    }
  }

  // The head: the title, comments, the NPATT and W_PAT lines, then the
  // first data line, whose first number is the Job.
  job.skip_data_file = false;
  const std::string reading = "! Error reading the " + code + " file !";
  std::ifstream f(code);
  if (!f) error_message_box("! error opening the " + code + " file !");
  std::string line;
  // The first line is the title and is passed over unseen; a title such as "5 K data" would
  // otherwise be taken for the first data line.
  if (!std::getline(f, line)) {
    error_message_box(reading);
  } else {
    bool found = false;
    while (std::getline(f, line)) {
      // Without this, an empty line ending in CR LF would hold one character and pass for the data
      // line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string_view head = std::string_view(line).substr(0, 5);
      if (head == "NPATT") job.skip_data_file = true;
      if (!line.empty() && line[0] != '!' && head != "NPATT" && head != "W_PAT") {
        found = true;
        break;
      }
    }
    if (!found) {
      error_message_box(reading);
    } else {
      std::int32_t value = 0;
      if (rt::list_read(rt::trim(line), rt::InList(&value)) == 0) job.job_value = value;
      else
        error_message_box(reading);
    }
  }
  f.close();
  // From here on file_code is the bare code: "x.pcr" becomes "x", to which find_data_file_by_code
  // appends its suffixes.
  if (const std::size_t dot = code.rfind('.'); dot != std::string::npos) code.resize(dot);
  rt::assign(run_identity.file_code, code);

  // No data file has to be chosen for these jobs, so the control file's own code stands in as the
  // data name, with a blank extension.
  if (job.job_value == 2 || job.job_value == 3 || job.job_value == -3 || job.skip_data_file) {
    rt::assign(run_identity.data_file_name(1), code);
    rt::assign(run_identity.data_file_ext(1), "");
    return false;
  }
  if (find_data_file_by_code()) return false;
  // The dialog is the last resort, and its result is inverted: choose_data_file returns false on
  // cancel, while true means cancelled here.
  return !choose_data_file();
}

void run_with_banner() {
  if (gui::window_exists(live_plot.plot_window)) {
    gui::gr_select(live_plot.plot_window);
    gui::gr_clear();
  }
  // The series makes its own runs from the stored command line, so the banner and the single run
  // belong to normal mode only.
  if (screen_state.run_mode != 0) {
    sequential_mode(screen_state.seq_command_line);
  } else {
    const std::string stars = "  " + std::string(58, '*');
    window_message_writer(" ");
    window_message_writer(stars);
    window_message_writer(program_line(2, "5.30 - March 2012", 58));
    window_message_writer(stars);
    window_message_writer("                  M U L T I -- P A T T E R N                ");
    window_message_writer("       Rietveld, Profile Matching & Integrated Intensity");
    window_message_writer("           Refinement of X-ray and/or Neutron Data");
    const std::string_view os = rt::trim(run_identity.os_code), sys = rt::trim(run_identity.system_name);
    if (os == "WIND") window_message_writer("              (Multi_Pattern: Windows-version)");
    else if (os == "UNIX" && sys == "LIN")
      window_message_writer("              (Multi_Pattern:  Linux-version)");
    else if (os == "UNIX" && sys == "MAC")
      window_message_writer("              (Multi_Pattern:  MAC OS-version)");
    window_message_writer(" ");
    sequence_counter = 0;
    window_run(0, 1);
  }
  // Makes the next refresh fit the zoom box again instead of keeping the one of this run.
  live_plot.new_run = true;
}

}  // namespace tessaro
