// The settings file sbr.set: defaults by operating system, the reader (key
// by its first five letters, letter case kept), the written layout, and
// the folders derived from TESSARO.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/sbr/model/sbr_state.h"

namespace sbr {

// The defaults of the system (opsystem "WIND", "LINU" or "MACO"), its
// separator and the folders of the suite folder tessaro (TESSARO's value).
Toolbar_Settings default_settings(std::string_view opsystem, const std::optional<std::string>& tessaro);

// Where sbr.set is: the suite folder (or the current directory) on
// Windows, HOME/.tsxs elsewhere ("" when HOME is unset); with create the
// folder HOME/.tsxs is made when missing.
std::string settings_file_path(const Toolbar_Settings& s, bool create = false);

// Applies one line of the file (comments, blank lines and unknown keys do
// nothing). A "LastDirectory" value is returned in last_directory, with the
// separator appended, for the caller to enter.
void apply_settings_line(Toolbar_Settings& s, std::string_view line, std::optional<std::string>& last_directory);

struct Settings_Read {
  bool found = false;                         // the file exists
  std::string error;                          // it exists but could not be read
  std::optional<std::string> last_directory;  // the last "LastDirectory" value given
};
// Reads the file over the settings held.
Settings_Read read_settings_file(Toolbar_Settings& s, const std::string& path);

// The written form, with current_directory as the last directory.
std::vector<std::string> settings_lines(const Toolbar_Settings& s, std::string_view current_directory);
// Writes it (beside the file, then renamed over it); "" or the message
// naming the file that could not be written.
std::string write_settings_file(const Toolbar_Settings& s, const std::string& path, std::string_view current_directory);

// Rebuilds the tools from four rows of (command, label): each row with a
// command becomes the next tool, empty rows are dropped.
void set_tools_from_rows(Toolbar_Settings& s, const std::array<User_Tool, 4>& rows);

// Writes lines (as given) to path through a file beside it, renamed over it: "" or a
// message naming the file.
std::string write_lines_beside(const std::string& path, const std::vector<std::string>& lines);
// The lines of a text file (at most max_lines, each cut to max_length);
// nothing when it cannot be opened.
std::optional<std::vector<std::string>> read_lines(const std::string& path, std::size_t max_lines,
                                                   std::size_t max_length);

}  // namespace sbr
