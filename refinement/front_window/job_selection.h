// Choosing the job of the windowed refinement program and starting a run:
// the control-file and data-file dialogs, the head scan that tells whether
// a data file is needed, the search of the data file by its extension and
// the run with its banner in the text pane.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// One run of the current job: the engine's run driver (start option and
// reader option), which tests may replace, between the live plot's start
// and end of a run.
using Window_Run = std::function<void(std::int32_t source, std::optional<std::int32_t> reader)>;
void set_window_run(Window_Run run);
void window_run(std::int32_t source, std::optional<std::int32_t> reader = std::nullopt);

// What the main program and the job choice share about the current job.
struct Job_Choice {
  bool skip_data_file = false;  // the control file needs no data-file choice
  std::int32_t job_value = 0;   // the Job of the control file's first data line
};

// The folder part of a path up to and including its last separator (blank
// when it has none) and the name after it, up to its last non-blank.
void split_path(std::string_view path, std::string& name, std::string& dir);

// "Load" in normal mode: the control-file dialog (a picked x.new becomes
// x.pcr), the head scan and the data file. Returns true when the user
// cancelled either dialog; else file_code, work_dir and the data file of
// pattern 1 describe the job and run_mode is 0.
bool select_control_file(Job_Choice& job);

// The head scan of the command line: up to ten lines of file_code + ".pcr";
// "NPATT" anywhere, or a Job of 2 or 3 (either sign) after the "!Job" line,
// means the file needs no data file.
void scan_command_line_head(Job_Choice& job);

// The first existing data file of file_code by the usual extensions (.dat,
// .uxd, .int, 1.int, .udf, .csv, .xrdml) into the data file of pattern 1;
// false when none exists.
bool find_data_file_by_code();
// The "Select data file" dialog: the chosen file's name and extension into
// the data file of pattern 1 and its folder into work_dir; false (blank
// data file) when cancelled.
bool choose_data_file();

// One run of the current job: clears the plot pane, writes the banner and
// runs the refinement; in sequential mode the series of the last command
// line instead. Marks the live plot for new ranges afterwards.
void run_with_banner();

}  // namespace tessaro
