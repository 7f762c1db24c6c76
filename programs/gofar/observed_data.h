// Readers of measured G(r) into the run's pattern, and a reader of
// free-format tables of numbers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "programs/gofar/pdf_state.h"

namespace gofar {

// A file whose header ends with the line "##### start data", then lines of
// r, G(r), an unused value and sigma ("#" lines skipped). Keeps the points
// from the last one at or below r_low to the last one at or above r_high
// (the last point read when none is). ok is false, with pdf unchanged, for
// a file that cannot be opened, has no marker or no data after it.
void read_pdfget_file(std::string_view filename, float r_low, float r_high, bool& ok);

// A plain file of r, G(r) and sigma, or of r and G(r) (then sigma is made
// up from the values). At least 30 lines must follow the first data line.
// A file that cannot be opened gives ok false and leaves pdf unchanged.
void read_pdf_file(std::string_view filename, bool& ok);

// A table of numbers, one row per line, the columns separated by blanks or
// by the first character of delimiter; lines beginning with "_", ";", "!",
// "#" or the first character of comment_mark are comments. Only the first
// 100 characters of a line are read. The comments and blank lines are
// expected before the data, blank lines also after it; the column count is
// that of the first data line. table_shape receives the rows and columns.
void READ_ASCII(std::string_view file_name, rt::Array2<float>& ALL_DATA, std::optional<std::string_view> delimiter,
                std::optional<std::string_view> comment_mark, std::array<float, 2>& table_shape);

}  // namespace gofar
