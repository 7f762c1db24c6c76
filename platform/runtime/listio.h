// List-directed ("free form", format *) input and output.
//
// Input: values separated by blanks, a comma, or the end of a record; "r*v"
// repeats v r times and "r*" skips r items; two commas in a row leave an
// item unchanged; "/" ends the read leaving the remaining items unchanged.
// Texts may be quoted ('...' or "...", a doubled quote inside stands for
// one) or, when unquoted, end at a separator. Logicals read T/F/.TRUE./...
// A read continues on further records until every item is filled.
//
// Output: each record starts with a blank; items are written in the fixed
// forms documented in docs/conventions.md.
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

// List-directed output: the records it makes.
std::vector<std::string> list_records(const OutList& items);
std::string list_text(const OutList& items);  // records joined by '\n'
int list_write(int unit, const OutList& items);

}  // namespace rt
