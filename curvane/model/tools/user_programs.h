// The programs of the settings' "[RUN PROGRAMS]" run from the Tools menu:
// a user program by its kind letter and argument files, EXPO with its
// configuration and folder script, the summing, peak and INEL programs
// whose results come back as patterns; a picked executable, script or
// command file; files of each kind in the editor.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

struct User_Program_Hooks {
  // Starts a command line in the directory (current when empty) and waits
  // for its end; the exit status, -1 when it could not start.
  std::function<int(std::string_view line, std::string_view directory)> run_and_wait;
  // The argument files of program table entry k (none when the program
  // takes none); nothing when a dialog was cancelled.
  std::function<std::optional<std::vector<std::string>>(int entry)> get_dos_arguments;
  // The McMaille input check; false refuses the run.
  std::function<bool()> test_mcmaille_files;
  // The profile of the last control file of the working directory, or of
  // a named profile file, plotted.
  std::function<void()> plot_last_profile;
  std::function<void(std::string_view prf)> plot_profile;
};
inline User_Program_Hooks user_program_hooks;

namespace cvq_ext {
inline std::string program_name, program_directory, command_line;
inline int windows_program = 0;
inline std::vector<std::string> dos_argument;
}  // namespace cvq_ext

// EXPO's configuration in its folder rewritten for the working directory:
// expo2004.cfg line 4, sirware.cfg lines 2 to 4 (the folder, "expo.in",
// "expo.out"); a missing file left alone. False when it cannot be written.
bool rewrite_expo_configuration(std::string_view directory, std::string_view name, std::string_view working);
// The three lines of EXPO's folder script.
std::array<std::string, 3> expo_script_lines(std::string_view directory, std::string_view name);

// User program i (1 to 12).
void run_progr(int i);
// The pattern named by the summing programs' sum_dat.tmp (format 7 for
// qortavx, the file's second record for z_plinq) loaded; false with the
// file-error box when the file cannot be read.
bool load_summed_pattern(std::string_view file, bool qortavx);
// A picked "exe", "bat" or "cmd" file started.
void select_exe_file_to_run(std::string_view kind);
// A file of a kind ("*.pcr", "*.dic", "*.inp", "*.ito", "*.pik", "*.sat",
// "*.*") in the editor; a control file also read for its cell,
// wavelength and space group.
void edit_file(std::string_view pattern);

}  // namespace curvane
