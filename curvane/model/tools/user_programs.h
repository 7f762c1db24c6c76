// The programs of the settings' "[RUN PROGRAMS]" run from the Tools menu:
// a user program by its kind letter and argument files, EXPO with its
// configuration and folder script, the summing, peak and INEL programs
// whose results come back as patterns; a picked executable, script or
// command file; files of each kind in the editor.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

namespace cvq_ext {
inline std::string program_name, program_directory, command_line;
inline int windows_program = 0;
inline std::array<std::string, 3> dos_argument;
inline std::string batch_file_name;
}  // namespace cvq_ext

// EXPO's configuration in its folder rewritten for the working directory:
// expo2004.cfg line 4, sirware.cfg lines 2 to 4 (the folder, "expo.in",
// "expo.out"); a missing file left alone. False when it cannot be written.
bool rewrite_expo_configuration(std::string_view directory, std::string_view name, std::string_view working);
// The three lines of EXPO's folder script.
std::array<std::string, 3> expo_script_lines(std::string_view directory, std::string_view name);

// User program i (1 to 12). The argument files of a program that takes
// some are asked first (the console route's dialogs) and follow the
// quoted path, each quoted; a console program runs through the console
// script. A program of the refinement kind is waited for and its profile
// plotted; the summing, INEL and peak programs are waited for and their
// result loaded.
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
// A file of user file kind i (1 to 4) of the settings in the editor,
// chosen from the kind's filter (a missing one may be named); nothing for
// a kind without a pattern. The dialog starts at the file it gave last.
void edit_user_file(int i);
inline std::string last_user_file;
// The settings file in the editor and the restart message; true when it
// exists (the caller then asks whether to end the program).
bool edit_curvane_set();
// Curvane's help file: curvane.hlp in CURVANE's folder, else in the
// current one (the window layer shows the pages that stand for it).
std::string curvane_help_file();

}  // namespace curvane
