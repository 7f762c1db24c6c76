// List-directed ("free form", format *) input and output.
//
// Input: values separated by blanks, a comma, or the end of a record; "r*v"
// repeats v r times and "r*" skips r items; two commas in a row leave an
// item unchanged; "/" ends the read leaving the remaining items unchanged.
// Texts may be quoted ('...' or "...", a doubled quote inside stands for
// one) or, when unquoted, end at a separator. Logicals read T/F/.TRUE./...
// A read continues on further records until every item is filled.
//
// Output: one record; every item follows a blank, except a text written
// right after another text (so the record starts with a blank). Forms:
//   int32      right-justified in 11 columns      "           1"
//   int64      right-justified in 20 columns
//   logical    T or F
//   text       as given, its trailing blanks kept
//   float      9 significant digits in 16 columns: F form with 4 blanks
//              after it for 0.1 <= |x| < 1e9 ("  1.50000000    "), else
//              1P E form with two exponent digits ("  1.00000000E+10")
//   double     17 digits in 25 columns: F form with 5 blanks after it for
//              0.1 <= |x| < 1e17, else 1P E form with three exponent digits
//   complex    "(re,im)" of the trimmed real forms, right-justified in
//              35 (float) or 53 (double) columns
// No item list gives one empty record. Records are never split.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"

namespace rt {

// From an internal file of records; iostat_end when the records run out
// before the items do.
int list_read(std::span<const std::string> records, const InList& items);
int list_read(std::string_view record, const InList& items);
// From a unit (reads records as needed).
int list_read(int unit, const InList& items);

// True when every real target of the list (float, double, the parts of a
// complex) holds a finite number: the language reads "NaN", "Inf" and an
// overflow as such values, which a reader of measured or crystal data then
// refuses with its file and line.
bool all_finite(const InList& items);

// List-directed output: the records it makes.
std::vector<std::string> list_records(const OutList& items);
std::string list_text(const OutList& items);  // records joined by '\n'
int list_write(int unit, const OutList& items);

namespace io_detail {
// The list-directed read from any source of records.
int list_input(RecordSource& src, const InList& items);
}  // namespace io_detail

}  // namespace rt
