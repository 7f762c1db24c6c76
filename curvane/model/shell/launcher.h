// Curvane and the suite's launcher toolbar sbr: the launcher's last folder
// taken over as the data folder, and the kind of a user program of the
// settings (windowed, or a console program with its number of arguments).
#pragma once

namespace curvane {

// Whether a process named sbr runs now (from /proc/*/comm).
bool launcher_running();
inline bool sbr_running = false;

// data_directory = the value of the line "LastDirectory = <folder>" of the
// launcher's settings, HOME/.tsxs/sbr.set (leading blanks of the value
// dropped, "/" appended); unchanged without that file or line. Returns 0.
int get_sbr_working_directory();

// Program entry i of the settings: a kind text beginning with "w" is a
// windowed program, any other a console one; either ends with its count of
// argument files as one digit in parentheses, clamped to 0-3. Without it a
// console program takes none and a windowed one keeps its count.
int windows_or_dos_version(int i);

}  // namespace curvane
