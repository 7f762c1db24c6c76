// Pieces shared by the readers and writers of klvr_pattern_files: the
// failure with its place, records counted by line, list-directed reads that
// never keep a stale value, and the ranges of a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/geometry/replacement_file_internal.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files::detail {

// Sets the error state with the message; with a line above 0 also the place
// " File: <name>  line: <n>" (name trimmed).
void fail(std::string_view message, std::string_view file, int line = 0);

// The name of the file open on the unit ("" for a standard stream).
std::string unit_name(int unit);
// Size of the file open on the unit in bytes (-1 when unknown: a standard
// stream, a pipe).
std::int64_t unit_file_size(int unit);

// Records of a unit, numbered: line is the number of the last record read.
class Line_Reader {
 public:
  Line_Reader(int unit, int line = 0) : unit_(unit), line_(line) {}
  // Reads the next record into rec cut or padded to its size when
  // width > 0 (a text of that declared length), as it stands otherwise.
  int next(std::string& rec, int width = 0);
  int line() const { return line_; }
  void set_line(int line) { line_ = line; }
  int unit() const { return unit_; }

 private:
  int unit_;
  int line_;
};

// A record source over a Line_Reader (for list-directed reads that go on
// across lines): every record taken counts one line.
class Counted_Source final : public rt::io_detail::RecordSource {
 public:
  explicit Counted_Source(Line_Reader& lines) : lines_(lines) {}
  int next(std::string& record) override { return lines_.next(record); }

 private:
  Line_Reader& lines_;
};

// Reads n reals in free form from one text into v[0 .. n-1]; false when the
// read fails, ends early (a "/" leaves items unread) or gives a value that
// is not finite.
bool read_reals(std::string_view text, float* v, int n);

// True when every value is finite.
bool all_finite(const float* v, int n);

// ymin and ymax over y(1 .. npts); the largest finite real and its negative
// when there is no point.
void set_y_range(Diffraction_Pattern& pat);

// Stores the text into legend_y as a text of its declared length.
void set_legend_y(Diffraction_Pattern& pat, std::string_view text);

// The index j of x(1 .. n) with x(j) <= v < x(j + 1) (1 at or below x(1), n
// at or above x(n)): locate_r, moved on by one where v falls on a point
// exactly (locate_r then gives the interval below it).
std::int32_t locate(const rt::Array1<float>& x, int n, float v);

// The start of a reader on the unit: the error state cleared, monitor,
// temperatures and spare value zeroed; the name of the unit's file.
std::string begin_reader(int unit, Diffraction_Pattern& pat);

// The line a failed read of the next record names: the record read, or the
// one past the end of the file.
inline int failed_line(const Line_Reader& lines, int ios) {
  return ios == rt::iostat_end ? lines.line() + 1 : lines.line();
}

// Opens the existing file filename (trimmed into name) on a free unit for
// reading; false with the error state set (" The file <name> doesn't
// exist", " Error opening the file: <name>") when it cannot.
bool open_input(std::string_view filename, std::string& name, int& unit);

// Reads the next record and its fields by the format fmt (fields past the
// end of a short record read as blanks); the status of the record or of
// the read, iostat_end when there is no record.
int read_fixed_record(Line_Reader& lines, std::string_view fmt, const rt::InList& items);

// True when a pattern of that many points cannot be in the file open on
// the unit: more than points_per_byte points for every byte of it and more
// than 1.0E6 (the limit is 1.0E8 points where the size is unknown). Readers check a count
// read from a header with it before they take memory for the points.
bool exceeds_file(int unit, double points, double points_per_byte);
inline constexpr std::string_view msg_exceeds_file =
    " Error in Intensity file, the number of points exceeds the size of the file!";

// The number of records of per_record items that n items fill.
inline int records_for(int n, int per_record) { return n <= 0 ? 0 : (n + per_record - 1) / per_record; }

// x(i) = xmin + (i - 1) step for i = 1 .. npts; false with the error state
// set to the message and the line (of the range) when the last abscissa is
// not finite.
bool set_equal_steps(Diffraction_Pattern& pat, std::string_view message, std::string_view file, int line);

// A file written by the module: a temporary beside it (the replacement of
// the geometry's output files), renamed over it when complete; status is
// the first failing status of its writes.
struct Output {
  klvr_geometry_detail::Replacement file;
  int status = 0;

  void line(std::string_view text) {
    if (status == 0) status = rt::write_record(file.unit, text);
  }
  void formatted(std::string_view fmt, const rt::OutList& items) {
    if (status == 0) status = rt::write_formatted(file.unit, fmt, items);
  }
};

// Opens the temporary of the file; false (error state set: " Error opening
// the file: <name> for writing!") when it cannot be created.
bool open_output(Output& out, std::string_view filename);
// Renames the complete file over the old one; a write that failed keeps
// the old file and sets the error state (unless it is set already).
void close_output(Output& out);

// The nearest integer, halves away from zero; a value no integer field can
// hold becomes the largest integer (a row of asterisks).
std::int64_t nearest_count(float y);

}  // namespace klvr_pattern_files::detail
