// crv_io_files: Curvix's own files: the preferences file (the main window
// values, the environment, every preferences record; positional, one value
// group a line), the formats of the pattern files, the recent-files list,
// and the writer of a whole text file that replaces an old one. The loaders
// the command line and the File menu call and the exports are the screens'
// (screens/files/file_openers.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/state/profile_records.h"
#include "platform/runtime/ftext.h"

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

// ---------------------------------------------------------------- pattern files

// The formats of the format dialog (104): Curvix's word, kept as the
// profile's label, and the keyword of the library's reader it stands for
// (the dialog's "(Inst. n)" numbers). Choice 14 reads the banks of a file.
struct Pattern_Format {
  std::string_view word;     // Curvix's word
  std::string_view keyword;  // the library's reader
  int radio;                 // the dialog's button
  std::string_view label;    // the button's text
};
inline constexpr Pattern_Format pattern_formats[] = {
    {"FreeFormat", "FreeFormat", 1002, "Free Format (Inst. 0)"},
    {"MULTIDET", "QM7", 1003, "Multidetector, two-axis (Inst. 3)"},
    {"NLS", "NLS", 1004, "NLS (Inst. 4)"},
    {"MULTICOL", "NB7", 1005, "Multicolumn (Inst. 5)"},
    {"HIGHRES", "VK3", 1006, "High resolution (Inst. 6)"},
    {"HIGHRESOLD", "VK3OLD", 1007, "Old: high resolution (Inst. 1)"},
    {"DMC", "DMC", 1008, "DMC, HRPT PSI (Inst.8)"},
    {"SOCABIM", "SOCABIM", 1009, "SOCABIM (Inst. 9)"},
    {"XYSIGMA", "XYSIGMA", 1010, "XYSIGMA (Inst. 10)"},
    {"GSAS", "GSAS", 1011, "GSAS (CW)"},
    {"GSASTOF", "GSASTOF", 1599, "GSAS (TOF)"},
    {"PANALYTICAL", "PANALYTICAL", 1601, "PANALYTICAL"},
    {"TIMEVARIABLE", "TIMEVARIABLE", 1600, "Variable Time (Inst. 11)"},
    {"ISIS", "ISIS", 1602, "ISIS (Inst. 14)"},
};
inline constexpr int n_pattern_formats = 14, isis_choice = 14, xysigma_choice = 9;
// The format last chosen (1 .. 14).
inline int formatchoice = 1;
// The loaded profiles share one abscissa grid (set by the pattern and
// buffer loaders).
inline bool uniformprofiles = false;
// Divide raw-file counts by the detectors' efficiencies (dialog 158).
inline bool effcorrection = false;
// The raw file last opened (250 characters).
inline std::string rawfilename = rt::ftext(250);

// The file heads the five recent files: where it stood already, it
// changes places with the first; else the others move down one.
void add_recent_file(std::string_view name);

// After a load, the arrays the profile read last does not use: the point
// flags, and past five profiles the calculated curve and the background.
// Its standard deviations stay: they are the file's.
void release_unused_arrays(Diffraction_Pattern& pat);

// Raises nperfiles onto a cleared slot; false, after "The maximum number
// of profiles has been attained!", when the store is full.
bool take_profile_slot();

// A profile just read into slot nperfiles: the name its messages give,
// what its record takes (file name, folder, format word) and its entry in
// the recent files.
struct New_Profile {
  std::string shown;
  std::string filename, pathname, format_word;
  std::string recent;
  // "ERROR in file: " (a bank or numor read by name) rather than "ERROR
  // Opening file: " before "npts<1".
  bool in_file = false;
  // A reader failure already found: its text after the name.
  std::string read_failure;
};
// Its checks (reader failure, xmin < xmax, npts, x(1) < x(npts)), its
// record and its admission into the x space, then the recent files; on a
// failure the box, the slot emptied and the count lowered (false).
bool admit_new_profile(const New_Profile& np);

// The recent files from and to curvane.mlf in the start directory.
void read_recent_files();
void write_recent_files();

}  // namespace crv
