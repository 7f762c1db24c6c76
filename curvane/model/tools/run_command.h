// The refinement command: a control file chosen (a .new file copied over
// its .pcr first), its head read, its data file found, the last-directory
// file written, the history kept, tessarun started in the working folder
// and waited for (standard input on the null device), then the profile it
// wrote plotted, the control file opened in the editor or Dossel, and the
// structure shown in Vistel, as the settings ask.
#pragma once

#include <string>
#include <string_view>

#include "curvane/model/results/results_state.h"

namespace curvane {

// index_prf (the profile within a family, 1 after a run) and multi_NPAT
// (the number of patterns of the control file's "NPATT" line, with
// multi_pattern) are the result readers' (results_state.h).
// The job code of the last run (Vistel's file when none is remembered).
inline std::string last_job_code;
// The last data file chosen in the run's dialog.
inline std::string last_data_file;

// The command as the menu starts it: the program reset first, the control
// file's name, the working folder and the history choice kept over it.
void run_tessaro_command();
void run_tessaro();
// After a run: the control file and the profile file (current_file_name)
// from the last-directory file; Lecture_ok false when it cannot be read.
void get_dernier_fichier_pcr();
// The profile file loaded (format 101) and the plot redrawn.
void trace_dernier_fichier_prf();
// Vistel on the run's structure file ("auto") or from its menu ("manu").
void launch_vistel(std::string_view mode);
// The program reset (the screens' full reset, or the model's part alone).
void reset_program();
// The program of the suite to start: its path beside Curvane or in PATH,
// the name itself when found in neither.
std::string suite_program(std::string_view name);

}  // namespace curvane
