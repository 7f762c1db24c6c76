// crv_io_files: Curvix's own files: the preferences file (the main window
// values, the environment, every preferences record; positional, one value
// group a line), the loaders the command line and the File menu call, and
// the writer of a whole text file that replaces an old one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace crv {

// The full name of the preferences file for a save of the given scope
// ("local": the working directory; otherwise the suite directory, or the
// start directory when it is blank; on Linux and macOS always
// HOME/.tsxs, created when create is true and it is missing). Blank when
// HOME is unset there.
std::string preferences_file_path(std::string_view scope, bool create);

// Writes the whole set (59 lines) to preferences_file_path(scope): into a
// temporary beside it, renamed over it when complete. error true and
// message "Unable to write setting file" when it cannot be written; the
// old file then stays as it was.
void write_preferences_file(bool& error, std::string& message, std::string_view scope);

// Reads the file named by path line by line in the order written. A
// checked line that cannot be read ends the reading with error true and
// the text of its section in message (512 characters); what was read
// before stays. Line 14 is slot 1 of the program table and line 15 the
// terminal prefix, except in the older layouts, told by where the
// profile-data section line stands: on line 14 (neither line), or on line
// 15 (the prefix only, unless the line names tessarun).
void read_preferences_file(std::string_view path, bool& error, std::string& message);

// Writes the lines into a temporary beside path and renames it over path;
// false (the old file as it was, no temporary left) when that fails.
bool write_lines_replacing(const std::string& path, const std::vector<std::string>& lines);

// The loaders of pattern files and refinement profiles, appending to the
// profile store. The pattern loader reads ".xy" names as XY data with
// sigmas (any letter case) and other names in the format the library
// recognises, the
// reader's message in the error box on failure.
void open_pattern_files(const std::string& name);
// One refinement profile file (.prf): a name holding a NUL (a multiple
// selection) is refused; the file is read into the next slot (refused at
// 2000 profiles), the x space set from it, and, when a refinement profile
// is on the plot, it replaces that one after Yes or is dropped after No;
// then it heads the recent files. Failures in error boxes.
void open_prf_file(const std::string& name);
// The question before the active refinement profile is replaced (Yes/No,
// No the default); true on Yes.
bool ask_overwrite_prf_profile();
// The file heads the five recent files: where it stood already, it
// changes places with the first; else the others move down one.
void add_recent_file(std::string_view name);
// The opener of a .prf file named on the command line (a test puts its own).
inline std::function<void(const std::string&)> command_line_prf_opener = open_prf_file;

}  // namespace crv
