// The loaders the command line and the File menu call (refinement
// profiles, pattern files in the formats of dialog 104, buffer files, raw
// two-axis files, the recent files by extension) and the exports of a
// profile and of the background points, with their dialogs and boxes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/files/io_files.h"
#include "curvix/model/state/profile_records.h"

namespace crv {

// The loader of refinement profiles, appending to the profile store.
// One refinement profile file (.prf): a name holding a NUL (a multiple
// selection) is refused; the file is read into the next slot (refused at
// 2000 profiles), the x space set from it, and, when a refinement profile
// is on the plot, it replaces that one after Yes or is dropped after No;
// then it heads the recent files. Failures in error boxes.
void open_prf_file(const std::string& name);
// The question before the active refinement profile is replaced (Yes/No,
// No the default); true on Yes.
bool ask_overwrite_prf_profile();
// Asks for the format in dialog 104 (on its first button); false on
// Cancel, else formatchoice set.
bool ask_pattern_format();

// Opens the files of a selection (one path, or a folder and NUL-led names
// of a multiple selection; blank asks for them), last to first, each as a
// new profile admitted into the x space; ".xy" in a file name reads every
// file as XYSIGMA without the dialog. Failures in error boxes; the next
// file is opened all the same.
void open_pattern_files(const std::string& name);

// A recent-files entry opened by its extension (.buf, the pattern
// extensions, .prf); "Unknown file extension " otherwise.
void open_file_byext(const std::string& name);

// The "DATA" profiles written as a buffer file, one path a line.
void save_buf_file();
// A buffer file's list loaded in one format (blank name: asks for it).
void open_buf_file(const std::string& name);

// A raw two-axis file of ndet detectors read into slots count + 1 ..
// count + ndet, one "RAW" profile a detector; count raised on success, else
// error true with the reason in message.
void read_raw_file(const std::string& name, int ndet, int32_t& count, bool& error, std::string& message);
// The selected raw file opened after the efficiency question (dialog 158).
void open_raw_file(const std::string& name);

// The first shown profile exported as a constant-step free-format file
// or as an XYDATA file (x, y, sigma); the background points as .bgr.
void save_dat_file();
void save_xys_file();
void save_bgr_file(bool& error, std::string& message);
// The lines of the exports, for the writers and the tests.
std::vector<std::string> dat_file_lines(const Diffraction_Pattern& pat);
std::vector<std::string> xys_file_lines(const Diffraction_Pattern& pat, std::string_view file_name);
std::vector<std::string> bgr_file_lines();

// The opener of a .prf file named on the command line (a test puts its own).
inline std::function<void(const std::string&)> command_line_prf_opener = open_prf_file;

}  // namespace crv
