// GDensel's settings between runs: the colours and level styles of
// gdensel.set, the last working folder (gdensel.dir, .gdensel_dir on
// UNIX, or the LastDirectory line of the launcher's sbr.set) and, on UNIX,
// the browser command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel {

// The value of an environment variable; absent or blank counts as unset.
using Environment = std::function<std::optional<std::string>(const std::string&)>;
Environment process_environment();

struct Settings_Files {
  std::string settings_read;   // gdensel.set as read
  std::string settings_write;  // gdensel.set as written
  std::string settings_folder; // made before writing on UNIX (HOME/.tsxs)
  std::string last_dir_file;   // gdensel.dir / HOME/.gdensel_dir (empty: none)
  std::string launcher_file;   // sbr.set
  std::string suite_dir;       // TESSARO's value
};
// Where the files are for the system ("WIND" or "UNIX"), the variable that
// names the folder written to on Windows (GDENSEL) and the environment.
Settings_Files settings_files(const Front_End_State& state, const Environment& env,
                              const std::string& write_variable = "GDENSEL");

// Applies the lines of gdensel.set (comment and blank lines skipped where
// the format allows; what was read before the end stays).
void apply_settings_lines(const std::vector<std::string>& lines, Front_End_State& state, Contour_Levels_Type& levels);
// The file as written.
std::vector<std::string> settings_lines(const Front_End_State& state, const Contour_Levels_Type& levels);

// Reads gdensel.set when it exists (true) and sets suite_dir.
bool read_settings(Front_End_State& state, Contour_Levels_Type& levels, const Environment& env);
// Writes gdensel.set beside, renamed over it; nothing when the file holds
// these lines already. "" or a message naming the file.
std::string write_settings(const Front_End_State& state, const Contour_Levels_Type& levels, const Environment& env,
                           const std::string& variable = "GDENSEL");

// The last working folder to start in: the first non-blank LastD value of
// the launcher's file when that file exists, else the first line of the
// last-directory file; absent when neither gives one.
std::optional<std::string> read_last_directory(const Front_End_State& state, const Environment& env);
// Writes the current folder into the last-directory file (nothing when it
// holds it already). "" or a message naming the file.
std::string write_last_directory(const Front_End_State& state, const Environment& env,
                                 const std::string& current_directory);

}  // namespace gdensel
