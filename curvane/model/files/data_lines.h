// What the pattern readers share: the lines of the file open on channel 1
// counted as they are read (so that every report names its line), the
// free-form reads of numbers over one line or across lines, and the
// reports of a reader with the data file's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"

namespace curvane::files_detail {

// The channel the data files are read on.
inline constexpr int data_unit = 1;

// Records of a unit, numbered from the top of the file: line() is the
// number of the last record given.
class Data_Lines {
 public:
  explicit Data_Lines(int unit = data_unit, int line = 0) : unit_(unit), line_(line) {}
  // The next record (without its line end); an iostat.
  int next(std::string& rec);
  // The record given last is given again by the next call.
  void unread();
  // Back to the top of the file, then k records passed; an iostat.
  int restart(int k);
  int line() const { return line_; }
  int unit() const { return unit_; }

 private:
  int unit_;
  int line_;
  std::string last_;
  bool again_ = false;
};

// Free-form reals (blanks, commas, line ends) of one text into v; false
// when one is missing or not finite.
bool read_reals(std::string_view text, float* v, int n);
// n free-form reals from the following records; false when the file ends
// first (ios -1) or a value cannot be read or is not finite (ios > 0).
bool read_reals_across(Data_Lines& lines, float* v, int n, int& ios);
// Fixed fields of one record by the format; false when a field cannot be
// read or a real is not finite.
bool read_fields(std::string_view record, std::string_view fmt, const rt::InList& items);

// Opens the data file on channel 1 (closed first); false after "! ERROR
// OPENING THE <name> FILE !" (Lecture_ok false).
bool open_data_file(const std::string& name);

// The caption of the readers' boxes: "Curvane message: " and the file name
// ("Curvane message:" and the name when short).
std::string caption(bool short_caption = false);
// A reader's box with the file's caption, and its log lines when the log
// is on (the line, then a line of one blank); Lecture_ok false.
void refuse(std::string_view text, std::string_view log_line, bool short_caption = false);
// A read error of a line: the text and the line's number through
// gestion_des_erreurs (the file's name in its caption); Lecture_ok false.
void line_error(std::string_view text, int line);
// The file ends at line `line` before the points the header announces.
void early_end(int line);
// More than MaxPoints points: increase_maxpoints with "more than".
void too_many_points();
// More patterns than the slots hold.
void too_many_patterns(int line);

// The scans of a multi-scan file reached the pattern limit: the
// "!! Max_Patterns = n<joint>in Curvane.set !!" warning, logged (then the
// line after_log), format_correct cleared.
void max_patterns_warning(std::string_view joint, std::string_view after_log);

// A scan of n points at regular steps into pattern p: X from start by
// width, sigY(.., 1) from the counts, its count, THmin and step.
void regular_scan(int p, int n, float start, float width);
// A scan of fewer than two points, refused: it has no step.
void fewer_than_two(int line);

// The square root of |y|, 1.0 when it is 1e-5 or less.
float counting_sigma(float y);
// A sigma of 1e-5 or less becomes 1.0.
float floored_sigma(float s);

// Points of a range: the integer part of (end - start) / step + 1.5; 0
// for a range that gives none or more than 2e9.
int range_points(float start, float step, float end);

}  // namespace curvane::files_detail

namespace curvane::files_detail {
// The comment lines the dispatcher passed before the reader runs (the
// readers' lines are numbered from the top of the file).
inline int lines_passed = 0;
}  // namespace curvane::files_detail

namespace curvane::files_detail {
// Set when a reader gave the arrays new dimensions: the patterns held
// before are gone, and a failed load puts back no count of theirs.
inline bool arrays_renewed = false;
}  // namespace curvane::files_detail
