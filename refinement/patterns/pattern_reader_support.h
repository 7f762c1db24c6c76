// The shared state and rules of the pattern data reader and its layouts.
//
// Every layout reads the data file through the routines below, so that one
// line counter (line_count) always names the record last read and every
// failure can name the file and its line. The data file is open on
// data_unit; the listing, summary and .rpa files on their run units.
//
// Reads:
//  - read_line: the next record, cut or blank-padded to 132 characters;
//  - list_read_data: a free-format list read over as many records as it
//    needs (the rest of the last record is skipped);
//  - list_read_text: a free-format list read from a text only (too few
//    values on it are a failure: returns iostat_end);
//  - fixed_read_data / fixed_read_text: fixed columns with a format such as
//    "(10f8.2)"; blanks in numeric fields are ignored, digits without a
//    point take the implied decimals, a format that runs out of items goes
//    on in the next record, the next read starts with the next record;
//  - findfmt_data: findfmt on the next data line (blank and "!"/"#" lines
//    skipped), counted with the reader's own line counter.
// Each returns an iostat: 0, rt::iostat_end, or a positive error.
// A real that no pattern holds is refused as a text that is not a number
// is (rt::ioerr_bad_real): an infinite value (also a text beyond the float
// range, such as 1E+39), one beyond data_value_limit, or a NaN read into an
// item that held a number (an item filled with NaN before the read is the
// layout's to check). list_read_data stops on it with the intensity-file
// error naming the line of the value, as it does on a NaN left over.
//
// Failures: fail_pattern writes a line naming the file and the line to the
// text window and the listing, shows the given text in the stop box and
// stops the program (it never returns). fail_intensity_file is the
// layouts' common read error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"

namespace tessaro::pattern_reader {

inline constexpr int data_unit = 4;     // the pattern's data file
inline constexpr int listing_unit = 7;  // the run's output listing (.out)
inline constexpr int summary_unit = 8;  // the summary file (.sum)
inline constexpr int rpa_unit = 2;      // the .rpa file ("DATT " lines)

// The largest magnitude of a real in a data file. Counts, their standard
// deviations and the abscissae lie far below it; the squares of counts and
// their sums over every point of a pattern stay finite in float.
inline constexpr float data_value_limit = 1.0e15f;

// The common read error of the layouts.
inline constexpr std::string_view intensity_file_error = " Error on Intensity file, check your instr parameter! ";
inline constexpr std::string_view too_many_points = " Too many points ";

// ---------------------------------------------------------------------------
// Reader state, kept from call to call
// ---------------------------------------------------------------------------

// The data file is open and positioned after the previous pattern's data.
inline bool data_file_open = false;
// The set or bank number of the "DATT " line; not reset per pattern.
inline std::int32_t iset = 0;
// The last record read (132 characters, blank-padded).
inline std::string line_buffer = std::string(132, ' ');
// The 80-character message buffer.
inline std::string message_buffer = std::string(80, ' ');
// Records read from the data file since it was opened (the record last read).
inline std::int32_t line_count = 0;
// The name of the open data file (as opened, trimmed).
inline std::string current_file_name;

// A negative value of a layout whose values are counts: the point (as
// read, before the data reduction), the line of the data file and the
// value, noted for the common tail.
struct Negative_Count {
  std::int32_t point = 0, line = 0;
  float value = 0.0f;
};
inline std::vector<Negative_Count> negative_counts;

// Back to the starting state (file closed, counters 0, buffers blank).
void reset_reader_state();

// ---------------------------------------------------------------------------
// Reads of the data file (all counted in line_count)
// ---------------------------------------------------------------------------

// The next record into line (132 characters, blank-padded or cut); the
// line buffer receives it too.
int read_line(std::string& line);
// The next record whole (not cut), counted; for layouts whose records may be
// longer than 132 characters (XML, CSV).
int read_long_line(std::string& line);
// Steps back one record (the line counter goes back by one).
int backspace_line();
// A free-format list over the records of the data file.
int list_read_data(const rt::InList& items);
// A free-format list of counts over the records of the data file (as
// list_read_data); each negative count is noted with its line. When
// more_on is given it receives the line of the last count when a further
// number follows that count on its line, 0 otherwise.
int list_read_counts(std::span<float> counts, std::int32_t* more_on = nullptr);
// A free-format list from a text only.
int list_read_text(std::string_view text, const rt::InList& items);
// Fixed columns from the data file (as many records as the format takes).
int fixed_read_data(std::string_view format, const rt::InList& items);
// Fixed columns from one text.
int fixed_read_text(std::string_view text, std::string_view format, const rt::InList& items);
// findfmt on the next data line of the data file with the mask; the line is
// left in line and the read format in fmt. Returns findfmt_status (0, -1 at
// the end of the file, other values for a line that does not match).
int findfmt_data(std::string& line, std::string_view mask, std::string& fmt);

// ---------------------------------------------------------------------------
// Rules shared by the layouts (p is the pattern number)
// ---------------------------------------------------------------------------

// Rule 1: the whole part of (thmax - thmin)/step + 1.5. A zero or
// non-finite step, a range running backwards, or a count beyond the int
// range is refused with fail_pattern (the text given names the layout's
// message, by default the intensity-file error).
std::int32_t point_count_from_range(float thmin, float step, float thmax, std::string_view text = intensity_file_error);
// Rule 2: when npts exceeds MaxPOINT the listing lines, the window line and
// " Too many points " (stops). Counts are written in 5 columns, wider when
// they need it.
void check_point_limit(std::int64_t npts);
// Rule 3: TXV(i, p) = Thmin + (i - 1) * Step for i = 1 .. npts.
void constant_step_abscissae(int p, std::int32_t npts);
// Rule 4: the "DATT " line when Rpa >= 1.
void write_datt_line(int p);
// Rule 5: when the line holds "TSAMP", one real read free-format from the
// characters after it (to the end of the 132-character line) into tsamp;
// true when the keyword was there. A value that cannot be read gives 0.
bool read_tsamp_keyword(std::string_view line, float& tsamp);

// Variance floor used by the layouts: a variance at or below 1e-5 (or not
// a number) becomes 1.0.
float floored_variance(float v);

// The abscissae TXV(1 .. n, p) must increase strictly. A list that wholly
// decreases is reversed (with Y, VAR and IWW; a listing line says so); any
// other order stops with fail_pattern naming the first offending line
// (lines(i) is the file line of point i; when lines is empty the line
// counter is named).
void order_abscissae(int p, std::int32_t n, const std::int32_t* lines = nullptr);

// A count that cannot be negative is: the layouts of counts note it (point
// as read, line, value).
void note_negative_count(std::int32_t point, std::int32_t line, float value);
// Common tail, after the data reduction by ste: each noted negative count
// of a point that remains is named in the listing and the summary with
// the file, its line and the value, and left out of the refinement
// (pattern_input.left_out); then the number of points left out. The notes
// are cleared.
void leave_out_negative_counts(int p, int ste);

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

// One record to the output listing.
void listing_line(std::string_view text);

// ---------------------------------------------------------------------------
// Failures (never return)
// ---------------------------------------------------------------------------

// " => File: <name>  line:<n>" (n in 8 columns) in the window and the
// listing after the text, then the text alone in the stop box; the program
// stops. line < 0: the line counter.
[[noreturn]] void fail_pattern(std::string_view text, std::int32_t line = -1);
// fail_pattern with the intensity-file error.
[[noreturn]] void fail_intensity_file(std::int32_t line = -1);
// A file whose data end before the points it declares (by a count or a
// range): " The file ends at line <line>, before its last point !".
[[noreturn]] void fail_file_cut_short(std::int32_t line = -1);
// A read that the layout gives no message of its own (a heading line, a
// keyword value): " Input error in the data file: " and the status.
[[noreturn]] void fail_input_read(int iostat, std::int32_t line = -1);

}  // namespace tessaro::pattern_reader
