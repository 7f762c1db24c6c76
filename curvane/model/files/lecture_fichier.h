// The reading of pattern files: the dispatcher lecture_fichier, which
// reads the file current_file_name with the reader of Num_file_format into
// the pattern slots and does the bookkeeping every reader shares (counts,
// titles, sigma flags, the first-pattern snapshot), the format table, the
// buffer file of data-file names, the snapshot's restore, the axis titles
// and the report of too many points.
//
// A load ends with Lecture_ok true and the counts raised by what the
// reader added, or with Lecture_ok false, a box naming the file (and the
// line, for a bad line) and the patterns, counts and titles as they were.
#pragma once

#include <string_view>

namespace curvane {

// A reader: it reads the file open on channel 1 (past its comment lines,
// except for .jcp files) into pattern Npat or, for the multi-pattern
// formats, several patterns, and clears Lecture_ok on failure.
using Pattern_Reader = void (*)();

// One row of the format table.
struct Format_Entry {
  int number = 0;
  std::string_view component;   // the name in file_format, "-" when none
  std::string_view kind;        // the kind of file
  std::string_view extensions;  // the extensions it serves, blank-separated ("" any; "none" a name without one)
  int tsx_format = -1;          // TSX_format of the pattern; -1 set by the reader or unchanged
};
inline constexpr Format_Entry reader_formats[] = {
    {1, "XY", "free columns", "", -1},
    {2, "INSTRM_0", "start, step, end, then counts", "", 0},
    {3, "-", "detector number and count pairs", "", 1},
    {4, "-", "five-line header, detector number and count pairs", "", 3},
    {5, "-", "synchrotron: lines of counts and lines of sigmas", "", 4},
    {6, "-", "title, monitors, counts, optional sigmas", "", 5},
    {7, "-", "step, start and monitor lines, pairs closed by -1000", "", 6},
    {8, "-", "counts followed by sigmas", "", 8},
    {9, "BAXS", "Socabim or BAXS files", "uxd dql", -1},
    {10, "-", "variable counting time", "", 11},
    {11, "GSAS", "GSAS raw data", "", 12},
    {12, "CPI", "CPI X-ray file", "", -1},
    {13, "PAN", "PANalytical or Philips files", "udf jcp csv xrdml none", 13},
    {14, "ISIS", "ISIS normalised time-of-flight banks", "", 14},
    {15, "RIGAKU", "Rigaku RINT", "txt asc", -1},
    {16, "DIFFAX", "DIFFaX .spc output", "", -1},
    {51, "RAW_start", "synchrotron multi-analyser file", "", -1},
    {52, "COUNTERS", "multi-counter raw file", "", -1},
    {53, "MPD", "multi-counter .MPD raw file", "", -1},
    {54, "DETEC_MOVE", "raw file with a DETEC. MOVE line", "", -1},
    {55, "-", "raw scan file", "", -1},
    {56, "UXD_multi", "UXD file with several scans", "", 9},
    {57, "SXTAL_SCANS", "single-crystal scan file", "", -1},
    {58, "XRDML_multi", "XRDML file with several scans", "", 13},
};
// The row of a format number; nullptr for a number the table lacks.
const Format_Entry* format_entry(int number);

// The reader of a format; the vendor and raw-data formats are registered
// by their readers' module (set_pattern_reader). None: the format is
// refused with "! Format n cannot be read !".
Pattern_Reader pattern_reader(int number);
void set_pattern_reader(int number, Pattern_Reader reader);

// Reads current_file_name as Num_file_format (1 to 16, 51 to 58).
void lecture_fichier();
// Reads the buffer file current_file_name: the names of its data files
// into data_file(1 .. k).name, nb_pattern_to_plot = k, legend_buf_text.
void lecture_fichier_tampon();
// Restores the first-pattern snapshot as the only pattern.
void fetcha_file_features();
// The X and Y axis titles from the kind of data.
void definition_legendes();
// The file current_file_name holds n points, more than MaxPoints (with
// more_than: its count is not known, only that it exceeds MaxPoints): said
// with the file, the count and the limit, logged; Lecture_ok false.
void increase_maxpoints(int n, bool more_than = false);

// Passes the comment lines at the top of the file open on unit ("!", "#",
// REM in any case, blank lines): on return the next read gets the first
// data line and Lecture_ok is true, or Lecture_ok is false (no data line:
// " file contains no data !!"; a read error). passed: the lines passed.
void lecture_lignes_commentaires(int unit, std::string_view file, int* passed = nullptr);
// A comment line of that rule.
bool is_comment_line(std::string_view line);

}  // namespace curvane
